// Kitchen and remote tickets: the remote ticket header, the kitchen ticket of the whole sale on
// the remote printer, and the choice between that ticket and the kitchen display. Also the
// item facts every kitchen print reads from the item file (kitchen_copies.h uses them too).
//
// The remote ticket header, on its slot (terminal settings remote_posnum, remote_customer_name,
// remote_date, remote_time and their _dw double-width switches):
//
//   pitch set-up
//   si_line_feeds x CR/LF
//   number text     [caption " "] posnum ["  TABLE " table]: double centred and the sale's
//                   dining text double centred, or centred in 39 columns; then one CR/LF
//   customer name   double centred, or centred in 39 columns; then one CR/LF
//   date            picture 7, double centred, or kept for the date and time line
//   time            "%02d:%02d:%02d", double centred, or appended to that line after two blanks
//   date and time   centred in 39 columns, CR/LF (when not empty)
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// Columns of a plain (single-width) line on a kitchen ticket.
inline constexpr int kKitchenTicketColumns = 39;

// What a kitchen print needs of a sale line's item. found: load_product found it (and left it in
// the item record); noRemote: its NOREMOTE is set; modifier: its MODIFIER holds a group (a
// logical or numeric MODIFIER: set); kitchenText: its PLU_DESC (stored bytes, blanks trimmed),
// empty when the file has none; location: the value of the location field asked for, 0 when the
// field or the item is missing.
struct KitchenItem {
    bool found = false;
    bool noRemote = false;
    bool modifier = false;
    std::string kitchenText;
    int location = 0;
    // Found and not marked noremote: the item goes to the kitchen.
    bool sent() const { return found && !noRemote; }
};
KitchenItem LookUpKitchenItem(RegisterContext& context, std::string_view code,
                              std::string_view location_field = {});
// The open item file has the field (its layout names it and the table has the column).
bool ItemTableHasField(RegisterContext& context, std::string_view field);

// The number text of the remote header: the sale's register number, after the remote caption
// and a blank when the caption is set, followed by "  TABLE " and the service area's table
// when the sale has one (PrintHost::service_area_table).
std::string RemoteHeaderNumberText(RegisterContext& context);

// TForm1::PrintRemoteHeader: the header above on the slot (made current for the time of the
// print). TForm1::PrintRemoteHeaderRemote: the same on the remote slot.
void PrintRemoteHeader(RegisterContext& context, int slot);
void PrintRemoteHeaderRemote(RegisterContext& context);

// TForm1::SendToKitchen: with the terminal's kitchen_video on, kitchen system 0 prints the
// kitchen ticket and kitchen system 1 sends the order to the kitchen display; otherwise nothing.
void SendToKitchen(RegisterContext& context);

// TForm1::PrintKitchenTicket, on the remote slot: the pitch set-up, the register number double
// centred and a CR/LF, the customer name (trimmed, a comma that ends it dropped) double centred
// and a CR/LF; then every line of the sale in order, a rule of forty "*" before the first line
// not sent before (when some were):
//   item lines (kinds 0 to 3), logged "display kitchen LP", whose item is found and not
//     noremote: a modifier item ".  %s", others "%-3.0f %-*.*s" (quantity, the description in
//     the double-width width less 4), double width;
//   text lines tagged "MOD" after such an item (other text lines may stand between): ".  %s";
//   ".  %s" lines are colour lines with [remote_printer] color on;
//   any other kind ends the item.
// Then feed and cut, and every line of the sale counts as sent.
void PrintKitchenTicket(RegisterContext& context);

// TForm1::SendKitchenDisplayOrder: the sale sent as one order ("<terminal>-<transaction>") to
// the kitchen display station of the context's link (TFormLs6): the station added again and
// its manager run when KsGetStatus reports it offline; the attribute rotation reset, then
// after a new order the station took, per item line found and not noremote the next
// attribute, the description and the quantity truncated, and per "MOD" text line after such
// an item a modifier of quantity 1 in the item's attribute (text lines between them allowed;
// any other kind ends the item). Every failure, a link that is missing or a control that is
// not installed included, is logged "Except eNet: " and the message; the sale goes on.
void SendKitchenDisplayOrder(RegisterContext& context);

} // namespace reg
