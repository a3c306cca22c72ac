// The register's plain-text logs: the dated diagnostic log (TOrvantaLogFile, a new file each
// day, "ZuzLog.txt" -> "ZuzLog" yyyymmdd ".txt") and the synchronisation log (TPartSyncLog, one
// file that only grows, UPDATES\UPDATES.LOG).
//
// Line forms (8-bit text, CR LF at the end):
//   dated:       "hh:nn:ss:zzzam" or "...pm", two blanks, the text, three blanks, CR LF
//   single-file: "yyyymmdd hh:nn:ssam" or "...pm", two blanks, the text, three blanks, CR LF
// hh is the 12-hour clock (0 and 12 both show as 12), zzz milliseconds; "am" before noon.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"

namespace platform {
class Clock;
}

namespace reg {

// The diagnostic log's name (in the register's working directory) and the synchronisation
// log's place under a terminal's data directory.
inline constexpr const char* kDiagnosticLogName = "ZuzLog.txt";
inline constexpr const char* kSyncLogName = "\\UPDATES\\UPDATES.LOG";

// The time stamps of the two line forms.
std::string dated_log_stamp(platform::TDateTime when);
std::string sync_log_stamp(platform::TDateTime when);
// The dated file name of `file_name` for a day: the date digits before the extension of the
// file name (a dot in a directory name does not count).
std::string dated_log_name(std::string_view file_name, platform::TDateTime day);

class TOrvantaLogFile {
public:
    // Stores the name, enables the log and opens today's file.
    TOrvantaLogFile(const platform::Clock& clock, std::string FileName);
    virtual ~TOrvantaLogFile();
    TOrvantaLogFile(const TOrvantaLogFile&) = delete;
    TOrvantaLogFile& operator=(const TOrvantaLogFile&) = delete;

    // Opens (or creates) the file for today; a failure leaves no stream and is not reported.
    virtual void Open();
    void Close();
    // Nothing while disabled; moves to a later day's file first. A write error (a full disk)
    // throws platform::FileError to the caller.
    virtual void WriteLine(std::string_view text);

    bool Enabled = true;
    const std::string& FileName() const { return file_name_; }
    bool is_open() const { return stream_.is_open(); }
    // The file currently written (empty when none is open).
    std::string current_path() const { return stream_.is_open() ? stream_.path() : std::string(); }

protected:
    struct NoOpen {};
    TOrvantaLogFile(const platform::Clock& clock, std::string FileName, NoOpen);
    void open_file(const std::string& path);
    void append(const std::string& line);

    const platform::Clock& clock_;
    std::string file_name_;
    platform::TDateTime OpenDate = 0;
    platform::fs::File stream_;
};

class TPartSyncLog : public TOrvantaLogFile {
public:
    TPartSyncLog(const platform::Clock& clock, std::string FileName);

    void Open() override;
    // Never changes files.
    void WriteLine(std::string_view text) override;
};

} // namespace reg
