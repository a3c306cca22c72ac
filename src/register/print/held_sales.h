// The held list: the positions of the held sales in ONHOLD.DAT, newest first, through which
// the clerk pages with PREVIOUS_SALE and NEXT_SALE, recalls a held sale by its number and
// resumes it. The list is the context's HeldTransactions (at most 50 positions, entry 0 the
// newest) and HeldCurrent (0 when no held sale is loaded, else the 1-based entry loaded
// last). ONHOLD.DAT is the record file the start-up opened (context.Handles.onHold).
//
// A held sale is read into the open sale's buffer (context.Transaction). Loading its header
// totals is the sale code's (PrintHost::LoadHeaderTotals); clearing the transaction zeroes
// the buffer and has the main form reset its screen (MainFormServices::CheckFoodStampTender).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

inline constexpr int kHeldRefused = -1;
inline constexpr int kHeldLoaded = 1;
inline constexpr int kHeldNotMatched = 255;

// ONHOLD.DAT in the working directory when the store's support_network_offline is set, else in
// this terminal's entry of the store's terminal directory list (empty when that is unset).
std::string HeldSalesFilePath(const RegisterContext& context);

// TForm1::PushHeldPosition: the position becomes entry 0 (the 50th entry falls off), current
// becomes 0 and the count grows unless it is 50. 0.
int PushHeldPosition(RegisterContext& context, std::int64_t position);
// The start-up's filling: every record of the open ONHOLD.DAT in file order is pushed, so the
// last record of the file ends up first. Answers the list's count.
int LoadHeldPositions(RegisterContext& context);
// TForm1::DropHeldPosition: deletes the record at the file's current position (the last
// record deleted leaves the 32-byte header), removes entry current, current becomes 0. 0, or
// -1 when the file is not open or the delete failed (the list is then unchanged).
int DropHeldPosition(RegisterContext& context);
// TForm1::PreviousHeldSale (PREVIOUS_SALE and the recall by number): refused with -1 when the
// open sale has lines and state 3, or when current equals the count. Otherwise the next older
// entry is read into the transaction buffer; with an empty match text or a transaction number
// equal to it the header totals are loaded and 1 answered, else the transaction is cleared
// and 255 answered.
int PreviousHeldSale(RegisterContext& context, std::string_view match);
// TForm1::NextHeldSale (NEXT_SALE): refused with -1 under the same state or when current is
// 0. Otherwise current falls by one: above 0 that entry is read and its totals loaded, at 0
// the transaction is cleared (an empty sale). 1.
int NextHeldSale(RegisterContext& context);
// The recall by number: current set to 0, then PreviousHeldSale with the number until it
// answers 1, refuses, or current reaches the count. Answers the last result.
int RecallHeldSale(RegisterContext& context, std::string_view number);
// The main form's close: every listed held sale, entry 1 to count, is read into a work buffer
// and appended to SALES.DAT with record byte 0 set to 1, type 16 (on hold) and state 7. The
// held records stay in ONHOLD.DAT, so each close appends them again. Answers how many were
// appended.
int CopyHeldSalesToSalesFile(RegisterContext& context);

// The transaction cleared: the buffer zeroed and the main form's screen reset.
void ClearHeldTransaction(RegisterContext& context);

} // namespace reg
