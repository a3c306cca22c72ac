// The register's text output files written through printer slot 0: the electronic journal,
// the screen print file and the plain-text copy of one receipt. Each is opened just before a
// piece of output and closed right after, so that the back office's journal viewer and the
// store close can read the journal between sales.
//
//   kind  file                                                        stream on the context
//   0     JOURNAL.TMP in the working directory when the store's       JournalStream
//         support_network_offline is not 0; otherwise JOURNAL.DAT in
//         the terminal's directory (store record TerminalDirs entry n
//         for terminal_num n of 0..15, TerminalDirsMore entry n - 16
//         for 16..32), joined with a backslash
//   1     SCREEN.PRN in the working directory                         ScreenStream
//   2     "T-" POS number "-" sale date "%d%02d%02d" ".TXT" in the    ReceiptCopyStream
//         working directory (POS number and date of the open sale's
//         header)
//
// The file is opened write-only, appending, created when missing, with exclusive sharing
// (platform/fs/share_lock.h): while it is open nobody else following the convention can open
// it. A file that another program holds is tried again every 100 ms of the clock for 10 s.
#pragma once

#include <functional>
#include <string>

namespace reg {

class RegisterContext;

enum JournalKind : int { kJournalFile = 0, kScreenFile = 1, kReceiptCopyFile = 2 };

inline constexpr int kJournalOpenTimeoutMs = 10000;
inline constexpr int kJournalRetryMs = 100;

// The file name of a kind as it goes into printer record 0; empty for another kind, and for
// the journal of a terminal whose directory entry is empty (that journal cannot be opened).
std::string JournalFileName(const RegisterContext& context, int kind);

// Builds the kind's name, puts it into printer record 0 with 66 lines per page, 80 characters
// per line, 60 text lines per page and no page breaks, and opens the file: 1 when it is open
// and slot 0 writes to it, 0 when it could not be opened within the time-out (or another
// kind). `between_tries`, when given, runs instead of the clock's sleep between tries (an
// event pump; it must let the clock's ticks advance).
int OpenJournalFile(RegisterContext& context, int kind,
                    const std::function<void(int ms)>& between_tries = {});
// Closes the kind's stream and forgets it (slot 0 too, when it wrote there); other kinds are
// ignored. Always 0.
int CloseJournalFile(RegisterContext& context, int kind);

} // namespace reg
