// The item window's journal of saved items (PluChangeLog.txt in the data directory): one block
// of nine CR LF lines per saved item, naming date, time, user, computer and item.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

namespace bo {

inline constexpr const char* kPluChangeLogName = "PluChangeLog.txt";

// Collects the lines of one block and appends them to the file in one write, so blocks that
// several stations append at the same time stay whole.
class TPluChangeLog {
public:
    explicit TPluChangeLog(std::string path) : path_(std::move(path)) {}
    // The bytes of the text (cp1252), without terminator.
    void WriteText(std::string_view text);
    // The text followed by CR LF.
    void WriteLine(std::string_view text);
    // Appends what was written to the end of the file (created when missing) and starts
    // afresh; platform::FileError when the file cannot be written.
    void Flush();
    const std::string& Pending() const { return pending_; }

private:
    std::string path_;
    std::string pending_;
};

struct ChangeLogEntry {
    platform::TDateTime when = 0;
    int user_number = 0;
    std::string user_name;
    std::string computer;
    std::string code;
    std::string desc;
};

// The nine lines of an entry: "[PLU Maintenance]", "Date: mmm/dd yyyy", "Time: hh:nn" (English
// month names, "/" and ":" always), "User: ", "Name: ", "PC  : ", "Code: ", "Desc: ", "".
std::vector<std::string> ChangeLogLines(const ChangeLogEntry& entry);
// Appends the entry's block to the change log at `path`.
void AppendChangeLogEntry(const std::string& path, const ChangeLogEntry& entry);

} // namespace bo
