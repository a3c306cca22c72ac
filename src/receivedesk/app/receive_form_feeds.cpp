// TForm1: the records of a posted receipt line (line_feeds.h) for the form's current header,
// stored line and item.
#include "platform/ui/controls.h"
#include "receivedesk/app/receive_form.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

// The writer is built on the first call and kept in line_feeds_, so later calls share it. Its log
// callback captures this form.
LineFeedWriter& TForm1::LineFeeds() {
    if (!line_feeds_)
        line_feeds_ =
            std::make_unique<LineFeedWriter>(services_.setup, services_.clock, services_.ui, settings_,
                                             [this](const std::string& text) { WriteLog(text); });
    return *line_feeds_;
}

void TForm1::WriteLineFeeds(ReceiptsFile& receipts) {
    if (!TableMaster || !TableDetail_org) return;
    if (!plu_table_) plu_table_ = std::make_unique<bo::TTablePlu>(services_.setup, services_.clock);
    try {
        // A failed open is logged and no feeds are written; plu_table_ keeps its object, so a
        // later call can try the open again.
        if (!plu_table_->Active()) {
            plu_table_->SetTableName("PLU.DBF");
            plu_table_->SetIndexName("CODE");
            plu_table_->Open();
        }
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
        return;
    }
    // isHidden() tells whether the box itself is hidden, so a hidden parent page does not count; a
    // missing box counts as not shown.
    const bool invoice_box_shown = EditInvoice && !EditInvoice->isHidden();
    // This call is outside the try above, so what it throws reaches the caller.
    LineFeeds().WriteLineFeeds(*TableMaster, *TableDetail_org, *plu_table_, receipts, invoice_box_shown);
}

} // namespace receivedesk
