// ItemCardForm: what the register's item cards share (the product inquiry and the rental return).
// Both show the main form's item record buffer (context.Handles.items) under a code box: the
// clerk types or scans an item code (or one of its alternate numbers) or steps through the item
// file in CODE order with Up and Down. The card owns no files.
//
// The base makes the code box (Panel2 with Label1 and Edit1), the button panel (Panel1 with the
// Close button BitBtn2 and the touch keypad panel PanelTouchScr) and StatusBar1, loads the
// item-form texts of the terminal's language, and handles the code box's keys, the look-up and
// the browsing. A card makes its own controls between them and shows the item it moves to.
#pragma once

#include <cstdint>
#include <functional>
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

// Size of the item-form text block I_PLUMAN.<language>, and its texts.
inline constexpr std::size_t kItemFormTextBytes = 3643;
namespace item_form_text {
inline constexpr std::size_t CodeLabel = 31;
inline constexpr std::size_t DeptLabel = 44;
inline constexpr std::size_t CostLabel = 57;
inline constexpr std::size_t OnHandLabel = 70;
inline constexpr std::size_t PluNumLabel = 83;
inline constexpr std::size_t TypeLabel = 101;
inline constexpr std::size_t PriceLabel = 159;
// Names of the item types 0 to 6 (6: the weighed item).
inline constexpr std::size_t TypeNames[7] = {133, 175, 217, 317, 343, 895, 985};
} // namespace item_form_text

// The register language text of the code box's caption.
namespace inquiry_text {
inline constexpr std::size_t CodePrompt = 2233;
} // namespace inquiry_text

// The code box takes at most 16 characters.
inline constexpr std::size_t kInquiryCodeChars = 16;

class ItemCardForm : public platform::ui::Form {
public:
    ~ItemCardForm() override;

    // The look-up: CODE, then PLU_NUM..PLU_NUM5 (exact after a nearest seek); the code becomes
    // the code of the item shown (the one shown before when nothing matched).
    void FindItem(std::string& code);
    // The current item record's CODE (empty without the item file).
    std::string CurrentCode() const;
    // The item-form text at an offset (empty without the file).
    std::string ItemFormText(std::size_t offset) const;

    // Handlers.
    // Up and Down (without Shift, Ctrl or Alt) step through the item file and empty the box.
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    // Return looks the box's code up and writes the code shown back; scanned data goes to the
    // card's TakeScannedCode; Escape closes the card as "Close" does.
    void Edit1KeyDown(int& key, platform::ui::ShiftState shift);
    // The department code with its name from the main form's department file.
    std::string BP_DataSetPLUDEPTGetText() const;
    void SpeedButton0Click(int tag);
    void FormDestroy();

    // Left edge 10 pixels right of the main form's and 20 pixels narrower (when the main form
    // is wider than 20 pixels); on a touch main form, the keypad of the touch layout section
    // under the buttons, the form grown by it (to the top of the screen when it would reach
    // past its bottom) and laid out again by relayout.
    void PlaceBesideMainForm(const char* touch_section, const std::function<void()>& relayout);

    // Controls (design names).
    platform::ui::Panel* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::Button* BitBtn2 = nullptr; // Close
    platform::ui::Panel* PanelTouchScr = nullptr;
    platform::ui::StatusBar* StatusBar1 = nullptr;

    // State.
    std::string LanguageCode;
    std::vector<std::uint8_t> ItemTexts; // the item-form text block
    std::string CodeBuffer;
    bool HasComments = false;
    bool ShowCost = true;

    T_atget_field* PromptField() const { return prompt_field_.get(); }

protected:
    // design_name: the form's object name; latches_class: the class the keypad's sticky
    // modifiers are kept under. Makes the code box, wires the form's and the box's keys and
    // loads the item-form texts.
    ItemCardForm(RegisterContext& context, QWidget* owner, const char* design_name,
                 const char* latches_class);

    // The card moved onto another item: shows it.
    virtual void ShowMovedItem() = 0;
    // Scanned data in the code box: the code (normalised, cut to the box) and the item file's
    // tag when it came.
    virtual void TakeScannedCode(std::string code, int tag) = 0;

    // Panel1 with BitBtn2, the card's own buttons (add_buttons), the hidden keypad panel and
    // StatusBar1.
    void MakeButtonPanel(const std::function<void()>& add_buttons);
    // A button's click runs the handler; its exception goes to the application's handler.
    void WireClick(platform::ui::Button* button, std::function<void()> handler);

    // The width of "_" and the row height of the form's font, and the top of the first row.
    struct CardMetrics {
        int w;
        int h;
        int top;
    };
    // Label1 and Edit1 on the first row.
    CardMetrics PlaceCodeRow();
    // The height of Panel1 (its buttons, and the keypad under them when it shows) with
    // StatusBar1 a pixel under it.
    int FooterHeight() const;
    // Panel1 and StatusBar1 at the form's bottom; the keypad, when it shows, under the buttons.
    void PlaceFooter();

    // CodeBuffer gets the code (cut to the box); Label1 gets the code prompt; Edit1 and the
    // prompt field start on CodeBuffer; the field's input ends on the exit keys (0s are left
    // out).
    void OpenCodeBox(std::string_view code, const std::vector<int>& exit_keys);
    // The prompt field takes the main form's keys while the form shows modally; Edit1 has
    // the focus.
    void ShowCodeBoxModal();

    // The text without the spaces on its right.
    static std::string trimmed_right(std::string text);
    // Fields of the current item record (text trimmed on the right; empty without the item
    // file or the field).
    std::string item_text(std::string_view field) const;
    bool item_has(std::string_view field) const;
    // The look-up cascade over the item file's tags; the code becomes the matched item's CODE.
    bool seek_cascade(std::string& code);
    // The item file in CODE order on the item of the code.
    void position_on(const std::string& code);
    // The item file in CODE order on its first item.
    void first_in_code_order();
    // The tag the item file had: on CODE the file goes back onto the code's item, which a tag
    // selection loses; another tag is selected again.
    void reselect_tag(int tag, const std::string& code);
    void browse(bool forward);

    RegisterContext& context_;

private:
    const char* latches_class_;
    std::unique_ptr<T_atget_field> prompt_field_;
    std::vector<char> prompt_buffer_;
    bool destroyed_ = false;
};

// Runs a card over the main form's item file: the file's index tag and current record are the
// caller's again afterwards, whatever happened. 0, or -1 when an exception ended the run
// (logged "Product Inquiry Except: " and the message).
int RunOnMainItemFile(RegisterContext& context, const std::function<void()>& run);

} // namespace reg
