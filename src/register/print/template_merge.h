// Bracket-field merge of text templates (the receipt's trailer "SALES.PRN", ticket
// templates): a field is the text of a line from a "[" to the next "]", both included; its
// width counts the brackets, its name is the text between them trimmed and lower-cased. Each
// field is replaced by a value exactly as wide. A "[" without a later "]" on its line is no
// field: such a line stays as it is.
//
// Field names (any other name prints as itself, with blanks where its brackets stood):
//   date                  today as "mmm dd/yyyy"          time      now as "hh:nn am/pm"
//   posnum, custcode      the sale's transaction number and customer code
//   store#, clerk         the sale's store and clerk numbers
//   storename, storeaddress1..4   the company name and address lines of the system settings
//   customername          the sale's customer name
//   customeraddress1..4   address lines 1 to 4 of the customer record loaded for the sale
//   description, barcode  of the given item (its DESC; BARCODE.PRN with the barcode data);
//                         when the item is not found the field keeps its own text
//   ticketqty, qty        the quantity of the sale line at the index ("0"; 15 digits)
//   price, amount, desc2  of the nearest item line at or before the index whose item is found
//                         (the item's price, the line's amount, the item's desc2); without one
//                         the field keeps its own text
//   origin, dest          the ticket origin and destination of the given item
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// Merge passes of PrintMergedTemplate: at most this many fields of a line are filled.
inline constexpr int kMergePasses = 5;
inline constexpr const char* kMergedTemplateFile = "TempInvoiceHeader.prn";

// The first field of the line with its brackets replaced by blanks; empty when the line has
// no (closed) field.
std::string ExtractTemplateField(std::string_view line);

// The value of a field (as ExtractTemplateField gives it), cut or padded with blanks to the
// field's width. A barcode that fails is logged as "barcode failure: " and the message, and
// the field keeps its text.
std::string ResolveTemplateField(RegisterContext& context, std::string_view field, std::string_view item_code,
                                 std::string_view barcode_data, int line_index);

// The line with the value written over its first field, from its "[" on, stopping after the
// field's "]" or when the value ends. An empty value, or a line without a field, gives the
// line unchanged.
std::string FillTemplateField(std::string_view line, std::string_view value);

// Merges the template file (up to kMergePasses fields a line, with no item, no barcode data
// and line 0), writes the merged lines to TempInvoiceHeader.prn of the register's data
// directory, prints that file on the current stream with print_text_file (amount 0) and
// deletes it. The number of lines, or 0 when the template does not exist.
int PrintMergedTemplate(RegisterContext& context, std::string_view template_path);

} // namespace reg
