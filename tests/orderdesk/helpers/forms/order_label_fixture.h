// What the order label tests share: a store with the order, item and group tables, the tax
// settings (tax code 1: 5 % and 7 % included in prices; tax code 2: the same rates added to
// prices), kilograms as the weight unit and an optional deposit department, and the
// accessors a label dialog reads over them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orderdesk/helpers/data/order_fields.h"
#include "platform/data/field.h"
#include "shared/settings/storetag.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"

namespace orderdesk_test {

using Row = std::map<std::string, std::string>;

class OrderLabelTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PDETAILS", "PORDERS", "DEPT", "STYLE", "SIZE", "COLOUR", "WIDTH", "VOLDISC", "VENDOR",
                     "CATEGORY", "FAMILY", "SUBDEPT"});
    }

    // The item table from its layout (without PLU_DESC when asked).
    void make_items(bool with_plu_desc = true) {
        if (with_plu_desc) {
            make_tables({"PLU"});
            return;
        }
        shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/PLU.DEF");
        ASSERT_TRUE(layout.ok());
        std::vector<platform::xbase::FieldSpec> fields;
        for (const shared::TableField& f : layout.layout().table_fields)
            if (f.name != "PLU_DESC") fields.push_back({f.name, f.type, f.width, f.decimals});
        make_custom_table("PLU", fields, {{"CODE", "CODE"}});
    }

    void write_store(int deposit_dept = 0) {
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        for (int code : {1, 2}) {
            store.writetax_rate(0, code - 1, 5);
            store.writetax_rate(1, code - 1, 7);
            store.writetax_included_pricing2(code - 1, code == 1);
            store.writeprices_include_bottle_deposit2(code - 1, false);
        }
        store.writebottle_deposit_dept(static_cast<std::int16_t>(deposit_dept));
        store.writeDefault_uom(2);
        ASSERT_TRUE(store.Post());
    }

    void add(const std::string& table, const Row& row) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [name, value] : row) {
            platform::data::Field* f = t.FindField(name);
            ASSERT_NE(f, nullptr) << table << " has no " << name;
            f->SetAsString(value);
        }
        t.Post();
    }

    // Opens the tables and accessors a dialog reads: the order (on its first row), its lines
    // (index PONUM) and the items with the store's tax settings.
    void open_all() {
        orders = open("PORDERS.DBF", "PONUM");
        lines = open("PDETAILS.DBF", "PONUM");
        plu = open("PLU.DBF", "CODE");
        order_fields = std::make_unique<orderdesk::TPOrdersTablefields>(orders.get(), orders.get());
        line_fields = std::make_unique<orderdesk::TPDetailsTablefields>(lines.get(), lines.get());
        item_fields = std::make_unique<bo::TPLU_Tablefields>(plu.get(), plu.get());
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        item_fields->LoadTaxInfo(&store);
    }

    std::unique_ptr<bo::TOrvantaTable> orders, lines, plu;
    std::unique_ptr<orderdesk::TPOrdersTablefields> order_fields;
    std::unique_ptr<orderdesk::TPDetailsTablefields> line_fields;
    std::unique_ptr<bo::TPLU_Tablefields> item_fields;
};

} // namespace orderdesk_test
