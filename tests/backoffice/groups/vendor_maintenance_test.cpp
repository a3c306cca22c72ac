// The vendor window over VENDOR tables of the full and a reduced layout, with PLU and TERMHIST
// tables built by the table tool: the optional controls, the field rules, "Apply to PLU" with
// an item locked by another process, the memo files, the change records and the protected
// web password.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/vendor_maintenance_form.h"
#include "backoffice/groups/vendor_password.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// Fixture for the vendor window. SetUp builds PLU and TERMHIST only, because each test picks the
// full or the reduced VENDOR layout and must build it before open(). The window comes last among
// the members, so it is destroyed before the ui, clock and setup it was given.
class VendorWindowTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(data);
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        for (const char* table : {"TERMHIST", "PLU"})
            build(table, schema(table));
        // The flag is static and outlives a single window, so it is set again for each test.
        bo::TFrmVendman::SetCalledFromMenu(true);
    }
    static std::string schema(const char* table) {
        return testsupport::read_whole_file(build_paths::schema_dir() + "/" + table + ".DEF");
    }
    // Writes the definition text first and then builds the table from it, so a test can pass an
    // edited definition as well as the one from the schema directory.
    void build(const char* table, const std::string& def) {
        testsupport::write_text_file(data + "/" + table + ".DEF", def);
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    void full_vendors() { build("VENDOR", schema("VENDOR")); }
    // The older layout: no optional field after ALT_FLAG but FILLER.
    void reduced_vendors() {
        // Copies the definition line by line and leaves out a block of it, so the reduced layout
        // follows changes made to the rest of the full one.
        const std::string def = schema("VENDOR");
        std::string out;
        bool skipping = false;
        std::size_t start = 0;
        while (start < def.size()) {
            std::size_t end = def.find('\n', start);
            // A last line without a newline ends at the end of the text. Setting start to end + 1
            // then finishes the loop.
            if (end == std::string::npos) end = def.size();
            const std::string line = def.substr(start, end - start);
            start = end + 1;
            // Skipping starts at the comment line that heads the discount fields, and that line is
            // dropped too.
            if (line.rfind("' discounts", 0) == 0) skipping = true;
            // Skipping is switched off before the check below, so the FILLER line itself is kept.
            if (line.rfind("FILLER", 0) == 0) skipping = false;
            if (skipping) continue;
            // Only a line that is exactly #36 is rewritten, to #16. The other kept lines pass
            // unchanged, each ending in a newline.
            out += (line == "#36" ? std::string("#16") : line) + "\n";
        }
        build("VENDOR", out);
    }
    // Adds one row through a table of its own and closes it before returning, so the fixture does
    // not keep the file open when the window or a helper process opens it.
    template <class Fill> void add_row(const char* table, Fill&& fill) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
        t.Close();
    }
    // CODE and NAME are set before fill runs, so a test can still overwrite the name.
    template <class Fill> void add_vendor(const std::string& code, Fill&& fill) {
        add_row("VENDOR.DBF", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("NAME").SetAsString("Vendor " + code);
            fill(t);
        });
    }
    // An empty vendor leaves its field unset. COST and ACTUALCOST start out equal, so a later
    // difference in ACTUALCOST comes from the discount run.
    void add_item(const std::string& code, const std::string& vendor, const std::string& vendor2,
                  double cost) {
        add_row("PLU.DBF", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Item " + code);
            if (!vendor.empty()) t.FieldByName("VENDOR").SetAsString(vendor);
            if (!vendor2.empty()) t.FieldByName("VENDOR_2").SetAsString(vendor2);
            t.FieldByName("COST").SetAsFloat(cost);
            t.FieldByName("ACTUALCOST").SetAsFloat(cost);
        });
    }
    // Reads through a second table, so it sees what was stored and not the edit still pending in
    // the window. FindKey searches the CODE index, which is therefore chosen before opening. The
    // check is EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
    std::string stored(const char* table, const std::string& code, const char* name) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.SetIndexName("CODE");
        t.Open();
        EXPECT_TRUE(t.FindKey({code})) << code;
        return t.FieldByName(name).AsString();
    }
    // Writes all four settings at once, so a value from an earlier call does not linger. The tests
    // call it before open(), which builds a window that sees the new settings.
    void store_settings(bool update_ho, int store_num, double rate, const std::string& desc) {
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.writeupdateho_vendor(update_ho);
        store.writestore_num(store_num);
        store.writepurch_exchange_rate(rate);
        store.writepurch_exchange_desc(desc);
        ASSERT_TRUE(store.Post());
    }
    bo::TFrmVendman& open() {
        // The old window is destroyed before the new one is made, so two never share the tables.
        // References returned by earlier calls are invalid from here on.
        window.reset();
        window = std::make_unique<bo::TFrmVendman>(bo::MaintenanceEnv{&setup, &clock, &ui});
        // The unique_ptr owns the window. If Qt also deleted it on closing, it would be deleted
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    void key(int vk) { pu::press_key(*window, vk); }
    // Gives the field of the window's own table, including an edit not yet saved. Compare
    // stored(), which reads the file.
    pd::Field& field(const char* name) const { return window->Table1->FieldByName(name); }
    // A missing file and an empty one both give an empty string, so tests that care about the
    // difference ask file_exists.
    std::string file(const std::string& path) const {
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    std::string memo_file(const std::string& code) const { return data + "/NOTES/V_" + code + ".mmo"; }

    std::string data = dir.file("data");
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    // Refers to ui, so it must be declared after it and end before it.
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::TFrmVendman> window;
};

TEST_F(VendorWindowTest, AReducedLayoutOffersNoneOfTheOptionalControls) {
    reduced_vendors();
    add_vendor("ACME", [](pd::Table&) {});
    bo::TFrmVendman& w = open();
    EXPECT_EQ(w.windowTitle().toStdString(), "Vendor Maintenance");
    ASSERT_TRUE(w.Table1->Active());
    EXPECT_FALSE(w.HasOptionalGroup());
    // isVisibleTo asks whether the control would show together with the window, so a control
    // hidden on its own account is told apart from one whose window is not shown.
    EXPECT_FALSE(w.gbxSalesReps->isVisibleTo(&w));
    for (QWidget* c : std::initializer_list<QWidget*>{w.dbedDisc_Perc, w.dbedUrl, w.dbedLoginId, w.dbedPwd,
                                                      w.lblDisc_Perc, w.lblPwd})
        EXPECT_FALSE(c->isVisibleTo(&w)) << c->objectName().toStdString();
    EXPECT_FALSE(w.dbcmbxDiscMethod->isEnabled());
    EXPECT_FALSE(w.dbedTerms2->isEnabled());
    EXPECT_FALSE(w.bbtnApplyToPlu->isVisibleTo(&w));
    // F3 starts an edit, which normally unlocks the controls. Without the fields behind them they
    // must stay locked.
    key(pu::vk::F3);
    EXPECT_FALSE(w.dbcmbxDiscMethod->isEnabled());
    EXPECT_FALSE(w.bbtnApplyToPlu->isVisibleTo(&w));
    key(pu::vk::Escape);
    ASSERT_GE(w.ComboBox2->ItemCount(), 2);
    EXPECT_EQ(w.ComboBox2->ShownText(0), "Vendor CODE");
    EXPECT_EQ(w.ComboBox2->ShownText(1), "Vendor Name");
}

TEST_F(VendorWindowTest, TheDiscountMethodDecidesTheApplyButton) {
    full_vendors();
    add_vendor("A1", [](pd::Table& t) { t.FieldByName("DISCMETHOD").SetAsInteger(1); });
    // 5 is not a known method. It has to behave like 0, OVERALL, both in the combo box and in the
    // field's display text.
    add_vendor("A2", [](pd::Table& t) { t.FieldByName("DISCMETHOD").SetAsInteger(5); });
    bo::TFrmVendman& w = open();
    EXPECT_TRUE(w.HasOptionalGroup());
    EXPECT_TRUE(w.gbxSalesReps->isVisibleTo(&w));
    EXPECT_EQ(w.dbcmbxDiscMethod->currentText().toStdString(), "BY ITEM");
    // Two separate rules act on the button: the method BY ITEM makes it visible, and only an edit
    // enables it.
    EXPECT_TRUE(w.bbtnApplyToPlu->isVisibleTo(&w));
    EXPECT_FALSE(w.bbtnApplyToPlu->isEnabled());
    key(pu::vk::F3);
    EXPECT_TRUE(w.dbcmbxDiscMethod->isEnabled());
    EXPECT_TRUE(w.bbtnApplyToPlu->isEnabled());
    // Index 0 is OVERALL. The button disappears at once, before anything is saved.
    w.dbcmbxDiscMethod->setCurrentIndex(0);
    EXPECT_FALSE(w.bbtnApplyToPlu->isVisibleTo(&w));
    // Escape drops the unsaved method, so moving to the next vendor stores nothing.
    key(pu::vk::Escape);
    key(pu::vk::Next);
    EXPECT_EQ(field("CODE").AsString(), "A2");
    EXPECT_EQ(w.dbcmbxDiscMethod->currentText().toStdString(), "OVERALL");
    EXPECT_EQ(field("DISCMETHOD").DisplayText(), "OVERALL");
    EXPECT_FALSE(w.bbtnApplyToPlu->isVisibleTo(&w));
    // A new vendor starts with the overall method and no apply flag.
    key(pu::vk::F2);
    EXPECT_EQ(field("DISCMETHOD").AsInteger(), 0);
    key(pu::vk::Escape);
}

TEST_F(VendorWindowTest, TheDiscountIsReadLenientlyAndKeptToOneDecimal) {
    full_vendors();
    add_vendor("A1", [](pd::Table&) {});
    open();
    // Each case gives the typed text, the stored number and the shown text. 12.34 is cut to 12.3
    // and leading blanks are skipped, while 12,5 counts as 0 as a whole and not as 12. Zero is
    // shown as an empty text.
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {{"12.34", 12.3, "12.3"}, {"12,5", 0, ""}, {"0", 0, ""}, {"  7", 7, "7.0"}, {"abc", 0, ""}};
    for (const auto& c : cases) {
        key(pu::vk::F3);
        field("DISC_PERC").SetText(c.typed);
        // During an edit F2 saves. While browsing, the same key starts a new vendor.
        key(pu::vk::F2);
        // If the save were refused the table would stay in edit and the later cases would mean
        // nothing, so this is an assertion.
        ASSERT_EQ(window->Table1->State(), pd::DataSetState::Browse) << ui.transcript();
        // std::stod throws on an empty text. The leading 0 turns an empty field into 0 and leaves
        // 12.3 as 012.3, the same number.
        EXPECT_NEAR(std::stod("0" + stored("VENDOR.DBF", "A1", "DISC_PERC")), c.stored, 1e-9) << c.typed;
        EXPECT_EQ(field("DISC_PERC").DisplayText(), c.shown) << c.typed;
    }
    key(pu::vk::F3);
    field("MINORDAMT").SetAsFloat(250);
    key(pu::vk::F2);
    EXPECT_EQ(field("MINORDAMT").DisplayText(), "250.00");
}

TEST_F(VendorWindowTest, ApplyToPluDiscountsTheVendorsItemsAndCountsTheOnesItCouldNotChange) {
    full_vendors();
    add_vendor("ACME", [](pd::Table& t) {
        t.FieldByName("DISCMETHOD").SetAsInteger(1);
        t.FieldByName("DISC_PERC").SetAsFloat(10);
    });
    // The three items cover the outcomes: I1 can be changed, I2 has ACME only as its second vendor
    // and is not counted, and I3 belongs to ACME but is locked.
    add_item("I1", "ACME", "", 9.99);
    add_item("I2", "OTHER", "ACME", 5);
    add_item("I3", "ACME", "", 4);
    testsupport::ChildProcess holder;
    holder.start(build_paths::record_holder(), {data, "PLU.DBF"});
    // Waiting for ready and then for ok makes sure the record is locked before the window opens.
    ASSERT_EQ(holder.read_line(), "ready");
    holder.write_line("lock I3");
    ASSERT_EQ(holder.read_line(), "ok");
    bo::TFrmVendman& w = open();
    // Answered No: nothing changes.
    ui.expect(pu::ModalResult::No);
    w.bbtnApplyToPluClick();
    EXPECT_EQ(stored("PLU.DBF", "I1", "ACTUALCOST"), "9.99");
    ASSERT_FALSE(ui.calls().empty());
    // The question offers No as its default, so a stray Enter changes nothing.
    EXPECT_EQ(ui.calls().back().default_button, pu::ModalResult::No);

    ui.expect(pu::ModalResult::Yes);
    w.bbtnApplyToPluClick();
    // The lock is released only after the run, so it covers the whole of it.
    holder.write_line("quit");
    holder.wait();
    // After the run the window takes input again and the progress bar is gone, even though one
    // item failed.
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(w.pbarApplyToPlu->isVisibleTo(&w));
    // 9.99 less 10 percent is 8.991, stored as 8.99.
    EXPECT_EQ(stored("PLU.DBF", "I1", "ACTUALCOST"), "8.99");
    EXPECT_EQ(stored("PLU.DBF", "I1", "DISC_PERC"), "10");
    EXPECT_EQ(stored("PLU.DBF", "I2", "ACTUALCOST"), "5");
    EXPECT_EQ(stored("PLU.DBF", "I3", "ACTUALCOST"), "4");
    // The counts add up: 2 items of the vendor, 1 changed and 1 failed. I2 is in none of them.
    EXPECT_EQ(w.LastDiscountRun().items, 2);
    EXPECT_EQ(w.LastDiscountRun().changed, 1);
    EXPECT_EQ(w.LastDiscountRun().failed, 1);
    const std::string closing = ui.calls().back().text;
    EXPECT_NE(closing.find("1 of 2 items could not be changed"), std::string::npos) << closing;
    EXPECT_FALSE(platform::fs::file_exists(data + "/PLUUPD.DAT"));
}

TEST_F(VendorWindowTest, TheAlternateCurrencyNeedsARateAndADescription) {
    full_vendors();
    add_vendor("A1", [](pd::Table& t) { t.FieldByName("ALT_FLAG").SetAsBoolean(true); });
    // Only a rate together with a description shows the control. A rate of 0.004 is above zero and
    // still counts as none.
    const struct {
        double rate;
        const char* desc;
        bool shown;
    } cases[] = {{0, "USD", false}, {1.3, "", false}, {0.004, "USD", false}, {1.3, "USD", true}};
    for (const auto& c : cases) {
        // The settings are written before each open(), so every case gets a window that starts
        // with them.
        store_settings(false, 1, c.rate, c.desc);
        bo::TFrmVendman& w = open();
        EXPECT_EQ(w.DBComboBoxALT_FLAG->isVisibleTo(&w), c.shown) << c.rate << " " << c.desc;
        if (!c.shown) continue;
        EXPECT_EQ(w.lblAltFlag->text().toStdString(), "USD");
        EXPECT_EQ(w.DBComboBoxALT_FLAG->currentText().toStdString(), "Yes");
        EXPECT_FALSE(w.DBComboBoxALT_FLAG->isEnabled());
        key(pu::vk::F3);
        EXPECT_TRUE(w.DBComboBoxALT_FLAG->isEnabled());
        // The field accepts the words shown in the combo box: No is stored as False.
        field("ALT_FLAG").SetText("No");
        key(pu::vk::F2);
        EXPECT_EQ(stored("VENDOR.DBF", "A1", "ALT_FLAG"), "False");
    }
}

TEST_F(VendorWindowTest, TheMemoIsSavedDeletedAndDroppedPerVendor) {
    full_vendors();
    add_vendor("ACME", [](pd::Table&) {});
    add_vendor("BETA", [](pd::Table&) {});
    bo::TFrmVendman& w = open();
    ASSERT_EQ(field("CODE").AsString(), "ACME");
    // No file, empty memo: nothing happens.
    w.bbtnMemoSaveClick();
    EXPECT_FALSE(platform::fs::file_exists(memo_file("ACME")));
    w.mmoOverview->setPlainText("Call on Mondays\nAsk for Jo");
    w.bbtnMemoSaveClick();
    // The file gets CRLF line ends and one after the last line. Loading takes that last one off
    // again, as the texts compared below show.
    EXPECT_EQ(file(memo_file("ACME")), "Call on Mondays\r\nAsk for Jo\r\n");
    // The memo lives in its own file, so saving it does not put the vendor record into edit.
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    // An unsaved change is dropped when another vendor becomes current, and Cancel reloads.
    w.mmoOverview->setPlainText("not saved");
    // Moving to BETA must not write the pending text to either vendor. Going back to ACME then
    // loads the file saved before.
    key(pu::vk::Next);
    EXPECT_EQ(field("CODE").AsString(), "BETA");
    EXPECT_TRUE(w.mmoOverview->toPlainText().isEmpty());
    key(pu::vk::Prior);
    EXPECT_EQ(w.mmoOverview->toPlainText().toStdString(), "Call on Mondays\nAsk for Jo");
    w.mmoOverview->setPlainText("changed");
    w.bbtnMemoCancelClick();
    EXPECT_EQ(w.mmoOverview->toPlainText().toStdString(), "Call on Mondays\nAsk for Jo");
    // Saving an empty memo deletes the file.
    w.mmoOverview->clear();
    w.bbtnMemoSaveClick();
    EXPECT_FALSE(platform::fs::file_exists(memo_file("ACME")));
}

// Builds a zero-filled record and places each text at its offset. A text is left out unless at
// least one zero byte can follow it: in 200 bytes the text at 167 ends at 180 and is kept, while
// the one at 218 is dropped.
std::vector<std::uint8_t>
vendor_language_record(std::size_t size, const std::vector<std::pair<std::size_t, std::string>>& texts) {
    std::vector<std::uint8_t> image(size, 0);
    for (const auto& [offset, text] : texts)
        if (offset + text.size() < size)
            std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    return image;
}

// L_VENMAN replaces the texts when it is longer than 247 bytes and has its code text.
TEST_F(VendorWindowTest, TheVendorLanguageTextsRelabelTheWindow) {
    full_vendors();
    add_vendor("A1", [](pd::Table& t) { t.FieldByName("DISCMETHOD").SetAsInteger(1); });
    const std::vector<std::pair<std::size_t, std::string>> own{{0, "Fournisseurs"},
                                                               {31, "Code"},
                                                               {167, "Representants"},
                                                               {218, "Remise%"},
                                                               {286, "Appliquer la remise aux articles?"},
                                                               {346, "Methode"},
                                                               {376, "GLOBALE"},
                                                               {406, "PAR ARTICLE"},
                                                               {436, "Notes"},
                                                               {466, "Annuler"}};
    // 200 bytes is under the limit, so even the texts that do fit, such as the caption at offset
    // 0, must not be used.
    testsupport::write_binary_file(data + "/L_VENMAN.ENG", vendor_language_record(200, own));
    bo::TFrmVendman& english = open();
    EXPECT_EQ(english.Caption(), "Vendor Maintenance");
    EXPECT_EQ(english.gbxSalesReps->title().toStdString(), "Sales Reps");
    EXPECT_EQ(english.dbcmbxDiscMethod->currentText().toStdString(), "BY ITEM");

    // 496 bytes is over the limit and holds all the texts, the last of which ends at 473.
    testsupport::write_binary_file(data + "/L_VENMAN.ENG", vendor_language_record(496, own));
    bo::TFrmVendman& w = open();
    EXPECT_EQ(w.Caption(), "Fournisseurs");
    EXPECT_EQ(w.gbxSalesReps->title().toStdString(), "Representants");
    EXPECT_EQ(w.lblDisc_Perc->text().toStdString(), "Remise%");
    EXPECT_EQ(w.lblDiscountMethod->text().toStdString(), "Methode");
    EXPECT_EQ(w.gbxMemoOverview->title().toStdString(), "Notes");
    EXPECT_EQ(w.bbtnMemoCancel->text().toStdString(), "Annuler");
    EXPECT_EQ(w.lblUrl->text().toStdString(), "Website:") << "an empty text leaves the English one";
    ASSERT_EQ(w.dbcmbxDiscMethod->ItemCount(), 2);
    // Only the wording of the two methods changes. The second entry still stands for the stored
    // value 1, and so the apply button still shows.
    EXPECT_EQ(w.dbcmbxDiscMethod->currentText().toStdString(), "PAR ARTICLE");
    EXPECT_EQ(field("DISCMETHOD").AsInteger(), 1);
    EXPECT_TRUE(w.bbtnApplyToPlu->isVisibleTo(&w));
    // No is enough here, since only the wording of the question matters and no item should change.
    ui.expect(pu::ModalResult::No);
    w.bbtnApplyToPluClick();
    EXPECT_EQ(ui.calls().back().text, "Appliquer la remise aux articles?");

    // Both method texts empty: the English methods stay.
    std::vector<std::pair<std::size_t, std::string>> no_methods = own;
    // Removes the two method texts by their offsets and leaves the rest of the record as it was.
    std::erase_if(no_methods, [](const auto& t) { return t.first == 376 || t.first == 406; });
    testsupport::write_binary_file(data + "/L_VENMAN.ENG", vendor_language_record(496, no_methods));
    bo::TFrmVendman& methods = open();
    ASSERT_EQ(methods.dbcmbxDiscMethod->ItemCount(), 2);
    EXPECT_EQ(methods.dbcmbxDiscMethod->Items(0), "OVERALL");
    EXPECT_EQ(methods.dbcmbxDiscMethod->Items(1), "BY ITEM");
}

// The discount run takes the discount in the window, saved or not.
TEST_F(VendorWindowTest, ApplyToPluTakesTheDiscountTypedButNotYetSaved) {
    full_vendors();
    add_vendor("ACME", [](pd::Table& t) {
        t.FieldByName("DISCMETHOD").SetAsInteger(1);
        t.FieldByName("DISC_PERC").SetAsFloat(10);
    });
    // A cost of 20 tells the two discounts apart: 25 percent gives 15, while the saved 10 percent
    // would give 18.
    add_item("I1", "ACME", "", 20);
    bo::TFrmVendman& w = open();
    key(pu::vk::F3);
    // The 25 exists only in the edit buffer of the window, as no F2 follows.
    field("DISC_PERC").SetText("25");
    ui.expect(pu::ModalResult::Yes);
    w.bbtnApplyToPluClick();
    EXPECT_EQ(stored("PLU.DBF", "I1", "ACTUALCOST"), "15");
    EXPECT_EQ(stored("PLU.DBF", "I1", "DISC_PERC"), "25");
    // The run reads the pending discount without saving it: the vendor row keeps its 10 and the
    // edit stays open.
    EXPECT_EQ(stored("VENDOR.DBF", "ACME", "DISC_PERC"), "10");
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    key(pu::vk::Escape);
}

// F4 deletes whatever keys are held; only head-office mode records the delete.
TEST_F(VendorWindowTest, ADeleteIsRecordedOnlyInHeadOfficeMode) {
    full_vendors();
    add_vendor("D1", [](pd::Table&) {});
    add_vendor("D2", [](pd::Table&) {});
    // The update setting is on for both deletes, so only the head office flag separates the two
    // outcomes.
    store_settings(true, 3, 0, "");
    open();
    ui.expect(pu::ModalResult::Yes);
    // Ctrl is held here to show that it does not stop the delete. D2 becoming current proves that
    // D1 is gone.
    pu::press_key(*window, pu::vk::F4, pu::shift::Ctrl);
    EXPECT_EQ(field("CODE").AsString(), "D2");
    EXPECT_FALSE(platform::fs::file_exists(data + "/PLUUPD.DAT"));
    // The window holds a pointer to setup, and a new one is opened after the change so that it
    // runs in head office mode from the start.
    setup.SysHeadOffice = true;
    open();
    ui.expect(pu::ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_TRUE(window->Table1->IsEmpty());
    pd::Table history;
    history.SetDatabaseName(data);
    history.SetTableName("TERMHIST");
    history.Open();
    ASSERT_FALSE(history.IsEmpty());
    history.First();
    EXPECT_EQ(history.FieldByName("REC_ID").AsString(), "183,43");
    // The first history row is D2, so the earlier delete of D1 left none before it.
    EXPECT_EQ(history.FieldByName("CODE").AsString(), "D2");
    // A delete is marked with a tilde, whereas a changed vendor gets an asterisk.
    EXPECT_EQ(history.FieldByName("CHANGES").AsString(), "~");
}

// A vendor table another program holds exclusively leaves the window empty and working.
TEST_F(VendorWindowTest, ATableThatCannotBeOpenedLeavesTheWindowEmpty) {
    full_vendors();
    add_vendor("ACME", [](pd::Table&) {});
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("EXCLUSIVE_HOLDER"), {data + "/VENDOR.DBF"});
    // The table is held before the window tries to open it, otherwise the two could race.
    ASSERT_EQ(holder.read_line(), "ready");
    bo::TFrmVendman& w = open();
    EXPECT_FALSE(w.Table1->Active());
    // Without a current vendor there is no memo name, so the save below has nothing to write and
    // does not even create the NOTES folder.
    EXPECT_TRUE(w.MemoFileName().empty());
    // The failed open raises no message at all, only an inactive table.
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    w.bbtnMemoSaveClick();
    EXPECT_FALSE(platform::fs::directory_exists(data + "/NOTES"));
    holder.write_line("quit");
    holder.wait();
}

// A code that cannot name a file gets no memo: nothing loads, and a save says why.
TEST_F(VendorWindowTest, AVendorCodeThatCannotNameAFileKeepsNoMemo) {
    full_vendors();
    add_vendor("../X", [](pd::Table&) {});
    testsupport::make_dirs(data + "/NOTES");
    // This file sits beside the NOTES folder and acts as a marker: its text must not load into the
    // memo, and the save must not change it.
    testsupport::write_text_file(data + "/X.mmo", "outside");
    bo::TFrmVendman& w = open();
    EXPECT_TRUE(w.MemoFileName().empty());
    EXPECT_TRUE(w.mmoOverview->toPlainText().isEmpty());
    w.mmoOverview->setPlainText("kept nowhere");
    // Unlike a window without a vendor, this save has a text and a vendor but no name for the
    // file, so the user is told.
    w.bbtnMemoSaveClick();
    ASSERT_FALSE(ui.calls().empty());
    EXPECT_NE(ui.calls().back().text.find("cannot be part of a file name"), std::string::npos);
    EXPECT_EQ(file(data + "/X.mmo"), "outside");
    EXPECT_TRUE(platform::fs::list_directory(data + "/NOTES").empty());
}

TEST(VendorMemoPath, ACodeThatCouldLeaveTheNotesFolderGetsNoFile) {
    // Blanks around the code are trimmed before the name is built.
    EXPECT_EQ(bo::VendorMemoPath("/d/NOTES", " ACME "), platform::fs::join("/d/NOTES", "V_ACME.mmo"));
    // Slashes of both kinds, a colon and two dots in a row each give an empty path, even when the
    // dots are in the middle of the code. An empty code does the same.
    for (const char* code : {"", "A/B", "A\\B", "C:", "..", "A..B"})
        EXPECT_EQ(bo::VendorMemoPath("/d/NOTES", code), "") << code;
}

TEST_F(VendorWindowTest, StoreModeWritesTheVendorLineAndHeadOfficeModeOnlyItsRow) {
    full_vendors();
    add_vendor("V1", [](pd::Table& t) {
        t.FieldByName("ADDRESS1").SetAsString("1 Main St");
        t.FieldByName("PHONE").SetAsString("555-1");
        t.FieldByName("CONTACT").SetAsString("Jo");
    });
    // Each part after the code starts with a one-character tag, so 41 Main St is tag 4 with 1 Main
    // St. Store 7 adds the part 17, tag 1 with 7, and store 0 adds none.
    const struct {
        int store;
        const char* expected;
    } cases[] = {{0, "183|43|V1|41 Main St|8Jo|A555-1|2New name"},
                 {7, "183|43|V1|17|41 Main St|8Jo|A555-1|2New name"}};
    for (const auto& c : cases) {
        // Removing the file first means that each case finds only its own line.
        if (platform::fs::file_exists(data + "/PLUUPD.DAT")) platform::fs::remove_file(data + "/PLUUPD.DAT");
        store_settings(true, c.store, 0, "");
        open();
        key(pu::vk::F3);
        field("NAME").SetAsString("New name");
        // The password is changed in the same save, and the line must not contain it in any part.
        field("PWD").SetText("s3cret");
        key(pu::vk::F2);
        ASSERT_EQ(window->Table1->State(), pd::DataSetState::Browse) << ui.transcript();
        std::string line = file(data + "/PLUUPD.DAT");
        EXPECT_EQ(line.find("s3cret"), std::string::npos);
        // The parts are separated by the byte BA, replaced here by a bar so the expected texts
        // stay readable.
        for (char& ch : line)
            if (ch == '\xBA') ch = '|';
        // The whole file is compared, so there is exactly one line. It carries the unchanged
        // address, contact and phone along with the new name.
        EXPECT_EQ(line, std::string(c.expected) + "\r\n");
    }
    // Head-office mode: the TERMHIST row only.
    if (platform::fs::file_exists(data + "/PLUUPD.DAT")) platform::fs::remove_file(data + "/PLUUPD.DAT");
    setup.SysHeadOffice = true;
    open();
    key(pu::vk::F3);
    field("NAME").SetAsString("Head office name");
    key(pu::vk::F2);
    EXPECT_FALSE(platform::fs::file_exists(data + "/PLUUPD.DAT"));
    pd::Table history;
    history.SetDatabaseName(data);
    history.SetTableName("TERMHIST");
    history.Open();
    ASSERT_FALSE(history.IsEmpty());
    history.First();
    EXPECT_EQ(history.FieldByName("REC_ID").AsString(), "183,43");
    EXPECT_EQ(history.FieldByName("CODE").AsString(), "V1");
    EXPECT_EQ(history.FieldByName("CHANGES").AsString(), "*");
    history.Next();
    // One save gives one row. The two saves in store mode must have left none in TERMHIST.
    EXPECT_TRUE(history.Eof());
}

TEST_F(VendorWindowTest, TheWebPasswordIsStoredProtectedAndShownMasked) {
    full_vendors();
    add_vendor("A1", [](pd::Table&) {});
    add_vendor("A2", [](pd::Table& t) { t.FieldByName("PWD").SetAsString("old"); });
    // The value has the prefix of a protected password but cannot be read with this directory's
    // key.
    add_vendor("A3", [](pd::Table& t) { t.FieldByName("PWD").SetAsString("$vp1$AAAAnotours"); });
    bo::TFrmVendman& w = open();
    EXPECT_EQ(w.dbedPwd->echoMode(), QLineEdit::Password);
    key(pu::vk::F3);
    field("PWD").SetText("s3cret");
    key(pu::vk::F2);
    const std::string kept = stored("VENDOR.DBF", "A1", "PWD");
    EXPECT_EQ(kept.find("s3cret"), std::string::npos);
    EXPECT_TRUE(bo::IsProtectedVendorPassword(kept));
    std::string plain;
    // Reading it back needs the data directory, because the key file lies there and not in the
    // vendor table.
    EXPECT_EQ(bo::RevealVendorPassword(data, kept, plain), bo::VendorPasswordRead::Protected);
    EXPECT_EQ(plain, "s3cret");
    // The field itself gives the plain text. The masking is done by the echo mode of the edit
    // control.
    EXPECT_EQ(field("PWD").DisplayText(), "s3cret");
    EXPECT_TRUE(platform::fs::file_exists(bo::vendor_password_key_path(data)));
    // A plain value is read and stored protected at the next save.
    key(pu::vk::Next);
    EXPECT_EQ(field("PWD").DisplayText(), "old");
    key(pu::vk::F3);
    // Only the name is edited, yet the save also rewrites the plain password in its protected
    // form.
    field("NAME").SetAsString("Renamed");
    key(pu::vk::F2);
    const std::string upgraded = stored("VENDOR.DBF", "A2", "PWD");
    EXPECT_TRUE(bo::IsProtectedVendorPassword(upgraded));
    EXPECT_EQ(bo::RevealVendorPassword(data, upgraded, plain), bo::VendorPasswordRead::Protected);
    EXPECT_EQ(plain, "old");
    // Another installation's value shows empty and is kept until retyped.
    key(pu::vk::Next);
    EXPECT_EQ(field("PWD").DisplayText(), "");
    key(pu::vk::F3);
    field("NAME").SetAsString("Renamed too");
    key(pu::vk::F2);
    // An unrelated save must not replace the unreadable value with the empty text on display, or
    // the password would be lost.
    EXPECT_EQ(stored("VENDOR.DBF", "A3", "PWD"), "$vp1$AAAAnotours");
    // The protected form of the longest password fits the field.
    const std::string longest =
        bo::ProtectVendorPassword(data, std::string(bo::kVendorPasswordMaxLength, 'x'));
    // Protecting makes the text longer, so the length limit on the typed password has to leave
    // room within 128 characters.
    EXPECT_LE(longest.size(), 128u);
    EXPECT_EQ(bo::RevealVendorPassword(data, longest, plain), bo::VendorPasswordRead::Protected);
}

} // namespace
