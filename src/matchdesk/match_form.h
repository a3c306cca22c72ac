// The account matching window: the customers with open receivable entries, and one
// customer's entries, of which the user tags a set whose debits and credits cancel out and
// records it as matched (moved into history, stamped, and written to the statement history).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/form.h"
#include "shared/tables/tablefields_routines.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QStatusBar;

namespace platform {
class Clock;
}
namespace platform::data {
class DataSource;
}
namespace platform::ui {
class DBGrid;
}
namespace shared {
struct SetupContext;
}
namespace bo {
class RecordLockWait;
class TOrvantaTable;
} // namespace bo

namespace matchdesk {

class TARTablefields;

inline constexpr const char* kMatchDeskTitle = "AR INVOICE - CREDIT MATCHING";
inline constexpr const char* kStatusHint = "Spacebar or Shift-Arrow or Ctrl-Mouse Click to tag or un-tag Items.";

struct MatchDeskServices {
    shared::SetupContext& setup;
    platform::ui::UiService& ui;
    platform::Clock& clock;
    // The set-up loader (TestSetup); unset: the context is taken as it is.
    std::function<void(shared::SetupContext&, platform::ui::UiService&)> setup_check{};
    // The record-lock wait before an entry or a customer is edited; null: the accessors' own.
    bo::RecordLockWait* lock_wait = nullptr;
    // Called when the window closes from the customer list (the program ends).
    std::function<void()> closed{};
};

class TForm1 : public platform::ui::Form {
public:
    explicit TForm1(MatchDeskServices services);
    ~TForm1() override;

    // Whether every start-up step ran (a table that could not be opened stops them).
    bool StartedOk() const { return started_; }
    // 0 the customer list, 1 the account page.
    int Page() const;

    // Opens the current customer's account page.
    void MMOrderDetails1Click();
    // The entry range and filter of the account page (also the check box's click).
    void CheckBox1Click();
    // Recomputes the match totals and the state of "Match".
    void ComputeTotals();
    // Records the tagged entries as matched.
    void Button1Click();
    // Back to the customer list.
    void DMOpeningScreen1Click();
    // The sum of the open entries in range: debits less credits, matched entries left out.
    double OpenBalance();

    // The amount rule of the grids: empty for an empty value or one above -0.01 and below
    // 0.01, else the value with two decimals.
    static std::string AmountText(double value, bool empty);
    // Whether "Match" may be pressed: matching allowed, the difference strictly between
    // -0.01 and 0.01 and a row tagged.
    static bool MatchAllowed(bool matching_disabled, double difference, bool any_selected);
    // The match stamp "yyyymmdd,hhnn" and number hhnn of a moment.
    static std::string MatchStamp(double when);
    static int MatchNumber(double when);

    bool MatchingDisabled = false;
    std::string CaptionHeader;
    std::string HelpFile;
    int HelpContext = 0;
    int TableMDetlTag = 0;
    double LastDebits = 0, LastCredits = 0;
    // Entries a match could not take because another program kept them locked.
    int LastLockedOut = 0;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* MMOrderDetails1;
    QAction* Close1;
    QStackedWidget* Notebook1;
    QLabel* SearchLabel;
    QLineEdit* Edit2b;
    QComboBox* ComboBox1;
    platform::ui::DBGrid* DBGrid1;
    QPushButton *NextButton, *PrevButton, *FirstButton, *LastButton, *EditButton, *CloseButton, *AddButton,
        *DelButton;
    QLabel *CodeLabel, *NameLabel, *BalanceLabel;
    QLineEdit *CodeEdit, *NameEdit, *BalanceEdit;
    QCheckBox* CheckBox1;
    QPushButton *Button1, *Button2;
    QGroupBox* GroupBox1;
    QLabel *DebitCaption, *CreditCaption, *DifferenceCaption;
    QLabel *DebitValue, *CreditValue, *DifferenceValue;
    platform::ui::DBGrid* DBGrid2;
    QStatusBar* StatusBar1;
    QLabel *StatusPanel1, *StatusPanel2;

    std::unique_ptr<bo::TOrvantaTable> TableMHeadr, TableMDetl, TempTableTHeadr, TableStATMAST;
    std::unique_ptr<platform::data::DataSource> DataSource1, DataSource2;
    std::unique_ptr<TARTablefields> LookupFields, DetailFields;

private:
    void build_controls();
    void start_up();
    void open_checked(bo::TOrvantaTable& table);
    void customer_opened();
    void detail_opened();
    void build_detail_columns();
    void detail_key_down(int& key, platform::ui::ShiftState shift);
    void toggle_current_row();
    void update_customer_fields();
    void set_filters();
    bool entry_tagged() const;
    void correct_balance(double open_balance);

    MatchDeskServices services_;
    bool started_ = false;
    bool search_suppressed_ = false;
    bo::CollationMemory collation_{};
};

} // namespace matchdesk
