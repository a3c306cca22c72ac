// Tests of the receipt accessors: the header's slots with and without the optional columns of
// the transfer headers, the header look-up, and the line look-ups whose third key part follows
// the search table's index, the nearest-key test, the receipt's range and the style test.
#include "receivedesk/data/receipt_fields.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

// The header and line tests share this fixture; the table helpers such as make_tables and open
// come from bo_test::TablesTest.
class ReceiptFieldsTest : public bo_test::TablesTest {
protected:
    // Walks the rows in the table's current index order and within any range set on it, so the
    // result shows both what a range selects and how it is sorted. Repeated codes are kept, and
    // the cursor ends at Eof.
    static std::vector<std::string> codes(platform::data::DataSet& t) {
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("CODE").AsString());
        return out;
    }
};

// ---- headers ----

struct TransferColumns {
    const char* name;
    // Absence is simulated in the transfer headers alone; RECHEAD is built the same way for each
    // case.
    bool rma, reason; // whether TranHead.dbf has the column
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const TransferColumns& c, std::ostream* out) {
    *out << c.name;
}

class HeaderBindingTest : public ReceiptFieldsTest, public ::testing::WithParamInterface<TransferColumns> {};

TEST_P(HeaderBindingTest, BindsTheOptionalColumnsOnlyWhenTheTransfersHaveThem) {
    const TransferColumns& c = GetParam();
    make_tables({"RECHEAD"});
    std::vector<std::string> without;
    // Collects the columns to leave out. With both flags false the list is RMA_ and REASON; with
    // both true it stays empty and the full layout is built.
    if (!c.rma) without.push_back("RMA_");
    if (!c.reason) without.push_back("REASON");
    if (without.empty())
        make_tables({"TRANHEAD"});
    else
        make_table_without("TRANHEAD", without);
    auto t = open("RECHEAD", "IDNUM");
    TREC_HeadTablefields f(t.get(), t.get(), setup, clock);
    // The slots are read directly below, not through an accessor that would bind on first use, so
    // they have to be filled here first.
    ASSERT_TRUE(f.FillFlds());
    // A slot holds the column's index in the header table, or -1 when unbound. In the WithoutRma
    // case RMA__ind is -1 although RECHEAD is built from its full layout, because the decision
    // follows TRANHEAD.
    EXPECT_EQ(f.RMA__ind, c.rma ? t->FieldByName("RMA_").Index() : -1);
    EXPECT_EQ(f.REASON_ind, c.reason ? t->FieldByName("REASON").Index() : -1);
    EXPECT_EQ(f.IDNUM_ind, t->FieldByName("IDNUM").Index());
}

// The lambda turns each name into the test's suffix, so a new case needs a unique name of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tables, HeaderBindingTest,
                         ::testing::Values(TransferColumns{"Both", true, true},
                                           TransferColumns{"WithoutRma", false, true},
                                           TransferColumns{"WithoutReason", true, false},
                                           TransferColumns{"WithoutEither", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptFieldsTest, AHeaderTableWithoutShipInfoBindsTheOthers) {
    // SHIPINFO is missing from the header table itself here, unlike the optional columns above,
    // whose presence is decided by TRANHEAD.
    make_table_without("RECHEAD", {"SHIPINFO"});
    make_tables({"TRANHEAD"});
    auto t = open("RECHEAD", "");
    t->Append();
    t->FieldByName("IDNUM").SetAsString("R000001");
    t->FieldByName("RCPT_TYPE").SetAsInteger(2);
    t->Post();
    TREC_HeadTablefields f(t.get(), t.get(), setup, clock);
    // Counts the names checked apart from SHIPINFO. Without the total, a field list that lost
    // entries would still pass, since the lambda would just run less often.
    int bound = 0;
    auto expect_slot = [&](int slot, const char* name) {
        if (std::string(name) == "SHIPINFO") {
            EXPECT_EQ(slot, -1);
        } else {
            EXPECT_EQ(slot, t->FieldByName(name).Index()) << name;
            ++bound;
        }
    };
    f.FillFlds();
// Pastes the slot name and makes a string of the column name: RMA_ would give f.RMA__ind and
// "RMA_". The column's own trailing underscore is why some slots have two.
#define RECEIVEDESK_TEST_SLOT(name) expect_slot(f.name##_ind, #name);
    // The same macro is passed for both parameters, so both groups of the field list go through
    // expect_slot.
    RECEIVEDESK_RECHEAD_FIELDS(RECEIVEDESK_TEST_SLOT, RECEIVEDESK_TEST_SLOT)
#undef RECEIVEDESK_TEST_SLOT
    EXPECT_EQ(bound, 13);
    // The row posted before binding is still current, so a slot shifted by the missing column
    // would show up as a wrong value here.
    EXPECT_EQ(f.IDNUM().AsString(), "R000001");
    EXPECT_EQ(f.RCPT_TYPE().AsInteger(), 2);
    EXPECT_GE(f.RMA__ind, 0);
    // Closed, every accessor answers the null field.
    t->Close();
// Compares addresses, not values: an accessor must return the Nullfield object itself, not another
// field that happens to be empty.
#define RECEIVEDESK_TEST_NULL(name) EXPECT_EQ(&f.name(), &f.Nullfield) << #name;
    RECEIVEDESK_RECHEAD_FIELDS(RECEIVEDESK_TEST_NULL, BO_FIELD_NONE)
}

// Binding probes the transfer headers: a missing TranHead.dbf is the caller's error.
TEST_F(ReceiptFieldsTest, BindingWithoutTheTransferHeadersRaises) {
    make_tables({"RECHEAD"});
    auto t = open("RECHEAD", "IDNUM");
    TREC_HeadTablefields f(t.get(), t.get(), setup, clock);
    // The accessor binds on its first use, so the probe's error comes out of an ordinary field
    // read.
    EXPECT_THROW(f.IDNUM(), std::exception);
    EXPECT_THROW(f.IDNUM(), std::exception); // tried again, not left half-bound
    // Once the table exists the same accessor object binds, which shows that the earlier failures
    // were not remembered.
    make_tables({"TRANHEAD"});
    EXPECT_EQ(&f.IDNUM(), &t->FieldByName("IDNUM"));
    EXPECT_EQ(f.RMA__ind, t->FieldByName("RMA_").Index());
    // A closed header table binds nothing and probes nothing.
    t->Close();
    // A new accessor is needed because f already bound its slots while the table was open.
    TREC_HeadTablefields closed(t.get(), t.get(), setup, clock);
    EXPECT_EQ(&closed.IDNUM(), &closed.Nullfield);
}

TEST_F(ReceiptFieldsTest, IdnumExistsFindsTheHeaderOnTheSearchTable) {
    make_tables({"RECHEAD", "TRANHEAD"});
    auto t = open("RECHEAD", "IDNUM");
    for (const char* idnum : {"R000001", "R000002"}) {
        t->Append();
        t->FieldByName("IDNUM").SetAsString(idnum);
        // Stores the last digit of the number, so "R000002" gets store 2 and the store tells which
        // row was found.
        t->FieldByName("STORE_").SetAsInteger(idnum[6] - '0');
        t->Post();
    }
    // One table serves as both data and search table, so a successful look-up leaves the found
    // header readable through the accessors.
    TREC_HeadTablefields f(t.get(), t.get(), setup, clock);
    ASSERT_TRUE(f.IDNUM_Exists("R000002"));
    EXPECT_EQ(f.STORE_().AsInteger(), 2);
    EXPECT_FALSE(f.IDNUM_Exists("R000003"));
    // Now the search table is separate and closed. The look-up still has to find the header, and
    // must leave the search table closed as it was.
    auto search = open("RECHEAD", "IDNUM");
    search->Close();
    TREC_HeadTablefields g(t.get(), search.get(), setup, clock);
    EXPECT_TRUE(g.IDNUM_Exists("R000001"));
    EXPECT_FALSE(search->Active());
}

// ---- lines ----

class ReceiptLinesTest : public ReceiptFieldsTest {
protected:
    void SetUp() override {
        ReceiptFieldsTest::SetUp();
        make_tables({"RECDET"});
        // One more index that names neither key part: the third part is not written for it.
        platform::data::Query ddl(&clock);
        ddl.SetDatabaseName(dir.path());
        // The path is quoted because the statement names the table by its full file name.
        ddl.SQL().Add(" create index OTHER on \"" + dir.file("RECDET.DBF") + "\" (IDNUM, CODE, ESN) ");
        ddl.ExecSQL();
        table = open("RECDET", "CODE");
        // Two A1 lines of R1 differ in both serial and style, so the third key part decides
        // between them. R2 repeats A1 with S2 and ST2 to expose a look-up that ignores the
        // receipt. B2 has a style equal to its code.
        add("R1", "A1", "S1", "ST1");
        add("R1", "A1", "S2", "ST2");
        add("R1", "B2", "", "B2");
        add("R2", "A1", "S2", "ST2");
        add("R1", "Z9", "", "");
    }
    void add(const char* idnum, const char* code, const char* esn, const char* style) {
        table->Append();
        table->FieldByName("IDNUM").SetAsString(idnum);
        table->FieldByName("CODE").SetAsString(code);
        table->FieldByName("ESN").SetAsString(esn);
        table->FieldByName("STYLE_").SetAsString(style);
        table->Post();
    }
    std::unique_ptr<bo::TOrvantaTable> table;
};

struct LineCase {
    const char* name;
    const char* index; // of the search table
    const char* idnum;
    const char* third;
    const char* found_esn; // ESN of the line found; null: not found
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case looks for code A1. On CODE the third part is compared with ESN, on IDNUM with STYLE_:
// "ST2" misses on the first and finds serial S2 on the second. On OTHER it is left out, so even
// "nonsense" lands on the first A1 line, S1.
const LineCase kLineCases[] = {
    {"CodeIndexTakesTheSerial", "CODE", "R1", "S2", "S2"},
    {"CodeIndexFirstSerial", "CODE", "R1", "S1", "S1"},
    {"CodeIndexStyleIsNoSerial", "CODE", "R1", "ST2", nullptr},
    {"IdnumIndexTakesTheStyle", "IDNUM", "R1", "ST2", "S2"},
    {"IdnumIndexSerialIsNoStyle", "IDNUM", "R1", "S2", nullptr},
    {"OtherIndexIgnoresTheSerial", "OTHER", "R1", "S2", "S1"},
    {"OtherIndexIgnoresAnyThird", "OTHER", "R1", "nonsense", "S1"},
    {"OtherReceipt", "CODE", "R3", "S2", nullptr},
    {"IndexNameInLowerCase", "idnum", "R2", "ST2", "S2"},
};

class LineExistsTest : public ReceiptLinesTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineExistsTest, TheThirdKeyPartFollowsTheIndex) {
    const LineCase& c = GetParam();
    // A second table object does the searching, so the found row is read from search, not from
    // table.
    auto search = open("RECDET", c.index);
    TREC_DetTablefields f(table.get(), search.get());
    EXPECT_EQ(f.Line_Exists(c.idnum, "A1", c.third), c.found_esn != nullptr);
    // The key members keep the arguments after a miss too, and KeyThird keeps its value even where
    // the index does not use it.
    EXPECT_EQ(f.KeyValue_0, c.idnum);
    EXPECT_EQ(f.KeyCode, "A1");
    EXPECT_EQ(f.KeyThird, c.third);
    // Guards the string comparison, since found_esn is null for the cases that expect no line.
    if (c.found_esn) {
        EXPECT_EQ(search->FieldByName("IDNUM").AsString(), c.idnum);
        EXPECT_EQ(search->FieldByName("CODE").AsString(), "A1");
        EXPECT_EQ(search->FieldByName("ESN").AsString(), c.found_esn);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineExistsTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptLinesTest, TheRangeOfAReceiptSelectsEveryLineOfIt) {
    table->SetIndexName("IDNUM");
    TREC_DetTablefields f(table.get(), table.get());
    ASSERT_TRUE(f.Select_Range("R1"));
    EXPECT_EQ(codes(*table), (std::vector<std::string>{"A1", "A1", "B2", "Z9"}));
    // Selecting R2 replaces the R1 range, so no A1, B2 or Z9 line of R1 may remain.
    ASSERT_TRUE(f.Select_Range("R2"));
    EXPECT_EQ(codes(*table), (std::vector<std::string>{"A1"}));
    // A receipt without lines gives false but the empty range stays in force, hence the empty
    // table.
    EXPECT_FALSE(f.Select_Range("R3"));
    EXPECT_TRUE(table->IsEmpty());
    // The range end's key: the receipt number and the collation's high value in CODE.
    f.KeyValue_0 = "R1";
    // SetRangeEnd opens key entry, so the fields read below are the key buffer and not a row.
    // Cancel leaves key entry without applying the range.
    table->SetRangeEnd();
    EXPECT_TRUE(f.AssignRangeFields(true));
    EXPECT_EQ(table->FieldByName("IDNUM").AsString(), "R1");
    EXPECT_EQ(table->FieldByName("CODE").AsString(), table->HighSortValue());
    table->Cancel();
}

TEST_F(ReceiptLinesTest, TheNearestKeyIsTheReceiptAndTheItemCode) {
    TREC_DetTablefields f(table.get(), table.get());
    f.KeyValue_0 = "R1";
    f.KeyCode = "B2";
    table->SetKey();
    // During key entry the call writes IDNUM and CODE into the key buffer, so SetKey has to come
    // first. GotoNearest then uses them and returns to browsing.
    EXPECT_TRUE(f.AssignNearestFields());
    table->GotoNearest();
    EXPECT_EQ(table->FieldByName("IDNUM").AsString(), "R1");
    EXPECT_EQ(table->FieldByName("CODE").AsString(), "B2");
    // Outside key entry: whether the current row has both key parts.
    EXPECT_TRUE(f.AssignNearestFields());
    // Changes one key part at a time, so a comparison that skipped either the code or the receipt
    // number would fail.
    f.KeyCode = "A1";
    EXPECT_FALSE(f.AssignNearestFields());
    f.KeyCode = "B2";
    f.KeyValue_0 = "R2";
    EXPECT_FALSE(f.AssignNearestFields());
}

TEST_F(ReceiptLinesTest, TheStyleTestAndTheClosedTable) {
    TREC_DetTablefields f(table.get(), table.get());
    ASSERT_TRUE(f.Line_Exists("R1", "B2", ""));
    // The table is on the CODE index from SetUp, so key values go in the order IDNUM, CODE, ESN,
    // and trailing parts may be left out.
    table->FindKey({std::string("R1"), std::string("B2")});
    EXPECT_TRUE(f.StyleMatchesCode(""));
    EXPECT_TRUE(f.StyleMatchesCode("B2"));
    // The comparison is case-sensitive.
    EXPECT_FALSE(f.StyleMatchesCode("b2"));
    table->FindKey({std::string("R1"), std::string("Z9")});
    EXPECT_FALSE(f.StyleMatchesCode("")); // STYLE_ null
    // The serial is needed to choose between the two A1 lines of R1.
    table->FindKey({std::string("R1"), std::string("A1"), std::string("S1")});
    EXPECT_FALSE(f.StyleMatchesCode("")); // a member of style ST1
    table->Close();
#define RECEIVEDESK_TEST_NULL(name) EXPECT_EQ(&f.name(), &f.Nullfield) << #name;
    // The second group of the list goes to BO_FIELD_NONE, so CODE, STYLE_ and ESN are checked by
    // hand afterwards.
    RECEIVEDESK_RECDET_FIELDS(RECEIVEDESK_TEST_NULL, BO_FIELD_NONE)
    RECEIVEDESK_TEST_NULL(CODE)
    RECEIVEDESK_TEST_NULL(STYLE_)
    RECEIVEDESK_TEST_NULL(ESN)
#undef RECEIVEDESK_TEST_NULL
}

} // namespace
} // namespace receivedesk
