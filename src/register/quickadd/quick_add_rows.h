// The logic of the item quick add and edit form without its window: the row and default
// lines of I_PLUMN.INI, the captions and entry widths, the form's geometry, the key
// rules of its entries, and the choice fields (which fields get a choice box, their item lists,
// how a box's selection is shown and stored). The form (quick_add_form.h) forwards to these.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform::data {
class Field;
}

namespace reg {

inline constexpr int kQuickAddRows = 20;
inline constexpr int kQuickAddRowsPerColumn = 10;

// I_PLUMN.INI in the store's shared data directory.
inline constexpr const char* kQuickAddIniFile = "I_PLUMN.INI";
inline constexpr const char* kQuickAddSection = "I_PLUMN";
inline constexpr const char* kQuickAddCountKey = "QuickAddCount";
inline constexpr const char* kQuickAddRowKey = "QuickAdd";
inline constexpr const char* kQuickAddDefaultsSection = "tillpoint_DEFAULTS";
inline constexpr const char* kQuickAddDefaultsCountKey = "tillpoint_DEFAULTS_COUNT";
inline constexpr const char* kQuickAddDefaultKey = "tillpoint_DEFAULTS";

inline constexpr const char* kQuickAddCaption = "PLU Quick Add";
inline constexpr const char* kQuickEditCaption = "PLU Quick Edit";
inline constexpr const char* kQuickAddTouchSection = "POSTAL_CODE";
inline constexpr const char* kQuickAddLatches = "TFormQuickAdd";
inline constexpr const char* kProductCodeMissing = "Product Code Does Not Exist";
inline constexpr const char* kUnableToEditPrefix = "Unable to edit PLU record: ";
inline constexpr const char* kCantEditPrefix = "Can't place PLU database into Edit mode: ";
inline constexpr const char* kCantInsertPrefix = "Can't place PLU database into Insert mode: ";

// One row's line: caption, field name and width (the first three of four or more
// items).
struct QuickAddRowSpec {
    std::string caption;
    std::string field;
    int width = 0;
};

// Splits a row line at every comma. With four or more items, parsed takes items 1 to
// 3 (the caption trimmed, the field name as it is, the width as a whole number with leading
// blanks, 0 when it is none) and the answer is true; with fewer, parsed keeps what it held (the
// previous row's) and the answer is false.
bool ParseRowSpec(std::string_view text, QuickAddRowSpec& parsed);

// ":" appended unless the text is empty or ends in one already.
std::string LabelCaption(std::string text);

// One default: field name, value and type.
struct QuickAddDefaultSpec {
    std::string field;
    std::string value;
    std::string type;
};

// Splits a default line at every comma: three or more items give field, value and
// type (as they are); with fewer, parsed keeps the previous entry's. Answers whether it took them.
bool ParseDefaultSpec(std::string_view text, QuickAddDefaultSpec& parsed);

// Stores a default's value into the field by its type ("ALPHA" text, "INTEGER" the whole
// number the value starts with, "FLOAT" the number it starts with; 0 when it starts with
// none; the type in any case). Answers false, storing nothing, for any other type.
bool StoreDefault(platform::data::Field& field, const QuickAddDefaultSpec& parsed);

// The whole number a text starts with (leading blanks, an optional sign, digits), 0 when none.
long long LeadingWholeNumber(std::string_view text);

// A plain row's entry: w = the larger of the field's display width and the row's width; the
// entry is w characters of char_width pixels wide and takes at most w characters.
struct QuickAddEntrySize {
    int width = 0;
    int max_length = 0;
};
QuickAddEntrySize EntrySize(int display_width, int spec_width, int char_width);

// The form's place on a screen and its rows' places.
struct QuickAddRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
inline constexpr int kQuickAddRowHeight = 56;
inline constexpr int kQuickAddFirstRowTop = 28;
inline constexpr int kQuickAddLabelLeft = 14;
inline constexpr int kQuickAddLabelWidth = 100;
inline constexpr int kQuickAddEntryLeft = 120;
// Left 10, top 10, the screen less 20 each way.
QuickAddRect QuickAddFormRect(int screen_width, int screen_height);
// Row n (1 to 20) on a form of the width: rows 1 to 10 at left 10, 11 to 20 at W / 2 - 3, each
// W / 2 - 23 wide and 56 high, at top 28 + 56 x (n - 1) within its column.
QuickAddRect QuickAddRowRect(int form_width, int row);

// ---- Keys of the entries and choice boxes ----
inline constexpr int kQuickAddScannerKey = 254;
enum class QuickAddKeyAction { None, TakeScan, FocusPrevious, FocusNext };
// Key 254 takes the scanned code; in a choice box only Enter moves on (Up and Down are the
// box's own); in an entry Up goes back and Down and Enter move on.
QuickAddKeyAction KeyAction(int key, bool in_choice_box);

// ---- Choice fields ----
enum ChoiceKindValue { kPlainField = 0, kYesNoField = 1, kCodedField = 2, kLookupField = 3 };

// The field's kind by its name as the table gives it (compared exactly).
int ChoiceKind(std::string_view field_name);

// The fixed items of a yes/no or coded field ("NO", "YES" for yes/no fields); empty for others.
const std::vector<std::string>& FixedChoiceItems(std::string_view field_name);

// Where a look-up field's items come from.
struct LookupSource {
    std::string table;
    std::string index;
    std::string key_field;
    std::string description_field;
};
// The look-up table of a look-up field (an empty table name for any other field).
LookupSource LookupSourceOf(std::string_view field_name);

// An item of a look-up list: "12 - GROCERY", or the key alone when the description is empty.
std::string LookupItemText(std::string_view key, std::string_view description);
// A look-up box's text up to the first " -" (the whole text when it holds none).
std::string LookupKeyText(std::string_view text);

// The text a choice field shows: kind, the field's value v (see ChoiceFieldValue) and the
// box's current text. Yes/no and coded fields: empty when v < 0, else the box's text; look-up
// fields: the box's text up to " -"; others: empty.
std::string ChoiceDisplayText(int kind, long long value, std::string_view box_text);

// v of a field shown in a choice box: its whole value for whole-number fields, 0 or 1 for truth
// values, 0 for any other type.
long long ChoiceFieldValue(const platform::data::Field& field);

// Stores a box's choice into its field by the kind: yes/no fields true unless the selected
// position is 0 (none selected, -1, stores true), coded fields the position (-1 when none),
// look-up fields the box's text up to " -"; others nothing.
void StoreChoice(platform::data::Field& field, int kind, int selected, std::string_view box_text);

// The twenty row value texts an add-mode save keeps for the next item.
using QuickAddRowValues = std::array<std::string, kQuickAddRows>;

} // namespace reg
