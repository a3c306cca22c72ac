// The register killed (SIGKILL) in the middle of a sale on a demo store and started again on
// the same store: the open sale comes back from CURRENT.DAT with its lines, totals and
// transaction number, the killed copy's single-copy lock and mirror hold do not block the
// new copy, and finishing the sale posts it once, whole.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/fs/share_lock.h"
#include "platform/native/single_copy.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/app/register_entry.h"
#include "register/data/record_file.h"
#include "register/keys/key_input_path.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/totals_display.h"
#include "register/signin/enter_exit_dlg.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

// The register function of the first pay type's key (cash in the demo store).
constexpr int kRestartCashTender = 10;
// The status bar panel of the item count.
constexpr int kRestartItemCountPanel = 4;

struct RestartCase {
    const char* name;
    std::vector<std::string> typed; // the codes typed before the kill ("cash:<amount>" tenders)
    std::vector<std::string> rung;  // the item codes of the lines they make
    double paid = 0.0;              // the cash tendered before the kill
};

void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name;
}

const RestartCase kRestartCases[] = {
    {"one_line", {"1001"}, {"1001"}},
    {"three_lines_one_by_alternate_code", {"1001", "1003", "712345678904"}, {"1001", "1003", "4001"}},
    {"three_lines_and_a_part_payment",
     {"1001", "1003", "712345678904", "cash:5.00"},
     {"1001", "1003", "4001"},
     5.00},
};

// What the killed register reported: "open <posnum> <lines> <total>".
struct RestartOpenSale {
    std::string posnum;
    int lines = -1;
    std::string total;
};

std::optional<RestartOpenSale> restart_parse_open(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    RestartOpenSale sale;
    if (!(in >> word) || word != "open" || !(in >> sale.posnum >> sale.lines >> sale.total))
        return std::nullopt;
    return sale;
}

class DemoRestartTest : public ::testing::TestWithParam<RestartCase> {
protected:
    void SetUp() override {
        demo.program_hosts = true;
        // The terminal counts the sale's items on its screen.
        shared::TTermTag tag(demo.term(1), "termtag.dat");
        tag.writeitem_counter(1);
        ASSERT_TRUE(tag.Post());
    }

    // The register again in this process, on terminal 1, through its whole start-up with the
    // cashier's sign-in typed into the dialog and the first select-operation prompt.
    reg::TForm1& restart() {
        reg::TForm1& form = demo.open(1, true);
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        form.selectOperation = nullptr;
        form.Timer1Timer();
        return form;
    }
    // An entry and Enter, or an entry and a function's key.
    void key(const std::string& entry, int function = 0) { demo.key(entry, function); }
    // The transaction records of a record file of a terminal.
    std::vector<std::vector<std::uint8_t>> records(const std::string& name, int terminal = 1) {
        return testsupport::record_file_records(demo.term(terminal) + "/" + name);
    }
    // The codes of a sale's item lines (the receipt header's text lines aside), in order.
    static std::vector<std::string> item_codes(const shared::TransactionBuffer& sale) {
        std::vector<std::string> codes;
        for (int i = 0; i < sale.line_count(); ++i)
            if (sale.line(i).integer("type") == 0 && !sale.line(i).text("code").empty())
                codes.push_back(sale.line(i).text("code"));
        return codes;
    }
    static shared::TransactionBuffer loaded(const std::vector<std::uint8_t>& record) {
        shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
        EXPECT_TRUE(sale.load(record, "record", 0));
        return sale;
    }
    // The next register number that POSNUM.DAT hands out.
    std::int32_t next_posnum() {
        const std::string bytes = testsupport::read_whole_file(store + "/data/POSNUM.DAT");
        std::int32_t value = 0;
        if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }
    // The grand totals' sum of sales (the double at offset 6 of grand.dat).
    double grand_sales() {
        const std::string bytes = testsupport::read_whole_file(demo.term(1) + "/grand.dat");
        double value = -1;
        if (bytes.size() >= 6 + sizeof value) std::memcpy(&value, bytes.data() + 6, sizeof value);
        return value;
    }
    // The summary lines of the window's totals panel: label cell -> value cell.
    std::map<std::string, std::string> summary_lines() {
        std::map<std::string, std::string> lines;
        for (int line = 0; line <= reg::kLastSummaryLine; ++line) {
            const std::string label = demo.form().CellText(reg::SummaryLabelCell(line));
            if (!label.empty()) lines[label] = demo.form().CellText(reg::SummaryValueCell(line));
        }
        return lines;
    }
    // The restarted sale's totals on the window: its total, its item count and, after a part
    // payment, what it was paid and what is still due.
    void expect_restored_totals_panel(const std::string& total) {
        reg::RegisterContext& context = demo.context();
        const std::map<std::string, std::string> lines = summary_lines();
        const std::string items =
            context.SaleDisplayTexts.itemCountLabel + ": " + std::to_string(GetParam().rung.size());
        EXPECT_EQ(demo.form().StatusPanelText(kRestartItemCountPanel), items);
        const double paid = GetParam().paid;
        if (paid == 0.0) {
            EXPECT_EQ(lines.count(context.SaleDisplayTexts.totalLabel + ":"), 1u) << restart_dump(lines);
            if (lines.count(context.SaleDisplayTexts.totalLabel + ":")) {
                EXPECT_EQ(lines.at(context.SaleDisplayTexts.totalLabel + ":"), total);
            }
            return;
        }
        const std::string cash = context.Tenders.names[0] + ":";
        ASSERT_EQ(lines.count(cash), 1u) << restart_dump(lines);
        EXPECT_EQ(lines.at(cash), platform::format_c("%.2f", paid));
        const std::string due = platform::format_c("%.2f", std::stod(total) - paid);
        EXPECT_EQ(platform::format_c("%.2f", context.Sale.payment.amountDue), due);
        bool due_shown = false;
        for (const auto& [label, value] : lines)
            due_shown = due_shown || (value == due && label != cash);
        EXPECT_TRUE(due_shown) << "the balance due " << due << " is shown: " << restart_dump(lines);
    }
    static std::string restart_dump(const std::map<std::string, std::string>& lines) {
        std::string text;
        for (const auto& [label, value] : lines)
            text += "[" + label + " " + value + "] ";
        return text;
    }

    // The killed register's sale, as it reported it.
    RestartOpenSale kill_in_the_middle_of_a_sale() {
        testsupport::ChildProcess till;
        std::vector<std::string> args{store};
        args.insert(args.end(), GetParam().typed.begin(), GetParam().typed.end());
        till.start(testsupport::helper_path("INTERRUPTED_SALE"), args);
        const std::optional<std::string> line = till.read_line(60000);
        // Killed while it runs: it holds terminal 1 and the open-sale mirror.
        {
            platform::native::SingleCopyLock probe(demo.term(1), reg::kRegisterLockName);
            EXPECT_FALSE(probe.try_acquire());
        }
        EXPECT_TRUE(
            platform::fs::share_conflicts(demo.term(1) + "/CURRENT.DAT", platform::fs::ShareMode::Shared));
        till.kill(SIGKILL);
        EXPECT_EQ(till.wait(), 128 + SIGKILL);
        if (!line) {
            ADD_FAILURE() << "the register reported nothing";
            return {};
        }
        const std::optional<RestartOpenSale> open = restart_parse_open(*line);
        if (!open) ADD_FAILURE() << *line;
        return open.value_or(RestartOpenSale{});
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
};

TEST_P(DemoRestartTest, KilledSaleComesBackFromTheMirrorAndPostsOnceWhole) {
    const std::vector<std::string>& rung = GetParam().rung;
    const RestartOpenSale killed = kill_in_the_middle_of_a_sale();
    ASSERT_GT(killed.lines, 0);
    const std::int32_t next_number = next_posnum();
    EXPECT_EQ(next_number, std::stoi(killed.posnum) + 1);

    // What the killed register left: the open sale mirrored whole, nothing posted.
    const auto mirror = records("CURRENT.DAT");
    ASSERT_EQ(mirror.size(), 1u);
    EXPECT_EQ(mirror[0].size(),
              shared::kSaleHeaderSize + shared::kSaleLineSize * static_cast<std::size_t>(killed.lines));
    const shared::TransactionBuffer before = loaded(mirror[0]);
    EXPECT_EQ(item_codes(before), rung);
    EXPECT_TRUE(records("SALES.DAT").empty());

    // The killed copy's single-copy lock does not keep the next copy out.
    platform::native::SingleCopyLock lock(demo.term(1), reg::kRegisterLockName);
    EXPECT_TRUE(lock.try_acquire());

    restart();
    reg::RegisterContext& context = demo.context();
    const auto boxes = demo.box_texts();
    EXPECT_TRUE(boxes.empty()) << boxes.front(); // no "Task is Busy!"
    EXPECT_EQ(context.Cashier, demostore::demo_users()[1].number);
    ASSERT_TRUE(context.Transaction);
    const shared::TransactionBuffer& sale = *context.Transaction;
    // The sale as it was: its number, every line, its totals, still being rung up, and the
    // entry prompt back.
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(platform::trim(sale.header().text("posnum")), killed.posnum);
    EXPECT_EQ(sale.header().integer("status"), 3);
    ASSERT_EQ(sale.line_count(), killed.lines);
    for (int i = 0; i < killed.lines; ++i)
        EXPECT_EQ(std::vector<std::uint8_t>(sale.line(i).bytes().begin(), sale.line(i).bytes().end()),
                  std::vector<std::uint8_t>(before.line(i).bytes().begin(), before.line(i).bytes().end()))
            << "line " << i;
    EXPECT_EQ(platform::format_c("%.2f", sale.header().real("total")), killed.total);
    EXPECT_EQ(platform::format_c("%.2f", context.Sale.totals.total), killed.total);
    EXPECT_TRUE(context.InfoLine);
    EXPECT_EQ(next_posnum(), next_number) << "the restart takes no new number";
    expect_restored_totals_panel(killed.total);

    // The sale goes on: one more item, the same transaction.
    key("1002");
    std::vector<std::string> all = rung;
    all.push_back("1002");
    EXPECT_EQ(item_codes(sale), all) << demo.till().ui.transcript();
    EXPECT_EQ(platform::trim(sale.header().text("posnum")), killed.posnum);
    const double total = sale.header().real("total");
    EXPECT_NEAR(total, std::stod(killed.total) + 5.99, 0.005);

    // Cash with change finishes it: one record in SALES.DAT, with every line.
    key("50.00", kRestartCashTender);
    const auto sales = records("SALES.DAT");
    ASSERT_EQ(sales.size(), 1u) << demo.till().ui.transcript();
    const shared::TransactionBuffer posted = loaded(sales[0]);
    EXPECT_EQ(platform::trim(posted.header().text("posnum")), killed.posnum);
    EXPECT_NEAR(posted.header().real("total"), total, 0.005);
    EXPECT_NEAR(posted.header().real("change"), 50.00 + GetParam().paid - total, 0.005);
    EXPECT_EQ(item_codes(posted), all);
    EXPECT_GT(posted.line_count(), killed.lines + 1) << "the tender line follows the items";
    EXPECT_EQ(next_posnum(), next_number) << "the sale took one number only";
    EXPECT_NEAR(grand_sales(), total, 0.005) << "counted once in the grand totals";
    EXPECT_TRUE(records("SALES.DAT", 2).empty()) << "nothing reaches terminal 2";

    // Started once more, the register resumes nothing and posts nothing again (the screen
    // shows no sale: the last sale read back at the start leaves it at the first prompt); the
    // next sale takes the next number.
    restart();
    EXPECT_TRUE(reg::IsSaleClosed(demo.context()));
    EXPECT_FALSE(demo.context().Sale.open);
    EXPECT_EQ(demo.context().Transaction->line_count(), 0);
    EXPECT_EQ(records("SALES.DAT").size(), 1u);
    EXPECT_NEAR(grand_sales(), total, 0.005);
    key("1001");
    EXPECT_EQ(platform::trim(demo.context().Transaction->header().text("posnum")),
              std::to_string(next_number));
}

INSTANTIATE_TEST_SUITE_P(Sales, DemoRestartTest, ::testing::ValuesIn(kRestartCases),
                         [](const ::testing::TestParamInfo<RestartCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
