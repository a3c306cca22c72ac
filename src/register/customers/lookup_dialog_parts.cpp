// The look-up dialogs' shared timer, grid keys and touch-key handler.
#include "register/customers/lookup_dialog_parts.h"

#include <QTimer>
#include <QWidget>

#include <utility>

#include "platform/ui/form_driver.h"
#include "platform/ui/touch_keypad_keys.h"

namespace reg {

namespace ui = platform::ui;

LookupTypingTimer::LookupTypingTimer(QObject& owner, std::function<void()> expired, int delay_ms)
    : timer_(new QTimer(&owner)) {
    timer_->setSingleShot(true);
    timer_->setInterval(delay_ms);
    QObject::connect(timer_, &QTimer::timeout, timer_, [run = std::move(expired)] {
        if (run) run();
    });
}

void LookupTypingTimer::Restart() {
    timer_->stop();
    timer_->start();
}

void LookupTypingTimer::Stop() {
    timer_->stop();
}

bool LookupTypingTimer::Active() const {
    return timer_->isActive();
}

int LookupTypingTimer::Interval() const {
    return timer_->interval();
}

bool ForwardGridKey(int& key, ui::ShiftState shift, QWidget& grid) {
    if (key != ui::vk::Prior && key != ui::vk::Next && key != ui::vk::Up && key != ui::vk::Down) return false;
    const int sent = key;
    key = 0;
    ui::press_key(grid, sent, shift);
    return true;
}

bool LookupTouchKey(const QWidget* keypad_panel, int tag, ui::KeypadLatches& latches, QWidget& entry) {
    return ui::dialog_keypad_key(keypad_panel, tag, latches, ui::focus_control_step(entry));
}

} // namespace reg
