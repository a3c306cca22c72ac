// SQL functions and the collation that make text behave as cp1252 text does in the xBase
// engine: UPPER and LOWER over every cp1252 letter, and byte order of the cp1252 forms.
#pragma once

#include <string_view>

struct sqlite3;

namespace platform::sql {

// Name of the collation that orders texts by their cp1252 bytes (the engine's key order).
inline constexpr const char* kCp1252Collation = "CP1252";

// Registers UPPER, LOWER (replacing SQLite's ASCII-only ones) and the collation.
void register_cp1252_functions(sqlite3* db);

// <0, 0, >0 as UTF-8 text a sorts before, with or after b by cp1252 bytes.
int compare_cp1252(std::string_view a, std::string_view b);

} // namespace platform::sql
