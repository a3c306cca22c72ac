// The receiving program's label printing dialog: the purchase-order dialog over the lines of
// the receipt open in the main form (RECDET.DBF), without order inputs. It offers two
// quantities, a number ("Specific") or the line's quantity with its unposted receipts ("Use On
// Hand Qty's"), can keep to the lines of one item code, keeps fewer choices in its settings
// file and translates its captions through the language file "Stock Receipts And Transfers".
//
// Settings file, chosen at creation in the data directory: QPOSBAR.<language code> when it
// exists; else QPOSBAR.INI copied to that name when the copy succeeds; else QPOSBAR.INI.
// Of [QPOSBAR] it reads LabelTypeCount, LabelType<n>, C2, C3, PRINTER, TEXTOUTPUT and TITLE,
// and OK writes only C2, C3, PRINTER and TEXTOUTPUT; [LANGTAG] and [Handle_end_print] are
// read as the purchase-order dialog reads them.
#pragma once

#include <memory>
#include <string>

#include "orderdesk/helpers/forms/label_printing_dlg.h"

namespace platform::data {
class DataSet;
}
namespace shared {
class TXMLLanguage;
}

namespace receivedesk {

// The language file of the receiving program's dialogs.
inline constexpr const char* kReceivingLanguageFile = "Stock Receipts And Transfers";

class TOKLabelPrintingDlg : public orderdesk::TOKLabelPrintingDlg {
    Q_OBJECT
public:
    explicit TOKLabelPrintingDlg(bo::LabelDialogContext& context, QWidget* parent = nullptr);
    ~TOKLabelPrintingDlg() override;

    // Set by the caller with LinesDataSet, LineCodeField, LineQtyField and ItemFields: when
    // not empty, only the lines of exactly this code get labels.
    std::string SingleCode;

    // ---- controls of this dialog (the order dialog's under their names here) ----
    QRadioButton* RadioButton1;  // "Specific"
    QRadioButton* CheckBox1;     // "Use On Hand Qty's"
    platform::ui::Edit* Edit2;   // the Quantity box

    // ---- handlers ----
    void RadioButton1Click();
    void CheckBox1Click();
    void TranslateCaptions();

    shared::TXMLLanguage& Language() { return *XMLLanguage; }
    bool AskOutputTarget(std::string& target) override;

protected:
    std::string ChooseSettingsFile() override;
    void LoadSelectionSettings(shared::TmyIniFile& settings) override;
    void SaveSelectionSettings(shared::TmyIniFile& settings) override;
    std::string GenericTextName() override;
    void BeforeOk() override;
    double line_quantity() override;
    bool skip_line(const std::string& code) override;

private:
    std::unique_ptr<shared::TXMLLanguage> XMLLanguage;
};

// The line field that "Use On Hand Qty's" starts from: RECEIVED for a purchase-order receipt
// (type 1) once its STATUS is above 0, else UNP_RCPT; XFER_QTY for every other type.
const char* ReceiptLabelQuantityField(int receipt_type, int receipt_status);

// The main form's "Print Label" (single_code: the code of the line under the grid's cursor)
// and "Print Labels" (single_code empty) over the receipt's lines: the dialog owned by
// `owner`, the item file loaded with the store's tax and deposit settings, "Use On Hand
// Qty's" relabelled with the language file's text for "Use Order Qty's". The caller keeps
// its line grid disabled while this runs. Answers the modal result.
int ShowReceiptLabelPrinting(bo::LabelDialogContext& context, QWidget* owner, platform::data::DataSet& lines,
                             bo::TPLU_Tablefields& items, int receipt_type, int receipt_status,
                             const std::string& single_code);

} // namespace receivedesk
