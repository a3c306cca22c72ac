// The day-close flag and the loading of the terminal's totals records.
//
// QVMCLOSE.DAT, in the terminal's data directory (entry terminal_num of the store record's
// terminal directory list; the working directory when that entry is empty), is a text file
// written by the store's day-close program: its first six characters read "CLOSED" once the
// day close has taken this terminal's totals. The register then zeroes the terminal totals
// and writes the six bytes "OPEN" CR LF at offset 0, in place (the rest of the file stays).
// Only the first six characters of its first line count.
#pragma once

#include <string>

namespace reg {

class RegisterContext;

inline constexpr const char* kDayCloseFileName = "QVMCLOSE.DAT";

// The path of QVMCLOSE.DAT by the rule above.
std::string DayCloseFilePath(const RegisterContext& context);

// Acts on a "CLOSED" flag as LoadTotalsAfterDayClose does (totals zeroed under their lock,
// the flag rewritten "OPEN" CR LF), whatever the link mode; a flag that reads otherwise, or a
// missing one, changes nothing.
void ApplyDayCloseFlag(RegisterContext& context);

// TForm1::LoadTotalsAfterDayClose (also IsBackOfficeClosed): applies the day-close flag,
// then loads both totals records (TotalsFiles) from their files, with the byte-0 lock taken
// first when `lock` is set.
// The flag is looked at only when the store's support_network_offline is set and the
// register is online. A "CLOSED" flag is acted on under the lock: the grand totals are read
// afresh, the terminal totals zeroed, both written back and the flag rewritten "OPEN" CR LF.
// A caller that did not ask for the lock has it taken for the reset and released again; when
// it cannot be had the reset waits for a later call. A missing or unreadable flag file resets
// nothing.
// 0 when the records were loaded (locked when asked); -1 when the lock was asked for and not
// had within 30 s of the clock, or the files could not be read: nothing is then locked.
int LoadTotalsAfterDayClose(RegisterContext& context, bool lock);

} // namespace reg
