// The demo store's receipt as a new user sees it: the receipt printer's file opens with the
// store's name and address, and each item's row in the sale screen's receipt list holds the
// lines the printed receipt carries for that item.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/print/receipt_print.h"
#include "register/sale/receipt_list.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

// Register functions raised here (touch keys carry these numbers); TENDER_n is 9 + n.
constexpr int kDemoReceiptMultiply = 1;
constexpr int kDemoReceiptTenderKeyBase = 9;
constexpr int kDemoReceiptReprint = 22;
constexpr int kDemoReceiptCoupon1 = 27;
constexpr int kDemoReceiptTextLine = 5;
// The receipt printer's line width.
constexpr int kDemoReceiptColumns = 40;

// A text centred on the receipt's 40 columns, ended as the printer ends a line.
std::string demo_receipt_centred(const std::string& text) {
    return std::string(static_cast<std::size_t>((kDemoReceiptColumns - static_cast<int>(text.size())) / 2),
                       ' ') +
           text + "\r\n";
}

// A copy's banner: the text between runs of dashes, 40 columns in all.
std::string demo_receipt_banner(const std::string& text) {
    const std::size_t left = (38 - text.size()) / 2;
    std::string out = std::string(left, '-') + " " + text + " ";
    return out + std::string(kDemoReceiptColumns - out.size(), '-');
}

class DemoReceiptTest : public ::testing::Test {
protected:
    // Terminal 1's register with the program's hosts, the cashier signed in at start-up.
    void SetUp() override {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }

    void key(const std::string& entry, int function = 0) { demo.key(entry, function); }
    void pay_cash(const std::string& amount) {
        key(amount, kDemoReceiptTenderKeyBase + demostore::kCashTender);
    }
    std::string receipt() const { return platform::fs::read_file(demo.term(1) + "/RECEIPT.PRN"); }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
};

// The receipt opens with the company name and the address lines of the store's settings, each
// centred, after nothing but the printer's set-up sequences (no blank lines before them).
TEST_F(DemoReceiptTest, TheReceiptOpensWithTheStoresNameAndAddress) {
    const shared::TSysTag sys(demo.term(1), "systag.dat");
    const std::string name = sys.readcompany_name();
    const std::vector<std::string> address = {sys.readaddress1(), sys.readaddress2()};
    ASSERT_EQ(name, "DEMO STORE");
    ASSERT_EQ(address, (std::vector<std::string>{"1 MAIN STREET", "SPRINGFIELD"}));

    key("1001");
    pay_cash("5.00");

    const std::string printed = receipt();
    std::string header = demo_receipt_centred(name);
    for (const std::string& line : address)
        header += demo_receipt_centred(line);
    const std::size_t at = printed.find(header);
    ASSERT_NE(at, std::string::npos) << printed;
    EXPECT_EQ(printed.substr(0, at).find_first_of("\r\n"), std::string::npos)
        << "only the printer's set-up comes before the header";
    EXPECT_LT(at, printed.find("WHITE BREAD"));
    EXPECT_EQ(printed.find(header, at + header.size()), std::string::npos) << "one receipt, one header";
}

// The sale screen's receipt list opens with the lines the paper's header opens with: the store's
// name, then its address, each centred on the receipt's width.
TEST_F(DemoReceiptTest, TheSaleScreenOpensWithTheStoresNameAndAddress) {
    key("1001");

    reg::TRCPTPtrObj* list = till->context.ReceiptGrid.list;
    ASSERT_NE(list, nullptr);
    const shared::TransactionBuffer& sale = *till->context.Transaction;
    std::string shown;
    for (int row = 0; row < list->RowCount() && row < sale.line_count(); ++row) {
        if (sale.line(row).integer("type") != kDemoReceiptTextLine) break;
        for (const std::string& line : list->RowLines(row))
            shown += line + "\r\n";
    }
    const shared::TSysTag sys(demo.term(1), "systag.dat");
    const std::string header = demo_receipt_centred(sys.readcompany_name()) +
                               demo_receipt_centred(sys.readaddress1()) +
                               demo_receipt_centred(sys.readaddress2());
    EXPECT_EQ(shown.rfind(header, 0), 0u) << shown;

    pay_cash("5.00");
    EXPECT_NE(receipt().find(header), std::string::npos) << "the paper's header is the same";
}

// A coupon rung with the first coupon key: its line stays on the sale screen and takes its
// amount off the total whether or not the store gave the key a text, and the receipt prints the
// row the screen shows.
struct DemoReceiptCoupon {
    const char* label;
    const char* key_text; // the store's text of the first coupon key; null keeps the demo's
    const char* shown;    // the coupon's row on the screen
};
void PrintTo(const DemoReceiptCoupon& c, std::ostream* os) {
    *os << c.label;
}

class DemoReceiptCouponTest : public DemoReceiptTest,
                              public ::testing::WithParamInterface<DemoReceiptCoupon> {};

TEST_P(DemoReceiptCouponTest, TheCouponLineIsShownAndPrinted) {
    const DemoReceiptCoupon& c = GetParam();
    if (c.key_text != nullptr) {
        // The register reads the store's record again when a sale starts.
        shared::TStoreTag store(demo.store() + "/data", "storetag.dat");
        store.writecoupon1_desc(c.key_text);
        ASSERT_TRUE(store.Post());
    }
    key("1003"); // CHOCOLATE BAR
    reg::RegisterContext& context = till->context;
    const double before = context.Sale.totals.subtotal;

    key("1.00", kDemoReceiptCoupon1);

    const shared::TransactionBuffer& sale = *context.Transaction;
    const int row = sale.line_count() - 1;
    ASSERT_EQ(sale.line(row).integer("type"), 6) << till->ui.transcript();
    EXPECT_NEAR(context.Sale.totals.subtotal, before - 1.00, 0.001);
    reg::TRCPTPtrObj* list = context.ReceiptGrid.list;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), sale.line_count()) << "the coupon's row is in the list";
    EXPECT_TRUE(list->IsSelectableRow(row));
    const std::vector<std::string> lines = list->RowLines(row);
    EXPECT_EQ(lines, std::vector<std::string>{c.shown});

    pay_cash("5.00");
    EXPECT_NE(receipt().find("\r\n" + std::string(c.shown) + "\r\n"), std::string::npos) << receipt();
}

const DemoReceiptCoupon kDemoReceiptCoupons[] = {
    {"the_demo_stores_coupon_text", nullptr, " STORE COUPON                   -1.00"},
    {"a_coupon_key_without_a_text", "", "                                -1.00"},
};
INSTANTIATE_TEST_SUITE_P(Keys, DemoReceiptCouponTest, ::testing::ValuesIn(kDemoReceiptCoupons),
                         [](const auto& info) { return std::string(info.param.label); });

// The reprint of a finished sale prints the copy's banner with the language block's copy text
// between the dashes; the first print has none.
TEST_F(DemoReceiptTest, AReprintCarriesTheCopyBanner) {
    const std::string copy = till->context.LanguageTexts.TextAt(reg::receipt_text::ReprintBanner);
    ASSERT_FALSE(copy.empty()) << "the demo store's language block names a copy";
    key("1001");
    pay_cash("5.00");
    const std::string first = receipt();
    ASSERT_NE(first.find("WHITE BREAD"), std::string::npos);
    EXPECT_EQ(first.find(copy), std::string::npos);

    key("", kDemoReceiptReprint);

    const std::string reprint = receipt().substr(first.size());
    const std::size_t banner = reprint.find(demo_receipt_banner(copy) + "\r\n");
    ASSERT_NE(banner, std::string::npos) << till->ui.transcript() << reprint;
    EXPECT_LT(reprint.find("DEMO STORE"), banner);
    EXPECT_LT(banner, reprint.find("WHITE BREAD"));
}

struct DemoReceiptItem {
    const char* entry;    // what the clerk types before Enter
    const char* quantity; // typed before the multiply key; empty for one
    const char* description;
};

// A plain item, an item by its alternate code with its deposit on a line of its own, and three
// of an item through the multiply key.
const DemoReceiptItem kDemoReceiptItems[] = {
    {"1001", "", "WHITE BREAD"},
    {"712345678904", "", "COLA 355ML"},
    {"1003", "3", "CHOCOLATE BAR"},
};

// Each item's row in the form's receipt list shows the item's description, and its lines are,
// line for line, the lines the printed receipt carries for that item.
TEST_F(DemoReceiptTest, EachItemRowHoldsTheLinesTheReceiptPrintsForIt) {
    for (const DemoReceiptItem& item : kDemoReceiptItems) {
        if (*item.quantity != '\0') key(item.quantity, kDemoReceiptMultiply);
        key(item.entry);
    }
    reg::TRCPTPtrObj* list = till->context.ReceiptGrid.list;
    ASSERT_NE(list, nullptr);
    const shared::TransactionBuffer& sale = *till->context.Transaction;
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < sale.line_count(); ++row)
        if (sale.line(row).integer("type") != kDemoReceiptTextLine) rows.push_back(list->RowLines(row));
    ASSERT_EQ(rows.size(), std::size(kDemoReceiptItems)) << till->ui.transcript();

    pay_cash("20.00");
    const std::string printed = receipt();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DemoReceiptItem& item = kDemoReceiptItems[i];
        SCOPED_TRACE(item.entry);
        ASSERT_GE(rows[i].size(), 2u);
        EXPECT_EQ(rows[i].front().rfind(item.description, 0), 0u) << rows[i].front();
        std::string block;
        for (const std::string& line : rows[i])
            block += line + "\r\n";
        EXPECT_NE(printed.find("\r\n" + block), std::string::npos) << block << "\n---\n" << printed;
    }
}

// A department's own text file prints on the receipt of a sale with an item of that
// department, once however many of its items the sale holds.
TEST_F(DemoReceiptTest, ADepartmentsTextFilePrintsOnceOnTheReceipt) {
    const std::string note = "BAKED FRESH EVERY MORNING";
    testsupport::write_text_file(tmp.file("demo") + "/data/dept1.PRN", note + "\r\n");
    key("1001");
    key("1002");
    pay_cash("20.00");
    const std::string printed = receipt();
    const std::size_t at = printed.find(note + "\r\n");
    ASSERT_NE(at, std::string::npos) << printed;
    EXPECT_EQ(printed.find(note, at + note.size()), std::string::npos) << printed;
    EXPECT_LT(printed.find("RICE 2KG"), at);
}

} // namespace
