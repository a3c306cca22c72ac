// The main window's reorder page: shown by "Auto Generate" of the list and of an order's
// details, its runs through the reorder engine and "Generate".
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <exception>
#include <string>

#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/workbench/item_list.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "orderdesk/workbench/reorder_page.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"

namespace orderdesk {

namespace pd = platform::data;

// Creates the page and connects its callbacks to this window. The callbacks reach the page through
// TabSheet2, so that pointer is set before they are assigned.
void TForm1::BuildReorderPage() {
    TabSheet2 = new ReorderPage(PageControl3);
    PageControl3->addTab(TabSheet2, "AutoGenerate");
    TabSheet2->OnRun = [this](int mode) {
        // The run refills ItemList, so the pending mark is taken from the list afterwards. With
        // lines in it, Generate can use them without a second run.
        RunReorderReport(mode);
        TabSheet2->SetPending(!ItemList.empty());
    };
    TabSheet2->OnGenerate = [this] { Button2Click(); };
    TabSheet2->OnClose = [this] { Button7Click(); };
    TabSheet2->OnPrinterSetup = [this] {
        // The printer then current becomes the report printer.
        platform::report::TPrinter* printer = services_.reporting && services_.reporting->printer
                                                  ? services_.reporting->printer
                                                  : services_.printer;
        // The flag is kept beside the index because -1 is also what a printer with no current
        // choice may report. RunReorderReport hands the index on only when the flag is set.
        reorder_printer_ = printer ? printer->PrinterIndex() : -1;
        reorder_printer_chosen_ = printer != nullptr;
    };
    BindHandHeld();
}

// Gathers folders, stores and vendors from the workbench, so its settings and pick lists have to
// be loaded first. A failure is logged without a message to the user, and the number of order
// types in ComboBox3 then decides whether the page is offered.
void TForm1::LoadReorderPage() {
    if (!TabSheet2 || !workbench_) return;
    ReorderPageSetup setup;
    setup.data_dir = workbench_->Dirs().data_dir;
    setup.language = services_.setup.Lang_Ext;
    setup.head_office = workbench_->Dirs().head_office;
    setup.own_store = workbench_->StoreNumber();
    setup.stores = workbench_->StoreList();
    setup.vendors = workbench_->VendorList();
    try {
        TabSheet2->LoadReorderPage(setup);
    } catch (const std::exception& error) {
        if (services_.log) services_.log(std::string("Auto Generate: ") + error.what());
    }
    // Without order types the page is not offered.
    const int index = PageControl3->indexOf(TabSheet2);
    PageControl3->setTabVisible(index, TabSheet2->ComboBox3->count() > 0);
    AutoGenerate1->setEnabled(TabSheet2->ComboBox3->count() > 0);
}

// The tag remembers where the page was opened from: 0 for the list, 1 for an order's details. It
// decides later whether the lines make a new order or join the open one, and where Button7Click
// leads.
void TForm1::ShowReorderPage(int tag) {
    if (!TabSheet2 || !workbench_ || TabSheet2->ComboBox3->count() == 0) {
        not_available("Auto Generate");
        return;
    }
    TabSheet2->Tag = tag;
    workbench_->SetPage(WorkbenchPage::AutoGenerate);
    PageControl3->setCurrentWidget(TabSheet2);
    TabSheet2->EnableReorderFilters(!TabSheet2->StoreOrdersByVendorChosen());
    // Enabled after the filters are set, so the order type can still be changed while the filters
    // are off.
    TabSheet2->ComboBox3->setEnabled(true);
    SetCaption(workbench_->Title() + " (Auto Generate)");
}

void TForm1::AutoGenerate1Click() { ShowReorderPage(0); }

bool TForm1::RunReorderReport(int mode) {
    if (!TabSheet2) return false;
    TFormReOrd2Inputs inputs = TabSheet2->ReorderInputs();
    // Emptied before the run, because the engine delivers its lines into this same list through
    // HandOver and lines of an earlier run must not mix with them.
    ItemList.clear();
    inputs.HandOver = &ItemList;
    if (reorder_printer_chosen_) inputs.PrinterIndex = reorder_printer_;
    pending_list_mark_ = ItemListCommand::Generate;
    try {
        return RunReorderEngine(mode, inputs);
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
        return false;
    }
}

// Turns the suggested lines into an order. A run still pending is used as it stands; otherwise the
// engine runs now. Lines that order nothing are dropped, and the rest goes into the open order
// with tag 1 or into a new order.
void TForm1::GenerateFromReorderPage() {
    if (!workbench_ || !TabSheet2) return;
    store_orders_by_vendor_ = TabSheet2->StoreOrdersByVendorChosen();
    if (store_orders_by_vendor_) {
        NewOrder(true, false, true); // the special-order run answers there
        return;
    }
    if (!TabSheet2->Pending() || ItemList.empty()) RunReorderReport(-1);
    TabSheet2->SetPending(false);
    // A suggestion of nothing or less (an item above its level, a multiple of 0) is no order
    // line; with no line left no order is made.
    DropLinesOrderingNothing(ItemList);
    if (!ItemListHasDataLines(ItemList)) {
        ItemList.clear();
        services_.ui.information("Generate", "Nothing to reorder with these choices.");
        return;
    }
    const auto busy = MarkBusy();
    if (TabSheet2->Tag == 1) {
        // Opened from an order's details: the lines go into that order.
        const ItemListCommand previous = ItemListMark;
        ItemListMark = ItemListCommand::Generate;
        try {
            RunItemList(0);
            // Adding the lines can leave the header open for editing, so it is stored before the
            // details page is shown again.
            if (TablePORDERS->State() != pd::DataSetState::Browse) TablePORDERS->Post();
        } catch (const std::exception& error) {
            services_.ui.error(kOrderTitle, error.what());
        }
        ItemListMark = previous;
        ItemList.clear();
        MMOrderDetails1Click();
        return;
    }
    // The page's choices are taken before NewOrder runs, so whatever that does to the page cannot
    // alter them.
    const long store = TabSheet2->ChosenStore();
    const bool gst = TabSheet2->CheckBox2->isChecked(), deposit = TabSheet2->CheckBox4->isChecked();
    if (!NewOrder(true, false, true)) return;
    try {
        TablePORDERS->Edit();
        // A store of 0 or less means that none was chosen, and the new order keeps the store it
        // was made with.
        if (store > 0) TablePORDERS->FieldByName("STORE_").SetAsInteger(store);
        TablePORDERS->FieldByName("COST__TAX").SetAsBoolean(gst);
        TablePORDERS->FieldByName("COST__BTTL").SetAsBoolean(deposit);
        TablePORDERS->Post();
    } catch (const std::exception& error) {
        // Drops the three header values only. The new order itself stays.
        if (TablePORDERS->State() != pd::DataSetState::Browse) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
    }
}

void TForm1::Button7Click() {
    if (TabSheet2 && TabSheet2->Tag == 1) {
        // Reset before going back to the details, so that the next use of this button closes the
        // window.
        TabSheet2->Tag = 0;
        MMOrderDetails1Click();
        return;
    }
    close();
}

} // namespace orderdesk
