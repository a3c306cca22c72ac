// The survey counter, code and file (see survey.h).
#include "register/core/survey.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_table.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// A decimal integer (blanks around it and a sign allowed); 0 for anything else.
std::int64_t integer_or_zero(std::string_view text) {
    const std::string trimmed = platform::trim(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
    return value;
}

std::string table_file(const RegisterContext& ctx, std::string_view name) {
    return path_join(table_directory(ctx.settings(), TableDirectory::Alternate), name);
}

// The first bracketed token of a line replaced by the code. When the first "]" follows the
// first "[", the whole token, brackets included, becomes the code (a second token stays as
// it is). Otherwise the "[" becomes the code and a "]" before it is removed.
std::string replace_first_token(std::string line, const std::string& code) {
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']');
    if (close != std::string::npos && close > open) {
        line.replace(open, close - open + 1, code);
        return line;
    }
    line.replace(open, 1, code);
    if (close != std::string::npos) line.erase(close, 1);
    return line;
}

// The survey code's 17 picks: (text, position counted from 1). Texts: 0 store (3), 1 year
// (2), 2 month (2), 3 day (2), 4 hour (2), 5 transaction (6); every position of every text
// is picked once. Worked example: store 7, 5 January 2024 at 13 h, transaction 42 give the
// texts 007, 24, 01, 05, 13, 000042 and the picks
//   T6 S3 D1 Y2 T1 M2 H1 S1 T4 D2 Y1 T3 H2 M1 S2 T5 T2
//   2  7  0  4  0  1  1  0  0  5  2  0  3  0  0  4  0   -> "27040110052030040".
struct Pick {
    int text;
    int position;
};
constexpr std::array<Pick, 17> kSurveyPicks{{{5, 6},
                                             {0, 3},
                                             {3, 1},
                                             {1, 2},
                                             {5, 1},
                                             {2, 2},
                                             {4, 1},
                                             {0, 1},
                                             {5, 4},
                                             {3, 2},
                                             {1, 1},
                                             {5, 3},
                                             {4, 2},
                                             {2, 1},
                                             {0, 2},
                                             {5, 5},
                                             {5, 2}}};

} // namespace

// ---- The counter ----

std::string RandomCounterPath(const RegisterContext& ctx) {
    const std::string shared_dir = table_directory(ctx.settings(), TableDirectory::Data);
    if (!shared_dir.empty() && platform::fs::directory_exists(shared_dir))
        return path_join(shared_dir, kRandomCounterFileName);
    return table_file(ctx, kRandomCounterFileName);
}

void CreateRandomCounter(std::string_view path) {
    platform::fs::File file;
    try {
        file.open(path, platform::fs::OpenMode::CreateNew);
    } catch (const platform::FileError&) {
        if (platform::fs::file_exists(path)) return; // another register made it meanwhile
        throw;
    }
    // Another register may already have counted into the new file between its creation and
    // this lock; its count is kept.
    file.lock(0, 0);
    if (file.size() == 0) file.write_at(0, "0\r\n", 3);
}

void ResetRandomCounter(std::vector<std::string>& lines) {
    lines.assign(1, "0");
}

bool RandomMessageDue(RegisterContext& ctx) {
    const auto& settings = ctx.settings();
    const bool takes_part =
        settings.number(settings.terminal_block(),
                        shared::termtag_field(shared::TermTagField::support_random_message_cycle)) != 0;
    const std::int64_t cycle = settings.number(
        settings.store_block(), shared::storetag_field(shared::StoreTagField::random_message_cycle));
    if (!takes_part || cycle == 0) return false;

    const std::string path = RandomCounterPath(ctx);
    if (!platform::fs::file_exists(path)) CreateRandomCounter(path);
    platform::fs::File file(path, platform::fs::OpenMode::ReadWrite);
    if (!file.lock_with_deadline(0, 0, platform::fs::LockKind::Exclusive, ctx.clock(),
                                 kRandomCounterLockWaitMs, kRandomCounterLockRetryMs))
        throw platform::FileError("the sale counter " + path + " is held by another register for more than " +
                                  std::to_string(kRandomCounterLockWaitMs) +
                                  " ms; this sale was not counted");
    std::string text(static_cast<std::size_t>(file.size()), '\0');
    text.resize(file.read_at(0, text.data(), text.size()));
    std::vector<std::string> lines = platform::split_text_lines(text);
    bool due = false;
    if (lines.empty()) {
        lines.emplace_back("1");
    } else {
        const std::int64_t count = integer_or_zero(lines.front()) + 1;
        if (count < cycle) {
            lines.assign(1, std::to_string(count));
        } else {
            ResetRandomCounter(lines);
            due = true;
        }
    }
    const std::string out = platform::join_text_lines(lines);
    // Written over the old count, then cut to length: the file is never left empty.
    file.write_at(0, out.data(), out.size());
    file.truncate(out.size());
    return due;
}

// ---- The survey ----

std::string TSurvey::StoreText() const {
    const std::int64_t store = ctx_.settings().number(
        ctx_.settings().store_block(), shared::storetag_field(shared::StoreTagField::store_num));
    std::string digits = std::to_string(store < 0 ? -store : store);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return store < 0 ? "-" + digits : digits;
}

std::string TSurvey::YearText() const {
    return platform::format_date_time("yy", ctx_.clock().now());
}
std::string TSurvey::MonthText() const {
    return platform::format_date_time("mm", ctx_.clock().now());
}
std::string TSurvey::DayText() const {
    return platform::format_date_time("dd", ctx_.clock().now());
}
std::string TSurvey::HourText() const {
    return platform::format_date_time("hh", ctx_.clock().now());
}

std::string TSurvey::TransactionText() const {
    std::string number = ctx_.Transaction ? ctx_.Transaction->header().text("posnum") : std::string();
    if (number.size() < 6) number.insert(0, 6 - number.size(), '0');
    return number;
}

std::string TSurvey::CharAt(std::string_view text, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > text.size()) return {};
    return std::string(1, text[static_cast<std::size_t>(position) - 1]);
}

std::string TSurvey::SurveyCode() const {
    const std::array<std::string, 6> texts{StoreText(), YearText(), MonthText(),
                                           DayText(),   HourText(), TransactionText()};
    std::string code;
    for (const Pick& pick : kSurveyPicks)
        code += CharAt(texts[static_cast<std::size_t>(pick.text)], pick.position);
    return code;
}

void TSurvey::PrepareSurveyFile() {
    if (ctx_.Transaction) {
        const std::int64_t type = ctx_.Transaction->header().integer("type");
        if (type == 26 || type == 27) return;
    }
    if (ctx_.SaleHasKind4Line) return;
    const std::string template_path = table_file(ctx_, kSurveyTemplateFileName);
    if (!platform::fs::file_exists(template_path)) return;
    std::vector<std::string> lines = platform::split_text_lines(platform::fs::read_file(template_path));
    for (std::string& line : lines) {
        if (line.find('[') == std::string::npos) continue;
        line = replace_first_token(line, SurveyCode());
        platform::fs::write_file(table_file(ctx_, kSurveyFileName), platform::join_text_lines(lines));
        return;
    }
}

void TSurvey::RemoveSurveyFile() {
    const std::string path = table_file(ctx_, kSurveyFileName);
    if (platform::fs::file_exists(path)) platform::fs::remove_file(path, platform::fs::OnFailure::Throw);
}

} // namespace reg
