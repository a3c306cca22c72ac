// The customer statement of the register's CUSTOMER_STATEMENT function: every sale and
// payment on account of the sale's customer since a chosen date, built into
// TempCustStatement.dbf of the working directory and previewed on printer slot 1 through
// the statement report (register/print/customer_statement.h).
//
// Sales of types 0, 1, 26 and 27 charged to the account (the store's on_acct_type tender,
// payamoun<on_acct_type - 1>, not 0) add their total to the running balance; the other sales
// of those types were paid at the counter and show their total as Total and Credits without
// a balance. With on_acct_type 0 the store has no account tender: the summary is read
// without a tender column and every such sale is one paid at the counter. Payments on
// account (type 6) subtract their total. Other types give no row.
#pragma once

#include <memory>

#include "platform/time/datetime.h"
#include "register/tables/table_classes.h"

namespace reg {

class RegisterContext;

struct TCustStatementInfo {
    platform::TDateTime StatementStartDate = 0; // 0: none
};

// What the main form keeps for the statements: the chosen date and the last statement's
// table (the report reads it; the next statement replaces it).
struct CustomerStatementState {
    TCustStatementInfo Info;
    std::unique_ptr<TTableTempCustStatement> Table;
};

// "CUSTOMER_STATEMENT" "StartDate" of tillpoint.INI, in the register's fixed date form
// mm/dd/yyyy; 0 when missing or not a date.
platform::TDateTime LoadStatementStartDate(RegisterContext& context);
void SaveStatementStartDate(RegisterContext& context, platform::TDateTime date);

// Closes and frees the previous table, deletes TempCustStatement.dbf and creates it again.
void CreateStatementTable(RegisterContext& context, CustomerStatementState& state);
// Fills the statement table from the summary and detail lines of the store's shared data
// (the sale's customer, from state.Info.StatementStartDate on).
void FillStatementTable(RegisterContext& context, CustomerStatementState& state);
// Previews the report over the table on the printer of the slot, when the slot names a
// printer that is installed. Answers 1.
int PreviewCustomerStatement(RegisterContext& context, CustomerStatementState& state, int slot);

// The whole function: nothing without a customer on the sale; the date dialog (Cancel builds
// nothing); then the date saved, the table built and previewed on slot 1. A failure shows
// "Unable to generate Customer Statement" and its text.
void CustomerStatement(RegisterContext& context, CustomerStatementState& state);

} // namespace reg
