// Entering items on the demo store's open order through the window, offscreen: how codes
// resolve, "Add" with its checks and questions, the reserved quantity, the per-line action of
// item lists, the window's keys, and the reserve and request-status dialogs.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <ostream>

#include "../support/demo_store_fixture.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/reserve_qty_dlg.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/text_dataset.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

// Drives a real TForm1 over a freshly built demo store and compares what reaches the order file.
// Tests first seed items or switch options, then open an order, and only then press "Add" or feed
// a selection line. Replies to dialogs are queued in the scripted UI before the action that raises
// them, because the click runs the whole exchange before it returns. Results are read back through
// a table of the test's own, so they show what was written to the file rather than what the window
// holds.
class ItemEntryTest : public orderdesk_test::DemoStoreTest {
protected:
    // Members are destroyed in reverse order: the form goes first, then the scope, and the
    // scripted UI last. Keep this order, since the scope is built on the scripted UI and the
    // form's services are given it too.
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        form = std::make_unique<TForm1>(std::move(services));
        form->Show();
    }
    // Looked up through the form on each call, so after a test replaces the form, these helpers
    // reach the new form's workbench and tables.
    OrderWorkbench& wb() { return *form->Workbench(); }
    pd::Table& items() { return *wb().Table(WorkbenchTable::Items); }
    pd::Table& lines() { return *wb().Table(WorkbenchTable::SavedLines); }
    // The extra fields are written after the defaults and before the single Post, so an entry can
    // override one: {"VENDOR", "V200"} replaces the V100 set just above.
    void AddItem(const std::string& code, const std::map<std::string, std::string>& fields = {}) {
        items().Append();
        items().FieldByName("CODE").SetAsString(code);
        items().FieldByName("DESC").SetAsString("ITEM " + code);
        items().FieldByName("VENDOR").SetAsString("V100"); // the demo order's vendor
        for (const auto& [name, value] : fields)
            items().FieldByName(name).SetAsString(value);
        items().Post();
    }
    void SetItem(const std::string& code, const std::string& field, const std::string& value) {
        // A failed ASSERT leaves only this helper. The test itself runs on, with the item
        // unchanged and the failure recorded.
        ASSERT_TRUE(items().FindKey({pd::FieldValue{code}}));
        items().Edit();
        items().FieldByName(field).SetAsString(value);
        items().Post();
    }
    // The demo's open order PO-00001 on the order screen.
    void OpenOrder(const std::string& ponum = "PO-00001") {
        form->ApplyView(OrderView::All);
        ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{ponum}}));
        // The button acts on the order the table stands on, so the key search has to come first.
        // The check after it stops this helper if the window did not turn to the order page.
        form->ButtonP8B8->click();
        ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    }
    // Writes to whichever order TablePORDERS stands on and does no search of its own. Call it
    // after OpenOrder or after a FindKey.
    void SetOrder(const std::string& field, const std::string& value) {
        form->TablePORDERS->Edit();
        form->TablePORDERS->FieldByName(field).SetAsString(value);
        form->TablePORDERS->Post();
    }
    // The lines of an order on the file: code and ordered quantity, with their line numbers.
    struct Line {
        std::string code;
        double ordered, unp_rcpt, next;
    };
    // Opens PDETAILS.DBF separately, which leaves the cursors of the form's own tables where they
    // are. Rows come back in the order the table delivers them, and several tests rely on that by
    // index: the demo order's two lines are 0 and 1, so the first added line is 2.
    std::vector<Line> LinesOf(const std::string& ponum) {
        pd::Table table(&clock);
        table.SetDatabaseName(data);
        table.SetTableName("PDETAILS.DBF");
        table.Open();
        std::vector<Line> out;
        // A plain scan with a text comparison on PONUM; it needs no index and leaves the table
        // unfiltered.
        for (table.First(); !table.Eof(); table.Next())
            if (table.FieldByName("PONUM").AsString() == ponum)
                out.push_back({table.FieldByName("CODE").AsString(), table.FieldByName("ORDERED").AsFloat(),
                               table.FieldByName("UNP_RCPT").AsFloat(), table.FieldByName("NEXT_REC_").AsFloat()});
        table.Close();
        return out;
    }
    int CountCode(const std::string& ponum, const std::string& code) {
        int n = 0;
        // The comparison counts as 0 or 1, so duplicate lines of a code add up instead of being
        // reported once.
        for (const Line& l : LinesOf(ponum))
            n += l.code == code;
        return n;
    }
    QPushButton* AddButton() {
        // The object name comes from the control table, not from a literal, so the lookup follows
        // a rename there. findChild gives null when no button has that name.
        return form->Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::Add).name);
    }
    // Puts the code in Edit1 and the quantity in Edit3, as a user would. Qt ignores click() on a
    // disabled button, so a handler that left the button disabled would make the next Add do
    // nothing.
    void Add(const std::string& code, const std::string& quantity) {
        form->Edit1->SetText(code);
        form->Edit3->SetText(quantity);
        AddButton()->click();
    }
    // A message box answered with the button of that caption; its text is kept.
    void Answer(const std::string& caption, std::string* text = nullptr) {
        scripted.expect_dialog([caption, text](QDialog& dialog) {
            // Copied before any button is clicked, while the box is still open. The caller's
            // string must live until the dialog has been shown.
            if (text) *text = dialog.findChild<QLabel*>("Message")->text().toStdString();
            // Captions are compared exactly, including any ampersand. With no match nothing is
            // clicked, and the result the dialog already had is returned.
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text().toStdString() == caption) button->click();
            return static_cast<pui::ModalResult>(dialog.result());
        });
    }
};

// ---- resolving codes ----

struct ResolveCase {
    const char* name;
    bool zeros_allowed;
    int lookup_format;
    std::string code;
    std::string expected;
};
void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface is added beside the fixture because ItemEntryTest already descends from the
// gtest Test class; TestWithParam would bring in a second copy of that base.
class ResolveItemCodeTest : public ItemEntryTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveItemCodeTest, Resolves) {
    const ResolveCase& c = GetParam();
    // Target of "00042" once its leading zeros are dropped.
    AddItem("42");
    // The stored number has 12 digits. The case passes 13, "1234567890128", and must find this
    // item after the final 8 is dropped.
    AddItem("4711", {{"PLU_NUM", "123456789012"}});
    // The same vendor code is put on the order's line of 1001 below. The case expects 1001, so the
    // order line has to win over this item.
    AddItem("9001", {{"VENDCODE1", "VX-7"}});
    // Competes with item 77 for the input "00077". With zeros allowed the code matches this vendor
    // code and gives 9002; with zeros not allowed it becomes 77 and finds that item first.
    AddItem("9002", {{"VENDCODE1", "00077"}});
    AddItem("77");
    AddItem("S00001"); // also the demo's style code
    OpenOrder();
    // The order's line of 1001 carries the vendor code VX-7 as well.
    ASSERT_TRUE(wb().SavedLines().Line_Exists("PO-00001", "1001"));
    // Edit works on the current record, so this relies on Line_Exists having left the saved-lines
    // table on the line it found.
    lines().Edit();
    lines().FieldByName("VEND_CODE").SetAsString("VX-7");
    lines().Post();
    // Changed after the order is open, so the code must honour the options as they stand when a
    // code is resolved.
    wb().Options().allow_leading_zeroes = c.zeros_allowed;
    wb().Options().LOOKUPFORMAT = c.lookup_format;
    EXPECT_EQ(form->ResolveItemCode(c.code), c.expected);
}

// The last argument turns each case's name into part of the test name. gtest needs those names to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveItemCodeTest,
    ::testing::Values(ResolveCase{"ZerosDroppedWhenNotAllowed", false, 0, "00042", "42"},
                      ResolveCase{"ZerosKeptWhenAllowed", true, 0, "00042", ""},
                      ResolveCase{"ZerosAllowedFoundByVendorCode", true, 0, "00077", "9002"},
                      ResolveCase{"ZerosNotAllowedFindTheItemFirst", false, 0, "00077", "77"},
                      ResolveCase{"CheckDigitDropped", false, 0, "1234567890128", "4711"},
                      ResolveCase{"OrderLineVendorCodeBeforeItems", false, 0, "VX-7", "1001"},
                      ResolveCase{"UnknownCode", false, 0, "NOPE", ""},
                      ResolveCase{"StyleAndItemUnderStyleList", false, 1, "S00001", ""},
                      ResolveCase{"StyleAndItemWhenAsked", false, 2, "S00001", ""},
                      ResolveCase{"StyleAndItemUnderProductList", false, 0, "S00001", "S00001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemEntryRules, ReorderMultiple) {
    // 24 is twice 12 and passes, as does 0. 18 leaves a remainder of 6 and fails. A multiple of 0
    // sets no restriction, so 18 passes there.
    EXPECT_TRUE(ItemEntry::IsReorderMultiple(24, 12));
    EXPECT_TRUE(ItemEntry::IsReorderMultiple(0, 12));
    EXPECT_FALSE(ItemEntry::IsReorderMultiple(18, 12));
    EXPECT_TRUE(ItemEntry::IsReorderMultiple(18, 0));
}

// ---- "Add" ----

TEST_F(ItemEntryTest, AddRefusesAQuantityOffTheReorderMultiple) {
    AddItem("8805", {{"REORD_QTY", "12"}});
    AddItem("8806", {{"REORD_QTY", "0"}});
    OpenOrder();
    wb().Options().ReOrdQtyForceMultiple = true;
    scripted.require_answers_for_all(true);
    Add("8805", "18");
    EXPECT_EQ(CountCode("PO-00001", "8805"), 0);
    // The refusal is silent: no message box or question goes through the UI.
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
    // The refused quantity stays in the box to be corrected, whereas the accepted entries below
    // empty both boxes.
    EXPECT_EQ(form->Edit3->Text(), "18");
    // Offscreen there may be no focused widget in the application at all, so that outcome is
    // accepted too.
    EXPECT_TRUE(form->Edit3->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_TRUE(AddButton()->isEnabled());
    // 24 is two times 12 and is taken. Item 8806 has a multiple of 0, so 7 is taken even with the
    // option on.
    Add("8805", "24");
    Add("8806", "7");
    const auto on_file = LinesOf("PO-00001");
    // The demo order's two lines plus one each for 8805 and 8806; the refused 18 must not have
    // left a line behind.
    ASSERT_EQ(on_file.size(), 4u);
    EXPECT_EQ(on_file[2].code, "8805");
    EXPECT_EQ(on_file[2].ordered, 24);
    EXPECT_EQ(on_file[3].code, "8806");
    EXPECT_EQ(form->Edit1->Text(), "");
    EXPECT_EQ(form->Edit3->Text(), "");
}

TEST_F(ItemEntryTest, AnItemAlreadyOnTheOrderGetsASecondLine) {
    OpenOrder();
    // Gives the item the order's own vendor, so the test is about duplicates and not about a
    // vendor mismatch.
    SetItem("1001", "VENDOR", "V100");
    wb().Options().AccumulateDetails = false;
    Add("1001", "5");
    Add("1001", "3");
    std::vector<Line> mine;
    for (const Line& l : LinesOf("PO-00001"))
        if (l.code == "1001") mine.push_back(l);
    // The demo line of 24 comes first, followed by the two new ones in the order they were added.
    ASSERT_EQ(mine.size(), 3u) << scripted.transcript();
    EXPECT_EQ(mine[1].ordered, 5);
    EXPECT_EQ(mine[2].ordered, 3);
    // Above the working rows' highest number (the order's two rows are 2 and 4).
    EXPECT_EQ(mine[1].next, 6);
    // Line numbers go up in steps of two: after 4 comes 6 for the first added line, then 8 for the
    // second.
    EXPECT_EQ(mine[2].next, 8);
    // Accumulating asks "Add" or "Replace" and merges into the existing line.
    wb().Options().AccumulateDetails = true;
    // Adds up the lines of 1001, so the check after "Add" does not depend on which of the three
    // lines took the quantity.
    const auto sum = [&] {
        double total = 0;
        for (const Line& l : LinesOf("PO-00001"))
            if (l.code == "1001") total += l.ordered;
        return total;
    };
    scripted.expect(pui::ModalResult::Yes); // "Add"
    Add("1001", "1");
    EXPECT_EQ(CountCode("PO-00001", "1001"), 3);
    // 33 in total, still on three lines: the extra 1 was merged and no new line was made.
    EXPECT_EQ(sum(), 24 + 5 + 3 + 1);
    scripted.expect(pui::ModalResult::No); // "Replace"
    Add("1001", "2");
    EXPECT_EQ(CountCode("PO-00001", "1001"), 3);
    // Again no particular line is assumed. Before this step the three lines held 24, 5 and 3 with
    // 1 added to one of them, so none could be 2; a 2 can only come from the replacement.
    bool replaced = false;
    for (const Line& l : LinesOf("PO-00001"))
        replaced = replaced || (l.code == "1001" && l.ordered == 2);
    EXPECT_TRUE(replaced);
    // The other order keeps its lines.
    EXPECT_EQ(LinesOf("PO-00002").size(), 2u);
}

TEST_F(ItemEntryTest, InactiveItemAskedAbortOrIgnore) {
    AddItem("6006", {{"STATUS", "1"}});
    OpenOrder();
    std::string text;
    Answer("Abort", &text);
    Add("6006", "2");
    EXPECT_EQ(text, "InActive Item");
    EXPECT_EQ(CountCode("PO-00001", "6006"), 0);
    Answer("Ignore");
    Add("6006", "2");
    EXPECT_EQ(CountCode("PO-00001", "6006"), 1);
    // Both queued answers were used, so the question came up on the second try as well and was not
    // remembered from the first.
    EXPECT_EQ(scripted.pending_answers(), 0u);
}

TEST_F(ItemEntryTest, AStyleCodeTwiceOpensTheMatrixOnItsRow) {
    pd::Table& styles = *wb().Table(WorkbenchTable::Styles);
    ASSERT_TRUE(styles.FindKey({pd::FieldValue{std::string("S00001")}}));
    styles.Edit();
    // The style gets the order's vendor, so adding it raises no vendor question.
    styles.FieldByName("VENDOR").SetAsString("V100");
    styles.Post();
    OpenOrder();
    wb().Options().LOOKUPFORMAT = 1;
    std::vector<std::string> rows;
    int style_rows = 0;
    // Stands in for the matrix window. It notes which working row is current at the moment of the
    // call, then saves one member line the way the matrix would.
    form->EditStyleMatrix = [&](int) {
        TPWDet_Tablefields& row = wb().WorkingLines();
        rows.push_back(row.CODE().AsString() + "/" + row.LINETYPE_().AsString());
        // The matrix writes one member line of the style.
        pd::Table& saved = lines();
        saved.Append();
        saved.FieldByName("PONUM").SetAsString("PO-00001");
        saved.FieldByName("CODE").SetAsString("S00001-M");
        saved.FieldByName("STYLE_").SetAsString("S00001");
        saved.FieldByName("ORDERED").SetAsFloat(1);
        // The member line takes the number of the style's working row, and STYLE_ names the style;
        // together they tie it to that row.
        saved.FieldByName("NEXT_REC_").SetAsFloat(row.NEXT_REC_().AsFloat());
        saved.Post();
    };
    Add("S00001", "");
    Add("S00001", "");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "S00001/2");
    EXPECT_EQ(rows[1], "S00001/2");
    pd::Table& working = *wb().Table(WorkbenchTable::Working);
    for (working.First(); !working.Eof(); working.Next())
        style_rows += working.FieldByName("LINETYPE_").AsInteger() == 2;
    // LINETYPE_ 2 marks the style row. The second Add has to return to the existing row, so there
    // is one such row although the matrix opened twice.
    EXPECT_EQ(style_rows, 1);
}

TEST_F(ItemEntryTest, AnErrorInsideAddIsShownAndLoggedAndTheBoxesEmptied) {
    std::vector<std::string> logged;
    OrderDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    services.log = [&](const std::string& line) { logged.push_back(line); };
    // The services go in when the form is built, so a log hook needs a new form. The new one is
    // constructed before the old one is destroyed.
    form = std::make_unique<TForm1>(std::move(services));
    form->Show();
    pd::Table& styles = *wb().Table(WorkbenchTable::Styles);
    ASSERT_TRUE(styles.FindKey({pd::FieldValue{std::string("S00001")}}));
    OpenOrder();
    form->EditStyleMatrix = [](int) { throw std::runtime_error("matrix failed"); };
    // Answers the error box that reports the exception.
    scripted.expect(pui::ModalResult::OK);
    Add("S00001", "3");
    const auto errors = scripted.calls_of(pui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_EQ(errors[0].text, "matrix failed");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("matrix failed"), std::string::npos);
    // Unlike a refused quantity, a failure empties both boxes.
    EXPECT_EQ(form->Edit1->Text(), "");
    EXPECT_EQ(form->Edit3->Text(), "");
    // The button must come back even when an exception cuts the handler short, or no further item
    // could be added from the window.
    EXPECT_TRUE(AddButton()->isEnabled());
}

TEST_F(ItemEntryTest, InvalidCodeWithItemCreationIgnoredKeepsTheCode) {
    OpenOrder();
    wb().Options().AUTOPLUCREATE = true;
    bool no_focused = false;
    std::string text;
    scripted.expect_dialog([&](QDialog& dialog) {
        text = dialog.findChild<QLabel*>("Message")->text().toStdString();
        // The default button is looked up in a pass of its own, before "Ignore" is clicked and the
        // dialog ends. "No" being the default means that Enter alone creates nothing.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "No") no_focused = button->isDefault();
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Ignore") button->click();
        return static_cast<pui::ModalResult>(dialog.result());
    });
    Add("ZZ-404", "1");
    EXPECT_EQ(text, "code invalid\rcreate new item");
    EXPECT_TRUE(no_focused);
    // "Ignore" puts the code on the order although no such item exists.
    EXPECT_EQ(CountCode("PO-00001", "ZZ-404"), 1);
    // No: nothing added.
    Answer("No");
    Add("ZZ-405", "1");
    EXPECT_EQ(CountCode("PO-00001", "ZZ-405"), 0);
}

TEST_F(ItemEntryTest, ReserveIsTakenOnlyWhenTheLineIsSaved) {
    AddItem("7007", {{"RESERVEQTY", "10"}, {"VENDOR", "V100"}});
    AddItem("7008", {{"RESERVEQTY", "10"}, {"VENDOR", "V200"}});
    OpenOrder();
    wb().Options().UseReserveQty = true;
    // An answer of 1 presses OK and any other value presses Cancel. The reference cast throws if a
    // different dialog comes up, so the order of the dialogs is checked as well.
    const auto reserve_ok = [&](int answer) {
        scripted.expect_dialog([answer](QDialog& dialog) {
            auto& reserve = dynamic_cast<TFormReserveQty&>(dialog);
            (answer == 1 ? reserve.btnOK : reserve.btnCancel)->click();
            return static_cast<pui::ModalResult>(dialog.result());
        });
    };
    // Moves the item table's cursor to the code. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    const auto reserve_of = [&](const std::string& code) {
        EXPECT_TRUE(items().FindKey({pd::FieldValue{code}}));
        return items().FieldByName("RESERVEQTY").AsFloat();
    };
    reserve_ok(1);
    Add("7007", "3");
    EXPECT_EQ(CountCode("PO-00001", "7007"), 1);
    // 10 in reserve less the 3 ordered.
    EXPECT_EQ(reserve_of("7007"), 7);
    // Cancelled in the dialog: the line is added, the reserve kept.
    reserve_ok(2);
    Add("7007", "2");
    EXPECT_EQ(reserve_of("7007"), 7);
    // A vendor order refuses another vendor's item: the reserve stays.
    SetOrder("TYPE", "1");
    // Queued in the order the window asks: the reserve dialog first, then the vendor question. OK
    // followed by "Abort" must leave 10 and not 6, so the reserve may be reduced only once the
    // line is really saved.
    reserve_ok(1);
    Answer("Abort");
    Add("7008", "4");
    EXPECT_EQ(CountCode("PO-00001", "7008"), 0);
    EXPECT_EQ(reserve_of("7008"), 10);
    EXPECT_EQ(scripted.pending_answers(), 0u) << scripted.transcript();
}

TEST_F(ItemEntryTest, VendorFillAddsTheRestSilentlyWithNothingOrdered) {
    AddItem("6006", {{"STATUS", "1"}});
    AddItem("7008", {{"VENDOR", "V200"}});
    SetItem("1001", "VENDOR", "V100");
    OpenOrder();
    SetOrder("TYPE", "1");
    scripted.require_answers_for_all(true);
    // Only 1003 may be added. 1001 is already on the order, 6006 is inactive and 7008 belongs to
    // another vendor; all three are passed over.
    for (const char* code : {"1003", "1001", "6006", "7008"}) {
        // The code goes in through FillCode and the edit boxes are not touched, so it must be set
        // before each call.
        form->FillCode = code;
        form->Button1Click(false);
    }
    // Adding by hand asks about inactive items and other vendors' items; the fill must skip them
    // without a question.
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
    const auto on_file = LinesOf("PO-00001");
    std::string codes;
    for (const Line& l : on_file)
        codes += l.code + " ";
    ASSERT_EQ(on_file.size(), 3u) << codes;
    EXPECT_EQ(on_file[2].code, "1003");
    EXPECT_EQ(on_file[2].ordered, 0);
}

// ---- the per-line action of item lists ----

std::unique_ptr<bo::TTextDataSet> SelectionLine(const std::vector<std::string>& values) {
    auto list = std::make_unique<bo::TTextDataSet>();
    std::vector<pd::FieldDef> defs;
    // The values are matched to these columns by position, so callers pass seven strings in
    // exactly this order.
    for (const char* name : {"CODE", "QTY", "UNITS", "DESC", "VENDOR", "PRICE", "IMPORTPO"})
        defs.push_back({name, pd::FieldType::String, 40});
    list->SetFieldDefs(defs);
    list->SetItems({bo::text_line_of(values)});
    list->Open();
    return list;
}

TEST_F(ItemEntryTest, ItemListVendorChangeStartsAnOrderForTheNewVendor) {
    OpenOrder();
    form->ItemListMark = ItemListCommand::Generate;
    const int orders_before = static_cast<int>(form->TablePORDERS->RecordCount());
    // The first line fits the open order. The second changes the vendor from V100 to V200 and
    // starts a new order, and the third has the same vendor and joins that one. The order count
    // therefore rises by one, not two.
    for (const auto& line : std::vector<std::vector<std::string>>{{"1003", "2", "1", "", "V100", "", ""},
                                                                  {"1004", "3", "1", "", "V200", "", ""},
                                                                  {"1005", "4", "1", "", "V200", "", ""}}) {
        auto list = SelectionLine(line);
        form->SelItemListDataSetFilterRecord(*list);
    }
    EXPECT_EQ(CountCode("PO-00001", "1003"), 1);
    EXPECT_EQ(form->TablePORDERS->RecordCount(), orders_before + 1);
    // The order table is left standing on the new order, so its number can be read without a
    // search.
    const std::string second = form->TablePORDERS->FieldByName("PONUM").AsString();
    EXPECT_NE(second, "PO-00001");
    EXPECT_EQ(form->TablePORDERS->FieldByName("VENDOR").AsString(), "V200");
    EXPECT_EQ(form->TablePORDERS->FieldByName("TYPE").AsInteger(), 1);
    const auto b_lines = LinesOf(second);
    ASSERT_EQ(b_lines.size(), 2u);
    EXPECT_EQ(b_lines[0].code, "1004");
    EXPECT_EQ(b_lines[0].ordered, 3);
    EXPECT_EQ(b_lines[1].code, "1005");
}

TEST_F(ItemEntryTest, HandHeldImportAddsReceivedToAPrintedOrderOrderedToAnOpenOne) {
    SetItem("1001", "VENDOR", "V100");
    form->ItemListMark = ItemListCommand::ImportText;
    // PO-00002 is printed: its 1001 line (ordered 24) takes the count as received.
    OpenOrder("PO-00002");
    auto printed = SelectionLine({"1001", "5", "", "", "", "", ""});
    form->SelItemListDataSetFilterRecord(*printed);
    // PO-00001 is open: the count adds to ORDERED.
    form->DMOpeningScreen1Click();
    OpenOrder("PO-00001");
    auto open = SelectionLine({"1001", "5", "", "", "", "", ""});
    form->SelItemListDataSetFilterRecord(*open);
    for (const Line& l : LinesOf("PO-00002"))
        if (l.code == "1001") {
            EXPECT_EQ(l.ordered, 24);
            // The count of 5 goes to UNP_RCPT, and the ordered 24 is unchanged.
            EXPECT_EQ(l.unp_rcpt, 5);
        }
    for (const Line& l : LinesOf("PO-00001")) {
        if (l.code == "1001") {
            // 24 already ordered plus the counted 5.
            EXPECT_EQ(l.ordered, 29);
        }
    }
}

TEST_F(ItemEntryTest, AnInvalidCodeAnsweredNoIsSkipped) {
    OpenOrder();
    form->ItemListMark = ItemListCommand::ImportText;
    std::string text;
    Answer("No", &text);
    auto list = SelectionLine({"BAD-1", "5", "", "", "", "", ""});
    form->SelItemListDataSetFilterRecord(*list);
    EXPECT_EQ(text, "Process Invalid Code: BAD-1");
    EXPECT_EQ(CountCode("PO-00001", "BAD-1"), 0);
    Answer("Yes");
    auto kept = SelectionLine({"BAD-2", "5", "", "", "", "", ""});
    form->SelItemListDataSetFilterRecord(*kept);
    // "Yes" adds the code to the order even though no item has it.
    EXPECT_EQ(CountCode("PO-00001", "BAD-2"), 1);
}

// ---- keys ----

TEST_F(ItemEntryTest, AltNOnTheOpeningScreenCreatesAnOrder) {
    const auto before = form->TablePORDERS->RecordCount();
    scripted.expect_dialog([](QDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Ok") button->click();
        return static_cast<pui::ModalResult>(dialog.result());
    });
    form->DBGrid1->setFocus();
    pui::press_key(*form->DBGrid1, 'N', pui::shift::Alt);
    // Exactly one order more, created by the key alone without a click on any button of the main
    // window.
    EXPECT_EQ(form->TablePORDERS->RecordCount(), before + 1) << scripted.transcript();
}

TEST_F(ItemEntryTest, AltJSwapsTheLineGridsAndDeleteClearsAnOpenOrdersVendor) {
    OpenOrder();
    // The Order menu's "Add" has no command of its own and stays hidden beside the button.
    EXPECT_FALSE(form->OrderAction(OrderControl::MenuAdd)->isVisible());
    EXPECT_TRUE(AddButton()->isVisible());
    ASSERT_TRUE(form->DBGrid2->isVisible());
    // The key is sent to the code box, not to a grid, so the shortcut has to work while a code is
    // being typed.
    pui::press_key(*form->Edit1, 'J', pui::shift::Alt);
    EXPECT_FALSE(form->DBGrid2->isVisible());
    EXPECT_TRUE(form->DBGrid3->isVisible());
    // The second grid shows the saved lines of the file.
    EXPECT_EQ(form->DBGrid3->DataSource()->GetDataSet(), &lines());
    pui::press_key(*form->Edit1, 'J', pui::shift::Alt);
    EXPECT_TRUE(form->DBGrid2->isVisible());
    EXPECT_FALSE(form->DBGrid3->isVisible());
    // Delete in the vendor box: the open order's vendor goes.
    int key = pui::vk::Delete;
    form->DBLookupComboBox2KeyDown(key, pui::shift::None);
    EXPECT_EQ(form->TablePORDERS->FieldByName("VENDOR").AsString(), "");
    // Drops the pending edit, so the vendor on file is still V100 for the printed-order check that
    // follows.
    form->TablePORDERS->Cancel();
    // A printed order keeps it.
    SetOrder("STATUS", "1");
    // Set again so that the second call does not depend on what the first left in the variable.
    key = pui::vk::Delete;
    form->DBLookupComboBox2KeyDown(key, pui::shift::None);
    EXPECT_EQ(form->TablePORDERS->FieldByName("VENDOR").AsString(), "V100");
}

TEST_F(ItemEntryTest, F6InTheCodeBoxSearchesByDescription) {
    OpenOrder();
    std::string index;
    // Reads the index while the search dialog is open, then cancels it. If the grid or its table
    // is not found, the name stays empty and the check at the end fails.
    scripted.expect_dialog([&](QDialog& dialog) {
        auto* table = dialog.findChild<pui::DBGrid*>("DBGrid1");
        if (table && table->DataSource()) {
            auto* set = dynamic_cast<pd::Table*>(table->DataSource()->GetDataSet());
            if (set) index = set->IndexName();
        }
        return pui::ModalResult::Cancel;
    });
    form->Edit1->SetText("RICE");
    form->Edit1->setFocus();
    pui::press_key(*form->Edit1, pui::vk::F6);
    EXPECT_EQ(index, "DESC") << scripted.transcript();
}

TEST_F(ItemEntryTest, AlternateCurrencyVendorsAreDrawnRedInTheOrderList) {
    // SetOrder edits the current record, so the order has to be found first.
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00002")}}));
    SetOrder("TYPE", "1");
    form->ApplyView(OrderView::All);
    // The column is searched by field name because its position belongs to the grid's layout. If
    // it is not found, the value stays -1 and the test stops there.
    int vendor_column = -1;
    const auto& columns = form->DBGrid1->Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field_name == "VENDOR") vendor_column = static_cast<int>(i);
    ASSERT_GE(vendor_column, 0);
    EXPECT_EQ(form->DBGrid1->itemDelegateForColumn(vendor_column), form->VendorCellDelegate());
    // Qt returns null for a column without a delegate of its own, so the red drawing is not
    // installed on the first column.
    EXPECT_EQ(form->DBGrid1->itemDelegateForColumn(0), nullptr);
    std::vector<bool> red;
    for (int row = 0; row < form->DBGrid1->rowCount(); ++row)
        red.push_back(form->VendorDrawnRed(form->DBGrid1->CellText(row, vendor_column)));
    // V200 is billed in the alternate currency; PO-00001 is a warehouse order.
    EXPECT_EQ(red, (std::vector<bool>{false, true}));
    EXPECT_TRUE(form->VendorDrawnRed("V200"));
    EXPECT_FALSE(form->VendorDrawnRed("V100"));
}

// ---- the dialogs ----

TEST_F(ItemEntryTest, ReserveDialogShowsTheItemOrTheCodeAlone) {
    AddItem("7007", {{"RESERVEQTY", "10"}});
    TFormReserveQty dialog(setup, clock, scripted, form.get());
    // Must be set before Execute, which shows it with two decimals: 2.5 becomes "2.50".
    dialog.RequestedQty = 2.5;
    scripted.expect_dialog([](QDialog& d) {
        // Enter right after opening presses the focused Cancel.
        pui::press_key(*d.focusWidget(), pui::vk::Return);
        return static_cast<pui::ModalResult>(d.result());
    });
    // Cancel gives 2. Since Cancel holds the focus on opening, a stray Enter does not take from
    // the reserve.
    EXPECT_EQ(dialog.Execute("7007"), 2);
    EXPECT_EQ(dialog.lbDescription->text().toStdString(), "ITEM 7007");
    EXPECT_EQ(dialog.lbReserveQty->text().toStdString(), "10.00");
    EXPECT_EQ(dialog.lbRequestingQty->text().toStdString(), "2.50");
    // QFont reports the family that was asked for, so this holds even where the font is not
    // installed.
    EXPECT_EQ(dialog.font().family().toStdString(), "Tahoma");

    TFormReserveQty unknown(setup, clock, scripted, form.get());
    unknown.RequestedQty = 4;
    scripted.expect(pui::ModalResult::OK);
    // With no such item, the description and reserve show "..." and the picture stays empty, while
    // the code and requested quantity are still filled in.
    unknown.Execute("NO-ITEM");
    EXPECT_EQ(unknown.lbProductCode->text().toStdString(), "NO-ITEM");
    EXPECT_EQ(unknown.lbDescription->text().toStdString(), "...");
    EXPECT_EQ(unknown.lbReserveQty->text().toStdString(), "...");
    EXPECT_EQ(unknown.lbRequestingQty->text().toStdString(), "4.00");
    EXPECT_TRUE(unknown.Image1->pixmap().isNull());
}

TEST_F(ItemEntryTest, RequestStatusShowsTheCountAndCloseFreesIt) {
    std::string shown, title;
    // The texts are copied out here, because the dialog no longer exists once the call below
    // returns.
    scripted.expect_dialog([&](QDialog& d) {
        auto& status = dynamic_cast<TFormSendRequestStatus&>(d);
        shown = status.lbTotalRecordsProcessed->text().toStdString();
        title = status.windowTitle().toStdString();
        // The ampersand marks the keyboard shortcut; Qt keeps it in text().
        EXPECT_EQ(status.btnClose->text().toStdString(), "&Close");
        status.btnClose->click();
        return static_cast<pui::ModalResult>(d.result());
    });
    ShowSendRequestStatus(scripted, form.get(), 17);
    EXPECT_EQ(shown, "17");
    EXPECT_EQ(title, "Send Request Status");
    // The dialog must not linger as a child of the form, or each sending would leave one more
    // behind.
    EXPECT_EQ(form->findChild<TFormSendRequestStatus*>(), nullptr);
}

} // namespace
} // namespace orderdesk
