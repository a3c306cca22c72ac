/*
 * Carries Telium messages over a TCP socket or the pinpad's serial line, and picks the line when
 * the terminal is created. Both transports work in the same cycle: send a text, wait for the
 * response while events are processed, then hand it to the message layer, whose tags give the
 * outcome. A TCP response has no end mark and counts as complete once a wait step brings nothing
 * more, while a serial one ends with ETX and a check byte. Each wait clears the shared
 * AbortRequested flag when it starts and ends, so waits on one terminal must not overlap.
 */
#include "register/devices/telium_transports.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>

#include "platform/binary/record_image.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/devices/serial_devices.h"
#include "register/tables/orvanta_utilities.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr std::string_view kPresenceTcpField = "0010000";
constexpr std::string_view kPresenceSerialField = "0010200";

// The terminal record's cc_auxinfo block (six texts of 31 bytes).
std::span<const std::uint8_t> aux_block(const std::uint8_t* terminal) {
    // Returns a view of 6 x 31 = 186 bytes inside the terminal record, not a copy. The pointer
    // must not be null and must cover kTerminalRecordBytes; callers check for null first.
    const platform::BinaryField& aux = shared::termtag_field(shared::TermTagField::cc_auxinfo);
    return std::span<const std::uint8_t>(terminal, kTerminalRecordBytes)
        .subspan(aux.offset, kAuxInfoTexts * kAuxInfoTextBytes);
}

// The port number of a text; 1 when the text is not a number.
int port_number(std::string_view text) {
    const std::string trimmed = platform::trim(text);
    int value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The whole text must be a number: "9100x", an empty text and a value too large for int all
    // give 1. "-5" and "70000" do parse, and are left to Connect's range check.
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) return 1;
    return value;
}

} // namespace

// ---- TCP ----

TGlobalTeliumTcp::TGlobalTeliumTcp(RegisterContext& context)
    : TGlobalTelium(context), Socket(std::make_unique<QTcpSocket>()) {
    QObject::connect(Socket.get(), &QTcpSocket::readyRead, [this] { OnSocketRead(); });
    QObject::connect(Socket.get(), &QAbstractSocket::errorOccurred,
                     [this](QAbstractSocket::SocketError error) {
                         // A poll that found nothing reports a time-out: no error of the link.
                         if (error != QAbstractSocket::SocketTimeoutError)
                             OnSocketError(SocketErrorCode(error));
                     });
}

TGlobalTeliumTcp::~TGlobalTeliumTcp() {
    // The event handlers capture this and stay bound as long as the socket lives. They are cut
    // before the abort, so that nothing it signals reaches an object being destroyed.
    Socket->disconnect();
    Socket->abort();
}

int TGlobalTeliumTcp::SocketErrorCode(int qtError) {
    switch (static_cast<QAbstractSocket::SocketError>(qtError)) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::NetworkError:
        return 10050;
    default:
        return qtError;
    }
}

bool TGlobalTeliumTcp::IsConnected() const {
    return Socket->state() == QAbstractSocket::ConnectedState;
}

// Uses the Address and Port that the last Connect stored, so changed settings reach a reconnect
// from SendText or DetectTerminal only after another Connect.
void TGlobalTeliumTcp::OpenSocket() {
    // connectToHost needs an unconnected socket, so an old link is dropped first. The new
    // connection is only started here; callers follow with WaitConnected.
    Socket->abort();
    // Short messages answered one by one: each leaves at once.
    Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Socket->connectToHost(QString::fromStdString(Address), Port);
}

bool TGlobalTeliumTcp::Connect() {
    try {
        // The record is read anew at each call when there is one; AuxInfo serves only without it.
        // Indexes count from 0, so aux[1] is the second text.
        const AuxInfoTexts aux = TerminalSettings ? read_aux_info(aux_block(TerminalSettings)) : AuxInfo;
        const int port = port_number(aux[2]);
        // Checked before Address and Port change and before the cast to 16 bits, which would turn
        // 70000 into 4464. The throw is caught below, so a bad port ends as a message and false,
        // with the previous target kept.
        if (port < 0 || port > 65535)
            throw std::out_of_range("port " + std::to_string(port) + " is out of range");
        Address = platform::trim(aux[1]);
        Port = static_cast<std::uint16_t>(port);
        Log("Telium connect: " + Address + ":" + std::to_string(Port));
        OpenSocket();
        WaitConnected();
        // Asks the socket again instead of using WaitConnected's result, because the last round
        // processes events and sleeps after its own check.
        return IsConnected();
    } catch (const std::exception& e) {
        Register().ui().show_message(std::string("except: ") + e.what());
        return false;
    }
}

bool TGlobalTeliumTcp::WaitConnected() {
    for (int round = 0; round < kConnectRounds; ++round) {
        const auto state = Socket->state();
        if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState)
            Socket->waitForConnected(kConnectPollMs);
        if (IsConnected()) return true;
        Register().ui().pump_events(0);
        Register().clock().sleep_ms(kConnectRoundMs);
    }
    return false;
}

void TGlobalTeliumTcp::OnSocketRead() {
    const QByteArray bytes = Socket->readAll();
    if (bytes.isEmpty()) return;
    // The log line is cut from the masked text at this offset, which relies on MaskedText keeping
    // the text's length.
    const std::size_t before = ReceivedText.size();
    ReceivedText.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // This count only grows, while ReceivedText is emptied by sends and waits. WaitResponse can
    // therefore compare it between steps to see whether bytes came.
    receivedBytes_ += static_cast<std::uint64_t>(bytes.size());
    // Masked over the whole text, so a card number split between two events stays masked.
    Log("event: " + MaskedText(ReceivedText).substr(before));
}

void TGlobalTeliumTcp::OnSocketError(int code) {
    Log("Socket on Error: " + std::to_string(code));
}

void TGlobalTeliumTcp::PollSocket() {
    // When bytes are there, OnSocketRead runs inside this call, so ReceivedText and the count are
    // up to date when WaitResponse tests them.
    if (IsConnected()) Socket->waitForReadyRead(0);
}

void TGlobalTeliumTcp::Write(std::string_view text) {
    Socket->write(text.data(), static_cast<qint64>(text.size()));
    // write only queues the bytes; flush hands them to the system now instead of at the next event
    // processing.
    Socket->flush();
}

void TGlobalTeliumTcp::SendText(std::string_view text) {
    // Drops leftovers of an earlier exchange, which the next wait would otherwise return as the
    // answer to this text.
    ReceivedText.clear();
    if (!IsConnected()) {
        OpenSocket();
        WaitConnected();
    }
    if (IsConnected()) Write(text);
}

std::string TGlobalTeliumTcp::WaitResponse(int seconds) {
    AbortRequested = false;
    // The first step can never count as quiet, since it has no earlier step to compare with. For
    // example, if 40 bytes arrive in step 2 the count differs from seen, and if step 3 brings none
    // the text is returned. Blank text alone does not end the wait.
    std::uint64_t seen = receivedBytes_;
    bool first = true;
    platform::ui::wait_until(
        Register().clock(), seconds * 1000,
        [&] {
            PollSocket();
            if (AbortRequested) return true;
            const bool quiet = !first && receivedBytes_ == seen;
            first = false;
            seen = receivedBytes_;
            return quiet && !platform::trim(ReceivedText).empty();
        },
        kWaitStepMs, Register().ui());
    if (AbortRequested) ReceivedText.clear();
    AbortRequested = false;
    std::string text;
    text.swap(ReceivedText);
    return text;
}

bool TGlobalTeliumTcp::DetectTerminal() {
    const std::string message = BuildMessage({std::string(kPurchaseCode), std::string(kPresenceTcpField)});
    try {
        if (!IsConnected()) {
            OpenSocket();
            WaitConnected();
        }
    } catch (const std::exception& e) {
        Register().ui().show_message(std::string("except: ") + e.what());
    }
    try {
        if (IsConnected()) Write(message);
    } catch (const std::exception& e) {
        Register().ui().show_message(std::string("except: ") + e.what());
    }
    const std::string response = WaitResponse(kDetectSeconds);
    // Without this, a status 30 held from an earlier response could pass for the answer to this
    // test.
    ClearTags();
    ParseResponse(response);
    return IsTerminalReady();
}

// ---- Serial line ----

TGlobalTeliumSerial::TGlobalTeliumSerial(RegisterContext& context)
    : TGlobalTelium(context), Port(std::make_unique<TOvSerial>(context.TerminalSettings)) {
    Port->UsePinpadPort();
}

TGlobalTeliumSerial::~TGlobalTeliumSerial() = default;

// Both waits take their deadline and their time readings from this one clock. The register's clock
// stands in while TOvSerial holds no port object.
platform::Clock& TGlobalTeliumSerial::WaitClock() const {
    return Port->Port ? Port->Port->Environment().clock : Register().clock();
}

std::string TGlobalTeliumSerial::Frame(std::string_view text) const {
    std::string body(text);
    // ETX joins the body before the check byte is computed, while STX stays out of it. For "00" FS
    // "0010200" the digits give 0x33, FS makes it 0x2F and ETX 0x2C, which is the check byte sent.
    body += kEtx;
    std::string frame(1, kStx);
    frame += body;
    frame += static_cast<char>(compute_check_byte(body));
    return frame;
}

void TGlobalTeliumSerial::SendText(std::string_view text) {
    // The caller is not told of a failure here; it shows only in the log and in the missing
    // response.
    if (Port->Attach() != 0) {
        Log("Telium port cannot be opened");
        return;
    }
    const std::string frame = Frame(text);
    // Must come before the write: clearing afterwards could drop the start of the answer.
    Port->ClearInput();
    Port->WriteText(frame);
    Log("Telium sent: " + TOrvantaUtils::ShowControlChars(MaskedText(frame)));
}

std::string TGlobalTeliumSerial::BuildMessage(const std::vector<std::string>& items) {
    // SendText adds a frame itself, so a text meant for it must come from TTelium::BuildMessage,
    // as in DetectTerminal.
    return Frame(TTelium::BuildMessage(items));
}

std::string TGlobalTeliumSerial::AwaitFrame(int seconds) {
    Log("await Telium response");
    platform::Clock& clock = WaitClock();
    const std::int64_t deadline = clock.ticks_ms() + static_cast<std::int64_t>(seconds) * 1000;
    bool complete = false;
    // The deadline is tested between passes only, so a pass under way may run past it.
    while (clock.ticks_ms() <= deadline && !AbortRequested && !complete) {
        Port->FrameBuffer.fill(0);
        Port->FrameLength = 0;
        // Taken before the reads to choose the sleep after the pass. That sleep is at most 100 ms;
        // with 40 ms left it is 41 ms, just past the deadline, so the loop ends.
        const bool portOpen = Port->Port && Port->Port->IsOpen();
        while (Port->FrameLength < kPassBytes && !AbortRequested) {
            const int b = Port->ReadByte();
            if (b < 0) break;
            Port->FrameBuffer[Port->FrameLength++] = static_cast<char>(b);
            if (b == kEtx) {
                const int check = Port->ReadByte();
                // The check byte of 7-bit text is below 0x80, so 0xFF for a missing one cannot
                // match and WaitResponse refuses the frame. An ETX at index 254 puts this byte at
                // index 255, so the buffer needs 256 places.
                Port->FrameBuffer[Port->FrameLength++] = static_cast<char>(check < 0 ? 0xFF : check);
                complete = true;
                break;
            }
        }
        // A closed port answers every read at once: the pass waits instead of spinning.
        if (!portOpen && !complete)
            clock.sleep_ms(
                static_cast<int>(std::clamp<std::int64_t>(deadline - clock.ticks_ms() + 1, 1, 100)));
        Register().ui().pump_events(0);
    }
    const char* first = Port->FrameBuffer.data();
    const char* zero = std::find(first, first + Port->FrameLength, '\0');
    std::string text(first, zero);
    Log("Telium response: " + TOrvantaUtils::ShowControlChars(MaskedText(text)));
    // The flag stays set on return; WaitResponse tests it and clears it.
    if (AbortRequested) {
        Port->ClearInput();
        return "abort";
    }
    return text;
}

std::string TGlobalTeliumSerial::WaitResponse(int seconds) {
    AbortRequested = false;
    platform::Clock& clock = WaitClock();
    // One deadline covers all repeats: a refused frame does not extend the wait.
    const std::int64_t deadline = clock.ticks_ms() + static_cast<std::int64_t>(seconds) * 1000;
    std::string message;
    for (;;) {
        const std::int64_t left = deadline - clock.ticks_ms();
        if (left < 0) break;
        // Rounds up to whole seconds, so 4001 ms left asks for 5 and 1 ms asks for 1. Rounding
        // down would end the last wait early.
        const std::string text = AwaitFrame(static_cast<int>((left + 999) / 1000));
        if (AbortRequested || text == "abort") break;
        const std::size_t stx = text.find(kStx);
        // The search for ETX starts at STX, so stray bytes before the frame are ignored.
        const std::size_t etx = stx == std::string::npos ? std::string::npos : text.find(kEtx, stx);
        if (etx == std::string::npos) {
            if (clock.ticks_ms() > deadline) break;
            continue; // nothing framed yet
        }
        // Leaves STX out and keeps ETX, as the check byte covers it. For STX "AB" ETX the
        // positions are 0 and 3, giving the three bytes "AB" ETX; the ETX is cut off again when
        // the message is stored.
        const std::string_view framed = std::string_view(text).substr(stx + 1, etx - stx);
        const bool checked =
            etx + 1 < text.size() && static_cast<std::uint8_t>(text[etx + 1]) == compute_check_byte(framed);
        if (checked) {
            Port->WriteByte(static_cast<std::uint8_t>(kAck));
            Log("Telium response accepted");
            message.assign(framed.substr(0, framed.size() - 1));
            break;
        }
        // A damaged frame is refused; the terminal sends it again.
        Port->ClearInput();
        // Sent after the input is cleared, so that the clearing removes the rest of the damaged
        // frame and not the repeat this byte asks for.
        Port->WriteByte(static_cast<std::uint8_t>(kNak));
        Log("Telium response refused: wrong check byte");
    }
    AbortRequested = false;
    return message;
}

bool TGlobalTeliumSerial::DetectTerminal() {
    // Tested here although SendText attaches too, so that an unusable port gives false at once
    // instead of after the 5-second wait.
    if (Port->Attach() != 0) {
        Log("Telium port cannot be opened");
        return false;
    }
    Port->Purge();
    SendText(TTelium::BuildMessage({std::string(kPurchaseCode), std::string(kPresenceSerialField)}));
    Log("Telium presence test sent");
    const std::string response = WaitResponse(kDetectSeconds);
    ClearTags();
    ParseResponse(response);
    return IsTerminalReady();
}

// ---- Creation ----

bool TeliumOnSerialLine(const RegisterContext& context) {
    if (!context.TerminalSettings) return false;
    const AuxInfoTexts aux = read_aux_info(aux_block(context.TerminalSettings));
    const std::span<const std::uint8_t> record(context.TerminalSettings, kTerminalRecordBytes);
    // A network address takes precedence: with both an address and a pinpad port set, the terminal
    // is on TCP.
    return platform::trim(aux[1]).empty() &&
           platform::read_int(record, shared::termtag_field(shared::TermTagField::pp_port)) != 0;
}

std::shared_ptr<TGlobalTelium> CreateTeliumTerminal(RegisterContext& context) {
    if (!IsAuthGlobalTelium(context)) return nullptr;
    const bool serial = TeliumOnSerialLine(context);
    std::shared_ptr<TGlobalTelium> terminal;
    if (serial)
        terminal = std::make_shared<TGlobalTeliumSerial>(context);
    else
        terminal = std::make_shared<TGlobalTeliumTcp>(context);
    // The settings must be in place before Connect below, which reads the address and port from
    // them.
    if (context.TerminalSettings) terminal->SetAuxInfo(aux_block(context.TerminalSettings));
    terminal->StoreSettings = context.StoreSettings;
    terminal->TerminalSettings = context.TerminalSettings;
    context.LogDiagnostic(serial ? "Telium terminal on the pinpad's serial line"
                                 : "Telium terminal on the network");
    // The result is not used: a terminal that is unreachable now is still registered, and SendText
    // tries to connect again.
    if (!serial) terminal->Connect();
    context.TeliumTerminal = terminal;
    // A plain pointer that keeps nothing alive; the terminal's destructor clears it if it still
    // points there.
    context.TeliumSlip = terminal.get();
    return terminal;
}

} // namespace reg
