// The main window's construction: the creation event, the constructor's steps up to the
// start-up message, the show event, the entry line's echo on the pole display, the serial
// work tables, the small probes, and the program entry's single-copy rule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_messages.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/app/register_entry.h"
#include "register/app/siemens_key_filter.h"
#include "register/core/language_block.h"
#include "register/core/register_context.h"
#include "register/sale/sale_hosts.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Counts the start-up messages (1124) the form receives and keeps them from the start-up.
class ConstructionMessageCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != platform::ui::window_message_type(platform::ui::WM_REGISTER_START_UP))
            return false;
        ++count;
        // True ends Qt's delivery here, so the form's own handling of the message does not run.
        // Other event types return false above and reach the form as usual.
        return true;
    }
};

// Records what reaches the pole display.
class ConstructionPoleRecorder : public testsupport::FakeSaleFeatures {
public:
    std::vector<std::pair<int, std::string>> writes;
    int PoleDisplayWrite(reg::RegisterContext&, int row, std::string_view text, bool) override {
        // The text arrives as a view of the caller's memory and is copied, so that the test can
        // compare it after the call is over.
        writes.emplace_back(row, std::string(text));
        return 0;
    }
};

// A language block whose loading text names the file.
std::vector<std::uint8_t> construction_language_block(const std::string& loading) {
    // The zero fill ends the text: the copied characters are followed by zero bytes. The copy has
    // no length check, so the loading text has to fit between its offset and the end of the block.
    std::vector<std::uint8_t> block(5804, 0);
    std::memcpy(block.data() + reg::LanguageBlock::LoadingText, loading.data(), loading.size());
    return block;
}

// Fixture for tests that drive the form step by step. make_form only creates the form and replaces
// its hooks; construct also runs Construct. Tests that need only FormCreate or one helper call
// make_form and then that method. The hooks write to the vectors below, which the test reads
// afterwards.
class MainFormConstructionTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The store's customer file and tables, shared, so that the customer step opens them.
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.make_tables({"CUSTOMER"}, fx.sharedData);
        // The table exists in both directories, so a test that wants the customer file to fail has
        // to remove CUSTOMER.DEF from both.
        fx.make_tables({"CUSTOMER"}, fx.own);
        fx.set_option("Diagnostic", "LogFile", "yes");
        // The flag is also set in memory, because the serial work table tests read the diagnostic
        // log without running Construct or FormCreate.
        context.Options.DiagnosticLog = true;
        launcher = std::make_shared<platform::native::RecordingLauncher>();
    }
    void TearDown() override {
        context.InfoLine.reset();
        // The form ends here, while the vectors its hooks write to still exist. Resetting a form
        // that was never made, or is already gone, does nothing.
        form.reset();
    }
    // The hooks are set here because Construct and FormCreate call them. On a second call the new
    // form would be created before the old one is destroyed, so tests that need two forms reset
    // the first one themselves.
    reg::TForm1& make_form() {
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->launcher = launcher;
        form->processRunning = [this](std::int64_t pid) {
            running_checks.push_back(pid);
            // Only 4242 counts as a running process. A test picks the branch through the handle it
            // writes to the state file: 4242 leads to the wait, 77 does not.
            return pid == 4242;
        };
        form->pauseMs = [this](int ms) { pauses.push_back(ms); };
        form->programChainExit = [this](std::string_view chain) {
            chain_exits.emplace_back(chain);
            // With -1 as the answer, Construct goes on after the exit request. A test that wants
            // the program to end sets this hook to null instead.
            return -1;
        };
        return *form;
    }
    // Settings, options and files have to be in place before this call, since Construct reads
    // them. The same goes for the answers to boxes it will show.
    reg::TForm1& construct(const std::vector<std::string>& arguments = {}) {
        make_form();
        form->Construct(arguments);
        return *form;
    }
    // OK for the next n boxes that ask.
    void answer_boxes(int n) {
        for (int i = 0; i < n; ++i)
            fx.ui.expect(platform::ui::ModalResult::OK);
    }
    // Matches a whole log line, not a part of it. Lines with a varying tail, such as an
    // exception's text, are searched with starts_with in the tests.
    bool logged(std::string_view text) const {
        const auto lines = fx.diagnostic_log_texts();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // Gives the text of the first error box with this caption, or an empty string when there was
    // none. Error boxes with other captions do not count, so a test may see an empty result
    // although another error was shown.
    std::string error_box_text() const {
        for (const auto& call : fx.ui.calls_of(platform::ui::CallKind::Error))
            if (call.caption == "Error Opening Input File") return call.text;
        return {};
    }

    // Shared with the form, so the test can read the recorded calls after Construct has used the
    // launcher.
    std::shared_ptr<platform::native::RecordingLauncher> launcher;
    // Declared before the vectors, so by C++ rules it would be destroyed after them. The reset in
    // TearDown makes sure that the form, whose hooks refer to them, goes first.
    std::unique_ptr<reg::TForm1> form;
    std::vector<std::int64_t> running_checks;
    std::vector<int> pauses;
    std::vector<std::string> chain_exits;
};

// ---- Command line ----

struct CommandLineCase {
    // Also used as the test's name suffix, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> arguments;
    bool deleteHeld;
    bool roa;
    bool frontEnd;
};

// GoogleTest finds this function through the argument's namespace and uses it to print the
// parameter; without it the report would show the raw bytes of the struct.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class MainFormCommandLineTest : public MainFormConstructionTest,
                                public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(MainFormCommandLineTest, FirstParameterSetsTheSwitches) {
    const CommandLineCase& c = GetParam();
    // The stored option says NO, so a true DeleteOnHold can only come from the command line. With
    // \"/doh\" the parameter wins over the option; with the other parameters the NO stays.
    fx.set_option("ON_HOLD", "DELETE_ON_HOLD", "NO");
    construct(c.arguments);
    EXPECT_EQ(context.DeleteHeldOnStart, c.deleteHeld);
    EXPECT_EQ(context.Options.DeleteOnHold, c.deleteHeld);
    EXPECT_EQ(context.RoaMode, c.roa);
    EXPECT_EQ(context.RunFrontEndAtExit, c.frontEnd);
}

// The cases fix how the first parameter is compared. \"/doh\" and \"please\" work in lower and
// upper case, but \"/roa\" works only as \"/ROA\". An unknown parameter leaves the defaults, with
// the front end run at exit. In second_ignored, \"please\" stands second and so does not switch
// the front end off.
INSTANTIATE_TEST_SUITE_P(
    Parameters, MainFormCommandLineTest,
    ::testing::Values(CommandLineCase{"none", {}, false, false, true},
                      CommandLineCase{"doh", {"/doh"}, true, false, true},
                      CommandLineCase{"DOH", {"/DOH"}, true, false, true},
                      CommandLineCase{"roa_lower", {"/roa"}, false, false, true},
                      CommandLineCase{"ROA", {"/ROA"}, false, true, true},
                      CommandLineCase{"please", {"please"}, false, false, false},
                      CommandLineCase{"PLEASE", {"PLEASE"}, false, false, false},
                      CommandLineCase{"other", {"/x"}, false, false, true},
                      CommandLineCase{"second_ignored", {"/x", "please"}, false, false, true}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// ---- Store and terminal values ----

struct CodeLengthCase {
    int stored;
    int expected;
};

void PrintTo(const CodeLengthCase& c, std::ostream* os) {
    *os << c.stored << " gives " << c.expected;
}

class MainFormCodeLengthTest : public MainFormConstructionTest,
                               public ::testing::WithParamInterface<CodeLengthCase> {};

TEST_P(MainFormCodeLengthTest, ProductCodeLengthIsClamped) {
    // The value has to be in the store record before construct, which reads it and puts the result
    // in the context.
    fx.set_store_number(StoreTagField::product_code_length, GetParam().stored);
    construct();
    EXPECT_EQ(context.ProductCodeLength, GetParam().expected);
}

// One case below the range, one above and one inside: 2 is raised to 4, 20 is lowered to 16, and
// 10 stays as it is.
INSTANTIATE_TEST_SUITE_P(Lengths, MainFormCodeLengthTest,
                         ::testing::Values(CodeLengthCase{2, 4}, CodeLengthCase{20, 16},
                                           CodeLengthCase{10, 10}),
                         [](const ::testing::TestParamInfo<CodeLengthCase>& info) {
                             // A test name may not contain blanks, so the suffix is joined with an
                             // underscore, for example \"stored_20\".
                             return "stored_" + std::to_string(info.param.stored);
                         });

TEST_F(MainFormConstructionTest, EmptyDescriptorLoadsTheDefaultLanguageBlock) {
    // The same block goes to both directories, so the result does not depend on which one is
    // searched first. The check on the path looks only at its end for the same reason.
    for (const std::string& dir : {fx.own, fx.sharedData})
        fx.write_file(dir, "I_REG.E40", construction_language_block("Loading E40"));
    construct();
    EXPECT_TRUE(context.LanguageTexts.path().ends_with("I_REG.E40")) << context.LanguageTexts.path();
    EXPECT_FALSE(context.data().french_dates());
    // The loading panel shows the block's loading text, in front.
    EXPECT_EQ(platform::trim(form->Panel_LoadingMessage->Caption()), "Loading E40");
    EXPECT_EQ(platform::trim(form->StatusPanelText(0)), "Loading E40");
    // isHidden tells the panel's own state. isVisible would also be false when the window around
    // the panel is not on the screen, so it would not tell the two cases apart.
    EXPECT_FALSE(form->Panel_Loading->isHidden());
}

TEST_F(MainFormConstructionTest, FrenchDescriptorLoadsItsBlockAndFrenchDates) {
    // The descriptor becomes the file's extension, here I_REG.fr, and this value also switches the
    // dates to French.
    fx.set_terminal_text(TermTagField::language_descriptor, "fr");
    for (const std::string& dir : {fx.own, fx.sharedData})
        fx.write_file(dir, "I_REG.fr", construction_language_block("Chargement"));
    construct();
    EXPECT_TRUE(context.LanguageTexts.path().ends_with("I_REG.fr")) << context.LanguageTexts.path();
    EXPECT_TRUE(context.data().french_dates());
    EXPECT_EQ(platform::trim(form->Panel_LoadingMessage->Caption()), "Chargement");
}

TEST_F(MainFormConstructionTest, OptionsOfConstructionTakeTheirFallbacks) {
    // \"x\" is not a number, so the font size falls back to 18, while the font name beside it is
    // taken as stored.
    fx.set_option("remote_printer", "BarcodeFontSize", "x");
    fx.set_option("remote_printer", "BarcodeFontName", "Code39");
    platform::IniFile touch(fx.term + "/touch.ini");
    // The value COUNTER names the section that holds the position. Only LEFT is written there, so
    // Left becomes 120 and Top takes its fallback of 0.
    touch.WriteString("CROSS_REF_TABLE", "PROCEED_TO_COUNTER", "COUNTER");
    touch.WriteString("COUNTER", "LEFT", "120");
    construct();
    EXPECT_EQ(context.barcodeFontSize, 18);
    EXPECT_EQ(context.barcodeFontName, "Code39");
    EXPECT_TRUE(context.Options.ProceedToCounter);
    EXPECT_EQ(context.Options.ProceedToCounterTop, 0);
    EXPECT_EQ(context.Options.ProceedToCounterLeft, 120);
}

TEST_F(MainFormConstructionTest, LongCashbackCodeIsCutInTheStoreRecordAndLogged) {
    // This code has 21 characters and the field takes 16, so \"CASHBACK-CODE-0123456\" loses its
    // last five and \"CASHBACK-CODE-01\" remains.
    fx.set_option("CASHBACK_HANDLING", "CODE", "CASHBACK-CODE-0123456");
    // At 17 characters this code is one longer than the cashback limit and still comes through
    // whole, so the two fields must not share one limit.
    fx.set_option("SURCHARGE_HANDLING", "CODE", "SURCHARGE-CODE-17");
    construct();
    const auto* store = context.StoreSettings;
    ASSERT_NE(store, nullptr);
    // The string is read from the record up to the first zero byte. The comparison therefore also
    // fails if the cut code is not followed by a zero and runs into the bytes behind it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(store + reg::kCashbackCodeOffset)),
              "CASHBACK-CODE-01");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(store + reg::kSurchargeCodeOffset)),
              "SURCHARGE-CODE-17");
    EXPECT_TRUE(logged("CASHBACK_HANDLING CODE longer than 16 characters, cut to \"CASHBACK-CODE-01\""));
}

// ---- Payment terminal ----

TEST_F(MainFormConstructionTest, UnknownTerminalTypeMakesNoPaymentTerminal) {
    // The field is numeric and holds the character code of the terminal type, which is why a
    // character literal is passed as the number.
    fx.set_terminal_number(TermTagField::network_service, 'z');
    construct();
    EXPECT_EQ(context.SoftPayTerminal, nullptr);
    EXPECT_EQ(context.TeliumTerminal, nullptr);
    EXPECT_EQ(context.MonerisSlip, nullptr);
    EXPECT_EQ(form->Objects().MonerisPinpad, nullptr);
    EXPECT_EQ(form->Objects().CardPaymentForm, nullptr);
}

TEST_F(MainFormConstructionTest, MonerisTypeMakesItsPinpadWithoutOpeningIt) {
    fx.set_terminal_number(TermTagField::network_service, 'a');
    construct();
    ASSERT_NE(form->Objects().MonerisPinpad, nullptr);
    // The context points at the very object held in the form's Objects, not at a second one.
    EXPECT_EQ(context.MonerisSlip, form->Objects().MonerisPinpad.get());
    EXPECT_EQ(context.SoftPayTerminal, nullptr);
}

TEST_F(MainFormConstructionTest, MercuryTypeTriesTheHiddenCardFormAndGoesOn) {
    fx.set_terminal_number(TermTagField::network_service, '^');
    construct();
    // The card control is not installed here: the form is left out and the reason logged.
    EXPECT_EQ(form->Objects().CardPaymentForm, nullptr);
    const auto lines = fx.diagnostic_log_texts();
    // Only the start of the line is compared, since the rest is the reason reported for the
    // failure and may differ between systems.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("TDSIClientXForm: "); }));
    EXPECT_TRUE(context.StartingUp);
}

TEST_F(MainFormConstructionTest, RewardSetUpProblemsAreShown) {
    fx.set_store_number(StoreTagField::support_customer_reward_program, 1);
    fx.set_store_number(StoreTagField::GC_host, 1);
    // The answer is queued before construct because the box appears while Construct is running.
    fx.ui.expect(platform::ui::ModalResult::Abort);
    construct();
    EXPECT_FALSE(context.Reward.ready);
    const auto& calls = fx.ui.calls();
    // Searches the boxes of the whole construction instead of taking one by position, because
    // other steps can show boxes too, such as the one for a missing I_CUSMAN.ENG.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& call) {
        return call.text.find("Gift Card host is NOT set to Orvanta") != std::string::npos;
    })) << fx.ui.transcript();
}

TEST_F(MainFormConstructionTest, SiemensMarkerInTheDataDirectorySetsTheKeyboard) {
    // The file name must be spelled exactly like this, since this spelling is what the form looks
    // for.
    fx.write_file(fx.own, "SEIMENS.KEY", {'1'});
    construct();
    EXPECT_TRUE(context.SiemensKeyboard);
    // The key filter and the activity hook exclude each other: with the marker file the filter is
    // installed and the hook is not, and without the file the hook is.
    EXPECT_FALSE(form->ActivityHookInstalled);
    const auto filters = qApp->findChildren<reg::SiemensKeyFilter*>();
    EXPECT_EQ(filters.size(), 1);
    // The filters are children of the application, not of the form, so they would outlive this
    // test. Left in place, they would go on filtering keys in later tests of the same process and
    // spoil the count of one.
    qDeleteAll(filters);
}

TEST_F(MainFormConstructionTest, WithoutSiemensMarkerTheActivityHookIsInstalled) {
    construct();
    EXPECT_FALSE(context.SiemensKeyboard);
    EXPECT_TRUE(form->ActivityHookInstalled);
    EXPECT_NE(form->Objects().MultiMonitor, nullptr);
}

TEST_F(MainFormConstructionTest, GraphicsInvoicePaperMakesTheSummaryTableAnew) {
    fx.set_terminal_number(TermTagField::si_paper_type, 4);
    // The old file is three bytes long and is not a table. A size above 3 at the end shows that it
    // was replaced and not merely opened or left alone.
    fx.write_file(fx.own, "tempvuvodeza.DBF", {'o', 'l', 'd'});
    construct();
    ASSERT_NE(form->Objects().TempSummaryQuery, nullptr);
    EXPECT_NE(form->Objects().TempSummaryTable, nullptr);
    // The path is asked of the query object, so the test does not assume which directory the table
    // is made in.
    const std::string path = form->Objects().TempSummaryQuery->FullPathToTable();
    ASSERT_TRUE(platform::fs::file_exists(path)) << path;
    EXPECT_GT(platform::fs::file_size(path), 3);
}

TEST_F(MainFormConstructionTest, ReceiptPaperMakesNoSummaryTable) {
    // The counterpart of the graphics paper case: paper type 1 leaves both objects null, where
    // type 4 creates them.
    fx.set_terminal_number(TermTagField::si_paper_type, 1);
    construct();
    EXPECT_EQ(form->Objects().TempSummaryQuery, nullptr);
    EXPECT_EQ(form->Objects().TempSummaryTable, nullptr);
}

// ---- The end of construction ----

TEST_F(MainFormConstructionTest, EndsWithOneStartUpMessageAndTimersStopped) {
    fx.set_terminal_number(TermTagField::clerk_timeout, 30);
    construct();
    ConstructionMessageCounter counter;
    // The counter is installed only after Construct has returned. It can still catch the message
    // because the message is posted to the event queue and not handled inside Construct.
    form->installEventFilter(&counter);
    // Delivers the form's queued events now, without an event loop. The counter consumes the
    // start-up message, so the checks below see the state at the end of construction.
    QCoreApplication::sendPostedEvents(form.get());
    form->removeEventFilter(&counter);
    EXPECT_EQ(counter.count, 1);
    for (QTimer* timer : form->findChildren<QTimer*>()) {
        // The clerk timer is the one exception, as a timeout of 30 was set above; it is checked
        // separately below.
        if (timer == form->TimerClerkTimeout) continue;
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    }
    EXPECT_TRUE(form->TimerClerkTimeout->isActive());
    // The setting is in seconds and the timer in milliseconds: 30 becomes 30000.
    EXPECT_EQ(form->TimerClerkTimeout->interval(), 30000);
    EXPECT_TRUE(logged("phase 1"));
    EXPECT_TRUE(context.StartingUp);
    EXPECT_FALSE(context.Constructing);
    EXPECT_EQ(context.PrinterSlotPrimary, 2);
    EXPECT_EQ(context.NextSyntheticKeyCode, 2004);
    EXPECT_NE(form->WmRequestAppRestore, 0);
    // A second window of the process asks for the same restore message.
    const int first = form->WmRequestAppRestore;
    // The number was saved above because the form it came from ends here. The second form must get
    // the same one, so the message number has to belong to the process and not to a single window.
    form.reset();
    construct();
    EXPECT_EQ(form->WmRequestAppRestore, first);
}

TEST_F(MainFormConstructionTest, AgeOfMajorityShowsTheLatestBirthDateInStatusPanel9) {
    construct();
    EXPECT_EQ(form->StatusPanelText(9), "");

    // The first form goes before the setting changes, since the age is read during construction
    // and a new form is needed to show it.
    form.reset();
    fx.set_store_number(StoreTagField::age_of_majority, 19);
    construct();
    // The date is the current day of the test's clock with 19 years taken off, so the expected
    // text depends on that clock as well as on the setting.
    EXPECT_EQ(form->StatusPanelText(9), "AOM: Jun 15/2007");
}

TEST_F(MainFormConstructionTest, ClerkTimeoutTimerStaysStoppedWithoutATimeout) {
    construct();
    EXPECT_FALSE(form->TimerClerkTimeout->isActive());
}

TEST_F(MainFormConstructionTest, MissingCusmanFileShowsTheErrorAndConstructionGoesOn) {
    construct();
    const std::string path = reg::path_join(fx.own, "I_CUSMAN.ENG");
    // The whole text is compared, including the full path and both line breaks, so a change in
    // wording or in the directory used shows up here.
    EXPECT_EQ(error_box_text(),
              "Error opening input file " + path +
                  "\nMake sure the file is defined in SYNCFILE database.\nUpdate local databases.");
    EXPECT_FALSE(context.Constructing);
    EXPECT_TRUE(context.StartingUp);
}

TEST_F(MainFormConstructionTest, CusmanFileIsReadWithoutABox) {
    std::vector<std::uint8_t> texts(3000, 'c');
    // One byte differs from the filler. If the file were read with a shift, position 2245 would
    // hold 'c' instead of 'z'.
    texts[2245] = 'z';
    fx.write_file(fx.own, "I_CUSMAN.ENG", texts);
    construct();
    EXPECT_EQ(error_box_text(), "");
    EXPECT_EQ(context.CusmanTexts[2245], 'z');
}

TEST_F(MainFormConstructionTest, TerminalBatchRunsAndWaitsAndTheSerialLogGoes) {
    fx.write_file(fx.term, "seriallog.txt", {'x'});
    construct();
    // An assertion that stops the test, because the next lines read the first call and there must
    // be one.
    ASSERT_EQ(launcher->calls().size(), 1u);
    EXPECT_TRUE(launcher->calls()[0].waited);
    EXPECT_EQ(launcher->calls()[0].program, "terminal.bat");
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/seriallog.txt"));
}

TEST_F(MainFormConstructionTest, MissingTerminalBatchIsIgnored) {
    // construct would be too late here: the launcher has to be replaced between creating the form
    // and running Construct.
    make_form();
    // This is the real launcher, looking for programs in a directory where the test has put no
    // terminal.bat, so the start does fail, and Construct has to carry on.
    form->launcher = std::make_shared<platform::native::QtProcessLauncher>(
        platform::native::ProgramResolver(fx.programs), fx.clock, fx.ui);
    form->Construct({});
    EXPECT_TRUE(context.StartingUp);
}

// ---- The customer file ----

TEST_F(MainFormConstructionTest, CustomerFileThatCannotOpenLeavesThroughTheChainExit) {
    platform::fs::remove_file(fx.sharedData + "/CUSTOMER.DEF", platform::fs::OnFailure::Report);
    platform::fs::remove_file(fx.own + "/CUSTOMER.DEF", platform::fs::OnFailure::Report);
    // Opening the customer file now fails and leads to several boxes. Their answers are queued
    // beforehand, as Construct waits for each one.
    answer_boxes(3);
    construct();
    EXPECT_EQ(context.OfflineFlag, -1);
    // A chained program was set (the exit answered): construction went on.
    EXPECT_EQ(chain_exits, std::vector<std::string>{"I_REG"});
    EXPECT_TRUE(context.StartingUp);
}

TEST_F(MainFormConstructionTest, CustomerFileThatCannotOpenEndsTheProgramWithoutAChain) {
    platform::fs::remove_file(fx.sharedData + "/CUSTOMER.DEF", platform::fs::OnFailure::Report);
    platform::fs::remove_file(fx.own + "/CUSTOMER.DEF", platform::fs::OnFailure::Report);
    answer_boxes(3);
    make_form();
    // Without this hook the form takes the program's normal way out, which would end the test
    // process if the handler below did not step in.
    form->programChainExit = nullptr;
    // The handler turns the program's end into an exception, so that control leaves Construct and
    // comes back to the test. The previous handler is kept because the setting applies to the
    // whole process.
    const platform::FatalHandler previous = platform::set_fatal_handler(
        [](int code, const std::string& message) { throw platform::FatalExitRequested(code, message); });
    try {
        form->Construct({});
        // Reached only if Construct returns, which would mean that the register went on without
        // its customer file.
        ADD_FAILURE() << "construction did not end";
    } catch (const platform::FatalExitRequested& exit) {
        EXPECT_EQ(exit.code(), 0);
    }
    // Runs after the normal end of the block and after the expected exception, so later tests do
    // not inherit the throwing handler.
    platform::set_fatal_handler(previous);
}

TEST_F(MainFormConstructionTest, OpenCustomerFileKeepsTheRegisterOnline) {
    construct();
    EXPECT_EQ(context.OfflineFlag, 0) << fx.ui.transcript();
    EXPECT_TRUE(chain_exits.empty());
}

// ---- The creation event ----

TEST_F(MainFormConstructionTest, CreationWaitsOncePauseForARunningFrontEnd) {
    platform::IniFile(fx.term + "/qfepos_app_state.ini").WriteString("general", "application_handle", "4242");
    make_form();
    form->FormCreate();
    // The process is asked about exactly once. Although the hook still answers that it is running,
    // FormCreate pauses a single time for 100 ms and goes on, so a front end that never ends
    // cannot hold up the register.
    EXPECT_EQ(running_checks, std::vector<std::int64_t>{4242});
    EXPECT_EQ(pauses, std::vector<int>{100});
    EXPECT_FALSE(context.Creating);
}

TEST_F(MainFormConstructionTest, CreationSkipsTheWaitWithoutAFrontEnd) {
    // 77 is a valid handle, so the check is made, but the hook reports it as not running and no
    // pause follows.
    platform::IniFile(fx.term + "/qfepos_app_state.ini").WriteString("general", "application_handle", "77");
    make_form();
    form->FormCreate();
    EXPECT_EQ(running_checks, std::vector<std::int64_t>{77});
    EXPECT_TRUE(pauses.empty());
}

TEST_F(MainFormConstructionTest, CreationLogsABadFrontEndHandle) {
    platform::IniFile(fx.term + "/qfepos_app_state.ini").WriteString("general", "application_handle", "abc");
    make_form();
    form->FormCreate();
    // \"abc\" cannot be read as a number, so the process check is skipped altogether, and
    // FormCreate logs the reason and returns normally.
    EXPECT_TRUE(running_checks.empty());
    const auto lines = fx.diagnostic_log_texts();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("Read AppHandle Except: "); }));
}

TEST_F(MainFormConstructionTest, CreationReadsItsOptionsAndEmptiesTheAccountCells) {
    fx.set_option("LOTTERY", "SUPPORT_LOTTERY", "yes");
    make_form();
    // The cell and the label are filled first. They would be empty in a new form anyway, and the
    // checks below would then prove nothing.
    form->SetCellText("scr_pos_10_40", "Balance");
    form->lblCustEmail->setText("a@b.c");
    form->FormCreate();
    EXPECT_TRUE(context.Options.SupportLottery);
    EXPECT_TRUE(context.Options.DiagnosticLog);
    EXPECT_EQ(form->CellText("scr_pos_10_40"), "");
    EXPECT_TRUE(form->lblCustEmail->text().isEmpty());
    EXPECT_NE(form->Objects().Utilities, nullptr);
    EXPECT_NE(form->Objects().Digest, nullptr);
    ASSERT_NE(form->Objects().RoaRequest, nullptr);
    // The request object exists even without a waiting roa.dat; an empty customer code is how its
    // absence shows.
    EXPECT_EQ(form->Objects().RoaRequest->CustomerCode, "");
}

TEST_F(MainFormConstructionTest, CreationReadsAWaitingRequestWithoutActingOnIt) {
    // The fields are separated by commas and the first is the customer code, here 7. The file must
    // still exist after FormCreate, which only reads it.
    testsupport::write_text_file(fx.term + "/roa.dat", "7,ORD1,5.00");
    make_form();
    form->FormCreate();
    ASSERT_NE(form->Objects().RoaRequest, nullptr);
    EXPECT_EQ(form->Objects().RoaRequest->CustomerCode, "7");
    EXPECT_TRUE(platform::fs::file_exists(fx.term + "/roa.dat"));
}

// ---- Small helpers ----

struct LinePromptCase {
    const char* name;
    int port;
    int width;
    bool multiply;
    std::string entry;
    // The expected writes as pairs of row and text. An empty list means that the display must not
    // be written to at all, which differs from one write of an empty text.
    std::vector<std::pair<int, std::string>> expected;
};

void PrintTo(const LinePromptCase& c, std::ostream* os) {
    *os << c.name;
}

class MainFormLinePromptTest : public MainFormConstructionTest,
                               public ::testing::WithParamInterface<LinePromptCase> {};

TEST_P(MainFormLinePromptTest, EchoesTheEntryOnLineOne) {
    const LinePromptCase& c = GetParam();
    fx.set_terminal_number(TermTagField::ad_port, c.port);
    fx.set_terminal_number(TermTagField::ad_width, c.width);
    // Construct does not run in this test, so the settings changed above have to be loaded into
    // the context by hand, after they are set.
    context.LoadSettingsRecords();
    auto recorder = std::make_shared<ConstructionPoleRecorder>();
    context.SaleFeatureHost = recorder;
    make_form();
    context.MultiplyPending = c.multiply;
    // The quantity is a floating-point number but appears without decimals: 3.0 gives the prefix
    // \"3 @ \".
    context.MultiplyQuantity = 3.0;
    form->ShowLinePrompt(c.entry);
    EXPECT_EQ(recorder->writes, c.expected);
}

// The digits repeat every ten characters, so the place of a cut can be read from the result: a
// text cut at 40 ends in 0, one cut at 36 ends in 6.
const std::string kFiftyCharacters = "12345678901234567890123456789012345678901234567890";

// Prefix and entry together are cut to 40 characters, then fitted to the display width, which
// counts as 47 at most. With width 45 and a quantity, \"3 @ \" takes 4 places, 36 digits follow
// and 5 blanks fill the line. With width 60, \"7\" gets 46 blanks. The character 0x7F becomes a
// blank, and an empty entry is written without padding. The literal in \"plain\" is split because
// the hex escape would otherwise take in the digits 45.
INSTANTIATE_TEST_SUITE_P(
    Entries, MainFormLinePromptTest,
    ::testing::Values(
        LinePromptCase{"no_port", 0, 20, false, "12345", {}},
        LinePromptCase{"quantity_pending", 1, 20, true, "12345", {{1, "3 @ 12345           "}}},
        LinePromptCase{"plain",
                       1,
                       10,
                       false,
                       "12\x7f"
                       "45",
                       {{1, "12 45     "}}},
        LinePromptCase{"cut_to_width", 1, 20, false, kFiftyCharacters, {{1, kFiftyCharacters.substr(0, 20)}}},
        LinePromptCase{
            "at_most_forty", 1, 45, false, kFiftyCharacters, {{1, kFiftyCharacters.substr(0, 40) + "     "}}},
        LinePromptCase{"forty_with_quantity",
                       1,
                       45,
                       true,
                       kFiftyCharacters,
                       {{1, "3 @ " + kFiftyCharacters.substr(0, 36) + "     "}}},
        LinePromptCase{"wider_than_47", 1, 60, false, "7", {{1, "7" + std::string(46, ' ')}}},
        LinePromptCase{"empty_entry", 1, 20, false, "", {{1, ""}}}),
    [](const ::testing::TestParamInfo<LinePromptCase>& info) { return std::string(info.param.name); });

TEST_F(MainFormConstructionTest, DataFileExistsLooksInTheRegistersDataDirectory) {
    context.LoadSettingsRecords();
    make_form();
    fx.write_file(fx.own, "VERSION.DAT", {'1'});
    // This file lies in the terminal's own directory, so it must not be found: the lookup covers
    // the data directory alone.
    fx.write_file(fx.term, "ROA.DAT", {'1'});
    EXPECT_TRUE(form->DataFileExists("VERSION.DAT"));
    EXPECT_FALSE(form->DataFileExists("ROA.DAT"));
}

TEST_F(MainFormConstructionTest, NetworkServiceBracket) {
    make_form();
    fx.set_terminal_number(TermTagField::network_service, ']');
    context.LoadSettingsRecords();
    EXPECT_TRUE(form->IsNetworkServiceBracket());
    fx.set_terminal_number(TermTagField::network_service, 'a');
    // The answer follows the loaded record, not the state at the form's creation, so the same form
    // gives a different result after the reload.
    context.LoadSettingsRecords();
    EXPECT_FALSE(form->IsNetworkServiceBracket());
}

// ---- Serial-number work tables ----

TEST_F(MainFormConstructionTest, WithoutRedeemLayoutOnlyTheWorkTableOpens) {
    context.LoadSettingsRecords();
    fx.make_table("SNTEMP");
    make_form();
    ASSERT_EQ(form->OpenSerialWorkTables(), 0);
    // A missing redeem layout is not an error. The call still returns 0, the handle stays closed,
    // and no success line is logged for that table.
    EXPECT_FALSE(context.Handles.snRedeem.open());
    ASSERT_TRUE(context.Handles.snTemp.open());
    // The field pointers are set when the table is opened, so they are checked while it is open
    // and before the close below.
    EXPECT_NE(context.Fields.SerialTemp.ESN, nullptr);
    EXPECT_NE(context.Fields.SerialTemp.DESC, nullptr);
    EXPECT_FALSE(logged("open success SNREDEEM"));
    for (const char* line :
         {"open success SNTEMP", "SNTEMP make buffer success", "done open serial temp file"})
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_EQ(form->CloseSerialWorkTables(), 0);
    EXPECT_FALSE(context.Handles.snTemp.open());
}

// The registers of a store may share the data directory and start together: each keeps its
// serial-number temporary table in its own working directory, built from the store's layout,
// and never touches a table of that name in the data directory.
TEST_F(MainFormConstructionTest, TheWorkTableIsTheRegistersOwnInItsWorkingDirectory) {
    context.LoadSettingsRecords();
    fx.make_table("SNTEMP");
    const std::string shared_table = fx.own + "/SNTEMP.DBF";
    ASSERT_TRUE(platform::fs::file_exists(shared_table));
    // The bytes are kept before the open, so the later comparison would reveal any write to the
    // table in the data directory.
    const std::string shared_bytes = platform::fs::read_file(shared_table);
    make_form();
    ASSERT_EQ(form->OpenSerialWorkTables(), 0);
    ASSERT_TRUE(context.Handles.snTemp.open());
    EXPECT_TRUE(platform::fs::file_exists(fx.term + "/SNTEMP.DBF"));
    EXPECT_TRUE(platform::fs::file_exists(fx.term + "/SNTEMP.CDX"));
    EXPECT_EQ(platform::fs::read_file(shared_table), shared_bytes);
    EXPECT_EQ(form->CloseSerialWorkTables(), 0);
}

TEST_F(MainFormConstructionTest, RedeemTableOpensWhenItsLayoutExists) {
    context.LoadSettingsRecords();
    fx.make_tables({"SNTEMP", "SNREDEEM"});
    make_form();
    ASSERT_EQ(form->OpenSerialWorkTables(), 0);
    EXPECT_TRUE(context.Handles.snRedeem.open());
    EXPECT_TRUE(logged("open success SNREDEEM"));
}

TEST_F(MainFormConstructionTest, WorkTableWithoutDescriptionLeavesThatSlotEmpty) {
    context.LoadSettingsRecords();
    std::string layout = platform::fs::read_file(testsupport::schema_dir() + "/SNTEMP.DEF");
    const auto desc = layout.find("DESC ");
    ASSERT_NE(desc, std::string::npos);
    // Removes the whole DESC line. The length runs from its first character to the line break, and
    // the added 1 takes the break itself, so no empty line is left in the layout.
    layout.erase(desc, layout.find('\n', desc) - desc + 1);
    const auto count = layout.find("#6");
    ASSERT_NE(count, std::string::npos);
    // The layout states its number of fields, and this has to fall from 6 to 5 along with the
    // removed line.
    layout.replace(count, 2, "#5");
    platform::fs::write_file(fx.own + "/SNTEMP.DEF", layout);
    shared::TablesmithOptions options;
    options.marker_directory = fx.own;
    options.clock = &fx.clock;
    // The table has to be built before the form opens it, and this step must succeed, or the
    // checks below would test a failed build instead of a missing field.
    ASSERT_EQ(shared::build_table("SNTEMP", fx.own, options).status, shared::BuildStatus::Built);
    make_form();
    ASSERT_EQ(form->OpenSerialWorkTables(), 0);
    // A field missing from the table gives a null pointer while opening still succeeds, so code
    // that uses DESC has to allow for null. TQTY shows that the other fields are still bound.
    EXPECT_EQ(context.Fields.SerialTemp.DESC, nullptr);
    EXPECT_NE(context.Fields.SerialTemp.TQTY, nullptr);
}

TEST_F(MainFormConstructionTest, MissingWorkTableIsReportedAndFails) {
    context.LoadSettingsRecords();
    make_form();
    answer_boxes(2); // the record layer's box and the file error box
    EXPECT_EQ(form->OpenSerialWorkTables(), -1);
    EXPECT_FALSE(context.Handles.snTemp.open());
    const auto errors = fx.ui.calls_of(platform::ui::CallKind::Error);
    // The blanks around the name make sure that the table is named as a word of its own and not
    // just as part of a path or file name.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const auto& call) {
        return call.text.find(" SNTEMP ") != std::string::npos;
    }));
    EXPECT_FALSE(logged("open success SNTEMP"));
}

// ---- The program entry ----

// Runs `path` with the working directory `directory` (the child inherits it at its start).
void start_in(testsupport::ChildProcess& child, const std::string& directory, const std::string& path) {
    // The working directory belongs to the whole test process. It is saved here and set back right
    // after the start, so later relative paths still work. A failed assertion leaves only this
    // function, not the calling test.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(directory.c_str()), 0);
    child.start(path);
    ASSERT_EQ(::chdir(previous), 0);
}

TEST(RegisterEntryTest, SecondCopyEndsAtOnceWithExitCodeZero) {
    testsupport::TempDir dir;
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("REGISTER_LOCK_HOLDER"), {dir.path(), reg::kRegisterLockName});
    // Waiting for this line makes sure that the lock is taken before the second copy starts;
    // otherwise the program could get the lock itself and run on.
    ASSERT_EQ(holder.read_line(), "held");

    testsupport::ChildProcess second;
    start_in(second, dir.path(), build_paths::tillpoint_program());
    // It writes nothing and ends (end of file) well within the safety net.
    EXPECT_EQ(second.read_line(20000), std::nullopt);
    // Keeps the wait below from hanging should the program still be running. The expected exit
    // code 0 is that of a program that ended by itself.
    second.kill();
    EXPECT_EQ(second.wait(), 0);
    // Nothing of a register was made in its directory.
    EXPECT_FALSE(platform::fs::file_exists(dir.path() + "/ZuzLog20260615.txt"));
    // The holder keeps the lock until its input is closed, so this must come after the second copy
    // has ended.
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
}

} // namespace
