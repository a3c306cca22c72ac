// The order lifecycle's headless steps: the number of a new order (from ponum.dat or the
// PORDERS counter, stepped past numbers already taken), its recording under a lock so that two
// programs never record the same number, the header defaults of a new order, the header's type
// rule and the delete of an order (its lines first, then the header).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orderdesk/workbench/order_list.h"

namespace platform::data {
class DataSet;
}

namespace orderdesk {

class OrderWorkbench;

// How many numbers after the candidate are tried before a new order is refused.
inline constexpr int kOrderNumberSteps = 101;
inline constexpr const char* kInvalidWareHouse = "Invalid WareHouse";
inline constexpr const char* kCodeInvalid = "code invalid";
inline constexpr const char* kPoNumberExists = "PO Number Exists";
inline constexpr const char* kOrderHasBeenPosted = "Order Has Been Posted";
inline constexpr const char* kDeleteOrderNum = "Delete Order num";
inline constexpr const char* kConfirmPoCaption = "Confirm P/O #";
inline constexpr const char* kPluExists = "Warning - PLU already exists";
inline constexpr const char* kDeleteRecord = "delete record";
inline constexpr const char* kUnableToDelete = "xxUnable to delete ";
inline constexpr const char* kBackOrderFor = "Back Order for ";
inline constexpr const char* kCopyOfOrder = "Copy Of Order ";
// The refresh message the window posts to itself after closing an order.
inline constexpr int kRefreshMessage = 1124;

// The candidate cut to `width` characters (0: kept whole) and, while `taken` answers true,
// advanced to the next number at most kOrderNumberSteps times. Empty when the candidate is
// empty or every number tried is taken.
std::string FreeOrderNumber(std::string candidate, int width,
                            const std::function<bool(const std::string&)>& taken);

// Before every header save: unless TYPE is 2 (multi-store), TYPE is 0 without a vendor and 1
// with one.
void TablePOBeforePost(platform::data::DataSet& header);

// A row of `lines` holds that order number and item code.
bool FindOrderLine(platform::data::DataSet& lines, const std::string& ponum, const std::string& code);
// Walks `lines` from the first row to the first one with that order number (any order when
// empty), that code and UNP_RCPT equal to `quantity`; true when found, the data set on it.
bool FindOrderLineQty(platform::data::DataSet& lines, const std::string& ponum, double quantity,
                      const std::string& code);
// A multi-store order: head-office mode and the header's TYPE 2.
bool IsMultiStoreOrder(bool head_office, platform::data::DataSet& header);
// The store number of a store list entry ("12 - Main Street"); nothing when it has none.
std::optional<long> StoreNumberOfEntry(const std::string& text);

// The quantity a copy of an order takes from a line: for a posted order whose status is above
// 1 the received quantity, for a posted order otherwise received plus unprocessed, for an order
// not posted the ordered quantity.
double CloneQuantity(int status, bool posted, double ordered, double received, double unp_rcpt);
// A back order takes a line only when less than ordered was received: the rest (nullopt
// otherwise).
std::optional<double> BackOrderQuantity(double ordered, double received);

// The default vendor of a new order, only while the reorder page is shown: the vendor filter
// when on with equal low and high values; else the first column of the item list's second
// line when its first line starts with "{VENDOR}" (any case); else none.
struct DefaultVendorInputs {
    bool reorder_page_shown = false;
    bool vendor_filter_on = false;
    std::string filter_low, filter_high;
    std::vector<std::string> item_list;
};
std::string DefaultVendor(const DefaultVendorInputs& in);

// The header fields a copy of an order takes from its source.
struct CopiedHeader {
    std::string ponum;
    long source = 0, type = 0, employee = 0, store = 0;
    std::string vendor, storename, shipinfo, fob, terms;
    bool cost_retl = false, cost_tax = false, cost_bttl = false;
};
CopiedHeader RememberHeader(platform::data::DataSet& header);
// The remembered fields into the new header (in edit or insert); STORE_ and STORENAME only
// when asked. A vendor the field rules refuse is left as the new order has it.
void ApplyCopiedHeader(platform::data::DataSet& header, const CopiedHeader& copied, bool with_store,
                       bool with_storename);

// Whether an item is on a customer's special order: the Brantel edition's contract orders,
// else the customer-order table when it has a code field, else the counting query. Each
// source is asked only when its turn comes.
struct CustomerOrderSources {
    bool brantel = false;
    std::function<bool(const std::string&)> brantel_order;
    bool customer_table_has_code = false;
    std::function<bool(const std::string&)> customer_order;
    std::function<bool(const std::string&)> count_query;
};
bool ItemOnCustomerOrder(const CustomerOrderSources& sources, const std::string& code);
// The counting query's lines over the special-order header and line tables.
std::vector<std::string> CustomerOrderCountSql(const std::string& header_table,
                                               const std::string& line_table);

// The quantity sold of an item in a loaded sales query (rows of code and qty); 0 when there
// is no query or no row of the item.
double QtySoldOf(platform::data::DataSet* sold, const std::string& code);

// The multi-store line's quantity for a store slot (STOREQTY00 to STOREQTY04).
double SlotQuantity(platform::data::DataSet& line, int slot);
inline constexpr int kStoreSlots = 5;

class OrderLifecycle {
public:
    explicit OrderLifecycle(OrderWorkbench& workbench) : wb_(workbench) {}

    // The next order number as ponum.dat (when in use) or the PORDERS counter gives it, cut
    // to the order number's display width and stepped past existing orders; empty when none
    // is free.
    std::string ProposeNumber();
    // An order header with that number exists.
    bool NumberExists(const std::string& number);

    enum class TakeResult { Taken, Exists, Invalid };
    // Takes a confirmed number: refused when empty or when an order holds it already;
    // otherwise `create` makes the header and the number is recorded (ponum.dat gets the next
    // number, else the counter is stored). With ponum.dat in use the check, the header and the
    // record happen under an exclusive lock of the file, so a second program waits and then
    // sees the number taken. `create`'s errors reach the caller with nothing recorded.
    TakeResult TakeNumber(const std::string& number, const std::function<void()>& create);

    // What a new header is filled from.
    struct NewHeader {
        std::string number, vendor;
        long store = 0;
        int employee = 0;
        double today = 0;
        bool multi_store = false;
    };
    // The header defaults of a new order on the header in insert state: number, vendor,
    // source, type, status, dates, user, store, costing flags, exemptions, the ship-to address
    // (head office: the order's store, which also marks the order to be sent; store mode: the
    // settings' shipping lines), the vendor's address, terms and discount, and the vendor
    // list's terms and alternate-currency flag. Errors while copying the vendor are ignored.
    void SetNewHeaderDefaults(const NewHeader& in);
    // After a header scroll: the alternate-currency flag cleared, and for a vendor order with
    // a number while the order screen is shown taken from the vendor list.
    void TablePOAfterScroll();

    // The current order may be deleted (STATUS 0).
    bool CurrentOrderOpen();
    // Deletes every line of the current order, then its header (which writes its order-file
    // record). An error stops the delete and reaches the caller; the header stays then.
    void DeleteCurrentOrder();

    // Leaving the order screen: an open order without vendor whose TYPE is 1 gets TYPE 0 and
    // is saved (a save error reaches the caller).
    void LeaveOrder();

    // Splits the current multi-store order into one order per store slot that has
    // quantities: each takes a free number (not recorded), the slot's non-zero lines with
    // ORDERED the slot's quantity and a header written with the header events off (restored
    // on every way out). The multi-store order is unchanged. Answers the new numbers.
    // `outcome`, when given, gets one entry per store slot tried: the store, the order made
    // (empty when none) and why none was made.
    struct StoreSplit {
        long store = 0;
        std::string ponum;
        enum class Why { Made, NoQuantity, NoFreeNumber } why = Why::Made;
    };
    std::vector<std::string> SplitMultiStoreOrder(double now, std::vector<StoreSplit>* outcome = nullptr);
    // The counter's candidate stepped past existing orders (empty when none is free); the
    // counter is not changed.
    std::string NextFreeOrderNumber();
    // Deletes the empty working lines (multi-store: the store quantities sum to 0; else
    // received, unprocessed and ordered all 0) and their order lines; errors on one line are
    // skipped. Answers how many were deleted. step, when set, is told the line count first
    // (step(0, total)) and then after each line checked (step(checked, total)).
    int CompressLines(bool multi_store, const std::function<void(int checked, int total)>& step = {});
    // Closing after the invoice dialog's OK: every working line's UNP_RCPT zeroed (and its
    // order line's), then STATUS 2 saved (writing its order-file record).
    void CloseCurrentOrder();
    // The order line of the current working line (same order, code and UNP_RCPT) is taken
    // out of the totals and deleted with its record 52; true when it was found.
    bool DeleteOrderLineOfWorkingLine();

private:
    std::string CreateStoreOrder(int slot, long store, const std::string& vendor, const std::string& ponum,
                                 double now, StoreSplit::Why& why);
    void record(const std::string& number);
    OrderWorkbench& wb_;
};

} // namespace orderdesk
