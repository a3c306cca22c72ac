// What the sale calls above itself (SaleFeatures, the sale's one host): the features of the
// receipt printing, pricing, customers, menus, synchronisation and gift-card hosts that other
// folders provide. register/app installs its own on the context (SaleFeatureHost), derived from
// this one. The members with a body run what lies in the sale's folder or below, or answer as
// noted beside them; the pure members (the receipt printing of register/print, the pinpad, the
// keyboard's amount limits and the gift-card host) are the installed host's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "register/core/prompt_line.h"

namespace reg {

class RegisterContext;

// Where a receipt header is printed.
enum class HeaderPrintTarget {
    ReceiptPrinter, // the primary receipt printer
    Journal,        // the electronic journal (the journal file is open while it prints)
    RemoteJournal,  // the remote journal printer
    KitchenRemote,  // the kitchen copy header on the remote printer
    ScreenFile,     // the screen copy SCREEN.PRN (open while it prints), read back as text lines
};
const char* to_string(HeaderPrintTarget target);

// One question at the register's prompt line: the caption, the prompt, the text (the
// starting text in, the typed text out), the picture ('x' any text, 'f' an amount), the
// longest entry, the keys besides Enter and Escape that end it and the field's tag (the
// prompt-field hook receives it, e.g. "price prompt").
struct SalePrompt {
    std::string caption;
    std::string prompt;
    std::string text;
    char picture = 'x';
    int maxLength = 20;
    std::vector<int> exitKeys;
    // A tag in capitals ("YES_NO", "FIND_LAYAWAY") names the touch keypad the prompt asks for;
    // any other is the field's role.
    std::string tag;
    // The field shows its starting text and takes no typing: the text comes back unchanged.
    bool readOnly = false;
};

// What the serial-number pick list is given.
struct SerialPickRequest {
    std::string title;
    std::string itemCode;
    std::string description;
    int status = 0; // the kind code: 2 for serial kind 4, else 0
};

class SaleFeatures {
public:
    virtual ~SaleFeatures() = default;

    // Receipt header of a new sale; false when nothing was printed.
    virtual bool PrintHeaderReceipt(RegisterContext& context, HeaderPrintTarget target) = 0;
    // The pinpad driver is told that a new transaction starts (Moneris POSPAD).
    virtual void PinpadNewTransaction(RegisterContext& context) = 0;
    // The price level for the time of day; the neutral answer is the terminal's
    // price_type_default.
    virtual int PriceTypeByTime(RegisterContext& context);
    // Shows the name of the sale's price level.
    virtual void ShowPriceLevelName(RegisterContext& context);
    // The second receipt window is cleared (ClearReceiptPanel2).
    virtual void ClearCustomerReceiptPanel(RegisterContext& context);
    // With mandatory clerk login, a new sale frees the serial numbers already selected
    // (ClearSelectedSerials); no clerk key list is kept to start anew.
    virtual void ResetClerkSelections(RegisterContext& context);
    // The menu panel gets a new empty list and is redrawn.
    virtual void ResetMenuPanel(RegisterContext& context);
    // Loads the main menu panel.
    virtual void ShowMainMenuPanel(RegisterContext& context);
    // The receipt list: end its selection, and open it on a row (the neutral host runs
    // CloseDetailMenu and OpenDetailMenu of line_edit.h).
    virtual void CloseDetailMenu(RegisterContext& context);
    virtual void OpenDetailMenu(RegisterContext& context, int row);
    // The subtotal (subtotal.h), the totals panels (totals_display.h) and the second receipt
    // window redrawn with the sale's lines and their discounts (DrawDiscountLines).
    virtual void CalculateSubtotal(RegisterContext& context);
    virtual void ShowTotals(RegisterContext& context);
    virtual void ShowDiscountLines(RegisterContext& context);
    // The customer panel (register/customers' customer_panel.h) and the customer display.
    virtual void ShowCustomerPanel(RegisterContext& context);
    virtual void ResetCustomerDisplay(RegisterContext& context);
    // Loads the customer of the header (the guarded load of sale_customer.h).
    virtual void LoadCustomer(RegisterContext& context, std::string_view code);
    // The customer's last name and phone from the customer table; false when none is loaded.
    virtual bool CustomerNameAndPhone(RegisterContext& context, std::string& last_name, std::string& phone);
    // The name of a user (cashier or clerk) from the user file; empty when unknown.
    virtual std::string UserName(RegisterContext& context, int user);
    // The transaction printed as a receipt (copy 0 the first print, 1 a reprint).
    virtual int PrintTransaction(RegisterContext& context, int copy, int flag) = 0;
    // A stored line of an item kind priced again by mix and match and volume discount; true
    // when the item was found, with its POINTVAL in point_value when the item file has it.
    virtual bool RepriceStoredLine(RegisterContext& context, int slot, double* point_value);
    // The customer-required check of a new sale (neutral: RequireCustomer of tender_checks.h,
    // mode 1).
    virtual void RequireCustomer(RegisterContext& context);
    // The customer entry that the customer check runs (neutral: InputCustomer with an empty
    // text); 1 when the customer changed.
    virtual int EnterCustomer(RegisterContext& context);
    // The special orders of a customer in their dialog (TFormSpecialOrdersOnCustomer over the
    // special orders, or the order master of the client that keeps contracts): the chosen
    // order's contract number (or register number); empty text when cancelled.
    virtual std::string ChooseCustomerSpecialOrder(RegisterContext& context, std::string_view customer_code);
    // The cash-rounding pair below the big amount window.
    virtual void RefreshCashRounding(RegisterContext& context);
    // The synchronisation's title and state shown while a sale opens.
    virtual void ShowPartSync(RegisterContext& context);
    // The receipt list object gets the transaction buffer.
    virtual void AttachReceiptList(RegisterContext& context);
    // The second monitor copies the main screen's changed panels.
    virtual void RefreshSecondMonitor(RegisterContext& context);

    // ---- Special orders and layaways ----
    // The totals block printed into the screen copy SCREEN.PRN (an order saved without its
    // automatic print), the kitchen copy of a saved special order (by the print location
    // "default_loc" for the Quillan edition, by each item's SoPrintLoc when the item table
    // has it, else plain), and the special-order labels (printer slot 4). The totals block is
    // the installed host's; the kitchen copy (PrintSpecialOrderKitchenCopy) and the labels
    // print here.
    virtual void PrintTotalsToScreenFile(RegisterContext& context) = 0;
    virtual void PrintOrderKitchenCopy(RegisterContext& context);
    virtual void PrintSpecialOrderLabels(RegisterContext& context);

    // ---- Adding a line ----
    // One sale line printed by the receipt formatter on the current printer stream (the
    // receipt printer, the journal or the remote journal, as the caller set it); empty texts
    // stand for none.
    virtual void PrintDetailLine(RegisterContext& context, int line_index, std::string_view quantity_text,
                                 std::string_view amount_text);
    // The second total window: cleared when a sale opens (ClearTotalPanel2), its total line
    // written after a line (ShowTotalPanel2).
    virtual void ClearCustomerTotalPanel(RegisterContext& context);
    virtual void ShowTotalPanel(RegisterContext& context);
    // The register hook of a stored line (event 0: cloth labels for the line).
    virtual void RegisterHook(RegisterContext& context, int event, int line_index);
    // The item panel, refreshed after the first line of a sale (the neutral host fills it for
    // the selected line).
    virtual void RefreshItemPanel(RegisterContext& context);
    // The screen repainted after a line.
    virtual void RefreshScreen(RegisterContext& context);
    // The item quick add for a code that was not found: the add form through the context's
    // QuickAdd route, which the register's wiring installs.
    virtual void QuickAddProduct(RegisterContext& context, std::string_view code);
    // The limit check of a register function (1 allowed, -1 refused): register/app answers
    // with the keyboard's amount limits (CheckKeyAmountLimit).
    virtual int CheckFunctionLimit(RegisterContext& context, double amount, int function, int preset) = 0;
    // The language text of a line's discount, shown on the video recorder: the running
    // preset discount key's text, else the line-discount text ("Discount" without one).
    virtual std::string DiscountLabel(RegisterContext& context, int line_index);

    // ---- Customer displays (the neutral ones drive the register's devices) ----
    // Row 1..3 of the pole display, cleared first when asked; -1 without a display.
    virtual int PoleDisplayWrite(RegisterContext& context, int row, std::string_view text, bool clear_first);
    // Row 1..6 of the pole display selected for the text that follows (the display's select
    // code); 0 without a display or a select code, -1 for a row above 6.
    virtual int PoleDisplayClear(RegisterContext& context, int row);
    // The UnifiedPOS line displays (rows from 0): cleared, a text from the row's left edge, and
    // a text right-justified on the row.
    virtual void LineDisplayClear(RegisterContext& context);
    virtual void LineDisplayText(RegisterContext& context, int row, std::string_view text);
    virtual void LineDisplayTextRightJustified(RegisterContext& context, int row, std::string_view text);

    // ---- Item look-up and prices ----
    // Runs the prompt and answers the key that ended it (13 Enter, 27 Escape, one of the exit
    // keys, or end_code::KeypadFunction + n for a touch key of function n). The neutral one
    // asks on the main form's prompt line (RunPromptLine of register/core) when the form has
    // an entry panel, the touch keys and the keyboard typing into it; without one it asks
    // through the UI service's input query (OK is Enter, Cancel Escape).
    virtual int ReadPrompt(RegisterContext& context, SalePrompt& prompt);
    // Whether a serial number may be sold (1) for the item, or a certificate tendered (kind 2,
    // empty item code): register/customers' ValidateSerialNumbers, `positive` its check flag.
    virtual int ValidateSerialNumbers(RegisterContext& context, std::string_view item_code,
                                      std::string_view serial, int kind, double price, bool positive);
    // The serial-number pick list; false when cancelled or nothing was chosen. The neutral one
    // shows TFormESN_Search over the register's serial master (serial_pick.h).
    virtual bool PickSerialNumber(RegisterContext& context, const SerialPickRequest& request,
                                  std::string& esn);
    // The text of a swipe: track 1 the card reader's track buffer (the neutral one: the
    // register's scanner text), track 2 the second track (neutral: empty).
    virtual std::string SwipedTrack(RegisterContext& context, int track);
    // The card number read at the Mercury pinpad; empty when there is none.
    virtual std::string MercuryCardRead(RegisterContext& context) = 0;
    // A sale line voided as the line menu voids it (print mode 0 of a price override); -1
    // when refused. The neutral host voids it as a correction (line_edit.h's VoidLine) when it
    // is the line the receipt list has selected, and refuses any other line.
    virtual int VoidLine(RegisterContext& context, int line_index);

    // ---- Weighing ----
    // The tare text of the scale panel ("Tare = " and the tare with its unit; hidden for 0).
    // The neutral host writes it through the main form (screen_texts.h).
    virtual void ShowTareLabel(RegisterContext& context, double tare);

    // ---- Price levels ----
    // Whether the clerk may change the sale's price level (1 allowed, -1 refused; a refusal
    // beeps). The neutral answer is CheckPriceLevelChange of tender_checks.h.
    virtual int PriceLevelChangeAllowed(RegisterContext& context);

    // ---- Item input ----
    // Plays a sound or video file `times` times and waits for the plays; a missing file is
    // logged. The neutral host plays it on the main form's player (media_playback.h).
    virtual void PlayMediaFile(RegisterContext& context, std::string_view file, int times);
    // The department's automatic price at the sale's price level: adjusts the total and
    // answers whether it did. The neutral answer leaves it (false); register/app answers
    // with the percentage price levels (ApplyLevelPercent).
    virtual bool DepartmentAutoPrice(RegisterContext& context, double& total, std::string_view department);
    // The prescription and lottery barcode decoders: true when the code is one (never on
    // re-entry), with its amount (and the lottery item's code). The neutral ones read it
    // through the register's readers (special_barcode_entry.h).
    virtual bool DecodePrescriptionBarcode(RegisterContext& context, std::string_view code, bool reentry,
                                           double& amount);
    virtual bool DecodeLotteryBarcode(RegisterContext& context, std::string_view code, bool reentry,
                                      std::string& item_code, double& amount);
    // The serial barcode scanner: bytes written to it (nothing when its port is closed), its
    // port closed and opened again. The neutral ones drive the register's scanner.
    virtual void ScannerSend(RegisterContext& context, std::string_view bytes);
    virtual void ScannerClose(RegisterContext& context);
    virtual void ScannerOpen(RegisterContext& context);

    // ---- Gift cards ----
    // The gift-card form is reset.
    virtual void ResetGiftCardForm(RegisterContext& context);
    // A Givex host reopens its transaction references.
    virtual void ReopenGivexReferences(RegisterContext& context);
    // The card of a gift-card line checked or activated for sale at the price: 1 when it
    // may be sold, 0 when the card is skipped.
    virtual int CheckCardForSale(RegisterContext& context, std::string_view card_number, double price) = 0;
    // The amount of a gift-card line put back onto the card through the SoftPay terminal
    // (RefundCard; register/cards' SoftPayAddValueDialog): 1 done or nothing to do, -1 failed
    // or not possible (the sale line stays as it was). The kind text is not used.
    virtual int SoftPayAddValueDialog(RegisterContext& context, std::string_view card_number,
                                      std::string_view kind, double amount) = 0;

    // ---- Editing and voiding lines ----
    // The gift-card host's transaction (TForm3::CardTransaction; the void of a gift-card line
    // gives code "GC" and the line amount): 1 done, 0 not done.
    virtual int GiftCardTransaction(RegisterContext& context, std::string_view code, double amount) = 0;
    // The coupon entry with an amount text and a function (27 the first coupon kind, 28 the
    // second), which adds the opposite coupon line. The neutral host runs coupon_entry.h's
    // CouponEntry without the reverse flags.
    virtual int CouponEntry(RegisterContext& context, std::string_view amount_text, int function);
    // The gift-card value operations (register/cards' TForm3::CardValueOperation and
    // TForm3::CardRedeemOperation) that the sale's card transaction and refund run: value put
    // on a card, and value taken off it with the amount the host took written to redeemed.
    // card null: no card number (the SoftPay terminal reads it). 1 done, -1 not done.
    virtual int CardValueOperation(RegisterContext& context, const std::string* card, const std::string& kind,
                                   double amount) = 0;
    virtual int CardRedeemOperation(RegisterContext& context, const std::string* card, double& redeemed,
                                    const std::string& kind, double amount) = 0;
};

// The installed host; a context without one is a wiring fault (std::logic_error).
SaleFeatures& sale_features(RegisterContext& context);

// The prompt-line question a sale prompt asks: its prompt after its caption (when the two
// differ), its text, length, picture, exit keys and read-only state, and its tag as the touch
// keypad or the field's role.
FunctionPrompt PromptLineOf(const SalePrompt& prompt);

// Logs "<what> not available".
void LogNotAvailable(RegisterContext& context, std::string_view what);

} // namespace reg
