// The customer form's Custom Data lists and Image tab offscreen over a data directory built by
// tablesmith: codes and descriptions of the search lists, the list menu and the list window,
// the picture frame's sizes, linking a picture chosen elsewhere, and deleting pictures other
// customers may still name.
#include "backoffice/customers/customer_form.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/customers/custom_data_combo.h"
#include "backoffice/groups/matrix_list_form.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// Each test gets its own data directory: SetUp lays down tables, layouts and settings, the test
// appends rows through separate Table objects, and open() then makes the form over them. Rows and
// layouts are put in place before open(), because the form loads its lists while it opens.
// Messages and dialogs go to the scripted ui, so a test queues the answer first and acts
// afterwards, then reads the recorded calls. Two read paths matter: the form's own Table1 shows
// edits in progress, while stored_image() shows what was posted.
class SearchImageFormTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.file("data");
        setup.winprog = dir.file("prog");
        testsupport::make_dirs(setup.DataDir);
        testsupport::make_dirs(setup.winprog);
        testsupport::make_dirs(images());
        // Puts the table builder into the program directory that both setup and the system record
        // name.
        std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
        // These four must exist as tables before the form opens, since tests append rows to
        // CUSTOMER and SEARCH00 beforehand.
        for (const char* table : {"CUSTOMER", "USER", "STORES", "SEARCH00"}) build(table);
        // The other lists have their layouts only: the form builds their tables.
        for (int n = 1; n < 10; ++n) {
            const std::string name = "SEARCH0" + std::to_string(n) + ".DEF";
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + name, setup.DataDir + "/" + name, true));
        }
        shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
        store.writestore_num(1);
        store.Post();
        // The station's system record: the list window checks the set-up when it opens.
        const std::string run = dir.file("run");
        testsupport::make_dirs(run);
        shared::TSysTag sys(run, shared::TermFile);
        sys.writewindows_program_directory(setup.winprog);
        sys.writedata_directory(setup.DataDir);
        ASSERT_TRUE(sys.Post());
        testsupport::write_text_file(setup.DataDir + "/Rarevova.ini", "[String]\r\nProgName=Store Desk\r\nHeadOffice=0\r\n");
        // Must be the directory the system record was just written to; the run directory is
        // otherwise unknown to the form.
        setup.current_directory = run;
        setup.program_file = setup.winprog + "/storedesk";
    }
    // The window holds the addresses of setup, clock and ui and works on files in the test's
    // directory, so it goes before any of them.
    void TearDown() override { window.reset(); }

    // The layout is copied first because the build works inside the data directory, and the copy
    // stays there for the form to find. A status other than Built, such as a failed build, fails
    // the test with the table's name.
    void build(const std::string& table) {
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                            setup.DataDir + "/" + table + ".DEF", true));
        shared::TablesmithOptions options;
        options.marker_directory = setup.DataDir;
        options.clock = &clock;
        ASSERT_EQ(shared::build_table(table, setup.DataDir, options).status, shared::BuildStatus::Built) << table;
    }
    // Writes through a Table of its own, independent of the form's, so it also works while the
    // window is open. The fill callback runs between Append and Post and should set fields, not
    // move the record.
    void add_row(const char* table, const std::function<void(pd::Table&)>& fill) {
        pd::Table t;
        t.SetDatabaseName(setup.DataDir);
        t.SetTableName(std::string(table) + ".DBF");
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }
    // An empty image or search00 leaves that field unset instead of storing an empty string.
    void add_customer(const std::string& code, const std::string& image = "", const std::string& search00 = "") {
        add_row("CUSTOMER", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("INACTIVE").SetAsBoolean(false);
            if (!image.empty()) t.FieldByName("IMAGE").SetAsString(image);
            if (!search00.empty()) t.FieldByName("SEARCH00").SetAsString(search00);
        });
    }
    // With an empty description DESC is never written, which gives the list a row that has a code
    // alone.
    void add_list_row(const char* code, const char* desc) {
        add_row("SEARCH00", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            if (*desc) t.FieldByName("DESC").SetAsString(desc);
        });
    }
    std::string stored_image(const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(setup.DataDir);
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) return t.FieldByName("IMAGE").AsString();
        return "<none>";
    }
    std::string images() const { return dir.file("IMAGES"); }
    // Writes PNG data whatever the path's extension says. Tests pick the sizes so that the
    // resulting frame size tells which picture was loaded.
    void picture(const std::string& path, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    }
    // I_CUSMAN.ENG with the custom data captions (2276 bytes; caption n at 1113 + 21 (n - 1)).
    void custom_captions(const std::vector<std::string>& captions) {
        std::string image(2276, '\0');
        image.replace(0, 20, "Customer Maintenance");
        image.replace(31, 13, "Customer Code");
        // Replaces as many bytes as it writes, so the file keeps its length and later captions
        // keep their offsets: caption 1 lands at 1113, caption 2 at 1134. A caption over 21 bytes
        // would run into the next one; captions not given stay zero bytes.
        for (std::size_t i = 0; i < captions.size(); ++i) image.replace(1113 + 21 * i, captions[i].size(), captions[i]);
        platform::fs::write_file(setup.DataDir + "/I_CUSMAN.ENG", image);
    }
    // Any earlier window is destroyed before the new one is made. The called-from-menu flag is
    // static and has to be set before construction. Delete-on-close is turned off because the
    // unique_ptr owns the window, and closing would otherwise free it twice.
    bo::TFrmCustman& open() {
        window.reset();
        bo::TFrmCustman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmCustman>(bo::MaintenanceEnv{&setup, &clock, &ui, nullptr});
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        EXPECT_TRUE(window->OpeningErrors().empty()) << testing::PrintToString(window->OpeningErrors());
        return *window;
    }
    std::vector<std::string> items(int list) const {
        std::vector<std::string> texts;
        for (int i = 0; i < window->DBEditCustom[list]->ItemCount(); ++i) texts.push_back(window->DBEditCustom[list]->Items(i));
        return texts;
    }
    std::pair<int, int> frame() const { return {window->ImageFrame->width(), window->ImageFrame->height()}; }
    // Collects the errors since the test began, those raised while opening included.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(pu::CallKind::Error)) texts.push_back(call.text);
        return texts;
    }

    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2024, 6, 5) + platform::encode_time(10, 0, 0)};
    pu::ScriptedUi ui;
    // Declared after ui and before window, so destruction runs the other way round: window, then
    // the scope, then the ui it refers to.
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::TFrmCustman> window;
};

// The rows are appended out of CODE order, two share the description "West" and "E" has none, so
// sorting, ambiguity and the fallback to the code are all covered.
TEST_F(SearchImageFormTest, SearchCodesShowTheirDescriptionsAndTypedDescriptionsStoreCodes) {
    add_list_row("W2", "West");
    add_list_row("N", "North");
    add_list_row("E", "");
    add_list_row("W1", "West");
    add_list_row("S", "South");
    add_customer("C1", "", "n");
    add_customer("C2", "", "X9");
    auto& w = open();
    EXPECT_TRUE(w.TabShown(w.tsCustomData));
    EXPECT_TRUE(w.Button4->isEnabled());
    // In CODE order; an empty description shows the code.
    EXPECT_EQ(items(0), (std::vector<std::string>{"E", "North", "South", "West", "West"}));
    // Runs parallel to the items: position 3 is "West" for W1 and position 4 is "West" for W2.
    EXPECT_EQ(w.SearchCodes[0], (std::vector<std::string>{"E", "N", "S", "W1", "W2"}));
    EXPECT_TRUE(items(1).empty());
    EXPECT_TRUE(platform::fs::file_exists(setup.DataDir + "/SEARCH01.DBF")) << "built from its layout";
    EXPECT_TRUE(errors().empty()) << ui.transcript();

    // A stored code in another case shows its description; a code in no list shows itself.
    pd::Field& search = w.Table1->FieldByName("SEARCH00");
    EXPECT_EQ(search.DisplayText(), "North");
    EXPECT_EQ(w.DBEditCustom[0]->Text(), "North");
    w.Table1->Next();
    EXPECT_EQ(search.DisplayText(), "X9");
    EXPECT_EQ(w.DBEditCustom[0]->Text(), "X9");

    // Matching ignores case. "West" fits both W1 and W2 and stores W2, the later in CODE order;
    // "Nowhere" fits nothing and is stored as typed; "e" finds the row that shows its code.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"north", "N"}, {"SOUTH", "S"}, {"West", "W2"}, {"Nowhere", "Nowhere"}, {"e", "E"}, {"", ""}};
    w.Table1->Edit();
    for (const auto& c : cases) {
        search.SetText(c.typed);
        EXPECT_EQ(search.AsString(), c.stored) << c.typed;
    }
    // Drops the trial values, so C1 still holds "n" for the typing below.
    w.Table1->Cancel();

    // Typed into the combo box and posted.
    w.Table1->First();
    w.Table1->Edit();
    pu::set_focus(*w.DBEditCustom[0]);
    // Selecting everything makes the typed text replace "North" instead of being inserted into it.
    w.DBEditCustom[0]->lineEdit()->selectAll();
    pu::type_text(*w.DBEditCustom[0], "south");
    // Posted while the combo box still has the focus: the pending text has to reach the field, as
    // the code "S", before the record is written.
    w.Table1->Post();
    EXPECT_EQ(w.Table1->FieldByName("SEARCH00").AsString(), "S");
    EXPECT_EQ(w.DBEditCustom[0]->Text(), "South");
}

TEST_F(SearchImageFormTest, ListMaintenanceOpensTheListUnderTheEntrysCaptionAndReloads) {
    custom_captions({"Region:", "Area"});
    add_list_row("N", "North");
    add_customer("C1");
    auto& w = open();
    ASSERT_TRUE(w.Button4->isEnabled());
    // The menu: an entry per field shown, captioned like its label.
    EXPECT_EQ(w.SearchEntry[0]->objectName().toStdString(), "Search001");
    // The digit after "Search0" is the list's number, followed by a fixed 1, so list 9 gives
    // Search091.
    EXPECT_EQ(w.SearchEntry[9]->objectName().toStdString(), "Search091");
    EXPECT_EQ(w.SearchEntry[0]->text().toStdString(), "Region:");
    EXPECT_TRUE(w.SearchEntry[0]->isVisible());
    // The label adds a colon where the caption lacks one; "Region:" already had its own and
    // doesn't get a second.
    EXPECT_EQ(w.SearchEntry[1]->text().toStdString(), "Area:");
    EXPECT_TRUE(w.SearchEntry[1]->isVisible());
    // custom_captions() left these eight captions empty, which hides their entries.
    for (int n = 2; n < 10; ++n) EXPECT_FALSE(w.SearchEntry[n]->isVisible()) << n;

    bool shown = false;
    // Queued before the trigger, because the handler runs while the dialog is open inside
    // trigger().
    ui.expect_dialog([&](QDialog& d) {
        shown = true;
        auto* found = dynamic_cast<bo::TFrmMatrix_Listman*>(&d);
        if (!found) ADD_FAILURE() << "the dialog is " << d.metaObject()->className() << " " << d.objectName().toStdString();
        // ASSERT macros can't be used in a lambda that returns a value, so a dialog of the wrong
        // type is recorded as a failure and then closed here, before the null pointer is used.
        if (!found) return pu::ModalResult::Cancel;
        auto& list = *found;
        // The colon of the menu entry is dropped for the list window's heading and title.
        EXPECT_EQ(list.Panel1->Caption(), "Region");
        EXPECT_EQ(list.Caption(), "Region Maintenance");
        EXPECT_EQ(list.TableBaseName(), "SEARCH00");
        // A row added meanwhile (as the list window would add it).
        add_list_row("S", "South");
        return pu::ModalResult::Cancel;
    });
    w.SearchEntry[0]->trigger();
    EXPECT_TRUE(shown) << ui.transcript();
    // The lists are reloaded although the dialog ended with Cancel.
    EXPECT_EQ(items(0), (std::vector<std::string>{"North", "South"}));
}

TEST_F(SearchImageFormTest, AListWithoutItsLayoutIsReportedAndStaysEmpty) {
    std::filesystem::remove(setup.DataDir + "/SEARCH05.DEF");
    add_customer("C1");
    bo::TFrmCustman::SetCalledFromMenu(true);
    // Built directly instead of through open(), which expects no opening errors. Show() is never
    // called, so the error counted next comes from the constructor.
    window = std::make_unique<bo::TFrmCustman>(bo::MaintenanceEnv{&setup, &clock, &ui, nullptr});
    ASSERT_EQ(errors().size(), 1u) << ui.transcript();
    EXPECT_NE(errors()[0].find("File Doesn't Exist"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("SEARCH05"), std::string::npos) << errors()[0];
    EXPECT_TRUE(items(5).empty());
    // One missing layout among the later lists doesn't disable list maintenance.
    EXPECT_TRUE(window->Button4->isEnabled());
}

TEST_F(SearchImageFormTest, ListMaintenanceNeedsTheFirstListsLayout) {
    // SetUp has already built SEARCH00.DBF, which stays in place, so it is the missing layout that
    // disables the button.
    std::filesystem::remove(setup.DataDir + "/SEARCH00.DEF");
    add_customer("C1");
    auto& w = open();
    EXPECT_FALSE(w.Button4->isEnabled());
    EXPECT_TRUE(items(0).empty());
}

TEST_F(SearchImageFormTest, PicturesFitTheFrame) {
    picture(images() + "/wide.png", 264, 132);
    picture(images() + "/small.png", 100, 50);
    picture(images() + "/tall.png", 100, 300);
    // This file exists but can't be decoded, unlike gone.png, which is absent; of the two, the
    // unreadable one alone raises an error.
    testsupport::write_text_file(images() + "/bad.png", "not a picture");
    add_customer("C1", "wide.png");
    add_customer("C2", "small.png");
    add_customer("C3", "tall.png");
    add_customer("C4", "gone.png");
    // The path leads back to an existing picture, yet it isn't shown: a name with folder parts is
    // not loaded.
    add_customer("C5", "../IMAGES/wide.png");
    add_customer("C6", "bad.png");
    add_customer("C7");
    auto& w = open();
    EXPECT_TRUE(w.TabShown(w.tsImage));
    w.PageControl1->setCurrentWidget(w.tsImage);
    // Pictures are fitted into 130 by 130. 264x132 scales to 130x65, and 100x300 to 43x130 (100 *
    // 130 / 300, cut to 43). 100x50 already fits and gets the full 130x130 frame. The last four
    // customers show no picture and have the empty size, 132x132.
    const std::pair<int, int> expected[] = {{130, 65}, {130, 130}, {43, 130}, {132, 132}, {132, 132}, {132, 132}, {132, 132}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        if (i > 0) w.Table1->Next();
        EXPECT_EQ(frame(), expected[i]) << w.Table1->FieldByName("CODE").AsString();
    }
    // The picture no reader takes is told by name.
    ASSERT_EQ(errors().size(), 1u) << ui.transcript();
    EXPECT_NE(errors()[0].find("bad.png"), std::string::npos) << errors()[0];
    w.LoadImageFile("");
    EXPECT_EQ(frame(), (std::pair<int, int>{132, 132}));
}

TEST_F(SearchImageFormTest, OnlyNamesOfTheImagesFolderAreStored) {
    const std::string elsewhere = dir.file("elsewhere");
    testsupport::make_dirs(elsewhere);
    picture(elsewhere + "/linked.png", 264, 132);
    // Same name as the picture elsewhere but another size: this one gives a 130x130 frame, the
    // other would give 130x65, so the frame check below shows which was loaded.
    picture(images() + "/linked.png", 100, 50);
    picture(elsewhere + "/only.png", 100, 300);
    picture(images() + "/here.png", 100, 50);
    add_customer("C1");
    auto& w = open();
    w.PageControl1->setCurrentWidget(w.tsImage);
    pd::Field& image = w.Table1->FieldByName("IMAGE");
    w.Table1->Edit();
    const struct {
        std::string text;
        const char* stored;
    } cases[] = {
        {elsewhere + "/linked.png", "linked.png"}, // the images folder has one of that name
        {elsewhere + "/only.png", ""},             // it has none
        {elsewhere + "/missing.png", ""},
        {"here.png", "here.png"},
        {images() + "/here.png", "here.png"},
        {"nothere.png", ""},
        {"..", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Clears what the previous case stored, since "x" names no picture in the folder.
        // Otherwise the second "here.png" case would pass even if its SetText did nothing.
        image.SetText("x");
        image.SetText(c.text);
        EXPECT_EQ(image.AsString(), c.stored) << c.text;
    }
    w.Table1->Cancel();

    // Chosen in the file dialog, opened in the images folder (the edit takes typing only in
    // edit state).
    w.Table1->First();
    // The table is in browse state here, so the double click must open no dialog.
    w.DBEdit_ImageNameDblClick();
    EXPECT_TRUE(ui.calls_of(pu::CallKind::FileDialog).empty());
    w.Table1->Edit();
    ui.expect_file(elsewhere + "/linked.png");
    w.DBEdit_ImageNameDblClick();
    const auto dialogs = ui.calls_of(pu::CallKind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(std::filesystem::path(dialogs[0].file.initial_dir), std::filesystem::path(images()));
    EXPECT_EQ(image.AsString(), "linked.png");
    EXPECT_EQ(frame(), (std::pair<int, int>{130, 130})) << "the linked picture of the images folder";
    w.Table1->Post();
    EXPECT_EQ(stored_image("C1"), "linked.png");

    // Alt+Enter in the edit opens the dialog too; a read-only edit opens none.
    w.Table1->Edit();
    // Answers the next file dialog as cancelled; what counts below is that a second dialog was
    // opened.
    ui.expect_file(std::nullopt);
    pu::set_focus(*w.DBEdit_ImageName);
    pu::press_key(*w.DBEdit_ImageName, pu::vk::Return, pu::shift::Alt);
    EXPECT_EQ(ui.calls_of(pu::CallKind::FileDialog).size(), 2u);
    // Enter stores what was typed, without typing a character.
    pu::set_focus(*w.DBEdit_ImageName);
    w.DBEdit_ImageName->selectAll();
    pu::type_text(*w.DBEdit_ImageName, "here.png");
    pu::press_key(*w.DBEdit_ImageName, pu::vk::Return);
    EXPECT_EQ(image.AsString(), "here.png");
    EXPECT_EQ(w.DBEdit_ImageName->text().toStdString(), "here.png");
    // The table is still in edit state, so the read-only flag alone keeps the dialog from opening
    // and the count stays at 2.
    w.DBEdit_ImageName->SetReadOnly(true);
    w.DBEdit_ImageNameDblClick();
    EXPECT_EQ(ui.calls_of(pu::CallKind::FileDialog).size(), 2u);
}

TEST_F(SearchImageFormTest, DeleteKeepsAPictureAnotherCustomerNames) {
    picture(images() + "/shared.png", 100, 50);
    add_customer("C1", "shared.png");
    // Differs from C1's name in case alone, and must still count as naming the same file.
    add_customer("C2", "SHARED.png");
    add_customer("C3", "gone.png");
    auto& w = open();
    w.PageControl1->setCurrentWidget(w.tsImage);
    w.Button9->click(); // browse: the edit is read-only
    // The first click, outside edit state, changed nothing.
    EXPECT_EQ(w.Table1->FieldByName("IMAGE").AsString(), "shared.png");
    w.Table1->Edit();
    w.Button9->click();
    EXPECT_TRUE(std::filesystem::exists(images() + "/shared.png")) << "C2 still names it";
    EXPECT_EQ(w.Table1->FieldByName("IMAGE").AsString(), "");
    EXPECT_EQ(frame(), (std::pair<int, int>{132, 132}));
    // C1's cleared name has to be on file before C2's turn, or C1 would still count as a customer
    // naming the picture.
    w.Table1->Post();
    EXPECT_EQ(stored_image("C1"), "");

    w.Table1->Next();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "C2");
    w.Table1->Edit();
    w.Button9->click();
    // C2 stores "SHARED.png" while the file is shared.png, so the delete finds the file regardless
    // of case.
    EXPECT_FALSE(std::filesystem::exists(images() + "/shared.png")) << "no other customer names it";
    w.Table1->Post();
    EXPECT_EQ(stored_image("C2"), "");

    // An already missing file only clears the field.
    w.Table1->Next();
    w.Table1->Edit();
    w.Button9->click();
    w.Table1->Post();
    EXPECT_EQ(stored_image("C3"), "");
    EXPECT_TRUE(errors().empty()) << ui.transcript();
}

TEST_F(SearchImageFormTest, DeleteNeverReachesOutsideTheImagesFolder) {
    // Lies beside the IMAGES folder, so "../outside.png" taken from that folder would reach it.
    picture(dir.file("outside.png"), 100, 50);
    add_customer("C1", "../outside.png");
    auto& w = open();
    w.Table1->Edit();
    w.Button9->click();
    EXPECT_TRUE(std::filesystem::exists(dir.file("outside.png")));
    // The field is cleared even though the file is left alone.
    EXPECT_EQ(w.Table1->FieldByName("IMAGE").AsString(), "");
}

} // namespace
