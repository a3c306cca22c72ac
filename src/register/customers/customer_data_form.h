// TCust_DataForm: the register's one dialog for the customer record. Twenty rows of label,
// text field and drop-down list; the store's settings cust_fieldpos (field codes 1..20) and
// cust_fieldposSearch (codes 101..110) put each customer field on a row, the customer
// maintenance language block I_CUSMAN labels them. The form also shows the customer's open
// promotions, offers the store's search-key lists (SEARCH00..SEARCH08), builds a touch keypad
// on touch registers, and serves as a dialog of one to three text lines for label printing
// (label-text mode).
//
// Field codes and their customer table columns:
//   1 lastname   2 firstname  3..6 address00..address03  7 phone  8 fax  9 status
//   10 contact00 11 contact01 12 gstexempt 13 pstexempt 14 member (Y/N) 15 cheqallow (Y/N)
//   16 category  17 email     18 type (price-type list)  19 tax3exempt  20 birthdate (digits)
//   101..108 search00..search07   109 search08 (list SEARCH08)   110 bus_name (60 characters)
// A text longer than its column is cut at the column's width when saved.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class QFont;
class QGroupBox;
class QLabel;

namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class Panel;
class StringGrid;
} // namespace platform::ui

namespace reg {

class LanguageBlock;
class RegisterContext;

inline constexpr int kCustomerFormRows = 20;
inline constexpr std::size_t kCustomerTextBytes = 2246;
// The touch layout section of the form's keypad.
inline constexpr const char* kCustomerDataTouchSection = "EDIT_CUSTOMER_DATA";
// Class name under which the form's keypad latches are kept (shared by every instance).
inline constexpr const char* kCustomerFormLatches = "TCust_DataForm";

// The form declares no signals or slots of its own, so it needs no meta-object of its own.
class TCust_DataForm : public platform::ui::Form {
public:
    using LoadCallback = std::function<void(TCust_DataForm& form, RegisterContext& context)>;

    // The caption empty, the language code and its I_CUSMAN block, the promotion lists from
    // PROMOS.DAT, Panel1 collapsed to 1 pixel.
    explicit TCust_DataForm(RegisterContext& context, QWidget* owner = nullptr);
    ~TCust_DataForm() override;

    // The form's font and the rows laid out from it.
    void ApplyFont(const QFont& font);
    // Builds the rows, runs load (when given), applies label-text mode, focuses the first
    // text field and shows the form modally: 1 for OK, -1 otherwise.
    int Execute(const LoadCallback& load = {});

    // Puts a field code on a row (1..20; any other row places nothing); a row already taken
    // keeps its field. largest_top is raised to the row's text field top.
    void PlaceField(int code, int row, int& largest_top);
    // Sets a row's controls up for a field code; label receives the label text and codes the
    // search list's codes.
    void BuildField(int code, platform::ui::Edit& edit, std::string& label, std::vector<std::string>& codes,
                    platform::ui::ComboBox& list);
    // Label-text mode: caption "Print Labels", only the first n (1..3) of Edit1..Edit3 shown,
    // 150 wide, `length` characters each.
    void SetLabelMode(int lines, int length);
    // The visible text field highest on the form (Edit1Code excepted) gets the focus.
    void FocusFirstEdit();

    // Key handlers of the text fields: Enter moves to the next control; the yes/no fields
    // (14, 15) take "1", "T", "t", "Y", "y" as "Y" and any other character as "N".
    void Edit1KeyPress(QWidget& control, char& key);
    void Edit2KeyPress(QWidget& control, char& key);
    // A key of the touch keypad (its tag), typed into the active text field.
    void SpeedButton0Click(int tag);
    // Frees the language block, the row code lists and the promotion lists.
    void FormDestroy();

    // The load callback: fills the form from the customer table's current record and builds
    // the promotions grid.
    static void LoadFromCustomer(TCust_DataForm& form, RegisterContext& context);
    // Writes the form into the customer table's current record (put into insert or edit
    // state by the caller).
    static void SaveToCustomer(TCust_DataForm& form, RegisterContext& context);

    // The text that a row's shown control holds (the text field's text, or the code read from
    // its list); false when the row shows neither. code receives the row's field code.
    bool RowValue(int row, int& code, std::string& value) const;

    // Controls (design names).
    platform::ui::Panel* Panel2 = nullptr;
    QLabel* Label1Code = nullptr;
    platform::ui::Edit* Edit1Code = nullptr;
    platform::ui::Panel* Panel3 = nullptr;
    std::array<QLabel*, kCustomerFormRows> Labels{};
    std::array<platform::ui::Edit*, kCustomerFormRows> Edits{};
    std::array<platform::ui::ComboBox*, kCustomerFormRows> ComboBoxes{};
    QGroupBox* GroupBox1 = nullptr;
    platform::ui::StringGrid* StringGrid1 = nullptr;
    platform::ui::Panel* Panel1b = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // OK
    platform::ui::Button* BitBtn2 = nullptr; // Cancel
    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::Panel* PanelTouchScr = nullptr;

    // Set by the caller before Execute.
    const LanguageBlock* RegisterTexts = nullptr; // the register language block I_REG
    bool LabelTextMode = false;
    int LabelTextLines = 0;  // 0: 2
    int LabelTextLength = 0; // 0: 11

    // State.
    std::string LanguageCode;
    std::vector<std::uint8_t> CustomerTexts; // I_CUSMAN, 2246 bytes
    std::array<std::vector<std::string>, kCustomerFormRows> RowCodes;
    std::vector<std::string> PromoNames;
    std::vector<std::string> PromoCodes;
    platform::ui::ComboBox* PriceTypeList = nullptr;

    RegisterContext& context() const { return context_; }
    // The zero-terminated text at an offset of the customer language block.
    std::string CustomerText(std::size_t offset) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lay_out_panels();
    void move_to_next_control(QWidget& from);
    // The label of the first shown field holding the character º, or empty.
    std::string field_with_separator() const;

    RegisterContext& context_;
    bool destroyed_ = false;
};

// An empty text, or one ending in ":", unchanged; any other text with ":" appended.
std::string WithColon(const std::string& text);
// "None", "A".."Z", "aa".."zz" (53 entries).
void FillTypeList(platform::ui::ComboBox& list);
// Fills the list (DESC, or CODE when DESC is empty) and codes (CODE) from the search-list file
// `name` of the data directory, in CODE order: 1 when read, 0 when the file is missing or
// cannot be opened.
int LoadSearchList(RegisterContext& context, platform::ui::ComboBox& list, std::vector<std::string>& codes,
                   const std::string& name);
// The promotion names and codes of PROMOS.DAT (lines "name,code[,more]", or 0xBA-separated).
void LoadPromoNames(RegisterContext& context, std::vector<std::string>& names,
                    std::vector<std::string>& codes);
// Shows a code in a list: the entry of its (case-insensitive) position in codes, else the text.
void SelectCode(const std::string& code, platform::ui::ComboBox& list, const std::vector<std::string>& codes);
// The code of the list's text: the code of the last entry equal to it (case-insensitive), else
// the text itself.
std::string ReadCode(const platform::ui::ComboBox& list, const std::vector<std::string>& codes);

} // namespace reg
