// The register's special-order and layaway functions: creating an order from the open sale,
// taking a payment on an order, posting that payment once the payment transaction is tendered
// (completing an order paid in full), activating a special order back into a sale, and
// cancelling an order. The order rows are read and written by order_tables.h.
//
// The tables are the main form's (CustomerTableSet, register/core/customer_tables.h); the
// kind's pair is picked by OrderTablesOf.
//
// Activation: the activated sale is a new open sale (type 0, status 3) built from the order.
// The order's rows are deleted, its cancel record written (special_auto_record_cancel) and its
// allocations released only when that sale is posted (LogSale runs the sale's pending
// activation); a sale cleared or replaced without posting leaves the order and its payments as
// they were.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class CustomerTableSet;
class RegisterContext;
class TOrvantaTable;

// Register functions of the order keys.
inline constexpr int kFnReprintPrimary = 22;
inline constexpr int kFnSearchOrderNum = 38;
inline constexpr int kFnSearchCustomerCode = 39;
inline constexpr int kFnSearchCustomerName = 40;
inline constexpr int kFnLayawaySearchOrderNum = 65;
inline constexpr int kFnLayawaySearchCustCode = 66;
inline constexpr int kFnLayawaySearchCustName = 67;
inline constexpr int kFnLayawayCreate = 68;
inline constexpr int kFnLayawayPayment = 69;
inline constexpr int kFnLayawayCancel = 70;
inline constexpr int kFnSpecialOrderCreate = 72;
inline constexpr int kFnSpecialOrderPayment = 73;
inline constexpr int kFnSpecialOrderActivate = 74;
inline constexpr int kFnSpecialOrderCancel = 75;
inline constexpr int kFnLayawayMenus = 80;
inline constexpr int kFnSpecialMenus = 81;

// Transaction types and statuses the functions write.
inline constexpr int kSpecialPaymentType = 13;
inline constexpr int kLayawayPaymentType = 10;
inline constexpr int kSpecialCompletedType = 18;
inline constexpr int kLayawayCompletedType = 11;
inline constexpr int kSpecialCancelledType = 14;
inline constexpr int kLayawayCancelledType = 12;
inline constexpr int kCompletedOrderStatus = 7;
inline constexpr int kCancelRecordStatus = 6;

// How long a payment waits for an order's header row that another register holds locked
// (while it takes a payment on the order or completes it), on the register's clock.
inline constexpr int kOrderLockWaitMs = 10000;
inline constexpr int kOrderLockRetryMs = 20;

// The texts the functions show (English; the language block has none of its own here).
inline constexpr const char* kPaymentWord = "Payment";
inline constexpr const char* kOpeningBalanceText = "Opening Balance";
inline constexpr const char* kClosingBalanceText = "Closing Balance";

// The header and line tables of an order kind.
struct OrderTables {
    TOrvantaTable& header;
    TOrvantaTable& lines;
};
OrderTables OrderTablesOf(CustomerTableSet& tables, int kind);
// The kind's display name: the sale texts' special-order or layaway label.
std::string OrderKindName(const RegisterContext& context, int kind);

// TForm1::StartOrderPayment: opens the payment transaction (type 13 or 10) of the loaded order,
// whose balance due is the sale's. The amount: the text read as an amount when it is not
// empty, else asked at the prompt (Escape: -1). An amount of 0 or above the balance beeps
// and answers -1. The new transaction keeps the order's customer and its number as reference
// and carries the three "PIF" lines (opening balance, "<name> Payment" with the amount,
// closing balance unless 0). Answers 0.
int StartOrderPayment(RegisterContext& context, int kind, std::string_view name,
                      std::string_view amount_text);

// The money paid on an order just cancelled (the sale holds its cancel record) given back: the
// payment transaction (type 13 or 10) of minus `paid`, with the order's customer and number and
// one "PIF" line "<name> Payment", tendered as a refund. -1 (nothing opened) when `paid` is not
// above 0, else 0.
int StartOrderRefund(RegisterContext& context, int kind, std::string_view name, double paid);

// TForm1::PostOrderPayment: after the payment transaction of `amount` was tendered and
// posted, finds the order (by the sale's reference, else its posnum), locks its header row
// and reads it again, loads the order and adds the "<date> Payment #<number>" line
// (department "P"). Paid in full (and retain_order_on_full_payment off): the order is
// completed as type 18 or 11, status 7, printed, posted, its allocations released and its
// rows deleted, all before the row's lock goes. Otherwise the payment and balance of the
// header row are raised and the payment line is added as a line row under that lock.
// Cashier 99: -1 and nothing done. A negative amount (the payments of a cancelled order given
// back, StartOrderRefund) credits nothing and answers 0. An order that is not found (another register completed it
// meanwhile), or whose row another register keeps locked longer than kOrderLockWaitMs, shows
// an error box naming it, is logged and answers -1. A payment above what the row shows owing
// (another register was paid meanwhile) is still credited, and the excess is shown.
int PostOrderPayment(RegisterContext& context, int kind, TOrvantaTable& header, TOrvantaTable& lines,
                     double amount);

// TForm1::ActivateSpecialOrder: the loaded special order becomes an open sale of this
// terminal (type 0, status 3, today, the current cashier and clerk), its trailing payment
// lines (no department) and "X" text lines removed down to the first other line (never the
// first line), custom job 74 run; the order's deletion waits for the sale's posting (see
// the file comment).
void ActivateSpecialOrder(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines);

// Runs the posting step that an activation left on the sale (nothing when there is none, or
// when the posted sale is not the activated one) and forgets it. LogSale calls it once the
// sale is recorded; a new sale or a loaded order drops it.
void RunPendingActivation(RegisterContext& context);
void DropPendingActivation(RegisterContext& context);
bool HasPendingActivation(const RegisterContext& context);

// TForm1::CancelOrder: the order the header table stands on (loaded in the sale). With an
// amount paid on it, the warning "300" (special orders) or "400" (layaways) with "$%.2f";
// then the question, answered Y, y, O or o to go on (anything else: -1). The order's rows
// are deleted and the cancel record (type 14 or 12, status 6, a new number) printed, its
// allocations released and, unless the cashier is 99, appended to SALES.DAT and counted in
// the terminal totals. Answers the key of the kind's payment function when an amount was
// paid (the caller then pays it back with that amount, given in `paid`), else 0.
int CancelOrder(RegisterContext& context, int kind, TOrvantaTable& header, TOrvantaTable& lines,
                std::string_view name, double* paid = nullptr);

// TForm1::OrderOperation for the create functions 68 (layaway) and 72 (special order): only
// with an open sale (else a beep) and a customer (RequireCustomer); a special order asks the
// table number first when table service is on (Cancel: nothing). The order is saved, the
// store data synchronised and the function's custom job run; `number` gets the order's
// number. Answers 0 when an order was saved, -1 otherwise.
int CreateOrder(RegisterContext& context, int function, CustomerTableSet& tables, std::string& number);

} // namespace reg
