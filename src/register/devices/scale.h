// The register's scale driver: TScaleEnabled speaks one of twelve scale protocols, chosen by
// the terminal's sc_type, on the scale's shared port and fills a ScaleReading; it also sounds
// the alert of scanner-scales. The context holds the one driver (RegisterContext::ScaleDriver),
// made by the first scale_read or scale_device when sc_port is set and destroyed by scale_close
// at shut-down.
//
// Scanner-scales on the barcode scanner's cable (types 5, 7, 8 and 10) close the scanner around
// each exchange on their own port and open it again afterwards (SerialDevices of the context).
//
// Threads: everything runs on the GUI thread and blocks it (2000 ms per byte, 250 ms between
// alerts, the retry loop for the seconds asked), without pumping events. The waits run on the
// context's clock and sleep between polls; the bytes come through the port's receive thread,
// which buffers them while the GUI thread waits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "register/devices/control_chars.h"
#include "register/devices/serial_obj.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

class RegisterContext;

// A scale reading: status 0 the weight is valid, 1 no valid weight, 5 communication failure;
// the weight in ten-thousandths of the scale's unit.
struct ScaleReading {
    std::uint8_t status = 0;
    std::int32_t weight = 0;
};

inline constexpr std::uint8_t kScaleValid = 0;
inline constexpr std::uint8_t kScaleNoWeight = 1;
inline constexpr std::uint8_t kScaleFailure = 5;

// "1.5" gives 15000, "0.12345" gives 1234: the whole number before the point times 10000 plus
// the digits after it as ten-thousandths (more than four cut, fewer filled up). Leading blanks
// and a sign are taken as a whole number takes them.
std::int32_t scale_weight_from_text(std::string_view text);
// The whole number at the start of text (leading blanks, a sign, digits); 0 when none.
std::int64_t scale_leading_number(std::string_view text);

class TScaleEnabled {
public:
    static constexpr int kReadByteMs = 2000;      // the wait for each byte of a reply
    static constexpr int kAlertPauseMs = 250;     // before each alert
    static constexpr int kRetryPauseMs = 50;      // between two requests of one reading
    static constexpr int kPortRetryPauseMs = 500; // after the port would not open
    static constexpr int kPollMs = 2;             // between two looks at the receive buffer
    static constexpr std::size_t kReplyMax = 63;

    // sc_type of the context's terminal record; serial_open of "COM<sc_port>" with the scale's
    // line settings, "SCALE.DCB" and no receive handler; PortShared from the port's open flag.
    // The port is not opened here.
    explicit TScaleEnabled(RegisterContext& context);
    // An own port is closed; a borrowed one keeps (or gets back) its owner's handler.
    ~TScaleEnabled();
    TScaleEnabled(const TScaleEnabled&) = delete;
    TScaleEnabled& operator=(const TScaleEnabled&) = delete;

    // Clears the reading (status 1), runs Request and repeats it while it answers non-zero
    // until the seconds have passed on the clock (50 ms apart, 500 ms after a port that would
    // not open); answers the reading's status.
    int Read(ScaleReading& reading, int seconds);
    // One exchange by the scale type: -1 port not ready, 5 a command not written, 1 no usable
    // reply (retry), 0 final. An unknown type sets status 1 and answers 1.
    int Request();
    // The scanner-scale alert, count times (once for 0 or less): type 2 "F E" on the scanner's
    // port, type 5 "S334" CR on the scale's exchange; other types 0.
    int Alert(int count);

    // ---- Exchange primitives ----
    // 0 when the port is ready (its buffer emptied), -1 when it is not open. A borrowed port
    // keeps its handler aside and gets IgnoreRx; an own port gets IgnoreRx when it has no
    // handler and is opened.
    int serial_enable();
    // Borrowed port: the kept handler back; own port: closed, once the bytes written since the
    // last reply byte have left.
    void serial_disable();
    void ClearInput();
    // The next received byte, or -1 on a closed port or after 2000 ms without one.
    int ReadByte();
    // 1 when the byte was written, else 0.
    int WriteByte(std::uint8_t b);
    // Logs "serial_out : val=" and the command, then writes it; the bytes written, 0 when the
    // port is closed.
    int SendCommand(std::string_view command);
    // serial_disable, then the barcode scanner opened again when the port is not shared.
    int Finish(int result);
    // The first character XORed with every following one; 0 for fewer than two.
    static std::uint8_t Lrc(std::string_view text) { return frame_lrc(text); }
    static std::string AppendLrc(std::string_view text) { return with_frame_lrc(text); }
    // The receive handler that does nothing (the port buffers the byte).
    void IgnoreRx(TSerialObj& sender);

    // The reply buffer (at most 63 bytes) as text.
    std::string Reply() const { return std::string(reply_.data(), static_cast<std::size_t>(ReplyLength)); }

    int ScaleType = 0;
    ScaleReading* Reading = nullptr;
    std::int8_t ReplyLength = 0;
    std::string PreviousReply; // the last weight reply of types 7 and 8
    bool PortShared = false;
    RxHandlerRef KeptRxHandler;
    TSerialObj* Port = nullptr;

private:
    struct ReplyRule {
        char terminator = 13;
        bool skipLf = false;    // type 1
        bool skipStxVt = false; // type 10
        std::size_t limit = kReplyMax;
    };
    // Reads into the reply buffer until the rule's terminator (not kept), the limit or a
    // time-out; false on a time-out.
    bool ReadReply(const ReplyRule& rule);
    void ClearReply();
    void AppendReply(char c);
    void Log(std::string_view line);
    void SetStatus(std::uint8_t status);
    void SetWeight(std::int32_t weight);
    std::int64_t Setting(shared::TermTagField field) const;
    void CloseScannerIfOwnPort();
    void OpenScannerIfOwnPort();
    bool DeadlinePassed() const;
    RxHandlerRef IgnoreRxHandler();
    // The status failure, the port enabled (on failure the scanner opened again, false), the
    // input emptied and the status no weight.
    bool BeginExchange();

    int RequestType1();
    int RequestType6();
    int RequestType2(bool withCr, char lead);
    int RequestType3();
    int RequestType4();
    int RequestType5();
    int RequestType7(bool type8);
    int RequestType10();
    int AlertType5(int count);

    RegisterContext& context_;
    std::array<char, kReplyMax + 1> reply_{};
    std::int64_t deadline_ = 0; // the reading's end on the clock
    RxHandlerRef ignoreRx_;
    bool keptHandler_ = false;
    // Bytes written since the last byte received: closing an own port waits for them to leave.
    std::size_t unconfirmed_ = 0;
};

// What stands in for the scale driver when the context holds one (RegisterContext::
// ScaleReplacement): a scripted scale in tests. scale_read and scale_device then ask it and
// make no driver.
class ScaleStandIn {
public:
    virtual ~ScaleStandIn() = default;
    // One reading, waiting up to the seconds given; answers the reading's status.
    virtual int Read(ScaleReading& reading, int seconds) = 0;
    // The driver command (0 releases the scale, another value is the alert count).
    virtual int Command(int command) = 0;
};

// The reading: with a stand-in, its reading (a negative weight as 0); without a driver and
// with no terminal record, sc_port 0 or negative seconds, status 1 and weight 0 (no driver
// made); else the driver (made on first use) reads, and a negative weight becomes 0.
ScaleReading scale_read(RegisterContext& context, int seconds);
// The alert through the stand-in, or the driver (made on first use when sc_port is set); 0
// without a scale.
int scale_device(RegisterContext& context, int count);
// Destroys the driver; -1 when there is none, else 0.
int scale_close(RegisterContext& context);

} // namespace reg
