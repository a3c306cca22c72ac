// Register functions and keys by name. Touch-screen layouts name the register function a key
// starts by its text (after the action word [FUNC]) and name the keyboard key a touch key sends
// ("[ENTER]", "F5", "SF5") or give it as one typed character. Two constant tables turn those
// texts into numbers: the register-function table gives a function's number (the number the
// keyboard layout yields for a key and the dispatcher switches on), the key-name table gives a
// key code (a virtual key plus 0x2000 for Shift, 0x4000 for Control, 0x8000 for Alt).
//
// Both tables are walked from their first row to their closing row and the first matching row
// wins, so their order is part of their meaning: "." finds the main keyboard's full stop before
// the numeric pad's, "*" the numeric pad's multiply before Shift+8.
//
// These are not the prompt field's key table (register/signin/key_table.h), which turns a
// pressed key into the register's own single-byte and extended codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/screen/touch_file.h"

namespace reg {

// One register function: its name (ASCII, at most 31 bytes, stored zero-padded in 32) and its
// number, 1 to 255.
struct RegisterFunctionRow {
    std::string_view name;
    std::int16_t number;
};

// 200 functions in ascending number order, then the closing row (empty name, number -1).
// Numbers 104 to 153, 183 and 186 to 189 have no row.
inline constexpr int kRegisterFunctionRows = 200;
inline constexpr std::size_t kRegisterFunctionNameWidth = 32;

inline constexpr std::array<RegisterFunctionRow, kRegisterFunctionRows + 1> kRegisterFunctions = {{
    {"MULTIPLY", 1},
    {"LINE_DISCOUNT", 2},
    {"SUBTOTAL_DISCOUNT", 3},
    {"CHANGE_CLERK", 4},
    {"VOID_SALE", 5},
    {"VOID_LINE", 6},
    {"CUSTOMER_DATA", 7},
    {"PARK_SALE", 8},
    {"PLU", 9},
    {"TENDER_1", 10},
    {"TENDER_2", 11},
    {"TENDER_3", 12},
    {"TENDER_4", 13},
    {"TENDER_5", 14},
    {"TENDER_6", 15},
    {"TENDER_7", 16},
    {"TENDER_8", 17},
    {"TENDER_9", 18},
    {"TENDER_10", 19},
    {"TENDER_11", 20},
    {"TENDER_12", 21},
    {"REPRINT_PRIMARY", 22},
    {"TAX1_SHIFT", 23},
    {"TAX2_SHIFT", 24},
    {"SUBTAX1_SHIFT", 25},
    {"SUBTAX2_SHIFT", 26},
    {"COUPON_1", 27},
    {"COUPON_2", 28},
    {"RECEIVED_ON_ACCOUNT", 29},
    {"PAID_OUT", 30},
    {"NO_SALE", 31},
    {"CHANGE_CASHIER", 32},
    {"PRINT_VALIDATION", 33},
    {"REFUND", 34},
    {"SUBTOTAL", 35},
    {"SEARCH_DESCRIPTION", 36},
    {"SEARCH_PRODUCT_CODE", 37},
    {"SEARCH_ORDER_NUM", 38},
    {"SEARCH_CUSTOMER_CODE", 39},
    {"SEARCH_CUSTOMER_NAME", 40},
    {"PREVIOUS_SALE", 41},
    {"NEXT_SALE", 42},
    {"DOUBLE_ZERO", 43},
    {"ENQUIRY", 44},
    {"CASH_5", 45},
    {"CASH_10", 46},
    {"CASH_20", 47},
    {"CASH_50", 48},
    {"CASH_100", 49},
    {"ALT_CASH_5", 50},
    {"ALT_CASH_10", 51},
    {"ALT_CASH_20", 52},
    {"ALT_CASH_50", 53},
    {"ALT_CASH_100", 54},
    {"AUTHORIZE", 55},
    {"PRICE_OVERRIDE", 56},
    {"GIFT_RECEIPT", 57},
    {"FLOAT_IN", 58},
    {"FLOAT_OUT", 59},
    {"MANUAL_TAX", 60},
    {"NON_ADD_PRINT", 61},
    {"VOID_STATE", 62},
    {"DISPLAY_SUMMARY", 63},
    {"PRINT_SUMMARY", 64},
    {"LAYAWAY_SEARCH_ORDER_NUM", 65},
    {"LAYAWAY_SEARCH_CUST_CODE", 66},
    {"LAYAWAY_SEARCH_CUST_NAME", 67},
    {"LAYAWAY_CREATE", 68},
    {"LAYAWAY_PAYMENT", 69},
    {"LAYAWAY_CANCEL", 70},
    {"REPRINT_RECEIPT_REMOTE", 71},
    {"SPECIAL_ORDER_CREATE", 72},
    {"SPECIAL_ORDER_PAYMENT", 73},
    {"SPECIAL_ORDER_ACTIVATE", 74},
    {"SPECIAL_ORDER_CANCEL", 75},
    {"SKU", 76},
    {"SHIFT_SCAN1", 77},
    {"SHIFT_SCAN2", 78},
    {"SHIFT_SCAN3", 79},
    {"LAYAWAY_MENUS", 80},
    {"SPECIAL_MENUS", 81},
    {"MANAGEMENT_FUNCTIONS", 82},
    {"RECEIPT_ON_OFF", 83},
    {"PRICE_TYPE_A", 84},
    {"PRICE_TYPE_B", 85},
    {"PRICE_TYPE_C", 86},
    {"PRICE_TYPE_MENUS", 87},
    {"PRICE_TYPE_NULL", 88},
    {"SCALE", 89},
    {"DISPLAY_CLERK", 90},
    {"PRINT_CLERK", 91},
    {"DISPLAY_CASHIER", 92},
    {"PRINT_CASHIER", 93},
    {"CHANGE_CLERK_CASHIER", 94},
    {"SHIFT_SCAN4", 95},
    {"SHIFT_SCAN5", 96},
    {"SHIFT_SCAN6", 97},
    {"SHIFT_SCAN7", 98},
    {"SHIFT_SCAN8", 99},
    {"SHIFT_SCAN9", 100},
    {"CREDIT_CARD", 101},
    {"GIFT_CERTIFICATE", 102},
    {"REPEAT", 103},
    {"OTHER_FUNCTIONS", 154},
    {"TENDER_MENU", 155},
    {"COMPLEX_SEARCH", 156},
    {"AIR_MILES", 157},
    {"TIME_IN", 158},
    {"TIME_OUT", 159},
    {"CUSTOMER_HISTORY", 160},
    {"REPRINT_SECONDARY", 161},
    {"CLEAR", 162},
    {"SEARCH_DEPARTMENT", 163},
    {"SEARCH_CATEGORY", 164},
    {"SEARCH_STYLE", 165},
    {"TRANS_TYPE_VOID", 166},
    {"TRANS_TYPE_RETURN", 167},
    {"TRANS_TYPE_EXCHANGE", 168},
    {"QUOTATION", 169},
    {"GIFTCARD_BALANCE", 170},
    {"CLERK_SOFTLOCK", 171},
    {"CUSTOMER_VERIFICATION", 172},
    {"SUBTAX_SHIFT_ALL", 173},
    {"MESSAGE_PRESETS_1", 174},
    {"MESSAGE_PRESETS_2", 175},
    {"MESSAGE_PRESETS_3", 176},
    {"MESSAGE_PRESETS_4", 177},
    {"MESSAGE_PRESETS_5", 178},
    {"MESSAGE_PRESETS_6", 179},
    {"SEARCH_CUSTOMER_PHONE", 180},
    {"SEARCH_DESC2", 181},
    {"SEARCH_COMMENT", 182},
    {"RENTAL_CUSTOMER_CURRENT", 184},
    {"RENTAL_CUSTOMER_HISTORY", 185},
    {"VIMPORT", 190},
    {"PAID_OUT_2", 191},
    {"PAID_OUT_3", 192},
    {"PAID_OUT_4", 193},
    {"PAID_OUT_5", 194},
    {"MOD", 195},
    {"TARE_OVERRIDE", 196},
    {"DISPLAY_SYSTEM_SPECS", 197},
    {"WIC_FLAG", 198},
    {"ITEM_CORRECTION", 199},
    {"QUANTITY_ADJUST", 200},
    {"TICKET_BALANCE_CHECK", 201},
    {"PROGRAM", 202},
    {"FRONT_SCREEN", 203},
    {"SHIP_TO_ADDRESS", 204},
    {"PRINT_PACKING_SLIP", 205},
    {"REPRINT_BARCODE_PRINTER", 206},
    {"NOTES", 207},
    {"CUSTOMER_EDIT", 208},
    {"MERCURY_LOYALTY_BALANCE", 209},
    {"MERCURY_LOYALTY_ENTRY", 210},
    {"PINPAD_INIT", 211},
    {"PINPAD_BATCH_CLOSE", 212},
    {"SEARCH_VENDOR", 213},
    {"FORCED_TENDER", 214},
    {"AGE_VERIFICATION", 215},
    {"CUSTOMER_STATEMENT", 216},
    {"POSTAL_CODE", 217},
    {"CUSTOMER_NOTES", 218},
    {"Z-REPORT", 219},
    {"PRICE_ADJUST", 220},
    {"QTY_6", 221},
    {"QTY_12", 222},
    {"SEARCH_BUSINESS_NAME", 223},
    {"QUICK_ADD", 224},
    {"QUICK_EDIT", 225},
    {"CLERK_1", 226},
    {"CLERK_2", 227},
    {"CLERK_3", 228},
    {"PRINT_LABEL_CURRENT", 229},
    {"PRINT_LABEL_ALL", 230},
    {"ROA_NEGATIVE", 231},
    {"RESERVE_RENTAL", 232},
    {"APPOINTMENTS", 233},
    {"PINPAD_DEBIT_CASHBACK", 234},
    {"PINPAD_CREDIT_MANUAL", 235},
    {"PINPAD_CONFIGURE", 236},
    {"CLERK_4", 237},
    {"CLERK_5", 238},
    {"CLERK_6", 239},
    {"CLERK_7", 240},
    {"CLERK_8", 241},
    {"CLERK_9", 242},
    {"CLERK_10", 243},
    {"CLERK_11", 244},
    {"CLERK_12", 245},
    {"CLERK_13", 246},
    {"CLERK_14", 247},
    {"CLERK_15", 248},
    {"CLERK_16", 249},
    {"CLERK_17", 250},
    {"CLERK_18", 251},
    {"CLERK_19", 252},
    {"CLERK_20", 253},
    {"QUICK_POINTS", 254},
    {"PONTEL_AWARD_POINTS", 255},
    {"", -1},
}};

// One key: its virtual key, the character it types with this row's modifiers (NoCharacter for
// a key that types none), the modifiers, and its name (ASCII, at most 15 bytes, stored
// zero-padded in 16; empty for a row found by its character only).
struct KeyNameRow {
    static constexpr std::uint16_t Shift = 1;
    static constexpr std::uint16_t Control = 2;
    static constexpr std::uint16_t Alt = 4;
    // U+FFFF is no character, so no typed character ever matches it.
    static constexpr char16_t NoCharacter = 0xFFFF;
    // The virtual key of the closing row.
    static constexpr std::uint16_t End = 0xFFFF;

    std::uint16_t vk;
    char16_t character;
    std::uint16_t modifiers;
    std::string_view name;
};

// 186 keys, then the closing row (virtual key End).
inline constexpr int kKeyNameRows = 186;
inline constexpr std::size_t kKeyNameWidth = 16;

inline constexpr std::array<KeyNameRow, kKeyNameRows + 1> kKeyNames = {{
    // Named keys without modifiers.
    {0x08, u'\b', 0, "[BS]"},
    {0x09, u'\t', 0, "[TAB]"},
    {0x0C, u'\b', 0, "[CLEAR]"},
    {0x0D, u'\r', 0, "[ENTER]"},
    {0x10, KeyNameRow::NoCharacter, 0, "[SHIFT]"},
    {0x11, KeyNameRow::NoCharacter, 0, "[CTRL]"},
    {0x12, KeyNameRow::NoCharacter, 0, "[ALT]"},
    {0x13, KeyNameRow::NoCharacter, 0, "[PAUSE]"},
    {0x14, KeyNameRow::NoCharacter, 0, "[CAPS]"},
    {0x1B, KeyNameRow::NoCharacter, 0, "[ESCAPE]"},
    {0x20, u' ', 0, "[SPACE]"},
    {0x21, KeyNameRow::NoCharacter, 0, "[PGUP]"},
    {0x22, KeyNameRow::NoCharacter, 0, "[PGDN]"},
    {0x23, KeyNameRow::NoCharacter, 0, "[END]"},
    {0x24, KeyNameRow::NoCharacter, 0, "[HOME]"},
    {0x25, KeyNameRow::NoCharacter, 0, "[LEFT]"},
    {0x26, KeyNameRow::NoCharacter, 0, "[UP]"},
    {0x27, KeyNameRow::NoCharacter, 0, "[RIGHT]"},
    {0x28, KeyNameRow::NoCharacter, 0, "[DOWN]"},
    {0x29, KeyNameRow::NoCharacter, 0, "[SELECT]"},
    {0x2C, KeyNameRow::NoCharacter, 0, "[PS]"},
    {0x2D, KeyNameRow::NoCharacter, 0, "[INSERT]"},
    {0x2D, KeyNameRow::NoCharacter, 0, "[INS]"},
    {0x2E, KeyNameRow::NoCharacter, 0, "[DELETE]"},
    {0x2E, KeyNameRow::NoCharacter, 0, "[DEL]"},
    {0x2F, KeyNameRow::NoCharacter, 0, "[HELP]"},
    // The numeric pad's multiply, found by its character.
    {0x6A, u'*', 0, ""},
    // Function keys.
    {0x70, KeyNameRow::NoCharacter, 0, "F1"},
    {0x71, KeyNameRow::NoCharacter, 0, "F2"},
    {0x72, KeyNameRow::NoCharacter, 0, "F3"},
    {0x73, KeyNameRow::NoCharacter, 0, "F4"},
    {0x74, KeyNameRow::NoCharacter, 0, "F5"},
    {0x75, KeyNameRow::NoCharacter, 0, "F6"},
    {0x76, KeyNameRow::NoCharacter, 0, "F7"},
    {0x77, KeyNameRow::NoCharacter, 0, "F8"},
    {0x78, KeyNameRow::NoCharacter, 0, "F9"},
    {0x79, KeyNameRow::NoCharacter, 0, "F10"},
    {0x7A, KeyNameRow::NoCharacter, 0, "F11"},
    {0x7B, KeyNameRow::NoCharacter, 0, "F12"},
    {0x7C, KeyNameRow::NoCharacter, 0, "F13"},
    {0x7D, KeyNameRow::NoCharacter, 0, "F14"},
    {0x7E, KeyNameRow::NoCharacter, 0, "F15"},
    {0x7F, KeyNameRow::NoCharacter, 0, "F16"},
    {0x80, KeyNameRow::NoCharacter, 0, "F17"},
    {0x81, KeyNameRow::NoCharacter, 0, "F18"},
    {0x82, KeyNameRow::NoCharacter, 0, "F19"},
    {0x83, KeyNameRow::NoCharacter, 0, "F20"},
    {0x84, KeyNameRow::NoCharacter, 0, "F21"},
    {0x85, KeyNameRow::NoCharacter, 0, "F22"},
    {0x86, KeyNameRow::NoCharacter, 0, "F23"},
    {0x87, KeyNameRow::NoCharacter, 0, "F24"},
    {0x91, KeyNameRow::NoCharacter, 0, "SCROLL"},
    // Punctuation keys, each unshifted and then with Shift; found by character.
    {0xBA, u';', 0, ""},
    {0xBA, u':', KeyNameRow::Shift, ""},
    {0xBB, u'=', 0, ""},
    {0xBB, u'+', KeyNameRow::Shift, ""},
    {0xBC, u',', 0, "[COMMA]"},
    {0xBC, u'<', KeyNameRow::Shift, ""},
    {0xBD, u'-', 0, ""},
    {0xBD, u'_', KeyNameRow::Shift, ""},
    {0xBE, u'.', 0, ""},
    {0xBE, u'>', KeyNameRow::Shift, ""},
    {0xBF, u'/', 0, ""},
    {0xBF, u'?', KeyNameRow::Shift, ""},
    {0xC0, u'`', 0, ""},
    {0xC0, u'~', KeyNameRow::Shift, ""},
    {0xDB, u'[', 0, ""},
    {0xDB, u'{', KeyNameRow::Shift, ""},
    {0xDC, u'\\', 0, ""},
    {0xDC, u'|', KeyNameRow::Shift, ""},
    {0xDD, u']', 0, ""},
    {0xDD, u'}', KeyNameRow::Shift, ""},
    {0xDE, u'\'', 0, ""},
    {0xDE, u'"', KeyNameRow::Shift, ""},
    // The numeric pad's other operator keys.
    {0x6E, u'.', 0, ""},
    {0x6F, u'/', 0, ""},
    {0x6B, u'+', 0, ""},
    {0x6D, u'-', 0, ""},
    // Digit keys with Shift.
    {0x30, u')', KeyNameRow::Shift, ""},
    {0x31, u'!', KeyNameRow::Shift, ""},
    {0x32, u'@', KeyNameRow::Shift, ""},
    {0x33, u'#', KeyNameRow::Shift, ""},
    {0x34, u'$', KeyNameRow::Shift, ""},
    {0x35, u'%', KeyNameRow::Shift, ""},
    {0x36, u'^', KeyNameRow::Shift, ""},
    {0x37, u'&', KeyNameRow::Shift, ""},
    {0x38, u'*', KeyNameRow::Shift, ""},
    {0x39, u'(', KeyNameRow::Shift, ""},
    // Letter keys with Shift.
    {0x41, u'a', KeyNameRow::Shift, ""},
    {0x42, u'b', KeyNameRow::Shift, ""},
    {0x43, u'c', KeyNameRow::Shift, ""},
    {0x44, u'd', KeyNameRow::Shift, ""},
    {0x45, u'e', KeyNameRow::Shift, ""},
    {0x46, u'f', KeyNameRow::Shift, ""},
    {0x47, u'g', KeyNameRow::Shift, ""},
    {0x48, u'h', KeyNameRow::Shift, ""},
    {0x49, u'i', KeyNameRow::Shift, ""},
    {0x4A, u'j', KeyNameRow::Shift, ""},
    {0x4B, u'k', KeyNameRow::Shift, ""},
    {0x4C, u'l', KeyNameRow::Shift, ""},
    {0x4D, u'm', KeyNameRow::Shift, ""},
    {0x4E, u'n', KeyNameRow::Shift, ""},
    {0x4F, u'o', KeyNameRow::Shift, ""},
    {0x50, u'p', KeyNameRow::Shift, ""},
    {0x51, u'q', KeyNameRow::Shift, ""},
    {0x52, u'r', KeyNameRow::Shift, ""},
    {0x53, u's', KeyNameRow::Shift, ""},
    {0x54, u't', KeyNameRow::Shift, ""},
    {0x55, u'u', KeyNameRow::Shift, ""},
    {0x56, u'v', KeyNameRow::Shift, ""},
    {0x57, u'w', KeyNameRow::Shift, ""},
    {0x58, u'x', KeyNameRow::Shift, ""},
    {0x59, u'y', KeyNameRow::Shift, ""},
    {0x5A, u'z', KeyNameRow::Shift, ""},
    // Function keys with Shift.
    {0x70, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF1"},
    {0x71, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF2"},
    {0x72, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF3"},
    {0x73, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF4"},
    {0x74, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF5"},
    {0x75, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF6"},
    {0x76, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF7"},
    {0x77, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF8"},
    {0x78, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF9"},
    {0x79, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF10"},
    {0x7A, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF11"},
    {0x7B, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF12"},
    {0x7C, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF13"},
    {0x7D, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF14"},
    {0x7E, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF15"},
    {0x7F, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF16"},
    {0x80, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF17"},
    {0x81, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF18"},
    {0x82, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF19"},
    {0x83, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF20"},
    {0x84, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF21"},
    {0x85, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF22"},
    {0x86, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF23"},
    {0x87, KeyNameRow::NoCharacter, KeyNameRow::Shift, "SF24"},
    // Function keys with Control.
    {0x70, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF1"},
    {0x71, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF2"},
    {0x72, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF3"},
    {0x73, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF4"},
    {0x74, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF5"},
    {0x75, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF6"},
    {0x76, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF7"},
    {0x77, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF8"},
    {0x78, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF9"},
    {0x79, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF10"},
    {0x7A, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF11"},
    {0x7B, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF12"},
    {0x7C, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF13"},
    {0x7D, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF14"},
    {0x7E, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF15"},
    {0x7F, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF16"},
    {0x80, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF17"},
    {0x81, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF18"},
    {0x82, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF19"},
    {0x83, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF20"},
    {0x84, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF21"},
    {0x85, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF22"},
    {0x86, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF23"},
    {0x87, KeyNameRow::NoCharacter, KeyNameRow::Control, "CF24"},
    // Function keys with Alt.
    {0x70, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF1"},
    {0x71, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF2"},
    {0x72, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF3"},
    {0x73, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF4"},
    {0x74, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF5"},
    {0x75, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF6"},
    {0x76, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF7"},
    {0x77, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF8"},
    {0x78, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF9"},
    {0x79, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF10"},
    {0x7A, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF11"},
    {0x7B, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF12"},
    {0x7C, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF13"},
    {0x7D, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF14"},
    {0x7E, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF15"},
    {0x7F, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF16"},
    {0x80, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF17"},
    {0x81, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF18"},
    {0x82, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF19"},
    {0x83, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF20"},
    {0x84, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF21"},
    {0x85, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF22"},
    {0x86, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF23"},
    {0x87, KeyNameRow::NoCharacter, KeyNameRow::Alt, "AF24"},
    {KeyNameRow::End, KeyNameRow::NoCharacter, 0, ""},
}};

// The touch layout's reader (shared/screen/touch_file.h) with the two table look-ups that key
// lines use.
class TmyIniFile : public shared::TouchIniFile {
public:
    using shared::TouchIniFile::TouchIniFile;

    // The number of the first function whose name equals `name` byte for byte (case counts);
    // 0, which no key or dispatcher case uses, when none does.
    static int FunctionNumber(std::string_view name);
    // The key code of a virtual key and modifier bits (KeyNameRow::Shift, Control, Alt):
    // vk + 0x2000 x modifiers; 0 for a virtual key above 255 (a negative one included, as
    // virtual keys are unsigned 16-bit values).
    static int KeyCode(int vk, int modifiers);
};

// The key code of the first key whose name equals `text` exactly (case counts), 0 when none
// does. Rows without a name are found by character only, so "" gives 0.
int KeyCodeByName(std::string_view text);

// The key code of the first key whose character is `ch` (a Unicode code point); a character
// that no row has is its own code, as upper-case letters and digits are their own virtual keys
// ("A" gives 0x41, "a" gives Shift with 0x41).
int KeyCodeByCharacter(char32_t ch);

} // namespace reg
