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

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/keys.h"

class QLabel;

namespace platform::ui {
class Button;
class Edit;
class Panel;
class StatusBar;
} // namespace platform::ui

namespace reg {

class RegisterContext;
class T_atget_field;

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

class TRentalReturnForm : public platform::ui::Form {
public:
    // Loads the item-form texts (I_PLUMAN of the terminal's language); the caption is empty.
    explicit TRentalReturnForm(RegisterContext& context, QWidget* owner = nullptr);
    ~TRentalReturnForm() override;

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
    // The look-up: CODE, then PLU_NUM..PLU_NUM5 (exact after a nearest seek); the code becomes
    // the code of the item shown (the one shown before when nothing matched).
    void FindItem(std::string& code);

    // Handlers.
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void Edit1KeyDown(int& key, platform::ui::ShiftState shift);
    void bbtnReturnClick();
    void bbtnLabelClick();
    std::string BP_DataSetPLUCOMMENTSGetText();
    std::string BP_DataSetPLUPLU_NUMGetText();
    std::string BP_DataSetPLUDEPTGetText() const;
    std::string BP_DataSetPLUA_PRICEGetText() const;
    void SpeedButton0Click(int tag);
    void FormDestroy();

    // Fills the six rows from the current item record.
    void ShowItem();
    // Empties the six rows.
    void ClearRows();
    std::string CurrentCode() const;
    std::string ItemFormText(std::size_t offset) const;

    // Controls (design names). Rows: 0 code, 1 description, 2 status, 3 customer, 4
    // department, 5 cost.
    platform::ui::Panel* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    RentalReturnRow Rows[6];
    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::Button* BitBtn2 = nullptr; // Close
    platform::ui::Button* bbtnReturn = nullptr;
    platform::ui::Button* bbtnLabel = nullptr;
    platform::ui::Panel* PanelTouchScr = nullptr;
    platform::ui::StatusBar* StatusBar1 = nullptr;

    std::vector<std::uint8_t> ItemTexts;
    std::string LanguageCode;
    std::string CodeBuffer;
    bool HasComments = false;
    bool ShowCost = true;

    T_atget_field* PromptField() const { return prompt_field_.get(); }

private:
    std::string item_text(std::string_view field) const;
    bool item_has(std::string_view field) const;
    bool seek_cascade(std::string& code);
    void position_on(const std::string& code);
    void browse(bool forward);

    RegisterContext& context_;
    std::unique_ptr<T_atget_field> prompt_field_;
    std::vector<char> prompt_buffer_;
    bool destroyed_ = false;
};

} // namespace reg
