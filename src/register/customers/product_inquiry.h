// TJ_invInqForm: the register's read-only item card. The clerk types or scans an item code,
// or browses the item file with Up and Down, and sees the item's description, department,
// type, prices (with the mix-and-match or weighed price), cost, quantities on hand, allocated
// and available, the on-hand quantity of every store of the chain and the three vendors. The
// "Label" button prints the item's shelf label; "Quick Edit" opens the item quick edit form.
//
// The dialog owns no files: it works on the main form's item, item-by-store, store and
// department record files (context.Handles) and on the shared mix-and-match record
// (context.MixMatchRecord, made here when nobody made it yet). The edits show the main
// form's item record buffer: each shows the text its field's text handler makes. The caller
// (ProductInquiry) puts the item file's tag and record back afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/form.h"
#include "register/core/main_form_services.h"

class QLabel;

namespace platform::ui {
class Button;
class Edit;
class Panel;
class StatusBar;
class StringGrid;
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

// Register language texts the dialog uses.
namespace inquiry_text {
inline constexpr std::size_t CodePrompt = 2233;
inline constexpr std::size_t MixMatchWord = 2374;
inline constexpr std::size_t WeightUnitPounds = 3591; // terminal scale_uom 1
inline constexpr std::size_t WeightUnitOther = 3594;
} // namespace inquiry_text

// The code box takes at most 16 characters.
inline constexpr std::size_t kInquiryCodeChars = 16;
// The keypad's touch layout section and the class its sticky modifiers are kept under.
inline constexpr const char* kProductInquiryTouchSection = "SEARCH_PRODUCT_CODE";
inline constexpr const char* kProductInquiryLatches = "TJ_invInqForm";
// Register functions whose keys end the code box's input.
inline constexpr int kEnquiryFunction = 44;
inline constexpr int kSearchProductCodeFunction = 37;
inline constexpr int kSearchDescriptionFunction = 36;
// The scanned-code key the code box also ends on.
inline constexpr int kInquiryScanExitKey = 16386;

// One data edit of the card: its design name, the item field it shows and its label.
struct InquiryEdit {
    const char* name;
    const char* field; // the item field (dataset name)
    int row;
    int column;       // in widths of "_": 15, 51 or 81; 0 keeps the left edge
    int width_chars;  // 0: the field's display width
    platform::ui::Edit* edit = nullptr;
    QLabel* label = nullptr;
};

class TJ_invInqForm : public platform::ui::Form {
public:
    explicit TJ_invInqForm(RegisterContext& context, QWidget* owner = nullptr);
    ~TJ_invInqForm() override;

    // The main form's colour and font, then the layout by the font's sizes.
    void ArrangeScreen(const FontSpec& font);
    // Copies the code (cut to 16 characters), binds the files, sets up the code box's prompt
    // field, looks the code up when there is one and shows the dialog modally. 0.
    int Execute(std::string_view code);
    // Links to the main form's files, the optional item fields, the store grid, then the
    // edits; ends on the first item in CODE order.
    void BindFiles();
    void BindEdits();
    // The look-up cascade (CODE, PLU_NUM, PLU_NUM2..5); the buffer becomes the code of the
    // item shown (the previous one when nothing matched).
    void FindItem(std::string& code);
    void ReadScaleOnce();

    // Handlers.
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void Edit1KeyDown(int& key, platform::ui::ShiftState shift);
    void BP_DataSetPLUAfterScroll();
    std::string BP_DataSetPLUTYPEGetText();
    std::string BP_DataSetPLUPRICEGetText();
    std::string BP_DataSetPLUAVAILABLEGetText() const;
    std::string BP_DataSetPLUDEPTGetText() const;
    // A_PRICE, B_PRICE, C_PRICE and COST ("A-PRICE" etc. are the record's names).
    std::string BP_DataSetPLUA_PRICEGetText(std::string_view record_field) const;
    std::string BP_DataSetVENDOR_1GetText() const;
    std::string BP_DataSetVENDOR_2GetText() const;
    std::string BP_DataSetVENDOR_3GetText() const;
    void SpeedButton0Click(int tag);
    void bbtnReceiptLabelClick();
    void bbtnQuickEditClick();
    void FormDestroy();

    // Shows the current item record in the edits (the data source's refresh).
    void ShowItem();
    // The text the edit of a field shows for the current record.
    std::string FieldText(std::string_view field);
    // The item-form text at an offset (empty without the file).
    std::string ItemFormText(std::size_t offset) const;
    // The current item record's CODE.
    std::string CurrentCode() const;
    InquiryEdit* FindEdit(std::string_view name);

    // Controls (design names).
    platform::ui::Panel* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    std::vector<InquiryEdit> Edits;
    platform::ui::Button* bbtnReceiptLabel = nullptr;
    platform::ui::StringGrid* StringGrid1 = nullptr;
    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::Button* BitBtn2 = nullptr;
    platform::ui::Button* bbtnQuickEdit = nullptr;
    platform::ui::Panel* PanelTouchScr = nullptr;
    platform::ui::StatusBar* StatusBar1 = nullptr;

    // State.
    std::string LanguageCode;
    std::vector<std::uint8_t> ItemTexts; // the item-form text block
    std::string CodeBuffer;
    double InquiryWeight = 0.0;
    bool WeightRead = false;
    bool HasComments = false;
    bool ShowCost = true;
    int OwnStoreRow = -1;

    T_atget_field* PromptField() const { return prompt_field_.get(); }

private:
    std::string item_text(std::string_view field) const;
    double item_number(std::string_view field) const;
    bool item_has(std::string_view field) const;
    bool seek_cascade(std::string& code, bool resync);
    void position_on(const std::string& code);
    void browse(bool forward);
    void lay_out();
    std::string vendor_text(const char* vendor, const char* code) const;

    RegisterContext& context_;
    std::unique_ptr<T_atget_field> prompt_field_;
    std::vector<char> prompt_buffer_;
    bool destroyed_ = false;
};

// Opens the dialog for a code (empty: the first item). The item file's tag and current
// record are the caller's again afterwards. 0, or -1 when an exception ended the dialog
// (logged "Product Inquiry Except: " and the message).
int ProductInquiry(RegisterContext& context, std::string_view code);
// ProductInquiry on the main form's current item CODE; 0.
int InquireCurrentItem(RegisterContext& context);

} // namespace reg
