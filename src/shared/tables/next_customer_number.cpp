#include "shared/tables/next_customer_number.h"

#include <charconv>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"

namespace bo {

namespace {

// Holds the whole file locked while it lives.
struct LockedFile {
    platform::fs::File file;
    std::string contents;
};

std::string read_all(const platform::fs::File& file) {
    const std::uint64_t size = file.size();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::size_t got = size ? file.read_at(0, bytes.data(), bytes.size()) : 0;
    bytes.resize(got);
    return bytes;
}

} // namespace

NextCustomerNumberFile::NextCustomerNumberFile(std::string path, platform::Clock& clock, int timeout_ms)
    : path_(std::move(path)), clock_(clock), timeout_ms_(timeout_ms) {}

bool NextCustomerNumberFile::Exists() const {
    return platform::fs::file_exists(path_);
}

std::int32_t NextCustomerNumberFile::ParseFirstLine(const std::string& contents) {
    std::string line = contents.substr(0, contents.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) return 0;
    std::size_t end = line.find_last_not_of(" \t");
    line = line.substr(begin, end - begin + 1);
    std::int32_t value = 0;
    const char* first = line.data();
    if (!line.empty() && line.front() == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, line.data() + line.size(), value);
    if (ec != std::errc() || ptr != line.data() + line.size() || first == line.data() + line.size()) return 0;
    return value > 0 ? value : 0;
}

std::string NextCustomerNumberFile::LineFor(std::int32_t number) {
    return number > 0 ? std::to_string(number) : std::string();
}

namespace {

// Opens and locks the file; nullopt when it is missing.
std::optional<LockedFile> open_locked(const std::string& path, platform::Clock& clock, int timeout_ms,
                                      const std::function<void(int)>& between, bool for_write) {
    if (!platform::fs::file_exists(path)) return std::nullopt;
    LockedFile locked;
    // An exclusive lock needs the file open for writing; a reader of a file it may not
    // write takes a shared lock, which still waits for a taker's exclusive one.
    platform::fs::LockKind kind = platform::fs::LockKind::Exclusive;
    try {
        locked.file.open(path, platform::fs::OpenMode::ReadWrite);
    } catch (const platform::Error& e) {
        if (!platform::fs::file_exists(path)) return std::nullopt;
        if (for_write) throw platform::Error("Cannot open " + path + ": " + e.what());
        try {
            locked.file.open(path, platform::fs::OpenMode::Read);
            kind = platform::fs::LockKind::Shared;
        } catch (const platform::Error& again) {
            throw platform::Error("Cannot open " + path + ": " + again.what());
        }
    }
    if (!locked.file.lock_with_deadline(0, 0, kind, clock, timeout_ms, 50, between))
        throw platform::Error("The file " + path + " is in use by another program; the next customer number was "
                              "not " + std::string(for_write ? "saved" : "read") + ". Please try again.");
    locked.contents = read_all(locked.file);
    return locked;
}

// The file's whole text becomes `text`, on the disk before the lock goes.
void write_whole(LockedFile& locked, const std::string& path, const std::string& text) {
    try {
        locked.file.write_at(0, text.data(), text.size());
        locked.file.truncate(text.size());
        locked.file.sync_data();
    } catch (const platform::Error& e) {
        throw platform::Error("Cannot write " + path + ": " + e.what());
    }
}

} // namespace

std::optional<std::int32_t> NextCustomerNumberFile::Read() {
    std::optional<LockedFile> locked = open_locked(path_, clock_, timeout_ms_, BetweenTries, false);
    if (!locked) return std::nullopt;
    return ParseFirstLine(locked->contents);
}

bool NextCustomerNumberFile::Rewrite(const std::function<std::string(std::int32_t current)>& next) {
    std::optional<LockedFile> locked = open_locked(path_, clock_, timeout_ms_, BetweenTries, true);
    if (!locked) return false;
    const std::string line = next(ParseFirstLine(locked->contents)) + "\r\n";
    write_whole(*locked, path_, line);
    return true;
}

bool NextCustomerNumberFile::Update(
    const std::function<std::optional<std::string>(const std::string& first_line, std::int32_t current)>& next) {
    std::optional<LockedFile> locked = open_locked(path_, clock_, timeout_ms_, BetweenTries, true);
    if (!locked) return false;
    std::string first = locked->contents.substr(0, locked->contents.find('\n'));
    if (!first.empty() && first.back() == '\r') first.pop_back();
    const std::optional<std::string> answer = next(first, ParseFirstLine(locked->contents));
    if (!answer) return true;
    const std::string line = *answer + "\r\n";
    write_whole(*locked, path_, line);
    return true;
}

bool NextCustomerNumberFile::Write(std::int32_t number) {
    return Rewrite([number](std::int32_t) { return LineFor(number); });
}

std::optional<std::int32_t> NextCustomerNumberFile::Take() {
    std::int32_t taken = 0;
    const bool done = Rewrite([&taken](std::int32_t current) {
        taken = current > 0 ? current : 1;
        return LineFor(taken + 1);
    });
    if (!done) return std::nullopt;
    return taken;
}

} // namespace bo
