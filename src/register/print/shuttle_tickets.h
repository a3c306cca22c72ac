// Shuttle tickets of the coach operator's edition: the ticket item codes, the ride's origin and
// destination taken from the item's description, and the transfer slip and ticket receipt
// printed on the primary printer after the receipt.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The tillpoint.INI section of the operator's contact texts printed on the slips and tickets
// (keys below; each empty when missing).
inline constexpr const char* kShuttleOperatorSection = "SHUTTLE_OPERATOR";
inline constexpr const char* kShuttleBookingWebKey = "BookingWeb";
inline constexpr const char* kShuttleTelephoneKey = "Telephone";
inline constexpr const char* kShuttleContactLineKey = "ContactLine";
inline constexpr const char* kShuttleEmailKey = "Email";

// Column width the ticket layouts centre their lines in.
inline constexpr int kTicketColumns = 39;

// A code of at least two characters starting with "5" and ending in "S" (one-way) or "R"
// (return).
bool IsTicketCode(std::string_view code);
bool IsOneWayTicketCode(std::string_view code);
bool IsReturnTicketCode(std::string_view code);
// A ticket code while the register runs the Northvale Transit edition.
bool IsShuttleTicketLine(const RegisterContext& context, std::string_view code);

// The ride's ends named by an item description such as "Airport to Downtown Single" or
// "Downtown from Airport RTRN": the text from "single" (else from "rtrn") on is dropped, then
// the origin is what comes before " to " (else after " from ") and the destination what comes
// after " to " (else before " from "); trimmed, empty when neither is found. Case is ignored.
std::string TicketOrigin(std::string_view description);
std::string TicketDestination(std::string_view description);
// The same for the description of an item of the item table (empty when it is not found); the
// item table goes back to the record it was on.
std::string TicketOriginOfItem(RegisterContext& context, std::string_view item_code);
std::string TicketDestinationOfItem(RegisterContext& context, std::string_view item_code);

// The text and CR/LF on the primary printer; nothing on a terminal whose MachineType is set.
void PrintTicketLine(RegisterContext& context, std::string_view text);
// One driver's transfer slip, and the ticket receipt, of a line of the open sale, on the
// primary printer (made current while it prints; the current printer is restored after).
void PrintTransferSlip(RegisterContext& context, int line_index);
void PrintTicketReceipt(RegisterContext& context, int line_index);

} // namespace reg
