// The real orderdesk in a real window on a fresh demo store run as a head office with
// multi-store orders on: the manager signs in, "Create" of "Create Multi Store P/O" makes an
// order, vendor V100 is typed, item quantities are typed with the "Demo Store" tab and then the
// "Demo North" tab selected, and "Create All Purchase Orders" makes one order for each store
// with that store's quantities. Every window the program shows on the way (and the options
// dialog and the reorder page after it) lies inside the 1024 x 768 screen. Screenshots of the order screen and of the list are kept beside the test
// program.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "office_road.h"
#include "platform/data/field.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "virtual_display.h"

namespace orderdesk {
namespace {

// Places relative to the main window (shown at the screen's top left without a window
// manager): on the order list the "Create" of "Create Multi Store P/O"; on the order screen the
// vendor box, the product code box, the "Demo North" tab and "Create All Purchase Orders".
constexpr int kCreateMultiX = 499, kCreateMultiY = 164;
constexpr int kVendorX = 919, kVendorY = 60;
constexpr int kCodeX = 329, kCodeY = 445;
constexpr int kNorthTabX = 820, kNorthTabY = 417;
constexpr int kCreateAllX = 261, kCreateAllY = 486;
// On the order list: "Options" and "Auto Generate".
constexpr int kOptionsX = 499, kOptionsY = 107;
constexpr int kAutoGenerateX = 155, kAutoGenerateY = 51;

using Row = std::map<std::string, std::string>;

double number(const Row& row, const std::string& field) {
    const std::string& text = row.at(field);
    return text.empty() ? 0.0 : std::stod(text);
}

class MultiStoreRoad : public testsupport::OfficeRoad {
protected:
    // The rows of a table of the store's data folder, each field as its text.
    std::vector<Row> rows_of(const std::string& table, const std::vector<std::string>& fields) {
        shared::SetupContext setup;
        setup.DataDir = data;
        platform::SystemClock clock;
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        std::vector<Row> rows;
        for (t.First(); !t.Eof(); t.Next()) {
            Row row;
            for (const std::string& field : fields)
                row[field] = platform::trim(t.FieldByName(field).AsString());
            rows.push_back(std::move(row));
        }
        t.Close();
        return rows;
    }

    // Every shown window of the program lies inside the screen.
    void expect_windows_fit(const std::string& when) {
        int seen = 0;
        for (const std::string& id : screen.visible_windows("")) {
            int x = -1, y = -1, width = 0, height = 0;
            for (const std::string& line : screen.xdotool_lines({"getwindowgeometry", id})) {
                std::string text = platform::trim(line);
                char separator = 0;
                if (text.rfind("Position:", 0) == 0) {
                    std::istringstream in(text.substr(9));
                    in >> x >> separator >> y;
                } else if (text.rfind("Geometry:", 0) == 0) {
                    std::istringstream in(text.substr(9));
                    in >> width >> separator >> height;
                }
            }
            const std::string name = screen.window_name(id);
            EXPECT_TRUE(x >= 0 && y >= 0 && width > 0 && x + width <= 1024 && y + height <= 768)
                << when << ": \"" << name << "\" at " << x << "," << y << " " << width << "x" << height;
            ++seen;
        }
        EXPECT_GT(seen, 0) << when;
    }

    bool shown_titled(const std::string& part) {
        for (const std::string& title : window_titles())
            if (title.find(part) != std::string::npos) return true;
        return false;
    }

    // A product code and its quantity through the product code entry; the line is in the
    // order file once the quantity is the selected store's.
    void enter_line(const std::string& code, const std::string& quantity) {
        ASSERT_NO_FATAL_FAILURE(click(kCodeX, kCodeY));
        type(code);
        key("Tab");
        type(quantity);
        key("Return");
        settle(1200);
    }
};

TEST_F(MultiStoreRoad, QuantitiesTypedOnTwoStoreTabsMakeTwoStoreOrdersAndEveryWindowFits) {
    ASSERT_NO_FATAL_FAILURE(start_screen_and_store());
    if (IsSkipped()) return;
    {
        // A head office with multi-store orders on.
        platform::IniFile ini(data + "/Rarevova.ini");
        ini.WriteString("String", "HeadOffice", "1");
        ini.WriteString("PORDERS", "SupportMultiStorePo", "1");
    }
    start_in_office(build_paths::orderdesk_program());
    // The login window carries the program's title.
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return screen.focus_window([](const std::string& n) { return n == "Purchase Orders"; }, "Purchase Orders"); },
        30000))
        << "the program did not show its login window";
    expect_windows_fit("the login");
    type("1");
    key("Tab");
    type("manager1");
    key("Return");
    ASSERT_NO_FATAL_FAILURE(find_main_window("Orvanta POS"));
    settle(1000);
    expect_windows_fit("the order list");

    // "Create Multi Store P/O": its confirmation, then the order screen of PO-00003.
    ASSERT_NO_FATAL_FAILURE(click(kCreateMultiX, kCreateMultiY));
    ASSERT_TRUE(testsupport::wait_until([&] { return shown_titled("Confirm P/O #"); }, 10000))
        << "no confirmation of the new order";
    expect_windows_fit("the new order's confirmation");
    key("Return");
    ASSERT_TRUE(testsupport::wait_until([&] { return shown_titled("[Order#: PO-00003]"); }, 10000))
        << "the order screen did not open";
    settle(800);
    expect_windows_fit("the multi-store order screen");

    ASSERT_NO_FATAL_FAILURE(click(kVendorX, kVendorY));
    type("V100");
    key("Tab");
    settle(800);
    // "Demo Store" is the first tab: 5 of 1003; then on "Demo North": 3 of 1004 and 2 of 1003.
    ASSERT_NO_FATAL_FAILURE(enter_line("1003", "5"));
    ASSERT_NO_FATAL_FAILURE(click(kNorthTabX, kNorthTabY));
    settle(500);
    ASSERT_NO_FATAL_FAILURE(enter_line("1004", "3"));
    ASSERT_NO_FATAL_FAILURE(enter_line("1003", "2"));
    keep_screen("multi_store_order.png");
    expect_windows_fit("the multi-store order with its lines");
    {
        std::map<std::string, std::pair<double, double>> by_code;
        for (const Row& row : rows_of("PDETAILS.DBF", {"PONUM", "CODE", "STOREQTY00", "STOREQTY01"}))
            if (row.at("PONUM") == "PO-00003")
                by_code[row.at("CODE")] = {number(row, "STOREQTY00"), number(row, "STOREQTY01")};
        ASSERT_EQ(by_code.size(), 2u);
        EXPECT_EQ(by_code["1003"], std::make_pair(5.0, 2.0));
        EXPECT_EQ(by_code["1004"], std::make_pair(0.0, 3.0));
    }

    // "Create All Purchase Orders": its report of the orders made, inside the screen too.
    ASSERT_NO_FATAL_FAILURE(click(kCreateAllX, kCreateAllY));
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            for (const std::string& title : window_titles())
                if (title == "Purchase Orders") return true;
            return false;
        },
        15000))
        << "\"Create All Purchase Orders\" said nothing";
    settle(300);
    expect_windows_fit("the report of the store orders");
    key("Return");
    settle(800);
    keep_screen("multi_store_list.png");
    expect_windows_fit("the order list with the store orders");

    std::map<std::string, Row> headers;
    for (const Row& row : rows_of("PORDERS.DBF", {"PONUM", "TYPE", "STORE_", "VENDOR"}))
        headers[row.at("PONUM")] = row;
    ASSERT_EQ(headers.size(), 5u);
    EXPECT_EQ(headers["PO-00003"].at("TYPE"), "2");
    std::map<std::string, std::map<std::string, double>> ordered; // store -> code -> ORDERED
    for (const Row& row : rows_of("PDETAILS.DBF", {"PONUM", "CODE", "ORDERED"})) {
        if (row.at("PONUM") != "PO-00004" && row.at("PONUM") != "PO-00005") continue;
        const Row& header = headers[row.at("PONUM")];
        EXPECT_EQ(header.at("TYPE"), "1") << row.at("PONUM");
        EXPECT_EQ(header.at("VENDOR"), "V100") << row.at("PONUM");
        ordered[header.at("STORE_")][row.at("CODE")] = number(row, "ORDERED");
    }
    EXPECT_EQ(ordered["1"], (std::map<std::string, double>{{"1003", 5.0}}));
    EXPECT_EQ(ordered["2"], (std::map<std::string, double>{{"1003", 2.0}, {"1004", 3.0}}));

    // The options dialog (where multi-store orders are switched on) and the reorder page.
    ASSERT_NO_FATAL_FAILURE(click(kOptionsX, kOptionsY));
    ASSERT_TRUE(testsupport::wait_until([&] { return shown_titled("Purchase Order Options"); }, 10000))
        << "\"Options\" opened no dialog";
    settle(300);
    expect_windows_fit("the options dialog");
    key("Escape");
    ASSERT_TRUE(testsupport::wait_until([&] { return !shown_titled("Purchase Order Options"); }, 10000));
    ASSERT_NO_FATAL_FAILURE(click(kAutoGenerateX, kAutoGenerateY));
    ASSERT_TRUE(testsupport::wait_until([&] { return shown_titled("(Auto Generate)"); }, 10000))
        << "\"Auto Generate\" did not show the reorder page";
    settle(500);
    expect_windows_fit("the reorder page");
}

} // namespace
} // namespace orderdesk
