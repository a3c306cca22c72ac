// Field objects of a data set: one per column, typed, read and written as string, integer,
// float, currency, boolean, date-time or date with the class library's conversions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/time/datetime.h"

namespace platform::data {

class DataSet;

enum class FieldType { String, Memo, SmallInt, Integer, Word, Float, Currency, Boolean, Date, DateTime };

// How controls and grid cells place a field's text.
enum class Alignment { Left, Right, Center };

// Name of a field type for messages ("String", "Integer", ...).
const char* field_type_name(FieldType type);

// A value as a record buffer holds it: null, text (String, Memo), a whole number (SmallInt,
// Integer, Word), a number (Float, Currency, and Date/DateTime as day numbers) or a boolean.
using FieldValue = std::variant<std::monostate, std::string, std::int64_t, double, bool>;

// What a row source says about one column.
struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;      // String: width in stored characters; numbers: stored width (0 = none)
    int precision = 0; // Float, Currency: decimals
    bool required = false;
};

// One column of an open data set. The value it reads and writes is the data set's current
// record (or its key buffer in key-entry state, or the record being filtered). Created when
// the data set opens and destroyed when it closes, like the class library's default fields.
//
// Reads of a null field give the empty value of the asked kind: "", 0, false, day 0.
// Conversions the field's kind does not support ("cannot access field as Boolean") and texts
// that are no value of the kind raise ConversionError naming the field.
class Field {
public:
    Field(DataSet& owner, int index, FieldDef def, bool calculated = false);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet& dataset() const { return *owner_; }
    int Index() const { return index_; }
    const std::string& FieldName() const { return def_.name; }
    FieldType DataType() const { return def_.type; }
    int Size() const { return def_.size; }
    int Precision() const { return def_.precision; }
    bool Required() const { return def_.required; }
    // A calculated field: its value is set by the data set's OnCalcFields for each record
    // and never stored in the rows.
    bool Calculated() const { return calculated_; }

    // The label forms show; the field name until one is set.
    const std::string& DisplayLabel() const { return label_.empty() ? def_.name : label_; }
    void SetDisplayLabel(std::string label) { label_ = std::move(label); }
    // Characters a control needs: the text width, or a default per kind (class library's).
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { display_width_ = width; }
    bool ReadOnly() const { return read_only_; }
    void SetReadOnly(bool on) { read_only_ = on; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }

    bool IsNull() const;
    void Clear(); // writes null

    // The stored value as it is, and a write of a value of any kind (converted to the field's).
    FieldValue Value() const;
    void SetValue(const FieldValue& value);

    std::string AsString() const;
    void SetAsString(std::string_view text);
    std::int64_t AsInteger() const;
    void SetAsInteger(std::int64_t value);
    double AsFloat() const;
    void SetAsFloat(double value);
    double AsCurrency() const;
    void SetAsCurrency(double value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    TDateTime AsDate() const; // the date part
    void SetAsDate(TDateTime value);

    // The texts controls show and take. Without handlers all three are AsString (and SetText
    // is SetAsString). OnGetText fills `text` (handed in empty) for the shown record's value, told whether
    // the text is for display (true: DisplayText) or for editing (false: Text); OnSetText stores a typed text
    // as it likes, and throwing refuses it.
    using GetTextEvent = std::function<void(Field&, std::string& text, bool display_text)>;
    using SetTextEvent = std::function<void(Field&, std::string_view text)>;
    GetTextEvent OnGetText;
    SetTextEvent OnSetText;
    std::string Text() const;
    std::string DisplayText() const;
    void SetText(std::string_view text);

    // The edit mask controls bound to the field use ("" for none), in the class library's
    // notation (platform/text/edit_mask.h).
    const std::string& EditMask() const { return edit_mask_; }
    void SetEditMask(std::string mask) { edit_mask_ = std::move(mask); }
    // Right for numbers, else left, until one is set.
    Alignment GetAlignment() const;
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }

    // Called with the new value readable through the field, before it is stored; throwing
    // refuses the value. Then OnChange after it is stored.
    std::function<void(Field&)> OnValidate;
    std::function<void(Field&)> OnChange;

    // "Field 'NAME'" for messages.
    std::string describe() const;

private:
    [[noreturn]] void access_error(const char* kind) const;
    [[noreturn]] void invalid_text(std::string_view text, const char* kind) const;
    void store(FieldValue value);
    FieldValue from_text(std::string_view text) const;
    FieldValue from_integer(std::int64_t value) const;
    FieldValue from_float(double value) const;

    DataSet* owner_;
    int index_;
    FieldDef def_;
    std::string label_;
    int display_width_ = 0;
    bool read_only_ = false;
    bool visible_ = true;
    bool calculated_ = false;
    std::string edit_mask_;
    std::optional<Alignment> alignment_;
};

// The program's short date format, which the date text of data fields follows (the stored
// values are the same whatever it is). "mm/dd/yyyy" until a program sets it from its own
// settings at start-up; one setting for the whole program.
const std::string& field_date_format();
void set_field_date_format(std::string format);

// Texts of dates as fields show and read them: the field date format, with " hh:nn:ss" for a
// date-time with a time of day. Reading takes the format's order of day, month and year with
// its separator or "/", also "yyyy-mm-dd" and "yyyymmdd", an optional " hh:nn" or
// " hh:nn:ss", and a day or month of one digit. False when the text is no date.
std::string date_to_text(TDateTime value, bool with_time);
bool text_to_date(std::string_view text, TDateTime& out);

} // namespace platform::data
