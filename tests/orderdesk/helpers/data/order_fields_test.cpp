// Tests of the purchase-order accessors over real tables: slot binding on an older header
// table, closing and reopening, the header look-up and its range on the linked lines, the
// line look-ups of the saved lines and of the working copy, and the style tests.
#include "orderdesk/helpers/data/order_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"

namespace orderdesk {
namespace {

// The accessor classes are handed raw table pointers in these tests, so a table has to outlive the
// accessor object built on it. Test bodies keep to this by declaring the table first.
class OrderFieldsTest : public bo_test::TablesTest {
protected:
    static void add_order(bo::TOrvantaTable& t, const char* ponum, const char* vendor) {
        t.Append();
        t.FieldByName("PONUM").SetAsString(ponum);
        t.FieldByName("VENDOR").SetAsString(vendor);
        t.Post();
    }
    // A line; a null style leaves STYLE_ blank.
    static void add_line(bo::TOrvantaTable& t, const char* ponum, const char* code,
                         const char* style = nullptr, const char* esn = "") {
        t.Append();
        t.FieldByName("PONUM").SetAsString(ponum);
        t.FieldByName("CODE").SetAsString(code);
        // Skipping the assignment leaves the field null, which is not the same as storing empty
        // text. The StyleNull cases rest on this.
        if (style) t.FieldByName("STYLE_").SetAsString(style);
        // FindField is used because some layouts have no ESN column; it yields null there, where
        // FieldByName would raise an error.
        if (platform::data::Field* f = t.FindField("ESN")) f->SetAsString(esn);
        t.Post();
    }
    // The item codes of the rows the table shows, in its order.
    static std::vector<std::string> codes(platform::data::DataSet& t) {
        // Walks the table's own cursor under its current index and range, so the result shows both
        // the sort order and the range limits. The table is left at its end afterwards.
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("CODE").AsString());
        return out;
    }
    // The ordering program's working copy of an order's lines, made as the program makes it
    // (local SQL), with the search tag "CODE" on PONUM + CODE.
    void make_working_copy(const char* name) {
        std::vector<platform::xbase::FieldSpec> fields;
        auto text = [&](const char* n, int width) { fields.push_back({n, 'C', width, 0}); };
        auto number = [&](const char* n) { fields.push_back({n, 'N', 14, 4}); };
        auto flag = [&](const char* n) { fields.push_back({n, 'L', 1, 0}); };
        text("PONUM", 13), text("STYLE_", 12), text("CODE", 16), text("ESN", 15), text("DESC", 30);
        for (const char* n : {"ORDERED", "RECEIVED", "UNP_RCPT"})
            number(n);
        text("VEND_CODE", 20), text("VENDCODE2", 20), text("VENDCODE3", 16);
        number("OH_QTY"), number("UNIT_COST"), number("O_UNITS"), flag("O_CASES"), text("CASE_DESC", 5);
        number("O_COST"), number("FREIGHT"), number("BOTTLE_DEP"), text("TAX_CODE", 2);
        for (const char* n :
             {"DISPCOST", "ORD_COST", "ORD_FGHT", "ORD_BDEP", "ORD_TAX01", "ORD_TAX02", "REC_COST",
              "REC_FGHT", "REC_BDEP", "REC_TAX01", "REC_TAX02", "NEXT_REC_", "LINETYPE_"})
            number(n);
        text("COMMENTS", 50), flag("COSTCHANGE"), flag("PRICECHANG");
        for (const char* n : {"CONFIRMED", "PRICE", "RETLCOST", "GMP"})
            number(n);
        text("Dept", 4), number("NET_COST"), number("LABELTYPE"), text("PLU_NUM", 16), flag("PLU_CHANG");
        number("ORD_ACOST"), number("ALT_COST");
        // The count catches a column dropped from or doubled in the list above. ASSERT_EQ returns
        // from this helper alone, so on failure the table is not made and the calling test still
        // runs on.
        ASSERT_EQ(fields.size(), 47u);
        make_custom_table(name, fields, {{"CODE", "PONUM, CODE"}});
    }
};

// ---- binding ----

// The header table of an older layout, without INVDATE and REDISTRIB.
TEST_F(OrderFieldsTest, HeaderWithoutTwoColumnsBindsTheOthersAndAnswersTheNullFieldForThem) {
    // Leaving out two columns shifts the positions of those behind them, so a binding by fixed
    // position instead of by name would show up in the slot checks below.
    make_table_without("PORDERS", {"INVDATE", "REDISTRIB"});
    auto t = open("PORDERS", "");
    t->Append();
    t->FieldByName("PONUM").SetAsString("PO-00007");
    t->FieldByName("DATE").SetAsDateTime(platform::encode_date(2026, 3, 2));
    t->Post();
    TPOrdersTablefields f(t.get(), t.get());
    EXPECT_EQ(f.DetailFields, nullptr);
    EXPECT_EQ(f.Flag, 0);

    // FillFlds is not called in this test; asking an accessor is enough to have the slots bound.
    // The slot checks further down read the _ind members directly and so must come after this
    // access.
    EXPECT_EQ(f.INVDATE().AsDateTime(), 0.0);
    EXPECT_TRUE(f.INVDATE().IsNull());
    // Compares addresses, not values: a column the table lacks is answered with the accessor
    // object's own Nullfield, so callers get a usable field that reads as null and 0.0.
    EXPECT_EQ(&f.INVDATE(), &f.Nullfield);
    // Counts the slots found in the table. With 37 bound and the two absent columns at -1, the
    // field list must hold 39 names; a list that lost an entry would otherwise pass unnoticed.
    int bound = 0;
    auto expect_slot = [&](int slot, const char* name) {
        const std::string column(name);
        if (column == "INVDATE" || column == "REDISTRIB") {
            EXPECT_EQ(slot, -1) << name;
        } else {
            EXPECT_EQ(slot, t->FieldByName(column).Index()) << name;
            ++bound;
        }
    };
// The macro pastes the column name into the slot member and also turns it into text, so PONUM
// checks f.PONUM_ind against the column "PONUM". The same macro is passed for both parameters of
// the field list, so both groups of entries are checked.
#define ORDERDESK_TEST_SLOT(name) expect_slot(f.name##_ind, #name);
    ORDERDESK_PORDERS_FIELDS(ORDERDESK_TEST_SLOT, ORDERDESK_TEST_SLOT)
#undef ORDERDESK_TEST_SLOT
    EXPECT_EQ(bound, 37);
    EXPECT_EQ(f.PONUM().AsString(), "PO-00007");
    EXPECT_EQ(f.DATE().AsDateTime(), platform::encode_date(2026, 3, 2));

    // Closed, every accessor answers the null field; reopened, the next access binds again.
    t->Close();
#define ORDERDESK_TEST_NULL(name) EXPECT_EQ(&f.name(), &f.Nullfield) << #name;
    ORDERDESK_PORDERS_FIELDS(ORDERDESK_TEST_NULL, BO_FIELD_NONE)
#undef ORDERDESK_TEST_NULL
    EXPECT_FALSE(f._Active);
    t->Open();
    // The expected field is looked up again after Open instead of being kept from before Close, so
    // an accessor still answering with its earlier binding does not pass by accident.
    EXPECT_EQ(&f.PONUM(), &t->FieldByName("PONUM"));
    EXPECT_TRUE(f._Active);
    EXPECT_EQ(f.PONUM().AsString(), "PO-00007");
    EXPECT_EQ(&f.INVDATE(), &f.Nullfield);
}

TEST_F(OrderFieldsTest, TheSuiteLayoutsBindEverySlotOfTheHeaderAndTheSavedLines) {
    make_tables({"PORDERS", "PDETAILS"});
    auto orders = open("PORDERS", "PONUM");
    auto lines = open("PDETAILS", "PONUM");
    TPOrdersTablefields header(orders.get(), orders.get());
    TPDetailsTablefields saved(lines.get(), lines.get());
    auto expect_bound = [](int slot, platform::data::Table& t, const char* name) {
        EXPECT_EQ(slot, t.FieldByName(name).Index()) << name;
    };
    // Binds explicitly, because the checks below read the slot members and call no accessor that
    // would bind them first.
    header.FillFlds();
    saved.FillFlds();
#define ORDERDESK_TEST_HEADER(name) expect_bound(header.name##_ind, *orders, #name);
#define ORDERDESK_TEST_LINE(name) expect_bound(saved.name##_ind, *lines, #name);
    ORDERDESK_PORDERS_FIELDS(ORDERDESK_TEST_HEADER, ORDERDESK_TEST_HEADER)
    ORDERDESK_PDETAILS_FIELDS(ORDERDESK_TEST_LINE, ORDERDESK_TEST_LINE)
    ORDERDESK_TEST_LINE(PONUM)
    ORDERDESK_TEST_LINE(STYLE_)
    ORDERDESK_TEST_LINE(CODE)
    ORDERDESK_TEST_LINE(ESN)
#undef ORDERDESK_TEST_HEADER
#undef ORDERDESK_TEST_LINE
}

// The saved lines' LineType_ and the working copy's LINETYPE_ are one column.
TEST_F(OrderFieldsTest, LineTypeBindsTheSameColumnInBothSpellings) {
    make_tables({"PDETAILS"});
    auto lines = open("PDETAILS", "PONUM");
    add_line(*lines, "PO-1", "A1");
    TPDetailsTablefields saved(lines.get(), lines.get());
    // Two accessor classes share one table object here. Both hand out that table's own Field
    // objects, which is why the addresses can be compared across them.
    TPWDet_Tablefields working(lines.get(), lines.get());
    EXPECT_EQ(&saved.LineType_(), &lines->FieldByName("LINETYPE_"));
    EXPECT_EQ(&working.LINETYPE_(), &saved.LineType_());
    EXPECT_EQ(&working.ORD_TAX01(), &working.Nullfield); // a working-copy column the saved lines lack
}

TEST_F(OrderFieldsTest, TheWorkingCopyBindsEverySlot) {
    make_working_copy("PWD0000");
    auto t = open("PWD0000", "CODE");
    TPWDet_Tablefields f(t.get(), t.get());
    EXPECT_EQ(f.Partner, nullptr);
    f.FillFlds();
    // The total must come to 47, the number of columns in make_working_copy: 43 from the field
    // list and the four named by hand, PONUM, STYLE_, CODE and ESN.
    int bound = 0;
    auto expect_bound = [&](int slot, const char* name) {
        EXPECT_EQ(slot, t->FieldByName(name).Index()) << name;
        ++bound;
    };
#define ORDERDESK_TEST_WORKING(name) expect_bound(f.name##_ind, #name);
    ORDERDESK_PWDET_FIELDS(ORDERDESK_TEST_WORKING, ORDERDESK_TEST_WORKING)
    ORDERDESK_TEST_WORKING(PONUM)
    ORDERDESK_TEST_WORKING(STYLE_)
    ORDERDESK_TEST_WORKING(CODE)
    ORDERDESK_TEST_WORKING(ESN)
#undef ORDERDESK_TEST_WORKING
    EXPECT_EQ(bound, 47);
}

// ---- the header look-up and its range ----

class HeaderLookupTest : public OrderFieldsTest {
protected:
    void SetUp() override {
        OrderFieldsTest::SetUp();
        make_tables({"PORDERS", "PDETAILS"});
        orders = open("PORDERS", "PONUM");
        add_order(*orders, "PO-00007", "ACME");
        add_order(*orders, "PO-00008", "BOLT");
        add_order(*orders, "PO-00009", "ACME"); // without lines
        lines = open("PDETAILS", "PONUM");
        // The lines go in out of key order, B1 before A2 before A1. The tests expect A1, A2, B1,
        // so the answers must come from the index (order number, then code) and not from the order
        // of entry.
        add_line(*lines, "PO-00008", "B1");
        add_line(*lines, "PO-00007", "A2");
        add_line(*lines, "PO-00007", "A1");
        add_line(*lines, "PO-00010", "C1"); // lines of an order without header
    }
    // Held by the fixture, so both tables are still alive when the accessor objects local to a
    // test body are destroyed.
    std::unique_ptr<bo::TOrvantaTable> orders, lines;
};

// DetailFields stays null here, so a successful look-up has no range to set and the four lines
// remain visible, including those of PO-00010.
TEST_F(HeaderLookupTest, FindsTheHeaderAndLeavesTheDetailsAloneWithoutALink) {
    TPOrdersTablefields f(orders.get(), orders.get());
    ASSERT_TRUE(f.PONUM_Exists("PO-00008"));
    EXPECT_EQ(f.VENDOR().AsString(), "BOLT");
    EXPECT_FALSE(f.PONUM_Exists("PO-00010"));
    EXPECT_EQ(codes(*lines), (std::vector<std::string>{"A1", "A2", "B1", "C1"}));
}

TEST_F(HeaderLookupTest, ALinkedDetailTableThenHoldsExactlyTheOrdersLines) {
    TPDetailsTablefields saved(lines.get(), lines.get());
    TPOrdersTablefields f(orders.get(), orders.get());
    // With the link set, a successful PONUM_Exists also narrows the lines to that order. The link
    // is a plain pointer, so saved is declared before f and outlives it.
    f.DetailFields = &saved;
    ASSERT_TRUE(f.PONUM_Exists("PO-00007"));
    EXPECT_EQ(codes(*lines), (std::vector<std::string>{"A1", "A2"}));
    ASSERT_TRUE(f.PONUM_Exists("PO-00008"));
    EXPECT_EQ(codes(*lines), (std::vector<std::string>{"B1"}));
    // A header that is not found leaves the range as it was.
    EXPECT_FALSE(f.PONUM_Exists("PO-00010"));
    EXPECT_EQ(codes(*lines), (std::vector<std::string>{"B1"}));
    // An order without lines: an empty range.
    ASSERT_TRUE(f.PONUM_Exists("PO-00009"));
    EXPECT_TRUE(lines->IsEmpty());
    // Select_Range reports whether the range holds a row, not whether it could be set. For
    // PO-00009 it answers false, and the same call for PO-00007 brings A1 and A2 back without
    // going through the header.
    EXPECT_FALSE(saved.Select_Range("PO-00009"));
    EXPECT_TRUE(saved.Select_Range("PO-00007"));
    EXPECT_EQ(codes(*lines), (std::vector<std::string>{"A1", "A2"}));
}

TEST_F(HeaderLookupTest, AClosedSearchTableIsOpenedForTheLookUpAndClosedAgain) {
    // A second table object on the same file, so its open state can be checked apart from that of
    // orders. The look-up puts back the closed state after a hit and after a miss.
    auto search = open("PORDERS", "PONUM");
    search->Close();
    TPOrdersTablefields f(orders.get(), search.get());
    EXPECT_TRUE(f.PONUM_Exists("PO-00007"));
    EXPECT_FALSE(search->Active());
    EXPECT_FALSE(f.PONUM_Exists("PO-00006"));
    EXPECT_FALSE(search->Active());
    // An error of the look-up (no index to search on) answers false.
    search->SetIndexName("");
    EXPECT_FALSE(f.PONUM_Exists("PO-00007"));
    // So does a search table that cannot be opened.
    search->SetTableName("NOSUCH.DBF");
    EXPECT_FALSE(f.PONUM_Exists("PO-00007"));
}

// ---- the line look-ups, in the saved lines and in the working copy ----

struct LineTable {
    const char* name;
    bool working_copy;
};

// GoogleTest finds this overload by the type of its argument and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const LineTable& c, std::ostream* out) {
    *out << c.name;
}

// Runs one set of tests over both line classes. They are held through their common base
// OrderLineFields, so the test bodies cannot depend on which table is behind them.
class LineLookupTest : public OrderFieldsTest, public ::testing::WithParamInterface<LineTable> {
protected:
    void SetUp() override {
        OrderFieldsTest::SetUp();
        if (GetParam().working_copy) {
            make_working_copy("PWD0001");
            table = open("PWD0001", "CODE");
            search = open("PWD0001", "CODE");
            fields = std::make_unique<TPWDet_Tablefields>(table.get(), search.get());
        } else {
            make_tables({"PDETAILS"});
            table = open("PDETAILS", "PONUM");
            // The saved lines need two indexes, PONUM for the range and CODE for the look-up,
            // while the working copy uses its one CODE tag for both. The separate search object
            // also keeps the look-up's position apart from the range on table.
            search = open("PDETAILS", "CODE");
            fields = std::make_unique<TPDetailsTablefields>(table.get(), search.get());
        }
        // A1 exists under PO-2 and not under PO-1, so a look-up by code alone would be caught.
        // PO-2 and PO-3 also give the range of PO-1 neighbours that must stay outside it.
        add_line(*table, "PO-2", "A1");
        add_line(*table, "PO-1", "ST100", "ST100");
        add_line(*table, "PO-1", "ST100-RED", "ST100");
        add_line(*table, "PO-1", "B2");
        add_line(*table, "PO-3", "Z9");
    }
    std::unique_ptr<bo::TOrvantaTable> table, search;
    // Declared after the tables so that it is destroyed before them; it was built with pointers to
    // both.
    std::unique_ptr<OrderLineFields> fields;
};

TEST_P(LineLookupTest, FindsTheLineOfTheOrderOnly) {
    EXPECT_FALSE(fields->Line_Exists("PO-1", "A1")); // only under PO-2
    // The order number asked for stays in KeyPONUM even though the look-up failed.
    EXPECT_EQ(fields->KeyPONUM, "PO-1");
    ASSERT_TRUE(fields->Line_Exists("PO-2", "A1"));
    EXPECT_EQ(search->FieldByName("PONUM").AsString(), "PO-2");
    EXPECT_EQ(search->FieldByName("CODE").AsString(), "A1");
    // A style number as the code finds the style's own line.
    ASSERT_TRUE(fields->Line_Exists("PO-1", "ST100"));
    EXPECT_EQ(search->FieldByName("CODE").AsString(), "ST100");
    EXPECT_EQ(search->FieldByName("STYLE_").AsString(), "ST100");
    // ST1 is the beginning of ST100 and ST100-RED, so this fails if the search accepts a partial
    // key.
    EXPECT_FALSE(fields->Line_Exists("PO-1", "ST1"));
}

TEST_P(LineLookupTest, TheRangeOfAnOrderCoversEveryItemCodeOfIt) {
    ASSERT_TRUE(fields->Select_Range("PO-1"));
    EXPECT_EQ(codes(*table), (std::vector<std::string>{"B2", "ST100", "ST100-RED"}));
    ASSERT_TRUE(fields->Select_Range("PO-3"));
    EXPECT_EQ(codes(*table), (std::vector<std::string>{"Z9"}));
    EXPECT_FALSE(fields->Select_Range("PO-4"));
    EXPECT_TRUE(table->IsEmpty());
}

// The key the range ends take: the order number, and at the end the collation's high value in
// CODE (a key engine that pads a shorter key would otherwise end the range before the codes).
TEST_P(LineLookupTest, TheRangeEndKeyCarriesTheHighSortValueInCode) {
    // KeyValue_0 is the input of AssignRangeFields and has to be set before the call. Between
    // SetRangeStart or SetRangeEnd and Cancel, the fields of the table address the key being
    // entered and not a stored row.
    fields->KeyValue_0 = "PO-1";
    table->SetRangeStart();
    EXPECT_TRUE(fields->AssignRangeFields(false));
    EXPECT_EQ(table->FieldByName("PONUM").AsString(), "PO-1");
    EXPECT_EQ(table->FieldByName("CODE").AsString(), "");
    table->SetRangeEnd();
    EXPECT_TRUE(fields->AssignRangeFields(true));
    EXPECT_EQ(table->FieldByName("PONUM").AsString(), "PO-1");
    EXPECT_EQ(table->FieldByName("CODE").AsString(), table->HighSortValue());
    // Leaves key entry. From here the same method writes nothing and compares instead: KeyValue_0
    // of PO-1 agrees with the row, PO-2 does not.
    table->Cancel();
    // Outside key entry: whether the first row shown (PO-1's first line) belongs to the order.
    EXPECT_TRUE(fields->AssignRangeFields(false));
    fields->KeyValue_0 = "PO-2";
    EXPECT_FALSE(fields->AssignRangeFields(false));
}

// The last argument names the test instances after the table. GoogleTest accepts just letters,
// digits and underscores in such names, and they must be unique, which limits what can go into the
// name field.
INSTANTIATE_TEST_SUITE_P(Tables, LineLookupTest,
                         ::testing::Values(LineTable{"SavedLines", false}, LineTable{"WorkingCopy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the style tests ----

enum class Columns { All, NoEsn, NoStyle };

// One row and one argument, with the answers expected from both style tests. No case expects true
// from both: a line is either a member of a style or the style's own line, and may be neither.
struct StyleCase {
    const char* name;
    Columns columns;
    const char* style; // STYLE_ of the line; null: left blank
    const char* code;
    const char* argument;
    bool item_matches; // StyleItemMatches(argument)
    bool own_line;     // StyleMatchesCode(argument)
};

void PrintTo(const StyleCase& c, std::ostream* out) {
    *out << c.name;
}

// An empty argument accepts whatever style or code the line has. A given one is compared with
// case, so st1 does not match ST1, and a line with style ST1 and code st1 counts as a member.
// Without ESN the own-line test turns false, while the member test still works.
const StyleCase kStyleCases[] = {
    {"MemberAnyStyle", Columns::All, "ST1", "ST1-RED", "", true, false},
    {"MemberItsStyle", Columns::All, "ST1", "ST1-RED", "ST1", true, false},
    {"MemberOtherStyle", Columns::All, "ST1", "ST1-RED", "ST2", false, false},
    {"MemberStyleInOtherCase", Columns::All, "ST1", "ST1-RED", "st1", false, false},
    {"CodeDiffersOnlyInCase", Columns::All, "ST1", "st1", "", true, false},
    {"OwnLineAnyCode", Columns::All, "ST1", "ST1", "", false, true},
    {"OwnLineItsCode", Columns::All, "ST1", "ST1", "ST1", false, true},
    {"OwnLineOtherCode", Columns::All, "ST1", "ST1", "ST2", false, false},
    {"OwnLineCodeInOtherCase", Columns::All, "ST1", "ST1", "st1", false, false},
    {"StyleNull", Columns::All, nullptr, "A1", "", false, false},
    {"StyleNullCodeGiven", Columns::All, nullptr, "A1", "A1", false, false},
    {"NoEsnOwnLine", Columns::NoEsn, "ST1", "ST1", "", false, false},
    {"NoEsnMember", Columns::NoEsn, "ST1", "ST1-RED", "", true, false},
    {"NoStyleColumn", Columns::NoStyle, nullptr, "A1", "", false, false},
};

class StyleTestsTest : public OrderFieldsTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(StyleTestsTest, TellMembersFromTheStylesOwnLine) {
    const StyleCase& c = GetParam();
    std::vector<platform::xbase::FieldSpec> columns = {{"PONUM", 'C', 13, 0}, {"CODE", 'C', 16, 0}};
    if (c.columns != Columns::NoStyle) columns.push_back({"STYLE_", 'C', 12, 0});
    if (c.columns != Columns::NoEsn) columns.push_back({"ESN", 'C', 15, 0});
    make_custom_table("LINES", columns, {});
    auto t = open("LINES", "");
    // The style tests take no key and judge the row the table stands on, which is the one just
    // posted here.
    add_line(*t, "PO-1", c.code, c.style);
    TPDetailsTablefields f(t.get(), t.get());
    EXPECT_EQ(f.StyleItemMatches(c.argument), c.item_matches);
    EXPECT_EQ(f.StyleMatchesCode(c.argument), c.own_line);
}

INSTANTIATE_TEST_SUITE_P(Cases, StyleTestsTest, ::testing::ValuesIn(kStyleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderFieldsTest, StyleTestsOfAClosedTableAreFalse) {
    make_tables({"PDETAILS"});
    auto t = open("PDETAILS", "PONUM");
    add_line(*t, "PO-1", "ST1", "ST1");
    TPDetailsTablefields f(t.get(), t.get());
    // Shows that the row does match while the table is open, so the false answer after Close comes
    // from the closed table and not from the data.
    ASSERT_TRUE(f.StyleMatchesCode(""));
    t->Close();
    EXPECT_FALSE(f.StyleMatchesCode(""));
    EXPECT_FALSE(f.StyleItemMatches(""));
}

} // namespace
} // namespace orderdesk
