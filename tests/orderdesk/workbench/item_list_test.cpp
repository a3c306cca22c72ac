// The item list: line splitting, numbers, column lines, the walk and the list builder over a
// real data set; then the window's copies, clipboard paste, hand-held import and vendor fill
// over the demo store's files.
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <ostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/item_list.h"
#include "orderdesk/workbench/order_screen_layout.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/reorder_page.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

// ---- the engine ----

TEST(ItemListEngine, LinesSplitIntoAtMost33Columns) {
    EXPECT_EQ(SplitItemListLine(""), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitItemListLine("a\t\tb"), (std::vector<std::string>{"a", "", "b"}));
    std::string line;
    for (int i = 1; i <= 40; ++i)
        line += (i > 1 ? "\t" : "") + std::to_string(i);
    const std::vector<std::string> columns = SplitItemListLine(line);
    ASSERT_EQ(columns.size(), 33u);
    EXPECT_EQ(columns[31], "32");
    EXPECT_EQ(columns[32], "33\t34\t35\t36\t37\t38\t39\t40"); // the rest of the line
}

TEST(ItemListEngine, NumbersReadByTheListRules) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"", 0},     {"5", 5},       {"  12.5", 12.5}, {"12,5", 0}, {"-3", -3},
                 {"1e3", 0},  {"abc", 0},     {"0.125", 0.125}, {"--", 0},   {" ", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ItemListNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ItemListQuantity(2.3456), "2.346");
    EXPECT_EQ(ItemListQuantity(3), "3");
    EXPECT_EQ(OrderLineText("1001", 12, 2.5, "WHITE BREAD", ""), "1001\t12\t2.5\tWHITE BREAD");
    EXPECT_EQ(OrderLineText("1001", 1, 2, "BREAD", "V100"), "1001\t1\t2\tBREAD\tV100");
    EXPECT_EQ(ItemListHeader(true), "{CODE}\t{UNITS}\t{QTY}\t{DESC}\t{VENDOR}");
    EXPECT_EQ(ItemListFromText("a\r\nb\nc\r\n\r\n"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ItemListFromText(std::string(20000, 'x')).front().size(), kItemListClipboardLimit);
}

struct WalkRecord {
    std::string code, desc, vendor;
    double qty = -1, units = -1;
    bool has_qty = false;
};

std::vector<WalkRecord> walk_list(const std::vector<std::string>& list, ItemListWalk walk = {}, int mode = 0) {
    SelItemList selected;
    std::vector<WalkRecord> seen;
    RunItemList(list, mode, selected,
                [&](pd::DataSet& set, bool& go_on) {
                    EXPECT_TRUE(go_on);
                    WalkRecord r;
                    r.code = set.FieldByName("CODE").AsString();
                    r.desc = set.FieldByName("DESC").AsString();
                    if (const pd::Field* f = set.FindField("VENDOR")) r.vendor = f->AsString();
                    if (const pd::Field* f = set.FindField("QTY")) {
                        r.has_qty = true;
                        r.qty = f->AsFloat();
                    }
                    if (const pd::Field* f = set.FindField("O_UNITS")) r.units = f->AsFloat();
                    EXPECT_EQ(set.RecordCount(), 1); // one record, overwritten per line
                    seen.push_back(r);
                },
                walk);
    EXPECT_FALSE(selected.Active());
    return seen;
}

TEST(ItemListEngine, TheColumnLineNamesTheFields) {
    // "{QTY}" before "{CODE}".
    auto seen = walk_list({"{QTY}\t{CODE}", "5\tABC"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, "ABC");
    EXPECT_DOUBLE_EQ(seen[0].qty, 5);
    // "{CODE}" twice: the later column wins.
    seen = walk_list({"{CODE}\t{QTY}\t{CODE}", "X1\t2\tX2"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, "X2");
    // A short line: empty texts, zero numbers.
    seen = walk_list({"{CODE}\t{UNITS}\t{QTY}\t{DESC}", "1001"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, "1001");
    EXPECT_EQ(seen[0].desc, "");
    EXPECT_DOUBLE_EQ(seen[0].qty, 0);
    EXPECT_DOUBLE_EQ(seen[0].units, 0);
    // Comma and blanks in the quantity column.
    seen = walk_list({"{CODE}\t{QTY}", "A\t12,5", "B\t  12.5"});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0].qty, 0);
    EXPECT_DOUBLE_EQ(seen[1].qty, 12.5);
    // Without a column line: the default columns (code 0, description 1) and no quantity.
    seen = walk_list({"5\tABC"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, "5");
    EXPECT_EQ(seen[0].desc, "ABC");
    EXPECT_FALSE(seen[0].has_qty);
    // A column line alone: nothing to walk.
    EXPECT_TRUE(walk_list({"{CODE}\t{QTY}"}).empty());
    EXPECT_TRUE(walk_list({}).empty());
}

TEST(ItemListEngine, TheVendorColumnSetsTheHeaderAndTheImportIndexIsRestored) {
    std::vector<std::string> vendors;
    int switched = 0, restored = 0;
    std::vector<bool> hourglass;
    ItemListWalk walk;
    walk.set_vendor = [&](const std::string& v) { vendors.push_back(v); };
    walk.switch_import_index = [&]() -> std::function<void()> {
        ++switched;
        return [&] { ++restored; };
    };
    walk.hourglass = [&](bool on) { hourglass.push_back(on); };
    walk.header_editing = [] { return true; };
    const std::vector<std::string> list{"{VENDOR}\t{CODE}\t{QTY}\t{IMPORTPO}", "V100\t1001\t2\tY", "V100\t1002\t1\tY"};
    EXPECT_EQ(walk_list(list, walk).size(), 2u);
    EXPECT_EQ(vendors, (std::vector<std::string>{"V100"}));
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(hourglass, (std::vector<bool>{true, false}));
    // Mode 2: the vendor only, and only while the header is being edited.
    vendors.clear();
    EXPECT_TRUE(walk_list(list, walk, 2).empty());
    EXPECT_EQ(vendors, (std::vector<std::string>{"V100"}));
    walk.header_editing = [] { return false; };
    walk_list(list, walk, 2);
    EXPECT_EQ(vendors.size(), 1u);
    // An action that raises ends the walk; the index and the cursor are restored all the same.
    SelItemList selected;
    int calls = 0;
    EXPECT_THROW(RunItemList(list, 0, selected,
                             [&](pd::DataSet&, bool&) {
                                 ++calls;
                                 throw std::runtime_error("line refused");
                             },
                             walk),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(restored, 2);
    EXPECT_EQ(hourglass.back(), false);
    EXPECT_FALSE(selected.Active());
}

// The order lines as a text data set with the builder's fields.
class ItemListBuildTest : public ::testing::Test {
protected:
    bo::TTextDataSet lines;
    void SetUp() override {
        std::vector<pd::FieldDef> defs;
        for (const char* name : {"PONUM", "CODE", "DESC"})
            defs.push_back({name, pd::FieldType::String, 20});
        for (const char* name : {"ORDERED", "RECEIVED", "UNP_RCPT", "O_UNITS"})
            defs.push_back({name, pd::FieldType::Float, 0, 3});
        lines.SetFieldDefs(defs);
        lines.Open();
    }
    void Line(const char* ponum, const char* code, double ordered, double received, double unp = 0) {
        lines.Append();
        lines.FieldByName("PONUM").SetAsString(ponum);
        lines.FieldByName("CODE").SetAsString(code);
        lines.FieldByName("DESC").SetAsString(std::string("D") + code);
        lines.FieldByName("ORDERED").SetAsFloat(ordered);
        lines.FieldByName("RECEIVED").SetAsFloat(received);
        lines.FieldByName("UNP_RCPT").SetAsFloat(unp);
        lines.FieldByName("O_UNITS").SetAsFloat(1);
        lines.Post();
    }
    std::vector<std::string> Build(int kind, bool posted, int status, const std::string& vendor = "") {
        ItemListSource source{"P1", vendor, posted, status, &lines, &lines};
        std::vector<std::string> list{"old"};
        BuildItemList(kind, source, list);
        return list;
    }
};

TEST_F(ItemListBuildTest, KindsGiveTheirLinesAndQuantities) {
    Line("P1", "A", 10, 10);
    Line("P1", "B", 5, 2, 1);
    Line("P2", "C", 7, 0); // another order's line
    const std::string head = ItemListHeader(false);
    // Kind 1 adds the current line to what the list holds.
    EXPECT_EQ(Build(1, false, 0), (std::vector<std::string>{"old", "C\t1\t7\tDC"}));
    // Back order: only B with 3.
    EXPECT_EQ(Build(2, false, 0), (std::vector<std::string>{head, "B\t1\t3\tDB"}));
    // Clone of an open order: the ordered quantities.
    EXPECT_EQ(Build(-1, false, 0), (std::vector<std::string>{head, "A\t1\t10\tDA", "B\t1\t5\tDB"}));
    // Received, not closed: received plus unprocessed; closed: received.
    EXPECT_EQ(Build(-1, true, 1), (std::vector<std::string>{head, "A\t1\t10\tDA", "B\t1\t3\tDB"}));
    EXPECT_EQ(Build(0, true, 2), (std::vector<std::string>{head, "A\t1\t10\tDA", "B\t1\t2\tDB"}));
    // With a vendor the column line and the lines name it.
    EXPECT_EQ(Build(-1, false, 0, "V1").front(), ItemListHeader(true));
    EXPECT_EQ(Build(-1, false, 0, "V1").back(), "B\t1\t5\tDB\tV1");
}

TEST_F(ItemListBuildTest, ABackOrderWithNothingOutstandingIsEmpty) {
    Line("P1", "A", 10, 10);
    Line("P1", "B", 5, 6);
    EXPECT_TRUE(Build(2, false, 0).empty());
}

// ---- through the window ----

class ItemListWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    platform::native::RecordingLauncher launcher;

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    void TearDown() override {
        if (HasFailure()) std::cerr << scripted.transcript();
    }
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.launcher = &launcher;
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        form->ApplyView(OrderView::All);
        return form;
    }
    void Open(TForm1& form, const char* ponum) {
        ASSERT_TRUE(form.TablePORDERS->FindKey({pd::FieldValue{std::string(ponum)}}));
        form.ButtonP8B8->click(); // "Edit"
        ASSERT_EQ(form.PageControl3->currentWidget(), form.Viewing);
    }
    // A line field of PDETAILS.DBF as stored ("(none)" without the line).
    std::string Stored(const std::string& ponum, const std::string& code, const char* field) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName("PDETAILS");
        t.Open();
        std::string value = "(none)";
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("PONUM").AsString()) == ponum &&
                platform::trim(t.FieldByName("CODE").AsString()) == code)
                value = platform::trim(t.FieldByName(field).AsString());
        t.Close();
        return value;
    }
    int LineCount(const std::string& ponum) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName("PDETAILS");
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            n += platform::trim(t.FieldByName("PONUM").AsString()) == ponum;
        t.Close();
        return n;
    }
    // Terminal.sys of the start directory: the import file, its program and the layout.
    void WriteTerminal(const std::string& file, const std::string& program, int layout,
                       std::vector<std::uint8_t> location) {
        shared::TTermTag term(dir.path(), "Terminal.sys");
        term.writeio_setup2(0, file);
        term.writecc_auxinfo(0, program);
        term.writeio_port(static_cast<std::uint8_t>(layout));
        for (std::size_t i = 0; i < location.size(); ++i)
            term.BuffPtr()[364 + i] = location[i];
        ASSERT_TRUE(term.Post());
    }
};

TEST_F(ItemListWindowTest, ClipboardTextWithAColumnLineAddsItsLines) {
    auto form = Make();
    Open(*form, "PO-00001");
    QGuiApplication::clipboard()->setText("5\t1003\r\n");
    form->DBGrid2PopupMenuPasteFromClpbrdClick(); // no column line: nothing
    EXPECT_EQ(Stored("PO-00001", "1003", "ORDERED"), "(none)");
    QGuiApplication::clipboard()->setText("{QTY}\t{CODE}\r\n5\t1003\r\n");
    form->PasteFromClipboard1->trigger();
    EXPECT_EQ(Stored("PO-00001", "1003", "ORDERED"), "5");
    EXPECT_EQ(LineCount("PO-00001"), 3);
}

TEST_F(ItemListWindowTest, CopiesGoThroughTheList) {
    auto form = Make();
    // PO-00001: 1001 ordered 24, 1002 ordered 6; 1001 fully received, 1002 two received.
    {
        pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (platform::trim(lines.FieldByName("PONUM").AsString()) != "PO-00001") continue;
            const bool first = platform::trim(lines.FieldByName("CODE").AsString()) == "1001";
            lines.Edit();
            lines.FieldByName("ORDERED").SetAsFloat(first ? 10 : 5);
            lines.FieldByName("RECEIVED").SetAsFloat(first ? 10 : 2);
            lines.Post();
        }
    }
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00050, 50\r\n");
    const auto confirm = [&] {
        scripted.expect_dialog([](QDialog& dialog) {
            return dialog.findChild<pui::Edit*>("edPONum") ? pui::ModalResult::OK : pui::ModalResult::Cancel;
        });
    };
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00001")}}));
    confirm();
    form->Button9Click(true); // back order
    EXPECT_EQ(LineCount("PO-00050"), 1);
    EXPECT_EQ(Stored("PO-00050", "1002", "ORDERED"), "3");
    form->DMOpeningScreen1Click();
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00001")}}));
    confirm();
    form->Button9Click(false); // clone of the open order: ordered quantities
    EXPECT_EQ(Stored("PO-00051", "1001", "ORDERED"), "10");
    EXPECT_EQ(Stored("PO-00051", "1002", "ORDERED"), "5");
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00051")}}));
    EXPECT_EQ(form->TablePORDERS->FieldByName("TYPE").AsInteger(), 1);
    EXPECT_EQ(platform::trim(form->TablePORDERS->FieldByName("VENDOR").AsString()), "V100");
    EXPECT_TRUE(form->ItemList.empty());
}

struct HandHeldCase {
    const char* name;
    int layout;
    std::vector<std::uint8_t> location;
    const char* file_text;
};
[[maybe_unused]] void PrintTo(const HandHeldCase& c, std::ostream* os) { *os << c.name; }

class ItemListHandHeldTest : public ItemListWindowTest, public ::testing::WithParamInterface<HandHeldCase> {};

TEST_P(ItemListHandHeldTest, TheFileAddsToTheOrderAndThePreImportProgramGetsItsName) {
    const HandHeldCase& c = GetParam();
    testsupport::write_text_file(dir.file("HANDHELD.TXT"), c.file_text);
    WriteTerminal("HANDHELD.TXT", "PREIMPORT", c.layout, c.location);
    auto form = Make();
    // The open order: ORDERED grows; the printed one: UNP_RCPT.
    Open(*form, "PO-00001");
    scripted.expect(pui::ModalResult::OK); // the reader's file and layout confirmed
    qobject_cast<QPushButton*>(form->OrderWidget(OrderControl::Import))->click();
    EXPECT_EQ(Stored("PO-00001", "1003", "ORDERED"), "2");
    EXPECT_EQ(Stored("PO-00001", "1001", "ORDERED"), "27"); // 24 + 3
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_FALSE(launcher.calls()[0].waited);
    EXPECT_EQ(launcher.calls()[0].program, "PREIMPORT");
    EXPECT_EQ(launcher.calls()[0].arguments, (std::vector<std::string>{dir.file("HANDHELD.TXT")}));
    form->DMOpeningScreen1Click();
    Open(*form, "PO-00002");
    scripted.expect(pui::ModalResult::OK);
    form->DMImportFile1Click();
    EXPECT_EQ(Stored("PO-00002", "1003", "UNP_RCPT"), "2");
    EXPECT_EQ(Stored("PO-00002", "1001", "UNP_RCPT"), "3");
    EXPECT_EQ(Stored("PO-00002", "1001", "ORDERED"), "24");
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ItemListHandHeldTest,
    ::testing::Values(HandHeldCase{"comma", 1, {0, 0, 0, 0, 0, 0, 0, 1, 2}, "1003,2\r\n1001,3\r\n"},
                      HandHeldCase{"twolines", 2, {0, 0, 0, 0, 0, 0, 0, 1, 2}, "1003\r\n2\r\n1001\r\n3\r\n"},
                      HandHeldCase{"fixed", 0, {0, 11, 1, 6, 7, 3, 0, 0, 0}, "1003  002\r\n1001  003\r\n"}),
    [](const ::testing::TestParamInfo<HandHeldCase>& info) { return std::string(info.param.name); });

TEST_F(ItemListWindowTest, AMissingPreImportProgramDoesNotStopTheImport) {
    testsupport::write_text_file(dir.file("HANDHELD.TXT"), "1003,4\r\n");
    WriteTerminal("HANDHELD.TXT", "NOSUCHPROGRAM", 1, {0, 0, 0, 0, 0, 0, 0, 1, 2});
    launcher.script_failure(platform::native::LaunchFailure::NotFound);
    auto form = Make();
    Open(*form, "PO-00001");
    scripted.expect(pui::ModalResult::OK);
    form->DMImportFile1Click();
    EXPECT_EQ(Stored("PO-00001", "1003", "ORDERED"), "4");
    // Cancelling the reader's dialog imports nothing.
    scripted.expect(pui::ModalResult::Cancel);
    form->DMImportFile1Click();
    EXPECT_EQ(Stored("PO-00001", "1003", "ORDERED"), "4");
}

TEST_F(ItemListWindowTest, VendorFillAddsTheVendorsItemsOnce) {
    auto form = Make();
    Open(*form, "PO-00001");
    const int before = LineCount("PO-00001");
    qobject_cast<QPushButton*>(form->OrderWidget(OrderControl::VendorFill))->click();
    const int after = LineCount("PO-00001");
    EXPECT_GT(after, before);
    // Again: nothing added twice.
    qobject_cast<QPushButton*>(form->OrderWidget(OrderControl::VendorFill))->click();
    EXPECT_EQ(LineCount("PO-00001"), after);
    EXPECT_EQ(Stored("PO-00001", "1001", "ORDERED"), "24");
    // An order without vendor: nothing.
    form->DMOpeningScreen1Click();
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00002")}}));
    form->TablePORDERS->Edit();
    form->TablePORDERS->FieldByName("VENDOR").SetAsString("");
    form->TablePORDERS->Post();
    Open(*form, "PO-00002");
    const int plain = LineCount("PO-00002");
    form->VendorFillSingleStore();
    EXPECT_EQ(LineCount("PO-00002"), plain);
}

} // namespace
} // namespace orderdesk

namespace orderdesk {
namespace {

// "Generate" of the reorder page on the demo store's reorder definition: one new order with
// one line per suggested item (two items below their reorder level).
TEST_F(ItemListWindowTest, GenerateMakesOneOrderOfTheSuggestions) {
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00060, 60\r\n");
    shared::TSysTag tag(dir.path(), "SysTag.Dat"); // the reorder engine's set-up
    tag.writewindows_program_directory(dir.path());
    tag.writedata_directory(data);
    ASSERT_TRUE(tag.Post());
    {
        pd::Table items;
        items.SetDatabaseName(data);
        items.SetTableName("PLU.DBF");
        items.Open();
        for (const char* code : {"1003", "1005"}) {
            ASSERT_TRUE(items.Locate("CODE", {pd::FieldValue{std::string(code)}})) << code;
            items.Edit();
            items.FieldByName("REORD_LVL").SetAsFloat(10);
            items.Post();
        }
    }
    auto form = Make();
    form->AutoGenerate1->click();
    ASSERT_EQ(form->PageControl3->currentWidget(), static_cast<QWidget*>(form->TabSheet2));
    scripted.expect_dialog([](QDialog& dialog) {
        return dialog.findChild<pui::Edit*>("edPONum") ? pui::ModalResult::OK : pui::ModalResult::Cancel;
    });
    form->TabSheet2->Button2->click();
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing) << scripted.transcript();
    form->DMSave1Click();
    bo::TOrvantaTable t(setup, clock);
    t.SetDatabaseName(data);
    t.SetTableName("PDETAILS");
    t.Open();
    std::map<std::string, int> count;
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("PONUM").AsString()) == "PO-00060")
            ++count[platform::trim(t.FieldByName("CODE").AsString())];
    t.Close();
    EXPECT_EQ(count, (std::map<std::string, int>{{"1003", 1}, {"1005", 1}}));
    EXPECT_TRUE(form->ItemList.empty());
}

} // namespace
} // namespace orderdesk
