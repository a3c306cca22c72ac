// The values of the label tokens for one purchase-order line: the label printers ask for
// every token of a label through LabelTextValue and LabelNumberValue. A value comes from the
// order line when the line table has a field of that name, else from the item file; once
// the order is posted or closed, the item file's current value replaces the line's copy for
// the fields that follow the order's state. Descriptions are looked up in the group tables
// of the data directory, opened on first use and closed by CloseTables.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Field;
} // namespace platform::data
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}
namespace bo {
class TOrvantaTable;
class TPLU_Tablefields;
struct LabelLookupTables;
} // namespace bo

namespace orderdesk {

class TPOrdersTablefields;
class TPDetailsTablefields;

// The weight units of the store settings (the low four bits of Default_uom).
inline constexpr int kWeightPounds = 1;
inline constexpr int kWeightKilograms = 2;

class LabelFieldValues {
public:
    // The set-up, the clock and the UI are kept by reference and must outlive the object.
    LabelFieldValues(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui);
    ~LabelFieldValues();
    LabelFieldValues(const LabelFieldValues&) = delete;
    LabelFieldValues& operator=(const LabelFieldValues&) = delete;

    // What the values read (none owned; any may be null).
    platform::data::DataSet* LinesDataSet = nullptr;
    platform::data::Field* LineCodeField = nullptr;
    TPOrdersTablefields* OrderFields = nullptr;
    TPDetailsTablefields* OrderLineFields = nullptr;
    // The item file, loaded by the caller with the store's tax and deposit settings.
    bo::TPLU_Tablefields* ItemFields = nullptr;
    // The STORE token's value.
    int StoreNumber = 1;
    // kWeightPounds, kWeightKilograms or anything else (no unit text).
    int WeightUnit = 0;
    // The receiving program's labels: PRICE_AUOMDESC is the weight unit of a weighed item
    // (" / LB", " / KG") and TAXSTATUS is always empty.
    bool ReceivingRules = false;

    // The weight unit of StoreTag.Dat in the data directory (0 when it cannot be read).
    void LoadWeightUnit();

    // The text of a text token (by its number); unknown numbers give "". A failing value
    // gives "".
    std::string LabelTextValue(const std::string& name, int identifier);
    // The value of a number token; unknown numbers give 0. A failing value gives 0.
    double LabelNumberValue(const std::string& name, int identifier);

    // The current line's field of that name as display text; when the line table lacks it,
    // the item's field `item_field` (the same name when null) when the item is found; else "".
    std::string LineOrItemText(std::string_view field, const char* item_field = nullptr);
    // The same for numbers (0 at the end).
    double LineOrItemNumber(std::string_view field, const char* item_field = nullptr);
    // Opens a closed look-up table (made from its layout when missing), ignoring errors.
    bool EnsureTableOpen(bo::TOrvantaTable& table);
    // Whether the item of the current line is found: the item record in hand has the line's
    // code, or the item file's search finds it (the item's data set is then moved onto it).
    bool ItemFound();
    // The current line's item code (trimmed; "" without a line).
    std::string LineCode() const;
    void CloseTables();

private:
    std::string text_value(int identifier);
    double number_value(int identifier);
    // The item's field of that name, or null when the item is not found or lacks the field.
    platform::data::Field* item_field(const char* name);
    bool item_in_hand();
    platform::data::Field* line_field(std::string_view name) const;
    // The order-status rule: the item's current value replaces `value` once the order is
    // posted or closed (or without an order header), when the item is found.
    std::string after_order_rule(std::string value, const char* item_field_name);
    double after_order_rule(double value, const char* item_field_name);
    bool order_rule_applies() const;
    std::string line_text_or(const char* line_field_name, const char* item_field_name);
    std::string description(bo::TOrvantaTable& table, const std::string& code, const char* field_name);
    std::string matrix_value(int component, bo::TOrvantaTable& list, bool size_fallback);
    std::string price_text();
    std::string tax_status();
    double price();
    // The tax code of the item's flags (TAX_CODE 0 to 10, else the department's, else 0).
    bool has_deposit_department() const;
    bool prices_include_tax();
    bool prices_include_deposit();
    // R (n 0) or Rn, the item's own tax code only.
    double tax_rate(int n);
    double net_price();

    const shared::SetupContext& setup_;
    std::unique_ptr<bo::LabelLookupTables> tables_;
};

} // namespace orderdesk
