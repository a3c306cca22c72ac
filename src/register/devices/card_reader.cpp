#include "register/devices/card_reader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "platform/time/clock.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/window_messages.h"
#include "register/core/register_context.h"
#include "register/devices/serial_devices.h"
#include "register/signin/key_table.h"

namespace reg {

using shared::TermTagField;

namespace {

struct QtKeyVk {
    Qt::Key qt;
    int vk;
};

// The US layout's punctuation keys under both their names, then the digit row's shifted names.
constexpr QtKeyVk kPunctuationKeys[] = {
    {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},       {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},         {Qt::Key_Comma, 188},       {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189},  {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},      {Qt::Key_Slash, 191},       {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},    {Qt::Key_AsciiTilde, 192},  {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},    {Qt::Key_Backslash, 220},   {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},  {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},     {Qt::Key_ParenRight, '0'},  {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},           {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},      {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},     {Qt::Key_ParenLeft, '9'},
};

// The keypad's keys: digits 96 to 105, then "*", "+", "-", ".", "/".
int keypad_vk(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
        return 110;
    case Qt::Key_Slash:
        return 111;
    default:
        return 0;
    }
}

bool ends_with(const std::string& text, const std::string& tail) {
    return !tail.empty() && text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string com_name(std::int64_t number) {
    return "COM" + std::to_string(number);
}

// One wedge capture: the keys typed since the sentinel, and where the capture stands. The
// filter does the per-key work, so keys that arrive together in one pump are taken in order:
// track keys up to the end sentinel, then the trailing characters, then nothing more (keys
// after the capture are kept and handed back once the filter is gone).
class WedgeCapture : public QObject {
public:
    enum class Phase { Track, Trailing, Done };

    WedgeCapture(tmag_card_class& card, char first) : card_(card) {
        raw.assign(1, first);
        state = first == ';' ? card_flag::InsideTrack2 : 0;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        if (phase == Phase::Done) {
            if (type == QEvent::ShortcutOverride) return false;
            later_.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
            return true;
        }
        if (type == QEvent::ShortcutOverride) {
            event->accept(); // the swipe's keys are never shortcuts
            return true;
        }
        const int vk = magcard_event_vk(static_cast<const QKeyEvent&>(*event));
        if (type == QEvent::KeyRelease) {
            if (vk == platform::ui::vk::Shift) card_.ShiftDown = false;
            return true;
        }
        if (vk == platform::ui::vk::Shift) {
            card_.ShiftDown = true;
            return true;
        }
        const int ch = key_to_char(vk, card_.ShiftDown ? key_mask::Shift : 0u);
        if (ch != 0) {
            if (raw.size() < kCardTextMax) raw.push_back(static_cast<char>(ch)); // beyond: dropped
            if (phase == Phase::Trailing) ++trailingTyped_;
        }
        if (state < card_flag::InsideTrack2 && ends_with(raw, card_.EndOfTrack1))
            state = card_flag::InsideTrack2;
        card_.Result = state == card_flag::InsideTrack2 && ends_with(raw, card_.EndSentinel) ? -1 : 1;
        if (phase == Phase::Track) {
            if (card_.Result == -1) {
                if (card_.TrailingChars != 0)
                    BeginTrailing();
                else
                    phase = Phase::Done;
            }
        } else if (trailingTyped_ >= card_.TrailingChars || card_.Result == -1) {
            phase = Phase::Done;
        }
        return true;
    }

    // The track is over (sentinel or time-out): from here the reader's trailing characters.
    void BeginTrailing() {
        kept = raw.size();
        state = 0;
        trailingTyped_ = 0;
        card_.Result = 0;
        phase = Phase::Trailing;
    }

    // Hands the keys that came after the capture back to their receivers, ahead of anything
    // queued since, in the order they came.
    void HandBackLaterKeys() {
        for (auto& [receiver, event] : later_)
            if (receiver)
                QCoreApplication::postEvent(receiver.data(), event.release(), Qt::HighEventPriority);
        later_.clear();
    }

    std::string raw;
    std::uint8_t state = 0;
    Phase phase = Phase::Track;
    std::size_t kept = 0;

private:
    tmag_card_class& card_;
    int trailingTyped_ = 0;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> later_;
};

// Installs the capture as the application's event filter for its lifetime.
class InstalledCapture {
public:
    explicit InstalledCapture(WedgeCapture& capture) : capture_(capture), app_(QCoreApplication::instance()) {
        if (app_) app_->installEventFilter(&capture_);
    }
    ~InstalledCapture() {
        if (!app_) return;
        app_->removeEventFilter(&capture_);
        capture_.HandBackLaterKeys();
    }
    InstalledCapture(const InstalledCapture&) = delete;
    InstalledCapture& operator=(const InstalledCapture&) = delete;

private:
    WedgeCapture& capture_;
    QCoreApplication* app_;
};

// Handles messages until finished() or KeyTimeOut ms pass on the clock without a key; each key
// (result 1) starts the wait again.
void wait_for_keys(RegisterContext& context, tmag_card_class& card, const std::function<bool()>& finished) {
    platform::Clock& clock = context.clock();
    std::int64_t deadline = clock.ticks_ms() + card.KeyTimeOut;
    while (clock.ticks_ms() <= deadline) {
        // The capture usually starts inside the delivery of a posted key event; the keys
        // queued behind it are delivered from here (a nested pump of the event loop alone
        // does not take them before something new is posted).
        QCoreApplication::sendPostedEvents();
        context.ui().pump_events(1);
        if (finished()) return;
        if (card.Result == 1) {
            card.Result = 0;
            deadline = clock.ticks_ms() + card.KeyTimeOut;
            continue;
        }
        clock.sleep_ms(1);
    }
}

// The key-up of the sentinel's key, for the control with the focus (its key-down went there).
void post_sentinel_key_up(char sentinel) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    const bool percent = sentinel == '%';
    const int vk = percent ? kPercentKeyVk : kSemicolonKeyVk;
    const int scanCode = percent ? kPercentKeyScanCode : kSemicolonKeyScanCode;
    QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, magcard_qt_key(vk), Qt::NoModifier,
                                                     static_cast<quint32>(scanCode), static_cast<quint32>(vk),
                                                     0, QString(QChar::fromLatin1(percent ? '5' : ';'))));
}

int trailing_chars(const RegisterContext& context) {
    return static_cast<int>(terminal_value(context.TerminalSettings, TermTagField::MagStripeTrailChrs));
}

} // namespace

// ---------------------------------------------------------------- keys

int magcard_event_vk(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (const int vk = keypad_vk(key)) return vk;
    }
    if (const int vk = platform::ui::vk_from_qt(key)) return vk;
    for (const QtKeyVk& k : kPunctuationKeys)
        if (k.qt == key) return k.vk;
    return 0;
}

Qt::Key magcard_qt_key(int vk) {
    const Qt::Key key = platform::ui::qt_from_vk(vk);
    if (key != Qt::Key_unknown) return key;
    for (const QtKeyVk& k : kPunctuationKeys)
        if (k.vk == vk) return k.qt;
    return Qt::Key_unknown;
}

QObject* card_message_receiver(RegisterContext& context) {
    return context.Devices ? context.Devices->MessageReceiver : nullptr;
}

// ---------------------------------------------------------------- keyboard wedge

int magcard_key(RegisterContext& context, char ch) {
    if (ch == '%' || ch == ';') {
        tmag_card_class card(trailing_chars(context), false);
        return magcard_wedge_capture(context, card, ch);
    }
    if (ch == 'c' && context.MagCardCtrlFlag) {
        tmag_card_class card(tmag_card_class::kCtrlCTrailingChars, true);
        return magcard_wedge_capture(context, card, ';');
    }
    return 0;
}

void magcard_set_ctrl_flag(RegisterContext& context, bool ctrl) {
    if (context.SiemensKeyboard) context.MagCardCtrlFlag = ctrl;
}

int magcard_wedge_capture(RegisterContext& context, tmag_card_class& card, char first) {
    CardDataStore& store = card_data(context);
    WedgeCapture capture(card, first);
    {
        InstalledCapture installed(capture);
        card.ShiftDown = false;
        store.Clear();
        card.Result = 0;
        wait_for_keys(context, card, [&] { return capture.phase != WedgeCapture::Phase::Track; });
        if (card.TrailingChars != 0) {
            if (capture.phase == WedgeCapture::Phase::Track) capture.BeginTrailing();
            wait_for_keys(context, card, [&] { return capture.phase == WedgeCapture::Phase::Done; });
            capture.raw.resize(capture.kept); // the trailing characters are dropped
        }
        capture.phase = WedgeCapture::Phase::Done;
    }

    TCardData data;
    data.flags = capture.state;
    data.SetRawText(capture.raw);
    magcard_parse(data, card, first);
    if (data.track1Count == 0 && data.track2Count == 0) {
        store.Clear();
        if (!card.CtrlC && (first == '%' || first == ';')) post_sentinel_key_up(first);
        return 0;
    }
    store.Write(data);
    context.ui().pump_events(0);
    platform::ui::post_window_message(card_message_receiver(context), platform::ui::WM_CARD_DATA, 0, 0);
    return 1;
}

// ---------------------------------------------------------------- serial reader

TMagCardEnabled::TMagCardEnabled(RegisterContext& context)
    : context_(context), receiver_(card_message_receiver(context)), trailingChars_(trailing_chars(context)) {
    card_data(context_);
    store_ = context_.CardData;
}

TMagCardEnabled::~TMagCardEnabled() {
    port_.Release();
}

void TMagCardEnabled::Attach(std::string_view portName, int baud, int parity, int dataBits, int stopBits) {
    port_.Take(portName, baud, parity, dataBits, stopBits, "MAGCARD.DCB",
               [this](TSerialObj& sender) { OnRx(sender); });
}

void TMagCardEnabled::OnRx(TSerialObj& sender) {
    if (&sender != port_.Port() || !sender.IsOpen()) return;
    const char byte = sender.LastByte();
    if (byte == ';') {
        frameState_ = card_flag::InsideTrack2;
    } else if (byte == '?' && frameState_ == card_flag::InsideTrack2) {
        sender.PutByte(static_cast<std::uint8_t>('?'));
        if (sender.BufferCount() > 8) {
            const tmag_card_class card(trailingChars_, false);
            magcard_serial_done(*store_, receiver_, card, sender.BufferedBytes());
        }
        sender.SetLastByte(0);
        sender.ClearBuffer();
        frameState_ = 0;
    }
}

void magcard_serial_done(CardDataStore& store, QObject* receiver, const tmag_card_class& card,
                         std::string_view text) {
    if (text.empty()) return;
    // Filled from a cleared area, and a frame that yields no field leaves the area empty, as
    // a failed wedge capture does: nothing of the last card stays for the tender to read.
    TCardData data;
    data.SetRawText(text);
    data.flags = card_flag::Track2;
    magcard_parse(data, card, text.front());
    store.Write(data.track1Count == 0 && data.track2Count == 0 ? TCardData{} : data);
    platform::ui::post_window_message(receiver, platform::ui::WM_CARD_DATA, 0, 0);
}

int magcard_open(RegisterContext& context) {
    const auto number = terminal_value(context.TerminalSettings, TermTagField::msr_reader_port);
    if (number == 0) return -1;
    if (context.MagCardReader) magcard_close(context);
    auto reader = std::make_shared<TMagCardEnabled>(context);
    const std::uint8_t* t = context.TerminalSettings;
    reader->Attach(com_name(number), static_cast<int>(terminal_value(t, TermTagField::msr_baud)),
                   static_cast<int>(terminal_value(t, TermTagField::msr_parity)),
                   static_cast<int>(terminal_value(t, TermTagField::msr_data_bits)),
                   static_cast<int>(terminal_value(t, TermTagField::msr_stop_bits)));
    context.MagCardReader = std::move(reader);
    return 0;
}

int magcard_close(RegisterContext& context) {
    if (!context.MagCardReader) return -1;
    context.MagCardReader.reset(); // gives up the port
    return 0;
}

// ---------------------------------------------------------------- the prompt fields' calls

int SerialDevices::magcard_wedge_start(char ch) {
    return Register ? magcard_key(*Register, ch) : 0;
}

void SerialDevices::magcard_note_ctrl(bool ctrl) {
    if (Register) magcard_set_ctrl_flag(*Register, ctrl);
}

} // namespace reg
