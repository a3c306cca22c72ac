// The back office's dated log files: time-stamped lines appended to a file whose name
// carries the date, so each day has its own file (".\storedesk.txt" on 5 March 2012 writes
// storedesk20120305.txt).
//
// File: plain cp1252 text, CR LF line ends, nothing before the first line. Each line:
//   hh:nn:ss<am|pm>  <text>   CR LF
// the time on a 12-hour clock with two-digit hours, "am"/"pm" joined to the seconds, two
// blanks, the text, three blanks. A line is cut at 1024 bytes (losing its line end).
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"

namespace platform {
class Clock;
}

namespace shared {

class TOrvantaLogFile {
public:
    // Stores the name and opens today's file (by the clock).
    TOrvantaLogFile(std::string log_name, const platform::Clock& clock);
    ~TOrvantaLogFile();
    TOrvantaLogFile(const TOrvantaLogFile&) = delete;
    TOrvantaLogFile& operator=(const TOrvantaLogFile&) = delete;

    // Opens (or creates) the file of the clock's date. When that fails the object keeps no
    // file and drops lines until a later day's file opens.
    void OpenForToday();
    // Appends one stamped line; on a later date than the open file's, moves to that date's
    // file first (a clock set back keeps the open file). Never reports a file error.
    void WriteLine(std::string_view text);
    // Closes the file; lines before the next OpenForToday are dropped.
    void Close();

    bool is_open() const { return file_.is_open(); }
    // The dated file name for a log name and a date: the date as yyyymmdd put before the
    // extension of the file name part (or appended when it has none).
    static std::string dated_name(std::string_view log_name, platform::TDateTime date);
    // The line as written for a time and a text (without the 1024-byte cut).
    static std::string stamped_line(platform::TDateTime time, std::string_view text);

private:
    std::string log_name_;
    platform::TDateTime opened_date_ = 0;
    platform::fs::File file_;
    const platform::Clock& clock_;
};

} // namespace shared
