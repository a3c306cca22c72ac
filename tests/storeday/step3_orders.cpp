// The afternoon in the office: the manager raises a purchase order for the vendor of two items
// that sold today in orderdesk's own window, saves it and prints it to a file, then receives
// the goods in receivedesk with one line short and posts the receipt. The files show the
// on-hand raised by what arrived, the order's lines and status, and the registers' feeds.
#include "store_day.h"
#include "store_office.h"
#include "store_orders.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"

namespace build_paths {
std::string receivedesk_program();
} // namespace build_paths

namespace storeday {
namespace {

// What the office orders of each of the vendor's items, and what arrives: one line short. The
// order counts in the item's ordering unit: the coffee by the case of 12 (the demo item's
// O_CASES / O_UNITS), so its receipt counts 12 items a case.
struct Step3Line {
    const char* code;
    double ordered;
    double received;
    double per_case;
    double received_items() const { return received * per_case; }
};
const Step3Line kStep3Lines[] = {{kVendorItems[0], 24, 24, 1}, {kVendorItems[1], 12, 11, 12}};

// Places in the programs' windows, relative to each window (a display without a window manager
// shows them where Qt puts them, at the same place every run); orderdesk's are in store_orders.h.
// receivedesk's list: "Add" and "Close"; the new receipt dialog's "Reference #" and "OK"; the
// receipt page's "Product Code:", "Post Receipt" and its File menu.
constexpr int kReceiptsAddX = 492, kReceiptsAddY = 546;
constexpr int kReceiptsCloseX = 751, kReceiptsCloseY = 546;
constexpr int kNewReceiptReferenceX = 282, kNewReceiptReferenceY = 108;
constexpr int kNewReceiptOkX = 322, kNewReceiptOkY = 277;
constexpr int kReceiptCodeX = 223, kReceiptCodeY = 329;
constexpr int kReceiptPostX = 812, kReceiptPostY = 304;
constexpr int kReceiptFileMenuX = 20, kReceiptFileMenuY = 8;

// The item's on-hand in PLU.DBF and in store 1's row of PLUSTORE.DBF.
struct Step3OnHand {
    double item = 0;
    double store = 0;
};
std::map<std::string, Step3OnHand> step3_on_hand(const StoreDay& day) {
    std::map<std::string, Step3OnHand> out;
    {
        OfficeTable items(day, "PLU.DBF");
        for (items->First(); !items->Eof(); items->Next())
            for (const Step3Line& line : kStep3Lines)
                if (office_text(*items, "CODE") == line.code) out[line.code].item = items->FieldByName("OH_QTY").AsFloat();
    }
    OfficeTable stores(day, "PLUSTORE.DBF");
    for (stores->First(); !stores->Eof(); stores->Next())
        for (const Step3Line& line : kStep3Lines)
            if (office_text(*stores, "CODE") == line.code && stores->FieldByName("STORE_").AsInteger() == 1)
                out[line.code].store = stores->FieldByName("OH_QTY").AsFloat();
    return out;
}

// The receipt of receivedesk that names the order: its number and whether it is posted, and
// its lines (code -> received quantity).
struct Step3Receipt {
    std::string number;
    bool posted = false;
    std::map<std::string, double> lines;
};
Step3Receipt step3_receipt_of(const StoreDay& day, const std::string& order) {
    Step3Receipt out;
    {
        OfficeTable heads(day, "RECHEAD.DBF");
        for (heads->First(); !heads->Eof(); heads->Next())
            if (office_text(*heads, "INVOICE_") == order) {
                out.number = office_text(*heads, "IDNUM");
                out.posted = heads->FieldByName("POSTED_").AsBoolean();
            }
    }
    if (out.number.empty()) return out;
    OfficeTable lines(day, "RECDET.DBF");
    for (lines->First(); !lines->Eof(); lines->Next())
        if (office_text(*lines, "IDNUM") == out.number)
            out.lines[office_text(*lines, "CODE")] += lines->FieldByName("RECEIVED").AsFloat();
    return out;
}

// orderdesk: a new order for the vendor, its two lines, saved and printed to a file. The
// order's number.
std::string step3_raise_order(StoreDay& day) {
    OrderDesk desk(day);
    desk.start();
    if (::testing::Test::HasFatalFailure()) return {};
    std::vector<OrderEntry> entries;
    for (const Step3Line& line : kStep3Lines)
        entries.push_back({line.code, line.ordered});
    const std::string number = desk.raise(kVendor, entries);
    if (number.empty()) return {};

    // "Print Purchase Order": the print and the order's PDF copy name the vendor and both items.
    const PrintedOrder printed = desk.print("store_day_step3_print_dialog");
    for (const auto& [what, file] : {std::pair{"the print", printed.printed}, std::pair{"the order's PDF copy", printed.copy}}) {
        EXPECT_FALSE(file.empty()) << what << " is missing";
        if (file.empty()) continue;
        const std::optional<std::string> text = office_pdf_text(file);
        if (!text) {
            day.figure(std::string(what) + ": " + file + " (left out: its text, pdftotext is not installed)");
            continue;
        }
        bool all = text->find(kVendor) != std::string::npos;
        for (const Step3Line& line : kStep3Lines)
            all = all && text->find(line.code) != std::string::npos;
        EXPECT_TRUE(all) << file << " does not name " << kVendor << " and both items:\n" << *text;
        day.figure(std::string(what) + ": " + std::filesystem::path(file).filename().string() + ", names " +
                   kVendor + ", " + kStep3Lines[0].code + " and " + kStep3Lines[1].code + (all ? "" : ": NOT ALL"));
    }
    // The order is marked printed when the print has ended.
    testsupport::wait_until([&] { return order_header(day, number).status == 1; }, 10000);
    const OrderHeaderFigures header = order_header(day, number);
    EXPECT_TRUE(header.found);
    EXPECT_EQ(header.vendor, kVendor);
    EXPECT_EQ(header.status, 1) << "a printed order has status 1";
    day.figure("order " + number + " after the print: vendor " + header.vendor + ", status " +
               std::to_string(header.status) + (header.posted ? ", posted" : ", not posted"));

    // The order screen's "Close", then File > Exit ends the program.
    desk.close_and_exit(kOrderCloseX, kOrderCloseY);
    return number;
}

// receivedesk: a purchase-order receipt naming the order, its lines as they arrived, posted.
void step3_receive(StoreDay& day, const std::string& order) {
    OfficeDesk desk(day, "receivedesk");
    write_office_launch_record(day);
    if (::testing::Test::HasFatalFailure()) return;
    desk.start(build_paths::receivedesk_program());
    if (::testing::Test::HasFatalFailure()) return;
    const std::string list = desk.window("Stock Receipts", true);
    ASSERT_FALSE(list.empty()) << "receivedesk showed no list of receipts";

    // "Add": the new receipt dialog; type PURCHASE ORDER (its first letter), the order's
    // number as reference, the vendor by its first letters, OK.
    desk.click(list, kReceiptsAddX, kReceiptsAddY);
    const std::string dialog = desk.window("Create New Receipt");
    ASSERT_FALSE(dialog.empty()) << "Add asked for no new receipt";
    desk.key("Tab");
    desk.key("P");
    desk.click(dialog, kNewReceiptReferenceX, kNewReceiptReferenceY);
    desk.type(order);
    desk.key("Tab");
    desk.type(std::string(kVendor).substr(0, 2));
    desk.click(dialog, kNewReceiptOkX, kNewReceiptOkY);
    ASSERT_TRUE(testsupport::wait_until([&] { return !step3_receipt_of(day, order).number.empty(); }, 15000))
        << "no receipt names order " << order;
    EXPECT_TRUE(testsupport::wait_until([&] { return desk.gone(dialog); }, 10000));
    const std::string receipt = step3_receipt_of(day, order).number;
    day.figure("receivedesk: receipt " + receipt + " of order " + order);

    // "Product Code:", the code, Enter, the quantity, Enter, Enter ("Add"): one line each.
    desk.click(list, kReceiptCodeX, kReceiptCodeY);
    for (const Step3Line& line : kStep3Lines) {
        desk.type(line.code);
        desk.key("Return");
        desk.type(office_number(line.received_items()));
        desk.key("Return");
        desk.key("Return");
    }
    EXPECT_TRUE(testsupport::wait_until([&] { return step3_receipt_of(day, order).lines.size() == 2; }, 15000))
        << "the receipt's lines did not reach RECDET.DBF";
    desk.click(list, kReceiptPostX, kReceiptPostY);
    EXPECT_TRUE(testsupport::wait_until([&] { return step3_receipt_of(day, order).posted; }, 20000))
        << "Post Receipt did not post receipt " << receipt;
    for (const auto& [code, quantity] : step3_receipt_of(day, order).lines)
        day.figure("  posted line " + code + ": received " + office_number(quantity));

    // File > Exit back to the list (a menu opened by the mouse: Up reaches its last entry), then
    // the list's "Close".
    desk.click(list, kReceiptFileMenuX, kReceiptFileMenuY);
    desk.key("Up");
    desk.key("Return");
    desk.click(list, kReceiptsCloseX, kReceiptsCloseY);
    EXPECT_TRUE(desk.ended(15000)) << "receivedesk did not end at Close";
}

} // namespace

void office_orders(StoreDay& day) {
    day.step(3, "The office orders from the vendor and receives the order");
    const auto started = std::chrono::steady_clock::now();

    // What the vendor's items sold today, as the registers' step rang them.
    for (const Step3Line& line : kStep3Lines) {
        double sold = 0;
        for (const RungSale& sale : day.rung)
            if (const auto it = sale.items.find(line.code); it != sale.items.end()) sold += it->second;
        day.figure(std::string("sold today of ") + line.code + ": " +
                   (day.rung.empty() ? "no sales rung (the registers' step did not run)" : office_number(sold)));
    }

    const std::map<std::string, Step3OnHand> before = step3_on_hand(day);
    std::map<std::string, std::size_t> feed_before;
    for (int n = 1; n <= 4; ++n)
        for (const Step3Line& line : kStep3Lines)
            feed_before[std::to_string(n) + line.code] = item_feed_lines(day.term(n), line.code).size();

    const std::string order = step3_raise_order(day);
    ASSERT_FALSE(order.empty()) << "no order was raised";
    ASSERT_NO_FATAL_FAILURE(step3_receive(day, order));

    // Each item's on-hand rose by exactly what arrived, in the item and in store 1's row.
    const std::map<std::string, Step3OnHand> after = step3_on_hand(day);
    for (const Step3Line& line : kStep3Lines) {
        const Step3OnHand& was = before.at(line.code);
        const Step3OnHand& is = after.at(line.code);
        EXPECT_DOUBLE_EQ(is.item - was.item, line.received_items()) << line.code << " PLU OH_QTY";
        EXPECT_DOUBLE_EQ(is.store - was.store, line.received_items()) << line.code << " PLUSTORE OH_QTY of store 1";
        day.received[line.code] += line.received_items();
        day.figure(std::string("on hand of ") + line.code + ": PLU " + office_number(was.item) + " -> " +
                   office_number(is.item) + ", store 1 " + office_number(was.store) + " -> " +
                   office_number(is.store) + " (received " + office_number(line.received_items()) + ": " +
                   office_number(line.received) + " of " + office_number(line.ordered) +
                   (line.per_case == 1 ? std::string() : " cases of " + office_number(line.per_case)) + ")");
    }

    // The order after the receipt: each line counts what arrived, the short line stays due as
    // back-ordered, and the order shows as received (printed and posted).
    const std::map<std::string, OrderLineFigures> lines = order_lines(day, order);
    double back_ordered = 0;
    for (const Step3Line& line : kStep3Lines) {
        const auto it = lines.find(line.code);
        EXPECT_NE(it, lines.end()) << line.code;
        if (it == lines.end()) continue;
        EXPECT_DOUBLE_EQ(it->second.ordered, line.ordered) << line.code;
        EXPECT_DOUBLE_EQ(it->second.received, line.received) << line.code << " RECEIVED on the order";
        EXPECT_DOUBLE_EQ(it->second.unposted, 0) << line.code << " UNP_RCPT on the order";
        const double due = it->second.ordered - it->second.received;
        EXPECT_DOUBLE_EQ(due, line.ordered - line.received) << line.code << " back-ordered";
        back_ordered += due;
        day.figure("order " + order + " line " + line.code + ": ordered " + office_number(it->second.ordered) +
                   ", received " + office_number(it->second.received) + ", unposted " +
                   office_number(it->second.unposted) + ", back-ordered " + office_number(due));
    }
    const OrderHeaderFigures header = order_header(day, order);
    EXPECT_EQ(header.status, 1) << "order " << order << " STATUS";
    EXPECT_TRUE(header.posted) << "order " << order << " POSTED_";
    day.figure("order " + order + " status " + std::to_string(header.status) +
               (header.posted ? " (posted: RECEIVED)" : " (not posted)") + ", back-ordered in all " +
               office_number(back_ordered));

    // Every terminal's feed got one on-hand line of each item: its new on-hand.
    for (int n = 1; n <= 4; ++n) {
        std::string got;
        for (const Step3Line& line : kStep3Lines) {
            const std::vector<std::vector<std::string>> feed = item_feed_lines(day.term(n), line.code);
            const std::size_t was = feed_before[std::to_string(n) + line.code];
            EXPECT_EQ(feed.size(), was + 1) << "term" << n << " " << line.code;
            if (feed.size() <= was) continue;
            const std::vector<std::string>& last = feed.back();
            const std::string wanted = "L" + office_number(after.at(line.code).item);
            EXPECT_EQ(last.back(), wanted) << "term" << n << " " << line.code;
            got += (got.empty() ? "" : ", ") + last[0] + "/" + last[1] + " " + line.code + " " + last.back();
        }
        day.figure("term" + std::to_string(n) + " feed: " + got);
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    day.figure("step 3 took " + platform::format_c("%.1f", seconds) + " s");
}

} // namespace storeday
