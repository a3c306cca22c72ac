// Code templates: printer-specific byte sequences kept in a text file of the data directory
// ("BARCODE.PRN") that make the printer print a barcode. Text between "[" and "]" on a line
// is a tag: "LENGTH" writes one byte holding the length of the data (nothing for empty data),
// "DATA" writes the data, any other tag (and any tag name longer than 20 characters) writes
// nothing. A "[" without a later "]" on its line is copied as it is, like every byte outside
// brackets. Lines are read in pieces of at most 79 characters; a piece beginning with byte 26
// ends the template. The receipt's barcode leaves out the template's line ends, the kitchen
// tickets keep them.
//
// Also the digit coding of prices on gift receipts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

inline constexpr const char* kBarcodeTemplateFile = "BARCODE.PRN";
inline constexpr int kCodeTemplateLineChars = 79;
inline constexpr std::size_t kCodeTemplateTagChars = 20;
// The receipt barcode's data holds at most this many characters; a longer text is cut (and
// the cut noted in the diagnostic log).
inline constexpr std::size_t kReceiptBarcodeDataChars = 23;

// The template (found with data_path) with its tags replaced by the data, into out. 0, or -1
// (out empty) when the file cannot be opened. A read error throws platform::FileError. Data
// longer than 255 bytes is cut to 255 so that the length byte is the length written.
int ExpandCodeTemplate(RegisterContext& context, std::string_view template_name, std::string_view data,
                       bool copy_line_ends, std::string& out);

// The data of the receipt's barcode, from the terminal's receipt barcode options in this
// order, joined with "-": the transaction number ("OH" in front for a sale on hold, type 16),
// the clerk number, the sale's eligible points x 100 and its awarded points x 100 (no
// decimals). Empty when no option is on.
std::string BuildReceiptBarcodeData(RegisterContext& context);

// The receipt's barcode written to the stream: the template with the receipt barcode data,
// without the template's line ends. 0, or -1 (nothing written) when no barcode option is on,
// the template does not exist or cannot be read. The slot is the stream's printer slot.
int PrintBarcodeTemplate(RegisterContext& context, int slot, std::FILE* stream,
                         std::string_view template_name);

// The template's text with the given data, without its line ends; "-1" when the template does
// not exist or cannot be opened. A read error throws platform::FileError.
std::string BuildBarcodeText(RegisterContext& context, std::string_view template_name, std::string_view data);

// A price text of a gift receipt, coded in place: blanks dropped, "." kept, digit d replaced
// by character d of the store's gift_receipt_encryption; the text ends at the first other
// character (so a negative amount becomes empty), and at a digit the setting has no
// character for.
void CodeGiftReceiptDigits(RegisterContext& context, std::string& text);

} // namespace reg
