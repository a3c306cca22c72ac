/*
 * Reads weights from a serial scale and sends it alert signals, with one request method for each
 * family of scale protocols. scale_read and scale_device create the driver on first use and keep
 * it in the context; Read then repeats Request until an exchange returns 0 or the time is up. An
 * exchange takes the port with serial_enable, sends a command, collects the answer in reply_ and
 * gives the port back with serial_disable, on failing paths too. Weights are whole ten-thousandths
 * of the unit, so 1.25 is 12500. The result reaches the caller through the Reading pointer, which
 * must point to a live object while Read runs.
 */
#include "register/devices/scale.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include "platform/time/clock.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/data/rounding.h"
#include "register/devices/control_chars.h"
#include "register/devices/serial_devices.h"

namespace reg {

using shared::TermTagField;

namespace {

constexpr char kEnq = 5;
constexpr char kAck = 6;
constexpr char kBel = 7;
constexpr char kLf = 10;
constexpr char kVt = 11;
constexpr char kCr = 13;
constexpr char kDc1 = 17;
constexpr char kDc2 = 18;
constexpr char kNak = 21;

// Limits a 64-bit result to the 32-bit weight field instead of letting the cast wrap. The upper
// limit corresponds to a weight of 214748.3647.
std::int32_t clamp_weight(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The character at index i of text, or 0 past its end.
char at(std::string_view text, std::size_t i) {
    return i < text.size() ? text[i] : '\0';
}

std::string_view from(std::string_view text, std::size_t i) {
    // An index past the end gives an empty view, where substr alone would throw on a short reply.
    return i < text.size() ? text.substr(i) : std::string_view();
}

// Splits at CR, leaving out empty texts.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound includes text.size() so that a text ending in CR takes one last pass, which finds
    // nothing to add and leaves the loop.
    while (start <= text.size()) {
        const std::size_t end = text.find(kCr, start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        // Dropping empty texts keeps the positions stable: "\r1.25\r00" still has the weight at
        // index 0 and the status at index 1.
        if (stop > start) lines.emplace_back(text.substr(start, stop - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// The two status characters from index `at`: the first '2' no weight, other than '0' ask again;
// then the second '1' no weight, other than '0' ask again; "00" take the weight. notes are
// the log lines of those four outcomes, in that order.
int judge_status_pair(std::string_view status, std::size_t at, const std::array<const char*, 4>& notes,
                      std::string& note) {
    // The caller guarantees two characters from this index. The first one decides before the
    // second is looked at, so "21" gives no weight by the first rule and "10" asks again.
    if (status[at] == '2') {
        note = notes[0];
        return 2;
    }
    if (status[at] != '0') {
        note = notes[1];
        return 1;
    }
    if (status[at + 1] == '1') {
        note = notes[2];
        return 2;
    }
    if (status[at + 1] != '0') {
        note = notes[3];
        return 1;
    }
    return 0;
}

// The status line of types 1, 6 and 12 after the weight line: 0 take the weight, 1 ask again,
// 2 no weight. note receives the log line of the decision (empty when none).
int judge_status_line(std::string_view status, std::string& note) {
    note.clear();
    switch (status.size()) {
    // A single character is too short to judge, so the scale is asked again without a log line.
    case 1:
        return 1;
    case 2:
        return judge_status_pair(status, 0,
                                 {"scale b: Field 1[1] == 2", "scale c: Field 1[1] != 0", "scale d: Field 1[2] == 1",
                                  "scale e: Field 1[2] != 0"},
                                 note);
    case 3:
        // Three characters that do not begin with 'S' are not treated as a status, and the weight
        // line is accepted as it stands. With the 'S', "S00" takes the weight and "S01" reports
        // none.
        if (status[0] != 'S') return 0;
        return judge_status_pair(status, 1,
                                 {"scale f: Field 1[2] == 2", "scale g: Field 1[2] != 0", "scale h: Field 1[3] == 1",
                                  "scale i: Field 1[3] != 0"},
                                 note);
    default:
        note = "scale j: default return 1";
        return 1;
    }
}

} // namespace

// Reads an optional sign and the digits after leading blanks, and stops at the first other
// character: " -12kg" gives -12, and a text without digits gives 0.
std::int64_t scale_leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Digits that come after the value has grown this large are skipped, which keeps the
        // multiplication by ten from overflowing.
        if (value < std::numeric_limits<std::int64_t>::max() / 100) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Works on the digits as integers, so no binary fraction comes in: "12.345" becomes 120000 + 3450
// = 123450. Without a point the whole text is the integer part.
std::int32_t scale_weight_from_text(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    std::int64_t weight = scale_leading_number(whole) * 10000;
    if (point != std::string_view::npos) {
        // The first four digits after the point, filled up to four.
        std::int64_t fraction = 0;
        int digits = 0;
        for (std::size_t i = point + 1; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4;
             ++i, ++digits)
            fraction = fraction * 10 + (text[i] - '0');
        // Missing places count as zeros: "0.5" has one digit, and 5 grows to 5000.
        for (; digits < 4; ++digits)
            fraction *= 10;
        // "-1.5" is minus one and a half.
        weight += whole.find('-') != std::string_view::npos ? -fraction : fraction;
    }
    return clamp_weight(weight);
}

// ---------------------------------------------------------------- the driver

TScaleEnabled::TScaleEnabled(RegisterContext& context) : context_(context) {
    // The type and the port settings are read here and kept, so changed settings take effect with
    // a new driver, after scale_close. The unit setting, in contrast, is read at each weighing
    // that uses it.
    ScaleType = static_cast<int>(Setting(TermTagField::sc_type));
    TSerialObj& port = serial_open(
        "COM" + std::to_string(Setting(TermTagField::sc_port)),
        static_cast<int>(Setting(TermTagField::sc_baud)), static_cast<int>(Setting(TermTagField::sc_parity)),
        static_cast<int>(Setting(TermTagField::sc_data_bits)),
        static_cast<int>(Setting(TermTagField::sc_stop_bits)), "SCALE.DCB", nullptr);
    Port = &port;
    // A port that is already open belongs to someone else and is borrowed. Otherwise it is ours,
    // and it stays closed until serial_enable opens it for an exchange.
    PortShared = port.IsOpen();
}

TScaleEnabled::~TScaleEnabled() {
    // The cleanup touches the port, and an exception must not leave a destructor.
    try {
        if (!Port) return;
        if (!PortShared) {
            Port->Close();
            // IgnoreRx is bound to this object: it leaves the slot with it.
            if (ignoreRx_) Port->ReplaceRxHandlerIf(ignoreRx_, nullptr);
        } else if (keptHandler_) {
            Port->ReplaceRxHandlerIf(ignoreRx_, KeptRxHandler);
        }
    } catch (...) {
    }
}

std::int64_t TScaleEnabled::Setting(TermTagField field) const {
    return terminal_value(context_.TerminalSettings, field);
}

void TScaleEnabled::Log(std::string_view line) {
    LogDiagnostic(context_, line);
}

void TScaleEnabled::SetStatus(std::uint8_t status) {
    // Alerts run without a reading, and scale_read clears the pointer after use, so null is a
    // normal state here.
    if (Reading) Reading->status = status;
}

void TScaleEnabled::SetWeight(std::int32_t weight) {
    if (!Reading) return;
    // The weight and the valid status are set together. Code that reports an empty scale writes
    // the weight directly, so that the status stays at no weight.
    Reading->weight = weight;
    Reading->status = kScaleValid;
}

bool TScaleEnabled::DeadlinePassed() const {
    // The deadline covers the whole of Read, including its retries. ReadByte has its own time-out,
    // so a request already under way can end after this deadline.
    return context_.clock().ticks_ms() >= deadline_;
}

RxHandlerRef TScaleEnabled::IgnoreRxHandler() {
    // Created once and kept, because the same reference is needed later to find this handler on
    // the port again. It captures this object and so must be off the port before the object goes.
    if (!ignoreRx_) ignoreRx_ = make_rx_handler([this](TSerialObj& sender) { IgnoreRx(sender); });
    return ignoreRx_;
}

void TScaleEnabled::IgnoreRx(TSerialObj&) {}

void TScaleEnabled::CloseScannerIfOwnPort() {
    // With a borrowed port the scanner is left as it is. The request methods that call this open
    // the scanner again through Finish or OpenScannerIfOwnPort.
    if (!PortShared && context_.Devices) context_.Devices->barcode_scanner_close();
}

void TScaleEnabled::OpenScannerIfOwnPort() {
    if (PortShared || !context_.Devices) return;
    try {
        context_.Devices->barcode_scanner_open();
    } catch (const std::exception& e) {
        // The result of the weighing is already decided when this runs, so a scanner that will not
        // open is logged and does not discard it.
        Log(std::string("scale: barcode_scanner_open except: ") + e.what());
    }
}

// ---------------------------------------------------------------- exchange primitives

int TScaleEnabled::serial_enable() {
    if (!Port) return -1;
    if (PortShared) {
        borrow_rx_handler(*Port, IgnoreRxHandler(), KeptRxHandler, keptHandler_);
        if (!Port->IsOpen()) {
            // Nothing follows on a closed port: the owner keeps its handler.
            serial_disable();
            return -1;
        }
    } else {
        open_own_port(*Port, IgnoreRxHandler());
        if (!Port->IsOpen()) return -1;
    }
    // Bytes left over from before this exchange would otherwise be read as the start of the
    // scale's answer.
    Port->ClearBuffer();
    return 0;
}

// A port that will not open leaves the failure status and brings the scanner back, so the caller
// can return -1 without calling Finish. After success the status is no weight, which is what
// remains if the answer turns out unusable.
bool TScaleEnabled::BeginExchange() {
    SetStatus(kScaleFailure);
    if (serial_enable() != 0) {
        OpenScannerIfOwnPort();
        return false;
    }
    ClearInput();
    SetStatus(kScaleNoWeight);
    return true;
}

// Ends what serial_enable began, and does no harm when called twice: the kept handler is put back
// once, and the count of unconfirmed bytes is zeroed.
void TScaleEnabled::serial_disable() {
    if (!Port) return;
    if (PortShared) {
        if (keptHandler_) Port->ReplaceRxHandlerIf(ignoreRx_, KeptRxHandler);
        KeptRxHandler.reset();
        keptHandler_ = false;
    } else {
        // Bytes written since the last received one may still be waiting to go out. Three alerts
        // of "S334\r" leave 15 such bytes, and they get time to leave before the port is closed.
        if (unconfirmed_ > 0 && Port->IsOpen()) let_output_leave(*Port, unconfirmed_);
        Port->Close();
    }
    unconfirmed_ = 0;
}

void TScaleEnabled::ClearInput() {
    if (Port && Port->IsOpen()) Port->ClearBuffer();
}

int TScaleEnabled::ReadByte() {
    if (!Port || !Port->IsOpen()) return -1;
    platform::Clock& clock = context_.clock();
    const std::int64_t deadline = clock.ticks_ms() + kReadByteMs;
    for (;;) {
        // The buffer is looked at before the clock, so a byte that arrived during the last pause
        // is still returned.
        const int b = Port->GetByte();
        if (b >= 0) {
            unconfirmed_ = 0; // an answer: what was written has left
            return b;
        }
        if (clock.ticks_ms() >= deadline) return -1;
        clock.sleep_ms(kPollMs);
        // The receive thread fills the buffer: a short real pause lets it run even on a clock
        // whose sleep returns at once.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

int TScaleEnabled::WriteByte(std::uint8_t b) {
    if (!Port || !Port->IsOpen()) return 0;
    if (!port_send(Port, &b, 1)) return 0;
    ++unconfirmed_;
    return 1;
}

// Returns the number of bytes written. Callers take 0 as failure, so a partly written command goes
// on to the reading step.
int TScaleEnabled::SendCommand(std::string_view command) {
    Log("serial_out : val=" + std::string(command));
    if (!Port || !Port->IsOpen()) return 0;
    const std::size_t written = Port->Write(command.data(), command.size());
    unconfirmed_ += written;
    return static_cast<int>(written);
}

// Ends an exchange and passes the result through. The port is released first, so that an own port
// is closed by the time the scanner opens.
int TScaleEnabled::Finish(int result) {
    serial_disable();
    OpenScannerIfOwnPort();
    return result;
}

void TScaleEnabled::ClearReply() {
    reply_.fill(0);
    ReplyLength = 0;
}

void TScaleEnabled::AppendReply(char c) {
    // Surplus characters are dropped. The terminating zero is written behind the last character,
    // so reply_ has to hold kReplyMax + 1 elements.
    if (static_cast<std::size_t>(ReplyLength) >= kReplyMax) return;
    reply_[static_cast<std::size_t>(ReplyLength)] = c;
    ++ReplyLength;
    reply_[static_cast<std::size_t>(ReplyLength)] = 0;
}

// Collects characters up to the terminator, which is not stored. Reaching the limit also counts as
// complete; false means that a byte did not come in time. The time-out applies to each byte, not
// to the reply as a whole.
bool TScaleEnabled::ReadReply(const ReplyRule& rule) {
    ClearReply();
    const std::size_t limit = std::min(rule.limit, kReplyMax);
    while (static_cast<std::size_t>(ReplyLength) < limit) {
        const int b = ReadByte();
        if (b < 0) return false;
        const char c = static_cast<char>(b);
        // The terminator is tested before the skip rules, and skipped characters do not count
        // towards the limit.
        if (c == rule.terminator) break;
        if (rule.skipLf && c == kLf) continue;
        if (rule.skipStxVt && (c == kStx || c == kVt)) continue;
        AppendReply(c);
    }
    return true;
}

// ---------------------------------------------------------------- reading

int TScaleEnabled::Read(ScaleReading& reading, int seconds) {
    // The pointer outlasts this call, so the caller has to clear it before its reading goes away,
    // as scale_read does.
    Reading = &reading;
    reading = ScaleReading{};
    reading.status = kScaleNoWeight;
    platform::Clock& clock = context_.clock();
    deadline_ = clock.ticks_ms() + static_cast<std::int64_t>(seconds) * 1000;
    // The first request is made whatever the time allowed; with 0 seconds it is the only one.
    int result = Request();
    while (result != 0 && !DeadlinePassed()) {
        // A port that would not open fails again at once: it is tried less often than a
        // scale that gave no usable answer is asked again.
        clock.sleep_ms(result == -1 ? kPortRetryPauseMs : kRetryPauseMs);
        // The pause may have used up the remaining time, and a new request could then wait for
        // several bytes more.
        if (DeadlinePassed()) break;
        result = Request();
    }
    // The caller gets the status of the reading, not the result of the request, which only steers
    // the loop.
    return reading.status;
}

// The request methods share their result codes: 0 ends the reading, with or without a weight; 1
// means no usable answer; 5 a failed exchange, mostly a command that was not written; -1 a port
// that is not open. Everything but 0 is tried again by Read.
int TScaleEnabled::Request() {
    switch (ScaleType) {
    case 1:
        return RequestType1();
    case 2:
        return RequestType2(false, kStx);
    case 3:
        return RequestType3();
    case 4:
        return RequestType4();
    case 5:
        return RequestType5();
    case 6:
    case 12:
        return RequestType6();
    case 7:
        return RequestType7(false);
    case 8:
        return RequestType7(true);
    case 9:
    case 11:
        return RequestType2(true, kLf);
    case 10:
        return RequestType10();
    default:
        // An unknown type returns 1, so Read keeps asking until its time is up and then reports no
        // weight.
        SetStatus(kScaleNoWeight);
        return 1;
    }
}

int TScaleEnabled::RequestType1() {
    SetStatus(kScaleFailure);
    Log("scale: attempt serial_enable()");
    if (serial_enable() != 0) {
        Log("scale: fail serial_enable()...return -1");
        return -1;
    }
    Log("scale: success serial_enable()");
    if (SendCommand("W\r") == 0) {
        Log("scale 1");
        serial_disable();
        SetStatus(kScaleFailure);
        Log("scale fail and return");
        return 5;
    }
    Log("scale 3");
    const bool complete = ReadReply({kEtx, true, false, kReplyMax});
    Log("scale 4");
    // The reply is held in this object, so the port can be released before the answer is examined.
    serial_disable();
    Log("scale: 5");
    if (!complete) {
        Log("scale: C==-1 return 1");
        return 1;
    }
    // From here on the scale has answered, so a rejected answer counts as no weight rather than as
    // a failure.
    SetStatus(kScaleNoWeight);
    const std::vector<std::string> lines = split_lines(Reply());
    if (lines.empty()) {
        Log("scale a: NumFields < 1");
        return 1;
    }
    if (lines.size() >= 2) {
        std::string note;
        const int verdict = judge_status_line(lines[1], note);
        if (!note.empty()) Log(note);
        if (verdict == 1) return 1;
        if (verdict == 2) {
            // The scale has clearly said that there is no weight: the status stays at no weight,
            // and the 0 returned keeps Read from asking again.
            if (Reading) Reading->weight = 0;
            return 0;
        }
    }
    // A weight line without a decimal point is taken as damaged and the scale is asked again.
    if (lines[0].find('.') == std::string::npos) {
        Log("scale k: !period");
        return 1;
    }
    SetWeight(scale_weight_from_text(lines[0]));
    Log("scale L: final return 0");
    return 0;
}

// The same command and answer as type 1, but the weight is rounded to the register's decimals, and
// an incomplete reply leaves no weight instead of failure.
int TScaleEnabled::RequestType6() {
    if (!BeginExchange()) return -1;
    if (SendCommand("W\r") == 0) {
        serial_disable();
        SetStatus(kScaleFailure);
        return 5;
    }
    const bool complete = ReadReply({kEtx, true, false, kReplyMax});
    serial_disable();
    if (!complete) return 1;
    const std::vector<std::string> lines = split_lines(Reply());
    if (lines.empty()) return 1;
    if (lines.size() >= 2) {
        std::string note;
        const int verdict = judge_status_line(lines[1], note);
        if (verdict == 1) return 1;
        if (verdict == 2) {
            if (Reading) Reading->weight = 0;
            return 0;
        }
    }
    if (lines[0].find('.') == std::string::npos) return 1;
    const double weight = scale_weight_from_text(lines[0]) / 10000.0;
    // With two decimals, 1.2372 becomes 1.24 and is stored as 12400.
    const double rounded = round_decimals_n(weight, context_.WeightDecimals);
    SetWeight(clamp_weight(static_cast<std::int64_t>(rounded * 10000.0)));
    return 0;
}

// Serves scales that answer with one line ending in CR. The lead character is what the answer must
// begin with; withCr tells whether the command itself ends in CR.
int TScaleEnabled::RequestType2(bool withCr, char lead) {
    SetStatus(kScaleFailure);
    if (serial_enable() != 0) return -1;
    if (SendCommand(withCr ? "W\r" : "W") == 0) {
        serial_disable();
        SetStatus(kScaleFailure);
        return 5;
    }
    const bool complete = ReadReply({kCr, false, false, kReplyMax});
    serial_disable();
    if (!complete) return 1;
    const std::string reply = Reply();
    // Status and weight are left alone on such an answer, so the failure status set at the start
    // stays until a retry succeeds.
    if (at(reply, 0) != lead || reply.find('.') == std::string::npos) return 1;
    SetStatus(kScaleNoWeight);
    // The lead character is skipped, because the number parser would stop at it and return 0.
    SetWeight(scale_weight_from_text(from(reply, 1)));
    return 0;
}

int TScaleEnabled::RequestType3() {
    if (serial_enable() != 0) return -1;
    // The failing exits after the port is taken go through here, so that it is released and the
    // status set each time.
    const auto fail = [this] {
        serial_disable();
        SetStatus(kScaleFailure);
        return 5;
    };
    // The handshake: ENQ until ACK; NAK and BEL ask again while the reading's time lasts.
    for (;;) {
        if (WriteByte(static_cast<std::uint8_t>(kEnq)) == 0) return fail();
        const int answer = ReadByte();
        if (answer == kAck) break;
        // A time-out gives -1 and ends the handshake; the deadline check keeps a scale that goes
        // on refusing from holding the loop.
        if ((answer == kNak || answer == kBel) && !DeadlinePassed()) continue;
        return fail();
    }
    if (WriteByte(static_cast<std::uint8_t>(kDc2)) == 0) return fail();
    ClearReply();
    const int first = ReadByte();
    if (first != kStx) return fail();
    // STX is stored as well, so the positions and the length checked below count from it.
    AppendReply(kStx);
    for (;;) {
        const int b = ReadByte();
        if (b < 0) return fail();
        if (b == kEtx) break;
        // A reply that fills the buffer without ETX is no reply of this scale.
        if (static_cast<std::size_t>(ReplyLength) >= kReplyMax) return fail();
        AppendReply(static_cast<char>(b));
    }
    // The fields below reach up to index 6, so seven characters are the least that can be cut
    // without running past the end.
    if (ReplyLength != 7 && ReplyLength != 8) return fail();
    // The reply is already complete, so the result of this write does not matter. On an own port
    // serial_disable still gives the byte time to leave.
    WriteByte(static_cast<std::uint8_t>(kAck));
    serial_disable();
    const std::string reply = Reply();
    // Two digits of whole units at index 2 and three decimals at index 4: "12" and "345" give
    // 120000 + 3450 = 123450.
    const std::int64_t whole = scale_leading_number(reply.substr(2, 2));
    const std::string decimals = reply.substr(4, 3);
    SetWeight(clamp_weight(whole * 10000 + scale_weight_from_text("0." + decimals)));
    return 0;
}

int TScaleEnabled::RequestType4() {
    if (serial_enable() != 0) return -1;
    static constexpr char request[] = {kAck, kEnq, kAck, kDc1};
    // The length is passed explicitly, as the array has no terminating zero. A failed write is not
    // checked here; it shows as a missing answer.
    SendCommand(std::string_view(request, sizeof request));
    const bool complete = ReadReply({kCr, false, false, 9});
    serial_disable();
    if (!complete) return 1;
    const std::string reply = Reply();
    // Five digits from index 3 are thousandths, and the factor 10 brings them to ten-thousandths:
    // "01234" gives 12340, which is 1.234.
    SetWeight(clamp_weight(scale_leading_number(from(reply, 3).substr(0, 5)) * 10));
    return 0;
}

// Two exchanges on one opening of the port: "S13" asks for the state, and only a suitable state
// leads to "S11" for the weight. Once the port is open, each exit goes through Finish, so the
// scanner comes back.
int TScaleEnabled::RequestType5() {
    Log("get_MagellanPSC: 1");
    CloseScannerIfOwnPort();
    SetStatus(kScaleFailure);
    if (serial_enable() != 0) {
        Log("get_MagellanPSC: 2");
        OpenScannerIfOwnPort();
        return -1;
    }
    Log("get_MagellanPSC: 3");
    ClearInput();
    if (SendCommand("S13\r") == 0) {
        Log("get_MagellanPSC: 4");
        SetStatus(kScaleFailure);
        return Finish(5);
    }
    const bool statusComplete = ReadReply({kCr, false, false, kReplyMax});
    Log("get_Magellan : 9 : InBuff=" + Reply());
    if (!statusComplete) {
        Log("get_MagellanPSC: 5");
        return Finish(1);
    }
    const std::string status = Reply();
    // On a short reply at() returns 0, which makes d negative, and the test below rejects it
    // without reading past the end.
    const int d = at(status, 7) - '0';
    if (at(status, 0) != 'S' || at(status, 2) != '3' || at(status, 4) != '0' || d <= 1) {
        Log("get_MagellanPSC: 6");
        return Finish(1);
    }
    SetStatus(kScaleNoWeight);
    // This state ends the reading with weight 0 and the no-weight status, and the scale is not
    // asked for a weight.
    if ((d & 7) == 3) {
        Log("get_MagellanPSC: 7");
        if (Reading) Reading->weight = 0;
        return Finish(0);
    }
    Log("get_MagellanPSC: 8");
    // Anything that followed the CR of the state reply must not become the start of the weight
    // reply.
    ClearInput();
    if (SendCommand("S11\r") == 0) {
        Log("get_MagellanPSC: 9");
        SetStatus(kScaleFailure);
        return Finish(5);
    }
    if (!ReadReply({kCr, false, false, kReplyMax})) {
        Log("get_MagellanPSC: 10");
        // The first byte of the answer is awaited and dropped, then the buffer is emptied, so that
        // a late reply does not mix with the next attempt.
        if (SendCommand("S12\r") != 0) ReadByte();
        ClearInput();
        return Finish(1);
    }
    const std::string weight = Reply();
    if (weight.size() < 7 || at(weight, 0) != 'S' || at(weight, 2) != '1') {
        Log("get_MagellanPSC: 11");
        return Finish(1);
    }
    Log("get_MagellanPSC: 12");
    // The unit setting decides the value of the last digit, hundredths or thousandths: "0250"
    // becomes 25000 with factor 100 and 2500 with factor 10.
    const std::int64_t factor = Setting(TermTagField::scale_uom) == 1 ? 100 : 10;
    SetWeight(clamp_weight(scale_leading_number(from(weight, 3)) * factor));
    Log("get_MagellanPSC: 13");
    return Finish(0);
}

// Asks for the state with "13" and then, depending on it, for the weight with "11". Commands carry
// a check character after the CR. Types 7 and 8 differ in the states they accept, in the repair of
// short replies and in logging.
int TScaleEnabled::RequestType7(bool type8) {
    CloseScannerIfOwnPort();
    if (!BeginExchange()) return -1;
    ClearReply();
    if (SendCommand(AppendLrc("13\r")) != 0) ReadReply({kCr, false, false, kReplyMax});
    if (type8) Log("scale: 7878: InBuff=" + Reply());
    // The state is the seventh character, so a shorter reply has none. A failed write or a
    // time-out with too few characters ends here as well.
    if (ReplyLength <= 6) {
        ClearInput();
        return Finish(1);
    }
    const char c = Reply()[6];
    ClearInput();
    ClearReply();
    std::string reply;
    if (c == '4' || (c == '2' && !type8)) {
        if (SendCommand(AppendLrc("11\r")) != 0) ReadReply({kCr, false, false, kReplyMax});
        reply = Reply();
        // A six-character reply lacks one character at the front. The filler moves the digits back
        // to index 3, so "110250" becomes "9110250" and is read as 0250.
        if (type8 && reply.size() == 6) reply = "9" + reply;
        // Stored after the filler is added, so that state '5' can reuse it with the same
        // positions.
        PreviousReply = reply;
        if (type8) Log("scale: captured: <" + reply + "> len: " + std::to_string(reply.size()));
    } else if (c == '5') {
        reply = PreviousReply;
        if (type8) Log("scale: repeat by previous <" + PreviousReply + ">");
    }
    const std::int64_t factor = Setting(TermTagField::scale_uom) == 1 ? 100 : 10;
    SetWeight(clamp_weight(scale_leading_number(from(reply, 3)) * factor));
    return Finish(0);
}

int TScaleEnabled::RequestType10() {
    CloseScannerIfOwnPort();
    if (serial_enable() != 0) return Finish(-1);
    // The literal is split because a hex escape takes every hex digit that follows: "\x0b3" would
    // be read as one character.
    if (SendCommand(AppendLrc("2\x0b"
                              "3")) == 0) {
        SetStatus(kScaleFailure);
        return Finish(5);
    }
    if (!ReadReply({kEtx, false, true, kReplyMax})) return Finish(1);
    // The digits after the first character carry two places more than are kept; the division drops
    // them, so "125000" gives 1250, which is 0.125.
    SetWeight(clamp_weight(scale_leading_number(from(Reply(), 1)) / 100));
    return Finish(0);
}

// ---------------------------------------------------------------- alert

int TScaleEnabled::Alert(int count) {
    // Type 2 signals through the barcode scanner, type 5 through the scale's own port; for other
    // types there is nothing to do and 0 is returned.
    if (ScaleType == 2) {
        if (!context_.Devices) return 0;
        // A count of zero or less still gives one signal.
        const int times = count > 0 ? count : 1;
        for (int i = 0; i < times; ++i) {
            context_.clock().sleep_ms(kAlertPauseMs);
            if (context_.Devices->barcode_scanner_alert(2) != 0) return 5;
        }
        return 0;
    }
    if (ScaleType == 5) return AlertType5(count);
    return 0;
}

// The signals share one opening of the port, and the first failed write ends the series with 5. No
// answers are read, so the bytes written stay unconfirmed until serial_disable.
int TScaleEnabled::AlertType5(int count) {
    CloseScannerIfOwnPort();
    if (serial_enable() != 0) return Finish(-1);
    const int times = count > 0 ? count : 1;
    for (int i = 0; i < times; ++i) {
        context_.clock().sleep_ms(kAlertPauseMs);
        if (SendCommand("S334\r") == 0) return Finish(5);
    }
    return Finish(0);
}

// ---------------------------------------------------------------- module functions

ScaleReading scale_read(RegisterContext& context, int seconds) {
    // A replacement takes precedence over the driver, and the serial settings are then not looked
    // at.
    if (context.ScaleReplacement) {
        ScaleReading reading{kScaleNoWeight, 0};
        context.ScaleReplacement->Read(reading, seconds);
        if (reading.weight < 0) reading.weight = 0;
        return reading;
    }
    if (!context.ScaleDriver) {
        // Without settings or a port number no driver is created, and the caller gets no weight at
        // once.
        if (!context.TerminalSettings ||
            terminal_value(context.TerminalSettings, TermTagField::sc_port) == 0 || seconds < 0)
            return ScaleReading{kScaleNoWeight, 0};
        context.ScaleDriver = std::make_shared<TScaleEnabled>(context);
    }
    ScaleReading reading;
    context.ScaleDriver->Read(reading, seconds);
    // The driver outlives this call while the reading is a local, so the pointer must not stay
    // behind.
    context.ScaleDriver->Reading = nullptr;
    // Callers do not see negative weights; the status is returned unchanged.
    if (reading.weight < 0) reading.weight = 0;
    return reading;
}

int scale_device(RegisterContext& context, int count) {
    if (context.ScaleReplacement) return context.ScaleReplacement->Command(count);
    // An alert may come before the first weighing, so the driver is created here under the same
    // port condition.
    if (!context.ScaleDriver && context.TerminalSettings &&
        terminal_value(context.TerminalSettings, TermTagField::sc_port) != 0)
        context.ScaleDriver = std::make_shared<TScaleEnabled>(context);
    if (!context.ScaleDriver) return 0;
    return context.ScaleDriver->Alert(count);
}

int scale_close(RegisterContext& context) {
    if (!context.ScaleDriver) return -1;
    // Dropping the last reference runs the destructor, which releases the port. The next reading
    // or alert builds a new driver from the current settings.
    context.ScaleDriver.reset();
    return 0;
}

int SerialDevices::scale_signal(int count) {
    // Without a register there is no scale to signal, and 0 is returned as if nothing had to be
    // done.
    return Register ? scale_device(*Register, count) : 0;
}

} // namespace reg
