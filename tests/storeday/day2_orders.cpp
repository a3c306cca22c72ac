// The second day in the office, orderdesk's part: the manager raises an order of two lines for
// the vendor V100 in orderdesk's own window, saves and prints it (the print names the vendor
// by its own name and address from the vendor table), enters the vendor's invoice in "Enter
// Invoice Details" and stores it with Ok, then receives everything on the order's own screen
// ("Qty All", then the Post Order command) and answers Yes to "Close P/O". The files show the
// two lines, the invoice on the order and in the invoice register, one received-line record
// per line in ORDERS.DAT, the order closed, and the stock raised by what arrived.
#include "store_day.h"
#include "store_office.h"
#include "store_orders.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orderdesk/workbench/order_file.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"

namespace storeday {
namespace {

// Places on the order screen (its first opening in the program's run, see store_orders.h).
// A printed order: "Qty All", "Post Received Qty" (the Post Order command) and "Enter Invoice
// Details"; a closed order: "Close". The invoice dialog's Ok; the Yes of "Close P/O".
constexpr int kPrintedQtyAllX = 98, kPrintedQtyAllY = 191;
constexpr int kPrintedPostX = 98, kPrintedPostY = 217;
constexpr int kPrintedInvoiceX = 98, kPrintedInvoiceY = 243;
constexpr int kClosedCloseX = 98, kClosedCloseY = 321;
constexpr int kInvoiceOkX = 159, kInvoiceOkY = 245;
constexpr int kCloseYesX = 50, kCloseYesY = 41;

// The order: ten chocolate bars and two cases of coffee (the demo's 1004 is ordered by the
// case of 12, O_CASES / O_UNITS), all of it received.
struct Day2OrderLine {
    const char* code;
    double ordered;
    double per_case;
    double items() const { return ordered * per_case; }
};
const Day2OrderLine kDay2Lines[] = {{kVendorItems[0], 10, 1}, {kVendorItems[1], 2, 12}};

// The vendor's invoice as the manager types it; the freight box keeps what the dialog proposes
// (the lines' freight: 10 x 0.05 + 2 cases x 1.20).
constexpr const char* kInvoiceNumber = "INV-5120";
constexpr double kInvoiceSubtotal = 105.00, kInvoiceTax1 = 5.25, kInvoiceTax2 = 7.35, kInvoiceTotal = 120.50;
constexpr double kProposedFreight = 2.90;

std::string day2_money(double value) { return platform::format_c("%.2f", value); }
double day2_seconds_since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The vendor's own name and address lines in VENDOR.DBF; and every other vendor's name.
struct Day2Vendor {
    std::string name;
    std::vector<std::string> address;
    std::vector<std::string> others;
};
Day2Vendor day2_vendor(const StoreDay& day, const std::string& code) {
    Day2Vendor out;
    OfficeTable vendors(day, "VENDOR.DBF");
    for (vendors->First(); !vendors->Eof(); vendors->Next()) {
        if (office_text(*vendors, "CODE") != code) {
            out.others.push_back(office_text(*vendors, "NAME"));
            continue;
        }
        out.name = office_text(*vendors, "NAME");
        for (const char* field : {"ADDRESS1", "ADDRESS2", "ADDRESS3", "ADDRESS4"})
            if (const std::string line = office_text(*vendors, field); !line.empty()) out.address.push_back(line);
    }
    return out;
}

// The invoice fields of the order's header.
struct Day2InvoiceFields {
    std::string invoice;
    double invoice_date = 0, subtotal = 0, tax1 = 0, tax2 = 0, freight = 0, total = 0;
};
Day2InvoiceFields day2_invoice_fields(const StoreDay& day, const std::string& number) {
    Day2InvoiceFields out;
    OfficeTable orders(day, "PORDERS.DBF");
    for (orders->First(); !orders->Eof(); orders->Next())
        if (office_text(*orders, "PONUM") == number) {
            out.invoice = office_text(*orders, "INVOICE_");
            out.invoice_date = orders->FieldByName("INVDATE").AsDateTime();
            out.subtotal = orders->FieldByName("TTL_COST").AsFloat();
            out.tax1 = orders->FieldByName("TAX01").AsFloat();
            out.tax2 = orders->FieldByName("TAX02").AsFloat();
            out.freight = orders->FieldByName("FREIGHT").AsFloat();
            out.total = orders->FieldByName("ORDER_TTL").AsFloat();
        }
    return out;
}

// The invoice register's row of an invoice number: "REFNUM TYPE", or "(none)".
std::string day2_invoice_register(const StoreDay& day, const std::string& invoice) {
    OfficeTable invoices(day, "invoice.dbf");
    std::string out = "(none)";
    for (invoices->First(); !invoices->Eof(); invoices->Next())
        if (office_text(*invoices, "INVOICE_") == invoice)
            out = office_text(*invoices, "REFNUM") + " " + office_text(*invoices, "TYPE");
    return out;
}

// A line's case fields on the order (O_CASES, O_UNITS).
std::map<std::string, std::pair<bool, double>> day2_line_cases(const StoreDay& day, const std::string& number) {
    std::map<std::string, std::pair<bool, double>> out;
    OfficeTable lines(day, "PDETAILS.DBF");
    for (lines->First(); !lines->Eof(); lines->Next())
        if (office_text(*lines, "PONUM") == number)
            out[office_text(*lines, "CODE")] = {lines->FieldByName("O_CASES").AsBoolean(),
                                                lines->FieldByName("O_UNITS").AsFloat()};
    return out;
}

// The item's on-hand in PLU.DBF and in store 1's row of PLUSTORE.DBF (code -> {item, store}).
std::map<std::string, std::pair<double, double>> day2_on_hand(const StoreDay& day) {
    std::map<std::string, std::pair<double, double>> out;
    {
        OfficeTable items(day, "PLU.DBF");
        for (items->First(); !items->Eof(); items->Next())
            for (const Day2OrderLine& line : kDay2Lines)
                if (office_text(*items, "CODE") == line.code) out[line.code].first = items->FieldByName("OH_QTY").AsFloat();
    }
    OfficeTable stores(day, "PLUSTORE.DBF");
    for (stores->First(); !stores->Eof(); stores->Next())
        for (const Day2OrderLine& line : kDay2Lines)
            if (office_text(*stores, "CODE") == line.code && stores->FieldByName("STORE_").AsInteger() == 1)
                out[line.code].second = stores->FieldByName("OH_QTY").AsFloat();
    return out;
}

// The records of the order file's bytes, each split into its fields (the separator 0xBA).
std::vector<std::vector<std::string>> day2_order_records(const std::string& bytes) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& record : platform::split_text_lines(bytes))
        if (!record.empty()) out.push_back(platform::split(record, orderdesk::kFieldSeparator));
    return out;
}
std::string day2_orders_dat(const StoreDay& day) {
    const std::string path = day.data() + "/" + orderdesk::kOrdersFileName;
    return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
}
bool day2_kind(const std::vector<std::string>& fields, const char* kind) {
    return fields.size() > 3 && fields[0] == "5" && fields[1] == "31" && fields[2] == kind;
}
// The received-line records (kind 3) of an order: field 5 the code, 6 the description, 7 the
// quantity, 10 the reference (the order's number).
std::vector<std::vector<std::string>> day2_receipt_records(const std::string& bytes, const std::string& order) {
    std::vector<std::vector<std::string>> out;
    for (std::vector<std::string>& fields : day2_order_records(bytes))
        if (day2_kind(fields, "3") && fields.size() >= 23 && fields[10] == order) out.push_back(std::move(fields));
    return out;
}

bool day2_near(double a, double b) { return std::fabs(a - b) < 0.0005; }

} // namespace

void second_orders(StoreDay& day) {
    day.day_step(2, 4, "The office: orderdesk raises an order, prints it, enters its invoice, posts and closes it");
    const auto started = std::chrono::steady_clock::now();
    const Day2Vendor vendor = day2_vendor(day, kVendor);
    ASSERT_FALSE(vendor.name.empty()) << "no vendor " << kVendor << " in VENDOR.DBF";
    ASSERT_FALSE(vendor.address.empty()) << kVendor << " has no address in VENDOR.DBF";
    const std::map<std::string, std::pair<double, double>> before = day2_on_hand(day);
    const std::string orders_dat_before = day2_orders_dat(day);

    OrderDesk desk(day);
    ASSERT_NO_FATAL_FAILURE(desk.start());
    std::vector<OrderEntry> entries;
    for (const Day2OrderLine& line : kDay2Lines)
        entries.push_back({line.code, line.ordered});
    const std::string order = desk.raise(kVendor, entries);
    ASSERT_FALSE(order.empty()) << "no order was raised";
    ASSERT_EQ(order_lines(day, order).size(), std::size(kDay2Lines)) << "the order's lines were not saved";
    const std::map<std::string, std::pair<bool, double>> cases = day2_line_cases(day, order);
    for (const Day2OrderLine& line : kDay2Lines) {
        const auto it = cases.find(line.code);
        ASSERT_NE(it, cases.end()) << line.code;
        EXPECT_EQ(it->second.first, line.per_case != 1) << line.code << " O_CASES on the order";
        if (line.per_case != 1) {
            EXPECT_DOUBLE_EQ(it->second.second, line.per_case) << line.code << " O_UNITS on the order";
            day.figure("  " + std::string(line.code) + " is ordered by the case of " + office_number(it->second.second));
        }
    }

    // The print and the order's PDF copy: the vendor's own name and address, not another's.
    const PrintedOrder printed = desk.print("store_day_step2_4_print_dialog");
    for (const auto& [what, file] : {std::pair{"the print", printed.printed}, std::pair{"the order's PDF copy", printed.copy}}) {
        EXPECT_FALSE(file.empty()) << what << " is missing";
        if (file.empty()) continue;
        const std::optional<std::string> text = office_pdf_text(file);
        if (!text) {
            day.figure(std::string(what) + ": " + file + " (its text skipped: pdftotext is not installed)");
            continue;
        }
        std::string named = vendor.name;
        bool all = text->find(vendor.name) != std::string::npos && text->find(order) != std::string::npos;
        for (const std::string& line : vendor.address) {
            all = all && text->find(line) != std::string::npos;
            named += ", " + line;
        }
        EXPECT_TRUE(all) << file << " does not name order " << order << ", " << named << ":\n" << *text;
        for (const std::string& other : vendor.others)
            EXPECT_EQ(text->find(other), std::string::npos) << file << " names another vendor, " << other;
        day.figure(std::string(what) + ": " + std::filesystem::path(file).filename().string() + ", names " + order +
                   " and the vendor " + named + (all ? "" : ": NOT ALL"));
    }
    // The order is marked printed when the print has ended.
    testsupport::wait_until([&] { return order_header(day, order).status == 1; }, 10000);
    OrderHeaderFigures header = order_header(day, order);
    EXPECT_EQ(header.vendor, kVendor);
    EXPECT_EQ(header.status, 1) << "a printed order has status 1";
    day.figure("order " + order + " after the print: status " + std::to_string(header.status));

    // "Enter Invoice Details" (on a printed order): the invoice number over the proposed one,
    // Enter from box to box, the sub-total, the two taxes, the freight as proposed, the total;
    // Ok stores them.
    desk.press(kPrintedInvoiceX, kPrintedInvoiceY);
    const std::string invoice_dialog = desk.desk.window("Enter Invoice Details", false, 10000);
    ASSERT_FALSE(invoice_dialog.empty()) << "Enter Invoice Details showed no dialog; the screen: "
                                         << day.snapshot("store_day_step2_4_no_invoice_dialog");
    // The dialog takes the keys once it holds the focus (its invoice number box first).
    EXPECT_TRUE(testsupport::wait_until(
        [&] { return day.screen.focused_window_name().find("Enter Invoice Details") != std::string::npos; }, 5000))
        << "the invoice dialog did not take the focus";
    desk.desk.type(kInvoiceNumber);
    for (const double amount : {kInvoiceSubtotal, kInvoiceTax1, kInvoiceTax2}) {
        desk.desk.key("Return");
        desk.desk.key("ctrl+a");
        desk.desk.type(day2_money(amount));
    }
    desk.desk.key("Return"); // to the discount (shown only)
    desk.desk.key("Return"); // to the freight
    desk.desk.key("Return"); // to the total
    desk.desk.key("ctrl+a");
    desk.desk.type(day2_money(kInvoiceTotal));
    desk.desk.click(invoice_dialog, kInvoiceOkX, kInvoiceOkY);
    EXPECT_TRUE(testsupport::wait_until([&] { return desk.desk.gone(invoice_dialog); }, 10000))
        << "Ok did not close the invoice dialog";
    EXPECT_TRUE(testsupport::wait_until([&] { return day2_invoice_fields(day, order).invoice == kInvoiceNumber; }, 10000))
        << "the invoice did not reach the order";
    const Day2InvoiceFields invoice = day2_invoice_fields(day, order);
    EXPECT_DOUBLE_EQ(invoice.invoice_date, platform::date_of(platform::SystemClock().now())) << "INVDATE (today)";
    EXPECT_NEAR(invoice.subtotal, kInvoiceSubtotal, 0.005) << "TTL_COST";
    EXPECT_NEAR(invoice.tax1, kInvoiceTax1, 0.005) << "TAX01";
    EXPECT_NEAR(invoice.tax2, kInvoiceTax2, 0.005) << "TAX02";
    EXPECT_NEAR(invoice.freight, kProposedFreight, 0.005) << "FREIGHT";
    EXPECT_NEAR(invoice.total, kInvoiceTotal, 0.005) << "ORDER_TTL";
    const std::string registered = day2_invoice_register(day, kInvoiceNumber);
    EXPECT_EQ(registered, order + " 0") << "invoice.dbf's row of " << kInvoiceNumber << " (REFNUM TYPE)";
    day.figure("invoice details stored: PORDERS.DBF " + order + " INVOICE_ " + invoice.invoice + ", INVDATE " +
               platform::format_date_time("mm/dd/yyyy", invoice.invoice_date) + ", TTL_COST " +
               day2_money(invoice.subtotal) + ", TAX01 " + day2_money(invoice.tax1) + ", TAX02 " +
               day2_money(invoice.tax2) + ", FREIGHT " + day2_money(invoice.freight) + ", ORDER_TTL " +
               day2_money(invoice.total) + "; invoice.dbf " + kInvoiceNumber + " -> " + registered +
               " (REFNUM, TYPE)");

    // "Qty All" fills every line's received quantity with what is due; the Post Order command
    // books it and asks "Close P/O": Yes closes the order.
    desk.press(kPrintedQtyAllX, kPrintedQtyAllY);
    EXPECT_TRUE(testsupport::wait_until(
        [&] {
            const auto lines = order_lines(day, order);
            for (const Day2OrderLine& line : kDay2Lines)
                if (const auto it = lines.find(line.code); it == lines.end() || !day2_near(it->second.unposted, line.ordered))
                    return false;
            return true;
        },
        10000))
        << "Qty All did not fill the lines' received quantities (UNP_RCPT)";
    desk.press(kPrintedPostX, kPrintedPostY);
    const std::string question = desk.desk.window_besides("Confirm", desk.screen, 20000);
    ASSERT_FALSE(question.empty()) << "the posting asked no \"Close P/O\"; the screen: "
                                   << day.snapshot("store_day_step2_4_no_close_question");
    const std::string posted_bytes = day2_orders_dat(day);
    const std::string posted_records = posted_bytes.substr(std::min(orders_dat_before.size(), posted_bytes.size()));
    const std::vector<std::vector<std::string>> receipts = day2_receipt_records(posted_records, order);
    // The posting's own totals record follows its lines, with the order still printed.
    std::string posted_status = "(none)";
    std::size_t lines_before_totals = 0, lines_seen = 0;
    for (const std::vector<std::string>& fields : day2_order_records(posted_records)) {
        if (day2_kind(fields, "3") && fields.size() >= 23 && fields[10] == order) ++lines_seen;
        if (day2_kind(fields, "4") && fields.size() >= 14 && fields[3] == order) {
            posted_status = fields[4];
            lines_before_totals = lines_seen;
        }
    }
    EXPECT_EQ(posted_status, "1") << "the posting's totals record (kind 4) of " << order << " in ORDERS.DAT";
    EXPECT_EQ(lines_before_totals, std::size(kDay2Lines)) << "received-line records ahead of the posting's totals";
    desk.desk.click(question, kCloseYesX, kCloseYesY);
    EXPECT_TRUE(testsupport::wait_until([&] { return order_header(day, order).status == 2; }, 10000))
        << "Yes to \"Close P/O\" did not close the order";

    // One received-line record per line: its code, quantity in items and the order's number.
    EXPECT_EQ(receipts.size(), std::size(kDay2Lines)) << "kind-3 records of " << order << " in ORDERS.DAT";
    for (const Day2OrderLine& line : kDay2Lines) {
        int found = 0;
        for (const std::vector<std::string>& fields : receipts)
            if (fields[5] == line.code) {
                ++found;
                EXPECT_EQ(fields[7], office_number(line.items())) << line.code << " quantity of its receipt record";
                day.figure("ORDERS.DAT received line (kind 3): " + fields[5] + " " + fields[6] + ", quantity " +
                           fields[7] + ", on hand before " + fields[9] + ", order " + fields[10]);
            }
        EXPECT_EQ(found, 1) << "receipt records of " << line.code;
    }
    day.figure("ORDERS.DAT at \"Close P/O\": after them the posting's totals record (kind 4), status " + posted_status);

    // The lines received whole, the order closed, its closing totals record in the order file.
    const std::map<std::string, OrderLineFigures> lines = order_lines(day, order);
    for (const Day2OrderLine& line : kDay2Lines) {
        const auto it = lines.find(line.code);
        ASSERT_NE(it, lines.end()) << line.code;
        EXPECT_DOUBLE_EQ(it->second.ordered, line.ordered) << line.code << " ORDERED";
        EXPECT_DOUBLE_EQ(it->second.received, line.ordered) << line.code << " RECEIVED";
        EXPECT_DOUBLE_EQ(it->second.unposted, 0) << line.code << " UNP_RCPT";
        day.figure("order " + order + " line " + line.code + ": ordered " + office_number(it->second.ordered) +
                   ", received " + office_number(it->second.received) + ", unposted " +
                   office_number(it->second.unposted));
    }
    header = order_header(day, order);
    EXPECT_EQ(header.status, 2) << "order " << order << " STATUS (closed)";
    std::vector<std::string> totals;
    for (std::vector<std::string>& fields : day2_order_records(day2_orders_dat(day).substr(orders_dat_before.size())))
        if (day2_kind(fields, "4") && fields.size() >= 14 && fields[3] == order) totals = std::move(fields);
    ASSERT_FALSE(totals.empty()) << "no totals record (kind 4) of " << order << " in ORDERS.DAT";
    EXPECT_EQ(totals[4], "2") << "the last totals record's status";
    EXPECT_EQ(totals[6], kInvoiceNumber) << "the last totals record's invoice";
    EXPECT_EQ(totals[7], office_number(kInvoiceSubtotal)) << "the last totals record's TTL_COST";
    EXPECT_EQ(totals[12], office_number(kInvoiceTotal)) << "the last totals record's ORDER_TTL";
    day.figure("order " + order + " closed: STATUS " + std::to_string(header.status) +
               "; ORDERS.DAT totals record (kind 4): status " + totals[4] + ", invoice " + totals[6] +
               ", TTL_COST " + totals[7] + ", ORDER_TTL " + totals[12]);

    // The closed order's "Close", then File > Exit.
    desk.close_and_exit(kClosedCloseX, kClosedCloseY);

    // Each item's on-hand rose by what arrived, in the item and in store 1's row.
    const std::map<std::string, std::pair<double, double>> after = day2_on_hand(day);
    for (const Day2OrderLine& line : kDay2Lines) {
        const auto& was = before.at(line.code);
        const auto& is = after.at(line.code);
        EXPECT_NEAR(is.first - was.first, line.items(), 0.0005) << line.code << " PLU OH_QTY";
        EXPECT_NEAR(is.second - was.second, line.items(), 0.0005) << line.code << " PLUSTORE OH_QTY of store 1";
        day.received[line.code] += line.items();
        day.figure("on hand of " + std::string(line.code) + ": PLU " + office_number(was.first) + " -> " +
                   office_number(is.first) + ", store 1 " + office_number(was.second) + " -> " +
                   office_number(is.second) + " (received " + office_number(line.items()) +
                   (line.per_case == 1 ? std::string() : ": " + office_number(line.ordered) + " cases of " +
                                                             office_number(line.per_case)) +
                   ")");
    }
    day.figure("day 2 step 4 (orderdesk) took " + platform::format_c("%.1f", day2_seconds_since(started)) + " s");
}

} // namespace storeday
