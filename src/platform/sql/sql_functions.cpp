// cp1252-aware UPPER, LOWER and the CP1252 collation for SQLite.
#include "platform/sql/sql_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/text/cp1252.h"
#include "platform/text/strings.h"

namespace platform::sql {

namespace {

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int compare_bytes(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    int r = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (r != 0) return r;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

template <std::string (*Convert)(std::string_view)>
void case_function(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    std::string out = Convert(std::string_view(p ? p : "", static_cast<std::size_t>(n)));
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

int collate(void*, int na, const void* a, int nb, const void* b) {
    return compare_cp1252(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                          std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

} // namespace

int compare_cp1252(std::string_view a, std::string_view b) {
    // ASCII orders the same in both encodings: texts that are the same ASCII up to their first
    // difference, and differ there in ASCII or because one ends, are ordered by it.
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i] && static_cast<unsigned char>(a[i]) < 0x80)
        ++i;
    const bool a_ascii = i == a.size() || static_cast<unsigned char>(a[i]) < 0x80;
    const bool b_ascii = i == b.size() || static_cast<unsigned char>(b[i]) < 0x80;
    if (a_ascii && b_ascii) {
        if (i == n) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
        return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
    if (is_ascii(a) && is_ascii(b)) return compare_bytes(a, b);
    return compare_bytes(utf8_to_cp1252(a), utf8_to_cp1252(b));
}

void register_cp1252_functions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "upper", 1, flags, nullptr, &case_function<&upper_text>, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, &case_function<&lower_text>, nullptr, nullptr);
    sqlite3_create_collation(db, kCp1252Collation, SQLITE_UTF8, nullptr, &collate);
}

} // namespace platform::sql
