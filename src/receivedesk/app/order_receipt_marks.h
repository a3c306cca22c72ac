// A purchase-order receipt marks its order: once a receipt whose reference names an order of
// the store posts a line, the order's line of the same item counts what arrived as received
// (RECEIVED of PDETAILS.DBF, in the order line's own units: cases for a line ordered in
// cases), and the order's header (PORDERS.DBF) is moved on as the ordering program's own
// posting moves it. The stock is not touched here (the receipt's posting moved it), nor the
// quantities a clerk typed on the order (UNP_RCPT).
//
// Both records can be changed by the ordering program at the same time: each is waited for
// while another program holds it (the record-lock wait), taken into edit (which reads it
// again under its lock), changed from what was read there, and posted.
#pragma once

#include <memory>
#include <string>

namespace platform {
class Clock;
}
namespace shared {
struct SetupContext;
}
namespace bo {
class RecordLockWait;
class TOrvantaTable;
} // namespace bo

namespace receivedesk {

class OrderReceiptMarks {
public:
    OrderReceiptMarks(const shared::SetupContext& setup, platform::Clock& clock, bo::RecordLockWait& wait);
    ~OrderReceiptMarks();
    OrderReceiptMarks(const OrderReceiptMarks&) = delete;
    OrderReceiptMarks& operator=(const OrderReceiptMarks&) = delete;

    // Looks for the order `ponum` of the receiving store: an order whose STORE_ (0 meaning
    // `this_store`) is the receipt's store (0 also meaning `this_store`), open or printed
    // (STATUS 0 or 1; a closed order is left as it is). False when there is none, or when the
    // order tables are missing.
    bool Find(const std::string& ponum, int receipt_store, int this_store);
    bool Found() const { return found_; }
    const std::string& OrderNumber() const { return ponum_; }

    // Adds `units` (the receipt line's posted quantity, in items) to RECEIVED of the order's
    // line of `code`: the first of its lines with some quantity still due, else its first.
    // False when the order has no line of the item. Raises when the line stays locked by
    // another program, or cannot be written.
    bool AddReceived(const std::string& code, double units);
    // Whether a quantity was added since Find.
    bool Added() const { return added_; }

    // The header as the ordering program's posting leaves an order received and not closed:
    // DDATE now; TYPE 0 for a warehouse order (TYPE 1) without a vendor that was still open;
    // POSTED_ set when the order was already printed (STATUS above 0); STATUS 1. An order
    // closed meanwhile is left as it is. Raises when the header stays locked.
    void MarkHeader();

private:
    bo::TOrvantaTable& orders();
    bo::TOrvantaTable& lines();
    bool find_header();

    const shared::SetupContext& setup_;
    platform::Clock& clock_;
    bo::RecordLockWait& wait_;
    std::unique_ptr<bo::TOrvantaTable> orders_, lines_;
    bool orders_indexed_ = false, lines_indexed_ = false;
    std::string ponum_;
    bool found_ = false, added_ = false;
};

} // namespace receivedesk
