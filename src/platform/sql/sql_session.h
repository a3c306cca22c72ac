// A local-SQL connection: SQLite with the "dbf" module, the cp1252 functions and the
// connection's virtual tables (one per .DBF, attached on first use), and the statements
// prepared on it with their named parameters and results.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sql/dbf_vtab.h"
#include "platform/xbase/dbf_header.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {
class Clock;
}

namespace platform::sql {

struct DdlStatement;
class SqlSession;

// A value going into or coming out of a statement.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

struct SqlColumn {
    std::string name; // unique within the result: a repeated name gets _1, _2, ...
    std::string
        decl_type; // the declared type of a table column ("VARCHAR(30)", "DATE"...); empty for expressions
};

// The values a select gives for the fields of a record, read from a copy of the record (the
// values the "dbf" module hands SQLite, as a statement's rows read them back). Independent of
// the table's handle once made. Not for memo fields, whose text lives in the memo file.
class RecordValues {
public:
    explicit RecordValues(const xbase::DbfTable& table);
    // Whether every field of the table can be read from a copy (no memo field).
    static bool can_read(const xbase::DbfTable& table);
    std::size_t record_length() const { return record_length_; }
    int field_count() const { return static_cast<int>(fields_.size()); }
    SqlValue value(std::string_view image, int field) const;
    // False when a field of the record is one the module cannot hand SQLite (text that is not
    // a number in a numeric field): such a record fails the statement.
    // `readable_before`, when given, is a record of the same layout found readable: the
    // fields that hold the same bytes in both are not read again.
    bool readable(std::string_view image, std::string_view readable_before = {}) const;

private:
    // The fields readable checks (every one but text), in record order.
    struct Check {
        std::uint32_t offset;
        std::uint32_t field;
        int length;
        char type;
    };
    std::vector<xbase::DbfField> fields_;
    std::vector<Check> checks_;
    std::string path_;
    bool vfp_ = false;
    std::size_t record_length_ = 0;
};

class SqlStatement {
public:
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    const std::string& text() const { return text_; }
    // Distinct parameter names, as first written.
    const std::vector<std::string>& parameters() const { return parameters_; }
    bool is_ddl() const { return ddl_ != nullptr; }
    bool returns_rows() const;
    // The tables the statement names, as native paths, in order.
    const std::vector<std::string>& table_paths() const { return table_paths_; }

    // Binds every parameter by name, without regard to case; a parameter that `value_of`
    // answers nullopt for raises SqlError naming it (before anything runs).
    void bind_all(const std::function<std::optional<SqlValue>(const std::string&)>& value_of);

    // Runs a statement that returns no rows (DDL included) to its end; the rows changed.
    // .DBF files have no transactions: a write refused half-way (a value that does not fit,
    // a locked record) leaves the rows before it written. Errors found before the first
    // row (SQL, tables, columns, parameters) leave everything as it was.
    std::int64_t execute();

    // Result columns (without the hidden record number) and rows. next_row answers false
    // at the end; `recno` is the record number of a single-table select, else 0. The columns
    // are worked out again whenever SQLite has prepared the statement anew (after a change
    // of the connection's schema); columns_stamp changes with them and is never the same
    // for two lists of any statements.
    const std::vector<SqlColumn>& columns() const;
    std::uint64_t columns_stamp() const;
    bool has_record_numbers() const { return record_numbers_; }
    bool next_row(std::vector<SqlValue>& values, std::int64_t& recno);
    void reset();

    // A select of every field of one table ("SELECT *") can give its rows as record copies:
    // the statement runs with the record number as its only result and the records are kept
    // as the scan met them. read_records runs it to its end (after bind_all): the record
    // numbers in the statement's order, the records and the place of each row's record
    // among them, with what reads their fields;
    // null (and nothing to show) when the rows must come through next_row.
    bool reads_whole_records() const { return records_stmt_ != nullptr; }
    std::shared_ptr<const RecordValues> read_records(std::vector<std::uint32_t>& recnos, RecordImages& images,
                                                     std::vector<std::uint32_t>& places);

private:
    friend class SqlSession;
    SqlStatement() = default;
    [[noreturn]] void fail(const std::string& what) const;
    void bind_statement(sqlite3_stmt* stmt,
                        const std::function<std::optional<SqlValue>(const std::string&)>& value_of);

    SqlSession* session_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    sqlite3_stmt* records_stmt_ = nullptr; // the record-number form of a whole-record select
    int records_link_ = 0;
    std::string text_;
    std::vector<std::string> parameters_;
    std::vector<std::string> table_paths_;
    bool record_numbers_ = false;
    mutable std::vector<SqlColumn> columns_;
    mutable int columns_prepared_ = -1; // the statement's count of preparations when taken
    mutable std::uint64_t columns_stamp_ = 0;
    std::unique_ptr<DdlStatement> ddl_;
    std::string ddl_path_;
};

class SqlSession : public DbfLinkRegistry {
public:
    explicit SqlSession(platform::Clock* clock = nullptr);
    ~SqlSession() override;
    SqlSession(const SqlSession&) = delete;
    SqlSession& operator=(const SqlSession&) = delete;

    sqlite3* handle() const { return db_; }
    platform::Clock* clock() const { return clock_; }

    // The native path of a table text: a name without extension gets ".DBF"; a relative
    // name is taken in `database_dir`; Windows paths go through platform/fs.
    static std::string table_path(std::string_view text, std::string_view database_dir);

    // Rewrites and prepares a statement; DDL is kept for execute(). SqlError for a missing
    // table, and for SQL that does not parse or names a missing column (with SQLite's words
    // and the statement's tables).
    std::unique_ptr<SqlStatement> prepare(std::string_view sql, std::string_view database_dir = {});

    // Closes the engine's handles of every linked table (they reopen on next use), so that
    // nothing stays open between statements.
    void release_tables();
    // What callers do when a statement is done, unless the session keeps its tables open
    // between statements (off by default: a shared open would keep other programs from
    // opening the table exclusively, and a file replaced meanwhile would not be seen): every
    // linked table lets its open lock go but keeps its handles (DbfLink::park), so that a
    // loop of statements does not reopen the table and its index each time while another
    // program can still open the table exclusively, and a replaced file is opened anew.
    void end_statement();
    void set_keep_tables_open(bool on) { keep_tables_open_ = on; }
    bool keep_tables_open() const { return keep_tables_open_; }
    // Drops the virtual table of a path (after DDL changed or removed the file).
    void forget_table(const std::string& native_path);

    // Marks record `recno` of a linked table deleted (deletes through an open result).
    void delete_record(const std::string& native_path, std::uint32_t recno);

    DbfLink* link(int id) override;

private:
    int link_for(const std::string& native_path);
    std::string attach(const std::string& native_path);

    sqlite3* db_ = nullptr;
    platform::Clock* clock_;
    std::vector<std::unique_ptr<DbfLink>> links_; // id = position + 1
    std::map<std::string, int> ids_;              // native path -> id
    std::map<int, bool> attached_;                // id -> virtual table exists
    bool keep_tables_open_ = false;
};

} // namespace platform::sql
