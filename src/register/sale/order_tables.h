// Special orders and layaways in their store tables: the open sale saved as an order (a header
// row and one row per line), an order loaded back into the sale, and an order deleted.
//
// Order kinds: 0 special orders (special.dbf with specdets.dbf), 1 layaways (layaway.dbf with
// laydets.dbf). A header row mirrors the transaction header field by field, a line row the
// sale line, keyed by posnum and linenum (from 1). Every field is written and read in the
// type the store's table gives it (a logical, a number or a text), so a field that one store
// keeps as a logical and another as a number round-trips in both; a field that the table does
// not have is skipped both ways (ServArea and EMPL_SALE are optional). A logical field that
// holds a text of the buffer (the exemption numbers) is true for a non-empty text and loads
// back as "Y". The card fields go in their stored form (shared/sale/card_field_cipher.h); a
// stored form wider than the table's field goes masked, never in the clear.
//
// `time` is written as four digits "HHMM" and read as four digits (hours, minutes) or six
// (hours, minutes, seconds).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/time/datetime.h"

namespace reg {

class RegisterContext;
class TOrvantaTable;

inline constexpr int kSpecialOrderKind = 0;
inline constexpr int kLayawayKind = 1;
// Header types and statuses of saved orders.
inline constexpr int kSpecialOrderType = 3;
inline constexpr int kLayawayType = 2;
inline constexpr int kSavedOrderStatus = 2;
// The line rows of an order lie between these line numbers.
inline constexpr int kOrderFirstLine = 0;
inline constexpr int kOrderLastLine = 9999;

// The pickup date of an order: TFormDateEntry titled "Enter " + CaptionPickupDate; the
// picked date and time, or today at midnight when the dialog was not closed with OK.
platform::TDateTime AskPickupDate(RegisterContext& context);

// Saves the open sale as a new order of `kind`: the pickup date (asked when the
// PickupDatePrompt option is on, else the moment of saving; the saved time is the answer's or
// the saving moment's hours and minutes), type 3 or 2, status 2, reference the register
// number, the printing of the store's copies, the stock allocated, the kitchen copy of a
// special order on a remote printer of kind 4. Unless the cashier is 99: the record appended
// to SALES.DAT, the header row (payments 0, balance the total; the service area into ServArea
// and then cleared in the sale), one row per line, and the created count and total added to
// the terminal totals. A header row that cannot be written shows "Header : " and the
// message, and then no line row is written and nothing is counted; a line row that cannot be
// written shows "repeat except b " and the message and ends the lines. The labels are
// printed last, also for cashier 99. Answers 0.
int SaveOrder(RegisterContext& context, int kind, TOrvantaTable& header, TOrvantaTable& lines);

// Loads the order the header table stands on into the sale and answers the highest linenum
// found. An order written at a register (terminal above 0) is copied field by field; one
// written elsewhere (terminal 0 or less) is rung up again at today's prices (rows whose dept
// is a non-zero number), its "P" rows added as payment lines after a text line, and its
// header row given the new total and balance (total - payments) unless `posting_payment`.
// Either way the sale takes this terminal's number and today's date. A failure clears the
// sale (ClearOrderBuffers), is logged, and answers 0.
int LoadOrder(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines,
              bool posting_payment = false);

// The highest linenum among the line rows of order `posnum` (0 when it has none), read from
// the table as it is now; the line table is left without a range.
int HighestOrderLine(TOrvantaTable& lines, std::string_view posnum);

// Appends sale line `index` as a line row of order `posnum` numbered `linenum`.
void AppendOrderLineRow(RegisterContext& context, TOrvantaTable& lines, std::string_view posnum, int linenum,
                        int index);

// Deletes the order the header table stands on: its line rows (linenum 0 to 9999 under the
// POSNUM tag), then the header row.
void DeleteOrder(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines);

// Clears the open transaction as the register's keys clear it before and after an order is
// browsed: the open flag, the line count, the working totals and tenders, the buffer, the
// sale's mix-and-match and volume-discount slots and the preset prompt values.
void ClearOrderBuffers(RegisterContext& context);

// The time of a saved order: six characters give hours, minutes and seconds, four give hours
// and minutes (seconds 0); anything else gives 0, 0, 0.
void ParseTimeText(std::string_view text, std::uint8_t& hours, std::uint8_t& minutes, std::uint8_t& seconds);

} // namespace reg
