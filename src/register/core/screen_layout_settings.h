// What the screen layout of tillpoint.INI keeps for the rest of the register: receipt column
// widths, the summary's extra taxes, the summary display's font, the ticket redemption's
// sounds, the order-mode words and the item search's columns. (The scale's decimals and
// no-weight text, the third tax row and the font size correction are the context's own
// members; the drawer-open warning's looks are the main form's, TForm1's objects.)
#pragma once

#include <cstdint>
#include <string>

#include "register/core/main_form_services.h"

namespace reg {

// [SOUND]: the sound files of a valid and an invalid ticket redemption (full paths in the
// picture folder; "default.wav" there for a name that is empty or not found).
struct SoundFiles {
    std::string valid;
    std::string invalid;
};

struct ScreenLayoutSettings {
    // Characters of a receipt line's left and right columns on screen, and of the second
    // receipt and total windows ([PANEL_RECEIPT], [PANEL_RECEIPT_2], [PANEL_TOTAL_2]
    // LEFT_/RIGHT_COLUMN_CHARACTER_WIDTH); a screen receipt line is left + right + 1.
    int receiptLeftColumnChars = 0;
    int receiptRightColumnChars = 0;
    int receiptLineChars = 1;
    int receipt2LeftColumnChars = 0;
    int receipt2RightColumnChars = 0;
    int total2LeftColumnChars = 0;
    int total2RightColumnChars = 0;
    // The summary area shows the third and the fourth tax ([PANEL_SUMMARY] SHOW_TAX3, SHOW_TAX4).
    bool summaryShowTax3 = false;
    bool summaryShowTax4 = false;
    // The on-screen summary display's font ([PANEL_DISPLAY_SUMMARY] FONT).
    FontSpec summaryDisplayFont{"Lucida Console", 12};
    SoundFiles soundFiles;
    // The order-mode words ([FOR_HERE_TO_GO], at most 10 characters each) and the current one.
    std::string forHereLabel;
    std::string toGoLabel;
    std::string orderModeLabel;
    // Item search columns ([PLUSEARCH]): cost and on-hand 0 no, 1 yes, 255 not configured
    // (ShowCost); the second description.
    std::uint8_t pluSearchShowCost = 255;
    std::uint8_t pluSearchShowOnHand = 255;
    bool pluSearchShowDesc2 = false;
};

} // namespace reg
