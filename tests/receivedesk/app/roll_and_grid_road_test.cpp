// The real receivedesk in a real window on a fresh demo store, driven by keys and clicks: with
// "Narrow Receipt:" ticked in the list's Options, "Print" on the demo's open receipt 000001
// (three lines entered by code, none keeping a description of its own) previews the 3-inch roll,
// and the preview's "Print..." writes it through the print dialog's file output: one page
// holding the three items' descriptions, codes and the grand total. Three lines more make six,
// more than the line grid's height shows: the mouse wheel scrolls the first line back into view
// and a click there chooses it ("Del" then deletes that very line), and the wheel brings the last
// one back the same way. Screenshots are kept beside the test program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "office_road.h"
#include "platform/fs/files.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace roll_and_grid_road_test {
namespace {

// Places relative to the main window (900 x 600, centred on the screen without a window
// manager): the list's "Options" and "Edit"; the options dialog's "Narrow Receipt:" and OK;
// the receipt page's "Print", code box and "Del"; the roll preview's "Print..." and "Close";
// the print dialog's "Print"; the line grid (its first and last whole rows' description cells).
constexpr int kOptionsX = 665, kOptionsY = 546;
constexpr int kEditX = 406, kEditY = 546;
constexpr int kNarrowX = 272, kNarrowY = 179;
constexpr int kOptionsOkX = 585, kOptionsOkY = 91;
constexpr int kPrintX = 812, kPrintY = 312;
constexpr int kCodeX = 223, kCodeY = 309;
constexpr int kDelX = 689, kDelY = 309;
constexpr int kPreviewPrintX = 750, kPreviewPrintY = 457;
constexpr int kPreviewCloseX = 836, kPreviewCloseY = 457;
constexpr int kDialogPrintX = 473, kDialogPrintY = 328;
constexpr int kGridX = 288, kGridTopRowY = 440, kGridBottomRowY = 526;

class RollAndGridRoad : public testsupport::OfficeRoad {
protected:
    // receivedesk asks for its user in a window of its own title; the list follows.
    void sign_in_to_receivedesk() {
        const auto is_ours = [](const std::string& name) { return name.rfind("Stock Receipts", 0) == 0; };
        ASSERT_TRUE(testsupport::wait_until([&] { return screen.focus_window(is_ours, "Stock"); }, 30000))
            << "receivedesk did not ask for its user";
        settle(500);
        type("1");
        key("Tab");
        type("manager1");
        key("Return");
        settle(3000);
        ASSERT_NO_FATAL_FAILURE(find_main_window("Stock Receipts"));
    }

    // The codes of receipt 000001's stored lines, in the order of the file.
    std::vector<std::string> receipt_codes() {
        std::vector<std::string> codes;
        auto table = platform::xbase::DbfTable::open(data + "/RECDET.DBF", {.read_only = true});
        const int idnum = table->find_field("IDNUM"), code = table->find_field("CODE");
        for (std::uint32_t n = 1; n <= table->record_count(); ++n) {
            table->go_to(n);
            if (!table->is_deleted() && table->get_text(idnum) == "000001") codes.push_back(table->get_text(code));
        }
        return codes;
    }

    void wheel(int x, int y, int button, int notches) {
        ASSERT_EQ(screen.xdotool({"mousemove", "--window", main_window, std::to_string(x), std::to_string(y),
                                  "click", "--repeat", std::to_string(notches), "--delay", "80",
                                  std::to_string(button)}),
                  0);
    }

    // A click on a grid row, "Del", and OK (the default button) on "Delete Item #: <code>?".
    void delete_line_at(int y) {
        ASSERT_NO_FATAL_FAILURE(click(kGridX, y));
        settle(500);
        ASSERT_NO_FATAL_FAILURE(click(kDelX, kDelY));
        settle(1000);
        key("Return");
        settle(1000);
    }
};

TEST_F(RollAndGridRoad, ThreeLineRollFitsOnePageWithItsDescriptionsAndSixLinesScrollIntoView) {
    ASSERT_NO_FATAL_FAILURE(start_program(build_paths::receivedesk_program()));
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(sign_in_to_receivedesk());

    // Options: tick "Narrow Receipt:", OK.
    ASSERT_NO_FATAL_FAILURE(click(kOptionsX, kOptionsY));
    settle(1500);
    keep_screen("receipt_options.png");
    ASSERT_NO_FATAL_FAILURE(click(kNarrowX, kNarrowY));
    settle(300);
    ASSERT_NO_FATAL_FAILURE(click(kOptionsOkX, kOptionsOkY));
    settle(1000);

    // "Edit" on 000001, "Print": the roll's preview; "Print...", "Print" to the file output.
    ASSERT_NO_FATAL_FAILURE(click(kEditX, kEditY));
    settle(2000);
    ASSERT_EQ(receipt_codes(), (std::vector<std::string>{"1001", "1002", "1003"}));
    ASSERT_NO_FATAL_FAILURE(click(kPrintX, kPrintY));
    settle(2500);
    keep_screen("narrow_roll_preview.png");
    ASSERT_NO_FATAL_FAILURE(click(kPreviewPrintX, kPreviewPrintY));
    settle(1500);
    const std::string pdf = office + "/Stock Receipts.pdf";
    ASSERT_FALSE(platform::fs::file_exists(pdf));
    ASSERT_NO_FATAL_FAILURE(click(kDialogPrintX, kDialogPrintY));
    ASSERT_TRUE(testsupport::wait_until([&] { return platform::fs::file_exists(pdf); }, 15000))
        << "the print dialog wrote no file";
    settle(1000);
    {
        testsupport::ChildProcess info;
        info.start("/usr/bin/pdfinfo", {pdf});
        info.close_stdin();
        std::string pages;
        while (auto line = info.read_line(10000))
            if (line->rfind("Pages:", 0) == 0) pages = *line;
        ASSERT_EQ(info.wait(), 0);
        EXPECT_EQ(pages.substr(pages.find_last_of(' ') + 1), "1") << pages;
        testsupport::ChildProcess text;
        text.start("/usr/bin/pdftotext", {"-layout", pdf, tmp.file("roll.txt")});
        ASSERT_EQ(text.wait(), 0);
        const std::string roll = testsupport::read_whole_file(tmp.file("roll.txt"));
        for (const char* part : {"Receipt #: 000001", "1001", "WHITE BREAD", "1002", "RICE 2KG", "1003",
                                 "CHOCOLATE BAR", "Grand Total :", "36"})
            EXPECT_NE(roll.find(part), std::string::npos) << part << "\n" << roll;
    }
    ASSERT_NO_FATAL_FAILURE(click(kPreviewCloseX, kPreviewCloseY));
    settle(1000);

    // Three lines more, two of each: six in all, the last one current at the grid's bottom.
    for (const char* code : {"1004", "1005", "1006"}) {
        ASSERT_NO_FATAL_FAILURE(click(kCodeX, kCodeY));
        type(code);
        key("Return");
        settle(400);
        type("2");
        key("Return");
        settle(400);
        key("Return");
        settle(1000);
    }
    ASSERT_EQ(receipt_codes(), (std::vector<std::string>{"1001", "1002", "1003", "1004", "1005", "1006"}));
    keep_screen("six_lines_at_the_end.png");

    // The wheel scrolls the first line back into view; a click there chooses it, "Del" deletes it.
    ASSERT_NO_FATAL_FAILURE(wheel(kGridX, kGridTopRowY + 40, 4, 5));
    settle(500);
    keep_screen("six_lines_at_the_top.png");
    ASSERT_NO_FATAL_FAILURE(delete_line_at(kGridTopRowY));
    EXPECT_EQ(receipt_codes(), (std::vector<std::string>{"1002", "1003", "1004", "1005", "1006"}));

    // And down again to the last line.
    ASSERT_NO_FATAL_FAILURE(wheel(kGridX, kGridTopRowY + 40, 5, 5));
    settle(500);
    ASSERT_NO_FATAL_FAILURE(delete_line_at(kGridBottomRowY));
    EXPECT_EQ(receipt_codes(), (std::vector<std::string>{"1002", "1003", "1004", "1005"}));
    keep_screen("four_lines_left.png");
}

} // namespace
} // namespace roll_and_grid_road_test
