// What the register functions call beside the lower folders: the tender step, the sale's card
// list, the held-sale list, the postal-code entry, cash rounding, the pinpad card read and the
// per-sale resets, most of which forward to the folder that owns the data, and the few calls
// into lower folders that the functions make through one place (custom jobs, printing and
// logging a transaction, the supervisor approval). Each member runs the routine of the folder
// that owns it; the few calls that need the main window's own objects are pure here and given by
// the host that register/app installs on the context (KeyFunctionHost).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "register/devices/card_swipe.h"
#include "register/keys/saved_cards.h"

namespace reg {

struct CustomerStatementState;
class TOrvantaTable;
class PartSyncDialog;
struct FunctionPrompt;
class RegisterContext;
struct TPaidOut;

// The tender step's arguments (TForm1::StartPayment).
struct PaymentRequest {
    double amount = 0.0;
    int payType = 0;
    std::string entry;
    int keyCode = 0;
    int function = 0;
    int authorizationAsked = 0;
};

// What input_detail is handed beside the code.
struct ItemInputOptions {
    bool voidMode = false;
    int scaleState = 0;
    bool refundMode = false;
    double pendingAmount = 0.0;
    double secondFactor = 0.0;
    double quantity = 1.0;
};

// A gift-card host's answer: the card number, the authorisation and the card record's amount
// text in cents.
struct GiftCardResult {
    std::string cardNumber;
    std::string authorization;
    std::string amountCents;
};

// Marks that the register functions keep for themselves: the no-repeat mark
// (set by the item entry for an item that REPEAT may not enter again); the clerk-change and
// cashier-change marks (set while CHANGE_CLERK and CHANGE_CASHIER run their sign-in), the
// reprint mark (set while REPRINT_PRIMARY prints) and the paid-out record that PAID_OUT and
// PAID_OUT_2 to PAID_OUT_5 hold while their amount is entered. The dining texts are the
// screen layout's (context.ScreenLayout).
struct FunctionMarks {
    bool noRepeat = false;
    // The authorization-pending flag: set while a tender key asks for an authorization number.
    bool authorizationPending = false;
    bool clerkChange = false;
    // The clerk-key mark: set while a clerk key (CLERK_1 to CLERK_20) signs its clerk in.
    bool clerkKey = false;
    bool cashierChange = false;
    bool reprint = false;
    std::shared_ptr<TPaidOut> paidOut;
};

class KeysHost {
public:
    virtual ~KeysHost() = default;

    // The marks above, kept with the host for the run.
    FunctionMarks marks;
    // AUTHORIZE's saved-card list (saved_cards.h), wiped with the host at the register's close.
    SavedCardList savedCards;
    // The statement state of CustomerStatement, made on first use.
    std::shared_ptr<CustomerStatementState> statement;
    // The pending order key of the main form: the number of the special order that the sale
    // stands for until it is paid (empty: none). A void of the sale in the Quillan edition
    // deletes that order (DeletePendingOrder).
    std::string pendingOrderKey;

    // ---- Tender, cards, held sales and per-sale resets (the routine run in brackets) ----
    // The tender step (-1: nothing tendered).
    virtual int StartPayment(RegisterContext& context, const PaymentRequest& request);
    // The hosted gift-card control is flagged as tendering, or not (the SoftPay terminal's
    // gift-tender flag; without a terminal nothing).
    virtual void SetGiftCardTendering(RegisterContext& context, bool on);
    // The gift and loyalty unit's list of the sale's cards is emptied (runs
    // ClearGiftReceiptLines).
    virtual void ClearSaleCardList(RegisterContext& context);
    // The recalled sale's entry leaves the held-sale list and its held record is deleted
    // (nothing).
    virtual void DropRecalledHold(RegisterContext& context);
    // The postal-code entry (customer_prompts.h's AskPostalCode).
    virtual void PostalCodeEntry(RegisterContext& context);
    // The rounding adjustment of a cash amount under the store's rule and the sale line that
    // carries the amount due's adjustment (run CashRoundingAdjustment, AddCashRoundingLine).
    virtual double CashRoundingAdjustment(RegisterContext& context, double amount);
    virtual void AddCashRoundingLine(RegisterContext& context);
    // A card read through the hosted card control of the pinpad: its track text (runs
    // ReadCardThroughPinpad: empty without a Mercury pinpad).
    virtual std::string ReadPinpadCard(RegisterContext& context);
    // The sale's remaining per-sale state (lists, customer display, pending entries) reset (runs
    // register/sale's ResetSaleState).
    virtual void ResetSaleState(RegisterContext& context);

    // ---- Item entry (return_key_operation.h; the routine or answer in brackets) ----
    // input_detail: prepares the work line from the code (-1 not an item, 0 nothing to add,
    // above 0 ready); by default the sale's item input.
    virtual int InputDetail(RegisterContext& context, std::string& code, const std::string& department,
                            const ItemInputOptions& options);
    // The held transaction of that code loaded into the sale (register/print's RecallHeldSale).
    virtual void RecallHeldOrder(RegisterContext& context, std::string_view code);
    // The open-item entry: register/sale's quick add of an item not on file (1 added, -1 refused
    // or cancelled).
    virtual int EnterOpenItem(RegisterContext& context, std::string_view code, bool void_mode,
                              bool refund_mode, double quantity);
    // The hosted gift-card activation, reload (reload set) or redemption (redeem set) of the
    // work line's card through the store's gift-card host (false: refused).
    virtual bool GiftCardOperation(RegisterContext& context, bool reload, bool redeem,
                                   GiftCardResult& result);
    // The product search by "CODE" on the entry of an unknown code (Dunmere edition); true
    // with the chosen item's code (false).
    virtual bool ProductCodeSearch(RegisterContext& context, std::string_view entry, std::string& code);
    // The expiry-date dialog of the line (TFormExpDate; false: not OK).
    virtual bool ExpiryDate(RegisterContext& context, std::string_view item_code, int days);
    // The modifier keypad of the touch section named after the line's code (runs
    // RunModifierKeypad).
    virtual void ModifierKeypad(RegisterContext& context, std::string_view code);
    // The automatic amount of a department key with an empty entry, by AUTOTYPE 1 (the
    // selected line), 2 (the subtotal or the discountable amount) or 3 (the total) and the
    // department's AUTO% (runs register/sale's DepartmentAutoAmount).
    virtual double DepartmentAutoAmount(RegisterContext& context, int auto_type, double percent);
    // The item look-up by description kept to a department's items (the product search); true
    // with the chosen code.
    virtual bool DepartmentItemSearch(RegisterContext& context, std::string_view department,
                                      std::string& code);
    // The pending line that the item input left (runs register/sale's AddPendingLine in the
    // key path's void mode).
    virtual void AddPendingLine(RegisterContext& context);

    // ---- Quantity, discount, tax and entry-line keys (the routine or answer in brackets) ----
    // The discounts of the selected line and of the sale: amount (text after "$") and
    // percent (-1: refused).
    virtual int LineAmountDiscount(RegisterContext& context, std::string_view amount, int mode);
    virtual int LinePercentDiscount(RegisterContext& context, std::string_view entry);
    virtual int TransactionDiscountMenu(RegisterContext& context, std::string_view amount);
    virtual int SubtotalPercentDiscount(RegisterContext& context, std::string_view entry);
    // edit_detail on the selected line (-1).
    virtual int EditDetail(RegisterContext& context, int kind, std::string_view text);
    // The coupon entry (nothing).
    virtual void EnterCoupon(RegisterContext& context, std::string_view entry, int coupon, bool refund_mode,
                             bool void_mode);
    // The validation trailer of the open transaction on the primary receipt printer (runs
    // PrintValidation).
    virtual void PrintValidation(RegisterContext& context);
    // The product inquiry on the entry's code (register/customers' ProductInquiry).
    virtual void ProductInquiry(RegisterContext& context, std::string_view entry, int mode);

    // ---- Register functions 56 to 255 (function_patterns.h; the routine or answer in brackets) ----
    // The product search of an item-file field with the search text and the match flag; true
    // with the chosen item's code (the register's product search, ProductSearchList).
    virtual bool ProductSearch(RegisterContext& context, std::string_view field, std::string_view entry,
                               bool match, std::string& code);
    // The special-transaction amount entry of a transaction type, the amount stored negated
    // when `negative` is set (register/sale's PaidOutOrAccountPayment with the entry line).
    virtual int SpecialAmountEntry(RegisterContext& context, int type, bool negative);

    // ---- Sale modes, card and loyalty functions (sale_mode_keys.h, card_menu_keys.h;
    // the routine or answer in brackets) ----
    // The Moneris pinpad's initialisation and its batch close with the report
    // (TForm1::MonerisPospadInit, TForm1::MonerisBatchClose; by default register/features'
    // InitializePospad and MonerisBatchClose).
    virtual void MonerisPospadInit(RegisterContext& context, int mode);
    virtual void MonerisBatchClose(RegisterContext& context, int mode);
    // The quick points form of the sale's customer (TForm1::QuickPoints; by default
    // register/features' ShowQuickPoints).
    virtual void QuickPoints(RegisterContext& context);
    // The points partner's award form (TFormPontelPoints) with the transaction number and an
    // amount (register/features' PontelPointsDialog).
    virtual void PontelAwardPoints(RegisterContext& context, std::string_view transaction, double amount);
    // The transaction validation form (register/sale's TFormValidateTransaction); returns at
    // once without TRANSNUM.DBF in the store's shared data directory.
    virtual void ValidateTransaction(RegisterContext& context);
    // The balance of a gift card and the loyalty points balance of a card (register/cards).
    virtual int GiftCardBalance(RegisterContext& context, std::string& card);
    virtual int LoyaltyBalance(RegisterContext& context, std::string& card);
    // The iPP320 configuration dialog, modal (register/tender).
    virtual void PinpadConfigure(RegisterContext& context);

    // ---- Clerk, account, search, recall and cash-office functions (the routine or answer in
    // brackets) ----
    // The search of the stored transactions and special orders by the function's key (38 order
    // number, 39 customer code, 40 customer name) with the entry text: the order functions over
    // the main form's customer tables.
    virtual void SearchTransactions(RegisterContext& context, int function, std::string_view entry) = 0;
    // The terminal summary shown (print false) or printed on the current printer, and the
    // signed-in clerk's (cashier false) or cashier's report (by default the summary window's
    // ShowTerminalSummary and ShowOperatorSummary).
    virtual void TerminalSummary(RegisterContext& context, bool print);
    virtual void ClerkCashierReport(RegisterContext& context, bool print, bool cashier);
    // The customer entry (InputCustomer) with a text and a search kind (-1 prompts, else the
    // key code the text counts as ended with): 1 when a customer was chosen (by default the
    // customers' own entry).
    virtual int InputCustomer(RegisterContext& context, const std::string& text, int key);
    // The customer statement of the sale's customer (customer_statement_run.h's
    // CustomerStatement, over a statement state the host keeps).
    virtual void CustomerStatement(RegisterContext& context);
    // The layaway menu (layaway set) or the special-order menu with the entry text over the
    // window's customer table set.
    virtual void LayawaySpecialMenu(RegisterContext& context, bool layaway, std::string_view entry) = 0;
    // The bookings table when it is open (null: not open; register/app's host answers the
    // window's table).
    virtual TOrvantaTable* BookingsTable(RegisterContext& context);
    // A program of the register's program directory started with its arguments through the
    // process launcher and waited for, the register minimized meanwhile (false: it could not be
    // started; by default register/core's RunProgramWait).
    virtual bool RunProgramWait(RegisterContext& context, const std::string& program,
                                const std::vector<std::string>& arguments);

    // ---- Sign-in, exit and pre-prompt services (sign_in.h, escape_exit.h, input_info.h;
    // the routine or answer in brackets) ----
    // The float out of `cents` (whole cents as text), proposed to the cashier (FloatInOut).
    virtual void FloatOut(RegisterContext& context, const std::string& cents);
    // The cashier (cell 2) or clerk (cell 3) information cell with its caption and value (the
    // summary line of that number).
    virtual void SetInfoCell(RegisterContext& context, int cell, std::string_view caption,
                             std::string_view value);
    // The cash-in-drawer warning window with its caption (the first line) and second line;
    // true when it ended with OK (runs AskCashInDrawerWarning).
    virtual bool CashDrawerWarning(RegisterContext& context, std::string_view caption, std::string_view line);
    // The float-out started from the cash-in-drawer warning, its amount asked (FloatInOut).
    virtual void StartFloatOut(RegisterContext& context);
    // When the keyboard layout has the membership-status key and the customer files open, the
    // customer-information window titled "Membership Status": true when it was shown (false).
    virtual bool MembershipStatus(RegisterContext& context);
    // The customer tables closed again in offline network mode (context.CustomerOpeners).
    virtual void CloseCustomerTables(RegisterContext& context);
    // The customer chosen in the customer search: the row of directive "custcode" in the
    // pre-entry details (PreEntryDetails.dbf), true with its trimmed "descript" as the code
    // (false: no such table or row, or the table failed, which is logged).
    virtual bool CustomerSearchResult(RegisterContext& context, std::string& code);
    // The main panels drawn again from the screen layout (nothing; the window's host lays the
    // docked areas out again and repaints them).
    virtual void RedrawMainPanels(RegisterContext& context);
    // The user whose video-recorder log-in line a sign-in sends when neither the cashier nor
    // the clerk is to be shown: CurrentUserNumber when above 0 (0: none).
    virtual int PendingMemberLogin(RegisterContext& context);
    // The synchronisation dialog, made by the context's PartSyncFactory (null: none is wired,
    // which the synchronisation trigger takes as a failed preparation).
    virtual std::shared_ptr<PartSyncDialog> CreatePartSyncDialog(RegisterContext& context);
    // The item quick add and edit form, through the context's QuickAdd routes, which the
    // register's wiring always installs (InstallRegisterHosts): the add form for a code
    // (TForm1::QuickAddProduct), the edit form on the sale's selected line
    // (TForm1::QuickEditSaleLine) and the edit form for an item code (the product inquiry's
    // Quick Edit). Each answers 1 when the form closed with OK.
    virtual int QuickAddProduct(RegisterContext& context, std::string_view code);
    virtual int QuickEditSaleLine(RegisterContext& context);
    virtual int QuickEditItem(RegisterContext& context, std::string_view code);
    // The sign-in journal's entry of a user signing in (in set) or out, when the journal is
    // kept (register/core).
    virtual void LogUserInOut(RegisterContext& context, int user, bool in);
    // The gift-card host library bound (loaded) and released (register/cards).
    virtual void BindGiftHostLibrary(RegisterContext& context);
    virtual void ReleaseGiftHostLibrary(RegisterContext& context);
    // The terminal summary printed on the current printer (register/print).
    virtual void PrintTerminalSummary(RegisterContext& context);
    // The phone-number form: true with the answer (literals kept) when one was given
    // (register/sale).
    virtual bool AskPhoneNumber(RegisterContext& context, const std::string& caption, const std::string& mask,
                                std::string& answer);

    // ---- The key input path and the idle prompt (key_input_path.h, select_operation.h;
    // the routine or answer in brackets) ----
    // The rows of the table of serial numbers the open sale has reserved (0 when it cannot be
    // counted).
    virtual int ReservedSerialCount(RegisterContext& context);
    // The receipt list's selection moved by `rows` (nothing without a list).
    virtual void MoveReceiptSelection(RegisterContext& context, int rows);
    // The card reader's buffers of the last swipe (false: nothing read).
    virtual bool ReadSwipedCard(RegisterContext& context, SwipedCard& card);
    // The serial kind of a membership item (9, 10 or 11) for an item code, else 0.
    virtual int MembershipItemKind(RegisterContext& context, std::string_view code);
    // The quantity of the sale's membership lines of the kind's group: kinds 9 and 10
    // together, or kind 11.
    virtual double MembershipQuantity(RegisterContext& context, int kind);
    // The level of the armed shift-scan flags shown in the status bar (the flags act on the code
    // entry).
    virtual void ShiftScanPriceLevel(RegisterContext& context);
    // The cash drawer close watch (CompulsoryDrawerClose): the register waits behind the drawer
    // window, whose looks belong to the main window, while the printer reports the drawer open.
    virtual void ShowDrawerState(RegisterContext& context) = 0;

    // ---- Void sale and void line, park sale and subtotal, tender and authorize keys
    // (void_sale_keys.h, park_subtotal_keys.h, tender_keys.h; the routine or answer in brackets,
    // "runs" where the host runs a lower folder's routine) ----
    // The hosted gift-card service of GC_host 6 or 7 is there (GC_host 6, or 7 with the
    // terminal's network_service the letter b).
    virtual bool IsHostedGiftHost(RegisterContext& context);
    // The rental fines rows of a transaction and customer deleted (runs RemoveCustomerFines).
    virtual void DeleteTransactionFines(RegisterContext& context, std::string_view posnum,
                                        std::string_view customer);
    // The customer-rental flag that the customer load sets cleared (the customer panel's).
    virtual void ClearCustomerRentalFlag(RegisterContext& context);
    // Every rental line of a transaction deleted (runs ClearRentalLines).
    virtual void ReleaseTransactionRentals(RegisterContext& context, std::string_view posnum);
    // The sale's serial-number reservation table emptied (with serialized inventory on).
    virtual void ReleaseSerialReservations(RegisterContext& context);
    // The cells of the screen's account-information area emptied (the main form's).
    virtual void ClearAccountCells(RegisterContext& context);
    // The Windows print job of a printer slot aborted (runs abort_windows_job).
    virtual void AbortPrintJob(RegisterContext& context, int slot);
    // The void's gift-card reversal and release at the store's host (runs
    // ReverseGiftCardsForVoid); false stops the void.
    virtual bool ReleaseSaleGiftCards(RegisterContext& context);
    // The primary printer closed and opened again (runs reopen_primary_printer), and a slot's
    // control sequence with the spooled primary printer's re-open (runs ReopenPrimaryPrinter).
    virtual void ReopenPrinter(RegisterContext& context);
    virtual void ReopenPrimaryPrinter(RegisterContext& context, int slot, int code);
    // The graphics invoice of the open transaction on a slot (runs PrintGraphicsInvoice).
    virtual void PrintGraphicsInvoice(RegisterContext& context, int slot);
    // The receipt's header and lines, and a canned text file with an amount, on the current
    // printer (run print_header_receipt, print_transaction_body_receipt, print_text_file).
    virtual void PrintReceiptHeader(RegisterContext& context);
    virtual void PrintReceiptBody(RegisterContext& context);
    virtual void PrintTextFile(RegisterContext& context, std::string_view file_name, double amount);
    // The receipt ended on the primary printer with a text (runs PrintSaleEndNotice).
    virtual void BreakReceipt(RegisterContext& context, std::string_view text);
    // The journal file opened for a copy (runs OpenJournalFile: true when open) and closed.
    virtual bool OpenJournal(RegisterContext& context);
    virtual void CloseJournal(RegisterContext& context);
    // A text to the video recorder's overlay with its kind and code (runs SendDvrText).
    virtual void SendDvrText(RegisterContext& context, int kind, int code, std::string_view text);
    // The screen refresh timer (the main form's clear-screen timer) started.
    virtual void StartRefreshTimer(RegisterContext& context);
    // The store data synchronisation (runs RunPartSync).
    virtual int RunPartSync(RegisterContext& context, int quiet, int mode);
    // The pending order key (pendingOrderKey), and the pending order of a key deleted: its
    // header row from the special-order table and its line rows from the special-order
    // details, over tables of the host's own opened for the deletion and closed again; the key
    // is forgotten. A key with no order deletes nothing (logged).
    virtual std::string PendingOrderKey(RegisterContext& context);
    virtual void DeletePendingOrder(RegisterContext& context, std::string_view key);
    // Rentals of one item of a transaction: whether it is a rental line of the sale (runs
    // RentalLineExists) or a rental booked out to the transaction (runs IsReservedRental), and
    // their release (run RemoveRentalLine, ReleaseRentalReservation).
    virtual bool IsRentalItem(RegisterContext& context, std::string_view posnum, std::string_view code);
    virtual void ReleaseRental(RegisterContext& context, std::string_view posnum, std::string_view code);
    virtual bool IsReservedRental(RegisterContext& context, std::string_view posnum, std::string_view code);
    virtual void ReleaseRentalReservation(RegisterContext& context, std::string_view posnum,
                                          std::string_view code);
    // The selected line's serial numbers: whether it carries any (runs: an ESN among the text
    // lines after it) and their release (runs ReleaseSelectedSerial).
    virtual bool LineHasSerials(RegisterContext& context);
    virtual void ReleaseLineSerials(RegisterContext& context);
    // The selected line is a gift card of the host; the host refuses its void; its host
    // transaction cancelled (run gift_line_void.h's IsGiftCardLineSelected,
    // GiftCardLineVoidBlocked, VoidGiftCardLine).
    virtual bool IsGiftCardLineSelected(RegisterContext& context);
    virtual bool GiftCardLineVoidBlocked(RegisterContext& context);
    virtual void VoidGiftCardLine(RegisterContext& context);
    // The selected line voided (runs VoidLine without correction): 1 done, -1 refused.
    virtual int VoidLine(RegisterContext& context);
    // The order sent to the kitchen display (printing's SendKitchenDisplayOrder).
    virtual void SendKitchenOrder(RegisterContext& context);
    // The sale written to ONHOLD.DAT (runs HoldTransaction): 0 held, -1 not written (the
    // failure already shown).
    virtual int WriteHeldSale(RegisterContext& context);
    // The customer's gift-card reward applied to the sale (runs ApplyCustomerReward): false
    // when it failed.
    virtual bool ProcessCustomerGiftReward(RegisterContext& context);
    // The flyer event of the store run on the sale (runs RunFlyerEvent).
    virtual void RunFlyerEvent(RegisterContext& context);
    // The customer-facing display of the current detail: caption, text and amount (the pole
    // display's item line).
    virtual void ShowCurrentDetail(RegisterContext& context, std::string_view caption, std::string_view text,
                                   double amount);
    // The customer check before the tender (runs RequireCustomer with 0).
    virtual int RequireCustomer(RegisterContext& context);
    // The pay type of index 0..11 needs a voice authorization number (false).
    virtual bool IsTenderAuthNumberRequired(RegisterContext& context, int pay_type_index);
    // The modal authorization-number prompt (runs PromptAuthorizationNumber).
    virtual std::string PromptAuthorizationNumber(RegisterContext& context);
    // The card reader's track of a card read now (empty).
    virtual std::string ReadCardTrack(RegisterContext& context);
    // One prompt of AUTHORIZE on the entry panel (runs RunFunctionPrompt): the key that ended it.
    virtual int ReadPrompt(RegisterContext& context, FunctionPrompt& prompt);
    // The register-wide tender flags that a card swipe leaves (0).
    virtual int RegisterTenderFlags(RegisterContext& context);
    // The pre-authorization capture of the held sale with the tip (and, in the digest mode,
    // the saved card): true when captured (the captured amount stored in the header); else
    // false with the host's response text (runs mercury_preauth_capture on a Mercury terminal,
    // elsewhere "not available").
    virtual bool CapturePreAuthorization(RegisterContext& context, double tip, const std::string& card,
                                         const std::string& expiry, std::string& response);
    // The gratuity slip of the tip (nothing).
    virtual void PrintGratuitySlip(RegisterContext& context, double tip);
    // The captured sale's card number registered (nothing).
    virtual void RegisterCardNumber(RegisterContext& context);
    // After a captured sale: the online state checked, the customer account updated and the
    // order stock allocated (all lines, no flag) (run CheckOnline, UpdateCustomerAccount,
    // AllocateOrderStock).
    virtual void CheckOnline(RegisterContext& context);
    virtual void UpdateCustomerAccount(RegisterContext& context);
    virtual void AllocateOrderStock(RegisterContext& context);

    // ---- Lower folders ----
    // The custom job that the keyboard layout keeps for function f (register/core).
    virtual int RunKeyCustomJob(RegisterContext& context, int f);
    // Custom job `job` with no further arguments (register/core).
    virtual int RunCustomJob(RegisterContext& context, int job);
    // The open transaction printed in printing mode `mode` (register/print).
    virtual int PrintTransaction(RegisterContext& context, int mode);
    // The open transaction logged (register/sale).
    virtual int LogSale(RegisterContext& context, bool write_key_data);
    // A supervisor sign-in for security slot `slot` at `level` (forced: asked even when the
    // signed-in user qualifies): the approving user's number, 0 when nobody approved.
    virtual int SupervisorApproval(RegisterContext& context, int slot, int level, bool force);
};

// The installed host; std::logic_error when the context has none (a wiring fault).
KeysHost& keys_host(RegisterContext& context);

// The pending order `key` deleted from the special-order table `header` and its details
// `lines` (DeleteOrder), each opened for it when closed and closed again afterwards. True when
// the order was there; false (logged) when it was not.
bool DeletePendingOrderRows(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines,
                            std::string_view key);

} // namespace reg
