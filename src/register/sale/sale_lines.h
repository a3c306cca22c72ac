// Adding a line to the open sale: add_detail, the one door through which every line enters the
// transaction buffer, and what it does around the line: the sale's limits, opening the
// transaction, the pending promotion, where the line goes, the subtotal, printing on the fly,
// the kitchen output and the video recorder texts. Also the text lines (BuildDetailLine,
// AddTextLine), the receipt header copied into the sale as text lines (SCREEN.PRN) and the
// warning box of the message table.
//
// The line is the work line (context.CurrentLine). Screen, receipt-list and printing steps
// that other folders own are reached through SaleFeatures (sale_hosts.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;
class TTablePromos;

inline constexpr double kRunningTotalLimit = 5000000.0;
inline constexpr int kTextLineKind = 5;
inline constexpr int kDescriptionChars = 30;
// The longest line read from SCREEN.PRN.
inline constexpr int kScreenFileLineChars = 49;
inline constexpr const char* kScreenFileName = "SCREEN.PRN";

// Adds the work line to the open sale. 1 stored; 0 refused by a line limit (MaxDetails for a
// line that is not a text line, with the warning "Maximum details exceeded"; 450 lines or a
// full buffer for any line, silently); -1 refused by the running-total limit (|working subtotal
// + amount| above 5,000,000; text lines are not tested), in which case nothing changes.
int add_detail(RegisterContext& context);

// Copies the work line into line `index` field by field; subdisc, keydatrec and senior2 keep
// what the slot holds, and a line of department "GX" is stored void.
void StoreWorkLine(RegisterContext& context, int index);

// A text line (kind 5) through add_detail: a description longer than 30 characters keeps 30,
// and with an empty department a split-off part of at most 10 characters becomes the code; a
// department beginning with "T" makes a points line (department "T", the points in discount,
// "%s (%.2f PTS)" when they are not 0). Returns 0.
int BuildDetailLineEx(RegisterContext& context, std::string_view description, double amount,
                      std::string_view department, double quantity);
int BuildDetailLine(RegisterContext& context, std::string_view description, double amount,
                    std::string_view department);
// A text-only line: BuildDetailLine(text, 0, "").
int AddTextLine(RegisterContext& context, std::string_view text);

// The receipt header printed into SCREEN.PRN and read back as text lines.
void PrintHeaderToScreenFile(RegisterContext& context);
// Appends the lines of SCREEN.PRN (at most 49 characters each, cut at CR or LF; up to byte 26
// at a line's start, the end of the file, MaxDetails lines or a full buffer) as text lines:
// department "X$" with the text after "X$", else "X" with the whole text; the first 30
// characters as description and characters 31 to 40 as code. With card_slip_only only the "X$"
// lines (the card slip printed into the screen copy) are added. The file is deleted. Answers the
// number of lines added.
int LoadScreenFileLines(RegisterContext& context, bool card_slip_only = false);

// The message-table warning: -1 when nothing was shown (no record for the code and no text),
// else 0 after the box (Yes and No for "106", which also shows the lines on the pole display and
// opens the quick add on Yes; Cancel alone otherwise).
int AskWarning(RegisterContext& context, std::string_view code, std::string_view text, bool beep);

// The promotion group of an item: its group ("%i") when not 0, else the code; empty when the
// item is not found.
std::string ItemPromoGroup(RegisterContext& context, std::string_view code);
// The current promotion group record is in force today (always when it has no start date).
bool PromoInDate(RegisterContext& context, TTablePromos& promos);
// Finds or creates the customer's counter record of the group; false after the warning box when
// it cannot be created.
bool EnsurePromoDetRecord(RegisterContext& context, std::string_view group, std::string_view customer);

// The kitchen text of a stored line, as add_detail sends it to the remote printer; empty when
// the line is not sent.
std::string KitchenLineText(RegisterContext& context, int index);

// A text for the video recorder: shown as a line (DvrShowText) or sent as a detail text.
struct DvrText {
    bool detail = false;
    std::string text;
};
// The texts of a stored line for the video recorder.
std::vector<DvrText> DvrLineTexts(RegisterContext& context, int index);

} // namespace reg
