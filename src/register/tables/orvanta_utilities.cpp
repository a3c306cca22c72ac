// The sign-in log, the text file stream with its change-feed form, and the register's text,
// rounding and date helpers.
#include "register/tables/orvanta_utilities.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "platform/xbase/dbf_table.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_writer.h"
#include "shared/settings/sign_in_log.h"

namespace reg {

// --- TLogUserInOut ---

TLogUserInOut::TLogUserInOut(RegisterSettings& settings)
    : settings_(settings), table_(std::make_unique<TTableLogInOut>(settings)) {}

TLogUserInOut::~TLogUserInOut() {
    try {
        if (table_->Active()) table_->Close();
    } catch (...) {
        // A destructor must not throw; every event already closed the table after writing.
    }
}

void TLogUserInOut::LogIn() {
    write_event(1);
}

void TLogUserInOut::LogOut() {
    write_event(0);
}

void TLogUserInOut::write_event(int in_out) {
    TTableLogInOut& table = *table_;
    table.EnsureActive();
    table.Append();
    shared::fill_sign_in_row(table, {User, Name, Orig, Station, in_out}, settings_.context().clock().now());
    table.CheckBrowseMode();
    if (platform::xbase::DbfTable* engine = table.engine()) engine->flush();
    table.Close();
}

// --- TOvFileStream ---

TOvFileStream::TOvFileStream(std::string file_name, platform::fs::OpenMode mode) {
    file_.open(file_name, mode);
}

std::unique_ptr<TOvFileStream> TOvFileStream::ForFeed(std::string terminal_dir, std::string extension,
                                                      shared::FeedLockWait wait) {
    std::unique_ptr<TOvFileStream> stream(new TOvFileStream());
    stream->feed_ = true;
    stream->terminal_dir_ = std::move(terminal_dir);
    stream->extension_ = std::move(extension);
    stream->wait_ = wait;
    return stream;
}

TOvFileStream::~TOvFileStream() {
    try {
        Flush();
    } catch (...) {
        // The caller flushes explicitly when it must know; a destructor cannot report.
    }
}

std::int64_t TOvFileStream::Size() const {
    if (feed_) return position_;
    return static_cast<std::int64_t>(file_.size());
}

std::int64_t TOvFileStream::Seek(std::int32_t offset, SeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = position_;
    if (origin == SeekOrigin::End) base = Size();
    position_ = base + offset;
    return position_;
}

void TOvFileStream::WriteText(std::string_view text) {
    if (feed_) {
        feed_bytes(text);
        return;
    }
    for (char c : text) {
        file_.write_at(static_cast<std::uint64_t>(position_), &c, 1);
        ++position_;
    }
}

void TOvFileStream::WriteTextAtEnd(std::string_view text) {
    Seek(0, SeekOrigin::End);
    WriteText(text);
}

// Gathers bytes into the line under way; each line end hands the line to the feed library.
void TOvFileStream::feed_bytes(std::string_view text) {
    for (char c : text) {
        ++position_;
        if (discarding_) { // the rest of a refused line, up to its end
            if (c == '\n') discarding_ = false;
            continue;
        }
        if (c == '\n') {
            if (!pending_line_.empty() && pending_line_.back() == '\r') pending_line_.pop_back();
            std::string line;
            line.swap(pending_line_);
            shared::append_feed_lines(terminal_dir_, extension_, {line}, wait_);
            continue;
        }
        pending_line_ += c;
        if (pending_line_.size() > shared::kFeedLineMaxBytes + 1 ||
            (pending_line_.size() == shared::kFeedLineMaxBytes + 1 && pending_line_.back() != '\r')) {
            const std::string start = pending_line_.substr(0, 40);
            pending_line_.clear();
            discarding_ = true;
            throw shared::FeedLineError("line", "feed line for " + terminal_dir_ + " is longer than " +
                                                    std::to_string(shared::kFeedLineMaxBytes) +
                                                    " bytes; it starts \"" + start + "\"");
        }
    }
}

void TOvFileStream::Flush() {
    discarding_ = false;
    if (!feed_ || pending_line_.empty()) return;
    std::string line;
    line.swap(pending_line_);
    shared::append_feed_lines(terminal_dir_, extension_, {line}, wait_);
}

// --- TOrvantaUtils ---

std::string TOrvantaUtils::StrLeftPadding(std::string_view text, int length, char padding) {
    const int missing = length - static_cast<int>(text.size());
    if (missing <= 0) return std::string(text);
    return std::string(static_cast<std::size_t>(missing), padding) + std::string(text);
}

namespace {

bool blank_text(std::string_view text) {
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

} // namespace

void TOrvantaUtils::SetTextIfNotBlank(const std::function<void(const std::string&)>& set_text,
                                      std::string_view text) {
    if (!blank_text(text)) set_text(std::string(text));
}

std::string TOrvantaUtils::TextOrDefault(std::string_view default_text, std::string_view value) {
    return std::string(blank_text(value) ? default_text : value);
}

std::string TOrvantaUtils::ShowControlChars(std::string_view text) {
    std::string out;
    for (char c : text) {
        const int value = static_cast<signed char>(c);
        if (value >= 32)
            out += c;
        else
            out += "<" + std::to_string(value) + ">";
    }
    return out;
}

std::string TOrvantaUtils::StandardPostalCode(std::string_view text) {
    std::string out;
    for (char c : text) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) out += u;
    }
    return out;
}

// Hundredths digit d of the amount (rounded to cents) and the adjustment in cents:
//   d      0  1   2   3  4  5  6   7   8  9
//   cents  0  -1  -2  2  1  0  -1  -2  2  1
// reversed for a negative amount.
double TOrvantaUtils::NickelRounding(double amount) {
    const long long cents = std::llround(std::fabs(amount) * 100.0);
    const int d = static_cast<int>(cents % 10);
    int adjust = 0;
    if (d == 1 || d == 2)
        adjust = -d;
    else if (d == 3 || d == 4)
        adjust = 5 - d;
    else if (d == 6 || d == 7)
        adjust = 5 - d;
    else if (d == 8 || d == 9)
        adjust = 10 - d;
    const double result = adjust / 100.0;
    return amount < 0 ? -result : result;
}

// f: fraction of the absolute amount. 0.01..0.24 -> 0.25 - f, 0.26..0.49 -> 0.50 - f,
// 0.51..0.74 -> 0.75 - f, 0.76..0.99 -> 1 - f; anything else (0, the quarters, or between
// the bounds such as 0.245) -> 0. The bounds are compared in cents with a small tolerance.
double TOrvantaUtils::QuarterRounding(double amount) {
    const double a = std::fabs(amount);
    const double f = a - std::floor(a);
    const double c = f * 100.0;
    constexpr double eps = 1e-6;
    double result = 0;
    if (c >= 1 - eps && c <= 24 + eps)
        result = 0.25 - f;
    else if (c >= 26 - eps && c <= 49 + eps)
        result = 0.50 - f;
    else if (c >= 51 - eps && c <= 74 + eps)
        result = 0.75 - f;
    else if (c >= 76 - eps && c <= 99 + eps)
        result = 1.0 - f;
    return amount < 0 ? -result : result;
}

platform::TDateTime TOrvantaUtils::LatestBirthDate(int years) const {
    platform::TDateTime d = platform::date_of(clock_.now());
    for (int i = 0; i < years; ++i)
        d -= platform::is_leap_year(platform::decode_date(d).year) ? 366 : 365;
    return d;
}

} // namespace reg
