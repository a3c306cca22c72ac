// The membership customer-information file: when a sale sells a membership, or the loaded
// customer's membership has expired, each line of the store's custinfo.ini (custinfo.EXP for
// an expired membership) is applied to the customer's record through the synchronisation's
// customer appliers, as if it had come through the change feed.
//
// The file: plain text, one update record per line; an empty line is skipped. The fields of
// a line are separated by the byte 0xBA when the line holds it, else by commas; each begins
// with its one-character tag of the change feed's customer records. Line 2 is a customer
// points-and-dates record (183/99), every other line a customer record (183/41). Each is
// completed in front with "183", the sub-code and the sale's customer code.
#pragma once

namespace reg {

class RegisterContext;

// Does nothing unless a customer is loaded and the customer files are open. Without force
// only an expired membership (today's day number at least the record's EXPIRY) applies the
// file, custinfo.EXP then. A join date (JOINJDATE) or expiry still 0 gets today stamped into
// line 2 ("1" and "e" followed by yyyymmdd). The record's CUSTINFO byte keeps the state
// applied (1 current, 0 expired: WELCOME and RENEWAL are then cleared too). Ends with the
// customer reloaded and the totals redrawn. An error is logged as "ApplyCustomerInfo except: "
// and the message.
void ApplyCustomerInfo(RegisterContext& context, bool force);

} // namespace reg
