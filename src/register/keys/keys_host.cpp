// The register functions' host: each member runs the routine of the folder that owns it.
#include "register/keys/keys_host.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/cards/customer_reward_step.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/gift_host.h"
#include "register/cards/gift_line_void.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/cash_rounding.h"
#include "register/core/customer_files.h"
#include "register/core/dvr_link.h"
#include "register/core/external_programs.h"
#include "register/core/gift_host_state.h"
#include "register/core/journal_files.h"
#include "register/core/key_data.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_tables.h"
#include "register/core/memberships.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/terminal_kinds.h"
#include "register/customers/customer_entry.h"
#include "register/customers/customer_statement_run.h"
#include "register/customers/inventory_check.h"
#include "register/customers/product_inquiry.h"
#include "register/customers/rentals.h"
#include "register/data/messages.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "register/devices/softpay_terminal.h"
#include "register/features/pinpad_actions.h"
#include "register/features/points_dialogs.h"
#include "register/keys/escape_exit.h"
#include "register/keys/function_prompt.h"
#include "register/keys/modifier_keypad.h"
#include "register/keys/search_recall_keys.h"
#include "register/keys/small_operations.h"
#include "register/print/graphics_invoice.h"
#include "register/print/held_sales.h"
#include "register/print/kitchen_tickets.h"
#include "register/print/receipt_print.h"
#include "register/print/summary_window.h"
#include "register/print/text_file_print.h"
#include "register/print/validation_print.h"
#include "register/sale/account_update.h"
#include "register/sale/cash_rounding_line.h"
#include "register/sale/cash_transactions.h"
#include "register/sale/coupon_entry.h"
#include "register/sale/customer_panels.h"
#include "register/sale/customer_prompts.h"
#include "register/sale/department_amounts.h"
#include "register/sale/discounts.h"
#include "register/sale/flyer_events.h"
#include "register/sale/form_drawer_dialogs.h"
#include "register/sale/form_exp_date.h"
#include "register/sale/form_phone_num.h"
#include "register/sale/item_input.h"
#include "register/sale/line_edit.h"
#include "register/sale/online_state.h"
#include "register/sale/order_tables.h"
#include "register/sale/pending_line.h"
#include "register/sale/price_levels.h"
#include "register/sale/quick_add.h"
#include "register/sale/receipt_list.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_posting.h"
#include "register/sale/sale_resets.h"
#include "register/sale/sale_routines.h"
#include "register/sale/stock_posting.h"
#include "register/sale/tender_checks.h"
#include "register/sale/totals_display.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "register/tender/mercury_flows.h"
#include "register/tender/moneris_ipp320_config.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_step.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// The key path's item options in the sale's terms: a void-mode entry is negative as in a return
// sale, the scale state is the weight mode, a multiply price is the price given and the
// multiply quantity the quantity that price is for.
int KeysHost::InputDetail(RegisterContext& context, std::string& code, const std::string& department,
                          const ItemInputOptions& options) {
    ItemInputRequest request;
    request.returnSale = options.voidMode;
    request.weightMode = options.scaleState;
    request.refund = options.refundMode;
    request.price = options.pendingAmount;
    request.forQty = options.secondFactor;
    request.quantity = options.quantity;
    return input_detail(context, code, department, request);
}

void KeysHost::RecallHeldOrder(RegisterContext& context, std::string_view code) {
    if (RecallHeldSale(context, code) == kHeldLoaded) ShowLoadedSaleTotals(context);
}

// The open item is the quick add of an item not on file, with the key path's modes and quantity.
int KeysHost::EnterOpenItem(RegisterContext& context, std::string_view code, bool void_mode, bool refund_mode,
                            double quantity) {
    ItemInputRequest request;
    request.returnSale = void_mode;
    request.refund = refund_mode;
    request.quantity = quantity;
    return QuickAddItem(context, platform::trim(code), false, request);
}

// The work line's card through the store's gift-card host: a redemption takes the line's amount
// off the card, a reload adds it through the add-value dialog, any other puts it on the card.
// The SoftPay terminal that carried it out gives the card number, authorisation and amount.
bool KeysHost::GiftCardOperation(RegisterContext& context, bool reload, bool redeem, GiftCardResult& result) {
    const double amount = context.CurrentLine.fields().real("amount");
    const std::string card;
    int done = -1;
    if (redeem) {
        double redeemed = 0.0;
        done = TForm3::CardRedeemOperation(context, &card, redeemed, "GC", -amount);
    } else if (reload) {
        done = SoftPayAddValueDialog(context, card, "GC", amount);
    } else {
        done = TForm3::CardValueOperation(context, &card, "GC", amount);
    }
    if (done != 1) return false;
    if (const TGlobalSoftPay* terminal = context.SoftPayTerminal.get()) {
        result.cardNumber = terminal->TagText(11001);
        result.authorization = terminal->TagText(11004);
        result.amountCents = terminal->TagText(11003);
    }
    return true;
}

bool KeysHost::ProductCodeSearch(RegisterContext& context, std::string_view entry, std::string& code) {
    return ProductSearchList(context, "CODE", entry, false, code);
}

// The expiry-date dialog over the main form, with the sale's transaction number; true when it
// queued the label.
bool KeysHost::ExpiryDate(RegisterContext& context, std::string_view item_code, int days) {
    const std::string posnum =
        context.Transaction ? std::as_const(*context.Transaction).header().text("posnum") : std::string();
    TFormExpDate form(context, days, std::string(item_code), posnum, context.prompts().host().MainForm());
    return form.Execute() == 1;
}

void KeysHost::ModifierKeypad(RegisterContext& context, std::string_view code) {
    RunModifierKeypad(context, code);
}

double KeysHost::DepartmentAutoAmount(RegisterContext& context, int auto_type, double percent) {
    return reg::DepartmentAutoAmount(context, auto_type, percent);
}

// The look-up by description kept to the department's items (the list filtered to them).
bool KeysHost::DepartmentItemSearch(RegisterContext& context, std::string_view department,
                                    std::string& code) {
    return ProductSearchList(context, "DESC", "", true, code, std::atoi(platform::trim(department).c_str()));
}

int KeysHost::LineAmountDiscount(RegisterContext& context, std::string_view amount, int mode) {
    return reg::LineAmountDiscount(context, amount, mode);
}

int KeysHost::LinePercentDiscount(RegisterContext& context, std::string_view entry) {
    return DiscountLinePercent(context, entry);
}

int KeysHost::TransactionDiscountMenu(RegisterContext& context, std::string_view amount) {
    return SubtotalAmountDiscount(context, amount);
}

int KeysHost::SubtotalPercentDiscount(RegisterContext& context, std::string_view entry) {
    return reg::SubtotalPercentDiscount(context, entry);
}

int KeysHost::EditDetail(RegisterContext& context, int kind, std::string_view text) {
    return edit_detail(context, kind, text);
}

void KeysHost::EnterCoupon(RegisterContext& context, std::string_view entry, int coupon, bool refund_mode,
                           bool void_mode) {
    if (CouponEntry(context, entry, coupon, refund_mode, void_mode) == -1) beep(context.data());
}

// The primary receipt printer becomes the current printer, its open stream the current output.
void KeysHost::PrintValidation(RegisterContext& context) {
    const int slot = context.PrinterSlotPrimary;
    std::FILE* stream = context.PrinterSlots ? context.PrinterSlots->SlotStream(slot) : nullptr;
    if (stream == nullptr) stream = open_printer_channel(context, slot, false, true);
    context.CurrentPrinterSlot = slot;
    context.CurrentPrinterStream = stream;
    reg::PrintValidation(context);
}

void KeysHost::ProductInquiry(RegisterContext& context, std::string_view entry, int) {
    reg::ProductInquiry(context, entry);
}

bool KeysHost::ProductSearch(RegisterContext& context, std::string_view field, std::string_view entry,
                             bool match, std::string& code) {
    return ProductSearchList(context, field, entry, match, code);
}

void KeysHost::TerminalSummary(RegisterContext& context, bool print) {
    ShowTerminalSummary(context, print);
}

void KeysHost::ClerkCashierReport(RegisterContext& context, bool print, bool cashier) {
    ShowOperatorSummary(context, print, cashier ? 1 : 0);
}

int KeysHost::InputCustomer(RegisterContext& context, const std::string& text, int key) {
    return reg::InputCustomer(context, text, key);
}

void KeysHost::CustomerStatement(RegisterContext& context) {
    if (!statement) statement = std::make_shared<CustomerStatementState>();
    reg::CustomerStatement(context, *statement);
}

TOrvantaTable* KeysHost::BookingsTable(RegisterContext&) {
    return nullptr;
}

bool KeysHost::RunProgramWait(RegisterContext& context, const std::string& program,
                              const std::vector<std::string>& arguments) {
    return reg::RunProgramWait(context, program, arguments, 1, false);
}

int KeysHost::SpecialAmountEntry(RegisterContext& context, int type, bool negative) {
    return PaidOutOrAccountPayment(context, context.EntryText(), type, negative);
}

void KeysHost::MonerisPospadInit(RegisterContext& context, int mode) {
    InitializePospad(context, mode);
}

void KeysHost::MonerisBatchClose(RegisterContext& context, int mode) {
    reg::MonerisBatchClose(context, mode);
}

void KeysHost::QuickPoints(RegisterContext& context) {
    ShowQuickPoints(context);
}

void KeysHost::PontelAwardPoints(RegisterContext& context, std::string_view transaction, double amount) {
    PontelPointsDialog(context, transaction, amount);
}

void KeysHost::ValidateTransaction(RegisterContext& context) {
    if (!TFormValidateTransaction::TransNumTableExists(context)) return;
    TFormValidateTransaction form(context, context.prompts().host().MainForm());
    form.Execute();
}

int KeysHost::GiftCardBalance(RegisterContext& context, std::string& card) {
    return reg::GiftCardBalance(context, card);
}

int KeysHost::LoyaltyBalance(RegisterContext& context, std::string& card) {
    return MercuryLoyaltyBalance(context, &card);
}

void KeysHost::PinpadConfigure(RegisterContext& context) {
    reg::PinpadConfigure(context);
}

// The pending line is entered in the key path's void mode.
void KeysHost::AddPendingLine(RegisterContext& context) {
    reg::AddPendingLine(context, context.VoidMode);
}

int KeysHost::StartPayment(RegisterContext& context, const PaymentRequest& request) {
    // The entry handed over is rewritten with the amount tendered, as the key's own copy.
    // After the payment a Moneris pinpad that asked for it is initialised again.
    std::string entry = request.entry;
    const int result = reg::StartPayment(context, request.amount, request.payType, entry, request.keyCode,
                                         request.function, request.authorizationAsked != 0);
    InitPospadIfRequested(context);
    return result;
}

// The SoftPay terminal serves the hosted gift cards: its gift-tender flag.
void KeysHost::SetGiftCardTendering(RegisterContext& context, bool on) {
    if (context.SoftPayTerminal)
        context.SoftPayTerminal->GiftTenderActive = on;
    else if (on)
        LogNotAvailable(context, "gift-card tendering flag");
}

// The bound gift-card host's card entries of the sale (kept for the receipt).
void KeysHost::ClearSaleCardList(RegisterContext& context) {
    ClearGiftReceiptLines(context);
}

// The recalled sale's entry and its record in ONHOLD.DAT. The record is found again at the
// entry's position (the file may have been read elsewhere since the recall); with no entry
// loaded nothing is deleted.
void KeysHost::DropRecalledHold(RegisterContext& context) {
    const int current = context.HeldCurrent;
    const int slot = context.Handles.onHold.handle;
    if (slot < 0 || current < 1 || current > static_cast<int>(context.HeldTransactions.size())) return;
    const std::int64_t position = context.HeldTransactions[static_cast<std::size_t>(current - 1)];
    if (context.recordFiles().recfile_seek(slot, position) != 0) return;
    DropHeldPosition(context);
}

void KeysHost::PostalCodeEntry(RegisterContext& context) {
    AskPostalCode(context);
}

double KeysHost::CashRoundingAdjustment(RegisterContext& context, double amount) {
    return reg::CashRoundingAdjustment(context, amount);
}

void KeysHost::AddCashRoundingLine(RegisterContext& context) {
    reg::AddCashRoundingLine(context);
}

std::string KeysHost::ReadPinpadCard(RegisterContext& context) {
    return ReadCardThroughPinpad(context);
}

void KeysHost::ResetSaleState(RegisterContext& context) {
    reg::ResetSaleState(context);
}

// The proposed amount is asked for, so the cashier can change it.
void KeysHost::FloatOut(RegisterContext& context, const std::string& cents) {
    FloatInOut(context, cents, 1, true);
}

void KeysHost::SetInfoCell(RegisterContext& context, int cell, std::string_view caption,
                           std::string_view value) {
    SetSummaryLine(context, cell, caption, false, value);
}

void KeysHost::LogUserInOut(RegisterContext& context, int user, bool in) {
    if (in)
        LogUserIn(context, user);
    else
        LogUserOut(context, user);
}

bool KeysHost::CashDrawerWarning(RegisterContext& context, std::string_view caption, std::string_view line) {
    return AskCashInDrawerWarning(context, caption, line);
}

void KeysHost::StartFloatOut(RegisterContext& context) {
    FloatInOut(context, "", 1, true);
}

bool KeysHost::MembershipStatus(RegisterContext& context) {
    // Only a key the keyboard layout itself gives the function counts (not a code handed out
    // for the run).
    const std::size_t position = FunctionKeySlot(kMembershipStatusFunction);
    if (position == 0) return false;
    const std::int32_t code = context.KeyboardLayout.U16At(position);
    if (code == 0 || code >= kFirstSyntheticKeyCode) return false;
    if (OpenCustomerFiles(context) == -1) return false;
    std::string customer;
    if (context.Sale.open && context.Transaction)
        customer = platform::trim(std::as_const(*context.Transaction).header().text("custcode"));
    ShowMembershipStatus(context, customer);
    return true;
}

void KeysHost::CloseCustomerTables(RegisterContext& context) {
    context.CustomerOpeners.CloseCustomerTables(0);
}

bool KeysHost::CustomerSearchResult(RegisterContext& context, std::string& code) {
    // The front end that searched the customer leaves it in the pre-entry details: the row of
    // directive "custcode" carries the code in its description.
    try {
        TTablePreEntryDetails details(context.settings());
        if (!platform::fs::file_exists(details.FullPathToTable())) return false;
        if (!details.HasDirective("custcode")) return false;
        code = platform::trim(details.FieldByName("descript").AsString());
        return true;
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("pre-entry details: ") + error.what());
        return false;
    }
}

void KeysHost::RedrawMainPanels(RegisterContext&) {}

int KeysHost::PendingMemberLogin(RegisterContext& context) {
    const std::int32_t user = CurrentUserNumber(context);
    return user > 0 ? user : 0;
}

std::shared_ptr<PartSyncDialog> KeysHost::CreatePartSyncDialog(RegisterContext& context) {
    return context.PartSyncFactory ? context.PartSyncFactory(context) : nullptr;
}

int KeysHost::QuickAddProduct(RegisterContext& context, std::string_view code) {
    return context.QuickAdd.addProduct(context, code);
}

int KeysHost::QuickEditSaleLine(RegisterContext& context) {
    return context.QuickAdd.editSaleLine(context);
}

int KeysHost::QuickEditItem(RegisterContext& context, std::string_view code) {
    return context.QuickAdd.editItem(context, code);
}

void KeysHost::BindGiftHostLibrary(RegisterContext& context) {
    BindGiftHost(context);
}

void KeysHost::ReleaseGiftHostLibrary(RegisterContext& context) {
    UnbindGiftHost(context);
}

void KeysHost::PrintTerminalSummary(RegisterContext& context) {
    ShowTerminalSummary(context, true);
}

bool KeysHost::AskPhoneNumber(RegisterContext& context, const std::string& caption, const std::string& mask,
                              std::string& answer) {
    return ask_phone_number(context, context.prompts().host().MainForm(), caption, caption, answer, mask) ==
           1;
}

// A table that cannot be counted holds nothing the key path could release.
int KeysHost::ReservedSerialCount(RegisterContext& context) {
    try {
        return static_cast<int>(main_form_tables(context).SelectedSerials.Count());
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("reserved serial numbers: ") + error.what());
        return 0;
    }
}

void KeysHost::MoveReceiptSelection(RegisterContext& context, int rows) {
    TRCPTPtrObj* list = context.ReceiptGrid.list;
    if (!list || rows == 0) return;
    for (int i = 0; i < std::abs(rows); ++i)
        list->MoveRow(rows < 0 ? kReceiptKeyUp : kReceiptKeyDown);
}

bool KeysHost::ReadSwipedCard(RegisterContext& context, SwipedCard& card) {
    return reg::ReadSwipedCard(context, card);
}

int KeysHost::MembershipItemKind(RegisterContext& context, std::string_view code) {
    const std::string item = platform::trim(code);
    if (item.empty()) return 0;
    for (int kind : {kPassKindDay, kPassKindSecond, kPassKindSeason})
        if (IsPassKind(context, item, kind)) return kind;
    return 0;
}

// Day and second-day passes count together; season passes on their own.
double KeysHost::MembershipQuantity(RegisterContext& context, int kind) {
    if (kind == kPassKindSeason) return PassQuantityOnSale(context, kPassKindSeason);
    if (kind == kPassKindDay || kind == kPassKindSecond)
        return PassQuantityOnSale(context, kPassKindDay) + PassQuantityOnSale(context, kPassKindSecond);
    return 0.0;
}

// The armed flags act on the code entry itself; what is left is the status bar's level.
void KeysHost::ShiftScanPriceLevel(RegisterContext& context) {
    ShowShiftScan(context);
}

int KeysHost::RunKeyCustomJob(RegisterContext& context, int f) {
    return reg::RunKeyCustomJob(context, f);
}

int KeysHost::RunCustomJob(RegisterContext& context, int job) {
    return reg::RunCustomJob(context, job, 0, 0, 0);
}

int KeysHost::PrintTransaction(RegisterContext& context, int mode) {
    return reg::PrintTransaction(context, mode, 0);
}

int KeysHost::LogSale(RegisterContext& context, bool write_key_data) {
    return reg::LogSale(context, write_key_data);
}

int KeysHost::SupervisorApproval(RegisterContext& context, int slot, int level, bool force) {
    Jenter& jenter = context.jenter();
    const bool opened = jenter.user_file() < 0;
    if (opened && jenter.user_file_open() < 0) return 0;
    const int user = jenter.prompt_user_login(slot, level, force ? login_flags::Force : 0);
    if (opened) jenter.user_file_close();
    return user;
}

// ---- Void sale and void line, park sale and subtotal, tender and authorize keys ----

bool KeysHost::IsHostedGiftHost(RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    const std::int64_t host =
        settings.number(settings.store_block(), shared::storetag_field(shared::StoreTagField::GC_host));
    if (host == 6) return true;
    return host == 7 && settings.number(settings.terminal_block(),
                                        shared::termtag_field(shared::TermTagField::network_service)) == 'b';
}

void KeysHost::DeleteTransactionFines(RegisterContext& context, std::string_view posnum,
                                      std::string_view customer) {
    RemoveCustomerFines(context, posnum, customer);
}

void KeysHost::ClearCustomerRentalFlag(RegisterContext& context) {
    context.CustomerPanel.customerRental = false;
}

// The sale's rental lines; the rentals table is written only when the sale is posted.
void KeysHost::ReleaseTransactionRentals(RegisterContext& context, std::string_view posnum) {
    ClearRentalLines(context, posnum);
}

void KeysHost::ReleaseSerialReservations(RegisterContext& context) {
    ClearSelectedSerials(context);
}

void KeysHost::ClearAccountCells(RegisterContext& context) {
    context.form().ClearAccountCells();
}

void KeysHost::AbortPrintJob(RegisterContext& context, int slot) {
    abort_windows_job(context, slot);
}

bool KeysHost::ReleaseSaleGiftCards(RegisterContext& context) {
    return ReverseGiftCardsForVoid(context);
}

void KeysHost::ReopenPrinter(RegisterContext& context) {
    reopen_primary_printer(context);
}

void KeysHost::ReopenPrimaryPrinter(RegisterContext& context, int slot, int code) {
    reg::ReopenPrimaryPrinter(context, slot, code);
}

void KeysHost::PrintGraphicsInvoice(RegisterContext& context, int slot) {
    reg::PrintGraphicsInvoice(context, slot, 0, "");
}

void KeysHost::PrintReceiptHeader(RegisterContext& context) {
    print_header_receipt(context, 0, 0);
}

void KeysHost::PrintReceiptBody(RegisterContext& context) {
    print_transaction_body_receipt(context, 0);
}

void KeysHost::PrintTextFile(RegisterContext& context, std::string_view file_name, double amount) {
    print_text_file(context, context.CurrentPrinterStream, amount, false, file_name);
}

void KeysHost::BreakReceipt(RegisterContext& context, std::string_view text) {
    PrintSaleEndNotice(context, text);
}

bool KeysHost::OpenJournal(RegisterContext& context) {
    if (OpenJournalFile(context, kJournalFile) != 1) return false;
    context.CurrentPrinterSlot = 0;
    context.CurrentPrinterStream = context.JournalStream;
    return true;
}

void KeysHost::CloseJournal(RegisterContext& context) {
    CloseJournalFile(context, kJournalFile);
    context.CurrentPrinterSlot = context.PrinterSlotPrimary;
    context.CurrentPrinterStream =
        context.PrinterSlots ? context.PrinterSlots->SlotStream(context.PrinterSlotPrimary) : nullptr;
}

void KeysHost::SendDvrText(RegisterContext& context, int kind, int code, std::string_view text) {
    reg::SendDvrText(context, kind, code, text);
}

// The screen refresh is the main form's clear-screen timer.
void KeysHost::StartRefreshTimer(RegisterContext& context) {
    context.form().SetClearScreenTimer(true);
}

int KeysHost::RunPartSync(RegisterContext& context, int quiet, int mode) {
    return reg::RunPartSync(context, quiet, mode);
}

std::string KeysHost::PendingOrderKey(RegisterContext&) {
    return pendingOrderKey;
}

void KeysHost::DeletePendingOrder(RegisterContext& context, std::string_view key) {
    TTableSpecial header(context.settings());
    TTableSpecDets lines(context.settings());
    DeletePendingOrderRows(context, header, lines, key);
    pendingOrderKey.clear();
}

// A rental of the sale is one of its rental lines (the item input records each).
bool KeysHost::IsRentalItem(RegisterContext& context, std::string_view posnum, std::string_view code) {
    return RentalLineExists(context, posnum, code);
}

void KeysHost::ReleaseRental(RegisterContext& context, std::string_view posnum, std::string_view code) {
    RemoveRentalLine(context, posnum, code);
}

bool KeysHost::IsReservedRental(RegisterContext& context, std::string_view posnum, std::string_view code) {
    return reg::IsReservedRental(context, posnum, code);
}

void KeysHost::ReleaseRentalReservation(RegisterContext& context, std::string_view posnum,
                                        std::string_view code) {
    reg::ReleaseRentalReservation(context, posnum, code);
}

bool KeysHost::LineHasSerials(RegisterContext& context) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    const int selected = SelectedLineIndex(context);
    if (!sale || selected < 0 || selected >= sale->line_count()) return false;
    for (int i = selected + 1; i < sale->line_count() && !IsItemLine(context, i); ++i)
        if (!EsnFromLineText(sale->line(i).text("desc")).empty()) return true;
    return false;
}

void KeysHost::ReleaseLineSerials(RegisterContext& context) {
    ReleaseSelectedSerial(context);
}

bool KeysHost::IsGiftCardLineSelected(RegisterContext& context) {
    return reg::IsGiftCardLineSelected(context);
}

bool KeysHost::GiftCardLineVoidBlocked(RegisterContext& context) {
    return reg::GiftCardLineVoidBlocked(context);
}

// A card the host did not take back keeps its flag, so that the void of the sale tries it again.
void KeysHost::VoidGiftCardLine(RegisterContext& context) {
    if (!reg::VoidGiftCardLine(context))
        context.LogDiagnostic("void line: gift card not cancelled at its host");
}

int KeysHost::VoidLine(RegisterContext& context) {
    return reg::VoidLine(context, false);
}

void KeysHost::SendKitchenOrder(RegisterContext& context) {
    SendKitchenDisplayOrder(context);
}

int KeysHost::WriteHeldSale(RegisterContext& context) {
    return HoldTransaction(context);
}

bool KeysHost::ProcessCustomerGiftReward(RegisterContext& context) {
    return ApplyCustomerReward(context);
}

void KeysHost::RunFlyerEvent(RegisterContext& context) {
    reg::RunFlyerEvent(context);
}

void KeysHost::ShowCurrentDetail(RegisterContext& context, std::string_view caption, std::string_view text,
                                 double amount) {
    ShowItemOnDisplay(context, caption, text, amount);
}

int KeysHost::RequireCustomer(RegisterContext& context) {
    return reg::RequireCustomer(context, 0);
}

bool KeysHost::IsTenderAuthNumberRequired(RegisterContext& context, int pay_type_index) {
    return reg::IsTenderAuthNumberRequired(context, pay_type_index + 1);
}

std::string KeysHost::PromptAuthorizationNumber(RegisterContext& context) {
    return reg::PromptAuthorizationNumber(context);
}

// A card read now is read at the pinpad: the reader's buffers hold only a card swiped
// earlier, which may be another sale's.
std::string KeysHost::ReadCardTrack(RegisterContext& context) {
    return ReadCardThroughPinpad(context);
}

int KeysHost::ReadPrompt(RegisterContext& context, FunctionPrompt& prompt) {
    return RunFunctionPrompt(context, prompt);
}

// The track flags the card reader left with the last swipe (1 track 1, 2 track 2).
int KeysHost::RegisterTenderFlags(RegisterContext& context) {
    SwipedCard card;
    if (!reg::ReadSwipedCard(context, card)) return 0;
    return (card.track1 ? 1 : 0) | (card.track2 ? 2 : 0);
}

// A Mercury terminal captures through its own pre-authorization list: the authorized amount goes
// into the header (in cents, as the capture reads it), the tip becomes its line and the sale
// leaves the list. Other terminals have no capture.
bool KeysHost::CapturePreAuthorization(RegisterContext& context, double tip, const std::string&,
                                       const std::string&, std::string& response) {
    if (!IsAuthMercury(context) || !context.Transaction) {
        LogNotAvailable(context, "CapturePreAuthorization");
        response = "CapturePreAuthorization not available";
        return false;
    }
    double authorized = 0.0;
    if (!mercury_preauth_capture(context, tip, authorized)) {
        response = mercury_state(context).LastResponseText;
        return false;
    }
    const std::string posnum = platform::trim(std::as_const(*context.Transaction).header().text("posnum"));
    context.Transaction->header().set_real("foid", std::round(authorized * 100.0));
    add_tip_line(context, tip);
    RemovePreAuthCard(context, posnum);
    return true;
}

void KeysHost::PrintGratuitySlip(RegisterContext& context, double tip) {
    reg::PrintGratuitySlip(context, tip);
}

// In the digest mode the card of a pre-authorized sale waits in the saved-card list: the
// captured sale's header takes it (enciphered). Otherwise the header keeps the card the
// pre-authorization stored.
void KeysHost::RegisterCardNumber(RegisterContext& context) {
    if (!context.Transaction) return;
    shared::TransactionBuffer& sale = *context.Transaction;
    const std::string posnum = platform::trim(std::as_const(sale).header().text("posnum"));
    std::string card;
    std::string expiry;
    if (savedCards.Card(posnum, card, expiry) && !card.empty()) {
        sale.set_card_number(context.CardCipher, card);
        sale.set_card_expiry(context.CardCipher, expiry);
    }
    WipeText(card);
    WipeText(expiry);
}

void KeysHost::CheckOnline(RegisterContext& context) {
    reg::CheckOnline(context);
}

void KeysHost::UpdateCustomerAccount(RegisterContext& context) {
    reg::UpdateCustomerAccount(context);
}

void KeysHost::AllocateOrderStock(RegisterContext& context) {
    reg::AllocateOrderStock(context, -1, 0);
}

bool DeletePendingOrderRows(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines,
                            std::string_view key) {
    const std::string number = platform::trim(std::string(key));
    if (number.empty()) return false;
    const bool header_open = header.Active();
    const bool lines_open = lines.Active();
    const auto close_again = [&] {
        if (!lines_open && lines.Active()) lines.Close();
        if (!header_open && header.Active()) header.Close();
    };
    bool found = false;
    try {
        header.EnsureActive();
        lines.EnsureActive();
        header.SetIndexName("POSNUM");
        found = static_cast<platform::data::Table&>(header).FindKey({platform::data::FieldValue(number)});
        if (found) DeleteOrder(context, header, lines);
    } catch (...) {
        close_again();
        throw;
    }
    close_again();
    if (!found)
        context.LogDiagnostic("pending order " + number + " not deleted: it is not in the special orders");
    return found;
}

KeysHost& keys_host(RegisterContext& context) {
    if (!context.KeyFunctionHost) throw std::logic_error("KeysHost is not installed");
    return *context.KeyFunctionHost;
}

} // namespace reg
