// The item tickets of a sale, printed after its first receipt: tickets of the ticket items
// (the shuttle tickets) and the template tickets of items with a ticket template file,
// printed for the kit line that follows the item.
#pragma once

namespace reg {

class RegisterContext;

// Line byte of a sale line that marks its ticket printed.
inline constexpr const char* kTicketPrintedField = "tax4shift";

// With the primary slot current and the remote slot's stream as output (both as before
// afterwards), looks at the item lines (kinds 0 to 3) whose item the item table finds, logging
// "print ticket LP" for each line. Nothing prints unless one of them is a shuttle ticket line
// (IsShuttleTicketLine) or has a ticket template file (TCK_FNAME) and a quantity. Then, line
// by line, skipping lines marked printed:
//   - a shuttle ticket line that is not voided prints one transfer slip per whole unit of its quantity (two
//   when
//     its code is not one-way), then its ticket receipt (both on the primary printer);
//   - another item with a ticket template file is remembered;
//   - a text line tagged "K" gets the kit data of its description (the context's
//     ParseSerialLineText) and, when an item is remembered and its template exists in the
//     data directory, prints the template ticket with the kit serial as barcode data.
// Errors reach the caller.
void PrintItemTickets(RegisterContext& context);

} // namespace reg
