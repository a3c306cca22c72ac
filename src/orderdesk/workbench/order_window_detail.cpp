// The item detail dialog opened from the order screen on its current working line.
#include <exception>

#include "orderdesk/workbench/item_detail_dlg.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/table.h"
#include "platform/ui/ui_service.h"
#include "shared/tables/text_dataset.h"

namespace orderdesk {

int TForm1::RunItemDetailDialog(int mode) {
    if (!workbench_ || !TablePORDERS || !workbench_->TableOpen(WorkbenchTable::Working)) return 0;
    TPO_ItemDetailDlg dialog(services_.setup, services_.clock, services_.ui, this);
    std::vector<std::string> units;
    for (const PickEntry& unit : workbench_->Units())
        units.push_back(unit.text);
    dialog.SetUnits(units);
    dialog.ActualCostShown = workbench_->Options().Visible("ACTUALCOST");
    dialog.Brantel = workbench_->isClientBrantel();
    dialog.StoreNumber = workbench_->CurrentStore();
    if (workbench_->OrderAltCurrency() && !workbench_->Options().purch_exchange_desc.empty()) {
        dialog.SetAltCurrency(workbench_->Options().purch_exchange_desc);
        dialog.SetExchangeRate(workbench_->Options().purch_exchange_rate);
    }
    WorkingRows& rows = workbench_->Rows();
    // The person may keep the dialog open for minutes while the order is received elsewhere:
    // the lines are not locked meanwhile, and OK writes only what the person changed.
    WorkingRows::DialogValues as_fed;
    auto load = [this, &rows, &dialog, &as_fed](QObject*, platform::data::DataSet& record, bool&) {
        rows.LoadDetailDialogFromRow(record, true, -1, *TablePORDERS);
        dialog.Items = &workbench_->Items();
        record.Edit();
        as_fed = WorkingRows::DialogValuesOf(record);
    };
    auto write_back = [this, &rows, &as_fed](QObject*, TPO_ItemDetailDlg& confirmed) {
        const std::vector<std::string> clashes = rows.ApplyDialogToLines(
            confirmed.Record(), *workbench_->Table(WorkbenchTable::SavedLines), &as_fed);
        if (clashes.empty()) return;
        std::string text =
            "Another program changed the order's line while it was edited; it keeps its values of:";
        for (const std::string& clash : clashes)
            text += "\n" + clash;
        services_.ui.warning("Warning", text);
    };
    return dialog.Execute(mode == kItemDetailSalesOnly, write_back, this, load, this);
}

} // namespace orderdesk
