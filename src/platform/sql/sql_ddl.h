// Data definition statements of the local-SQL dialect, carried out on .DBF files through the
// xBase engine instead of SQLite: CREATE TABLE, CREATE [UNIQUE] INDEX, DROP TABLE, DROP INDEX.
//
// Column types of CREATE TABLE and the fields they make:
//   varchar(n), char(n), character(n)  C n          integer, int      N 11
//   decimal(w,d), numeric(w,d)         N w d        smallint          N 6
//   decimal(w), numeric(w)             N w          float, double     F 20 4
//   decimal, numeric (no width)        N 20 4       date              D
//   boolean, logical, bit              L            memo, blob, text  M
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/dbf_header.h"

namespace platform {
class Clock;
}

namespace platform::sql {

enum class DdlKind { CreateTable, CreateIndex, DropTable, DropIndex };

struct DdlStatement {
    DdlKind kind = DdlKind::CreateTable;
    std::string table;                      // the table text as written, unquoted
    std::vector<xbase::FieldSpec> fields;   // CreateTable
    std::string index_name;                 // CreateIndex, DropIndex
    std::vector<std::string> index_columns; // CreateIndex
    bool unique = false;                    // CreateIndex
    bool descending = false;                // CreateIndex
};

// nullopt when the statement is no DDL statement; SqlError naming the statement's table and
// what is wrong when it is one but cannot be read.
std::optional<DdlStatement> parse_ddl(std::string_view sql);

// Carries out the statement on the table at `native_path` (a .DBF). Every failure is an
// SqlError naming the table (and field or tag).
void run_ddl(const DdlStatement& ddl, const std::string& native_path, platform::Clock* clock);

} // namespace platform::sql
