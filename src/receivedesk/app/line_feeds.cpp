// The records of a posted receipt line: the receipts-file line, the register feed lines and
// the head-office change-history row.
#include "receivedesk/app/line_feeds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/update_files.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/updates_tablefields.h"

namespace receivedesk {

namespace data = platform::data;

namespace {

// The serial kind of the house gift cards and the gift-card host that keeps them.
constexpr int kGiftCardSerialKind = 5;
constexpr int kHouseGiftCardHost = 4;

std::string printf_text(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

data::Field& field_of(data::DataSet& table, const char* name) {
    return table.FieldByName(name); // a missing field raises the data layer's error naming it
}

std::string text_of(data::DataSet& table, const char* name) {
    data::Field& field = field_of(table, name);
    return field.IsNull() ? std::string() : platform::trim(field.AsString());
}

// A number field as its text ("4", "2.5", "0"); empty when null.
std::string number_text(data::DataSet& table, const char* name) {
    data::Field& field = field_of(table, name);
    if (field.IsNull()) return {};
    switch (field.DataType()) {
    case data::FieldType::SmallInt:
    case data::FieldType::Integer:
    case data::FieldType::Word:
        return std::to_string(field.AsInteger());
    case data::FieldType::Float:
    case data::FieldType::Currency:
        return GeneralNumber(field.AsFloat());
    default:
        return platform::trim(field.AsString());
    }
}

// An integer field's value; 0 when null or, for a text field, when it is not a number.
int integer_of(data::DataSet& table, const char* name) {
    data::Field& field = field_of(table, name);
    if (field.IsNull()) return 0;
    if (field.DataType() == data::FieldType::String) {
        const std::string text = platform::trim(field.AsString());
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        return text.empty() || *end != '\0' ? 0 : static_cast<int>(value);
    }
    return static_cast<int>(field.AsInteger());
}

} // namespace

std::string GeneralNumber(double value) {
    if (!std::isfinite(value)) return "0";
    if (value == 0) return "0"; // never "-0"
    return printf_text("%.15g", value);
}

std::string CompactDate(platform::TDateTime date) {
    if (date == 0) return {};
    return platform::format_date_time("yyyymmdd", date);
}

shared::FeedRecord ReceiptsLineRecord(const ReceiptsLine& line) {
    const bool po = line.kind == 3;
    shared::FeedRecord record(5, 30);
    record.add("kind", po ? "3" : "1")
        .add("STORE_", std::to_string(line.store))
        .add("FSTORE_", line.from_store)
        .add("CODE", line.code)
        .add("", "")
        .add("UNP_RCPT", line.quantity)
        .add("JDATE", line.date)
        .add("OH_QTY", printf_text("%.0f", line.on_hand))
        .add(po ? "INVOICE_" : "IDNUM", po ? line.invoice : line.receipt)
        .add("RCPT_TYPE", std::to_string(line.rcpt_type))
        .add(po ? "IDNUM" : "INVOICE_", po ? line.receipt : line.invoice)
        .add("shipvia", std::to_string(line.shipvia))
        .add("vendor", line.vendor);
    return record;
}

shared::FeedRecord OnHandFeedRecord(const std::string& code, double on_hand) {
    shared::FeedRecord record(183, 2);
    record.add_key("CODE", code).add_tagged("OH_QTY", "L", GeneralNumber(on_hand));
    return record;
}

shared::FeedRecord SerialFeedRecord(const std::string& code, const std::string& serial, bool removed,
                                    const std::optional<SerialExtension>& extension) {
    shared::FeedRecord record(184, 1);
    record.add_key("CODE", code).add("ESN", serial).add("movement", removed ? "2" : "0");
    if (extension)
        record.add("SERIAL_", std::to_string(extension->serial_kind))
            .add("PRICE", printf_text("%.2f", extension->price));
    return record;
}

bool SerializedLine(bool serialized_inventory, int serial_kind, int gc_host, const std::string& esn) {
    if (!serialized_inventory || esn.empty()) return false;
    return (serial_kind >= 1 && serial_kind <= 4) ||
           (serial_kind == kGiftCardSerialKind && gc_host == kHouseGiftCardHost);
}

// ---- the transfer lines ----

namespace {

shared::FeedRecord transfer_record(const TransferLine& v) {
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
        .add("note", "Cust Trans")
        .add("Notes00", v.notes[0])
        .add("Notes01", v.notes[1])
        .add("Notes02", v.notes[2]);
    return record;
}

// The text cut by up to `bytes` cp1252 bytes from its end; how many bytes it lost.
std::size_t cut_from_end(std::string& text, std::size_t bytes) {
    std::string encoded = platform::utf8_to_cp1252(text);
    const std::size_t cut = std::min(bytes, encoded.size());
    encoded.resize(encoded.size() - cut);
    text = platform::cp1252_to_utf8(encoded);
    return cut;
}

} // namespace

std::string TransferBatchLine(const std::string& today) {
    return "00,1," + today + ",T,x,101";
}

std::string EncodeTransferLine(TransferLine line, bool* cut) {
    std::string bytes = shared::encode_update_line(transfer_record(line));
    const std::size_t room = kTransferLineMaxBytes - shared::kFeedLineEnd.size();
    if (cut) *cut = bytes.size() > room;
    if (bytes.size() <= room) return bytes;
    std::size_t excess = bytes.size() - room;
    for (std::string* text : {&line.notes[2], &line.notes[1], &line.notes[0], &line.desc})
        if (excess > 0) excess -= cut_from_end(*text, excess);
    bytes = shared::encode_update_line(transfer_record(line));
    if (bytes.size() > room) bytes.resize(room); // the fixed fields alone never come near
    return bytes;
}

// ---- the receipts file ----

ReceiptsFile::ReceiptsFile(std::string data_dir) : data_dir_(std::move(data_dir)) {}

std::string ReceiptsFile::Path() const {
    return platform::fs::resolve(shared::update_file_path(data_dir_, shared::kReceiptsFileName));
}

void ReceiptsFile::Open() {
    platform::fs::File file(Path(), platform::fs::OpenMode::OpenOrCreate);
    file.close();
}

void ReceiptsFile::Append(const std::vector<std::string>& lines) {
    Open(); // a missing file takes the name the head office reads
    shared::write_receipts_record(data_dir_, lines);
}

// ---- the writer ----

LineFeedWriter::LineFeedWriter(const shared::SetupContext& setup, platform::Clock& clock,
                               platform::ui::UiService& ui, const ReceivingSettings& settings, LogSink log)
    : setup_(setup), clock_(clock), ui_(ui), settings_(settings), log_(std::move(log)),
      writer_(shared::FeedLockWait{&clock, shared::kFeedLockInterfaceWaitMs,
                                   [&ui](int max_ms) { ui.pump_events(max_ms); }}) {}

LineFeedWriter::~LineFeedWriter() {
    try {
        if (history_ && history_->Active()) history_->Close();
    } catch (const std::exception&) {
    }
}

void LineFeedWriter::log_failure(const std::exception& error) {
    if (log_) log_(std::string("except: ") + error.what());
}

void LineFeedWriter::write_history(const std::string& code) {
    if (!history_) {
        history_ = std::make_unique<bo::TTableTermHist>(setup_, clock_);
        history_->SetIndexName("REC_ID");
        updates_ =
            std::make_unique<bo::TUpdatesTablefields>(history_.get(), history_.get(), setup_, clock_, ui_);
    }
    if (!history_->Active()) history_->Open();
    shared::FeedRecord record(shared::kTaggedRecordCode, 1);
    record.add_key("CODE", code);
    updates_->PostUpdate(kItemChangeKind, record, false, "#");
}

void LineFeedWriter::AppendTerminalFeedLine(const shared::FeedRecord& record) {
    // The list is given at every write, so each write makes the UPDATES folders that are
    // missing (a terminal set up since the last line, a folder removed meanwhile).
    writer_.set_directories(settings_.terminal_dirs);
    writer_.set_extension(kReceivingFeedExtension);
    ui_.pump_events(0); // the screen stays live through a long posting
    writer_.write(record);
}

void LineFeedWriter::WriteLineFeeds(data::DataSet& header, data::DataSet& line, data::Table& items,
                                    ReceiptsFile& receipts, bool invoice_box_shown) {
    std::string item_code;
    double on_hand = 0;
    try {
        const std::string code = text_of(line, "CODE");
        if (code.empty()) return; // nothing to announce, in either mode
        if (setup_.SysHeadOffice) {
            write_history(code);
            return;
        }
        data::Field* current = items.Active() ? items.FindField("CODE") : nullptr;
        if (!current || current->IsNull() || platform::trim(current->AsString()) != code) {
            if (!items.Active()) items.Open();
            if (!items.Locate("CODE", {data::FieldValue(code)})) return;
        }
        item_code = text_of(items, "CODE");
        on_hand = items.FieldByName("OH_QTY").AsFloat();
    } catch (const std::exception& error) {
        log_failure(error);
        return;
    }

    // The head office's line.
    try {
        data::Field* type = header.FindField("RCPT_TYPE");
        data::Field* invoice = header.FindField("INVOICE_");
        const bool invoice_set =
            invoice && !invoice->IsNull() && !platform::trim(invoice->AsString()).empty();
        ReceiptsLine values;
        values.kind =
            invoice_box_shown && (!type || integer_of(header, "RCPT_TYPE") == 1) && invoice_set ? 3 : 1;
        values.store = integer_of(header, "STORE_");
        values.from_store = number_text(header, "FSTORE_");
        values.code = item_code;
        values.quantity = number_text(line, "UNP_RCPT");
        values.date = field_of(header, "JDATE").IsNull() ? std::string()
                                                         : CompactDate(header.FieldByName("JDATE").AsDate());
        values.on_hand = on_hand;
        values.invoice = invoice ? text_of(header, "INVOICE_") : std::string();
        values.receipt = text_of(line, "IDNUM");
        values.rcpt_type = type ? integer_of(header, "RCPT_TYPE") : 0;
        values.shipvia = integer_of(header, "shipvia");
        values.vendor = text_of(header, "vendor");
        receipts.Append({shared::encode_update_line(ReceiptsLineRecord(values))});
    } catch (const std::exception& error) {
        log_failure(error);
    }

    // The registers' line.
    try {
        data::Field* serial = items.FindField("SERIAL_");
        const int serial_kind = serial && !serial->IsNull() ? integer_of(items, "SERIAL_") : 0;
        const std::string esn = line.FindField("ESN") ? text_of(line, "ESN") : std::string();
        if (SerializedLine(settings_.serialized_inventory, serial_kind, settings_.gc_host, esn)) {
            std::optional<SerialExtension> extension;
            if (serial->DataType() == data::FieldType::SmallInt)
                extension = SerialExtension{serial_kind, items.FieldByName("PRICE").AsFloat()};
            const bool removed = line.FieldByName("UNP_RCPT").AsFloat() < 0;
            AppendTerminalFeedLine(SerialFeedRecord(item_code, esn, removed, extension));
        } else {
            AppendTerminalFeedLine(OnHandFeedRecord(item_code, on_hand));
        }
    } catch (const std::exception& error) {
        log_failure(error);
    }
}

} // namespace receivedesk
