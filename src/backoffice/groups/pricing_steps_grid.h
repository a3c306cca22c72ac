// The stepwise price levels of a pricing record (a family, a mix-and-match group): a string
// grid of 11 rows and 4 columns, the heading row "Qty", "Price", "Rate" and the row titles
// " 1 :" to " 9 :" and "10 :", column widths 20 (titles) and 55 (quantity and price).
//
// Loading: row n (1 to 10) shows the record's quantity n-1 as a whole number and its price
// n-1 with two decimals; an empty field, or one that cannot be read, shows an empty cell.
// Saving: a non-empty quantity cell is read as a number (unreadable text counts as 0) and
// stored rounded to the nearest whole number, halves to even; a non-empty price cell is read
// the same way and stored as it is; an empty cell clears its field.
//
// The rate column is hidden unless ShowRateColumn is called; rates are neither loaded nor saved.
#pragma once

#include <string>

namespace platform::data {
class DataSet;
}
namespace platform::ui {
class StringGrid;
}

namespace bo {

class PricingStepsGrid {
public:
    static constexpr int kLevels = 10;

    // The field names of level `i` (0 to 9) are prefix + two digits ("STEP_QTY00").
    explicit PricingStepsGrid(platform::ui::StringGrid& grid, std::string qty_prefix = "STEP_QTY",
                              std::string price_prefix = "STEP_PRI");

    // Sizes the grid and writes its headings (the texts given replace "Qty", "Price", "Rate"
    // when not empty).
    void Setup();
    void SetHeadings(const std::string& qty, const std::string& price, const std::string& rate);
    void ShowRateColumn(bool shown);
    // Whether the user may type into the cells.
    void SetEditable(bool on);

    void Load(platform::data::DataSet& record);
    // Writes the cells into the record (which must be in edit or insert state).
    void Save(platform::data::DataSet& record) const;

    std::string QtyField(int level) const;
    std::string PriceField(int level) const;
    platform::ui::StringGrid& Grid() const { return grid_; }

    // A quantity cell's stored value: the whole number nearest to the text read as a number
    // (halves to even, unreadable text 0).
    static double QuantityOfCell(const std::string& text);

private:
    platform::ui::StringGrid& grid_;
    std::string qty_prefix_;
    std::string price_prefix_;
};

} // namespace bo
