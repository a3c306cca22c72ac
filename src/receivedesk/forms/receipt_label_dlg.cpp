// The receiving program's label printing dialog.
#include "receivedesk/forms/receipt_label_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <exception>

#include "backoffice/labels/form_plu_print_labels.h"
#include "backoffice/labels/label_page_printer.h"
#include "orderdesk/helpers/forms/label_field_values.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/file_copy.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/item_fields.h"

namespace receivedesk {

namespace {

// This common file is the source for a language's own settings file and the fallback when that
// cannot be made.
constexpr const char* kDefaultSettings = "QPOSBAR.INI";
// The text is both the key looked up in the language file and the name used when no translation is
// found.
constexpr const char* kGenericText = "Generic / Text";

} // namespace

// Creation is deferred in the base because a virtual call made from a base constructor does not
// reach this class's overrides. FormCreate() is called further down, once the boxes have their new
// names and the language file is loaded.
TOKLabelPrintingDlg::TOKLabelPrintingDlg(bo::LabelDialogContext& context, QWidget* parent)
    : orderdesk::TOKLabelPrintingDlg(context, parent, DeferCreation{}) {
    // The order dialog's Specific, Use On Hand Qty's and Quantity box under this dialog's
    // names; its Received and Input options are not offered.
    RadioButton1 = useSpecificQty;
    RadioButton1->setObjectName("RadioButton1");
    CheckBox1 = useOnHandQty;
    CheckBox1->setObjectName("CheckBox1");
    Edit2 = specificQty;
    Edit2->setObjectName("Edit2");
    // The base's click handlers are taken off all four buttons before two of them are deleted, so
    // the two that remain run only the handlers connected below.
    for (QRadioButton* button : {useSpecificQty, useOnHandQty, useReceivedQty, useInputQty})
        QObject::disconnect(button, &QRadioButton::clicked, this, nullptr);
    delete useReceivedQty;
    delete useInputQty;
    // The inherited pointers are cleared so that none is left pointing at a deleted button.
    useReceivedQty = useInputQty = nullptr;
    GroupBox1->resize(GroupBox1->width(), 70);
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(CheckBox1, &QRadioButton::clicked, this, [this] { CheckBox1Click(); });
    itemSelection->SetItems({"All", "Price Change"}, 2);

    XMLLanguage = std::make_unique<shared::TXMLLanguage>(context.setup, kReceivingLanguageFile);
    FormCreate();
    Values().ReceivingRules = true;
    Edit2->SetText("1");
    RadioButton1->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called by hand to bring the quantity
    // box in line with the starting choice.
    RadioButton1Click();
    itemSelection->SetItemIndex(0);
    // The selection is fixed at "All" and then hidden, so the person cannot switch to "Price
    // Change" here.
    itemSelection->hide();
    TranslateCaptions();
}

TOKLabelPrintingDlg::~TOKLabelPrintingDlg() = default;

// The result is a bare file name in the data directory, not a path. With the extension "FRA" an
// existing QPOSBAR.FRA is used; if it is missing it is first copied from QPOSBAR.INI, so later
// changes stay with that language.
std::string TOKLabelPrintingDlg::ChooseSettingsFile() {
    const std::string& data = context_.setup.DataDir;
    const std::string language = "QPOSBAR." + context_.setup.Lang_Ext;
    if (platform::fs::file_exists(platform::fs::join(data, language))) return language;
    const std::string source = platform::fs::join(data, kDefaultSettings);
    // With neither file present the common name is still returned, so the caller always gets a
    // name to work with.
    if (!platform::fs::file_exists(source)) return kDefaultSettings;
    try {
        shared::CopyFile(source, platform::fs::join(data, language));
        return language;
    } catch (const std::exception&) {
        return kDefaultSettings; // no copy: the common file serves
    }
}

void TOKLabelPrintingDlg::LoadSelectionSettings(shared::TmyIniFile&) {
    // The choices of "Item Selection" and "Quantity Selection" are not kept here.
}

void TOKLabelPrintingDlg::SaveSelectionSettings(shared::TmyIniFile&) {}

std::string TOKLabelPrintingDlg::GenericTextName() {
    // The language object is checked because this can be asked for before it exists; without it,
    // or without a translation, the English text is returned.
    const std::string text = XMLLanguage ? XMLLanguage->Load(kGenericText) : std::string();
    return text.empty() ? std::string(kGenericText) : text;
}

bool TOKLabelPrintingDlg::AskOutputTarget(std::string& target) {
    return bo::AskOutputTarget(context_.setup, context_.ui, this, target, XMLLanguage->Load("Output Selection"),
                               XMLLanguage->Load("Output To:"));
}

void TOKLabelPrintingDlg::BeforeOk() {
    // The list is rebuilt at each OK, so a code from an earlier run does not linger. It holds one
    // code at most, and stays empty when no single item was asked for.
    SelectedCodes.clear();
    if (!SingleCode.empty()) SelectedCodes.push_back(SingleCode);
    // The printer the dialog shows is selected for the labels; a failure is told and the
    // labels go to the program's current printer.
    if (CheckBox2->isChecked()) return;
    const std::string name = platform::trim(Label3->text().toStdString());
    if (name.empty()) return;
    try {
        // A refusal and an exception both end in a message only; neither stops the OK.
        if (!context_.printer.choose(name))
            context_.ui.show_message("The printer \"" + name + "\" could not be selected.");
    } catch (const std::exception& error) {
        context_.ui.show_message(error.what());
    }
}

bool TOKLabelPrintingDlg::skip_line(const std::string& code) {
    // An empty list skips nothing, so all lines are printed; otherwise only lines whose code
    // equals the single one exactly are kept.
    return !SelectedCodes.empty() && code != SelectedCodes.front();
}

double TOKLabelPrintingDlg::line_quantity() {
    if (!CheckBox1->isChecked()) {
        long value = 0;
        // A text that is not a whole number counts as one label: "3" gives 3, "abc" or an empty
        // box gives 1.
        return shared::ini_text_to_integer(platform::trim(Edit2->Text()), value) ? static_cast<double>(value) : 1;
    }
    double q = LineQtyField ? LineQtyField->AsFloat() : 0;
    // An open purchase-order receipt hands UNP_RCPT itself as the line quantity: it is
    // counted once.
    const platform::data::Field* unposted = LinesDataSet ? LinesDataSet->FindField("UNP_RCPT") : nullptr;
    // With RECEIVED at 5 and UNP_RCPT at 2 the line gives 7 labels. When the quantity field is
    // UNP_RCPT itself, nothing is added and the line gives 2.
    if (unposted && !(LineQtyField && platform::same_text(LineQtyField->FieldName(), "UNP_RCPT")))
        q += unposted->AsFloat();
    return q;
}

void TOKLabelPrintingDlg::RadioButton1Click() {
    const bool specific = RadioButton1->isChecked();
    Edit2->setVisible(specific);
    LabelEdit2->setVisible(specific);
}

// Choosing one radio button unchecks the other without a clicked() signal from it, so each handler
// must set the quantity box for both outcomes itself.
void TOKLabelPrintingDlg::CheckBox1Click() {
    const bool on_hand = CheckBox1->isChecked();
    Edit2->setVisible(!on_hand);
    LabelEdit2->setVisible(!on_hand);
}

void TOKLabelPrintingDlg::TranslateCaptions() {
    shared::TXMLLanguage& language = *XMLLanguage;
    language.LoadForm(this);
    for (QGroupBox* box : {GroupBox2, static_cast<QGroupBox*>(itemSelection), GroupBox1})
        language.Load(box);
    for (QLabel* label : {LabelComboBox1, Label4, LabelEdit2})
        language.Load(label);
    // The element type is spelled out because the list mixes button classes, from which the
    // compiler could not deduce a common one.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             CheckBoxByType, RadioButton1, CheckBox1, CheckBox2, OKBtn, CancelBtn, Button1})
        language.Load(button);
}

const char* ReceiptLabelQuantityField(int receipt_type, int receipt_status) {
    // The status matters only for type 1: status 0 gives UNP_RCPT and status 1 gives RECEIVED,
    // while any other type gives XFER_QTY whatever its status.
    if (receipt_type != 1) return "XFER_QTY";
    return receipt_status > 0 ? "RECEIVED" : "UNP_RCPT";
}

int ShowReceiptLabelPrinting(bo::LabelDialogContext& context, QWidget* owner, platform::data::DataSet& lines,
                             bo::TPLU_Tablefields& items, int receipt_type, int receipt_status,
                             const std::string& single_code) {
    try {
        shared::TStoreTag store(context.setup.DataDir, "STORETAG.DAT");
        items.LoadTaxInfo(&store);
    } catch (const std::exception&) {
        items.SetTaxInfo(nullptr, 0); // no store settings: no taxes
    }
    TOKLabelPrintingDlg dialog(context, owner);
    dialog.SingleCode = single_code;
    // The dialog keeps plain pointers to the lines and the item fields, so both must live until
    // ShowModal() returns.
    dialog.LinesDataSet = &lines;
    dialog.ItemFields = &items;
    if (lines.Active()) {
        dialog.LineCodeField = lines.FindField("CODE");
        // FindField() gives null for a field the table lacks, and line_quantity() then counts it
        // as 0.
        dialog.LineQtyField = lines.FindField(ReceiptLabelQuantityField(receipt_type, receipt_status));
    }
    // This has to follow the constructor, whose TranslateCaptions() would otherwise set the
    // caption again.
    dialog.CheckBox1->setText(QString::fromStdString(dialog.Language().Load("Use Order Qty's")));
    return static_cast<int>(dialog.ShowModal(context.ui));
}

} // namespace receivedesk
