// The demo terminals' key, touch and screen layouts (see demo_layouts.h).
#include "demo_layouts.h"

#include <string_view>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "register/core/function_names.h"
#include "register/core/keyboard_record.h"
#include "register/signin/key_table.h"

namespace demostore {
namespace {

namespace vk = platform::ui::vk;
namespace shift = platform::ui::shift;

std::string join(const std::string& directory, const char* name) {
    return directory + "/" + name;
}

// The touch layout: the main screen's touch menu, a numeric pad beside the keys of a sale.
// Key lines: column, row, action, caption, colour, width, height, font, size, font colour,
// alignment (grid units of SIZE, plus MARGIN).
constexpr std::string_view kTouchLayout =
    "[PANEL_MAINMENU]\r\n"
    "KEYCOUNT=24\r\n"
    "SIZE=74,54\r\n"
    "MARGIN=2\r\n"
    "KEY01=0,0,7,7,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY02=1,0,8,8,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY03=2,0,9,9,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY04=0,1,4,4,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY05=1,1,5,5,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY06=2,1,6,6,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY07=0,2,1,1,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY08=1,2,2,2,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY09=2,2,3,3,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY10=0,3,0,0,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY11=1,3,[BS],<-,WHITE,1,1,DejaVu Sans,14,BLACK,C\r\n"
    "KEY12=2,3,[ENTER],ENTER,WHITE,1,1,DejaVu Sans,11,BLACK,C\r\n"
    "KEY13=3,0,MULTIPLY[FUNC],QTY X,AQUA,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY14=3,1,CLEAR[FUNC],CLEAR,AQUA,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY15=3,2,PARK_SALE[FUNC],PARK,AQUA,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY16=3,3,PREVIOUS_SALE[FUNC],RECALL,AQUA,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY17=4,0,VOID_LINE[FUNC],VOID|LINE,YELLOW,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY18=4,1,VOID_SALE[FUNC],VOID|SALE,YELLOW,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY19=4,2,NO_SALE[FUNC],NO SALE,YELLOW,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY20=4,3,CHANGE_CLERK[FUNC],CLERK,YELLOW,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY21=5,0,SUBTOTAL[FUNC],SUBTOTAL,LIME,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY22=5,1,TENDER_1[FUNC],CASH,LIME,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY23=5,2,TENDER_2[FUNC],CHEQUE,LIME,1,1,DejaVu Sans,9,BLACK,C\r\n"
    "KEY24=5,3,TENDER_3[FUNC],CARD,LIME,1,1,DejaVu Sans,9,BLACK,C\r\n";

// The screen layout of a 1024 x 768 screen: the entry line across the top, the receipt on
// the left, the total, item count, sale information, summary and touch keys on the right.
struct LayoutValue {
    const char* section;
    const char* key;
    const char* value;
};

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
    {"PANEL_RECEIPT", "HEIGHT", "620"},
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
    {"PANEL_SUMMARY", "HEIGHT", "170"},
    {"PANEL_SUMMARY", "FONT", "DejaVu Sans,10"},
    {"PANEL_SUMMARY", "FONTCOLOR", "BLACK"},
    {"PANEL_SUMMARY", "RIGHT_COLUMN_WIDTH", "150"},

    {"PANEL_MAINMENU", "VISIBLE", "YES"},
    {"PANEL_MAINMENU", "COLOR", "SILVER"},
    {"PANEL_MAINMENU", "LEFT", "572"},
    {"PANEL_MAINMENU", "TOP", "464"},
    {"PANEL_MAINMENU", "WIDTH", "444"},
    {"PANEL_MAINMENU", "HEIGHT", "228"},
    {"PANEL_MAINMENU", "FONT", "DejaVu Sans,10"},
};

} // namespace

const std::vector<DemoFunctionKey>& demo_function_keys() {
    static const std::vector<DemoFunctionKey> keys = {
        {"MULTIPLY", vk::F1, shift::None, "F1", "quantity: type the quantity, F1, then the item code"},
        {"VOID_LINE", vk::F2, shift::None, "F2", "void the selected line"},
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
    };
    return keys;
}

int demo_key_code(int vk_key, platform::ui::ShiftState state) {
    return reg::TranslateKey(vk_key, state, false);
}

void fill_demo_keyboard(reg::KeyboardRecord& record) {
    record.Clear();
    for (const DemoFunctionKey& key : demo_function_keys()) {
        const int function = reg::TmyIniFile::FunctionNumber(key.function);
        const std::size_t position = reg::KeyboardRecord::FunctionKeyPos(function);
        if (function == 0 || position == 0)
            throw platform::Error(std::string("the demo key layout names the function ") + key.function +
                                  ", which has no keyboard key");
        record.SetU16At(position, static_cast<std::uint16_t>(demo_key_code(key.vk, key.shift)));
    }
}

void write_demo_layouts(const std::string& term) {
    // keybdtag.dat holds the record's first 8610 bytes.
    reg::KeyboardRecord keyboard;
    fill_demo_keyboard(keyboard);
    const auto bytes = keyboard.bytes().first(reg::kKeyboardFileBytes);
    platform::fs::write_file(join(term, reg::kKeyboardFileName),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    platform::fs::write_file(join(term, "touch.ini"), kTouchLayout);

    platform::IniFile ini(join(term, "tillpoint.INI"));
    for (const LayoutValue& value : kScreenLayout)
        ini.WriteString(value.section, value.key, value.value);
}

} // namespace demostore
