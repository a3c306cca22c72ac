// The real orderdesk in a real window on a fresh demo store: the manager signs in, prints the
// printed order PO-00002 of V200 (billed in the alternate currency) and then the open order
// PO-00001 of V100, each by Order > "Print Purchase Order"; each print's PDF copy names the
// order's own vendor, address and currency. Then "Auto Generate", "By Item
// Sales Period" over the last two months and "Generate" make one order of the chocolate bar
// 1003, 8 (what it sold in store 1 in that time, nothing being on hand), and no line of zero
// or less.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "office_road.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"

namespace order_vendor_reorder_road_test {
namespace {

// Places relative to the main window (at the screen's top left without a window manager).
constexpr int kFirstRowX = 79, kFirstRowY = 157, kSecondRowY = 187; // the order list
constexpr int kEditX = 595, kEditY = 51;                            // the list's "Edit"
constexpr int kAutoGenerateX = 155, kAutoGenerateY = 51;            // the list's "Auto Generate"
constexpr int kOrderMenuX = 62, kOrderMenuY = 8;                    // the order screen's "Order" menu
constexpr int kMenuPrintX = 130, kMenuPrintY = 73;                  // its "Print Purchase Order"
constexpr int kCloseX = 96, kCloseY = 425;                          // a printed order's "Close"
constexpr int kBySalesX = 41, kBySalesY = 211;                      // "By Item Sales Period"
constexpr int kLowDateX = 420, kHighDateX = 705, kDateY = 180;      // the "Sales Date" range
constexpr int kGenerateX = 62, kGenerateY = 688;                    // "Generate"

class OrderVendorReorderRoad : public testsupport::OfficeRoad {
protected:
    std::string pdf_folder() const { return store + "/Purchase Orders"; }

    // The PDF copy of the order's print, once there.
    std::optional<std::string> pdf_copy(const std::string& prefix) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(pdf_folder(), error))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) return entry.path().string();
        return std::nullopt;
    }
    // The text of a PDF file, by pdftotext.
    static std::string pdf_text(const std::string& path) {
        testsupport::ChildProcess reader;
        reader.start("/usr/bin/pdftotext", {"-layout", path, "-"});
        reader.close_stdin();
        std::string text;
        while (const std::optional<std::string> line = reader.read_line(20000))
            text += *line + "\n";
        reader.wait();
        return text;
    }
    bool title_has(const std::string& part) {
        return screen.window_name(main_window).find(part) != std::string::npos;
    }
    // The manager signs in at orderdesk's login box (titled as the program).
    void sign_in_to_orderdesk() {
        const auto is_login = [](const std::string& name) { return name == "Purchase Orders"; };
        ASSERT_TRUE(testsupport::wait_until([&] { return screen.focus_window(is_login, "Purchase Orders"); }, 30000))
            << "the program did not show its login box";
        type("1");
        key("Tab");
        type("manager1");
        key("Return");
        ASSERT_NO_FATAL_FAILURE(find_main_window("Orvanta POS"));
    }
    void open_order(int row_y, const std::string& ponum) {
        ASSERT_NO_FATAL_FAILURE(click(kFirstRowX, row_y));
        settle(300);
        ASSERT_NO_FATAL_FAILURE(click(kEditX, kEditY));
        ASSERT_TRUE(testsupport::wait_until([&] { return title_has("[Order#: " + ponum + "]"); }, 15000))
            << screen.window_name(main_window);
        settle(1000); // the order screen laid out
    }
    // The print's preview closed with Escape; the PDF copy's text.
    std::string close_preview_and_read_copy(const std::string& prefix) {
        const auto is_preview = [](const std::string& name) { return name.rfind("Purchase Order \xE2\x80\x94", 0) == 0; };
        EXPECT_TRUE(testsupport::wait_until([&] { return screen.focus_window(is_preview, "Purchase Order"); }, 20000))
            << "no preview came up";
        key("Escape");
        // The copy is read once it is written whole (the file shows before its last page is in).
        std::string text;
        EXPECT_TRUE(testsupport::wait_until(
            [&] {
                const std::optional<std::string> copy = pdf_copy(prefix);
                if (copy) text = pdf_text(*copy);
                return text.find("P.O. NUMBER") != std::string::npos;
            },
            20000))
            << "no whole PDF copy " << prefix << "* in " << pdf_folder();
        return text;
    }
    void close_order() {
        ASSERT_NO_FATAL_FAILURE(click(kCloseX, kCloseY));
        ASSERT_TRUE(testsupport::wait_until([&] { return !title_has("[Order#:"); }, 15000))
            << screen.window_name(main_window);
    }
    // A date of the last days as typed into a date box (digits only; the mask adds the slashes).
    static std::string typed_date(int days_ago) {
        platform::SystemClock clock;
        std::string text = platform::format_date_time("mm/dd/yyyy", std::floor(clock.now()) - days_ago);
        std::erase(text, '/');
        return text;
    }
    // The stored lines of every order but the demo's own: order -> code -> ORDERED.
    std::map<std::string, std::map<std::string, double>> new_order_lines() {
        platform::data::Table lines;
        lines.SetDatabaseName(data);
        lines.SetTableName("PDETAILS.DBF");
        lines.Open();
        std::map<std::string, std::map<std::string, double>> orders;
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const std::string ponum = platform::trim(lines.FieldByName("PONUM").AsString());
            if (ponum == "PO-00001" || ponum == "PO-00002") continue;
            orders[ponum][platform::trim(lines.FieldByName("CODE").AsString())] +=
                lines.FieldByName("ORDERED").AsFloat();
        }
        lines.Close();
        return orders;
    }
};

TEST_F(OrderVendorReorderRoad, EachPrintNamesItsOwnVendorAndTheReorderRunOrdersWhatSold) {
    if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_NO_FATAL_FAILURE(start_program(build_paths::orderdesk_program()));
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(sign_in_to_orderdesk());

    // PO-00002 (V200, printed), then PO-00001 (V100, open) right after V200's print.
    ASSERT_NO_FATAL_FAILURE(open_order(kSecondRowY, "PO-00002"));
    ASSERT_NO_FATAL_FAILURE(open_first_menu(kOrderMenuX, kOrderMenuY, "Purchase Orders"));
    ASSERT_NO_FATAL_FAILURE(click(kMenuPrintX, kMenuPrintY));
    const std::string second = close_preview_and_read_copy("PO_PO-00002_V200_");
    ASSERT_NO_FATAL_FAILURE(close_order());
    ASSERT_NO_FATAL_FAILURE(open_order(kFirstRowY, "PO-00001"));
    ASSERT_NO_FATAL_FAILURE(open_first_menu(kOrderMenuX, kOrderMenuY, "Purchase Orders"));
    ASSERT_NO_FATAL_FAILURE(click(kMenuPrintX, kMenuPrintY));
    const std::string first = close_preview_and_read_copy("PO_PO-00001_V100_");
    ASSERT_NO_FATAL_FAILURE(close_order()); // printed now

    const struct {
        const std::string& text;
        std::vector<std::string> shown, not_shown;
    } prints[] = {
        {second, {"(V200)", "Northern Imports", "9 Harbour Road", "USD"}, {"Acme Foods", "1 Market Street"}},
        {first, {"(V100)", "Acme Foods", "1 Market Street"}, {"Northern Imports", "9 Harbour Road", "USD"}},
    };
    for (const auto& print : prints) {
        for (const std::string& word : print.shown)
            EXPECT_NE(print.text.find(word), std::string::npos) << word << " missing from\n" << print.text;
        for (const std::string& word : print.not_shown)
            EXPECT_EQ(print.text.find(word), std::string::npos) << word << " on\n" << print.text;
    }

    // "Auto Generate" by the sales of the last two months.
    ASSERT_NO_FATAL_FAILURE(click(kAutoGenerateX, kAutoGenerateY));
    ASSERT_TRUE(testsupport::wait_until([&] { return title_has("(Auto Generate)"); }, 15000))
        << screen.window_name(main_window);
    ASSERT_NO_FATAL_FAILURE(click(kBySalesX, kBySalesY));
    settle(300);
    for (const auto& [x, days_ago] : {std::pair{kLowDateX, 60}, std::pair{kHighDateX, 0}}) {
        ASSERT_NO_FATAL_FAILURE(click(x, kDateY));
        settle(200);
        key("Home");
        type(typed_date(days_ago));
    }
    ASSERT_NO_FATAL_FAILURE(click(kGenerateX, kGenerateY));
    const auto is_confirm = [](const std::string& name) { return name.rfind("Confirm P/O #", 0) == 0; };
    ASSERT_TRUE(testsupport::wait_until([&] { return screen.focus_window(is_confirm, "Confirm"); }, 20000))
        << "no order number box came up";
    key("Return"); // its "Ok"
    ASSERT_TRUE(testsupport::wait_until([&] { return title_has("[Order#:"); }, 20000))
        << screen.window_name(main_window);
    keep_screen("generated_order.png");
    std::map<std::string, std::map<std::string, double>> orders;
    ASSERT_TRUE(testsupport::wait_until([&] { return !(orders = new_order_lines()).empty(); }, 10000));
    ASSERT_EQ(orders.size(), 1u);
    const std::map<std::string, double> expected{{"1003", 8}};
    EXPECT_EQ(orders.begin()->second, expected) << orders.begin()->first;
    for (const auto& [code, ordered] : orders.begin()->second)
        EXPECT_GT(ordered, 0) << code;
}

} // namespace
} // namespace order_vendor_reorder_road_test
