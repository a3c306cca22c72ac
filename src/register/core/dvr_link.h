// The text link to the store's video recorder: one TCP connection from the register, over
// which sign-ins, sign-outs and receipt lines are written so that the recording shows what
// happens at the till. Nothing is ever read back. Two wire forms, chosen by the terminal
// setting dvr_device:
//
//   1  overlay command   "showtext," camera "," text   (no line end; the text cut to 99 bytes)
//   2  receipt text      text + the line end of dvr_pos_emulation (1 LF, 2 CR LF, else none)
//   other values of 1 or more: the link opens and every line is empty
//
// Texts leave as Windows-1252 bytes. Socket errors never raise: a line for a recorder that
// cannot be reached is dropped, and the next line tries to connect again. Every call runs on
// the GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/tcp_client.h"

namespace reg {

class RegisterContext;

// Longest wait for a connection, and for a line to leave, on the context's clock. The
// original design lets the window messages run once after an open; a blocking connect with
// this bound (followed by one bounded event pump) takes its place, so nothing waits longer.
inline constexpr int kDvrConnectWaitMs = 100;
inline constexpr int kDvrSendWaitMs = 100;
// The event pump that follows an open or a close.
inline constexpr int kDvrPumpMs = 10;
// Caller text taken into an overlay command (the design's 100-byte buffer and its zero).
inline constexpr std::size_t kDvrOverlayTextBytes = 99;

// The recorder connection (DvrSocket of the main form): the client and the address and
// port PrepareDvrSocket gave it.
class DvrLink {
public:
    explicit DvrLink(platform::Clock& clock) : client(clock) {}

    platform::io::TcpClient client;
    std::string address;
    std::uint16_t port = 0;
    // A port outside 1..65535 in the settings: the link never connects.
    bool portValid = false;
};

// The terminal's dvr_device as the signed byte it is (0 or below: no link).
int DvrDevice(const RegisterContext& ctx);
// dvr_camera in decimal, "0" put in front of a one-character text (5 -> "05", -1 -> "-1").
std::string DvrCameraText(const RegisterContext& ctx);

// Formats the text by the terminal's recorder mode and sends it when the link exists,
// connecting first when it is not connected. kind (1 header, 2 sale line, 3 footer, 0 other)
// and row are the caller's and change nothing. Does not test dvr_device. Returns 0.
int SendDvrText(RegisterContext& ctx, int kind, int row, std::string_view text);
// SendDvrText (0, 0, text) when dvr_device is not 0 and the link exists; else nothing.
void DvrShowText(RegisterContext& ctx, std::string_view text);
// When the link exists and is not connected: takes the trimmed dvr_address and dvr_port as
// its peer and answers true; false when there is no link or it is connected.
bool PrepareDvrSocket(RegisterContext& ctx);
// The text followed by the line end of dvr_pos_emulation.
std::string AppendDvrLineEnd(const RegisterContext& ctx, std::string_view text);
// The sign-in (kind 1) or sign-out (any other kind) line of a user, built, not sent:
// "LOGIN : Jan 05/2024 13:45:10 USER ID: 12 ( FRONT DESK )" (or "LOGOUT: ..."); a user
// missing from the USER table, or a failed look-up, leaves the name empty.
std::string SendLoginLine(RegisterContext& ctx, int kind, std::int32_t user);
// The clerk with security_setting 1, the cashier with 0, else 0.
std::int32_t CurrentUserNumber(const RegisterContext& ctx);

// Start-up step (between phases 11 and 12): when dvr_device is 1 or more, creates the link,
// prepares it, opens it and sends the empty line. Nothing otherwise.
void OpenDvrLink(RegisterContext& ctx);
// Shut-down step: when the link exists, sends the LOGOUT line of CurrentUserNumber, closes
// and frees the link. An exception reaches the caller (who logs it) and leaves the link.
void CloseDvrLink(RegisterContext& ctx);

} // namespace reg
