// The transports of the Telium message layer (telium_terminal.h).
//
// TGlobalTeliumTcp: the terminal on the network, the class the register makes for the Global
// Telium authorization type. Its address and port are the terminal record's second and third
// cc_auxinfo texts. The socket runs in event mode: its read event appends what came to
// ReceivedText, its error event is logged and never raised, and both run while the waits
// process events (each step also polls the socket). Messages leave as they are: no framing,
// no terminator.
//
// TGlobalTeliumSerial: the terminal on the pinpad's serial line (the "PP" port of pp_port),
// the class the register makes for the Global Telium type when the terminal record names no
// network address (second cc_auxinfo text empty) and has a pinpad port. Every message goes
// framed both ways: STX, the message (items joined by FS), ETX and the check byte (the
// exclusive-or of every byte after STX through ETX). The register answers each frame it
// receives with one byte: ACK (0x06) when its check byte is right, NAK (0x15) when not, and
// then waits for the terminal to send it again. The presence test is a framed "00" FS
// "0010200", answered by the terminal's status 30 (ready) or 95 (not in semi-integrated mode)
// within 5 seconds.
//
// Every wait runs on the register's clock (the port's for the serial line) and processes
// events between steps, so the authorization dialog's Abort (AbortRequested) is seen within
// one step. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "register/devices/ov_serial.h"
#include "register/devices/telium_terminal.h"

class QTcpSocket;

namespace reg {

class TGlobalTeliumTcp : public TGlobalTelium {
public:
    static constexpr int kConnectRounds = 30;
    static constexpr int kConnectRoundMs = 100;
    static constexpr int kWaitStepMs = 50;
    static constexpr int kDetectSeconds = 30;
    // The real time one connect round lets the socket finish connecting.
    static constexpr int kConnectPollMs = 10;

    // Makes the socket and binds its read and error events to OnSocketRead and OnSocketError.
    explicit TGlobalTeliumTcp(RegisterContext& context);
    ~TGlobalTeliumTcp() override;

    // Empties ReceivedText, connects when not connected (WaitConnected), then sends the text
    // as it is; nothing is sent while no connection can be made.
    void SendText(std::string_view text) override;
    // Sends "00" FS "0010000" (connecting first when needed), waits up to 30 s for the answer
    // and parses it: true on status 30. IsNotSemiIntegrated tells status 95 afterwards.
    bool DetectTerminal() override;
    // The address of the second cc_auxinfo text and the port of the third (1 when it is not a
    // number), opened and waited for. False when no connection came; an exception is shown
    // as "except: " and its message.
    bool Connect() override;
    // The text received within the given seconds: returned once it is not empty and nothing
    // more arrived during the last 50 ms step; empty after a time-out or an abort. The text
    // returned is taken out of ReceivedText. AbortRequested is cleared at the start and end.
    std::string WaitResponse(int seconds) override;

    // Up to 30 rounds: connected gives true; otherwise events are processed and the round
    // sleeps 100 ms on the clock. False after the 30th round.
    bool WaitConnected();
    // The read event: appends the socket's bytes to ReceivedText and logs "event: " and
    // them (tag 302 masked).
    void OnSocketRead();
    // The error event: logs "Socket on Error: " and the code; raises nothing.
    void OnSocketError(int code);
    bool IsConnected() const;

    // The socket error's code as the log shows it (the Windows socket numbers for the errors
    // that have one: refused 10061, closed by the peer 10054, unknown host 11001, network
    // down 10050; the class library's number otherwise). A wait's own time-out is no error.
    static int SocketErrorCode(int qtError);

    std::string ReceivedText;
    std::unique_ptr<QTcpSocket> Socket;
    std::string Address;
    std::uint16_t Port = 0;

private:
    // Starts connecting to Address and Port (an open socket is dropped first).
    void OpenSocket();
    // Lets the socket take what arrived (its read event runs when bytes came).
    void PollSocket();
    void Write(std::string_view text);

    // Bytes taken by the read event so far.
    std::uint64_t receivedBytes_ = 0;
};

class TGlobalTeliumSerial : public TGlobalTelium {
public:
    static constexpr std::size_t kPassBytes = 255;

    // The pinpad port of the context's terminal record, as the SoftPay terminals take it.
    explicit TGlobalTeliumSerial(RegisterContext& context);
    ~TGlobalTeliumSerial() override;

    static constexpr int kDetectSeconds = 5;
    static constexpr char kAck = 0x06;
    static constexpr char kNak = 0x15;

    // Attaches the port and writes the text framed (what waits in the receive buffer is
    // dropped first); nothing is written when the port cannot be attached.
    void SendText(std::string_view text) override;
    // One frame within the given seconds: passes of byte reads (3 s each) until an ETX and
    // its check byte (0xFF when it does not come), the deadline or an abort; events are
    // processed after each pass. "abort" after an abort (the receive buffer emptied).
    std::string AwaitFrame(int seconds) override;
    // The next message of the terminal within the given seconds: frames are read
    // (AwaitFrame) until one's check byte is right, which is answered ACK and whose message
    // (between STX and ETX) is returned; a wrong one is answered NAK. Empty after the
    // deadline or an abort. AbortRequested is cleared at the start and the end.
    std::string WaitResponse(int seconds) override;
    // Attaches the port (false when it cannot), sends the framed "00" FS "0010200" and reads
    // the answer within 5 s: true on status 30. IsNotSemiIntegrated tells status 95 afterwards.
    bool DetectTerminal() override;
    // STX, the items joined by FS, ETX, the check byte.
    std::string BuildMessage(const std::vector<std::string>& items) override;
    // STX, the text, ETX, the check byte.
    std::string Frame(std::string_view text) const;

    std::unique_ptr<TOvSerial> Port;

private:
    platform::Clock& WaitClock() const;
};

// Whether the terminal record puts the Telium terminal on the pinpad's serial line: no
// network address (second cc_auxinfo text) and a pinpad port (pp_port not 0).
bool TeliumOnSerialLine(const RegisterContext& context);

// The main form's Telium object for the terminal's authorization type: for Global Telium a
// TGlobalTeliumSerial when TeliumOnSerialLine, otherwise a TGlobalTeliumTcp (then
// connected), given the terminal's cc_auxinfo and the store and terminal records; it becomes
// the context's TeliumTerminal and TeliumSlip. Null (and the context left as it is) for any
// other type.
std::shared_ptr<TGlobalTelium> CreateTeliumTerminal(RegisterContext& context);

} // namespace reg
