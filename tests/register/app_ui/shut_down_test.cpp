// The register's close: the release of what the start-up opened, the close event's question
// and order of work, the launch record of a chained program, and the programs started when
// the form is destroyed.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/native/process_launcher.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/core/language_block.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/launch_params.h"
#include "register/data/settings_files.h"
#include "register/keys/escape_exit.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "start_up_store.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

struct ShutDownStart {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const ShutDownStart&) const = default;
};

// Records every program started; a program named "fail" cannot start.
class ShutDownLauncher : public platform::native::ProcessLauncher {
public:
    void start_detached(const std::string& program, const std::vector<std::string>& arguments) override {
        if (failing) throw std::runtime_error("cannot start");
        starts.push_back({program, arguments});
    }
    int run_and_wait(const std::string&, const std::vector<std::string>&, int) override { return 0; }
    std::vector<ShutDownStart> starts;
    bool failing = false;
};

class ShutDownTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override { testsupport::prepare_start_up_store(fx, context); }
    void TearDown() override {
        context.InfoLine.reset();
        form.reset();
    }

    reg::TForm1& start(const std::vector<std::string>& arguments = {}) {
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        form->startUpSignIn = [](int, int) { return 7; };
        form->closeMainForm = [] {};
        form->selectOperation = [] { return 0; };
        form->flushKeyboard = [] {};
        form->escapeAtPrompt = [this] {
            ++questions;
            return escapeAnswer;
        };
        form->exitTasks = [this] {
            ++exitTaskRuns;
            context.LogDiagnostic("exit tasks");
        };
        form->Construct(arguments);
        form->launcher = launcher;
        return *form;
    }
    reg::TForm1::CloseAction close(reg::TForm1::CloseAction action = reg::TForm1::CloseAction::Free) {
        form->FormClose(action);
        return action;
    }
    std::vector<std::string> log() const { return fx.diagnostic_log_texts(); }
    bool logged(std::string_view text) const {
        const auto lines = log();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // Descriptors of this process that name a file below the test's directories.
    std::vector<std::string> open_files_below(const std::string& root) const {
        std::vector<std::string> out;
        const std::string base = std::filesystem::weakly_canonical(root).string();
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const auto target = std::filesystem::read_symlink(entry.path(), error);
            // The diagnostic log stays open until the form is destroyed.
            if (!error && target.string().starts_with(base) &&
                !target.filename().string().starts_with("ZuzLog"))
                out.push_back(target.string());
        }
        return out;
    }

    std::unique_ptr<reg::TForm1> form;
    std::shared_ptr<ShutDownLauncher> launcher = std::make_shared<ShutDownLauncher>();
    int questions = 0;
    int escapeAnswer = 1;
    int exitTaskRuns = 0;
};

// ---- Exit from the prompt ----

TEST_F(ShutDownTest, ExitConfirmedAtThePromptClosesTheWindowOnce) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    context.StartingUp = false;
    form->closeMainForm = nullptr;
    form->show();
    fx.ui.expect(platform::ui::ModalResult::OK);

    EXPECT_EQ(reg::EscapeAtPrompt(context), 1);
    // The window closes once the key's work has returned, without asking again.
    EXPECT_TRUE(form->isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(exitTaskRuns, 1);
    EXPECT_TRUE(logged("Form Close"));
    EXPECT_EQ(context.Handles.current.handle, -1);
}

// ---- Release ----

TEST_F(ShutDownTest, FullStartThenReleaseLeavesNoFileOfTheDirectoryOpen) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    ASSERT_TRUE(context.Handles.current.open());
    ASSERT_TRUE(form->Objects().Startup.currentShareHold.is_open());
    ASSERT_FALSE(open_files_below(fx.root).empty());

    EXPECT_EQ(form->end_stuff(), 0);
    EXPECT_EQ(open_files_below(fx.root), std::vector<std::string>{});
    const reg::RecordHandles& handles = context.Handles;
    for (const reg::RecordHandle* file :
         {&handles.stores, &handles.dept, &handles.discTabl, &handles.messages, &handles.onHold,
          &handles.current, &handles.user, &handles.items})
        EXPECT_EQ(file->handle, -1);
    EXPECT_EQ(handles.ccAuthFile, -1);
    EXPECT_FALSE(form->Objects().Startup.currentShareHold.is_open());
    EXPECT_TRUE(context.EntryKeyList.empty());
    EXPECT_FALSE(logged("End Stuff Except: "));
}

TEST_F(ShutDownTest, RemotePrinterSlotIsClosedWhateverTheModifiersSwitch) {
    fx.set_terminal_number(TermTagField::remote_printer, 1);
    fx.set_terminal_number(TermTagField::si_paper_type_lpt2, 1);
    fx.set_store_number(StoreTagField::support_modifiers, 1);
    fx.make_tables({"MODIFIER"});
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    const auto before = open_files_below(fx.root);
    ASSERT_TRUE(std::any_of(before.begin(), before.end(),
                            [](const std::string& f) { return f.ends_with("p3.prn"); }));
    EXPECT_EQ(form->end_stuff(), 0);
    EXPECT_EQ(open_files_below(fx.root), std::vector<std::string>{});
    EXPECT_EQ(context.Handles.modifier.handle, -1);
}

TEST_F(ShutDownTest, StartThatStoppedAtDeptReleasesWhatCameBeforeAndAnswersZero) {
    for (const auto& entry : std::filesystem::directory_iterator(fx.own))
        if (platform::upper_cp1252(entry.path().stem().string()) == "DEPT")
            std::filesystem::remove(entry.path());
    start();
    fx.ui.expect(platform::ui::ModalResult::OK);
    fx.ui.expect(platform::ui::ModalResult::OK);
    ASSERT_EQ(form->begin_stuff(), -1);
    ASSERT_TRUE(context.Handles.stores.open());

    EXPECT_EQ(form->end_stuff(), 0);
    EXPECT_EQ(context.Handles.stores.handle, -1);
    EXPECT_EQ(open_files_below(fx.root), std::vector<std::string>{});
}

TEST_F(ShutDownTest, ExceptionInAReleaseIsLoggedAndAnswersZero) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    std::vector<int> steps;
    form->onReleaseStep = [&steps](int step) {
        steps.push_back(step);
        if (step == 27) throw std::runtime_error("scanner port stuck");
    };
    EXPECT_EQ(form->end_stuff(), 0);
    EXPECT_TRUE(logged("End Stuff Except: scanner port stuck"));
    EXPECT_EQ(steps.back(), 27);
    // Released once: a second call does nothing.
    steps.clear();
    EXPECT_EQ(form->end_stuff(), 0);
    EXPECT_TRUE(steps.empty());
    form->onReleaseStep = nullptr;
}

TEST_F(ShutDownTest, ZididedeWithoutMirrorClosesOnlyTheHeldSales) {
    fx.set_option("CLIENT", "NAME", "zididede region");
    fx.set_terminal_text(TermTagField::current_sale_directory, "");
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    ASSERT_FALSE(context.Handles.current.open());
    ASSERT_TRUE(context.Handles.onHold.open());
    EXPECT_EQ(form->end_stuff(), 0);
    EXPECT_EQ(context.Handles.onHold.handle, -1);
    EXPECT_EQ(open_files_below(fx.root), std::vector<std::string>{});
    EXPECT_FALSE(logged("End Stuff Except: "));
}

// ---- Close ----

TEST_F(ShutDownTest, RefusedCloseKeepsRunningAndTheNextCloseAsksAgain) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    escapeAnswer = 0;
    EXPECT_EQ(close(), reg::TForm1::CloseAction::None);
    EXPECT_FALSE(context.Closing);
    EXPECT_TRUE(context.Handles.stores.open());
    EXPECT_FALSE(form->KeyHandlersRemoved());
    EXPECT_FALSE(logged("Not caNone"));
    EXPECT_EQ(close(), reg::TForm1::CloseAction::None);
    EXPECT_EQ(questions, 2);

    escapeAnswer = 1;
    EXPECT_EQ(close(), reg::TForm1::CloseAction::Free);
    EXPECT_EQ(questions, 3);
    EXPECT_TRUE(context.Closing);
    EXPECT_TRUE(form->KeyHandlersRemoved());
    EXPECT_EQ(context.Handles.stores.handle, -1);
}

TEST_F(ShutDownTest, WindowCloseGoesThroughTheCloseEvent) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    form->show();
    escapeAnswer = 0;
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    escapeAnswer = 1;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(context.Handles.stores.handle, -1);
}

TEST_F(ShutDownTest, BusyMirrorCloseAsksNothing) {
    start();
    form->Objects().Startup.busyClose = true;
    EXPECT_EQ(close(), reg::TForm1::CloseAction::Free);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(logged("Not caNone"));
}

TEST_F(ShutDownTest, ExitThroughTheExitFunctionClosesWithoutAQuestion) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    context.Closing = true;
    EXPECT_EQ(close(), reg::TForm1::CloseAction::Free);
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(logged("Form Close NOT must exit"));
    EXPECT_TRUE(logged("Not caNone"));
}

struct ShutDownExitCase {
    const char* name;
    bool startingUp;
    int exitTasks;
};
void PrintTo(const ShutDownExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ShutDownExitTasksTest : public ShutDownTest, public ::testing::WithParamInterface<ShutDownExitCase> {};

TEST_P(ShutDownExitTasksTest, ExitTasksRunOnlyAfterTheFirstPrompt) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    context.StartingUp = GetParam().startingUp;
    close();
    EXPECT_EQ(exitTaskRuns, GetParam().exitTasks);
    EXPECT_EQ(logged("Reg Close Operation"), GetParam().exitTasks == 1);
    // A second close after the release does nothing more.
    context.Closing = true;
    close();
    EXPECT_EQ(exitTaskRuns, GetParam().exitTasks);
    const auto lines = log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Not caNone"), 1);
    EXPECT_EQ(open_files_below(fx.root), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ShutDownExitTasksTest,
                         ::testing::Values(ShutDownExitCase{"BeforeFirstPrompt", true, 0},
                                           ShutDownExitCase{"AfterFirstPrompt", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShutDownTest, StatusPanelShowsTheClosingTextPaddedToFifteen) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    std::string shown;
    form->onReleaseStep = [&](int step) {
        if (step == 1) shown = form->StatusPanelText(0);
    };
    close();
    form->onReleaseStep = nullptr;
    const std::string text = context.LanguageTexts.Text(reg::LanguageBlock::ClosingText);
    EXPECT_EQ(shown.size(), 15u);
    EXPECT_EQ(shown, platform::format_c("%-15.15s", text.c_str()));
}

TEST_F(ShutDownTest, PendingChainedProgramGetsTheLaunchRecordBeforeDestruction) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    reg::LaunchParams& launch = context.launch();
    if (!launch.loaded()) launch.lrun_load(0);
    launch.lrun_param_set("I_REG", "BACKOFF");
    const std::string record = launch.record_path();
    std::filesystem::remove(platform::fs::resolve(record));
    close();
    ASSERT_TRUE(platform::fs::file_exists(record));
    std::ifstream in(platform::fs::resolve(record), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 122u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 42, 7), "BACKOFF");
    std::string left;
    launch.lrun_param_get("I_REG", left);
    EXPECT_TRUE(left.empty());
}

// ---- Destruction ----

struct ShutDownProgramCase {
    const char* name;
    bool zididede;
    bool please;
    bool edition;
    bool frontEnd;
};
void PrintTo(const ShutDownProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class ShutDownProgramsTest : public ShutDownTest,
                             public ::testing::WithParamInterface<ShutDownProgramCase> {};

TEST_P(ShutDownProgramsTest, ProgramsStartAfterEveryFileIsClosed) {
    const ShutDownProgramCase& c = GetParam();
    if (c.zididede) fx.set_option("CLIENT", "NAME", "the zididede region");
    start(c.please ? std::vector<std::string>{"please"} : std::vector<std::string>{});
    ASSERT_EQ(form->begin_stuff(), 7);
    context.LastClerk = 7;
    close();
    EXPECT_TRUE(launcher->starts.empty());
    form.reset();

    std::vector<ShutDownStart> expected;
    if (c.edition) expected.push_back({"ov_main", {"caller_tillpoint", "usercode_7"}});
    if (c.frontEnd)
        expected.push_back(
            {platform::fs::join(context.settings().program_directory(), "QFEPOS.EXE"), {"/LRUN"}});
    EXPECT_EQ(launcher->starts.size(), expected.size());
    for (std::size_t i = 0; i < std::min(expected.size(), launcher->starts.size()); ++i) {
        EXPECT_EQ(launcher->starts[i].program, expected[i].program);
        EXPECT_EQ(launcher->starts[i].arguments, expected[i].arguments);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShutDownProgramsTest,
                         ::testing::Values(ShutDownProgramCase{"Plain", false, false, false, true},
                                           ShutDownProgramCase{"Please", false, true, false, false},
                                           ShutDownProgramCase{"Zididede", true, false, true, true},
                                           ShutDownProgramCase{"ZididedePlease", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShutDownTest, ProgramThatCannotStartIsIgnored) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    launcher->failing = true;
    close();
    form.reset();
    EXPECT_TRUE(logged("Form Destroy done"));
}

TEST_F(ShutDownTest, LogOfACloseHoldsItsLinesInOrder) {
    start();
    ASSERT_EQ(form->begin_stuff(), 7);
    context.StartingUp = false;
    form->kitchenLinkFree = [] { throw std::runtime_error("link gone"); };
    close();
    form.reset();
    const auto lines = log();
    std::vector<std::string> wanted{
        "Form Close",   "Form Close NOT must exit", "Not caNone",       "exit tasks", "Reg Close Operation",
        "form destroy", "Except eNet: link gone",   "Form Destroy done"};
    auto at = lines.begin();
    for (const std::string& line : wanted) {
        at = std::find(at, lines.end(), line);
        EXPECT_NE(at, lines.end()) << line;
        if (at == lines.end()) break;
    }
}

} // namespace
