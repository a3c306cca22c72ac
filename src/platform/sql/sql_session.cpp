// The local-SQL connection and its statements.
#include "platform/sql/sql_session.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>

#include "platform/fs/paths.h"
#include "platform/sql/sql_ddl.h"
#include "platform/sql/sql_errors.h"
#include "platform/sql/sql_functions.h"
#include "platform/sql/sql_rewrite.h"
#include "platform/text/strings.h"
#include "platform/xbase/dbf_table.h"

namespace platform::sql {

namespace {

// The statement on one line, for messages.
std::string one_line(std::string_view sql) {
    std::string out;
    bool blank = false;
    for (char c : sql) {
        // The cast keeps bytes above 127 from counting as negative and so as blanks. Runs of
        // spaces, tabs and line ends shrink to one space: "SELECT *", a line end and "  FROM t"
        // give "SELECT * FROM t".
        if (static_cast<unsigned char>(c) <= ' ') {
            blank = true;
            continue;
        }
        // A blank is written only once a visible character follows it, so leading and trailing
        // blanks vanish.
        if (blank && !out.empty()) out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

std::string vtab_name(int id) {
    // Built from the id alone, so attach and forget_table arrive at the same name for a link: id 3
    // gives dbf_3.
    return "dbf_" + std::to_string(id);
}

} // namespace

// ---- session ----

SqlSession::SqlSession(platform::Clock* clock) : clock_(clock) {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually leaves a handle even when opening fails, and the message belongs to it,
        // so it is copied before the close. The destructor does not run after a throwing
        // constructor, hence the close here.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqlError("local SQL cannot start: " + message);
    }
    register_cp1252_functions(db_);
    register_dbf_module(db_, this);
}

SqlSession::~SqlSession() {
    // The connection is closed before the links go, because closing it disconnects virtual tables
    // that were created over those links.
    sqlite3_close_v2(db_);
    links_.clear();
}

std::string SqlSession::table_path(std::string_view text, std::string_view database_dir) {
    std::string name = platform::trim(text);
    // "CLIENTS" becomes "CLIENTS.DBF", while a name with any extension stays as written.
    if (platform::fs::ExtractFileExt(name).empty()) name += ".DBF";
    // A leading slash, a leading backslash or a colon in second place ("C:...") makes the name
    // absolute, and database_dir is then ignored.
    const bool absolute =
        name.starts_with('/') || name.starts_with('\\') || (name.size() > 1 && name[1] == ':');
    if (!absolute && !database_dir.empty()) name = platform::fs::join(database_dir, name);
    try {
        return platform::fs::resolve(name);
    } catch (const platform::Error& e) {
        throw SqlError("table " + std::string(text) + ": " + e.what());
    }
}

DbfLink* SqlSession::link(int id) {
    // Ids start at 1, so 0, negative ids and ids past the end answer null. links_ does not shrink
    // while the session lives, so an id once given stays in range.
    if (id < 1 || id > static_cast<int>(links_.size())) return nullptr;
    return links_[static_cast<std::size_t>(id - 1)].get();
}

int SqlSession::link_for(const std::string& path) {
    // One link per path, matched as an exact string. The id is the size after the push: the first
    // link gets id 1 and sits at index 0.
    if (auto it = ids_.find(path); it != ids_.end()) return it->second;
    links_.push_back(std::make_unique<DbfLink>(path, clock_));
    const int id = static_cast<int>(links_.size());
    ids_[path] = id;
    return id;
}

std::string SqlSession::attach(const std::string& path) {
    // Tested before link_for, so that a missing file does not use up an id.
    if (!std::filesystem::is_regular_file(path)) throw SqlError("table not found: " + path);
    const int id = link_for(path);
    DbfLink& l = *link(id);
    l.table();
    const std::string name = "temp." + quote_identifier(vtab_name(id));
    // A virtual table keeps the columns it was declared with, so when the fields of the file have
    // changed it is dropped here and created again below.
    if (attached_[id] && l.take_fields_changed()) {
        sqlite3_exec(db_, ("DROP TABLE " + name).c_str(), nullptr, nullptr, nullptr);
        attached_[id] = false;
    }
    if (!attached_[id]) {
        // Takes up a change noted before the creation, which would otherwise make the next attach
        // drop a table that is already up to date.
        l.take_fields_changed();
        const std::string create = "CREATE VIRTUAL TABLE " + name + " USING dbf(" + std::to_string(id) + ")";
        char* err = nullptr;
        if (sqlite3_exec(db_, create.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string message = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw SqlError("table " + path + " cannot be used in SQL: " + message);
        }
        attached_[id] = true;
    }
    return name;
}

std::unique_ptr<SqlStatement> SqlSession::prepare(std::string_view sql, std::string_view database_dir) {
    std::unique_ptr<SqlStatement> s(new SqlStatement);
    // A plain pointer: the session must outlive any use of the statement.
    s->session_ = this;
    s->text_ = std::string(sql);
    // DDL is not compiled by SQLite, so stmt_ stays null, which the other methods test for. The
    // table is only resolved to a path and not attached, since it need not exist yet.
    if (auto ddl = parse_ddl(sql)) {
        s->ddl_path_ = table_path(ddl->table, database_dir);
        s->table_paths_.push_back(s->ddl_path_);
        s->ddl_ = std::make_unique<DdlStatement>(std::move(*ddl));
        return s;
    }
    // The callback attaches each table while the text is being rewritten, so the virtual tables
    // exist by the time SQLite compiles the names it returned.
    RewriteResult r = rewrite_statement(sql, [&](std::string_view text) {
        const std::string path = table_path(text, database_dir);
        s->table_paths_.push_back(path);
        return attach(path);
    });
    s->parameters_ = r.parameters;
    s->record_numbers_ = r.record_numbers;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, r.sql.c_str(), static_cast<int>(r.sql.size()), &s->stmt_, &tail) !=
        SQLITE_OK) {
        s->fail(sqlite3_errmsg(db_));
    }
    // SQLite reports success with a null statement when the text holds only blanks or comments.
    if (!s->stmt_) throw SqlError("empty SQL statement");
    // The tail is what follows the first statement. "SELECT 1;;" leaves ";" and passes; "SELECT 1;
    // SELECT 2" leaves " SELECT 2" and is refused.
    if (tail && !platform::trim(tail).empty() && platform::trim(tail) != ";")
        s->fail("only one statement can run at a time");
    if (!r.records_sql.empty() && r.record_numbers && s->table_paths_.size() == 1) {
        const int id = link_for(s->table_paths_[0]);
        bool readable = false;
        try {
            readable = RecordValues::can_read(link(id)->table());
        } catch (const std::exception&) {
            readable = false; // the statement reports it when it runs
        }
        // The second form is optional, so a failure here raises nothing. It must have a single
        // column and as many parameters as the main statement, since bind_all serves both.
        if (readable &&
            sqlite3_prepare_v2(db_, r.records_sql.c_str(), static_cast<int>(r.records_sql.size()),
                               &s->records_stmt_, nullptr) == SQLITE_OK &&
            s->records_stmt_ && sqlite3_column_count(s->records_stmt_) == 1 &&
            sqlite3_bind_parameter_count(s->records_stmt_) == sqlite3_bind_parameter_count(s->stmt_)) {
            s->records_link_ = id;
        } else {
            // The rows come through next_row.
            sqlite3_finalize(s->records_stmt_);
            // Cleared because the destructor finalizes this pointer too; finalizing null does
            // nothing.
            s->records_stmt_ = nullptr;
        }
    }
    // Whenever the statement runs, its scans count the records anew.
    for (const auto& path : s->table_paths_)
        if (auto it = ids_.find(path); it != ids_.end()) link(it->second)->forget_count();
    return s;
}

void SqlSession::release_tables() {
    for (auto& l : links_)
        l->release();
}

void SqlSession::end_statement() {
    if (keep_tables_open_) return;
    for (auto& l : links_)
        l->park();
}

// The id outlives the call: ids_ still leads to the same position and only the link there is
// replaced. A DbfLink pointer obtained earlier for this path must not be used afterwards.
void SqlSession::forget_table(const std::string& path) {
    auto it = ids_.find(path);
    if (it == ids_.end()) return;
    const int id = it->second;
    link(id)->release();
    if (attached_[id]) {
        sqlite3_exec(db_, ("DROP TABLE temp." + quote_identifier(vtab_name(id))).c_str(), nullptr, nullptr,
                     nullptr);
        attached_[id] = false;
    }
    // A new link for the path next time: the table may come back with other fields.
    links_[static_cast<std::size_t>(id - 1)] = std::make_unique<DbfLink>(path, clock_);
}

void SqlSession::delete_record(const std::string& path, std::uint32_t recno) {
    DbfLink& l = *link(link_for(path));
    try {
        auto& t = l.table();
        // The count is refreshed before moving, so that records appended since it was last taken
        // are included.
        t.refresh_record_count();
        t.go_to(recno);
        if (!t.is_deleted()) t.mark_deleted();
    } catch (const SqlError&) {
        // SqlError passes unchanged; other platform errors are turned into it, so callers meet one
        // type for both.
        throw;
    } catch (const platform::Error& e) {
        throw SqlError(e.what());
    }
}

// ---- statement ----

SqlStatement::~SqlStatement() {
    sqlite3_finalize(records_stmt_);
    sqlite3_finalize(stmt_);
}

void SqlStatement::fail(const std::string& what) const {
    std::string tables;
    for (const auto& p : table_paths_)
        tables += (tables.empty() ? "" : ", ") + p;
    throw SqlError("SQL error: " + what + (tables.empty() ? "" : " (tables: " + tables + ")") +
                   " in: " + one_line(text_));
}

bool SqlStatement::returns_rows() const {
    return stmt_ && sqlite3_column_count(stmt_) > 0;
}

void SqlStatement::bind_all(const std::function<std::optional<SqlValue>(const std::string&)>& value_of) {
    if (!stmt_) return;
    // value_of is asked separately for each form, so it must give the same answer for a name both
    // times, or the two forms would select different rows.
    bind_statement(stmt_, value_of);
    if (records_stmt_) bind_statement(records_stmt_, value_of);
}

void SqlStatement::bind_statement(sqlite3_stmt* stmt,
                                  const std::function<std::optional<SqlValue>(const std::string&)>& value_of) {
    // SQLite refuses to bind to a statement that is part-way through its rows, so the reset comes
    // first.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const int n = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        // A bare "?" has no name, and values are found here by name only.
        if (!raw) fail("parameter " + std::to_string(i) + " has no name");
        const std::string name = raw + 1; // without the colon
        const auto value = value_of(name);
        if (!value) fail("parameter '" + name + "' has no value");
        int rc = SQLITE_OK;
        // Text is bound as SQLITE_TRANSIENT, which makes SQLite copy it, because value ends with
        // this pass of the loop. The empty alternative is bound as NULL.
        if (const auto* v = std::get_if<std::int64_t>(&*value))
            rc = sqlite3_bind_int64(stmt, i, *v);
        else if (const auto* d = std::get_if<double>(&*value))
            rc = sqlite3_bind_double(stmt, i, *d);
        else if (const auto* s = std::get_if<std::string>(&*value))
            rc = sqlite3_bind_text(stmt, i, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(stmt, i);
        if (rc != SQLITE_OK) fail("parameter '" + name + "' cannot be bound");
    }
}

std::int64_t SqlStatement::execute() {
    if (ddl_) {
        // Forgotten before the DDL so that the session's own handles and virtual table are out of
        // the way, and again after it so that the next use links the file as it then is.
        session_->forget_table(ddl_path_);
        run_ddl(*ddl_, ddl_path_, session_->clock());
        session_->forget_table(ddl_path_);
        return 0;
    }
    sqlite3* db = session_->handle();
    // The counter runs for the whole connection, so the statement's share is a difference: 40
    // before and 43 after gives 3.
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    const std::int64_t changed = sqlite3_total_changes64(db) - before;
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE) fail(sqlite3_errmsg(db));
    return changed;
}

const std::vector<SqlColumn>& SqlStatement::columns() const {
    if (!stmt_) {
        columns_.clear();
        return columns_;
    }
    // The 0 leaves SQLite's counter unreset. It starts at 0 and columns_prepared_ at -1, so the
    // first call always builds the list.
    const int prepared = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (prepared == columns_prepared_) return columns_;
    // Shared by all sessions and raised before use, so a real stamp is at least 1.
    static std::atomic<std::uint64_t> stamps{0};
    columns_stamp_ = ++stamps;
    columns_prepared_ = prepared;
    std::vector<SqlColumn>& out = columns_;
    out.clear();
    int n = sqlite3_column_count(stmt_);
    if (record_numbers_) --n;
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(stmt_, i);
        const char* decl = sqlite3_column_decltype(stmt_, i);
        std::string base = name ? name : "COLUMN" + std::to_string(i + 1);
        std::string unique = base;
        // Names are compared without regard to case, and suffixes are tried until one is free. For
        // a third ID, "ID" and "ID_1" are taken, so it becomes "ID_2".
        for (int k = 1; std::any_of(out.begin(), out.end(),
                                    [&](const SqlColumn& c) { return platform::same_text(c.name, unique); });
             ++k)
            unique = base + "_" + std::to_string(k);
        out.push_back(SqlColumn{unique, decl ? decl : ""});
    }
    return out;
}

std::uint64_t SqlStatement::columns_stamp() const {
    // Brings the list up to date first; otherwise the stamp could belong to a list that SQLite has
    // since outdated.
    columns();
    return columns_stamp_;
}

bool SqlStatement::next_row(std::vector<SqlValue>& values, std::int64_t& recno) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        const std::string message = sqlite3_errmsg(session_->handle());
        sqlite3_reset(stmt_);
        fail(message);
    }
    int n = sqlite3_column_count(stmt_);
    recno = 0;
    // The decrement both finds the hidden last column and leaves it out of the values: with 5
    // result columns, recno comes from index 4 and 4 values remain.
    if (record_numbers_) recno = sqlite3_column_int64(stmt_, --n);
    values.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& v = values[static_cast<std::size_t>(i)];
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            v = static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i));
            break;
        case SQLITE_FLOAT:
            v = sqlite3_column_double(stmt_, i);
            break;
        case SQLITE_NULL:
            v = std::monostate{};
            break;
        default: {
            // Text is fetched before its byte count, since fetching may convert the value and
            // change its size. Taking the length from SQLite keeps zero bytes inside the text.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            v = std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
        }
        }
    }
    return true;
}

void SqlStatement::reset() {
    // A reset keeps the bound values, so the statement can run again without bind_all.
    if (stmt_) sqlite3_reset(stmt_);
    if (records_stmt_) sqlite3_reset(records_stmt_);
}

std::shared_ptr<const RecordValues> SqlStatement::read_records(std::vector<std::uint32_t>& recnos,
                                                               RecordImages& images,
                                                               std::vector<std::uint32_t>& places) {
    recnos.clear();
    images.clear();
    places.clear();
    if (!records_stmt_) return nullptr;
    DbfLink& link = *session_->link(records_link_);
    // The table as the statement will find it (resumed or opened anew), whose layout reads
    // the records. A table that cannot be reached is for the whole statement to report.
    std::shared_ptr<const RecordValues> values;
    try {
        values = std::make_shared<const RecordValues>(link.table());
    } catch (const std::exception&) {
        return nullptr;
    }
    RecordCapture capture;
    capture.values = values.get();
    // Clears the link's pointer and resets the statement on every way out, exceptions included. It
    // is declared after capture and so destroyed first, which keeps the link from pointing at a
    // dead object.
    struct Capturing {
        DbfLink& link;
        sqlite3_stmt* stmt;
        ~Capturing() {
            link.capture = nullptr;
            sqlite3_reset(stmt);
        }
    } capturing{link, records_stmt_};
    link.capture = &capture;
    int rc;
    while ((rc = sqlite3_step(records_stmt_)) == SQLITE_ROW)
        recnos.push_back(static_cast<std::uint32_t>(sqlite3_column_int64(records_stmt_, 0)));
    link.capture = nullptr;
    const auto give_up = [&] {
        // images needs no clearing, as it is filled only after the last check.
        recnos.clear();
        places.clear();
        return nullptr;
    };
    // After a fault the whole statement meets it as it would have without this form, and
    // tells it.
    if (rc != SQLITE_DONE || capture.unreadable) return give_up();
    // With no records captured there is no length to compare, and an empty result is a valid
    // answer.
    if (capture.images.count() > 0 && capture.images.length() != values->record_length())
        return give_up(); // another layout
    // Each record number to the last record met with it.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> met;
    met.reserve(capture.recnos.size());
    for (std::size_t k = 0; k < capture.recnos.size(); ++k)
        met.emplace_back(capture.recnos[k], static_cast<std::uint32_t>(k));
    std::sort(met.begin(), met.end());
    places.reserve(recnos.size());
    for (const std::uint32_t n : recnos) {
        // Finds the end of the entries for n, so the one before it is the last met. Records met as
        // 7, 3, 7 sort to (3,1), (7,0), (7,2): row 7 gets place 2, while row 5 finds 3 before it
        // and gives up.
        auto it = std::upper_bound(met.begin(), met.end(), std::pair{n, UINT32_MAX});
        if (it == met.begin() || (it - 1)->first != n) return give_up();
        places.push_back((it - 1)->second);
    }
    images = std::move(capture.images);
    return values;
}

} // namespace platform::sql
