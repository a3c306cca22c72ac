// The sales summary window built offscreen over a store on disk: its controls, the start-up
// values, the command line and the unattended run on the fixed clock, the placement over the
// caller, the boxes' rules through clicks and the saved choices of a new start.
#include "salesdigest/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "digest_store.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form_driver.h"
#include "salesdigest/report_query.h"
#include "salesdigest/sales_file.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/storetag.h"
#include "shared/setup/test_setup.h"

namespace salesdigest_test {

namespace {

namespace ui = platform::ui;
using salesdigest::ReportOutput;
using salesdigest::TForm1;

struct OutputRun {
    ReportOutput output;
    std::string file;
    bool operator==(const OutputRun&) const = default;
};

// The fixture builds the window only when a test calls make(). Files, `setup` and `unattended`
// therefore have to be arranged before that call to take part in the start.
class WindowTest : public DigestStore {
protected:
    std::vector<OutputRun> runs;
    // Read by the sign-in callback when the window asks, not copied when the services are put
    // together.
    salesdigest::SignInAnswer sign_in_answer;
    bool unattended = false;
    // A QPointer turns null when its window is destroyed, so the deletes in make() and TearDown()
    // are harmless both before the first window and after one that is already gone.
    QPointer<TForm1> window;

    void SetUp() override {
        DigestStore::SetUp();
        write_layout(kTwoOrders);
    }
    void TearDown() override {
        // The window goes first, while the store it was built over and the fixture members its
        // callbacks use still exist.
        delete window.data();
        DigestStore::TearDown();
    }
    // Builds a window with the given command line, with the program name left out. The preceding
    // window is deleted first, so a reference from an earlier call dangles after the next one; a
    // test that starts twice must take the new reference.
    TForm1& make(std::vector<std::string> args = {}) {
        delete window.data();
        salesdigest::DigestServices services{setup, scripted, clock};
        services.args = std::move(args);
        services.current_directory = run;
        services.unattended = unattended;
        // The real setup check runs here, so start-up values come from the files a test wrote
        // rather than from canned answers.
        services.setup_check = [](shared::SetupContext& ctx, ui::UiService& service) {
            shared::TestSetup(ctx, service);
        };
        services.companion_sign_in = [this](shared::SetupContext&) { return sign_in_answer; };
        // Records the output and file name and reports success without producing anything. That
        // makes `runs` the proof of what the window started, and a true result lets the window
        // carry on as after a good report.
        services.run_report = [this](TForm1&, ReportOutput output, const std::string& file) {
            runs.push_back({output, file});
            return true;
        };
        window = new TForm1(std::move(services));
        return *window;
    }
    // Tests name this file on the command line as "daily" or "daily.rep"; both lead to daily.ini
    // in the work directory.
    void write_definition(const std::string& text = "[salesdigest]\r\nC1=0\r\n") {
        testsupport::write_text_file(work + "/daily.ini", text);
    }
    // The texts of the error boxes in the order they were shown. The recorder keeps them across
    // windows until scripted.clear().
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : scripted.calls_of(ui::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }
};

TEST_F(WindowTest, NoArgumentsOpensTheDefaultPageWithoutATimerOrARun) {
    TForm1& w = make();
    EXPECT_EQ(w.width(), 703);
    EXPECT_EQ(w.height(), 515);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(w.PageControl1->currentWidget(), w.Default);
    EXPECT_EQ(w.PageControl1->count(), 3);
    EXPECT_EQ(w.QReportPage->objectName().toStdString(), "QReportPage");
    EXPECT_FALSE(w.Timer().isActive());
    EXPECT_EQ(w.Timer().interval(), 50);
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(w.EndRequested());
    EXPECT_EQ(w.WorkDir(), work);
    EXPECT_EQ(w.RepIniFile(), "salesdigest.INI");
    EXPECT_EQ(w.ClientName(), "none");
    EXPECT_EQ(w.UserTableName(), "USER.DBF");
    // The first 12 characters are exactly the length of "Corner Store", so this checks the start
    // of the caption and the next line a later part.
    EXPECT_EQ(w.Caption().substr(0, 12), "Corner Store");
    EXPECT_NE(w.Caption().find("Store Desk - [Sales Summary Report]"), std::string::npos);
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {{"Panel2Button1", "View"},
                   {"Panel2Button2", "Print"},
                   {"bbtnPdf", "PDF"},
                   {"btnPrintToFile", "Print To File"},
                   {"bbtnExportToExcel", "Export to Excel"},
                   {"Button1", "Printer Setup"},
                   {"BitBtn1", "Close"}};
    // Controls are looked up by object name, as a form driver would do it, so renaming a control
    // breaks this list even where its member stays the same.
    for (const auto& b : buttons)
        EXPECT_EQ(ui::shown_text(ui::find_control(w, b.name)), b.text) << b.name;
    for (const char* name : {"CheckBox1Filter1", "MaskEdit1Filter10", "MaskEdit2Filter3", "PanelFilter2",
                             "Panel15CheckBox1", "Panel19CheckBox2", "TransCheckBox4", "chkbxTenderType12",
                             "GroupBox2CheckBox1", "chkbxAllTenderTypes", "dateComboBox", "lowDatePicker",
                             "highDatePicker", "chkbxExcludeStaffPurchases", "CheckBox1"})
        EXPECT_NO_THROW(ui::find_control(w, name)) << name;
    EXPECT_EQ(w.dateComboBox->currentText().toStdString(), "Select Range");
    EXPECT_EQ(w.dateComboBox->count(), 5);
    EXPECT_EQ(w.chkbxTenderType[0]->text().toStdString(), "CASH");
    EXPECT_EQ(w.chkbxTenderType[11]->property("Tag").toInt(), 11);
    // Four built-in filters: rows 5 to 10 are cut off, the first order shows two levels.
    EXPECT_FALSE(w.PanelFilter[3]->isHidden());
    // isHidden() tells whether a control itself was hidden. isVisible() would not do here, since
    // it is false for every child of a window that has not been shown, and this one never is.
    EXPECT_TRUE(w.PanelFilter[4]->isHidden());
    // PanelFilter[4] is row 5, the first hidden one. Its top edge is where the shown rows end, and
    // the panel around them stops 2 pixels below it.
    EXPECT_EQ(w.Panel3->height(), w.PanelFilter[4]->y() + 2);
    EXPECT_EQ(w.ComboBox3->ItemCount(), 2);
    EXPECT_EQ(w.ComboBox3->Items(1), "By Date");
    EXPECT_FALSE(w.PanelLevel[1]->isHidden());
    EXPECT_TRUE(w.PanelLevel[2]->isHidden());
    EXPECT_EQ(w.PanelLevelCheckBox1[1]->text().toStdString(), "Clerk");
    // The same cut for the levels: the box ends where the third level, the first hidden one, would
    // begin.
    EXPECT_EQ(w.GroupBox1->height(), w.PanelLevel[2]->y());
    EXPECT_EQ(w.GroupBox2->y(), w.Panel2->y() - w.GroupBox2->height() - 12);

    // Choosing the second order shows one level.
    w.ComboBox3->SetItemIndex(1);
    // The handler is called by the test itself, so the check does not depend on whether a
    // selection made from code raises the change.
    w.ComboBox3Change();
    EXPECT_TRUE(w.PanelLevel[1]->isHidden());
    EXPECT_EQ(w.PanelLevelCheckBox1[0]->text().toStdString(), "Date");
    // The Tag follows the chosen order's index, here 1.
    EXPECT_EQ(w.ComboBox3->property("Tag").toInt(), 1);
}

TEST_F(WindowTest, StartUpValuesFollowTheStoresFiles) {
    // Without an alternate data directory the work directory falls back to the current one, "run".
    // A head office start changes the layout file, the user table and the Store filter together.
    // The client name keeps its outer blanks in ClientName(), yet still brings the Shift# filter.
    const struct {
        const char* name;
        bool with_work;     // the alternate data directory is named
        bool head_office;   // HeadOffice=1 in the system INI (STAFF.DEF is in the data folder)
        bool language;      // salesdigest.ENG in the data folder
        const char* client; // storedesk.ini's client name, "" no file
        const char* work_dir;
        const char* layout;
        const char* user_table;
        const char* client_name;
        bool shift_filter;
    } cases[] = {
        {"store", true, false, false, "", "work", "salesdigest.INI", "USER.DBF", "none", false},
        {"no_work_dir", false, false, false, "", "run", "salesdigest.INI", "USER.DBF", "none", false},
        {"head_office", true, true, true, "", "work", "salesdigest.ENG", "STAFF.DBF", "none", false},
        {"greywold", true, false, false, " Greywold Parks ", "work", "salesdigest.INI", "USER.DBF",
         " Greywold Parks ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_systag(c.with_work);
        write_system_ini(c.head_office ? "HeadOffice=1\r\n" : "");
        // Removing a file that is not there only returns false, so the first case passes here too.
        // Without the removal, a layout from an earlier case would decide a later one.
        std::filesystem::remove(data + "/salesdigest.ENG");
        if (c.language) testsupport::write_text_file(data + "/salesdigest.ENG", kTwoOrders);
        std::filesystem::remove(prog + "/storedesk.ini");
        if (*c.client)
            testsupport::write_text_file(prog + "/storedesk.ini",
                                         std::string("[client]\r\nname=") + c.client + "\r\n");
        // A fresh context keeps values left by the preceding start out of this one. It also loses
        // the two paths, which is why they are set again before make().
        setup = shared::SetupContext();
        setup.current_directory = run;
        setup.program_file = prog + "/salesdigest";
        TForm1& w = make();
        EXPECT_EQ(w.WorkDir(), dir.file(c.work_dir));
        EXPECT_EQ(w.RepIniFile(), c.layout);
        EXPECT_EQ(w.UserTableName(), c.user_table);
        EXPECT_EQ(w.UserTable().TableName(), c.user_table);
        EXPECT_EQ(w.UserTable().DatabaseName(), w.Services().setup.DataDir);
        EXPECT_EQ(w.ClientName(), c.client_name);
        // FilterGroupIndex() gives a negative number for a filter the layout lacks, so the
        // comparison with 0 turns it into the yes or no of the case.
        EXPECT_EQ(w.Settings().FilterGroupIndex("Shift#") >= 0, c.shift_filter);
        EXPECT_EQ(w.Settings().FilterGroupIndex("Store") >= 0, c.head_office);
    }
}

TEST_F(WindowTest, TheDatePickersWriteTheDateFilter) {
    TForm1& w = make();
    w.lowDatePicker->setDate(QDate(2020, 1, 1));
    // The press is made by hand and delivered with sendEvent(), which returns after the picker has
    // handled it, so the date can be checked on the next line without an event loop.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w.lowDatePicker, &press);
    EXPECT_EQ(w.lowDatePicker->date(), QDate(2024, 3, 15)); // a click first sets today
    // setDate() alone is not relied on to reach the filter; the change handlers called below copy
    // the dates. Month and day come out with two digits, as the edit mask needs: February 3
    // becomes 02/03/2024.
    w.lowDatePicker->setDate(QDate(2024, 2, 3));
    w.lowDatePickerChange();
    w.highDatePicker->setDate(QDate(2024, 2, 9));
    w.highDatePickerChange();
    EXPECT_EQ(w.MaskEdit1Filter[0]->Text(), "02/03/2024");
    EXPECT_EQ(w.MaskEdit2Filter[0]->Text(), "02/09/2024");
}

TEST_F(WindowTest, OneArgumentLoadsTheDefinitionAndStartsNothing) {
    // The defaults ask for order 0 and the definition for order 1. The selected index 1 below thus
    // shows that the definition wins over the saved defaults.
    write_defaults("[salesdigest]\r\nC1=0\r\nC2=0\r\n");
    write_definition("[salesdigest]\r\nC1=1\r\n[salesdigest02]\r\nA1=0\r\n");
    // The extension given is .rep, but the definition on disk is daily.ini: the window swaps the
    // extension. With no date arguments it only loads the choices and waits for the user.
    TForm1& w = make({"daily.rep"});
    EXPECT_FALSE(w.Timer().isActive());
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(w.EndRequested());
    EXPECT_EQ(w.ComboBox3->ItemIndex(), 1);
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.PanelLevelCheckBox1[0]->isChecked());
    EXPECT_TRUE(w.PanelLevelCheckBox2[0]->isChecked());
    EXPECT_TRUE(errors().empty());
}

// One command line with the state expected after the start and after the timer. Both run lists are
// compared with all runs so far, and each case fills just one of them: either the output runs
// while the window is built, or it waits for the timer.
struct UnattendedCase {
    const char* name;
    std::vector<std::string> args;
    const char* output_type; // Output_Type of DEFAULT.EXQ, "" none
    bool date_checked;
    const char* low;
    const char* high;
    std::vector<OutputRun> at_start;
    std::vector<OutputRun> after_timer; // empty: no timer
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UnattendedCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const UnattendedCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds GetParam() to a fixture that already derives from testing::Test, which
// TestWithParam could not do without a second copy of that base.
class UnattendedRunTest : public WindowTest, public ::testing::WithParamInterface<UnattendedCase> {};

TEST_P(UnattendedRunTest, TicksTheDateFilterAndRunsTheOutput) {
    const UnattendedCase& c = GetParam();
    if (*c.output_type)
        write_defaults(std::string("[ReportsBatch]\r\nOutput_Type=") + c.output_type + "\r\n");
    write_definition();
    TForm1& w = make(c.args);
    bo::TFilterGroupInfo* date = w.FilterGroup(w.Settings().FilterGroupIndex("Date"));
    // The checks below go through this pointer, so a layout without a Date filter ends the test
    // here instead of crashing it.
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->readChecked(), c.date_checked);
    EXPECT_EQ(date->readLoText(), c.low);
    EXPECT_EQ(date->readHiText(), c.high);
    EXPECT_EQ(runs, c.at_start);
    // The output already ran during the start, so there must be no timer left that could run it a
    // second time, and the program asks to end at once.
    if (c.after_timer.empty()) {
        EXPECT_FALSE(w.Timer().isActive());
        EXPECT_TRUE(w.EndRequested());
        return;
    }
    EXPECT_TRUE(w.Timer().isActive());
    EXPECT_FALSE(w.EndRequested());
    // Shown first so that the isVisible() check further down means something: it can then be false
    // only because the timer's handler hid the window.
    w.Show();
    // Called directly instead of waiting for the 50 ms interval. The handler has to stop the
    // timer, or the report would start again on the next tick.
    w.Timer1Timer();
    EXPECT_FALSE(w.Timer().isActive());
    EXPECT_EQ(runs, c.after_timer);
    EXPECT_TRUE(w.EndRequested());
    EXPECT_FALSE(w.isVisible());
    // Reading element 0 is valid because the cases with an empty list returned above.
    if (c.after_timer[0].output == ReportOutput::PrintToFile) {
        EXPECT_EQ(w.btnPrintToFile->property("Tag").toInt(), 2);
    }
    // The run saved its choices like every report run.
    EXPECT_NE(defaults_text().find("C1=1\xBA"), std::string::npos);
}

// The fixed clock stands at 03/15/2024, so "lastmonth" is 02/01 to 02/29 of a leap year and
// "yesterday" is 03/14. A fourth argument "print" prints at the start, and "Weekly" after two
// dates writes Weekly.pdf at the start. Otherwise, as with "screen", the timer runs the output
// picked by Output_Type: none views, 2 prints to file, 3 prints. An unknown keyword still ticks
// the date filter but leaves both mask texts blank. The names become part of the test names, so
// they must be unique.
INSTANTIATE_TEST_SUITE_P(CommandLines, UnattendedRunTest,
                         ::testing::Values(UnattendedCase{"lastmonth_view",
                                                          {"daily", "/d", "lastmonth"},
                                                          "",
                                                          true,
                                                          "02/01/2024",
                                                          "02/29/2024",
                                                          {},
                                                          {{ReportOutput::View, ""}}},
                                           UnattendedCase{"print_to_file",
                                                          {"daily", "/d", "today"},
                                                          "2,C:\\OUT",
                                                          true,
                                                          "03/15/2024",
                                                          "03/15/2024",
                                                          {},
                                                          {{ReportOutput::PrintToFile, ""}}},
                                           UnattendedCase{"other_type_prints",
                                                          {"daily", "/d", "yesterday", "screen"},
                                                          "3",
                                                          true,
                                                          "03/14/2024",
                                                          "03/14/2024",
                                                          {},
                                                          {{ReportOutput::Print, ""}}},
                                           UnattendedCase{"unknown_keyword",
                                                          {"daily", "/d", "someday"},
                                                          "",
                                                          true,
                                                          "  /  /    ",
                                                          "  /  /    ",
                                                          {},
                                                          {{ReportOutput::View, ""}}},
                                           UnattendedCase{"print",
                                                          {"daily", "/d", "today", "print"},
                                                          "",
                                                          true,
                                                          "03/15/2024",
                                                          "03/15/2024",
                                                          {{ReportOutput::Print, ""}},
                                                          {}},
                                           UnattendedCase{"pdf",
                                                          {"daily", "03/01/2024", "03/07/2024", "Weekly"},
                                                          "",
                                                          true,
                                                          "03/01/2024",
                                                          "03/07/2024",
                                                          {{ReportOutput::Pdf, "Weekly.pdf"}},
                                                          {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The switch is matched by case. "/D" is not "/d", so the two arguments are taken as the low and
// high date texts as they stand, and "today" is not turned into a date.
TEST_F(WindowTest, AnUpperCaseSwitchIsTheLowDateText) {
    write_definition();
    TForm1& w = make({"daily", "/D", "today"});
    EXPECT_EQ(w.setParamDate(), (salesdigest::DateRange{"/D", "today"}));
}

TEST_F(WindowTest, ABadDefinitionShowsTheErrorAndSkipsTheRest) {
    // The first two cases need daily.ini to be absent, and the last one writes it without removing
    // it, so a case for the missing file has to come before it.
    const struct {
        const char* name;
        bool unattended;
        bool written;
    } cases[] = {{"missing_interactive", false, false},
                 {"missing_unattended", true, false},
                 {"bad_number_unattended", true, true}};
    // A missing file is one message, naming the file where the run looked for it.
    const std::string missing = "Report definition " + work + "/daily.ini not found";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records collect over several windows. Without clearing them the second case would
        // count two errors instead of one.
        scripted.clear();
        runs.clear();
        // make() copies the flag into the services, so it is set before the call.
        unattended = c.unattended;
        if (c.written) write_definition("[salesdigest]\r\nC1=x\r\n");
        // With a good definition this command line prints during the start, as the "print" case
        // above shows. An empty `runs` therefore means that the error stopped it.
        TForm1& w = make({"daily", "/d", "today", "print"});
        ASSERT_EQ(errors().size(), 1u);
        if (c.written) {
            // A bad value is reported with the file and the key, so the user can find the entry to
            // correct.
            EXPECT_NE(errors()[0].find(work + "/daily.ini"), std::string::npos) << errors()[0];
            EXPECT_NE(errors()[0].find("C1"), std::string::npos);
        } else {
            EXPECT_EQ(errors()[0], missing);
        }
        EXPECT_TRUE(runs.empty());
        EXPECT_FALSE(w.Timer().isActive());
        // An attended window stays open after the message, while an unattended one has nobody to
        // close it and ends as failed.
        EXPECT_EQ(w.EndRequested(), c.unattended);
        EXPECT_EQ(w.Failed(), c.unattended);
        // The date filter is still unticked, so the "/d today" part of the command line was not
        // applied after the error.
        EXPECT_FALSE(w.FilterGroup(0)->readChecked());
    }
}

TEST_F(WindowTest, ASignInThatEndsTheStart) {
    // Cancelling is the user's choice and ends the start without a failure; a refusal ends it as
    // failed. When no sign-in is available the window starts as if the user had signed in.
    const struct {
        salesdigest::SignInAnswer::Kind kind;
        bool ends;
        bool failed;
    } cases[] = {{salesdigest::SignInAnswer::Kind::NotAvailable, false, false},
                 {salesdigest::SignInAnswer::Kind::SignedIn, false, false},
                 {salesdigest::SignInAnswer::Kind::Cancelled, true, false},
                 {salesdigest::SignInAnswer::Kind::Refused, true, true}};
    for (const auto& c : cases) {
        sign_in_answer = {c.kind, 7};
        TForm1& w = make();
        EXPECT_EQ(w.EndRequested(), c.ends);
        EXPECT_EQ(w.Failed(), c.failed);
        // A start that ends at the sign-in stops before the settings exist, so HasSettings() has
        // to be asked before they are used.
        EXPECT_EQ(w.HasSettings(), !c.ends);
    }
}

TEST_F(WindowTest, PlacedOverTheCallerOfTheLaunchRecord) {
    shared::TLRUNTag record(run, shared::kLRUNFileName);
    // The buffer is allocated before the fields are written into it, and Post() then puts the
    // record on disk in the directory that make() hands over as the current one.
    record.AllocBuf(shared::kLRUNTagSize);
    record.writeLeft(100);
    record.writeTop(0);
    record.writeWidth(800);
    record.writeHeight(600);
    ASSERT_TRUE(record.Post());
    // Across, 100 + (800 - 703) / 2 = 148.5 rounds to the even 148. Down, a height of 540 would
    // centre at (600 - 540) / 2 = 30, and the top is expected to be held at 40 instead.
    const salesdigest::Placement placement = salesdigest::caller_placement(run, 703, 540);
    EXPECT_TRUE(placement.move);
    EXPECT_EQ(placement.left, 148);
    EXPECT_EQ(placement.top, 40);
    TForm1& w = make();
    EXPECT_EQ(w.x(), 148);
    EXPECT_EQ(w.y(), 42); // (600 - 515) / 2 = 42.5, halves to even
}

TEST_F(WindowTest, TheShortDateFormatGetsFourDigitYears) {
    // Only a two-digit year at the end is widened: M/d/yy becomes M/d/yyyy, while a format that
    // already has four digits or begins with yy stays as it is.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"M/d/yy", "M/d/yyyy"}, {"dd/MM/yyyy", "dd/MM/yyyy"}, {"yy/MM/dd", "yy/MM/dd"}};
    for (const auto& c : cases) {
        setup.ShortDateFormat = c.before;
        TForm1& w = make();
        EXPECT_EQ(w.ShortDateFormat(), c.after);
    }
}

TEST_F(WindowTest, TypeAndTenderBoxesFollowTheirRulesWhenClicked) {
    TForm1& w = make();
    w.Show();
    EXPECT_TRUE(w.GroupBox2CheckBox1->isChecked());
    // The type boxes start ticked, so this click unticks one. The box for all types follows, the
    // other types keep their ticks, and ticking the last missing one brings the box for all back.
    ui::click(*w.TransCheckBox[0]);
    EXPECT_FALSE(w.GroupBox2CheckBox1->isChecked());
    EXPECT_TRUE(w.TransCheckBox[1]->isChecked());
    ui::click(*w.TransCheckBox[0]);
    EXPECT_TRUE(w.GroupBox2CheckBox1->isChecked());

    // The tender boxes start unticked, the other way round from the types. Eleven of twelve are
    // not yet all; only the twelfth click ticks the box for all, and unticking that box clears the
    // single ones.
    for (int n = 0; n < 11; ++n)
        ui::click(*w.chkbxTenderType[n]);
    EXPECT_FALSE(w.chkbxAllTenderTypes->isChecked());
    ui::click(*w.chkbxTenderType[11]);
    EXPECT_TRUE(w.chkbxAllTenderTypes->isChecked());
    ui::click(*w.chkbxAllTenderTypes);
    EXPECT_FALSE(w.chkbxTenderType[5]->isChecked());

    // A filter row shows its fields while checked; the date row brings the range list along.
    EXPECT_TRUE(w.LabelLowRange->isHidden());
    ui::click(*w.CheckBox1Filter[0]);
    EXPECT_FALSE(w.MaskEdit1Filter[0]->isHidden());
    EXPECT_FALSE(w.dateComboBox->isHidden());
    EXPECT_FALSE(w.LabelLowRange->isHidden());
    // The last of the list's five entries, counted from 0. On the clock's date in 2024 it gives
    // the whole of the year before.
    w.dateComboBoxChange(4);
    EXPECT_EQ(w.MaskEdit1Filter[0]->Text(), "01/01/2023");
    EXPECT_EQ(w.MaskEdit2Filter[0]->Text(), "12/31/2023");
    // A second click unticks the row and has to take back everything the first one showed, the
    // range list included.
    ui::click(*w.CheckBox1Filter[0]);
    EXPECT_TRUE(w.MaskEdit1Filter[0]->isHidden());
    EXPECT_TRUE(w.dateComboBox->isHidden());
}

TEST_F(WindowTest, AReportRunSavesTheChoicesThatANewStartRestores) {
    {
        // This reference lives in its own block because the second make() below deletes the window
        // it names.
        TForm1& w = make();
        w.Show();
        // From here on the test moves single boxes away from their start values. The checks after
        // the restart also look at neighbours that were left alone, which catches choices saved or
        // restored under a shifted index.
        ui::click(*w.CheckBox1Filter[2]);
        ui::type_text(*w.MaskEdit1Filter[2], "12a");
        w.PanelLevelCheckBox2[1]->setChecked(true);
        w.CheckBox1->setChecked(true);
        ui::click(*w.TransCheckBox[2]);
        ui::click(*w.chkbxTenderType[3]);
        // The report run is what saves the choices, so the test makes sure that it took place
        // before it closes the window.
        ui::click(*w.Panel2Button1);
        ASSERT_EQ(runs, (std::vector<OutputRun>{{ReportOutput::View, ""}}));
        w.Close();
    }
    TForm1& w = make();
    EXPECT_TRUE(w.FilterGroup(2)->readChecked());
    EXPECT_EQ(w.FilterGroup(2)->readLoText(), "12"); // the digits filter dropped the letter
    EXPECT_TRUE(w.PanelLevelCheckBox2[1]->isChecked());
    EXPECT_FALSE(w.PanelLevelCheckBox2[0]->isChecked());
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.GroupBox2CheckBox1->isChecked());
    // The click on type 2 unticked it and the click on tender 3 ticked it, since the two groups
    // start from opposite states.
    EXPECT_FALSE(w.TransCheckBox[2]->isChecked());
    EXPECT_TRUE(w.TransCheckBox[3]->isChecked());
    EXPECT_TRUE(w.chkbxTenderType[3]->isChecked());
    EXPECT_FALSE(w.chkbxTenderType[2]->isChecked());
}

// The View button's run builds the work table and the report query through the window's
// tables, progress bar and error box.
TEST_F(WindowTest, ARunBuildsTheWorkTableAndTheQueryThroughTheWindow) {
    {
        // This category marks staff customers. EMP gets it in the customer table below, which
        // makes receipt 2 a staff purchase.
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.writestaffsale_category("STAFF");
        ASSERT_TRUE(store.Post());
    }
    // Adds rows to a table of the store. Value i of a row goes into field i, so a row must have at
    // least as many values as there are field names. Each row is posted on its own, and the table
    // is closed before the report opens it.
    const auto append = [&](const char* table_name, const std::vector<std::vector<std::string>>& rows,
                            const std::vector<std::string>& fields) {
        platform::data::Table table(&clock);
        table.SetDatabaseName(data);
        table.SetTableName(table_name);
        table.Open();
        for (const auto& row : rows) {
            table.Append();
            for (std::size_t i = 0; i < fields.size(); ++i)
                table.FieldByName(fields[i]).SetAsString(row[i]);
            table.Post();
        }
        table.Close();
    };
    append("customer.dbf", {{"EMP", "STAFF"}}, {"CODE", "CATEGORY"});
    append("salesdigest.DBF",
           {{"3", "03/01/2024", "4", ""},
            {"1", "03/01/2024", "2", ""},
            {"2", "03/01/2024", "2", "EMP"},
            {"4", "03/02/2024", "1", ""}},
           {"POSNUM", "JDATE", "CLERK_", "CUSTCODE"});

    std::vector<std::string> rows;
    int progress = -1;
    std::string shown_clerk;
    TForm1& w = make();
    w.Services().run_report = [&](TForm1& form, ReportOutput, const std::string&) {
        // Any result but 1 means that the work table was not built. Returning here keeps the query
        // from being opened over it.
        if (salesdigest::BuildSalesFile(form.Settings(), form.SalesTables(), form.Feedback()) != 1)
            return false;
        progress = form.ProgressBar1->value();
        salesdigest::BuildSQLScript(form.Settings(), form.ReportQuery(), form.Feedback());
        // Brings the settings back to the controls after the script was built, which is how the
        // trimmed clerk text becomes visible: "2   " went in and "2" is read back.
        form.ShowSettings();
        shown_clerk = form.FilterGroup(2)->readLoText();
        form.ReportQuery().Open();
        for (form.ReportQuery().First(); !form.ReportQuery().Eof(); form.ReportQuery().Next())
            rows.push_back(form.ReportQuery().FieldByName("POSNUM").AsString());
        form.ReportQuery().Close();
        return true;
    };
    w.Show();
    w.FilterGroup(0)->writeChecked(true);
    w.FilterGroup(0)->writeLoText("03/01/2024");
    w.FilterGroup(0)->writeHiText("03/01/2024");
    w.FilterGroup(2)->writeChecked(true);
    w.FilterGroup(2)->writeLoText("2   ");
    w.chkbxExcludeStaffPurchases->setChecked(true);
    // No tender is ticked at the start, and a query without any tender gives no rows, so all of
    // them are ticked first.
    ui::click(*w.chkbxAllTenderTypes);
    ui::click(*w.Panel2Button1);
    // The date drops receipt 4 and the staff rule drops receipt 2. Clerks 2 and 4 both pass the
    // lower limit of 2, and clerk 2's receipt 1 sorts before clerk 4's receipt 3.
    EXPECT_EQ(rows, (std::vector<std::string>{"1", "3"})); // by store, clerk, receipt
    EXPECT_EQ(progress, 2);                                // three rows scanned from -1
    EXPECT_EQ(shown_clerk, "2");
    EXPECT_TRUE(errors().empty());
    w.ProgressBar1->setValue(97);
    w.ProgressStep();
    EXPECT_EQ(w.ProgressBar1->value(), 98);
    w.ProgressStep();
    EXPECT_EQ(w.ProgressBar1->value(), 0); // above 98 the bar starts again

    // February has no 30th. The message comes up once and no rows are read, because the run ends
    // at the work table and does not go on to the query, which checks the dates again.
    w.FilterGroup(0)->writeLoText("02/30/2024");
    rows.clear();
    ui::click(*w.Panel2Button1);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Invalid Date: 02/30/2024"}));
    EXPECT_TRUE(rows.empty());
}

} // namespace

} // namespace salesdigest_test
