// Rewriting of the old engine's local-SQL statements into SQLite's dialect, on tokens
// (never inside string literals): tables named by quoted paths or file names become the
// connection's virtual tables, quoted columns after an alias become identifiers, a column
// qualified by a table path as a SET target loses its qualifier, GROUP BY without ORDER BY
// gets the group keys as its order, and a single-table select gets its record numbers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sql {

enum class TokenKind { Space, Word, Number, String, QuotedName, Parameter, Punct };

struct Token {
    TokenKind kind;
    std::string text;  // as written (quotes included)
    std::string value; // String and QuotedName: the text inside the quotes; Parameter: the name
};

// Splits a statement into tokens; comments become Space. Unterminated quotes run to the end.
std::vector<Token> tokenize(std::string_view sql);

// The name of the hidden column that carries the record number of a single-table select.
inline constexpr const char* kRecnoColumn = "__recno";

struct RewriteResult {
    std::string sql;
    std::vector<std::string> tables;     // table texts as written, unquoted, in order of appearance
    std::vector<std::string> parameters; // distinct parameter names (first spelling), in order
    bool record_numbers = false;         // the last result column is kRecnoColumn
    // For a single-table select of every column ("SELECT *", "SELECT alias.*"): the same
    // statement with kRecnoColumn as its only result column; empty otherwise.
    std::string records_sql;
};

// `table_name` maps a table text (unquoted, as written) to the SQL name of its table (the
// caller's virtual table; it may throw when the table does not exist).
RewriteResult rewrite_statement(std::string_view sql,
                                const std::function<std::string(std::string_view)>& table_name);

// Distinct parameter names of a statement (":name" outside literals), first spelling kept.
std::vector<std::string> statement_parameters(std::string_view sql);

// An SQL identifier in double quotes.
std::string quote_identifier(std::string_view name);

} // namespace platform::sql
