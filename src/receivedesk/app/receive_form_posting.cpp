// TForm1: posting a receipt. The store guard, the item check over the receipt's stored lines,
// then the walk that posts each unposted line (gift cards, the serial master, the stock
// movement with its history and feed lines, the move of the unposted quantity into the
// received one), and the header marked posted once every line is.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orderdesk/helpers/data/serial_master_fields.h"
#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "receivedesk/app/line_feeds.h"
#include "receivedesk/app/order_receipt_marks.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/data/receiving_queries.h"
#include "receivedesk/data/receiving_tables.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/tablefields.h"

#include <QRadioButton>

namespace receivedesk {

namespace {

namespace pd = platform::data;
namespace ui = platform::ui;

// Posts one receipt in two passes over its stored lines: the click handler first runs PreScanLine
// over them to check the items, and runs PostReceiptLine over the same rows only if that leaves
// posting_flag_ true. The passes talk through members of the form: posting_flag_ carries the
// verdict, posting_receipts_ lends the open receipts file to the line step, and posting_order_
// holds the order to mark. Each line's own POSTED_ field decides whether its quantity moves, so a
// later run takes up what is left. The header is written last, after the posted lines are counted
// against all lines.
constexpr int kPostingPostedStatus = 1;

// An appended row that is not yet posted is in Insert, not Edit, and has to be cancelled or
// carried on with in the same way, so both states count.
bool posting_in_edit(const pd::DataSet& table) {
    const pd::DataSetState state = table.State();
    return state == pd::DataSetState::Edit || state == pd::DataSetState::Insert;
}

// Called from catch blocks that then rethrow or report, so a failing Cancel is swallowed here;
// otherwise it would replace the error that matters. With no edit pending it does nothing, so it
// can be called whether or not Post got through.
void posting_cancel(pd::DataSet& table) {
    try {
        if (posting_in_edit(table)) table.Cancel();
    } catch (const std::exception&) {
    }
}

// A missing column and a null both read as false, so a row counts as not posted unless the field
// says otherwise.
bool posting_flag_of(const pd::DataSet& table, const char* name) {
    pd::Field* field = FindLayoutField(table, name);
    return field && !field->IsNull() && field->AsBoolean();
}

// A field the row must have, found as the layouts spell it (a trailing "_" or "#").
pd::Field& posting_field(const pd::DataSet& table, const char* name) {
    pd::Field* field = FindLayoutField(table, name);
    if (!field) return table.FieldByName(name); // raises, naming the field and the table
    return *field;
}

// The item's serial kind read as a number: a logical field reads 0 or 1, null reads 0.
int posting_serial_kind(const pd::DataSet& item) {
    pd::Field* field = FindLayoutField(item, "SERIAL_");
    if (!field || field->IsNull()) return 0;
    if (field->DataType() == pd::FieldType::Boolean) return field->AsBoolean() ? 1 : 0;
    return static_cast<int>(field->AsInteger());
}

// The serial master's TYPE for an item's serial kind.
int posting_master_type(int serial_kind) {
    // Kinds 1 and 2 keep their number and 3 to 5 move up by one, so 3 gives 4 and 5 gives 6, and 3
    // never comes out as a result. Other kinds pass unchanged: 0 stays 0.
    switch (serial_kind) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 6;
    default:
        return serial_kind;
    }
}

// Takes the current record into edit after waiting while another program holds it; the edit
// reads the record again under its lock.
void posting_edit_locked(bo::RecordLockWait& wait, bo::TOrvantaTable& table, const std::string& what) {
    // A record already in edit is kept as it is: no wait and no second read, which would lose the
    // values pending in it.
    if (posting_in_edit(table)) return;
    // True here means the wait ended with the record still held. Raising keeps the caller from
    // writing, so nothing of its step has been changed in this record.
    if (wait.Table_RecLocked(table))
        throw pd::RecordLockedError(what + " is locked by another user (" + table.TableName() + ")");
    table.Edit();
}

// A serial master row as it was before a posting changed it.
struct PostingSerialUndo {
    // True when the posting created the row: the undo then deletes it. Otherwise the undo writes
    // the old values back.
    bool appended = false;
    // Field names with the values they held. Fields the table lacks are left out when this is
    // filled, because the undo writes through posting_field, which raises on an unknown name.
    std::vector<std::pair<std::string, pd::FieldValue>> values;
};

} // namespace

// Creates each table once and keeps it for later receipts. A failed open is logged and not raised,
// so on return a table object may exist and still be closed; the serial step checks for that and
// opens its table itself.
void TForm1::OpenPostingTables() {
    if (!TableGiftCard) {
        TableGiftCard = std::make_unique<TTableGiftCard>(services_.setup, services_.clock);
        try {
            TableGiftCard->Open();
        } catch (const std::exception& error) {
            WriteLog(std::string("except: ") + error.what());
        }
    }
    if (!TableSNMaster) {
        TableSNMaster = std::make_unique<bo::TOrvantaTable>(services_.setup, services_.clock);
        TableSNMaster->SetTableName("SNMASTER.DBF");
        try {
            TableSNMaster->SetIndexName("CODE");
            TableSNMaster->Open();
        } catch (const std::exception& error) {
            WriteLog(std::string("except: ") + error.what());
        }
    }
}

// Checks that the line's item is in the item table. It can clear posting_flag_ but never sets it,
// so one bad line fails the whole receipt whatever the lines after it hold. Lines of other
// receipts neither pass nor fail.
void TForm1::PreScanLine(pd::DataSet& lines, bool& advance) {
    (void)advance;
    try {
        if (LayoutText(lines, "IDNUM") != ReceiptNumber()) return;
        const std::string code = LayoutText(lines, "CODE");
        bo::TTablePlu& items = *plu_table_;
        // When the item table already stands on this code, the lookup is spared: two neighbouring
        // lines of one item search once.
        if (!code.empty() && items.Active() && !items.IsEmpty() && !items.Eof() &&
            LayoutText(items, "CODE") == code)
            return;
        bo::TPLU_Tablefields fields(&items, &items, &StockLockWait());
        if (!code.empty() && fields.CODE_Exists(code)) return;
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
    }
    // Three ways lead here: an empty code, a code the item table does not have, and an error
    // during the check, which counts as a failure too.
    WriteLog("pre scan temp record fail");
    posting_flag_ = false;
}

// Handles its own errors, so a line that fails does not raise into the walk. The order of the
// steps matters: the card or serial row is written before the stock moves, and an error there
// skips the stock. What follows PostLineStock hangs on the line's POSTED_, not on whether the call
// returned normally.
void TForm1::PostReceiptLine(pd::DataSet& lines, bool& advance) {
    (void)advance;
    // The caller gives the walk this same table, so lines and line stand on one record. Writes go
    // through this name because the lock helper takes a TOrvantaTable.
    bo::TOrvantaTable& line = *TableDetail_org;
    try {
        // 1., 2. Other receipts' lines and the lines posted earlier are passed over.
        const std::string idnum = ReceiptNumber();
        if (LayoutText(lines, "IDNUM") != idnum) return;
        // This lets a partly posted receipt be run again without adding a quantity twice.
        if (posting_flag_of(lines, "POSTED_")) return;
        const std::string code = LayoutText(line, "CODE");
        const std::string esn = LayoutText(line, "ESN");
        const std::string style = LayoutText(line, "STYLE_");
        bo::TTablePlu& items = *plu_table_;
        std::optional<PostingSerialUndo> serial_undo;
        bo::TPLU_Tablefields item_fields(&items, &items, &StockLockWait());
        // Besides answering yes or no, this leaves the item table standing on the line's item; the
        // serial kind, TYPE and PRICE are read from that record below. The current record is
        // reused when its code already matches.
        const bool item_found = !code.empty() && items.Active() &&
                                ((!items.IsEmpty() && !items.Eof() && LayoutText(items, "CODE") == code) ||
                                 item_fields.CODE_Exists(code));
        const int serial_kind = item_found ? posting_serial_kind(items) : 0;
        const platform::TDateTime today = platform::date_of(services_.clock.now());
        const bool serialized = settings_.serialized_inventory;

        // All four conditions are needed. A kind 5 item under another gc_host falls through to the
        // serial test and is handled there if its STYLE_ equals its CODE.
        if (serialized && item_found && serial_kind == 5 && settings_.gc_host == 4) {
            // 3. A gift card received: registered once.
            OpenPostingTables();
            TTableGiftCard& cards = *TableGiftCard;
            // A missing card number is logged and nothing more: the line still goes on to the
            // stock step. The same holds for a card that is already registered, whose row is left
            // alone.
            if (esn.empty()) {
                WriteLog("gift card line without a card number: " + code);
            } else if (!cards.FindCard(esn)) {
                cards.Append();
                try {
                    posting_field(cards, "CODE").SetAsString(code);
                    posting_field(cards, "CARDNUM").SetAsString(esn);
                    posting_field(cards, "TYPE").SetAsInteger(4);
                    posting_field(cards, "STATUS").Clear();
                    posting_field(cards, "BALANCE").SetAsFloat(0);
                    posting_field(cards, "DATE_RCVD").SetAsDate(today);
                    posting_field(cards, "STORE_RCVD").SetAsInteger(settings_.store_num);
                    cards.Post();
                } catch (...) {
                    // Drops the half-filled card row. The rethrow then reaches the outer handler,
                    // so the stock of this line does not move.
                    posting_cancel(cards);
                    throw;
                }
            }
        } else if (serialized && !style.empty() && style == code) {
            // 4. A serial line: the serial master row of the code and serial number.
            OpenPostingTables();
            bo::TOrvantaTable& master = *TableSNMaster;
            // OpenPostingTables only logs a failed open. Opening again here raises instead, which
            // stops the line before its stock moves without a serial row.
            if (!master.Active()) master.Open();
            orderdesk::TSNMaster_Tablefields serials(&master, &master, &StockLockWait());
            const bool found = serials.Serial_Exists(code, esn);
            // Leaving here changes nothing, so the line keeps its POSTED_ unset and is counted as
            // unposted at the end. Status 1 leaves; status 2 or more goes on to be received again.
            if (found) {
                // A serial number in stock (0) or on its way (1) is not received again.
                if (LayoutNumber(master, "STATUS") < 2) return;
                posting_edit_locked(StockLockWait(), master, "the serial number " + esn + " of " + code);
                if (LayoutNumber(master, "STATUS") < 2) { // received meanwhile by another program
                    // The edit has to be given up before leaving, or the master would stay in edit
                    // on a row this line does not write.
                    master.Cancel();
                    return;
                }
            } else {
                master.Append();
            }
            // What the row held before, so that a line left unposted leaves the row as it was.
            serial_undo.emplace();
            // From here on a filled serial_undo tells the later step that this line touched the
            // serial master.
            serial_undo->appended = !found;
            // Read after the edit has fetched the row under its lock, so these are the values in
            // force just before the change. CODE, ESN and DATE_RCVD need no copy: they are written
            // to new rows only, and a new row is deleted as a whole.
            if (found)
                for (const char* name : {"STATUS", "STORE_RCVD", "TYPE", "PRICE", "UPDATE"})
                    if (pd::Field* f = FindLayoutField(master, name))
                        serial_undo->values.emplace_back(name, f->Value());
            try {
                if (!found) {
                    posting_field(master, "CODE").SetAsString(code);
                    posting_field(master, "ESN").SetAsString(esn);
                    posting_field(master, "DATE_RCVD").SetAsDate(today);
                }
                // A found row with status 2 becomes 0 here, and the undo would bring back the 2. A
                // second line with the same code and serial number then finds 0 and is turned away
                // above.
                posting_field(master, "STATUS").SetAsInteger(0);
                // Without an UPDATE column, or without an item, the row gets just its status and,
                // when new, its key and date.
                if (FindLayoutField(master, "UPDATE") && item_found) {
                    // The receiving store comes from the receipt header, whereas a gift card above
                    // takes the store of the settings.
                    posting_field(master, "STORE_RCVD")
                        .SetAsInteger(static_cast<int>(LayoutNumber(*TableMaster, "STORE_")));
                    posting_field(master, "TYPE").SetAsInteger(posting_master_type(serial_kind));
                    // The price is copied for items of TYPE 0; for the others the row keeps the
                    // price it has.
                    if (static_cast<int>(LayoutNumber(items, "TYPE")) == 0)
                        posting_field(master, "PRICE").SetAsFloat(LayoutNumber(items, "PRICE"));
                    posting_field(master, "UPDATE").SetAsBoolean(true);
                }
                master.Post();
            } catch (...) {
                // The cancelled row was never written, so nothing has to be undone, although the
                // outer handler passes over the undo step.
                posting_cancel(master);
                throw;
            }
        }

        // 5. The stock movement, and the working line kept in step.
        try {
            // Errors in this block are reported at its end and go no further, because the undo of
            // the serial row below must still run.
            PostLineStock(*posting_receipts_);
            if (posting_flag_of(line, "POSTED_") && TableDetailSearch && TableDetailSearch->Active()) {
                // Has to be read before step 6 clears UNP_RCPT on the same record.
                const double quantity = LayoutNumber(line, "UNP_RCPT");
                bo::TOrvantaTable& work = *TableDetailSearch;
                bool found = false;
                // Several working rows can share receipt and code and differ in ESN. The search
                // steps through them to the first one without a serial number; if there is none,
                // no working row changes.
                if (work.FindKey({pd::FieldValue(idnum), pd::FieldValue(code)}))
                    for (; !work.Eof() && LayoutText(work, "IDNUM") == idnum &&
                           LayoutText(work, "CODE") == code;
                         work.Next())
                        if (LayoutText(work, "ESN").empty()) {
                            found = true;
                            break;
                        }
                if (found) {
                    work.Edit();
                    try {
                        // The quantity moves across and the rest stays: with RECEIVED 2, UNP_RCPT
                        // 5 and a line of 3, the row ends at 5 and 2.
                        posting_field(work, "RECEIVED").SetAsFloat(LayoutNumber(work, "RECEIVED") + quantity);
                        posting_field(work, "UNP_RCPT").SetAsFloat(LayoutNumber(work, "UNP_RCPT") - quantity);
                        work.Post();
                    } catch (...) {
                        posting_cancel(work);
                        throw;
                    }
                }
            }
        } catch (const std::exception& error) {
            // A failure in the working row alone lands here too. The stock has moved by then and
            // POSTED_ is set, so step 6 still completes the line.
            report_failure(error);
        }

        // A serial number entered for a line that stayed unposted goes back to what it was:
        // the line is received with it when it is posted.
        if (serial_undo && !posting_flag_of(line, "POSTED_")) {
            try {
                bo::TOrvantaTable& master = *TableSNMaster;
                orderdesk::TSNMaster_Tablefields serials(&master, &master, &StockLockWait());
                // Looked up again by key, so the undo does not depend on where the master stands
                // after the stock step. If the row is gone there is nothing to restore.
                if (serials.Serial_Exists(code, esn)) {
                    if (serial_undo->appended) {
                        // Delete needs no edit, so the lock is asked for directly instead of
                        // through posting_edit_locked.
                        if (StockLockWait().Table_RecLocked(master))
                            throw pd::RecordLockedError("the serial number " + esn + " of " + code +
                                                        " is locked by another user (SNMASTER.DBF)");
                        master.Delete();
                    } else {
                        posting_edit_locked(StockLockWait(), master,
                                            "the serial number " + esn + " of " + code);
                        try {
                            for (const auto& [name, value] : serial_undo->values)
                                posting_field(master, name.c_str()).SetValue(value);
                            master.Post();
                        } catch (...) {
                            posting_cancel(master);
                            throw;
                        }
                    }
                }
            } catch (const std::exception& error) {
                report_failure(error);
            }
        }

        // 6. The posted line: its unposted quantity becomes received (read under its lock).
        if (posting_flag_of(line, "POSTED_")) {
            posting_edit_locked(StockLockWait(), line, "the receipt line " + code);
            const double received_now = LayoutNumber(line, "UNP_RCPT");
            try {
                // With RECEIVED 4 and UNP_RCPT 6 the line ends at 10 and null. The 6 was taken
                // into received_now first, because the order is marked with it after the field is
                // cleared.
                posting_field(line, "RECEIVED").SetAsFloat(LayoutNumber(line, "RECEIVED") + received_now);
                posting_field(line, "UNP_RCPT").Clear();
                line.Post();
            } catch (...) {
                posting_cancel(line);
                throw;
            }
            // The order the receipt names counts it once: a line posted here is never posted again.
            MarkOrderLine(code, received_now);
        }
    } catch (const std::exception& error) {
        // Ends an edit still pending on the line, so that the walk does not move on from a
        // half-changed record.
        posting_cancel(line);
        report_failure(error);
    }
    // 7. The line grid shows the change.
    try {
        // The changes were written through TableDetail_org; TableDetail is a table object of its
        // own and has to be read again to show them.
        if (TableDetail && TableDetail->Active()) {
            TableDetail->DisableControls();
            TableDetail->Refresh();
            TableDetail->EnableControls();
        }
        if (DBGrid2) DBGrid2->RefreshRows();
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
    }
}

// Runs after the line is posted, so trouble with the order is logged or reported and never raised:
// it must not make the finished line look failed. Without an order, or with a quantity of 0, there
// is nothing to count.
void TForm1::MarkOrderLine(const std::string& code, double quantity) {
    if (!posting_order_ || quantity == 0) return;
    try {
        if (!posting_order_->AddReceived(code, quantity))
            WriteLog("receipt " + ReceiptNumber() + ": item " + code + " is not on order " +
                     posting_order_->OrderNumber());
    } catch (const std::exception& error) {
        report_failure(error);
    }
}

// Runs the posting from the guards to the header mark. Errors while posting are reported, and the
// code then goes on to the cleanup. The header changes only if the recount at the end finds every
// line posted.
void TForm1::Panel9Button1Click() {
    const std::string idnum = ReceiptNumber();
    if (!TableMaster || !TableMaster->Active() || idnum.empty()) {
        services_.ui.error(kReceiveTitle, "There is no receipt to post.");
        return;
    }
    // Only open or sent receipts are posted, whichever way the command is reached.
    const int status = header_status();
    // The bounds also keep status within the part of kReceiptStatusTexts used for the message.
    // Status 0 passes, and so does 4 or above.
    if (status >= 1 && status <= 3) {
        services_.ui.error(kReceiveTitle, "Receipt " + idnum + " is " + kReceiptStatusTexts[status] +
                                              " and cannot be posted.");
        return;
    }
    // 1. The store guard.
    const int store = static_cast<int>(LayoutNumber(*TableMaster, "STORE_"));
    if (store < 1 || !StoreKnown(store)) {
        services_.ui.message_dlg("Store Number: " + std::to_string(store) + "  does not exist",
                                 ui::DialogType::Error, ui::Buttons{ui::ModalResult::Abort});
        return;
    }
    // 2. The files, the item check and the walk.
    posting_flag_ = false;
    // Declared outside the try because posting_receipts_ points into it: the file must outlive the
    // walk and is closed in the cleanup.
    std::optional<ReceiptsFile> receipts;
    try {
        if (!TablePluStore || !TableTranHist || !TableKitDets) OpenStockTables();
        OpenPostingTables();
        if (!TableTranHist->Active()) TableTranHist->Open();
        try {
            receipts.emplace(services_.setup.DataDir);
            receipts->Open();
        } catch (const std::exception& error) {
            // Without the receipts file nothing is posted: the history table opened just above is
            // closed again and the method ends with posting_flag_ still false.
            report_failure(error);
            try {
                TableTranHist->Close();
            } catch (const std::exception&) {
            }
            return;
        }
        if (!TableTranHist->Active()) TableTranHist->Open();
        // Must be true before the pre-scan, which can only clear it.
        posting_flag_ = true;
        posting_receipts_ = &*receipts;
        if (!plu_table_) plu_table_ = std::make_unique<bo::TTablePlu>(services_.setup, services_.clock);
        if (!plu_table_->Active()) {
            plu_table_->SetTableName("PLU.DBF");
            plu_table_->SetIndexName("CODE");
            plu_table_->Open();
        }
        pd::DataSet* stored = TableDetail_org && TableDetail_org->Active() ? TableDetail_org.get() : nullptr;
        if (stored) {
            // The walk covers the receipt's own stored lines.
            bo::TOrvantaTable& lines = *TableDetail_org;
            // A filter or range left from earlier use could hide lines from the walk, and they
            // would stay unposted without a word. Both are dropped before the new index and range
            // are set.
            lines.SetFiltered(false);
            lines.CancelRange();
            lines.SetIndexName("CODE");
            // The upper end of the range: from receipt 1005 alone up to 1005 with the highest sort
            // value, which takes in each code of that receipt.
            const std::string high = lines.HighSortValue();
            lines.SetRange({pd::FieldValue(idnum)}, {pd::FieldValue(idnum), pd::FieldValue(high)});
        }
        // A purchase-order receipt whose reference names an order of the store marks that order.
        posting_order_.reset();
        if (LayoutInteger(*TableMaster, "RCPT_TYPE") == 1 && !LayoutText(*TableMaster, "INVOICE_").empty()) {
            try {
                // Kept in a local until Find succeeds. If the order is not found or the search
                // fails, posting_order_ stays empty and the receipt is posted without marking an
                // order.
                auto marks = std::make_unique<OrderReceiptMarks>(services_.setup, services_.clock,
                                                                 StockLockWait());
                if (marks->Find(LayoutText(*TableMaster, "INVOICE_"), store, settings_.store_num))
                    posting_order_ = std::move(marks);
                else
                    WriteLog("receipt " + idnum + ": no open order " + LayoutText(*TableMaster, "INVOICE_") +
                             " of store " + std::to_string(store));
            } catch (const std::exception& error) {
                WriteLog(std::string("except: ") + error.what());
            }
        }
        bo::TBaseTablefields walker(stored, TableDetail_org.get(), &StockLockWait());
        // The result of this pass is not looked at, since the verdict is in posting_flag_.
        // Checking all lines before posting any means a missing item is noticed while no stock has
        // moved.
        walker.do_Loop_Records(
            stored, [this](void*, pd::DataSet& lines, bool& next) { PreScanLine(lines, next); }, this);
        if (posting_flag_) {
            const bool walked = walker.do_Loop_Records(
                stored, [this](void*, pd::DataSet& lines, bool& next) { PostReceiptLine(lines, next); },
                this);
            // Clearing the flag ends the method after the cleanup, with no recount and no header
            // mark. Lines posted before the walk broke off stay posted.
            if (!walked) {
                services_.ui.message_dlg("Error Posting Items", ui::DialogType::Error, ui::buttons::OK);
                posting_flag_ = false;
            }
        } else {
            services_.ui.message_dlg("One or more items do not exist in the PLU master file",
                                     ui::DialogType::Error, ui::buttons::OK);
        }
    } catch (const std::exception& error) {
        report_failure(error);
    }
    // The order moved on once any of its lines counted a quantity.
    if (posting_order_ && posting_order_->Added()) {
        // Placed after the main handler, so an order whose lines already counted a quantity is
        // marked even when the walk was cut short by an error.
        try {
            posting_order_->MarkHeader();
        } catch (const std::exception& error) {
            report_failure(error);
        }
    }
    posting_order_.reset();
    // 3. The files closed.
    posting_receipts_ = nullptr;
    // The pointer is cleared first and the file destroyed second, so posting_receipts_ never
    // points to a closed object.
    receipts.reset();
    try {
        if (TableTranHist && TableTranHist->Active()) TableTranHist->Close();
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
    }
    // 4.
    if (!posting_flag_) {
        // Also reached after a broken walk or a failed opening, not just a failed pre-scan. The
        // user has had a message by now, so this goes to the log alone.
        WriteLog("Pre Scan fail");
        return;
    }
    // 5. The posted receipt stays in the list.
    if (view_ != ReceiptView::All && view_ != ReceiptView::Posted) {
        if (RadioAll) RadioAll->setChecked(true);
        CheckBox1Click(ReceiptView::All);
    }
    int all = 0, posted = 0, unposted = 0;
    try {
        // Counted afresh instead of tallied during the walk, so lines posted by earlier runs are
        // included: with 7 of 10 posted before and 3 now, posted is 10.
        TQryRecDet counts(services_.setup, services_.clock);
        counts.IdNum = idnum;
        all = counts.CountLines(0);
        posted = counts.CountLines(1);
        unposted = counts.CountLines(2);
    } catch (const std::exception& error) {
        report_failure(error);
        return;
    }
    // With 8 of 10 posted the header stays as it is, and a later run can take the other 2.
    if (all != posted) {
        services_.ui.message_dlg(std::to_string(all) + " records in batch\r" + std::to_string(posted) +
                                     " posted\r" + std::to_string(unposted) + " remain unposted",
                                 ui::DialogType::Warning, ui::buttons::OK);
        return;
    }
    bo::TOrvantaTable& master = *TableMaster;
    try {
        // Changing the view above can leave the list on another receipt, so the header is found
        // again by its number before it is written.
        if (ReceiptNumber() != idnum && !master.Locate("IDNUM", {pd::FieldValue(idnum)}))
            throw platform::Error("Receipt " + idnum + " is no longer in the receipt list");
        // If the header is locked, the lines remain posted and the header does not change. Running
        // the command again passes over the lines and comes back to this mark.
        posting_edit_locked(StockLockWait(), master, "the receipt " + idnum);
        try {
            posting_field(master, "POSTED_").SetAsBoolean(true);
            posting_field(master, "STATUS").SetAsInteger(kPostingPostedStatus);
            master.Post();
        } catch (...) {
            posting_cancel(master);
            throw;
        }
        LayoutDetailGrid();
        if (TableKitDets && TableKitDets->Active()) TableKitDets->Close();
        if (!options_.accumulate_details) LoadWorkingLines();
        if (DBGrid1) DBGrid1->RefreshRows();
    } catch (const std::exception& error) {
        report_failure(error);
    }
}

} // namespace receivedesk
