// Table layout files (.def): the one parser of the layout grammar, shared by the register's
// record layer and the table tool. It gives the record image, the table fields and the tags.
// The grammar is written down in layout_file.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shared {

// Field types (column 2 of a field line). See layout_file.cpp for the record form and the
// table field of each type and sub-type.
enum LayoutType : int {
    kTypeChar = 0,        // one byte per element; sub-type 1 logical, 2 small number, 3 date
    kTypeText = 10,       // zero-terminated text; sub-type 9 raw bytes
    kTypeTextUpper = 12,  // as 10, its tag components compare in upper case
    kTypeNumberText = 15, // text holding a decimal integer
    kTypeInt = 20,        // 32-bit integer, numeric width 4
    kTypeLong = 21,       // 32-bit integer, numeric of column-5 width
    kTypeFloat = 30,      // 32-bit float
    kTypeDouble = 31,     // 64-bit double
    kTypeMemo = 50,       // memo field: a table field only, nothing in the record image
    kTypeDateInt = 120,   // 32-bit integer; sub-type 5 packed date, 6 day number
};

// Sub-types (column 7) that change a field's form.
enum LayoutSubType : int {
    kSubLogical = 1,    // type 0
    kSubSmallInt = 2,   // type 0
    kSubDate = 3,       // type 0: 4 bytes month, year % 100, 0, day
    kSubPackedDate = 5, // type 120
    kSubDayNumber = 6,  // type 120
    kSubRaw = 9,        // types 10 and 12
};

// One field line.
struct LayoutField {
    std::string name;     // column 0 as written (matched exactly by callers)
    std::string text;     // column 1, at most 36 characters; kept, not used
    int type = 0;         // column 2
    int count = 1;        // column 3: elements in the record (bytes for a type-0 sub-type-3 date)
    int record_width = 0; // column 4 as written
    int table_width = 0;  // column 5 as written
    int decimals = -1;    // column 6 as written; -1 when blank
    int sub_type = 0;     // column 7
    int extra = 0;        // column 8; kept, not used
    int line = 0;         // line of the layout file

    int offset = 0;            // of element 0 in the record
    int element_size = 0;      // bytes of one element in the record (0 for a memo)
    int table_elements = 1;    // table fields made from the field (count, or count / 4 for dates)
    int first_table_field = 0; // index in Layout::table_fields of element 0

    int size() const { return element_size * count; } // bytes in the record
};

// One field of the xBase table: one per element of a layout field.
struct TableField {
    std::string name; // after the naming rule; at most 10 characters
    char type = 'C';  // C N L D M
    int width = 0;    // D 8, L 1, M 10
    int decimals = 0;
    int field = 0;   // index of the layout field in Layout::fields
    int element = 0; // element of that field
};

// One tag of the table's production index.
struct LayoutTag {
    std::string name;       // column 0 as written (the register selects tags by this name)
    std::string index_name; // the tag's name in the .CDX: the naming rule applied ("STORE#" -> "STORE_")
    std::string expression;
    std::string filter = ".NOT. DELETED()";
    bool unique = true; // column 3 blank or 0
    bool descending = false;
    int line = 0; // line that started the tag
};

struct Layout {
    static constexpr std::uint32_t kNoCompress = 0x1; // bit of `flags`

    std::string path;        // the file as named to the parser, for messages
    std::string file_name;   // "$" line: descriptive name, at most 25 characters
    std::uint32_t flags = 0; // bit 0: "%NOCOMPRESS"
    std::vector<LayoutField> fields;
    std::vector<TableField> table_fields;
    std::vector<LayoutTag> tags;
    int record_size = 0;

    bool no_compress() const { return (flags & kNoCompress) != 0; }
    // Exact, case-sensitive comparison with column 0; -1 when absent.
    int find_field(std::string_view name) const;
    // Exact comparison; -1 when absent.
    int find_tag(std::string_view name) const;
    // Comparison without regard to case (as the engine names fields); -1 when absent.
    int find_table_field(std::string_view name) const;
};

// What went wrong: the file, the line (0 when the fault is not on one line) and the fault.
struct LayoutError {
    // What kind of fault, for callers that treat some kinds apart (the register ends the
    // program on a bad type or an unknown field in a tag).
    enum class Kind { Other, BadType, UnknownField };

    std::string file;
    int line = 0;
    std::string fault;
    Kind kind = Kind::Other;
    std::string subject{}; // the field named by a BadType or UnknownField fault
    std::string file_name{}; // the layout's "$" name when it was read before the fault

    // "<file>, line <n>: <fault>", or "<file>: <fault>" without a line.
    std::string message() const;
};

// A parsed layout or the error that stopped the parse.
class LayoutResult {
public:
    LayoutResult(Layout layout) : value_(std::move(layout)) {}
    LayoutResult(LayoutError error) : value_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<Layout>(value_); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const Layout& layout() const { return std::get<Layout>(value_); }
    Layout& layout() { return std::get<Layout>(value_); }
    // Only when !ok().
    const LayoutError& error() const { return std::get<LayoutError>(value_); }

private:
    std::variant<Layout, LayoutError> value_;
};

// Parses the bytes of a layout file (cp1252); `file` names it in errors. Never throws for a
// fault of the text.
LayoutResult parse_layout(std::string_view bytes, std::string_view file);

// Reads and parses a layout file (path through platform::fs, so a Windows path and a name of
// another case find it). A file that cannot be read is an error without a line.
LayoutResult read_layout(std::string_view path);

// The name of a tag in the index file: every character that is not an ASCII letter or digit
// becomes "_" (the index holds only such names).
std::string index_tag_name(std::string_view tag_name);

// The table-field name of one element: every character that is not an ASCII letter or digit
// becomes "_"; with more than one element the element number follows in 2 digits (3 from 100
// elements on), written so that the name stays within 10 characters.
std::string table_field_name(std::string_view field_name, int element, int elements);

} // namespace shared
