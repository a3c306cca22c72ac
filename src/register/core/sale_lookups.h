// Small look-ups and one notice that the sale shares with the folders below it: the current
// department and local item records of the register's record files (printing and the customer
// code call them as FindDepartment and FindItem), and the notice printed when a sale is voided
// or parked or a finished transaction closes with a text.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// Positions the department record file (DEPT, key CODE) on the department: 1 when found (its
// fields are then the current record's), else -1, also when the file is not open.
int SeekDepartment(RegisterContext& context, std::string_view code);
inline int FindDepartment(RegisterContext& context, std::string_view code) {
    return SeekDepartment(context, code);
}
// Positions the local item record file (PLU, key CODE) on the item: 1 when found, else -1.
int SeekLocalItem(RegisterContext& context, std::string_view code);
inline int FindItem(RegisterContext& context, std::string_view code) {
    return SeekLocalItem(context, code);
}

// Width in which the notice's text is centred between dashes.
inline constexpr int kNoticeColumns = 38;

// The notice's centred line: (38 - length) / 2 dashes, " text ", then the remaining dashes;
// a text longer than 38 characters stands alone between its two blanks.
std::string CentredNoticeLine(std::string_view text);

// The closing text of a finished transaction on the slot's stream: control code 30,
// "----------", a line feed; control code 14, the subtotal label and the working subtotal
// ("%15.15s:%10.2f"), two line feeds; the text centred between dashes (CentredNoticeLine);
// si_line_feeds + 1 line feeds and, with auto_cutter on, the cut (code 15).
void print_closing_text(RegisterContext& context, int slot, std::FILE* stream, std::string_view text);

// The void or park notice, only when si_paper_type is 1 or 2: on the receipt printer (unless
// receipts are switched off) and then, with electronic_journal on and the journal file open,
// in the journal: control code 30, "----------", a line feed; control code 14, the subtotal
// label and the working subtotal ("%15.15s:%10.2f"), two line feeds; the centred text;
// si_line_feeds + 1 line feeds and, with auto_cutter on, the cut (code 15).
void PrintSaleEndNotice(RegisterContext& context, std::string_view text);

} // namespace reg
