// The feed pass's busy flag with its kernel lock, and its progress note.
#include "register/sync/feed_busy_flag.h"

#include <charconv>
#include <cstdio>

#include "platform/core/error.h"

namespace reg {

namespace fs = platform::fs;

namespace {

// "<stage> <20 digits>\r\n": every note has the same length, so a new one covers the old.
constexpr std::size_t kDigits = 20;
constexpr std::size_t kNoteBytes = 2 + kDigits + 2;

} // namespace

bool FeedBusyFlag::take(std::string_view path) {
    for (;;) {
        file_.open(path, fs::OpenMode::OpenOrCreate);
        if (!file_.try_lock(0, 1, fs::LockKind::Exclusive)) {
            file_.close();
            return false;
        }
        // A pass that ended deleted the file it held: take the one the name gives now.
        if (file_.still_named()) break;
        file_.close();
    }
    stale_ = file_.size() > 0;
    file_.truncate(0);
    file_.write_at(0, "1", 1);
    return true;
}

void FeedBusyFlag::clear() {
    if (!file_.is_open()) return;
    if (file_.still_named()) fs::remove_file(file_.path(), fs::OnFailure::Throw);
    file_.close();
}

std::optional<FeedProgress> read_feed_progress(std::string_view path) {
    if (!fs::file_exists(path)) return std::nullopt;
    std::string text;
    try {
        text = fs::read_file(path);
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
    if (text.size() < 2 + kDigits) return std::nullopt;
    const char stage = text[0];
    if (stage != 'T' && stage != 'A' && stage != 'S') return std::nullopt;
    std::uint64_t value = 0;
    const char* first = text.data() + 2;
    const auto [end, ec] = std::from_chars(first, first + kDigits, value);
    if (ec != std::errc() || end != first + kDigits) return std::nullopt;
    return FeedProgress{static_cast<FeedStage>(stage), value};
}

void FeedProgressNote::open(std::string_view path) {
    file_.open(path, fs::OpenMode::OpenOrCreate);
}

void FeedProgressNote::write(FeedProgress progress) {
    char note[kNoteBytes + 1];
    std::snprintf(note, sizeof note, "%c %020llu\r\n", static_cast<char>(progress.stage),
                  static_cast<unsigned long long>(progress.value));
    file_.write_at(0, note, kNoteBytes);
}

void FeedProgressNote::remove() {
    if (!file_.is_open()) return;
    if (file_.still_named()) fs::remove_file(file_.path(), fs::OnFailure::Throw);
    file_.close();
}

} // namespace reg
