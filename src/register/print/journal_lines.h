// Lines written into the register's journals outside receipts: the cashier sign-in and
// sign-out lines of the electronic journal, lines on the primary printer, and report blocks
// appended to "journal.dat" of the working directory (opened for each call, created when
// missing, every line appended with CR LF).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

inline constexpr const char* kJournalAppendFile = "journal.dat";

// With the terminal's electronic journal on: "LOGIN: mmm dd/yyyy hh:nn:ss User ID: n ( name )"
// ("LOGOUT: ..." for a sign-out) with the clock's date and the signed-in cashier, written to
// the electronic journal on slot 0 between one CR/LF before and two after. The current slot
// and stream are as before afterwards.
void JournalSignLine(RegisterContext& context, bool sign_out);
// Each line and CR LF on the primary slot's stream, then the CR/LF code on the current slot.
void PrintLinesOnPrimary(RegisterContext& context, const std::vector<std::string>& lines);
// Appends the lines to journal.dat (nothing for none).
void AppendLinesToJournal(RegisterContext& context, const std::vector<std::string>& lines);
// Appends the lines of a text file (relative names in the working directory) to journal.dat
// when it has any.
void AppendFileToJournal(RegisterContext& context, std::string_view file_name);
void AppendLineToJournal(RegisterContext& context, std::string_view text);

} // namespace reg
