// The last swipe of the card reader as the sale reads it (see card_swipe.h).
#include "register/devices/card_swipe.h"

#include <algorithm>
#include <cctype>

#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/devices/card_data.h"

namespace reg {

namespace {

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool starts_with_expiry(std::string_view text) {
    return text.size() >= 4 && all_digits(text.substr(0, 4));
}

// Track 2's fields joined again by "=" (the parse cut them apart).
std::string track2_data(const TCardData& data) {
    std::string text;
    const int count = std::min(data.track2Count, kTrackFieldSlots);
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += '=';
        text += data.Field(kTrack2FirstSlot + i);
    }
    return text;
}

// Track 1's account: its first field without the format code (a letter).
std::string track1_account(const TCardData& data) {
    const std::string first = data.Field(kTrack1FirstSlot);
    return !first.empty() && std::isalpha(static_cast<unsigned char>(first.front())) ? first.substr(1)
                                                                                     : first;
}

} // namespace

bool SwipedCardOf(const TCardData& data, SwipedCard& card) {
    card = SwipedCard{};
    card.track1 = (data.flags & card_flag::Track1) != 0 && data.track1Count > 0;
    card.track2 = (data.flags & card_flag::Track2) != 0 && data.track2Count > 0 &&
                  (data.flags & card_flag::Cheque) == 0;
    if (card.track1) {
        card.track1Text = data.Field(kTrack1FirstSlot);
        card.track1Expiry = data.Field(kTrack1FirstSlot + 2);
        const char format = card.track1Text.empty() ? '\0' : card.track1Text.front();
        card.track1Kind = (format == 'B' || format == 'b') && data.track1Count >= 3
                              ? swipe_kind::PaymentTrack1
                              : swipe_kind::Plain;
    }
    if (card.track2) {
        const std::string account = data.Field(kTrack2FirstSlot);
        const std::string rest = data.Field(kTrack2FirstSlot + 1);
        if (data.track2Count >= 2 && all_digits(account) && account.size() >= 12 && account.size() <= 19 &&
            starts_with_expiry(rest)) {
            card.track2Kind = swipe_kind::Payment;
            card.track2Text = account;
            card.track2Expiry = rest.substr(0, 4);
        } else {
            card.track2Kind = swipe_kind::Plain;
            card.track2Text = track2_data(data);
        }
    }
    return card.track1 || card.track2;
}

bool ReadSwipedCard(RegisterContext& context, SwipedCard& card) {
    return SwipedCardOf(context.CardData ? context.CardData->Read() : TCardData{}, card);
}

int MatchCardAccount(RegisterContext& context, std::string_view account, std::string_view expiry,
                     int pay_type) {
    TenderWorkArea& tender = context.Sale.tender;
    const int count = std::min(context.Tenders.count, kMaxTenders);
    if (!account.empty()) {
        for (int position = 1; position <= count; ++position) {
            if (pay_type != 0 && position != pay_type) continue;
            if (context.Tenders.cardPrefix[static_cast<std::size_t>(position - 1)] != account[0]) continue;
            const std::size_t equals = account.find('=');
            std::string digits;
            for (const char c : account.substr(0, equals))
                if (c >= '0' && c <= '9') digits += c;
            std::string_view date = expiry;
            if (date.empty() && equals != std::string_view::npos) date = account.substr(equals + 1);
            tender.cardNumber = digits;
            tender.expiry = std::string(date.substr(0, 4));
            return position;
        }
    }
    tender.cardNumber.clear();
    tender.expiry.clear();
    return 0;
}

int ReadMagCard(RegisterContext& context, int pay_type) {
    const TCardData data = context.CardData ? context.CardData->Read() : TCardData{};
    SwipedCard card;
    if (!SwipedCardOf(data, card)) return MatchCardAccount(context, {}, {}, pay_type);
    std::string account;
    std::string expiry;
    if (card.track2) {
        account = data.Field(kTrack2FirstSlot);
        expiry = data.Field(kTrack2FirstSlot + 1).substr(0, 4);
    } else if (TerminalNumber(context, shared::TermTagField::MagStripeRejectTrack1) == 0) {
        account = track1_account(data);
        expiry = card.track1Expiry.substr(0, 4);
    }
    return MatchCardAccount(context, account, expiry, pay_type);
}

std::string SwipedAirMilesNumber(const TCardData& data) {
    constexpr std::size_t kCollectorDigits = 11;
    SwipedCard card;
    if (!SwipedCardOf(data, card)) return {};
    std::string candidates[3];
    if (card.track2) {
        candidates[0] = data.Field(kTrack2FirstSlot);
        if (candidates[0] == "901") candidates[1] = data.Field(kTrack2FirstSlot + 1);
    }
    if (card.track1) candidates[2] = track1_account(data);
    for (const std::string& number : candidates)
        if (number.size() == kCollectorDigits && all_digits(number)) return number;
    return {};
}

} // namespace reg
