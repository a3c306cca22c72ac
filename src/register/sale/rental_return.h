// TRentalReturnForm: taking back a rented item. The clerk types or scans an item code (or one
// of the item's alternate numbers), or steps through the item file with Up and Down; the form
// shows the item from the main form's item file with its rental status and the customer who
// has it out. "Return" returns it through the register's rental service (RentalUpdate with
// quantity -1 and the sale's customer), which works out the fine; "Label" prints the item's
// shelf label; "Close" ends the form.
//
// The form owns no files: it shows the main form's item record buffer (context.Handles.items)
// and reads its department file; ShowRentalReturn puts the item file's tag and current record
// back afterwards, whatever happened.
#pragma once

#include <string>
#include <string_view>

#include "register/customers/item_card_form.h"

class QLabel;

namespace platform::ui {
class Button;
class Edit;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// The keypad's touch layout section and the class its sticky modifiers are kept under.
inline constexpr const char* kRentalReturnTouchSection = "SEARCH_PRODUCT_CODE";
inline constexpr const char* kRentalReturnLatches = "TRentalReturnForm";
// Register functions whose first keyboard keys (keyboard record offsets 4549, 4551 and 4565)
// end the code field's input, and the scanned-code key that also does.
inline constexpr int kRentalReturnExitFunctions[] = {36, 37, 44};
inline constexpr int kRentalReturnScanExitKey = 16386;

// One value row: caption and the value shown.
struct RentalReturnRow {
    QLabel* label = nullptr;
    platform::ui::Edit* edit = nullptr;
};

class TRentalReturnForm : public ItemCardForm {
public:
    // Loads the item-form texts (I_PLUMAN of the terminal's language); the caption is empty.
    explicit TRentalReturnForm(RegisterContext& context, QWidget* owner = nullptr);

    // Opens the form for the entered text. 0, or -1 when set-up or the run raised (logged
    // "Product Inquiry Except: " and the message). The main form's item file gets its index
    // tag and current item back.
    static int ShowRentalReturn(RegisterContext& context, std::string_view entered);

    // The main form's colour and font, and the rows laid out by the font.
    void ApplyFont();
    // Prompt field, first look-up and the modal run.
    void Run(std::string_view entered);
    // Binds the item file (CODE order, first item) and the captions.
    void BindFields();
    void LayoutFields();

    // Handlers (the code box's keys, the department text and the touch keys are the card's).
    void bbtnReturnClick();
    void bbtnLabelClick();
    std::string BP_DataSetPLUCOMMENTSGetText();
    std::string BP_DataSetPLUPLU_NUMGetText();
    std::string BP_DataSetPLUA_PRICEGetText() const;

    // Fills the six rows from the current item record.
    void ShowItem();
    // Empties the six rows.
    void ClearRows();

    // Controls (design names; the code box, Panel1, BitBtn2, PanelTouchScr and StatusBar1 are
    // the card's). Rows: 0 code, 1 description, 2 status, 3 customer, 4 department, 5 cost.
    RentalReturnRow Rows[6];
    platform::ui::Button* bbtnReturn = nullptr;
    platform::ui::Button* bbtnLabel = nullptr;

protected:
    void ShowMovedItem() override;
    void TakeScannedCode(std::string code, int tag) override;
};

} // namespace reg
