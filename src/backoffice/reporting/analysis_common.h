// The analysis reports' shared description of their filters, reportable fields, breakout
// (sort and group) levels and the register's transaction types. The classes hold values and
// references to controls of the report form; they never touch tables themselves, except the
// master field list builder, which reads a table's field list.
#pragma once

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QCheckBox;
class QWidget;

namespace platform::data {
class Table;
enum class FieldType;
} // namespace platform::data
namespace platform::ui {
class MaskEdit;
}
namespace shared {
struct SetupContext;
}

namespace bo {

// A string list that owns the object of each entry: entries are freed when deleted, when the
// list is cleared and with the list.
template <class T> class OwnedList {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    int Add(std::string key, std::unique_ptr<T> object) {
        entries_.emplace_back(std::move(key), std::move(object));
        return Count() - 1;
    }
    // The first entry of that key (exact), -1 when none.
    int IndexOf(std::string_view key) const {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return static_cast<int>(i);
        return -1;
    }
    const std::string& Strings(int index) const { return entries_.at(static_cast<std::size_t>(index)).first; }
    T* Objects(int index) const { return entries_.at(static_cast<std::size_t>(index)).second.get(); }
    void Delete(int index) { entries_.erase(entries_.begin() + index); }
    void Clear() { entries_.clear(); }

private:
    std::vector<std::pair<std::string, std::unique_ptr<T>>> entries_;
};

// The class library's field-type codes: 0 unknown, 1 string, 2 small integer, 3 integer,
// 4 word, 5 Boolean, 6 float, 7 currency, 9 date, 11 date and time, 16 memo.
std::uint8_t field_type_code(platform::data::FieldType type);

// One reportable field.
class TMasterFieldInfo {
public:
    TMasterFieldInfo(std::string name, std::string alias, std::uint8_t data_type, std::string field_name);

    std::string FieldName; // in the report's data set or work table
    std::string Name;      // shown to the user; the key in the master field list
    std::string Alias;     // the table alias of the report's SQL
    std::string Info;
    // The group table and fields that turn a code into a description (a non-empty list field
    // means the field has one).
    std::string LookUpTable, LookUpKeyField, LookUpListField, LookUpIndexName;
    std::uint8_t DataType = 0;
};

using TMasterFieldList = OwnedList<TMasterFieldInfo>;

// Adds the fields of table_name to list in table order, each keyed by its name, or by its
// name + "_1" when that is taken (a name whose "_1" is taken too is skipped), with the alias
// and the field's type. The table is opened under that name (in natural order) for this and closed again; its
// former name and index are put back, also when opening fails (the failure then reaches the
// caller).
void BuildMasterFieldList(TMasterFieldList& list, platform::data::Table& table, std::string_view table_name,
                          std::string_view alias);

// A key filter of the low and high edits: gets the typed character (cp1252) and drops it
// by setting it to 0.
using KeyPressHandler = std::function<void(char& key)>;

// The key filter of number fields: typed characters from the blank to "~" other than digits
// are dropped; control keys pass.
void NumberFieldKeyPress(char& key);

// One filter row of a report's options page. The handler of a check box is the form's
// connection to its clicked() signal.
class TFilterGroupInfo {
public:
    // Any control may be absent. Empties the name (and caption), unchecks the row as
    // writeChecked does, clears field name and alias, sets type unknown and index -1, and
    // makes the check box's parent visible.
    TFilterGroupInfo(QCheckBox* check_box, platform::ui::MaskEdit* low, platform::ui::MaskEdit* high,
                     QWidget* stop_panel);
    ~TFilterGroupInfo();
    TFilterGroupInfo(const TFilterGroupInfo&) = delete;
    TFilterGroupInfo& operator=(const TFilterGroupInfo&) = delete;

    QCheckBox* CheckBox1;
    platform::ui::MaskEdit* EditMask1;
    platform::ui::MaskEdit* EditMask2;
    QWidget* StopPanel;
    // Further controls a report may bind (look-up and plain combo boxes, generic controls).
    QWidget* LookupCombo1 = nullptr;
    QWidget* LookupCombo2 = nullptr;
    QWidget* ComboBox1 = nullptr;
    QWidget* ComboBox2 = nullptr;
    QWidget* Control1 = nullptr;
    QWidget* Control2 = nullptr;

    std::string Name;
    int MasterIndex = -1;
    std::string myFieldName;
    std::string myAlias;
    std::uint8_t myDataType = 0;

    // With a check box: the name and the check box caption.
    void writeName(const std::string& text);
    // On both edits that exist.
    void writeEditMask(std::string_view mask);
    void writeMaxLength(int length);
    // The edits' texts as the masked edit gives them; empty without the edit.
    std::string readLoText() const;
    void writeLoText(const std::string& text);
    std::string readHiText() const;
    void writeHiText(const std::string& text);
    // False without a check box or when it is shown and unchecked; a hidden box counts as
    // checked.
    bool readChecked() const;
    // Only on a check box that exists, is not hidden and is enabled: sets the state and runs
    // the box's click handler (clicked()) once, also when the state did not change.
    void writeChecked(bool state);
    // With a stop panel: panel ends 2 pixels below the stop panel's top and the stop panel is
    // hidden; without one the panel's height becomes its "Tag" property.
    void LastField(QWidget* panel);
    // The index of field_name in list (-1 without a list or match); on a match alias, type and
    // field name come from the master entry, else the field name is field_name.
    void WriteFieldName(const std::string& field_name, const TMasterFieldList* list);
    // Installs the key filter on both edits that exist (an empty handler removes it).
    void WriteKeyPress(KeyPressHandler handler);

private:
    std::vector<QObject*> key_filters_;
};

// One breakout level read from a report-definition line.
class TCombobox3DetailBase {
public:
    TCombobox3DetailBase() = default;
    virtual ~TCombobox3DetailBase() = default;

    std::string Caption;
    std::string FieldName;
    int MasterIndex = -1;
    bool myHasDesc = false; // the master field has a look-up list field
    bool myIsCode = false;  // the field is "CODE" or "CODE_1", in any case
    bool LastBand = false;
    bool DetailBand = false;
    bool Visible = false;

    // Caption is field 0 of the line, the field name field 1 (GetField); the index is the
    // field's position in list.
    void read(std::string_view line, const TMasterFieldList* list);
};

// A breakout level with its running totals, all 0 at creation.
class TCombobox3DetailInfo : public TCombobox3DetailBase {
public:
    double SubTTL = 0;
    double Total = 0;
    std::array<double, 12> TenderTTLs{};
    double RA_TTL = 0;
    double PO_TTL = 0;
    std::array<double, 4> TaxTTLs{};
    int TransCnt = 0;
};

// One report order: its caption, the number of levels used and six level entries (levels 1
// to 5, outermost first, and the grand total as 6) created and freed with it. A program whose
// levels need more members passes a maker of its derived entries.
class TCombobox3Info {
public:
    using DetailMaker = std::function<std::unique_ptr<TCombobox3DetailInfo>()>;
    static constexpr int DetailCount = 6;

    TCombobox3Info();
    explicit TCombobox3Info(const DetailMaker& make);

    std::string Caption;
    int FieldCount = 0;
    // Entry n, 1 to 6.
    TCombobox3DetailInfo& DetailInfo(int n) const;

private:
    std::array<std::unique_ptr<TCombobox3DetailInfo>, DetailCount> details_;
};

// One register transaction type.
class TTransTypeInfo {
public:
    TTransTypeInfo(std::string caption, int add, bool accumulate, bool sales);
    std::string Caption;
    int Add = 1; // 1 adds to the totals, 0 subtracts
    bool Accumulate = false;
    bool Sales = false;
};

// Keys: the type numbers in decimal.
using TTransTypeList = OwnedList<TTransTypeInfo>;

// Empties the list and adds the 36 built-in types ("0" to "35"), then takes the captions of
// the system INI's section POSTYPES: key k (0 to COUNT - 1), cut at its first field when it
// holds a comma, replaces the caption of type k when not empty and the list has that type.
// Nothing without a list.
void TransTypeInfoSetDefaults(TTransTypeList* list, const shared::SetupContext& setup);
// Frees every entry; nothing without a list.
void TransTypeInfoClear(TTransTypeList* list);

} // namespace bo
