// Posting a finished sale: the record appended to SALES.DAT, the sale added into the terminal
// and grand totals records (shared/sale/totals_records.h), and holding a sale in ONHOLD.DAT.
//
// Every writer of the totals (posting, the line void, order saving and cancelling) goes
// through UpdateTotals: load both records under the byte-0 lock of summary.dat, change them,
// write both back and release the lock. Totals that were not loaded under the lock are never
// written back.
//
// Card fields: the header keeps the card number and expiry in their stored form
// (shared/sale/card_field_cipher.h), so every record written here carries that form, whatever
// the payment host; on a Mercury terminal the record written to SALES.DAT carries the masked
// number ("*" for every hidden digit, the last four of a long number readable) and "****" as
// expiry. The buffer in memory is not changed by either.
#pragma once

#include <functional>
#include <string>

namespace shared {
class TerminalTotals;
class GrandTotals;
} // namespace shared

namespace reg {

class PostingJournal;
class RegisterContext;

inline constexpr const char* kOnHoldFileName = "ONHOLD.DAT";
// LogSale's answers besides 0: nothing recorded for cashier 99; the sale not fully posted
// (an error box has told what).
inline constexpr int kLogSaleNotRecorded = -1;
inline constexpr int kLogSaleFailed = -2;
// HoldTransaction keeps trying the append this long on the context's clock, pausing between
// tries.
inline constexpr int kHoldRetryMs = 30000;
inline constexpr int kHoldRetryPauseMs = 1000;

enum class TotalsUpdate {
    Written,     // loaded under the lock, changed, written back, lock released
    Cancelled,   // the lock was not had and the clerk chose Cancel: nothing changed or written
    WriteFailed, // changed but not (wholly) written; the error box named the file; unlocked
};

using TotalsChange =
    std::function<void(const shared::TerminalTotals& terminal, const shared::GrandTotals& grand)>;

// The load-change-write of the totals. Loads through LoadTotalsAfterDayClose with the lock;
// when that fails (the lock not had in 30 s of the clock), asks Retry/Cancel in an error box
// naming summary.dat: Retry waits again, Cancel answers Cancelled. Then runs `change` on the
// context's records in memory and writes both back with the unlock; a failed write shows an
// error box naming the file and the lock is released all the same. An exception out of
// `change` releases the lock without writing and goes on to the caller.
TotalsUpdate UpdateTotals(RegisterContext& context, const TotalsChange& change);

// LogSale: posts the open transaction. Cashier 99: -1 at once, nothing written or locked.
// Otherwise, under UpdateTotals: record flag 1 and flag1 (1 online, 0 offline), the record
// appended to SALES.DAT (add_sales_dat), the sale's key data written out when
// `write_key_data` is set, the count of sales since the upload raised, and the postings of
// the sale's type (sale_posting.cpp). 0 when all of it was done.
// -2 after an error box when: the totals lock was not had and the clerk cancelled (the sale
// is then appended without the totals, with a log line); the append to SALES.DAT failed; a
// posting step raised (logged "LogSale exception: " + message; the totals are written back
// all the same, for they count the money in the drawer); or the totals were not written.
// The posting goes under a posting record (posting_journal.h) from before its first write to
// after its last, so that a register stopped in the middle finishes it at its next start-up.
// After it, the changes kept for records that were busy are tried (kept_changes.h).
int LogSale(RegisterContext& context, bool write_key_data);
// The same under a posting record the caller holds and ends with EndSalePosting, for a
// posting that goes on after LogSale (the stock posting of a completed sale, with the record
// told so by set_stock_follows first).
int LogSale(RegisterContext& context, bool write_key_data, PostingJournal& journal);
// The end of such a posting: the stock posting marked done, the open-sale mirror given the
// posted sale (when it is no longer open), the posting record removed; then the changes kept
// for records that were busy are tried (kept_changes.h).
void EndSalePosting(RegisterContext& context, PostingJournal& journal);

// TForm1::LogSaleUnlessPreAuth: LogSale unless the sale's card-authorization state is 5 (a
// pre-authorization completed), which answers 0 without posting.
int LogSaleUnlessPreAuth(RegisterContext& context, bool write_key_data);

// TForm1::PostDepartmentAmount: adds `amount` (rounded to the cent) to one department's
// amount and to one kind bucket of the terminal totals in memory. A department other than 0
// is taken as given, its kind the TYPE of its record in the department file (kind 0 when it
// is not found); with 0 the department and kind come from the sale line `line` (0-based),
// and a line department of 0 or none is department 1. Departments outside 1..200 post no
// department amount; the bucket is posted all the same (kind 1, 2, 3 their buckets, any other
// kind the kind-0 bucket).
void PostDepartmentAmount(RegisterContext& context, int department, int line, double amount);

// TForm1::HoldTransaction: record flag 1 and the transaction (359 + 141 x lines bytes)
// appended to ONHOLD.DAT (the start-up's open slot when there is one). A failed append is
// tried again for 30 s of the clock; then an error box names the file and -1 is answered, so
// the caller keeps the sale open. 0 when held.
int HoldTransaction(RegisterContext& context);

// ONHOLD.DAT in the working directory when the store's support_network_offline is set, else
// in this terminal's entry of the store's terminal directory list (empty when that is unset).
std::string OnHoldFilePath(const RegisterContext& context);

} // namespace reg
