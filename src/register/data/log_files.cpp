// The register's dated diagnostic log and its single-file synchronisation log.
#include "register/data/log_files.h"

#include <cmath>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"

namespace reg {

namespace fs = platform::fs;

namespace {

struct Stamp {
    platform::DateParts date;
    platform::TimeParts time;
    int hour12 = 12;
    const char* half = "am";
};

Stamp stamp_of(platform::TDateTime when) {
    Stamp s;
    s.date = platform::decode_date(when);
    s.time = platform::decode_time(when);
    s.hour12 = s.time.hour % 12 == 0 ? 12 : s.time.hour % 12;
    s.half = s.time.hour < 12 ? "am" : "pm";
    return s;
}

double day_of(platform::TDateTime when) {
    return std::floor(platform::date_of(when));
}

std::string line_of(const std::string& stamp, std::string_view text) {
    std::string line = stamp;
    line += "  ";
    line += platform::utf8_to_cp1252(text);
    line += "   \r\n";
    return line;
}

} // namespace

std::string dated_log_stamp(platform::TDateTime when) {
    const Stamp s = stamp_of(when);
    return platform::format_c("%02d:%02d:%02d:%03d%s", s.hour12, s.time.minute, s.time.second, s.time.ms,
                              s.half);
}

std::string sync_log_stamp(platform::TDateTime when) {
    const Stamp s = stamp_of(when);
    return platform::format_c("%04d%02d%02d %02d:%02d:%02d%s", s.date.year, s.date.month, s.date.day,
                              s.hour12, s.time.minute, s.time.second, s.half);
}

std::string dated_log_name(std::string_view file_name, platform::TDateTime day) {
    const std::size_t name_start = file_name.find_last_of("\\/:");
    const std::size_t dot = file_name.rfind('.');
    const bool has_ext =
        dot != std::string_view::npos && (name_start == std::string_view::npos || dot > name_start);
    const platform::DateParts d = platform::decode_date(day);
    const std::string digits = platform::format_c("%04d%02d%02d", d.year, d.month, d.day);
    if (!has_ext) return std::string(file_name) + digits;
    return std::string(file_name.substr(0, dot)) + digits + std::string(file_name.substr(dot));
}

TOrvantaLogFile::TOrvantaLogFile(const platform::Clock& clock, std::string FileName, NoOpen)
    : clock_(clock), file_name_(std::move(FileName)) {}

TOrvantaLogFile::TOrvantaLogFile(const platform::Clock& clock, std::string FileName)
    : TOrvantaLogFile(clock, std::move(FileName), NoOpen{}) {
    TOrvantaLogFile::Open();
}

TOrvantaLogFile::~TOrvantaLogFile() {
    Close();
}

void TOrvantaLogFile::open_file(const std::string& path) {
    try {
        stream_.open(path, fs::OpenMode::OpenOrCreate);
    } catch (const platform::Error&) {
        stream_.close();
    }
}

void TOrvantaLogFile::Open() {
    OpenDate = day_of(clock_.now());
    open_file(dated_log_name(file_name_, OpenDate));
}

void TOrvantaLogFile::Close() {
    stream_.close();
}

void TOrvantaLogFile::append(const std::string& line) {
    if (!stream_.is_open()) return;
    stream_.write_at(stream_.size(), line.data(), line.size());
}

void TOrvantaLogFile::WriteLine(std::string_view text) {
    if (!Enabled) return;
    const platform::TDateTime now = clock_.now();
    if (day_of(now) > OpenDate) {
        Close();
        Open();
    }
    append(line_of(dated_log_stamp(now), text));
}

TPartSyncLog::TPartSyncLog(const platform::Clock& clock, std::string FileName)
    : TOrvantaLogFile(clock, std::move(FileName), NoOpen{}) {
    TPartSyncLog::Open();
}

void TPartSyncLog::Open() {
    OpenDate = day_of(clock_.now());
    open_file(file_name_);
}

void TPartSyncLog::WriteLine(std::string_view text) {
    if (!Enabled) return;
    append(line_of(sync_log_stamp(clock_.now()), text));
}

} // namespace reg
