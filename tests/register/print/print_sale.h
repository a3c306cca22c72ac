// A small item table and open sale for the ticket and template tests: plu.dbf of the
// register's own directory made from the suite's layout, and a sale of given lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace printsale {

struct Item {
    std::string code{};
    std::string desc{};
    std::string desc2{};
    double price = 0;
    std::string ticketFile{};
};

// plu.dbf of the register's own directory (the suite's item layout) with the items.
inline void make_items(testsupport::RegisterFixture& fx, const std::vector<Item>& items) {
    fx.make_table("PLU");
    for (const Item& item : items)
        fx.add_row(fx.own, "plu.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(item.code);
            t.FieldByName("desc").SetAsString(item.desc);
            t.FieldByName("desc2").SetAsString(item.desc2);
            t.FieldByName("price").SetAsFloat(item.price);
            t.FieldByName("tck_fname").SetAsString(item.ticketFile);
        });
}

struct Line {
    std::string code{};
    double qty = 1;
    int type = 0;
    std::string tag{};
    std::string desc{};
    double amount = 0;
    bool printed = false;
};

inline void make_sale(reg::RegisterContext& context, const std::vector<Line>& lines) {
    context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
    for (const Line& l : lines) {
        shared::SaleLine line;
        auto f = line.fields();
        f.set_text("code", l.code);
        f.set_real("qty", l.qty);
        f.set_integer("type", l.type);
        f.set_text("dept", l.tag);
        f.set_text("desc", l.desc);
        f.set_real("amount", l.amount);
        f.set_integer("tax4shift", l.printed ? 1 : 0);
        context.Transaction->add_line(line);
    }
}

} // namespace printsale
