// The main window's scale timer against a type 1 scale on the far end of a socat pair ("W" CR
// asked; the weight, CR, the status, CR and ETX answered): the scale is polled only where the
// layout shows the scale panel, once per the panel's pause, and the panel shows the weight.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "pty_pair.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/devices/scale.h"
#include "register/devices/serial_obj.h"
#include "register/sale/weight_tare.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;

// The scale: every "W" CR gets 1.250 (kilograms), steady.
class TimerFarScale {
public:
    explicit TimerFarScale(testsupport::PtyPair& pair) : pair_(pair), thread_([this] { Run(); }) {}
    ~TimerFarScale() {
        stop_ = true;
        thread_.join();
    }
    TimerFarScale(const TimerFarScale&) = delete;
    TimerFarScale& operator=(const TimerFarScale&) = delete;
    int requests() const { return requests_; }

private:
    void Run() {
        std::string pending;
        while (!stop_) {
            pending += pair_.far_read(1, 10);
            const std::size_t at = pending.find("W\r");
            if (at == std::string::npos) continue;
            pending.erase(0, at + 2);
            ++requests_;
            pair_.far_write("1.250\rS00\r\x03");
        }
    }

    testsupport::PtyPair& pair_;
    std::atomic<int> requests_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class ScaleTimerTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        ports.Environment().map.set_device(3, pair.near_path());
        fx.set_terminal_number(TermTagField::sc_type, 1);
        fx.set_terminal_number(TermTagField::sc_port, 3);
        fx.set_terminal_number(TermTagField::sc_baud, 9600);
        fx.set_terminal_number(TermTagField::sc_data_bits, 8);
        fx.set_terminal_number(TermTagField::sc_stop_bits, 1);
        fx.set_terminal_number(TermTagField::scale_uom, 2);
        context.LoadSettingsRecords();
        context.SaleDisplayTexts.units[1] = "kg";
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
    }
    void TearDown() override {
        reg::scale_close(context);
        form.reset();
    }
    void lay_out(const std::string& ini) {
        testsupport::write_text_file(fx.ini_path(), ini);
        form->LoadScreenLayout();
    }
    // Runs the window's events for `ms` of real time (the timer's ticks among them).
    static void run_events(int ms) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    testsupport::PtyPair pair;
    platform::FixedClock portClock;
    platform::ui::ScriptedUi portUi;
    reg::PortRegistry ports{reg::PortEnvironment{portClock, portUi, {}, pair.dir().path(), {}}};
    reg::ScopedPortRegistry installed{ports};
    // The near end held open while the scale's own port opens and closes around each exchange.
    int keeper = ::open(pair.near_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    TimerFarScale scale{pair};
    std::unique_ptr<reg::TForm1> form;

public:
    ~ScaleTimerTest() override {
        if (keeper >= 0) ::close(keeper);
    }
};

TEST_F(ScaleTimerTest, WithoutTheScalePanelNothingPollsTheScale) {
    lay_out("[PANEL_RECEIPT]\nLEFT=0\n");
    EXPECT_LT(reg::ComponentTag(*form->Scale_Timer), 0);
    // Each key the register handles stops the timer and starts it again afterwards.
    for (int key = 0; key < 20; ++key) {
        form->StopScaleTimer();
        form->StartScaleTimer();
    }
    EXPECT_FALSE(form->Scale_Timer->isActive());
    run_events(1500);
    EXPECT_EQ(scale.requests(), 0);
    // A weight wanted still asks the scale, once.
    const reg::ScaleReading reading = reg::ReadScale(context, 2);
    EXPECT_EQ(reading.status, reg::kScaleValid);
    EXPECT_EQ(reading.weight, 12500);
    EXPECT_EQ(scale.requests(), 1);
    EXPECT_FALSE(form->Scale_Timer->isActive());
}

TEST_F(ScaleTimerTest, TheScalePanelPollsOncePerPauseAndShowsTheWeight) {
    lay_out("[PANEL_Scale]\nVISIBLE=yes\nPAUSE=2\nPRECISION=3\n");
    EXPECT_EQ(reg::ComponentTag(*form->Scale_Timer), 0);
    EXPECT_EQ(form->Scale_Timer->interval(), 2000);
    form->StartScaleTimer();
    // Keys handled meanwhile neither add ticks nor start the pause again from nothing.
    for (int key = 0; key < 20; ++key)
        form->StartScaleTimer();
    ASSERT_TRUE(form->Scale_Timer->isActive());
    run_events(4500);
    EXPECT_GE(scale.requests(), 1);
    EXPECT_LE(scale.requests(), 3);
    EXPECT_EQ(form->CellText(reg::kScaleValueLabel), "1.250kg");
    // Each reading arms the timer for the next one.
    EXPECT_TRUE(form->Scale_Timer->isActive());
}

} // namespace
