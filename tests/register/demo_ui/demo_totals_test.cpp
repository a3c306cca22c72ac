// The demo store's figures as a new user reads them: a tax that rounds to nothing shows and
// prints 0.00 on the screen, the receipt and its reprint, as SALES.DAT keeps it; the terminal
// summary counts a foreign-currency tender in the home currency; the loyalty programme earns a
// point a dollar and the receipt's points box names each of its lines; a refund's tender line
// has its caption.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/signin/jinput.h"
#include "register/print/terminal_summary.h"
#include "register/sale/totals_display.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag.h"
#include "shared/settings/storetag_layout.h"
#include "temp_dir.h"

namespace {

// Register functions raised here (the demo's keys carry these numbers); TENDER_n is 9 + n.
constexpr int kTotalsSubtotalDiscount = 3;
constexpr int kTotalsCustomer = 7;
constexpr int kTotalsTenderKeyBase = 9;
constexpr int kTotalsReprint = 22;
constexpr int kTotalsCoupon1 = 27;
constexpr int kTotalsRefund = 34;
// The foreign-currency tender these tests give the store: US dollars at 1.25 on pay type 7.
constexpr int kTotalsUsdTender = 7;
constexpr float kTotalsUsdRate = 1.25f;

// Types the text into the next prompt field the register opens, then Return, as the clerk does.
class PromptLineTyping {
public:
    explicit PromptLineTyping(testsupport::DemoRegister& till) {
        reg::ReadHook start = std::move(till.prompts.read_start);
        till.prompts.read_start = [this, start](reg::T_atget_field& field) {
            if (start) start(field);
            if (!text_ || !field.Edit()) return;
            const std::string typed = *text_;
            text_.reset();
            platform::ui::type_text(*field.Edit(), typed);
            platform::ui::press_key(*field.Edit(), platform::ui::vk::Return);
        };
    }
    void expect(const std::string& text) { text_ = text; }
    bool pending() const { return text_.has_value(); }

private:
    std::optional<std::string> text_;
};

class DemoTotalsTest : public ::testing::Test {
protected:
    // Terminal 1's register with the program's hosts, the cashier signed in at start-up.
    void open() {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }

    void key(const std::string& entry, int function = 0) { demo.key(entry, function); }
    void pay(const std::string& amount, int tender) { key(amount, kTotalsTenderKeyBase + tender); }
    std::string receipt() const { return platform::fs::read_file(demo.term(1) + "/RECEIPT.PRN"); }

    // The value the sale screen's totals rows show beside `label` (":" appended); empty when
    // no row has that label.
    std::string shown_total(const std::string& label) const {
        for (int line = reg::kFirstTotalsLine; line <= reg::kLastSummaryLine; ++line)
            if (form->CellText(reg::SummaryLabelCell(line)) == label + ":")
                return form->CellText(reg::SummaryValueCell(line));
        return {};
    }

    // The sales of terminal 1 as SALES.DAT holds them.
    std::vector<shared::TransactionBuffer> sales() const {
        std::vector<shared::TransactionBuffer> out;
        for (const auto& record : testsupport::record_file_records(demo.term(1) + "/SALES.DAT")) {
            shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
            EXPECT_TRUE(sale.load(record, "SALES.DAT", 0));
            out.push_back(std::move(sale));
        }
        return out;
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
};

// The lines of the receipt text `printed` that hold `label`.
std::vector<std::string> lines_with(const std::string& printed, const std::string& label) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < printed.size()) {
        std::size_t end = printed.find('\n', start);
        if (end == std::string::npos) end = printed.size();
        const std::string line = printed.substr(start, end - start);
        if (line.find(label) != std::string::npos) out.push_back(line);
        start = end + 1;
    }
    return out;
}

// Untaxed bread, 10 % off the sale and a 0.05 store coupon: the coupon's tax code takes 0.0025
// of GST and 0.0035 of PST off a sale that has none; both round to nothing. The screen, the
// receipt and the reprint show 0.00, never -0.00, as SALES.DAT keeps it.
TEST_F(DemoTotalsTest, ATaxRoundingToNothingFromBelowIsZeroOnTheScreenTheReceiptAndTheReprint) {
    open();
    key("1001");
    key("10", kTotalsSubtotalDiscount);
    key("0.05", kTotalsCoupon1);
    const reg::WorkingTotals& t = till->context.Sale.totals;
    ASSERT_DOUBLE_EQ(t.subtotal, 2.19) << till->ui.transcript(); // 2.49 - 0.25 - 0.05
    for (const char* tax : {"GST", "PST"}) {
        SCOPED_TRACE(tax);
        EXPECT_EQ(shown_total(tax), "0.00");
    }
    EXPECT_FALSE(std::signbit(t.tax[0]));
    EXPECT_FALSE(std::signbit(t.tax[1]));

    pay("5.00", demostore::kCashTender);
    const std::string first = receipt();
    ASSERT_NE(first.find("WHITE BREAD"), std::string::npos) << till->ui.transcript();
    key("", kTotalsReprint);
    const std::string reprint = receipt().substr(first.size());
    ASSERT_NE(reprint.find("WHITE BREAD"), std::string::npos) << till->ui.transcript();
    for (const auto& [what, printed] : {std::pair{"receipt", first}, std::pair{"reprint", reprint}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(printed.find("-0.00"), std::string::npos) << printed;
        for (const char* tax : {"GST", "PST"}) {
            const std::vector<std::string> lines = lines_with(printed, tax);
            ASSERT_EQ(lines.size(), 1u) << tax << "\n" << printed;
            EXPECT_NE(lines[0].find(" 0.00"), std::string::npos) << lines[0];
        }
    }

    const std::vector<shared::TransactionBuffer> posted = sales();
    ASSERT_EQ(posted.size(), 1u);
    for (const char* tax : {"tax1", "tax2"}) {
        EXPECT_EQ(posted[0].header().real(tax), 0.0) << tax;
        EXPECT_FALSE(std::signbit(posted[0].header().real(tax))) << tax;
    }
}

// A store that takes US dollars at 1.25 on pay type 7.
class DemoForeignCurrencyTest : public DemoTotalsTest {
protected:
    void SetUp() override {
        shared::TStoreTag store(demo.store() + "/data", "storetag.dat");
        ASSERT_TRUE(store.Valid());
        store.writepay_type(kTotalsUsdTender - 1, "USD");
        store.writetender_maximum(kTotalsUsdTender - 1, 5000.0f);
        const platform::BinaryField& tender = shared::storetag_field(shared::StoreTagField::foreign_cash_type);
        const platform::BinaryField& rate = shared::storetag_field(shared::StoreTagField::foreign_exchange_rate);
        store.image()[tender.offset] = static_cast<std::uint8_t>(kTotalsUsdTender);
        std::memcpy(store.image().data() + rate.offset, &kTotalsUsdRate, sizeof kTotalsUsdRate);
        ASSERT_TRUE(store.Post());
        open();
    }

    std::vector<std::string> summary() {
        std::vector<std::string> lines;
        reg::TerminalSummary report(till->context);
        report.memoLine = [&](std::string_view text) { lines.emplace_back(text); };
        report.askDateRange = [] { return std::optional<reg::SummaryDateRange>(); };
        report.departmentSections = [](reg::TerminalSummary&) {};
        report.BuildReport(false);
        return lines;
    }
    // The amount at the end of the first line after the line `from` (from the first line when
    // empty) that starts with `label`.
    static double amount_after(const std::vector<std::string>& lines, const std::string& from,
                               const std::string& label) {
        bool seen = from.empty();
        for (const std::string& l : lines) {
            if (seen && l.rfind(label, 0) == 0) return std::stod(l.substr(l.find_last_of(' ') + 1));
            if (l == from) seen = true;
        }
        ADD_FAILURE() << "no " << label << " after " << from;
        return 0;
    }
};

// Two 5.00 USD notes and cash for 14.48 of untaxed goods: the summary's tender blocks count the
// notes at face value and add the exchange (2 x 5.00 x 0.25 = 2.50) under them, so both totals
// come to the sales including taxes.
TEST_F(DemoForeignCurrencyTest, TheSummaryCountsForeignTendersInTheHomeCurrency) {
    key("1004");
    key("1002");
    ASSERT_DOUBLE_EQ(till->context.Sale.totals.total, 14.48) << till->ui.transcript();
    pay("5.00", kTotalsUsdTender);
    pay("5.00", kTotalsUsdTender);
    ASSERT_DOUBLE_EQ(till->context.Sale.totals.exchange, 2.50) << till->ui.transcript();
    pay("2.00", demostore::kCashTender);
    const std::vector<shared::TransactionBuffer> posted = sales();
    ASSERT_EQ(posted.size(), 1u) << till->ui.transcript();
    EXPECT_DOUBLE_EQ(posted[0].header().real("payamoun", kTotalsUsdTender - 1), 10.00);
    EXPECT_DOUBLE_EQ(posted[0].header().real("exchange"), 2.50);

    const std::vector<std::string> lines = summary();
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    EXPECT_DOUBLE_EQ(amount_after(lines, "", "Sales Including Taxes"), 14.48) << text;
    for (const char* block : {"Total Tendered :", "Sales Tendered :"}) {
        SCOPED_TRACE(block);
        EXPECT_DOUBLE_EQ(amount_after(lines, block, "USD "), 10.00) << text;
        EXPECT_DOUBLE_EQ(amount_after(lines, block, "   Currency Exchange"), 2.50) << text;
        EXPECT_DOUBLE_EQ(amount_after(lines, block, "Total "), 14.48) << text;
    }
}

// C1 is a member: a sale of 14.48 earns 14.48 points (1 point a dollar), and the receipt's
// points box names each of its four lines.
TEST_F(DemoTotalsTest, AMemberEarnsAPointADollarAndTheReceiptNamesEachPointsLine) {
    open();
    PromptLineTyping prompt(*till);
    prompt.expect(demostore::kAccountCustomerCode);
    key("", kTotalsCustomer);
    ASSERT_FALSE(prompt.pending()) << "the customer key asked for no code";
    ASSERT_TRUE(till->context.Sale.customerLoaded) << till->ui.transcript();
    key("1004");
    key("1002");
    EXPECT_DOUBLE_EQ(till->context.Sale.memberPoints.earned, 14.48);
    pay("20.00", demostore::kCashTender);

    const std::string printed = receipt();
    for (const char* label : {"Previous Points:", "Pts Earned:", "Points Redeemed:", "Points Balance:"}) {
        SCOPED_TRACE(label);
        const std::vector<std::string> lines = lines_with(printed, label);
        ASSERT_EQ(lines.size(), 1u) << printed;
        EXPECT_EQ(lines[0].front(), '*');
    }
    EXPECT_NE(lines_with(printed, "Pts Earned:")[0].find("14.48"), std::string::npos) << printed;
}

// A refund's receipt names its tender line with the terminal's paid-out tender caption.
TEST_F(DemoTotalsTest, ARefundsTenderLineHasItsCaption) {
    open();
    key("", kTotalsRefund);
    key("1001");
    ASSERT_DOUBLE_EQ(till->context.Sale.totals.total, -2.49) << till->ui.transcript();
    pay("2.49", demostore::kCashTender);
    const std::vector<std::string> lines = lines_with(receipt(), "CASH :");
    ASSERT_EQ(lines.size(), 1u) << receipt();
    EXPECT_EQ(lines[0].rfind("   PAID :", 0), 0u) << lines[0];
}

} // namespace
