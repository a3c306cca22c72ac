#include "register/devices/cheque_reader.h"

#include "platform/text/strings.h"
#include "platform/ui/window_messages.h"
#include "register/core/register_context.h"
#include "register/devices/card_reader.h"
#include "register/devices/serial_devices.h"

namespace reg {

using shared::TermTagField;

namespace {

constexpr char kCr = 13;
// A CR with fewer bytes than this buffered begins a line; with as many or more it ends one.
constexpr int kCrEndsLineAt = 12;
// A frame of more bytes than this is a line.
constexpr int kShortestFrame = 8;

} // namespace

TChequeEnabled::TChequeEnabled(RegisterContext& context, int readerType)
    : receiver_(card_message_receiver(context)), readerType_(readerType) {
    card_data(context);
    store_ = context.CardData;
}

TChequeEnabled::~TChequeEnabled() {
    // A line in progress is lost with the handler.
    port_.Release();
}

void TChequeEnabled::Attach(std::string_view portName, int baud, int parity, int dataBits, int stopBits) {
    port_
        .Take(portName, baud, parity, dataBits, stopBits, "MAGCARD.DCB",
              [this](TSerialObj& sender) { OnRx(sender); })
        .ClearBuffer();
}

void TChequeEnabled::OnRx(TSerialObj& sender) {
    if (readerType_ != 1 || &sender != port_.Port() || !sender.IsOpen()) return;
    char byte = sender.LastByte();
    if (byte == kCr) {
        byte = sender.BufferCount() < kCrEndsLineAt ? kStx : kEtx;
        sender.SetLastByte(byte);
    }
    if (byte != 0 && sender.BufferCount() == 0) {
        frameState_ = 2;
        if (byte != kStx) sender.PutByte(static_cast<std::uint8_t>(kStx));
    }
    if (byte == kStx) {
        frameState_ = 2;
        sender.ClearBuffer(); // the STX itself is buffered next
    } else if (byte == kEtx) {
        if (frameState_ == 2) {
            sender.PutByte(static_cast<std::uint8_t>(kEtx));
            if (sender.BufferCount() > kShortestFrame) {
                cheque_complete(*store_, receiver_, Scan_Cheque_class{readerType_}, sender.BufferedBytes());
                ++linesRead_;
            }
            frameState_ = 0;
        }
        sender.SetLastByte(0);
        sender.ClearBuffer();
    }
}

void cheque_complete(CardDataStore& store, QObject* receiver, const Scan_Cheque_class& request,
                     std::string_view text) {
    if (text.empty()) return;
    // Filled from a cleared area: nothing of the last card or cheque stays.
    TCardData data;
    data.SetRawText(text);
    data.flags = card_flag::Cheque;
    cheque_parse(data, request, text.front());
    store.Write(data);
    platform::ui::post_window_message(receiver, platform::ui::WM_CARD_DATA, 0, 0);
}

bool read_cheque(const TCardData& data, ChequeRead& cheque) {
    cheque = {};
    if ((data.flags & card_flag::Cheque) == 0 || data.track2Count < 2) return false;
    std::string raw = data.RawText();
    if (!raw.empty() && raw.front() == kStx) raw.erase(0, 1);
    cheque.line = raw.substr(0, raw.find(kEtx));
    const std::string transit = platform::trim(data.Field(kTrack2FirstSlot));
    const std::string account = platform::trim(data.Field(kTrack2FirstSlot + 1));
    cheque.number = transit.empty() ? account : account.empty() ? transit : transit + " " + account;
    cheque.serial = platform::trim(data.Field(kTrack2FirstSlot + 2));
    return true;
}

int cheque_reader_open(RegisterContext& context) {
    const std::uint8_t* t = context.TerminalSettings;
    const auto number = terminal_value(t, TermTagField::chk_reader_port);
    const auto type = terminal_value(t, TermTagField::chk_reader_type);
    if (number == 0 || type == 0) return -1;
    if (context.ChequeReader) cheque_reader_close(context);
    auto reader = std::make_shared<TChequeEnabled>(context, static_cast<int>(type));
    reader->Attach("COM" + std::to_string(number),
                   static_cast<int>(terminal_value(t, TermTagField::chk_baud)),
                   static_cast<int>(terminal_value(t, TermTagField::chk_parity)),
                   static_cast<int>(terminal_value(t, TermTagField::chk_data_bits)),
                   static_cast<int>(terminal_value(t, TermTagField::chk_stop_bits)));
    context.ChequeReader = std::move(reader);
    return 0;
}

int cheque_reader_close(RegisterContext& context) {
    if (!context.ChequeReader) return -1;
    context.ChequeReader.reset(); // gives up the port
    return 0;
}

} // namespace reg
