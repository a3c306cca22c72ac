// The core the definition-driven report engines share (the reorder report here, the receiving
// item list beside it): reading the entries of a report definition file, checking every piece
// of it that goes into SQL text, saving the user's filter ranges, and the report query's FROM,
// WHERE and ORDER BY lines and typed parameters.
//
// A report definition is an INI file; values are lists split by GetField (at byte 0xBA when
// the value holds one, else at commas; items from 0):
//   Filter%d   caption, field, maximum length (10), kind: NUM... integer, DAT... date, else text
//   Table%d    [tag:]file[.DBF], join text   ("1:PLUSTORE,ON 1:CODE = 2:CODE")
//   OUTPUT%d   title, [tag:]field or (computed), width (10; negative: left-aligned),
//              kind: DATE, TOTAL, NUM..., DISPLAY or anything else (text)
//   Breakout%d title; its own section "<base>%.2d": FieldCount, Field%d (title, field key),
//              Detailed, TITLE
//   font keys  name, size, then style words BOLD, ITALIC, UNDERLINE, STRIKEOUT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "orderdesk/helpers/data/order_export_file.h"
#include "shared/settings/sys_text.h"

namespace platform {
class Clock;
}
namespace platform::data {
class Field;
class Query;
} // namespace platform::data
namespace platform::ui {
class UiService;
}
namespace shared {
class TSysFile;
}

namespace orderdesk {

// The list separator of the definition and settings values: byte 0xBA (the character º).
inline constexpr std::string_view kListSeparator = "\u00BA";
// The edit mask of date filters.
inline constexpr std::string_view kDateFilterMask = "!99/99/0099;1;_";

// Every character right before a colon whose code is 64 or less is raised by 31, so a digit
// tag names a letter tag ("1:" becomes "P:", "2:" becomes "Q:").
std::string RaiseTableTag(std::string_view value);

// A field's number whatever its kind: 0 when empty, a text read as a number.
double FieldNumber(const platform::data::Field& field);
// A field's flag whatever its kind: a number counts when it is not 0.
bool FieldFlag(const platform::data::Field& field);

// A report font as the definition sets it.
struct DefinitionFont {
    std::string name = "Arial";
    double size = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};
// Item 0 the name, item 1 the size (not a number: unchanged), items 2 to 10 style words read
// until the first empty one; a non-empty item 2 clears the style first. An empty value
// changes nothing.
void ApplyFontValue(std::string_view value, DefinitionFont& font);

// One filter entry, from which the workbench and the receiving main form build a filter row.
struct FilterEntry {
    std::string caption;
    std::string field_name;
    int max_length = 10;
    std::uint8_t field_type = 1; // 3 integer, 9 date, 1 text
    std::string edit_mask;       // the date mask for date filters
    bool digits_only = false;    // integer and date filters take digits and control keys only
    std::string tag = "P";
};
FilterEntry ParseFilterEntry(std::string_view value);
// Caption, field name, tag, type, maximum length, edit mask and key filter of the row.
void ApplyFilterEntry(const FilterEntry& entry, bo::TFilterGroupInfo& group);
// Whether the group's field is the sales period ("jdate", any case), which never becomes a
// query condition.
bool IsSalesPeriodField(std::string_view field_name);

// One table entry: tag, file name (".DBF" added without an extension) and join text (colons
// turned into points).
struct TableEntry {
    std::string tag;
    std::string file_name;
    std::string join;
};
TableEntry ParseTableEntry(std::string_view value);

// One output entry as a column; Definition keeps its kind word (item 3).
std::unique_ptr<TOutputFieldInfo> ParseOutputEntry(std::string_view value);
// The display type of a kind word: 1 date, 9 total, 2 number (NUM...), 0 text.
int OutputDisplayType(std::string_view kind);

// --- Checks of the pieces that go into SQL text ---

// Letters, digits, "_" and "-" with at most one point, not starting with a point.
bool IsPlainTableFileName(std::string_view name);
// One letter or digit.
bool IsTableTag(std::string_view tag);
// Letters, digits and "_", not empty.
bool IsPlainFieldName(std::string_view name);
// The join text holds only ON, AND, OR, brackets, comparison operators, numbers and
// tag.FIELD references for which known_field(tag, field) is true. Empty when fine, else what
// is wrong.
std::string
CheckJoinText(std::string_view join,
              const std::function<bool(std::string_view tag, std::string_view field)>& known_field);

// --- The definition in memory ---

// One table of the report query; the join text is the string object's value.
class TDefinitionTable : public shared::TSysStringObj {
public:
    TDefinitionTable(TableEntry entry, bool working);
    std::string FileName;
    std::string Tag;
    bool Working = false;            // the working table of candidates, in the working directory
    std::vector<std::string> Fields; // the table's field names, in table order
};
// Keyed by the file name, in definition order.
using TDefinitionTableList = bo::OwnedList<TDefinitionTable>;

// One report order with what the engines add to the shared breakout: the Detailed flag and the
// index of the detail level (worked out when the report is laid out).
class TCombobox3Info : public bo::TCombobox3Info {
public:
    bool Detailed = false;
    int DetailIndex = -1;
};
using TOrderList = bo::OwnedList<TCombobox3Info>;

// "%s%.2d" of the base name and the breakout number (from 1).
std::string BreakoutSectionName(std::string_view base_name, int number);
// A breakout titled `title`, loaded from its section: FieldCount (at most six fields are read),
// Detailed, TITLE when not empty, and each Field%d looked up in the master list.
std::unique_ptr<TCombobox3Info> LoadBreakout(shared::TSysFile& file, std::string_view base_name, int number,
                                             std::string title, const bo::TMasterFieldList& master);
// The entry whose key is the name, in any case; -1 when none.
int FindMasterField(const bo::TMasterFieldList& master, std::string_view name);
// "VENDOR", "DEPT" and "SUB_DEPT" look up Vendor.DBF, DEPT.DBF and SUBDEPT.DBF by CODE, showing
// NAME.
void AttachLookups(bo::TMasterFieldList& master);

// The numeric value of a count key: 0 when it is not a number (or negative).
int CountValue(std::string_view text);

// Writes "C%d" (from 1) per group into the string section `section`: "0" when the group is
// not included, else "1", 0xBA, the low text, 0xBA, the high text (trailing blanks removed).
void SaveFilterRanges(shared::TSysFile& file, std::string_view section,
                      const std::vector<bo::TFilterGroupInfo*>& groups);

// --- The report query ---

// "FROM" text of the tables: "%s Left Join %s %s %s" from an empty start, the first eleven
// characters dropped; each table written as table_text(table) (its quoted path), its tag and
// its join text.
std::string FromText(const TDefinitionTableList& tables,
                     const std::function<std::string(const TDefinitionTable&)>& table_text);

// The groups that may become conditions: none unless any_included; then every included group
// with a non-empty tag whose field is not skipped (the sales period always is).
std::vector<bo::TFilterGroupInfo*> ConditionGroups(const std::vector<bo::TFilterGroupInfo*>& groups,
                                                   bool any_included,
                                                   const std::vector<std::string>& skipped_fields = {});
// Trims the groups' texts (written back) and gives the conditions ' and T."F" >= :LOF' and
// ' and T."F" <= :HIF' of non-empty texts, in group order.
std::string ConditionText(const std::vector<bo::TFilterGroupInfo*>& groups);
// ", n" (a digit tag 1 to 9) or ', T."F"' per breakout field found in the master list, the
// leading comma dropped; empty when there is none.
std::string OrderByText(const bo::TCombobox3Info& breakout, const bo::TMasterFieldList& master);

// What typing the date parameters needs.
struct FilterDateRules {
    std::string short_date_format; // read with four-digit years
    const platform::Clock& clock;  // today, the high default
    platform::ui::UiService& ui;   // the "Invalid Date: " box
};
// Whether a date text counts as empty: its first seven characters are "  /  / ", or it holds
// only blanks and separators once trailing blanks are removed.
bool IsBlankDateText(std::string_view text);
// Sets LO<field> and HI<field> of the non-empty texts by the group's type: 2 to 4 integer (0
// when not one), 6 and 7 float (StrToFloatDef, 0), 9 date (blank: 01/01/1980 low, today high,
// silently; unreadable: the same defaults after the box "Invalid Date: " + text), others text,
// where a text of fewer than two characters on REASON becomes its number in two digits
// (written back). False when a date was unreadable.
// The candidate query binds the same parameters with other text rules (`candidate_texts`):
// REASON texts are taken as typed and the high texts of REASON and CHANNEL get "~" appended;
// each integer value is also told to `on_integer` (group, low or high, value).
struct FilterBindOptions {
    bool candidate_texts = false;
    std::function<void(const bo::TFilterGroupInfo& group, bool low, long value)> on_integer;
};
bool BindFilterParameters(platform::data::Query& query, const std::vector<bo::TFilterGroupInfo*>& groups,
                          const FilterDateRules& rules, const FilterBindOptions& options = {});

// --- The working table of candidates ---

inline constexpr std::string_view kWorkingTableName = "TMPPLU.DBF";
// The statement that creates the working table at the quoted path, and the one that adds its
// "CODE" index.
std::string WorkingTableCreateSql(std::string_view quoted_path);
std::string WorkingTableIndexSql(std::string_view quoted_path);

} // namespace orderdesk
