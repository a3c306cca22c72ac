// The "dbf" virtual-table module: schema, scans (natural or by tag), column values and the
// writes of INSERT, UPDATE and DELETE through the xBase engine.
#include "platform/sql/dbf_vtab.h"

#include <sqlite3.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/sql/sql_errors.h"
#include "platform/sql/sql_functions.h"
#include "platform/sql/sql_session.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/cdx_cursor.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_fields.h"
#include "platform/xbase/dbf_table.h"

namespace platform::sql {

namespace xb = platform::xbase;

// ---- record images ----

void RecordImages::new_block() {
    const std::size_t bytes = (kFirstBlock << blocks_.size()) * length_;
    std::string& block = blocks_.emplace_back();
    block.reserve(bytes);
    // A block of many records is filled at once: large pages spare a fault for every 4 KB.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    if (bytes < 2 * kLargePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block.data());
    const std::uintptr_t from = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t to = (start + bytes) & ~(kLargePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// ---- the link ----

DbfLink::DbfLink(std::string native_path, platform::Clock* clock)
    : path_(std::move(native_path)), clock_(clock) {}

DbfLink::~DbfLink() {
    index_.reset();
    table_.reset();
}

void DbfLink::open() {
    xb::OpenOptions options;
    options.clock = clock_;
    std::unique_ptr<xb::DbfTable> t;
    try {
        t = xb::DbfTable::open(path_, options);
    } catch (const platform::Error& e) {
        throw SqlError("table " + path_ + " cannot be opened: " + e.what());
    }
    std::vector<std::string> names;
    for (int i = 0; i < t->field_count(); ++i)
        names.push_back(t->field(i).name);
    if (!field_names_.empty() && names != field_names_) fields_changed_ = true;
    field_names_ = names;
    auto production = xb::open_production_index(*t);
    index_ = production.index;
    field_tags_.assign(names.size(), -1);
    if (index_) {
        const auto tags = index_->tags();
        for (std::size_t k = 0; k < tags.size(); ++k) {
            const auto& tag = tags[k];
            if (!tag.problem.empty() || !tag.filter.empty()) continue;
            const int f = t->find_field(platform::trim(tag.key_expression));
            if (f >= 0 && field_tags_[static_cast<std::size_t>(f)] < 0)
                field_tags_[static_cast<std::size_t>(f)] = static_cast<int>(k);
        }
    }
    table_ = std::move(t);
}

xb::DbfTable& DbfLink::table() {
    if (table_ && parked_) {
        bool same = false;
        try {
            same = table_->resume_open() && (!index_ || index_->file().still_named());
            if (!same && table_) table_->suspend_open();
        } catch (const std::exception&) {
            same = false; // opened anew, which tells why it cannot be
        }
        parked_ = false;
        // Resumed at a statement's first use, before any of its cursors walks the table: the
        // old handles go even while cursors are open.
        if (!same) close_handles();
        just_counted_ = same; // resume_open refreshed the count
    }
    if (!table_) {
        just_counted_ = false;
        open();
    }
    return *table_;
}

xb::DbfTable& DbfLink::counted_table() {
    auto& t = table();
    if (!std::exchange(just_counted_, false)) t.refresh_record_count();
    return t;
}

xb::CdxIndex* DbfLink::index() {
    table();
    return index_.get();
}

int DbfLink::tag_for_field(int field) {
    table();
    if (field < 0 || field >= static_cast<int>(field_tags_.size())) return -1;
    return field_tags_[static_cast<std::size_t>(field)];
}

void DbfLink::release() {
    // Record locks of an open transaction go with the handles: they are kept until it ends.
    if (cursors > 0 || holds_rows()) return;
    close_handles();
}

void DbfLink::close_handles() {
    just_counted_ = false;
    row_locks_.clear(); // closing the table lets its locks go
    if (table_) table_->detach_index(index_.get());
    index_.reset();
    table_.reset();
    parked_ = false;
}

void DbfLink::park() {
    if (cursors > 0 || !table_ || parked_ || holds_rows()) return;
    bool parked = false;
    try {
        parked = table_->suspend_open();
    } catch (const std::exception&) {
        parked = false;
    }
    just_counted_ = false;
    if (parked)
        parked_ = true;
    else
        release();
}

void DbfLink::lock_row(std::uint32_t n) {
    if (auto held = row_locks_.find(n); held != row_locks_.end()) {
        ++held->second;
        return;
    }
    xb::DbfTable& t = table();
    if (t.share_mode() == xb::ShareMode::Exclusive) return; // no other program has it open
    platform::Clock& clock = clock_ ? *clock_ : platform::system_clock();
    const std::int64_t start = clock.ticks_ms();
    while (!t.lock_record(n)) {
        if (clock.ticks_ms() - start >= kWriteLockWaitMs)
            throw SqlError("table " + path_ + ": record " + std::to_string(n) +
                           " is locked by another user (waited " + std::to_string(kWriteLockWaitMs / 1000) +
                           " seconds); nothing of it was written");
        clock.sleep_ms(kWriteLockRetryMs);
    }
    row_locks_[n] = 1;
}

void DbfLink::unlock_row(std::uint32_t n) {
    auto held = row_locks_.find(n);
    if (held == row_locks_.end() || --held->second > 0) return;
    row_locks_.erase(held);
    if (table_) table_->unlock_record(n);
}

void DbfLink::unlock_rows() {
    const auto held = std::exchange(row_locks_, {});
    if (!table_) return;
    for (const auto& [n, holds] : held)
        table_->unlock_record(n);
}

std::string declared_type(char type, int length, int decimals) {
    switch (type) {
    case 'C':
        return "VARCHAR(" + std::to_string(length) + ")";
    case 'M':
        return "CLOB";
    case 'N':
    case 'F':
        if (decimals > 0) return "DECIMAL(" + std::to_string(length) + "," + std::to_string(decimals) + ")";
        return "INTEGER(" + std::to_string(length) + ")";
    case 'I':
        return "INTEGER";
    case 'B':
        return "DOUBLE";
    case 'Y':
        return "MONEY";
    case 'D':
        return "DATE";
    case 'T':
        return "DATETIME";
    case 'L':
        return "BOOLEAN";
    default:
        return "BLOB";
    }
}

namespace {

// ---- value conversions ----

std::string date_text(double day) {
    const auto d = platform::decode_date(day);
    if (d.year < 0 || d.year > 9999 || d.month < 0 || d.month > 99 || d.day < 0 || d.day > 99) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
        return buf;
    }
    // "%04d-%02d-%02d", written out: a scan compares the dates of every record.
    std::string out(10, '-');
    out[0] = static_cast<char>('0' + d.year / 1000);
    out[1] = static_cast<char>('0' + d.year / 100 % 10);
    out[2] = static_cast<char>('0' + d.year / 10 % 10);
    out[3] = static_cast<char>('0' + d.year % 10);
    out[5] = static_cast<char>('0' + d.month / 10);
    out[6] = static_cast<char>('0' + d.month % 10);
    out[8] = static_cast<char>('0' + d.day / 10);
    out[9] = static_cast<char>('0' + d.day % 10);
    return out;
}

std::string date_time_text(double value) {
    const auto d = platform::decode_date(value);
    const auto t = platform::decode_time(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute,
                  t.second);
    return buf;
}

int digits(const char*& p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i, ++p) {
        if (*p < '0' || *p > '9') return -1;
        v = v * 10 + (*p - '0');
    }
    return v;
}

// 'YYYY-MM-DD', 'YYYYMMDD', either with ' HH:MM[:SS]' or 'THH:MM[:SS]'.
std::optional<double> parse_date_text(std::string_view text, bool keep_time) {
    std::string s = platform::trim(text);
    const char* p = s.c_str();
    const int y = digits(p, 4);
    if (*p == '-') ++p;
    const int m = digits(p, 2);
    if (*p == '-') ++p;
    const int d = digits(p, 2);
    platform::TDateTime date = 0;
    if (y < 0 || m < 0 || d < 0 || !platform::try_encode_date(y, m, d, date)) return std::nullopt;
    if (*p == 0) return date;
    if (*p != ' ' && *p != 'T') return std::nullopt;
    ++p;
    const int hh = digits(p, 2);
    if (*p++ != ':') return std::nullopt;
    const int mm = digits(p, 2);
    int ss = 0;
    if (*p == ':') {
        ++p;
        ss = digits(p, 2);
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
    }
    platform::TDateTime time = 0;
    if (*p != 0 || hh < 0 || mm < 0 || ss < 0 || !platform::try_encode_time(hh, mm, ss, 0, time))
        return std::nullopt;
    return keep_time ? platform::compose_date_time(date, time) : date;
}

std::optional<double> parse_number(std::string_view text) {
    std::string s = platform::trim(text);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != 0 || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string value_text(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
}

std::string field_message(const xb::DbfTable& t, int f, const std::string& what) {
    return "table " + t.path() + ", field " + t.field(f).name + ": " + what;
}

// Stores an SQL value into field f of the table's buffer.
void store_value(xb::DbfTable& t, int f, sqlite3_value* v) {
    const int kind = sqlite3_value_type(v);
    if (kind == SQLITE_NULL) {
        t.set_null(f);
        return;
    }
    const auto& info = t.field(f);
    switch (info.type) {
    case 'C':
    case 'M': {
        if (kind == SQLITE_FLOAT) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(v));
            t.set_text(f, buf);
        } else {
            t.set_text(f, value_text(v));
        }
        return;
    }
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y': {
        if (kind == SQLITE_INTEGER) {
            t.set_integer(f, sqlite3_value_int64(v));
            return;
        }
        std::optional<double> d;
        if (kind == SQLITE_FLOAT)
            d = sqlite3_value_double(v);
        else
            d = parse_number(value_text(v));
        if (!d) {
            if (kind == SQLITE_TEXT && platform::trim(value_text(v)).empty()) {
                t.set_null(f);
                return;
            }
            throw SqlError(field_message(t, f, "'" + value_text(v) + "' is not a number"));
        }
        t.set_double(f, *d);
        return;
    }
    case 'D':
    case 'T': {
        std::optional<double> d;
        if (kind == SQLITE_TEXT) {
            const std::string s = value_text(v);
            if (platform::trim(s).empty()) {
                t.set_null(f);
                return;
            }
            d = parse_date_text(s, info.type == 'T');
        } else if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
            d = sqlite3_value_double(v); // a day number
            if (info.type == 'D') d = std::floor(*d);
        }
        if (!d) throw SqlError(field_message(t, f, "'" + value_text(v) + "' is not a date (YYYY-MM-DD)"));
        t.set_date(f, *d);
        return;
    }
    case 'L': {
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
            t.set_logical(f, sqlite3_value_double(v) != 0);
            return;
        }
        const std::string s = platform::upper_text(platform::trim(value_text(v)));
        if (s == "T" || s == "Y" || s == "TRUE" || s == "1")
            t.set_logical(f, true);
        else if (s == "F" || s == "N" || s == "FALSE" || s == "0")
            t.set_logical(f, false);
        else if (s.empty())
            t.set_logical(f, std::nullopt);
        else
            throw SqlError(field_message(t, f, "'" + value_text(v) + "' is not a logical value"));
        return;
    }
    default:
        t.set_raw(f, value_text(v));
    }
}

// Writes field f of the current record as an SQL result.
void result_value(xb::DbfTable& t, int f, sqlite3_context* ctx) {
    if (t.is_null(f)) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto& info = t.field(f);
    switch (info.type) {
    case 'C':
    case 'M': {
        std::string s = t.get_text(f);
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return;
    }
    case 'N':
    case 'F':
        if (info.decimals > 0)
            sqlite3_result_double(ctx, t.get_double(f));
        else
            sqlite3_result_int64(ctx, t.get_integer(f));
        return;
    case 'I':
        sqlite3_result_int64(ctx, t.get_integer(f));
        return;
    case 'B':
    case 'Y':
        sqlite3_result_double(ctx, t.get_double(f));
        return;
    case 'D':
    case 'T': {
        const auto d = t.get_date(f);
        if (!d) {
            sqlite3_result_null(ctx);
            return;
        }
        std::string s = info.type == 'D' ? date_text(*d) : date_time_text(*d);
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return;
    }
    case 'L': {
        const auto b = t.get_logical(f);
        if (!b)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_int(ctx, *b ? 1 : 0);
        return;
    }
    default: {
        std::string s = t.get_raw(f);
        sqlite3_result_blob(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

// ---- record copies ----

RecordValues::RecordValues(const xb::DbfTable& table)
    : fields_(table.field_layout()), path_(table.path()), vfp_(table.visual_foxpro()),
      record_length_(static_cast<std::size_t>(table.record_length())) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const auto& field = fields_[i];
        if (field.info.type == 'C') continue; // text always reads
        checks_.push_back(Check{static_cast<std::uint32_t>(field.offset), static_cast<std::uint32_t>(i),
                                field.info.length, field.info.type});
    }
}

bool RecordValues::can_read(const xb::DbfTable& table) {
    for (int i = 0; i < table.field_count(); ++i)
        if (table.field(i).type == 'M') return false;
    return true;
}

// As result_value hands the field to SQLite and next_row reads it back (SQLite keeps no NaN).
SqlValue RecordValues::value(std::string_view image, int i) const {
    const auto& field = fields_[static_cast<std::size_t>(i)];
    const xb::FieldRef ref{field, path_, vfp_};
    const char* p = image.data() + field.offset;
    if (xb::field_is_null(ref, p)) return std::monostate{};
    const auto real = [](double d) -> SqlValue {
        if (std::isnan(d)) return std::monostate{};
        return d;
    };
    switch (field.info.type) {
    case 'C':
        return xb::read_text(ref, p);
    case 'N':
    case 'F':
        if (field.info.decimals > 0) return real(xb::read_number(ref, p).value_or(0.0));
        return xb::read_integer(ref, p).value_or(0);
    case 'I':
        return xb::read_integer(ref, p).value_or(0);
    case 'B':
    case 'Y':
        return real(xb::read_number(ref, p).value_or(0.0));
    case 'D':
    case 'T': {
        const auto d = xb::read_date(ref, p);
        if (!d) return std::monostate{};
        return field.info.type == 'D' ? date_text(*d) : date_time_text(*d);
    }
    case 'L': {
        const auto b = xb::read_logical(ref, p);
        if (!b) return std::monostate{};
        return std::int64_t{*b ? 1 : 0};
    }
    default:
        return std::string(p, static_cast<std::size_t>(field.info.length));
    }
}

namespace {

// Blank, or a plain decimal of at most 18 digits between blanks: text that read_number and
// read_integer both take. Other text is for them to judge.
bool plain_decimal(const char* p, int width) {
    // The leading blanks eight at a time: most number fields of a record are blank.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    int i = 0;
    for (std::uint64_t word; i + 8 <= width; i += 8) {
        std::memcpy(&word, p + i, 8);
        if (word != kBlanks) break;
    }
    while (i < width && p[i] == ' ')
        ++i;
    if (i == width) return true;
    while (i < width && p[i] == '\0')
        ++i;
    if (i == width) return true;
    if (p[i] == '-' || p[i] == '+') ++i;
    int digits = 0;
    bool point = false;
    for (; i < width; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    for (; i < width; ++i)
        if (p[i] != ' ' && p[i] != '\0') return false;
    return digits > 0 && digits <= 18;
}

// Eight digits of a day that every month has (the 1st to the 28th) in years 1 to 9999.
bool plain_date(const char* p) {
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v[i] = p[i] - '0';
    }
    const int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const int month = v[4] * 10 + v[5];
    const int day = v[6] * 10 + v[7];
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 28;
}

// Whether n bytes at a and b are the same, eight at a time (fields are short).
bool same_bytes(const char* a, const char* b, int n) {
    int i = 0;
    for (std::uint64_t x, y; i + 8 <= n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace

bool RecordValues::readable(std::string_view image, std::string_view readable_before) const {
    if (image.size() != record_length_) return false;
    const char* before = readable_before.size() == image.size() ? readable_before.data() : nullptr;
    try {
        for (const Check& check : checks_) {
            const char type = check.type;
            const char* p = image.data() + check.offset;
            if (before && same_bytes(p, before + check.offset, check.length)) continue;
            if ((type == 'N' || type == 'F') && plain_decimal(p, check.length)) continue;
            if (type == 'D' && plain_date(p)) continue;
            const auto& field = fields_[check.field];
            const xb::FieldRef ref{field, path_, vfp_};
            if (xb::field_is_null(ref, p)) continue;
            switch (type) {
            case 'N':
            case 'F':
                if (field.info.decimals > 0)
                    (void)xb::read_number(ref, p);
                else
                    (void)xb::read_integer(ref, p);
                break;
            case 'I':
                (void)xb::read_integer(ref, p);
                break;
            case 'B':
            case 'Y':
                (void)xb::read_number(ref, p);
                break;
            case 'D':
            case 'T':
                (void)xb::read_date(ref, p);
                break;
            case 'L':
                (void)xb::read_logical(ref, p);
                break;
            default:
                break;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

namespace {

// ---- the module ----

struct Vtab {
    sqlite3_vtab base{};
    DbfLink* link = nullptr;
    int columns = 0;
};

enum Plan { kScan = 0, kRowid = 1, kTag = 2 };

struct Cursor {
    sqlite3_vtab_cursor base{};
    Vtab* vtab = nullptr;
    int plan = kScan;
    std::uint32_t recno = 0;
    std::uint32_t count = 0;
    bool eof = true;
    std::unique_ptr<xb::CdxCursor> tag_cursor;
    std::string key;
    // A walk of a whole key takes the record numbers of its entries a batch at a time.
    bool batched = false;
    std::vector<std::uint32_t> entries;
    std::size_t next_entry = 0;
    bool more_entries = false;
    // Values handed for number and date columns, by the field's bytes (kMemoSlots a column,
    // a slot for each ending of the bytes): a scan meets the same dates and stores again and
    // again, and a column may be asked for twice a row (a range in the WHERE clause). Kept
    // once a scan has moved kMemoAfter times, and for a column only while it is met again
    // at least every other time.
    struct Memo {
        std::string raw;
        char type = 0;
        int decimals = 0;
        int kind = SQLITE_NULL;
        std::int64_t whole = 0;
        double real = 0;
        std::string text;
    };
    struct MemoColumn {
        std::vector<Memo> slots;
        std::uint32_t asks = 0, hits = 0;
        bool off = false;
    };
    std::uint32_t moves = 0; // since the filter
    std::vector<MemoColumn> memos;
    // In a writing statement: the record this cursor locked on moving onto it, until SQLite
    // asks its record number (the statement keeps it then) or the cursor moves on (let go).
    std::uint32_t unclaimed = 0;
};

constexpr std::size_t kEntryBatch = 256;
constexpr std::size_t kMemoSlots = 16;
constexpr std::uint32_t kMemoAfter = 64;
constexpr std::uint32_t kMemoTrial = 256; // asks after which a column that is seldom met again stops

int set_error(sqlite3_vtab* vt, const std::string& message) {
    sqlite3_free(vt->zErrMsg);
    vt->zErrMsg = sqlite3_mprintf("%s", message.c_str());
    return SQLITE_ERROR;
}

int connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** err) {
    auto* registry = static_cast<DbfLinkRegistry*>(aux);
    DbfLink* link = argc >= 4 ? registry->link(std::atoi(argv[3])) : nullptr;
    if (!link) {
        *err = sqlite3_mprintf("dbf module: unknown table link");
        return SQLITE_ERROR;
    }
    std::string schema = "CREATE TABLE x(";
    int columns = 0;
    try {
        auto& t = link->table();
        columns = t.field_count();
        for (int i = 0; i < columns; ++i) {
            const auto& f = t.field(i);
            if (i) schema += ", ";
            schema += "\"" + f.name + "\" " + declared_type(f.type, f.length, f.decimals);
            if (f.type == 'C' || f.type == 'M') schema += std::string(" COLLATE ") + kCp1252Collation;
        }
    } catch (const std::exception& e) {
        *err = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    schema += ")";
    const int rc = sqlite3_declare_vtab(db, schema.c_str());
    if (rc != SQLITE_OK) {
        *err = sqlite3_mprintf("dbf module: %s", sqlite3_errmsg(db));
        return rc;
    }
    auto* vt = new Vtab;
    vt->link = link;
    vt->columns = columns;
    *out = &vt->base;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* vt) {
    delete reinterpret_cast<Vtab*>(vt);
    return SQLITE_OK;
}

int best_index(sqlite3_vtab* base, sqlite3_index_info* info) {
    auto* vt = reinterpret_cast<Vtab*>(base);
    double rows = 1000000;
    try {
        rows = std::max(1.0, static_cast<double>(vt->link->table().record_count()));
    } catch (...) {
        // No exception may cross into SQLite, and the planner only wants an estimate: it keeps
        // the default. A table that cannot be read reports itself when the scan opens it.
    }
    int rowid_constraint = -1, tag_constraint = -1, tag = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        if (c.iColumn < 0) {
            rowid_constraint = i;
            break;
        }
        if (tag_constraint >= 0) continue;
        const char* coll = sqlite3_vtab_collation(info, i);
        if (coll && sqlite3_stricmp(coll, "BINARY") != 0 && sqlite3_stricmp(coll, kCp1252Collation) != 0)
            continue;
        int k = -1;
        try {
            k = vt->link->tag_for_field(c.iColumn);
        } catch (...) {
            // As above: an index that cannot be read is not offered, and the plan scans.
        }
        if (k >= 0) {
            tag_constraint = i;
            tag = k;
        }
    }
    if (rowid_constraint >= 0) {
        info->idxNum = kRowid;
        info->aConstraintUsage[rowid_constraint].argvIndex = 1;
        info->aConstraintUsage[rowid_constraint].omit = 1;
        info->estimatedCost = 1;
        info->estimatedRows = 1;
        info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    } else if (tag_constraint >= 0) {
        info->idxNum = kTag | (tag << 4) | (info->aConstraint[tag_constraint].iColumn << 16);
        info->aConstraintUsage[tag_constraint].argvIndex = 1;
        info->aConstraintUsage[tag_constraint].omit = 0; // SQLite checks the value again
        info->estimatedCost = 20 + std::log2(rows) * 4;
        info->estimatedRows = 10;
    } else {
        info->idxNum = kScan;
        info->estimatedCost = rows * 2;
        info->estimatedRows = static_cast<sqlite3_int64>(rows);
    }
    return SQLITE_OK;
}

int open_cursor(sqlite3_vtab* base, sqlite3_vtab_cursor** out) {
    auto* vt = reinterpret_cast<Vtab*>(base);
    auto* c = new Cursor;
    c->vtab = vt;
    ++vt->link->cursors;
    *out = &c->base;
    return SQLITE_OK;
}

// The cursor leaves its record: a lock taken for it that the statement did not claim goes.
void leave_record(Cursor* c) {
    if (c->unclaimed == 0) return;
    c->vtab->link->unlock_row(std::exchange(c->unclaimed, 0));
}

// Makes record n the table's current record; whether it is live. In a writing statement the
// record is locked first and read under the lock; a deleted one is let go at once.
bool visit(Cursor* c, xb::DbfTable& t, std::uint32_t n, bool positioned = false) {
    DbfLink& link = *c->vtab->link;
    if (!link.lock_reads) {
        if (!positioned) t.go_to(n);
        return !t.is_deleted();
    }
    link.lock_row(n);
    t.go_to(n); // read again: another program may have written it before the lock
    if (t.is_deleted()) {
        link.unlock_row(n);
        return false;
    }
    c->unclaimed = n;
    return true;
}

int close_cursor(sqlite3_vtab_cursor* base) {
    auto* c = reinterpret_cast<Cursor*>(base);
    try {
        leave_record(c);
    } catch (const std::exception&) {
        // The lock goes with the transaction's end at the latest.
    }
    c->tag_cursor.reset();
    --c->vtab->link->cursors;
    delete c;
    return SQLITE_OK;
}

// Moves a scan to the next live record at or after `from`.
void scan_from(Cursor* c, xb::DbfTable& t, std::uint32_t from) {
    for (std::uint32_t n = from; n <= c->count; ++n) {
        if (visit(c, t, n)) {
            c->recno = n;
            c->eof = false;
            return;
        }
    }
    c->eof = true;
}

// Settles a tag walk on the current key's next live record.
void tag_settle(Cursor* c, xb::DbfTable& t, bool moved) {
    auto& tc = *c->tag_cursor;
    while (moved && tc.current_key() == c->key) {
        if (visit(c, t, tc.recno(), true)) {
            c->recno = tc.recno();
            c->eof = false;
            return;
        }
        moved = tc.next();
    }
    c->eof = true;
}

// Moves a batched tag walk to the next live record of its key.
void tag_step(Cursor* c, xb::DbfTable& t) {
    for (;;) {
        while (c->next_entry < c->entries.size()) {
            const std::uint32_t n = c->entries[c->next_entry++];
            if (visit(c, t, n)) {
                c->recno = n;
                c->eof = false;
                return;
            }
        }
        if (!c->more_entries) break;
        c->more_entries = c->tag_cursor->next_entries(c->entries, kEntryBatch) == kEntryBatch;
        c->next_entry = 0;
    }
    c->eof = true;
}

// The value sought in a tag, as the tag's key; nullopt when it cannot be one cleanly.
std::optional<xb::Value> tag_value(const xb::TagInfo& tag, sqlite3_value* v) {
    const int kind = sqlite3_value_type(v);
    if (kind == SQLITE_NULL) return std::nullopt;
    switch (tag.key_type) {
    case 'C': {
        if (kind == SQLITE_FLOAT) return std::nullopt;
        std::string bytes = platform::utf8_to_cp1252(value_text(v));
        if (bytes.size() > static_cast<std::size_t>(tag.key_length)) return std::nullopt;
        return xb::Value::of_text(std::move(bytes));
    }
    case 'N': {
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)
            return xb::Value::of_number(sqlite3_value_double(v));
        if (auto d = parse_number(value_text(v))) return xb::Value::of_number(*d);
        return std::nullopt;
    }
    case 'D': {
        if (kind != SQLITE_TEXT) return std::nullopt;
        const std::string s = value_text(v);
        if (s.size() != 10) return std::nullopt;
        if (auto d = parse_date_text(s, false)) return xb::Value::of_date(*d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

int filter(sqlite3_vtab_cursor* base, int idx, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<Cursor*>(base);
    auto& link = *c->vtab->link;
    try {
        leave_record(c);
        auto& t = link.counted_table();
        c->count = t.record_count();
        c->moves = 0;
        c->memos.clear(); // the table may have been opened anew
        c->tag_cursor.reset();
        c->eof = true;
        const int plan = idx & 0xF;
        if (plan == kRowid && argc == 1) {
            c->plan = kRowid;
            const sqlite3_int64 n =
                sqlite3_value_type(argv[0]) == SQLITE_INTEGER ? sqlite3_value_int64(argv[0]) : 0;
            if (n >= 1 && n <= c->count) {
                if (visit(c, t, static_cast<std::uint32_t>(n))) {
                    c->recno = static_cast<std::uint32_t>(n);
                    c->eof = false;
                }
            }
            return SQLITE_OK;
        }
        if (link.fields_changed())
            return set_error(base->pVtab,
                             "table " + t.path() +
                                 " was replaced by a table with other fields; prepare the statement again");
        // A tag chosen when the statement was prepared must still key the same column.
        if (plan == kTag && argc == 1 && link.index() &&
            link.tag_for_field(idx >> 16) == ((idx >> 4) & 0xFFF)) {
            const int tag = (idx >> 4) & 0xFFF;
            const auto info = link.index()->tag(tag);
            if (auto value = tag_value(info, argv[0])) {
                c->plan = kTag;
                c->tag_cursor = std::make_unique<xb::CdxCursor>(t);
                c->tag_cursor->add_index(
                    std::shared_ptr<xb::CdxIndex>(std::shared_ptr<xb::CdxIndex>{}, link.index()));
                if (!c->tag_cursor->select_tag(info.name))
                    return set_error(base->pVtab, "tag " + info.name + " of " + t.path() + " cannot be used");
                c->key = c->tag_cursor->key_of(*value);
                // The walk stays within the key: the entry after the last match ends it
                // without its record being read.
                c->tag_cursor->set_range(c->key, c->key);
                // A key of the tag's whole length bounds the range to the entries of exactly
                // that key: they are read under one look at the index, a batch at a time.
                c->batched = c->key.size() == static_cast<std::size_t>(info.key_length);
                if (c->batched) {
                    c->entries.clear();
                    c->next_entry = 0;
                    c->more_entries = true;
                    tag_step(c, t);
                    return SQLITE_OK;
                }
                const bool found = c->tag_cursor->seek_exact(c->key, false);
                tag_settle(c, t, found);
                return SQLITE_OK;
            }
        }
        c->plan = kScan;
        scan_from(c, t, 1);
        return SQLITE_OK;
    } catch (const std::exception& e) {
        return set_error(base->pVtab, e.what());
    }
}

int next(sqlite3_vtab_cursor* base) {
    auto* c = reinterpret_cast<Cursor*>(base);
    ++c->moves;
    try {
        leave_record(c);
        auto& t = c->vtab->link->table();
        if (c->plan == kRowid) {
            c->eof = true;
        } else if (c->plan == kTag && c->batched) {
            tag_step(c, t);
        } else if (c->plan == kTag) {
            tag_settle(c, t, c->tag_cursor->next());
        } else {
            scan_from(c, t, c->recno + 1);
        }
        return SQLITE_OK;
    } catch (const std::exception& e) {
        return set_error(base->pVtab, e.what());
    }
}

int eof(sqlite3_vtab_cursor* base) {
    return reinterpret_cast<Cursor*>(base)->eof ? 1 : 0;
}

// Field f of the current record as result_value gives it, for a number or date field,
// through the cursor's memo of the field's last bytes.
bool memo_value(Cursor* c, xb::DbfTable& t, int f, sqlite3_context* ctx) {
    if (c->moves < kMemoAfter) return false;
    if (static_cast<std::size_t>(f) < c->memos.size() && c->memos[static_cast<std::size_t>(f)].off)
        return false;
    const auto& layout = t.field_layout();
    if (f < 0 || f >= static_cast<int>(layout.size())) return false;
    const auto& field = layout[static_cast<std::size_t>(f)];
    const char type = field.info.type;
    if (type != 'N' && type != 'F' && type != 'D') return false;
    const std::string_view image = t.buffer_image();
    const auto length = static_cast<std::size_t>(field.info.length);
    if (field.offset < 0 || static_cast<std::size_t>(field.offset) + length > image.size()) return false;
    const std::string_view raw = image.substr(static_cast<std::size_t>(field.offset), length);
    if (raw.empty()) return false;
    const auto end = [&](std::size_t back) {
        return back < raw.size() ? static_cast<unsigned char>(raw[raw.size() - 1 - back]) : 0u;
    };
    if (c->memos.size() <= static_cast<std::size_t>(f)) c->memos.resize(static_cast<std::size_t>(f) + 1);
    Cursor::MemoColumn& column = c->memos[static_cast<std::size_t>(f)];
    if (column.slots.empty()) column.slots.resize(kMemoSlots);
    Cursor::Memo& m = column.slots[(end(0) + 3 * end(1)) % kMemoSlots];
    ++column.asks;
    if (m.type == type && m.decimals == field.info.decimals && m.raw == raw) {
        ++column.hits;
    } else {
        if (column.asks >= kMemoTrial && column.hits * 2 < column.asks) {
            column.off = true;
            column.slots = {};
            return false;
        }
        m.type = 0; // until the value is known
        m.kind = SQLITE_NULL;
        if (t.is_null(f)) {
        } else if (type == 'D') {
            if (const auto d = t.get_date(f)) {
                m.text = date_text(*d);
                m.kind = SQLITE_TEXT;
            }
        } else if (field.info.decimals > 0) {
            m.real = t.get_double(f);
            m.kind = SQLITE_FLOAT;
        } else {
            m.whole = t.get_integer(f);
            m.kind = SQLITE_INTEGER;
        }
        m.raw.assign(raw);
        m.type = type;
        m.decimals = field.info.decimals;
    }
    switch (m.kind) {
    case SQLITE_TEXT:
        sqlite3_result_text(ctx, m.text.data(), static_cast<int>(m.text.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, m.real);
        break;
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, m.whole);
        break;
    default:
        sqlite3_result_null(ctx);
    }
    return true;
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int i) {
    auto* c = reinterpret_cast<Cursor*>(base);
    if (sqlite3_vtab_nochange(ctx)) return SQLITE_OK; // an UPDATE that leaves this column alone
    try {
        auto& t = c->vtab->link->table();
        if (t.recno() != c->recno) t.go_to(c->recno);
        if (!memo_value(c, t, i, ctx)) result_value(t, i, ctx);
        return SQLITE_OK;
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
        return SQLITE_ERROR;
    }
}

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* out) {
    auto* c = reinterpret_cast<Cursor*>(base);
    *out = c->recno;
    // A record whose number a writing statement asks is one it changes or deletes: it stays
    // locked until the transaction ends.
    if (c->unclaimed == c->recno) c->unclaimed = 0;
    if (RecordCapture* capture = c->vtab->link->capture; capture && c->recno > 0) {
        try {
            auto& t = c->vtab->link->table();
            if (t.recno() != c->recno) t.go_to(c->recno);
            const std::string_view image = t.buffer_image();
            if (!capture->recnos.empty() && image.size() != capture->images.length())
                capture->unreadable = true;
            capture->images.append(image);
            capture->recnos.push_back(c->recno);
            // Every record kept before this one was found readable (else nothing is read on).
            const std::size_t kept = capture->images.count();
            const std::string_view before = kept > 1 ? capture->images.at(kept - 2) : std::string_view();
            if (!capture->unreadable && (!capture->values || !capture->values->readable(image, before)))
                capture->unreadable = true;
        } catch (const std::exception& e) {
            return set_error(base->pVtab, e.what());
        }
    }
    return SQLITE_OK;
}

int update(sqlite3_vtab* base, int argc, sqlite3_value** argv, sqlite3_int64* out_rowid) {
    auto* vt = reinterpret_cast<Vtab*>(base);
    try {
        auto& t = vt->link->table();
        if (argc == 1) {
            const sqlite3_int64 n = sqlite3_value_int64(argv[0]);
            t.refresh_record_count();
            if (vt->link->lock_reads) vt->link->lock_row(static_cast<std::uint32_t>(n));
            t.go_to(static_cast<std::uint32_t>(n));
            if (!t.is_deleted()) t.mark_deleted();
            return SQLITE_OK;
        }
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            t.blank_buffer();
            for (int i = 0; i < vt->columns && i + 2 < argc; ++i)
                if (sqlite3_value_type(argv[i + 2]) != SQLITE_NULL) store_value(t, i, argv[i + 2]);
            *out_rowid = t.append();
            return SQLITE_OK;
        }
        const sqlite3_int64 n = sqlite3_value_int64(argv[0]);
        if (sqlite3_value_int64(argv[1]) != n)
            return set_error(base, "table " + t.path() + ": record numbers cannot be changed");
        t.refresh_record_count();
        // Held since the scan read it (SQLite computed the new values from that read).
        if (vt->link->lock_reads) vt->link->lock_row(static_cast<std::uint32_t>(n));
        t.go_to(static_cast<std::uint32_t>(n));
        bool changed = false;
        for (int i = 0; i < vt->columns && i + 2 < argc; ++i) {
            if (sqlite3_value_nochange(argv[i + 2])) continue;
            store_value(t, i, argv[i + 2]);
            changed = true;
        }
        if (changed) t.write();
        return SQLITE_OK;
    } catch (const std::exception& e) {
        return set_error(base, e.what());
    }
}

// The transaction of a statement that writes the table: its scans lock what they read from
// the first row on, and every lock goes when it ends.
int begin(sqlite3_vtab* base) {
    reinterpret_cast<Vtab*>(base)->link->lock_reads = true;
    return SQLITE_OK;
}

int sync_transaction(sqlite3_vtab*) {
    return SQLITE_OK; // every write went to the file when it was made
}

int end_transaction(sqlite3_vtab* base) {
    auto* vt = reinterpret_cast<Vtab*>(base);
    vt->link->lock_reads = false;
    try {
        vt->link->unlock_rows();
    } catch (const std::exception& e) {
        return set_error(base, e.what());
    }
    return SQLITE_OK;
}

sqlite3_module make_module() {
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = connect;
    m.xConnect = connect;
    m.xBestIndex = best_index;
    m.xDisconnect = disconnect;
    m.xDestroy = disconnect;
    m.xOpen = open_cursor;
    m.xClose = close_cursor;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    m.xUpdate = update;
    m.xBegin = begin;
    m.xSync = sync_transaction;
    m.xCommit = end_transaction;
    m.xRollback = end_transaction;
    return m;
}

const sqlite3_module kModule = make_module();

} // namespace

void register_dbf_module(sqlite3* db, DbfLinkRegistry* registry) {
    sqlite3_create_module_v2(db, "dbf", &kModule, registry, nullptr);
}

} // namespace platform::sql
