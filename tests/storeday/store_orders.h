// orderdesk on the day's display, as the manager raises and prints a purchase order: the
// program started on the menu's launch record, File > New Purchase Order for a vendor, its
// lines typed by code and quantity, File > Save, and "Print Purchase Order" printed to the
// print dialog's file output; with the order tables' lines and header read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "build_paths.h"
#include "store_day.h"
#include "store_office.h"
#include "virtual_display.h"

namespace build_paths {
std::string orderdesk_program();
} // namespace build_paths

namespace storeday {

// Places in orderdesk's order screen (the main window at the screen's top left, 1000 x 722).
// The screen's first opening in a run of the program shows "Post Order Qty" in its command
// column (later openings leave it out and move the buttons below it up): the places are those
// of the first opening. An open order: "Product Code:", "Print Purchase Order", "Close".
inline constexpr int kOrderCodeX = 469, kOrderCodeY = 437;
inline constexpr int kOrderPrintX = 96, kOrderPrintY = 269;
inline constexpr int kOrderCloseX = 96, kOrderCloseY = 425;
// The report preview's "Print..." button; the Yes of the print dialog's question whether to
// write over a file of the same name.
inline constexpr int kPreviewPrintX = 746, kPreviewPrintY = 372;
inline constexpr int kOverwriteYesX = 259, kOverwriteYesY = 62;

// One line of an order as the manager types it: the code and the quantity in the item's
// ordering unit (cases for an item ordered by the case).
struct OrderEntry {
    const char* code;
    double ordered;
};

// An order's lines as PDETAILS.DBF holds them.
struct OrderLineFigures {
    double ordered = 0, received = 0, unposted = 0;
};
inline std::map<std::string, OrderLineFigures> order_lines(const StoreDay& day, const std::string& number) {
    std::map<std::string, OrderLineFigures> out;
    OfficeTable lines(day, "PDETAILS.DBF");
    for (lines->First(); !lines->Eof(); lines->Next())
        if (office_text(*lines, "PONUM") == number)
            out[office_text(*lines, "CODE")] = {lines->FieldByName("ORDERED").AsFloat(),
                                                lines->FieldByName("RECEIVED").AsFloat(),
                                                lines->FieldByName("UNP_RCPT").AsFloat()};
    return out;
}

// The order's header: found, vendor, status and posted flag.
struct OrderHeaderFigures {
    bool found = false;
    std::string vendor;
    int status = -1;
    bool posted = false;
};
inline OrderHeaderFigures order_header(const StoreDay& day, const std::string& number) {
    OrderHeaderFigures out;
    OfficeTable orders(day, "PORDERS.DBF");
    for (orders->First(); !orders->Eof(); orders->Next())
        if (office_text(*orders, "PONUM") == number) {
            out.found = true;
            out.vendor = office_text(*orders, "VENDOR");
            out.status = orders->FieldByName("STATUS").AsInteger();
            out.posted = orders->FieldByName("POSTED_").AsBoolean();
        }
    return out;
}

// What "Print Purchase Order" left: the print dialog's file and the order's PDF copy (empty
// when missing).
struct PrintedOrder {
    std::string printed, copy;
};

class OrderDesk {
public:
    explicit OrderDesk(StoreDay& day) : day_(day), desk(day, "orderdesk") {}

    // The launch record, the program, its list of orders; list is then its main window.
    void start() {
        ASSERT_NO_FATAL_FAILURE(write_office_launch_record(day_));
        ASSERT_NO_FATAL_FAILURE(desk.start(build_paths::orderdesk_program()));
        list = desk.window("Purchase Orders", true);
        ASSERT_FALSE(list.empty()) << "orderdesk showed no list of orders";
    }

    // File > New Purchase Order; its confirmation proposes the number; the vendor is chosen by
    // its first letters, then OK. Then "Product Code:", the code, Enter, the quantity, Enter:
    // one line each; File > Save. The order's number (empty when it failed); screen is then
    // the order screen.
    std::string raise(const std::string& vendor, const std::vector<OrderEntry>& entries) {
        desk.key("alt+f");
        desk.key("n");
        const std::string confirm = desk.window("Confirm P/O");
        EXPECT_FALSE(confirm.empty()) << "New Purchase Order asked nothing";
        if (confirm.empty()) return {};
        desk.key("Tab");
        desk.type(vendor.substr(0, 2));
        desk.key("Tab");
        desk.key("space");
        screen = desk.window("[Order#: ", true);
        EXPECT_FALSE(screen.empty()) << "the new order's screen did not open";
        if (screen.empty()) return {};
        const std::string title = day_.screen.window_name(screen);
        const std::size_t at = title.find("[Order#: ") + 9;
        const std::string number = platform::trim(title.substr(at, title.find(']', at) - at));
        day_.figure("orderdesk: order " + number + " raised for " + vendor);

        desk.click(screen, kOrderCodeX, kOrderCodeY);
        for (const OrderEntry& entry : entries) {
            desk.type(entry.code);
            desk.key("Return");
            desk.type(office_number(entry.ordered));
            desk.key("Return");
        }
        desk.key("alt+f");
        desk.key("Down"); // "Save", below "Print Staff Copy"
        desk.key("Return");
        EXPECT_TRUE(testsupport::wait_until([&] { return order_lines(day_, number).size() == entries.size(); }, 15000))
            << "the order's lines were not saved";
        for (const auto& [code, line] : order_lines(day_, number))
            day_.figure("  saved line " + code + ": ordered " + office_number(line.ordered));
        return number;
    }

    // "Print Purchase Order" on the open order's screen: the preview, its "Print...", and the
    // print dialog's file output (the office has no printer), accepted as proposed (Yes when
    // it asks to write over the file an earlier print left); the preview closed again.
    PrintedOrder print(const std::string& snapshot_name) {
        PrintedOrder out;
        const std::string copies = day_.root + "/Purchase Orders";
        const auto copies_before = office_pdfs(copies), office_before = office_pdfs(day_.office());
        desk.click(screen, kOrderPrintX, kOrderPrintY);
        const std::string preview = desk.window("Purchase Order \xE2\x80\x94");
        EXPECT_FALSE(preview.empty()) << "Print Purchase Order showed no preview";
        if (!preview.empty()) {
            desk.click(preview, kPreviewPrintX, kPreviewPrintY);
            const std::string dialog = desk.window_besides("Print", preview, 20000);
            EXPECT_FALSE(dialog.empty()) << "Print... showed no print dialog";
            if (!dialog.empty()) {
                day_.snapshot(snapshot_name);
                desk.key("Return");
                const auto written = [&] {
                    out.printed = office_new_pdf(day_.office(), office_before);
                    return !out.printed.empty();
                };
                // The dialog's question when its file is there from an earlier print.
                testsupport::wait_until(
                    [&] {
                        if (written()) return true;
                        for (const std::string& id : desk.windows())
                            if (id != dialog && id != preview &&
                                day_.screen.window_name(id).find("Print") != std::string::npos) {
                                day_.figure("  the print dialog asks to write over the earlier print's file: Yes");
                                desk.click(id, kOverwriteYesX, kOverwriteYesY);
                                return true;
                            }
                        return false;
                    },
                    15000);
                EXPECT_TRUE(testsupport::wait_until(written, 15000)) << "the print wrote no file in " << day_.office();
            }
            desk.key("Escape"); // the preview's Close
            EXPECT_TRUE(testsupport::wait_until([&] { return desk.gone(preview); }, 10000))
                << "the preview stayed open";
        }
        testsupport::wait_until(
            [&] {
                out.copy = office_new_pdf(copies, copies_before);
                return !out.copy.empty();
            },
            10000);
        return out;
    }

    // A button of the order screen.
    void press(int x, int y) { desk.click(screen, x, y); }

    // The order screen's "Close" (at x, y in the order's state), then File > Exit ends the
    // program.
    void close_and_exit(int close_x, int close_y) {
        desk.click(screen, close_x, close_y);
        EXPECT_TRUE(testsupport::wait_until(
            [&] { return day_.screen.window_name(screen).find("[Order#: ") == std::string::npos; }, 10000))
            << "Close left the order screen open";
        desk.key("alt+f");
        desk.key("x");
        EXPECT_TRUE(desk.ended(15000)) << "orderdesk did not end at File > Exit";
    }

private:
    StoreDay& day_;

public:
    OfficeDesk desk;
    std::string list;   // the list of orders (the main window)
    std::string screen; // the order screen (the same window, titled with the order's number)
};

} // namespace storeday
