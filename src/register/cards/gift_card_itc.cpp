// TForm3's ITC screens: the balance check over every ITC tender, and the balance, redemption
// and increment requests through the register's ITC data module.
#include <charconv>
#include <cmath>
#include <exception>
#include <string>

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/itc_control.h"
#include "register/core/card_masks.h"
#include "register/core/diagnostic_log.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr const char* kHostUnreachable = "Host Unreachable";

// A decimal integer text (blanks around it allowed), else the fallback.
std::int64_t int_or(std::string_view text, std::int64_t fallback) {
    const std::string trimmed = platform::trim(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) return fallback;
    return value;
}

// The sale's transaction number: the header's posnum as a number, 0 when it is not one.
std::int32_t sale_transaction_number(const RegisterContext& context) {
    if (!context.Transaction) return 0;
    return static_cast<std::int32_t>(int_or(context.Transaction->header().text("posnum"), 0));
}

std::string pay_type_name(const RegisterContext& context, std::int64_t pay_type) {
    if (pay_type < 1 || pay_type > 12) return {};
    RegisterSettings& settings = context.settings();
    return settings.text(settings.store_block(), shared::storetag_field(shared::StoreTagField::pay_type),
                         static_cast<std::size_t>(pay_type - 1));
}

// One request on the register's module. False, with the failure's text, when the control
// raised (or there is no module): the response then is not read, because it still holds the
// previous request's answer.
struct ItcExchange {
    bool sent = false;
    ItcResponse answer;
    std::string failure;
};

ItcExchange exchange(RegisterContext& context, std::int16_t media_code, std::int32_t cents, const std::string& card,
                     const std::int32_t* transaction_number) {
    ItcExchange result;
    try {
        TDataModuleItc& module = ItcModule(context);
        module.Transaction.MediaCode = media_code;
        module.Transaction.Amount = cents;
        module.Transaction.CardNumber = card;
        module.Transaction.DateTime = context.clock().now();
        if (transaction_number) module.Transaction.TransactionNumber = *transaction_number;
        module.Request();
        result.answer = module.Response;
        result.sent = true;
    } catch (const std::exception& e) {
        result.failure = e.what();
    }
    return result;
}

// The display message of an answer: the cleaned error message, or the cleaned screen message
// when there is none.
std::string display_message(const ItcResponse& answer) {
    const std::string error = CleanItcMessage(answer.ErrorMessage);
    return error.empty() ? CleanItcMessage(answer.ScreenMessage) : error;
}

void fill_answer_texts(ItcResultRecord& result, const ItcResponse& answer) {
    result.setErrorCode(answer.ErrorCode);
    result.setErrorMessage(CleanItcMessage(answer.ErrorMessage));
    result.setReceiptMessage(CleanItcMessage(answer.ReceiptMessage));
    result.setScreenMessage(CleanItcMessage(answer.ScreenMessage));
}

// A request the control refused to make: not approved, the failure as the display message.
void fill_failure(ItcResultRecord& result, const std::string& failure) {
    result.setErrorCode(-1);
    result.setErrorMessage(CleanItcMessage(failure));
    result.setReceiptMessage("");
    result.setScreenMessage("");
    result.setDisplayMessage(CleanItcMessage(failure));
    result.setAvailableBalance(0.0);
}

void log_request(RegisterContext& context, const char* title, const char* log_failure, std::int16_t media_code,
                 const std::string& card, double amount, std::int32_t transaction_number, const ItcExchange& sent) {
    try {
        LogDiagnostic(context, std::string(title) + std::to_string(media_code) + " card: " + MaskItcCard(card) +
                                   " amt: " + platform::float_to_str(amount));
        LogDiagnostic(context, "trans num: " + std::to_string(transaction_number));
        LogDiagnostic(context, "success code: " + std::to_string(sent.answer.Success));
        LogDiagnostic(context, "error code: " + std::to_string(sent.answer.ErrorCode));
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string(log_failure) + e.what());
    }
}

} // namespace

void TForm3::ItcBalanceCheck() {
    BeginScreen();
    if (CardNumber.empty()) {
        SetStatus("Invalid Card #");
        AddResultLine(StatusHistory().front());
    } else {
        AddResultLine("Card   :" + MaskItcCard(CardFromTrack(CardNumber)));
        try {
            const ItcTenderList tenders = ListItcTenders(context_);
            for (std::size_t i = 0; i < tenders.numbers.size(); ++i) {
                const std::int64_t media_code = int_or(tenders.names[i], 0);
                if (media_code == 0) continue;
                ItcBalanceRequest(CardNumber, "", ItcResult, static_cast<int>(media_code));
                AddResultLine(pay_type_name(context_, int_or(tenders.numbers[i], 1)));
                AddResultLine(ItcResult.displayMessage());
                AddResultLine("");
            }
        } catch (const std::exception&) {
            // A failing tender ends the list; what was shown stays.
        }
    }
    SetStatus("");
    EndScreen();
}

bool TForm3::ItcBalanceRequest(const std::string& card, const std::string&, ItcResultRecord& result, int media_code) {
    const ItcExchange sent = exchange(context_, static_cast<std::int16_t>(media_code), 0, card, nullptr);
    if (sent.sent) {
        LogDiagnostic(context_, "ITC Balance Check");
        LogDiagnostic(context_, "Success code: " + std::to_string(sent.answer.Success));
        LogDiagnostic(context_, "Error Code   : " + std::to_string(sent.answer.ErrorCode));
    }
    result.setApproved(true);
    if (!sent.sent) {
        fill_failure(result, sent.failure);
        result.setDisplayMessage(kHostUnreachable);
        return true;
    }
    result.setAvailableBalance(sent.answer.AmountAvailable * 0.01);
    fill_answer_texts(result, sent.answer);
    result.setDisplayMessage(sent.answer.ErrorCode != 0 ? std::string(kHostUnreachable) : display_message(sent.answer));
    return true;
}

bool TForm3::ItcRedeem(const std::string& card, const std::string&, double amount, ItcResultRecord& result) {
    const std::int32_t cents = ItcCents(std::fabs(amount));
    const std::int32_t pay_type = context_.Sale.tenderPayType;
    const auto media_code = static_cast<std::int16_t>(int_or(IsItcTender(context_, pay_type), 0));
    const std::int32_t transaction_number = sale_transaction_number(context_);

    const ItcExchange sent = exchange(context_, media_code, cents, card, &transaction_number);
    if (!sent.sent) LogDiagnostic(context_, "Except ITC Redemption: " + sent.failure);
    log_request(context_, "ITC redeem mc: ", "Except ITC unable to write log on redeem: ", media_code, card, amount,
                transaction_number, sent);

    bool approved = sent.sent && sent.answer.Success != 0;
    // The host could not be reached: a card on the store's list is accepted and queued for
    // the next start-up. A queue that cannot be written fails the redemption.
    if (sent.sent && sent.answer.Success == 0 && sent.answer.ErrorCode != 0 && IsValidItcCard(context_, card)) {
        TItcTransInfo entry;
        entry.MediaCode = media_code;
        entry.TenderKey = pay_type;
        entry.Amount = amount;
        entry.CardNum = card;
        entry.TransDate = context_.clock().now();
        entry.PosNum = transaction_number;
        QueueItcOffline(context_, entry);
        approved = true;
    }

    result.setApproved(approved);
    result.setRedemptionAmount(amount);
    if (!sent.sent) {
        fill_failure(result, sent.failure);
        return false;
    }
    result.setAvailableBalance(sent.answer.AmountAvailable * 0.01);
    fill_answer_texts(result, sent.answer);
    result.setDisplayMessage(display_message(sent.answer));
    return approved;
}

bool TForm3::ItcIncrement(const std::string& card, const std::string&, double amount, ItcResultRecord& result) {
    const double negated = -std::fabs(amount);
    const std::int32_t cents = ItcCents(negated);
    const auto media_code =
        static_cast<std::int16_t>(int_or(IsItcTender(context_, context_.Sale.tenderPayType), 0));
    const std::int32_t transaction_number = sale_transaction_number(context_);

    const ItcExchange sent = exchange(context_, media_code, cents, card, &transaction_number);
    if (!sent.sent) LogDiagnostic(context_, "Except ITC Increment: " + sent.failure);
    log_request(context_, "ITC increment mc: ", "Except ITC unable to write log on increment: ", media_code, card,
                negated, transaction_number, sent);

    const bool approved = sent.sent && sent.answer.Success != 0;
    result.setApproved(approved);
    result.setIncrementAmount(negated);
    if (!sent.sent) {
        result.setErrorCode(-1);
        result.setAvailableBalance(0.0);
        result.setDisplayMessage(CleanItcMessage(sent.failure));
        return false;
    }
    result.setErrorCode(sent.answer.ErrorCode);
    result.setAvailableBalance(sent.answer.AmountAvailable * 0.01);
    result.setDisplayMessage(display_message(sent.answer));
    return approved;
}

} // namespace reg
