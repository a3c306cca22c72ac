// Small .DBF fixtures for the local-SQL tests: a table made from field specs and rows of
// texts (empty text = blank field), with an optional production index.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sql/sql_session.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

namespace sqltest {

namespace xb = platform::xbase;

// Rows give one text per field: C as text, N as a number, D as YYYYMMDD, L as T/F; "" blank;
// a leading '*' on the first value marks the record deleted.
inline void make_table(const std::string& path, const std::vector<xb::FieldSpec>& fields,
                       const std::vector<std::vector<std::string>>& rows,
                       const std::vector<xb::TagSpec>& tags = {}) {
    auto t = xb::DbfTable::create(path, fields);
    for (const auto& row : rows) {
        t->blank_buffer();
        bool deleted = false;
        for (std::size_t i = 0; i < row.size(); ++i) {
            std::string v = row[i];
            if (i == 0 && !v.empty() && v[0] == '*') {
                deleted = true;
                v.erase(0, 1);
            }
            if (v.empty()) continue;
            const int f = static_cast<int>(i);
            switch (fields[i].type) {
            case 'N':
            case 'F':
                t->set_double(f, std::stod(v));
                break;
            case 'D':
                t->set_date(f, platform::encode_date(std::stoi(v.substr(0, 4)), std::stoi(v.substr(4, 2)),
                                                     std::stoi(v.substr(6, 2))));
                break;
            case 'L':
                t->set_logical(f, v == "T");
                break;
            default:
                t->set_text(f, v);
            }
        }
        t->append();
        if (deleted) t->mark_deleted();
    }
    if (!tags.empty()) xb::create_production_index(*t, tags);
    t->flush();
}

// Runs a select and answers its rows as texts ("NULL" for null), columns joined by '|'.
inline std::vector<std::string>
rows_of(platform::sql::SqlSession& session, const std::string& sql, const std::string& dir = {},
        const std::vector<std::pair<std::string, platform::sql::SqlValue>>& params = {}) {
    auto st = session.prepare(sql, dir);
    st->bind_all([&](const std::string& name) -> std::optional<platform::sql::SqlValue> {
        for (const auto& [n, v] : params)
            if (platform::same_text(n, name)) return v;
        return std::nullopt;
    });
    std::vector<std::string> out;
    std::vector<platform::sql::SqlValue> values;
    std::int64_t recno = 0;
    while (st->next_row(values, recno)) {
        std::string line;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) line += "|";
            const auto& v = values[i];
            if (std::holds_alternative<std::monostate>(v))
                line += "NULL";
            else if (auto* n = std::get_if<std::int64_t>(&v))
                line += std::to_string(*n);
            else if (auto* d = std::get_if<double>(&v)) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", *d);
                line += buf;
            } else
                line += std::get<std::string>(v);
        }
        out.push_back(line);
    }
    session.release_tables();
    return out;
}

inline std::int64_t exec(platform::sql::SqlSession& session, const std::string& sql,
                         const std::string& dir = {},
                         const std::vector<std::pair<std::string, platform::sql::SqlValue>>& params = {}) {
    auto st = session.prepare(sql, dir);
    st->bind_all([&](const std::string& name) -> std::optional<platform::sql::SqlValue> {
        for (const auto& [n, v] : params)
            if (platform::same_text(n, name)) return v;
        return std::nullopt;
    });
    const auto n = st->execute();
    session.release_tables();
    return n;
}

} // namespace sqltest
