// Dated log files (see log_file.h for the file and line layout).
#include "shared/settings/log_file.h"

#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/time/clock.h"

namespace shared {

namespace fs = platform::fs;

namespace {
constexpr std::size_t kMaxLineBytes = 1024;
}

TOrvantaLogFile::TOrvantaLogFile(std::string log_name, const platform::Clock& clock)
    : log_name_(std::move(log_name)), clock_(clock) {
    OpenForToday();
}

TOrvantaLogFile::~TOrvantaLogFile() {
    Close();
}

std::string TOrvantaLogFile::dated_name(std::string_view log_name, platform::TDateTime date) {
    const std::string folder = fs::ExtractFilePath(log_name);
    const std::string name = fs::ExtractFileName(log_name);
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    return folder + stem + platform::format_date_time("yyyymmdd", date) + ext;
}

std::string TOrvantaLogFile::stamped_line(platform::TDateTime time, std::string_view text) {
    return platform::format_date_time("hh:nn:ssam/pm", time) + "  " + std::string(text) + "   \r\n";
}

void TOrvantaLogFile::OpenForToday() {
    file_.close();
    opened_date_ = platform::date_of(clock_.now());
    try {
        const std::string path = dated_name(log_name_, opened_date_);
        file_.open(path, fs::file_exists(path) ? fs::OpenMode::ReadWrite : fs::OpenMode::CreateNew);
    } catch (const platform::Error&) {
        file_.close(); // no file: lines are dropped until a later day's file opens
    }
}

void TOrvantaLogFile::WriteLine(std::string_view text) {
    try {
        const platform::TDateTime now = clock_.now();
        if (platform::date_of(now) > opened_date_) {
            Close();
            OpenForToday();
        }
        if (!file_.is_open()) return;
        std::string line = platform::utf8_to_cp1252(stamped_line(now, text));
        if (line.size() > kMaxLineBytes) line.resize(kMaxLineBytes);
        file_.write_at(file_.size(), line.data(), line.size());
    } catch (const platform::Error&) {
        // a log's file never fails its caller (a full disk loses the line)
    }
}

void TOrvantaLogFile::Close() {
    file_.close();
}

} // namespace shared
