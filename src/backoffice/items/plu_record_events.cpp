// The item window's record life cycle: what happens while an item is typed, checked before a
// post, posted, cancelled, deleted and scrolled to, and how the store and zone rows follow
// the item. The change recorders and change records are in plu_change_recorders.cpp.
#include <QMdiSubWindow>
#include <QTabWidget>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/items/detached_handler.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/record_values.h"
#include "backoffice/language/main_services.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"

#include <QCheckBox>

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Store numbers followed in the store grid and removed with an item.
constexpr std::int64_t kLastStoreNumber = 9999;

using record_values::number_of;
using record_values::text_of;

// The store and zone tables may be null or closed, so the methods below test them with this before
// use.
bool usable(const TOrvantaTable* table) {
    return table && table->Active();
}

// Posts pending changes of a row of the table.
void post_pending(pd::DataSet& table) {
    if (table.State() == pd::DataSetState::Edit || table.State() == pd::DataSetState::Insert) table.Post();
}

} // namespace

// Connects the item table and its data source to the methods below. Call it once, after the base
// form has set its own handlers: BeforeInsert is wrapped around the earlier one, which still runs
// first, while the other events are replaced outright.
void TFrmPLUman::bind_record_events() {
    TOrvantaTable& t = *Table1;
    t.BeforeOpen = [this](pd::DataSet&) { Table1BeforeOpen(); };
    t.BeforeInsert = [this, pattern = std::move(t.BeforeInsert)](pd::DataSet& set) {
        if (pattern) pattern(set);
        Table1BeforeInsert();
    };
    t.AfterPost = [this](pd::DataSet&) { Table1AfterPost(); };
    t.BeforeCancel = [this](pd::DataSet&) { Table1BeforeCancel(); };
    t.AfterCancel = [this](pd::DataSet&) { Table1AfterCancel(); };
    t.BeforeDelete = [this](pd::DataSet&) { Table1BeforeDelete(); };
    t.AfterDelete = [this](pd::DataSet&) { Table1AfterDelete(); };
    DataSource1.OnDataChange = [this](pd::DataSource&, pd::Field* field) { DataSource1DataChange(field); };
    DataSource1.OnUpdateData = [this](pd::DataSource&) { DataSource1UpdateData(); };
}

void TFrmPLUman::Table1BeforeOpen() {
    WriteDiagnosticLog("Before open");
    inserting_ = false;
    new_item_flag_ = false;
}

void TFrmPLUman::Table1BeforeInsert() {
    WriteDiagnosticLog("Before insert");
}

// --- Data change ---

void TFrmPLUman::DataSource1DataChange(pd::Field* field) {
    // Writes made by the reactions below can raise the event again, and the flag turns such a
    // nested call away. Before Table1 exists and is open there is no record to react to.
    if (in_data_change_ || !Table1 || !Table1->Active()) return;
    WriteDiagnosticLog("DS Data Change");
    ColourSalePriceLabel();
    ColourPriceGroupLabel();
    // Never inside itself: the cost rules and the code reactions below write fields.
    Detached<std::function<void(pd::DataSource&, pd::Field*)>> detached(DataSource1.OnDataChange);
    // Cleared by the destructor, because the duplicate code check below leaves by an exception; a
    // flag left on would silence every later change.
    struct Flag {
        bool& on;
        explicit Flag(bool& f) : on(f) { on = true; }
        ~Flag() { on = false; }
    } flag(in_data_change_);
    // The pattern's part: control states and the search panel.
    MaintenanceForm::DataSource1DataChange();
    // While browsing, a change means another record is shown, so the store and zone rows and the
    // scroll work follow here and the field reactions are skipped.
    if (Browsing()) {
        SetBrowseControlStates();
        RefreshStepwisePricing();
        FollowStoreAndZoneRows();
        WriteDiagnosticLog("After Scroll manual by Data Change");
        Table1AfterScroll();
        return;
    }
    SetEditControlStates();
    // Null means that no single field changed, so there is no value to react to.
    if (!field) return;
    ApplyCostRules(*field);
    const std::string name = platform::upper_text(field->FieldName());
    if (name == "PRICE") {
        // Remembered until Table1AfterPost, which does the label and zone work only after a price
        // change.
        price_changed_ = true;
        ApplyAlternateUnitPrice();
    } else if (name == "CODE") {
        const std::string code = field->IsNull() ? std::string() : field->AsString();
        // The exception refuses a code that is already in use as soon as it is entered, before any
        // post is tried.
        if (!platform::trim(code).empty() && PluFields()->CODE_Exists(code))
            throw pd::DataError(TextAlreadyExists);
        // A new code also becomes the alternate number, but only while that is null, so a number
        // already entered is kept.
        if (pd::Field* number = Table1->FindField("PLU_NUM"); number && number->IsNull())
            number->SetAsString(code);
    } else if (name == "PLU_NUM") {
        const std::string number = field->IsNull() ? std::string() : platform::trim(field->AsString());
        // Here a duplicate is answered with a warning and an emptied field rather than an
        // exception, and only when the UniqueUpc1 flag is on. Emptying it does not start this
        // method again, since it is still running.
        if (flags_.UniqueUpc1 && !number.empty() && PluFields()->PLU_NUM_Exists(number)) {
            pu::MessageBoxRequest box;
            box.type = pu::DialogType::Warning;
            box.caption = "Warning";
            box.text = "UPC#1: " + number + "\r" + TextAlreadyExists;
            box.buttons = {pu::ModalResult::Abort};
            box.default_button = box.escape_button = pu::ModalResult::Abort;
            ui().show_box(box);
            field->SetAsString("");
        }
    } else {
        ApplyOtherFieldCostRules(*field);
    }
}

// --- Update data: checks, store and zone rows ---

void TFrmPLUman::CheckRecord() {
    pd::Field* code = Table1->FindField("CODE");
    if (!code) return;
    // A null code is passed as an empty string, and CODE_Exists is handed over as the test for
    // duplicates.
    CheckCode(code->IsNull() ? std::string() : code->AsString(), TextCodeInvalid, TextAlreadyExists,
              [this](const std::string& c) { return PluFields()->CODE_Exists(c); });
}

// Checks the record, stores the stepwise prices and then makes the item's store rows and, at the
// head office, its zone rows. CheckRecord comes first so that an exception from it leaves those
// rows untouched. Without a code there is no key to file them under.
void TFrmPLUman::DataSource1UpdateData() {
    WriteDiagnosticLog("DS update data");
    CheckRecord();
    StoreStepwiseGrid();
    const std::string code = text_of(*Table1, "CODE");
    if (code.empty()) return;
    const bool is_new = Table1->State() == pd::DataSetState::Insert;
    make_store_rows(code, is_new);
    if (setup().SysHeadOffice) make_zone_rows(code);
}

// Gives the item one row for each store in StoreList. Rows are keyed by code and store number, so
// calling it again adds no second row.
void TFrmPLUman::make_store_rows(const std::string& code, bool is_new) {
    if (!usable(TablePLUStore) || !usable(TableStore)) return;
    TPLUStoreTablefields& rows = *plu_store_fields_;
    rows.LoadStores(TableStore);
    TOrvantaTable& store_rows = *TablePLUStore;
    // Rows made in bulk: the store table's own insert handlers stay out of it.
    Detached<pd::DataSet::Event> before(store_rows.BeforeInsert), after(store_rows.AfterInsert);
    post_pending(store_rows);
    // Range and filter must go before the search: a row they hide would not be found and would be
    // appended a second time.
    store_rows.CancelRange();
    store_rows.SetFiltered(false);
    for (const auto& entry : rows.StoreList) {
        const std::int64_t number = entry.second.Number;
        if (store_rows.FindKey({code, number})) {
            store_rows.Edit();
            // A row can already exist for a new item's code; its on-hand quantity belongs to
            // something earlier and is cleared. For an existing item the quantity stays.
            if (is_new) store_rows.FieldByName("OH_QTY").Clear();
        } else {
            store_rows.Append();
            store_rows.FieldByName("CODE").SetAsString(code);
            store_rows.FieldByName("STORE_").SetAsInteger(number);
            store_rows.FieldByName("OH_QTY").Clear();
        }
        store_rows.Post();
    }
}

// Adds the zone rows the item lacks, not enabled, and leaves existing ones as they are, unlike
// make_store_rows, which also edits and posts rows it finds.
void TFrmPLUman::make_zone_rows(const std::string& code) {
    if (!usable(TablePLUZONE) || !usable(TableZone)) return;
    TOrvantaTable& zones = *TableZone;
    TOrvantaTable& zone_rows = *TablePLUZONE;
    post_pending(zone_rows);
    zone_rows.CancelRange();
    std::vector<std::string> territories;
    // The zone codes are gathered first, so the loop that writes rows does not depend on the
    // cursor of the zone table.
    for (zones.First(); !zones.Eof(); zones.Next())
        territories.push_back(zones.FieldByName("COMPCODE").AsString());
    for (const std::string& zone : territories) {
        if (zone_rows.FindKey({code, zone})) continue;
        pd::Field& compcode = zone_rows.FieldByName("COMPCODE");
        const bool read_only = compcode.ReadOnly();
        compcode.SetReadOnly(false); // writable only for the new row
        try {
            zone_rows.Append();
            compcode.SetAsString(zone);
            zone_rows.FieldByName("CODE").SetAsString(code);
            if (pd::Field* enabled = zone_rows.FindField("ENABLED")) enabled->SetAsBoolean(false);
            zone_rows.Post();
        } catch (...) {
            // Restored on this path too, or one failed row would leave COMPCODE open to typing in
            // the grid.
            compcode.SetReadOnly(read_only);
            throw;
        }
        compcode.SetReadOnly(read_only);
    }
}

// --- After post, cancel ---

void TFrmPLUman::Table1AfterPost() {
    inserting_ = false;
    new_item_flag_ = false;
    try {
        UpdateSerialMasterPrice();
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("update SnMaster except: ") + e.what());
    }
    PageControl2->setProperty("Tag", 0);
    WriteDiagnosticLog("After Scroll manual by After post");
    // Called by hand to load the display and the remembered price and cost from the record as it
    // was posted.
    Table1AfterScroll();
    if (price_changed_) {
        if (options_.PriceChangeLabelBatch) {
            try {
                AddToLabelBatch();
            } catch (const std::exception& e) {
                WriteDiagnosticLog(std::string("AddToLabelBatch except: ") + e.what());
            }
        }
        if (setup().SysHeadOffice) {
            // Read at each such post, so a changed setting counts from the next price change on. A
            // missing entry counts as "0", which leaves the zones alone.
            const platform::IniFile own(platform::fs::join(setup().DataDir, "i_plumn.ini"));
            if (own.ReadString("i_plumn", "auto apply global price", "0") == "1") {
                try {
                    ApplyDefaultsToPluZone();
                } catch (const std::exception& e) {
                    WriteDiagnosticLog(std::string("ApplyDefaultsToPluZone except: ") + e.what());
                }
            }
            try {
                if (usable(TablePLUStore)) post_pending(*TablePLUStore);
                if (usable(TablePLUZONE)) post_pending(*TablePLUZONE);
            } catch (const std::exception& e) {
                WriteDiagnosticLog(std::string("PluStore, PluZone post except: ") + e.what());
            }
        }
        price_changed_ = false;
    }
    WriteScaleUpdate();
    WriteDiagnosticLog("After Post done");
}

// Done in the before event, while the inserted record is still there; AfterCancel would come too
// late to see it.
void TFrmPLUman::Table1BeforeCancel() {
    RollBackAutomaticCode();
}

void TFrmPLUman::Table1AfterCancel() {
    WriteDiagnosticLog("After Cancel");
    inserting_ = false;
    new_item_flag_ = false;
    PageControl2->setProperty("Tag", 0);
    // The collected changes describe edits that have just been discarded and must not reach the
    // next post.
    change_lists_.Clear();
    RefreshStepwisePricing();
    WriteDiagnosticLog("After Scroll manual by after cancel");
    Table1AfterScroll();
}

// --- Delete ---

bool TFrmPLUman::DBNavigator1BeforeAction(pu::NavigateButton button) {
    if (button != pu::NavigateButton::Delete || !Table1 || !Table1->Active() || Table1->IsEmpty())
        return true;
    const double on_hand = number_of(*Table1, "OH_QTY");
    if (on_hand <= 0) return true;
    pu::MessageBoxRequest box;
    box.type = pu::DialogType::Warning;
    box.caption = "Warning";
    box.text = "Confirm Delete Item " + text_of(*Table1, "CODE") + "\r" +
               "With On Hand Qty: " + platform::float_to_str(on_hand);
    box.buttons = {pu::ModalResult::OK, pu::ModalResult::Abort};
    // Abort is both the default and the Escape answer, so a stray Enter or Escape keeps the item.
    box.default_button = box.escape_button = pu::ModalResult::Abort;
    return ui().show_box(box) == pu::ModalResult::OK;
}

// Deletes the item's rows in the store table and, at the head office, in the zone table. Both
// ranges are lifted again on success and on failure, since one left behind would hide the rows of
// other items.
void TFrmPLUman::remove_store_and_zone_rows(const std::string& code) {
    if (usable(TablePLUStore)) {
        TOrvantaTable& rows = *TablePLUStore;
        Detached<pd::DataSet::Event> before(rows.BeforeDelete);
        post_pending(rows);
        // With the filter still on, rows it hides would survive the item.
        rows.SetFiltered(false);
        // For code "100" the range runs from the first row of "100" up to store 9999 of "100", so
        // no other item's rows are in it.
        rows.SetRange({code}, {code, kLastStoreNumber});
        try {
            // There is no Next: a deleted row leaves the range and the following one becomes
            // current, until the range is empty.
            for (rows.First(); !rows.IsEmpty();)
                rows.Delete();
        } catch (...) {
            rows.CancelRange();
            throw;
        }
        rows.CancelRange();
    }
    if (setup().SysHeadOffice && usable(TablePLUZONE)) {
        TOrvantaTable& zones = *TablePLUZONE;
        post_pending(zones);
        zones.SetRange({code}, {code, zones.HighSortValue()});
        try {
            for (zones.First(); !zones.IsEmpty();)
                zones.Delete();
        } catch (...) {
            zones.CancelRange();
            throw;
        }
        zones.CancelRange();
    }
}

// Runs before the delete because the notes, the dependent rows and the change record need the
// item's values, which are gone afterwards.
void TFrmPLUman::Table1BeforeDelete() {
    WriteDiagnosticLog("Before delete");
    DeleteItemNotes();
    const std::string code = text_of(*Table1, "CODE");
    if (!code.empty()) remove_store_and_zone_rows(code);
    NoteChangeRecord(true);
}

void TFrmPLUman::Table1AfterDelete() {
    WriteDiagnosticLog("After Delete");
    // Sent from the after event, so a delete that failed is not passed on.
    SendItemDeletion();
    inserting_ = false;
    new_item_flag_ = false;
}

// --- After scroll ---

void TFrmPLUman::Table1AfterScroll() {
    try {
        WriteDiagnosticLog("After Scroll begin");
        const bool inserting = Table1->State() == pd::DataSetState::Insert;
        // A record being inserted has no settled code yet, so nothing is looked up under it.
        current_code_ = inserting ? std::string() : text_of(*Table1, "CODE");
        WriteDiagnosticLog("1");
        if (services().isClientQuillan()) {
            // The own store's row of the shown item; a new item gets its rows when it is posted.
            if (!inserting && !current_code_.empty() && quillan_store_table_ && quillan_store_table_->Active() &&
                !quillan_store_table_->Locate("CODE;STORE_",
                                              {current_code_, static_cast<std::int64_t>(flags_.StoreNum)})) {
                quillan_store_table_->Append();
                quillan_store_table_->FieldByName("CODE").SetAsString(current_code_);
                quillan_store_table_->FieldByName("STORE_").SetAsInteger(flags_.StoreNum);
                quillan_store_table_->Post();
            }
            RefreshQuillanFields();
        }
        WriteDiagnosticLog("2");
        // Keeps the price and cost the record had when it was shown, before the user changes them.
        remembered_price_ = number_of(*Table1, "PRICE");
        remembered_cost_ = number_of(*Table1, "COST");
        WriteDiagnosticLog("3");
        RefreshOrderFigures();
        WriteDiagnosticLog("4");
        // The summary grids are filled only while their sheet is in front, which spares the work
        // on every other scroll.
        if (PageControl1->currentWidget() == SummarySheet) RefreshSummaryGrids();
        WriteDiagnosticLog("5");
        RefreshInventoryGrid();
        WriteDiagnosticLog("6");
        if (services().isClientTidemoor()) RefreshBoatSheet();
        WriteDiagnosticLog("7");
        SetSaleDatePickers();
        ColourSalePriceLabel();
        ColourPriceGroupLabel();
        WriteDiagnosticLog("8");
        const pd::Field* orig = Table1->FindField("ORIGPRICE");
        // Null and zero both show as an empty text; 12.5 shows as "12.50".
        orig_price_text_ = orig && !orig->IsNull() && orig->AsFloat() != 0
                               ? platform::format_bo("%.2f", {orig->AsFloat()})
                               : std::string();
        WriteDiagnosticLog("9");
        const pd::Field* received = Table1->FindField("DATE1RCPT");
        first_receipt_text_ = received && !received->IsNull() && received->AsDateTime() != 0
                                  ? platform::format_date_time("mm/dd/yyyy", received->AsDateTime())
                                  : std::string();
        ShowInitialValues(orig_price_text_, first_receipt_text_);
        WriteDiagnosticLog("10");
        // A null field is shown as a plain unchecked box.
        if (const pd::Field* mess = Table1->FindField("PRINT_MESS"); mess && mess->IsNull())
            dbchkbxPrintMess->setChecked(false);
        WriteDiagnosticLog("11");
        RefreshPictures();
        WriteDiagnosticLog("12");
        WriteDiagnosticLog("After Scroll done");
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("after scroll except: ") + e.what());
    }
    WriteDiagnosticLog("13");
    // Outside the try block, so the window comes to the front even when a refresh step failed.
    if (QMdiSubWindow* sub = MdiWindow()) {
        sub->showMaximized();
        sub->raise();
    }
}

// --- The store and zone grids ---

void TFrmPLUman::FollowStoreAndZoneRows() {
    if (!Table1 || !Table1->Active()) return;
    const std::string code =
        Table1->State() == pd::DataSetState::Insert ? std::string() : text_of(*Table1, "CODE");
    if (usable(TablePLUStore)) {
        TOrvantaTable& rows = *TablePLUStore;
        const bool had_row = !rows.IsEmpty();
        // Read before the range changes, because afterwards the current row belongs to another
        // item.
        const std::int64_t store = had_row ? static_cast<std::int64_t>(number_of(rows, "STORE_")) : 0;
        post_pending(rows);
        rows.DisableControls();
        try {
            rows.SetFiltered(false);
            rows.SetRange({code}, {code, kLastStoreNumber});
            if (!had_row || !rows.FindKey({code, store})) rows.Last();
        } catch (...) {
            // Must be undone on failure too, or the grid would stop following its table.
            rows.EnableControls();
            throw;
        }
        rows.EnableControls();
        if (!services().isClientQuillan()) FilterStoreRows();
    }
    if (setup().SysHeadOffice && usable(TablePLUZONE)) {
        TOrvantaTable& zones = *TablePLUZONE;
        const std::string zone = zones.IsEmpty() ? std::string() : text_of(zones, "COMPCODE");
        zones.DisableControls();
        try {
            zones.SetRange({code}, {code, zones.HighSortValue()});
            // If the new item has no row for this zone, the cursor stays where the search left it;
            // unlike the stores there is no move to the last row.
            if (!zone.empty()) zones.FindKey({code, zone});
        } catch (...) {
            zones.EnableControls();
            throw;
        }
        zones.EnableControls();
    }
    PageControl1Change();
}

} // namespace bo
