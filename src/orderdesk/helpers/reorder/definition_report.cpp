// The definition-report core: entry parsing, the checks of SQL pieces, the filter ranges of the
// settings file and the pieces of the report query.
#include "orderdesk/helpers/reorder/definition_report.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/sys_file.h"

namespace orderdesk {

namespace {

// Turns the text entries of a report definition into tables, output columns and filters, and those
// into the pieces of the report's SQL. Table and column entries shift a digit tag to a letter in
// the same way, so the aliases in the from text and in the columns agree. The checks only give a
// verdict on a name or join; acting on it is left to the caller. For the filters, ConditionGroups
// picks the groups, ConditionText writes conditions with named parameters and BindFilterParameters
// fills those parameters, so the last two need the same groups in that order.
bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
// Plain ASCII only: accented letters and other bytes above 127 are refused by the checks that use
// this.
bool is_name_char(char c) {
    return is_letter(c) || is_digit(c) || c == '_';
}

// A whole number of the text, or nothing.
bool read_integer(std::string_view text, long& value) {
    // Callers use the value only when this returns true, or set it again themselves after a
    // failure.
    return shared::ini_text_to_integer(platform::trim(text), value);
}

// Used alike when a range is saved, turned into conditions and bound, so all three agree on
// whether a side is empty.
std::string trim_blanks(std::string_view text) {
    return shared::RTrim(text, " ");
}

} // namespace

// A field's number whatever its kind: 0 when empty, a text read as a number.
double FieldNumber(const platform::data::Field& field) {
    // Empty is tested before the type, so a null field of any kind counts as 0.
    if (field.IsNull()) return 0;
    switch (field.DataType()) {
    case platform::data::FieldType::String:
    case platform::data::FieldType::Memo:
        // A text that is no number gives 0 and raises no error.
        return shared::StrToFloatDef(platform::trim(field.AsString()), 0);
    case platform::data::FieldType::Boolean:
        return field.AsBoolean() ? 1 : 0;
    default:
        return field.AsFloat();
    }
}

// A field's flag whatever its kind: a number counts when it is not 0.
bool FieldFlag(const platform::data::Field& field) {
    if (field.IsNull()) return false;
    switch (field.DataType()) {
    case platform::data::FieldType::String:
    case platform::data::FieldType::Memo:
    case platform::data::FieldType::Boolean:
        return field.AsBoolean();
    default:
        // Fractions and negative numbers count as set: 0.5 and -1 are both true.
        return field.AsFloat() != 0;
    }
}

// Moves the character before each colon up by 31 when its code is 64 or less: "1" (49) becomes "P"
// (80), "2" becomes "Q". Letters stay as they are. It works through the whole text, so the tags in
// an entry's join change along with the table's own tag.
std::string RaiseTableTag(std::string_view value) {
    std::string out(value);
    // Written as i + 1 < size because size - 1 would wrap round on an empty text.
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (out[i + 1] == ':' && c <= 64) out[i] = static_cast<char>(c + 31);
    }
    return out;
}

// Changes only what the value names: an empty name or an unreadable size keeps the font's present
// one.
void ApplyFontValue(std::string_view value, DefinitionFont& font) {
    if (value.empty()) return;
    const std::string name = shared::GetField(0, value);
    if (!name.empty()) font.name = name;
    long size = 0;
    if (read_integer(shared::GetField(1, value), size)) font.size = static_cast<double>(size);
    // No third field leaves the styles alone. Any text there clears all four first, so an unknown
    // word, or just a blank, gives a plain font.
    if (shared::GetField(2, value).empty()) return;
    font.bold = font.italic = font.underline = font.strikeout = false;
    for (int i = 2; i <= 10; ++i) {
        const std::string word = platform::upper_text(platform::trim(shared::GetField(i, value)));
        // The first empty field ends the list; style words after a gap are not read.
        if (word.empty()) break;
        if (word == "BOLD") font.bold = true;
        if (word == "ITALIC") font.italic = true;
        if (word == "UNDERLINE") font.underline = true;
        if (word == "STRIKEOUT") font.strikeout = true;
    }
}

// The third field is the maximum length and the fourth the kind. An unreadable length or an
// unknown kind leaves the entry's defaults in place.
FilterEntry ParseFilterEntry(std::string_view value) {
    FilterEntry entry;
    entry.caption = shared::GetField(0, value);
    entry.field_name = shared::GetField(1, value);
    long length = 0;
    if (read_integer(shared::GetField(2, value), length)) entry.max_length = static_cast<int>(length);
    const std::string kind = platform::upper_text(shared::GetField(3, value));
    if (kind.starts_with("NUM")) {
        // BindFilterParameters binds type 3 as a whole number and type 9 as a date, so these codes
        // decide how the filter text is read later.
        entry.field_type = 3;
        entry.digits_only = true;
    } else if (kind.starts_with("DAT")) {
        entry.field_type = 9;
        entry.edit_mask = std::string(kDateFilterMask);
        entry.digits_only = true;
    }
    return entry;
}

void ApplyFilterEntry(const FilterEntry& entry, bo::TFilterGroupInfo& group) {
    group.writeName(entry.caption);
    group.myFieldName = entry.field_name;
    group.myAlias = entry.tag;
    group.myDataType = entry.field_type;
    group.writeMaxLength(entry.max_length);
    // An empty mask is not written, so the group keeps the mask it had.
    if (!entry.edit_mask.empty()) group.writeEditMask(entry.edit_mask);
    if (entry.digits_only) group.WriteKeyPress(bo::NumberFieldKeyPress);
}

bool IsSalesPeriodField(std::string_view field_name) {
    return platform::same_text(field_name, "jdate");
}

// "1:ITEM" is raised to "P:ITEM" and gives the tag "P" and the file "ITEM.DBF". The tags have to
// be raised before the colons are removed, because the colon is what marks them.
TableEntry ParseTableEntry(std::string_view value) {
    const std::string raised = RaiseTableTag(value);
    TableEntry entry;
    // Takes the first whole UTF-8 character, not the first byte. Without a colon this is simply
    // the first letter of the name.
    if (!raised.empty()) entry.tag = std::string(platform::utf8_prefix(raised, 1));
    std::string name = shared::GetField(0, raised);
    if (const auto colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
    name = platform::trim(name);
    // An empty name ends up as ".DBF", which IsPlainTableFileName refuses for its leading point.
    if (name.find('.') == std::string::npos) name += ".DBF";
    entry.file_name = name;
    entry.join = shared::GetField(1, raised);
    // A raised join such as "P:CODE = Q:CODE" becomes "P.CODE = Q.CODE", the form CheckJoinText
    // and the query expect.
    for (char& c : entry.join)
        if (c == ':') c = '.';
    return entry;
}

std::unique_ptr<TOutputFieldInfo> ParseOutputEntry(std::string_view value) {
    const std::string title = shared::GetField(0, value);
    std::string column = shared::GetField(1, value);
    std::string tag;
    if (!column.empty()) {
        auto first = static_cast<unsigned char>(column[0]);
        // The same shift as in RaiseTableTag, so a column "1:PRICE" gets the tag "P" of the table
        // entered with "1:".
        if (first <= 64) first = static_cast<unsigned char>(first + 31);
        tag = std::string(1, static_cast<char>(first));
    }
    if (const auto colon = column.find(':'); colon != std::string::npos) column.erase(0, colon + 1);
    long width = 10;
    // Set again after a failure, so the result does not depend on what the reader left in the
    // variable. A negative width is kept: the layout takes it as left-aligned.
    if (!read_integer(shared::GetField(2, value), width)) width = 10;
    const std::string kind_word = shared::GetField(3, value);
    const std::string kind = platform::upper_text(kind_word);
    // These codes describe the data: 9 is a date, 6 a number and 1 a text. OutputDisplayType
    // numbers the same words differently, so the two sets must not be mixed.
    std::uint8_t kind_code = 1;
    if (kind == "DATE")
        kind_code = 9;
    else if (kind == "TOTAL" || kind.starts_with("NUM"))
        kind_code = 6;
    auto info = std::make_unique<TOutputFieldInfo>(column, tag, kind_code, static_cast<int>(width), title);
    // The word is kept as written, because the layout derives the display type from it again.
    info->Definition = kind_word;
    return info;
}

// Here 9 means a total and 1 a date. "TOTAL" has its own code because such a column gets labels in
// every group footer and in the summary.
int OutputDisplayType(std::string_view kind) {
    const std::string word = platform::upper_text(kind);
    if (word == "DATE") return 1;
    if (word == "TOTAL") return 9;
    if (word.starts_with("NUM")) return 2;
    return 0;
}

// --- checks ---

bool IsPlainTableFileName(std::string_view name) {
    // Takes a bare file name with at most one point, not in front: "ITEM.DBF" and "ITEM-2" pass,
    // ".DBF", "A.B.C" and anything with a slash, colon or blank do not.
    if (name.empty() || name.front() == '.') return false;
    int points = 0;
    for (char c : name) {
        if (c == '.') {
            if (++points > 1) return false;
        } else if (!is_name_char(c) && c != '-') {
            return false;
        }
    }
    return true;
}

bool IsTableTag(std::string_view tag) {
    return tag.size() == 1 && (is_letter(tag[0]) || is_digit(tag[0]));
}

bool IsPlainFieldName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!is_name_char(c)) return false;
    return true;
}

// Reads the join from left to right and returns an empty text when every piece is allowed,
// otherwise a message about the first piece that is not. Allowed are blanks, tabs, brackets,
// comparisons, numbers, tag.field pairs and the words ON, AND and OR. Quotes, semicolons and
// hyphens end the check with a message.
std::string
CheckJoinText(std::string_view join,
              const std::function<bool(std::string_view tag, std::string_view field)>& known_field) {
    std::size_t i = 0;
    const auto word_at = [&](std::size_t from) {
        std::size_t end = from;
        while (end < join.size() && is_name_char(join[end]))
            ++end;
        return end;
    };
    while (i < join.size()) {
        const char c = join[i];
        if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '=') {
            ++i;
        } else if (c == '<' || c == '>' || c == '!') {
            // Recognises "<=", ">=", "!=" and "<>" as one piece; a single "<" or ">" is also
            // allowed, a single "!" is not.
            const bool pair = i + 1 < join.size() && (join[i + 1] == '=' || (c == '<' && join[i + 1] == '>'));
            if (c == '!' && !pair) return "\"!\" without \"=\"";
            i += pair ? 2 : 1;
        } else if (is_name_char(c)) {
            const std::size_t end = word_at(i);
            const std::string_view word = join.substr(i, end - i);
            // A letter after the point makes it a field, so "1.CODE" is field CODE of tag 1, while
            // "1.5" goes on to the number branch.
            if (end < join.size() && join[end] == '.' && end + 1 < join.size() && is_letter(join[end + 1])) {
                const std::size_t field_end = word_at(end + 1);
                const std::string_view field = join.substr(end + 1, field_end - end - 1);
                // known_field is asked only when the tag is a single letter or digit.
                if (!IsTableTag(word) || !known_field(word, field))
                    return "\"" + std::string(word) + "." + std::string(field) +
                           "\" is no field of the tables";
                i = field_end;
                continue;
            }
            bool number = true;
            for (char d : word)
                number = number && is_digit(d);
            if (number) {
                i = end;
                if (i < join.size() && join[i] == '.') {
                    const std::size_t fraction_end = word_at(i + 1);
                    for (std::size_t k = i + 1; k < fraction_end; ++k)
                        if (!is_digit(join[k]))
                            return "\"" + std::string(join.substr(i, fraction_end - i)) + "\" is no number";
                    i = fraction_end;
                }
                continue;
            }
            if (!platform::same_text(word, "ON") && !platform::same_text(word, "AND") &&
                !platform::same_text(word, "OR"))
                return "\"" + std::string(word) + "\" is not allowed in a join";
            i = end;
        } else {
            return "the character \"" + std::string(1, c) + "\" is not allowed in a join";
        }
    }
    return {};
}

// --- definition in memory ---

TDefinitionTable::TDefinitionTable(TableEntry entry, bool working)
    : shared::TSysStringObj(std::move(entry.join)), FileName(std::move(entry.file_name)),
      Tag(std::move(entry.tag)), Working(working) {}

// At least two digits: number 3 gives the base name with "03", number 12 with "12".
std::string BreakoutSectionName(std::string_view base_name, int number) {
    return platform::format_c("%s%.2d", std::string(base_name).c_str(), number);
}

// Unreadable and negative texts both count as 0, so the result can serve directly as a loop bound.
int CountValue(std::string_view text) {
    long value = 0;
    if (!read_integer(text, value) || value < 0) return 0;
    return static_cast<int>(value);
}

std::unique_ptr<TCombobox3Info> LoadBreakout(shared::TSysFile& file, std::string_view base_name, int number,
                                             std::string title, const bo::TMasterFieldList& master) {
    auto breakout = std::make_unique<TCombobox3Info>();
    breakout->Caption = std::move(title);
    // Selects the section that the RString calls below read from, so it has to come first.
    file.SSectName(3, BreakoutSectionName(base_name, number));
    // Six entries exist; a larger count reads only those.
    breakout->FieldCount = std::min(CountValue(file.RString("FieldCount")), TCombobox3Info::DetailCount);
    long detailed = 0;
    breakout->Detailed = read_integer(file.RString("Detailed"), detailed) && detailed != 0;
    // A title in the section replaces the one passed in; without it the caller's title stays.
    if (std::string section_title = file.RString("TITLE"); !section_title.empty())
        breakout->Caption = std::move(section_title);
    for (int i = 1; i <= breakout->FieldCount; ++i)
        breakout->DetailInfo(i).read(file.RString("Field" + std::to_string(i)), &master);
    return breakout;
}

// Returns the position of the first match, or -1. OrderByText and the layout check an index
// against this range before using it.
int FindMasterField(const bo::TMasterFieldList& master, std::string_view name) {
    for (int i = 0; i < master.Count(); ++i)
        if (platform::same_text(master.Strings(i), name)) return i;
    return -1;
}

void AttachLookups(bo::TMasterFieldList& master) {
    static constexpr std::array<std::pair<const char*, const char*>, 3> lookups{
        {{"VENDOR", "Vendor.DBF"}, {"DEPT", "DEPT.DBF"}, {"SUB_DEPT", "SUBDEPT.DBF"}}};
    for (const auto& [field, table] : lookups) {
        const int index = master.IndexOf(field);
        // A field missing from the master list is passed over, so this works with lists that hold
        // only some of the three.
        if (index < 0) continue;
        bo::TMasterFieldInfo& info = *master.Objects(index);
        info.LookUpTable = table;
        info.LookUpKeyField = "CODE";
        // The layout prints a name column for an innermost level whose look-up list field is not
        // empty, so this is what gives a vendor or department breakout its names.
        info.LookUpListField = "NAME";
    }
}

// The groups are stored by position as C1, C2 and so on, so a changed order assigns saved ranges
// to other filters. The pointers must not be null here, unlike in ConditionGroups.
void SaveFilterRanges(shared::TSysFile& file, std::string_view section,
                      const std::vector<bo::TFilterGroupInfo*>& groups) {
    file.SSectName(3, section);
    const std::string separator(kListSeparator);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const bo::TFilterGroupInfo& group = *groups[i];
        const std::string key = "C" + std::to_string(i + 1);
        if (!group.readChecked()) {
            // An unchecked group still writes its key, which replaces a range saved earlier.
            file.WString(key, "0");
            continue;
        }
        file.WString(key, "1" + separator + trim_blanks(group.readLoText()) + separator +
                              trim_blanks(group.readHiText()));
    }
}

// --- report query ---

std::string FromText(const TDefinitionTableList& tables,
                     const std::function<std::string(const TDefinitionTable&)>& table_text) {
    std::string text;
    for (int i = 0; i < tables.Count(); ++i) {
        const TDefinitionTable& table = *tables.Objects(i);
        text = text + " Left Join " + table_text(table) + " " + table.Tag + " " + table.GetValue();
    }
    // " Left Join " is 11 characters long, and cutting them off the front turns the first table
    // into the start of the from text. The size test covers an empty list, for which substr(11)
    // would throw.
    return text.size() > 11 ? text.substr(11) : std::string();
}

std::vector<bo::TFilterGroupInfo*> ConditionGroups(const std::vector<bo::TFilterGroupInfo*>& groups,
                                                   bool any_included,
                                                   const std::vector<std::string>& skipped_fields) {
    std::vector<bo::TFilterGroupInfo*> out;
    // With nothing included there are no conditions at all, whatever the groups hold.
    if (!any_included) return out;
    for (bo::TFilterGroupInfo* group : groups) {
        // A group without an alias has no table to compare against, so it cannot become a
        // condition.
        if (!group || !group->readChecked() || group->myAlias.empty()) continue;
        if (IsSalesPeriodField(group->myFieldName)) continue;
        bool skipped = false;
        for (const std::string& field : skipped_fields)
            skipped = skipped || platform::same_text(field, group->myFieldName);
        if (!skipped) out.push_back(group);
    }
    return out;
}

// Each condition begins with " and ", so the text has to follow another condition. Alias P, field
// VENDOR and low text A with an empty high text give: and P."VENDOR" >= :LOVENDOR. An empty side
// adds neither condition nor parameter.
std::string ConditionText(const std::vector<bo::TFilterGroupInfo*>& groups) {
    std::string text;
    for (bo::TFilterGroupInfo* group : groups) {
        const std::string low = trim_blanks(group->readLoText());
        const std::string high = trim_blanks(group->readHiText());
        // The trimmed texts are written back to the groups, so later readers see the same values
        // the conditions were built from.
        group->writeLoText(low);
        group->writeHiText(high);
        const std::string column = group->myAlias + ".\"" + group->myFieldName + "\"";
        if (!low.empty()) text += " and " + column + " >= :LO" + group->myFieldName;
        if (!high.empty()) text += " and " + column + " <= :HI" + group->myFieldName;
    }
    return text;
}

// Goes through up to six breakout entries, one more than the layout has bands for, so a sixth
// still takes part in the sort. Entries without a valid master index are left out.
std::string OrderByText(const bo::TCombobox3Info& breakout, const bo::TMasterFieldList& master) {
    std::string text;
    for (int i = 1; i <= std::min(breakout.FieldCount, TCombobox3Info::DetailCount); ++i) {
        const int index = breakout.DetailInfo(i).MasterIndex;
        if (index < 0 || index >= master.Count()) continue;
        const bo::TMasterFieldInfo& field = *master.Objects(index);
        // An alias of one digit is written alone, as SQL's column position. Aliases "2" and "P"
        // with field DEPT give 2,P."DEPT".
        if (field.Alias.size() == 1 && field.Alias[0] >= '1' && field.Alias[0] <= '9')
            text += "," + field.Alias;
        else
            text += "," + field.Alias + ".\"" + field.FieldName + "\"";
    }
    // Drops the leading comma; an empty text is returned as it is, because substr(1) on it would
    // throw.
    return text.empty() ? text : text.substr(1);
}

bool IsBlankDateText(std::string_view text) {
    // Blank day and month make the date blank, whatever follows in the year. The loop below
    // catches the rest, such as "__/__/____" or a mask whose trailing blanks were trimmed.
    if (text.substr(0, 7) == "  /  / ") return true;
    for (char c : trim_blanks(text))
        if (c != ' ' && c != '_' && c != '/' && c != '-' && c != '.') return false;
    return true;
}

namespace {

// The date of a filter text, or the default (after the box when the text is not blank).
platform::TDateTime filter_date(const std::string& text, platform::TDateTime fallback,
                                const FilterDateRules& rules, bool& valid) {
    if (IsBlankDateText(text)) return fallback;
    platform::TDateTime date = 0;
    if (platform::read_short_date(text, rules.short_date_format, rules.clock, date)) return date;
    // The default is still returned, so the parameter gets a value, and the flag tells the caller
    // that the input was bad.
    rules.ui.error("Error", "Invalid Date: " + text);
    valid = false;
    return fallback;
}

// REASON codes are two digits: a shorter text becomes its number in two digits.
std::string reason_text(const std::string& text) {
    if (platform::utf8_length(text) >= 2) return text;
    long value = 0;
    if (!read_integer(text, value)) value = 0;
    return platform::format_c("%.02ld", value);
}

} // namespace

// The parameter names are those ConditionText wrote, so pass the same groups. Binding goes on
// after a bad date, so several bad dates give several messages; the result is false if there was
// at least one.
bool BindFilterParameters(platform::data::Query& query, const std::vector<bo::TFilterGroupInfo*>& groups,
                          const FilterDateRules& rules, const FilterBindOptions& options) {
    bool valid = true;
    const platform::TDateTime low_default = platform::encode_date(1980, 1, 1);
    // The whole part of the clock's value is the day, so the default upper limit is today without
    // a time.
    const platform::TDateTime high_default = std::floor(rules.clock.now());
    for (bo::TFilterGroupInfo* group : groups) {
        for (const bool low : {true, false}) {
            std::string text = trim_blanks(low ? group->readLoText() : group->readHiText());
            // Skips the sides for which ConditionText made no parameter. A date mask without
            // digits is not empty: it has a parameter and gets the default date.
            if (text.empty()) continue;
            platform::data::Param& param = query.ParamByName((low ? "LO" : "HI") + group->myFieldName);
            const int type = group->myDataType;
            if (type >= 2 && type <= 4) {
                long value = 0;
                // Unreadable numbers are bound as 0, and on_integer then receives that same 0.
                if (!read_integer(text, value)) value = 0;
                param.SetAsInteger(value);
                if (options.on_integer) options.on_integer(*group, low, value);
            } else if (type == 6 || type == 7) {
                param.SetAsFloat(shared::StrToFloatDef(text, 0));
            } else if (type == 9) {
                param.SetAsDate(filter_date(text, low ? low_default : high_default, rules, valid));
            } else if (options.candidate_texts) {
                const bool marked = platform::same_text(group->myFieldName, "REASON") ||
                                    platform::same_text(group->myFieldName, "CHANNEL");
                // Only the high side is marked: a high text of "12" is bound as "12~". In ASCII
                // order "~" follows letters and digits, so longer values that begin with "12" stay
                // within the range.
                param.SetAsString(!low && marked ? text + "~" : text);
            } else {
                if (platform::same_text(group->myFieldName, "REASON")) {
                    text = reason_text(text);
                    // The two-digit form goes back into the group, so the filter shows the value
                    // that was bound.
                    low ? group->writeLoText(text) : group->writeHiText(text);
                }
                param.SetAsString(text);
            }
        }
    }
    return valid;
}

// --- working table ---

namespace {

// Both texts go into the create statement as they stand, so the type has to be written in the
// database's own SQL.
struct WorkingField {
    const char* name;
    const char* type;
};
// The candidates' fields, in table order.
constexpr std::array<WorkingField, 26> kWorkingFields{{
    {"CODE", "varchar(16)"},     {"PLU_NUM", "varchar(16)"},
    {"DESC", "varchar(30)"},     {"PRICE", "float"},
    {"COST", "float"},           {"AVG_COST", "float"},
    {"OH_QTY", "float"},         {"ALLOC_QTY", "float"},
    {"TAGALONG", "varchar(16)"}, {"TAX_CODE", "varchar(2)"},
    {"CATEGORY", "varchar(5)"},  {"VENDOR", "varchar(10)"},
    {"REORD_LVL", "float"},      {"REORD_QTY", "float"},
    {"FAMILY", "varchar(5)"},    {"STYLE_", "varchar(12)"},
    {"O_CASES", "boolean"},      {"CASE_DESC", "varchar(5)"},
    {"O_COST", "float"},         {"VENDCODE1", "varchar(16)"},
    {"SIZE", "varchar(10)"},     {"DEPT", "float"},
    {"SUB_DEPT", "float"},       {"O_UNITS", "float"},
    {"COST__TAX", "boolean"},    {"COST__BTTL", "boolean"},
}};

} // namespace

// The path is inserted unchanged and must arrive already quoted. The field names are quoted here
// because some, such as DESC, are SQL keywords.
std::string WorkingTableCreateSql(std::string_view quoted_path) {
    std::string sql = " create table " + std::string(quoted_path) + " ( ";
    for (std::size_t i = 0; i < kWorkingFields.size(); ++i)
        sql += std::string(i ? ", " : "") + "\"" + kWorkingFields[i].name + "\" " + kWorkingFields[i].type;
    return sql + " ) ";
}

// The table has to exist before this runs. The index covers CODE, the first of the working fields,
// and has the same name as the field.
std::string WorkingTableIndexSql(std::string_view quoted_path) {
    return " create index CODE on " + std::string(quoted_path) + " (CODE) ";
}

} // namespace orderdesk
