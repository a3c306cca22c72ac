// The real register program on a fresh demo store: a cashier rings white bread, pays 1.00 of it
// with the demo's house gift card (Shift+F5, the card number, Return) and the rest in cash. The
// receipt in RECEIPT.PRN and the terminal's JOURNAL.DAT hold the card's redemption lines, with
// the card masked and without their line code, and the sale's tender line names the masked card.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "demo_layouts.h"
#include "demo_program_fixture.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"

namespace {

using namespace demo_program;

std::string gift_file_text(const std::string& path) {
    try {
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// The lines of `text`, each without its blanks and line end.
std::vector<std::string> gift_trimmed_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(platform::trim(line));
    return lines;
}

// Whether `lines` hold `block` as consecutive lines.
bool gift_holds_block(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
    for (std::size_t at = 0; at + block.size() <= lines.size(); ++at) {
        std::size_t n = 0;
        while (n < block.size() && lines[at + n] == block[n])
            ++n;
        if (n == block.size()) return true;
    }
    return false;
}

std::string gift_key_of(const char* function) {
    for (const demostore::DemoFunctionKey& k : demostore::demo_function_keys())
        if (std::string(k.function) == function) return k.key_name;
    return {};
}

TEST_F(DemoProgramTest, HouseGiftCardSalePrintsAndJournalsTheRedemptionLines) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    start_signed_in();
    if (HasFatalFailure()) return;
    ASSERT_EQ(gift_key_of("TENDER_5"), "Shift+F5");
    ASSERT_EQ(gift_key_of("TENDER_1"), "F5");

    type("1001");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1001"); }, 20000))
        << "1001 did not ring" << demo_program_log_tail(term);
    key("F4");

    // 1.00 on the house card: its number goes into the card prompt.
    type("1.00");
    key("shift+F5");
    ASSERT_TRUE(demo_program_wait(
        [&] { return demo_program_log_text(term).find("begin receive payment") != std::string::npos; },
        20000))
        << "the gift card tender did not start" << demo_program_log_tail(term);
    // The card prompt takes its keys once it shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    type(demostore::kGiftCardNumber);
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000))
        << "the card prompt did not close" << demo_program_log_tail(term);
    ASSERT_TRUE(demo_program_wait(
        [&] {
            const auto sale = demo_program_last_sale(term + "/CURRENT.DAT");
            if (!sale) return false;
            for (int n = 0; n < sale->line_count(); ++n)
                if (platform::trim(sale->line(n).text("desc")) == "Gift Card Redeem") return true;
            return false;
        },
        20000))
        << "the card was not redeemed" << demo_program_log_tail(term);

    // The rest in cash.
    key("F5");
    std::optional<DemoProgramSale> sale;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            sale = demo_program_last_sale(term + "/SALES.DAT");
            return sale.has_value();
        },
        20000))
        << "no sale record in SALES.DAT" << demo_program_log_tail(term);
    EXPECT_NEAR(sale->header().real("payamoun", demostore::kGiftCardTender - 1), 1.00, 0.005);
    // The tender's line of the sale (the screen's receipt shows it) names the masked card.
    bool tender_line = false;
    for (int n = 0; n < sale->line_count(); ++n)
        tender_line = tender_line || platform::trim(sale->line(n).text("desc")) == "GIFT :#700000******0001";
    EXPECT_TRUE(tender_line);

    const std::string masked = "700000******0001";
    const std::vector<std::string> redemption = {"Gift Card Redeem", "Card    : " + masked,
                                                 "Balance : 1000.00", "Redeemed: 1.00", "Balance : 999.00"};
    std::string receipt;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            receipt = gift_file_text(term + "/RECEIPT.PRN");
            return receipt.find("Total") != std::string::npos || receipt.find("TOTAL") != std::string::npos;
        },
        20000))
        << "no receipt in RECEIPT.PRN" << demo_program_log_tail(term);
    const std::string journal = gift_file_text(term + "/JOURNAL.DAT");
    for (const auto& [name, text] : {std::pair{"RECEIPT.PRN", receipt}, std::pair{"JOURNAL.DAT", journal}}) {
        EXPECT_TRUE(gift_holds_block(gift_trimmed_lines(text), redemption)) << name << ":\n" << text;
        EXPECT_EQ(text.find("GCC"), std::string::npos) << name << ":\n" << text;
        EXPECT_EQ(text.find(demostore::kGiftCardNumber), std::string::npos) << name << ":\n" << text;
    }
    EXPECT_EQ(unexpected_unavailable(), "");
}

} // namespace
