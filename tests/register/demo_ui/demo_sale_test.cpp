// One sale end to end over a freshly built demo store: the register's main form offscreen on
// terminal 1, the cashier signed in through the real dialogs, items rung through the key path,
// the functions raised as a touch key raises them, and everything a finished sale leaves in
// the files checked. Then a sale voided line by line and a sale parked and recalled.
#include <gtest/gtest.h>

#include <QDialog>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/line_tags.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/keys/key_input_path.h"
#include "register/keys/park_subtotal_keys.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/receipt_list.h"
#include "register/sale/totals_display.h"
#include "register/signin/enter_exit_dlg.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

namespace stdfs = std::filesystem;

// Register functions raised here (touch keys carry these numbers).
constexpr int kDemoSaleMultiply = 1;
constexpr int kDemoSaleVoidLine = 6;
constexpr int kDemoSaleParkSale = 8;
constexpr int kDemoSaleSubtotal = 35;
constexpr int kDemoSalePreviousSale = 41;
// The status bar panel of the item count.
constexpr int kDemoSaleItemCountPanel = 4;
// TENDER_n is 9 + n.
constexpr int kDemoSaleTenderKeyBase = 9;

constexpr int kDemoSaleTextLine = 5;
constexpr std::size_t kDemoSaleHeaderBytes = 359;
constexpr std::size_t kDemoSaleLineBytes = 141;

double demo_sale_round(double value) {
    return std::round(value * 100.0) / 100.0;
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> demo_sale_snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    if (!stdfs::exists(folder)) return files;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[stdfs::relative(entry.path(), folder).string()] =
                platform::fs::read_file(entry.path().string());
    return files;
}

std::int32_t demo_sale_int32(const std::string& bytes, std::size_t at) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

double demo_sale_double(std::span<const std::uint8_t> bytes, std::size_t at) {
    double value = 0.0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

float demo_sale_single(std::span<const std::uint8_t> bytes, std::size_t at) {
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

std::string demo_sale_text(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
    std::string text(reinterpret_cast<const char*>(bytes.data()) + at, width);
    return text.substr(0, text.find('\0'));
}

class DemoSaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const shared::TStoreTag tag(store + "/data", "storetag.dat");
        cash = tag.readcash_type();
        ASSERT_GT(cash, 0);
        ASSERT_GT(tag.readtender_maximum(cash - 1), 20.0f);
        // A deposit is taxed with its item unless the store keeps deposits under a department
        // of their own (the demo's is untaxed).
        deposit_taxed = tag.readbottle_deposit_dept() == 0;

        term1 = demo.term(1);
        ASSERT_TRUE(shared::TTermTag(term1, "termtag.dat").readauto_cutter());
        term2_before = demo_sale_snapshot(demo.term(2));
        feed_before = demo_sale_snapshot(term1 + "/UPDATES");
        posnum_before = next_register_number();
    }

    // The register of terminal 1, with the program's hosts, and the cashier signed in at
    // start-up through the sign-in dialog.
    void open_signed_in() {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }

    // The entry line typed, then Enter (function 0) or a touch key's function.
    void key(const std::string& entry, int function = 0) { demo.key(entry, function); }

    const shared::TransactionBuffer& sale() const { return *till->context.Transaction; }

    // The sale's lines that are not text lines, in order.
    std::vector<int> item_lines(const shared::TransactionBuffer& buffer) const {
        std::vector<int> out;
        for (int i = 0; i < buffer.line_count(); ++i)
            if (buffer.line(i).integer("type") != kDemoSaleTextLine) out.push_back(i);
        return out;
    }

    // The next register number in the shared number file (1 while it is missing or empty).
    int next_register_number() const {
        const std::string path = store + "/data/POSNUM.DAT";
        if (!platform::fs::file_exists(path)) return 1;
        const std::string bytes = platform::fs::read_file(path);
        if (bytes.size() < 4) return 1;
        const int value = demo_sale_int32(bytes, 0);
        return value == 0 ? 1 : value;
    }

    std::vector<std::vector<std::uint8_t>> records(const std::string& path) const {
        return testsupport::record_file_records(path);
    }

    // Every box and prompt the register showed had its answer (an unanswered one ends the key
    // it came from), and nothing was left queued.
    void expect_all_answered() const {
        for (const auto& call : till->ui.calls()) {
            if (call.kind == platform::ui::CallKind::Beep) continue;
            EXPECT_TRUE(call.answered) << call.caption << ": " << call.text;
        }
        EXPECT_EQ(till->ui.pending_answers(), 0u);
    }

    std::vector<std::uint8_t> file_bytes(const std::string& path) const {
        const std::string text = platform::fs::read_file(path);
        return {text.begin(), text.end()};
    }

    // The first sale of the road: bread, the cola by its alternate code, three chocolate bars
    // through the multiply key, subtotal, and 20.00 cash.
    void ring_first_sale() {
        key("1001");
        key("712345678904");
        key("3", kDemoSaleMultiply);
        key("1003");
        key("", kDemoSaleSubtotal);
        ASSERT_EQ(item_lines(sale()).size(), 3u) << till->ui.transcript();
        due = sale().header().real("total");
        key("20.00", kDemoSaleTenderKeyBase + cash);
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
    std::string term1;
    int cash = 1;
    bool deposit_taxed = true;
    int posnum_before = 0;
    double due = 0.0;
    std::map<std::string, std::string> term2_before;
    std::map<std::string, std::string> feed_before;
};

TEST_F(DemoSaleTest, TheRoadOfOneSaleLeavesEveryRecord) {
    ASSERT_NO_FATAL_FAILURE(open_signed_in());
    ASSERT_NO_FATAL_FAILURE(ring_first_sale());

    // The sale as posted: bread untaxed, the cola by its alternate code with its deposit beside
    // it, three chocolate bars; both taxes on the taxed lines.
    const std::vector<std::vector<std::uint8_t>> sales = records(term1 + "/SALES.DAT");
    ASSERT_EQ(sales.size(), 1u) << till->ui.transcript();
    const std::vector<std::uint8_t>& record = sales[0];
    shared::TransactionBuffer posted = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(posted.load(record, "SALES.DAT", 0));
    const int lines = posted.line_count();
    EXPECT_EQ(record.size(), kDemoSaleHeaderBytes + kDemoSaleLineBytes * static_cast<std::size_t>(lines));

    const std::vector<int> items = item_lines(posted);
    ASSERT_EQ(items.size(), 3u);
    struct Expected {
        const char* code;
        const char* desc;
        const char* dept;
        const char* tax;
        double qty;
        double price;
    };
    const Expected expected[] = {
        {"1001", "WHITE BREAD", "1", "3", 1.0, 2.49},
        {"4001", "COLA 355ML", "4", "1", 1.0, 1.00},
        {"1003", "CHOCOLATE BAR", "1", "1", 3.0, 1.25},
    };
    double items_amount = 0.0;
    double taxable = 0.0;
    double taxed = 0.0;
    for (std::size_t n = 0; n < std::size(expected); ++n) {
        const std::size_t at = kDemoSaleHeaderBytes + kDemoSaleLineBytes * static_cast<std::size_t>(items[n]);
        const std::span<const std::uint8_t> line(record.data() + at, kDemoSaleLineBytes);
        SCOPED_TRACE(expected[n].code);
        EXPECT_EQ(demo_sale_text(line, 0, 17), expected[n].code);
        EXPECT_EQ(demo_sale_text(line, 17, 31), expected[n].desc);
        EXPECT_EQ(demo_sale_text(line, 54, 4), expected[n].dept);
        EXPECT_EQ(line[58], 0) << "item line kind";
        EXPECT_EQ(demo_sale_text(line, 60, 3), expected[n].tax);
        EXPECT_DOUBLE_EQ(demo_sale_double(line, 79), expected[n].price);
        EXPECT_DOUBLE_EQ(demo_sale_double(line, 90), expected[n].qty);
        const double amount = demo_sale_double(line, 115);
        EXPECT_NEAR(amount, demo_sale_round(expected[n].qty * expected[n].price), 0.001);
        // A deposit rides beside the line's amount, in the taxable base.
        const double deposit = demo_sale_round(demo_sale_single(line, 48) * expected[n].qty);
        items_amount += amount;
        taxable += amount + deposit;
        if (std::string(expected[n].tax) == "1") taxed += amount + (deposit_taxed ? deposit : 0.0);
    }
    EXPECT_FLOAT_EQ(demo_sale_single(std::span<const std::uint8_t>(record.data() + kDemoSaleHeaderBytes +
                                                                       kDemoSaleLineBytes * items[1],
                                                                   kDemoSaleLineBytes),
                                     48),
                    0.10f)
        << "the cola's deposit";

    // The cash tender's line (a text line tagged "T") follows the items; then the header at
    // its offsets.
    int tender = -1;
    for (int i = items.back() + 1; i < lines; ++i)
        if (posted.line(i).text("dept") == "T") tender = i;
    ASSERT_GE(tender, 0);
    const std::span<const std::uint8_t> tender_line(record.data() + kDemoSaleHeaderBytes +
                                                        kDemoSaleLineBytes * static_cast<std::size_t>(tender),
                                                    kDemoSaleLineBytes);
    EXPECT_EQ(tender_line[58], kDemoSaleTextLine);
    EXPECT_DOUBLE_EQ(demo_sale_double(tender_line, 115), 20.00);

    const std::span<const std::uint8_t> header(record.data(), kDemoSaleHeaderBytes);
    const double tax1 = demo_sale_round(taxed * 0.05);
    const double tax2 = demo_sale_round(taxed * 0.07);
    const double total = demo_sale_round(taxable + tax1 + tax2);
    EXPECT_EQ(header[0], 1) << "record flag";
    EXPECT_EQ(demo_sale_text(header, 2, 7), std::to_string(posnum_before));
    EXPECT_EQ(posted.header().integer("terminal"), 1);
    EXPECT_EQ(posted.header().integer("cashier"), 2);
    EXPECT_EQ(posted.header().integer("store"), 1);
    EXPECT_EQ(posted.header().date("date"), platform::encode_date(2026, 6, 15));
    EXPECT_EQ(header[25], 0) << "a plain sale";
    EXPECT_EQ(header[26], 1) << "finished";
    EXPECT_NEAR(demo_sale_double(header, 169), taxable, 0.001);
    EXPECT_NEAR(demo_sale_double(header, 177), tax1, 0.001);
    EXPECT_NEAR(demo_sale_double(header, 185), tax2, 0.001);
    EXPECT_NEAR(demo_sale_double(header, 193), total, 0.001);
    EXPECT_NEAR(due, total, 0.001);
    // Cash is stored net of the change, which the header keeps apart.
    EXPECT_NEAR(demo_sale_double(header, 201), demo_sale_round(20.00 - total), 0.001);
    EXPECT_NEAR(demo_sale_double(header, 209 + 8 * cash), total, 0.001);
    EXPECT_EQ(std::int16_t(header[357] | (header[358] << 8)), lines);
    // The register number was taken from the number file, which moved on.
    EXPECT_EQ(next_register_number(), posnum_before + 1);

    // The terminal totals and the grand totals.
    const std::vector<std::uint8_t> summary = file_bytes(term1 + "/summary.dat");
    ASSERT_EQ(summary.size(), shared::kTerminalTotalsSize);
    const shared::ConstTerminalTotals totals(summary);
    EXPECT_NEAR(totals.amount(shared::TotalsField::dept_amount, 0), 2.49 + 3.75, 0.001);
    EXPECT_NEAR(demo_sale_double(summary, 894 + 8 * 3), 1.00, 0.001) << "beverages";
    EXPECT_FLOAT_EQ(demo_sale_single(summary, 86), 4.0f) << "grocery quantity";
    EXPECT_NEAR(demo_sale_double(summary, 2494), items_amount, 0.001) << "kind 0 lines";
    EXPECT_NEAR(demo_sale_double(summary, 2542), tax1, 0.001);
    EXPECT_NEAR(demo_sale_double(summary, 2574), tax2, 0.001);
    EXPECT_NEAR(demo_sale_double(summary, 2606), total, 0.001) << "sales total";
    EXPECT_NEAR(demo_sale_double(summary, 2646), items_amount, 0.001) << "net sales";
    EXPECT_FLOAT_EQ(demo_sale_single(summary, 2814 + 4 * (cash - 1)), 1.0f);
    EXPECT_NEAR(demo_sale_double(summary, 2862 + 8 * (cash - 1)), total, 0.001);
    EXPECT_NEAR(demo_sale_double(summary, 3174 + 8 * (cash - 1)), total, 0.001) << "completed cash";
    EXPECT_NEAR(demo_sale_double(summary, 2654), total, 0.001) << "cash in drawer";
    EXPECT_NEAR(demo_sale_double(summary, 3358), taxable, 0.001);
    const std::vector<std::uint8_t> grand = file_bytes(term1 + "/grand.dat");
    ASSERT_EQ(grand.size(), shared::kGrandTotalsSize);
    EXPECT_NEAR(demo_sale_double(grand, 6), total, 0.001);
    EXPECT_NEAR(demo_sale_double(grand, 14), 0.0, 0.001);
    EXPECT_NEAR(demo_sale_double(grand, 22), total, 0.001);

    // The receipt on the receipt printer's file and the same sale in the electronic journal.
    const std::string receipt = platform::fs::read_file(term1 + "/RECEIPT.PRN");
    const std::string journal = platform::fs::read_file(term1 + "/JOURNAL.DAT");
    for (const std::string* text : {&receipt, &journal}) {
        SCOPED_TRACE(text == &receipt ? "receipt" : "journal");
        for (const char* part :
             {"WHITE BREAD", "COLA 355ML", "CHOCOLATE BAR", "GST", "PST", "CASH", "Jun 15/2026  09:00:00"})
            EXPECT_NE(text->find(part), std::string::npos) << part << "\n" << *text;
        char amount[32];
        std::snprintf(amount, sizeof amount, "%.2f\r\n", total);
        EXPECT_NE(text->find(amount), std::string::npos) << amount;
        std::snprintf(amount, sizeof amount, "%.2f\r\n", demo_sale_round(20.00 - total));
        EXPECT_NE(text->find(amount), std::string::npos) << "change " << amount;
        EXPECT_LT(text->find("WHITE BREAD"), text->find("CHOCOLATE BAR"));
    }
    // The receipt printer's own sequences: initialised, the pitch set-up (initialise, 10 pitch,
    // 6 lines per inch) before the first text, and the cut followed by 10 pitch and 6 lines per
    // inch as the last bytes.
    using namespace std::string_literals;
    EXPECT_EQ(receipt.rfind("\x1b@", 0), 0u) << "initialise first";
    const std::size_t setup = receipt.find("\x1b@\x1bM\x00\x1b\x32"s);
    EXPECT_NE(setup, std::string::npos) << "the pitch set-up";
    EXPECT_LT(setup, receipt.find("WHITE BREAD"));
    const std::string cut = "\x1dV\x01\x1bM\x00\x1b\x32"s;
    ASSERT_GE(receipt.size(), cut.size());
    EXPECT_EQ(receipt.substr(receipt.size() - cut.size()), cut) << "the cut ends the receipt";
    EXPECT_EQ(journal.find('\x1b'), std::string::npos) << "the journal holds text only";

    // The open-sale mirror holds no sale in progress any more (a restart resumes only statuses
    // 0 and 3): at most the finished sale itself. The change feed is untouched and terminal
    // 2's directory is as the builder left it.
    const auto mirror = records(term1 + "/CURRENT.DAT");
    ASSERT_LE(mirror.size(), 1u);
    for (const auto& current : mirror) {
        ASSERT_GE(current.size(), kDemoSaleHeaderBytes);
        const std::span<const std::uint8_t> kept(current.data(), kDemoSaleHeaderBytes);
        if (demo_sale_text(kept, 2, 7).empty()) continue;
        EXPECT_EQ(demo_sale_text(kept, 2, 7), std::to_string(posnum_before));
        EXPECT_EQ(kept[26], 1) << "the mirror's sale is finished";
    }
    EXPECT_EQ(demo_sale_snapshot(term1 + "/UPDATES"), feed_before);
    EXPECT_EQ(demo_sale_snapshot(demo.term(2)), term2_before);
    expect_all_answered();
}

// A sale whose lines are voided one by one: each void leaves the line marked void and adds
// its reversing line; the voids are counted in the terminal totals; the emptied sale, tendered
// in cash with nothing typed, is finished and posted at zero without a cash amount.
TEST_F(DemoSaleTest, ASaleVoidedLineByLineIsPostedAtZero) {
    ASSERT_NO_FATAL_FAILURE(open_signed_in());
    key("1001");
    key("1003");
    ASSERT_EQ(item_lines(sale()).size(), 2u) << till->ui.transcript();
    const int bread = item_lines(sale())[0];
    const int chocolate = item_lines(sale())[1];

    // The newest line is selected after it is rung; each line is picked in the list and voided.
    EXPECT_EQ(reg::SelectedLineIndex(till->context), chocolate);
    ASSERT_NE(till->context.ReceiptGrid.list, nullptr);
    for (const int line : {chocolate, bread}) {
        till->context.ReceiptGrid.list->SetCurrentRow(line);
        key("", kDemoSaleVoidLine);
    }

    const std::vector<int> lines = item_lines(sale());
    ASSERT_EQ(lines.size(), 4u) << till->ui.transcript();
    // Each voided line is followed by its reversing line, both marked void.
    struct Reversal {
        const char* code;
        double amount;
    };
    for (const Reversal& r : {Reversal{"1001", 2.49}, Reversal{"1003", 1.25}}) {
        SCOPED_TRACE(r.code);
        std::vector<int> rung;
        for (int i : lines)
            if (sale().line(i).text("code") == r.code) rung.push_back(i);
        ASSERT_EQ(rung.size(), 2u);
        EXPECT_DOUBLE_EQ(sale().line(rung[0]).real("qty"), 1.0);
        EXPECT_DOUBLE_EQ(sale().line(rung[1]).real("qty"), -1.0);
        EXPECT_NEAR(sale().line(rung[1]).real("amount"), -r.amount, 0.001);
        for (int i : rung)
            EXPECT_EQ(sale().line(i).integer("void"), 1);
    }
    EXPECT_NEAR(sale().header().real("total"), 0.0, 0.001);
    const std::vector<std::uint8_t> counted = file_bytes(term1 + "/summary.dat");
    ASSERT_EQ(counted.size(), shared::kTerminalTotalsSize);
    EXPECT_FLOAT_EQ(demo_sale_single(counted, 2730), 2.0f) << "voided lines";
    EXPECT_NEAR(demo_sale_double(counted, 2734), 2.49 + 1.25, 0.001);

    key("", kDemoSaleTenderKeyBase + cash);
    const auto sales = records(term1 + "/SALES.DAT");
    ASSERT_EQ(sales.size(), 1u) << till->ui.transcript();
    shared::TransactionBuffer posted = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(posted.load(sales[0], "SALES.DAT", 0));
    EXPECT_EQ(item_lines(posted).size(), 4u);
    EXPECT_EQ(posted.header().integer("status"), 1);
    EXPECT_NEAR(posted.header().real("total"), 0.0, 0.001);
    EXPECT_NEAR(posted.header().real("payamoun", static_cast<std::size_t>(cash - 1)), 0.0, 0.001);
    const std::vector<std::uint8_t> summary = file_bytes(term1 + "/summary.dat");
    EXPECT_NEAR(demo_sale_double(summary, 2494), 0.0, 0.001) << "kind 0 lines net to nothing";
    EXPECT_FLOAT_EQ(demo_sale_single(summary, 2814 + 4 * (cash - 1)), 0.0f) << "no cash sale counted";
    EXPECT_FLOAT_EQ(demo_sale_single(summary, 2730), 2.0f);
    EXPECT_EQ(demo_sale_snapshot(demo.term(2)), term2_before);
    expect_all_answered();
}

// A sale parked on hold leaves the register free and sits in ONHOLD.DAT; recalled, it comes
// back whole, leaves the held list at its first function and is finished and posted as rung.
TEST_F(DemoSaleTest, AParkedSaleIsRecalledAndFinished) {
    ASSERT_NO_FATAL_FAILURE(open_signed_in());
    key("1001");
    key("1003");
    const int parked_number = posnum_before;
    key("", kDemoSaleParkSale);

    const std::string held_file = term1 + "/ONHOLD.DAT";
    const auto held = records(held_file);
    ASSERT_EQ(held.size(), 1u) << till->ui.transcript();
    shared::TransactionBuffer parked = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(parked.load(held[0], "ONHOLD.DAT", 0));
    EXPECT_EQ(parked.header().text("posnum"), std::to_string(parked_number));
    EXPECT_EQ(item_lines(parked).size(), 2u);
    EXPECT_EQ(held[0][0], 1) << "record flag";
    EXPECT_TRUE(records(term1 + "/SALES.DAT").empty()) << "a parked sale is not posted";
    EXPECT_TRUE(reg::IsSaleClosed(till->context));

    key("", kDemoSalePreviousSale);
    ASSERT_TRUE(till->context.Sale.open);
    ASSERT_EQ(item_lines(sale()).size(), 2u) << till->ui.transcript();
    EXPECT_EQ(sale().header().text("posnum"), std::to_string(parked_number));
    EXPECT_EQ(sale().header().integer("status"), 0) << "recalled from hold";
    EXPECT_NEAR(sale().header().real("total"), 2.49 + 1.25 + 0.06 + 0.09, 0.001);

    // The sale goes on: one more item, then cash.
    key("1002");
    EXPECT_EQ(sale().header().integer("status"), 3);
    EXPECT_TRUE(records(held_file).empty()) << "the recalled sale left the held file";
    ASSERT_EQ(item_lines(sale()).size(), 3u);
    key("20.00", kDemoSaleTenderKeyBase + cash);

    const auto sales = records(term1 + "/SALES.DAT");
    ASSERT_EQ(sales.size(), 1u) << till->ui.transcript();
    shared::TransactionBuffer posted = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(posted.load(sales[0], "SALES.DAT", 0));
    EXPECT_EQ(posted.header().text("posnum"), std::to_string(parked_number))
        << "the number it was parked with";
    EXPECT_EQ(posted.header().integer("status"), 1);
    const std::vector<int> items = item_lines(posted);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(posted.line(items[2]).text("code"), "1002");
    EXPECT_NEAR(posted.header().real("total"), 2.49 + 1.25 + 0.06 + 0.09 + 5.99, 0.001);
    EXPECT_EQ(next_register_number(), parked_number + 1) << "recalling takes no new number";
    EXPECT_EQ(demo_sale_snapshot(demo.term(2)), term2_before);
    expect_all_answered();
}

// The on-hold text a parked sale adds to the first message area ("<caption> / ON HOLD")
// tells the clerk the sale went on hold; it leaves when the next sale comes on the screen.
// Recalled, the parked sale is on the screen again and no longer on hold: the area shows its
// caption alone, also after the sale is paid.
TEST_F(DemoSaleTest, TheOnHoldTextLeavesWhenTheParkedSaleIsRecalled) {
    ASSERT_NO_FATAL_FAILURE(open_signed_in());
    const std::string caption = form->CellText(reg::SummaryLabelCell(0));
    const std::string on_hold = till->context.LanguageTexts.TextAt(reg::park_text::OnHoldText);
    ASSERT_EQ(on_hold, "ON HOLD") << "the demo store's on-hold text";
    key("1001");
    key("", kDemoSaleParkSale);
    ASSERT_EQ(records(term1 + "/ONHOLD.DAT").size(), 1u) << till->ui.transcript();
    EXPECT_EQ(form->CellText(reg::SummaryLabelCell(0)), caption + " / " + on_hold);

    key("", kDemoSalePreviousSale);
    ASSERT_EQ(item_lines(sale()).size(), 1u) << till->ui.transcript();
    EXPECT_EQ(form->CellText(reg::SummaryLabelCell(0)), caption);

    key("20.00", kDemoSaleTenderKeyBase + cash);
    ASSERT_EQ(records(term1 + "/SALES.DAT").size(), 1u) << till->ui.transcript();
    EXPECT_EQ(form->CellText(reg::SummaryLabelCell(0)), caption);
    expect_all_answered();
}

// A new sale rung after a park takes the on-hold text back too, and parking that sale shows
// the text once, not after the first one's.
TEST_F(DemoSaleTest, TheOnHoldTextLeavesWithANewSaleAndIsShownOncePerPark) {
    ASSERT_NO_FATAL_FAILURE(open_signed_in());
    const std::string caption = form->CellText(reg::SummaryLabelCell(0));
    const std::string notice =
        caption + " / " + till->context.LanguageTexts.TextAt(reg::park_text::OnHoldText);
    key("1001");
    key("", kDemoSaleParkSale);
    EXPECT_EQ(form->CellText(reg::SummaryLabelCell(0)), notice);

    key("1002");
    ASSERT_TRUE(till->context.Sale.open) << till->ui.transcript();
    EXPECT_EQ(form->CellText(reg::SummaryLabelCell(0)), caption);

    key("", kDemoSaleParkSale);
    ASSERT_EQ(records(term1 + "/ONHOLD.DAT").size(), 2u) << till->ui.transcript();
    EXPECT_EQ(form->CellText(reg::SummaryLabelCell(0)), notice);
    expect_all_answered();
}

// A sale of three lines with a part payment, parked while another sale is rung and paid,
// comes back with its own figures on the totals panel: its item count, what it was paid and
// what is still due, not those of the sale shown before it.
TEST_F(DemoSaleTest, ARecalledSaleShowsItsOwnTotals) {
    {
        shared::TTermTag tag(term1, "termtag.dat");
        tag.writeitem_counter(1);
        ASSERT_TRUE(tag.Post());
    }
    ASSERT_NO_FATAL_FAILURE(open_signed_in());
    reg::RegisterContext& context = till->context;
    key("1001");
    key("1003");
    key("712345678904");
    key("5.00", kDemoSaleTenderKeyBase + cash);
    ASSERT_TRUE(context.Sale.open) << "a part payment leaves the sale open";
    const double parked_total = sale().header().real("total");
    ASSERT_GT(parked_total, 5.00);
    key("", kDemoSaleParkSale);
    ASSERT_EQ(records(term1 + "/ONHOLD.DAT").size(), 1u) << till->ui.transcript();

    // Another sale, rung and paid in full, is on the screen before the recall.
    key("1002");
    key("20.00", kDemoSaleTenderKeyBase + cash);
    ASSERT_EQ(records(term1 + "/SALES.DAT").size(), 1u) << till->ui.transcript();

    key("", kDemoSalePreviousSale);
    ASSERT_TRUE(context.Sale.open);
    ASSERT_EQ(item_lines(sale()).size(), 3u) << till->ui.transcript();
    EXPECT_EQ(form->StatusPanelText(kDemoSaleItemCountPanel),
              context.SaleDisplayTexts.itemCountLabel + ": 3");
    std::map<std::string, std::string> lines;
    std::string shown;
    for (int line = 0; line <= reg::kLastSummaryLine; ++line) {
        const std::string label = form->CellText(reg::SummaryLabelCell(line));
        const std::string value = form->CellText(reg::SummaryValueCell(line));
        if (!label.empty()) lines[label] = value;
        shown += "[" + label + " " + value + "] ";
    }
    const std::string paid_label = context.Tenders.names[static_cast<std::size_t>(cash - 1)] + ":";
    ASSERT_EQ(lines.count(paid_label), 1u) << shown;
    EXPECT_EQ(lines.at(paid_label), "5.00");
    char due[32];
    std::snprintf(due, sizeof due, "%.2f", parked_total - 5.00);
    char amount_due[32];
    std::snprintf(amount_due, sizeof amount_due, "%.2f", context.Sale.payment.amountDue);
    EXPECT_STREQ(amount_due, due);
    EXPECT_NE(shown.find(std::string(" ") + due + "]"), std::string::npos)
        << "the balance due is shown: " << shown;

    // Paid in full, it is posted with the part payment counted.
    key("20.00", kDemoSaleTenderKeyBase + cash);
    const auto sales = records(term1 + "/SALES.DAT");
    ASSERT_EQ(sales.size(), 2u) << till->ui.transcript();
    shared::TransactionBuffer posted = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(posted.load(sales[1], "SALES.DAT", 0));
    EXPECT_NEAR(posted.header().real("total"), parked_total, 0.001);
    EXPECT_NEAR(posted.header().real("change"), 25.00 - parked_total, 0.001);
    expect_all_answered();
}

// The finished cash sale resets the shift keys through the program's own tender host: every
// shift flag is cleared, the last three too, which only the reset after a finished sale clears.
TEST_F(DemoSaleTest, ACashSaleEndsWithTheShiftKeysReset) {
    ASSERT_NO_FATAL_FAILURE(open_signed_in());
    till->context.Options.DiagnosticLog = true;
    till->context.DiagnosticSwitchRead = true;
    key("1001");
    key("", kDemoSaleSubtotal);
    till->context.ShiftScanFlags.fill(1);
    key("20.00", kDemoSaleTenderKeyBase + cash);

    ASSERT_EQ(records(term1 + "/SALES.DAT").size(), 1u) << till->ui.transcript();
    for (const std::uint8_t flag : till->context.ShiftScanFlags)
        EXPECT_EQ(flag, 0);
    till->context.CloseDiagnosticLog();
    const std::string log = platform::fs::read_file(term1 + "/ZuzLog20260615.txt");
    EXPECT_NE(log.find("end receive payment return success"), std::string::npos);
    EXPECT_EQ(log.find("CancelShift not available"), std::string::npos);
    expect_all_answered();
}

} // namespace
