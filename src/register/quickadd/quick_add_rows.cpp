// The quick form's rows, defaults, geometry, key rules and choice fields.
#include "register/quickadd/quick_add_rows.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "register/data/text_routines.h"

namespace reg {

namespace {

using platform::data::Field;
using platform::data::FieldType;

// Items of a line: split at every comma, kept as they are.
TStringObj comma_items(std::string_view text) {
    TStringObj items;
    items.SetSeparator(',');
    items.SetText(text);
    return items;
}

// A text's position in its list is the number StoreChoice writes into the item, so the order is
// part of the stored data. For TYPE, NORMAL is 0 and SCALE is 6; for INV_TYPE, YES is 0 and NO is
// 1. New texts belong at the end, as one put in the middle would change what existing items mean.
// The transparent comparison lets the names be looked up by string_view without a copy.
const std::map<std::string, std::vector<std::string>, std::less<>>& coded_lists() {
    static const std::map<std::string, std::vector<std::string>, std::less<>> lists = [] {
        const std::vector<std::string> print_locations{"N/A", "PRIMARY", "SECONDARY", "REMOTE-A", "REMOTE-B"};
        return std::map<std::string, std::vector<std::string>, std::less<>>{
            {"ITEM_PTS", {"NONE", "SINGLE", "DOUBLE", "TRIPLE", "QUADRUPLE", "QUINTUPLE"}},
            {"SERIAL_",
             {"N/A", "SERIALIZED", "GIFT CERTIFICATE", "TICKET SOLD", "TICKET REDEEMED", "GIFT CARD",
              "RENTAL", "PROPERTY RENTAL", "GAS", "INDIVIDUAL ADMISSION", "CHILD ADMISSION",
              "POOL ADMISSION"}},
            {"KIT_", {"NO", "YES - MAINTAIN INVENTORY", "YES - DON'T MAINTAIN INVENTORY", "ORDER IN KIT"}},
            {"QTY_REQ", {"NO", "QTY REQUIRED", "QTY NOT ALLOWED"}},
            {"INV_TYPE", {"YES", "NO"}},
            {"STATUS", {"ACTIVE", "INACTIVE"}},
            {"TARE_TYPE", {"N/A", "AUTO", "MANUAL"}},
            {"TYPE",
             {"NORMAL", "MIX & MATCH", "SPLIT", "TIERED STEPWISE", "GLOBAL STEPWISE", "NORMAL WITH PROMPT",
              "SCALE"}},
            {"SOPRINTLOC", print_locations},
            {"SAPRINTLOC", print_locations},
            {"FINEMETHOD", {"DAILY", "CUMULATIVE", "FIXED AMOUNT"}},
        };
    }();
    return lists;
}

// These fields are stored as truth values, not as list positions. ChoiceKind searches this list
// first, so a name that also stood in one of the maps would count as yes/no.
const std::vector<std::string>& yes_no_fields() {
    static const std::vector<std::string> names{"BOTDEP_PTS", "COST__BTTL", "COST__TAX", "DISCABLE",
                                                "ENFORCED",   "KITPRINT",   "NON_DISC",  "NOREMOTE",
                                                "O_CASES",    "PRICE100",   "MANAGER_",  "WIC",
                                                "SENDSCALE",  "PRINT_MESS", "MODIFIER",  "CLERKSPLIT"};
    return names;
}

// Each entry follows the member order of LookupSource: table, index, key field, description field.
// The three vendor fields share one table, while the description is DESC in some tables and NAME
// in others.
const std::map<std::string, LookupSource, std::less<>>& lookup_sources() {
    static const std::map<std::string, LookupSource, std::less<>> sources{
        {"CATEGORY", {"CATEGORY.DBF", "CODE", "CODE", "DESC"}},
        {"DEPT", {"DEPT.DBF", "CODE", "CODE", "NAME"}},
        {"VENDOR", {"VENDOR.DBF", "CODE", "CODE", "NAME"}},
        {"VENDOR_2", {"VENDOR.DBF", "CODE", "CODE", "NAME"}},
        {"VENDOR_3", {"VENDOR.DBF", "CODE", "CODE", "NAME"}},
        {"FAMILY", {"FAMILY.DBF", "CODE", "CODE", "DESC"}},
        {"SUB_DEPT", {"SUBDEPT.DBF", "CODE", "CODE", "NAME"}},
        {"VD_GROUP", {"VOLDISC.DBF", "CODE", "CODE", "DESC"}},
        {"STYLE_", {"STYLE.DBF", "CODE", "CODE", "DESC"}},
    };
    return sources;
}

} // namespace

// The count is tested before anything is written, which is what leaves the previous row's values
// whole on a short line. "Price,PRICE,8,x" gives caption Price, field PRICE and width 8; without
// the fourth item the line is refused, although that item is never read.
bool ParseRowSpec(std::string_view text, QuickAddRowSpec& parsed) {
    const TStringObj items = comma_items(text);
    if (items.Count() < 4) return false;
    parsed.caption = platform::trim(items.Item(0));
    parsed.field = items.Item(1);
    parsed.width = platform::whole_number_or_zero(items.Item(2));
    return true;
}

std::string LabelCaption(std::string text) {
    // The empty test must come first, as back() on an empty string is undefined.
    if (!text.empty() && text.back() != ':') text += ':';
    return text;
}

// Since every comma splits, a value cannot hold one: "DESC,A,B,ALPHA" gives value A and type B, a
// type StoreDefault refuses.
bool ParseDefaultSpec(std::string_view text, QuickAddDefaultSpec& parsed) {
    const TStringObj items = comma_items(text);
    if (items.Count() < 3) return false;
    parsed.field = items.Item(0);
    parsed.value = items.Item(1);
    parsed.type = items.Item(2);
    return true;
}

long long LeadingWholeNumber(std::string_view text) {
    std::size_t at = 0;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand; a
    // minus sign is left for it to read. "  +12 ea" gives 12. The cast is needed because isspace
    // is undefined for negative char values.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && text[at] == '+') ++at;
    long long value = 0;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // A number too large for long long also ends as 0, not as the nearest limit.
    return result.ec == std::errc() ? value : 0;
}

bool StoreDefault(Field& field, const QuickAddDefaultSpec& parsed) {
    if (platform::same_text(parsed.type, "ALPHA")) {
        field.SetAsString(parsed.value);
    } else if (platform::same_text(parsed.type, "INTEGER")) {
        field.SetAsInteger(LeadingWholeNumber(parsed.value));
    } else if (platform::same_text(parsed.type, "FLOAT")) {
        field.SetAsFloat(platform::leading_number(parsed.value));
    } else {
        return false;
    }
    return true;
}

// With a display width of 10, a row width of 6 and 8 pixels a character, the entry is 80 pixels
// wide and takes 10 characters.
QuickAddEntrySize EntrySize(int display_width, int spec_width, int char_width) {
    const int w = std::max(display_width, spec_width);
    return {w * char_width, w};
}

QuickAddRect QuickAddFormRect(int screen_width, int screen_height) {
    return {10, 10, screen_width - 20, screen_height - 20};
}

// On a form 1004 wide, half is 502: row 1 sits at left 10, top 28, and row 12, the second of its
// column, at left 499, top 84; both are 479 wide.
QuickAddRect QuickAddRowRect(int form_width, int row) {
    const int half = form_width / 2;
    const int in_column = (row - 1) % kQuickAddRowsPerColumn;
    return {row <= kQuickAddRowsPerColumn ? 10 : half - 3,
            kQuickAddFirstRowTop + kQuickAddRowHeight * in_column, half - 23, kQuickAddRowHeight};
}

QuickAddKeyAction KeyAction(int key, bool in_choice_box) {
    constexpr int kEnter = 13;
    constexpr int kUp = 38;
    constexpr int kDown = 40;
    if (key == kQuickAddScannerKey) return QuickAddKeyAction::TakeScan;
    if (key == kEnter) return QuickAddKeyAction::FocusNext;
    // The scanner key and Enter are handled above this line so that they work in choice boxes too;
    // only the arrow keys are held back here.
    if (in_choice_box) return QuickAddKeyAction::None;
    if (key == kUp) return QuickAddKeyAction::FocusPrevious;
    if (key == kDown) return QuickAddKeyAction::FocusNext;
    return QuickAddKeyAction::None;
}

int ChoiceKind(std::string_view field_name) {
    const auto& yes_no = yes_no_fields();
    if (std::find(yes_no.begin(), yes_no.end(), field_name) != yes_no.end()) return kYesNoField;
    if (coded_lists().count(field_name) != 0) return kCodedField;
    if (lookup_sources().count(field_name) != 0) return kLookupField;
    return kPlainField;
}

// The result refers to static lists, so it stays valid after the call. The find needs no end
// check, because ChoiceKind reports a coded field only when the same map holds the name.
const std::vector<std::string>& FixedChoiceItems(std::string_view field_name) {
    static const std::vector<std::string> yes_no_items{"NO", "YES"};
    static const std::vector<std::string> none;
    switch (ChoiceKind(field_name)) {
    case kYesNoField:
        return yes_no_items;
    case kCodedField:
        return coded_lists().find(field_name)->second;
    default:
        return none;
    }
}

LookupSource LookupSourceOf(std::string_view field_name) {
    const auto it = lookup_sources().find(field_name);
    return it == lookup_sources().end() ? LookupSource{} : it->second;
}

// LookupKeyText undoes this, so the separator here and the " -" searched for there must change
// together.
std::string LookupItemText(std::string_view key, std::string_view description) {
    if (description.empty()) return std::string(key);
    return std::string(key) + " - " + std::string(description);
}

std::string LookupKeyText(std::string_view text) {
    // "12 - GROCERY" gives "12". When nothing is found, find returns npos and substr takes the
    // whole text, which covers items that are a key alone.
    return std::string(text.substr(0, text.find(" -")));
}

// A negative value shows as blank, which matches the -1 StoreChoice writes into a coded field when
// nothing is selected. The value plays no part for look-up fields; there the box's text alone
// decides.
std::string ChoiceDisplayText(int kind, long long value, std::string_view box_text) {
    switch (kind) {
    case kYesNoField:
    case kCodedField:
        return value < 0 ? std::string() : std::string(box_text);
    case kLookupField:
        return LookupKeyText(box_text);
    default:
        return {};
    }
}

// Only the whole-number types can give a negative result, so for other types ChoiceDisplayText
// never blanks the text because of the value.
long long ChoiceFieldValue(const Field& field) {
    switch (field.DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        return field.AsInteger();
    case FieldType::Boolean:
        return field.AsBoolean() ? 1 : 0;
    default:
        return 0;
    }
}

// The position counts from 0, in step with FixedChoiceItems. Look-up fields ignore it and store
// the key cut from the text, so a typed key that is not in the list is stored as well. A plain
// field is left untouched.
void StoreChoice(Field& field, int kind, int selected, std::string_view box_text) {
    switch (kind) {
    case kYesNoField:
        field.SetAsBoolean(selected != 0);
        break;
    case kCodedField:
        field.SetAsInteger(selected);
        break;
    case kLookupField:
        field.SetAsString(LookupKeyText(box_text));
        break;
    default:
        break;
    }
}

} // namespace reg
