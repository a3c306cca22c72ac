// The look-up dialogs' shared timer, grid keys, touch keys, frame and search run.
#include "register/customers/lookup_dialog_parts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "platform/data/dataset.h"
#include "platform/text/cp1252.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/dialog_look.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"
#include "register/data/bp_dataset.h"

namespace reg {

namespace ui = platform::ui;

namespace {

// Works on widgets, flags and callbacks that the calling dialog hands in, so the state stays with
// the dialog. The typed flag and the typing timer belong together: a search by OK clears both, and
// closing stops the timer before the data goes. Layout has an order too: the fit to the main form
// changes font and width, so the frame is laid out after it, and again when a keypad makes the
// form taller.
constexpr int kButtonPanelHeight = 41;
constexpr int kStatusBarHeight = 19;

} // namespace

LookupTypingTimer::LookupTypingTimer(QObject& owner, std::function<void()> expired, int delay_ms)
    : timer_(new QTimer(&owner)) {
    timer_->setSingleShot(true);
    timer_->setInterval(delay_ms);
    // The timer is its own connection context and a child of the owner, so Qt removes both with
    // the owner and this class deletes nothing. An empty callback is skipped.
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
    // key is the caller's own variable, so its value is saved before it is cleared.
    const int sent = key;
    key = 0;
    ui::press_key(grid, sent, shift);
    return true;
}

bool LookupTouchKey(const QWidget* keypad_panel, int tag, ui::KeypadLatches& latches, QWidget& entry) {
    return ui::dialog_keypad_key(keypad_panel, tag, latches, ui::focus_control_step(entry));
}

int LayOutLookupFrame(const LookupFrame& frame) {
    QWidget& form = frame.form;
    const QFontMetrics metrics(form.font());
    const int label_height = metrics.height() + 4;
    frame.search_panel.setGeometry(0, 0, form.width(), label_height + 8);
    frame.caption.move(4, 4);
    frame.caption.resize(frame.caption.width(), label_height);
    // isHidden tells an explicit hide from a dialog that is just not on screen yet, so a shown
    // keypad counts here even before the dialog opens.
    const int touch = frame.keypad.isHidden() ? 0 : frame.keypad.height();
    // A form 400 high without a keypad puts the buttons at 400 - 19 - 41 = 340; a keypad 200 high
    // moves them up to 140.
    const int buttons_top = form.height() - kStatusBarHeight - kButtonPanelHeight - touch;
    const int grid_top = frame.search_panel.height();
    frame.grid.setGeometry(0, grid_top, form.width(), std::max(40, buttons_top - grid_top));
    frame.button_panel.setGeometry(0, buttons_top, form.width(), kButtonPanelHeight + touch);
    if (touch > 0) frame.keypad.setGeometry(0, 41, frame.button_panel.width(), touch);
    frame.status_bar.setGeometry(0, frame.button_panel.y() + frame.button_panel.height() + 1, form.width(),
                                 kStatusBarHeight);
    return label_height;
}

void FitLookupToMainForm(RegisterContext& context, const LookupFrame& frame) {
    MainFormServices& main = context.form();
    TakeMainFormColourAndFont(context, frame.form);
    // Measured after the main form's font is taken, since the caption's width and height depend on
    // it.
    const QFontMetrics metrics(frame.form.font());
    frame.caption.resize(metrics.horizontalAdvance(QString(20, QLatin1Char('_'))), metrics.height() + 4);
    frame.entry.move(frame.caption.x() + frame.caption.width() + 4, frame.entry.y());
    const ScreenRect rect = main.FormRect();
    if (rect.width > 20)
        frame.form.setGeometry(rect.left + 10, frame.form.y(), rect.width - 20, frame.form.height());
}

void AddLookupTouchKeypad(RegisterContext& context, ui::Form& form, ui::Panel& keypad,
                          const QWidget& button_panel, std::string_view section,
                          const std::function<void(int tag)>& click, const std::function<void()>& refit) {
    if (!context.form().HasTouchPanel()) return;
    TouchKeyHandlers handlers;
    handlers.click = [click](QAbstractButton&, int tag) { click(tag); };
    if (BuildTouchKeypad(context, keypad, section, handlers) > 0) {
        const int grow = keypad.height();
        form.resize(form.width(), form.height() + grow);
        keypad.SetCaption("");
        // Shown before refit runs, because LayOutLookupFrame makes room for the keypad only when
        // it is not hidden.
        keypad.show();
        keypad.resize(button_panel.width(), grow);
        refit();
    } else {
        keypad.hide();
    }
}

bool SearchTypedEntry(bool& typed, LookupTypingTimer& timer, ui::Edit& entry, const QObject* sender,
                      const std::function<void(const std::string& text)>& search) {
    if (!typed) return false;
    // Timer and flag are cleared before the search, so a pending expiry cannot search the same
    // text again.
    timer.Stop();
    typed = false;
    search(platform::utf8_to_cp1252(entry.Text()));
    if (sender != &entry) entry.selectAll();
    return true;
}

void RunLookupSearch(platform::data::DataSet& dataset, const std::function<void()>& search) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dataset.DisableControls();
    try {
        search();
    } catch (...) {
        dataset.EnableControls();
        QApplication::restoreOverrideCursor();
        throw;
    }
    dataset.EnableControls();
    QApplication::restoreOverrideCursor();
}

void CloseLookupData(bool& destroyed, LookupTypingTimer& timer, platform::ui::DBGrid& grid, TBP_DataSet& dataset) {
    if (destroyed) return;
    // Set before the clean-up, so a call that arrives while it runs returns at once. The grid is
    // detached before the data set closes under it.
    destroyed = true;
    timer.Stop();
    grid.SetDataSource(nullptr);
    dataset.Close();
}

} // namespace reg
