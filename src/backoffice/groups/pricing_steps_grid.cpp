// The stepwise price levels grid (see pricing_steps_grid.h).
#include "backoffice/groups/pricing_steps_grid.h"

#include <QHeaderView>

#include <cmath>
#include <cstdio>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace pd = platform::data;

namespace {

// Level 3 gives the prefix followed by "03"; Load and Save both reach their fields through this
// name, so they agree on the numbering.
std::string level_name(const std::string& prefix, int level) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", level);
    return prefix + digits;
}

// The cell text of a field: empty for an empty or unreadable value.
std::string cell_text(pd::DataSet& record, const std::string& name, int decimals) {
    // A field the table does not have reads as an empty cell, and store_cell skips it in the same
    // way.
    pd::Field* field = record.FindField(name);
    if (!field || field->IsNull()) return {};
    try {
        const double value = field->AsFloat();
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    } catch (const std::exception&) {
        return {};
    }
}

void store_cell(pd::DataSet& record, const std::string& name, const std::string& text, bool whole) {
    pd::Field* field = record.FindField(name);
    if (!field) return;
    // A blank cell empties the field instead of storing 0, so a level left blank is loaded as
    // blank again.
    if (platform::trim(text).empty()) return field->Clear();
    // Text that is not a number is stored as 0. A quantity is rounded, so "2.5" becomes 2, while a
    // price is passed on as typed.
    const double value = whole ? PricingStepsGrid::QuantityOfCell(text) : shared::StrToFloatDef(text, 0);
    try {
        field->SetAsFloat(value);
    } catch (const std::exception&) {
        // A value the field cannot hold leaves it empty.
        field->Clear();
    }
}

} // namespace

// The grid is held by reference and not owned, so it must outlive this object. The prefixes decide
// which fields of the record are used.
PricingStepsGrid::PricingStepsGrid(platform::ui::StringGrid& grid, std::string qty_prefix, std::string price_prefix)
    : grid_(grid), qty_prefix_(std::move(qty_prefix)), price_prefix_(std::move(price_prefix)) {}

void PricingStepsGrid::Setup() {
    // The extra row holds the headings and column 0 the level numbers, so level n, counted from 0,
    // stands in row n + 1.
    grid_.SetSize(4, kLevels + 1);
    grid_.SetFixed(1, 1);
    // Qt enforces a minimum section width that depends on the style; without lowering it the 20
    // pixel number column could come out wider.
    grid_.horizontalHeader()->setMinimumSectionSize(0);
    grid_.setColumnWidth(0, 20);
    grid_.setColumnWidth(1, 55);
    grid_.setColumnWidth(2, 55);
    grid_.setColumnWidth(3, 55);
    SetHeadings("Qty", "Price", "Rate");
    for (int row = 1; row <= kLevels; ++row) {
        char title[8];
        std::snprintf(title, sizeof title, "%2d :", row);
        grid_.SetCells(0, row, title);
    }
    ShowRateColumn(false);
}

void PricingStepsGrid::SetHeadings(const std::string& qty, const std::string& price, const std::string& rate) {
    // An empty text leaves the present heading, so a caller can replace some headings and keep the
    // others.
    if (!qty.empty()) grid_.SetCells(1, 0, qty);
    if (!price.empty()) grid_.SetCells(2, 0, price);
    if (!rate.empty()) grid_.SetCells(3, 0, rate);
}

void PricingStepsGrid::ShowRateColumn(bool shown) {
    // The column is hidden and not removed, so the column numbers and the rate cells stay as they
    // are.
    grid_.setColumnHidden(3, !shown);
}

void PricingStepsGrid::SetEditable(bool on) {
    grid_.SetEditing(on);
}

std::string PricingStepsGrid::QtyField(int level) const {
    return level_name(qty_prefix_, level);
}

std::string PricingStepsGrid::PriceField(int level) const {
    return level_name(price_prefix_, level);
}

// Shared with store_cell, so a caller that reads a quantity from a cell gets the number that Save
// stores.
double PricingStepsGrid::QuantityOfCell(const std::string& text) {
    // nearbyint rounds in the current mode: to nearest, halves to even.
    return std::nearbyint(shared::StrToFloatDef(text, 0));
}

void PricingStepsGrid::Load(pd::DataSet& record) {
    for (int level = 0; level < kLevels; ++level) {
        // Each cell is overwritten, also with empty text, so nothing of the previous record
        // remains in these two columns. The rate column is not touched.
        grid_.SetCells(1, level + 1, cell_text(record, QtyField(level), 0));
        grid_.SetCells(2, level + 1, cell_text(record, PriceField(level), 2));
    }
}

void PricingStepsGrid::Save(pd::DataSet& record) const {
    // Only field values are set here; posting the record is left to the caller. Rates are not
    // stored by this method.
    for (int level = 0; level < kLevels; ++level) {
        store_cell(record, QtyField(level), grid_.Cells(1, level + 1), true);
        store_cell(record, PriceField(level), grid_.Cells(2, level + 1), false);
    }
}

} // namespace bo
