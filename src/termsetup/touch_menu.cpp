// The touch key editor's menu model: reading a menu through the shared touch reader, the key
// line fields, the action kinds and the menu writer.
#include "termsetup/touch_menu.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "shared/screen/layout_values.h"
#include "shared/screen/screen_info.h"
#include "shared/screen/touch_file.h"
#include "shared/tables/rounding.h"

namespace termsetup {

namespace {

constexpr int kShortCutField = 13;
constexpr int kPictureField = 14;
constexpr int kMinimumFields = 3;

// The touch reader on a suite path; a path that cannot be resolved reads as a missing file.
shared::TouchIniFile open_touch_file(const std::string& file) {
    try {
        return shared::TouchIniFile(platform::fs::resolve(file));
    } catch (const platform::Error&) {
        return shared::TouchIniFile();
    }
}

std::string resolve_in(shared::TouchIniFile& ini, std::string_view name) {
    const std::string other = ini.ReadString("CROSS_REF_TABLE", name, "");
    return other.empty() ? std::string(name) : other;
}

// A whole pixel count of a unit size: rounded, halves to the even neighbour.
int whole_pixels(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// "KEY" followed by digits only (any case): the number, else -1.
long key_line_number(std::string_view name) {
    if (name.size() < 4 || !platform::same_text(name.substr(0, 3), "KEY")) return -1;
    long number = 0;
    const char* begin = name.data() + 3;
    const char* end = name.data() + name.size();
    const auto [stop, ec] = std::from_chars(begin, end, number);
    if (ec != std::errc() || stop != end || *begin == '-' || *begin == '+') return -1;
    return number;
}

// A value on one line: line breaks become blanks (a comment may hold commas).
std::string one_line(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

bool contains_no_case(std::string_view text, std::string_view part) {
    return platform::lower_text(text).find(part) != std::string::npos;
}

bool is_picture(std::string_view field) {
    return contains_no_case(field, ".bmp") || contains_no_case(field, ".jpg");
}

// The index (from 0) of the first of the first 14 fields that `found` accepts, or -1.
int first_field(const std::vector<std::string>& fields, bool (*found)(std::string_view)) {
    for (std::size_t i = 0; i < fields.size() && i < static_cast<std::size_t>(kPictureField); ++i)
        if (found(fields[i])) return static_cast<int>(i);
    return -1;
}

bool is_shortcut(std::string_view field) {
    return contains_no_case(field, "sckey");
}

// The register function names in the editor's order; a range row stands for prefix + first
// .. prefix + last.
struct FunctionRow {
    std::string_view name;
    int first = 0;
    int last = 0;
};

constexpr FunctionRow kFunctionRows[] = {
    {"AGE_VERIFICATION"},
    {"AIR_MILES"},
    {"ALT_CASH_10"},
    {"ALT_CASH_100"},
    {"ALT_CASH_20"},
    {"ALT_CASH_5"},
    {"ALT_CASH_50"},
    {"APPOINTMENTS"},
    {"AUTHORIZE"},
    {"CASH_10"},
    {"CASH_100"},
    {"CASH_20"},
    {"CASH_5"},
    {"CASH_50"},
    {"CHANGE_CASHIER"},
    {"CHANGE_CLERK"},
    {"CHANGE_CLERK_CASHIER"},
    {"CLEAR"},
    {"CLERK_AUTO_LOGIN"},
    {"CLERK_SOFTLOCK"},
    {"CLERK_", 1, 20},
    {"COMPLEX_SEARCH"},
    {"COUPON_1"},
    {"COUPON_2"},
    {"CREDIT_CARD"},
    {"CUSTOMER_DATA"},
    {"CUSTOMER_EDIT"},
    {"CUSTOMER_HISTORY"},
    {"CUSTOMER_NOTES"},
    {"CUSTOMER_STATEMENT"},
    {"CUSTOMER_VERIFICATION"},
    {"DISPLAY_CASHIER"},
    {"DISPLAY_CLERK"},
    {"DISPLAY_SUMMARY"},
    {"DISPLAY_SYSTEM_SPECS"},
    {"DOUBLE_ZERO"},
    {"ENQUIRY"},
    {"FLOAT_IN"},
    {"FLOAT_OUT"},
    {"FORCED_TENDER"},
    {"GIFT_CERTIFICATE"},
    {"GIFT_RECEIPT"},
    {"GIFTCARD_BALANCE"},
    {"ITEM_CORRECTION"},
    {"LAYAWAY_CANCEL"},
    {"LAYAWAY_CREATE"},
    {"LAYAWAY_MENUS"},
    {"LAYAWAY_PAYMENT"},
    {"LAYAWAY_SEARCH_CUST_CODE"},
    {"LAYAWAY_SEARCH_CUST_NAME"},
    {"LAYAWAY_SEARCH_ORDER_NUM"},
    {"LINE_DISCOUNT"},
    {"MANAGEMENT_FUNCTIONS"},
    {"MANUAL_TAX"},
    {"MERCURY_LOYALTY_BALANCE"},
    {"MERCURY_LOYALTY_ENTRY"},
    {"MESSAGE_PRESETS_", 1, 6},
    {"MULTIPLY"},
    {"NEXT_SALE"},
    {"NO_SALE"},
    {"NON_ADD_PRINT"},
    {"NOTES"},
    {"OTHER_FUNCTIONS"},
    {"PAID_OUT"},
    {"PAID_OUT_", 2, 5},
    {"PARK_SALE"},
    {"PINPAD_INIT"},
    {"PINPAD_BATCH_CLOSE"},
    {"PINPAD_DEBIT_CASHBACK"},
    {"PINPAD_CREDIT_MANUAL"},
    {"PINPAD_CONFIGURE"},
    {"PLU"},
    {"POSTAL_CODE"},
    {"PREVIOUS_SALE"},
    {"PRICE_ADJUST"},
    {"PRICE_OVERRIDE"},
    {"PRICE_TYPE_A"},
    {"PRICE_TYPE_B"},
    {"PRICE_TYPE_C"},
    {"PRICE_TYPE_MENUS"},
    {"PRICE_TYPE_NULL"},
    {"PRINT_CASHIER"},
    {"PRINT_CLERK"},
    {"PRINT_LABEL_CURRENT"},
    {"PRINT_LABEL_ALL"},
    {"PRINT_PACKING_SLIP"},
    {"PRINT_SUMMARY"},
    {"PRINT_VALIDATION"},
    {"QTY_6"},
    {"QTY_12"},
    {"QUANTITY_ADJUST"},
    {"QUICK_ADD"},
    {"QUICK_EDIT"},
    {"QUICK_POINTS"},
    {"QUOTATION"},
    {"RECEIPT_ON_OFF"},
    {"RECEIVED_ON_ACCOUNT"},
    {"ROA_NEGATIVE"},
    {"REFUND"},
    {"RENTAL_CUSTOMER_CURRENT"},
    {"RENTAL_CUSTOMER_HISTORY"},
    {"REPEAT"},
    {"REPRINT_BARCODE_PRINTER"},
    {"REPRINT_PRIMARY"},
    {"REPRINT_RECEIPT_REMOTE"},
    {"REPRINT_SECONDARY"},
    {"RESERVE_RENTAL"},
    {"SCALE"},
    {"SEARCH_CATEGORY"},
    {"SEARCH_COMMENT"},
    {"SEARCH_CUSTOMER_CODE"},
    {"SEARCH_CUSTOMER_NAME"},
    {"SEARCH_CUSTOMER_PHONE"},
    {"SEARCH_BUSINESS_NAME"},
    {"SEARCH_DEPARTMENT"},
    {"SEARCH_DESC2"},
    {"SEARCH_DESCRIPTION"},
    {"SEARCH_ORDER_NUM"},
    {"SEARCH_PRODUCT_CODE"},
    {"SEARCH_STYLE"},
    {"SEARCH_VENDOR"},
    {"SHIFT_SCAN", 1, 9},
    {"SHIP_TO_ADDRESS"},
    {"SKU"},
    {"SPECIAL_MENUS"},
    {"SPECIAL_ORDER_ACTIVATE"},
    {"SPECIAL_ORDER_CANCEL"},
    {"SPECIAL_ORDER_CREATE"},
    {"SPECIAL_ORDER_PAYMENT"},
    {"SUBTAX_SHIFT_ALL"},
    {"SUBTAX1_SHIFT"},
    {"SUBTAX2_SHIFT"},
    {"SUBTOTAL"},
    {"SUBTOTAL_DISCOUNT"},
    {"TARE_OVERRIDE"},
    {"TAX1_SHIFT"},
    {"TAX2_SHIFT"},
    {"TENDER_", 1, 12},
    {"TENDER_MENU"},
    {"TICKET_BALANCE_CHECK"},
    {"PONTEL_AWARD_POINTS"},
    {"TIME_IN"},
    {"TIME_OUT"},
    {"TRANS_TYPE_EXCHANGE"},
    {"TRANS_TYPE_RETURN"},
    {"TRANS_TYPE_VOID"},
    {"VIMPORT"},
    {"VOID_LINE"},
    {"VOID_SALE"},
    {"VOID_STATE"},
    {"WIC_FLAG"},
    {"Z-REPORT"},
};

constexpr std::string_view kClerkAutoLogin = "CLERK_AUTO_LOGIN";

} // namespace

// ---- Actions ----

TouchKeyAction ReadTouchKeyAction(std::string_view action) {
    const shared::TouchAction parsed = shared::ParseTouchAction(action, {}, shared::TouchReading::Editor);
    TouchKeyAction result;
    result.Modifiers =
        parsed.tag & (shared::touch_tag::Shift | shared::touch_tag::Ctrl | shared::touch_tag::Alt);
    result.KeyboardTag = parsed.keyboard_tag;
    result.Action = parsed.action;
    if (parsed.action.empty()) return result;
    result.Value = parsed.text;
    const std::pair<std::string_view, TouchKeyKind> kinds[] = {
        {"[MENU]", TouchKeyKind::SubMenu},
        {"[PREVMENU]", TouchKeyKind::PrevMenu},
        {"[FUNC]", TouchKeyKind::Function},
        {"[TRANS_DAT]", TouchKeyKind::TransMenu},
        {"[PLU]", TouchKeyKind::PresetPlu},
        {"[DEPT]", TouchKeyKind::Department},
        {"[MOD]", TouchKeyKind::Modifier},
        {"[PROGRAM]", TouchKeyKind::Program},
        {"[FRONT_SCREEN]", TouchKeyKind::FrontEndScreen},
    };
    for (const auto& [word, kind] : kinds) {
        if (parsed.tag_word != word) continue;
        result.Kind = kind;
        return result;
    }
    if (parsed.tag_word == "[CLERK_AUTO_LOGIN]") {
        // The register acts on this tag; the editor offers it as a function of that name.
        result.Kind = TouchKeyKind::Function;
        result.Value = std::string(kClerkAutoLogin);
        return result;
    }
    result.Kind = TouchKeyKind::KeyPress;
    result.Value = parsed.action;
    return result;
}

std::string TouchKeyActionText(TouchKeyKind kind, std::string_view value) {
    const std::string v = TouchFieldText(value);
    switch (kind) {
    case TouchKeyKind::KeyPress:
        return v;
    case TouchKeyKind::SubMenu:
        return v + "[MENU]";
    case TouchKeyKind::PrevMenu:
        return "[PREVMENU]";
    case TouchKeyKind::Function:
        return platform::same_text(v, kClerkAutoLogin) ? "[CLERK_AUTO_LOGIN]" : v + "[FUNC]";
    case TouchKeyKind::TransMenu:
        return v + "[TRANS_DAT]";
    case TouchKeyKind::PresetPlu:
        return v + "[PLU]";
    case TouchKeyKind::Department:
        return v + "[DEPT]";
    case TouchKeyKind::Modifier:
        return v + "[MOD]";
    case TouchKeyKind::Program:
        return v + "[PROGRAM]";
    case TouchKeyKind::FrontEndScreen:
        return "[FRONT_SCREEN]";
    case TouchKeyKind::None:
    case TouchKeyKind::CurrentRental:
    case TouchKeyKind::RentalHistory:
        break;
    }
    return {};
}

const std::vector<std::string>& TouchKeyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list = {"[BS]",     "[CAPS]",  "[CLEAR]",  "[COMMA]",  "[DEL]",   "[DELETE]",
                                         "[END]",    "[ENTER]", "[ESCAPE]", "[HELP]",   "[HOME]",  "[INS]",
                                         "[INSERT]", "[PAUSE]", "[PS]",     "[SELECT]", "[SPACE]", "[TAB]",
                                         "[UP]",     "[DOWN]",  "[LEFT]",   "[RIGHT]",  "[PGDN]",  "[PGUP]"};
        const std::pair<const char*, const char*> groups[] = {
            {nullptr, "F"}, {"[ALT]", "AF"}, {"[CTRL]", "CF"}, {"[SHIFT]", "SF"}};
        for (const auto& [word, prefix] : groups) {
            if (word) list.emplace_back(word);
            for (int n = 1; n <= 12; ++n)
                list.push_back(prefix + std::to_string(n));
        }
        return list;
    }();
    return names;
}

const std::vector<std::string>& TouchFunctionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const FunctionRow& row : kFunctionRows) {
            if (row.last == 0) {
                list.emplace_back(row.name);
                continue;
            }
            for (int n = row.first; n <= row.last; ++n)
                list.push_back(std::string(row.name) + std::to_string(n));
        }
        return list;
    }();
    return names;
}

std::string TouchNumberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", bo::RoundToDecimals(3, value));
    return text;
}

std::string TouchFieldText(std::string_view text) {
    std::string out = one_line(text);
    for (char& c : out)
        if (c == ',') c = ' ';
    return out;
}

// ---- Key lines ----

TouchKeyLine::TouchKeyLine(std::string_view line) : fields_(shared::SplitTouchKeyLine(line)) {
    // A short-cut or a picture standing among the fields 5 to 12 (or the short-cut in field
    // 14) moves to its own field; one in fields 1 to 4 (a column, row, action or caption)
    // stays where it is. A picture standing in field 13 trades places with the short-cut.
    auto move_to = [this](int found, int target) {
        if (found < 4 || found == target - 1) return;
        if (static_cast<int>(fields_.size()) < target) fields_.resize(static_cast<std::size_t>(target));
        std::string& to = fields_[static_cast<std::size_t>(target - 1)];
        std::string& from = fields_[static_cast<std::size_t>(found)];
        if (target == kShortCutField && is_picture(to)) {
            std::swap(to, from);
        } else {
            to = std::move(from);
            from.clear();
        }
    };
    move_to(first_field(fields_, is_shortcut), kShortCutField);
    move_to(first_field(fields_, is_picture), kPictureField);
}

std::string TouchKeyLine::Text() const {
    std::size_t count = fields_.size();
    while (count > static_cast<std::size_t>(kMinimumFields) && fields_[count - 1].empty())
        --count;
    std::string line;
    for (std::size_t i = 0; i < std::max(count, static_cast<std::size_t>(kMinimumFields)); ++i) {
        if (i > 0) line += ',';
        if (i < fields_.size()) line += TouchFieldText(fields_[i]);
    }
    return line;
}

std::string TouchKeyLine::Field(int number) const {
    return number >= 1 ? shared::TouchField(fields_, static_cast<std::size_t>(number - 1)) : std::string();
}

void TouchKeyLine::SetField(int number, std::string_view text) {
    if (number < 1) return;
    if (static_cast<int>(fields_.size()) < number) fields_.resize(static_cast<std::size_t>(number));
    fields_[static_cast<std::size_t>(number - 1)] = TouchFieldText(text);
}

void TouchKeyLine::SetNumber(int number, double value) {
    SetField(number, TouchNumberText(value));
}

void TouchKeyLine::SetShortCut(int code) {
    SetField(kShortCutField, "sckey" + std::to_string(code));
}

void TouchKeyLine::SetPicture(std::string_view name) {
    SetField(kPictureField, name);
}

double TouchKeyLine::Column() const {
    return shared::TouchNumber(Field(1));
}
double TouchKeyLine::Row() const {
    return shared::TouchNumber(Field(2));
}
double TouchKeyLine::Width() const {
    return shared::TouchNumber(Field(6));
}
double TouchKeyLine::Height() const {
    return shared::TouchNumber(Field(7));
}

std::string TouchKeyLine::Action() const {
    return platform::trim_left(Field(3));
}

TouchKeyAction TouchKeyLine::KeyAction() const {
    return ReadTouchKeyAction(Field(3));
}

std::string TouchKeyLine::Caption() const {
    return platform::trim_left(Field(4));
}

std::string TouchKeyLine::CaptionLines() const {
    std::string caption = Caption();
    for (char& c : caption)
        if (c == '|') c = '\n';
    return caption;
}

shared::ScreenColor TouchKeyLine::Color() const {
    return shared::ColorFromText(platform::upper_text(platform::trim_left(Field(5))), kButtonFaceColor);
}

shared::LayoutFont TouchKeyLine::Font(const shared::ScreenInfo& screen,
                                      const shared::LayoutFont& area_font) const {
    shared::LayoutFont font = area_font;
    const std::string name = Field(8);
    font.family = !name.empty() && screen.IsInstalled(name) ? name : screen.IconFont().family;
    font.point_size =
        shared::ReadLayoutInt(Field(9), shared::kDefaultLayoutFontSize, shared::LayoutReading::Editor);
    font.color = shared::ColorFromText(platform::upper_text(platform::trim_left(Field(10))), shared::kBlack);
    return font;
}

char TouchKeyLine::Justification() const {
    const std::string field = Field(11);
    const char first = field.empty() ? 'L' : field[0];
    return first == 'C' || first == 'c' ? 'C' : first == 'R' || first == 'r' ? 'R' : 'L';
}

bool TouchKeyLine::ReturnsHome() const {
    return platform::upper_text(platform::trim_right(Field(12))) == "HOME";
}

std::string TouchKeyLine::ShortCutField() const {
    return shared::TouchShortcutField(fields_);
}

int TouchKeyLine::ShortCut() const {
    const std::string field = ShortCutField();
    if (field.size() <= 5) return 0;
    return shared::ReadLayoutInt(field.substr(5), 0, shared::LayoutReading::Editor);
}

std::string TouchKeyLine::Picture() const {
    return shared::TouchPictureField(fields_);
}

TouchKeyLine::Rect TouchKeyLine::Geometry(const TouchGrid& grid) const {
    const shared::TouchKeyRect r = shared::TouchKeyGeometry(fields_, grid.UnitWidth, grid.UnitHeight,
                                                            grid.Margin, shared::TouchReading::Editor);
    return {r.left, r.top, r.width, r.height};
}

bool IsHiddenKey(const TouchKeyLine& key) {
    const TouchKeyAction action = key.KeyAction();
    return action.KeyboardTag || action.Action.empty();
}

// ---- Menus ----

TouchGrid TouchMenu::Grid() const {
    return {whole_pixels(UnitWidth), whole_pixels(UnitHeight), Margin};
}

std::string ResolveSection(const std::string& file, std::string_view name) {
    shared::TouchIniFile ini = open_touch_file(file);
    return resolve_in(ini, name);
}

TouchMenu ReadTouchMenu(const std::string& file, std::string_view name) {
    TouchMenu menu;
    menu.Name = std::string(name);
    shared::TouchIniFile ini = open_touch_file(file);
    menu.Section = resolve_in(ini, name);
    if (!ini.SelectSection(menu.Section)) return menu;
    const std::vector<std::string>& lines = ini.SectionLines();
    using shared::TouchIniFile;
    const std::vector<std::string> size =
        shared::SplitTouchKeyLine(TouchIniFile::ReadSectionValue(lines, "SIZE", ""));
    if (size.size() >= 2) {
        menu.UnitWidth = shared::TouchNumber(size[0]);
        menu.UnitHeight = shared::TouchNumber(size[1]);
    }
    menu.Margin = shared::TouchGridUnit(TouchIniFile::ReadSectionValue(lines, "MARGIN", ""),
                                        shared::TouchReading::Editor);
    menu.Comment = TouchIniFile::ReadSectionValue(lines, "COMMENT", "");
    menu.Lines = lines;
    // A key's entry position must fit the 12 bits of its button's tag.
    const int count = std::min(shared::TouchKeyCountOr(lines, 0), kMaxTouchKeys);
    for (int number = 1; number <= count; ++number) {
        const std::string line = TouchIniFile::ReadSectionValue(lines, shared::TouchKeyName(number), "");
        if (shared::SplitTouchKeyLine(line).size() < static_cast<std::size_t>(kMinimumFields)) continue;
        TouchKeyLine key(line);
        key.Number = number;
        menu.Keys.push_back(std::move(key));
    }
    return menu;
}

void WriteTouchMenu(const std::string& file, const TouchMenu& menu) {
    const std::string section = menu.Section.empty() ? menu.Name : menu.Section;
    const TouchGrid grid = menu.Grid();
    const int count = static_cast<int>(menu.Keys.size());
    std::vector<platform::IniWrite> writes = {
        {section, "SIZE", std::to_string(grid.UnitWidth) + "," + std::to_string(grid.UnitHeight)},
        {section, "MARGIN", std::to_string(grid.Margin)},
        {section, "COMMENT", one_line(menu.Comment)},
        {section, "KEYCOUNT", std::to_string(count)},
    };
    for (int number = 1; number <= count; ++number)
        writes.push_back(
            {section, shared::TouchKeyName(number), menu.Keys[static_cast<std::size_t>(number - 1)].Text()});

    platform::IniFile ini(file);
    std::vector<platform::IniKey> removes;
    for (const std::string& key : ini.ReadSection(section))
        if (key_line_number(key) > count) removes.push_back({section, key});
    ini.WriteStrings(writes, removes);
}

// ---- The entry list ----

TMenuList_info TMenuList_info::Create(QWidget* Control, std::int32_t Kind, std::string Text) {
    TMenuList_info info;
    info.Control = Control;
    info.Kind = Kind;
    info.Text = std::move(Text);
    return info;
}

TMenuEntries MenuEntriesOf(const TouchMenu& menu) {
    TMenuEntries entries;
    entries.push_back({menu.Name, TMenuList_info::Create(nullptr, TMenuList_info::kMenu, menu.Name)});
    for (const TouchKeyLine& key : menu.Keys) {
        if (IsHiddenKey(key)) continue;
        TMenuList_info info = TMenuList_info::Create(nullptr, TMenuList_info::kKey, key.Text());
        info.MenuIndex = 0;
        info.KeyNumber = key.Number;
        entries.push_back({key.KeyAction().Action, std::move(info)});
    }
    return entries;
}

} // namespace termsetup
