// TForm1: customer transfers. The creation makes one customer-transfer receipt from every
// other store to this store; "Send Head Office" appends a transfer receipt's lines to the
// head-office receipts file and marks it sent.
#include <QLabel>
#include <QPushButton>

#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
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

constexpr int kCustomerTransferType = 3;
constexpr int kSentStatus = 4;
constexpr int kMaxNumberSteps = 100;
// A transfer line with its CR LF is never longer.
constexpr std::size_t kTransferLineMaxBytes = 999;
constexpr const char* kTransferNote = "Cust Trans";

bool editing(const data::DataSet& table) {
    return table.State() == data::DataSetState::Edit || table.State() == data::DataSetState::Insert;
}

std::string text_of(const data::DataSet& table, const char* name) {
    data::Field* field = table.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}

int integer_of(const data::DataSet& table, const char* name) {
    data::Field* field = table.FindField(name);
    return field && !field->IsNull() ? static_cast<int>(field->AsInteger()) : 0;
}

double number_of(const data::DataSet& table, const char* name) {
    data::Field* field = table.FindField(name);
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}

bool boolean_of(const data::DataSet& table, const char* name) {
    data::Field* field = table.FindField(name);
    return field && !field->IsNull() && field->AsBoolean();
}

// The header table's events and filter taken off while the transfers are appended (the new
// rows open no dialog and do not move the page), and put back however the creation ends.
class DetachedHeaderEvents {
public:
    explicit DetachedHeaderEvents(data::DataSet& table)
        : table_(table), after_insert_(table.AfterInsert), after_scroll_(table.AfterScroll),
          filter_(table.OnFilterRecord), filtered_(table.Filtered()) {
        table_.AfterInsert = nullptr;
        table_.AfterScroll = nullptr;
        if (filtered_) table_.SetFiltered(false);
        table_.OnFilterRecord = nullptr;
    }
    ~DetachedHeaderEvents() {
        table_.AfterInsert = after_insert_;
        table_.AfterScroll = after_scroll_;
        table_.OnFilterRecord = filter_;
        try {
            if (filtered_ && table_.State() == data::DataSetState::Browse) table_.SetFiltered(true);
        } catch (const std::exception&) {
        }
    }
    DetachedHeaderEvents(const DetachedHeaderEvents&) = delete;
    DetachedHeaderEvents& operator=(const DetachedHeaderEvents&) = delete;

private:
    data::DataSet& table_;
    data::DataSet::Event after_insert_;
    data::DataSet::Event after_scroll_;
    data::DataSet::FilterEvent filter_;
    bool filtered_;
};

// The text cut by `bytes` cp1252 bytes from its end (whole characters); how many it lost.
std::size_t cut_from_end(std::string& text, std::size_t bytes) {
    std::string encoded = platform::utf8_to_cp1252(text);
    const std::size_t cut = std::min(bytes, encoded.size());
    encoded.resize(encoded.size() - cut);
    text = platform::cp1252_to_utf8(encoded);
    return cut;
}

struct TransferLineValues {
    int from_store = 0;
    int store = 0;
    std::string code;
    std::string desc;
    double quantity = 0;
    std::string today;
    std::string receipt;
    double unit_cost = 0;
    double discount = 0;
    double actual_cost = 0;
    std::string notes[3];
};

shared::FeedRecord transfer_record(const TransferLineValues& v) {
    shared::FeedRecord record(5, 30);
    record.add("kind", "2")
        .add("fstore_", std::to_string(v.from_store))
        .add("store", std::to_string(v.store))
        .add("code", v.code)
        .add("desc", v.desc)
        .add("unp_rcpt", GeneralNumber(v.quantity))
        .add("date", v.today)
        .add("cost", "0.0")
        .add("idnum", v.receipt)
        .add("", "")
        .add("", "")
        .add("unit_cost", GeneralNumber(v.unit_cost))
        .add("disc_perc", GeneralNumber(v.discount))
        .add("actualcost", GeneralNumber(v.actual_cost))
        .add("idnum", v.receipt)
        .add("", "")
        .add("note", kTransferNote)
        .add("Notes00", v.notes[0])
        .add("Notes01", v.notes[1])
        .add("Notes02", v.notes[2]);
    return record;
}

} // namespace

// ---- the creation ----

void TForm1::CreateStoreTransfers() {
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
    const platform::TDateTime today = platform::date_of(services_.clock.now());
    const int width = receipt_number_width();
    for (stores.First(); !stores.Eof(); stores.Next()) {
        const int from_store = integer_of(stores, "STORE_");
        if (from_store == store_num_) continue;
        // The number: the counter's, stepped on past numbers taken (at most 100 steps).
        int steps = 0;
        std::string number = free_number_from(NextReceiptNumber(), steps);
        if (number.empty()) {
            WriteLog("no free receipt number for the customer transfer from store " + std::to_string(from_store));
            continue;
        }
        try {
            store_counter_after(number);
            master.Append();
            master.FieldByName("IDNUM").SetAsString(number);
            master.FieldByName("STATUS").SetAsInteger(0);
            master.FieldByName("JDATE").SetAsDate(today);
            master.FieldByName("TYPE").SetAsInteger(1);
            master.FieldByName("STORE_").SetAsInteger(store_num_);
            master.FieldByName("FSTORE_").SetAsInteger(from_store);
            if (data::Field* type = master.FindField("RCPT_TYPE")) type->SetAsInteger(kCustomerTransferType);
            try {
                if (bo::TOrvantaUtils::TransferHubNeeded(store_num_, from_store, TransferHub()))
                    master.FieldByName("shipvia").SetAsInteger(TransferHub());
            } catch (const std::exception&) {
                // an older header table without the field
            }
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
            for (;;) {
                try {
                    master.Post();
                    break;
                } catch (const data::KeyViolationError&) {
                    // Another workstation took the number meanwhile: the next free one.
                    std::string next;
                    if (++steps <= kMaxNumberSteps)
                        next = free_number_from(bo::TSysVars_Tablefields::FormatNextCode(number, width), steps);
                    if (next.empty()) throw;
                    number = next;
                    master.FieldByName("IDNUM").SetAsString(number);
                    store_counter_after(number);
                }
            }
        } catch (const std::exception& error) {
            // This row goes; the receipts made for the stores before it stay.
            try {
                if (editing(master)) master.Cancel();
            } catch (const std::exception&) {
            }
            report_failure(error);
            break;
        }
    }
    stores.Close();
}

// ---- the head-office send ----

void TForm1::bbtnSendHeadOfficeClick() {
    TFormConfirmation confirmation(services_.ui, this);
    confirmation.Label1->setText(bbtnSendHeadOffice->text());
    if (confirmation.Execute() != ui::ModalResult::Yes) return;
    if (SendToHeadOffice()) bbtnSendHeadOffice->setEnabled(false);
}

bool TForm1::SendToHeadOffice() {
    if (!TableMaster || !TableMaster->Active() || record_number().empty()) return false;
    bo::TOrvantaTable& master = *TableMaster;
    bool edit_started = false;
    try {
        if (work_lines_ && work_lines_->Active() && editing(*work_lines_)) work_lines_->Post();
        // The header's lock first, its state read again under it: a receipt another
        // workstation has sent or posted meanwhile is not sent twice.
        if (!editing(master)) {
            master.Edit();
            edit_started = true;
        }
        const int status = integer_of(master, "STATUS");
        if (status == kSentStatus || status == 3 || (boolean_of(master, "POSTED_") && status == 1)) {
            if (edit_started) master.Cancel();
            services_.ui.information(kReceiveTitle, "Receipt " + record_number() + " has already been " +
                                                        (status == kSentStatus ? "sent." : "closed."));
            return false;
        }
        const std::string receipt = text_of(master, "idnum");
        const std::string today = CompactDate(platform::date_of(services_.clock.now()));
        std::vector<std::string> lines{"00,1," + today + ",T,x,101"};
        if (work_lines_ && work_lines_->Active()) {
            data::DataSet& rows = *work_lines_;
            for (rows.First(); !rows.Eof(); rows.Next()) {
                TransferLineValues v;
                v.from_store = integer_of(master, "fstore_");
                v.store = store_num_;
                v.code = text_of(rows, "code");
                v.desc = text_of(rows, "desc");
                v.quantity = number_of(rows, "unp_rcpt");
                v.today = today;
                v.receipt = receipt;
                v.unit_cost = number_of(rows, "unit_cost");
                v.discount = number_of(rows, "disc_perc");
                v.actual_cost = number_of(rows, "actualcost");
                v.notes[0] = text_of(master, "Notes00");
                v.notes[1] = text_of(master, "Notes01");
                v.notes[2] = text_of(master, "Notes02");
                std::string line = shared::encode_update_line(transfer_record(v));
                if (line.size() + 2 > kTransferLineMaxBytes) {
                    // Too long for the head office: the notes, then the description, cut from
                    // their ends until the line fits.
                    std::size_t excess = line.size() + 2 - kTransferLineMaxBytes;
                    for (std::string* text : {&v.notes[2], &v.notes[1], &v.notes[0], &v.desc})
                        if (excess > 0) excess -= cut_from_end(*text, excess);
                    line = shared::encode_update_line(transfer_record(v));
                    WriteLog("the transfer line of " + v.code + " of receipt " + receipt + " was cut to " +
                             std::to_string(line.size() + 2) + " characters (notes and description)");
                }
                lines.push_back(std::move(line));
            }
        }
        ReceiptsFile file(services_.setup.DataDir);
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
