// The reorder page's hand-held import table (its panel, "Import", "Clear All", the index list
// and the grid's texts) and the "Store Orders By Vendor" run.
#include <QComboBox>
#include <QPushButton>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "backoffice/reporting/analysis_common.h"
#include "orderdesk/workbench/handheld_table.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/order_settings.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "orderdesk/workbench/reorder_page.h"
#include "orderdesk/workbench/store_orders_run.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/item_fields.h"

namespace orderdesk {

namespace pd = platform::data;
namespace ui = platform::ui;

namespace {
// The "Active index" entries: caption and index.
constexpr std::pair<const char*, const char*> kHandHeldIndexes[] = {{"Code", "CODE"}, {"Vendor", "VENDOR"}};

// A missing field, a null and a blank all come back as an empty string, so callers need one test.
// The trimming lets a padded key field compare equal to a trimmed code.
std::string item_text(const pd::DataSet& items, const char* name) {
    const pd::Field* field = items.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}
} // namespace

// Showing the panel has to come first: it creates and opens handheld_, and the import, clear and
// index handlers return at once while that table is closed.
void TForm1::BindHandHeld() {
    if (!TabSheet2) return;
    TabSheet2->OnHandHeldShown = [this] { OpenHandHeldTable(); };
    TabSheet2->OnHandHeldImport = [this] { Button12Click(); };
    TabSheet2->OnHandHeldClear = [this] { Button13Click(); };
    TabSheet2->OnIndexChosen = [this] { ComboBox2bChange(true); };
}

void TForm1::OpenHandHeldTable() {
    if (!TabSheet2 || !workbench_) return;
    if (!handheld_) {
        // The shared setup is copied because the workbench's directories are written into it.
        // DataDir is replaced outright; the other two are filled in where the setup leaves them
        // empty.
        shared::SetupContext setup = services_.setup;
        setup.DataDir = workbench_->Dirs().data_dir;
        if (setup.current_directory.empty()) setup.current_directory = workbench_->Dirs().current_dir;
        if (setup.winprog.empty()) setup.winprog = workbench_->Dirs().program_dir;
        handheld_ = std::make_unique<HandHeldImportTable>(setup, services_.clock, services_.ui);
    }
    // An open that failed is tried again the next time the panel is shown. The column and text
    // setup runs on the change from closed to open, so showing the panel again keeps the chosen
    // index.
    if (!handheld_->IsOpen() && handheld_->Open()) TableImportPOAfterOpen();
    // The default line action deletes a row once its line is on the order.
    ImportPOTable = handheld_->IsOpen() ? &handheld_->Table() : nullptr;
    TabSheet2->Panel4C->setVisible(handheld_->IsOpen());
}

void TForm1::TableImportPOAfterOpen() {
    if (!handheld_ || !handheld_->IsOpen()) return;
    pd::Table& table = handheld_->Table();
    if (pd::Field* vendor = table.FindField("VENDOR"))
        vendor->OnGetText = [this](pd::Field& field, std::string& text, bool) {
            text = HandHeldImportTable::VendorText(field.IsNull() ? std::string() : field.AsString(),
                                                   workbench_->VendorList());
        };
    // FILLER serves as a calculated description: its own content is dropped and the text is looked
    // up through the CODE of the same row, blank for an empty or unknown code. DESC is read from
    // the current Items row, so CODE_Exists has to run first.
    if (pd::Field* filler = table.FindField("FILLER"))
        filler->OnGetText = [this](pd::Field& field, std::string& text, bool) {
            text.clear();
            const pd::Field* code = field.dataset().FindField("CODE");
            const std::string item = code && !code->IsNull() ? platform::trim(code->AsString()) : std::string();
            if (item.empty() || !workbench_->Items().CODE_Exists(item)) return;
            if (pd::Table* items = workbench_->Table(WorkbenchTable::Items)) text = item_text(*items, "DESC");
        };
    // Emptied before it is filled, so opening the table a second time does not double the entries.
    // The first entry is CODE, and the table is put on that index below to agree with it.
    QComboBox* list = TabSheet2->ComboBox2b;
    list->clear();
    for (const auto& [caption, index] : kHandHeldIndexes)
        list->addItem(caption, QString(index));
    list->setCurrentIndex(0);
    if (table.IndexName() != "CODE") table.SetIndexName("CODE");
    if (!handheld_source_) handheld_source_ = std::make_unique<pd::DataSource>();
    handheld_source_->SetDataSet(&table);
    TabSheet2->DBGrid3->SetColumns({{"CODE", "Code"},
                                    {"FILLER", "Description", 24},
                                    {"QTY", "Qty"},
                                    {"VENDOR", "Vendor", 20},
                                    {"JDATE", "Date"}});
    TabSheet2->DBGrid3->SetDataSource(handheld_source_.get());
}

// With a sender the table takes the index chosen in the list. Without one the list moves to the
// table's present index, or stays put when findData gives -1 for an index that has no entry.
void TForm1::ComboBox2bChange(bool with_sender) {
    if (!TabSheet2 || !handheld_ || !handheld_->IsOpen()) return;
    QComboBox* list = TabSheet2->ComboBox2b;
    pd::Table& table = handheld_->Table();
    if (!with_sender) {
        const int at = list->findData(QString::fromStdString(table.IndexName()));
        if (at >= 0) list->setCurrentIndex(at);
        return;
    }
    const std::string index = list->currentData().toString().toStdString();
    if (!index.empty() && index != table.IndexName()) {
        try {
            table.SetIndexName(index);
        } catch (const std::exception& error) {
            services_.ui.error(kOrderTitle, error.what());
        }
    }
    TabSheet2->DBGrid3->RefreshRows();
}

// The action Button12Click passes to RunItemList: it wraps the workbench's lookups and options as
// rules, from which AddLine handles the list's current row.
void TForm1::SelItemListButton12List(pd::DataSet& list) {
    if (!handheld_ || !handheld_->IsOpen() || !workbench_) return;
    HandHeldLineRules rules;
    rules.resolve = [this](const std::string& code) { return ResolveItemCode(code); };
    rules.item = [this](const std::string& code) -> std::optional<HandHeldItem> {
        if (code.empty() || !workbench_->Items().CODE_Exists(code)) return std::nullopt;
        pd::Table* items = workbench_->Table(WorkbenchTable::Items);
        // The lookup is confirmed against the row itself: the seven values below come from the
        // current Items row, so a row whose trimmed CODE differs, even by letter case, counts as
        // no item.
        if (!items || item_text(*items, "CODE") != code) return std::nullopt;
        return HandHeldItem{item_text(*items, "VENDOR"),   item_text(*items, "DEPT"),
                            item_text(*items, "SUB_DEPT"), item_text(*items, "CATEGORY"),
                            item_text(*items, "FAMILY"),   item_text(*items, "STYLE_"),
                            item_text(*items, "DESC")};
    };
    rules.allow_leading_zeroes = workbench_->Options().allow_leading_zeroes;
    rules.invalid_text = workbench_->Texts().Text("Process Invalid Code");
    rules.confirm_invalid = [this](const std::string& text) {
        return ShowMessageDlg(text, ui::DialogType::Confirmation, 0, ui::buttons::YesNo) ==
               static_cast<int>(ui::ModalResult::Yes);
    };
    rules.today = services_.clock.now();
    handheld_->AddLine(list, rules);
}

void TForm1::Button12Click() {
    if (!workbench_ || !handheld_ || !handheld_->IsOpen()) return;
    try {
        // No value means import is switched off or the layout was not accepted, and ItemList stays
        // as it was. An empty list means no usable record, and the steps after the import still
        // run.
        std::optional<std::vector<std::string>> read = ReadHandHeldFile();
        if (!read) return;
        ItemList = std::move(*read);
        // The first entry must be the column line. Passing an action sends the rows to the
        // hand-held table; without it RunItemList would use its default and put them on the order.
        if (!ItemList.empty() && ItemList.front().find("{CODE}") != std::string::npos)
            RunItemList(0, [this](pd::DataSet& list, bool&) { SelItemListButton12List(list); });
    } catch (const std::exception& error) {
        services_.ui.error("Import Text File", error.what());
    }
    // The lines are in the table: a new order does not take them as a reorder run's.
    ItemList.clear();
    if (TabSheet2) TabSheet2->SetPending(false);
    if (TabSheet2 && TabSheet2->DBGrid3) TabSheet2->DBGrid3->RefreshRows();
}

void TForm1::Button13Click() {
    if (!workbench_ || !handheld_ || !handheld_->IsOpen()) return;
    if (ShowMessageDlg(workbench_->Texts().Text("Delete"), ui::DialogType::Confirmation, 0, ui::buttons::OKCancel) !=
        static_cast<int>(ui::ModalResult::OK))
        return;
    // The table may be open or closed after this. An open one is bound to the grid again; a closed
    // one takes the panel away and clears the ImportPOTable pointer.
    const int left = handheld_->ClearAll();
    if (handheld_->IsOpen()) {
        handheld_source_->SetDataSet(&handheld_->Table());
        TabSheet2->DBGrid3->RefreshRows();
    } else {
        ImportPOTable = nullptr;
        TabSheet2->Panel4C->setVisible(false);
    }
    if (left > 0)
        services_.ui.information("Clear All", std::to_string(left) +
                                                  " row(s) are in use by another program and were kept.");
    TabSheet2->SetPending(false);
}

// Gives true when at least one order was made, even if the run then stopped on an error: two
// orders and an error text show the error and still return true.
bool TForm1::CreateStoreOrdersByVendor() {
    if (!workbench_ || !TabSheet2 || !TablePORDERS || !TablePORDERS->Active()) return false;
    // The open header is saved first because create_order appends its new headers to this same
    // table.
    if (!SaveOrderHeader()) return false;
    shared::SetupContext setup = services_.setup;
    setup.DataDir = workbench_->Dirs().data_dir;
    if (setup.current_directory.empty()) setup.current_directory = workbench_->Dirs().current_dir;
    StoreOrdersInputs in;
    // The inputs keep this address, not a copy, so setup has to live until the run has returned.
    in.setup = &setup;
    in.clock = &services_.clock;
    in.store = workbench_->StoreNumber();
    if (const bo::TFilterGroupInfo* date = TabSheet2->DateGroup(); date && date->readChecked()) {
        in.date_filter = true;
        in.lo_date = date->readLoText();
        in.hi_date = date->readHiText();
    }
    in.lines = workbench_->Table(WorkbenchTable::SavedLines);
    if (!in.lines || !in.lines->Active()) return false;
    // A current store of 0 or less falls back to the workbench's store number: 0 and 3 give 3,
    // while 2 and 3 give 2.
    const long store = workbench_->CurrentStore() > 0 ? workbench_->CurrentStore() : workbench_->StoreNumber();
    in.create_order = [this, store](const std::string& vendor) {
        OrderLifecycle lifecycle(*workbench_);
        const std::string number = lifecycle.ProposeNumber();
        if (number.empty()) throw std::runtime_error(workbench_->Texts().Text(kCodeInvalid));
        // The append is passed into TakeNumber, whose result tells whether the number was
        // obtained. Anything but Taken becomes an exception, so the run never receives such a
        // number.
        const auto taken = lifecycle.TakeNumber(number, [&] {
            TablePORDERS->Append();
            // A failure between Append and Post must cancel the new row, or the table would stay
            // in insert state. It is rethrown so that the caller learns of it.
            try {
                lifecycle.SetNewHeaderDefaults(
                    OrderLifecycle::NewHeader{number, vendor, store, user_, services_.clock.now(), false});
                // Without a vendor, TYPE and VENDOR stay as SetNewHeaderDefaults left them.
                if (!vendor.empty()) {
                    TablePORDERS->FieldByName("TYPE").SetAsInteger(1);
                    TablePORDERS->FieldByName("VENDOR").SetAsString(vendor);
                }
                TablePORDERS->Post();
            } catch (...) {
                TablePORDERS->Cancel();
                throw;
            }
        });
        if (taken != OrderLifecycle::TakeResult::Taken)
            throw std::runtime_error(workbench_->Texts().Text(kPoNumberExists) + ": " + number);
        return number;
    };
    SetHourglass(true);
    StoreOrdersResult result = RunStoreOrdersByVendor(in);
    SetHourglass(false);
    TabSheet2->SetPending(false);
    if (result.refused) return false;
    if (!result.error.empty()) {
        services_.ui.error(kStoreOrdersCaption, StoreOrdersErrorText(result));
    } else if (result.orders.empty()) {
        services_.ui.information(kStoreOrdersCaption, "There are no open special orders to order.");
    } else {
        std::string made = "Orders made:";
        for (const auto& [vendor, ponum] : result.orders)
            made += "\n" + ponum + " (" + (vendor.empty() ? std::string("no vendor") : vendor) + ")";
        services_.ui.information(kStoreOrdersCaption, made);
    }
    // The run is over by now, so a refresh that fails must not change the result returned below.
    try {
        TablePORDERS->Refresh();
    } catch (const std::exception&) {
    }
    return !result.orders.empty();
}

} // namespace orderdesk
