// TForm1: the receiving settings read at start, the options dialog and the scanner relay.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "platform/data/dataset.h"
#include "platform/ui/controls.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/forms/list_option_dlg.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace data = platform::data;

namespace {

// The dialog's box of each optional column; whether it takes the column's current caption.
struct ColumnBox {
    LineColumn column;
    QCheckBox* TList_OptionDlg::*box;
    // When false, the box keeps the text it has in the dialog and the grid's caption is not
    // consulted.
    bool takes_caption;
};

// Button1Click and SaveReceivingOptions both walk this list, so a new optional column needs one
// entry here to be both shown and saved.
const ColumnBox kColumnBoxes[] = {
    {LineColumn::AltCode, &TList_OptionDlg::ViewALT_CODECheckBox, true},
    {LineColumn::Vendor, &TList_OptionDlg::ViewVendorCheckBox, true},
    {LineColumn::Dept, &TList_OptionDlg::ViewDEPTCheckBox, true},
    {LineColumn::UnitCost, &TList_OptionDlg::ViewCOSTCheckBox, true},
    {LineColumn::Desc2, &TList_OptionDlg::ViewDESC2CheckBox, true},
    {LineColumn::DiscPerc, &TList_OptionDlg::ViewDisc_PercCheckBox, true},
    {LineColumn::ActualCost, &TList_OptionDlg::ViewActualCostCheckBox, true},
    {LineColumn::Size, &TList_OptionDlg::ViewSIZECheckBox, true},
    {LineColumn::Style, &TList_OptionDlg::ViewStyle_CheckBox, false},
    {LineColumn::Colour, &TList_OptionDlg::ViewColourCheckBox, false},
    {LineColumn::UnitPrice, &TList_OptionDlg::ViewUnit_PriceCheckBox, false},
    {LineColumn::TotPrice, &TList_OptionDlg::ViewTot_PriceCheckBox, false},
    {LineColumn::TotCost, &TList_OptionDlg::ViewTot_CostCheckBox, false},
};

// The switch boxes other than the mandatory PO number.
struct SwitchBox {
    // Pointers to members pair an option with its box, which lets one loop copy values in either
    // direction.
    bool ReceiveOptions::*option;
    QCheckBox* TList_OptionDlg::*box;
};

const SwitchBox kSwitchBoxes[] = {
    {&ReceiveOptions::narrow_receipt, &TList_OptionDlg::AddrMaintCheckBox2},
    {&ReceiveOptions::fashion, &TList_OptionDlg::chkbxFashion},
    {&ReceiveOptions::accumulate_details, &TList_OptionDlg::chkbxAccumulateDetails},
    {&ReceiveOptions::use_actual_cost, &TList_OptionDlg::chkbxUseActualCost},
    {&ReceiveOptions::use_ship_qty, &TList_OptionDlg::chkbxUseShipQty},
    {&ReceiveOptions::use_vendor_product_code, &TList_OptionDlg::chkbxUseVendorProductCode},
    {&ReceiveOptions::show_cost, &TList_OptionDlg::chkbxShowCost},
    {&ReceiveOptions::show_signature, &TList_OptionDlg::chkbxShowSignature},
};

} // namespace

// Order matters here: the receipt types depend on options_, so the options are read before the
// types are built.
void TForm1::LoadReceivingSettings() {
    shared::SetupContext& setup = services_.setup;
    {
        const shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        settings_ = ReadReceivingSettings(setup, store);
        plu_table_ = std::make_unique<bo::TTablePlu>(setup, services_.clock);
        plu_search_ = std::make_unique<bo::TTablePlu>(setup, services_.clock);
        // The item fields get two separate tables, so a search in plu_search_ leaves the current
        // row of plu_table_ alone.
        plu_fields_ = std::make_unique<bo::TPLU_Tablefields>(plu_table_.get(), plu_search_.get());
        plu_fields_->LoadTaxInfo(&store);
    }
    store_num_ = settings_.store_num;
    options_ = ReadReceiveOptions(setup.DataDir);
    types_ = BuildReceiptTypes(
        options_.mandatory_po, IsCasavelEdition(), [this](std::string_view text) { return Translate(text); },
        XferLang.get());
    create_scan_relay();
}

void TForm1::create_scan_relay() {
    shared::SetupContext& setup = services_.setup;
    // LRUN.SYS and Terminal.sys both lie in the start directory.
    const std::string current =
        services_.current_directory.empty() ? setup.current_dir() : services_.current_directory;
    // The old relay is destroyed before the new one is made. A plain assignment would build the
    // new one first, and for a moment both would use scan_slot_.
    comm_obj_.reset();
    comm_obj_ = bo::create_companion_scan_input(scan_slot_, current, setup.winprog, current, services_.clock,
                                                services_.scan_sink);
    // Both the code box and the search box are attached to the new relay, because those made with
    // the earlier relay went with it.
    comm_obj_->AttachEdit(EditCode);
    comm_obj_->AttachEdit(EditSearch);
}

std::string TForm1::ProposedReceiptNumber() {
    // The service is optional; without it the dialog opens with an empty number.
    return services_.proposed_receipt_number ? services_.proposed_receipt_number() : std::string();
}

void TForm1::StoreReceiptNumber(const std::string& number) {
    if (services_.store_receipt_number) services_.store_receipt_number(number);
}

void TForm1::Button1Click() {
    // The dialog is filled completely from the current options before it is shown, and options_
    // itself changes only in SaveReceivingOptions.
    TList_OptionDlg dialog(services_.ui, services_.setup, this);
    dialog.SetCaption(Translate(kReceiveTitle) + " Options");
    dialog.AddrMaintLabel1->setText("Next Receipt Number:");
    dialog.AddrMaintEdit1->SetText(ProposedReceiptNumber());
    // Where a mandatory PO number is not offered, the box is both cleared and hidden, so a stored
    // setting cannot show through.
    dialog.AddrMaintCheckBox1->setChecked(mandatory_po_offered_ && options_.mandatory_po);
    dialog.AddrMaintCheckBox1->setVisible(mandatory_po_offered_);
    for (const SwitchBox& each : kSwitchBoxes)
        (dialog.*each.box)->setChecked(options_.*each.option);
    dialog.cmbxVendorSelectionBy->setCurrentIndex(options_.vendor_selection_by);
    for (const ColumnBox& each : kColumnBoxes) {
        QCheckBox* box = dialog.*each.box;
        // Captions come from the open working table, so a renamed column has the same name in the
        // dialog as in the grid. With no table open, the boxes keep their own texts.
        if (each.takes_caption && work_lines_ && work_lines_->Active())
            if (data::Field* field = FindLayoutField(*work_lines_, LineColumnOf(each.column).field))
                box->setText(QString::fromStdString(field->DisplayLabel()));
        box->setChecked(options_.Visible(each.column));
    }
    // The callback passes the dialog that was shown to SaveReceivingOptions, which reads the boxes
    // while the dialog still exists.
    dialog.Execute([this](QObject*, TList_OptionDlg& shown) { SaveReceivingOptions(shown); }, this);
}

void TForm1::SaveReceivingOptions(TList_OptionDlg& dialog) {
    StoreReceiptNumber(dialog.AddrMaintEdit1->Text());
    // Off for good in head-office mode or without INVOICE_, whatever the box shows.
    const bool mandatory = mandatory_po_offered_ && dialog.AddrMaintCheckBox1->isChecked();
    // The receipt types depend on this switch, so they are rebuilt when it changes and left alone
    // otherwise.
    if (mandatory != options_.mandatory_po) {
        options_.mandatory_po = mandatory;
        types_ = BuildReceiptTypes(
            mandatory, IsCasavelEdition(), [this](std::string_view text) { return Translate(text); },
            XferLang.get());
    }
    for (const SwitchBox& each : kSwitchBoxes)
        options_.*each.option = (dialog.*each.box)->isChecked();
    // A drop-down without a choice keeps the option as it was.
    if (const int chosen = dialog.cmbxVendorSelectionBy->currentIndex(); chosen >= 0)
        options_.vendor_selection_by = chosen;
    for (const ColumnBox& each : kColumnBoxes)
        options_.SetVisible(each.column, (dialog.*each.box)->isChecked());
    // By now options_ holds the new values, so a failed write affects only what the next start
    // will read.
    try {
        WriteReceiveOptions(services_.setup.DataDir, options_);
    } catch (const std::exception& error) {
        // The options stay in effect until the program ends; the log keeps the failure.
        WriteLog(std::string("except: ") + error.what());
    }
    // The grid is laid out again only while the receipt page is shown with a working table, so
    // that changed column choices appear at once.
    if (work_lines_ && ReceiptPageShown()) LayoutDetailGrid();
}

} // namespace receivedesk
