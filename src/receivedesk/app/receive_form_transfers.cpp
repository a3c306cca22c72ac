// TForm1: customer transfers. The creation makes one customer-transfer receipt from every
// other store to this store; "Send Head Office" appends a transfer receipt's lines to the
// head-office receipts file and marks it sent.
#include <QLabel>
#include <QPushButton>

#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/data/receiving_tables.h"
#include "receivedesk/forms/confirmation_form.h"
#include "shared/feed/update_files.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"

namespace receivedesk {

namespace ui = platform::ui;
namespace data = platform::data;

namespace {

// The RCPT_TYPE value that CreateStoreTransfers writes and SendToHeadOffice requires; the two must
// agree or created receipts could not be sent.
constexpr int kCustomerTransferType = 3;
constexpr int kSentStatus = 4;
constexpr int kMaxNumberSteps = 100;

// True while the table holds a row that is not yet posted, whether changed or new. Such a row
// needs a Post or a Cancel before the table is back in browse state.
bool editing(const data::DataSet& table) {
    return table.State() == data::DataSetState::Edit || table.State() == data::DataSetState::Insert;
}

// The header table's events and filter taken off while the transfers are appended (the new
// rows open no dialog and do not move the page), and put back however the creation ends.
class DetachedHeaderEvents {
public:
    // The members copy the handlers and the filter state before the body clears them, so the
    // destructor has the values to put back.
    explicit DetachedHeaderEvents(data::DataSet& table)
        : table_(table), after_insert_(table.AfterInsert), after_scroll_(table.AfterScroll),
          filter_(table.OnFilterRecord), filtered_(table.Filtered()) {
        table_.AfterInsert = nullptr;
        table_.AfterScroll = nullptr;
        // The filter is switched off while its handler is still set, so the table is at no time
        // filtering without one.
        if (filtered_) table_.SetFiltered(false);
        table_.OnFilterRecord = nullptr;
    }
    // Works in the opposite order to the constructor: the filter handler is back before filtering
    // is switched on again.
    ~DetachedHeaderEvents() {
        table_.AfterInsert = after_insert_;
        table_.AfterScroll = after_scroll_;
        table_.OnFilterRecord = filter_;
        try {
            // Filtering returns only in browse state, because a row may still be open if its
            // Cancel failed. The catch is needed since an exception leaving a destructor would end
            // the program.
            if (filtered_ && table_.State() == data::DataSetState::Browse) table_.SetFiltered(true);
        } catch (const std::exception&) {
        }
    }
    // A copy would put the events back a second time, possibly while the first object still needs
    // them off.
    DetachedHeaderEvents(const DetachedHeaderEvents&) = delete;
    DetachedHeaderEvents& operator=(const DetachedHeaderEvents&) = delete;

private:
    data::DataSet& table_;
    data::DataSet::Event after_insert_;
    data::DataSet::Event after_scroll_;
    data::DataSet::FilterEvent filter_;
    bool filtered_;
};

} // namespace

// ---- the creation ----

void TForm1::CreateStoreTransfers() {
    // Walks STORES.DBF and posts one header row per other store, with this store as receiver. With
    // store_num_ 2 and table rows 0, 1, 2 and 3, receipts are made from stores 1 and 3. A store
    // without a free number is passed over, but a failure while its row is written ends the whole
    // run.
    if (services_.create_store_transfers) { // a caller's own creation
        services_.create_store_transfers();
        return;
    }
    if (!TableMaster || !TableMaster->Active()) return;
    bo::TOrvantaTable& master = *TableMaster;
    DetachedHeaderEvents detached(master);
    bo::TOrvantaTable stores(services_.setup, services_.clock);
    stores.SetTableName("STORES.DBF");
    try {
        stores.Open();
    } catch (const std::exception& error) {
        report_failure(error);
        return;
    }
    // Read once, so all receipts of a run carry the same date even when it passes midnight.
    const platform::TDateTime today = platform::date_of(services_.clock.now());
    const int width = receipt_number_width();
    for (stores.First(); !stores.Eof(); stores.Next()) {
        const int from_store = LayoutInteger(stores, "STORE_");
        if (from_store < 1 || from_store == store_num_) continue; // a blank row is no store
        // The number: the counter's, stepped on past numbers taken (at most 100 steps).
        int steps = 0;
        // The next number is asked for anew for each store, after the counter was stored for the
        // one before.
        std::string number = free_number_from(NextReceiptNumber(), steps);
        if (number.empty()) {
            WriteLog("no free receipt number for the customer transfer from store " +
                     std::to_string(from_store));
            continue;
        }
        try {
            // Stored before the row is appended, and again whenever the number changes below, so
            // the counter follows the number in use.
            store_counter_after(number);
            master.Append();
            master.FieldByName("IDNUM").SetAsString(number);
            master.FieldByName("STATUS").SetAsInteger(0);
            master.FieldByName("JDATE").SetAsDate(today);
            master.FieldByName("TYPE").SetAsInteger(1);
            // STORE_ is the receiving store and FSTORE_ the sending one; SendToHeadOffice later
            // reads FSTORE_ for its lines.
            master.FieldByName("STORE_").SetAsInteger(store_num_);
            master.FieldByName("FSTORE_").SetAsInteger(from_store);
            // FindField gives null for a missing field, where FieldByName throws, so a header
            // table without RCPT_TYPE still gets its receipt.
            if (data::Field* type = master.FindField("RCPT_TYPE")) type->SetAsInteger(kCustomerTransferType);
            try {
                if (bo::TOrvantaUtils::TransferHubNeeded(store_num_, from_store, TransferHub()))
                    master.FieldByName("shipvia").SetAsInteger(TransferHub());
            } catch (const std::exception&) {
                // an older header table without the field
            }
            // The dates are an extra: with no route, or any error here, the receipt is still
            // posted. The delivery day is worked out from the ship day, not from today.
            try {
                TTableShipDate routes(services_.setup, services_.clock);
                if (routes.FindRoute(from_store, store_num_)) {
                    const platform::TDateTime ship = routes.NextShipDay(today);
                    master.FieldByName("ship_date").SetAsDate(ship);
                    master.FieldByName("delv_date").SetAsDate(routes.NextDeliveryDay(ship));
                }
                routes.Close();
            } catch (const std::exception&) {
                // no route table, or a header table without the fields
            }
            // Repeats the Post until the number is accepted. The refused row stays open with its
            // other values, so only IDNUM is replaced before the next try.
            for (;;) {
                try {
                    master.Post();
                    break;
                } catch (const data::KeyViolationError&) {
                    // Another workstation took the number meanwhile: the next free one.
                    std::string next;
                    // Each refusal counts as one step. When the count reaches 100 another number
                    // is still looked for; at 101 next stays empty and the violation is thrown on.
                    if (++steps <= kMaxNumberSteps)
                        next =
                            free_number_from(bo::TSysVars_Tablefields::FormatNextCode(number, width), steps);
                    // Rethrows the key violation to the outer handler, which cancels the row and
                    // ends the run.
                    if (next.empty()) throw;
                    number = next;
                    master.FieldByName("IDNUM").SetAsString(number);
                    store_counter_after(number);
                }
            }
        } catch (const std::exception& error) {
            // This row goes; the receipts made for the stores before it stay.
            try {
                // The unposted row must be gone before the method returns, because
                // DetachedHeaderEvents switches the filter back on only in browse state.
                if (editing(master)) master.Cancel();
            } catch (const std::exception&) {
            }
            report_failure(error);
            // With stores 1, 3 and 5 and a failure at 3, the receipt from 1 stays and none is made
            // from 5.
            break;
        }
    }
    stores.Close();
}

// ---- the head-office send ----

void TForm1::bbtnSendHeadOfficeClick() {
    // The confirmation shows the button's own text as its question, and any answer but Yes sends
    // nothing.
    TFormConfirmation confirmation(services_.ui, this);
    confirmation.Label1->setText(bbtnSendHeadOffice->text());
    if (confirmation.Execute() != ui::ModalResult::Yes) return;
    // The button is disabled only after a completed send, so a refused or failed one can be tried
    // again.
    if (SendToHeadOffice()) bbtnSendHeadOffice->setEnabled(false);
}

// Returns true only when the lines have been appended and the header is posted as sent. The order
// is: post the open line, lock and check the header, collect the lines, append them, then change
// the status.
bool TForm1::SendToHeadOffice() {
    if (!TableMaster || !TableMaster->Active() || record_number().empty()) return false;
    bo::TOrvantaTable& master = *TableMaster;
    // Only a store sends, and only its customer transfers.
    if (services_.setup.SysHeadOffice || LayoutInteger(master, "RCPT_TYPE") != kCustomerTransferType)
        return false;
    bool edit_started = false;
    try {
        // A line still being typed is posted first, so that the walk below reads its final values.
        if (work_lines_ && work_lines_->Active() && editing(*work_lines_)) work_lines_->Post();
        // The header's lock first, its state read again under it: a receipt another
        // workstation has sent or posted meanwhile is not sent twice.
        if (!editing(master)) {
            // Remembers that the edit began here. If the header was already being edited, the
            // refusal and error paths leave that edit open instead of discarding the user's
            // changes.
            master.Edit();
            edit_started = true;
        }
        const int status = LayoutInteger(master, "STATUS");
        // Status 4 is reported as sent; status 3, or status 1 with POSTED_ set, as closed. Status
        // 1 without POSTED_ goes on and is sent.
        if (status == kSentStatus || status == 3 || (LayoutFlag(master, "POSTED_") && status == 1)) {
            if (edit_started) master.Cancel();
            services_.ui.information(kReceiveTitle, "Receipt " + record_number() + " has already been " +
                                                        (status == kSentStatus ? "sent." : "closed."));
            return false;
        }
        const std::string receipt = LayoutText(master, "idnum");
        const std::string today = CompactDate(platform::date_of(services_.clock.now()));
        // The batch starts with one heading line, so a receipt of two rows gives three lines and
        // one without rows gives the heading alone.
        std::vector<std::string> lines{TransferBatchLine(today)};
        if (work_lines_ && work_lines_->Active()) {
            data::DataSet& rows = *work_lines_;
            for (rows.First(); !rows.Eof(); rows.Next()) {
                TransferLine v;
                v.from_store = LayoutInteger(master, "fstore_");
                v.store = store_num_;
                v.code = LayoutText(rows, "code");
                v.desc = LayoutText(rows, "desc");
                v.quantity = LayoutNumber(rows, "unp_rcpt");
                v.today = today;
                v.receipt = receipt;
                v.unit_cost = LayoutNumber(rows, "unit_cost");
                v.discount = LayoutNumber(rows, "disc_perc");
                v.actual_cost = LayoutNumber(rows, "actualcost");
                // Reads the header fields Notes00, Notes01 and Notes02; the same notes go into
                // each line of the receipt.
                for (int n = 0; n < 3; ++n)
                    v.notes[n] = LayoutText(master, ("Notes0" + std::to_string(n)).c_str());
                bool cut = false;
                lines.push_back(EncodeTransferLine(v, &cut));
                // A cut line is still sent, and only the log tells of it. The logged length adds
                // two for the line end, so a text of 198 characters is reported as 200.
                if (cut)
                    WriteLog("the transfer line of " + v.code + " of receipt " + receipt + " was cut to " +
                             std::to_string(lines.back().size() + 2) +
                             " characters with its line end (notes, then description)");
            }
        }
        ReceiptsFile file(services_.setup.DataDir);
        // The lines are appended in one call after all rows were read, so an error while reading
        // writes nothing. The status follows the append, so a receipt whose append fails is not
        // marked as sent.
        file.Append(lines);
        master.FieldByName("STATUS").SetAsInteger(kSentStatus);
        master.Post();
    } catch (const std::exception& error) {
        try {
            if (edit_started && editing(master)) master.Cancel();
        } catch (const std::exception&) {
        }
        report_failure(error);
        return false;
    }
    if (DBGrid1) DBGrid1->RefreshRows();
    return true;
}

} // namespace receivedesk
