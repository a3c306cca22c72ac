// The category and air-miles windows over tables built by the table tool from the full
// layouts and from reduced ones: the category colour lists, change records of both modes and
// header and close texts; the air-miles optional group, new codes, code checks and delete.
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/airmiles_maintenance_form.h"
#include "backoffice/groups/category_maintenance_form.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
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
using pu::ModalResult;

constexpr char kCategorySep = '\xBA';

// A layout without the named columns of its first section.
std::string without_columns(std::string def, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::size_t at = def.find("\n" + name + " ");
        def.erase(at + 1, def.find('\n', at + 1) - at);
    }
    const std::size_t count = def.find('#') + 1;
    const std::size_t count_end = def.find_first_of("\r\n", count);
    const int fields = std::stoi(def.substr(count, count_end - count)) - static_cast<int>(names.size());
    def.replace(count, count_end - count, std::to_string(fields));
    return def;
}

template <class Window> class SmallMasterTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(data);
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        build("TERMHIST");
        Window::SetCalledFromMenu(true);
    }

    void build(const char* table, const std::vector<std::string>& dropped = {}) {
        const std::string def = std::string(table) + ".DEF";
        const std::string text = testsupport::read_whole_file(build_paths::schema_dir() + "/" + def);
        testsupport::write_text_file(data + "/" + def,
                                     dropped.empty() ? text : without_columns(text, dropped));
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }

    Window& open() {
        window.reset();
        window = std::make_unique<Window>(bo::MaintenanceEnv{&setup, &clock, &ui});
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    void key(int vk, pu::ShiftState shift = pu::shift::None) { pu::press_key(*window, vk, shift); }
    pd::Field& field(const char* name) const { return window->Table1->FieldByName(name); }
    pd::DataSetState state() const { return window->Table1->State(); }
    std::string update_file() const {
        const std::string path = data + "/PLUUPD.DAT";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    std::vector<std::string> history_rows() {
        std::vector<std::string> out;
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("TERMHIST");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("REC_ID").AsString() + "|" + t.FieldByName("CODE").AsString() + "|" +
                          t.FieldByName("CHANGES").AsString());
        return out;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls())
            out.push_back(call.text);
        return out;
    }
    void store_setting(bool on) {
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.writeupdateho_category(on);
        ASSERT_TRUE(store.Post());
    }
    void post_code(const char* code, const char* name) {
        key(pu::vk::F2);
        field("CODE").SetAsString(code);
        field("DESC").SetAsString(name);
        key(pu::vk::F2);
        ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    }

    std::string data = dir.file("data");
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<Window> window;
};

using CategoryWindowTest = SmallMasterTest<bo::TFrmCateman>;
using AirMilesWindowTest = SmallMasterTest<bo::TFrmAirMilesman>;

TEST_F(CategoryWindowTest, WithoutBothColourColumnsNoColourGroupIsShown) {
    build("CATEGORY", {"KDSCOLORFC", "KDSCOLORBG"});
    bo::TFrmCateman& w = open();
    EXPECT_FALSE(w.HasKdsColours());
    EXPECT_FALSE(w.GroupBoxColours->isVisibleTo(&w));
    post_code("1", "Bakery");
    EXPECT_EQ(field("DESC").AsString(), "Bakery");
}

TEST_F(CategoryWindowTest, AColourChosenWhileBrowsingStartsAnEditAndIsStoredWithItsBlanks) {
    build("CATEGORY");
    bo::TFrmCateman& w = open();
    ASSERT_TRUE(w.HasKdsColours());
    EXPECT_TRUE(w.GroupBoxColours->isVisibleTo(&w));
    ASSERT_EQ(w.dbcbxFcColor->Items(0), "Blue ");
    ASSERT_EQ(w.dbcbxBgColor->Items(13), "Yellow ");
    post_code("3", "Deli");
    // The code and name edits are locked while browsing; the colour lists are not.
    EXPECT_TRUE(w.DBEdit1->isReadOnly());
    Q_EMIT w.dbcbxFcColor->activated(0);
    EXPECT_EQ(state(), pd::DataSetState::Edit);
    Q_EMIT w.dbcbxBgColor->activated(13);
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    pd::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("CATEGORY");
    t.Open();
    // The item text is written as it stands; the table gives it back without trailing blanks
    // and the lists still show the chosen items.
    EXPECT_EQ(t.FieldByName("KdsColorFc").AsString(), "Blue");
    EXPECT_EQ(t.FieldByName("KdsColorBg").AsString(), "Yellow");
    key(pu::vk::Next);
    key(pu::vk::Home);
    EXPECT_EQ(w.dbcbxFcColor->currentIndex(), 0);
    EXPECT_EQ(w.dbcbxBgColor->currentIndex(), 13);
}

TEST_F(CategoryWindowTest, StoreModeAppendsTheCodeAndNameAndNothingForADelete) {
    build("CATEGORY");
    store_setting(true);
    open();
    post_code("12", "Produce");
    const std::string produce = std::string("107") + kCategorySep + "40" + kCategorySep + "1" + kCategorySep +
                                "12" + kCategorySep + "Produce\r\n";
    EXPECT_EQ(update_file(), produce);
    // An empty name still leaves its separator.
    post_code("13", "");
    const std::string empty = std::string("107") + kCategorySep + "40" + kCategorySep + "1" + kCategorySep +
                              "13" + kCategorySep + "\r\n";
    EXPECT_EQ(update_file(), produce + empty);
    // F4 deletes with Shift held too, and writes no line.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4, pu::shift::Shift);
    EXPECT_EQ(window->Table1->RecordCount(), 1);
    EXPECT_EQ(update_file(), produce + empty);
    EXPECT_TRUE(history_rows().empty());
}

TEST_F(CategoryWindowTest, ANameHoldingTheSeparatorIsRefusedNamingTheField) {
    build("CATEGORY");
    store_setting(true);
    open();
    key(pu::vk::F2);
    field("CODE").SetAsString("14");
    field("DESC").SetAsString("A\xC2\xBA"
                              "B"); // the separator character, as text
    key(pu::vk::F2);
    EXPECT_NE(state(), pd::DataSetState::Browse);
    EXPECT_NE(ui.transcript().find("DESC"), std::string::npos) << ui.transcript();
    EXPECT_EQ(update_file(), "");
    key(pu::vk::Escape);
}

TEST_F(CategoryWindowTest, HeadOfficeModeMarksTheHistoryRow) {
    build("CATEGORY");
    store_setting(true);
    setup.SysHeadOffice = true;
    open();
    post_code("12", "Produce");
    EXPECT_EQ(history_rows(), std::vector<std::string>{"107,401|12|*"});
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_EQ(history_rows(), std::vector<std::string>{"107,401|12|~"});
    EXPECT_EQ(update_file(), "");
}

std::vector<std::uint8_t>
category_language_record(const std::vector<std::pair<std::size_t, std::string>>& texts) {
    std::vector<std::uint8_t> image(55, 0);
    for (const auto& [offset, text] : texts)
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    return image;
}

TEST_F(CategoryWindowTest, TheLanguageStepNamesTheProgramAndTheCloseWord) {
    build("CATEGORY");
    testsupport::write_binary_file(
        data + "/L_CATMAN.ENG", category_language_record({{0, "Categories FR"}, {31, "Code"}, {40, "Nom"}}));
    setup.Message_Lang[2] = "Fermer";
    bo::TFrmCateman& unnamed = open();
    EXPECT_EQ(unnamed.Caption(), "Categories FR");
    EXPECT_EQ(unnamed.LabelHdrName->text().toStdString(), "QuendaPOS Back Office");
    EXPECT_EQ(unnamed.BitBtn1->text().toStdString(), "Fermer");
    EXPECT_EQ(unnamed.LabelCode->text().toStdString(), "Code:");
    EXPECT_EQ(unnamed.LabelName->text().toStdString(), "Nom:");

    setup.SysProgramName = "Orvanta Office";
    EXPECT_EQ(open().LabelHdrName->text().toStdString(), "Orvanta Office");

    // Without a usable record the English texts stay.
    platform::fs::remove_file(data + "/L_CATMAN.ENG");
    bo::TFrmCateman& english = open();
    EXPECT_EQ(english.Caption(), "Category Maintenance");
    EXPECT_EQ(english.LabelCode->text().toStdString(), "Category Code:");
}

TEST_F(AirMilesWindowTest, WithoutStartDatesTheOptionalGroupStaysHidden) {
    build("BONUSAIR", {"MAX_MILES", "MIN_SALE", "SS_DATE", "SE_DATE"});
    bo::TFrmAirMilesman& w = open();
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.DBEdit2, w.DBEdit3, w.DBEdit4, w.DBEdit5,
                                                           w.LabelMaxMiles, w.LabelEnd})
        EXPECT_FALSE(hidden->isVisibleTo(&w)) << hidden->objectName().toStdString();
    EXPECT_TRUE(w.EditMILES->isVisibleTo(&w));
}

TEST_F(AirMilesWindowTest, ANewCodeIsANotActiveBonusAndTheEndDateShows) {
    build("BONUSAIR");
    bo::TFrmAirMilesman& w = open();
    EXPECT_TRUE(w.DBEdit5->isVisibleTo(&w));
    EXPECT_EQ(field("SS_DATE").EditMask(), bo::kAirMilesDateMask);
    key(pu::vk::F2);
    EXPECT_EQ(field("TYPE").AsInteger(), 0);
    EXPECT_FALSE(field("ACTIVE").AsBoolean());
    EXPECT_EQ(w.DBComboBox1->currentIndex(), 0);
    EXPECT_FALSE(w.CheckBoxACTIVE->isChecked());
    field("CODE").SetAsString("A1");
    field("DESC").SetAsString("Spring");
    field("SE_DATE").SetAsDateTime(platform::encode_date(2026, 4, 30));
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(pu::shown_text(*w.DBEdit5), field("SE_DATE").DisplayText());
    EXPECT_FALSE(pu::shown_text(*w.DBEdit5).empty());
}

TEST_F(AirMilesWindowTest, TheCodeChecksAndTheDeleteQuestionUseTheFixedTexts) {
    build("BONUSAIR");
    open();
    post_code("A1", "Spring");
    // An empty code.
    key(pu::vk::F2);
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(messages().back(), " Code # is Invalid ");
    // A code already in the table.
    field("CODE").SetAsString("A1");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(messages().back(), " Code # Already Exists ");
    key(pu::vk::Escape);
    // F4 with Ctrl held still asks.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4, pu::shift::Ctrl);
    EXPECT_EQ(messages().back(), "Delete record?");
    EXPECT_TRUE(window->Table1->IsEmpty());
}

} // namespace
