// The layout-file parser: splits a .def file into lines, reads the field section and the tag
// section, and derives the record offsets, the table fields and the tag expressions.
#include "shared/layouts/layout_file.h"

#include "platform/xbase/cdx_index.h"

#include <cstring>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"

// Layout file grammar
// ===================
// The file is cp1252 text read line by line. A line ends after its LF (a CR before it is part
// of the line end); a line of more than 199 characters, line end included, is read as several
// lines of at most 199 characters each. A line shorter than 3 characters, line end included,
// is skipped everywhere. Two sections follow each other: fields, then tags. Each has a header
// part and a body.
//
// Header part. The first character above the space on a line decides:
//   #       the rest of the line is a decimal count: field lines (first section) or tag
//           lines (second section) that follow.
//   $       (fields only) the line from its second character, line end removed, cut to 25
//           characters, is the descriptive name (blanks and all).
//   %       (fields only) characters 2 to 11 of the line "NOCOMPRESS" in any case set bit 0 of
//           the flags (kept, not used).
//           "$" and "%" belong in the first character: their text is taken from the second on.
//   !       a column ruler: every character above the space starts a column; later lines of
//           the section are cut at those positions (column k runs from mark k to the character
//           before mark k+1; the last column to the end of the line). Each column but the last
//           loses its trailing blanks; leading blanks stay (a name indented past its mark
//           keeps them). Numbers are read past the blanks around them. The ruler ends the
//           header part.
//   other   ignored (free text).
//
// Field body: exactly as many field lines as the "#" line announced. A line whose column 0
// begins with "'" is a comment and is not counted. Columns of a field line:
//   0 name (matched exactly; the table field name follows the naming rule below)
//   1 free text, at most 36 characters, kept and not used
//   2 type                          5 table field width (types that take it)
//   3 array count, 1..255 (blank 1) 6 decimals for types 30 and 31 (blank 2)
//   4 record width (text types)     7 sub-type            8 extra number, kept and not used
//
// Types and sub-types: record form of one element, the table field of each element, and the
// tag component made from it (w, d: width and decimals of the field's first table field).
//   type sub    record                      table field                   tag component
//   0    0      1 byte character            C 1                           name
//   0    >3     1 byte character            C 1                           nothing**
//   0    1      1 byte, 0 or 1              L                             IIF(name,"1","0")
//   0    2      1 signed byte               N 2                           STR(name,2,0)
//   0    3      4 bytes: month, year%100,   C 6 "YYMMDD"; the count       name
//               0, day (count counts bytes) counts bytes, so 4 per date
//   10   not 9  col-4 bytes, zero-ended     C col 5                       name
//   12   not 9  as 10                       C col 5                       UPPER(name)
//   10,12 9     col-4 raw bytes             C col 4                       name / UPPER(name)
//   15   -      col-4 bytes, decimal text   N col 5, 0 decimals           STR(name,w,d)
//   20   -      int32                       N 4                           STR(name,w,d)
//   21   -      int32                       N col 5 (0: 11)               STR(name,w,d)
//   30   -      float32                     N col 5 + 1 (0: 12), col 6    STR(name,w,d)
//   31   -      float64                     N col 5 + 1 (0: 16), col 6    STR(name,w,d)
//   50   -      nothing (record images skip it)  M (memo)                 none*
//   120  5      int32 packed date           D                             DTOS(name)
//   120  6      int32 day number            D                             DTOS(name)
//   120  other  int32                       N 4                           STR(name,w,d)
// (*) a tag on such a field is an error here. Type 50 is this suite's own addition for the
// back office's memo fields: it creates a memo table field and takes no bytes in the record.
// (**) the component adds nothing, not even its "+": the tag's other components make the key,
// and a tag of such components alone has an empty expression (no table can be built with it).
// Fields follow each other in the record without gaps; the record size is their total.
//
// Table field names: every character that is not a letter or digit becomes "_". With more
// than one element (for a type-0 sub-type-3 field: count / 4) the element number is appended
// with 2 digits (3 from 100 elements on) at position min(length, 10 - digits); a single name
// is cut to 10 characters. PRICE x3 -> PRICE00..PRICE02, DESCRIPTION x3 -> DESCRIPT00..02.
//
// Tag body: as many tags as the "#" line announced. Column 0 not empty starts a tag of that
// name (at most 10 characters; in the index file its characters other than letters and digits
// become "_", as in table field names: tag "STORE#" is the index tag STORE_); an empty column 0 adds a
// component, joined by "+". Column 1 names the field, optionally "NAME[n]" for element n (from 0). Column 3
// non-zero allows duplicate keys; blank or 0 makes the tag unique. Every tag has the filter ".NOT. DELETED()"
// and ascending order; an expression holds at most 80 characters. The tag section has no
// comment lines.
//
// Stricter than the register's own reader, so that a faulty layout is reported rather than
// half-used: a count that differs from the lines found, numbers that are not decimal,
// unknown fields and element numbers, duplicate names and impossible widths are errors.

namespace shared {

namespace {

constexpr std::size_t kMaxLineChars = 199;
constexpr std::size_t kMaxTextChars = 36;
constexpr std::size_t kMaxFileNameChars = 25;
constexpr std::size_t kMaxExpressionChars = 80;
constexpr std::size_t kMaxTagNameChars = 10;
constexpr std::size_t kMaxTableNameChars = 10;

// One line as read: its bytes (line end removed), its physical line number and which piece
// of an over-long line it is (0 for the first).
struct Line {
    std::string_view text;
    int number = 0;
    int part = 0;
};

std::vector<Line> split_lines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    int number = 1;
    int part = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        std::size_t take = end == std::string_view::npos ? bytes.size() - pos : end - pos + 1;
        take = std::min(take, kMaxLineChars);
        std::string_view raw = bytes.substr(pos, take);
        pos += take;
        if (raw.size() >= 3) {
            std::string_view text = raw;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.remove_suffix(1);
            lines.push_back({text, number, part});
        }
        if (raw.back() == '\n') {
            ++number;
            part = 0;
        } else {
            ++part;
        }
    }
    return lines;
}

bool above_space(char c) {
    return static_cast<unsigned char>(c) > 0x20;
}

// Position of the first character above the space, or npos.
std::size_t first_mark(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (above_space(text[i])) return i;
    return std::string_view::npos;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
        s.remove_suffix(1);
    return s;
}

std::vector<std::size_t> ruler_marks(std::string_view ruler) {
    std::vector<std::size_t> marks;
    for (std::size_t i = 0; i < ruler.size(); ++i)
        if (above_space(ruler[i])) marks.push_back(i);
    return marks;
}

// Column k of a line cut at the ruler's marks; empty past the end. Every column but the last
// loses its trailing blanks; the last runs to the end of the line as it is.
std::string_view column(std::string_view text, const std::vector<std::size_t>& marks, std::size_t k) {
    if (k >= marks.size() || marks[k] >= text.size()) return {};
    const bool last = k + 1 == marks.size();
    const std::size_t end = last ? text.size() : std::min(marks[k + 1], text.size());
    std::string_view cell = text.substr(marks[k], end - marks[k]);
    if (!last)
        while (!cell.empty() && static_cast<unsigned char>(cell.back()) <= 0x20)
            cell.remove_suffix(1);
    return cell;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A decimal number without sign, blanks around it ignored; `fallback` when blank; nullopt
// when it is not a number.
std::optional<int> parse_number(std::string_view s, int fallback) {
    s = trim(s);
    if (s.empty()) return fallback;
    if (s.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string quoted(std::string_view s) {
    return "'" + platform::cp1252_to_utf8(s) + "'";
}

std::string format(const char* pattern, const std::string& name, int a, int b) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, name.c_str(), a, b);
    return buffer;
}

// The parser's state over one file.
class Parser {
public:
    Parser(std::string_view bytes, std::string_view file) : lines_(split_lines(bytes)) {
        layout_.path = std::string(file);
    }

    LayoutResult run() {
        if (!parse_field_header()) return fail();
        if (!parse_field_body()) return fail();
        if (!parse_tag_header()) return fail();
        if (!parse_tag_body()) return fail();
        return std::move(layout_);
    }

private:
    // Records the first fault; always returns false so callers can `return error(...)`.
    bool error(const Line& line, std::string fault) {
        return error_at(line.number, line.part, std::move(fault));
    }
    // The same, recording the kind of fault and the field it concerns.
    bool error(const Line& line, LayoutError::Kind kind, std::string subject, std::string fault) {
        error_.kind = kind;
        error_.subject = std::move(subject);
        return error(line, std::move(fault));
    }
    bool error_at(int number, int part, std::string fault) {
        error_.file = layout_.path;
        error_.file_name = layout_.file_name;
        error_.line = number;
        if (part > 0)
            fault = "(in the part after character " + std::to_string(part * kMaxLineChars) +
                    " of a line longer than 199 characters) " + fault;
        error_.fault = std::move(fault);
        return false;
    }
    LayoutResult fail() { return error_; }

    bool at_end() const { return next_ >= lines_.size(); }

    bool parse_field_header() {
        int count_line = 0;
        while (!at_end()) {
            const Line& line = lines_[next_++];
            std::size_t mark = first_mark(line.text);
            if (mark == std::string_view::npos) continue;
            std::string_view rest = line.text.substr(mark + 1);
            switch (line.text[mark]) {
            case '#': {
                if (count_line != 0)
                    return error(line, "a second '#' line in the field section (the first is on line " +
                                           std::to_string(count_line) + ")");
                auto count = parse_number(trim(rest), -1);
                if (!count || *count < 0)
                    return error(line, "the '#' line must give the number of field lines, not " +
                                           quoted(trim(rest)));
                field_count_ = *count;
                count_line = line.number;
                break;
            }
            case '$': {
                std::string_view name = line.text.substr(1);
                layout_.file_name =
                    platform::cp1252_to_utf8(name.substr(0, std::min(name.size(), kMaxFileNameChars)));
                break;
            }
            case '%':
                if (line.text.size() >= 11 && iequals(line.text.substr(1, 10), "NOCOMPRESS"))
                    layout_.flags |= Layout::kNoCompress;
                break;
            case '!':
                if (count_line == 0)
                    return error(line, "the column ruler of the field section comes before a '#' line "
                                       "giving the number of field lines");
                if (field_count_ == 0)
                    return error(line,
                                 "the '#' line announces no field lines; a table needs at least one field");
                field_marks_ = ruler_marks(line.text);
                field_count_line_ = count_line;
                return true;
            default:
                break;
            }
        }
        return error_at(0, 0, "no column ruler ('!' line) for the field section");
    }

    bool parse_field_body() {
        while (static_cast<int>(layout_.fields.size()) < field_count_) {
            if (at_end())
                return error_at(field_count_line_, 0,
                                "the '#' line announces " + std::to_string(field_count_) +
                                    " field lines but the file has " + std::to_string(layout_.fields.size()));
            const Line& line = lines_[next_++];
            std::size_t mark = first_mark(line.text);
            if (mark == std::string_view::npos) continue;
            std::string_view name = column(line.text, field_marks_, 0);
            if (!name.empty() && name.front() == '\'') continue;
            char marker = line.text[mark];
            if (marker == '#' || marker == '!')
                return error(line, "the '#' line (line " + std::to_string(field_count_line_) +
                                       ") announces " + std::to_string(field_count_) +
                                       " field lines but only " + std::to_string(layout_.fields.size()) +
                                       " come before this line");
            if (!parse_field_line(line)) return false;
        }
        return check_table_names();
    }

    bool number_column(const Line& line, std::size_t k, const char* what, int fallback, int& out) {
        std::string_view text = column(line.text, field_marks_, k);
        auto value = parse_number(text, fallback);
        if (!value)
            return error(line, std::string(what) + " (column " + std::to_string(k + 1) +
                                   ") must be a number, not " + quoted(trim(text)));
        out = *value;
        return true;
    }

    bool parse_field_line(const Line& line) {
        LayoutField f;
        f.line = line.number;
        std::string_view raw_name = column(line.text, field_marks_, 0);
        if (raw_name.empty()) return error(line, "a field line without a field name in its first column");
        f.name = platform::cp1252_to_utf8(raw_name);
        std::string_view text = column(line.text, field_marks_, 1);
        f.text = platform::cp1252_to_utf8(text.substr(0, std::min(text.size(), kMaxTextChars)));
        std::string_view type_text = column(line.text, field_marks_, 2);
        auto type = parse_number(type_text, -1);
        if (!type || *type < 0)
            return error(line, LayoutError::Kind::BadType, f.name,
                         "field " + quoted(raw_name) + " has a bad type " + quoted(trim(type_text)) +
                             " (types are 0, 10, 12, 15, 20, 21, 30, 31, 50 and 120)");
        f.type = *type;
        if (!number_column(line, 3, "the array count", 1, f.count) ||
            !number_column(line, 4, "the record width", 0, f.record_width) ||
            !number_column(line, 5, "the table width", 0, f.table_width) ||
            !number_column(line, 6, "the decimals", -1, f.decimals) ||
            !number_column(line, 7, "the sub-type", 0, f.sub_type) ||
            !number_column(line, 8, "the extra number", 0, f.extra))
            return false;
        const std::string field = "field " + quoted(raw_name);
        if (f.count < 1 || f.count > 255)
            return error(line, field + ": array count " + std::to_string(f.count) + " is outside 1 to 255");
        if (layout_.find_field(f.name) >= 0) return error(line, field + " is listed twice");

        // Record form and table field of one element.
        f.table_elements = f.count;
        char letter = 'C';
        int width = 0;
        int decimals = 0;
        const int decimals_or_2 = f.decimals < 0 ? 2 : f.decimals;
        switch (f.type) {
        case kTypeChar:
            f.element_size = 1;
            if (f.sub_type == kSubLogical) {
                letter = 'L';
                width = 1;
            } else if (f.sub_type == kSubSmallInt) {
                letter = 'N';
                width = 2;
            } else if (f.sub_type == kSubDate) {
                if (f.count % 4 != 0)
                    return error(line,
                                 field +
                                     ": a date of type 0 sub-type 3 takes 4 bytes, so its array count must "
                                     "be a multiple of 4, not " +
                                     std::to_string(f.count));
                f.table_elements = f.count / 4;
                width = 6;
            } else {
                width = 1;
            }
            break;
        case kTypeText:
        case kTypeTextUpper:
            if (f.record_width < 1)
                return error(line, field + ": a text field needs its record width (column 5)");
            f.element_size = f.record_width;
            width = f.sub_type == kSubRaw ? f.record_width : f.table_width;
            if (width < 1) return error(line, field + ": a text field needs its table width (column 6)");
            break;
        case kTypeNumberText:
            if (f.record_width < 1)
                return error(line, field + ": a number-text field needs its record width (column 5)");
            f.element_size = f.record_width;
            letter = 'N';
            width = f.table_width;
            if (width < 1)
                return error(line, field + ": a number-text field needs its table width (column 6)");
            break;
        case kTypeInt:
            f.element_size = 4;
            letter = 'N';
            width = 4;
            break;
        case kTypeLong:
            f.element_size = 4;
            letter = 'N';
            width = f.table_width ? f.table_width : 11;
            break;
        case kTypeFloat:
            f.element_size = 4;
            letter = 'N';
            width = f.table_width ? f.table_width + 1 : 12;
            decimals = decimals_or_2;
            break;
        case kTypeDouble:
            f.element_size = 8;
            letter = 'N';
            width = f.table_width ? f.table_width + 1 : 16;
            decimals = decimals_or_2;
            break;
        case kTypeMemo:
            f.element_size = 0;
            letter = 'M';
            width = 10;
            break;
        case kTypeDateInt:
            f.element_size = 4;
            if (f.sub_type == kSubPackedDate || f.sub_type == kSubDayNumber) {
                letter = 'D';
                width = 8;
            } else {
                letter = 'N';
                width = 4;
            }
            break;
        default:
            return error(line, LayoutError::Kind::BadType, f.name,
                         field + " has a bad type " + std::to_string(f.type) +
                             " (types are 0, 10, 12, 15, 20, 21, 30, 31, 50 and 120)");
        }
        if (letter == 'C' && width > 254)
            return error(line, field + ": table width " + std::to_string(width) + " is above 254 characters");
        if (letter == 'N') {
            if (width > 20)
                return error(line, field + ": numeric table width " + std::to_string(width) + " is above 20");
            if (decimals > 15 || (decimals > 0 && decimals > width - 2))
                return error(line, field + ": " + std::to_string(decimals) +
                                       " decimals do not fit a width of " + std::to_string(width));
        }

        f.offset = layout_.record_size;
        layout_.record_size += f.size();
        f.first_table_field = static_cast<int>(layout_.table_fields.size());
        const int index = static_cast<int>(layout_.fields.size());
        for (int e = 0; e < f.table_elements; ++e) {
            TableField t;
            t.name = table_field_name(raw_name, e, f.table_elements);
            t.type = letter;
            t.width = width;
            t.decimals = decimals;
            t.field = index;
            t.element = e;
            layout_.table_fields.push_back(std::move(t));
        }
        layout_.fields.push_back(std::move(f));
        return true;
    }

    // Two elements that end up with the same table field name (long names cut to 10
    // characters), or a name that does not start with a letter, would make a table the
    // engine refuses.
    bool check_table_names() {
        const auto& tf = layout_.table_fields;
        for (std::size_t i = 0; i < tf.size(); ++i) {
            if (!std::isalpha(static_cast<unsigned char>(tf[i].name.front()))) {
                const LayoutField& f = layout_.fields[tf[i].field];
                return error_at(f.line, 0,
                                "field '" + f.name + "' must start with a letter (its table field name is " +
                                    tf[i].name + ")");
            }
            for (std::size_t j = 0; j < i; ++j) {
                if (!iequals(tf[i].name, tf[j].name)) continue;
                const LayoutField& a = layout_.fields[tf[j].field];
                const LayoutField& b = layout_.fields[tf[i].field];
                return error_at(b.line, 0,
                                "field '" + b.name + "' gives the table field name " + tf[i].name +
                                    ", which field '" + a.name + "' (line " + std::to_string(a.line) +
                                    ") already gives");
            }
        }
        return true;
    }

    // A field line that comes after the announced count shows up here; it is told apart from
    // free header text by its name and numeric type columns.
    bool looks_like_field_line(const Line& line) const {
        std::string_view name = column(line.text, field_marks_, 0);
        std::string_view type = column(line.text, field_marks_, 2);
        if (name.empty() || name.front() == '\'' || type.empty()) return false;
        return parse_number(type, -1).has_value();
    }

    bool parse_tag_header() {
        int count_line = 0;
        while (!at_end()) {
            const Line& line = lines_[next_++];
            std::size_t mark = first_mark(line.text);
            if (mark == std::string_view::npos) continue;
            char marker = line.text[mark];
            if (marker == '#') {
                if (count_line != 0)
                    return error(line, "a second '#' line in the tag section (the first is on line " +
                                           std::to_string(count_line) + ")");
                std::string_view rest = trim(line.text.substr(mark + 1));
                auto count = parse_number(rest, -1);
                if (!count || *count < 0)
                    return error(line, "the '#' line must give the number of tag lines, not " + quoted(rest));
                tag_count_ = *count;
                count_line = line.number;
            } else if (marker == '!') {
                if (count_line == 0)
                    return error(line, "the column ruler of the tag section comes before a '#' line giving "
                                       "the number of tags");
                tag_marks_ = ruler_marks(line.text);
                tag_count_line_ = count_line;
                has_tag_body_ = true;
                return true;
            } else if (count_line == 0 && looks_like_field_line(line)) {
                return error(line, "the '#' line (line " + std::to_string(field_count_line_) +
                                       ") announces " + std::to_string(field_count_) +
                                       " field lines but more follow");
            }
        }
        if (tag_count_ > 0)
            return error_at(count_line, 0,
                            "the '#' line announces " + std::to_string(tag_count_) +
                                " tags but no column ruler ('!' line) follows");
        return true;
    }

    bool parse_tag_body() {
        if (!has_tag_body_) return true;
        LayoutTag* tag = nullptr;
        while (!at_end()) {
            const Line& line = lines_[next_++];
            if (first_mark(line.text) == std::string_view::npos) continue;
            std::string_view name = column(line.text, tag_marks_, 0);
            if (!name.empty()) {
                if (static_cast<int>(layout_.tags.size()) == tag_count_)
                    return error(line, "the '#' line (line " + std::to_string(tag_count_line_) +
                                           ") announces " + std::to_string(tag_count_) +
                                           " tags but more follow");
                if (name.front() == '\'')
                    return error(line, "a tag name cannot begin with an apostrophe (the tag section has no "
                                       "comment lines)");
                if (name.size() > kMaxTagNameChars)
                    return error(line, "tag name " + quoted(name) + " is longer than 10 characters");
                std::string utf8_name = platform::cp1252_to_utf8(name);
                if (layout_.find_tag(utf8_name) >= 0)
                    return error(line, "tag " + quoted(name) + " is listed twice");
                LayoutTag t;
                t.index_name = index_tag_name(name);
                if (!std::isalpha(static_cast<unsigned char>(t.index_name.front())))
                    return error(line, "tag name " + quoted(name) + " must start with a letter");
                for (const LayoutTag& other : layout_.tags)
                    if (iequals(other.index_name, t.index_name))
                        return error(line, "tags " + quoted(other.name) + " and " + quoted(name) +
                                               " have the same name in the index file, " + t.index_name);
                t.name = std::move(utf8_name);
                t.line = line.number;
                int flag = 0;
                std::string_view flag_text = column(line.text, tag_marks_, 3);
                auto value = parse_number(flag_text, 0);
                if (!value)
                    return error(line, "the duplicates flag (column 4) of tag " + quoted(name) +
                                           " must be a number, not " + quoted(trim(flag_text)));
                flag = *value;
                t.unique = flag == 0;
                layout_.tags.push_back(std::move(t));
                tag = &layout_.tags.back();
            } else if (tag == nullptr) {
                return error(line, "a key component line comes before any tag name");
            }
            if (!add_component(line, *tag)) return false;
        }
        if (static_cast<int>(layout_.tags.size()) != tag_count_)
            return error_at(tag_count_line_, 0,
                            "the '#' line announces " + std::to_string(tag_count_) +
                                " tags but the file has " + std::to_string(layout_.tags.size()));
        return true;
    }

    bool add_component(const Line& line, LayoutTag& tag) {
        std::string_view ref = column(line.text, tag_marks_, 1);
        const std::string in_tag = " in tag " + quoted(tag.name);
        if (ref.empty()) return error(line, "a key component without a field name" + in_tag);
        std::string_view name = ref;
        int element = 0;
        if (std::size_t open = ref.find('['); open != std::string_view::npos) {
            name = ref.substr(0, open);
            std::size_t close = ref.find(']', open);
            auto n = close == std::string_view::npos || close + 1 != ref.size()
                         ? std::nullopt
                         : parse_number(trim(ref.substr(open + 1, close - open - 1)), -1);
            if (!n || *n < 0)
                return error(line, "bad element selector " + quoted(ref) + in_tag + " (write NAME[n])");
            element = *n;
        }
        int index = layout_.find_field(platform::cp1252_to_utf8(name));
        if (index < 0)
            return error(line, LayoutError::Kind::UnknownField, platform::cp1252_to_utf8(name),
                         "unknown field " + quoted(name) + in_tag);
        const LayoutField& f = layout_.fields[index];
        if (element >= f.table_elements)
            return error(line, "element " + std::to_string(element) + " of field " + quoted(name) + in_tag +
                                   " does not exist (the field has " + std::to_string(f.table_elements) +
                                   ")");
        const TableField& first = layout_.table_fields[f.first_table_field];
        const std::string table_name = layout_.table_fields[f.first_table_field + element].name;
        std::string component;
        switch (f.type) {
        case kTypeChar:
            if (f.sub_type == 0 || f.sub_type == kSubDate)
                component = table_name;
            else if (f.sub_type == kSubLogical)
                component = "IIF(" + table_name + ",\"1\",\"0\")";
            else if (f.sub_type == kSubSmallInt)
                component = format("STR(%s,%d,%d)", table_name, first.width, first.decimals);
            else
                return true; // a character of another sub-type adds nothing to the key
            break;
        case kTypeText:
            component = table_name;
            break;
        case kTypeTextUpper:
            component = "UPPER(" + table_name + ")";
            break;
        case kTypeDateInt:
            if (f.sub_type == kSubPackedDate || f.sub_type == kSubDayNumber) {
                component = "DTOS(" + table_name + ")";
                break;
            }
            [[fallthrough]];
        case kTypeNumberText:
        case kTypeInt:
        case kTypeLong:
        case kTypeFloat:
        case kTypeDouble:
            component = format("STR(%s,%d,%d)", table_name, first.width, first.decimals);
            break;
        default:
            break;
        }
        if (component.empty())
            return error(line, "field " + quoted(name) + " (type " + std::to_string(f.type) + ", sub-type " +
                                   std::to_string(f.sub_type) + ") cannot be part of a key" + in_tag);
        if (!tag.expression.empty()) tag.expression += "+";
        tag.expression += component;
        if (tag.expression.size() > kMaxExpressionChars)
            return error(line, "the key expression of tag " + quoted(tag.name) +
                                   " is longer than 80 characters: " + tag.expression);
        return true;
    }

    std::vector<Line> lines_;
    std::size_t next_ = 0;
    Layout layout_;
    LayoutError error_;
    int field_count_ = 0;
    int field_count_line_ = 0;
    std::vector<std::size_t> field_marks_;
    int tag_count_ = 0;
    int tag_count_line_ = 0;
    std::vector<std::size_t> tag_marks_;
    bool has_tag_body_ = false;
};

} // namespace

int Layout::find_field(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& field = fields[i].name;
        if (field.size() == name.size() && std::memcmp(field.data(), name.data(), name.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int Layout::find_tag(std::string_view name) const {
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].name == name) return static_cast<int>(i);
    return -1;
}

int Layout::find_table_field(std::string_view name) const {
    for (std::size_t i = 0; i < table_fields.size(); ++i)
        if (iequals(table_fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::string LayoutError::message() const {
    if (line > 0) return file + ", line " + std::to_string(line) + ": " + fault;
    return file + ": " + fault;
}

namespace {

std::string underscored(std::string_view text) {
    std::string name(text);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

} // namespace

std::string index_tag_name(std::string_view tag_name) {
    return platform::xbase::index_tag_name(tag_name);
}

std::string table_field_name(std::string_view field_name, int element, int elements) {
    std::string name = underscored(field_name);
    if (elements <= 1) return name.substr(0, std::min(name.size(), kMaxTableNameChars));
    const int digits = elements < 100 ? 2 : 3;
    const std::size_t at = std::min(name.size(), kMaxTableNameChars - digits);
    char number[8];
    std::snprintf(number, sizeof number, "%0*d", digits, element);
    return name.substr(0, at) + number;
}

LayoutResult parse_layout(std::string_view bytes, std::string_view file) {
    return Parser(bytes, file).run();
}

LayoutResult read_layout(std::string_view path) {
    std::string bytes;
    try {
        bytes = platform::fs::read_file(path);
    } catch (const platform::Error& e) {
        return LayoutError{std::string(path), 0, std::string("the layout file cannot be read: ") + e.what()};
    }
    return parse_layout(bytes, path);
}

} // namespace shared
