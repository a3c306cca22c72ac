#include "register/devices/ov_serial.h"

#include <span>

#include "platform/binary/record_image.h"
#include "platform/time/clock.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// The part of the terminal settings record the register reads.
constexpr std::size_t kTerminalRecordBytes = 1405;

// Reads the record handed to the device (no register context here), so not TerminalNumber.
std::int64_t terminal_number(const std::uint8_t* record, shared::TermTagField field) {
    return platform::read_int(std::span<const std::uint8_t>(record, kTerminalRecordBytes),
                              shared::termtag_field(field));
}

} // namespace

TOvSerial::TOvSerial(const std::uint8_t* terminalSettings) : terminalSettings_(terminalSettings) {}

TOvSerial::~TOvSerial() {
    try {
        if (!Port) return;
        if (!PortShared) {
            Port->Close();
            // IgnoreRx is bound to this object: it leaves the slot with it.
            if (ignoreRx_) Port->ReplaceRxHandlerIf(ignoreRx_, nullptr);
        } else {
            if (keptHandler_) Port->ReplaceRxHandlerIf(ignoreRx_, KeptRxHandler);
            Port->ClearBuffer();
        }
    } catch (...) {
    }
}

void TOvSerial::UsePinpadPort() {
    Port = nullptr;
    PortShared = false;
    if (!terminalSettings_) return;
    const auto number = terminal_number(terminalSettings_, shared::TermTagField::pp_port);
    if (number == 0) return;
    TSerialObj& port = serial_open("COM" + std::to_string(number),
                                   static_cast<int>(terminal_number(terminalSettings_, shared::TermTagField::pp_baud)),
                                   static_cast<int>(terminal_number(terminalSettings_, shared::TermTagField::pp_parity)),
                                   static_cast<int>(terminal_number(terminalSettings_, shared::TermTagField::pp_data_bits)),
                                   static_cast<int>(terminal_number(terminalSettings_, shared::TermTagField::pp_stop_bits)),
                                   "", nullptr);
    Port = &port;
    PortShared = port.IsOpen();
}

RxHandlerRef TOvSerial::IgnoreRxHandler() {
    if (!ignoreRx_) ignoreRx_ = make_rx_handler([this](TSerialObj& sender) { IgnoreRx(sender); });
    return ignoreRx_;
}

int TOvSerial::Attach() {
    if (!Port) return -1;
    if (PortShared) {
        borrow_rx_handler(*Port, IgnoreRxHandler(), KeptRxHandler, keptHandler_);
    } else {
        open_own_port(*Port, IgnoreRxHandler());
    }
    if (!Port->IsOpen()) return -1;
    Port->ClearBuffer();
    return 0;
}

void TOvSerial::ClearInput() {
    if (Port && Port->IsOpen()) Port->ClearBuffer();
}

int TOvSerial::ReadByte() {
    if (!Port || !Port->IsOpen()) return -1;
    platform::Clock& clock = Port->Environment().clock;
    const std::int64_t deadline = clock.ticks_ms() + kReadByteMs;
    for (;;) {
        const int b = Port->GetByte();
        if (b >= 0) return b;
        if (clock.ticks_ms() > deadline) return -1;
        clock.sleep_ms(1);
    }
}

int TOvSerial::WriteByte(std::uint8_t b) {
    if (!Port || !Port->IsOpen()) return 0;
    return port_send(Port, &b, 1) ? 1 : 0;
}

void TOvSerial::WriteText(std::string_view text) {
    for (const char c : text) WriteByte(static_cast<std::uint8_t>(c));
}

bool TOvSerial::Purge() {
    for (int attempt = 0; attempt < kPurgeTries; ++attempt) {
        if (Port && Port->IsOpen() &&
            Port->PurgeComm(kPurgeTxAbort | kPurgeRxAbort | kPurgeTxClear | kPurgeRxClear))
            return true;
        if (Port) Port->ClearCommError();
    }
    return false;
}

void TOvSerial::IgnoreRx(TSerialObj&) {}

} // namespace reg
