// The card authorization form (see credit_auth_form.h).
#include "register/tender/credit_auth_form.h"
#include "register/core/setting_numbers.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/touch_keypad_keys.h"
#include "platform/ui/window_messages.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/card_masks.h"
#include "register/core/client_switches.h"
#include "register/core/dialog_look.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/core/touch_layout.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/moneris_pospad.h"
#include "register/devices/softpay_terminal.h"
#include "register/devices/telium_terminal.h"
#include "register/signin/jinput.h"
#include "register/tender/authorization_dialogs.h"
#include "register/tender/cheque_authorization.h"
#include "register/tender/pay_type_settings.h"
#include "register/tender/tender_features.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;
using shared::StoreTagField;
using shared::TermTagField;

constexpr const char* kAuthorizeLayout = "AUTHORIZE";
constexpr const char* kPinpadInitWarning = "PINPAD Initialization required!";
constexpr const char* kSwipeCard = "Swipe Card";
constexpr const char* kPreAuthCompleted = "Pre Authorization Completed";
constexpr const char* kProceedDisabled = "System Disable Proceed Without Authorization";
// Cut takes one off this, so an authorization number keeps at most 10 characters even when
// MaxLength allows as many or more.
constexpr std::size_t kAuthNumberBytes = 11;
constexpr std::int8_t kDisabledService = 93; // "]"
// A touch key's tag carries flag bits above a 12-bit function number. SpeedButton0Click masks the
// flags away: tag 0x40005 has this bit set and gives function 5.
constexpr int kTouchFunctionFlag = 0x40000;
constexpr int kTouchOtherFlags = 0x20000 | 0x10000;
constexpr int kFunctionMask = 0xFFF;
// The class library's cl3DLight.
constexpr ColorValue kLight3D = 0xE3E3E3;
constexpr ColorValue kWhite = 0xFFFFFF;
constexpr int kStatusHeight = 21;

bool terminal_flag(const RegisterContext& context, TermTagField id) {
    return TerminalNumber(context, id) != 0;
}

// The clamp keeps a wrong count from driving the loops over pay types past the tables, which are
// read at pay - 1.
int pay_type_count(const RegisterContext& context) {
    return std::clamp(context.Tenders.count, 0, kMaxTenders);
}

// pay counts from 1. A pay of 0 would wrap to a huge index, so callers check the range first. A
// negative tendered amount counts as tendered too.
bool networked(const RegisterContext& context, int pay) {
    return context.Sale.totals.tendered[static_cast<std::size_t>(pay - 1)] != 0.0 &&
           StoreNumber(context, StoreTagField::network_option, static_cast<std::size_t>(pay - 1)) != 0;
}

// The result is a pay type number in the same 1-based numbering as PayType, so the two can be
// compared directly.
int debit_type(const RegisterContext& context) {
    return static_cast<int>(StoreNumber(context, StoreTagField::debit_type));
}
int cheque_type(const RegisterContext& context) {
    return static_cast<int>(StoreNumber(context, StoreTagField::cheque_type));
}

bool unattended(const RegisterContext& context) {
    return terminal_flag(context, TermTagField::unattended_operation);
}

// The number of networked tenders AuthorizeCardTender counts.
int count_networked(const RegisterContext& context) {
    // The count only decides whether AuthorizeCardTender builds the form at all. PrepareSelect
    // makes its own tests afterwards and can still answer without showing it.
    int count = 0;
    // With a card service and an ordinary cashier all networked pay types count. Otherwise only
    // the cheque type can count, and only when the cheque service is set.
    if (NetworkService(context) != 0 && context.Cashier != 99) {
        for (int pay = 1; pay <= pay_type_count(context); ++pay)
            if (networked(context, pay)) ++count;
    } else if (TerminalNumber(context, TermTagField::chk_service) != 0) {
        // The range test stands before networked because an unset cheque type of 0 would index the
        // tables at pay - 1.
        const int cheque = cheque_type(context);
        if (cheque >= 1 && cheque <= kMaxTenders && networked(context, cheque)) ++count;
    }
    return count;
}

// AuthorizeCardTender deletes this file before the form is built, so a file found here after a
// request was not left by an earlier tender.
std::string card_receipt_copy(const RegisterContext& context) {
    return context.data().local_file(kCardReceiptCopyFile);
}

} // namespace

// ---- CreditAuthorization ----

CreditAuthorization::CreditAuthorization(RegisterContext& context) : context_(context) {
    request.Busy = false;
    request.PinpadInitRequested = false;
    const CardAuthBlock& block = context.CardAuth;
    // The block can still hold an earlier sale's card, so its language counts only when its
    // transaction number is this sale's. It has to be read here, since PrepareSelect clears the
    // block later.
    if (block.French() && block.TransactionNumber() == SaleTransactionNumber(context)) LanguageCode = "FR";
    Texts = context.settings().load_language_block(kAuthTextBytes, kAuthTextBlock, LanguageCode);

    const std::int8_t service = NetworkService(context);
    // The later tests override the earlier ones: 6 characters by default, 8 for services 14 and
    // 21, and 10 for Mercury whatever the service number. The value sets the width of both entry
    // fields and the limit in Cut.
    MaxLength = 6;
    if (service == 14 || service == 21) MaxLength = 8;
    if (IsAuthMercury(context)) MaxLength = 10;

    // The override box belongs to terminals that run the card dialogue themselves; its button
    // leads to AbortRequest. For SoftPay that abort also marks the sale as a forced tender, hence
    // the other button text.
    if (!HasSemiIntegratedTerminal(context)) {
        view.cashierOverride.visible = false;
    } else {
        view.cashierOverride.visible = context.Options.AllowPinpadAbort;
        if (IsAuthSoftPay(context)) view.abortButton.text = "Forced Tender";
    }
}

// offset is a byte position in the language block. An offset past the end gives an empty text, and
// strnlen stops at the end of the block when a text has no closing zero.
std::string CreditAuthorization::Text(std::size_t offset) const {
    if (offset >= Texts.size()) return {};
    const char* start = reinterpret_cast<const char*>(Texts.data() + offset);
    return platform::cp1252_to_utf8(std::string_view(start, strnlen(start, Texts.size() - offset)));
}

// A text without a number sign gets one: "Ref" becomes "Ref # :", while "Ref #" only gains the
// colon and becomes "Ref #:".
std::string CreditAuthorization::Label(std::size_t offset) const {
    std::string label = Text(offset);
    if (label.find('#') == std::string::npos) label += " # ";
    return label + ":";
}

// The smaller of MaxLength and 10 wins. With MaxLength 6, "12345678" becomes "123456"; a shorter
// text comes back unchanged.
std::string CreditAuthorization::Cut(const std::string& text) const {
    const std::size_t limit =
        std::min<std::size_t>(static_cast<std::size_t>(MaxLength), kAuthNumberBytes - 1);
    return text.substr(0, limit);
}

// True means that the form has really taken the close. Callers go on with their work on false,
// which covers a running request, a refusal by CloseQuery and a missing close callback.
bool CreditAuthorization::RequestClose(ui::ModalResult result) {
    if (request.Busy) {
        // The close waits for the running request to end.
        pendingClose_ = result;
        return false;
    }
    return close ? close(result) : false;
}

// Decides whether the form is needed: 1 means nothing has to be authorized and the tender goes on,
// -1 refuses it, and 0 asks network_select to show the form. The view is filled on the way, so the
// form only has to draw it.
int CreditAuthorization::PrepareSelect(int entry_flags) {
    RegisterContext& context = context_;
    context.LogDiagnostic("Begin Auth Form network select");
    EntryFlags = entry_flags;
    WaitingForSwipe = false;
    OverFloor = false;
    FloorPrompt = false;
    sale_finish(context).debitReceipt = false;
    // Whatever an earlier card left in the block is wiped before the request. The constructor has
    // already taken the customer's language from it.
    context.CardAuth.Clear();

    const std::int8_t service = NetworkService(context);
    if (service == 0 || context.Cashier == 99) return 1;
    context.form().ClearEntryField();

    const bool semi = HasSemiIntegratedTerminal(context);
    NetworkedCount = 0;
    for (int pay = 1; pay <= pay_type_count(context); ++pay) {
        // Each networked tender overwrites the fields below, so with several of them the last one
        // stays. The count is what lets the refusal further down notice that.
        if (!networked(context, pay)) continue;
        ++NetworkedCount;
        const auto index = static_cast<std::size_t>(pay - 1);
        Amount = context.Sale.totals.tendered[index];
        // In a sale with a negative total a tendered 20.00 becomes -20.00. The later steps
        // recognise a refund by this sign alone.
        if (context.Sale.totals.total < 0.0) Amount = -Amount;
        // With a semi-integrated terminal the pay type's name is left out of the headline.
        PayCode = semi ? std::string() : platform::trim(context.Tenders.names[index]);
        PayType = pay;
        FloorLimit = StoreReal(context, StoreTagField::floor_limit, index);
        NetworkOption = static_cast<int>(StoreNumber(context, StoreTagField::network_option, index));
    }
    if (NetworkedCount == 0) return 1;
    // Option 3 is for positive amounts only; a refund passes here with 1 and without the form.
    if (NetworkOption == 3 && !(Amount > 0.0)) return 1;

    sale_finish(context).networkedPayType = PayType;
    request.PayType = PayType;
    TenderWorkArea& tender = context.Sale.tender;
    tender.authNumber.clear();
    request.AuthReference.clear();
    tender.authed = 0;
    std::size_t captionText = auth_form_text::NetworkCaption;
    if (PayType == cheque_type(context))
        captionText = auth_form_text::ChequeCaption;
    else if (PayType == debit_type(context))
        captionText = auth_form_text::DebitCaption;
    view.caption = " " + Text(captionText) + " " + Text(auth_form_text::AuthNumberLabel);

    const std::string amountText = platform::format_c("%-.2f", Amount);
    context.LogDiagnostic("10");
    view.headline.text = PayCode + " " + Text(auth_form_text::HeadlineWord) + " : " + amountText;

    const bool skipRefundPrompt = terminal_flag(context, TermTagField::skip_auth_prompt_refund);
    // The absolute amount is compared, so a refund of 60.00 is over a limit of 50.00. The limit
    // itself counts as over: 49.99 is under and 50.00 is not. A limit of 0 puts every amount over.
    const bool atOrOver = std::fabs(Amount) >= FloorLimit;
    // A refund sets these two flags only when its prompt is skipped by the setting. OverFloor is
    // what holds back option 1 later, and FloorPrompt makes options 2 and 3 ask the host at once.
    if ((Amount > 0.0 || skipRefundPrompt) && atOrOver) {
        OverFloor = true;
        FloorPrompt = true;
    }
    // Without a limit there is nothing to compare with, so the line stays as it was, although the
    // flags above may be set.
    if (FloorLimit != 0.0) {
        view.floorLine.text = Text(atOrOver ? auth_form_text::OverFloor : auth_form_text::UnderFloor) + " " +
                              Text(auth_form_text::FloorTail) + ".";
    }

    // The form carries a single amount and pay type through one request, so two networked tenders
    // in one sale cannot be handled and are refused.
    if (NetworkedCount > 1) {
        context.ui().message_dlg(Text(auth_form_text::TwoTendersFirst) + " : " +
                                     Text(auth_form_text::TwoTendersSecond),
                                 ui::DialogType::Error, ui::buttons::OK);
        return -1;
    }
    // Option 1 never asks the host in AuthorizationSequence, so it needs no prompt. OverFloor
    // stays set, because that option tests it.
    if (NetworkOption == 1) FloorPrompt = false;
    WaitingForSwipe = false;
    request.AuthReference.clear();
    // Card refunds only: cheques and debit cards have their own handling and do not ask for the
    // reference of the earlier authorization.
    const bool refundOfCard =
        Amount < 0.0 && PayType != cheque_type(context) && PayType != debit_type(context);
    // For these services the refund needs the reference first. The authorization field starts
    // hidden, and KeyCode brings it up when Enter is pressed in a filled reference field.
    if (refundOfCard && NetworkOption != 1 && (service == 7 || service == 16 || service == 17)) {
        view.referenceLabel.text = Label(auth_form_text::ReferenceLabel);
        view.referenceLabel.visible = true;
        view.reference.visible = true;
        view.reference.text.clear();
        view.authLabel.visible = false;
        view.authField.visible = false;
    }
    // The message is posted because the form is not shown yet; it is handled once the modal loop
    // runs. It is queued ahead of the one FormShow posts, so a fixed refund number can close the
    // form before the authorization sequence starts.
    if (!skipRefundPrompt && Amount < 0.0 && PayType != debit_type(context) && !semi && post)
        post(ui::WM_REFUND_AUTH_NUMBER);
    return 0;
}

// The order of the tests matters. An empty number turns OK into -1 when proceeding without
// authorization is disabled, but an approval is looked at last and wins, so even a form closed
// with Cancel answers 1 once the request was approved.
int CreditAuthorization::FinishSelect(ui::ModalResult closed) {
    int result = closed == ui::ModalResult::OK ? 1 : -1;
    if (!HasSemiIntegratedTerminal(context_) && platform::trim(view.authField.text).empty() &&
        terminal_flag(context_, TermTagField::disable_proceed_without_auth))
        result = -1;
    if (Authorized) result = 1;
    context_.LogDiagnostic("end Auth Form network select");
    return result;
}

// Swaps the Authorize button for the OK button that stands in the same place. When okIsCancel is
// set, Refresh gives that button the text and result of Cancel, so the fields are hidden and no
// second Cancel is brought up.
void CreditAuthorization::SetButtonsAfterField() {
    view.authorizeButton.visible = false;
    view.okButton.visible = true;
    if (view.okIsCancel) {
        view.reference.visible = false;
        view.authField.visible = false;
    } else {
        view.okButton.text = Authorized ? "OK" : "Continue";
        view.cancelButton.visible = true;
    }
}

// The clearing comes first because it would wipe the values set below. The block then holds only
// what the journal needs to know of this tender, nothing from a host reply.
void CreditAuthorization::PrepareJournalBlock() {
    CardAuthBlock& block = context_.CardAuth;
    block.Clear();
    block.SetTerminalNumber(terminal_text(context_, TermTagField::network_terminal_num));
    block.SetTransactionNumber(SaleTransactionNumber(context_));
    block.SetAmount(AmountToCents(Amount));
    block.SetSwiped((EntryFlags & kEntrySwiped) != 0);
}

// Cashier 99 and option 3 leave no journal entry, whatever the outcome was.
void CreditAuthorization::Journal() {
    if (context_.Cashier == 99 || NetworkOption == 3) return;
    JournalAuthorization(context_, request, PayType, EntryFlags, Amount);
}

// The first work of the shown form, started by the message FormShow posts. It prepares the fields,
// asks the host when the network option calls for it, tries to close the form on success, and
// otherwise leaves it ready for the clerk.
void CreditAuthorization::AuthorizationSequence() {
    RegisterContext& context = context_;
    TenderWorkArea& tender = context.Sale.tender;
    context.LogDiagnostic("Begin AuthorizationSequence()");
    // Until this is set, FormKeyDown and KeyCode ignore the keyboard, so no key can start a
    // request before the key codes below are known.
    if (!KeyDecoder) {
        KeyDecoder = true;
        context.LogDiagnostic("create prompt upon no info");
    }
    CancelKey = 27;
    ClearKey = context.KeyboardLayout.FunctionKey(kFunctionClear);
    AuthorizeKey = context.KeyboardLayout.FunctionKey(kFunctionAuthorize);
    tender.authNumber.clear();
    view.authLabel.text = Label(auth_form_text::AuthNumberLabel);
    // This is an assignment, not an added bit: other capability flags the driver had are dropped.
    if (IsAuthGlobalTelium(context)) context.DriverCapabilityFlags = kDriverReadsCardsFlag;

    const int debit = debit_type(context);
    const int cheque = cheque_type(context);
    // No card number is known yet and the driver can read cards itself. ExpectAuthorizeKey makes
    // the option switch below call Authorize straight away, so the swipe happens inside the
    // request and the entry fields make way for the message.
    if (NetworkOption != 1 && PayType != cheque && tender.cardNumber.empty() &&
        (context.DriverCapabilityFlags & kDriverReadsCardsFlag) != 0) {
        context.LogDiagnostic("not service 1 not cheque type not cardnum");
        WaitingForSwipe = true;
        ExpectAuthorizeKey = true;
        view.authLabel.visible = false;
        view.authField.visible = false;
        view.touchPanel.visible = false;
        view.message.visible = true;
        view.message.text = kSwipeCard;
    } else {
        // A card is already known, so the number field is offered. It starts empty unless an
        // approval exists, because the number was cleared above.
        if (PayType != debit && !platform::trim_right(tender.cardNumber).empty()) {
            context.LogDiagnostic("not debit type but has card num");
            view.authLabel.visible = true;
            view.authField.visible = true;
            view.authField.text = Authorized ? tender.authNumber : std::string();
            // While the reference field is shown, focus and buttons are left alone, since the
            // reference has to be filled in first.
            if (!view.reference.visible) {
                view.focus = "getfield_4_20";
                SetButtonsAfterField();
            }
            view.touchPanel.visible = view.authField.visible;
        }
        // The prompt is used up once. From here on the switch below behaves as if the Authorize
        // key had been pressed.
        if (FloorPrompt) {
            ExpectAuthorizeKey = true;
            FloorPrompt = false;
        }
    }

    context.LogDiagnostic("switch service: " + std::to_string(NetworkOption));
    bool accepted = false;
    if (NetworkOption == 1) {
        // The number was cleared at the start, so an amount over the floor limit beeps and waits
        // for the clerk to type one. Under the limit the tender is accepted as it is.
        if (tender.authNumber.empty() && OverFloor)
            beep(context.data());
        else
            accepted = true;
    } else if (NetworkOption == 2 || NetworkOption == 3) {
        // A debit card always goes to the host. Another pay type does so only when a swipe is
        // awaited or the floor prompt was set; otherwise the clerk starts the request with the
        // Authorize button or key.
        if (ExpectAuthorizeKey || PayType == debit) {
            context.LogDiagnostic("KEY_AUTHORIZE or debit_type");
            context.LogDiagnostic(ExpectAuthorizeKey ? "KEY_AUTHORIZE" : "select is debit type");
            Authorize();
            accepted = Authorized;
            if (request.PinpadInitRequested && TerminalNumber(context, TermTagField::pp_port) != 0)
                context.ui().message_dlg(kPinpadInitWarning, ui::DialogType::Warning, ui::buttons::OK);
        } else if (!tender.authNumber.empty()) {
            context.LogDiagnostic("authnum");
            accepted = true;
            tender.authed = 2;
            PrepareJournalBlock();
        } else {
            context.LogDiagnostic("not authnum");
        }
    }

    view.authLabel.visible = false;
    view.authField.visible = false;
    // A debit tender tries to close even without approval. CloseQuery then refuses it, shows the
    // host's answer and leaves only a Cancel button; RequestClose gives false and the method
    // carries on.
    if (accepted || PayType == debit) {
        if (RequestClose(ui::ModalResult::OK)) return;
    }
    // SoftPay takes no typed number, so both fields stay hidden as set above.
    if (IsAuthSoftPay(context)) return;

    if (PayType != debit && PayType != cheque && !tender.cardNumber.empty()) {
        view.authLabel.visible = true;
        view.authField.visible = true;
    }
    if (Authorized) {
        context.LogDiagnostic("authorized already");
        view.authField.text = tender.authNumber;
    } else {
        context.LogDiagnostic("not authorized already");
        view.authField.text.clear();
    }
    // With this service number nothing can be authorized: the form turns red, its fields are
    // locked and Cancel is the only way out.
    if (NetworkService(context) == kDisabledService) {
        view.red = true;
        view.reference.enabled = false;
        view.authField.enabled = false;
        view.okButton.visible = false;
        view.cancelButton.visible = true;
        view.focus = "BitBtn2";
        return;
    }
    if (!view.reference.visible) {
        view.focus = view.authField.visible ? "getfield_4_20" : "BitBtn1";
        SetButtonsAfterField();
    }
    context.LogDiagnostic("End AuthorizationSequence()");
}

// One request from start to end: the controls are hidden, the host or the cheque library is asked,
// and the result decides the view. 1 is approved, 2 a completed pre-authorization, 0 a refusal;
// with -1 the clerk may still type a number and continue.
void CreditAuthorization::Authorize() {
    RegisterContext& context = context_;
    TenderWorkArea& tender = context.Sale.tender;
    if (view.reference.visible && !view.reference.text.empty())
        request.AuthReference = Cut(view.reference.text);
    // Kept before the next lines hide the label. The end of the method gives label and field this
    // visibility back, and the focus choice depends on it as well.
    const bool labelShown = view.authLabel.visible;
    view.authLabel.visible = false;
    view.authField.visible = false;
    view.okButton.visible = false;
    view.cancelButton.visible = false;
    view.message.visible = false;

    const int debit = debit_type(context);
    const int cheque = cheque_type(context);
    const bool semi = HasSemiIntegratedTerminal(context);
    int result = 0;
    if (PayType != cheque) {
        // A semi-integrated terminal comes first: it handles debit itself, so the debit kind is
        // used only without one.
        const int kind = semi ? kAuthTerminal : (PayType == debit ? kAuthDebit : kAuthCredit);
        result = RequestAuthorization(context, request, kind, EntryFlags, Amount);
    } else if (TerminalNumber(context, TermTagField::chk_service) != 0) {
        result = AuthorizeCheque(context, request, kAuthChequeDriver, EntryFlags, Amount);
        const bool slip = platform::fs::file_exists(card_receipt_copy(context));
        if (result != 1 || !slip) view.okIsCancel = true;
        // The cheque's slip is marked for printing only when the request was approved, a slip file
        // exists and the cheque service is number 1.
        if (result == 1 && slip && TerminalNumber(context, TermTagField::chk_service) == 1)
            sale_finish(context).debitReceipt = true;
    } else {
        result = RequestAuthorization(context, request, kAuthChequeDriver, EntryFlags, Amount);
    }
    if (!request.StatusLine.empty()) ShowStatus(request.StatusLine);

    const bool mercury = IsAuthMercury(context);
    // This runs before the manual authorization question, which looks for -1. With the result
    // turned to 0 that question is never put for this client.
    if (IsClientDunmere(context) && result <= 0) result = 0;
    // With no clerk to answer the manual authorization question, -1 becomes a refusal here; the
    // failure message below is shown instead and the form closes.
    if (unattended(context) && mercury && result == -1) result = 0;

    if (mercury && result == -1) {
        TFormAskManualAuthorization ask;
        // The host's text is searched in lower case, so "CALL CENTER" matches "call". That test
        // comes first and wins when both phrases occur.
        const std::string host = platform::lower_text(request.LastHostResponse);
        if (host.find("call") != std::string::npos)
            ask.Label_1->setText(kVoiceAuthorizationRequested);
        else if (host.find("no connection") != std::string::npos &&
                 terminal_flag(context, TermTagField::support_store_forward_voice_auth))
            ask.Label_1->setText(kVoiceAuthorizationNoConnection);
        // Abort is the only answer that makes this a refusal. After the others the result stays
        // -1, and the number field remains usable for a voice authorization.
        if (ask.ShowModal(context.ui()) == ui::ModalResult::Abort) result = 0;
    }

    bool closeAfter = false;
    if (result == 1) {
        view.message.text = Text(auth_form_text::Approved);
        view.message.visible = true;
        // authed records how the tender was approved: 3 by this request, 5 by a pre-authorization,
        // and 2 when CloseQuery accepts it without the host.
        tender.authed = 3;
        Authorized = true;
    } else if (result == 2) {
        view.message.text = kPreAuthCompleted;
        view.message.visible = true;
        tender.authed = 5;
        Authorized = true;
    } else if (result == 0) {
        if (unattended(context)) {
            TFormFailTransMsg fail;
            fail.lblMsg1->setText(QString::fromStdString(context.CardAuth.ResponseText()));
            fail.ShowModal(context.ui());
            // The close is only noted here and carried out at the end, after the fields and
            // buttons have been set.
            closeAfter = true;
        } else {
            // After a refusal the OK button acts as Cancel, so the clerk cannot continue with this
            // tender.
            view.okIsCancel = true;
        }
    }
    // After an approval or an undecided answer a refund may be finished with the terminal's fixed
    // number. Posting it lets this method settle the view first.
    if ((result == 1 || result == -1) && Amount < 0.0 && PayType != debit && post)
        post(ui::WM_REFUND_AUTH_NUMBER);

    if (PayType == debit) {
        SaleFinishState& finish = sale_finish(context);
        // A refused debit request gets its receipt just as an approved one does. For the other
        // results the account kind the host returned decides, and only 1 and 2 lead to a receipt.
        if (result == 0 || result == 1) {
            finish.debitReceipt = NetworkService(context) != kAuthMercuryAlternate;
        } else {
            const std::uint8_t kind = context.CardAuth.AccountKind();
            finish.debitReceipt = kind == 1 || kind == 2;
        }
    }

    view.reference.text = platform::trim_right(request.AuthReference);
    const std::int8_t service = NetworkService(context);
    if (Authorized) {
        // The host's number can be longer than the field, so it is cut to the same length as a
        // typed one before it is shown.
        tender.authNumber = Cut(tender.authNumber);
        view.authField.text = platform::trim_right(tender.authNumber);
    } else if (Amount < 0.0 && PayType != debit && result == -1 && (service == 10 || service == 11)) {
        view.authField.text = "R" + platform::format_date_time("hhnnss", context.clock().now()).substr(0, 5);
    } else {
        view.authField.text.clear();
    }

    if (view.reference.visible)
        view.focus = "getfield_3_20";
    else if (labelShown)
        view.focus = "getfield_4_20";
    // An approved number must stay as the host gave it, so neither field can be edited any more.
    if (Authorized) {
        view.reference.readOnly = true;
        view.authField.readOnly = true;
    }
    view.authorizeButton.visible = false;
    view.okButton.visible = true;
    if (view.okIsCancel) {
        view.reference.visible = false;
        view.referenceLabel.visible = false;
        view.authLabel.visible = false;
        view.authField.visible = false;
    } else {
        view.okButton.text = Authorized ? "OK" : "Continue";
        view.cancelButton.visible = true;
    }
    view.authLabel.visible = labelShown;
    view.authField.visible = labelShown;

    // A refusal at an unattended terminal closes with Cancel and drops a close that was waiting.
    // Otherwise the close asked for during the request is made up for now. pendingClose_ is
    // emptied first, so a refused close is not tried again after the next request.
    if (closeAfter) {
        pendingClose_ = ui::ModalResult::None;
        RequestClose(ui::ModalResult::Cancel);
    } else if (pendingClose_ != ui::ModalResult::None) {
        const ui::ModalResult pending = pendingClose_;
        pendingClose_ = ui::ModalResult::None;
        RequestClose(pending);
    }
}

// Asked before the form closes, and may refuse. An approval is journalled and passes; without one
// a typed number, or the clerk's consent to go on without it, is needed. A refusal also changes
// the view, so the form has to refresh afterwards.
bool CreditAuthorization::CloseQuery(ui::ModalResult result) {
    RegisterContext& context = context_;
    if (unattended(context)) return true;
    // A close during a request would leave the driver working for a form that is gone.
    // RequestClose remembers such a close, and Authorize carries it out.
    if (request.Busy) return false;
    TenderWorkArea& tender = context.Sale.tender;
    // Only OK has to earn its way out. Cancel and other results leave without a number and without
    // a journal entry.
    if (result != ui::ModalResult::OK) return true;
    if (Authorized) {
        Journal();
        return true;
    }

    const std::string number = Cut(platform::trim_right(view.authField.text));
    view.authField.text = number;
    // In the reference layout an empty number sends the clerk back to the reference field instead
    // of asking whether to proceed.
    if (view.reference.visible && number.empty()) {
        view.focus = "getfield_3_20";
        return false;
    }
    // A typed number cannot replace the host's approval for a debit card. The number is thrown
    // away and the OK button becomes the Cancel button, so the next press leaves the form.
    if (PayType == debit_type(context)) {
        view.okIsCancel = true;
        view.okButton.text = "Cancel";
        view.cancelButton.visible = false;
        const std::string response = context.CardAuth.ResponseText();
        if (!response.empty()) ShowStatus(response);
        view.authField.text.clear();
        tender.authNumber.clear();
        return false;
    }
    const bool disabled = terminal_flag(context, TermTagField::disable_proceed_without_auth);
    if (!number.empty()) {
        // With this setting the typed number is first put to the host. Only the answer 1 accepts
        // it; otherwise the host's text is shown and the form stays open.
        if (terminal_flag(context, TermTagField::support_real_time_voice_auth) && IsAuthMercury(context)) {
            CardAuthBlock& block = context.CardAuth;
            const int answer =
                tender_features(context).MercuryVoiceAuth(context, block, block.Swiped(), number);
            if (answer != 1) {
                view.focus = "getfield_3_20";
                ShowStatus(block.ResponseText());
                return false;
            }
        }
    } else if (disabled) {
        ShowStatus(kProceedDisabled);
        return false;
    } else if (context.ui().confirm("", Text(auth_form_text::ProceedWithout), ui::buttons::YesNo) !=
               ui::ModalResult::Yes) {
        return false;
    }

    tender.authNumber = number;
    // 2 marks a tender accepted by hand, with a typed number or with none.
    tender.authed = 2;
    if (!number.empty() || !disabled) {
        CardAuthBlock& block = context.CardAuth;
        // These values are read before Clear, which would wipe them, and are written back below so
        // that the journal still has the card's text and the way it was entered.
        const std::string kept = block.JournalText1();
        const bool swiped = block.Swiped();
        const std::string terminal = terminal_text(context, TermTagField::network_terminal_num);
        block.Clear();
        block.SetTerminalNumber(terminal);
        block.SetDriverText1(terminal);
        block.SetJournalText1(kept);
        block.SetAmount(AmountToCents(Amount));
        block.SetSwiped(swiped);
        Journal();
    }
    return true;
}

// True means the key was used up, and FormKeyDown then keeps it from the focused control. code is
// the register's translated key code, not the raw key.
bool CreditAuthorization::KeyCode(int code, bool enter_in_reference) {
    if (!KeyDecoder) return false;
    if (code == CancelKey) {
        RequestClose(ui::ModalResult::Cancel);
        return true;
    }
    // A function key that is not assigned has the code 0. Without the first test an untranslated
    // key of code 0 would clear the field.
    if (ClearKey != 0 && code == ClearKey) {
        TouchFunction(kFunctionClear);
        return true;
    }
    if (AuthorizeKey != 0 && code == AuthorizeKey) {
        TouchFunction(kFunctionAuthorize);
        return true;
    }
    // Enter in a filled reference field opens the number field and moves there. With an empty
    // reference the key is not used here.
    if (enter_in_reference && view.reference.visible && !view.reference.text.empty()) {
        view.authField.visible = true;
        view.focus = "getfield_4_20";
        return true;
    }
    return false;
}

// Clear needs to know which field has the focus, and Refresh empties view.focus each time. The
// callers therefore copy the focused field's name into it just before.
void CreditAuthorization::TouchFunction(int function) {
    if (function == kFunctionClear) {
        if (Authorized) return;
        if (view.focus == "getfield_3_20")
            view.reference.text.clear();
        else if (view.focus == "getfield_4_20")
            view.authField.text.clear();
        return;
    }
    if (function != kFunctionAuthorize) return;
    // After an approval a second press must not send the same amount to the host again.
    if (!Authorized) Authorize();
    if (request.PinpadInitRequested && TerminalNumber(context_, TermTagField::pp_port) != 0)
        context_.ui().message_dlg(kPinpadInitWarning, ui::DialogType::Warning, ui::buttons::OK);
}

// The reference has to come before the number. Entering the number field with an empty reference
// sends the focus back; a filled one replaces Authorize with OK.
void CreditAuthorization::AuthFieldEnter() {
    if (!view.reference.visible) return;
    if (!view.reference.text.empty()) {
        view.authorizeButton.visible = false;
        view.okButton.visible = true;
        if (!view.okIsCancel) view.okButton.text = Authorized ? "OK" : "Continue";
    } else {
        view.focus = "getfield_3_20";
        view.cancelButton.visible = view.okButton.visible;
    }
}

// A terminal may have a fixed number for refunds. It is put in the field as if typed and the form
// is closed with OK, so CloseQuery checks and journals it in the usual way. Without such a number
// nothing happens and the clerk goes on by hand.
void CreditAuthorization::RefundAuthNumber() {
    const std::string number = platform::trim(terminal_text(context_, TermTagField::rfnd_authnum));
    if (number.empty()) return;
    view.authField.text = Cut(number);
    view.authField.visible = false;
    view.authLabel.visible = false;
    view.touchPanel.visible = false;
    view.okButton.visible = false;
    view.cancelButton.visible = false;
    RequestClose(ui::ModalResult::OK);
}

// While a request runs, the closes asked for here only wait in pendingClose_; the form leaves when
// Authorize ends. The terminals differ in how the abort reaches the driver.
void CreditAuthorization::AbortRequest() {
    RegisterContext& context = context_;
    if (IsAuthMonerisPospad(context)) {
        TMonerisPospad* pinpad = MonerisPospadOf(context);
        if (pinpad == nullptr) return;
        pinpad->RequestCancel();
        ShowStatus("Attempting to Abort...");
        pinpad->AbortTransaction();
        const std::string code = pinpad->CommonReply.Field(1);
        if (code == "098") {
            ShowStatus("Abort Successful");
            RequestClose(ui::ModalResult::Cancel);
        } else if (code == "163") {
            // The host has already answered, so the form stays open and the answer decides the
            // tender.
            ShowStatus("Abort Unsuccessful. Host has responded");
        } else {
            // Neither expected code came back, so the reply is replaced by this text and the form
            // is closed as cancelled.
            pinpad->ReplyBuffer = "000";
            ShowStatus("No response from Moneris POSPAD");
            RequestClose(ui::ModalResult::Cancel);
        }
    } else if (IsAuthSoftPay(context)) {
        // The driver is told through a flag instead of a call. The forced tender mark outlives the
        // form, since it is kept in the sale's finish state.
        if (context.SoftPayTerminal) context.SoftPayTerminal->AbortRequested = true;
        sale_finish(context).forcedTender = true;
        RequestClose(ui::ModalResult::Cancel);
    } else if (IsAuthGlobalTelium(context)) {
        if (context.TeliumTerminal) context.TeliumTerminal->AbortRequested = true;
        sale_finish(context).forcedTender = true;
        RequestClose(ui::ModalResult::Cancel);
    }
}

// Only view.status is set here; the form's own ShowStatus draws it at once.
void CreditAuthorization::ShowStatus(const std::string& text) {
    std::string shown = text;
    if (IsAuthMonerisIpp320(context_)) {
        if (const TMonerisPospad* pinpad = MonerisPospadOf(context_);
            pinpad != nullptr && !pinpad->PurchaseReply.IsApproved()) {
            // The balance is taken as whole cents: "1250" after a text "Declined" gives "Declined
            // - ( Balance = 12.50 )". An empty or zero balance adds nothing.
            const std::int64_t cents = platform::whole_number_or_zero(
                platform::trim(pinpad->PurchaseReply.Get(MonPurchaseField::Balance)));
            if (cents != 0)
                shown = platform::format_c("%s - ( Balance = %.2f )", text.c_str(),
                                           static_cast<double>(cents) / 100.0);
        }
    }
    view.status = shown;
}

// ---- TCredit_auth_form ----

namespace {

void set_pixel_font(QWidget& widget, int pixels, bool bold = false) {
    QFont font = widget.font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget.setFont(font);
}

QLabel* make_label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

void show_label(QLabel& label, const AuthControl& c) {
    const QString text = QString::fromStdString(c.text);
    if (label.text() != text) label.setText(text);
    label.setVisible(c.visible);
}

// The length comes first, because QLineEdit cuts what it holds when its limit shrinks. The text is
// set only when it differs: setting it again would move the cursor to the end while the clerk is
// typing.
void show_edit(ui::Edit& edit, const AuthControl& c, int max_length) {
    edit.setMaxLength(max_length);
    const QString text = QString::fromStdString(c.text);
    if (edit.text() != text) edit.setText(text);
    edit.setVisible(c.visible);
    edit.setEnabled(c.enabled);
    edit.setReadOnly(c.readOnly);
}

void show_button(ui::Button& button, const AuthControl& c) {
    button.setText(QString::fromStdString(c.text));
    button.setVisible(c.visible);
    button.setEnabled(c.enabled);
}

} // namespace

TCredit_auth_form::TCredit_auth_form(RegisterContext& context, QWidget* parent)
    : Form(parent, "Credit_auth_form"), auth(context), context_(context) {
    static_assert(kPageHeight + kStatusHeight <= 206, "the page and the status line fit the form's height");
    // FormCreate: the open form makes the main form busy.
    CardAuthorizationFormOpened(context);
    setWindowFlag(Qt::FramelessWindowHint, true);
    KeyPreview = true;
    resize(569, 501);

    // The page fills the form above the touch keypad and the status line.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->tabBar()->hide();
    PageControl1->setGeometry(0, 0, 569, kPageHeight);

    Panel1 = new ui::Panel(TabSheet1, "Panel1");
    Panel1->setGeometry(2, 2, 561, 72);
    wscr_pos_0_1 = make_label(Panel1, "wscr_pos_0_1");
    wscr_pos_0_1->setGeometry(8, 2, 545, 16);
    wscr_pos_1_1 = make_label(Panel1, "wscr_pos_1_1", "::::");
    set_pixel_font(*wscr_pos_1_1, 32);
    wscr_pos_1_1->setGeometry(8, 18, 545, 36);
    wscr_pos_2_1 = make_label(Panel1, "wscr_pos_2_1");
    wscr_pos_2_1->setGeometry(8, 54, 545, 16);

    wscr_pos_3_1 = make_label(TabSheet1, "wscr_pos_3_1");
    wscr_pos_3_1->setGeometry(8, 80, 150, 24);
    getfield_3_20 = new ui::Edit(TabSheet1, "getfield_3_20");
    wscr_pos_4_1 = make_label(TabSheet1, "wscr_pos_4_1");
    wscr_pos_4_1->setGeometry(8, 110, 150, 24);
    getfield_4_20 = new ui::Edit(TabSheet1, "getfield_4_20");
    // Room for MaxLength underscores and 5 pixels of border: with an underscore 8 pixels wide and
    // 6 characters this gives 53.
    const int fieldWidth = QFontMetrics(font()).horizontalAdvance('_') * auth.MaxLength + 5;
    getfield_3_20->setGeometry(160, 78, fieldWidth, 26);
    getfield_4_20->setGeometry(160, 108, fieldWidth, 26);
    wscr_pos_6_20 = make_label(TabSheet1, "wscr_pos_6_20");
    wscr_pos_6_20->setAlignment(Qt::AlignCenter);
    wscr_pos_6_20->setGeometry(8, 140, 280, 24);

    BitBtn1 = new ui::Button(TabSheet1, "BitBtn1", "OK", ui::ModalResult::OK);
    BitBtn1->setGeometry(445, 78, 110, 30);
    // The Authorize button stands where OK stands; Cancel just under OK.
    BitBtn2b = new ui::Button(TabSheet1, "BitBtn2b", "Authorize", ui::ModalResult::OK);
    BitBtn2b->setDefault(true);
    BitBtn2b->setGeometry(445, 78, 110, 30);
    BitBtn2 = new ui::Button(TabSheet1, "BitBtn2", "Cancel", ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    BitBtn2->setGeometry(445, 110, 110, 30);

    gbxCashierOverride = new QGroupBox("Cashier Override", TabSheet1);
    gbxCashierOverride->setObjectName("gbxCashierOverride");
    set_pixel_font(*gbxCashierOverride, 13, true);
    gbxCashierOverride->setStyleSheet("QGroupBox { color: red; }");
    gbxCashierOverride->setGeometry(300, 104, 140, 60);
    bbtnAbort = new ui::Button(gbxCashierOverride, "bbtnAbort", "Abort");
    bbtnAbort->setGeometry(8, 22, 124, 32);

    PanelTouchScr = new ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->setGeometry(0, kPageHeight, 569, 0);
    PanelTouchScr->hide();

    StatusBar1 = new ui::StatusBar(this, "StatusBar1");
    StatusBar1->AddPanel(300);
    set_pixel_font(*StatusBar1, 19);

    TimerRefund1 = new QTimer(this);
    TimerRefund1->setObjectName("TimerRefund1");
    TimerRefund1->setInterval(50);
    connect(TimerRefund1, &QTimer::timeout, this, [this] { Run([this] { TimerRefund1Timer(); }); });

    resize(569, unattended(context) ? 500 : 206);
    // Qt holds back the resize event of a hidden widget until it is shown, so the status line is
    // placed by hand after the last resize.
    place_status_line();

    // Typing goes back into the view at once. Otherwise the next Refresh would write the old text
    // over what the clerk entered.
    connect(getfield_3_20, &QLineEdit::textChanged, this,
            [this](const QString& text) { auth.view.reference.text = text.toStdString(); });
    connect(getfield_4_20, &QLineEdit::textChanged, this,
            [this](const QString& text) { auth.view.authField.text = text.toStdString(); });
    getfield_4_20->OnDblClick = [this] { BitBtn2bClick(); };
    // The event filter is how the form learns that this field gets the focus.
    getfield_4_20->installEventFilter(this);
    connect(BitBtn2b, &QPushButton::clicked, this, [this] { BitBtn2bClick(); });
    connect(bbtnAbort, &QPushButton::clicked, this, [this] { bbtnAbortClick(); });
    OnShow = [this] { FormShow(); };
    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    // The view is redrawn even when the close is refused, since CloseQuery may have changed
    // buttons, focus or status.
    OnCloseQuery = [this](bool& can_close) {
        can_close = auth.CloseQuery(GetModalResult());
        if (can_close) closed_ = true;
        Refresh();
    };

    // Setting the modal result can be refused, so success is read back from the form: it must be
    // modal and still hold that result. closed_ makes later requests to close fail at once.
    auth.close = [this](ui::ModalResult result) {
        if (closed_) return false;
        Refresh();
        SetModalResult(result);
        closed_ = Modal() && GetModalResult() == result;
        return closed_;
    };
    auth.post = [this](int number) { ui::post_window_message(this, number); };
    // The driver's texts reach the status line while a request runs.
    auth.request.OnStatus = [this](const std::string& text) { ShowStatus(text); };
    Refresh();
}

TCredit_auth_form::~TCredit_auth_form() {
    FormDestroy();
}

// This runs from the destructor, and an exception leaving a destructor ends the program. A failure
// is therefore only logged.
void TCredit_auth_form::FormDestroy() {
    try {
        CardAuthorizationFormClosed(context_);
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("TCredit_auth_auth_form Form Destroy Except: ") + e.what());
    }
}

// The steps started by controls and messages go through here, because an exception must not pass
// through Qt's event loop. The first one is kept, the form closes with Cancel, and network_select
// throws it again outside the loop.
template <class Step> void TCredit_auth_form::Run(Step&& step) {
    try {
        step();
    } catch (...) {
        if (!failure_) failure_ = std::current_exception();
        // An exception may have left the request marked as busy, and CloseQuery would then refuse
        // the Cancel that follows.
        auth.request.Busy = false;
        if (Modal() && !closed_) {
            SetModalResult(ui::ModalResult::Cancel);
            closed_ = true;
        }
    }
    Refresh();
}

void TCredit_auth_form::place_status_line() {
    StatusBar1->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
}

void TCredit_auth_form::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    place_status_line();
}

std::string TCredit_auth_form::FocusedName() const {
    const QWidget* focused = focusWidget();
    if (focused == getfield_3_20) return "getfield_3_20";
    if (focused == getfield_4_20) return "getfield_4_20";
    return {};
}

// Copies the whole view to the controls, so the logic never touches a widget. refreshing_ tells
// the event filter that a focus change made here is not the clerk's and must not start another
// step.
void TCredit_auth_form::Refresh() {
    refreshing_ = true;
    const CreditAuthView& v = auth.view;
    SetCaption(v.caption);
    if (v.red) SetColor(Qt::red);
    show_label(*wscr_pos_1_1, v.headline);
    show_label(*wscr_pos_2_1, v.floorLine);
    show_label(*wscr_pos_3_1, v.referenceLabel);
    show_edit(*getfield_3_20, v.reference, auth.MaxLength);
    show_label(*wscr_pos_4_1, v.authLabel);
    show_edit(*getfield_4_20, v.authField, auth.MaxLength);
    show_label(*wscr_pos_6_20, v.message);
    show_button(*BitBtn2b, v.authorizeButton);
    show_button(*BitBtn1, v.okButton);
    BitBtn1->SetModalResult(v.okIsCancel ? ui::ModalResult::Cancel : ui::ModalResult::OK);
    // show_button has just written the view's own text, so the Cancel text has to be set after it.
    if (v.okIsCancel) BitBtn1->setText("Cancel");
    show_button(*BitBtn2, v.cancelButton);
    gbxCashierOverride->setVisible(v.cashierOverride.visible);
    show_button(*bbtnAbort, v.abortButton);
    PanelTouchScr->setVisible(v.touchPanel.visible);
    StatusBar1->SetPanelText(0, v.status);
    // The focus is a request for one time only: it is emptied before use, so later refreshes leave
    // the focus where the clerk put it. A control that is hidden does not get it.
    if (!v.focus.empty()) {
        const std::string name = v.focus;
        auth.view.focus.clear();
        if (QWidget* target = findChild<QWidget*>(QString::fromStdString(name));
            target && target->isVisible())
            target->setFocus(Qt::OtherFocusReason);
    }
    refreshing_ = false;
}

int TCredit_auth_form::network_select(int entry_flags) {
    int result = auth.PrepareSelect(entry_flags);
    Refresh();
    if (result != 0) return result;
    const ui::ModalResult closed = ShowModal(context_.ui());
    // The modal loop has ended, so the stored exception can now reach AuthorizeCardTender, which
    // logs it and settles the result.
    if (failure_) {
        std::exception_ptr failure = failure_;
        failure_ = nullptr;
        std::rethrow_exception(failure);
    }
    return auth.FinishSelect(closed);
}

void TCredit_auth_form::FormShow() {
    // A form that is hidden and shown again must not start a second authorization.
    if (shownOnce_) return;
    shownOnce_ = true;
    // Posted so that the showing of the form is finished before the sequence begins, which can go
    // straight into a request.
    ui::post_window_message(this, ui::WM_AUTHORIZATION_SEQUENCE);
}

bool TCredit_auth_form::event(QEvent* event) {
    if (const ui::WindowMessageEvent* message = ui::as_window_message(event)) {
        // A message that arrives after the form closed finds nothing to do.
        if (!isVisible()) return true;
        if (message->number() == ui::WM_AUTHORIZATION_SEQUENCE) {
            AuthorizationSequence();
            return true;
        }
        if (message->number() == ui::WM_REFUND_AUTH_NUMBER) {
            TimerRefund1Timer();
            return true;
        }
    }
    return Form::event(event);
}

bool TCredit_auth_form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == getfield_4_20 && event->type() == QEvent::FocusIn && !refreshing_) getfield_4_20Enter();
    return Form::eventFilter(watched, event);
}

void TCredit_auth_form::AuthorizationSequence() {
    Run([this] { auth.AuthorizationSequence(); });
}

void TCredit_auth_form::BitBtn2bClick() {
    Run([this] { auth.Authorize(); });
}

void TCredit_auth_form::getfield_4_20Enter() {
    Run([this] { auth.AuthFieldEnter(); });
}

// Serves both the timer and the posted refund message. Stopping a timer that is not running does
// no harm.
void TCredit_auth_form::TimerRefund1Timer() {
    TimerRefund1->stop();
    Run([this] { auth.RefundAuthNumber(); });
}

void TCredit_auth_form::bbtnAbortClick() {
    Run([this] { auth.AbortRequest(); });
}

// The driver's texts arrive while a step is still running and the event loop may not get its turn,
// so the bar is repainted immediately and not just marked for later.
void TCredit_auth_form::ShowStatus(const std::string& text) {
    auth.ShowStatus(text);
    StatusBar1->SetPanelText(0, auth.view.status);
    StatusBar1->repaint();
}

void TCredit_auth_form::FormKeyDown(int& key, ui::ShiftState shift) {
    if (!auth.KeyDecoder) return;
    const int code = translate_key(context_.prompts(), key, shift);
    const std::string focused = FocusedName();
    // Passes the focused field to the logic for the Clear key; the Refresh at the end of Run then
    // sets the focus there again, unless the step chose another field.
    auth.view.focus = focused;
    bool used = false;
    Run([&] { used = auth.KeyCode(code, key == ui::vk::Return && focused == "getfield_3_20"); });
    // A key of 0 counts as handled, so the focused control does not see it as well.
    if (used) key = 0;
}

// The tag decides: a function key goes to the logic, keys with the other flag bits are ignored,
// and the rest are typed into the focused entry field. When neither field has the focus, the
// reference field is taken.
void TCredit_auth_form::SpeedButton0Click(int tag) {
    if (!auth.view.touchPanel.visible) return;
    if ((tag & kTouchFunctionFlag) != 0) {
        const int function = tag & kFunctionMask;
        auth.view.focus = FocusedName().empty() ? "getfield_3_20" : FocusedName();
        Run([&] {
            if (function == kFunctionAuthorize || function == kFunctionClear) auth.TouchFunction(function);
        });
        return;
    }
    if ((tag & kTouchOtherFlags) != 0) return;
    ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of("TCredit_auth_form"),
                          [this]() -> QWidget* {
                              QWidget* focused = focusWidget();
                              if (focused == getfield_3_20 || focused == getfield_4_20) return focused;
                              return getfield_3_20;
                          });
}

// ---- TForm1::AuthorizeCardTender ----

int AuthorizeCardTender(RegisterContext& context, int entry_flags) {
    // The result is 1 to go on with the tender, 0 or -1 when it is not authorized. What outlives
    // the form, such as receipt, card type and forced tender, is left in the sale's finish state.
    SaleFinishState& finish = sale_finish(context);
    finish.debitReceipt = false;
    if (count_networked(context) == 0) return 1;

    const std::string slip = card_receipt_copy(context);
    // A slip left from an earlier tender would be taken for this one's, as the later steps test
    // only whether the file exists.
    if (platform::fs::file_exists(slip)) platform::fs::remove_file(slip);

    // This value stands if building the form fails.
    int result = -1;
    std::unique_ptr<TCredit_auth_form> form;
    try {
        context.LogDiagnostic("before construct Auth Form");
        form = std::make_unique<TCredit_auth_form>(context);
        context.LogDiagnostic("after construct Auth Form");
        if (IsClientLodgeTarr(context) || !context.Options.AllowPinpadAbort)
            form->auth.view.cashierOverride.visible = false;
        context.LogDiagnostic("after assign Auth Form");

        const bool alone = unattended(context);
        const ColorValue mainColour = context.form().FormColor();
        form->SetColor(QColorFromValue(alone || mainColour == kWhite ? kLight3D : mainColour));

        if (context.form().HasTouchPanel()) {
            TouchKeyHandlers handlers;
            // A plain pointer is enough here: the touch keys stand on the form's own panel and go
            // when the form does.
            TCredit_auth_form* target = form.get();
            handlers.click = [target](QAbstractButton&, int tag) { target->SpeedButton0Click(tag); };
            if (BuildTouchKeypad(context, *form->PanelTouchScr, kAuthorizeLayout, handlers) > 0) {
                const QScreen* screen = QGuiApplication::primaryScreen();
                const int screenHeight = screen ? screen->geometry().height() : 768;
                const int panelHeight = form->PanelTouchScr->height();
                // Unattended, the form takes half the screen height. Otherwise it grows by the
                // keypad and 20 pixels: 206 with a keypad of 250 becomes 476.
                if (alone)
                    form->resize(form->width(), screenHeight / 2);
                else
                    form->resize(form->width(), form->height() + panelHeight + 20);
                // A form that would reach into the lowest 20 pixels of the screen is moved to the
                // top edge, keeping its column.
                if (form->y() + form->height() > screenHeight - 20) form->move(form->x(), 0);
                // The wider of the two sets the width, so neither the keypad is cut off nor a gap
                // left beside it.
                if (form->PanelTouchScr->width() > form->width())
                    form->resize(form->PanelTouchScr->width(), form->height());
                else
                    form->PanelTouchScr->resize(form->width(), panelHeight);
                form->PanelTouchScr->move(0, TCredit_auth_form::kPageHeight);
                form->PanelTouchScr->SetCaption("");
                form->PanelTouchScr->setProperty("tag", 1);
                form->auth.view.touchPanel.visible = true;
                form->Refresh();
            }
        }

        context.LogDiagnostic("before calling auth form network select");
        finish.forcedTender = false;
        result = form->network_select(entry_flags);
        context.LogDiagnostic("after calling auth form network select");
    } catch (const platform::FatalExitRequested&) {
        // A requested exit of the program passes through untouched and is not turned into a
        // refused tender.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Auth form network_select except: ") + e.what());
        result = -1;
        // The pad may have approved the purchase before the error came. Its last reply is asked,
        // so that a charge already made is not treated as refused: approved gives 1, otherwise 0,
        // and -1 stays when there is no pad.
        if (IsAuthMonerisPospad(context)) {
            context.LogDiagnostic("MonPospad fail safe");
            try {
                if (const TMonerisPospad* pinpad = MonerisPospadOf(context); pinpad != nullptr)
                    result = pinpad->PurchaseReply.IsApproved() ? 1 : 0;
            } catch (const std::exception& failsafe) {
                context.LogDiagnostic(std::string("MonPospad fail sale except: ") + failsafe.what());
                result = -1;
            }
        }
    }
    // form is empty when its constructor threw; there is then nothing to take over.
    if (form) {
        if (form->auth.request.PayType != 0) finish.networkedPayType = form->auth.request.PayType;
        // The card type is read from the context's block, which the request or CloseQuery filled
        // last.
        finish.cardType = context.CardAuth.CardTypeCode();
        // The driver's own card slip waits in its file for the debit receipt: the receipt's
        // print must leave it there.
        if (finish.debitReceipt && platform::fs::file_exists(slip)) context.CardSlip.copyPending = true;
        try {
            // The form is destroyed here, before the caller goes on, and its destructor reports
            // the closing that frees the main form again.
            form.reset();
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("Authorization Form remove component except: ") + e.what());
        }
    }
    return result;
}

} // namespace reg
