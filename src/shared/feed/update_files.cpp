// Head-office update files (PLUUPD.DAT, RECEIPTS.DAT) and the change-history row rule.
//
// The update files hold update lines in the feed's format (feed_line.cpp): fields
// separated by byte 0xBA, cp1252, each line ended by CR LF, appended at the end; they have
// no header and no length bound, and no program of the suite reads them.
#include "shared/feed/update_files.h"

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "shared/feed/feed_line.h"

namespace shared {

namespace fs = platform::fs;

namespace {
constexpr int kUpdateFileOpenTries = 100;

// Appends under an exclusive lock of the whole file, so the lines of two registers (or a
// register and the back office) never interleave on the store's share.
void append_locked(std::string_view path, std::string_view bytes) {
    fs::File file(path, fs::OpenMode::OpenOrCreate);
    file.lock(0, 0);
    file.write_at(file.size(), bytes.data(), bytes.size());
    file.close();
}
} // namespace

std::string update_file_path(std::string_view data_dir, std::string_view name) {
    return fs::AddBackSlash(data_dir) + std::string(name);
}

bool append_update_lines(std::string_view path, const std::vector<std::string>& lines, std::string* failure) {
    const std::string bytes = join_feed_lines(lines);
    for (int attempt = 0; attempt < kUpdateFileOpenTries; ++attempt) {
        try {
            append_locked(path, bytes);
            return true;
        } catch (const platform::FileError& e) {
            if (failure) *failure = e.what();
        }
    }
    return false;
}

void write_receipts_record(std::string_view data_dir, const std::vector<std::string>& lines) {
    append_locked(update_file_path(data_dir, "receipts.dat"), join_feed_lines(lines));
}

ChangeRow mark_change_row(ChangeRow row, std::string_view flag) {
    if (flag == "~") {
        row.deleted = true;
        row.is_new = false;
        row.changes = "~";
    } else if (flag == "*") {
        row.deleted = false;
        row.is_new = true;
        row.changes = "*";
    } else {
        row.deleted = false;
        std::string changes(flag);
        for (char c : row.changes)
            if (changes.find(c) == std::string::npos) changes += c;
        row.changes = std::move(changes);
    }
    return row;
}

} // namespace shared
