// The item label printing dialog (TFormPluPrintLabel, "Label Printing Dialog"): prints or
// previews labels for the one item item maintenance has open, or hands the item to its label
// batch. The user picks a label type, the quantity (a number or the stock on hand), the first
// free cell of a label sheet and the printer or raw output target.
//
// Settings file QPOSBAR.ENG in the data directory (INI, read and written through TSysFile):
//   [QPOSBAR]  LabelTypeCount, LabelType<n> = "<format base name>,<caption>" (GetField);
//              C2 the selected type's index; C3 "1"/"0" Filter By Label Type; TEXTOUTPUT
//              "1"/"0" Generic / Text Only; PRINTER the printer's name or the typed target
//              (read up to " on "); TITLE the caption (default "Label Printing").
//   [LANGTAG]  captions: Quantity_Selection, Quantity, Specific, Use_On_Hand_Qty,
//              Direct_To_Printer, Item_Selection, All, Price_Change, Label_Selection,
//              First_Label_Position, Label_Type, Filter_By_Label_Type, Cancel, OK,
//              Printer_Setup (empty: the design caption stays).
//   [Handle_end_print] Terminate: "enddoc" or "abort" (default); only a print job with
//              nothing drawn on it is affected (ended with "enddoc", else aborted); a job
//              holding drawn labels is always ended.
// The XML language texts of "Stock Receipts And Transfers" override the LANGTAG captions.
//
// The chosen printer becomes the program's current printer (the TPrinter its host hands in);
// the desktop's default printer is never changed.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/labels/label_page_printer.h"
#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
}
namespace platform::report {
class TPrinter;
}
namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
class TXMLLanguage;
} // namespace shared

namespace bo {

class PluLabelValues;
class TBarcode;
class TTextBarcodePrn;

// The modal result of "Add to Batch".
inline constexpr int kAddToBatchResult = 11;

// What the host hands the dialog: the program's set-up, clock, UI service and printer
// object, and how page print jobs are opened on that printer.
struct LabelDialogContext {
    const shared::SetupContext& setup;
    platform::Clock& clock;
    platform::ui::UiService& ui;
    platform::report::TPrinter& printer;
    LabelPagePrinterFactory page_printers = qt_label_page_printers();
    // Where the barcode library is looked for (empty: the default drivers folder).
    std::string barcode_drivers;
};

class TFormPluPrintLabel : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormPluPrintLabel(LabelDialogContext& context, QWidget* parent = nullptr);
    ~TFormPluPrintLabel() override;

    // Set by the caller before showing the dialog (the table is not owned).
    void SetItemTable(platform::data::DataSet* table);
    void SetCode(const std::string& code) { code_ = code; }

    // The Quantity field as an integer (1 when it is not a number).
    int Quantity() const;

    QGroupBox* GroupBoxLabel;
    QLabel* LabelType;
    platform::ui::ComboBox* ComboBox1;
    QCheckBox* CheckBoxByType;
    QLabel* LabelFirst;
    platform::ui::Edit* Edit1;
    QGroupBox* GroupBoxPrinter;
    QCheckBox* CheckBox2;
    QLabel* Label3;
    platform::ui::Button* Button1;
    QGroupBox* GroupBoxItem;
    platform::ui::ComboBox* ComboBox2;
    QGroupBox* GroupBoxQty;
    QRadioButton* RadioButton1;
    QCheckBox* CheckBox1;
    QLabel* LabelQty;
    platform::ui::Edit* Edit2;
    platform::ui::Button* BitBtnOK;
    platform::ui::Button* BitBtnCancel;
    platform::ui::Button* BitBtnPreview;
    platform::ui::Button* BitBtnBatch;

    // The events.
    void FormCreate();
    void FormDestroy();
    void Button1Click();
    void OKClick();
    void PreviewClick();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);

    // The label types' format base names, in the order of ComboBox1.
    const std::vector<std::string>& FormatNames() const { return format_names_; }
    // The values the printer object asks for (tests read them through a record).
    PluLabelValues& Values() { return *values_; }
    TTextBarcodePrn* PrinterObject() const { return printer_object_.get(); }

private:
    void build_controls();
    void load_settings();
    void apply_texts();
    void fit_height();
    void quantity_mode_changed();
    void save_settings();
    // Prints or previews the labels of the item (the steps of OK and Preview).
    void print_labels(bool preview);
    // Where a print's labels go: text lines or drawings on a page job of the current printer,
    // the typed raw target of text output, or the label preview.
    enum class LabelOutput { PageJob, RawTarget, Preview };
    LabelOutput output_of(bool preview, bool text_mode);
    void create_printer_object(LabelOutput output, bool text_mode, const std::string& format, int position);
    bool names_installed_printer(const std::string& name) const;
    bool is_generic_text(const std::string& printer_name);
    void set_first_position_shown(bool shown);
    std::string language_text(const std::string& english);

    LabelDialogContext& context_;
    platform::data::DataSet* item_table_ = nullptr;
    std::string code_;
    std::vector<std::string> format_names_;
    std::unique_ptr<shared::TXMLLanguage> language_;
    std::unique_ptr<PluLabelValues> values_;
    std::unique_ptr<platform::data::DataSet> record_;
    std::unique_ptr<TBarcode> barcode_;
    std::unique_ptr<LabelPagePrinter> job_;
    std::unique_ptr<TTextBarcodePrn> printer_object_;
};

// Item maintenance's entry ("Print Labels"): creates the dialog over the item table and the
// code, shows it modally through the context's UI and frees it. On "Add to Batch" (result
// kAddToBatchResult) batch_quantity gets the Quantity field's integer. Answers the result.
// The label dialogs' "Output Selection" dialog: a label and one edit box, 289 pixels wide,
// holding `target`. Confirmed, `target` gets the typed text and the answer is true.
bool AskOutputTarget(const shared::SetupContext& setup, platform::ui::UiService& ui, QWidget* parent,
                     std::string& target, const std::string& caption = "Output Selection",
                     const std::string& label = "Output To:");

int ShowPluPrintLabel(LabelDialogContext& context, platform::data::DataSet* item_table,
                      const std::string& code, int& batch_quantity);

} // namespace bo
