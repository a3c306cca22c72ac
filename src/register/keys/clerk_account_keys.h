// The register functions that change who works at the register and record the money that is
// not a sale: CHANGE_CLERK (4), CHANGE_CASHIER (32), NO_SALE (31), RECEIVED_ON_ACCOUNT (29)
// and PAID_OUT (30). Each refuses with the beep and runs its custom job as the dispatcher
// expects (function_dispatch.h).
#pragma once

namespace reg {

class RegisterContext;
struct FunctionCall;

// Transaction types and language texts of these functions.
inline constexpr int kTypeNoSale = 15;
// The clerk label and the no-sale title of the register language block.
inline constexpr int kClerkTextPosition = 9;
inline constexpr int kNoSaleTextPosition = 1149;

// CHANGE_CLERK: the DVR sign-out line of the clerk, the clerk sign-in, and on an open sale
// being rung up (status neither 1 nor 2) whose clerk changed the new clerk in the header and
// the comment line "<clerk text> <number>-<name>"; the info line; job 4.
void ChangeClerkKey(RegisterContext& context, FunctionCall& call);
// The clerk keys CLERK_1 to CLERK_3 (226 to 228) and CLERK_4 to CLERK_20 (237 to 253).
inline constexpr int kClerkKeyFirst = 226;
inline constexpr int kClerkKeyFourth = 237;
inline constexpr int kClerkKeyLast = 253;
// The preset clerk of a clerk key (1 to 20); 0 for any other function.
int ClerkKeyNumber(int function);
// CLERK_n: the DVR sign-out line of the clerk, the preset clerk n signed in under the clerk-key
// mark; with no sale open the header reset; on an open sale being rung up (status neither 1 nor
// 2) whose clerk changed, the new clerk in the header, the text line "<clerk text> <n>" and the
// info line.
void ClerkKey(RegisterContext& context, FunctionCall& call);
// CLERK_SOFTLOCK (171): the soft-lock screen for the signed-in clerk ("Clerk Softlock", with
// security_setting 1) or cashier ("Cashier Softlock", with the journal's LOGOUT line before and,
// when somebody unlocked it, the LOGIN line after); the one who unlocks it is signed in and shown
// in the screen's cell (3 clerk, 2 cashier). The sign-in's digest mode is handed over. Job 171.
void ClerkSoftLockKey(RegisterContext& context, FunctionCall& call);
// CHANGE_CASHIER: refused while a sale is open. Otherwise the electronic journal's LOGOUT line
// of the leaving cashier, the header reset, the DVR sign-out line, the cashier sign-in, the new
// cashier in the header, the info line and the journal's LOGIN line; job 32. A refused change
// writes nothing to the journal.
void ChangeCashierKey(RegisterContext& context, FunctionCall& call);
// NO_SALE: the sale's fines and rentals released, the drawer opened, the no-sale count of the
// terminal totals raised (not for cashier 99) and, with the store's receipt_no_sale on and the
// sale closed, a no-sale transaction (type 15, status 7) printed and logged with job 31; the
// primary printer re-opened when its re-open option asks for it.
void NoSaleKey(RegisterContext& context, FunctionCall& call);
// RECEIVED_ON_ACCOUNT: on an open sale needs its customer and a total of 0, else a new sale;
// the customer check before tender; the Brantel and Casavel order lines; the amount; job 29.
void ReceivedOnAccountKey(RegisterContext& context, FunctionCall& call);
// PAID_OUT: refused while a sale is open; a new sale, the paid-out amount with the paid-out
// record held for it; job 30.
void PaidOutKey(RegisterContext& context, FunctionCall& call);

// Opens the cash drawer, then raises the no-sale count of the terminal totals under their lock
// unless the cashier is 99 (the day-close mark applied first). Used by NO_SALE.
void CountNoSale(RegisterContext& context);

} // namespace reg
