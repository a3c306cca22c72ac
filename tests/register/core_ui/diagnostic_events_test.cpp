// Tests of the diagnostic log's event side on real Qt objects: exceptions escaping a timer's
// timeout or a window's event handler reach AppException through the guarded delivery, and
// the guarded pump logs the suite's errors raised by posted events.
#include "register/core/diagnostic_log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "register/core/register_timer.h"
#include "register_fixture.h"

namespace diag_events {

// A window class of the register's own, as the main form is.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    std::function<void()> onEvent; // run for the test's event type
    static constexpr QEvent::Type kTestEvent = static_cast<QEvent::Type>(QEvent::User + 71);

    bool event(QEvent* e) override {
        if (e->type() == kTestEvent) {
            if (onEvent) onEvent();
            return true;
        }
        return QWidget::event(e);
    }
};

// Another library's class that happens to be called TTimer too.
class TTimer : public QObject {
    Q_OBJECT
};

// A timer class derived from the register's with a class name of its own.
class TTimerEx : public reg::TTimer {
    Q_OBJECT

public:
    using reg::TTimer::TTimer;
};

} // namespace diag_events

namespace {

using testsupport::RegisterContextTest;

class diag_EventsTest : public RegisterContextTest {
protected:
    void SetUp() override {
        RegisterContextTest::SetUp();
        reg::SetDiagnosticLog(context, true);
    }
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    static std::string line(const std::string& text) { return "02:03:09:000pm  " + text + "   \r\n"; }
};

// ---- A timer's timeout ----

TEST_F(diag_EventsTest, ExceptionInATimersTimeoutIsLoggedWithTheTimersName) {
    reg::TTimer timer("TimerClr_Scr");
    EXPECT_EQ(timer.metaObject()->className(), std::string("reg::TTimer"));
    EXPECT_EQ(reg::sender_class_name(&timer), "TTimer");
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++fired;
        throw platform::FileError("screen clear failed");
    });
    timer.start(60000);
    QTimerEvent due(timer.timerId());
    const bool handled =
        reg::deliver_guarded(context, &timer, [&] { return QCoreApplication::sendEvent(&timer, &due); });
    EXPECT_FALSE(handled);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(log_text(), line("App Except var name: TimerClr_Scr    screen clear failed"));
    EXPECT_TRUE(fx.ui.calls().empty());
    EXPECT_TRUE(timer.isActive()); // the loop goes on with the timer running
}

TEST_F(diag_EventsTest, ExceptionInAWindowsHandlerIsLoggedWithItsClassName) {
    diag_events::TForm1 form;
    form.onEvent = [] { throw std::out_of_range("line 451 of 450"); };
    QEvent event(diag_events::TForm1::kTestEvent);
    EXPECT_FALSE(
        reg::deliver_guarded(context, &form, [&] { return QCoreApplication::sendEvent(&form, &event); }));
    EXPECT_EQ(log_text(), line("App Except non ttimer class name: TForm1   line 451 of 450"));
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(diag_EventsTest, DeliveryWithoutAnExceptionAnswersTheHandlersResult) {
    diag_events::TForm1 form;
    int runs = 0;
    form.onEvent = [&] { ++runs; };
    QEvent event(diag_events::TForm1::kTestEvent);
    EXPECT_TRUE(
        reg::deliver_guarded(context, &form, [&] { return QCoreApplication::sendEvent(&form, &event); }));
    EXPECT_FALSE(reg::deliver_guarded(context, &form, [] { return false; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log_text(), "");
}

TEST_F(diag_EventsTest, ExceptionsOutsideTheStandardFamilyPass) {
    diag_events::TForm1 form;
    EXPECT_THROW(reg::deliver_guarded(context, &form, []() -> bool { throw 42; }), int);
    EXPECT_EQ(log_text(), "");
}

TEST_F(diag_EventsTest, WithTheSwitchOffNothingIsWrittenOrShown) {
    reg::SetDiagnosticLog(context, false);
    context.Options.DiagnosticLog = false;
    reg::TTimer timer("TimerClr_Scr");
    QObject::connect(&timer, &QTimer::timeout, [] { throw platform::Error("lost"); });
    timer.start(60000);
    QTimerEvent due(timer.timerId());
    EXPECT_FALSE(
        reg::deliver_guarded(context, &timer, [&] { return QCoreApplication::sendEvent(&timer, &due); }));
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/ZuzLog20260615.txt"));
    EXPECT_EQ(context.diagnosticLogFile(), nullptr);
    EXPECT_TRUE(fx.ui.calls().empty());
}

// ---- The line for each kind of sender ----

struct diag_SenderCase {
    const char* label;
    std::function<std::unique_ptr<QObject>()> make; // null: no sender
    const char* line;
};

void PrintTo(const diag_SenderCase& c, std::ostream* os) {
    *os << c.label;
}

class diag_SenderTest : public diag_EventsTest, public ::testing::WithParamInterface<diag_SenderCase> {};

TEST_P(diag_SenderTest, LineNamesTheSender) {
    const std::unique_ptr<QObject> sender = GetParam().make ? GetParam().make() : nullptr;
    reg::AppException(context, sender.get(), platform::Error("boom"));
    EXPECT_EQ(log_text(), line(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    Diagnostic, diag_SenderTest,
    ::testing::Values(diag_SenderCase{"NamedTimer", [] { return std::make_unique<reg::TTimer>("TimerPoll"); },
                                      "App Except var name: TimerPoll    boom"},
                      diag_SenderCase{"UnnamedTimer", [] { return std::make_unique<reg::TTimer>(""); },
                                      "App Except var name:     boom"},
                      diag_SenderCase{"PlainQtTimer", [] { return std::make_unique<QTimer>(); },
                                      "App Except non ttimer class name: QTimer   boom"},
                      diag_SenderCase{"DerivedTimerWithItsOwnName",
                                      [] { return std::make_unique<diag_events::TTimerEx>("TimerClr_Scr"); },
                                      "App Except non ttimer class name: TTimerEx   boom"},
                      diag_SenderCase{"ForeignClassCalledTTimer",
                                      [] { return std::make_unique<diag_events::TTimer>(); },
                                      "App Except Class Name: TTimer   boom"},
                      diag_SenderCase{"Window", [] { return std::make_unique<diag_events::TForm1>(); },
                                      "App Except non ttimer class name: TForm1   boom"},
                      diag_SenderCase{"NoSender", nullptr, "App Except non ttimer class name:    boom"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- The guarded pump ----

// Receives posted events of the test's type and runs the next action of its list.
class diag_PostedReceiver : public QObject {
public:
    static constexpr QEvent::Type kPosted = static_cast<QEvent::Type>(QEvent::User + 72);
    std::vector<std::function<void()>> actions;
    int handled = 0;

    bool event(QEvent* e) override {
        if (e->type() != kPosted) return QObject::event(e);
        const int n = handled++;
        if (n < static_cast<int>(actions.size()) && actions[n]) actions[n]();
        return true;
    }
    void post() { QCoreApplication::postEvent(this, new QEvent(kPosted)); }
};

TEST_F(diag_EventsTest, PumpLogsTheSuitesErrorAndReturns) {
    diag_PostedReceiver receiver;
    receiver.actions = {[] { throw platform::FileError("cannot open SALES.DAT"); }, nullptr};
    receiver.post();
    receiver.post();
    const int pumps = fx.ui.pump_count();
    EXPECT_NO_THROW(reg::SafeProcessMessages(context));
    EXPECT_EQ(fx.ui.pump_count(), pumps + 1);
    EXPECT_EQ(log_text(), line("ProcessMessages except: cannot open SALES.DAT"));
    // The event after the failing one is still delivered, by this pump or the next.
    reg::SafeProcessMessages(context);
    EXPECT_EQ(receiver.handled, 2);
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(diag_EventsTest, PumpLetsOtherExceptionsPass) {
    diag_PostedReceiver receiver;
    receiver.actions = {[] { throw std::runtime_error("not the suite's"); }};
    receiver.post();
    EXPECT_THROW(reg::SafeProcessMessages(context), std::runtime_error);
    EXPECT_EQ(log_text(), "");
    // The loop still works afterwards.
    receiver.post();
    reg::SafeProcessMessages(context);
    EXPECT_EQ(receiver.handled, 2);
}

TEST_F(diag_EventsTest, PumpWithTheSwitchOffSwallowsTheSuitesErrorSilently) {
    context.Options.DiagnosticLog = false;
    diag_PostedReceiver receiver;
    receiver.actions = {[] { throw platform::Error("quiet"); }};
    receiver.post();
    EXPECT_NO_THROW(reg::SafeProcessMessages(context));
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/ZuzLog20260615.txt"));
}

} // namespace

#include "diagnostic_events_test.moc"
