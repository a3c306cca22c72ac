// TForm1: the receipt page's "Print Receipt" (the narrow roll print or a full-page print, as
// the options choose), "Close Receipt", which marks a receipt received, and the label commands
// "Print Labels" (every line) and the line grid's "Print Label" (the line's code).
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/app/receipt_narrow_print.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/forms/receipt_label_dlg.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace data = platform::data;

namespace {

// Handles the receipt page's print, close and label commands, with the menu and grid actions
// routed to the click handlers once they are connected. Both print paths work from the current
// header row. The narrow print gathers header values, description and grid columns into a print
// object and gives it a line table of its own, so the form's line tables keep their position.
// Closing writes a new STATUS to the header and then lays the line grid out again. Both label
// commands meet in one routine, which differs only by the code passed to it.
constexpr const char* kPrintCaption = "Print";

// Bof and Eof both true means an empty table; a cursor resting on the last or the first row sets
// at most one of them without rows being absent. A null or closed table also answers false, so
// callers may pass the raw pointer unchecked.
bool has_receipt(const bo::TOrvantaTable* master) {
    return master && master->Active() && !(master->Eof() && master->Bof());
}

} // namespace

void TForm1::wire_print_commands() {
    PrintReceipt1 = MenuReceipt->addAction("Print Receipt");
    PrintReceipt1->setObjectName("DMPrintOrder1");
    Barcodes1 = MenuReceipt->addAction("Print Labels");
    Barcodes1->setObjectName("Barcodes1");
    connect(PrintReceipt1, &QAction::triggered, this, [this] { DMPrintOrder1Click(); });
    connect(Barcodes1, &QAction::triggered, this, [this] { Barcodes1Click(); });
    connect(CloseReceipt1, &QAction::triggered, this, [this] { DMCloseOrder1Click(); });
    // The grid is the action's parent, so Qt deletes the action together with it.
    DBGrid2PopupMenuPrintLabel = new QAction("Print Label", DBGrid2);
    DBGrid2PopupMenuPrintLabel->setObjectName("DBGrid2PopupMenuPrintLabel");
    DBGrid2->addAction(DBGrid2PopupMenuPrintLabel);
    connect(DBGrid2PopupMenuPrintLabel, &QAction::triggered, this,
            [this] { DBGrid2PopupMenuPrintLabelClick(); });
}

void TForm1::DMPrintOrder1Click() {
    if (!has_receipt(TableMaster.get())) return;
    // The receipt page's menu stays off the bar while the print runs.
    const bool merged = ReceiptMenuMerged();
    // The earlier state is remembered because the menu goes back only if it was there before.
    if (merged) UnmergeReceiptMenu();
    try {
        if (options_.narrow_receipt)
            PrintNarrowReceipt();
        else
            PrintFullPageReceipt();
    } catch (const std::exception& error) {
        // The error ends here instead of travelling on, so a failed print still reaches the step
        // that restores the menu.
        services_.ui.error(kPrintCaption, error.what());
    }
    if (merged) MergeReceiptMenu();
}

std::string TForm1::ReceiptDescription() {
    if (!has_desc_ || !TableMaster) return {};
    // What the description box holds; the header's own text while the box is empty.
    const std::string typed =
        EditDesc && EditDesc->isEnabled() ? EditDesc->text().toStdString() : std::string();
    // Trimming serves only the test: a box holding two spaces gives the header's DESC, while "
    // Spring " is returned with its spaces. A disabled box counts as empty.
    return platform::trim(typed).empty() ? LayoutText(*TableMaster, "DESC") : typed;
}

void TForm1::PrintNarrowReceipt() {
    shared::SetupContext& setup = services_.setup;
    data::DataSet& master = *TableMaster;
    TReceiptForm print;
    NarrowReceiptHeader& h = print.Header;
    h.idnum = LayoutText(master, "IDNUM");
    // A missing field or a null date leaves the print header's own default in place.
    if (data::Field* date = master.FindField("JDATE"); date && !date->IsNull()) h.jdate = date->AsDateTime();
    if (data::Field* from = master.FindField("FSTORE_")) h.from_store = StoreGetText(*from);
    if (data::Field* to = master.FindField("STORE_")) h.to_store = StoreGetText(*to);
    if (data::Field* status = master.FindField("STATUS")) h.status = TableMASTERSTATUSGetText(*status);
    if (data::Field* posted = master.FindField("POSTED_"))
        h.posted = !posted->IsNull() && posted->AsBoolean();
    h.invoice = LayoutText(master, "INVOICE_");
    print.Comment = ReceiptDescription();
    print.GridColumns = NarrowColumnsOfGrid(*DBGrid2);
    print.SerializedInventory = settings_.serialized_inventory;
    print.UseActualCost = options_.use_actual_cost;

    // The receipt's stored lines, read on a copy of RECDET.DBF of their own.
    bo::TOrvantaTable lines(setup, services_.clock);
    lines.SetTableName("RECDET.DBF");
    lines.SetIndexName("IDNUM");
    lines.Open();
    // Equal lower and upper bounds keep just this receipt: for IDNUM 000123 the range runs from
    // 000123 to 000123. The bounds follow the IDNUM index chosen above.
    lines.SetRange({data::FieldValue{h.idnum}}, {data::FieldValue{h.idnum}});
    // The print object holds a pointer to this local table, so it must not be used after this
    // function returns.
    print.Lines = &lines;
    // The items on the form's read-only copy of plu.dbf.
    bo::TTablePlu* items = plu_lookup_.get();
    // Every successful lookup moves the same shared item table and returns it, so values must be
    // read before the next code is looked up. Null means no open item table or no such code.
    print.Item = [items](const std::string& code) -> data::DataSet* {
        if (!items || !items->Active()) return nullptr;
        return items->FindRecordByCode(code) ? items : nullptr;
    };
    print.Start(services_.ui, &current_printer());
    lines.Close();
}

void TForm1::DMCloseOrder1Click() {
    if (!has_receipt(TableMaster.get())) return;
    // The list is widened first, so the status change is made with all receipts listed rather than
    // in a narrower view.
    if (view_ != ReceiptView::All) {
        RadioAll->setChecked(true);
        CheckBox1Click(ReceiptView::All);
    }
    bo::TOrvantaTable& master = *TableMaster;
    try {
        // A header already being edited is not reopened; its pending changes are posted together
        // with the new status.
        if (master.State() != data::DataSetState::Edit) master.Edit(); // the row's lock, read again
        master.FieldByName("STATUS").SetAsInteger(2);
        master.Post();
    } catch (const std::exception& error) {
        // A failing Cancel is swallowed so that the first error is the one reported.
        try {
            if (master.State() == data::DataSetState::Edit) master.Cancel();
        } catch (const std::exception&) {
            // Nothing was written; the error below says why.
        }
        report_failure(error);
        return;
    }
    // Reached only after a successful post; picks the style or the plain line layout from
    // i_plumn.ini.
    choose_detail_layout();
}

void TForm1::Barcodes1Click() {
    RunLabelDialog("");
}

void TForm1::DBGrid2PopupMenuPrintLabelClick() {
    std::string code;
    if (work_lines_ && work_lines_->Active() && !work_lines_->IsEmpty())
        if (data::Field* field = work_lines_->FindField("CODE")) code = platform::trim(field->AsString());
    // A closed or empty line table, a missing CODE field and a code of blanks all end here without
    // a dialog.
    if (code.empty()) return;
    RunLabelDialog(code);
}

void TForm1::RunLabelDialog(const std::string& single_code) {
    if (!has_receipt(TableMaster.get()) || !TableDetail_org || !plu_fields_) return;
    const int type = LayoutInteger(*TableMaster, "TYPE");
    const int status = LayoutInteger(*TableMaster, "STATUS");
    bo::LabelDialogContext context{services_.setup, services_.clock, services_.ui, current_printer(),
                                   bo::qt_label_page_printers(), {}};
    data::DataSet& lines = *TableDetail_org;
    // Each DisableControls needs its EnableControls, so the success path and the error path both
    // call it, the latter before the message appears.
    lines.DisableControls();
    try {
        // The labels' values are read from the item file, which nothing may have opened yet.
        if (plu_table_ && !plu_table_->Active()) {
            // Table name and index are set before Open; an item table already open keeps its
            // current index.
            plu_table_->SetTableName("PLU.DBF");
            plu_table_->SetIndexName("CODE");
            plu_table_->Open();
        }
        ShowReceiptLabelPrinting(context, this, lines, *plu_fields_, type, status, single_code);
    } catch (const std::exception& error) {
        lines.EnableControls();
        report_failure(error);
        return;
    }
    lines.EnableControls();
}

} // namespace receivedesk
