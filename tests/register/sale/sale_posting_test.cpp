// Posting a finished sale: the terminal totals record against a golden record built entry by
// entry, the subtotal-discount spread and its isolation, departments out of range, the
// postings of each transaction type, cash back and food stamps, the day-close reset before
// the sale, cashier 99, the SALES.DAT record and its card fields, the totals lock held by
// another process, a SALES.DAT that cannot be written, and holding a sale in ONHOLD.DAT.
#include "register/sale/sale_posting.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/main_form_tables.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/sale/posting_journal.h"
#include "sale_fixture.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"

namespace {

namespace fs = platform::fs;
using platform::ui::CallKind;
using platform::ui::ModalResult;
using shared::GrandField;
using shared::StoreTagField;
using shared::TotalsField;
using Bytes = std::vector<std::uint8_t>;

// Tenders of the fixture store: 1 cash, 2 cheque, 3 a card tender whose card code starts with
// "1", 4 a card tender with code "Z", 5 food stamps, 6 an alternate currency.
constexpr int kCash = 1;
constexpr int kCheque = 2;
constexpr int kCard = 3;
constexpr int kOtherCard = 4;
constexpr int kFoodStamps = 5;
constexpr int kAltCash = 6;

// One sale line as the tests write it.
struct PostLine {
    std::string dept;
    int kind = 0;
    double amount = 0.0;
    double qty = 1.0;
    double price = 0.0; // 0: the amount
    std::string tax = "1";
    double deposit = 0.0; // hashprice
    int disctype = 0;
};

class PostingTest : public saletest::SaleTest {
protected:
    std::string terminal_dir = fx.root + "/TERM0";

    void SetUp() override {
        SaleTest::SetUp();
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(StoreTagField::TerminalDirs, terminal_dir);
        const char* names[] = {"CASH", "CHEQ", "VISA", "HOUSE", "FOOD", "US$"};
        for (int t = 1; t <= 6; ++t)
            store_text_at(StoreTagField::pay_type, t - 1, names[t - 1]);
        store_text_at(StoreTagField::pay_cc_code, kCard - 1, "1");
        store_text_at(StoreTagField::pay_cc_code, kOtherCard - 1, "Z");
        fx.set_store_number(StoreTagField::cash_type, kCash);
        fx.set_store_number(StoreTagField::cheque_type, kCheque);
        fx.set_store_number(StoreTagField::food_stamp_type, kFoodStamps);
        fx.set_store_number(StoreTagField::alt_cash_type, kAltCash);
        fx.set_store_text(StoreTagField::bottle_deposit_dept, "12");
        store_number_at(StoreTagField::prices_include_bottle_deposit2, 1, 1); // tax code 2
        context.LoadSettingsRecords();
        context.Cashier = 5;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
    }

    void store_text_at(StoreTagField field, int index, std::string_view text) {
        edit_store([&](Bytes& b) { platform::write_text(b, shared::storetag_field(field), text, index); });
    }
    void store_number_at(StoreTagField field, int index, std::int64_t value) {
        edit_store([&](Bytes& b) { platform::write_int(b, shared::storetag_field(field), value, index); });
    }
    void edit_store(const std::function<void(Bytes&)>& change) {
        const std::string path = fx.own + "/storetag.dat";
        const std::string text = fs::read_file(path);
        Bytes bytes(text.begin(), text.end());
        change(bytes);
        fx.write_file(fx.own, "storetag.dat", bytes);
    }
    void set_store(StoreTagField field, std::int64_t value) {
        fx.set_store_number(field, value);
        context.LoadSettingsRecords();
    }

    // A sale of `type`, status 1, with these lines, totals and tenders (index = tender - 1).
    void make_sale(int type, const std::vector<PostLine>& lines, double total,
                   const std::vector<std::pair<int, double>>& pays, double taxable = 0.0, double tax1 = 0.0,
                   double tax2 = 0.0) {
        shared::TransactionBuffer& sale = *context.Transaction;
        sale.new_transaction();
        const shared::SaleFields h = sale.header();
        h.set_text("posnum", "000123");
        h.set_integer("type", type);
        h.set_integer("status", 1);
        h.set_real("taxable", taxable);
        h.set_real("tax1", tax1);
        h.set_real("tax2", tax2);
        h.set_real("total", total);
        for (const auto& [tender, amount] : pays)
            h.set_real("payamoun", amount, static_cast<std::size_t>(tender - 1));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const PostLine& l = lines[i];
            const shared::SaleFields f = sale.line(static_cast<int>(i));
            f.set_text("code", "ITEM" + std::to_string(i + 1));
            f.set_text("dept", l.dept);
            f.set_integer("type", l.kind);
            f.set_text("tax", l.tax);
            f.set_real("price", l.price != 0.0 ? l.price : l.amount);
            f.set_real("qty", l.qty);
            f.set_real("amount", l.amount);
            f.set_real("hashprice", l.deposit);
            f.set_integer("disctype", l.disctype);
        }
        sale.set_line_count(static_cast<int>(lines.size()));
        context.Sale.totals.taxBase = {taxable, taxable, 0.0, 0.0};
    }

    // The acceptance sale: 30.00 in department 3 and 10.00 (a 0.10 deposit included, tax code
    // 2) in department 7, a subtotal discount of -10.00, taxes 1.50 and 2.40, paid in cash
    // (45.00 tendered, 11.10 change: the header keeps the cash net of change).
    void make_fixture_sale() {
        make_sale(
            0, {{"3", 0, 30.0}, {"7", 0, 10.0, 1.0, 0.0, "2", 0.10}, {"", 4, -10.0, 0.0, 0.0, "1", 0.0, 5}},
            33.90, {{kCash, 33.90}}, 30.0, 1.50, 2.40);
        context.Transaction->header().set_real("change", 11.10);
    }

    // The terminal totals record the fixture sale gives on zeroed totals, entry by entry.
    static Bytes golden_fixture_record() {
        Bytes image(shared::kTerminalTotalsSize, 0);
        const shared::TerminalTotals t(image);
        t.set_count(TotalsField::dept_quantity, 1.0f, 2);
        t.set_amount(TotalsField::dept_amount, 22.50, 2); // 30.00 - 7.50
        t.set_count(TotalsField::dept_quantity, 1.0f, 6);
        t.set_amount(TotalsField::dept_amount, 7.40, 6); // 10.00 - 0.10 deposit - 2.50
        t.set_count(TotalsField::dept_quantity, 1.0f, 11);
        t.set_amount(TotalsField::dept_amount, 0.10, 11); // the deposit department
        t.set_amount(TotalsField::kind0_amount, 30.0);    // 30 + 10 - 7.50 - 2.50
        t.set_amount(TotalsField::non_hash_net, 30.0);
        t.set_amount(TotalsField::net_sales, 30.0);
        t.set_amount(TotalsField::taxable, 30.0);
        t.set_count(TotalsField::subtotal_discount_count, 1.0f);
        t.set_amount(TotalsField::subtotal_discount_amount, 10.0);
        t.set_amount(TotalsField::tax1_base, 30.0);
        t.set_amount(TotalsField::tax1_positive, 1.50);
        t.set_amount(TotalsField::tax1_net, 1.50);
        t.set_amount(TotalsField::tax2_base, 30.0);
        t.set_amount(TotalsField::tax2_positive, 2.40);
        t.set_amount(TotalsField::tax2_net, 2.40);
        t.set_amount(TotalsField::sales_total, 33.90);
        t.set_count(TotalsField::tender_sales_count, 1.0f, kCash - 1);
        t.set_amount(TotalsField::tender_sales, 33.90, kCash - 1);
        t.set_count(TotalsField::completed_tender_count, 1.0f, kCash - 1);
        t.set_amount(TotalsField::completed_tender, 33.90, kCash - 1);
        t.set_amount(TotalsField::cash_in_drawer, 33.90);
        return image;
    }

    Bytes file_bytes(const std::string& name) const {
        const std::string text = fs::read_file(terminal_dir + "/" + name);
        return Bytes(text.begin(), text.end());
    }
    Bytes summary() const { return file_bytes("summary.dat"); }
    Bytes grand() const { return file_bytes("grand.dat"); }
    shared::ConstTerminalTotals totals_of(const Bytes& bytes) const {
        return shared::ConstTerminalTotals(bytes);
    }

    // The entries whose values differ, by name and element, for a readable failure.
    static std::string differences(const Bytes& actual, const Bytes& expected) {
        std::string out;
        for (const shared::BinaryField& f : shared::kTerminalTotalsFields) {
            for (std::size_t i = 0; i < f.count; ++i) {
                const double a = platform::read_real(actual, f, i);
                const double e = platform::read_real(expected, f, i);
                if (a != e)
                    out += std::string(f.name) + "[" + std::to_string(i) + "] " + std::to_string(a) +
                           " expected " + std::to_string(e) + "\n";
            }
        }
        return out;
    }

    // Every record of a record file in the terminal directory (none when it is missing).
    std::vector<Bytes> records_of(const std::string& path) {
        std::vector<Bytes> out;
        if (!fs::file_exists(path)) return out;
        reg::RecordFiles& files = fx.recordFiles;
        const int slot = files.recfile_open(path, 0, false, false, false);
        if (slot < 0) return out;
        Bytes record;
        for (int r = files.recfile_first(slot, record); r == 1; r = files.recfile_next(slot, record))
            out.push_back(record);
        files.recfile_close(slot);
        return out;
    }
    std::string sales_path() const { return terminal_dir + "/SALES.DAT"; }

    bool lock_held() const {
        fs::File other(terminal_dir + "/summary.dat", fs::OpenMode::ReadWrite);
        return other.is_locked_by_other(0, 1, fs::LockKind::Exclusive);
    }
};

// ---------------------------------------------------------------------------------------------
// The fixture sale

TEST_F(PostingTest, FixtureSaleGivesTheGoldenTerminalRecordGrandTotalsAndSalesRecord) {
    make_fixture_sale();
    ASSERT_EQ(reg::LogSale(context, false), 0);

    const Bytes golden = golden_fixture_record();
    EXPECT_EQ(differences(summary(), golden), "");
    EXPECT_TRUE(summary() == golden);
    const Bytes g = grand();
    EXPECT_EQ(shared::ConstGrandTotals(g).amount(GrandField::positive_sales), 33.90);
    EXPECT_EQ(shared::ConstGrandTotals(g).amount(GrandField::negative_sales), 0.0);
    EXPECT_EQ(shared::ConstGrandTotals(g).amount(GrandField::net_sales), 33.90);

    const std::vector<Bytes> sales = records_of(sales_path());
    ASSERT_EQ(sales.size(), 1u);
    ASSERT_EQ(sales[0].size(), 359u + 141u * 3u);
    const shared::ConstSaleFields header({sales[0].data(), shared::kSaleHeaderSize},
                                         shared::kSaleHeaderFields);
    EXPECT_EQ(header.integer("kind"), 1);
    EXPECT_EQ(header.integer("flag1"), 1);
    EXPECT_EQ(header.text("posnum"), "000123");
    EXPECT_EQ(context.SalesSinceUpload, 1);
    EXPECT_FALSE(lock_held());
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

TEST_F(PostingTest, SecondSaleAddsOntoTheFirstAndOfflineClearsFlag1) {
    make_fixture_sale();
    ASSERT_EQ(reg::LogSale(context, false), 0);
    context.OfflineFlag = 1;
    make_fixture_sale();
    ASSERT_EQ(reg::LogSale(context, false), 0);

    const Bytes s = summary();
    EXPECT_EQ(totals_of(s).amount(TotalsField::dept_amount, 2), 45.0);
    EXPECT_EQ(totals_of(s).count(TotalsField::dept_quantity, 6), 2.0f);
    EXPECT_EQ(totals_of(s).count(TotalsField::subtotal_discount_count), 2.0f);
    EXPECT_EQ(totals_of(s).amount(TotalsField::cash_in_drawer), 67.80);
    EXPECT_EQ(shared::ConstGrandTotals(grand()).amount(GrandField::net_sales), 67.80);
    const std::vector<Bytes> sales = records_of(sales_path());
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(sales[1][329], 0); // flag1: posted offline
}

// The posting record beside SALES.DAT lasts only while the sale is posted; one left there by a
// posting the start-up could not finish is kept for the next start, and the sale is posted
// without its own.
TEST_F(PostingTest, PostingRecordIsRemovedAfterThePostingAndAnotherOneIsLeftAlone) {
    const std::string record = terminal_dir + "/" + reg::kPostingRecordFileName;
    make_fixture_sale();
    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_FALSE(fs::file_exists(record));
    ASSERT_EQ(records_of(sales_path()).size(), 1u);

    testsupport::write_text_file(record, "kept from a stopped posting");
    make_fixture_sale();
    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(fs::read_file(record), "kept from a stopped posting");
    EXPECT_EQ(records_of(sales_path()).size(), 2u);
    EXPECT_EQ(shared::ConstGrandTotals(grand()).amount(GrandField::net_sales), 67.80);
}

TEST_F(PostingTest, IsolatedSubtotalDiscountGoesWholeToTheConfiguredDepartmentAndItsKind) {
    // Department 15 is a hash-plus department (TYPE 2) in the department file.
    fx.make_table("DEPT");
    reg::RecordHandle& dept = context.Handles.dept;
    dept.handle = fx.layer.bp_open("DEPT");
    ASSERT_GE(dept.handle, 0);
    dept.buffer = fx.layer.bp_alloc_record(dept.handle);
    for (const auto& [code, type] : {std::pair{3, 0}, std::pair{15, 2}}) {
        fx.layer.bp_clear_record(dept.handle, dept.buffer);
        fx.layer.view(dept.handle, dept.buffer).set_number("CODE", code);
        fx.layer.view(dept.handle, dept.buffer).set_number("TYPE", type);
        ASSERT_EQ(fx.layer.bp_append(dept.handle, dept.buffer), 1);
    }
    ASSERT_GE(fx.layer.bp_select_tag(dept.handle, "CODE"), 0);
    fx.set_store_number(StoreTagField::isolate_subtotal_discounts_regular, 1);
    set_store(StoreTagField::subtotal_discount_dept_regular, 15);

    make_fixture_sale();
    ASSERT_EQ(reg::LogSale(context, false), 0);

    const Bytes s = summary();
    const auto t = totals_of(s);
    EXPECT_EQ(t.amount(TotalsField::dept_amount, 14), -10.0);
    EXPECT_EQ(t.count(TotalsField::dept_quantity, 14), 0.0f);
    EXPECT_EQ(t.amount(TotalsField::dept_amount, 2), 30.0);
    EXPECT_EQ(t.amount(TotalsField::dept_amount, 6), 9.90);
    EXPECT_EQ(t.amount(TotalsField::kind0_amount), 40.0);
    EXPECT_EQ(t.amount(TotalsField::kind2_amount), -10.0);
    EXPECT_EQ(t.amount(TotalsField::net_sales), 30.0);
    EXPECT_EQ(t.amount(TotalsField::subtotal_discount_amount), 10.0);
}

// ---------------------------------------------------------------------------------------------
// PostDepartmentAmount

struct DepartmentAmountCase {
    const char* label;
    int department;
    int line;                // used when department is 0
    int expected_department; // 0: no department figure
    TotalsField bucket;
};

void PrintTo(const DepartmentAmountCase& c, std::ostream* out) {
    *out << c.label;
}

class PostingDepartmentAmount : public PostingTest,
                                public ::testing::WithParamInterface<DepartmentAmountCase> {};

TEST_P(PostingDepartmentAmount, DepartmentAndBucket) {
    const DepartmentAmountCase& c = GetParam();
    // Department file: 15 hash plus (TYPE 2), 16 non-hash minus (TYPE 1).
    fx.make_table("DEPT");
    reg::RecordHandle& dept = context.Handles.dept;
    dept.handle = fx.layer.bp_open("DEPT");
    ASSERT_GE(dept.handle, 0);
    dept.buffer = fx.layer.bp_alloc_record(dept.handle);
    for (const auto& [code, type] : {std::pair{15, 2}, std::pair{16, 1}, std::pair{250, 3}}) {
        fx.layer.bp_clear_record(dept.handle, dept.buffer);
        fx.layer.view(dept.handle, dept.buffer).set_number("CODE", code);
        fx.layer.view(dept.handle, dept.buffer).set_number("TYPE", type);
        ASSERT_EQ(fx.layer.bp_append(dept.handle, dept.buffer), 1);
    }
    ASSERT_GE(fx.layer.bp_select_tag(dept.handle, "CODE"), 0);
    make_sale(0, {{"", 3, -2.0, 1.0, 2.0}, {"44", 2, 3.0}}, 1.0, {});

    reg::PostDepartmentAmount(context, c.department, c.line, 2.345);
    const shared::ConstTerminalTotals t(fx.totals.totals_block());
    for (int d = 1; d <= shared::kTotalsDepartments; ++d)
        EXPECT_EQ(t.amount(TotalsField::dept_amount, d - 1), d == c.expected_department ? 2.35 : 0.0)
            << "department " << d;
    for (TotalsField f : {TotalsField::kind0_amount, TotalsField::kind1_amount, TotalsField::kind2_amount,
                          TotalsField::kind3_amount})
        EXPECT_EQ(t.amount(f), f == c.bucket ? 2.35 : 0.0) << shared::totals_field(f).name;
}

const DepartmentAmountCase kDepartmentAmountCases[] = {
    {"hash_plus_department", 15, 0, 15, TotalsField::kind2_amount},
    {"minus_department", 16, 0, 16, TotalsField::kind1_amount},
    {"department_not_in_the_file", 99, 0, 99, TotalsField::kind0_amount},
    {"department_beyond_200", 250, 0, 0, TotalsField::kind3_amount},
    {"from_a_line_without_department", 0, 0, 1, TotalsField::kind3_amount},
    {"from_a_line_with_department", 0, 1, 44, TotalsField::kind2_amount},
};

INSTANTIATE_TEST_SUITE_P(Departments, PostingDepartmentAmount, ::testing::ValuesIn(kDepartmentAmountCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Line pass cases

struct LinePassCase {
    const char* label;
    std::vector<PostLine> lines;
    // Expected department amounts (department, amount); every other department stays 0.
    std::vector<std::pair<int, double>> departments;
    std::array<double, 4> buckets; // kinds 0 to 3
};

void PrintTo(const LinePassCase& c, std::ostream* out) {
    *out << c.label;
}

class PostingLinePass : public PostingTest, public ::testing::WithParamInterface<LinePassCase> {};

TEST_P(PostingLinePass, DepartmentsAndBuckets) {
    const LinePassCase& c = GetParam();
    double total = 0.0;
    for (const PostLine& l : c.lines)
        if (l.kind <= 4) total += l.amount;
    make_sale(0, c.lines, total, {{kCash, total}});
    ASSERT_EQ(reg::LogSale(context, false), 0);

    const Bytes s = summary();
    const auto t = totals_of(s);
    std::array<double, shared::kTotalsDepartments> expected{};
    for (const auto& [d, amount] : c.departments)
        expected[static_cast<std::size_t>(d - 1)] = amount;
    for (int d = 1; d <= shared::kTotalsDepartments; ++d)
        EXPECT_EQ(t.amount(TotalsField::dept_amount, d - 1), expected[static_cast<std::size_t>(d - 1)])
            << "department " << d;
    EXPECT_EQ(t.amount(TotalsField::kind0_amount), c.buckets[0]);
    EXPECT_EQ(t.amount(TotalsField::kind1_amount), c.buckets[1]);
    EXPECT_EQ(t.amount(TotalsField::kind2_amount), c.buckets[2]);
    EXPECT_EQ(t.amount(TotalsField::kind3_amount), c.buckets[3]);
}

const LinePassCase kLinePassCases[] = {
    {"discount_as_first_line_goes_to_department_1",
     {{"", 4, -5.0, 0.0}, {"3", 0, 20.0}},
     {{1, -5.0}, {3, 20.0}},
     {15.0, 0, 0, 0}},
    {"discount_after_discount_goes_to_its_own_department",
     {{"3", 0, 20.0}, {"4", 4, -2.0, 0.0}, {"9", 4, -3.0, 0.0}},
     {{3, 18.0}, {9, -3.0}},
     {15.0, 0, 0, 0}},
    {"remainder_of_an_uneven_spread_to_the_first_line_of_the_group",
     {{"2", 0, 10.0}, {"5", 0, 10.0}, {"6", 0, 10.0}, {"", 4, -1.0, 0.0}},
     // 3.33% of each: -0.33 three times, the remaining -0.01 to department 2.
     {{2, 9.66}, {5, 9.67}, {6, 9.67}},
     {29.0, 0, 0, 0}},
    {"groups_end_at_each_discount",
     {{"2", 0, 10.0}, {"", 4, -1.0, 0.0}, {"5", 0, 20.0}, {"", 4, -4.0, 0.0}},
     {{2, 9.0}, {5, 16.0}},
     {25.0, 0, 0, 0}},
    {"department_0_and_250_move_only_their_buckets",
     {{"0", 0, 5.0}, {"250", 2, 7.0}, {"", 1, -4.0, 1.0, 4.0}},
     {},
     {5.0, -4.0, 7.0, 0}},
    {"kind_3_line_and_its_share",
     {{"8", 3, -10.0, 1.0, 10.0}, {"8", 2, 30.0}, {"", 4, -2.0, 0.0}},
     // S = 20, P = -10%: shares +1.00 (kind 3) and -3.00 (kind 2).
     {{8, 18.0}},
     {0, 0, 27.0, -9.0}},
};

INSTANTIATE_TEST_SUITE_P(Lines, PostingLinePass, ::testing::ValuesIn(kLinePassCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PostingTest, CouponsManualTaxAndDiscountedLinesHaveTheirEntries) {
    // A 12.00 item sold at 9.00 (percentage discount), coupons of both kinds, manual tax, a
    // text line and a line of kind 9.
    make_sale(0,
              {{"3", 0, 9.0, 1.0, 12.0, "1", 0.0, 1},
               {"", 6, -1.0, 0.0},
               {"", 8, -0.50, 0.0},
               {"", 7, 0.45, 0.0},
               {"X", 5, 99.0, 0.0},
               {"", 9, 77.0, 0.0}},
              7.95, {{kCash, 7.95}});
    ASSERT_EQ(reg::LogSale(context, false), 0);
    const Bytes s = summary();
    const auto t = totals_of(s);
    EXPECT_EQ(t.count(TotalsField::line_discount_count), 1.0f);
    EXPECT_EQ(t.amount(TotalsField::line_discount_amount), 3.0);
    EXPECT_EQ(t.count(TotalsField::coupon1_count), 1.0f);
    EXPECT_EQ(t.amount(TotalsField::coupon1_amount), 1.0);
    EXPECT_EQ(t.count(TotalsField::coupon2_count), 1.0f);
    EXPECT_EQ(t.amount(TotalsField::coupon2_amount), 0.50);
    EXPECT_EQ(t.amount(TotalsField::manual_tax), 0.45);
    EXPECT_EQ(t.amount(TotalsField::kind0_amount), 9.0);
    EXPECT_EQ(t.amount(TotalsField::dept_amount, 2), 9.0);
}

// ---------------------------------------------------------------------------------------------
// Transaction types

struct TypeCase {
    const char* label;
    int type;
    std::optional<TotalsField> count; // the type's own count and total
    std::optional<TotalsField> amount;
    bool booked_as_sale;
};

void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.label;
}

class PostingTypes : public PostingTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PostingTypes, CountsTotalsAndSaleBooking) {
    const TypeCase& c = GetParam();
    make_sale(c.type, {{"3", 0, 25.0}}, 25.0, {{kCash, 25.0}}, 25.0);
    ASSERT_EQ(reg::LogSale(context, false), 0);

    const Bytes s = summary();
    const auto t = totals_of(s);
    if (c.count) {
        EXPECT_EQ(t.count(*c.count), 1.0f);
        EXPECT_EQ(t.amount(*c.amount), 25.0);
    }
    const double sale = c.booked_as_sale ? 25.0 : 0.0;
    EXPECT_EQ(t.amount(TotalsField::sales_total), sale);
    EXPECT_EQ(t.amount(TotalsField::dept_amount, 2), sale);
    EXPECT_EQ(t.amount(TotalsField::taxable), sale);
    EXPECT_EQ(t.amount(TotalsField::tender_sales, kCash - 1), sale);
    EXPECT_EQ(shared::ConstGrandTotals(grand()).amount(GrandField::positive_sales), sale);
    // Completed postings of every type count their tenders.
    EXPECT_EQ(t.amount(TotalsField::completed_tender, kCash - 1), 25.0);
    EXPECT_EQ(t.amount(TotalsField::roa_tender, kCash - 1), c.type == 6 ? 25.0 : 0.0);
    const double drawer = 25.0 + (c.type == 8 ? 25.0 : 0.0) - (c.type == 9 ? 25.0 : 0.0);
    EXPECT_EQ(t.amount(TotalsField::cash_in_drawer), drawer);
}

const TypeCase kTypeCases[] = {
    {"sale_0", 0, std::nullopt, std::nullopt, true},
    {"refund_1", 1, std::nullopt, std::nullopt, true},
    {"layaway_completed_11", 11, TotalsField::layaway_completed_count, TotalsField::layaway_completed, true},
    {"return_26", 26, std::nullopt, std::nullopt, true},
    {"received_on_account_6", 6, TotalsField::roa_count, TotalsField::roa, false},
    {"paid_out_7", 7, TotalsField::paid_out_count, TotalsField::paid_out, false},
    {"float_in_8", 8, TotalsField::float_in_count, TotalsField::float_in, false},
    {"float_out_9", 9, TotalsField::float_out_count, TotalsField::float_out, false},
    {"layaway_payment_10", 10, TotalsField::layaway_payment_count, TotalsField::layaway_payment, false},
    {"special_payment_13", 13, TotalsField::special_payment_count, TotalsField::special_payment, false},
    {"no_sale_15", 15, std::nullopt, std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(Types, PostingTypes, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PostingTest, CashBackOnCardOrChequeTendersWithNegativeCash) {
    make_sale(0, {{"3", 0, 30.0}}, 30.0, {{kCard, 50.0}, {kCash, -20.0}});
    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(totals_of(summary()).amount(TotalsField::cash_back), 20.0);
    EXPECT_EQ(totals_of(summary()).amount(TotalsField::cash_in_drawer), -20.0);

    // A card whose code does not start with a digit or Y gives no cash back.
    make_sale(0, {{"3", 0, 30.0}}, 30.0, {{kOtherCard, 50.0}, {kCash, -20.0}});
    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(totals_of(summary()).amount(TotalsField::cash_back), 20.0);

    // A cheque on a received-on-account payment.
    make_sale(6, {}, 30.0, {{kCheque, 40.0}, {kCash, -10.0}});
    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(totals_of(summary()).amount(TotalsField::roa_cash_back), 10.0);
    EXPECT_EQ(totals_of(summary()).amount(TotalsField::cash_back), 20.0);
}

TEST_F(PostingTest, FoodStampsAboveTheTotalAndAlternateCurrencyAreCapped) {
    make_sale(0, {{"3", 0, 30.0}}, 30.0, {{kFoodStamps, 35.0}, {kCash, -5.0}});
    ASSERT_EQ(reg::LogSale(context, false), 0);
    auto s = summary();
    EXPECT_EQ(totals_of(s).amount(TotalsField::food_stamps), 35.0);
    EXPECT_EQ(totals_of(s).amount(TotalsField::food_stamp_excess), 5.0);
    EXPECT_EQ(totals_of(s).count(TotalsField::food_stamp_sales_count), 1.0f);
    EXPECT_EQ(totals_of(s).amount(TotalsField::food_stamp_sales), 30.0);

    make_sale(0, {{"3", 0, 30.0}}, 30.0, {{kAltCash, 40.0}, {kCash, -10.0}});
    context.Transaction->header().set_real("exchange", -2.50);
    ASSERT_EQ(reg::LogSale(context, false), 0);
    s = summary();
    EXPECT_EQ(totals_of(s).count(TotalsField::alt_cash_count), 1.0f);
    EXPECT_EQ(totals_of(s).amount(TotalsField::alt_cash), 40.0);
    EXPECT_EQ(totals_of(s).count(TotalsField::alt_cash_sales_count), 1.0f);
    EXPECT_EQ(totals_of(s).amount(TotalsField::alt_cash_sales), 30.0);
    EXPECT_EQ(totals_of(s).amount(TotalsField::exchange), -2.50);
}

TEST_F(PostingTest, NegativeSaleTotalGoesToTheNegativeGrandTotal) {
    make_sale(1, {{"3", 1, -12.0, -1.0, 12.0}}, -12.0, {{kCash, -12.0}});
    ASSERT_EQ(reg::LogSale(context, false), 0);
    make_sale(0, {{"3", 0, 20.0}}, 20.0, {{kCash, 20.0}});
    ASSERT_EQ(reg::LogSale(context, false), 0);
    const Bytes g = grand();
    EXPECT_EQ(shared::ConstGrandTotals(g).amount(GrandField::positive_sales), 20.0);
    EXPECT_EQ(shared::ConstGrandTotals(g).amount(GrandField::negative_sales), 12.0);
    EXPECT_EQ(shared::ConstGrandTotals(g).amount(GrandField::net_sales), 8.0);
}

// ---------------------------------------------------------------------------------------------
// Day close, cashier 99, pre-authorization

TEST_F(PostingTest, ClosedDayResetsTheTotalsBeforeTheSaleOnlyWhileOnline) {
    set_store(StoreTagField::support_network_offline, 1);
    // Totals of the closed day.
    Bytes old_day(shared::kTerminalTotalsSize, 0);
    shared::TerminalTotals(old_day).set_amount(TotalsField::cash_in_drawer, 500.0);
    shared::TerminalTotals(old_day).set_amount(TotalsField::dept_amount, 80.0, 2);
    fx.write_file(terminal_dir, "summary.dat", old_day);
    fs::write_file(terminal_dir + "/QVMCLOSE.DAT", "CLOSED 2026-06-15\r\n");

    context.OfflineFlag = 1;
    make_fixture_sale();
    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(totals_of(summary()).amount(TotalsField::dept_amount, 2), 102.50);
    EXPECT_EQ(fs::read_file(terminal_dir + "/QVMCLOSE.DAT"), "CLOSED 2026-06-15\r\n");

    fx.write_file(terminal_dir, "summary.dat", old_day);
    context.OfflineFlag = 0;
    make_fixture_sale();
    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(differences(summary(), golden_fixture_record()), "");
    EXPECT_EQ(fs::read_file(terminal_dir + "/QVMCLOSE.DAT"), "OPEN\r\n 2026-06-15\r\n");
}

TEST_F(PostingTest, Cashier99WritesNothingAndTakesNoLock) {
    const Bytes summary_before = summary();
    const Bytes grand_before = grand();
    fs::File holder(terminal_dir + "/summary.dat", fs::OpenMode::ReadWrite);
    ASSERT_TRUE(holder.try_lock(0, 1, fs::LockKind::Exclusive));
    context.Cashier = 99;
    make_fixture_sale();
    const std::int64_t start = fx.clock.ticks_ms();

    EXPECT_EQ(reg::LogSale(context, false), reg::kLogSaleNotRecorded);
    EXPECT_EQ(fx.clock.ticks_ms(), start);
    EXPECT_FALSE(fs::file_exists(sales_path()));
    EXPECT_TRUE(summary() == summary_before);
    EXPECT_TRUE(grand() == grand_before);
    EXPECT_EQ(context.Transaction->header().integer("kind"), 0);
    EXPECT_TRUE(fx.ui.calls().empty());
}

// A fine line of the sale: the fines its customer was charged are paid once the sale is
// posted; a voided sale posts and pays none.
TEST_F(PostingTest, RentalFinesOfThePostedSaleArePaidAndAVoidedSalePaysNone) {
    fx.set_store_text(StoreTagField::fines_product_code, "FINES");
    context.LoadSettingsRecords();
    fx.make_table("RENTALS", fx.sharedData);
    fx.add_row(fx.sharedData, "RENTALS.DBF", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("DVD1");
        t.FieldByName("custcode").SetAsString("C1");
        t.FieldByName("fine").SetAsFloat(2.5);
    });
    auto paid = [&] {
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("RENTALS.DBF");
        t.Open();
        const std::string mark = platform::trim(t.FieldByName("paid").AsString());
        t.Close();
        return mark;
    };
    reg::main_form_tables(context).FinesApplied.CreateTable();
    reg::AddCustomerFine(context, "000123", "C1", 2.5);

    make_fixture_sale();
    context.Transaction->line(0).set_text("code", "FINES");
    context.Transaction->header().set_integer("type", 19);
    EXPECT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(paid(), "");

    make_fixture_sale();
    context.Transaction->line(0).set_text("code", "FINES");
    EXPECT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(paid(), "P");
    context.SaleTables.reset();
}

TEST_F(PostingTest, CompletedPreAuthorizationIsNotPostedAgain) {
    make_fixture_sale();
    context.Transaction->header().set_integer("authed", 5);
    EXPECT_EQ(reg::LogSaleUnlessPreAuth(context, false), 0);
    EXPECT_FALSE(fs::file_exists(sales_path()));
    context.Transaction->header().set_integer("authed", 3);
    EXPECT_EQ(reg::LogSaleUnlessPreAuth(context, false), 0);
    EXPECT_EQ(records_of(sales_path()).size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Card fields of the written record

struct CardHostCase {
    const char* label;
    int network_service;
    bool mercury;
};

void PrintTo(const CardHostCase& c, std::ostream* out) {
    *out << c.label;
}

class PostingCardFields : public PostingTest, public ::testing::WithParamInterface<CardHostCase> {};

TEST_P(PostingCardFields, NoHiddenDigitInTheClearAndTheBufferUnchanged) {
    const CardHostCase& c = GetParam();
    terminal(shared::TermTagField::network_service, c.network_service);
    std::array<std::uint8_t, shared::kCardKeySize> key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i * 7 + 3);
    context.CardCipher = shared::CardFieldCipher(key);
    make_fixture_sale();
    context.Transaction->set_card_number(context.CardCipher, "4506123456781234");
    context.Transaction->set_card_expiry(context.CardCipher, "12/29");
    const std::string stored_number = context.Transaction->header().text("cardnum");
    const std::string stored_expiry = context.Transaction->header().text("expiry");

    ASSERT_EQ(reg::LogSale(context, false), 0);
    const std::vector<Bytes> sales = records_of(sales_path());
    ASSERT_EQ(sales.size(), 1u);
    const shared::ConstSaleFields written({sales[0].data(), shared::kSaleHeaderSize},
                                          shared::kSaleHeaderFields);
    const std::string number = written.text("cardnum");
    const std::string expiry = written.text("expiry");
    EXPECT_EQ(number.find("45061234"), std::string::npos) << number;
    EXPECT_EQ(number.find("12345678"), std::string::npos) << number;
    EXPECT_EQ(expiry.find("12"), std::string::npos) << expiry;
    EXPECT_EQ(expiry.find("29"), std::string::npos) << expiry;
    if (c.mercury) {
        EXPECT_EQ(number, "************1234");
        EXPECT_EQ(expiry, "****");
    } else {
        EXPECT_EQ(number, stored_number);
        EXPECT_EQ(expiry, stored_expiry);
        EXPECT_EQ(context.CardCipher.reveal(shared::CardField::Number, number), "4506123456781234");
    }
    // The buffer keeps its own stored form.
    EXPECT_EQ(context.Transaction->header().text("cardnum"), stored_number);
    EXPECT_EQ(context.Transaction->header().text("expiry"), stored_expiry);
}

const CardHostCase kCardHostCases[] = {
    {"no_host", 0, false},
    {"card_driver", 5, false},
    {"mercury", 94, true},
    {"mercury_alternate", 95, true},
};

INSTANTIATE_TEST_SUITE_P(Hosts, PostingCardFields, ::testing::ValuesIn(kCardHostCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// The totals lock held by another process, and files that cannot be written

class PostingLockTest : public PostingTest {
protected:
    testsupport::ChildProcess locker;

    void hold_lock() {
        locker.start(testsupport::helper_path("TOTALS_LOCKER"), {terminal_dir + "/summary.dat"});
        ASSERT_EQ(locker.read_line(), "locked");
    }
    void release_lock() {
        ASSERT_TRUE(locker.write_line("release"));
        ASSERT_EQ(locker.read_line(), "released");
    }
    // While the register waits for the lock: the clock moves on, and the helper releases the
    // lock once `after_ms` have passed since the first wait of the call.
    void release_after(std::int64_t after_ms) {
        const std::int64_t start = fx.clock.ticks_ms();
        fx.totals.lock_wait = [this, start, after_ms, released = false](int ms) mutable {
            fx.clock.sleep_ms(ms);
            if (!released && fx.clock.ticks_ms() - start >= after_ms) {
                release_lock();
                released = true;
            }
        };
    }
};

TEST_F(PostingLockTest, WaitsOnTheClockAndPostsWhenReleasedWithin30Seconds) {
    hold_lock();
    release_after(12000);
    make_fixture_sale();
    const std::int64_t start = fx.clock.ticks_ms();

    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_GE(fx.clock.ticks_ms() - start, 12000);
    EXPECT_LT(fx.clock.ticks_ms() - start, reg::kTotalsLockTimeoutMs);
    EXPECT_EQ(differences(summary(), golden_fixture_record()), "");
    EXPECT_EQ(records_of(sales_path()).size(), 1u);
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

TEST_F(PostingLockTest, HeldPast30SecondsRetryWaitsAgainAndPosts) {
    hold_lock();
    release_after(45000);
    fx.ui.expect(ModalResult::Retry);
    make_fixture_sale();

    ASSERT_EQ(reg::LogSale(context, false), 0);
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(fx.totals.totals_path()), std::string::npos) << boxes[0].text;
    EXPECT_NE(fx.totals.totals_path().find("summary.dat"), std::string::npos);
    EXPECT_EQ(boxes[0].buttons, platform::ui::buttons::RetryCancel);
    EXPECT_EQ(differences(summary(), golden_fixture_record()), "");
}

TEST_F(PostingLockTest, HeldPast30SecondsCancelWritesTheSaleWithoutTheTotals) {
    hold_lock();
    const Bytes summary_before = summary();
    const Bytes grand_before = grand();
    fx.ui.expect(ModalResult::Cancel);
    make_fixture_sale();
    const std::int64_t start = fx.clock.ticks_ms();

    EXPECT_EQ(reg::LogSale(context, false), reg::kLogSaleFailed);
    EXPECT_GE(fx.clock.ticks_ms() - start, reg::kTotalsLockTimeoutMs);
    EXPECT_TRUE(summary() == summary_before);
    EXPECT_TRUE(grand() == grand_before);
    const std::vector<Bytes> sales = records_of(sales_path());
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0].size(), 359u + 141u * 3u);
    EXPECT_TRUE(logged("LogSale: totals lock not had"));
    EXPECT_EQ(fx.ui.calls_of(CallKind::Error).size(), 1u); // the Retry/Cancel box only
}

TEST_F(PostingTest, UnwritableSalesFileGivesTheErrorBoxAndStillCountsTheTotals) {
    testsupport::make_dirs(sales_path()); // a folder where the file should be
    make_fixture_sale();

    EXPECT_EQ(reg::LogSale(context, false), reg::kLogSaleFailed);
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("SALES.DAT"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(differences(summary(), golden_fixture_record()), "");
    EXPECT_FALSE(lock_held());
}

TEST_F(PostingTest, FailingPostingStepIsLoggedBoxedAndTheTotalsStillWritten) {
    // The department file's handle names no open file: looking up the isolated discount's
    // department raises in the middle of the line pass.
    context.Handles.dept.handle = 7;
    fx.set_store_number(StoreTagField::isolate_subtotal_discounts_regular, 1);
    set_store(StoreTagField::subtotal_discount_dept_regular, 15);
    make_fixture_sale();

    EXPECT_EQ(reg::LogSale(context, false), reg::kLogSaleFailed);
    EXPECT_TRUE(logged("LogSale exception: record layer: handle 7"));
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("handle 7"), std::string::npos) << boxes[0].text;
    // What was posted before the failure is written back, the sale is in SALES.DAT and the
    // lock is released.
    EXPECT_EQ(totals_of(summary()).amount(TotalsField::completed_tender, kCash - 1), 33.90);
    EXPECT_EQ(totals_of(summary()).amount(TotalsField::dept_amount, 2), 30.0);
    EXPECT_EQ(records_of(sales_path()).size(), 1u);
    EXPECT_FALSE(lock_held());
    context.Handles.dept.handle = -1;
}

TEST_F(PostingTest, TotalsWriteFailureIsBoxedAndTheLockReleased) {
    // The record in memory loses its size, so summary.dat cannot be written back whole (the
    // write then keeps the lock).
    const reg::TotalsUpdate result =
        reg::UpdateTotals(context, [&](const shared::TerminalTotals&, const shared::GrandTotals&) {
            EXPECT_TRUE(lock_held());
            fx.totals.totals_block().resize(10);
        });
    EXPECT_EQ(result, reg::TotalsUpdate::WriteFailed);
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(fx.totals.totals_path()), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(lock_held());
    fx.totals.totals_block().resize(reg::kTotalsBytes);
}

TEST_F(PostingTest, ChangeThatRaisesReleasesTheLockWithoutWriting) {
    const Bytes before = summary();
    EXPECT_THROW(reg::UpdateTotals(context,
                                   [&](const shared::TerminalTotals& t, const shared::GrandTotals&) {
                                       t.set_amount(TotalsField::roa, 99.0);
                                       throw platform::Error("stop");
                                   }),
                 platform::Error);
    EXPECT_FALSE(lock_held());
    EXPECT_TRUE(summary() == before);
}

// ---------------------------------------------------------------------------------------------
// A posting stopped part way (the crash-point hook ends the program as the fatal-exit
// handler does in tests, leaving the files as a stopped register leaves them) and finished by
// the start-up's recovery: the sale once in SALES.DAT and the totals as one posting makes them.

using PostingStop = platform::FatalExitRequested;

reg::PostingPoint stop_point_wanted = reg::PostingPoint::BeforeRecord;

// The program ends at the point (as the fatal-exit handler ends it in tests).
void stop_posting(reg::PostingPoint point, int) {
    if (point == stop_point_wanted) throw platform::FatalExitRequested(1, "stopped while posting");
}

struct StopCase {
    const char* name;
    reg::PostingPoint point;
    bool recorded; // the posting record had begun
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

const StopCase kStopCases[] = {
    {"before_the_record", reg::PostingPoint::BeforeRecord, false},
    {"record_written", reg::PostingPoint::RecordWritten, true},
    {"sale_appended_not_marked", reg::PostingPoint::SaleAppended, true},
    {"sale_marked", reg::PostingPoint::SaleMarked, true},
    {"totals_written_not_marked", reg::PostingPoint::TotalsWritten, true},
    {"before_the_record_is_removed", reg::PostingPoint::BeforeRemove, true},
};

class PostingStopTest : public PostingTest, public ::testing::WithParamInterface<StopCase> {
protected:
    void TearDown() override {
        reg::SetPostingCrashHook(nullptr);
        PostingTest::TearDown();
    }
};

TEST_P(PostingStopTest, RecoveryFinishesThePostingOnce) {
    make_fixture_sale();
    stop_point_wanted = GetParam().point;
    reg::SetPostingCrashHook(stop_posting);
    EXPECT_THROW(reg::LogSale(context, false), PostingStop);
    reg::SetPostingCrashHook(nullptr);
    EXPECT_FALSE(lock_held());
    const std::string record = terminal_dir + "/" + reg::kPostingRecordFileName;
    ASSERT_EQ(fs::file_exists(record), GetParam().recorded);

    EXPECT_EQ(reg::RecoverPosting(context), GetParam().recorded ? 1 : 0);
    EXPECT_FALSE(fs::file_exists(record));
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
    if (!GetParam().recorded) {
        EXPECT_TRUE(records_of(sales_path()).empty());
        EXPECT_TRUE(summary() == Bytes(shared::kTerminalTotalsSize, 0));
        return;
    }
    const std::vector<Bytes> sales = records_of(sales_path());
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(shared::ConstSaleFields({sales[0].data(), shared::kSaleHeaderSize}, shared::kSaleHeaderFields)
                  .text("posnum"),
              "000123");
    EXPECT_EQ(differences(summary(), golden_fixture_record()), "");
    EXPECT_EQ(shared::ConstGrandTotals(grand()).amount(GrandField::net_sales), 33.90);
    // Nothing is left to finish at the next start.
    EXPECT_EQ(reg::RecoverPosting(context), 0);
    EXPECT_EQ(records_of(sales_path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Points, PostingStopTest, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PostingStopTest, ASalesFileNotToBeHadKeepsTheRecordForTheNextStart) {
    make_fixture_sale();
    stop_point_wanted = reg::PostingPoint::RecordWritten;
    reg::SetPostingCrashHook(stop_posting);
    EXPECT_THROW(reg::LogSale(context, false), PostingStop);
    reg::SetPostingCrashHook(nullptr);
    const std::string record = terminal_dir + "/" + reg::kPostingRecordFileName;

    testsupport::make_dirs(sales_path()); // a folder where the file should be
    EXPECT_EQ(reg::RecoverPosting(context), -1);
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("SALES.DAT"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("next start"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(fs::file_exists(record));
    EXPECT_TRUE(summary() == Bytes(shared::kTerminalTotalsSize, 0)) << "nothing goes on without the sale";

    fs::remove_file(sales_path(), fs::OnFailure::Report);
    std::filesystem::remove(sales_path());
    EXPECT_EQ(reg::RecoverPosting(context), 1);
    EXPECT_FALSE(fs::file_exists(record));
    EXPECT_EQ(records_of(sales_path()).size(), 1u);
    EXPECT_EQ(differences(summary(), golden_fixture_record()), "");
}

// ---------------------------------------------------------------------------------------------
// Holding a sale

TEST_F(PostingTest, HoldAppendsTheRecordToOnHold) {
    make_fixture_sale();
    EXPECT_EQ(reg::HoldTransaction(context), 0);
    make_sale(0, {{"3", 0, 5.0}}, 5.0, {});
    EXPECT_EQ(reg::HoldTransaction(context), 0);

    EXPECT_EQ(reg::OnHoldFilePath(context), reg::path_join(terminal_dir, "ONHOLD.DAT"));
    const std::vector<Bytes> held = records_of(terminal_dir + "/ONHOLD.DAT");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].size(), 359u + 141u * 3u);
    EXPECT_EQ(held[1].size(), 359u + 141u);
    EXPECT_EQ(held[0][0], 1);
    EXPECT_EQ(held[0][1], 0);
    EXPECT_TRUE(summary() == Bytes(shared::kTerminalTotalsSize, 0)); // holding posts nothing
    EXPECT_FALSE(fs::file_exists(sales_path()));
}

TEST_F(PostingTest, UnwritableOnHoldGivesTheBoxAfter30SecondsAndKeepsTheSale) {
    testsupport::make_dirs(terminal_dir + "/ONHOLD.DAT");
    make_fixture_sale();
    const std::int64_t start = fx.clock.ticks_ms();

    EXPECT_EQ(reg::HoldTransaction(context), -1);
    EXPECT_GE(fx.clock.ticks_ms() - start, reg::kHoldRetryMs);
    EXPECT_LT(fx.clock.ticks_ms() - start, reg::kHoldRetryMs + 2 * reg::kHoldRetryPauseMs);
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("ONHOLD.DAT"), std::string::npos) << boxes[0].text;
}

TEST_F(PostingTest, OnHoldLiesInTheWorkingDirectoryWithOfflineSupport) {
    set_store(StoreTagField::support_network_offline, 1);
    make_fixture_sale();
    EXPECT_EQ(reg::HoldTransaction(context), 0);
    EXPECT_EQ(records_of(fx.term + "/ONHOLD.DAT").size(), 1u);
}

} // namespace
