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

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "register/core/main_form_services.h"
#include "register/customers/item_card_form.h"

class QLabel;

namespace platform::ui {
class Button;
class Edit;
class StringGrid;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// Register language texts the dialog uses (and inquiry_text::CodePrompt, the code box's).
namespace inquiry_text {
inline constexpr std::size_t MixMatchWord = 2374;
inline constexpr std::size_t WeightUnitPounds = 3591; // terminal scale_uom 1
inline constexpr std::size_t WeightUnitOther = 3594;
} // namespace inquiry_text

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
    int column;      // in widths of "_": 15, 51 or 81; 0 keeps the left edge
    int width_chars; // 0: the field's display width
    platform::ui::Edit* edit = nullptr;
    QLabel* label = nullptr;
};

class TJ_invInqForm : public ItemCardForm {
public:
    explicit TJ_invInqForm(RegisterContext& context, QWidget* owner = nullptr);

    // The main form's colour and font, then the layout by the font's sizes.
    void ArrangeScreen(const FontSpec& font);
    // Copies the code (cut to 16 characters), binds the files, sets up the code box's prompt
    // field, looks the code up when there is one and shows the dialog modally. 0.
    int Execute(std::string_view code);
    // Links to the main form's files, the optional item fields, the store grid, then the
    // edits; ends on the first item in CODE order.
    void BindFiles();
    void BindEdits();
    void ReadScaleOnce();

    // Handlers (the code box's keys, the department text and the touch keys are the card's).
    void BP_DataSetPLUAfterScroll();
    std::string BP_DataSetPLUTYPEGetText();
    std::string BP_DataSetPLUPRICEGetText();
    std::string BP_DataSetPLUAVAILABLEGetText() const;
    // A_PRICE, B_PRICE, C_PRICE and COST ("A-PRICE" etc. are the record's names).
    std::string BP_DataSetPLUA_PRICEGetText(std::string_view record_field) const;
    std::string BP_DataSetVENDOR_1GetText() const;
    std::string BP_DataSetVENDOR_2GetText() const;
    std::string BP_DataSetVENDOR_3GetText() const;
    void bbtnReceiptLabelClick();
    void bbtnQuickEditClick();

    // Shows the current item record in the edits (the data source's refresh).
    void ShowItem();
    // The text the edit of a field shows for the current record.
    std::string FieldText(std::string_view field);
    InquiryEdit* FindEdit(std::string_view name);

    // Controls (design names; the code box, Panel1, BitBtn2, PanelTouchScr and StatusBar1 are
    // the card's).
    std::vector<InquiryEdit> Edits;
    platform::ui::Button* bbtnReceiptLabel = nullptr;
    platform::ui::StringGrid* StringGrid1 = nullptr;
    platform::ui::Button* bbtnQuickEdit = nullptr;

    // State.
    double InquiryWeight = 0.0;
    bool WeightRead = false;
    int OwnStoreRow = -1;

protected:
    // The store grid first: it ends by clearing the weight, which the shown texts then read.
    void ShowMovedItem() override;
    void TakeScannedCode(std::string code, int tag) override;

private:
    double item_number(std::string_view field) const;
    void lay_out();
    std::string vendor_text(const char* vendor, const char* code) const;
};

// Opens the dialog for a code (empty: the first item). The item file's tag and current
// record are the caller's again afterwards. 0, or -1 when an exception ended the dialog
// (logged "Product Inquiry Except: " and the message).
int ProductInquiry(RegisterContext& context, std::string_view code);
// ProductInquiry on the main form's current item CODE; 0.
int InquireCurrentItem(RegisterContext& context);

} // namespace reg
