// TJ_cuschkForm: the register's modal customer look-up. The clerk types a customer code, a
// name, a phone number or a business name into the entry box; the grid of the customer record
// file follows (seek mode: the first customer at or after the text in the chosen order; filter
// mode: every customer whose full name, code, phone or business name holds the text, in any
// case) and the clerk picks one. Accepting positions the register's customer table on the
// chosen code.
//
// The grid searches 700 ms after the last change of the entry text; Enter (OK) searches at
// once when the text changed since the last search and otherwise accepts the highlighted row.
// A keyboard card read ("%" ... "?") leaves at most the 10 characters after the "%". The keys
// assigned to SEARCH_CUSTOMER_CODE, _NAME and _PHONE switch the order, keeping the same
// customer in view.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/form.h"
#include "register/data/record_layer.h"

class QLabel;

namespace platform::data {
class DataSource;
}
namespace platform::ui {
class Button;
class DBGrid;
class Edit;
class Panel;
class StatusBar;
} // namespace platform::ui

namespace reg {

class LookupTypingTimer;
struct LookupFrame;
class RegisterContext;
class TBP_DataSet;

// The touch layout section of the dialog's keypad and the class name its sticky modifiers are
// kept under.
inline constexpr const char* kCustomerCheckTouchSection = "SEARCH_CUSTOMER_CODE";
inline constexpr const char* kCustomerCheckLatches = "TJ_cuschkForm";
// Register functions whose keys switch the search order.
inline constexpr int kSearchCustomerCodeFunction = 39;
inline constexpr int kSearchCustomerNameFunction = 40;
inline constexpr int kSearchCustomerPhoneFunction = 180;
// The longest replaceable caption.
inline constexpr std::size_t kCustomerCheckCaptionChars = 15;

// The dialog declares no signals or slots of its own, so it needs no meta-object of its own.
class TJ_cuschkForm : public platform::ui::Form {
public:
    explicit TJ_cuschkForm(RegisterContext& context, QWidget* owner = nullptr);
    ~TJ_cuschkForm() override;

    // Sets up, shows modally and closes the data: 0 when a customer was accepted (the
    // customer table stands on it), -1 otherwise.
    int Execute(int handle, BpRecord& record, const std::string& text, const std::string& search_name,
                bool filter_mode);
    // Chooses the order and the key field: tag -1 looks the kind's tag up; a kind without a
    // tag becomes CODE on the first tag. Caption and maximum length follow the kind.
    void SelectSearchField(const std::string& kind, int tag);
    void BindRecord(int handle, BpRecord& record);
    void SetupGrid();
    // Seek or filter with the text; nothing without a key field.
    void Search(const std::string& text);
    // The dialog's colour, font and placement from the main window.
    void ApplyFont();
    platform::ui::ModalResult ShowModalWithPrevious();
    // The previous sale's customer in the entry box when the register is so configured.
    void FillPreviousSearch();
    void CloseData();

    // Handlers.
    void Edit1Change();
    void Edit1KeyDown(int& key, platform::ui::ShiftState shift);
    void Edit1KeyPress(char& key);
    void TimerBitBtn1ClickTimer();
    void BitBtn1Click(const QObject* sender = nullptr);
    void DBGrid1DblClick();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void SpeedButton0Click(int tag);
    void FormDestroy();
    // The name column's text of the current record: "first last", or whichever is present.
    std::string BP_DataSet1NAMEGetText() const;
    bool BP_DataSet1FilterRecord() const;

    // Controls (design names).
    platform::ui::Panel* Panel1 = nullptr; // prompt and entry box
    QLabel* Label1 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::ui::Panel* Panel2 = nullptr; // buttons
    platform::ui::Button* BitBtn1 = nullptr; // OK
    platform::ui::Button* BitBtn2 = nullptr; // Cancel
    platform::ui::Panel* PanelTouchScr = nullptr;
    platform::ui::StatusBar* StatusBar1 = nullptr;

    // State.
    std::string SearchName; // the caller's search kind
    std::string KeyField;   // CODE, LASTNAME, PHONE, BUS_NAME or empty
    std::string SearchText;
    bool FilterMode = false;
    bool Typed = false;

    TBP_DataSet& DataSet() const { return *dataset_; }
    LookupTypingTimer& Timer() const { return *timer_; }
    int Handle() const { return handle_; }

private:
    std::string current_value(const char* field) const;
    LookupFrame frame();
    void lay_out();

    RegisterContext& context_;
    std::unique_ptr<TBP_DataSet> dataset_;
    std::unique_ptr<platform::data::DataSource> source_;
    std::unique_ptr<LookupTypingTimer> timer_;
    int handle_ = -1;
    BpRecord* record_ = nullptr;
    bool change_attached_ = true;
    bool destroyed_ = false;
};

// Opens the look-up on the customer record file: 0 when a customer was accepted (the register's
// customer table stands on its code), -1 when cancelled.
int customer_check(RegisterContext& context, int handle, BpRecord& record, const std::string& text,
                   const std::string& search_name, bool filter_mode);

// Replaces the name and code captions of every later opening (each cut to 15 characters; an
// empty text keeps the built-in one).
void set_customer_check_captions(std::string_view name_caption, std::string_view code_caption);

// The text with ":" appended, unless it is empty or ends with ":" already.
std::string add_colon(const std::string& text);

} // namespace reg
