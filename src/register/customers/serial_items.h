// Serial-numbered items at the register: the check made before a serial number enters a
// sale, the serial master update of a posted sale, the redemption record of a serial sold
// with a quantity to redeem, and the serial master record of a credit note the sale issued.
//
// Serial lines of the transaction record are information lines (line type 5) whose
// department text names the kind and whose description carries the serial:
//   "E"  a serialized item: the serial is the text after the first ":"; the item itself is
//        the nearest preceding line that is not an information line
//   "T"  a tendered document (certificate): the text after the first "(" up to the next ")"
//        or, failing that, the next blank
//   "K"  a serial sold with a quantity to redeem: "text:serial(Qq Rr)" (parse_line_description)
//   "R"  a redemption against a kind "K" serial, same form as "K"
// A voided line (void byte set) takes part in none of these rules.
//
// The serial master snmaster.dbf (indexes "CODE" over code and esn, "ESNONLY" over esn) and
// the redemption table snredeem.dbf (index "ESN" over posnum, date_redm, esn) are the
// register's own copies or the store's shared ones, as the store settings' sn_sync_method
// chooses (0 own, 1 shared). Every write is posted at once; an edit takes the record's lock
// (retried by the table classes), so two registers updating one serial never lose an update.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"
#include "register/tables/table_classes.h"

namespace platform::data {
class Field;
}
namespace shared {
class TransactionBuffer;
}

namespace reg {

class RegisterContext;

// The sale's date for the serial and index records: the header's paydate, or its date when
// paydate is 0; none for day 0.
std::optional<platform::TDateTime> SerialSaleDate(const shared::TransactionBuffer& sale);
// Sets a date field to the date, or clears it when there is none.
void SetDateOrClear(platform::data::Field& field, const std::optional<platform::TDateTime>& date);

// Edits the current record under its lock and posts the change (cancelled when it raises).
void edit_and_post(TOrvantaTable& table, const std::function<void()>& change);
// Appends a record filled by `fill` and posts it (cancelled when it raises).
void append_and_post(TOrvantaTable& table, const std::function<void()>& fill);
// The found record is changed; a missing one is appended (when `fill` is given) under the
// table's append lock, after a second look-up, so two registers adding the same serial at
// once make one record.
void update_or_append(TOrvantaTable& table, const std::function<bool()>& find,
                      const std::function<void()>& change, const std::function<void()>& fill);

// The serial master and the redemption table of the store settings' sn_sync_method (not
// opened).
std::unique_ptr<TTableSnMasterAncester> serial_master_table(RegisterContext& context);
std::unique_ptr<TTableSnRedeemAncester> serial_redeem_table(RegisterContext& context);

// The serial line description "text:serial(Qq Rr)": the serial after the first ":" up to
// "(" (trimmed), the number after "Q" up to "R" (or ")"), the number after "R" up to ")";
// both numbers 0 when missing. True when the serial contains "-".
bool parse_line_description(std::string_view description, std::string& serial, double& q, double& r);

// Whether the serial may enter the sale: 1, or -1 after the coded message ("113" already in
// this sale, "114" in a held sale, "103" not in the serial master, "104"/"115" wrong status,
// "116" wrong price). expected_status is 0 for stock sold by the item look-up, 2 for a
// document tendered (empty item code, the tendered amount as price); with check off only
// the sale and the held sales are checked. The held sales are read into a buffer of their
// own: the open sale is never reloaded (CURRENT.DAT is rewritten from it first).
int ValidateSerialNumbers(RegisterContext& context, std::string_view item_code, std::string_view serial,
                          int expected_status, double expected_price, bool check);
// A serialized item may be returned in a return transaction: always 1.
int SerialReturnAllowed(RegisterContext& context);

// The serial master update of serial line `line` of the open sale while it is posted.
// 0, or -1 (nothing written) for a transaction type that has no serial rule. Table errors
// reach the caller.
int UpdateSerialMaster(RegisterContext& context, int line, std::string_view serial, double quantity,
                       std::string_view kind, double amount);
int UpdateSerialMaster(RegisterContext& context, TTableSnMasterAncester& master, int line,
                       std::string_view serial, double quantity, std::string_view kind, double amount);

// Results of RedeemSerialNumber.
inline constexpr int kRedeemWritten = 1;
inline constexpr int kRedeemNothing = 0;  // not a "R"/"K" line, or the table's file is missing
inline constexpr int kRedeemDropped = -1; // every try failed; logged "SnRedeem dropped: ..."
// Tries and the pause between two tries (on the context's clock).
inline constexpr int kRedeemTries = 100;
inline constexpr int kRedeemRetryMs = 100;

// Records the redemption of serial line `line` of `sale` (kinds "R" and "K") in the
// redemption table: adds the line quantity to the record of (transaction, date, serial) or
// appends one. Never raises: each failure is logged ("SnRedeem General Exception: ") and
// retried; after the last try the redemption is logged as dropped and kRedeemDropped is
// answered, for the caller to log with the sale.
int RedeemSerialNumber(RegisterContext& context, TTableSnRedeemAncester& table,
                       const shared::TransactionBuffer& sale, int line, std::string_view serial);

// The serial master record of a credit note issued by the open sale (type 3, status 2, the
// sale's sold fields); nothing without support_serialized_inventory. Table errors reach the
// caller.
void RecordCreditNote(RegisterContext& context, std::string_view number, double amount);
void RecordCreditNote(RegisterContext& context, TTableSnMasterAncester& master, std::string_view number,
                      double amount);

} // namespace reg
