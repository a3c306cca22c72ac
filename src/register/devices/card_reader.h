// The magnetic card reader, as a keyboard wedge and on its own serial port.
//
// - Keyboard wedge: when the prompt field in focus sees a start sentinel ("%" track 1, ";"
//   track 2) it calls magcard_key, which captures the rest of the swipe with an event filter
//   on the application (installed for the capture only) before the keys reach any control,
//   swallows the reader's trailing characters, splits the tracks into CardData and posts
//   message 1277 to the main form.
// - Serial reader (TMagCardEnabled): frames each swipe on the port's receive thread (";"
//   begins track 2, "?" inside track 2 ends the frame), splits it into CardData and posts 1277.
//
// The register's card state lives in its context: CardData, MagCardReader, MagCardCtrlFlag.
#pragma once

#include <Qt>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "register/devices/card_data.h"
#include "register/devices/serial_obj.h"

class QKeyEvent;
class QObject;

namespace reg {

class RegisterContext;

// Virtual keys and scan codes of the start sentinels' keys (the synthetic key-up).
inline constexpr int kPercentKeyVk = 53;
inline constexpr int kPercentKeyScanCode = 6;
inline constexpr int kSemicolonKeyVk = 186;
inline constexpr int kSemicolonKeyScanCode = 39;

// The virtual key of a key event as the capture reads it: platform/ui's mapping, and for the
// punctuation keys of the US layout (186 to 192, 219 to 222), which it does not map, the key
// that types them, also when Qt names their shifted form (":" is key 186, "%" key 53).
int magcard_event_vk(const QKeyEvent& event);
// The Qt key of a virtual key, the US punctuation keys included (Qt::Key_unknown for none).
Qt::Key magcard_qt_key(int vk);

// The main form, which receives message 1277 (the serial devices' message receiver); null
// when the register has none.
QObject* card_message_receiver(RegisterContext& context);

// The prompt field's hook for every typed character when the field accepts card input: "%"
// or ";" start a capture with the terminal's MagStripeTrailChrs trailing characters; "c"
// starts one only while MagCardCtrlFlag is set, as a ";" capture of the Ctrl-c variant with 7
// trailing characters; any other character answers 0 at once. 1 when a card was read (the
// field then drops the character). GUI thread only.
int magcard_key(RegisterContext& context, char ch);
// Records whether the last key-down other than C was Ctrl; only on a register whose data
// directory holds "SEIMENS.KEY" (context.SiemensKeyboard), elsewhere the flag stays false.
void magcard_set_ctrl_flag(RegisterContext& context, bool ctrl);
// The capture that began with the character first (";" for the Ctrl-c variant). The filter
// is removed afterwards, also when the pump raises. 1 and message 1277 when a field came
// out; otherwise 0, CardData cleared, and, unless the Ctrl-c variant, a key-up of the
// sentinel's key posted to the widget with the focus.
int magcard_wedge_capture(RegisterContext& context, tmag_card_class& card, char first);

class TMagCardEnabled {
public:
    explicit TMagCardEnabled(RegisterContext& context);
    // Closes an own port; a borrowed one gets back the handler it had.
    ~TMagCardEnabled();
    TMagCardEnabled(const TMagCardEnabled&) = delete;
    TMagCardEnabled& operator=(const TMagCardEnabled&) = delete;

    // serial_open of the reader's port with "MAGCARD.DCB" and this object's receive handler;
    // an own port is opened.
    void Attach(std::string_view portName, int baud, int parity, int dataBits, int stopBits);
    // The receive handler (receive thread, port lock held).
    void OnRx(TSerialObj& sender);

    TSerialObj* Port() const { return port_.Port(); }
    // Another device held the port open: it was borrowed, not opened.
    bool PortShared() const { return port_.Shared(); }
    int FrameState() const { return frameState_; }

private:
    RegisterContext& context_;
    std::shared_ptr<CardDataStore> store_;
    QObject* receiver_ = nullptr;
    int trailingChars_ = 0;
    SerialReceiverPort port_;
    int frameState_ = 0;   // receive thread only
};

// A serial frame: the text becomes the raw text of a cleared CardData, the flags 2, the tracks
// are split and message 1277 is posted (also when no field came out, CardData then left
// empty). Nothing for an empty text. Any thread.
void magcard_serial_done(CardDataStore& store, QObject* receiver, const tmag_card_class& card,
                         std::string_view text);

// At start-up: -1 when msr_reader_port is 0, else the reader is made and its port taken; 0.
int magcard_open(RegisterContext& context);
// At shut-down: -1 without a reader, else the port is given up and the reader freed; 0.
int magcard_close(RegisterContext& context);

} // namespace reg
