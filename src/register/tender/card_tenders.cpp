// The card stages of the tender step (see card_tenders.h).
#include "register/core/setting_numbers.h"
#include "register/tender/card_tenders.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/binary/record_image.h"
#include "platform/text/cp1252.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/tender_facts.h"
#include "register/data/card_checks.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/card_data.h"
#include "register/sale/sale_hosts.h"
#include "register/signin/jinput.h"
#include "register/tender/bank_driver.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_stages.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

bool is_pay_type(const RegisterContext& context, StoreTagField id, int pay_type) {
    return pay_type != 0 && StoreNumber(context, id) == pay_type;
}

std::string cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

} // namespace

int RunCardPrompt(RegisterContext& context, CardPrompt& prompt) {
    // Without the application object there is no screen to prompt on: the prompt ends as Escape.
    if (!QCoreApplication::instance()) return 27;
    const std::size_t length = std::max<std::size_t>(prompt.maxLength, 1);
    std::vector<char> buffer(length + 1, '\0');
    const std::string start = cut(platform::utf8_to_cp1252(prompt.text), length);
    std::copy(start.begin(), start.end(), buffer.begin());

    MainFormServices& form = context.form();
    auto field = std::make_unique<T_atget_field>(context.prompts(), form.EntryPanel(), PromptBuffer(buffer),
                                                 prompt.caption.c_str());
    field->Picture = prompt.inputKind;
    if (field->Edit()) field->Edit()->setMaxLength(static_cast<int>(length));
    for (int key : prompt.exitKeys)
        if (key != 0) field->AddExitKey(key);
    field->SetBorderStyle(0);

    const bool echo = TerminalNumber(context, TermTagField::ad_echo_keyboard_input) != 0;
    if (echo && field->Edit())
        QObject::connect(field->Edit(), &QLineEdit::textChanged, field.get(),
                         [&form](const QString& text) { form.ShowLinePrompt(text.toStdString()); });
    form.SetDeviceKeyTarget(field->Edit());

    const int key = field->Read();

    form.ClearDeviceKeyTarget();
    if (echo) form.ShowLinePrompt("");
    if (key != field->EscapeKey) prompt.text = platform::cp1252_to_utf8(buffer.data());
    if (context.prompts().host().ApplicationClosing()) field.release()->deleteLater();
    return key;
}

int CheckCardForTender(RegisterContext& context, int pay_type, bool swiped) {
    if (pay_type < 1 || pay_type > kMaxTenders) return -1;
    const TenderWorkArea& card = context.Sale.tender;
    std::string expiry = card.expiry;
    if (!swiped) {
        // Typed as MMYY; the range check wants YYMM.
        expiry = expiry.size() >= 4 ? expiry.substr(2, 2) + expiry.substr(0, 2) : std::string();
    }
    const int answer = card_number_check(context.data(), card.cardNumber, expiry);
    const int status = (answer >> 8) & 0xFF;
    const char wanted = context.Tenders.cardPrefix[static_cast<std::size_t>(pay_type - 1)];
    if (status != CardValid || card.cardNumber.empty() || card.cardNumber.front() != wanted) return -1;
    return 1;
}

int PayTypeKey(RegisterContext& context, int pay_type) {
    return static_cast<int>(KeyCodeForFunction(context, pay_type + 9));
}

std::string GiftCardFromSwipe(RegisterContext& context, bool givex) {
    if (givex) tender_features(context).ReadMagCard(context, 0);
    const TCardData data = context.CardData ? context.CardData->Read() : TCardData{};
    const bool track1 = (data.flags & card_flag::Track1) != 0;
    const bool track2 = (data.flags & card_flag::Track2) != 0;
    if (givex) {
        if (track2 && !track1) return cut(data.Track2Text(), kCardNumberChars);
        if (track1 && !track2) return cut(data.Track1CopyText(), kCardNumberChars);
        return cut(context.Sale.tender.cardNumber, kCardNumberChars);
    }
    return cut(track1 ? data.Track1CopyText() : data.Track2Text(), kCardNumberChars);
}

void ClearCardFields(RegisterContext& context) {
    context.Sale.tender.cardNumber.clear();
    context.Sale.tender.expiry.clear();
}

bool ValidateCardForPayType(RegisterContext& context, const TenderRun& run) {
    return CheckCardForTender(context, run.payType, run.swipeFlags != 0) == 1;
}

bool CheckFoodStampWholeAmount(RegisterContext& context, const TenderRun& run) {
    if (!is_pay_type(context, StoreTagField::food_stamp_type, run.payType)) return true;
    if (StoreNumber(context, StoreTagField::allow_exact_food_stamp_tendering) != 0) return true;
    const auto cents = static_cast<std::int64_t>(std::llround(round_cents(run.tender * 100.0)));
    return cents % 100 == 0;
}

StageExit CardEntry(RegisterContext& context, TenderRun& run) {
    MainFormServices& form = context.form();
    TenderWorkArea& card = context.Sale.tender;
    const int pay = run.payType;
    const int pay_key = PayTypeKey(context, pay);
    const bool certificate = is_pay_type(context, StoreTagField::gift_certificate_type, pay) ||
                             is_pay_type(context, StoreTagField::credit_note_type, pay);
    const bool gift_card = is_pay_type(context, StoreTagField::giftcard_type, pay);
    for (;;) {
        form.ClearEntryField();
        CardPrompt number;
        number.caption =
            VoucherPromptCaption(context, pay, context.Tenders.names[static_cast<std::size_t>(pay - 1)]);
        number.text = card.cardNumber;
        number.inputKind = '7';
        number.exitKeys = {kCardSwipeKey, kCardScanKey, pay_key, kCardPromptExitKey};
        const int key = RunCardPrompt(context, number);
        if (key == 27) {
            ClearCardFields(context);
            return StageExit::End(-1, "key abort");
        }
        card.cardNumber = cut(number.text, kCardNumberChars);
        if (key == kCardSwipeKey) {
            if (tender_features(context).ReadMagCard(context, pay) == 0) {
                beep(context.data());
                continue;
            }
            card.cardNumber = cut(card.cardNumber, kCardNumberChars);
            const std::uint8_t flags = context.CardData ? context.CardData->Read().flags : 0;
            run.swipeFlags = flags & card_flag::Track2;
            return StageExit::Continue();
        }
        if (TerminalNumber(context, TermTagField::unattended_operation) != 0)
            return StageExit::End(0, "unattended operation");
        if (card.cardNumber.empty()) {
            if ((context.DriverCapabilityFlags & kDriverReadsCards) == 0) {
                beep(context.data());
                if (!gift_card) continue;
            }
        }
        if (certificate) {
            run.keptNumber = card.cardNumber;
            card.cardNumber.clear();
            const int confirmed = sale_features(context).ValidateSerialNumbers(
                context, "", run.keptNumber, 2, run.tender, context.Sale.totals.total > 0.0);
            if (confirmed != 1) continue;
            return StageExit::Continue();
        }
        if (card.cardNumber.empty()) return StageExit::Continue();

        form.ClearEntryField();
        CardPrompt expiry;
        expiry.caption = context.LanguageTexts.TextAt(card_text::Expiry) + " :";
        expiry.text = card.expiry;
        expiry.maxLength = kCardExpiryChars;
        expiry.inputKind = 'x';
        expiry.exitKeys = {pay_key};
        if (RunCardPrompt(context, expiry) == 27) {
            ClearCardFields(context);
            return StageExit::End(-1, "key abort 2");
        }
        card.expiry = cut(expiry.text, kCardExpiryChars);
        if (CheckCardForTender(context, pay, false) == 1) return StageExit::Continue();
        beep(context.data());
    }
}

} // namespace reg
