// The neutral host of the register functions.
#include "register/keys/keys_host.h"

#include <QApplication>

#include <memory>

#include "register/cards/gift_card_dialog.h"
#include "register/cards/gift_host.h"
#include "register/core/key_data.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/messages.h"
#include "register/customers/inventory_check.h"
#include "register/print/receipt_print.h"
#include "register/print/summary_window.h"
#include "register/sale/cash_transactions.h"
#include "register/sale/coupon_entry.h"
#include "register/sale/customer_panels.h"
#include "register/sale/discounts.h"
#include "register/sale/form_phone_num.h"
#include "register/sale/item_input.h"
#include "register/sale/line_edit.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_posting.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/tender/moneris_ipp320_config.h"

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

void KeysHost::RecallHeldOrder(RegisterContext& context, std::string_view) {
    LogNotAvailable(context, "held-order recall");
}

int KeysHost::EnterOpenItem(RegisterContext& context, std::string_view, bool, bool, double) {
    LogNotAvailable(context, "EnterOpenItem");
    return -1;
}

bool KeysHost::GiftCardOperation(RegisterContext& context, bool, bool, GiftCardResult&) {
    LogNotAvailable(context, "gift-card host");
    return false;
}

bool KeysHost::ProductCodeSearch(RegisterContext& context, std::string_view entry, std::string& code) {
    return ProductSearchList(context, "CODE", entry, false, code);
}

bool KeysHost::ExpiryDate(RegisterContext& context, std::string_view, int) {
    LogNotAvailable(context, "TFormExpDate");
    return false;
}

void KeysHost::ModifierKeypad(RegisterContext& context, std::string_view) {
    LogNotAvailable(context, "modifier keypad");
}

double KeysHost::DepartmentAutoAmount(RegisterContext& context, int, double) {
    LogNotAvailable(context, "department automatic amount");
    return 0.0;
}

bool KeysHost::DepartmentItemSearch(RegisterContext& context, std::string_view, std::string&) {
    LogNotAvailable(context, "ProductSearchList");
    return false;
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

void KeysHost::PrintValidation(RegisterContext& context) {
    LogNotAvailable(context, "PrintReceiptTrailer");
}

void KeysHost::ProductInquiry(RegisterContext& context, std::string_view, int) {
    LogNotAvailable(context, "ProductInquiry");
}

bool KeysHost::ProductSearch(RegisterContext& context, std::string_view field, std::string_view entry, bool match,
                             std::string& code) {
    return ProductSearchList(context, field, entry, match, code);
}

int KeysHost::SpecialAmountEntry(RegisterContext& context, int type, bool negative) {
    return PaidOutOrAccountPayment(context, context.EntryText(), type, negative);
}

void KeysHost::MonerisPospadInit(RegisterContext& context, int) {
    LogNotAvailable(context, "MonerisPospadInit");
}

void KeysHost::MonerisBatchClose(RegisterContext& context, int) {
    LogNotAvailable(context, "MonerisBatchClose");
}

void KeysHost::QuickPoints(RegisterContext& context) {
    LogNotAvailable(context, "QuickPoints");
}

void KeysHost::PontelAwardPoints(RegisterContext& context, std::string_view, double) {
    LogNotAvailable(context, "TFormPontelPoints");
}

void KeysHost::ValidateTransaction(RegisterContext& context) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        LogNotAvailable(context, "TFormValidateTransaction");
        return;
    }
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
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        LogNotAvailable(context, "TFormMonerisIpp320Config");
        return;
    }
    reg::PinpadConfigure(context);
}

void KeysHost::AddPendingLine(RegisterContext& context) {
    LogNotAvailable(context, "AddPendingLine");
}

int KeysHost::StartPayment(RegisterContext& context, const PaymentRequest&) {
    LogNotAvailable(context, "StartPayment");
    return -1;
}

void KeysHost::SetGiftCardTendering(RegisterContext& context, bool on) {
    if (on) LogNotAvailable(context, "gift-card tendering flag");
}

void KeysHost::ClearSaleCardList(RegisterContext& context) {
    LogNotAvailable(context, "ClearSaleCardList");
}

void KeysHost::DropRecalledHold(RegisterContext& context) {
    LogNotAvailable(context, "DropRecalledHold");
}

void KeysHost::PostalCodeEntry(RegisterContext& context) {
    LogNotAvailable(context, "PostalCodeEntry");
}

double KeysHost::CashRoundingAdjustment(RegisterContext& context, double) {
    LogNotAvailable(context, "CashRoundingAdjustment");
    return 0.0;
}

void KeysHost::AddCashRoundingLine(RegisterContext& context) {
    LogNotAvailable(context, "AddCashRoundingLine");
}

std::string KeysHost::ReadPinpadCard(RegisterContext& context) {
    LogNotAvailable(context, "ReadPinpadCard");
    return {};
}

void KeysHost::ResetSaleState(RegisterContext& context) {
    LogNotAvailable(context, "ResetSaleState");
}

void KeysHost::FloatOut(RegisterContext& context, const std::string&) {
    LogNotAvailable(context, "FloatInOut");
}

void KeysHost::SetInfoCell(RegisterContext& context, int, std::string_view, std::string_view) {
    LogNotAvailable(context, "SetInfoCell");
}

void KeysHost::LogUserInOut(RegisterContext& context, int user, bool in) {
    if (in)
        LogUserIn(context, user);
    else
        LogUserOut(context, user);
}

bool KeysHost::CashDrawerWarning(RegisterContext& context, std::string_view, std::string_view) {
    LogNotAvailable(context, "cash-in-drawer warning");
    return false;
}

void KeysHost::StartFloatOut(RegisterContext& context) {
    LogNotAvailable(context, "FloatInOut");
}

bool KeysHost::MembershipStatus(RegisterContext&) {
    return false; // no membership-status key without the customer-information window
}

void KeysHost::CloseCustomerTables(RegisterContext& context) {
    LogNotAvailable(context, "CloseCustomerTables");
}

bool KeysHost::CustomerSearchResult(RegisterContext&, std::string&) {
    return false;
}

void KeysHost::RedrawMainPanels(RegisterContext&) {}

int KeysHost::PendingMemberLogin(RegisterContext&) {
    return 0;
}

std::shared_ptr<PartSyncDialog> KeysHost::CreatePartSyncDialog(RegisterContext& context) {
    LogNotAvailable(context, "TPartSyncDlg");
    return nullptr;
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
    return ask_phone_number(context, context.prompts().host().MainForm(), caption, caption, answer, mask) == 1;
}

int KeysHost::ReservedSerialCount(RegisterContext& context) {
    LogNotAvailable(context, "reserved serial numbers");
    return 0;
}

void KeysHost::MoveReceiptSelection(RegisterContext& context, int) {
    LogNotAvailable(context, "MoveReceiptSelection");
}

bool KeysHost::ReadSwipedCard(RegisterContext& context, SwipedCard&) {
    LogNotAvailable(context, "card reader buffers");
    return false;
}

int KeysHost::MembershipItemKind(RegisterContext& context, std::string_view) {
    LogNotAvailable(context, "IsMembershipItem");
    return 0;
}

double KeysHost::MembershipQuantity(RegisterContext& context, int) {
    LogNotAvailable(context, "MembershipQuantity");
    return 0.0;
}

void KeysHost::ShiftScanPriceLevel(RegisterContext& context) {
    LogNotAvailable(context, "ShiftScanPriceLevel");
}

void KeysHost::ShowDrawerState(RegisterContext& context) {
    LogNotAvailable(context, "cash drawer state");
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

KeysHost& keys_host(RegisterContext& context) {
    if (!context.KeyFunctionHost) context.KeyFunctionHost = std::make_shared<KeysHost>();
    return *context.KeyFunctionHost;
}

} // namespace reg
