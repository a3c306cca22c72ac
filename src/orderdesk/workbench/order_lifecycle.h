// The order lifecycle's headless steps: the number of a new order (from ponum.dat or the
// PORDERS counter, stepped past numbers already taken), its recording under a lock so that two
// programs never record the same number, the header defaults of a new order, the header's type
// rule and the delete of an order (its lines first, then the header).
#pragma once

#include <functional>
#include <string>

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

    // The header defaults of a new order on the header in insert state.
    void SetNewHeaderDefaults(const std::string& number, const std::string& vendor, long store);

    // The current order may be deleted (STATUS 0).
    bool CurrentOrderOpen();
    // Deletes every line of the current order, then its header (which writes its order-file
    // record). An error stops the delete and reaches the caller; the header stays then.
    void DeleteCurrentOrder();

    // Leaving the order screen: an open order without vendor whose TYPE is 1 gets TYPE 0 and
    // is saved (a save error reaches the caller).
    void LeaveOrder();

private:
    void record(const std::string& number);
    OrderWorkbench& wb_;
};

} // namespace orderdesk
