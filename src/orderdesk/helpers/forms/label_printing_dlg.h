// The label printing dialog of the purchase-order program (TOKLabelPrintingDlg, "Label
// Printing Dialog"): prints item labels for the lines of the open order. The user picks a
// label type, the printer or a text output target, which lines get labels (all, those with
// a price or cost change, those chosen in the workbench) and how many each gets (a number,
// the line's ordered or received quantity with the unposted receipts, the received or the
// unposted quantity). OK walks the lines and hands each item to a label printer; the values
// on the labels come from LabelFieldValues.
//
// Settings file QPOSBAR.<language code> in the data directory when it exists, else
// QPOSBAR.INI (read and written through TSysFile):
//   [QPOSBAR]  TITLE, LabelTypeCount, LabelType<n> = "<format base name>,<caption>"
//              (GetField); saved by OK: C2 (label type index), C3 (Filter By Label Type),
//              "Item Selection", "Specific Qty", "Use Order Qty", "Use Received Qty",
//              "Use Input Qty", PRINTER (the printer or text target; read up to " on "),
//              TEXTOUTPUT (Generic / Text Only).
//   [LANGTAG]  caption replacements (an empty text keeps the design caption).
//   [Handle_end_print] Terminate: "enddoc" ends a job with nothing drawn, anything else
//              aborts it; a job holding drawn labels is always ended.
//
// The chosen printer becomes the program's current printer (the TPrinter of the context);
// the desktop's default printer is never changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backoffice/labels/form_plu_print_labels.h"
#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace platform::data {
class DataSet;
class Field;
} // namespace platform::data
namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class Panel;
class RadioGroup;
} // namespace platform::ui
namespace shared {
class TmyIniFile;
}
namespace bo {
class LabelPagePrinter;
class TBarcode;
class TPLU_Tablefields;
class TTextBarcodePrn;
} // namespace bo

namespace orderdesk {

class LabelFieldValues;
class WorkbenchHost;
class TPOrdersTablefields;
class TPDetailsTablefields;

// The messages of an OK that cannot print.
inline constexpr const char* kNoLabelType = "No label type is selected.";
inline constexpr const char* kNoPrinter = "No printer is selected.";

class TOKLabelPrintingDlg : public platform::ui::Form {
    Q_OBJECT
public:
    // The context (set-up, clock, UI, the program's printer and its page jobs) must outlive
    // the dialog.
    explicit TOKLabelPrintingDlg(bo::LabelDialogContext& context, QWidget* parent = nullptr);
    ~TOKLabelPrintingDlg() override;

    // ---- inputs, set by the caller before showing the dialog (none owned) ----
    platform::data::DataSet* LinesDataSet = nullptr;
    platform::data::Field* LineCodeField = nullptr;
    // RECEIVED when the order's STATUS is above 0, else ORDERED.
    platform::data::Field* LineQtyField = nullptr;
    TPOrdersTablefields* OrderFields = nullptr;
    TPDetailsTablefields* OrderLineFields = nullptr;
    // Loaded by the caller with the store's tax and deposit settings.
    bo::TPLU_Tablefields* ItemFields = nullptr;
    // The codes of the lines chosen in the workbench.
    std::vector<std::string> SelectedCodes;

    // ---- controls, under their design names ----
    platform::ui::Button* OKBtn;
    platform::ui::Button* CancelBtn;
    platform::ui::Button* Button1; // "Printer Setup"
    QGroupBox* GroupBox2;          // "Label Selection"
    QLabel* LabelComboBox1;
    platform::ui::ComboBox* ComboBox1; // the label types
    QCheckBox* CheckBoxByType;
    QLabel* Label4;
    platform::ui::Edit* Edit1; // "First Label Position"
    platform::ui::RadioGroup* itemSelection;
    QGroupBox* GroupBox1; // "Quantity Selection"
    QRadioButton* useSpecificQty;
    QLabel* LabelEdit2;
    platform::ui::Edit* specificQty;
    QRadioButton* useOnHandQty;
    QRadioButton* useReceivedQty;
    QRadioButton* useInputQty;
    platform::ui::Panel* Panel1;
    QCheckBox* CheckBox2; // "Generic / Text Only"
    QLabel* Label3;       // the printer or text output target

    // ---- handlers ----
    void FormCreate();
    void FormDestroy();
    // sender: the OK button, or the dialog itself (Alt+X: a preview in driver mode).
    void OKBtnClick(QObject* sender);
    void Button1Click();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void useSpecificQtyClick();
    void CheckBox2Click();

    // ---- operations ----
    void LoadLabelSettings();
    void SaveLabelSettings();
    // Fills the label types from the settings file (null: empties the list).
    void LoadLabelTypes(shared::TmyIniFile* settings);
    // The position of an installed printer by name (any case), or -1.
    int FindPrinterIndex(const std::string& name) const;
    virtual bool AskOutputTarget(std::string& target);
    void SetLabelMode(bool driver_mode, int first_position, const std::string& format_name);
    void OpenLabelPrinter(QObject* trigger);
    bool EndPrintSetting() const;
    // Shows "Item Selection" below "Label Selection" and "Quantity Selection" below it
    // (the workbench's layout).
    void ShowItemSelection();

    // The settings file's name (chosen at creation) and the label types' format names.
    const std::string& SettingsFileName() const { return settings_file_; }
    const std::vector<std::string>& FormatNames() const { return format_names_; }
    // The value operations the label printers ask (tests read them directly).
    LabelFieldValues& Values() { return *values_; }
    bo::TTextBarcodePrn* LabelPrinter() const { return label_printer_.get(); }
    bool TextMode() const { return text_mode_; }
    int FirstLabelPosition() const { return first_position_; }
    const std::string& LabelFormatName() const { return format_name_; }

protected:
    // A variant's constructor: the controls are built, and the variant runs FormCreate itself
    // once its own members exist, so that its rules below apply from the start.
    struct DeferCreation {};
    TOKLabelPrintingDlg(bo::LabelDialogContext& context, QWidget* parent, DeferCreation);

    // ---- what a variant changes ----
    // The settings file's name, chosen at creation: QPOSBAR.<language code> when that file
    // exists in the data directory, else QPOSBAR.INI.
    virtual std::string ChooseSettingsFile();
    // The "Item Selection" and "Quantity Selection" choices of the settings file: restored at
    // creation and saved by OK.
    virtual void LoadSelectionSettings(shared::TmyIniFile& settings);
    virtual void SaveSelectionSettings(shared::TmyIniFile& settings);
    // The printer name (its first characters) that marks a text printer when the mode is
    // chosen at OK and after Printer Setup.
    virtual std::string GenericTextName();
    // At OK, before anything is checked or saved (nothing here: the program's current printer
    // is the one chosen for labels already).
    virtual void BeforeOk() {}
    // The label count of the current line (before rounding).
    virtual double line_quantity();
    // A line the walk passes over whatever its count.
    virtual bool skip_line(const std::string& code);
    // Whether a printer name begins with the given text.
    static bool name_begins_with(const std::string& printer_name, const std::string& text);

    bo::LabelDialogContext& context_;

private:
    void build_controls();
    void layout_groups();
    void apply_captions(shared::TmyIniFile& settings);
    void set_first_position_shown(bool shown);
    bool text_only() const;
    bool is_generic_text(const std::string& printer_name) const;
    void print_lines(QObject* sender);

    std::string settings_file_;
    std::vector<std::string> format_names_;
    std::unique_ptr<LabelFieldValues> values_;
    std::unique_ptr<bo::TBarcode> barcode_;
    std::unique_ptr<bo::LabelPagePrinter> job_;
    std::unique_ptr<bo::TTextBarcodePrn> label_printer_;
    bool text_mode_ = false;
    bool text_only_ = false;
    int first_position_ = 1;
    std::string format_name_;
};

// The workbench's "Print Labels": the dialog (owned by `owner`) over the lines of the order
// the header is on (the saved lines, ranged to the order while the dialog is open), the item
// file with the store's tax and deposit settings, and the chosen lines' codes (none: the
// current work line's). "Use On Hand Qty's" is relabelled `on_hand_caption`; the label type
// of the first chosen line is preselected and "Item Selection" is shown. Answers the modal
// result.
int ShowOrderLabelPrinting(bo::LabelDialogContext& context, WorkbenchHost& host, QWidget* owner,
                           std::vector<std::string> selected_codes,
                           const std::string& on_hand_caption = "Use Order Qty's");

} // namespace orderdesk
