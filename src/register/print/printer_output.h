// The printing routines every printed output uses: control codes with the primary-printer
// rule, double-width and centred lines, the pitch set-up, feed and cut, rule lines, blanks
// and lines on the primary printer. They write to the context's current printer slot and
// stream (CurrentPrinterSlot, CurrentPrinterStream) unless a slot is named; a missing stream
// writes nothing. Control codes (the bytes of each come from the slot's printer record):
//
//   1 initialise    5 double width on    9 bold on        13 6 lines per inch   17 validate close
//   2 10 pitch      6 double width off   10 bold off      14 8 lines per inch
//   3 12 pitch      7 form feed          11 open drawer 1 15 cutter
//   4 17 pitch      8 CR/LF              12 open drawer 2 16 validate open
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

namespace print_code {
inline constexpr int Initialize = 1;
inline constexpr int Pitch10 = 2;
inline constexpr int Pitch12 = 3;
inline constexpr int Pitch17 = 4;
inline constexpr int DoubleWidthOn = 5;
inline constexpr int DoubleWidthOff = 6;
inline constexpr int FormFeed = 7;
inline constexpr int CrLf = 8;
inline constexpr int BoldOn = 9;
inline constexpr int BoldOff = 10;
inline constexpr int OpenDrawer1 = 11;
inline constexpr int OpenDrawer2 = 12;
inline constexpr int Lines6PerInch = 13;
inline constexpr int Lines8PerInch = 14;
inline constexpr int Cutter = 15;
inline constexpr int ValidateOpen = 16;
inline constexpr int ValidateClose = 17;
} // namespace print_code

// Paper width of the receipt layouts, and of slot 0's double-width lines.
inline constexpr int kPaperColumns = 40;
// Tries of the primary printer's re-open, 1 ms of the context's clock apart.
inline constexpr int kPrimaryReopenTries = 1000;

// The primary slot closed and opened again with the initialise code (PRINT_DIRECT), so that
// what was written prints now: up to kPrimaryReopenTries tries 1 ms of the clock apart,
// pumping events between them; "primary printer re-open failure" when none worked. The
// current stream follows a re-opened current slot (null after a failure).
void reopen_primary_direct(RegisterContext& context);

// Sends the code to the slot. With the terminal's "Spooled Printer" option on: a code to the
// primary slot re-opens it (with the initialise code; closed first, which prints its spool,
// when the primary and remote printers' names differ in more than case), logging
// "primary printer closed", "primary printer re-open retry: N" and, when no try worked,
// "primary printer re-open failure" with the open-failure message for "RE-OPEN PRINTER 2";
// printing on the secondary slot without its stream shows the message for "PRINTER 1".
// 0, or -1 after such a failure.
int reg_printer_control(RegisterContext& context, int slot, int code);
// reg_printer_control count times; 0.
int reg_printer_control_repeat(RegisterContext& context, int slot, int code, int count);

// The text cut to 20 characters and centred in 20 (the buffer receives it), printed with
// print_double_width_line. Errors are dropped.
void print_double_centred(RegisterContext& context, std::string& buffer, std::string_view text);
// One double-width line: on slot 0 the text in 40 columns and CR/LF; on another slot codes 2
// and 5, the text in the terminal's double-width line width, code 6, CR/LF and, with the
// receipt printer's casual_init on, the pitch set-up. The text is padded or cut to the width.
// Errors are dropped.
void print_double_width_line(RegisterContext& context, std::string_view text);
// On the primary or remote slot only: code 1, the pitch code of the terminal (12: code 3,
// 17: code 4, else code 2) and its line spacing (8 lines per inch: code 14, else code 13).
void send_pitch_setup(RegisterContext& context);
// The receipt's feed (terminal si_line_feeds n: one CR/LF when n is 0, else n - 1) and, with
// the terminal's auto-cut on, code 15; on the slot, or on the remote slot.
void feed_and_cut(RegisterContext& context, int slot);
void feed_and_cut_remote(RegisterContext& context);
// Forty "*" and CR/LF on the slot's own stream, or on the remote slot's.
void print_rule_line(RegisterContext& context, int slot);
void print_rule_line_remote(RegisterContext& context);
// A non-empty text after (width - length) / 2 blanks, then CR/LF: 1. An empty text: -1
// (nothing written) unless keep_empty, which writes only the CR/LF and answers 1.
int print_centred_line(RegisterContext& context, std::string_view text, bool keep_empty, int width);
// count blanks.
void print_spaces(RegisterContext& context, int count);
// On a standard machine (terminal MachineType 0): the text and CR/LF on the primary slot.
void print_primary_line(RegisterContext& context, std::string_view text);

// The current stream's write of plain text (nothing without a stream; errors ignored).
void print_text(RegisterContext& context, std::string_view text);

} // namespace reg
