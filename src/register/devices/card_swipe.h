// The last swipe of the card reader as the sale reads it: which tracks were read and what kind
// of card each holds, the payment card's account matched with the pay types' card characters
// (TForm1::ReadMagCard), and the Air Miles collector number on the card.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;
struct TCardData;

// Kinds of a swiped track.
namespace swipe_kind {
inline constexpr int Plain = 0;         // a number (a store or customer code, a gift card)
inline constexpr int Customer = 1;      // a customer card (no reader here marks one)
inline constexpr int Payment = 2;       // track 2 of a payment card: account "=" YYMM ...
inline constexpr int PaymentTrack1 = 3; // track 1 of a payment card: "B" account "^" name "^" YYMM
} // namespace swipe_kind

// A swiped card as the card reader leaves it: which tracks were read, the kind of each track
// (swipe_kind), each track's text and expiry. A payment card's track-2 text is its account
// text; a plain track 2 is its whole data (fields joined by "="); a track-1 text is its first
// field (format code and account) and its expiry its third field.
struct SwipedCard {
    bool track1 = false;
    bool track2 = false;
    int track1Kind = 0;
    int track2Kind = 0;
    std::string track1Text;
    std::string track2Text;
    std::string track1Expiry;
    std::string track2Expiry;
};

// The swipe that CardData holds: false when it holds no track (nothing read, or a cheque).
// Track 2 is a payment card when its account is 12 to 19 digits and its second field starts
// with the four digits of the expiry; track 1 when its first field starts with the format code
// "B" and it has the name and expiry fields.
bool SwipedCardOf(const TCardData& data, SwipedCard& card);
// SwipedCardOf the register's card reader buffers.
bool ReadSwipedCard(RegisterContext& context, SwipedCard& card);

// The account's first character compared with the card character of pay types 1 to the
// register's tender count (only `pay_type` when it is not 0): on a match the account's digits
// (up to its first "=") become the sale's card number, the expiry's first 4 characters (or the
// 4 after "=" when no expiry is given) its expiry, and the pay type is answered; otherwise both
// are emptied and the answer is 0.
int MatchCardAccount(RegisterContext& context, std::string_view account, std::string_view expiry,
                     int pay_type);

// TForm1::ReadMagCard: the last swipe's account (track 2's first field, else track 1's first
// field after its format code unless the terminal's MagStripeRejectTrack1 is on) and expiry
// matched with the pay types as MatchCardAccount does; 0 when nothing was swiped or no pay type
// takes it. The reader's buffers are left as they are for the caller.
int ReadMagCard(RegisterContext& context, int pay_type);

// The Air Miles collector number on the swipe: the first of the track-2 account, the number
// after a "901" track-2 prefix and the track-1 account that is 11 digits; empty when none is.
std::string SwipedAirMilesNumber(const TCardData& data);

} // namespace reg
