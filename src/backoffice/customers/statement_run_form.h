// TFormStatmast "Statement Printing": the account statement run. It chooses the
// customers who get a statement (those with open A/R lines up to the cutoff date, or the
// customers who keep a balance, by their balance), narrows them by a customer code range and
// runs the statement report (TQrepArColumnStyle) once per customer: on screen, printed or as
// PDF files, "&Print" optionally writing every PDF first, and closing each statement at the
// cutoff date when "Close AR Statements?" is checked.
//
// The options (the statement's column style and the PDF folder) live in section "general" of
// Arstatement.ini in the data directory (the name found whatever its case): read at creation,
// written on closing and after the options dialog's OK.
//
// The selection is local SQL over AR.DBF or CUSTOMER.DBF with fixed text; the code range
// arrives only as the parameters "LO" and "HI" followed by the field name.
//
// Customers whose statement failed are listed at the end of the run in a warning; the run
// goes on with the other customers when it selected by open items.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "platform/time/datetime.h"
#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace platform {
class Clock;
}
namespace platform::report {
class TPrinter;
}
namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class MaskEdit;
class RadioGroup;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
class TXMLLanguage;
} // namespace shared

namespace bo {

struct ReportingContext;
class RecordLockWait;
class TQrepArColumnStyle;

inline constexpr int kStatementPrintingMenuCode = 45;
inline constexpr const char* kStatementPrintingCaption = "Statement Printing";
inline constexpr const char* kStatementOptionsFile = "Arstatement.ini";
inline constexpr const char* kStatementPreviewOnly = "Preview only";

struct StatementRunEnv {
    shared::SetupContext* setup = nullptr;
    platform::Clock* clock = nullptr;
    platform::ui::UiService* ui = nullptr;
    ReportingContext* reporting = nullptr;        // the shared preview window (null: the engine's own)
    RecordLockWait* lock_wait = nullptr;          // null: the report's own wait
    platform::report::TPrinter* printer = nullptr; // the program's printer (null: one of the window's own)
    // The program's diagnostic log (MainServices::WriteDiagnosticLog); may be empty.
    std::function<void(std::string_view)> diagnostic_log;
};

// The options dialog "Options": the statement's column style.
class TFormArStatementOption : public platform::ui::Form {
    Q_OBJECT
public:
    TFormArStatementOption(bool amount_only, bool amount_and_taxes, bool amount_no_description,
                           platform::ui::UiService& ui, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QRadioButton* rbAmountOnly;
    QRadioButton* rbAmountAndTaxes;
    QRadioButton* rbAmountNoDescription;
    platform::ui::Button* bbtnOk;
    platform::ui::Button* bbtnCancel;

    // Shows the dialog modally and answers its result; on OK the three options take the
    // states of the radio buttons, otherwise they stay.
    platform::ui::ModalResult Execute();
    bool AmountOnly, AmountAndTaxes, AmountNoDescription;

private:
    platform::ui::UiService& ui_;
};

class TFormStatmast : public platform::ui::Form {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool value);
    static bool CalledFromMenu();

    explicit TFormStatmast(StatementRunEnv env, QWidget* parent = nullptr);
    ~TFormStatmast() override;

    // --- controls (design names) ---
    platform::ui::RadioGroup* RadioGroup1;
    QLabel* Label1;
    platform::ui::Edit* Edit1;
    platform::ui::Edit* Edit2;
    QCheckBox* CheckBoxCloseStatements;
    QLabel* LabelMaskEditCloseDate;
    platform::ui::MaskEdit* MaskEditCloseDate;
    QCheckBox* chkbxPrintAgingSummary;
    QLabel* Label2;
    platform::ui::Edit* edPdfDir;
    QGroupBox* Panel3;
    QLabel* Panel3Label1; // "Low Range"
    QLabel* Panel3Label2; // "High Range"
    QWidget* Panel3Panel1;
    QCheckBox* Panel3CheckBox1;
    platform::ui::MaskEdit* Panel3MaskEdit1;
    platform::ui::MaskEdit* Panel3MaskEdit2;
    QWidget* Panel3Panel2; // the panel after the last row in use (hidden)
    platform::ui::Button* Panel2Button1; // "&View"
    platform::ui::Button* Panel2Button2; // "&Print"
    platform::ui::Button* bbtnPdf;
    platform::ui::Button* bbtnOption;
    platform::ui::Button* Button3; // "Printer Setup"
    platform::ui::Button* BitBtn1; // "Close"
    platform::ui::ComboBox* ComboBox1; // hidden: the printers, then "Preview only"

    // --- handlers ---
    void FormCreate();
    void FormClose(platform::ui::CloseAction& action);
    void FormDestroy();
    // The run of "&View", "&Print" or "PDF" (the button pressed).
    void Button1Click(QObject* sender);
    void Button2Click();
    void bbtnOptionClick();
    void ButtonPrinterSetup();
    void Panel3CheckBoxClick();

    void LoadOptions();
    void SaveOptions();
    // The options file's path (an existing file of that name in any case, else the name as
    // spelled).
    std::string OptionsFilePath() const;
    // The cutoff edit as a date; 0 when it is not a valid date.
    platform::TDateTime CutoffDate() const;

    // The selections: the customer codes in code order. They throw when the selection cannot
    // be read.
    std::vector<std::string> RunByOpenItems();
    std::vector<std::string> RunByCustomers(int selection);

    bool AmountOnly = false;
    bool AmountAndTaxes = false;
    bool AmountNoDescription = false;
    int ArSystemType = 0; // Default_AR_Type: 0 open item, 1 brought forward

    TMasterFieldList MasterFieldsList;
    std::vector<std::unique_ptr<TFilterGroupInfo>> FilterGroupList;
    // The statement report of the last run (null before the first run that found customers).
    std::unique_ptr<TQrepArColumnStyle> Report;

    // What the last run did: the customers selected, the statements that failed (codes),
    // whether a run is going on.
    std::vector<std::string> LastSelection;
    std::vector<std::string> FailedCustomers;
    bool Running = false;

    platform::report::TPrinter& Printer();

private:
    void build();
    void fill_printer_list();
    void log(std::string_view line) const;
    void set_run_buttons(bool enabled);
    std::vector<std::string> run_selection(const std::string& sql_head, const std::string& field_alias,
                                           const std::string& field_name, const std::vector<std::string>& conditions,
                                           bool open_items);
    void make_report();

    StatementRunEnv env_;
    std::unique_ptr<platform::report::TPrinter> own_printer_;
    std::unique_ptr<shared::TXMLLanguage> language_;
};

} // namespace bo
