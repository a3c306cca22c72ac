// Tests of the summary's department and product totals over tables and transaction records
// built in code: where subtotal discounts, coupons and deposits go, the lines that never
// count, the tax back-out adding up to the net total, the three department layouts, the
// clerk and cashier summaries, the product section's options and a failing work table.
#include "register/print/summary_totals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/print/terminal_summary.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/settings/systag_layout.h"
#include "summary_fixture.h"

namespace {

using platform::data::Table;
using summarytest::Line;
using summarytest::Record;
using summarytest::S;
using summarytest::T;

// Department look-up from a list; item look-up on the record layer's item file.
class totals_Host : public print_RecordingHost {
public:
    explicit totals_Host(reg::RegisterContext& context) : context_(context) {}
    // Returns 1 only when the seek finds the code. The key is passed in the item record buffer, so
    // the buffer is cleared first to leave nothing of the previous item beside CODE. It needs
    // open_items() to have opened the file and selected the CODE index; while the file is closed,
    // no item is found.
    int load_product(std::string_view code) override {
        reg::RecordHandle& items = context_.Handles.items;
        if (!items.open()) return 0;
        reg::BpLayer& layer = context_.layer();
        layer.bp_clear_record(items.handle, items.buffer);
        layer.view(items.handle, items.buffer).set_text("CODE", code);
        return layer.bp_seek(items.handle, items.buffer) == 1 ? 1 : 0;
    }
    // Numbers are compared, not text, so "0007" and "7" find the same entry. Text without a
    // leading number becomes 0. When the number isn't listed, out is left as it was.
    bool FindDepartment(std::string_view code, Department& out) override {
        const auto found = departments.find(std::atoi(std::string(code).c_str()));
        if (found == departments.end()) return false;
        out = found->second;
        return true;
    }
    // Tests fill this through the fixture's host pointer. It is separate from the rows that dept()
    // puts into dept.dbf, so a test can give the two sources different names and see which one is
    // printed.
    std::map<int, Department> departments;

private:
    reg::RegisterContext& context_;
};

// Text beyond 255 characters is cut off; the 40-column report lines stay well below that.
std::string totals_printf(const char* format, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// "label ... :  qty       amount" of the department section.
std::string totals_row(const std::string& label, double qty, double amount) {
    // With the label padded to 20 columns the line has 20 + 2 + 5 + 1 + 12 = 40 columns.
    // Quantities are rounded to whole numbers.
    return totals_printf("%s :%5.0f %12.2f", reg::PadLabel(label, 20).c_str(), qty, amount);
}
std::string totals_product(const std::string& label, double qty, double amount) {
    // Also 40 columns, but split differently: 25 for the label, 4 for the quantity and 8 for the
    // amount. A product line therefore never equals one made by totals_row().
    return totals_printf("%s :%4.0f %8.2f", reg::PadLabel(label, 25).c_str(), qty, amount);
}
// The separator and both headings don't go through PadLabel(): their first 22 columns cover the
// label and colon, and the literal text fills the other 18.
const std::string kTotalsSeparator = totals_printf("%22s ----   ----------", "");
const std::string kTotalsHeading = totals_printf("%-22.22s", "Department Sales") + "  Qty       Amount";
const std::string kTotalsProductHeading = totals_printf("%-22.22s", "Product Sales") + "      Qty   Amount";

// Offers two ways into the totals. apply() hands one record straight to a SummaryTotals, after
// which dept_amount() and item_amount() read the result; report() runs a whole TerminalSummary
// over SALES.DAT, which sales() must have written, and collects the printed lines. Settings,
// departments and items have to be in place before either call, because both build a new
// SummaryTotals from the context.
class totals_Test : public summarytest::SummaryTest {
protected:
    // The system text is set before LoadSettingsRecords() so that the context sees it. DEPT, USER
    // and PLU are made here for dept(), user() and item() to add rows to. SUBDEPT is not, which
    // leaves the sub-department layout off until a test calls sub_depts().
    totals_Test() {
        fx.set_system_text(shared::SysTagField::multi_user, "Y"); // the item file is open twice
        context.LoadSettingsRecords();
        host = std::make_shared<totals_Host>(context);
        context.PrintingHost = host;
        fx.make_tables({"DEPT", "USER", "PLU"});
    }
    // Only tests that called open_items() have a file to close. This body runs before the base
    // fixture is torn down, while the context and its record layer still exist.
    ~totals_Test() override {
        if (context.Handles.items.open()) context.layer().bp_close(context.Handles.items.handle);
    }

    // clerk_total marks the department for a breakdown by clerk in the department section.
    void dept(int code, const std::string& name, bool clerk_total = false) {
        fx.add_row(fx.own, "dept.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsInteger(code);
            t.FieldByName("name").SetAsString(name);
            t.FieldByName("clerktot").SetAsBoolean(clerk_total);
        });
    }
    void user(int number, const std::string& name) {
        fx.add_row(fx.own, "user.dbf", [&](Table& t) {
            t.FieldByName("user").SetAsInteger(number);
            t.FieldByName("name").SetAsString(name);
        });
    }
    // A sub_dept of 0 leaves the item without a sub-department, as with G1 in the sub-department
    // layout test.
    void item(const std::string& code, const std::string& desc, int sub_dept = 0,
              const std::string& desc2 = {}) {
        fx.add_row(fx.own, "plu.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("desc").SetAsString(desc);
            t.FieldByName("desc2").SetAsString(desc2);
            t.FieldByName("sub_dept").SetAsInteger(sub_dept);
        });
    }
    // load_product() seeks by code, so the CODE index has to be selected here, and it works on the
    // record buffer allocated for this handle. The file stays open until the fixture's destructor
    // closes it.
    void open_items() {
        reg::BpLayer& layer = context.layer();
        reg::RecordHandle& items = context.Handles.items;
        items.handle = layer.bp_open("PLU");
        ASSERT_GE(items.handle, 0);
        items.buffer = layer.bp_alloc_record(items.handle);
        layer.bp_select_index(items.handle, layer.bp_tag_index(items.handle, "CODE"));
    }
    // Once this table and its index exist, SubDeptTotals() is on; the rows supply the printed
    // names.
    void sub_depts(const std::vector<std::pair<int, std::string>>& list) {
        fx.make_table("SUBDEPT");
        for (const auto& [code, name] : list)
            fx.add_row(fx.own, "subdept.dbf", [&](Table& t) {
                t.FieldByName("code").SetAsInteger(code);
                t.FieldByName("name").SetAsString(name);
            });
    }
    // The context takes the new value through LoadSettingsRecords(). A test that sets several
    // fields through fx directly can reload once after the last one.
    void store_number(S field, std::int64_t value) {
        fx.set_store_number(field, value);
        context.LoadSettingsRecords();
    }
    void store_text(S field, const std::string& text) {
        fx.set_store_text(field, text);
        context.LoadSettingsRecords();
    }

    // One sale applied straight to a new window's totals.
    reg::SummaryTotals& apply(const Record& record, int clerk_filter = -1) {
        // Every call starts from zero: the clerk filter test applies the same record twice and
        // expects 7 the second time, not 4 + 7. The record is converted anew as well, since
        // ApplySale() writes into the lines it is given.
        totals = std::make_unique<reg::SummaryTotals>(context);
        sale = std::make_unique<shared::TransactionBuffer>(buffer_of(record));
        totals->ApplySale(*sale, clerk_filter);
        return *totals;
    }
    // Keys are department numbers padded to four digits. The -999 tells a missing entry from one
    // whose amount is 0. apply() must have run first, as totals is null until then.
    double dept_amount(const std::string& key) const {
        const auto& list = totals->DeptTotals();
        const auto found = list.find(key);
        return found == list.end() ? -999 : found->second.amount;
    }
    // Keys are item codes. Lines without a code are filed under D and the department, such as
    // D0007, and bottle deposits under BD.
    double item_amount(const std::string& key) const {
        const auto& list = totals->ItemTotals();
        const auto found = list.find(key);
        return found == list.end() ? -999 : found->second.amount;
    }

    // A screen report of SALES.DAT with the totals attached; the department section's lines
    // from its heading to its closing total.
    std::vector<std::string> report(int clerk = -1, int cashier = -1) {
        // A test may build several reports, and has() and after() must see only the latest one.
        lines.clear();
        reg::TerminalSummary summary(context);
        // A new totals object for each report keeps the sales of one out of the next. It is
        // attached before BuildReport() and outlives that call.
        reg::SummaryTotals window_totals(context);
        reg::AttachSummaryTotals(summary, window_totals);
        summary.memoLine = [&](std::string_view text) { lines.emplace_back(text); };
        summary.clerkFilter = clerk;
        summary.cashierFilter = cashier;
        // ASSERT_TRUE would not compile in a function that returns a value, so a failed build is
        // recorded here and the search below still runs.
        EXPECT_TRUE(summary.BuildReport(false));
        const auto first = std::find(lines.begin(), lines.end(), kTotalsHeading);
        if (first == lines.end()) return {};
        // The closing total is recognised by its padded label and colon at the start of the line.
        // Subtotals such as " Total", "Regular Dept Total" or "Total 3 Produce" don't start this
        // way, so the section isn't cut short at them. If the heading or the closing total is
        // missing, the result is empty.
        const std::string end = reg::PadLabel("Total", 20) + " :";
        auto last =
            std::find_if(first, lines.end(), [&](const std::string& l) { return l.rfind(end, 0) == 0; });
        if (last == lines.end()) return {};
        return {first, last + 1};
    }
    bool has(const std::string& text) const {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // The result starts with the matching line itself and runs to the end of the report; it is
    // empty when the line is missing.
    std::vector<std::string> after(const std::string& text) const {
        const auto found = std::find(lines.begin(), lines.end(), text);
        return found == lines.end() ? std::vector<std::string>{}
                                    : std::vector<std::string>(found, lines.end());
    }

    // Shared with context.PrintingHost, so departments added here are seen by the next report.
    std::shared_ptr<totals_Host> host;
    std::unique_ptr<reg::SummaryTotals> totals;
    // Kept after apply() so that a test can look at what ApplySale() wrote into the lines.
    std::unique_ptr<shared::TransactionBuffer> sale;
    std::vector<std::string> lines;
};

// ---- The breakdown ----

TEST_F(totals_Test, SubtotalDiscountAndCouponsGoToTheirDepartments) {
    // Only the first line carries a department. The type 4 discount goes to department 7, the type
    // 6 coupon to 8 and the type 8 coupon to 9, and 10 - 2 - 1 - 0.5 gives the header's 6.5. The
    // type 6 line has quantity 0 and still counts because its amount isn't 0.
    store_number(S::subtotal_discount_dept_regular, 7);
    store_text(S::coupon1_dept, "8");
    store_text(S::coupon2_dept, "9");
    apply({.net = 6.5,
           .lines = {{.amount = 10, .code = "A1", .dept = "3", .stock = 1},
                     {.type = 4, .amount = -2},
                     {.type = 6, .amount = -1, .qty = 0},
                     {.type = 8, .amount = -0.5, .code = "CPN"}}});
    EXPECT_DOUBLE_EQ(dept_amount("0003"), 10);
    EXPECT_DOUBLE_EQ(dept_amount("0007"), -2);
    EXPECT_DOUBLE_EQ(dept_amount("0008"), -1);
    EXPECT_DOUBLE_EQ(dept_amount("0009"), -0.5);
    EXPECT_DOUBLE_EQ(item_amount("A1"), 10);
    EXPECT_DOUBLE_EQ(item_amount("D0007"), -2) << "no item code: D and the department";
    EXPECT_DOUBLE_EQ(item_amount("D0008"), -1);
    EXPECT_DOUBLE_EQ(item_amount("CPN"), -0.5);
    // The report's copy of the lines took the department and the posting mark.
    EXPECT_EQ(sale->line(1).text("dept"), "7");
    // The line went in with mark 0, with which an item line is skipped as not posted; ApplySale()
    // puts 2 in its place.
    EXPECT_EQ(sale->line(1).integer("stock"), 2);
    EXPECT_EQ(sale->line(3).text("dept"), "9");
}

// The line is 2 pieces for 5.20 with a unit deposit of 0.10. deptAmount is what stays with the
// line's own department and item, depositAmount what is filed under department 20 and item key BD.
struct totals_DepositCase {
    const char* name;
    const char* depositDept;
    bool included; // prices of tax code 1 include the deposit
    double deptAmount;
    double depositAmount; // -999: no deposit entry
};
// GoogleTest finds this function by the parameter's type and shows the case name in its messages
// instead of the raw bytes.
void PrintTo(const totals_DepositCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test, so
// the helpers of totals_Test stay usable.
class totals_DepositTest : public totals_Test, public ::testing::WithParamInterface<totals_DepositCase> {};

TEST_P(totals_DepositTest, DepositIsPostedUnderTheDepositDepartment) {
    const totals_DepositCase& c = GetParam();
    store_text(S::bottle_deposit_dept, c.depositDept);
    // The index is the tax code, the same 1 that the line carries in its tax text.
    context.Taxes.bottleDepositIncluded[1] = c.included ? 1 : 0;
    apply({.net = 5.2,
           .lines = {{.amount = 5.2,
                      .qty = 2,
                      .code = "MILK",
                      .dept = "3",
                      .stock = 1,
                      .tax = "1",
                      .deposit = 0.1}}});
    // With the deposit included, 2 x 0.10 is taken out of 5.20 and leaves 5.00. On top of the
    // price, the 5.20 stays whole and 0.20 is filed beside it. Without a deposit department
    // nothing is split off, even though the price includes the deposit.
    EXPECT_DOUBLE_EQ(dept_amount("0003"), c.deptAmount);
    EXPECT_DOUBLE_EQ(item_amount("MILK"), c.deptAmount);
    EXPECT_DOUBLE_EQ(dept_amount("0020"), c.depositAmount);
    EXPECT_DOUBLE_EQ(item_amount("BD"), c.depositAmount);
    // The case without a deposit department has no 0020 entry, and at() would throw.
    if (c.depositAmount != -999) {
        EXPECT_DOUBLE_EQ(totals->DeptTotals().at("0020").qty, 2) << "the line's quantity";
    }
}

// The last argument names the tests after the name field. GoogleTest needs these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, totals_DepositTest,
                         ::testing::Values(totals_DepositCase{"IncludedInPrice", "20", true, 5.0, 0.2},
                                           totals_DepositCase{"OnTopOfPrice", "20", false, 5.2, 0.2},
                                           totals_DepositCase{"NoDepositDepartment", "", true, 5.2, -999}),
                         [](const auto& info) { return std::string(info.param.name); });

// Six lines go in and only A1 may come out. Counting the others too would give department 3 a
// total of 4 + 2 + 20 + 1 + 9 = 36.
TEST_F(totals_Test, TipsSurchargeCashBackAndUnpostedLinesNeverCount) {
    store_text(S::tips_product_code, "TIP");
    // The cash-back and surcharge codes are put into the record in memory from tillpoint.INI.
    const std::span<std::uint8_t> record(context.StoreSettings, reg::kRegStoreTagBytes);
    // These writes come after store_text() because that call loads the settings records again.
    platform::write_bytes(record, shared::storetag_field(S::cashback_product_code), "CASHBK");
    platform::write_bytes(record, shared::storetag_field(S::surcharge_product_code), "SURCH");
    apply({.net = 4,
           .lines = {{.amount = 4, .code = "A1", .dept = "3", .stock = 1},
                     {.amount = 2, .code = "TIP", .dept = "3", .stock = 1},
                     {.amount = 20, .code = "CASHBK", .dept = "3", .stock = 1},
                     {.amount = 1, .code = "SURCH", .dept = "3", .stock = 1},
                     {.amount = 9, .code = "X9", .dept = "3", .stock = 0},              // not posted
                     {.amount = 0, .qty = 0, .code = "X8", .dept = "3", .stock = 1}}}); // nothing
    EXPECT_DOUBLE_EQ(dept_amount("0003"), 4);
    // The exact size also rules out entries with amount 0, such as one for X8.
    EXPECT_EQ(totals->ItemTotals().size(), 1u);
    EXPECT_EQ(totals->ItemTotals().count("A1"), 1u);
}

// The filter is compared with the clerk of each line; the record's own clerk keeps its default of
// 1 here. With -1 the lines of both clerks count. The filtered 4 isn't adjusted to the header's
// net of 7.
TEST_F(totals_Test, ClerkFilterKeepsOnlyThatClerksLines) {
    const Record record{.net = 7,
                        .lines = {{.amount = 4, .code = "A1", .dept = "3", .stock = 1, .clerk = 5},
                                  {.amount = 3, .code = "A2", .dept = "3", .stock = 1, .clerk = 6}}};
    apply(record, 5);
    EXPECT_DOUBLE_EQ(dept_amount("0003"), 4);
    apply(record, -1);
    EXPECT_DOUBLE_EQ(dept_amount("0003"), 7);
}

// The lines are the same in all cases and only the net total differs, so each case sets how many
// cents have to be spread.
struct totals_BackOutCase {
    const char* name;
    double net; // the header's net total
};
void PrintTo(const totals_BackOutCase& c, std::ostream* os) {
    *os << c.name;
}

class totals_BackOutTest : public totals_Test, public ::testing::WithParamInterface<totals_BackOutCase> {};

// Rates 5 % and 7 % on tax code 1 with tax-included prices; tax code 2 is plain. The lines:
// 11.20 (net 10.00 exactly), 2.35, 10.99, an untaxed 3.00 and 2.24 with a 0.10 deposit on top
// of the price. The header nets differ from the plain back-out by up to a few cents.
TEST_P(totals_BackOutTest, LinesAndDepositsAddUpToTheNetTotal) {
    store_text(S::bottle_deposit_dept, "20");
    // The two rates on tax code 1 add up to 12 %, so a tax-included amount is divided by 1.12:
    // 2.35 becomes 2.10 and 10.99 becomes 9.81 after rounding to cents.
    context.Taxes.taxes[0].rate[1] = 5;
    context.Taxes.taxes[1].rate[1] = 7;
    context.Taxes.taxIncluded[1] = 1;
    context.Taxes.AnyTaxIncludedPricing = true;
    // The type 5 line with its amount of 50 has to be left out, or the sum would be far off. The
    // deposit on A5 isn't part of its 2.24, which backs out to 2.00.
    apply({.net = GetParam().net,
           .lines = {{.amount = 11.2, .code = "A1", .dept = "1", .stock = 1, .tax = "1"},
                     {.amount = 2.35, .code = "A2", .dept = "1", .stock = 1, .tax = "1"},
                     {.amount = 10.99, .code = "A3", .dept = "2", .stock = 1, .tax = "1"},
                     {.amount = 3, .code = "A4", .dept = "2", .stock = 1, .tax = "2"},
                     {.type = 5, .amount = 50, .code = "NOTE"},
                     {.amount = 2.24, .code = "A5", .dept = "2", .stock = 1, .tax = "1", .deposit = 0.1}}});
    double sum = 0;
    for (const auto& [key, total] : totals->DeptTotals())
        sum += total.amount;
    // The cents between the back-out and the header's net are spread over lines: for 27.04 three
    // are added to 27.01, for 26.96 five are taken away. The tolerance covers only floating-point
    // error.
    EXPECT_NEAR(sum, GetParam().net, 0.001);
    // The exact comparisons of A4 and of the deposit below show that no correction cents land on
    // them.
    EXPECT_DOUBLE_EQ(item_amount("A4"), 3) << "a line without tax-included pricing keeps its amount";
    EXPECT_DOUBLE_EQ(dept_amount("0020"), 0.1) << "the deposit on top of the price";
    // The tolerance leaves room for two correction cents on this line.
    EXPECT_NEAR(item_amount("A1"), 10.0, 0.021) << "11.20 with 12 % included is 10.00 before cents";
}

// The plain back-out gives about 10.00 + 2.10 + 9.81 + 3.00 + 2.00 and the 0.10 deposit.
INSTANTIATE_TEST_SUITE_P(Cases, totals_BackOutTest,
                         ::testing::Values(totals_BackOutCase{"SameAsTheBackOut", 27.01},
                                           totals_BackOutCase{"ThreeCentsMore", 27.04},
                                           totals_BackOutCase{"FiveCentsLess", 26.96}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(totals_Test, SwitchesFollowTheTablesAndTheWorkTablesStartEmpty) {
    dept(1, "Grocery");
    // The expectations each make a new SummaryTotals, because the tables change between them.
    EXPECT_FALSE(reg::SummaryTotals(context).ClerkTotals());
    EXPECT_FALSE(reg::SummaryTotals(context).SubDeptTotals());

    sub_depts({{11, "Fresh"}});
    EXPECT_TRUE(reg::SummaryTotals(context).SubDeptTotals());
    const std::string cdx = fx.own + "/subdept.cdx";
    // Proves that the index was there, so that the switch going off below is due to its removal.
    ASSERT_TRUE(platform::fs::file_exists(cdx));
    ASSERT_TRUE(platform::fs::remove_file(cdx));
    EXPECT_FALSE(reg::SummaryTotals(context).SubDeptTotals()) << "the table without its index";

    // One marked department is enough to turn the switch on; department 1 stays unmarked.
    dept(2, "Deli", true);
    EXPECT_TRUE(reg::SummaryTotals(context).ClerkTotals());

    // Rows of an earlier report are gone when the next window is made.
    {
        // The inner block ends the first object before the second is made. The added row stands
        // for what an earlier report left behind; if it outlived the making of second, the count
        // below would be 1.
        reg::SummaryTotals first(context);
        fx.add_row(fx.own, "TempVuvoDezaDeptClerk.dbf",
                   [](Table& t) { t.FieldByName("dept").SetAsInteger(2); });
    }
    reg::SummaryTotals second(context);
    reg::TTableTempVuvoDezaDeptClerk table(context.settings());
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
}

// The work tables are deleted after the constructor has made them, so writing to them in
// ApplySale() fails. The errors go to the diagnostic log, and the totals in memory must still be
// complete.
TEST_F(totals_Test, FailingWorkTablesAreLoggedAndTheDepartmentStillCounts) {
    dept(2, "Deli", true);
    sub_depts({{11, "Fresh"}});
    reg::SummaryTotals window(context);
    ASSERT_TRUE(window.ClerkTotals());
    ASSERT_TRUE(window.SubDeptTotals());
    ASSERT_TRUE(platform::fs::remove_file(fx.own + "/TempVuvoDezaDeptClerk.dbf"));
    ASSERT_TRUE(platform::fs::remove_file(fx.own + "/TempVuvoDezaSubDept.dbf"));
    shared::TransactionBuffer b = buffer_of(
        {.net = 4, .lines = {{.amount = 4, .qty = 2, .code = "A1", .dept = "2", .stock = 1, .clerk = 5}}});
    window.ApplySale(b, -1);
    EXPECT_DOUBLE_EQ(window.DeptTotals().at("0002").amount, 4);
    EXPECT_DOUBLE_EQ(window.ItemTotals().at("A1").amount, 4);
    const std::string log = diagnostic_log();
    EXPECT_NE(log.find("Apply summary dept/clerk except: "), std::string::npos) << log;
    // The values are searched from this message on, so the same words earlier in the log can't
    // match.
    const std::size_t sub = log.find("Apply summary <<sub>> dept except: ");
    ASSERT_NE(sub, std::string::npos) << log;
    const std::size_t dept_text = log.find("  DT_dept: 2", sub);
    const std::size_t qty_text = log.find("  Det[x].qty: 2", sub);
    const std::size_t amount_text = log.find("  amount: 4", sub);
    EXPECT_NE(dept_text, std::string::npos) << log;
    EXPECT_LT(dept_text, qty_text);
    EXPECT_LT(qty_text, amount_text);
    // npos is the largest value of its type, so a missing amount would pass the order check above;
    // this line catches it.
    EXPECT_NE(amount_text, std::string::npos);
}

// ---- The department section ----

TEST_F(totals_Test, ClerkLayoutListsClerksOfClerkTotalDepartments) {
    // Department 1 is marked for clerk totals and gets a line for each clerk and its own total, 1
    // + 2 = 3 pieces and 10 + 4 = 14. Department 2 stays a single line, and the closing total adds
    // both to 4 and 17.
    dept(1, "Grocery", true);
    dept(2, "Deli");
    user(5, "Ann");
    user(6, "Bob");
    // These names differ from those in dept.dbf. The expected lines show Grocery from the table
    // for the department split by clerk, and DELI REG from the host for the other.
    host->departments[1] = {.name = "GROC REG"};
    host->departments[2] = {.name = "DELI REG"};
    sales({{.net = 10,
            .clerk = 5,
            .lines = {{.amount = 10, .code = "A1", .dept = "1", .stock = 1, .clerk = 5}}},
           {.net = 7,
            .clerk = 6,
            .lines = {{.amount = 4, .qty = 2, .code = "A2", .dept = "1", .stock = 1, .clerk = 6},
                      {.amount = 3, .code = "A3", .dept = "2", .stock = 1, .clerk = 6}}}});
    const std::string dept_line = reg::PadLabel("1   Grocery     ", 20) + " :";
    EXPECT_EQ(report(), (std::vector<std::string>{
                            kTotalsHeading, "", "", dept_line, totals_row("     5 Ann         ", 1, 10),
                            totals_row("     6 Bob         ", 2, 4), kTotalsSeparator,
                            totals_row(" Total       ", 3, 14), "", totals_row("  2 DELI REG    ", 1, 3),
                            kTotalsSeparator, totals_row("Total", 4, 17)}));

    // The clerk summary holds only its clerk's lines.
    context.Clerk = 5;
    // Bob's line and all of Deli drop out, while the separator and the closing total still print.
    // Bob's 4.00 from the first report must not come back through the work table either, which
    // starts empty for the new totals object.
    EXPECT_EQ(report(5), (std::vector<std::string>{kTotalsHeading, "", "", dept_line,
                                                   totals_row("     5 Ann         ", 1, 10), kTotalsSeparator,
                                                   totals_row(" Total       ", 1, 10), "", kTotalsSeparator,
                                                   totals_row("Total", 1, 10)}));
}

// Filtering by cashier 1 doesn't narrow the department lines: the 2.00 and 5.00 of the two records
// make 7.00 for 2 pieces.
TEST_F(totals_Test, CashierSummaryHoldsTheLinesOfEveryRecordInRange) {
    host->departments[3] = {.name = "Bakery"};
    sales({{.net = 2,
            .cashier = 1,
            .lines = {{.amount = 2, .code = "B1", .dept = "3", .stock = 1, .clerk = 5}}},
           {.net = 5,
            .cashier = 2,
            .lines = {{.amount = 5, .code = "B2", .dept = "3", .stock = 1, .clerk = 6}}}});
    const auto section = report(-1, 1);
    EXPECT_NE(std::find(section.begin(), section.end(), totals_row("  3 Bakery      ", 2, 7)), section.end());
}

// P1 is sold twice, 1 + 2 pieces for 5 + 5, which gives 3 and 10 under Fresh. G1 has no
// sub-department, so department 1 is a single line. Department 3 is the last one, and its total of
// 4 and 12 has to be printed without a following department to close it.
TEST_F(totals_Test, SubDepartmentLayoutClosesTheLastDepartmentToo) {
    dept(1, "Grocery");
    dept(3, "Produce");
    sub_depts({{11, "Fresh"}, {12, "Frozen"}});
    item("G1", "Rice");
    item("P1", "Apples", 11);
    item("P2", "Peas", 12);
    sales({{.net = 15,
            .lines = {{.amount = 3, .code = "G1", .dept = "1", .stock = 1},
                      {.amount = 5, .code = "P1", .dept = "3", .stock = 1},
                      {.amount = 2, .code = "P2", .dept = "3", .stock = 1},
                      {.amount = 5, .qty = 2, .code = "P1", .dept = "3", .stock = 1}}}});
    EXPECT_EQ(report(), (std::vector<std::string>{kTotalsHeading, "", totals_row("1   Grocery     ", 1, 3),
                                                  reg::PadLabel("3   Produce     ", 20) + " :",
                                                  totals_row("    11 Fresh       ", 3, 10),
                                                  totals_row("    12 Frozen      ", 1, 2), kTotalsSeparator,
                                                  totals_row("Total 3 Produce     ", 4, 12), "",
                                                  kTotalsSeparator, totals_row("Total", 5, 15)}));
}

// Types 2 and 3 put Lotto and Open into the hash block. Department 9 is unknown to the host and
// prints with a blank name among the regular ones. The line of department 5 has neither quantity
// nor amount and leaves no row. The block totals 3 + 10 = 13 and 10 + 8 = 18 make up the closing
// 31.
TEST_F(totals_Test, RegularAndHashDepartmentsPrintInTwoBlocks) {
    host->departments[1] = {.name = "Grocery"};
    host->departments[4] = {.name = "Lotto", .type = 2};
    host->departments[6] = {.name = "Open", .type = 3};
    sales({{.net = 31,
            .lines = {{.amount = 3, .code = "G1", .dept = "1", .stock = 1},
                      {.amount = 10, .code = "L1", .dept = "4", .stock = 1, .tax = "", .deposit = 0},
                      {.amount = 8, .code = "", .dept = "6", .stock = 1},
                      {.amount = 10, .code = "U1", .dept = "9", .stock = 1}, // not in the file
                      {.amount = 0, .qty = 0, .code = "Z", .dept = "5", .stock = 1}}}});
    EXPECT_EQ(report(), (std::vector<std::string>{
                            kTotalsHeading, "", "Regular Departments", totals_row("  1 Grocery     ", 1, 3),
                            totals_row("  9             ", 1, 10), kTotalsSeparator,
                            totals_row("Regular Dept Total", 2, 13), "", "Hash Departments",
                            totals_row("  4 Lotto       ", 1, 10), totals_row("  6 Open        ", 1, 8),
                            kTotalsSeparator, totals_row("Hash Dept Total", 2, 18), "", kTotalsSeparator,
                            totals_row("Total", 4, 31)}));
}

// State 0 keeps the record out of the department totals, though its net still counts in Net Sales.
TEST_F(totals_Test, NoAppliedSaleMeansNoDepartmentSection) {
    sales({{.state = 0, .net = 3, .lines = {{.amount = 3, .code = "A1", .dept = "1", .stock = 1}}}});
    EXPECT_TRUE(report().empty());
    // Shows that the report was built, so the empty section above isn't due to a failed run.
    EXPECT_TRUE(has(totals_printf("%s : %12.2f", reg::PadLabel("Net Sales", 25).c_str(), 3.0)));
}

// ---- The product section ----

struct totals_ProductCase {
    const char* name;
    // Puts the code, if it is shown at all, on a line above the name instead of in front of it.
    bool alternate;
    bool showCode;
    // Written into the option as text; both 1 and TRUE switch the second description on.
    const char* desc2Option;
    // The lines between the heading and the separator that ends the list of products.
    std::vector<std::string> expected;
};
void PrintTo(const totals_ProductCase& c, std::ostream* os) {
    *os << c.name;
}

class totals_ProductTest : public totals_Test, public ::testing::WithParamInterface<totals_ProductCase> {};

TEST_P(totals_ProductTest, ProductSalesFollowTheOptions) {
    const totals_ProductCase& c = GetParam();
    item("A1", "Apples", 0, "Gala");
    // The item's name is looked up through the host's load_product(), which finds nothing while
    // the file is closed.
    open_items();
    // The discount is filed under D0007, which isn't an item code, so its printed name is that of
    // department 7.
    host->departments[7] = {.name = "Discounts"};
    store_number(S::subtotal_discount_dept_regular, 7);
    fx.set_store_number(S::isolate_subtotal_discounts_regular, 1);
    fx.set_terminal_number(T::terminal_summary_print_product_sales, 1);
    context.LoadSettingsRecords();
    context.Options.ProductSalesAlternateFormat = c.alternate;
    context.Options.ProductSalesShowProductCode = c.showCode;
    fx.set_option("PLUSEARCH", "SHOW_DESC2", c.desc2Option);
    // The discount line keeps the default quantity of 1, so the section's total is 2 + 1 = 3
    // pieces and 10 - 1 = 9.
    sales({{.net = 9,
            .lines = {{.amount = 10, .qty = 2, .code = "A1", .dept = "1", .stock = 1},
                      {.type = 4, .amount = -1}}}});
    report();
    // The empty first entry is left out of the comparison below, since after() returns the section
    // from its heading on; this is why the sizes there are one less.
    std::vector<std::string> expected = {"", kTotalsProductHeading, ""};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back(totals_printf("%22s     ----  -------", ""));
    expected.push_back(totals_product("Total", 3, 9));
    const auto section = after(kTotalsProductHeading);
    // Only as many lines as expected are compared, because the report may go on after this
    // section. The assertion stops the test before the copied range could run past a shorter one.
    ASSERT_GE(section.size(), expected.size() - 1);
    EXPECT_EQ(
        std::vector<std::string>(section.begin(), section.begin() + static_cast<long>(expected.size()) - 1),
        std::vector<std::string>(expected.begin() + 1, expected.end()));
}

// The discount has no second description, so no line follows it even where Gala is printed under
// Apples.
INSTANTIATE_TEST_SUITE_P(
    Cases, totals_ProductTest,
    ::testing::Values(totals_ProductCase{"KeyAndName",
                                         false,
                                         false,
                                         "no",
                                         {totals_product("A1 Apples", 2, 10),
                                          totals_product("D0007 Discounts", 1, -1)}},
                      totals_ProductCase{"AlternateWithCodeAndDesc2",
                                         true,
                                         true,
                                         "1",
                                         {"A1", totals_product("Apples", 2, 10), "  Gala                   ",
                                          "D0007", totals_product("Discounts", 1, -1)}},
                      totals_ProductCase{"AlternateWithoutCode",
                                         true,
                                         false,
                                         "TRUE",
                                         {totals_product("Apples", 2, 10), "  Gala                   ",
                                          totals_product("Discounts", 1, -1)}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
