// Through the program's own window on the demo store: "Store Orders By Vendor" with
// "Generate", the hand-held table of the reorder page ("Import", "Clear All", the index
// list), and a held Enter in the order screen's boxes.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

#include "companion_office.h"
#include "demo_store.h"
#include "orderdesk/workbench/entry.h"
#include "orderdesk/workbench/handheld_table.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/reorder_page.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"

namespace orderdesk {
namespace {

// Starts the whole program in a prepared office folder and works it through the controls of its
// window. SetUp lays down the launch key, the LRUN record and the hand-held files, then creates
// the program and from it the window. The tests click, answer dialogs through the scripted UI and
// compare the resulting rows: saved_lines and order_vendors open their own tables on the data
// folder, so they see what has been written there, while handheld_rows reads through the window's
// own table.
class StoreOrdersProgramTest : public testsupport::CompanionOfficeTest {
protected:
    platform::SystemClock clock;
    platform::ui::ScriptedUi scripted;
    std::unique_ptr<platform::ui::ScopedUi> scoped;
    shared::SetupContext setup;
    std::unique_ptr<OrderDeskProgram> program;
    std::unique_ptr<TForm1> window;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(build_office());
        ASSERT_TRUE(shared::ensure_launch_key(prog));
        shared::TLRUNTag record(office, shared::kLRUNFileName, prog, clock);
        // The buffer is allocated before anything is written into it. Name and data share an
        // index: entry 1 is LUSER with the value 1, while entry 0 gets a name only.
        record.AllocBuf(shared::kLRUNTagSize);
        record.writeeofmarker(26);
        record.writename(0, "LRUN");
        record.writename(1, "LUSER");
        record.writedata(1, "1");
        ASSERT_TRUE(record.Post());
        for (const char* name : {"Terminal.sys", "HANDHELD.TXT"})
            ASSERT_TRUE(platform::fs::copy_file(store + "/" + demostore::kOfficeFolderName + "/" + name,
                                                office + "/" + name, true))
                << name;
        // Installed before the program and window exist, so that boxes raised while they start are
        // scripted too and show up in the transcript below.
        scoped = std::make_unique<platform::ui::ScopedUi>(scripted);
        setup.current_directory = office;
        program = std::make_unique<OrderDeskProgram>(clock, scripted, setup, false);
        window.reset(program->CreateMainWindow());
        ASSERT_FALSE(window->EndRequested()) << scripted.transcript();
        // Qt ends the application when the last window with this attribute closes. With it off,
        // closing the window in one test leaves the QApplication running for the next.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->Show();
    }
    // The window came from the program, so it is destroyed first.
    void TearDown() override {
        window.reset();
        program.reset();
    }
    ReorderPage& page() {
        window->AutoGenerate1->click();
        EXPECT_EQ(window->PageControl3->currentWidget(), window->TabSheet2);
        return *window->TabSheet2;
    }
    // Order lines of PDETAILS.DBF: order number -> code -> ordered.
    std::map<std::string, std::map<std::string, double>> saved_lines() {
        platform::data::Table lines(&clock);
        lines.SetDatabaseName(data);
        lines.SetTableName("PDETAILS.DBF");
        lines.Open();
        std::map<std::string, std::map<std::string, double>> out;
        for (lines.First(); !lines.Eof(); lines.Next())
            out[lines.FieldByName("PONUM").AsString()][lines.FieldByName("CODE").AsString()] +=
                lines.FieldByName("ORDERED").AsFloat();
        return out;
    }
    std::map<std::string, std::string> order_vendors() {
        platform::data::Table orders(&clock);
        orders.SetDatabaseName(data);
        orders.SetTableName("PORDERS.DBF");
        orders.Open();
        std::map<std::string, std::string> out;
        for (orders.First(); !orders.Eof(); orders.Next())
            out[orders.FieldByName("PONUM").AsString()] = orders.FieldByName("VENDOR").AsString();
        return out;
    }
    // Gives an empty map when there is no table or it is closed, just as for an open table without
    // rows. A code met twice keeps only its last quantity, so two rows of 6 would give 6 and not
    // 12. The loop leaves the window's table behind its last row.
    std::map<std::string, double> handheld_rows() {
        std::map<std::string, double> out;
        HandHeldImportTable* table = window->HandHeldTable();
        if (!table || !table->IsOpen()) return out;
        platform::data::Table& t = table->Table();
        for (t.First(); !t.Eof(); t.Next())
            out[t.FieldByName("CODE").AsString()] = t.FieldByName("QTY").AsFloat();
        return out;
    }
};

TEST_F(StoreOrdersProgramTest, GenerateMakesOneOrderPerVendorFromTheDemoSpecialOrders) {
    // Taken before Generate, so that the orders it adds can be told from the demo's own by their
    // numbers.
    const auto vendors_before = order_vendors();
    ReorderPage& p = page();
    ASSERT_TRUE(p.chkbxStoreOrdersByVendor->isVisible());
    p.chkbxStoreOrdersByVendor->click();
    EXPECT_FALSE(p.Panel4C->isVisible());
    p.Button2->click(); // "Generate"
    const auto errors = scripted.calls_of(platform::ui::CallKind::Error);
    ASSERT_TRUE(errors.empty()) << scripted.transcript();
    std::map<std::string, std::string> made;
    for (const auto& [ponum, vendor] : order_vendors())
        if (!vendors_before.count(ponum)) made[vendor] = ponum;
    ASSERT_EQ(made.size(), 2u) << scripted.transcript();
    // made[...] would insert an empty order number for a missing vendor, so both keys are
    // confirmed before they are used below.
    ASSERT_TRUE(made.count("V100"));
    ASSERT_TRUE(made.count(""));
    const auto lines = saved_lines();
    // The coffee on two open special orders (3 and 4, nothing on hand); 1002 has no vendor;
    // the posted order's 1003 is not ordered.
    EXPECT_EQ(lines.at(made["V100"]), (std::map<std::string, double>{{"1004", 7}}));
    EXPECT_EQ(lines.at(made[""]), (std::map<std::string, double>{{"1002", 2}}));
    bool told = false;
    for (const auto& call : scripted.calls())
        if (call.text.find(made["V100"]) != std::string::npos) told = true;
    EXPECT_TRUE(told) << scripted.transcript();
    EXPECT_TRUE(platform::fs::file_exists(office + "/tempStoreOrders.dbf"));
}

TEST_F(StoreOrdersProgramTest, TheHandHeldTableCollectsImportsUntilClearAll) {
    ReorderPage& p = page();
    ASSERT_TRUE(p.CheckBoxByHandHld->isVisible());
    p.CheckBoxByHandHld->click();
    ASSERT_TRUE(p.Panel4C->isVisible()) << scripted.transcript();
    EXPECT_TRUE(p.Button12->isVisible());
    EXPECT_TRUE(p.Button13->isVisible());
    ASSERT_EQ(p.ComboBox2b->count(), 2);
    EXPECT_EQ(p.ComboBox2b->itemText(0).toStdString(), "Code");
    EXPECT_EQ(p.ComboBox2b->itemText(1).toStdString(), "Vendor");
    // The demo's two-line hand-held file, twice: its quantities add up in one row per item.
    for (int round = 1; round <= 2; ++round) {
        // The answer is queued before the click, because the dialog opens and closes within it.
        scripted.expect(platform::ui::ModalResult::OK); // the file dialog confirmed
        p.Button12->click();
        EXPECT_EQ(handheld_rows(), (std::map<std::string, double>{{"1001", 6.0 * round}, {"1004", 4.0 * round}}))
            << scripted.transcript();
    }
    HandHeldImportTable& table = *window->HandHeldTable();
    // handheld_rows left the table at its end, so it has to be placed on a row before fields are
    // read.
    ASSERT_TRUE(table.Table().FindKey({platform::data::FieldValue{std::string("1004")}}));
    std::string shown = table.Table().FieldByName("VENDOR").DisplayText();
    EXPECT_EQ(shown.substr(0, 4), "V100");
    EXPECT_FALSE(table.Table().FieldByName("FILLER").DisplayText().empty());
    // "Vendor" switches the index; called without a sender the list follows the table.
    p.ComboBox2b->setCurrentIndex(1);
    // With true the list's choice goes to the table: entry 1 sets the index VENDOR. With false it
    // goes the other way: the table was put back to CODE, so the list returns to entry 0.
    window->ComboBox2bChange(true);
    EXPECT_EQ(table.Table().IndexName(), "VENDOR");
    table.Table().SetIndexName("CODE");
    window->ComboBox2bChange(false);
    EXPECT_EQ(p.ComboBox2b->currentIndex(), 0);
    // "Clear All": cancelled keeps the rows, confirmed empties the table.
    scripted.expect(platform::ui::ModalResult::Cancel);
    p.Button13->click();
    EXPECT_EQ(handheld_rows().size(), 2u);
    scripted.expect(platform::ui::ModalResult::OK);
    p.Button13->click();
    EXPECT_TRUE(handheld_rows().empty());
    // An empty result from handheld_rows could also mean a closed table; this tells the two apart.
    EXPECT_TRUE(table.IsOpen());
    EXPECT_TRUE(scripted.calls_of(platform::ui::CallKind::Error).empty()) << scripted.transcript();
    // Another method hides the panel.
    p.CheckBoxByItem->click();
    EXPECT_FALSE(p.Panel4C->isVisible());
}

TEST_F(StoreOrdersProgramTest, AHeldEnterInTheOrderScreenAddsNothing) {
    window->PageControl3->setCurrentWidget(window->Opening);
    window->Workbench()->SetPage(WorkbenchPage::Opening);
    ASSERT_TRUE(window->TablePORDERS->Locate("PONUM", {std::string("PO-00001")}));
    window->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(window->PageControl3->currentWidget(), window->Viewing);
    const auto before = saved_lines()["PO-00001"];
    // Sends the key event straight to the box and returns once it has been handled. The last
    // argument of QKeyEvent marks an auto-repeat, as Qt does for a key held down.
    const auto press = [](QWidget* box, bool repeated) {
        box->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", repeated);
        QApplication::sendEvent(box, &down);
    };
    // A held key: every press after the first is a repeat.
    window->Edit1->SetText("1003");
    for (int i = 0; i < 20; ++i) {
        press(window->Edit3, true);
        press(window->Edit1, true);
    }
    // saved_lines reads the file, so without saving first a line added only on the screen could go
    // unseen.
    window->DMSave1Click();
    EXPECT_EQ(saved_lines()["PO-00001"], before);
    // The code must survive the repeats, since the real press below adds the item named in this
    // box.
    EXPECT_EQ(window->Edit1->Text(), "1003");
    // One real press in the quantity box adds the item once, with its quantity.
    window->Edit3->SetText("2");
    press(window->Edit3, false);
    window->DMSave1Click();
    auto after = before;
    after["1003"] += 2;
    EXPECT_EQ(saved_lines()["PO-00001"], after) << scripted.transcript();
}

} // namespace
} // namespace orderdesk
