// The main form's small events: the clerk time-out and the activity that restarts it, the
// mirror flags, the received-on-account request file of the idle handler and the
// second-monitor mirror windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../platform/io/scripted_tcp_server.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/app/multi_monitor.h"
#include "register/app/roa_request.h"
#include "register/core/dvr_link.h"
#include "register/core/register_context.h"
#include "register/sale/sale_transaction.h"
#include "register/tender/tender_features.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

// Drives a TForm1 on a register context while the form's outward calls go to hooks that count,
// record or answer from fixture fields. A test sets those fields and the context, calls a handler
// such as TimerClerkTimeoutTimer or ApplicationIdle directly, then checks the counters, the
// transaction buffer and the request file. Because the handlers are called by hand, no test has to
// wait for a real time-out. The context is shared by form, hooks and test, so a value set in a
// test body is seen by the next handler call.
class FormEventsTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a context
        // without its transaction buffer.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        // The hooks capture this and read the fields at call time, so a test can change active,
        // nextClerk or checksPass after SetUp and still be obeyed.
        form->mainFormActive = [this] { return active; };
        form->clerkSignInPrompt = [this] {
            ++signIns;
            // Sampled inside the prompt because the sign-in flag is raised just for the length of
            // the sign-in; after the handler returns it could no longer be observed.
            signInFlagSeen = !form->ClerkTimeoutApplies();
            // Plays the part of a finished sign-in. A test that leaves nextClerk alone ends up
            // with clerk 0.
            context.Clerk = nextClerk;
        };
        form->runCustomJob = [this](int function) { jobs.push_back(function); };
        form->selectOperation = [this] {
            ++idlePrompts;
            return 0;
        };
        form->inputCustomer = [this](const std::string& code) {
            // The idle handler's request reaches the header's customer code through this hook, so
            // the custcode checks further down depend on it.
            context.Transaction->header().set_text("custcode", code);
            return 1;
        };
        form->tenderChecks = [this] { return checksPass ? 1 : -1; };
        form->roaAmountAllowed = [this](double) { return managerApproves; };
    }
    // Members are destroyed in reverse order, and form is declared first, so left alone it would
    // outlive jobs and the other fields its hooks refer to. Resetting it here ends the form while
    // those fields and the context still exist.
    void TearDown() override { form.reset(); }

    // Leaves an open sale with no lines. new_transaction comes first so that the status is written
    // to the fresh header.
    void open_sale(int status) {
        context.Transaction->new_transaction();
        context.Transaction->header().set_integer("status", status);
        context.Sale.open = true;
    }
    // Returned by value, yet writes through it reach the transaction: the clerk-change test sets
    // "clerk" this way and reads it back from a later call.
    shared::SaleFields header() { return context.Transaction->header(); }
    // The index must be below line_count(), which is why tests assert the count before asking for
    // a text.
    std::string line_text(int index) {
        return std::as_const(*context.Transaction).line(static_cast<std::size_t>(index)).text("desc");
    }
    std::string roa_path() const { return fx.term + "/roa.dat"; }
    // Two idle passes: the file seen, then taken.
    void idle_twice() {
        form->ApplicationIdle();
        form->ApplicationIdle();
    }

    std::unique_ptr<reg::TForm1> form;
    // The defaults let everything go ahead: form active, checks passed, amount approved. A test
    // changes just the answer it is about.
    bool active = true;
    int signIns = 0;
    bool signInFlagSeen = false;
    std::int32_t nextClerk = 0;
    std::vector<int> jobs;
    int idlePrompts = 0;
    bool checksPass = true;
    bool managerApproves = true;
};

// ---- Clerk time-out ----

struct FormEventsTimeoutCase {
    // Doubles as the test name suffix, so it must be unique within the suite and made of letters,
    // digits or underscores.
    const char* name;
    bool inPayment;
    std::string menu;
    bool active;
    bool signingIn;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FormEventsTimeoutCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one FormEventsTest already has.
class FormEventsTimeoutRefused : public FormEventsTest,
                                 public ::testing::WithParamInterface<FormEventsTimeoutCase> {};

// A refused time-out must stop its timer, or it would keep firing during the payment or sign-in.
// The next idle pass is what brings it back.
TEST_P(FormEventsTimeoutRefused, NothingHappensAndTheTimerStaysStoppedUntilTheIdlePass) {
    const FormEventsTimeoutCase& c = GetParam();
    context.inPayment = c.inPayment;
    context.currentMenuName = c.menu;
    context.SignInInProgress = c.signingIn;
    active = c.active;
    // The interval has to be above zero, since the idle pass does not start a timer set to 0. At
    // 30 seconds it also cannot fire by itself during the test.
    form->TimerClerkTimeout->setInterval(30000);
    form->TimerClerkTimeout->start();
    form->TimerClerkTimeoutTimer();
    EXPECT_EQ(signIns, 0);
    EXPECT_TRUE(jobs.empty());
    EXPECT_FALSE(form->TimerClerkTimeout->isActive());
    context.Closing = false;
    form->ApplicationIdle();
    EXPECT_TRUE(form->TimerClerkTimeout->isActive()) << "the idle pass starts it again";
}

// Each row holds one reason for refusal with the other fields at harmless values, so a failure
// names the condition that broke. The two TRANS_DAT spellings show that the menu name is matched
// without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormEventsTimeoutRefused,
    ::testing::Values(FormEventsTimeoutCase{"Tender", true, "", true, false},
                      FormEventsTimeoutCase{"TransDatPanel", false, "TRANS_DAT", true, false},
                      FormEventsTimeoutCase{"TransDatLowerCase", false, "trans_dat", true, false},
                      FormEventsTimeoutCase{"NotActive", false, "", false, false},
                      FormEventsTimeoutCase{"SigningIn", false, "", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A Qt timer with interval 0 fires on every turn of the event loop, so starting it would ask for a
// sign-in without pause. Zero therefore has to mean switched off.
TEST_F(FormEventsTest, ZeroTimeOutIsNeverStartedByTheIdlePass) {
    ASSERT_EQ(form->TimerClerkTimeout->interval(), 0);
    form->ApplicationIdle();
    EXPECT_FALSE(form->TimerClerkTimeout->isActive());
}

// The same clerk, 5, comes back, and job 4 and the operation prompt still follow once each:
// without a sale they do not depend on a change of clerk.
TEST_F(FormEventsTest, TimeOutWithoutSaleSignsInAndRunsTheClerkJob) {
    context.Clerk = 5;
    nextClerk = 5;
    form->TimerClerkTimeoutTimer();
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(signInFlagSeen) << "the sign-in runs with its flag set";
    EXPECT_TRUE(form->ClerkTimeoutApplies()) << "the flag is cleared afterwards";
    EXPECT_EQ(jobs, std::vector<int>{4});
    EXPECT_EQ(idlePrompts, 1);
}

TEST_F(FormEventsTest, TimeOutSendsTheLeavingClerksLogoutLineToTheRecorder) {
    testsupport::ScriptedTcpServer recorder({});
    fx.set_terminal_number(shared::TermTagField::dvr_device, 1);
    fx.set_terminal_text(shared::TermTagField::dvr_address, "127.0.0.1");
    fx.set_terminal_number(shared::TermTagField::dvr_port, recorder.port());
    fx.set_terminal_number(shared::TermTagField::dvr_camera, 7);
    // SetUp loaded the settings before the recorder's address and port were written, so they must
    // be loaded again before the link is opened.
    context.LoadSettingsRecords();
    context.DvrConnectWaitMs = 5000;
    context.DvrSendWaitMs = 5000;
    reg::OpenDvrLink(context);
    // The prompt hook overwrites context.Clerk with 6. Finding "USER ID: 4" thus proves that the
    // line names the clerk who was signed on before the prompt.
    context.Clerk = 4;
    nextClerk = 6;
    form->TimerClerkTimeoutTimer();
    // The text crosses a real socket and may arrive after the handler has returned, so the test
    // polls every 2 ms and gives up after 5 seconds. The steady clock keeps that limit right if
    // the system time changes.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (recorder.received().find("USER ID: 4") == std::string::npos &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::string got = recorder.received();
    EXPECT_NE(got.find("LOGOUT:"), std::string::npos) << got;
    EXPECT_NE(got.find("USER ID: 4"), std::string::npos) << got;
    // The recorder is local to this test while the context belongs to the fixture, so the socket
    // is dropped before the server it talks to is destroyed.
    context.DvrSocket.reset();
}

struct FormEventsChangeCase {
    const char* name;
    int status;
    std::int32_t newClerk;
    bool changes;
};

void PrintTo(const FormEventsChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class FormEventsClerkChange : public FormEventsTest,
                              public ::testing::WithParamInterface<FormEventsChangeCase> {};

// With status 0 and another clerk, the header takes the new number and one line naming that clerk
// is added. In the other cases the header keeps clerk 5 and no line appears, even when the hook
// has already put 7 into context.Clerk.
TEST_P(FormEventsClerkChange, TheHeaderAndTheLineFollowTheSaleStatus) {
    const FormEventsChangeCase& c = GetParam();
    open_sale(c.status);
    context.Clerk = 5;
    header().set_integer("clerk", 5);
    nextClerk = c.newClerk;
    form->TimerClerkTimeoutTimer();
    if (c.changes) {
        EXPECT_EQ(header().integer("clerk"), c.newClerk);
        ASSERT_EQ(context.Transaction->line_count(), 1);
        // The leading space stops the number matching the tail of a longer one: " 7" is not found
        // in " 17".
        EXPECT_NE(line_text(0).find(" " + std::to_string(c.newClerk)), std::string::npos) << line_text(0);
    } else {
        EXPECT_EQ(header().integer("clerk"), 5);
        EXPECT_EQ(context.Transaction->line_count(), 0);
    }
}

// The status 1 and 2 rows use the same new clerk, 7, as the row that changes, so the status alone
// accounts for the different result.
INSTANTIATE_TEST_SUITE_P(Cases, FormEventsClerkChange,
                         ::testing::Values(FormEventsChangeCase{"OtherClerkStatus0", 0, 7, true},
                                           FormEventsChangeCase{"SameClerk", 0, 5, false},
                                           FormEventsChangeCase{"Status1", 1, 7, false},
                                           FormEventsChangeCase{"Status2", 2, 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Activity ----

// Whether the hook restarted the running time-out: its remaining time back to the whole
// interval after a short pause.
bool formevents_restarts(reg::TForm1& form, QEvent& event) {
    // Qt's default coarse timers may be off by about 5 percent, which is 3 seconds on a 60-second
    // interval and would swamp the few milliseconds measured here.
    form.TimerClerkTimeout->setTimerType(Qt::PreciseTimer);
    form.TimerClerkTimeout->start(60000);
    // After 30 ms an untouched timer has at most about 59970 ms left, while a restarted one is
    // back near 60000. The limit of 59990 lies between them and gives a restarted timer 10 ms of
    // slack.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(form.ActivityHook(&event)) << "never consumed";
    return form.TimerClerkTimeout->remainingTime() > 59990;
}

// Shift is tracked on both press and release, but a release does not count as activity: letting go
// of Shift clears ShiftHeld and leaves the time-out running down.
TEST_F(FormEventsTest, KeyUpsDoNotRestartTheTimeOutMouseMovesDoAndShiftIsTracked) {
    QKeyEvent shift_down(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QKeyEvent shift_up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QKeyEvent a_down(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QKeyEvent a_up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_TRUE(formevents_restarts(*form, shift_down));
    EXPECT_TRUE(form->ShiftHeld);
    EXPECT_FALSE(formevents_restarts(*form, shift_up));
    EXPECT_FALSE(form->ShiftHeld);
    EXPECT_FALSE(formevents_restarts(*form, a_up));
    EXPECT_TRUE(formevents_restarts(*form, a_down));
    EXPECT_TRUE(formevents_restarts(*form, move));
    EXPECT_TRUE(formevents_restarts(*form, press));
    // QTimer::start would also wake a stopped timer, so the hook has to check that it is running
    // first. Otherwise a mouse move would undo the stop made by a refused time-out.
    form->TimerClerkTimeout->stop();
    form->ActivityHook(&move);
    EXPECT_FALSE(form->TimerClerkTimeout->isActive()) << "a stopped time-out stays stopped";
}

TEST_F(FormEventsTest, ApplicationEventsReachTheHookOnlyOnceInstalled) {
    // This widget has no tie to the form, so a key press on it can reach the hook only by way of
    // the application's events. sendEvent delivers at once, which lets the flag be checked on the
    // next line.
    QWidget elsewhere;
    QKeyEvent shift_down(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(&elsewhere, &shift_down);
    EXPECT_FALSE(form->ShiftHeld) << "the keyboard-remapping hook stands in for it";
    form->ActivityHookInstalled = true;
    QApplication::sendEvent(&elsewhere, &shift_down);
    EXPECT_TRUE(form->ShiftHeld) << "any window of the application";
    QKeyEvent shift_up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(form->sDrawbox_7_40, &shift_up);
    EXPECT_FALSE(form->ShiftHeld);
}

// The press arms the exit for 5000 ms. The timer's handler is called directly instead of waiting,
// and it must both disarm the exit and stop its own timer.
TEST_F(FormEventsTest, TotalAreaPressArmsEscapeUntilTheTimerFires) {
    EXPECT_FALSE(form->ExitArmed());
    form->sDrawbox_7_40MouseDown();
    EXPECT_TRUE(form->ExitArmed());
    EXPECT_TRUE(form->tmrFlgPreExitMouseDownReversal->isActive());
    EXPECT_EQ(form->tmrFlgPreExitMouseDownReversal->interval(), 5000);
    form->tmrFlgPreExitMouseDownReversalTimer();
    EXPECT_FALSE(form->ExitArmed());
    EXPECT_FALSE(form->tmrFlgPreExitMouseDownReversal->isActive());
}

// ---- Mirror flags ----

TEST_F(FormEventsTest, MirrorMessageMarksFiveAreasAndCellSelectionAll) {
    // Cleared first so that each flag found set afterwards was set by the message.
    form->SetMirrorFlags(false);
    form->OnMirrorMessage();
    using reg::ScreenArea;
    std::vector<ScreenArea> marked;
    // Walks the flags in enumerator order, so the expected list below has to follow the order of
    // ScreenArea.
    for (int area = 0; area < static_cast<int>(context.areaChanged.size()); ++area)
        if (context.areaChanged[static_cast<std::size_t>(area)])
            marked.push_back(static_cast<ScreenArea>(area));
    EXPECT_EQ(marked,
              (std::vector<ScreenArea>{ScreenArea::Receipt, ScreenArea::TransInfo, ScreenArea::Summary,
                                       ScreenArea::ProductImage, ScreenArea::ProductInfo}));
    // Cleared again, or flags left over from the mirror message would hide an area that the cell
    // selection fails to mark.
    form->SetMirrorFlags(false);
    form->DrawGrid_RCPTSelectCell();
    for (bool flag : context.areaChanged)
        EXPECT_TRUE(flag);
}

// ---- The received-on-account request ----

struct FormEventsRoaCase {
    const char* name;
    std::string line;
    std::string customer;
    std::string order;
    double amount;
};

void PrintTo(const FormEventsRoaCase& c, std::ostream* os) {
    *os << c.name;
}

// The parser is a free function that takes just the line, so this suite does without the form and
// its context.
class FormEventsRoaLine : public ::testing::TestWithParam<FormEventsRoaCase> {};

TEST_P(FormEventsRoaLine, SplitsIntoCustomerOrderAndAmount) {
    const FormEventsRoaCase& c = GetParam();
    // The first two commas separate the fields, and later ones belong to the amount as thousands
    // marks: "7,ORD1,1,234.50" gives "7", "ORD1" and "1,234.50", read as 1234.50. Missing fields
    // stay empty, and an amount that is no number becomes 0.
    const reg::TRoaRequestInfo request = reg::ParseRoaRequestLine(c.line);
    EXPECT_EQ(request.CustomerCode, c.customer);
    EXPECT_EQ(request.OrderNumber, c.order);
    EXPECT_DOUBLE_EQ(request.Amount, c.amount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormEventsRoaLine,
    ::testing::Values(FormEventsRoaCase{"ThousandsComma", "7,ORD1,1,234.50", "7", "ORD1", 1234.50},
                      FormEventsRoaCase{"Plain", "C1001,SO-4411,125.50", "C1001", "SO-4411", 125.50},
                      FormEventsRoaCase{"NoCommas", "C1001", "C1001", "", 0.0},
                      FormEventsRoaCase{"NotANumber", "C1,O2,abc", "C1", "O2", 0.0},
                      FormEventsRoaCase{"Empty", "", "", "", 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The false result goes with an untouched request, so a caller must look at the result and not at
// the fields, which may hold older values.
TEST_F(FormEventsTest, RequestFileMissingLeavesTheRequestUnchanged) {
    reg::TRoaRequestInfo request;
    request.CustomerCode = "keep";
    EXPECT_FALSE(reg::ReadRoaRequest(request, roa_path()));
    EXPECT_EQ(request.CustomerCode, "keep");
}

// The first pass notes the file, and the second deletes it and builds the sale: a caption line,
// the order number, then the amount. Job 29 follows. Just the first line of the file counts; the
// second is lost along with the file.
TEST_F(FormEventsTest, RequestBecomesAReceivedOnAccountSaleAfterTwoIdlePasses) {
    testsupport::write_text_file(roa_path(), "7,ORD1,1,234.50\r\n9,ORD2,5.00\r\n");
    form->ApplicationIdle();
    EXPECT_TRUE(platform::fs::file_exists(roa_path())) << "seen once, not yet taken";
    EXPECT_FALSE(context.Sale.open);
    form->ApplicationIdle();
    EXPECT_FALSE(platform::fs::file_exists(roa_path()));
    ASSERT_TRUE(context.Sale.open);
    EXPECT_EQ(header().integer("type"), 6);
    EXPECT_EQ(header().text("custcode"), "7");
    EXPECT_DOUBLE_EQ(header().real("total"), 1234.50);
    ASSERT_EQ(context.Transaction->line_count(), 3);
    EXPECT_EQ(line_text(0), "Order #");
    EXPECT_EQ(line_text(1), "ORD1");
    EXPECT_EQ(std::as_const(*context.Transaction).line(1).text("dept"), "SRD");
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(2).real("amount"), 1234.50);
    EXPECT_EQ(jobs, std::vector<int>{29});
    form->ApplicationIdle();
    EXPECT_EQ(jobs.size(), 1u) << "the second line is never used";
}

// An empty file is still taken as a request: its presence over two passes is enough, and the sale
// opens with a blank customer and a total of 0.
TEST_F(FormEventsTest, EmptyRequestFileMakesASaleOfNothingForNoCustomer) {
    testsupport::write_text_file(roa_path(), "");
    idle_twice();
    EXPECT_FALSE(platform::fs::file_exists(roa_path()));
    ASSERT_TRUE(context.Sale.open);
    EXPECT_EQ(header().integer("type"), 6);
    EXPECT_EQ(header().text("custcode"), "");
    EXPECT_DOUBLE_EQ(header().real("total"), 0.0);
}

TEST_F(FormEventsTest, LongCodesAreCutToTheirFields) {
    testsupport::write_text_file(roa_path(), "CUSTOMER-CODE-0123456789,ORDER-NUMBER-0123456789-0123456789,1");
    idle_twice();
    ASSERT_TRUE(context.Sale.open);
    // 15 characters remain of the customer code, and 30 of the order number below.
    EXPECT_EQ(header().text("custcode"), "CUSTOMER-CODE-0");
    EXPECT_EQ(line_text(1), "ORDER-NUMBER-0123456789-012345");
}

TEST_F(FormEventsTest, RequestWaitsWhileASaleIsBeingRungUp) {
    // The open sale is given one line, so it counts as being rung up. The request must neither
    // replace it nor be lost, hence the file stays for a later pass.
    open_sale(0);
    context.Transaction->set_line_count(1);
    testsupport::write_text_file(roa_path(), "7,ORD1,10.00");
    idle_twice();
    EXPECT_TRUE(platform::fs::file_exists(roa_path()));
    EXPECT_TRUE(jobs.empty());
}

// The two refusals act separately. The denied amount becomes 0 in both the header and the third
// line, while the failed checks cause a beep; neither one cancels the request.
TEST_F(FormEventsTest, RefusedAmountLeavesTheTotalZeroAndFailedChecksBeep) {
    managerApproves = false;
    checksPass = false;
    testsupport::write_text_file(roa_path(), "7,ORD1,99999.00");
    idle_twice();
    ASSERT_TRUE(context.Sale.open);
    EXPECT_DOUBLE_EQ(header().real("total"), 0.0);
    ASSERT_EQ(context.Transaction->line_count(), 3);
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(2).real("amount"), 0.0);
    EXPECT_FALSE(fx.ui.calls_of(platform::ui::CallKind::Beep).empty());
    EXPECT_EQ(jobs, std::vector<int>{29}) << "the request still goes on";
}

// Guards against reading a file that is still being written: "7,OR" would give order "OR" and an
// amount of 0. The file changed between passes one and two, so the third pass is the first to find
// it as the pass before left it.
TEST_F(FormEventsTest, GrowingFileIsNotTaken) {
    testsupport::write_text_file(roa_path(), "7,OR");
    form->ApplicationIdle();
    testsupport::write_text_file(roa_path(), "7,ORD1,12.00");
    form->ApplicationIdle();
    EXPECT_TRUE(platform::fs::file_exists(roa_path()));
    EXPECT_FALSE(context.Sale.open);
    form->ApplicationIdle();
    EXPECT_FALSE(platform::fs::file_exists(roa_path()));
    EXPECT_DOUBLE_EQ(header().real("total"), 12.0);
}

// ---- The second-monitor mirror ----

class FormEventsMirror : public FormEventsTest {
protected:
    std::string ini() const { return fx.ini_path(); }
    // The receipt grid's drawing handler set, as the screen sets it.
    void grid_draws() {
        // The handler's body does not matter. MirrorTick copies nothing until one is set, so its
        // presence is what opens the way.
        form->DrawGrid_RCPT->OnDrawCell = [](QPainter&, int, int, const QRect&, bool) {};
    }
    // The total area painted in one colour.
    void paint_total(QColor color) {
        form->sDrawbox_7_40->resize(40, 20);
        QPalette palette = form->sDrawbox_7_40->palette();
        palette.setColor(QPalette::Window, color);
        form->sDrawbox_7_40->setPalette(palette);
        // Without this Qt would not fill the child widget from its palette, and the copied picture
        // would not show the colour under test.
        form->sDrawbox_7_40->setAutoFillBackground(true);
    }
    QColor centre_of(const reg::TGenericMultiMonitor& window) {
        // Needs a picture that has already been copied; a null one has no pixel to read, so the
        // test asserts that first.
        return window.Picture().toImage().pixelColor(window.Picture().width() / 2,
                                                     window.Picture().height() / 2);
    }
};

// The option is compared with regard to case: "true" does not switch the support on, whereas
// "True" does in the next test. The mirror timer runs either way.
TEST_F(FormEventsMirror, LowerCaseTrueLeavesTheMainFormMaximized) {
    fx.set_option("MAIN_FORM", "Enable Multi-Monitor Support", "true");
    reg::TMultiMonitorForms mirror(ini(), *form);
    mirror.PlaceMainForm(*form);
    EXPECT_TRUE(form->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(mirror.MirrorTimer()->interval(), 500);
    EXPECT_TRUE(mirror.MirrorTimer()->isActive());
}

TEST_F(FormEventsMirror, EnabledStretchesOverTwoMonitors) {
    fx.set_option("MAIN_FORM", "Enable Multi-Monitor Support", "True");
    fx.set_option("MAIN_FORM", "Horizontal Desktop Resolution", "1024");
    fx.set_option("MAIN_FORM", "Vertical Desktop Resolution", "768");
    reg::TMultiMonitorForms mirror(ini(), *form);
    mirror.PlaceMainForm(*form);
    EXPECT_FALSE(form->windowState().testFlag(Qt::WindowMaximized));
    // The configured resolution is that of one monitor: the width is doubled, 2 x 1024 = 2048, and
    // the height stays 768.
    EXPECT_EQ(form->geometry().size(), QSize(2048, 768));
}

TEST_F(FormEventsMirror, WindowOpensAtOriginKeepsItsMovedPlaceAndRefusesToClose) {
    fx.set_option("PANEL_TOTAL", "Create Secondary Instance", "True");
    {
        reg::TMultiMonitorForms mirror(ini(), *form);
        // PANEL_TRANS_INFO has no "Create Secondary Instance" option set, so no window is made and
        // the caller gets a null pointer.
        EXPECT_EQ(mirror.AddPanel(form->sDrawbox_17_40, "PANEL_TRANS_INFO"), nullptr);
        reg::TGenericMultiMonitor* window = mirror.AddPanel(form->sDrawbox_7_40, "PANEL_TOTAL");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->pos(), QPoint(0, 0));
        EXPECT_EQ(window->windowTitle().toStdString(), "Orvanta Tallyhall");
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(window->close()) << "a close request is refused";
        EXPECT_TRUE(window->isVisible());
        // The press remembers the grab point, and the move shifts the window by the distance from
        // it: (35 - 5, 25 - 5) puts it at (30, 20).
        window->FormMouseDown(5, 5);
        window->FormMouseMove(35, 25, true);
        EXPECT_EQ(window->pos(), QPoint(30, 20));
    }
    platform::IniFile file(ini());
    // The fallback of -1 tells a missing key from a saved coordinate of 0.
    EXPECT_EQ(file.ReadInteger("PANEL_TOTAL", "Left Coordinate", -1), 30);
    EXPECT_EQ(file.ReadInteger("PANEL_TOTAL", "Top Coordinate", -1), 20);
    EXPECT_EQ(file.ReadString("PANEL_TOTAL", "Use Default Coordinates", ""), "False");
    {
        // A new mirror on the same ini file stands for the next program start and must pick up the
        // saved place.
        reg::TMultiMonitorForms mirror(ini(), *form);
        EXPECT_EQ(mirror.AddPanel(form->sDrawbox_7_40, "PANEL_TOTAL")->pos(), QPoint(30, 20));
    }
    // With the defaults switched on, the saved 30 and 20 are ignored. The left edge comes from the
    // option, 7, and the top falls back to 0 because no default was set for it.
    fx.set_option("PANEL_TOTAL", "Use Default Coordinates", "True");
    fx.set_option("PANEL_TOTAL", "Default Left Coordinate", "7");
    reg::TMultiMonitorForms mirror(ini(), *form);
    EXPECT_EQ(mirror.AddPanel(form->sDrawbox_7_40, "PANEL_TOTAL")->pos(), QPoint(7, 0));
}

TEST_F(FormEventsMirror, MouseMovesOverAWindowRestartTheClerkTimeOut) {
    fx.set_option("PANEL_SCALE", "Create Secondary Instance", "True");
    reg::TMultiMonitorForms mirror(ini(), *form);
    reg::TGenericMultiMonitor* window = mirror.AddPanel(form->sDrawbox_Scale, "PANEL_SCALE");
    ASSERT_NE(window, nullptr);
    form->TimerClerkTimeout->setTimerType(Qt::PreciseTimer);
    form->TimerClerkTimeout->start(60000);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Called directly on the window, so the restart comes from its own handler and not from the
    // form's application-wide hook.
    window->FormMouseMove(3, 3, false);
    EXPECT_GT(form->TimerClerkTimeout->remainingTime(), 59990);
    EXPECT_EQ(window->pos(), QPoint(0, 0)) << "no button held: not moved";
}

TEST_F(FormEventsMirror, OnlyChangedPanelsAreCopiedOnceTheGridDrawsAndNoPinpadIsBusy) {
    fx.set_option("PANEL_TOTAL", "Create Secondary Instance", "True");
    fx.set_option("PANEL_SUMMARY", "Create Secondary Instance", "True");
    reg::TMultiMonitorForms mirror(ini(), *form);
    reg::TGenericMultiMonitor* total = mirror.AddPanel(form->sDrawbox_7_40, "PANEL_TOTAL");
    reg::TGenericMultiMonitor* summary = mirror.AddPanel(form->sDrawbox_17_60, "PANEL_SUMMARY");
    ASSERT_TRUE(total && summary);
    paint_total(Qt::red);
    // With every flag cleared and just Total marked, the summary window serves as the control: it
    // must stay without a picture.
    form->SetMirrorFlags(false);
    context.MarkAreaChanged(reg::ScreenArea::Total);

    mirror.MirrorTick();
    EXPECT_TRUE(total->Picture().isNull()) << "the grid draws no cells yet";
    grid_draws();
    reg::mercury_state(context).PinpadBusy[0] = true;
    mirror.MirrorTick();
    EXPECT_TRUE(total->Picture().isNull()) << "the pinpad is busy";
    reg::mercury_state(context).PinpadBusy[0] = false;

    // The two skipped ticks must have left the Total flag set; had they cleared it, this tick
    // would find nothing to copy and the change would be lost.
    mirror.MirrorTick();
    ASSERT_FALSE(total->Picture().isNull());
    EXPECT_EQ(total->Picture().size(), QSize(40, 20));
    EXPECT_EQ(centre_of(*total), QColor(Qt::red));
    EXPECT_FALSE(context.areaChanged[static_cast<std::size_t>(reg::ScreenArea::Total)]);
    EXPECT_TRUE(summary->Picture().isNull()) << "its flag stayed clear";
    EXPECT_TRUE(mirror.MirrorTimer()->isActive());

    // Repainting alone marks nothing, so the window goes on showing red until the area is marked
    // again. Code that changes a mirrored panel has to mark its area too.
    paint_total(Qt::blue);
    mirror.MirrorTick();
    EXPECT_EQ(centre_of(*total), QColor(Qt::red)) << "not changed: not copied";
    context.MarkAreaChanged(reg::ScreenArea::Total);
    mirror.MirrorTick();
    EXPECT_EQ(centre_of(*total), QColor(Qt::blue));
}

} // namespace
