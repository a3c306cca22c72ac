// The register functions that find things and bring them to the screen: the sale's customer
// (CUSTOMER_DATA 7, SEARCH_CUSTOMER_CODE 39, SEARCH_CUSTOMER_NAME 40), items
// (SEARCH_DESCRIPTION 36, SEARCH_PRODUCT_CODE 37), special orders and stored transactions
// (SEARCH_ORDER_NUM 38), the held sales (PREVIOUS_SALE 41, NEXT_SALE 42), copies of the last
// finished sale (REPRINT_PRIMARY 22, REPRINT_RECEIPT_REMOTE 71, REPRINT_SECONDARY 161) and the
// quotation of the open sale (QUOTATION 169), one handler.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;
struct FunctionCall;

// Transaction types of the reprint handler and the language text of the reprint record (the
// title of a type-25 transaction).
inline constexpr int kTypeQuotation = 4;
inline constexpr int kTypeReprintRecord = 25;
inline constexpr int kReprintTextPosition = 5485;

// CUSTOMER_DATA: refused offline unless support_network_offline is 3; the customer entry
// (prompting) between the customer files; the totals redrawn; job 7 when a customer was chosen.
void CustomerDataKey(RegisterContext& context, FunctionCall& call);
// SEARCH_CUSTOMER_CODE and SEARCH_CUSTOMER_NAME: with a sale on the screen the customer entry
// by the function's key (a customer chosen on a finished sale starts a new sale for it; job 7);
// with none, the search of the stored transactions by code or name (no job).
void CustomerSearchKey(RegisterContext& context, FunctionCall& call);
// SEARCH_CUSTOMER_PHONE (180) and SEARCH_BUSINESS_NAME (223): refused offline unless
// support_network_offline is 3; the customer entry by the function's key between the customer
// files, with or without a sale on the screen (a customer chosen on the idle screen or on a
// finished sale starts a new sale for it); job 7 when a customer was chosen.
void CustomerLookupKey(RegisterContext& context, FunctionCall& call);
// AIR_MILES (157): the air-miles entry with an empty number; job 157.
void AirMilesKey(RegisterContext& context, FunctionCall& call);
// CUSTOMER_HISTORY (160): refused offline; with a customer on the header, the purchase history
// on the primary printer.
void CustomerHistoryKey(RegisterContext& context, FunctionCall& call);
// CUSTOMER_VERIFICATION (172): the "Membership Status" window between the customer files.
void CustomerVerificationKey(RegisterContext& context, FunctionCall& call);
// PRINT_PACKING_SLIP (205).
void PackingSlipKey(RegisterContext& context, FunctionCall& call);
// CUSTOMER_EDIT (208): the customer record of an open, unfinished sale's customer; the panel
// redrawn when it was saved.
void CustomerEditKey(RegisterContext& context, FunctionCall& call);
// CUSTOMER_STATEMENT (216): with a customer on the sale, the statement through the host.
void CustomerStatementKey(RegisterContext& context, FunctionCall& call);
// The "Membership Status" customer-information window for a code (empty: a search), with the
// touch keypad "SEARCH_CUSTOMER_CODE" when the register has touch keys. False when the window
// showed nothing (code not found or no customer file).
bool ShowMembershipStatus(RegisterContext& context, const std::string& code);
inline constexpr int kMembershipStatusFunction = 172;
// The primary printer as the current printer (its open port as the current output).
void SelectPrimaryPrinter(RegisterContext& context);

// SEARCH_ORDER_NUM: with special orders supported, refused offline; the search of the stored
// transactions and special orders by order number. No job.
void OrderNumberSearchKey(RegisterContext& context, FunctionCall& call);
// SEARCH_DESCRIPTION and SEARCH_PRODUCT_CODE: the product search by "DESC" or "CODE"; a chosen
// item becomes the entry line and key 13, a cancelled search empties the entry line. Job of
// the function's own number.
void ProductSearchKey(RegisterContext& context, FunctionCall& call);
// The product searches by another field (COMPLEX_SEARCH 156, SEARCH_DEPARTMENT 163,
// SEARCH_CATEGORY 164, SEARCH_STYLE 165, SEARCH_COMMENT 182, 183 and SEARCH_VENDOR 213), also
// run by ProductSearchKey: the item-file field and the custom job.
struct ProductSearchFunction {
    int function;
    std::string_view field;
    int job;
};
const ProductSearchFunction* FindProductSearchFunction(int function);
// PREVIOUS_SALE and NEXT_SALE: one held sale older or newer (refused at the end of the list or
// while a sale with lines is being rung up); the job of 41 or 42 in every case.
void PreviousSaleKey(RegisterContext& context, FunctionCall& call);
void NextSaleKey(RegisterContext& context, FunctionCall& call);
// The reprint handler of 22, 71, 161 and 169; job 22 after each print. A copy (22, 71, 161)
// is of the last finished sale: the one on the screen (still there after its end, or shown by
// the browse keys), or, once the screen was cleared (the next key, the clear-screen timer, a
// report, a restart), the last sale of SALES.DAT, which comes back to the screen; records of
// no sale (15), of parked sales (16), of reports (20 to 22) and of reprints (25) are passed
// over. During a sale being rung up a copy prints nothing and a box says why, as it does when
// SALES.DAT holds no sale. A quotation (169) prints the open sale and is refused (a beep)
// without one.
void ReprintKey(RegisterContext& context, FunctionCall& call);

} // namespace reg
