// The finishing of a paid sale (FinishPaidSale of tender_stages.h): the sale's end jobs, the
// card authorization with its tender move, the pre-authorization that parks the sale in
// ONHOLD.DAT, the finish (point, clerk-point and membership lines, the header stamps, the
// receipt and its validations, the posting through LogSale), the declined path that reverses
// the card tender, the extra copies and gift receipts by transaction type, and the common end
// (the large amount, the gift-card references of the sale, the received-on-account record).
//
// Every job runs under its own guard: an exception is logged as the job's text, "except: "
// and the message, and the finishing goes on. The authorization and posting phase is guarded
// once more ("msg except: "); an exception there leaves the sale unposted.
#pragma once

#include <cstddef>

namespace reg {

class RegisterContext;

// Language texts of the finishing.
namespace finish_text {
inline constexpr std::size_t BalanceDue = 540;
inline constexpr std::size_t Change = 551;
inline constexpr std::size_t TenderLabel = 573;
inline constexpr std::size_t ClerkPointsFirst = 4797;
inline constexpr std::size_t ClerkPointsSecond = 4823;
} // namespace finish_text

// The date picture of the membership expiry on the membership line.
inline constexpr int kMembershipDatePicture = 18;
// The wait before the gift receipts of chosen lines.
inline constexpr int kGiftReceiptWaitMs = 1000;

} // namespace reg
