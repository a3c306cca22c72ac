// The electronic journal viewer's model (see journal_model.h).
#include "backoffice/daily/journal_model.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"

namespace bo::journal {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool starts_with(std::string_view text, std::string_view part) {
    return text.substr(0, part.size()) == part;
}

// The integer of a text as the class library's StrToIntDef reads it (blanks around it
// allowed), or `def`.
int int_or(std::string_view text, int def) {
    const std::string t = platform::trim(text);
    if (t.empty()) return def;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return def;
    for (std::size_t k = i; k < t.size(); ++k)
        if (!is_digit(t[k])) return def;
    if (t.size() - i > 9) return def;
    return std::atoi(t.c_str());
}

std::string_view without_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

char upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool mask_match(std::string_view name, std::string_view mask) {
    if (mask.empty()) return name.empty();
    if (mask[0] == '*') {
        for (std::size_t i = 0; i <= name.size(); ++i)
            if (mask_match(name.substr(i), mask.substr(1))) return true;
        return false;
    }
    if (name.empty()) return false;
    if (mask[0] != '?' && upper_ascii(mask[0]) != upper_ascii(name[0])) return false;
    return mask_match(name.substr(1), mask.substr(1));
}

// Splits cp1252 text at LF, a CR before it dropped; the last line counts without an end.
std::vector<std::string_view> split_lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t stop = end;
        if (stop > from && bytes[stop - 1] == '\r') --stop;
        lines.push_back(bytes.substr(from, stop - from));
        from = next;
    }
    return lines;
}

// One journal read through: the lines in order and the classifier's state.
class Classifier {
public:
    Classifier(const std::vector<std::string_view>& lines, std::string invoice,
               const JournalReadOptions& options, JournalView& view)
        : lines_(lines), invoice_(std::move(invoice)), options_(options), view_(view) {}

    void run() {
        std::string_view line;
        while (read(line))
            main_line(line);
    }

private:
    bool read(std::string_view& line) {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }
    void add(std::string_view line, LineClass cls) {
        view_.lines.push_back({platform::cp1252_to_utf8(line), cls});
    }
    void mark(std::vector<int>& list) { list.push_back(static_cast<int>(view_.lines.size())); }
    void pump() {
        if (options_.pump) options_.pump();
    }
    bool is_invoice(std::string_view line) const { return !invoice_.empty() && contains(line, invoice_); }

    void main_line(std::string_view line) {
        if (is_invoice(line)) {
            if (after_separator_ > 0) {
                after_separator_ = 0;
            } else {
                invoice_block(line);
                pump();
                finish(line);
                return;
            }
        }
        // The invoice test failed here.
        if (HasColumnSeparator(line)) after_separator_ = 4;
        const bool blank = IsBlankLine(line);
        if (starts_with(line, "$$$$$")) {
            summary_block(line);
            pump();
        } else {
            bool header = contains(line, "/") && contains(line, ":") && contains(line, "#");
            if (header && after_separator_ > 0) {
                after_separator_ = 0;
                header = false;
            }
            if (header) {
                transaction_block(line);
                pump();
            } else if (!blank && after_transaction_ > 0 && is_invoice(line)) {
                add(line, LineClass::Header);
                pump();
            } else if (!blank && after_transaction_ > 0 && HasColumnSeparator(line)) {
                mark(view_.exceptions);
                add(line, LineClass::Exception);
                pump();
            } else {
                if (after_separator_ > 0) --after_separator_;
                if (after_transaction_ > 0) --after_transaction_;
                add(line, LineClass::Other);
            }
        }
        finish(line);
    }

    void finish(std::string_view line) {
        if (options_.on_line)
            options_.on_line(platform::cp1252_to_utf8(line), static_cast<int>(view_.lines.size()) - 1);
    }

    void summary_block(std::string_view line) {
        mark(view_.summaries);
        add(line, LineClass::Summary);
        std::string_view b;
        while (read(b)) {
            const bool dollars = starts_with(b, "$$$$$");
            const bool summary = contains(b, "SUMMARY");
            if (dollars && summary) mark(view_.summaries);
            add(b, LineClass::Summary);
            if (dollars && !summary) return;
        }
    }

    void transaction_block(std::string_view line) {
        mark(view_.transactions);
        add(line, LineClass::Header);
        std::string_view b;
        for (;;) {
            if (!read(b)) return;
            if (IsBlankLine(b)) {
                add(b, LineClass::Body);
                break;
            }
            add(b, LineClass::Header);
        }
        separator_seen_ = false;
        body();
    }

    // A body line that is neither its end nor its first blank line.
    void body_line(std::string_view b) {
        if (!separator_seen_ && HasNegativeAmount(b)) {
            mark(view_.exceptions);
            add(b, LineClass::Exception);
        } else {
            add(b, LineClass::Body);
        }
    }

    void body() {
        bool blank_seen = false;
        std::string_view b;
        while (read(b)) {
            const bool blank = IsBlankLine(b);
            if (!separator_seen_ && !blank_seen && blank) {
                add(b, LineClass::Body);
                blank_seen = true;
                continue;
            }
            if (blank || contains(b, kSeparatorText)) separator_seen_ = true;
            if (blank && separator_seen_) {
                after_transaction_ = 4;
                add(b, LineClass::Other);
                return;
            }
            body_line(b);
        }
    }

    void invoice_block(std::string_view line) {
        if (!view_.lines.empty()) view_.lines.back().cls = LineClass::Header;
        add(line, LineClass::Header);
        std::string_view b;
        if (!read(b)) return;
        for (;;) {
            const bool blank = IsBlankLine(b);
            if (blank || contains(b, kSeparatorText)) separator_seen_ = true;
            if (blank) {
                after_transaction_ = 4;
                add(b, LineClass::Other);
                return;
            }
            body_line(b);
            if (!read(b)) return;
            if (IsBlankLine(b)) {
                add(b, LineClass::Body);
                separator_seen_ = false;
                body();
                return;
            }
        }
    }

    const std::vector<std::string_view>& lines_;
    std::string invoice_;
    const JournalReadOptions& options_;
    JournalView& view_;
    std::size_t next_ = 0;
    int after_separator_ = 0;
    int after_transaction_ = 0;
    bool separator_seen_ = false;
};

} // namespace

bool IsJournalName(std::string_view name) {
    if (name.size() < 7) return false;
    return std::all_of(name.begin() + 1, name.begin() + 7, is_digit);
}

int JournalStoreNumber(std::string_view name, std::size_t max_chars) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return 0;
    return int_or(platform::trim(name.substr(dot + 1, max_chars)), 0);
}

std::optional<JournalDate> JournalNameDate(std::string_view name) {
    if (name.size() < 7 || upper_ascii(name[0]) != 'J') return std::nullopt;
    const int yy = int_or(name.substr(1, 2), -1);
    const int mm = int_or(name.substr(3, 2), -1);
    const int dd = int_or(name.substr(5, 2), -1);
    if (yy < 0 || mm < 1 || mm > 12 || dd < 1) return std::nullopt;
    const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
    if (dd > days_in(year, mm)) return std::nullopt;
    return JournalDate{year, mm, dd};
}

std::string JournalDateText(std::string_view name) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!name.empty() && upper_ascii(name[0]) == 'J') {
        if (const auto date = JournalNameDate(name))
            return platform::format_c("%s %d %02d", kMonths[date->month - 1], date->day, date->year % 100);
        return std::string(without_extension(name).substr(1));
    }
    return std::string(without_extension(name));
}

std::string JournalSizeText(std::int64_t size) {
    if (size > kMegabyteLimit) return platform::format_c("%.1fM", static_cast<double>(size) / 1048576.0);
    return platform::format_c("%lldK", static_cast<long long>(size / 1024));
}

std::string JournalNodeCaption(std::string_view name, std::int64_t size, bool head_office) {
    std::string caption;
    if (head_office) caption = platform::format_c("Store %d - ", JournalStoreNumber(name));
    return caption + JournalDateText(name) + "   " + JournalSizeText(size);
}

std::string JournalSortKey(std::string_view name, SortOrder order) {
    std::string modified(name);
    if (!modified.empty()) modified[0] = int_or(name.substr(1, 2), 0) <= 80 ? '2' : '1';
    const std::string store = platform::format_c("%03d", 999 - JournalStoreNumber(name, 16));
    return order == SortOrder::StoreDate ? store + "," + modified : modified + "," + store;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask.size() >= 3 && mask.substr(mask.size() - 3) == "*.*")
        return mask_match(name, std::string(mask.substr(0, mask.size() - 2)));
    return mask_match(name, mask);
}

std::vector<JournalFile> ListJournalFiles(const std::string& directory, std::string_view mask,
                                          SortOrder order) {
    struct Keyed {
        std::string key;
        JournalFile file;
    };
    std::vector<Keyed> keyed;
    for (const std::string& name : platform::fs::list_directory(directory)) {
        if (!MatchesMask(name, mask)) continue;
        const std::string path = platform::fs::join(directory, name);
        if (!platform::fs::file_exists(path) || !IsJournalName(name)) continue;
        keyed.push_back({JournalSortKey(name, order),
                         {name, path, platform::fs::file_size(path), JournalStoreNumber(name)}});
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b) { return platform::compare_text(a.key, b.key) < 0; });
    std::vector<JournalFile> files;
    files.reserve(keyed.size());
    for (auto it = keyed.rbegin(); it != keyed.rend(); ++it)
        files.push_back(std::move(it->file));
    return files;
}

LineStyle StyleOf(LineClass cls) {
    switch (cls) {
    case LineClass::Summary:
        return {0x0000FF, false};
    case LineClass::Header:
        return {0x008000, true};
    case LineClass::Body:
        return {0x000000, true};
    case LineClass::Exception:
        return {0xFF0000, true};
    case LineClass::Other:
        return {0x808080, false};
    case LineClass::Plain:
        break;
    }
    return {0x000000, false};
}

std::uint64_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

bool ShowsPlain(std::string_view first_line, std::int64_t size, std::uint64_t physical_memory) {
    if (contains(first_line, "{")) return true;
    const auto needed = static_cast<std::int64_t>(std::llround(static_cast<double>(size) * 2.5)) / 2;
    return static_cast<std::int64_t>(physical_memory) - 1024 < needed;
}

JournalView ClassifyJournal(std::string_view bytes, std::int64_t size, const JournalReadOptions& options) {
    JournalView view;
    const std::vector<std::string_view> lines = split_lines(bytes);
    if (lines.empty()) return view;
    const std::uint64_t memory = options.physical_memory ? options.physical_memory : PhysicalMemory();
    if (ShowsPlain(lines.front(), size, memory)) {
        view.plain = true;
        view.lines.reserve(lines.size());
        for (std::string_view line : lines)
            view.lines.push_back({platform::cp1252_to_utf8(line), LineClass::Plain});
        return view;
    }
    view.lines.reserve(lines.size());
    Classifier(lines, platform::utf8_to_cp1252(options.invoice_text), options, view).run();
    return view;
}

JournalView LoadJournalFile(const std::string& path, std::int64_t size, const JournalReadOptions& options) {
    std::string bytes;
    try {
        bytes = platform::fs::read_file(path);
    } catch (const std::exception&) {
        return {};
    }
    return ClassifyJournal(bytes, size, options);
}

bool IsBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool HasColumnSeparator(std::string_view line) {
    if (line.size() <= 20 || !contains(line, kSeparatorText)) return false;
    return contains(line.substr(18, 20), kSeparatorText);
}

bool HasNegativeAmount(std::string_view line) {
    const std::size_t at = line.find(" -");
    return at != std::string_view::npos && at + 2 < line.size() && is_digit(line[at + 2]);
}

} // namespace bo::journal
