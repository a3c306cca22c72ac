// Removal of a table's files before the table is rebuilt, and the register's file test.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterSettings;

// 1 when the path exists (a file or a folder), else 0.
int file_exists(std::string_view path);

// Removes name.dbf, name.CDX, name.MDX and name.upd from the data directory. While the
// table file cannot be removed (for any reason but its absence) the user is asked to free it
// (OK tries again, Cancel gives up); an index file that cannot be removed is reported (OK goes
// on, Cancel gives up); the .upd file is removed without a word. 0 when done, 1 when the user
// gave up.
int delete_table_files(RegisterSettings& settings, std::string_view name, std::string_view title);
// The same for the table at `base` (its full path without the extension).
int delete_table_files_at(RegisterSettings& settings, const std::string& base, std::string_view title);

} // namespace reg
