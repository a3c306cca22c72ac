// Saving, loading and deleting orders: a special order saved on terminal 2 and loaded on
// terminal 5 through the store's own table layouts, field kinds that differ between stores
// (optional columns, logical or number columns), a header or line row that cannot be
// written, cashier 99, deleting one order among others, and the time texts.
#include "register/sale/order_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "order_fixture.h"
#include "platform/data/table.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/tender_facts.h"
#include "shared/sale/card_field_cipher.h"

namespace {

using platform::data::Table;
using platform::ui::CallKind;
using shared::TotalsField;

// Line fields an order row keeps, with the table's own widths for the texts.
const char* const kKeptLineFields[] = {
    "code", "desc",  "hashprice", "pts_item", "dept",   "type",     "stock",  "tax",      "gst",
    "pst",  "price", "qty",       "saleqty",  "discount", "disctype", "amount", "clerk", "nondisc",
    "orig_amt", "keydatrec", "scale_uom",
};

class OrderTablesTest : public ordertest::OrderTest {
protected:
    void make_schema_tables() { fx.make_tables({"SPECIAL", "SPECDETS"}, fx.sharedData); }
};

TEST_F(OrderTablesTest, SavedOnTerminal2LoadsOnTerminal5WithEveryLineField) {
    make_schema_tables();
    make_sale();
    context.Transaction->set_card_number(context.CardCipher, "4111111111111111");
    context.Transaction->set_card_expiry(context.CardCipher, "1229");
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    ASSERT_EQ(reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines), 0);

    // The rows, SALES.DAT and the totals.
    EXPECT_EQ(row_count("special.dbf"), 1);
    EXPECT_EQ(row_count("specdets.dbf"), 3);
    header.First();
    EXPECT_EQ(header.FieldByName("posnum").AsString(), "000123");
    EXPECT_EQ(header.FieldByName("reference").AsString(), "000123");
    EXPECT_EQ(header.FieldByName("type").AsInteger(), 3);
    EXPECT_EQ(header.FieldByName("status").AsInteger(), 2);
    EXPECT_EQ(header.FieldByName("time").AsString(), "1403") << "the saving moment without the prompt";
    EXPECT_EQ(header.FieldByName("payments").AsFloat(), 0.0);
    EXPECT_DOUBLE_EQ(header.FieldByName("balance").AsFloat(), 39.38);
    EXPECT_DOUBLE_EQ(header.FieldByName("payamoun01").AsFloat(), 5.0);
    EXPECT_TRUE(header.FieldByName("empl_sale").AsBoolean());
    const std::string card = header.FieldByName("cardnum").AsString();
    EXPECT_EQ(card.find("411111"), std::string::npos) << card;
    EXPECT_EQ(header.FieldByName("expiry").AsString().find("12"), std::string::npos);
    const std::vector<ordertest::Bytes> sales = sales_records();
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(header_of(sales[0]).integer("type"), 3);
    EXPECT_EQ(header_of(sales[0]).integer("status"), 2);
    EXPECT_EQ(header_of(sales[0]).integer("line_count"), 3);
    EXPECT_EQ(totals_count(TotalsField::special_created_count), 1.0f);
    EXPECT_DOUBLE_EQ(totals_amount(TotalsField::special_created), 39.38);
    EXPECT_EQ(totals_count(TotalsField::layaway_created_count), 0.0f);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"print 0,0", "labels"}));

    // Loaded on terminal 5 the next day.
    const shared::TransactionBuffer saved = *context.Transaction;
    set_terminal(5);
    fx.clock.advance_ms(86400000);
    context.Transaction->new_transaction();
    header.First();
    EXPECT_EQ(reg::LoadOrder(context, header, lines), 3);
    const shared::TransactionBuffer& loaded = *context.Transaction;
    ASSERT_EQ(loaded.line_count(), 3);
    for (int i = 0; i < 3; ++i) {
        for (const char* name : kKeptLineFields) {
            const shared::SaleField& f = shared::sale_line_field(name);
            if (f.type == shared::SaleFieldType::Text)
                EXPECT_EQ(loaded.line(i).text(name), saved.line(i).text(name)) << name << " of line " << i;
            else if (f.type == shared::SaleFieldType::Double || f.type == shared::SaleFieldType::Float)
                EXPECT_DOUBLE_EQ(loaded.line(i).real(name), saved.line(i).real(name)) << name << " of line " << i;
            else
                EXPECT_EQ(loaded.line(i).integer(name), saved.line(i).integer(name)) << name << " of line " << i;
        }
        EXPECT_EQ(loaded.line(i).integer("approver"), 0) << "the authorizing user is not kept";
    }
    const shared::ConstSaleFields h = loaded.header();
    EXPECT_EQ(h.integer("terminal"), 5);
    EXPECT_EQ(h.integer("store"), 4);
    EXPECT_EQ(h.integer("type"), 3);
    EXPECT_EQ(h.integer("status"), 2);
    EXPECT_EQ(h.text("custname"), "Carter Jane");
    EXPECT_DOUBLE_EQ(h.real("total"), 39.38);
    EXPECT_DOUBLE_EQ(h.real("payamoun", 1), 5.0);
    EXPECT_EQ(h.integer("empl_sale"), 1);
    EXPECT_EQ(h.integer("flag2"), 1);
    EXPECT_EQ(h.integer("date"), shared::sale_day_number(fx.clock.now()));
    EXPECT_EQ(h.time("time"), platform::encode_time(14, 3, 0)) << "four digits load as hours and minutes";
    EXPECT_EQ(loaded.card_number(context.CardCipher), saved.card_number(context.CardCipher));
    EXPECT_EQ(context.Sale.lineCount, 3);
    EXPECT_EQ(context.Sale.posnumText, "000123");
}

// Stores whose order tables differ: the optional columns and the kinds of disctype and
// scale_uom.
struct FieldKindCase {
    const char* name;
    bool servArea;
    bool employeeSale;
    const char* disctypeColumn;
    const char* scaleColumn;
    int disctypeBack;  // disctype 9 saved
    int scaleUomBack;  // scale_uom 1 saved; the terminal's scale unit is 3
    int serviceAreaBack; // area 7 saved
};

void PrintTo(const FieldKindCase& c, std::ostream* out) {
    *out << c.name;
}

const FieldKindCase kFieldKindCases[] = {
    {"all_number_columns", true, true, "numeric(2,0)", "numeric(2,0)", 9, 1, 7},
    {"logical_columns", true, true, "logical", "logical", 1, 3, 7},
    {"no_optional_columns", false, false, "numeric(2,0)", "numeric(2,0)", 9, 1, 7},
    {"text_columns", false, true, "varchar(2)", "varchar(1)", 9, 1, 7},
};

class OrderFieldKindTest : public OrderTablesTest, public ::testing::WithParamInterface<FieldKindCase> {};

TEST_P(OrderFieldKindTest, RoundTripsInTheTablesOwnKinds) {
    const FieldKindCase& c = GetParam();
    make_order_tables("special.dbf", "specdets.dbf", {c.servArea, c.employeeSale, c.disctypeColumn, c.scaleColumn});
    fx.set_terminal_number(shared::TermTagField::scale_uom, 3);
    context.LoadSettingsRecords();
    make_sale();
    context.Transaction->line(0).set_integer("disctype", 9);
    context.Transaction->line(0).set_integer("scale_uom", 1);
    reg::SetSaleServiceArea(context, 7);
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    ASSERT_EQ(reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines), 0);
    EXPECT_TRUE(fx.ui.calls_of(CallKind::Error).empty()) << fx.ui.transcript();
    EXPECT_EQ(reg::SaleServiceArea(context), c.servArea ? 0 : 7) << "moved into ServArea when the table has it";

    context.Transaction->new_transaction();
    header.First();
    ASSERT_EQ(reg::LoadOrder(context, header, lines), 3);
    const shared::TransactionBuffer& loaded = *context.Transaction;
    EXPECT_EQ(loaded.line(0).integer("disctype"), c.disctypeBack);
    EXPECT_EQ(loaded.line(0).integer("scale_uom"), c.scaleUomBack);
    EXPECT_EQ(loaded.line(1).integer("disctype"), 1);
    EXPECT_EQ(loaded.line(0).text("dept"), "3");
    EXPECT_EQ(loaded.line(2).text("desc"), "Deliver Friday");
    EXPECT_EQ(loaded.header().integer("empl_sale"), c.employeeSale ? 1 : 0);
    EXPECT_EQ(reg::SaleServiceArea(context), c.serviceAreaBack);
}

INSTANTIATE_TEST_SUITE_P(Stores, OrderFieldKindTest, ::testing::ValuesIn(kFieldKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderTablesTest, HeaderRowThatFailsLeavesNoLinesAndNoCount) {
    fx.make_tables({"SPECDETS"}, fx.sharedData); // no special.dbf
    make_sale();
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    EXPECT_EQ(reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines), 0);
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(boxes.size(), 1u) << fx.ui.transcript();
    EXPECT_EQ(boxes[0].text.rfind("Header : ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(row_count("specdets.dbf"), 0);
    EXPECT_EQ(totals_count(TotalsField::special_created_count), 0.0f);
    EXPECT_EQ(host->steps.back(), "labels");
}

TEST_F(OrderTablesTest, LineRowThatFailsIsShownAndTheOrderStillCounted) {
    fx.make_tables({"LAYAWAY"}, fx.sharedData); // no laydets.dbf
    make_sale();
    reg::TTableLayaway header(fx.settings);
    reg::TTableLayDets lines(fx.settings);
    EXPECT_EQ(reg::SaveOrder(context, reg::kLayawayKind, header, lines), 0);
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(boxes.size(), 1u) << fx.ui.transcript();
    EXPECT_EQ(boxes[0].text.rfind("repeat except b ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(row_count("layaway.dbf"), 1);
    header.First();
    EXPECT_EQ(header.FieldByName("type").AsInteger(), 2);
    EXPECT_EQ(totals_count(TotalsField::layaway_created_count), 1.0f);
    EXPECT_DOUBLE_EQ(totals_amount(TotalsField::layaway_created), 39.38);
    EXPECT_EQ(totals_count(TotalsField::special_created_count), 0.0f);
}

TEST_F(OrderTablesTest, Cashier99SavesNothingButStillPrints) {
    make_schema_tables();
    make_sale();
    context.Cashier = 99;
    fx.set_store_number(shared::StoreTagField::special_copies, 2);
    context.LoadSettingsRecords();
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    EXPECT_EQ(reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines), 0);
    EXPECT_EQ(row_count("special.dbf"), 0);
    EXPECT_EQ(row_count("specdets.dbf"), 0);
    EXPECT_TRUE(sales_records().empty());
    EXPECT_EQ(totals_count(TotalsField::special_created_count), 0.0f);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"print 0,0", "print 1,0", "labels"}));
}

TEST_F(OrderTablesTest, PrintingFollowsTheTerminalSettings) {
    make_schema_tables();
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    // The totals block only; then nothing at all but the kitchen copy and the labels.
    fx.set_terminal_number(shared::TermTagField::disable_special_order_auto_print, 1);
    fx.set_terminal_number(shared::TermTagField::remote_printer, 4);
    context.LoadSettingsRecords();
    make_sale("000201");
    reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"totals to screen", "kitchen copy", "labels"}));
    host->steps.clear();
    fx.set_terminal_number(shared::TermTagField::special_order_exclusivity, 1);
    context.LoadSettingsRecords();
    make_sale("000202");
    reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"kitchen copy", "labels"}));
}

TEST_F(OrderTablesTest, DeleteRemovesOnlyThatOrdersRows) {
    make_schema_tables();
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    for (const char* posnum : {"000301", "000302", "000303"}) {
        make_sale(posnum);
        reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines);
    }
    ASSERT_EQ(row_count("specdets.dbf"), 9);
    header.SetIndexName("POSNUM");
    ASSERT_TRUE(find_key(header, "000302"));
    reg::DeleteOrder(context, header, lines);
    EXPECT_EQ(row_count("special.dbf"), 2);
    EXPECT_EQ(row_count("specdets.dbf"), 6);
    EXPECT_FALSE(find_key(header, "000302"));
    ASSERT_TRUE(find_key(header, "000303"));
    context.Transaction->new_transaction();
    EXPECT_EQ(reg::LoadOrder(context, header, lines), 3);
}

TEST_F(OrderTablesTest, LoadThatFailsClearsTheSaleAndAnswers0) {
    fx.make_tables({"SPECIAL"}, fx.sharedData); // no specdets.dbf
    make_sale();
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines);
    header.First();
    EXPECT_EQ(reg::LoadOrder(context, header, lines), 0);
    EXPECT_EQ(context.Transaction->line_count(), 0);
    EXPECT_EQ(context.Transaction->header().text("posnum"), "");
    EXPECT_FALSE(context.Sale.open);
    EXPECT_TRUE(logged("LoadOrder except"));
}

struct TimeTextCase {
    const char* text;
    int hours, minutes, seconds;
};

void PrintTo(const TimeTextCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class OrderTimeTextTest : public ::testing::TestWithParam<TimeTextCase> {};

TEST_P(OrderTimeTextTest, Parses) {
    const TimeTextCase& c = GetParam();
    std::uint8_t h = 99, m = 99, s = 99;
    reg::ParseTimeText(c.text, h, m, s);
    EXPECT_EQ(h, c.hours);
    EXPECT_EQ(m, c.minutes);
    EXPECT_EQ(s, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Texts, OrderTimeTextTest,
                         ::testing::Values(TimeTextCase{"140309", 14, 3, 9}, TimeTextCase{"1403", 14, 3, 0},
                                           TimeTextCase{"14030912", 14, 3, 9}, TimeTextCase{"14030", 0, 0, 0},
                                           TimeTextCase{"", 0, 0, 0}, TimeTextCase{"ab0309", 0, 0, 0}));

} // namespace
