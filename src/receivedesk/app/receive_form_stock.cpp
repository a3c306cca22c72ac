// TForm1: the stock movement of the current stored line (line_stock.h) over the form's tables:
// the item table, PLUSTORE.DBF, TRANHIST.DBF and KitDets.DBF opened at start.
#include "platform/ui/controls.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/record_lock_window.h"
#include "receivedesk/app/line_stock.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace {

// Opens a table of the data directory on its tag; a table that is missing or cannot be
// opened is logged and left closed (its movements then report failure).
void open_stock_table(bo::TOrvantaTable& table, const char* index,
                      const std::function<void(const std::string&)>& log) {
    // Each table has its own try, so one that fails to open does not keep the following tables
    // from being opened.
    try {
        table.SetIndexName(index);
        table.Open();
    } catch (const std::exception& error) {
        log(std::string("except: ") + error.what());
    }
}

} // namespace

// Creates the three table objects and opens each on the tag its lookups use. The history table
// comes ready named from MakeStockHistoryTable, so only its tag is given here.
void TForm1::OpenStockTables() {
    const auto log = [this](const std::string& text) { WriteLog(text); };
    TablePluStore = std::make_unique<bo::TOrvantaTable>(services_.setup, services_.clock);
    TablePluStore->SetTableName("PLUSTORE.DBF");
    open_stock_table(*TablePluStore, "CODE", log);
    TableTranHist = MakeStockHistoryTable(services_.setup, services_.clock);
    open_stock_table(*TableTranHist, "TRANSDATE", log);
    TableKitDets = std::make_unique<bo::TOrvantaTable>(services_.setup, services_.clock);
    TableKitDets->SetTableName("KitDets.DBF");
    open_stock_table(*TableKitDets, "KITCODE", log);
}

// Compares the plain decimal text of the number with the items of the from-store list, so store 7
// matches an item "7" but not "07". Store 0, or a form without the list, counts as unknown.
bool TForm1::StoreKnown(int store) const {
    if (store == 0 || !ComboFromStore) return false;
    const std::string text = std::to_string(store);
    for (int i = 0; i < ComboFromStore->ItemCount(); ++i)
        if (ComboFromStore->Items(i) == text) return true;
    return false;
}

// Built at the first posting and kept for later ones. The notice is made before the wait because
// the wait's constructor is handed the object it points to.
bo::RecordLockWait& TForm1::StockLockWait() {
    if (!stock_wait_) {
        stock_notice_ = std::make_shared<platform::ui::RecordLockNotice>();
        stock_wait_ = std::make_shared<bo::RecordLockWait>(
            services_.clock, [](int max_ms) { platform::ui::pump_events(max_ms); }, *stock_notice_);
    }
    return *stock_wait_;
}

void TForm1::PostLineStock(ReceiptsFile& receipts) {
    if (!TableMaster || !TableDetail_org) throw platform::Error("The receipt tables are not open");
    // Tests the table objects, not whether they are open: a table whose opening failed keeps its
    // object and is not opened again by the next posting.
    if (!TablePluStore || !TableTranHist || !TableKitDets) OpenStockTables();
    if (!plu_table_) plu_table_ = std::make_unique<bo::TTablePlu>(services_.setup, services_.clock);
    // Unlike the stock tables, the PLU table is opened without a catch, so a failure here reaches
    // the caller before any stock is posted. Active() is tested on each call, so the next posting
    // tries again.
    if (!plu_table_->Active()) {
        plu_table_->SetTableName("PLU.DBF");
        plu_table_->SetIndexName("CODE");
        plu_table_->Open();
    }
    LineStockSettings settings;
    settings.head_office = services_.setup.SysHeadOffice;
    settings.store_num = settings_.store_num;
    settings.kit_handling = settings_.kit_handling;
    // Any value but 0 switches this on, so a setting of 2 counts like 1.
    settings.multi_store_qvm = settings_.multi_store_qvm != 0;
    settings.use_actual_cost = options_.use_actual_cost;
    LineStockHooks hooks;
    hooks.store_known = [this](int store) { return StoreKnown(store); };
    // The receipts file is captured by reference. That holds because the poster owning the hooks
    // is a local of this method and ends before the caller's object does.
    hooks.write_line_feeds = [this, &receipts] { WriteLineFeeds(receipts); };
    hooks.log = [this](const std::string& text) { WriteLog(text); };
    hooks.show_error = [this](const std::string& text) { services_.ui.error(kReceiveTitle, text); };
    LineStockPoster poster(
        {*TableMaster, *TableDetail_org, *plu_table_, *TablePluStore, *TableTranHist, *TableKitDets},
        settings, std::move(hooks), services_.clock, StockLockWait());
    poster.PostLineStock();
}

} // namespace receivedesk
