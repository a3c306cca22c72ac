// The real orderdesk in a real window on a fresh demo store, driven with the mouse and the
// keyboard: the printed demo order PO-00002 (two lines) is received with "Qty All" and posted,
// which leaves one received-line record per line in ORDERS.DAT; then its invoice is typed in
// "Enter Invoice Details" and stored with Ok (header and invoice.dbf), and "Close Purchase
// Order" closes it after the same dialog's Ok.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_paths.h"
#include "office_road.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace orderdesk_receipt_road_test {
namespace {

// Places relative to the main window (at the screen's top left, no window manager): the order
// list's second row and "Edit"; on the screen of a printed order "Qty All" and "Post Received
// Qty"; on a received order "Enter Invoice Details" and "Close Purchase Order".
constexpr int kSecondOrderX = 70, kSecondOrderY = 187;
constexpr int kEditX = 596, kEditY = 51;
constexpr int kQtyAllX = 98, kQtyAllY = 191;
constexpr int kPostX = 98, kPostY = 217;
constexpr int kInvoiceDetailsX = 98, kInvoiceDetailsY = 321;
constexpr int kCloseOrderX = 98, kCloseOrderY = 399;

constexpr char kSep = '\xBA';

// The item codes of the received-line records (kind 3) of an order file, in file order.
std::vector<std::string> ReceiptCodes(const std::string& content) {
    std::vector<std::string> codes;
    for (const std::string& record : platform::split_text_lines(content)) {
        const std::vector<std::string> fields = platform::split(record, kSep);
        if (fields.size() > 5 && fields[0] == "5" && fields[1] == "31" && fields[2] == "3") codes.push_back(fields[5]);
    }
    return codes;
}

class OrderReceiptRoad : public testsupport::OfficeRoad {
protected:
    // The order's header fields and the invoice register's row of an invoice number.
    std::string Header(const std::string& ponum, const char* field) {
        platform::data::Table orders(&clock_);
        orders.SetDatabaseName(data);
        orders.SetTableName("PORDERS.DBF");
        orders.Open();
        std::string value;
        for (orders.First(); !orders.Eof(); orders.Next())
            if (platform::trim(orders.FieldByName("PONUM").AsString()) == ponum)
                value = platform::trim(orders.FieldByName(field).AsString());
        orders.Close();
        return value;
    }
    std::string InvoiceReference(const std::string& invoice) {
        platform::data::Table register_(&clock_);
        register_.SetDatabaseName(data);
        register_.SetTableName("invoice.dbf");
        register_.Open();
        std::string value = "(none)";
        for (register_.First(); !register_.Eof(); register_.Next())
            if (platform::trim(register_.FieldByName("INVOICE_").AsString()) == invoice)
                value = platform::trim(register_.FieldByName("REFNUM").AsString()) + " " +
                        register_.FieldByName("TYPE").AsString();
        register_.Close();
        return value;
    }
    bool Shown(const std::string& prefix) {
        for (const std::string& title : window_titles())
            if (title.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Presses Enter until the invoice dialog is gone (its Ok reached from box to box and pressed).
    void EnterThroughTheInvoiceDialog(const std::string& title) {
        for (int i = 0; i < 12 && Shown(title); ++i) {
            ASSERT_NO_FATAL_FAILURE(key("Return"));
            settle(250);
        }
    }
    platform::SystemClock clock_;
};

TEST_F(OrderReceiptRoad, PostingRecordsEveryLineAndTheInvoiceIsStoredWithOkBeforeTheOrderCloses) {
    ASSERT_NO_FATAL_FAILURE(start_program(build_paths::orderdesk_program()));
    if (IsSkipped()) return;
    // The program's own sign-in window.
    const auto is_login = [](const std::string& name) { return name == "Purchase Orders"; };
    ASSERT_TRUE(testsupport::wait_until([&] { return screen.focus_window(is_login, "Purchase Orders"); }, 30000))
        << "no sign-in window";
    type("1");
    key("Tab");
    type("manager1");
    key("Return");
    ASSERT_NO_FATAL_FAILURE(find_main_window("Orvanta POS"));
    settle(1500);

    // PO-00002, printed: every line received and posted; "Close P/O"? No (Tab to No, Enter).
    const std::string orders_dat = data + "/ORDERS.DAT";
    const std::string before = platform::fs::file_exists(orders_dat) ? testsupport::read_whole_file(orders_dat) : "";
    ASSERT_NO_FATAL_FAILURE(click(kSecondOrderX, kSecondOrderY));
    settle(500);
    ASSERT_NO_FATAL_FAILURE(click(kEditX, kEditY));
    ASSERT_TRUE(testsupport::wait_until([&] { return Shown("Orvanta POS                                   Purchase Orders  [Order#: PO-00002]"); }, 10000))
        << "PO-00002 did not open";
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(click(kQtyAllX, kQtyAllY));
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(click(kPostX, kPostY));
    ASSERT_TRUE(testsupport::wait_until([&] { return Shown("Confirm"); }, 20000)) << "no \"Close P/O\" question";
    keep_screen("order_receipt_posted.png");
    key("Tab");
    key("Return");
    settle(2000);
    const std::string written = testsupport::read_whole_file(orders_dat).substr(before.size());
    EXPECT_EQ(ReceiptCodes(written), (std::vector<std::string>{"1001", "1002"})) << written;
    EXPECT_EQ(Header("PO-00002", "STATUS"), "1");

    // "Enter Invoice Details": the number, Enter to the sub-total, a new sub-total, then Enter
    // from box to box to Ok and on it.
    ASSERT_NO_FATAL_FAILURE(click(kInvoiceDetailsX, kInvoiceDetailsY));
    ASSERT_TRUE(testsupport::wait_until([&] { return Shown("Enter Invoice Details"); }, 5000)) << "no invoice dialog";
    settle(500);
    type("INV-77");
    key("Return");
    key("ctrl+a");
    type("31.50");
    keep_screen("order_receipt_invoice.png");
    ASSERT_NO_FATAL_FAILURE(EnterThroughTheInvoiceDialog("Enter Invoice Details"));
    ASSERT_FALSE(Shown("Enter Invoice Details")) << "Ok did not close the dialog";
    settle(1000);
    EXPECT_EQ(Header("PO-00002", "INVOICE_"), "INV-77");
    EXPECT_DOUBLE_EQ(std::stod(Header("PO-00002", "TTL_COST")), 31.5);
    EXPECT_EQ(InvoiceReference("INV-77"), "PO-00002 0");

    // "Close Purchase Order": the dialog shows the invoice as entered; its Ok closes the order.
    ASSERT_NO_FATAL_FAILURE(click(kCloseOrderX, kCloseOrderY));
    ASSERT_TRUE(testsupport::wait_until([&] { return Shown("Close P/O"); }, 5000)) << "no invoice dialog at the closing";
    settle(500);
    ASSERT_NO_FATAL_FAILURE(EnterThroughTheInvoiceDialog("Close P/O"));
    ASSERT_TRUE(testsupport::wait_until([&] { return Header("PO-00002", "STATUS") == "2"; }, 5000))
        << "the order did not close";
    EXPECT_EQ(Header("PO-00002", "INVOICE_"), "INV-77");
    EXPECT_DOUBLE_EQ(std::stod(Header("PO-00002", "TTL_COST")), 31.5);
    keep_screen("order_receipt_closed.png");
}

} // namespace
} // namespace orderdesk_receipt_road_test
