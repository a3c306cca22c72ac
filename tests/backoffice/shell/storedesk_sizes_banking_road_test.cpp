// The real storedesk program in a real window on a fresh demo store: the manager signs in,
// opens Setup > Sizes through the menu and adds a size with keys alone (F2 adds, the code is
// typed into the grid's Code cell, Enter writes the cell, F2 saves): SIZE.DBF holds the new
// code beside the demo's three. And in Setup > Daily Banking, 20 "*" 5 typed into a Counted
// cell counts 100.00 while 1234 alone counts 12.34.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "office_road.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace storedesk_sizes_banking_road_test {
namespace {

// Steps down the open Setup menu to "Sizes" (its disabled "Store" entry is passed over).
constexpr int kDownsToSizes = 15;
// Daily Banking: its place in the Setup menu, and the places it is driven at (relative to the
// main window, the banking window maximized): each page's Continue, the cash calculator's
// Close, the Counted cells of the CHECK, CARD and VISA rows, the window's Close and the No of
// its close question.
constexpr int kDownsToBanking = 8;
constexpr int kOpeningContinueX = 76, kOpeningContinueY = 235;
constexpr int kTimeContinueX = 76, kTimeContinueY = 215;
constexpr int kStatusContinueX = 292, kStatusContinueY = 117;
constexpr int kCalculatorCloseX = 501, kCalculatorCloseY = 495;
constexpr int kCountedX = 172, kCheckRowY = 273, kCardRowY = 297, kVisaRowY = 321;
constexpr int kCloseX = 188, kCloseY = 565;
constexpr int kNoX = 548, kNoY = 362;

class StoreDeskSizesAndBanking : public testsupport::OfficeRoad {
protected:
    // "CODE|DESC" of every row of the store's size list.
    std::vector<std::string> sizes() {
        platform::data::Table t;
        t.SetDatabaseName(store + "/data");
        t.SetTableName("SIZE");
        t.Open();
        std::vector<std::string> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(platform::trim(t.FieldByName("CODE").AsString()) + "|" +
                           platform::trim(t.FieldByName("DESC").AsString()));
        return rows;
    }

};

TEST_F(StoreDeskSizesAndBanking, TheManagerAddsASizeWithKeysAndSizeDbfHoldsIt) {
    ASSERT_NO_FATAL_FAILURE(start_screen_and_store());
    if (IsSkipped()) return;
    const std::vector<std::string> demo{"S|Small", "M|Medium", "L|Large"};
    ASSERT_EQ(sizes(), demo);
    start_in_office(build_paths::storedesk_program());
    ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());

    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    for (int n = 0; n < kDownsToSizes; ++n)
        key("Down");
    key("Return");
    settle(3000); // the list window opens on its table

    // F2 adds a row with the Code cell current; the code goes into it, Enter writes the cell,
    // and F2 saves.
    key("F2");
    settle(500);
    type("XS");
    key("Return");
    settle(500);
    key("F2");
    const std::vector<std::string> wanted{"S|Small", "M|Medium", "L|Large", "XS|"};
    EXPECT_TRUE(testsupport::wait_until([&] { return sizes() == wanted; }, 15000))
        << "SIZE.DBF holds " << platform::join_text_lines(sizes());
    const std::string picture = artefact("size_list_saved.png");
    if (!screen.screenshot(picture)) std::cout << "the size list after the save: " << picture << "\n";
}

// Setup > Daily Banking for the store: Continue on the opening, time and terminal pages, the
// cash calculator closed, then counts typed into the Counted column with clicks and keys:
// 20 "*" 5 on CHECK shows 100.00 when the cell is left, 1234 alone on VISA shows 12.34.
// Closing without printing keeps both counts, in cents, in the store's banking file.
TEST_F(StoreDeskSizesAndBanking, DailyBankingCountsTwentyTimesFiveAsOneHundred) {
    ASSERT_NO_FATAL_FAILURE(start_screen_and_store());
    if (IsSkipped()) return;
    start_in_office(build_paths::storedesk_program());
    ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());
    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    for (int n = 0; n < kDownsToBanking; ++n)
        key("Down");
    key("Return");
    settle(3000);
    ASSERT_NO_FATAL_FAILURE(click(kOpeningContinueX, kOpeningContinueY));
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(click(kTimeContinueX, kTimeContinueY));
    settle(3000);
    ASSERT_NO_FATAL_FAILURE(click(kStatusContinueX, kStatusContinueY));
    settle(3000);
    ASSERT_NO_FATAL_FAILURE(click(kCalculatorCloseX, kCalculatorCloseY));
    settle(1000);
    ASSERT_NO_FATAL_FAILURE(click(kCountedX, kCheckRowY));
    settle(300);
    type("20*5");
    ASSERT_NO_FATAL_FAILURE(click(kCountedX, kVisaRowY));
    settle(300);
    type("1234");
    ASSERT_NO_FATAL_FAILURE(click(kCountedX, kCardRowY));
    settle(500);
    const std::string picture = artefact("banking_counted.png");
    if (!screen.screenshot(picture)) std::cout << "the banking grid: " << picture << "\n";
    // Close, "Print before closing?" No.
    ASSERT_NO_FATAL_FAILURE(click(kCloseX, kCloseY));
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(click(kNoX, kNoY));
    // A counted line: kind 3, the tender row, the counted cents, then expected and difference.
    const auto counted = [](int row, const std::string& cents) {
        return "\xBA" "3\xBA" + std::to_string(row) + "\xBA" + cents + "\xBA";
    };
    std::string saved;
    const bool found = testsupport::wait_until(
        [&] {
            for (const std::string& folder : {store + "/data", store + "/term1"})
                if (platform::fs::file_exists(folder + "/Banking.dat")) {
                    saved = platform::fs::read_file(folder + "/Banking.dat");
                    if (saved.find(counted(2, "10000")) != std::string::npos) return true;
                }
            return false;
        },
        15000);
    EXPECT_TRUE(found) << "Banking.dat: " << saved;
    EXPECT_NE(saved.find(counted(4, "1234")), std::string::npos) << saved;
}

} // namespace
} // namespace storedesk_sizes_banking_road_test
