// A scan in a long sale redoes only what its changed lines cause (the receipt list's rows of
// those lines, the subtotal's line pass from the first changed line, the bytes of CURRENT.DAT
// that changed); RegisterContext::FullRecompute makes every step go over the whole sale. The
// same 200 scans (mix-and-match units that cross a price step, an item at its sale price, a
// line discount, two subtotal discounts spread over the lines before them, a voided line, a
// quantity change) rung on two freshly built demo stores, once each way, give after every key
// the same working totals, the same receipt rows and the same CURRENT.DAT, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/core/sale_state.h"
#include "register/data/record_file.h"
#include "register/sale/receipt_list.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {
namespace recompute {

// Register functions of the keys rung besides the scans.
constexpr int kLineDiscount = 2;
constexpr int kSubtotalDiscount = 3;
constexpr int kVoidLine = 6;
constexpr int kQuantityAdjust = 200;
constexpr int kSubtotalDiscountLineKind = 4;

// Items added to the store for the sale: two items of a mix-and-match group priced on the
// whole quantity (2.00 a unit up to 3 units, 1.50 up to 6, then 1.20), an item of a "3 for
// 5.00" group whose base price moves to another tax code, and an item at its sale price.
constexpr int kStepGroup = 41;
constexpr int kBaseGroup = 42;
constexpr const char* kStepItemA = "8001";
constexpr const char* kStepItemB = "8002";
constexpr const char* kBaseItem = "8101";
constexpr const char* kSaleItem = "8201";
constexpr double kStepItemPrice = 2.00;
constexpr double kSaleItemPrice = 3.99;
constexpr double kSaleItemSalePrice = 2.99;

// The lines a sale may hold on the terminal: room for the scans and the lines the other keys add.
constexpr int kMaxDetails = 320;
constexpr int kScans = 200;

struct Key {
    std::string entry;
    int function = 0; // 0: Enter
};

void PrintTo(const Key& key, std::ostream* out) {
    *out << "\"" << key.entry << "\"";
    if (key.function != 0) *out << " with function " << key.function;
}

std::string describe(const Key& key) {
    return ::testing::PrintToString(key);
}

// The keys of the sale: 200 scans and, among them, a line discount, a quantity change, a voided
// line and two subtotal discounts.
std::vector<Key> sale_keys() {
    const char* const codes[] = {"1001",    kStepItemA,     "1003", kSaleItem, "4002",     kStepItemB, "1004",
                                 kBaseItem, "712345678904", "3001", "1002",    kStepItemA, "5002"};
    std::vector<Key> keys;
    int scans = 0;
    const auto scan = [&] {
        keys.push_back({codes[static_cast<std::size_t>(scans) % std::size(codes)]});
        ++scans;
    };
    while (scans < kScans) {
        switch (scans) {
        case 9:
            keys.push_back({"$0.40", kLineDiscount}); // on the line just rung
            break;
        case 34:
            // The last line, a unit of the 3 for 5.00 group, becomes three units, priced for the
            // two more.
            keys.push_back({"3", kQuantityAdjust});
            break;
        case 45:
            keys.push_back({"", kVoidLine}); // the last line, a unit of the step group
            break;
        case 70:
            keys.push_back({"$6.00", kSubtotalDiscount});
            break;
        case 140:
            keys.push_back({"4", kSubtotalDiscount}); // 4 percent of the lines since the last
            break;
        default:
            break;
        }
        scan();
    }
    return keys;
}

// What the register shows and keeps after one key.
struct Snapshot {
    std::string totals;               // the working totals and the tax-code totals, exactly
    std::string rows;                 // the receipt list's rows and markers
    std::vector<std::uint8_t> mirror; // CURRENT.DAT
};

void append_real(std::string& out, const char* name, double value) {
    out += platform::format_c("%s=%a (%.4f)\n", name, value, value);
}

template <std::size_t N>
void append_reals(std::string& out, const char* name, const std::array<double, N>& values) {
    for (std::size_t i = 0; i < N; ++i)
        out += platform::format_c("%s[%zu]=%a (%.4f)\n", name, i, values[i], values[i]);
}

// Every working total, printed exactly.
std::string totals_text(const reg::SaleState& sale) {
    // A new working total must be printed here too.
    static_assert(sizeof(reg::WorkingTotals) == 44 * sizeof(double));
    const reg::WorkingTotals& t = sale.totals;
    std::string out;
    append_real(out, "subtotal", t.subtotal);
    append_real(out, "total", t.total);
    append_reals(out, "tax", t.tax);
    append_reals(out, "taxBase", t.taxBase);
    append_real(out, "balanceDue", t.balanceDue);
    append_real(out, "priorPayments", t.priorPayments);
    append_real(out, "tips", t.tips);
    append_real(out, "cashBack", t.cashBack);
    append_real(out, "surcharge", t.surcharge);
    append_real(out, "deposit", t.deposit);
    append_real(out, "foodStampDue", t.foodStampDue);
    append_real(out, "itemCount", t.itemCount);
    append_real(out, "savings", t.savings);
    append_real(out, "membershipYears", t.membershipYears);
    append_real(out, "pointsValue", t.pointsValue);
    append_real(out, "paymentLines", t.paymentLines);
    append_real(out, "cashChange", t.cashChange);
    append_real(out, "creditNoteChange", t.creditNoteChange);
    append_real(out, "giftCertificateChange", t.giftCertificateChange);
    append_real(out, "foodStampChange", t.foodStampChange);
    append_real(out, "exchange", t.exchange);
    append_reals(out, "tendered", t.tendered);
    append_real(out, "salesAmount", t.salesAmount);
    append_real(out, "returnsAmount", t.returnsAmount);
    append_real(out, "frequentShopperSavings", t.frequentShopperSavings);
    append_real(out, "onSaleSavings", t.onSaleSavings);
    append_real(out, "volumeSavings", t.volumeSavings);
    for (std::size_t row = 0; row < sale.taxCodeTotals.size(); ++row)
        for (std::size_t code = 0; code < sale.taxCodeTotals[row].size(); ++code)
            out += platform::format_c("taxCode[%zu][%zu]=%a (%.4f)\n", row, code,
                                      sale.taxCodeTotals[row][code], sale.taxCodeTotals[row][code]);
    return out;
}

// The receipt list's rows as the list holds them: the count, each row's height and texts, and
// the markers its refresh leaves in the context.
std::string rows_text(reg::RegisterContext& context) {
    const reg::ReceiptGridState& grid = context.ReceiptGrid;
    std::string out =
        platform::format_c("rowCount=%d selectable=%d..%d items=%d..%d lastShownLine=%d currentRow=%d\n",
                           grid.rowCount, grid.firstSelectableRow, grid.lastSelectableRow, grid.firstItemRow,
                           grid.lastItemRow, grid.lastShownLine, grid.currentRow);
    reg::TRCPTPtrObj* list = grid.list;
    if (list == nullptr) return out + "no list\n";
    out += platform::format_c("rows=%d\n", list->RowCount());
    for (int row = 0; row < list->RowCount(); ++row) {
        out += platform::format_c("row %d height %d\n", row, list->RowHeight(row));
        for (const std::string& line : list->RowLines(row))
            out += "  |" + line + "\n";
    }
    return out;
}

// One line of the sale as the transaction buffer holds it at the end: the code, quantity,
// price, amount, subtotal-discount share, kind and void flag.
struct SaleLine {
    std::string code;
    double qty = 0, price = 0, amount = 0, subdisc = 0;
    int kind = 0;
    bool voided = false;
};

struct Ringing {
    std::vector<Snapshot> steps; // after each key of sale_keys()
    std::vector<SaleLine> lines; // the sale at the end
    int lineCount = 0;
    std::string saleItemRow; // the receipt row of the first sale-price line
    std::vector<std::string> boxes;
    bool flagKept = false; // FullRecompute as set, after the start-up
};

platform::TDateTime build_time() {
    return platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);
}

// The mix-and-match groups and the items of the sale added to the freshly built store's tables.
void add_promotions(const std::string& data) {
    const platform::TDateTime first = platform::encode_date(2026, 6, 1);
    const platform::TDateTime last = platform::encode_date(2026, 6, 30);
    {
        platform::data::Table groups;
        groups.SetDatabaseName(data);
        groups.SetTableName("MIXMATCH.DBF");
        groups.Open();
        // Priced on the whole quantity (TYPE 2): the unit that reaches a step gives back what
        // the units before it paid above the step's price.
        groups.Append();
        groups.FieldByName("CODE").SetAsInteger(kStepGroup);
        groups.FieldByName("DESC").SetAsString("STEP SODAS");
        groups.FieldByName("TYPE").SetAsInteger(2);
        const std::pair<int, double> steps[] = {{3, 2.00}, {6, 1.50}, {0, 1.20}};
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            groups.FieldByName(platform::format_c("STEP_QTY%02zu", i)).SetAsInteger(steps[i].first);
            groups.FieldByName(platform::format_c("STEP_PRI%02zu", i)).SetAsFloat(steps[i].second);
        }
        groups.FieldByName("STARTDATE").SetAsDate(first);
        groups.FieldByName("ENDDATE").SetAsDate(last);
        groups.Post();
        // 3 for 5.00 (TYPE 0), the units at 2.00, capped at the base price; the base price's
        // amount is taxed under tax code 3 instead of the unit's code 1.
        groups.Append();
        groups.FieldByName("CODE").SetAsInteger(kBaseGroup);
        groups.FieldByName("DESC").SetAsString("3 FOR 5");
        groups.FieldByName("TYPE").SetAsInteger(0);
        groups.FieldByName("BASE_QTY").SetAsInteger(3);
        groups.FieldByName("BASE_PRICE").SetAsFloat(5.00);
        groups.FieldByName("UNIT_PRICE").SetAsFloat(2.00);
        groups.FieldByName("METHOD").SetAsInteger(0);
        groups.FieldByName("BASE_TC").SetAsString("3");
        groups.FieldByName("UNIT_TC").SetAsString("1");
        groups.FieldByName("STARTDATE").SetAsDate(first);
        groups.FieldByName("ENDDATE").SetAsDate(last);
        groups.Post();
        groups.Close();
    }
    platform::data::Table items;
    items.SetDatabaseName(data);
    items.SetTableName("PLU.DBF");
    items.Open();
    const auto item = [&](const char* code, const char* description, double price, const char* tax_code,
                          int group) {
        items.Append();
        items.FieldByName("CODE").SetAsString(code);
        items.FieldByName("DESC").SetAsString(description);
        items.FieldByName("DEPT").SetAsInteger(1);
        items.FieldByName("PRICE").SetAsFloat(price);
        items.FieldByName("TAX_CODE").SetAsString(tax_code);
        items.FieldByName("TYPE").SetAsInteger(0);
        if (group != 0) items.FieldByName("GROUP").SetAsInteger(group);
    };
    item(kStepItemA, "STEP SODA LEMON", kStepItemPrice, "1", kStepGroup);
    items.Post();
    item(kStepItemB, "STEP SODA LIME", kStepItemPrice, "1", kStepGroup);
    items.Post();
    item(kBaseItem, "GRANOLA BAR", 2.00, "1", kBaseGroup);
    items.Post();
    item(kSaleItem, "OAT COOKIES", kSaleItemPrice, "3", 0);
    items.FieldByName("SALE_PRICE").SetAsFloat(kSaleItemSalePrice);
    items.FieldByName("SALE_SDATE").SetAsDate(first);
    items.FieldByName("SALE_EDATE").SetAsDate(last);
    items.Post();
    items.Close();
}

// The sale's keys rung on a demo store built afresh in `store`, with the full recompute on or
// off, and what the register holds after each key.
Ringing ring(const std::string& store, bool full_recompute, const std::vector<Key>& keys) {
    Ringing run;
    testsupport::DemoTill demo(store, build_time());
    add_promotions(store + "/data");
    {
        shared::TTermTag terminal(demo.term(1), "termtag.dat");
        terminal.writepos_max_details(static_cast<std::int16_t>(kMaxDetails));
        terminal.Post();
    }
    demo.program_hosts = true;
    reg::TForm1& form = demo.open(1);
    reg::RegisterContext& context = demo.context();
    context.FullRecompute = full_recompute;
    form.Timer1Timer();
    // The first prompt after the start-up signs the cashier in on the prompt line.
    const demostore::DemoUser& cashier = demostore::demo_users()[1];
    demo.expect_sign_in_on_prompt_line(cashier.number, cashier.password);
    run.flagKept = context.FullRecompute == full_recompute;
    const std::string mirror = demo.term(1) + "/CURRENT.DAT";
    for (const Key& key : keys) {
        demo.key(key.entry, key.function);
        Snapshot snapshot;
        snapshot.totals = totals_text(context.Sale);
        snapshot.rows = rows_text(context);
        if (platform::fs::file_exists(mirror)) {
            const std::string bytes = platform::fs::read_file(mirror);
            snapshot.mirror.assign(bytes.begin(), bytes.end());
        }
        run.steps.push_back(std::move(snapshot));
    }
    if (context.Transaction) {
        const shared::TransactionBuffer& sale = *context.Transaction;
        run.lineCount = sale.line_count();
        for (int i = 0; i < run.lineCount; ++i) {
            const shared::ConstSaleFields line = sale.line(i);
            run.lines.push_back({line.text("code"), line.real("qty"), line.real("price"), line.real("amount"),
                                 line.real("subdisc"), static_cast<int>(line.integer("type")),
                                 line.integer("void") != 0});
            if (run.saleItemRow.empty() && run.lines.back().code == kSaleItem && context.ReceiptGrid.list)
                for (const std::string& text : context.ReceiptGrid.list->RowLines(i))
                    run.saleItemRow += text + "\n";
        }
    }
    run.boxes = demo.box_texts();
    return run;
}

// Where two CURRENT.DAT files first differ: the offset (the shorter file's size when one is a
// prefix of the other) and what it falls in, the file holding its one record right after the
// record file's header.
std::string first_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const auto at =
        static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    constexpr auto kFileHeader = static_cast<std::size_t>(reg::kRecordFileHeaderSize);
    constexpr std::size_t kBlockHeader = 8;
    std::string where;
    if (at < kFileHeader) {
        where = "the record file's header";
    } else if (at < kFileHeader + kBlockHeader) {
        where = "the record's block header";
    } else if (const std::size_t data = at - kFileHeader - kBlockHeader; data < shared::kSaleHeaderSize) {
        where = platform::format_c("the sale header, byte %zu", data);
    } else {
        const std::size_t in_lines = data - shared::kSaleHeaderSize;
        where = platform::format_c("line %zu, byte %zu (or the block's trailer)",
                                   in_lines / shared::kSaleLineSize, in_lines % shared::kSaleLineSize);
    }
    return platform::format_c("%zu against %zu bytes, first at offset %zu: ", a.size(), b.size(), at) + where;
}

// The first line where two texts differ, for the failure message.
std::string first_different_line(const std::string& a, const std::string& b) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end_a = a.find('\n', start), end_b = b.find('\n', start);
        const std::string line_a =
            a.substr(start, end_a == std::string::npos ? std::string::npos : end_a - start);
        const std::string line_b =
            b.substr(start, end_b == std::string::npos ? std::string::npos : end_b - start);
        if (line_a != line_b || end_a == std::string::npos || end_b == std::string::npos)
            return "incremental: \"" + line_a + "\"\nfull:        \"" + line_b + "\"";
        start = end_a + 1;
    }
}

std::string join(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts)
        out += t + "\n";
    return out;
}

TEST(DemoIncrementalSaleTest, EveryKeyLeavesWhatTheFullRecomputeLeaves) {
    const std::vector<Key> keys = sale_keys();
    testsupport::TempDir tmp;
    const Ringing incremental = ring(tmp.file("incremental"), false, keys);
    const Ringing full = ring(tmp.file("full"), true, keys);
    ASSERT_TRUE(incremental.flagKept);
    ASSERT_TRUE(full.flagKept) << "the start-up reset FullRecompute";
    ASSERT_EQ(incremental.steps.size(), keys.size());
    ASSERT_EQ(full.steps.size(), keys.size());

    // The sale is long, and what it was rung to show took effect.
    ASSERT_GE(incremental.lineCount, kScans) << join(incremental.boxes);
    const std::vector<SaleLine>& lines = incremental.lines;
    const auto count_if = [&](auto predicate) {
        return std::count_if(lines.begin(), lines.end(), predicate);
    };
    // The mix-and-match units: the unit that reaches the 1.50 step rings at 0.00 (4 x 1.50
    // less the 6.00 paid), the one past the 1.20 step gives back 0.60 and later units ring at
    // 1.20, not at the item's 2.00.
    const auto step_unit = [&](double amount) {
        return count_if([&](const SaleLine& l) {
            return (l.code == kStepItemA || l.code == kStepItemB) && l.qty == 1.0 && l.amount == amount;
        });
    };
    EXPECT_GE(step_unit(kStepItemPrice), 1);
    EXPECT_GE(step_unit(0.0), 1);
    EXPECT_GE(step_unit(-0.60), 1);
    EXPECT_GE(step_unit(1.20), 10);
    // The 3 for 5.00 group: the third unit of each three rings at 1.00.
    EXPECT_GE(count_if([](const SaleLine& l) { return l.code == kBaseItem && l.amount == 1.00; }), 3);
    // The sale price, on the line and in its receipt row.
    EXPECT_GE(
        count_if([](const SaleLine& l) { return l.code == kSaleItem && l.price == kSaleItemSalePrice; }), 10);
    EXPECT_NE(incremental.saleItemRow.find("2.99"), std::string::npos) << incremental.saleItemRow;
    EXPECT_EQ(incremental.saleItemRow.find("3.99"), std::string::npos) << incremental.saleItemRow;
    // The subtotal discounts: their lines, and their shares spread over the lines before them.
    EXPECT_EQ(count_if([](const SaleLine& l) { return l.kind == kSubtotalDiscountLineKind; }), 2);
    EXPECT_GE(
        count_if([](const SaleLine& l) { return l.kind != kSubtotalDiscountLineKind && l.subdisc != 0.0; }),
        50);
    // The quantity change and the voided line with its reversing line.
    EXPECT_EQ(count_if([](const SaleLine& l) { return l.code == kBaseItem && l.qty == 3.0; }), 1);
    EXPECT_EQ(count_if([](const SaleLine& l) { return l.voided && l.qty > 0.0; }), 1);
    EXPECT_EQ(count_if([](const SaleLine& l) { return l.voided && l.qty < 0.0; }), 1);

    // Key by key, the same totals, receipt rows and CURRENT.DAT either way.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Snapshot& a = incremental.steps[i];
        const Snapshot& b = full.steps[i];
        const std::string step = "after key " + std::to_string(i + 1) + " of " + std::to_string(keys.size()) +
                                 ", " + describe(keys[i]);
        ASSERT_TRUE(a.totals == b.totals) << "the working totals differ " << step << ":\n"
                                          << first_different_line(a.totals, b.totals);
        ASSERT_TRUE(a.rows == b.rows) << "the receipt rows differ " << step << ":\n"
                                      << first_different_line(a.rows, b.rows);
        ASSERT_FALSE(a.mirror.empty()) << "no CURRENT.DAT " << step;
        ASSERT_TRUE(a.mirror == b.mirror)
            << "CURRENT.DAT differs " << step << ": " << first_difference(a.mirror, b.mirror);
    }
}

} // namespace recompute
} // namespace
