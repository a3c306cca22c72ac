// Tests of the purchase-order queries on real tables: the order-line counts of special and
// contract orders, the received serial numbers and the store-order scratch table.
#include "orderdesk/helpers/data/po_queries.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "table_classes_fixture.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;

class PoQueriesTest : public bo_test::TablesTest {
protected:
    void add_row(const std::string& directory, const char* table,
                 const std::function<void(pd::Table&)>& fill) {
        // Each row is written through a table object of its own that ends with this function, so
        // no table stays open on the file when the query under test runs.
        pd::Table t(&clock);
        t.SetDatabaseName(directory);
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }
    // A detail row of code; type empty means null.
    void add_line(const char* table, const char* order_field, const char* order, const char* code,
                  std::optional<int> type) {
        add_row(dir.path(), table, [&](pd::Table& t) {
            t.FieldByName(order_field).SetAsString(order);
            t.FieldByName("CODE").SetAsString(code);
            // Without a type the field is not touched and stays null, which the counting treats
            // differently from type 7.
            if (type) t.FieldByName("TYPE").SetAsInteger(*type);
        });
    }
    std::vector<std::string> column(bo::TOrvantaQuery& q, const char* field) {
        std::vector<std::string> out;
        for (q.First(); !q.Eof(); q.Next())
            out.push_back(q.FieldByName(field).AsString());
        return out;
    }
    platform::ui::ScriptedUi ui;
    // Installs ui for the length of a test. It takes a reference to ui, so it is declared after it
    // and is destroyed first.
    platform::ui::ScopedUi scoped{ui};
};

// The special-order and contract-order classes answer alike over their own tables.
TEST_F(PoQueriesTest, ItemHasOrderLinesCountsOnlyTheItemsLinesOfOrderTypes) {
    // The data separates the types: null and 0 count as order lines, while 7 does not. A1 has two
    // lines, of types 2 and 5, and the answer is still a plain yes.
    make_tables({"SPECDETS", "BNTORDDT"});
    add_line("SPECDETS", "POSNUM", "1", "A1", 2);
    add_line("SPECDETS", "POSNUM", "1", "A1", 5);
    add_line("SPECDETS", "POSNUM", "2", "B2", std::nullopt);
    add_line("SPECDETS", "POSNUM", "3", "C3", 7);
    add_line("SPECDETS", "POSNUM", "3", "D4", 0);
    add_line("BNTORDDT", "CONTRACTNM", "1", "A1", 2);
    add_line("BNTORDDT", "CONTRACTNM", "1", "A1", 5);
    add_line("BNTORDDT", "CONTRACTNM", "2", "B2", std::nullopt);
    add_line("BNTORDDT", "CONTRACTNM", "3", "C3", 7);
    add_line("BNTORDDT", "CONTRACTNM", "3", "D4", 0);

    TQrySpecDets special(setup, clock);
    TQryBntOrdDt contract(setup, clock);
    // The contract class derives from the special-order class, so both can be driven through one
    // base pointer. The cast gives the braced list a single element type, which the loop needs to
    // compile.
    for (TQrySpecDets* q : {&special, static_cast<TQrySpecDets*>(&contract)}) {
        SCOPED_TRACE(q->TableFile);
        EXPECT_TRUE(q->ItemHasOrderLines("A1"));
        EXPECT_TRUE(q->ItemHasOrderLines("B2"));  // null type counts
        EXPECT_FALSE(q->ItemHasOrderLines("C3")); // type 7 only
        EXPECT_TRUE(q->ItemHasOrderLines("D4"));
        EXPECT_FALSE(q->ItemHasOrderLines("E5"));
        EXPECT_FALSE(q->ItemHasOrderLines("A1' or '1'='1")); // a value, never SQL text
    }
    // The B2 row with no type does not make another item ordered.
    add_line("SPECDETS", "POSNUM", "4", "F6", 9);
    EXPECT_FALSE(special.ItemHasOrderLines("F6"));
}

TEST_F(PoQueriesTest, TableFilesAndTheIndexFileOfEachQuery) {
    TQrySpecial special(setup, clock);
    TQryBntOrdMt contract(setup, clock);
    TQrySnMaster master(setup, clock);
    EXPECT_EQ(special.FullPathToTable(), dir.path() + "\\SPECIAL.dbf");
    EXPECT_EQ(contract.QuotedFullPathToTable(), "\"" + dir.path() + "\\BntOrdMt.dbf\"");
    EXPECT_EQ(master.TableFile, "SNMASTER.dbf");
    // The index file takes the table's name with the extension changed from dbf to CDX.
    EXPECT_EQ(FullPathToIndexFile(contract), dir.path() + "\\BntOrdMt.CDX");
}

class SerialNumbersTest : public PoQueriesTest {
protected:
    void SetUp() override {
        PoQueriesTest::SetUp();
        q = std::make_unique<TQryPOrderSerialNumbers>(setup, clock);
        ASSERT_TRUE(q->CreateTable());
    }
    // Gives the rows as code/serial, for example A1/S1, and leaves the query closed for its next
    // use. The lists are compared in order; the tests insert in ascending order, so entry order
    // and key order agree.
    std::vector<std::string> serials_of(const char* ponum) {
        EXPECT_TRUE(q->SelectByOrder(ponum, false));
        std::vector<std::string> out;
        for (q->First(); !q->Eof(); q->Next())
            out.push_back(q->FieldByName("pcode").AsString() + "/" + q->FieldByName("esn").AsString());
        q->Close();
        return out;
    }
    std::unique_ptr<TQryPOrderSerialNumbers> q; // made once the data directory is set
};

TEST_F(SerialNumbersTest, CreateTableMakesTheFieldsAndInsertStampsToday) {
    // Reads the new file through a plain table object, so the layout is checked without relying on
    // the query that made it.
    pd::Table t(&clock);
    t.SetDatabaseName(dir.path());
    t.SetTableName("POrderSerialNumbers.dbf");
    t.Open();
    struct Expected {
        const char* name;
        pd::FieldType type;
        int width; // text fields only
    };
    const std::vector<Expected> expected = {
        {"PONUM", pd::FieldType::String, 13},  {"PCODE", pd::FieldType::String, 16},
        {"ESN", pd::FieldType::String, 15},    {"DATE_RCVD", pd::FieldType::Date, 0},
        {"DATE_POST", pd::FieldType::Date, 0}, {"POSTED", pd::FieldType::Boolean, 0}};
    // Must hold before the loop, which uses the expected list's positions to index the table's
    // fields.
    ASSERT_EQ(t.FieldCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const pd::Field& f = t.Fields(static_cast<int>(i));
        std::string name = f.FieldName();
        // Names are compared in upper case because the spelling in the file may differ. The cast
        // to unsigned char matters because toupper is undefined for negative values.
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(name, expected[i].name);
        EXPECT_EQ(f.DataType(), expected[i].type) << expected[i].name;
        if (expected[i].width) {
            EXPECT_EQ(f.Size(), expected[i].width) << expected[i].name;
        }
    }
    t.Close();

    // The clock is set to a quarter to six in the evening, a day fraction of about 0.74. The
    // stored date_rcvd must equal the bare date, so the time of day has to be dropped.
    clock.set(platform::encode_date(2026, 3, 10) + platform::encode_time(17, 45, 0));
    EXPECT_TRUE(q->InsertSerial("PO-1", "A1", "S1"));
    // The same serial is inserted twice on purpose: duplicates are accepted and give two rows,
    // which RecordCount confirms below.
    EXPECT_TRUE(q->InsertSerial("PO-1", "A1", "S1"));
    EXPECT_TRUE(q->SerialExists("PO-1", "A1", "S1"));
    EXPECT_FALSE(q->SerialExists("PO-1", "A1", "S2"));
    // Inserting and checking leave the query closed; SelectByOrderAndCode is the call that leaves
    // it open for reading.
    EXPECT_FALSE(q->Active());
    ASSERT_TRUE(q->SelectByOrderAndCode("PO-1", "A1"));
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("date_rcvd").AsDateTime(), platform::encode_date(2026, 3, 10));
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

struct DeleteCase {
    const char* name;
    const char* ponum;
    const char* pcode;
    const char* esn;
    bool answer;
    std::vector<std::string> left_po1;
};
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteSerialsTest : public SerialNumbersTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteSerialsTest, DeletesTheNamedSerialsOfTheOrderOnly) {
    for (const char* code : {"A1", "B2"})
        for (const char* esn : {"S1", "S2"})
            ASSERT_TRUE(q->InsertSerial("PO-1", code, esn));
    // Same code and serial as a row of PO-1, so a delete that ignored the order number would
    // remove it and fail the PO-2 check.
    ASSERT_TRUE(q->InsertSerial("PO-2", "A1", "S1"));

    const DeleteCase& c = GetParam();
    EXPECT_EQ(q->DeleteSerials(c.ponum, c.pcode, c.esn), c.answer);
    EXPECT_EQ(serials_of("PO-1"), c.left_po1);
    EXPECT_EQ(serials_of("PO-2"), std::vector<std::string>{"A1/S1"});
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

// An empty code or serial widens the delete: PO-1 alone removes four rows, PO-1 with A1 two, and
// PO-1 with A1 and S2 one. An empty order number is refused with false. True means that the delete
// ran, not that rows were removed, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteSerialsTest,
    ::testing::Values(
        DeleteCase{"WholeOrder", "PO-1", "", "", true, {}},
        DeleteCase{"OneItem", "PO-1", "A1", "", true, {"B2/S1", "B2/S2"}},
        DeleteCase{"OneSerial", "PO-1", "A1", "S2", true, {"A1/S1", "B2/S1", "B2/S2"}},
        DeleteCase{"NoOrderNumber", "", "", "", false, {"A1/S1", "A1/S2", "B2/S1", "B2/S2"}},
        DeleteCase{"QuoteIsAValue", "PO-1' or '1'='1", "", "", true, {"A1/S1", "A1/S2", "B2/S1", "B2/S2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The serial table is not created here, so the four calls fail in turn. Each answers false and
// shows one box, and the boxes are checked in the order of the calls.
TEST_F(PoQueriesTest, AMissingSerialTableShowsTheOpenErrors) {
    TQryPOrderSerialNumbers q(setup, clock);
    EXPECT_FALSE(q.SelectByOrder("PO-1", true));
    EXPECT_FALSE(q.SelectByOrderAndCode("PO-1", "A1"));
    EXPECT_FALSE(q.SerialExists("PO-1", "A1", "S1"));
    EXPECT_FALSE(q.DeleteSerials("PO-1", "", ""));
    const auto boxes = ui.calls_of(platform::ui::CallKind::Error);
    ASSERT_EQ(boxes.size(), 4u) << ui.transcript();
    const std::string open_prefix = "unable to open: " + q.QuotedFullPathToTable() + "\r";
    // Searching backwards from position 0 can match just at the start, so a result of 0 means that
    // the text begins with the prefix. What follows the prefix is left open.
    EXPECT_EQ(boxes[0].text.rfind(open_prefix, 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[1].text.rfind(open_prefix, 0), 0u) << boxes[1].text;
    EXPECT_EQ(boxes[2].text.rfind("unable to open POrderSerialNumbers: ", 0), 0u) << boxes[2].text;
    // The text must go on after the prefix, so the box also carries a reason for the failure.
    EXPECT_GT(boxes[2].text.size(), std::string("unable to open POrderSerialNumbers: ").size());
    EXPECT_EQ(boxes[3].text.rfind("unable to delete record in: " + q.QuotedFullPathToTable() + "\r", 0), 0u)
        << boxes[3].text;
    EXPECT_FALSE(q.Active());
}

} // namespace
} // namespace orderdesk
