// What the card and cheque reader tests share: a register context over a temporary directory
// with its terminal record, the serial device set as the main form's message receiver, and
// a receiver that counts message 1277 (and may look at CardData as the key handler would).
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/ui/window_messages.h"
#include "register/devices/serial_devices.h"
#include "register_fixture.h"
#include "temp_dir.h"

namespace cardtest {

class CardReceiver : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == platform::ui::window_message_type(platform::ui::WM_CARD_DATA)) {
            ++posts;
            if (onCard) onCard();
            return true;
        }
        return QObject::event(e);
    }
    int posts = 0;
    std::function<void()> onCard;
};

// Pumps the GUI thread's events (real time) until done() or the time-out.
inline bool pump_until(const std::function<bool()>& done, int timeout_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

inline void pump_for(int ms) {
    pump_until([] { return false; }, ms);
}

class CardRig {
public:
    CardRig() {
        context.TerminalSettings = terminal.data();
        devices->MessageReceiver = &receiver;
        devices->Register = &context;
        context.Devices = devices;
        fx.prompts.set_devices(devices.get());
    }
    ~CardRig() { fx.prompts.set_devices(nullptr); }

    void set(shared::TermTagField field, std::int64_t value) {
        platform::write_int(std::span<std::uint8_t>(terminal), shared::termtag_field(field), value);
    }

    testsupport::TempDir dir;
    testsupport::RegisterFixture fx{dir.path()};
    reg::RegisterContext& context = fx.context;
    std::vector<std::uint8_t> terminal = std::vector<std::uint8_t>(reg::kTerminalRecordBytes, 0);
    CardReceiver receiver;
    std::shared_ptr<reg::SerialDevices> devices = std::make_shared<reg::SerialDevices>();
};

} // namespace cardtest
