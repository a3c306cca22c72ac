// CREATE TABLE, CREATE INDEX, DROP TABLE and DROP INDEX on .DBF files and their production
// indexes.
#include "platform/sql/sql_ddl.h"

#include <algorithm>
#include <filesystem>

#include "platform/fs/paths.h"
#include "platform/sql/sql_errors.h"
#include "platform/sql/sql_rewrite.h"
#include "platform/text/strings.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

namespace platform::sql {

namespace xb = platform::xbase;

namespace {

struct Reader {
    std::vector<Token> t;
    std::size_t i = 0;
    std::string statement;

    const Token* peek() const { return i < t.size() ? &t[i] : nullptr; }
    bool word(const char* w) {
        if (peek() && peek()->kind == TokenKind::Word && platform::same_text(peek()->text, w)) {
            ++i;
            return true;
        }
        return false;
    }
    bool punct(const char* p) {
        if (peek() && peek()->kind == TokenKind::Punct && peek()->text == p) {
            ++i;
            return true;
        }
        return false;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw SqlError(what + " in: " + platform::trim(statement));
    }
    // A name: word, "quoted" or 'quoted'; a bare name may carry an extension (NAME.DBF).
    std::string name(const char* what, bool allow_extension) {
        const Token* p = peek();
        if (!p) fail(std::string("missing ") + what);
        if (p->kind == TokenKind::QuotedName || p->kind == TokenKind::String) {
            ++i;
            return p->value;
        }
        if (p->kind != TokenKind::Word)
            fail(std::string("expected ") + what + " but found '" + p->text + "'");
        ++i;
        std::string out = p->text;
        if (allow_extension && i + 1 < t.size() && t[i].kind == TokenKind::Punct && t[i].text == "." &&
            t[i + 1].kind == TokenKind::Word) {
            out += "." + t[i + 1].text;
            i += 2;
        }
        return out;
    }
    int number(const char* what) {
        const Token* p = peek();
        if (!p || p->kind != TokenKind::Number) fail(std::string("expected a number for ") + what);
        ++i;
        return std::stoi(p->text);
    }
};

xb::FieldSpec column_spec(Reader& r, const std::string& table) {
    xb::FieldSpec f;
    f.name = r.name("a column name", false);
    const Token* p = r.peek();
    if (!p || p->kind != TokenKind::Word) r.fail("column " + f.name + " of " + table + " has no type");
    const std::string type = platform::upper_text(p->text);
    ++r.i;
    std::optional<int> width, decimals;
    if (r.punct("(")) {
        width = r.number(f.name.c_str());
        if (r.punct(",")) decimals = r.number(f.name.c_str());
        if (!r.punct(")")) r.fail("column " + f.name + ": expected ')' after its size");
    }
    if (type == "VARCHAR" || type == "CHAR" || type == "CHARACTER") {
        f.type = 'C';
        f.length = width.value_or(1);
    } else if (type == "DECIMAL" || type == "NUMERIC" || type == "NUMBER") {
        f.type = 'N';
        f.length = width.value_or(20);
        f.decimals = width ? decimals.value_or(0) : 4;
    } else if (type == "INTEGER" || type == "INT") {
        f.type = 'N';
        f.length = 11;
    } else if (type == "SMALLINT") {
        f.type = 'N';
        f.length = 6;
    } else if (type == "FLOAT" || type == "DOUBLE" || type == "REAL") {
        f.type = 'F';
        f.length = 20;
        f.decimals = 4;
    } else if (type == "DATE") {
        f.type = 'D';
    } else if (type == "BOOLEAN" || type == "LOGICAL" || type == "BIT") {
        f.type = 'L';
    } else if (type == "MEMO" || type == "BLOB" || type == "TEXT") {
        f.type = 'M';
    } else {
        r.fail("column " + f.name + " of " + table + ": type " + p->text + " is not supported");
    }
    return f;
}

std::string key_expression(const xb::DbfTable& table, const std::vector<std::string>& columns,
                           const std::string& tag) {
    std::string key;
    for (const auto& c : columns) {
        const int f = table.find_field(c);
        if (f < 0) throw SqlError("index " + tag + " on " + table.path() + ": no column " + c);
        const auto& info = table.field(f);
        std::string part = info.name;
        if (columns.size() > 1) {
            if (info.type == 'N' || info.type == 'F')
                part = "STR(" + info.name + "," + std::to_string(info.length) + "," +
                       std::to_string(info.decimals) + ")";
            else if (info.type == 'D')
                part = "DTOS(" + info.name + ")";
            else if (info.type != 'C')
                throw SqlError("index " + tag + " on " + table.path() + ": column " + c +
                               " cannot be part of a key of several columns");
        }
        key += (key.empty() ? "" : "+") + part;
    }
    return key;
}

void remove_file_any_case(const std::string& path) {
    std::error_code ec;
    const std::string found = platform::fs::resolve(path);
    std::filesystem::remove(found, ec);
}

} // namespace

std::optional<DdlStatement> parse_ddl(std::string_view sql) {
    Reader r;
    r.statement = std::string(sql);
    for (auto& tok : tokenize(sql))
        if (tok.kind != TokenKind::Space) r.t.push_back(std::move(tok));
    DdlStatement d;
    if (r.word("CREATE")) {
        if (r.word("TABLE")) {
            d.kind = DdlKind::CreateTable;
            d.table = r.name("a table name", true);
            if (!r.punct("(")) r.fail("expected '(' after the table name " + d.table);
            do {
                d.fields.push_back(column_spec(r, d.table));
            } while (r.punct(","));
            if (!r.punct(")")) r.fail("expected ')' after the columns of " + d.table);
        } else {
            d.unique = r.word("UNIQUE");
            if (!r.word("INDEX")) return std::nullopt;
            d.kind = DdlKind::CreateIndex;
            d.index_name = r.name("an index name", false);
            if (!r.word("ON")) r.fail("expected ON after the index name " + d.index_name);
            d.table = r.name("a table name", true);
            if (!r.punct("(")) r.fail("expected '(' before the columns of index " + d.index_name);
            do {
                d.index_columns.push_back(r.name("a column name", false));
                if (r.word("DESC"))
                    d.descending = true;
                else
                    r.word("ASC");
            } while (r.punct(","));
            if (!r.punct(")")) r.fail("expected ')' after the columns of index " + d.index_name);
        }
    } else if (r.word("DROP")) {
        if (r.word("TABLE")) {
            d.kind = DdlKind::DropTable;
            d.table = r.name("a table name", true);
        } else if (r.word("INDEX")) {
            // DROP INDEX table.tag, or DROP INDEX tag ON table
            d.kind = DdlKind::DropIndex;
            d.table = r.name("a table name", false);
            if (r.punct(".")) {
                d.index_name = r.name("an index name", false);
                if (platform::same_text(d.index_name, "DBF") && r.punct(".")) {
                    d.table += ".DBF";
                    d.index_name = r.name("an index name", false);
                }
            } else if (r.word("ON")) {
                d.index_name = d.table;
                d.table = r.name("a table name", true);
            } else {
                r.fail("expected table.index in DROP INDEX");
            }
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    r.punct(";");
    if (r.peek()) r.fail("unexpected '" + r.peek()->text + "' after the statement");
    return d;
}

void run_ddl(const DdlStatement& d, const std::string& path, platform::Clock* clock) {
    try {
        switch (d.kind) {
        case DdlKind::CreateTable: {
            if (std::filesystem::exists(path)) throw SqlError("table " + path + " already exists");
            auto t = xb::DbfTable::create(path, d.fields, {}, clock);
            t->flush();
            return;
        }
        case DdlKind::CreateIndex: {
            xb::OpenOptions options;
            options.share = xb::ShareMode::Exclusive;
            options.clock = clock;
            auto t = xb::DbfTable::open(path, options);
            xb::TagSpec tag;
            tag.name = d.index_name;
            tag.key_expression = key_expression(*t, d.index_columns, d.index_name);
            tag.unique = d.unique;
            tag.descending = d.descending;
            auto production = xb::open_production_index(*t);
            if (!production.status.usable) throw SqlError(production.status.problem);
            if (!production.index) {
                // A leftover index file without the table's flag is replaced.
                remove_file_any_case(xb::production_index_path(*t));
                xb::create_production_index(*t, {tag});
            } else {
                if (production.index->find_tag(d.index_name) >= 0)
                    throw SqlError("index " + d.index_name + " already exists on " + path);
                production.index->add_tag(tag);
            }
            t->flush();
            return;
        }
        case DdlKind::DropIndex: {
            xb::OpenOptions options;
            options.share = xb::ShareMode::Exclusive;
            options.clock = clock;
            auto t = xb::DbfTable::open(path, options);
            auto production = xb::open_production_index(*t);
            if (!production.index || production.index->find_tag(d.index_name) < 0)
                throw SqlError("index " + d.index_name + " does not exist on " + path);
            production.index->delete_tag(d.index_name);
            return;
        }
        case DdlKind::DropTable: {
            if (!std::filesystem::exists(path)) throw SqlError("table " + path + " does not exist");
            {
                // An exclusive open proves that nobody else has the table open.
                xb::OpenOptions options;
                options.share = xb::ShareMode::Exclusive;
                options.clock = clock;
                xb::DbfTable::open(path, options);
            }
            for (const char* ext : {".CDX", ".FPT", ".DBT", ".MDX", ".CD0"})
                remove_file_any_case(platform::fs::ChangeFileExt(path, ext));
            std::filesystem::remove(path);
            return;
        }
        }
    } catch (const SqlError&) {
        throw;
    } catch (const platform::Error& e) {
        throw SqlError(e.what());
    }
}

} // namespace platform::sql
