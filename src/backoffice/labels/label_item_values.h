// The values the item label dialog gives the label printers: the number and text of each
// label token for one item record, with the look-ups in the group tables (departments,
// styles, vendors, categories, families, sub-departments and the size, colour and width
// lists) that are opened on first use and kept open until CloseTables.
#pragma once

#include <memory>
#include <string>

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
}
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class TOrvantaTable;

class PluLabelValues {
public:
    // The set-up, the clock and the UI are kept by reference and must outlive the object.
    PluLabelValues(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui);
    ~PluLabelValues();
    PluLabelValues(const PluLabelValues&) = delete;
    PluLabelValues& operator=(const PluLabelValues&) = delete;

    // The item record the values come from (null: none) and the caller's item table (for
    // the code fall-back and the alternate unit price; null: none). Neither is owned.
    void set_record(platform::data::DataSet* record) { record_ = record; }
    void set_caller_table(platform::data::DataSet* table) { caller_ = table; }

    // The number callback: 11 (STORE) 1, 12 (PRICE) the item's price, 87 (PLUSTAX) the total
    // tax rate of the item's tax code; 0 for every other identifier.
    double Number(const std::string& name, int identifier);
    // The text callback (token identifiers of label_tokens.cpp). A field the record lacks
    // gives an empty text; an error shows "Field String: " and its message, and gives "".
    std::string Text(const std::string& name, int identifier);

    // The table opener: opens the table when it is closed (CheckTableAvailable first, the
    // program directory holding the table tool); a failure shows "Except Table_Active(): "
    // and the table name. Answers whether the table is open.
    bool Table_Active(TOrvantaTable& table);
    void CloseTables();

private:
    struct Tables;

    std::string text_value(int identifier);
    // The record's field as text (empty when the record lacks it or none is set).
    std::string field(const char* name) const;
    std::string field_integer(const char* name) const;
    double field_number(const char* name) const;
    bool has_field(const char* name) const;
    // The text of `field_name` in the row of `table` keyed by `code`; `found` tells whether
    // the row exists.
    std::string look_up(TOrvantaTable& table, const std::string& code, const char* field_name, bool& found);
    // A look-up whose missing row gives the code itself.
    std::string look_up_or_code(TOrvantaTable& table, const std::string& code, const char* field_name);
    // The description of a matrix component of the item's style in a list table; `fallback`
    // when the item has no style (with_fallback) or no such style, "" otherwise.
    std::string matrix_value(const char* component, TOrvantaTable& list, bool size_fallback);
    int tax_code();
    double total_tax_rate(int tax_code);

    const shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    platform::data::DataSet* record_ = nullptr;
    platform::data::DataSet* caller_ = nullptr;
    std::unique_ptr<Tables> tables_;
};

} // namespace bo
