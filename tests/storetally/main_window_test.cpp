// The store summary's main window: its filter rows, the saved filter sets, the selection a run
// hands on, the sign-in at start and the report run's tables.
#include "storetally/main_window.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/binary/record_image.h"
#include "platform/ini/ini_file.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"
#include "storetally/filter_group.h"
#include "storetally/register_parts.h"
#include "temp_dir.h"

namespace ui = platform::ui;
using storetally::SummarySelection;
using storetally::TForm1;

namespace storetally_test {

// A store on disk: the system record naming the data folder, the store record with the
// summary's level, and the layouts of the four tables the run opens.
class StoreFixture : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2025, 5, 2) + platform::encode_time(9, 30, 0)};
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    std::string data = dir.file("data");
    reg::RegisterDataContext context{clock, scripted, dir.path()};
    reg::RegisterSettings settings{context};
    reg::BpLayer layer{settings};
    reg::LaunchParams launch{settings};
    // The register's parts the report window prints through, made with the first services.
    std::unique_ptr<storetally::RegisterParts> parts;
    std::vector<std::string> logs;
    int sign_in_answer = 1;
    int may_exit_answer = 1;
    int sign_ins = 0;
    int builds = 0;
    SummarySelection built;
    std::vector<int> open_during_build;

    void SetUp() override {
        testsupport::make_dirs(data);
        std::vector<std::uint8_t> sys(reg::kRegSysTagBytes, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), data);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::alternate_data_directory), data);
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        std::vector<std::uint8_t> store(reg::kRegStoreTagBytes, 0);
        store[storetally::kSignInLevelOffset] = 3;
        testsupport::write_binary_file(data + "/storetag.dat", store);
        for (const char* name : {"PLU", "DEPT", "SALESDIGEST", "PROFILE"})
            install_layout(name);
    }

    void install_layout(const std::string& name) {
        testsupport::write_text_file(
            data + "/" + name + ".DEF",
            testsupport::read_whole_file(build_paths::schema_dir() + "/" + name + ".DEF"));
    }

    storetally::StoreTallyServices services() {
        if (!parts) parts = std::make_unique<storetally::RegisterParts>(context, settings, layer, launch);
        storetally::StoreTallyServices s{context, settings, layer, parts->context()};
        s.sign_in_step = [this](const std::string& program, int position, int level) {
            ++sign_ins;
            EXPECT_EQ(program, "VuvoDeza");
            EXPECT_EQ(position, 4);
            EXPECT_EQ(level, 3);
            return sign_in_answer;
        };
        s.may_exit = [this](const std::string&) { return may_exit_answer; };
        s.build_summary = [this](TForm1& owner, storetally::SummaryTables& tables,
                                 const SummarySelection& sel) {
            ++builds;
            built = sel;
            open_during_build = {tables.plu, tables.dept, tables.sales, tables.profile};
            EXPECT_FALSE(owner.isVisible());
            return 7;
        };
        s.log = [this](const std::string& text) { logs.push_back(text); };
        return s;
    }

    QPointer<TForm1> window;
    void TearDown() override { delete window.data(); }

    TForm1& make_window() {
        window = new TForm1(services());
        return *window;
    }

    std::string exq() const { return data + "/DEFAULT.EXQ"; }
};

TEST_F(StoreFixture, FreshStoreShowsTheDefaultRowsAndLayout) {
    TForm1& w = make_window();
    EXPECT_EQ(w.Caption(), "Store Summary Report ");
    EXPECT_EQ(ui::shown_text(ui::find_control(w, "LabelTitle")), "Store Summary Report ");
    EXPECT_EQ(w.StatusText(2), "Ver 1.0 beta ");
    EXPECT_EQ(w.StatusWidth(0), 250);
    EXPECT_EQ(w.StatusWidth(2), 50);
    EXPECT_EQ(w.ShortDateFormat(), "mm/dd/yyyy");
    ASSERT_EQ(w.ReportChoice().ItemCount(), 2);
    EXPECT_EQ(w.ReportChoice().Items(0), "Consolidated Only");
    EXPECT_EQ(w.ReportChoice().Items(1), "Consolidated & Individual");
    EXPECT_EQ(w.ReportChoice().ItemIndex(), 0);
    EXPECT_EQ(ui::shown_text(ui::find_control(w, "Panel15Label1")), "Summary");
    EXPECT_TRUE(ui::find_control(w, "ButtonPrintToFile").isHidden());
    EXPECT_EQ(ui::shown_text(ui::find_control(w, "ButtonView")), "&View");
    EXPECT_EQ(ui::shown_text(ui::find_control(w, "ButtonPrinterSetup")), "Printer Setup");
    EXPECT_EQ(w.HiddenMemo().font().family().toStdString(), "Courier New");
    EXPECT_EQ(w.HiddenMemo().font().pixelSize(), 15);
    EXPECT_TRUE(w.HiddenMemo().isHidden());
    EXPECT_TRUE(w.BeginStuff().isActive());
    EXPECT_EQ(w.BeginStuff().interval(), 10);

    const std::vector<std::string> names = {"Date", "Time", "Terminal#", "Clerk#", "Cashier#"};
    ASSERT_EQ(w.Rows().size(), names.size());
    for (std::size_t n = 0; n < names.size(); ++n) {
        EXPECT_EQ(w.Rows()[n]->readName(), names[n]);
        EXPECT_FALSE(w.Rows()[n]->CheckBox()->isChecked()) << names[n];
        EXPECT_EQ(w.Rows()[n]->CheckBox()->objectName().toStdString(),
                  "CheckBox1Filter" + std::to_string(n + 1));
    }
    EXPECT_EQ(w.DateRow().readLoText(), "04/25/2025");
    EXPECT_EQ(w.DateRow().readHiText(), "05/02/2025");
    EXPECT_EQ(w.TimeRow().readLoText(), "00:00");
    EXPECT_EQ(w.TimeRow().readHiText(), "23:59");
    EXPECT_EQ(w.DateRow().LoEdit()->EditMask(), "!99/99/9999;1;_");
    EXPECT_EQ(w.TimeRow().LoEdit()->EditMask(), "!99:99;1;_");
    EXPECT_EQ(w.TerminalRow().LoEdit()->maxLength(), 3);
    EXPECT_EQ(w.ClerkRow().HiEdit()->maxLength(), 4);
    EXPECT_EQ(w.CashierRow().LoEdit()->maxLength(), 4);
    EXPECT_EQ(w.TerminalRow().readFieldName(), "TERMINAL_");
    EXPECT_EQ(w.CashierRow().FieldIndex(), -1);
    // The panel after the last row is hidden; panels 1 to 5 hold the rows.
    EXPECT_TRUE(ui::find_control(w, "PanelFilter6").isHidden());
    EXPECT_FALSE(ui::find_control(w, "PanelFilter5").isHidden());
    // No row on: no range labels.
    EXPECT_TRUE(ui::find_control(w, "LabelLowRange").isHidden());
}

struct SavedCase {
    const char* name;
    const char* value; // nullptr: no key
    bool ticked;
    const char* lo;
    const char* hi;
};
void PrintTo(const SavedCase& c, std::ostream* out) {
    *out << c.name;
}

class SavedValueTest : public StoreFixture, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SavedValueTest, ValueOfTheTerminalRow) {
    const SavedCase& c = GetParam();
    platform::IniFile ini(exq());
    ini.WriteString("VUVODEZA", "C1", "0");
    if (c.value) ini.WriteString("VUVODEZA01", "C3", c.value);
    TForm1& w = make_window();
    EXPECT_EQ(w.TerminalRow().CheckBox()->isChecked(), c.ticked);
    EXPECT_EQ(w.TerminalRow().readLoText(), c.lo);
    EXPECT_EQ(w.TerminalRow().readHiText(), c.hi);
    EXPECT_EQ(!w.TerminalRow().LoEdit()->isHidden(), c.ticked);
}

INSTANTIATE_TEST_SUITE_P(Rows, SavedValueTest,
                         ::testing::Values(SavedCase{"OneWithoutSeparator", "1", true, "", ""},
                                           SavedCase{"Off", "0", false, "", ""},
                                           SavedCase{"Missing", nullptr, false, "", ""},
                                           SavedCase{"Separated",
                                                     "1\xC2\xBA"
                                                     "3\xC2\xBA"
                                                     "12",
                                                     true, "3", "12"},
                                           SavedCase{"Commas", "1,4,9", true, "4", "9"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFixture, OffDateRowKeepsItsDefaultsWhenSavedOff) {
    platform::IniFile(exq()).WriteString("VUVODEZA01", "C1", "0");
    TForm1& w = make_window();
    EXPECT_FALSE(w.DateRow().CheckBox()->isChecked());
    EXPECT_EQ(w.DateRow().readLoText(), "04/25/2025");
}

TEST_F(StoreFixture, ViewWritesTheRowsUnderTheChosenSection) {
    TForm1& w = make_window();
    w.ReportChoice().SetItemIndex(1);
    w.TerminalRow().writeChecked(true);
    w.TerminalRow().writeLoText("2");
    w.TerminalRow().writeHiText("9");
    w.TimeRow().writeChecked(true);
    ui::click(ui::control<QAbstractButton>(w, "ButtonView"));
    const std::string expected = "[VUVODEZA]\r\nC1=1\r\n\r\n[VUVODEZA02]\r\nC1=0\r\nC2=1\xBA"
                                 "00:00\xBA"
                                 "23:59\r\n"
                                 "C3=1\xBA"
                                 "2\xBA"
                                 "9\r\nC4=0\r\nC5=0\r\n";
    EXPECT_EQ(testsupport::read_whole_file(exq()), expected);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(built.print_flag, 0);
}

TEST_F(StoreFixture, PrintRunsWithThePrintFlag) {
    TForm1& w = make_window();
    ui::click(ui::control<QAbstractButton>(w, "ButtonPrint"));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(built.print_flag, 1);
    EXPECT_TRUE(platform::IniFile(exq()).ValueExists("VUVODEZA01", "C5"));
}

struct SelectionCase {
    const char* name;
    // Rows ticked with their texts: Date, Time, Terminal#, Clerk#.
    bool date_on;
    const char* date_lo;
    const char* date_hi;
    bool time_on;
    bool terminal_on;
    const char* terminal_lo;
    const char* terminal_hi;
    bool clerk_on;
    const char* clerk_lo;
    const char* clerk_hi;
    // The selection expected.
    int terminal_low, terminal_high, all_terminals;
    int date_off, time_off;
    double from, to;
    int clerk_off, clerk_low, clerk_high;
};
void PrintTo(const SelectionCase& c, std::ostream* out) {
    *out << c.name;
}

const double kMay1 = platform::encode_date(2025, 5, 1);
const double kMay2 = platform::encode_date(2025, 5, 2);
const double kEnd = platform::encode_time(23, 59, 0);

class SelectionTest : public StoreFixture, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, RowsBecomeTheRunsSelection) {
    const SelectionCase& c = GetParam();
    TForm1& w = make_window();
    auto set = [](storetally::TFilterGroupInfo& row, bool on, const char* lo, const char* hi) {
        row.writeChecked(on);
        if (lo) row.writeLoText(lo);
        if (hi) row.writeHiText(hi);
    };
    set(w.DateRow(), c.date_on, c.date_lo, c.date_hi);
    set(w.TimeRow(), c.time_on, nullptr, nullptr);
    set(w.TerminalRow(), c.terminal_on, c.terminal_lo, c.terminal_hi);
    set(w.ClerkRow(), c.clerk_on, c.clerk_lo, c.clerk_hi);
    const SummarySelection s = w.MakeSelection(0);
    EXPECT_EQ(s.terminal_low, c.terminal_low);
    EXPECT_EQ(s.terminal_high, c.terminal_high);
    EXPECT_EQ(s.all_terminals, c.all_terminals);
    EXPECT_EQ(s.date_off, c.date_off);
    EXPECT_EQ(s.time_off, c.time_off);
    EXPECT_NEAR(s.from, c.from, 1e-7);
    EXPECT_NEAR(s.to, c.to, 1e-7);
    EXPECT_EQ(s.clerk_off, c.clerk_off);
    EXPECT_EQ(s.clerk_low, c.clerk_low);
    EXPECT_EQ(s.clerk_high, c.clerk_high);
    EXPECT_EQ(s.cashier_off, 1);
    EXPECT_EQ(s.cashier_high, 9999);
}

INSTANTIATE_TEST_SUITE_P(Rows, SelectionTest,
                         ::testing::Values(SelectionCase{"NothingTicked",
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         false,
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         1,
                                                         30,
                                                         1,
                                                         1,
                                                         1,
                                                         0,
                                                         0,
                                                         1,
                                                         1,
                                                         9999},
                                           SelectionCase{"TerminalEmptyEdits",
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         false,
                                                         true,
                                                         "",
                                                         "",
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         1,
                                                         30,
                                                         0,
                                                         1,
                                                         1,
                                                         0,
                                                         0,
                                                         1,
                                                         1,
                                                         9999},
                                           SelectionCase{"TerminalBoundsClamped",
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         false,
                                                         true,
                                                         "0",
                                                         "45",
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         1,
                                                         30,
                                                         0,
                                                         1,
                                                         1,
                                                         0,
                                                         0,
                                                         1,
                                                         1,
                                                         9999},
                                           SelectionCase{"DateAndTime",
                                                         true,
                                                         "05/01/2025",
                                                         "05/02/2025",
                                                         true,
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         1,
                                                         30,
                                                         1,
                                                         0,
                                                         0,
                                                         kMay1,
                                                         kMay2 + kEnd,
                                                         1,
                                                         1,
                                                         9999},
                                           SelectionCase{"DateHighStillBlank",
                                                         true,
                                                         "05/01/2025",
                                                         "05/__/____",
                                                         false,
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         1,
                                                         30,
                                                         1,
                                                         1,
                                                         1,
                                                         0,
                                                         0,
                                                         1,
                                                         1,
                                                         9999},
                                           SelectionCase{
                                               "OnlyTime", false, nullptr, nullptr, true, false, nullptr,
                                               nullptr,    false, nullptr, nullptr, 1,    30,    1,
                                               1,          0,     0,       kEnd,    1,    1,     9999},
                                           SelectionCase{"ClerkNotANumber",
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         false,
                                                         false,
                                                         nullptr,
                                                         nullptr,
                                                         true,
                                                         "abc",
                                                         "12",
                                                         1,
                                                         30,
                                                         1,
                                                         1,
                                                         1,
                                                         0,
                                                         0,
                                                         0,
                                                         1,
                                                         12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFixture, KeyRuleOfTheNumericEdits) {
    TForm1& w = make_window();
    w.show();
    w.TerminalRow().writeChecked(true);
    w.TimeRow().writeChecked(true);
    for (ui::MaskEdit* edit : {w.TerminalRow().LoEdit(), w.TerminalRow().HiEdit()}) {
        edit->clear();
        ui::set_focus(*edit);
        ui::type_text(*edit, "a7b8");
        EXPECT_EQ(edit->text().toStdString(), "78");
        ui::press_key(*edit, ui::vk::Back);
        EXPECT_EQ(edit->text().toStdString(), "7");
    }
    ui::MaskEdit& time = *w.TimeRow().LoEdit();
    ui::set_focus(time);
    time.setCursorPosition(0);
    ui::type_text(time, "1");
    EXPECT_EQ(time.Text(), "10:00");
    EXPECT_TRUE(storetally::drops_key('a'));
    EXPECT_FALSE(storetally::drops_key('7'));
    EXPECT_FALSE(storetally::drops_key(8));
}

TEST_F(StoreFixture, TickingARowShowsItsEditsAndTheRangeLabels) {
    TForm1& w = make_window();
    w.show();
    ui::click(*w.ClerkRow().CheckBox());
    EXPECT_TRUE(w.ClerkRow().LoEdit()->isVisible());
    EXPECT_TRUE(ui::find_control(w, "LabelHighRange").isVisible());
    ui::click(*w.ClerkRow().CheckBox());
    EXPECT_FALSE(w.ClerkRow().LoEdit()->isVisible());
    EXPECT_FALSE(ui::find_control(w, "LabelHighRange").isVisible());
}

TEST_F(StoreFixture, SignInRunsFromTheTimerAndCancelClosesTheWindow) {
    TForm1& w = make_window();
    w.Show();
    sign_in_answer = 0;
    QElapsedTimer waited;
    waited.start();
    while (sign_ins == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(sign_ins, 1);
    for (int i = 0; i < 20 && window; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(StoreFixture, SignInAnswersAndTheMissingUserTable) {
    TForm1& w = make_window();
    w.BeginStuff().stop();
    sign_in_answer = 5;
    EXPECT_EQ(w.SignIn(), 5);
    sign_in_answer = -1;
    EXPECT_EQ(w.SignIn(), -1);
    const auto errors = scripted.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "ERROR: BSEC.SYS not installed.");
}

TEST_F(StoreFixture, ClosingBeforeTheSignInRestartsIt) {
    TForm1& w = make_window();
    w.Show();
    w.BeginStuff().stop();
    may_exit_answer = -1;
    EXPECT_FALSE(w.Close());
    EXPECT_TRUE(w.BeginStuff().isActive());
    EXPECT_FALSE(window.isNull());
    w.BeginStuff().stop();
    may_exit_answer = 1;
    EXPECT_TRUE(w.Close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(logs.back(), "TForm1->FormDestroy");
}

TEST_F(StoreFixture, MissingProfileTableClosesTheOthersAndShowsTheWindowAgain) {
    std::remove((data + "/PROFILE.DEF").c_str());
    TForm1& w = make_window();
    w.Show();
    w.BeginStuff().stop();
    scripted.expect(ui::ModalResult::OK);
    EXPECT_EQ(w.RunStoreSummary(0), -1);
    const auto errors = scripted.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_EQ(errors[0].text, "Couldnt Open PROFILE File");
    EXPECT_TRUE(errors[0].buttons.has(ui::ModalResult::Cancel));
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(w.isVisible());
    // The three tables were closed: every slot of the layer is free again.
    int count = 0;
    for (int h = 0; h < reg::kBpMaxFiles; ++h) {
        try {
            layer.bp_record_size(h);
            ++count;
        } catch (const std::exception&) {
        }
    }
    EXPECT_EQ(count, 0);
}

TEST_F(StoreFixture, RunOpensTheFourTablesAndClosesThemAfter) {
    TForm1& w = make_window();
    w.Show();
    w.BeginStuff().stop();
    EXPECT_EQ(w.RunStoreSummary(1), 7);
    ASSERT_EQ(open_during_build.size(), 4u);
    for (int slot : open_during_build)
        EXPECT_GE(slot, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(context.alternate_dirs());
}

TEST_F(StoreFixture, PrinterSetupOpensTheDialogOfTheProgramsPrinter) {
    platform::report::TPrinter printer(std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Front", "Back"}, "Front", dir.path()));
    storetally::StoreTallyServices s = services();
    s.printer = &printer;
    window = new TForm1(std::move(s));
    window->BeginStuff().stop();
    scripted.expect_dialog([](QDialog& d) {
        EXPECT_NE(dynamic_cast<platform::report::TPrinterSetupDialog*>(&d), nullptr);
        return ui::ModalResult::Cancel;
    });
    ui::click(ui::control<QAbstractButton>(*window, "ButtonPrinterSetup"));
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Dialog).size(), 1u);
}

TEST_F(StoreFixture, ResizeGivesTheMiddleStatusPanelWhatIsLeft) {
    TForm1& w = make_window();
    w.BeginStuff().stop();
    // The last panel is as wide as "Ver 1.0 beta " needs; what that takes beyond its 50
    // pixels comes off the middle panel too.
    const QLabel* version = w.findChild<QLabel*>("StatusPanel3");
    ASSERT_NE(version, nullptr);
    EXPECT_GE(version->width(), version->sizeHint().width());
    const int beyond = std::max(0, version->width() - 50);
    w.resize(600, 500);
    w.FormResize();
    EXPECT_EQ(w.StatusWidth(1), 600 - 70 - 3 * 3 - 250 - beyond);
    w.resize(300, 500); // nothing left: unchanged
    w.FormResize();
    EXPECT_EQ(w.StatusWidth(1), 600 - 70 - 3 * 3 - 250 - beyond);
}

TEST(FilterValues, SavedRowValueAndBounds) {
    EXPECT_EQ(storetally::saved_row_value(false, "1", "2"), "0");
    EXPECT_EQ(storetally::saved_row_value(true, "1  ", "20 "), "1\xC2\xBA"
                                                               "1\xC2\xBA"
                                                               "20");
    EXPECT_EQ(storetally::bound_number(" 12 ", 1), 12);
    EXPECT_EQ(storetally::bound_number("abc", 1), 1);
    EXPECT_EQ(storetally::bound_number("", 30), 30);
    platform::TDateTime t = 0;
    EXPECT_TRUE(storetally::read_time_text("23:59", t));
    EXPECT_NEAR(t, platform::encode_time(23, 59, 0), 1e-9);
    EXPECT_FALSE(storetally::read_time_text("__:__", t));
    EXPECT_FALSE(storetally::read_time_text("25:00", t));
}

} // namespace storetally_test
