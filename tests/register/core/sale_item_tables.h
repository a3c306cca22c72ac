// Small item, department, customer and province tables for the tests of the item look-ups,
// the tax table, the line tags and the tobacco tracking: tables made column by column with the
// local SQL engine (so a test can leave a column out), rows appended through a plain table,
// float fields of the store record, a sale of given lines and the day's diagnostic log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/core/diagnostic_log.h"
#include "register/data/settings_files.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace saleitems {

using platform::data::Table;

// Every column an item of these tests may have.
inline const std::vector<std::string> kItemColumns = {
    "code varchar(16)",     "dept numeric(4,0)",       "price numeric(9,2)",     "a_price numeric(9,2)",
    "b_price numeric(9,2)", "c_price numeric(9,2)",    "d_price numeric(9,2)",   "e_price numeric(9,2)",
    "f_price numeric(9,2)", "g_price numeric(9,2)",    "h_price numeric(9,2)",   "i_price numeric(9,2)",
    "j_price numeric(9,2)", "bottle_dep numeric(7,2)", "tax_code varchar(2)",    "sale_price numeric(9,2)",
    "sale_sdate date",      "sale_edate date",         "event_code varchar(10)", "org_price numeric(9,2)",
    "serial_ numeric(2,0)", "tobacco_wt numeric(9,2)"};

inline void sql(testsupport::RegisterFixture& fx, const std::string& statement) {
    platform::data::Query q(&fx.clock);
    q.SQL().Add(statement);
    q.ExecSQL();
}

// directory/file with the columns and an index tag on one column.
inline void create_table(testsupport::RegisterFixture& fx, const std::string& directory,
                         const std::string& file, const std::vector<std::string>& columns,
                         const std::string& tag, const std::string& key_column) {
    std::string list;
    for (const std::string& c : columns)
        list += (list.empty() ? "" : ", ") + c;
    const std::string path = "'" + directory + "/" + file + "'";
    sql(fx, "create table " + path + " (" + list + ")");
    sql(fx, "create index " + tag + " on " + path + " (" + key_column + ")");
}

// plu.dbf of the register's own directory: kItemColumns without `dropped` (names), with
// `replaced` column definitions put in place of the columns of the same name.
inline void make_items(testsupport::RegisterFixture& fx, std::initializer_list<std::string_view> dropped = {},
                       std::initializer_list<std::string_view> replaced = {}) {
    std::vector<std::string> columns;
    for (const std::string& column : kItemColumns) {
        const std::string name = column.substr(0, column.find(' '));
        if (std::find(dropped.begin(), dropped.end(), name) != dropped.end()) continue;
        std::string definition = column;
        for (std::string_view r : replaced)
            if (r.substr(0, r.find(' ')) == name) definition = std::string(r);
        columns.push_back(definition);
    }
    create_table(fx, fx.own, "plu.dbf", columns, "code", "code");
}

inline void add_item(testsupport::RegisterFixture& fx, const std::function<void(Table&)>& fill) {
    fx.add_row(fx.own, "plu.dbf", fill);
}

// dept.dbf of the register's own directory.
inline void make_departments(testsupport::RegisterFixture& fx) {
    create_table(fx, fx.own, "dept.dbf", {"code numeric(4,0)", "name varchar(30)", "taxcode varchar(2)"},
                 "CODE", "code");
}

inline void add_department(testsupport::RegisterFixture& fx, int code, std::string_view taxcode) {
    fx.add_row(fx.own, "dept.dbf", [&](Table& t) {
        t.FieldByName("code").SetAsInteger(code);
        t.FieldByName("taxcode").SetAsString(taxcode);
    });
}

// customer.dbf of the store's shared directory, with the extra columns.
inline void make_customers(testsupport::RegisterFixture& fx, const std::vector<std::string>& extra) {
    std::vector<std::string> columns = {"code varchar(16)", "lastname varchar(20)"};
    columns.insert(columns.end(), extra.begin(), extra.end());
    create_table(fx, fx.sharedData, "customer.dbf", columns, "CODE", "code");
}

inline void add_customer(testsupport::RegisterFixture& fx, const std::function<void(Table&)>& fill) {
    fx.add_row(fx.sharedData, "customer.dbf", fill);
}

// province.dbf of the store's shared directory.
inline void make_provinces(testsupport::RegisterFixture& fx) {
    create_table(fx, fx.sharedData, "province.dbf",
                 {"code varchar(3)", "tax1rate numeric(7,3)", "tax2rate numeric(7,3)",
                  "tax3rate numeric(7,3)", "tax4rate numeric(7,3)", "compound logical"},
                 "code", "code");
}

inline void add_province(testsupport::RegisterFixture& fx, std::string_view code, double r1, double r2,
                         double r3, double r4, bool compound) {
    fx.add_row(fx.sharedData, "province.dbf", [&](Table& t) {
        t.FieldByName("code").SetAsString(code);
        t.FieldByName("tax1rate").SetAsFloat(r1);
        t.FieldByName("tax2rate").SetAsFloat(r2);
        t.FieldByName("tax3rate").SetAsFloat(r3);
        t.FieldByName("tax4rate").SetAsFloat(r4);
        t.FieldByName("compound").SetAsBoolean(compound);
    });
}

// storetag.dat of the register's data directory, changed in place (made when missing).
inline void edit_store(testsupport::RegisterFixture& fx,
                       const std::function<void(std::vector<std::uint8_t>&)>& change) {
    const std::string path = fx.own + "/storetag.dat";
    std::vector<std::uint8_t> bytes(reg::kRegStoreTagBytes, 0);
    if (platform::fs::file_exists(path)) {
        const std::string data = platform::fs::read_file(path);
        std::copy_n(data.begin(), std::min(data.size(), bytes.size()), bytes.begin());
    }
    change(bytes);
    platform::fs::write_file(path, std::string(bytes.begin(), bytes.end()));
}

inline void set_store_real(testsupport::RegisterFixture& fx, shared::StoreTagField field, double value,
                           std::size_t index = 0) {
    edit_store(fx, [&](auto& b) { platform::write_real(b, shared::storetag_field(field), value, index); });
}

inline void set_store_int(testsupport::RegisterFixture& fx, shared::StoreTagField field, std::int64_t value,
                          std::size_t index = 0) {
    edit_store(fx, [&](auto& b) { platform::write_int(b, shared::storetag_field(field), value, index); });
}

// A store-record field of the context's record in memory.
inline double store_real(const reg::RegisterContext& context, shared::StoreTagField field,
                         std::size_t index = 0) {
    return platform::read_real(context.settings().store_block(), shared::storetag_field(field), index);
}

// One line of a sale: code, quantity, kind, tag, description, host-done and voided marks.
struct Line {
    Line(std::string code_, double qty_ = 1.0, int type_ = 0, std::string tag_ = {}, std::string desc_ = {},
         int done_ = 0, int voided_ = 0)
        : code(std::move(code_)), qty(qty_), type(type_), tag(std::move(tag_)), desc(std::move(desc_)),
          done(done_), voided(voided_) {}
    std::string code;
    double qty;
    int type;
    std::string tag;
    std::string desc;
    int done;
    int voided;
};

// A new open sale holding the lines.
inline void make_sale(reg::RegisterContext& context, const std::vector<Line>& lines) {
    context.Transaction = std::make_unique<shared::TransactionBuffer>(500);
    for (const Line& l : lines) {
        shared::SaleLine line;
        auto f = line.fields();
        f.set_text("code", l.code);
        f.set_real("qty", l.qty);
        f.set_integer("type", l.type);
        // The tag is written byte for byte: a 4-character tag fills the field without a zero.
        const shared::SaleField& tag = shared::sale_line_field("dept");
        std::copy_n(l.tag.begin(), std::min<std::size_t>(l.tag.size(), tag.width),
                    f.bytes().begin() + tag.offset);
        f.set_text("desc", l.desc);
        f.set_integer("stock", l.done);
        f.set_integer("void", l.voided);
        context.Transaction->add_line(line);
    }
}

// The day's diagnostic log of the fixture (the fixture's clock stands on 15 June 2026).
inline std::string diagnostic_log(testsupport::RegisterFixture& fx) {
    fx.context.CloseDiagnosticLog();
    const std::string path = fx.term + "/ZuzLog20260615.txt";
    return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
}

} // namespace saleitems
