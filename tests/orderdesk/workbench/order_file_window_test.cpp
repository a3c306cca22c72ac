// The order file as the window writes it, over a demo store: the records each header save is
// due, the lines at the first printing, the deletes in head-office mode, the working line's
// save, and a failed header save that keeps the order screen and the header in edit.
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/order_file.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/field.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

// The records of a file's text, from line `from` on, each split into its fields.
std::vector<std::vector<std::string>> records_of(const std::string& content, std::size_t from = 0) {
    // The text is cut at each \r\n and then at each separator. Text after the last \r\n is
    // dropped, so a record still without its line end is not counted.
    std::vector<std::vector<std::string>> records;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        if (end == std::string::npos) break;
        std::vector<std::string> fields;
        std::size_t field_start = start;
        // The loop runs up to and including `end`, so the line end closes the last field as a
        // separator would. A separator just before \r\n therefore gives an empty last field, and
        // the field counts the tests compare include empty ones.
        for (std::size_t at = start; at <= end; ++at)
            if (at == end || content[at] == kFieldSeparator) {
                fields.push_back(content.substr(field_start, at - field_start));
                field_start = at + 1;
            }
        records.push_back(std::move(fields));
        start = end + 2;
    }
    // `from` is held to the number of records, because erasing past the end would be undefined.
    // With 7 records, a `from` of 7 gives an empty list, which is how the tests state that nothing
    // was written.
    records.erase(records.begin(),
                  records.begin() + static_cast<std::ptrdiff_t>(std::min(from, records.size())));
    return records;
}

// The kind is the third field. A record with fewer fields gives "?", so it still takes its place
// in the list and shows up in the comparison.
std::vector<std::string> kinds_of(const std::vector<std::vector<std::string>>& records) {
    std::vector<std::string> kinds;
    for (const auto& r : records)
        kinds.push_back(r.size() > 2 ? r[2] : "?");
    return kinds;
}

class OrderFileWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    // `scripted` stands before `scoped` because members are destroyed in reverse order: the scope
    // that refers to it ends first.
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        return form;
    }
    // A saved order with lines 1001 and 1002, the order table on it.
    void AddOrder(TForm1& form, const std::string& ponum, long store, long status) {
        pd::Table& orders = *form.TablePORDERS;
        orders.Append();
        orders.FieldByName("PONUM").SetAsString(ponum);
        orders.FieldByName("STORE_").SetAsInteger(store);
        orders.FieldByName("STATUS").SetAsInteger(status);
        orders.FieldByName("VENDOR").SetAsString("V100");
        orders.FieldByName("TAX1EXEMPT").SetAsBoolean(true);
        orders.FieldByName("CONFIRMD_").SetAsBoolean(true);
        // This post alone writes the records of the order's first save. The lines posted below add
        // nothing to the file, so after AddOrder a store-mode file holds four records.
        orders.Post();
        pd::Table& lines = *form.Workbench()->Table(WorkbenchTable::SavedLines);
        for (const char* code : {"1001", "1002"}) {
            lines.Append();
            lines.FieldByName("PONUM").SetAsString(ponum);
            lines.FieldByName("CODE").SetAsString(code);
            // 0.125 is exact in binary and lies halfway between 0.12 and 0.13, so the two ways of
            // rounding give different text: ORDERED is written as 0.12 and O_UNITS as 0.13.
            lines.FieldByName("ORDERED").SetAsFloat(0.125);
            lines.FieldByName("O_UNITS").SetAsFloat(0.125);
            // A quantity other than 0, so that the first printing can be seen to clear it.
            lines.FieldByName("UNP_RCPT").SetAsFloat(2);
            lines.Post();
        }
        form.ApplyView(OrderView::All);
        // A failed ASSERT in a helper leaves only the helper, and the calling test runs on. The
        // search comes last, so that the caller starts with the order table on the new order.
        ASSERT_TRUE(orders.FindKey({pd::FieldValue{ponum}}));
    }
    std::string Content(const std::string& name) {
        const std::string path = data + "/" + name;
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string("<none>");
    }
    // The header is left in edit. The caller posts it, or presses Close and lets the screen do so.
    void EditHeader(TForm1& form, const char* field, const std::string& value) {
        form.TablePORDERS->Edit();
        form.TablePORDERS->FieldByName(field).SetAsString(value);
    }
    QPushButton* CloseButton(TForm1& form) {
        return form.Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::Close).name);
    }
};

// The file only grows, so each step reads from the count reached so far: 4 records after the first
// save, 7 after the second, still 7 after the tax flag, and 10 after the printing.
TEST_F(OrderFileWindowTest, EachHeaderSaveWritesTheRecordsItIsDue) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 1, 0);
    // A new order's first save: header, options, address, totals.
    auto records = records_of(Content("ORDERS.DAT"));
    ASSERT_EQ(kinds_of(records), (std::vector<std::string>{"1", "11", "12", "4"}));
    EXPECT_EQ(records[0].size(), 14u);
    EXPECT_EQ(records[0][6], "PO-00007");
    EXPECT_EQ(records[0][8], "18991230"); // no delivery date
    EXPECT_EQ(records[1][5], "10000001");
    EXPECT_EQ(records[3].size(), 14u);

    // A save that leaves the status alone writes no totals record of kind 4. The comma in the text
    // must come back inside one field.
    EditHeader(*form, "SHIPINFO", "By truck, fast");
    form->TablePORDERS->Post();
    records = records_of(Content("ORDERS.DAT"), 4);
    ASSERT_EQ(kinds_of(records), (std::vector<std::string>{"1", "11", "12"}));
    EXPECT_EQ(records[1][6], "By truck, fast");

    // A change of COST__TAX alone is not due any record.
    form->TablePORDERS->Edit();
    form->TablePORDERS->FieldByName("COST__TAX").SetAsBoolean(true);
    form->TablePORDERS->Post();
    EXPECT_EQ(records_of(Content("ORDERS.DAT"), 7).size(), 0u);

    // The first printing: a line record for each line, then the totals with the new status.
    OrderWorkbench& bench = *form->Workbench();
    pd::Table& lines = *bench.Table(WorkbenchTable::SavedLines);
    // The lines go out while the header still has status 0. Once status 1 is posted the same loop
    // writes nothing, as the end of the test shows, so the two steps cannot change places.
    for (lines.First(); !lines.Eof(); lines.Next())
        bench.SendOrderLine(lines);
    form->TablePORDERS->Edit();
    form->TablePORDERS->FieldByName("STATUS").SetAsInteger(1);
    form->TablePORDERS->Post();
    records = records_of(Content("ORDERS.DAT"), 7);
    ASSERT_EQ(kinds_of(records), (std::vector<std::string>{"2", "2", "4"}));
    EXPECT_EQ(records[0].size(), 19u);
    EXPECT_EQ(records[0][5], "1001");
    EXPECT_EQ(records[0][7], "0.12");  // ordered, banker's cents
    EXPECT_EQ(records[0][11], "0.13"); // units per case, store cents
    EXPECT_EQ(records[0][16], "");     // no style: no company codes
    EXPECT_EQ(records[2][4], "1");
    for (lines.First(); !lines.Eof(); lines.Next())
        EXPECT_EQ(lines.FieldByName("UNP_RCPT").AsFloat(), 0) << lines.FieldByName("CODE").AsString();

    // Printed already: no line records.
    for (lines.First(); !lines.Eof(); lines.Next())
        bench.SendOrderLine(lines);
    EXPECT_EQ(records_of(Content("ORDERS.DAT"), 10).size(), 0u);
}

TEST_F(OrderFileWindowTest, StyleLinesCarryTheItemsCompanyCodesAndPostingsTheirReceipts) {
    auto form = Make();
    OrderWorkbench& bench = *form->Workbench();
    pd::Table& items = *bench.Table(WorkbenchTable::Items);
    ASSERT_TRUE(items.FindKey({pd::FieldValue{std::string("1001")}}));
    // The codes are put on the item and not on the order line, so finding them in a record shows
    // that they were fetched by the line's item code.
    items.Edit();
    items.FieldByName("COMPCODE00").SetAsString("RED");
    items.FieldByName("COMPCODE01").SetAsString("XL");
    items.FieldByName("COMPCODE02").SetAsString("COT");
    items.Post();
    bench.Options().SUMMARIZE_BY_STYLE = false;
    AddOrder(*form, "PO-00007", 1, 0);
    pd::Table& lines = *bench.Table(WorkbenchTable::SavedLines);
    ASSERT_TRUE(lines.Locate("PONUM;CODE",
                             {pd::FieldValue{std::string("PO-00007")}, pd::FieldValue{std::string("1001")}}));
    bench.SendOrderLine(lines); // no style: empty codes
    lines.Edit();
    lines.FieldByName("STYLE_").SetAsString("SHIRT");
    lines.Post();
    bench.SendOrderLine(lines);
    auto records = records_of(Content("ORDERS.DAT"), 4);
    ASSERT_EQ(records.size(), 2u);
    // A line record has 19 fields, and the last four, from index 15, are the style and the three
    // company codes. The first record has them empty although the item already had its codes:
    // without a style they are left out.
    EXPECT_EQ(std::vector<std::string>(records[0].begin() + 15, records[0].end()),
              (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(std::vector<std::string>(records[1].begin() + 15, records[1].end()),
              (std::vector<std::string>{"SHIRT", "RED", "XL", "COT"}));

    // A posting holds the file open: receipts are written, and only then.
    pd::DataSet movement(std::make_unique<pd::MemoryRowSource>(
        std::vector<pd::FieldDef>{{"CODE", pd::FieldType::String, 16},
                                  {"QTY", pd::FieldType::Float, 9, 3},
                                  {"OH_BEFORE", pd::FieldType::Float, 9, 3},
                                  {"REFERENCE", pd::FieldType::String, 20}}));
    movement.Open();
    movement.Append();
    movement.FieldByName("CODE").SetAsString("1001");
    // Both quantities lie on a rounding edge: 2.0005 comes back as 2.001 and 4.5 as 5, where
    // rounding to even would give 4.
    movement.FieldByName("QTY").SetAsFloat(2.0005);
    movement.FieldByName("OH_BEFORE").SetAsFloat(4.5);
    movement.FieldByName("REFERENCE").SetAsString("PO-00007");
    movement.Post();
    // Sending a line does not leave the order file open, so this call finds none and throws.
    // ChooseOrderFile opens it for the second call.
    EXPECT_THROW(bench.WriteReceiptRecords(movement, lines), platform::FileError);
    ASSERT_TRUE(bench.ChooseOrderFile(1));
    EXPECT_NO_THROW(bench.WriteReceiptRecords(movement, lines));
    // The file is closed before it is read back. Six records precede the receipt, four of the
    // header and two of the line, and finding exactly one more shows that the refused call wrote
    // nothing.
    bench.OrdersTxt().SetActive(false);
    records = records_of(Content("ORDERS.DAT"), 6);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size(), 23u);
    EXPECT_EQ((std::vector<std::string>{records[0][2], records[0][3], records[0][4], records[0][5],
                                        records[0][7], records[0][8], records[0][9], records[0][10],
                                        records[0][19], records[0][20]}),
              (std::vector<std::string>{"3", "0", "1", "1001", "2.001", "18991230", "5", "PO-00007", "SHIRT",
                                        "RED"}));
}

TEST_F(OrderFileWindowTest, ClosingTheOrderScreenSavesTheHeaderAndARefusedValueKeepsItInEdit) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 1, 0);
    form->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    const std::string before = Content("ORDERS.DAT");

    // The character \xBA is the one that separates fields in the file, so a value holding it would
    // be read back as two fields.
    EditHeader(*form, "STORENAME", "Back \xBA room");
    CloseButton(*form)->click();
    const auto errors = scripted.calls_of(pui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_EQ(errors[0].text, "Description of order PO-00007 holds a character the order file cannot carry");
    EXPECT_EQ(form->TablePORDERS->State(), pd::DataSetState::Edit);
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    // The text is unchanged as a whole: the refused save did not leave some of its records behind.
    EXPECT_EQ(Content("ORDERS.DAT"), before);

    // The field is set without a new Edit call, which works only because the refused save left the
    // header in edit.
    form->TablePORDERS->FieldByName("STORENAME").SetAsString("Back room, left");
    CloseButton(*form)->click();
    EXPECT_EQ(form->TablePORDERS->State(), pd::DataSetState::Browse);
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Opening);
    const auto records = records_of(Content("ORDERS.DAT"), 4);
    ASSERT_EQ(kinds_of(records), (std::vector<std::string>{"1", "11", "12"}));
    EXPECT_EQ(records[0][13], "Back room, left");
}

TEST_F(OrderFileWindowTest, AnOrderFileThatCannotBeOpenedStopsTheSaveWithTheErrorShown) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 1, 0);
    form->ButtonP8B8->click();
    // The file has to go first, since a directory cannot be made over it. With a directory under
    // that name, opening it as a file fails.
    ASSERT_TRUE(platform::fs::remove_file(data + "/ORDERS.DAT"));
    testsupport::make_dirs(data + "/ORDERS.DAT"); // held by another program
    EditHeader(*form, "SHIPINFO", "Courier");
    CloseButton(*form)->click();
    const auto errors = scripted.calls_of(pui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_NE(errors[0].text.find("ORDERS.DAT"), std::string::npos) << errors[0].text;
    EXPECT_EQ(form->TablePORDERS->State(), pd::DataSetState::Edit);
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
}

TEST_F(OrderFileWindowTest, AWorkingLineNeedsACodeAndTakesTheItemsDescription) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 1, 0);
    form->ButtonP8B8->click();
    // With the old file gone, the empty text at the end can only come from a file made anew by the
    // working line's save.
    ASSERT_TRUE(platform::fs::remove_file(data + "/ORDERS.DAT"));
    pd::Table& working = *form->Workbench()->Table(WorkbenchTable::Working);
    const auto rows = working.RecordCount();
    ASSERT_GT(rows, 0);
    working.Append();
    // The exception is caught by hand to compare its text, including the blank at each end. FAIL
    // leaves the test if the post goes through.
    try {
        working.Post();
        FAIL() << "saved without a code";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), " Code # is Invalid ");
    }
    EXPECT_EQ(working.State(), pd::DataSetState::Insert); // not saved
    // The refused row is still pending, so it is dropped before the next Append, and the count is
    // back to `rows`.
    working.Cancel();
    EXPECT_EQ(working.RecordCount(), rows);

    working.Append();
    working.FieldByName("PONUM").SetAsString("PO-00007");
    working.FieldByName("CODE").SetAsString("1001");
    working.Post();
    EXPECT_EQ(working.FieldByName("DESC").AsString(), "WHITE BREAD");
    EXPECT_EQ(working.RecordCount(), rows + 1);
    EXPECT_EQ(Content("ORDERS.DAT"), ""); // opened and closed without a record
}

// The mode is set after the base SetUp and before a test calls Make, so the form is built as a
// head office's. The tests of the base class are not run again here.
class OrderFileHeadOfficeTest : public OrderFileWindowTest {
protected:
    void SetUp() override {
        OrderFileWindowTest::SetUp();
        setup.SysHeadOffice = true;
    }
};

TEST_F(OrderFileHeadOfficeTest, DeletesReachTheStoresFileOnlyForAnotherStoresOpenOrder) {
    auto form = Make();
    // The own store is 1, which makes store 3 another store. The file's name carries the store
    // number in three digits, as in STORE003.ord.
    form->Workbench()->Options().store_num = 1;
    AddOrder(*form, "PO-00003", 3, 0);
    // The header save goes to the store's file as well.
    EXPECT_EQ(kinds_of(records_of(Content("STORE003.ord"))),
              (std::vector<std::string>{"1", "11", "12", "4"}));
    // So does the printing's line record.
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    for (lines.First(); !lines.Eof(); lines.Next())
        form->Workbench()->SendOrderLine(lines);
    EXPECT_EQ(kinds_of(records_of(Content("STORE003.ord"), 4)), (std::vector<std::string>{"2", "2"}));
    std::string before = Content("STORE003.ord");
    form->TablePORDERS->Delete();
    // The text is in pieces because a \x escape takes every hex digit that follows: "\xBA31" would
    // be read as one character.
    EXPECT_EQ(Content("STORE003.ord"), before + "5\xBA"
                                                "31\xBA"
                                                "5\xBA"
                                                "3\xBA"
                                                "PO-00003\r\n");

    AddOrder(*form, "PO-00101", 1, 0); // the own store
    form->TablePORDERS->Delete();
    EXPECT_EQ(Content("STORE001.ord"), "<none>");

    // `before` is read after AddOrder, so records of the closed order's own save do not count.
    // Only the delete is compared.
    AddOrder(*form, "PO-00004", 3, 2); // closed
    before = Content("STORE003.ord");
    form->TablePORDERS->Delete();
    EXPECT_EQ(Content("STORE003.ord"), before);
    EXPECT_EQ(Content("ORDERS.DAT"), "<none>");
}

TEST_F(OrderFileHeadOfficeTest, ALineDeleteOfAPrintedOrderReachesTheStore) {
    auto form = Make();
    form->Workbench()->Options().store_num = 1;
    AddOrder(*form, "PO-00003", 3, 1);
    OrderWorkbench& bench = *form->Workbench();
    pd::Table& lines = *bench.Table(WorkbenchTable::SavedLines);
    ASSERT_TRUE(lines.Locate("CODE", {pd::FieldValue{std::string("1002")}}));
    // The records present so far are counted and skipped, which leaves just the one written by the
    // delete.
    const std::size_t before = records_of(Content("STORE003.ord")).size();
    bench.SendLineDelete(lines);
    const auto records = records_of(Content("STORE003.ord"), before);
    ASSERT_EQ(records.size(), 1u);
    // The third field is 52 here, where the delete of a whole order has 5, and the item code
    // follows the order number.
    EXPECT_EQ(records[0], (std::vector<std::string>{"5", "31", "52", "3", "PO-00003", "1002"}));
}

} // namespace
} // namespace orderdesk
