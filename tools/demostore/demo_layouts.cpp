// The demo terminals' key, touch and screen layouts (see demo_layouts.h).
#include "demo_layouts.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "register/core/function_names.h"
#include "register/core/keyboard_record.h"
#include "register/keys/preset_keys.h"
#include "register/signin/key_table.h"

namespace demostore {
namespace {

namespace vk = platform::ui::vk;
namespace shift = platform::ui::shift;

// Adds the slash unconditionally, so `directory` is expected without a trailing one: "term" and
// "touch.ini" give "term/touch.ini".
std::string join(const std::string& directory, const char* name) {
    return directory + "/" + name;
}

// The touch layout: the main screen's touch menu, a numeric pad beside the keys of a sale.
// Key lines: column, row, action, caption, colour, width, height, font, size, font colour,
// alignment (grid units of SIZE, plus MARGIN).
constexpr int kTouchMargin = 2;

// Opens the PANEL_MAINMENU section and leaves it open: touch_layout has to append KEYCOUNT and the
// key lines straight after it, before another section starts. The cell size is the one
// demo_touch_key_centre uses, so the drawn keys and the computed centres move together when it
// changes.
std::string touch_layout_head() {
    return "[PANEL_MAINMENU]\r\nSIZE=" + std::to_string(kTouchCellWidth) + "," + std::to_string(kTouchCellHeight) +
           "\r\nMARGIN=" + std::to_string(kTouchMargin) + "\r\n";
}

// The numeric pad in the first three columns of rows 0 to 3.
struct DemoPadKey {
    // Grid cell counted from zero, not pixels; the SIZE line of the section scales it.
    int column, row;
    // Either the character to type or a named key in square brackets, such as [BS]. It goes into a
    // comma-separated line as it stands, so it can't hold a comma.
    const char* action;
    const char* caption;
};

// These twelve keys are written first and so become KEY01 to KEY12; the keys of demo_touch_keys
// follow from KEY13. They fill columns 0 to 2 of rows 0 to 3, cells that demo_touch_keys leaves
// free.
const DemoPadKey kPadKeys[] = {
    {0, 0, "7", "7"}, {1, 0, "8", "8"}, {2, 0, "9", "9"},       {0, 1, "4", "4"},
    {1, 1, "5", "5"}, {2, 1, "6", "6"}, {0, 2, "1", "1"},       {1, 2, "2", "2"},
    {2, 2, "3", "3"}, {0, 3, "0", "0"}, {1, 3, "[BS]", "<-"},   {2, 3, "[ENTER]", "ENTER"},
};

// One touch key line: `column`, `row`, the action, the caption, the colour and the font.
std::string touch_key_line(int number, int column, int row, const std::string& action, const char* caption,
                           const char* colour, int size) {
    // Key names have at least two digits: 7 gives KEY07 and 13 gives KEY13. Nothing is quoted or
    // escaped in the line, so a comma in the action or caption would shift the fields after it.
    // Each key is one cell wide and one high, which demo_touch_key_centre relies on.
    const std::string name = (number < 10 ? "KEY0" : "KEY") + std::to_string(number);
    return name + "=" + std::to_string(column) + "," + std::to_string(row) + "," + action + "," +
           caption + "," + colour + ",1,1,DejaVu Sans," + std::to_string(size) + ",BLACK,C\r\n";
}

// The touch keys of the "Find Order" prompt of a layaway (section FIND_LAYAWAY) or of a special
// order (FIND_SPECIAL_ORDER), shown over the touch menu while the prompt is open: the numeric
// pad with a decimal point, and keys that send the keys the prompt ends on.
std::string order_prompt_keypad(const char* section, bool special) {
    // Differs from kPadKeys in the bottom row: the decimal point takes the place of [BS], and [BS]
    // that of [ENTER]. The Enter key isn't lost, as the FIND key of demo_order_prompt_keys sends
    // it.
    static const DemoPadKey kOrderPad[] = {
        {0, 0, "7", "7"}, {1, 0, "8", "8"}, {2, 0, "9", "9"}, {0, 1, "4", "4"},    {1, 1, "5", "5"},
        {2, 1, "6", "6"}, {0, 2, "1", "1"}, {1, 2, "2", "2"}, {2, 2, "3", "3"},    {0, 3, "0", "0"},
        {1, 3, ".", "."}, {2, 3, "[BS]", "<-"},
    };
    // The key lines are collected before the section header is built, because KEYCOUNT comes ahead
    // of them in the file but is known only once the loops have run.
    std::string keys;
    int number = 0;
    // A caption of one character takes font size 14 and a longer one 11. Looking at caption[1] is
    // enough: for "7" it is the terminating zero, for "<-" the second character. It needs captions
    // that aren't empty.
    for (const DemoPadKey& k : kOrderPad)
        keys += touch_key_line(++number, k.column, k.row, k.action, k.caption, "WHITE", k.caption[1] ? 11 : 14);
    // Numbering carries on from the pad, so the first of these keys is KEY13. A layaway section
    // ends with 20 keys and a special order section with 21, the extra one being ACTIVATE.
    for (const DemoOrderPromptKey& k : demo_order_prompt_keys()) {
        // Skipping comes before `number` is raised, so the key numbers have no gap and KEYCOUNT
        // stays right. It also has to come before the action is chosen: a special-only entry has
        // neither a common action nor a layaway action, and a std::string can't be built from a
        // null pointer.
        if (k.special_only && !special) continue;
        // A common action wins; otherwise the kind of order decides. PAYMENT has no common action,
        // so it sends [CTRL]p for a layaway and [CTRL]o for a special order, while FIND sends
        // [ENTER] for both.
        const std::string action = k.action ? k.action : special ? k.special_action : k.layaway_action;
        keys += touch_key_line(++number, k.column, k.row, action, k.caption, k.colour, 7);
    }
    return "[" + std::string(section) + "]\r\nSIZE=" + std::to_string(kTouchCellWidth) + "," +
           std::to_string(kTouchCellHeight) + "\r\nMARGIN=" + std::to_string(kTouchMargin) + "\r\nKEYCOUNT=" +
           std::to_string(number) + "\r\n" + keys;
}

// Builds the whole text of touch.ini: the main menu's section, then one prompt section for
// layaways and one for special orders. Key numbers start again at 1 in each section. The main menu
// has 42 keys, 12 from the pad and 30 from demo_touch_keys.
std::string touch_layout() {
    std::string keys;
    int number = 0;
    for (const DemoPadKey& k : kPadKeys)
        keys += touch_key_line(++number, k.column, k.row, k.action, k.caption, "WHITE", k.caption[1] ? 11 : 14);
    for (const DemoTouchKey& k : demo_touch_keys()) {
        // A caption line of more than six letters takes the smaller font to fit the key.
        std::size_t longest = 0;
        // A bar in a caption breaks it into lines, and the width of a key is set by the longest
        // line, not the whole caption. "VOID|LINE" counts as 4 and gets font size 8; "SUBTOTAL"
        // counts as 8 and gets 7. Spaces count too, so "NO SALE" is 7 long and takes the smaller
        // size.
        for (std::string_view rest = k.caption; !rest.empty();) {
            // Without a bar this is npos; substr(0, npos) then gives all that is left, so the last
            // line is measured as well.
            const std::size_t bar = rest.find('|');
            longest = std::max(longest, rest.substr(0, bar).size());
            // After the last line `rest` has to be set to an empty view by hand: npos + 1 wraps
            // round to 0, and substr(0) would return the same text and keep the loop going for
            // ever.
            rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        }
        // The key names its register function, as in "MULTIPLY[FUNC]", instead of a key to press.
        // A touch key therefore needs no keyboard binding: QUICK_ADD is on the touch menu but has
        // no entry in demo_function_keys.
        keys += touch_key_line(++number, k.column, k.row, std::string(k.function) + "[FUNC]", k.caption, k.colour,
                               longest > 6 ? 7 : 8);
    }
    // KEYCOUNT and the keys have to follow the head directly, since they belong to the section it
    // opened. The prompt sections bring their own headers and so can come only after the last main
    // menu key.
    return touch_layout_head() + "KEYCOUNT=" + std::to_string(number) + "\r\n" + keys +
           order_prompt_keypad("FIND_LAYAWAY", false) + order_prompt_keypad("FIND_SPECIAL_ORDER", true);
}

// The screen layout of a 1024 x 768 screen: the entry line across the top, the receipt on
// the left with the customer panel and picture under it, the total, item count, sale
// information, summary and touch keys on the right.
struct LayoutValue {
    // The section and key are written as they stand by write_demo_layouts, in the order of the
    // table.
    const char* section;
    const char* key;
    const char* value; // nullptr: the touch menu's place (kTouchMenuLeft, kTouchMenuTop)
};

// Panels are placed by hand with gaps of 4 pixels, so resizing one means moving its neighbours.
// The receipt ends at 72 + 500 = 572 and the customer panel starts at 576; that panel and the
// picture end at 428 + 136 = 564, level with the receipt's 4 + 560. The right-hand column ends at
// 572 + 444 = 1016, as the entry line does. The drawer warning is centred: (1024 - 500) / 2 = 262
// and (768 - 150) / 2 = 309.
const LayoutValue kScreenLayout[] = {
    {"MAIN_FORM", "COLOR", "SILVER"},
    {"MAIN_FORM", "FONT", "DejaVu Sans,10"},

    {"PANEL_ENTRY", "COLOR", "WHITE"},
    {"PANEL_ENTRY", "BORDER", "LINE"},
    {"PANEL_ENTRY", "LEFT", "4"},
    {"PANEL_ENTRY", "TOP", "4"},
    {"PANEL_ENTRY", "WIDTH", "1012"},
    {"PANEL_ENTRY", "HEIGHT", "64"},
    {"PANEL_ENTRY", "FONT", "DejaVu Sans,14,Bold"},
    {"PANEL_ENTRY", "FONTCOLOR", "BLACK"},

    {"PANEL_RECEIPT", "COLOR", "WHITE"},
    {"PANEL_RECEIPT", "BORDER", "LINE"},
    {"PANEL_RECEIPT", "LEFT", "4"},
    {"PANEL_RECEIPT", "TOP", "72"},
    {"PANEL_RECEIPT", "WIDTH", "560"},
    {"PANEL_RECEIPT", "HEIGHT", "500"},
    {"PANEL_RECEIPT", "FONT", "DejaVu Sans Mono,12"},
    {"PANEL_RECEIPT", "FONTCOLOR", "BLACK"},
    {"PANEL_RECEIPT", "LEFT_COLUMN_CHARACTER_WIDTH", "34"},
    {"PANEL_RECEIPT", "RIGHT_COLUMN_CHARACTER_WIDTH", "10"},
    {"PANEL_RECEIPT", "SELECTED", "WHITE,NAVY"},
    {"PANEL_RECEIPT", "NEGATIVE", "MAROON"},

    {"PANEL_TOTAL", "VISIBLE", "YES"},
    {"PANEL_TOTAL", "COLOR", "NAVY"},
    {"PANEL_TOTAL", "BORDER", "LINE"},
    {"PANEL_TOTAL", "LEFT", "572"},
    {"PANEL_TOTAL", "TOP", "72"},
    {"PANEL_TOTAL", "WIDTH", "444"},
    {"PANEL_TOTAL", "HEIGHT", "56"},
    {"PANEL_TOTAL", "FONT", "DejaVu Sans,12,Bold"},
    {"PANEL_TOTAL", "FONTCOLOR", "WHITE"},
    {"PANEL_TOTAL", "TOP_MARGIN", "10"},
    {"PANEL_TOTAL", "LEFT_MARGIN", "10"},
    {"PANEL_TOTAL", "RIGHT_MARGIN", "10"},

    {"PANEL_ITEMCOUNT", "VISIBLE", "YES"},
    {"PANEL_ITEMCOUNT", "COLOR", "WHITE"},
    {"PANEL_ITEMCOUNT", "BORDER", "LINE"},
    {"PANEL_ITEMCOUNT", "LEFT", "572"},
    {"PANEL_ITEMCOUNT", "TOP", "132"},
    {"PANEL_ITEMCOUNT", "WIDTH", "444"},
    {"PANEL_ITEMCOUNT", "HEIGHT", "50"},
    {"PANEL_ITEMCOUNT", "FONT", "DejaVu Sans,12"},
    {"PANEL_ITEMCOUNT", "FONTCOLOR", "BLACK"},

    {"PANEL_TRANS_INFO", "VISIBLE", "YES"},
    {"PANEL_TRANS_INFO", "COLOR", "WHITE"},
    {"PANEL_TRANS_INFO", "BORDER", "LINE"},
    {"PANEL_TRANS_INFO", "LEFT", "572"},
    {"PANEL_TRANS_INFO", "TOP", "186"},
    {"PANEL_TRANS_INFO", "WIDTH", "444"},
    {"PANEL_TRANS_INFO", "HEIGHT", "100"},
    {"PANEL_TRANS_INFO", "FONT", "DejaVu Sans,10"},
    {"PANEL_TRANS_INFO", "FONTCOLOR", "BLACK"},
    {"PANEL_TRANS_INFO", "RIGHT_COLUMN_WIDTH", "220"},

    {"PANEL_SUMMARY", "VISIBLE", "YES"},
    {"PANEL_SUMMARY", "COLOR", "WHITE"},
    {"PANEL_SUMMARY", "BORDER", "LINE"},
    {"PANEL_SUMMARY", "LEFT", "572"},
    {"PANEL_SUMMARY", "TOP", "290"},
    {"PANEL_SUMMARY", "WIDTH", "444"},
    {"PANEL_SUMMARY", "HEIGHT", "110"},
    {"PANEL_SUMMARY", "FONT", "DejaVu Sans,10"},
    {"PANEL_SUMMARY", "FONTCOLOR", "BLACK"},
    {"PANEL_SUMMARY", "RIGHT_COLUMN_WIDTH", "150"},

    // The sale's customer under the receipt: name, address, status, balance, limit, points,
    // price type and e-mail, with the customer's picture beside them.
    {"PANEL_ACCOUNT_INFO", "VISIBLE", "YES"},
    {"PANEL_ACCOUNT_INFO", "COLOR", "WHITE"},
    {"PANEL_ACCOUNT_INFO", "BORDER", "LINE"},
    {"PANEL_ACCOUNT_INFO", "LEFT", "4"},
    {"PANEL_ACCOUNT_INFO", "TOP", "576"},
    {"PANEL_ACCOUNT_INFO", "WIDTH", "420"},
    {"PANEL_ACCOUNT_INFO", "HEIGHT", "168"},
    {"PANEL_ACCOUNT_INFO", "FONT", "DejaVu Sans,9"},
    {"PANEL_ACCOUNT_INFO", "FONTCOLOR", "BLACK"},
    {"PANEL_ACCOUNT_INFO", "TOP_MARGIN", "4"},
    {"PANEL_ACCOUNT_INFO", "RIGHT_MARGIN", "6"},

    {"PANEL_CUSTOMER_IMAGE", "VISIBLE", "YES"},
    {"PANEL_CUSTOMER_IMAGE", "COLOR", "WHITE"},
    {"PANEL_CUSTOMER_IMAGE", "BORDER", "LINE"},
    {"PANEL_CUSTOMER_IMAGE", "LEFT", "428"},
    {"PANEL_CUSTOMER_IMAGE", "TOP", "576"},
    {"PANEL_CUSTOMER_IMAGE", "WIDTH", "136"},
    {"PANEL_CUSTOMER_IMAGE", "HEIGHT", "168"},

    {"PANEL_MAINMENU", "VISIBLE", "YES"},
    {"PANEL_MAINMENU", "COLOR", "SILVER"},
    {"PANEL_MAINMENU", "LEFT", nullptr},
    {"PANEL_MAINMENU", "TOP", nullptr},
    {"PANEL_MAINMENU", "WIDTH", "444"},
    {"PANEL_MAINMENU", "HEIGHT", "342"},
    {"PANEL_MAINMENU", "FONT", "DejaVu Sans,10"},

    // The window that holds the register while the cash drawer stays open (the terminal's
    // compulsory drawer close): its text in large black letters on yellow, over the middle of
    // the screen.
    {"PANEL_DRAWER_OPEN_WARNING", "LEFT", "262"},
    {"PANEL_DRAWER_OPEN_WARNING", "TOP", "309"},
    {"PANEL_DRAWER_OPEN_WARNING", "WIDTH", "500"},
    {"PANEL_DRAWER_OPEN_WARNING", "HEIGHT", "150"},
    {"PANEL_DRAWER_OPEN_WARNING", "COLOR", "YELLOW"},
    {"PANEL_DRAWER_OPEN_WARNING", "FONT", "DejaVu Sans,20,Bold"},
    {"PANEL_DRAWER_OPEN_WARNING", "FONTCOLOR", "BLACK"},
};

} // namespace

// The keyboard bindings, built on the first call and shared by reference afterwards. No key and
// shift pair occurs twice, and a new entry should keep it so, as one key can't stand for two
// functions. Each function name has to be one the register knows and can place on a keyboard, or
// fill_demo_keyboard throws. Letter keys are given as capital character literals. Some bindings
// are repeated as text in demo_order_prompt_keys and have to be changed there as well.
const std::vector<DemoFunctionKey>& demo_function_keys() {
    static const std::vector<DemoFunctionKey> keys = {
        {"MULTIPLY", vk::F1, shift::None, "F1", "quantity: type the quantity, F1, then the item code"},
        {"VOID_LINE", vk::F2, shift::None, "F2", "void the selected line"},
        {"PRICE_OVERRIDE", vk::F2, shift::Shift, "Shift+F2",
         "price override of the selected line: type the new price first, or it is asked for"},
        {"VOID_SALE", vk::F3, shift::None, "F3", "void the whole sale"},
        {"SUBTOTAL", vk::F4, shift::None, "F4", "subtotal"},
        {"TENDER_1", vk::F5, shift::None, "F5",
         "cash (type the amount first, or nothing for the exact amount)"},
        {"TENDER_2", vk::F6, shift::None, "F6", "cheque"},
        {"TENDER_3", vk::F7, shift::None, "F7", "card"},
        {"CREDIT_CARD", vk::F7, shift::Shift, "Shift+F7", "card by card number"},
        {"TENDER_5", vk::F5, shift::Shift, "Shift+F5", "house gift card (the card number is asked for)"},
        {"TENDER_6", vk::F6, shift::Shift, "Shift+F6", "charge to the customer's account"},
        {"CUSTOMER_DATA", vk::F4, shift::Shift, "Shift+F4", "customer: the customer code is asked for"},
        {"PARK_SALE", vk::F8, shift::None, "F8", "park the sale"},
        {"PREVIOUS_SALE", vk::F9, shift::None, "F9", "recall a parked sale (the next older one)"},
        {"NEXT_SALE", vk::F9, shift::Shift, "Shift+F9", "recall the next newer parked sale"},
        {"NO_SALE", vk::F10, shift::None, "F10", "no sale (opens the drawer)"},
        {"CLEAR", vk::F11, shift::None, "F11", "clear the entry line"},
        {"CHANGE_CLERK", vk::F12, shift::None, "F12", "clerk sign-out: another clerk signs in"},
        {"CHANGE_CASHIER", vk::F1, shift::Shift, "Shift+F1", "cashier sign-out: another cashier signs in"},
        {"LINE_DISCOUNT", vk::F1, shift::Ctrl, "Ctrl+F1",
         "discount on the selected line: type $ and the amount first (e.g. $1.00), or the percentage"},
        {"SUBTOTAL_DISCOUNT", vk::F2, shift::Ctrl, "Ctrl+F2",
         "discount on the sale: type $ and the amount first, or the percentage"},
        {"COUPON_1", vk::F3, shift::Ctrl, "Ctrl+F3", "store coupon: type the amount first, or it is asked for"},
        {"REFUND", vk::F4, shift::Ctrl, "Ctrl+F4", "refund: the next item rung is taken back"},
        {"ENQUIRY", vk::F5, shift::Ctrl, "Ctrl+F5", "price inquiry: type the item code first"},
        {"LAYAWAY_CREATE", vk::F6, shift::Ctrl, "Ctrl+F6", "make the sale a layaway (a customer is asked for)"},
        {"SPECIAL_ORDER_CREATE", vk::F7, shift::Ctrl, "Ctrl+F7",
         "make the sale a special order (a customer is asked for)"},
        {"REPRINT_PRIMARY", vk::F8, shift::Ctrl, "Ctrl+F8", "reprint the last receipt"},
        {"PRINT_SUMMARY", vk::F9, shift::Ctrl, "Ctrl+F9", "print the terminal summary"},
        {"SCALE", vk::F10, shift::Ctrl, "Ctrl+F10",
         "weight for the next item: read from the scale, or type the weight first"},
        // The layaways and special orders: at the entry prompt the menus and the searches; in
        // the "Find Order" prompt of an order on the screen its payment, cancellation,
        // activation and menu. Ctrl with a letter that types nothing and that the entry line
        // does not take for editing itself.
        {"LAYAWAY_MENUS", 'L', shift::Ctrl, "Ctrl+L",
         "layaway menu: find a layaway or make one; on a layaway's \"Find Order\" prompt, its payment and "
         "cancel menu"},
        {"LAYAWAY_PAYMENT", 'P', shift::Ctrl, "Ctrl+P",
         "on a layaway's \"Find Order\" prompt: a payment of the amount typed first (or asked for)"},
        {"LAYAWAY_CANCEL", 'Q', shift::Ctrl, "Ctrl+Q", "on a layaway's \"Find Order\" prompt: cancel the layaway"},
        {"LAYAWAY_SEARCH_ORDER_NUM", 'N', shift::Ctrl, "Ctrl+N", "find a layaway by its order number"},
        {"LAYAWAY_SEARCH_CUST_CODE", 'B', shift::Ctrl, "Ctrl+B", "find a layaway by its customer's code"},
        {"LAYAWAY_SEARCH_CUST_NAME", 'F', shift::Ctrl, "Ctrl+F", "find a layaway by its customer's name"},
        {"SPECIAL_MENUS", 'S', shift::Ctrl, "Ctrl+S",
         "special order menu: find a special order or make one; on a special order's \"Find Order\" prompt, "
         "its payment, activate and cancel menu"},
        {"SPECIAL_ORDER_PAYMENT", 'O', shift::Ctrl, "Ctrl+O",
         "on a special order's \"Find Order\" prompt: a payment of the amount typed first (or asked for)"},
        {"SPECIAL_ORDER_ACTIVATE", 'G', shift::Ctrl, "Ctrl+G",
         "on a special order's \"Find Order\" prompt: activate it (it becomes a sale to finish)"},
        {"SPECIAL_ORDER_CANCEL", 'W', shift::Ctrl, "Ctrl+W",
         "on a special order's \"Find Order\" prompt: cancel the special order"},
        {"SEARCH_ORDER_NUM", 'R', shift::Ctrl, "Ctrl+R", "find a special order by its order number"},
        {"SEARCH_CUSTOMER_CODE", 'T', shift::Ctrl, "Ctrl+T", "find a special order by its customer's code"},
        {"SEARCH_CUSTOMER_NAME", 'M', shift::Ctrl, "Ctrl+M", "find a special order by its customer's name"},
    };
    return keys;
}

// The keys around the numeric pad, built once and shared by reference. With the pad they fill each
// cell of a grid of 7 columns and 6 rows exactly once: 16 keys in columns 3 to 6 beside the pad
// and 14 in rows 4 and 5 below it. A further key needs a new row or column, and the PANEL_MAINMENU
// size in kScreenLayout has to leave room for it. A bar in a caption starts a new line.
const std::vector<DemoTouchKey>& demo_touch_keys() {
    static const std::vector<DemoTouchKey> keys = {
        {3, 0, "MULTIPLY", "QTY X", "AQUA", "quantity"},
        {3, 1, "CLEAR", "CLEAR", "AQUA", "clear the entry line"},
        {3, 2, "PARK_SALE", "PARK", "AQUA", "park the sale"},
        {3, 3, "PREVIOUS_SALE", "RECALL", "AQUA", "recall a parked sale"},
        {4, 0, "VOID_LINE", "VOID|LINE", "YELLOW", "void the selected line"},
        {4, 1, "VOID_SALE", "VOID|SALE", "YELLOW", "void the whole sale"},
        {4, 2, "NO_SALE", "NO SALE", "YELLOW", "no sale"},
        {4, 3, "CHANGE_CLERK", "CLERK", "YELLOW", "clerk sign-out"},
        {5, 0, "SUBTOTAL", "SUBTOTAL", "LIME", "subtotal"},
        {5, 1, "TENDER_1", "CASH", "LIME", "cash"},
        {5, 2, "TENDER_2", "CHEQUE", "LIME", "cheque"},
        {5, 3, "TENDER_3", "CARD", "LIME", "card"},
        {6, 0, "CUSTOMER_DATA", "CUSTOMER", "AQUA", "customer: look one up by code, or add one"},
        {6, 1, "LINE_DISCOUNT", "LINE|DISC", "FUCHSIA", "discount on the selected line"},
        {6, 2, "SUBTOTAL_DISCOUNT", "SALE|DISC", "FUCHSIA", "discount on the sale"},
        {6, 3, "COUPON_1", "COUPON", "FUCHSIA", "store coupon"},
        {0, 4, "REFUND", "REFUND", "YELLOW", "refund the next item"},
        {1, 4, "ENQUIRY", "PRICE|CHECK", "YELLOW", "price inquiry"},
        {2, 4, "QUICK_ADD", "QUICK|ADD", "YELLOW", "quick add an item"},
        {3, 4, "LAYAWAY_CREATE", "LAYAWAY", "AQUA", "make the sale a layaway"},
        {4, 4, "SPECIAL_ORDER_CREATE", "SPECIAL|ORDER", "AQUA", "make the sale a special order"},
        {0, 5, "LAYAWAY_MENUS", "LAYAWAY|MENU", "AQUA", "layaway menu: find a layaway or make one"},
        {1, 5, "LAYAWAY_SEARCH_ORDER_NUM", "LAYAWAY|BY #", "AQUA", "find a layaway by its order number"},
        {2, 5, "LAYAWAY_SEARCH_CUST_CODE", "LAYAWAY|BY CUST", "AQUA", "find a layaway by its customer's code"},
        {3, 5, "LAYAWAY_SEARCH_CUST_NAME", "LAYAWAY|BY NAME", "AQUA", "find a layaway by its customer's name"},
        {4, 5, "SPECIAL_MENUS", "SPECIAL|MENU", "AQUA", "special order menu: find a special order or make one"},
        {5, 5, "SEARCH_ORDER_NUM", "SPECIAL|BY #", "AQUA", "find a special order by its order number"},
        {6, 5, "SEARCH_CUSTOMER_CODE", "SPECIAL|BY CUST", "AQUA", "find a special order by its customer's code"},
        {5, 4, "REPRINT_PRIMARY", "REPRINT", "WHITE", "reprint the last receipt"},
        {6, 4, "PRINT_SUMMARY", "SUMMARY", "WHITE", "print the terminal summary"},
    };
    return keys;
}

// An entry has either one action for both prompts or, with that null, an action for each kind of
// order. Only an entry marked special-only may leave the layaway action null, because
// order_prompt_keypad skips it for layaways. The keys sit in columns 3 to 5, clear of the prompt's
// own numeric pad. REPRINT sends Ctrl+F8, the key demo_function_keys gives to REPRINT_PRIMARY.
const std::vector<DemoOrderPromptKey>& demo_order_prompt_keys() {
    // The layaway keys are the keyboard's Ctrl+P, Ctrl+Q and Ctrl+L, the special order's Ctrl+O,
    // Ctrl+W, Ctrl+S and Ctrl+G (see demo_function_keys).
    static const std::vector<DemoOrderPromptKey> keys = {
        {3, 0, "[PGUP]", nullptr, nullptr, false, "PAGE|UP", "AQUA", "the order before"},
        {3, 1, "[PGDN]", nullptr, nullptr, false, "PAGE|DOWN", "AQUA", "the order after"},
        {3, 2, "[ENTER]", nullptr, nullptr, false, "FIND", "AQUA", "find the order number typed"},
        {3, 3, "[ESCAPE]", nullptr, nullptr, false, "DONE", "AQUA", "leave the orders"},
        {4, 0, nullptr, "[CTRL]p", "[CTRL]o", false, "PAYMENT", "LIME", "a payment of the amount typed"},
        {4, 1, nullptr, "[CTRL]q", "[CTRL]w", false, "CANCEL|ORDER", "YELLOW", "cancel the order"},
        {4, 2, nullptr, "[CTRL]l", "[CTRL]s", false, "ORDER|MENU", "AQUA", "the order's payment menu"},
        {4, 3, "[CTRL]F8", nullptr, nullptr, false, "REPRINT", "WHITE", "print the order again"},
        {5, 0, nullptr, nullptr, "[CTRL]g", true, "ACTIVATE", "LIME", "activate the special order"},
    };
    return keys;
}

// Gives the middle of a key in the same coordinates as kTouchMenuLeft and kTouchMenuTop, which
// write_demo_layouts also writes as the menu's place. A key in column 3, row 0 lies three and a
// half cells to the right of the menu's left edge and half a cell below its top. The half cell is
// right only while keys are one cell in size; an odd cell size rounds down.
TouchKeyCentre demo_touch_key_centre(const DemoTouchKey& key) {
    return {kTouchMenuLeft + key.column * kTouchCellWidth + kTouchCellWidth / 2,
            kTouchMenuTop + key.row * kTouchCellHeight + kTouchCellHeight / 2};
}

// fill_demo_keyboard stores the result of this same call, so a caller passing the key and shift
// state of a DemoFunctionKey gets the code that the keyboard record holds for it, before that is
// cut to 16 bits.
int demo_key_code(int vk_key, platform::ui::ShiftState state) {
    return reg::TranslateKey(vk_key, state, false);
}

// Replaces whatever the record held: it is cleared first, then gets the key codes and after them
// the two discount limits. If a function can't be placed, the exception leaves the record cleared
// and only partly filled, so the caller shouldn't use it.
void fill_demo_keyboard(reg::KeyboardRecord& record) {
    record.Clear();
    for (const DemoFunctionKey& key : demo_function_keys()) {
        const int function = reg::TmyIniFile::FunctionNumber(key.function);
        const std::size_t position = reg::KeyboardRecord::FunctionKeyPos(function);
        // Zero stands for failure in both results: a name without a function number, or a function
        // without a place in the record. Stopping here turns a misspelt name in demo_function_keys
        // into an error that names it, where going on would write a key code at position 0.
        if (function == 0 || position == 0)
            throw platform::Error(std::string("the demo key layout names the function ") + key.function +
                                  ", which has no keyboard key");
        // The record is indexed by function and holds the key code, not the other way round. The
        // code has to fit in 16 bits, as the cast drops anything above.
        record.SetU16At(position, static_cast<std::uint16_t>(demo_key_code(key.vk, key.shift)));
    }
    // The clerk's discounts need a supervisor above their limits: the layout's limit table
    // starts with the line discount's and the subtotal discount's.
    const auto set_limit = [&record](int slot, double limit) {
        // The limit goes into the record as the raw bytes of a double, but the record is written
        // here in 16-bit units, so the eight bytes are passed on as four pairs.
        std::uint8_t raw[sizeof limit];
        // memcpy reads the bytes of the double without breaking the aliasing rules, as a cast to a
        // pointer to 16-bit values would.
        std::memcpy(raw, &limit, sizeof limit);
        // Positions count bytes, hence the step of 2. The lower byte of each pair comes first: for
        // 1.0 on a little-endian machine the last pair is F0 and 3F, which makes 0x3FF0 at offset
        // 6.
        for (std::size_t i = 0; i < sizeof raw; i += 2)
            record.SetU16At(reg::FunctionLimitPos(slot) + i,
                            static_cast<std::uint16_t>(raw[i] | (raw[i + 1] << 8)));
    };
    set_limit(0, kDemoLineDiscountLimit);
    set_limit(1, kDemoSubtotalDiscountLimit);
}

// Writes three files into the terminal's folder `term`: the keyboard record, touch.ini and
// tillpoint.INI. The keyboard is filled before the first write, so a bad function name throws
// before any of them is touched. A failure later on can leave the earlier files written.
void write_demo_layouts(const std::string& term) {
    // keybdtag.dat holds the record's first 8610 bytes.
    reg::KeyboardRecord keyboard;
    fill_demo_keyboard(keyboard);
    // Only the leading part of the record belongs in the file, so kKeyboardFileBytes must not
    // exceed the record's size.
    const auto bytes = keyboard.bytes().first(reg::kKeyboardFileBytes);
    // The view is given its length because the record is binary: zero bytes in it must not end the
    // text early.
    platform::fs::write_file(join(term, reg::kKeyboardFileName),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    platform::fs::write_file(join(term, "touch.ini"), touch_layout());

    platform::IniFile ini(join(term, "tillpoint.INI"));
    // A null value means a coordinate of the touch menu, taken from the constants so that the
    // table can't disagree with demo_touch_key_centre. Any key but LEFT gets the top coordinate,
    // so null suits only LEFT and TOP.
    for (const LayoutValue& value : kScreenLayout) {
        // The touch menu's place is the one the keys' centres are worked out from.
        const std::string text = value.value ? value.value
                                 : std::string_view(value.key) == "LEFT" ? std::to_string(kTouchMenuLeft)
                                                                         : std::to_string(kTouchMenuTop);
        ini.WriteString(value.section, value.key, text);
    }
}

} // namespace demostore
