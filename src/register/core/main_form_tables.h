// One-line services over the sale's side tables and the item table, for the sale, tender and
// key code: rental lines, items whose extra message was shown and customer fines applied in
// the open sale, serial numbers already chosen, item questions, the summary's work table,
// the sale header's register number and customer code, and the sign-in journal.
//
// The long-lived queries and the item table belong to the context (SaleTables, made by
// CreateMainFormTables or on first use); the short-lived look-ups make their object, run one
// operation and free it. Inserts never raise (the queries answer 0 on a database error);
// counts, selects and deletes let a database error reach the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"

namespace reg {

class RegisterContext;
class RegisterSettings;

// The long-lived objects behind the wrappers.
class MainFormTables {
public:
    explicit MainFormTables(RegisterSettings& settings);

    TQryCurrTransRentals Rentals;
    TQryCurrTransPluAdditionalMessages ItemMessages;
    TQryCurrTransCustFinesApplied FinesApplied;
    TQrySerialNumberAlreadySelected SelectedSerials;
    TTablePlu Items;
    TQryTempVuvoDeza TempVuvoDeza;
    // The customer table that the customer loader leaves on the sale's customer, and the
    // departments of the items' tax codes.
    TTableCustomer Customers;
    TTableDept Departments;
    // The buy/get promotion groups and the customers' counters of them, opened by the first
    // sale line that looks for a promotion.
    TTablePromos Promos;
    TTablePromoDet PromoDetails;
};

// Constructor step: the long-lived queries and item table, and the sign-in journal over
// loginout.dbf of the store's shared data directory, enabled only when that file exists.
void CreateMainFormTables(RegisterContext& ctx);
// The long-lived objects, made on first use.
MainFormTables& main_form_tables(RegisterContext& ctx);

// ---- Header of the open sale (empty texts while no sale buffer exists) ----
std::string SaleRegisterNumber(const RegisterContext& ctx);
std::string SaleCustomerCode(const RegisterContext& ctx);

// ---- Rental lines of the sale ----
bool RentalLineExists(RegisterContext& ctx, std::string_view posnum, std::string_view pcode);
void AddRentalLine(RegisterContext& ctx, std::string_view posnum, std::string_view pcode);
void RemoveRentalLine(RegisterContext& ctx, std::string_view posnum, std::string_view pcode);
void ClearRentalLines(RegisterContext& ctx, std::string_view posnum);
bool SaleHasRentalLines(RegisterContext& ctx, std::string_view posnum);

// ---- Items of the sale whose extra message was shown ----
void AddItemMessageLine(RegisterContext& ctx, std::string_view posnum, std::string_view pcode);
void RemoveItemMessageLine(RegisterContext& ctx, std::string_view posnum, std::string_view pcode);
void ClearItemMessageLines(RegisterContext& ctx, std::string_view posnum);
bool SaleHasItemMessageLines(RegisterContext& ctx, std::string_view posnum);

// ---- Customer fines applied in the sale ----
void AddCustomerFine(RegisterContext& ctx, std::string_view posnum, std::string_view custcode, double fines);
// Every row of the pair (two inserts of one pair count 2).
std::int64_t CountCustomerFines(RegisterContext& ctx, std::string_view posnum, std::string_view custcode);
void RemoveCustomerFines(RegisterContext& ctx, std::string_view posnum, std::string_view custcode);

// ---- Serial numbers already chosen in the sale: all deleted, only with serialized
// inventory on in the store settings ----
void ClearSelectedSerials(RegisterContext& ctx);

// ---- Item questions ----
// The item's print_mess is set (false for a null field, an unknown code or a table without
// the field). The long-lived item table is opened when closed and goes back to the record it
// was on.
bool ItemHasPrintMessage(RegisterContext& ctx, std::string_view code);
// Whether the item table has the field notes1; the table's open state is left as it was.
bool ItemTableHasNotes(RegisterContext& ctx);
// The item's serial_ is 6 (a rental item); false when it is not found or serial_ cannot be
// read. A short-lived item table.
bool ItemIsSerialType6(RegisterContext& ctx, std::string_view code);
// The item of the code of sale line `line` (the line selected in the receipt grid, counted
// from 0), trimmed, has serial_ 5 (a gift card); false for no such line or item, or when
// serial_ cannot be read. A short-lived item query.
bool SelectedLineIsSerialType5(RegisterContext& ctx, int line);
// A rental record of the code without a return date in RENTALS.DBF of the store's shared
// data directory. A short-lived query.
bool ItemOnOpenRental(RegisterContext& ctx, std::string_view code);
// Deletes tempvuvodeza.DBF and creates it again (Directive varchar(30), Line varchar(100)).
void RecreateTempVuvoDeza(RegisterContext& ctx);

// ---- Sign-in journal (nothing while it is not enabled; every error is swallowed) ----
// A row with the user, origin "Terminal", the terminal number, the user's name from the
// USER table (empty when not there) and the clock's date and time: InOut 1 or 0.
void LogUserIn(RegisterContext& ctx, std::int32_t user);
void LogUserOut(RegisterContext& ctx, std::int32_t user);

} // namespace reg
