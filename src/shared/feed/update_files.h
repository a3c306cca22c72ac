// The head-office side of the update writer: lines appended to the update files PLUUPD.DAT
// and RECEIPTS.DAT of the data directory, and the interface through which head-office mode
// marks rows of the change-history table (TERMHIST.DBF, kept by the back office's tables).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shared {

// Groups, departments, vendors, matrices, lists.
inline constexpr std::string_view kPluUpdateFileName = "PLUUPD.DAT";
// Items, styles, customers.
inline constexpr std::string_view kReceiptsFileName = "RECEIPTS.DAT";

// DataDir + "\" + name.
std::string update_file_path(std::string_view data_dir, std::string_view name);

// PostUpdate outside head-office mode: appends the lines (encode_update_line, each followed
// by CR LF) to the update file at `path`, creating it when missing; a failed open is tried
// again, up to 100 opens in all. Answers false when every try failed: the lines are then
// dropped, as the forms expect, and `failure` (when given) gets the last error's text.
bool append_update_lines(std::string_view path, const std::vector<std::string>& lines,
                         std::string* failure = nullptr);

// WriteReceiptsRecord: appends the lines to DataDir\receipts.dat (the same file as
// RECEIPTS.DAT on the store's case-insensitive drive), creating it when missing, under an
// exclusive lock of the whole file for the append. Throws FileError naming the file on any
// failure.
void write_receipts_record(std::string_view data_dir, const std::vector<std::string>& lines);

// The change-history fields of one row that a mark sets.
struct ChangeRow {
    bool deleted = false; // DELETE
    bool is_new = false;  // NEW
    std::string changes;  // CHANGES
};

// What a row becomes when marked with a flag: "~" deleted (DELETE set, NEW cleared,
// CHANGES "~"); "*" changed (DELETE cleared, NEW set, CHANGES "*"); any other flag (the
// first characters of the changed fields' change codes) clears DELETE, keeps NEW, and
// CHANGES becomes the flag's characters followed by each stored character the flag lacks.
ChangeRow mark_change_row(ChangeRow row, std::string_view flag);

// Head-office mode (or a forced post): the change is recorded as a row of the change-history
// table instead of an update line. The back office's table layer implements this over
// TERMHIST.DBF: it finds the row by kind (REC_ID, such as "183,1") and code (CODE) or
// appends one with both, applies mark_change_row to its DELETE, NEW and CHANGES fields and
// posts it.
class ChangeHistory {
public:
    virtual ~ChangeHistory() = default;
    virtual void mark(std::string_view kind, std::string_view code, std::string_view flag) = 0;
};

} // namespace shared
