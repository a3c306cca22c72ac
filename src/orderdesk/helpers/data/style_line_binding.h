// The lines of a document that the style matrix entry reads and writes, behind one interface:
// the working line of the style (which carries the style's total of the shown quantity) and the
// saved lines of its members. The order binding works over the purchase-order workbench's
// working copy and PDETAILS.DBF; the receipt binding (receivedesk) over the receiving program's
// working and saved receipt lines.
//
// Modes choose the quantity column: 0 the ordered or transferred quantity (editable), 1 the
// unposted receipt (editable), 2 the received quantity (view only), 9 the ordered or transferred
// quantity (view only); any other mode has no column and reads and writes nothing.
#pragma once

#include <string>

#include "orderdesk/helpers/data/order_fields.h"

namespace platform::data {
class Field;
}

namespace orderdesk {

// Whether the mode only shows quantities (2 and 9): no OK button, read-only cells, no writes.
bool StyleModeIsViewOnly(int mode);

class StyleLineBinding {
public:
    virtual ~StyleLineBinding() = default;

    // The document number of the working line (PONUM or IDNUM).
    virtual std::string DocumentNumber() = 0;
    // The name of the mode's quantity column; empty for a mode without one.
    virtual std::string QuantityFieldName(int mode) const = 0;
    // The captions of the form's OK and Cancel buttons in this binding's program.
    virtual std::string OkCaption() const = 0;
    std::string CancelCaption() const { return "Cancel"; }

    // The working line's STYLE_.
    std::string WorkingStyle();
    // The display label of the working line's quantity column of the mode; empty without one.
    std::string QuantityLabel(int mode);
    // Whether the saved-line table is open.
    bool SavedTableOpen();
    // Finds the member's saved line of this document; found, it is the saved table's current row.
    virtual bool FindSavedLine(const std::string& code) = 0;

    // The saved quantity of the member in the mode's column, rounded to 3 decimals in "%g";
    // empty for an empty code, a closed saved table, a mode without a column or no saved line.
    std::string ItemQuantityText(const std::string& code, int mode);

    // Writes q as the member's quantity: its saved line's column becomes q (a line is appended
    // when there is none) and the working line's column follows by the difference. Nothing
    // happens for a mode without a column, a working line of another style or a closed saved
    // table. Answers whether anything was written.
    bool SetItemQuantity(const std::string& style, const std::string& code, double q, int mode);
    // Drops the member's quantity when it has a saved line: the working line's column falls by
    // the saved quantity and the saved column is cleared; in mode 0 the saved line is deleted.
    // Same conditions as SetItemQuantity. Answers whether anything was written.
    bool RemoveItemQuantity(const std::string& style, const std::string& code, int mode);

protected:
    virtual bo::TBaseTablefields& Working() = 0;
    virtual bo::TBaseTablefields* Saved() = 0;
    // The working line's extra columns after its quantity changed with a found saved line.
    virtual void AfterWorkingChange(double /*q*/) {}
    // The document and key columns of a new saved line (its quantity is set after).
    virtual void FillNewSavedLine(const std::string& style, const std::string& code, double q) = 0;

private:
    bool can_write(const std::string& style, int mode);
};

// The order binding: the workbench's working line of the style and its partner, the saved lines
// of PDETAILS.DBF (searched and written on its data set). The working line's ACTUALCOST takes a
// found member's UNIT_COST and its NET_COST q times that cost; a new saved line gets the style
// line's NEXT_REC_ so it sorts under the style line.
class OrderStyleBinding final : public StyleLineBinding {
public:
    explicit OrderStyleBinding(TPWDet_Tablefields& working);

    std::string DocumentNumber() override;
    std::string QuantityFieldName(int mode) const override;
    std::string OkCaption() const override { return "OK"; }
    bool FindSavedLine(const std::string& code) override;

    // The style line's NEXT_REC_ (0 when not a number), remembered when the form starts.
    int StyleLineSequence = 0;
    void RememberStyleLineSequence();

protected:
    bo::TBaseTablefields& Working() override { return working_; }
    bo::TBaseTablefields* Saved() override { return working_.Partner; }
    void AfterWorkingChange(double q) override;
    void FillNewSavedLine(const std::string& style, const std::string& code, double q) override;

private:
    TPWDet_Tablefields& working_;
};

} // namespace orderdesk
