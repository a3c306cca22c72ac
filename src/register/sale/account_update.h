// The customer account update at the end of a sale: the balance, the loyalty points with the
// lifetime purchase totals, the membership dates and marks, the customer's own promotion
// slots and the buy-and-get counters of the promotion detail table, in one pass over the
// sale's customer record. With the store's offline support 3 every kind of change is also
// noted as a bit of the header's customer-change byte, for the synchronisation to replay.
#pragma once

#include <cstdint>

namespace reg {

class RegisterContext;

// Bits of the header's customer-change byte.
inline constexpr std::uint8_t kCustUpdBalance = 0x01;
inline constexpr std::uint8_t kCustUpdPointsAwarded = 0x02;
inline constexpr std::uint8_t kCustUpdPointsRedeemed = 0x04;
inline constexpr std::uint8_t kCustUpdPromotion = 0x08;
inline constexpr std::uint8_t kCustUpdMembership = 0x10;
inline constexpr std::uint8_t kCustUpdExport = 0x20;

// -1 when nothing was done: user 99, offline while the store's offline support is not 3, no
// customer attached, or the customer files could not be opened. 0 otherwise, also after a
// failure: then "cust balance Except: " and the message are logged and the customer record's
// pending edit is cancelled (what was already posted stays).
// When another program holds the customer's record beyond the table's few tries, the sale's
// changes of it are worked out on a copy of the record as read and kept (kept_changes.h): the
// balance, points, purchase totals and promotion quantities as amounts added to what the record
// holds then, the dates and marks as the values set; the sale goes on without a message.
int UpdateCustomerAccount(RegisterContext& context);

// The customer's membership information brought onto the record after a sale of membership
// years (on) or a refund of them (off): the store's customer-information file is applied to
// the customer's record through the synchronisation's customer appliers (customer_info.h), on
// always, off only once the membership has expired (custinfo.EXP then, and the CUSTINFO
// mark cleared). The account update runs it after the customer's record is posted, reading
// the record file's record again first. Logs "ExportCustomerInfo on" or "off"; without a
// loaded customer, open customer files or the customer in the record file it logs why and
// applies nothing.
void ExportCustomerInfo(RegisterContext& context, bool on);

} // namespace reg
