/*
 * Keeps the quantities of a style's members in step between two tables: the working line, which
 * holds the style's total, and the saved lines, one per member. The base class owns the sequence:
 * it checks that writing is possible, finds the member's saved line, moves the total by the
 * difference, posts the working line and then writes the saved one. Tables, column names and the
 * filling of a new line come from virtual methods, which the order binding supplies here. The
 * methods work on current rows, so the working table must stand on the style's line and a found
 * saved line must stay current until it is written.
 */
#include "orderdesk/helpers/data/style_line_binding.h"

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace {

std::string quantity_text(double q) {
    return platform::format_c("%g", bo::RoundToDecimals(3, q));
}

// Null stands for a mode without a column, an accessor without a table or a column the table
// lacks; value_of then reads 0 and set_value does nothing.
platform::data::Field* field_of(bo::TBaseTablefields& fields, const std::string& name) {
    if (name.empty() || !fields.Table) return nullptr;
    return fields.Table->FindField(name);
}

double value_of(bo::TBaseTablefields& fields, const std::string& name) {
    platform::data::Field* field = field_of(fields, name);
    return field ? field->AsFloat() : 0;
}

void set_value(bo::TBaseTablefields& fields, const std::string& name, double value) {
    if (platform::data::Field* field = field_of(fields, name)) field->SetAsFloat(value);
}

} // namespace

bool StyleModeIsViewOnly(int mode) {
    return mode == 2 || mode == 9;
}

std::string StyleLineBinding::WorkingStyle() {
    platform::data::Field* field = field_of(Working(), "STYLE_");
    return field ? field->AsString() : std::string();
}

std::string StyleLineBinding::QuantityLabel(int mode) {
    platform::data::Field* field = field_of(Working(), QuantityFieldName(mode));
    return field ? field->DisplayLabel() : std::string();
}

bool StyleLineBinding::SavedTableOpen() {
    bo::TBaseTablefields* saved = Saved();
    return saved && saved->Table && saved->Table->Active();
}

std::string StyleLineBinding::ItemQuantityText(const std::string& code, int mode) {
    const std::string name = QuantityFieldName(mode);
    // FindSavedLine comes last because it moves the saved table's row; the cheaper tests spare
    // that move and prove that Saved() is not null.
    if (code.empty() || name.empty() || !SavedTableOpen() || !FindSavedLine(code)) return {};
    platform::data::Field* field = field_of(*Saved(), name);
    return field ? quantity_text(field->AsFloat()) : std::string();
}

// True also means that Saved() is not null, which the callers rely on when they dereference it.
// The style must match exactly, as the total of another style's line would otherwise be changed.
bool StyleLineBinding::can_write(const std::string& style, int mode) {
    return !QuantityFieldName(mode).empty() && WorkingStyle() == style && SavedTableOpen();
}

bool StyleLineBinding::SetItemQuantity(const std::string& style, const std::string& code, double q,
                                       int mode) {
    if (!can_write(style, mode)) return false;
    const std::string name = QuantityFieldName(mode);
    bo::TBaseTablefields& working = Working();
    bo::TBaseTablefields& saved = *Saved();
    const bool found = FindSavedLine(code);
    const double before = found ? value_of(saved, name) : 0;
    // The style line carries the total of its members: it follows by the difference, also for
    // a member that gets its first saved line here.
    if (!working.CheckEditMode()) return false;
    // With a total of 10 and a member going from 4 to 7, the total becomes 13; a member without a
    // saved line counts as 4 less, that is from 0, so its whole q is added.
    set_value(working, name, value_of(working, name) + (q - before));
    // Runs before the Post so that the extra columns go out with the total, and only for a found
    // line, as the order binding reads the cost from that row.
    if (found) AfterWorkingChange(q);
    working.Table->Post();
    if (found) {
        if (!saved.CheckEditMode()) return false;
    } else {
        if (!saved.CheckAppendMode()) return false;
        FillNewSavedLine(style, code, q);
    }
    field_of(saved, name)->SetText(quantity_text(q));
    saved.Table->Post();
    return true;
}

bool StyleLineBinding::RemoveItemQuantity(const std::string& style, const std::string& code, int mode) {
    if (!can_write(style, mode) || !FindSavedLine(code)) return false;
    const std::string name = QuantityFieldName(mode);
    bo::TBaseTablefields& working = Working();
    bo::TBaseTablefields& saved = *Saved();
    const double before = value_of(saved, name);
    if (!working.CheckEditMode()) return false;
    set_value(working, name, value_of(working, name) - before);
    working.Table->Post();
    if (!saved.CheckEditMode()) return false;
    field_of(saved, name)->SetText("");
    saved.Table->Post();
    // Mode 0 drops the row itself, after the Post has ended the edit; in another mode the row
    // stays, since it also holds the ordered quantity.
    if (mode == 0) saved.Table->Delete();
    return true;
}

// ---- the order binding ----

OrderStyleBinding::OrderStyleBinding(TPWDet_Tablefields& working) : working_(working) {}

std::string OrderStyleBinding::DocumentNumber() {
    platform::data::Field* field = field_of(working_, "PONUM");
    return field ? field->AsString() : std::string();
}

std::string OrderStyleBinding::QuantityFieldName(int mode) const {
    switch (mode) {
    case 0:
    case 9:
        return "ORDERED";
    case 1:
        return "UNP_RCPT";
    case 2:
        return "RECEIVED";
    default:
        return {};
    }
}

bool OrderStyleBinding::FindSavedLine(const std::string& code) {
    return working_.Partner && working_.Partner->Line_Exists(DocumentNumber(), code);
}

void OrderStyleBinding::RememberStyleLineSequence() {
    try {
        platform::data::Field* field = field_of(working_, "NEXT_REC_");
        // Read once from the current working row and kept, so the working table must stand on the
        // style line when this is called.
        StyleLineSequence = field ? static_cast<int>(field->AsInteger()) : 0;
    } catch (const platform::Error&) {
        StyleLineSequence = 0;
    }
}

void OrderStyleBinding::AfterWorkingChange(double q) {
    const double cost = value_of(*working_.Partner, "UNIT_COST");
    set_value(working_, "ACTUALCOST", cost);
    set_value(working_, "NET_COST", q * cost);
}

void OrderStyleBinding::FillNewSavedLine(const std::string& style, const std::string& code, double q) {
    TPDetailsTablefields& saved = *working_.Partner;
    field_of(saved, "PONUM")->SetAsString(DocumentNumber());
    field_of(saved, "STYLE_")->SetAsString(style);
    field_of(saved, "CODE")->SetAsString(code);
    set_value(saved, "NEXT_REC_", StyleLineSequence);
    const double cost = value_of(saved, "UNIT_COST");
    set_value(saved, "ACTUALCOST", cost);
    set_value(saved, "NET_COST", q * cost);
}

} // namespace orderdesk
