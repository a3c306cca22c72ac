// The register's small utilities: the sign-in log (TLogUserInOut), a file stream that writes
// texts byte by byte and appends change-feed lines through the feed library (TOvFileStream),
// and text, rounding and date helpers (TOrvantaUtils).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "shared/feed/feed_lock.h"

namespace platform {
class Clock;
}

namespace reg {

class RegisterSettings;
class TTableLogInOut;

// Records clerk sign-ins and sign-outs in loginout.dbf: one record per event, appended and
// flushed, the table closed again at once. The record holds User, Name, Orig, Station and the
// time as shared::fill_sign_in_row writes them (shared/settings/sign_in_log.h); fields the
// table lacks are left out.
class TLogUserInOut {
public:
    explicit TLogUserInOut(RegisterSettings& settings);
    ~TLogUserInOut();

    bool Enabled = false;
    int User = 0;
    int Station = 0;
    std::string Name;
    std::string Orig;

    TTableLogInOut& Table() const { return *table_; }

    // Table errors (after the table's retries) reach the caller.
    void LogIn();
    void LogOut();

private:
    void write_event(int in_out);

    RegisterSettings& settings_;
    std::unique_ptr<TTableLogInOut> table_;
};

enum class SeekOrigin { Beginning, Current, End };

// TOvFileStream. Two kinds:
//  - a plain file stream over a named file (open mode as platform::fs gives it);
//  - a terminal's change feed (ForFeed): text written at the end is gathered into lines, and
//    every completed line (ended by CR LF or LF) is appended through the feed library under
//    the feed lock, never around it. A line left without its end is appended when the
//    stream is flushed or destroyed. A line longer than the feed allows (599 bytes) is
//    refused with shared::FeedLineError before anything of it is written, and the rest of
//    it, up to its line end, is dropped too.
class TOvFileStream {
public:
    TOvFileStream(std::string file_name, platform::fs::OpenMode mode);
    static std::unique_ptr<TOvFileStream> ForFeed(std::string terminal_dir, std::string extension,
                                                  shared::FeedLockWait wait = {});
    ~TOvFileStream();
    TOvFileStream(const TOvFileStream&) = delete;
    TOvFileStream& operator=(const TOvFileStream&) = delete;

    // The new position.
    std::int64_t Seek(std::int32_t offset, SeekOrigin origin);
    std::int64_t Position() const { return position_; }
    std::int64_t Size() const;

    // Writes the text's bytes at the position, one write per byte, no terminator.
    void WriteText(std::string_view text);
    // Moves to the end, then WriteText.
    void WriteTextAtEnd(std::string_view text);
    // Feed: appends a pending incomplete line. Plain file: nothing.
    void Flush();

private:
    TOvFileStream() = default;
    void feed_bytes(std::string_view text);

    platform::fs::File file_;
    std::int64_t position_ = 0;
    bool feed_ = false;
    std::string terminal_dir_;
    std::string extension_;
    shared::FeedLockWait wait_;
    std::string pending_line_;
    bool discarding_ = false;
};

// TOrvantaUtils: helpers of the sale screens and device logs.
class TOrvantaUtils {
public:
    explicit TOrvantaUtils(platform::Clock& clock) : clock_(clock) {}

    static std::string StrLeftPadding(std::string_view text, int length, char padding);
    // Calls set_text with the text (untrimmed) when its trimmed text is not empty.
    static void SetTextIfNotBlank(const std::function<void(const std::string&)>& set_text,
                                  std::string_view text);
    static std::string TextOrDefault(std::string_view default_text, std::string_view value);
    // Bytes below 32 taken as signed 8-bit numbers (so 128..255 too) become "<n>".
    static std::string ShowControlChars(std::string_view text);
    static std::string StandardPostalCode(std::string_view text);
    // The adjustment to a multiple of 0.05 (see the table in the source).
    static double NickelRounding(double amount);
    // The adjustment up to a multiple of 0.25.
    static double QuarterRounding(double amount);
    // Today moved back `years` times by 366 days (leap year) or 365; today for years <= 0.
    platform::TDateTime LatestBirthDate(int years) const;

private:
    platform::Clock& clock_;
};

} // namespace reg
