/*
 * Turns a purchase reply into short English or French texts for its outcome, card verification and
 * entry mode, and finds the store's pay type for its card. The language comes either from the
 * caller's slip_french flag or from IsReplyLanguageFrench, which lets the reply's own language win
 * over the register's. The functions keep no state between calls, so they can be called in any
 * order. Where no case fits, the texts come back empty and the pay type is -1.
 */
#include "register/devices/moneris_captions.h"

#include "platform/binary/record_image.h"
#include "platform/text/strings.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// Bounds both searches of CardPayTypeIndex, so a found index is 0 to 11. The store block's fields
// must have at least this many entries.
constexpr int kMonPayTypes = 12;

struct MonCaption {
    const char* english;
    const char* french;
};

std::string mon_pick(const MonCaption& caption, bool french) {
    return french ? caption.french : caption.english;
}

} // namespace

bool IsReplyLanguageFrench(const TMonPurchaseResponse& reply, std::string_view language_descriptor) {
    // The language descriptor counts only when the reply reports neither language.
    if (reply.IsReplyEnglish()) return false;
    if (reply.IsReplyFrench()) return true;
    return !IsRegisterEnglish(language_descriptor);
}

std::string GetResultCaption(const TMonPurchaseResponse& reply, bool slip_french) {
    static constexpr MonCaption kApproved{" APPROVED - THANK YOU ", " APPROUVEE - MERCI "};
    // Shares its English text with kNotCompleted but has its own French one, so the two cannot be
    // merged.
    static constexpr MonCaption kNotCompletedRemoved{" TRANSACTION NOT COMPLETED ", " OPERATION NON EXECUTEE "};
    static constexpr MonCaption kNotCompleted{" TRANSACTION NOT COMPLETED ", " OPERATION NON COMPLETEE "};
    static constexpr MonCaption kCancelled{" Transaction Cancelled ", " Operation Annulee "};
    static constexpr MonCaption kNotApproved{" TRANSACTION NOT APPROVED ", " OPERATION REFUSEE "};

    const std::string& iso = reply.Get(MonPurchaseField::IsoCode);
    const std::string& code = reply.Get(MonPurchaseField::ResponseCode);
    // The blanks inside the captions separate the codes: ISO code "01" and response code "027"
    // give "01 APPROVED - THANK YOU 027".
    const auto with_codes = [&](const MonCaption& caption) { return iso + mon_pick(caption, slip_french) + code; };
    const auto alone = [&](const MonCaption& caption) { return mon_pick(caption, slip_french); };

    const bool approved = reply.IsApproved();
    // The first test that holds decides, so the order is part of the result. A cancelled credit
    // card purchase gets the cancelled text because that test stands before IsCreditCard; moved
    // below it, the same reply would read as not approved.
    if (approved) return with_codes(kApproved);
    if (reply.IsCardRemoved()) return alone(kNotCompletedRemoved);
    if (reply.IsDeclinedByCard()) return alone(kNotCompleted);
    if (reply.IsUserCancelled()) return alone(kCancelled);
    if (reply.IsPinpadTimedOut()) return alone(kNotCompleted);
    if (reply.IsConditionNotCompleted()) return alone(kNotCompleted);
    if (reply.IsResponseNotCompleted()) return with_codes(kNotCompleted);
    // The card kind is asked late, when no more specific outcome was found: credit then reads as
    // not approved, debit as not completed.
    if (reply.IsCreditCard()) return with_codes(kNotApproved);
    if (reply.IsIsoNotApproved()) return with_codes(kNotApproved);
    if (reply.IsDebitCard()) return with_codes(kNotCompleted);
    return {};
}

std::string GetDeclinedByCardCaption(bool slip_french) {
    return slip_french ? " REFUSEE PAR LA CARTE - 990" : " DECLINED BY CARD - 990 ";
}

std::string GetCardRemovedCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor) {
    return IsReplyLanguageFrench(reply, language_descriptor) ? " CARTEE RETIREE - 991 " : " CARD REMOVED - 991 ";
}

std::string GetCvmCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor) {
    const bool french = IsReplyLanguageFrench(reply, language_descriptor);
    // Signature is tested first, so it wins if a PIN test would hold as well. A reply for which
    // IsCvmBoth holds otherwise gets the PIN wording.
    if (reply.IsCvmSignature()) return french ? "Verifiee Par Signature" : "Verified by Signature";
    if (reply.IsCvmPin() || reply.IsCvmBoth()) return french ? GetPinVerifiedCaptionFrench() : GetPinVerifiedCaption();
    return {};
}

std::string GetPinVerifiedCaption() {
    return "Verified by PIN";
}

std::string GetPinVerifiedCaptionFrench() {
    return "Verifiee Par NIP";
}

std::string GetEntryModeCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor) {
    const bool french = IsReplyLanguageFrench(reply, language_descriptor);
    // The mode is compared exactly, with no trimming or case change, so a lower-case "s" gives the
    // empty text.
    const std::string& mode = reply.Get(MonPurchaseField::EntryMode);
    if (mode == "S") return french ? "  " : "Card Swiped";
    if (mode == "M") return "Card Keyed";
    if (mode == "Q") return "Chip Failure After Host Approved";
    if (mode == "F") return GetChipSwipedCaption(reply, language_descriptor);
    if (mode == "G") return french ? " Carte \u00e0 Puce Tap\u00e9e " : " Chip Card Keyed ";
    return {};
}

std::string GetChipSwipedCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor) {
    return IsReplyLanguageFrench(reply, language_descriptor) ? " CARTE A PUCE GLISSEE " : " CHIP CARD SWIPED ";
}

std::string GetChipMalfunctionCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor) {
    return IsReplyLanguageFrench(reply, language_descriptor) ? " Defaillance carte a puce "
                                                             : " Chip Card Malfunction ";
}

std::string GetCardSlipDetail(const TMonPurchaseResponse& reply) {
    const std::string& first = reply.Get(MonPurchaseField::SlipDetail1);
    const std::string& second = reply.Get(MonPurchaseField::SlipDetail2);
    // The Ipp320 line has blanks between its parts and ends in the entry indicator; the other is
    // joined without blanks and ends in the entry mode. Details "A" and "B" with a last part "C"
    // give "A B C" or "ABC". Empty parts still leave the blanks on the Ipp320.
    if (reply.Model() == MonerisModel::Ipp320)
        return first + " " + second + " " + reply.Get(MonPurchaseField::EntryIndicator);
    return first + second + reply.Get(MonPurchaseField::EntryMode);
}

std::int32_t CardPayTypeIndex(const TMonPurchaseResponse& reply, std::span<const std::uint8_t> store_block) {
    // The codes looked for are 1 to 6, so an entry read as -1 matches none of them.
    const auto network_code_of = [&](int index) {
        const std::string entry = platform::read_text(
            store_block, shared::storetag_field(shared::StoreTagField::network_pay_code), static_cast<std::size_t>(index));
        return MonerisNumber(platform::trim(entry), -1);
    };
    const auto first_with_network_code = [&](std::int64_t code) -> std::int32_t {
        // With the same code in several entries, the lowest index wins.
        for (int i = 0; i < kMonPayTypes; ++i)
            if (network_code_of(i) == code) return i;
        return -1;
    };

    if (reply.Model() == MonerisModel::Ipp320) {
        const std::string& type = reply.Get(MonPurchaseField::CardTypeCode);
        // A type code not listed below keeps 2, the same as "V". For "NO" the code is 4, and the
        // answer is the first pay type whose network code reads 4, or -1 if there is none.
        std::int64_t code = 2;
        if (type == "M") code = 1;
        else if (type == "V") code = 2;
        else if (type == "AX") code = 3;
        else if (type == "NO") code = 4;
        else if (type == "C1") code = 5;
        return first_with_network_code(code);
    }
    // Tested before the card number, and final: when no entry has network code 6 the answer is -1,
    // without a try by first digit.
    if (platform::lower_text(platform::trim(reply.Get(MonPurchaseField::CardName))) == "diners")
        return first_with_network_code(6);
    const std::string& card = reply.Get(MonPurchaseField::CardNumber);
    if (card.empty()) return -1; // no first character to match
    // The entry must equal this single character: a card number beginning with 4 finds the first
    // pay type whose entry is just "4", and an entry "45" does not match.
    const std::string first(1, card[0]);
    for (int i = 0; i < kMonPayTypes; ++i)
        if (platform::read_text(store_block, shared::storetag_field(shared::StoreTagField::pay_cc_code),
                                static_cast<std::size_t>(i)) == first)
            return i;
    return -1;
}

} // namespace reg
