// Shuttle tickets: ticket codes, the ride's ends and the transfer slip and ticket receipt.
#include "register/print/shuttle_tickets.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/client_switches.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/setting_numbers.h"
#include "register/print/print_text.h"
#include "register/print/printer_output.h"
#include "register/tables/table_classes.h"

namespace reg {

namespace {

// The ride's ends of a description, as (origin, destination).
struct TicketRideEnds {
    // Both ends are set together when a separator is found, and both stay empty when none is. One
    // end alone can still be empty: " to Airport single" gives no origin and the destination
    // "Airport".
    std::string origin;
    std::string destination;
};

// Searches run on a lowercased copy, but the ends are cut from the original so that they keep
// their capitals. This relies on lowercasing leaving each character at its position. "Harbour to
// Airport Single" has "single" at 19 and " to " at 7, giving "Harbour" and "Airport".
TicketRideEnds ticket_ride_ends(std::string_view description) {
    const std::string lowered = platform::lower_cp1252(description);
    std::size_t end = lowered.find("single");
    // "rtrn" is looked for only when "single" is absent, so "single" decides the cut even where it
    // stands later in the text.
    if (end == std::string::npos) end = lowered.find("rtrn");
    // With neither word found, end is npos and the minimum keeps the whole description. Whatever
    // follows the ticket word is dropped, so a separator behind it is not seen.
    const std::string_view text = description.substr(0, std::min(end, description.size()));
    const std::string_view cut_lowered = std::string_view(lowered).substr(0, text.size());
    TicketRideEnds ends;
    // " to " is tried first and wins when both separators occur. The blanks around it keep letters
    // inside a place name, as in "Toronto", from matching.
    if (const std::size_t to = cut_lowered.find(" to "); to != std::string_view::npos) {
        ends.origin = platform::trim(text.substr(0, to));
        ends.destination = platform::trim(text.substr(to + 4));
    } else if (const std::size_t from = cut_lowered.find(" from "); from != std::string_view::npos) {
        // This form names the destination first, so the halves swap: "Airport from Harbour rtrn"
        // has " from " at 7, the origin starts at 13 and the destination is the first 7
        // characters.
        ends.origin = platform::trim(text.substr(from + 6));
        ends.destination = platform::trim(text.substr(0, from));
    }
    return ends;
}

// The item's description, the item table put back on its record.
std::string ticket_item_description(RegisterContext& context, std::string_view item_code, bool& found) {
    TTablePlu& items = main_form_tables(context).Items;
    found = items.FindCode(item_code);
    // The text is copied out before RestorePosition moves the table, since the field belongs to
    // the record found here. The restore also runs after a failed search.
    std::string description = found ? items.FieldByName("desc").AsString() : std::string();
    items.RestorePosition();
    return description;
}

// An unknown item gives two empty ends rather than an error, so the layouts still print their
// "Between" line, without names.
TicketRideEnds ticket_item_ride_ends(RegisterContext& context, std::string_view item_code) {
    bool found = false;
    const std::string description = ticket_item_description(context, item_code, found);
    return found ? ticket_ride_ends(description) : TicketRideEnds{};
}

// The name of the store of the store settings; empty when the stores table has no such store.
std::string ticket_store_name(RegisterContext& context, bool& found) {
    found = false;
    // A stores table that cannot be opened or read must not stop the ticket: any standard
    // exception ends as an empty name with found false.
    try {
        TTableStores stores(context.settings());
        const auto store = StoreNumber(context, shared::StoreTagField::store_num);
        if (!stores.FindStore(static_cast<int>(store))) return {};
        found = true;
        return platform::trim(stores.FieldByName("name").AsString());
    } catch (const std::exception&) {
        // Needed because found is already true when reading the name throws.
        found = false;
        return {};
    }
}

std::string ticket_operator_text(const RegisterContext& context, const char* key) {
    return RegisterOptionReader(context.data()).Text(kShuttleOperatorSection, key, "");
}

std::string ticket_issued_time(const RegisterContext& context) {
    return platform::format_date_time("mmm dd/yyyy hh:nn", context.clock().now());
}

// Makes the primary printer current while a ticket layout prints.
class TicketPrinterScope : public CurrentPrinterGuard {
public:
    // The base guard is constructed before this body runs, so it sees the slot and stream as they
    // were before the change.
    explicit TicketPrinterScope(RegisterContext& context) : CurrentPrinterGuard(context) {
        context.CurrentPrinterSlot = context.PrinterSlotPrimary;
        context.CurrentPrinterStream =
            context.PrinterSlots ? context.PrinterSlots->SlotStream(context.PrinterSlotPrimary) : nullptr;
    }
};

// Controls name the primary slot directly instead of the current one. Inside a TicketPrinterScope
// both are the same slot, which keeps texts and line feeds on one printer.
void ticket_crlf(RegisterContext& context, int count = 1) {
    reg_printer_control_repeat(context, context.PrinterSlotPrimary, print_code::CrLf, count);
}

void ticket_control(RegisterContext& context, int code) {
    reg_printer_control(context, context.PrinterSlotPrimary, code);
}

void ticket_title(RegisterContext& context, std::string_view text) {
    std::string buffer;
    print_double_centred(context, buffer, text);
}

void ticket_centred(RegisterContext& context, std::string_view text) {
    PrintTicketLine(context, CentreText(kTicketColumns, text));
}

// The feed precedes the cut and also runs without an automatic cutter, so blank paper follows the
// last text either way.
void feed_and_cut_ticket(RegisterContext& context) {
    ticket_crlf(context, 5);
    if (TerminalNumber(context, shared::TermTagField::auto_cutter) != 0)
        ticket_control(context, print_code::Cutter);
}

std::string ticket_transaction_number(const RegisterContext& context) {
    return context.Transaction ? std::as_const(*context.Transaction).header().text("posnum") : std::string();
}

} // namespace

// The length test comes first, so front and back are never called on an empty code, and a lone "5"
// fails. "512S" and "512R" pass; "512s" and "512S " with a trailing blank do not, so callers trim
// first.
bool IsTicketCode(std::string_view code) {
    return code.size() > 1 && code.front() == '5' && (code.back() == 'R' || code.back() == 'S');
}

bool IsOneWayTicketCode(std::string_view code) {
    return IsTicketCode(code) && code.back() == 'S';
}

bool IsReturnTicketCode(std::string_view code) {
    return IsTicketCode(code) && code.back() == 'R';
}

// Only this test looks at the client; the other code tests and both layouts work without that
// check.
bool IsShuttleTicketLine(const RegisterContext& context, std::string_view code) {
    return IsClientNorthvale(context) && IsTicketCode(code);
}

std::string TicketOrigin(std::string_view description) {
    return ticket_ride_ends(description).origin;
}

std::string TicketDestination(std::string_view description) {
    return ticket_ride_ends(description).destination;
}

// Each call searches the item table anew. The layouts need both ends and therefore take them from
// one ticket_item_ride_ends call.
std::string TicketOriginOfItem(RegisterContext& context, std::string_view item_code) {
    return ticket_item_ride_ends(context, item_code).origin;
}

std::string TicketDestinationOfItem(RegisterContext& context, std::string_view item_code) {
    return ticket_item_ride_ends(context, item_code).destination;
}

void PrintTicketLine(RegisterContext& context, std::string_view text) {
    print_primary_line(context, text);
}

// Line indexes start at 0: with three lines, 0 to 2 print and anything else returns before the
// current printer is touched.
void PrintTransferSlip(RegisterContext& context, int line_index) {
    if (!context.Transaction || line_index < 0 || line_index >= context.Transaction->line_count()) return;
    TicketPrinterScope scope(context);
    const std::string code =
        platform::trim(std::as_const(*context.Transaction).line(line_index).text("code"));
    const TicketRideEnds ends = ticket_item_ride_ends(context, code);
    bool store_found = false;
    // The slip does not consult store_found; an unknown store leaves its row empty.
    const std::string store = ticket_store_name(context, store_found);

    ticket_title(context, "Transfer Slip");
    ticket_crlf(context);
    PrintTicketLine(context, "Issued: " + ticket_issued_time(context));
    ticket_crlf(context);
    PrintTicketLine(context, store);
    ticket_crlf(context);
    // The reference digit is the one the register has always printed there.
    PrintTicketLine(context, "Reference#: 1  " + ticket_transaction_number(context));
    ticket_crlf(context);
    PrintTicketLine(context, "Between " + ends.origin + " and " + ends.destination);
    ticket_crlf(context, 4);
    PrintTicketLine(context, "Please submit to Driver upon boarding.");
    ticket_crlf(context);
    PrintTicketLine(context, "For return trip book online at");
    ticket_crlf(context);
    ticket_control(context, print_code::OpenDrawer1);
    ticket_centred(context, ticket_operator_text(context, kShuttleBookingWebKey));
    ticket_control(context, print_code::OpenDrawer2);
    ticket_centred(context, "or call");
    ticket_title(context, ticket_operator_text(context, kShuttleTelephoneKey));
    ticket_crlf(context);
    ticket_title(context, "2 Hours in advance");
    // The line feed goes before each text here, so the last one is followed directly by the
    // closing feed.
    for (const char* text : {"No Cash Value", "Non-Refundable", "Valid for 30 days from date of issue"}) {
        ticket_crlf(context);
        ticket_centred(context, text);
    }
    feed_and_cut_ticket(context);
}

void PrintTicketReceipt(RegisterContext& context, int line_index) {
    if (!context.Transaction || line_index < 0 || line_index >= context.Transaction->line_count()) return;
    TicketPrinterScope scope(context);
    // The const reference selects the read-only access to header and lines, as std::as_const does
    // in the slip.
    const shared::TransactionBuffer& sale = *context.Transaction;
    const shared::ConstSaleFields line = sale.line(line_index);
    // Trimming matters for the kind below, which depends on the last character: "512R " would be
    // neither one-way nor return.
    const std::string code = platform::trim(line.text("code"));
    const TicketRideEnds ends = ticket_item_ride_ends(context, code);
    bool store_found = false;
    const std::string store = ticket_store_name(context, store_found);
    const std::string kind = IsOneWayTicketCode(code) ? "One-Way" : IsReturnTicketCode(code) ? "Return" : "";

    ticket_title(context, "Receipt Only");
    ticket_crlf(context);
    // One entry is one printed row. An empty entry, such as an unknown kind or store, still takes
    // its row, so the rows below keep their places. The quantity is rounded to a whole number,
    // halves away from zero (2.5 prints as 3), and the amount has two decimals (12.5 prints as
    // $12.50).
    const std::string body[] = {
        "Harbour Shuttle Link",
        ticket_issued_time(context),
        "Between " + ends.origin + " and " + ends.destination,
        kind,
        "Ticket QTY: " + platform::int_to_str(std::llround(line.real("qty"))),
        store_found ? "Location: " + store : std::string(),
        "Trans#: " + ticket_transaction_number(context),
        "Amount: $" + platform::format_bo("%.2f", {line.real("amount")}),
        "Sold By: " + platform::int_to_str(sale.header().integer("clerk")),
    };
    // The empty strings are the blank rows between paragraphs. The contact line and e-mail address
    // are read from the options at each print.
    const std::string footer[] = {
        "Ticket is Sold By Glenmore Harbour",
        "Vorariz: a division of NT",
        "Transportation Ltd. Tickets purchased",
        "are non-refundable and subject to",
        "Conditions of Carriage",
        "",
        "One Way Tickets are valid for 30 days",
        "from date of issue. Return tickets are",
        "valid for 90 days from date of issue.",
        "",
        "For Questions or concerns please",
        ticket_operator_text(context, kShuttleContactLineKey),
        ticket_operator_text(context, kShuttleEmailKey),
        "",
        "Thank You",
    };
    for (const std::string& text : body) {
        ticket_centred(context, text);
        ticket_crlf(context);
    }
    for (const std::string& text : footer) {
        ticket_centred(context, text);
        ticket_crlf(context);
    }
    feed_and_cut_ticket(context);
}

} // namespace reg
