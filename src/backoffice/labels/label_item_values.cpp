// The item label dialog's token values.
#include "backoffice/labels/label_item_values.h"

#include <cmath>
#include <exception>
#include <memory>

#include "backoffice/labels/label_lookup_tables.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"

namespace bo {

// The group tables and the tax helpers.
struct PluLabelValues::Tables : LabelLookupTables {
    Tables(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui)
        : LabelLookupTables(setup, clock, ui), utils(setup, clock) {}
    TOrvantaUtils utils;
};

PluLabelValues::PluLabelValues(const shared::SetupContext& setup, platform::Clock& clock,
                               platform::ui::UiService& ui)
    : setup_(setup), clock_(clock), ui_(ui), tables_(std::make_unique<Tables>(setup, clock, ui)) {}

// Defined here because deleting tables_ needs the complete Tables type. The catch matters because
// an exception leaving a destructor ends the program.
PluLabelValues::~PluLabelValues() {
    try {
        CloseTables();
    } catch (const std::exception&) {
        // Closing a read-only look-up table has nothing to report.
    }
}

void PluLabelValues::CloseTables() {
    tables_->close_all();
}

// Look-ups pass through here first, so a table is opened when a token needs it. The message names
// the table but not the error text, and the answer depends on the open state alone.
bool PluLabelValues::Table_Active(TOrvantaTable& table) {
    std::string error;
    const bool open = tables_->ensure_open(table, &error);
    if (!error.empty()) ui_.show_message("Except Table_Active(): " + table.TableName());
    return open;
}

// No record, a closed record and a missing column all count as "no field". The readers below rely
// on this to serve item tables with different columns without raising.
bool PluLabelValues::has_field(const char* name) const {
    return record_ != nullptr && record_->Active() && record_->FindField(name) != nullptr;
}

std::string PluLabelValues::field(const char* name) const {
    if (!has_field(name)) return {};
    return record_->FieldByName(name).AsString();
}

// A missing column gives empty text here, not "0", so the label stays blank; field_number has no
// such empty value and gives 0.
std::string PluLabelValues::field_integer(const char* name) const {
    if (!has_field(name)) return {};
    return platform::int_to_str(record_->FieldByName(name).AsInteger());
}

double PluLabelValues::field_number(const char* name) const {
    if (!has_field(name)) return 0;
    return record_->FieldByName(name).AsFloat();
}

// A table that cannot be opened leaves found false, which callers treat just like an unknown code.
std::string PluLabelValues::look_up(TOrvantaTable& table, const std::string& code, const char* field_name,
                                    bool& found) {
    found = false;
    if (!Table_Active(table)) return {};
    return tables_->look_up(table, code, field_name, found);
}

std::string PluLabelValues::look_up_or_code(TOrvantaTable& table, const std::string& code,
                                            const char* field_name) {
    bool found = false;
    std::string value = look_up(table, code, field_name, found);
    // The choice rests on found, not on the text: a row found with a blank description gives a
    // blank, while a code without a row is given as itself.
    return found ? value : code;
}

// Needs both a style and a component code on the item, and the style must exist in the style
// table; its CODE is read only to test that. Until then the fallback applies. Once the style is
// found, the list's answer is final, even when empty, and SIZE is no longer used.
std::string PluLabelValues::matrix_value(const char* component, TOrvantaTable& list, bool size_fallback) {
    const std::string fallback = size_fallback ? field("SIZE") : std::string();
    const std::string style = field("STYLE_");
    if (style.empty()) return fallback;
    const std::string code = field(component);
    if (code.empty()) return fallback;
    bool style_found = false;
    look_up(*tables_->style, style, "CODE", style_found);
    if (!style_found) return fallback;
    bool found = false;
    return look_up(list, code, "DESC", found);
}

// Dereferences record_ unchecked, so callers must first make sure that a record is set, as Number
// and text_value do.
int PluLabelValues::tax_code() {
    return tables_->utils.GetTaxCode(*record_);
}

double PluLabelValues::total_tax_rate(int code) {
    return tables_->utils.GetTotalTaxRate(code, {});
}

// The token's name is ignored; the identifier alone selects the value, and one not listed gives 0.
double PluLabelValues::Number(const std::string&, int identifier) {
    switch (identifier) {
    case 11:
        return 1;
    case 12:
        return field_number("PRICE");
    case 87:
        if (record_ == nullptr || !record_->Active()) return 0;
        return total_tax_rate(tax_code());
    default:
        return 0;
    }
}

// Stops exceptions at this point: a failing value shows a message and becomes empty text instead
// of ending the caller's work.
std::string PluLabelValues::Text(const std::string&, int identifier) {
    try {
        return text_value(identifier);
    } catch (const std::exception& error) {
        ui_.show_message(std::string("Field String: ") + error.what());
        return {};
    }
}

std::string PluLabelValues::text_value(int identifier) {
    // Decides by emptiness, so a missing first column and a blank one both lead to the second.
    const auto or_else = [](std::string first, const std::string& second) {
        return first.empty() ? second : first;
    };
    switch (identifier) {
    case 13: { // PLUNUM
        std::string number = field("PLU_NUM");
        // The caller's table is consulted only when the record has no number, and its "code"
        // column is checked first because that table's layout may differ.
        if (number.empty() && caller_ != nullptr && caller_->Active() &&
            caller_->FindField("code") != nullptr)
            number = caller_->FieldByName("code").AsString();
        return number;
    }
    case 14:
        return field("CODE");
    case 15:
        return field_integer("DEPT");
    case 16:
        return field("DESC");
    case 17: { // PLUDESC
        std::string text = field("PLU_DESC");
        if (text.empty()) text = field("DESC").substr(0, std::min<std::size_t>(16, field("DESC").size()));
        return text;
    }
    case 18: {
        bool found = false;
        if (!has_field("DEPT")) return {};
        // Unlike the vendor or family names, an unknown department is not replaced by its number.
        return look_up(*tables_->dept, field_integer("DEPT"), "NAME", found);
    }
    case 19:
        return matrix_value("COMPCODE00", *tables_->size, false);
    case 20:
    case 48:
        return matrix_value("COMPCODE01", *tables_->colour, false);
    case 46:
    case 49:
        return matrix_value("COMPCODE02", *tables_->width, false);
    case 47:
        // The same look-up as identifier 19, except that the item's own SIZE text stands in when
        // the style or component code does not resolve.
        return matrix_value("COMPCODE00", *tables_->size, true);
    case 21:
        return field("STYLE_");
    case 22:
        return look_up_or_code(*tables_->style, field("STYLE_"), "DESC");
    case 23:
        return field("VENDOR");
    case 24:
        return look_up_or_code(*tables_->vendor, field("VENDOR"), "NAME");
    case 29:
        return field("CATEGORY");
    case 30:
        return look_up_or_code(*tables_->category, field("CATEGORY"), "DESC");
    case 31:
        return field("FAMILY");
    case 32:
        return look_up_or_code(*tables_->family, field("FAMILY"), "DESC");
    case 44:
        return setup_.SysCompanyName;
    case 45:
        return or_else(field("VEND_CODE"), field("VENDCODE1"));
    case 50:
        return field_integer("SUB_DEPT");
    case 66:
        if (!has_field("SUB_DEPT")) return {};
        return look_up_or_code(*tables_->sub_dept, field_integer("SUB_DEPT"), "NAME");
    case 51:
        return field("DESC2");
    case 52:
        return field("COMMENTS");
    case 54:
        return field("CASE_DESC");
    case 55:
        return field("PLU_NUM2");
    case 56:
        return field("PLU_NUM3");
    case 57:
        return field("PLU_NUM4");
    case 58:
        return field("PLU_NUM5");
    case 59:
        return field("BIN_");
    case 60:
        return field("VENDOR_2");
    case 61:
        return look_up_or_code(*tables_->vendor, field("VENDOR_2"), "NAME");
    case 62:
        return or_else(field("VEND_CODE2"), field("VENDCODE2"));
    case 63:
        return field("VENDOR_3");
    case 64:
        return look_up_or_code(*tables_->vendor, field("VENDOR_3"), "NAME");
    case 65:
        return or_else(field("VEND_CODE3"), field("VENDCODE3"));
    case 72:
        return field_integer("O_UNITS");
    case 84: { // PRICE_AUOMDESC, from the caller's table
        if (caller_ == nullptr || !caller_->Active()) return {};
        const platform::data::Field* price = caller_->FindField("Price_Auom");
        const platform::data::Field* unit = caller_->FindField("ALTUOMDESC");
        // A price of 4.5 with unit BOX gives "4.50 / BOX". If both columns are missing the text is
        // still built, as "0.00 / ".
        return platform::format_bo("%.2f", {price != nullptr ? price->AsFloat() : 0.0}) + " / " +
               (unit != nullptr ? unit->AsString() : std::string());
    }
    case 86:
        return platform::format_date_time("mmm d/yyyy", clock_.now());
    case 224: { // SPLIT_PRICE; the item tables keep the pricing type in TYPE
        const char* type_field = has_field("TYPE_") ? "TYPE_" : "TYPE";
        if (!has_field(type_field) || record_->FieldByName(type_field).AsInteger() != 2) return {};
        // Only pricing type 2 gets here: a BASE_QTY of 3 and a BASE_PRICE of 5 give "3/$5.00".
        return field_integer("BASE_QTY") + "/$" + platform::format_bo("%.2f", {field_number("BASE_PRICE")});
    }
    case 225: { // TAXSTATUS
        if (record_ == nullptr || !record_->Active()) return {};
        int code = tax_code();
        // A code outside 1 to 10 is rated as code 1, so 0 or 11 can still give "TX" if that rate
        // is above zero.
        if (code < 1 || code > 10) code = 1;
        return total_tax_rate(code) > 0 ? "TX" : "";
    }
    case 226:
        if (!has_field("PRICE")) return {};
        // Truncation drops the cents without rounding up: 12.99 gives "12".
        return platform::int_to_str(static_cast<std::int64_t>(std::trunc(field_number("PRICE"))));
    case 227:
        if (!has_field("PRICE")) return {};
        return TOrvantaUtils::CentsText(field_number("PRICE"));
    default:
        return {};
    }
}

} // namespace bo
