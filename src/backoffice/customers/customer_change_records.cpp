// The customer form's change records: every changed customer field is collected under its
// change code while the user edits; after a post one customer change line "183,41" goes to
// every terminal's UPDATES.CUS, to receipts.dat and, when the store updates customers in real
// time ("Transfer To Head Office" 3), to every terminal's UPDATES.PLU; in head-office mode the
// TERMHIST.DBF rows of the customer are marked instead (see customer_form.h).
//
// A terminal whose register keeps tables of its own works under the store record of its own
// data folder: its system record in the terminal's folder names that folder. Such a register
// linked for real-time customer updates gets the line in its UPDATES.PLU even where the store's
// own record (which its online registers read) does not update customers in real time.
#include <algorithm>
#include <filesystem>
#include <map>
#include <numeric>
#include <system_error>
#include <utility>

#include "backoffice/customers/customer_form.h"
#include "backoffice/language/main_services.h"
#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/table_classes_customer.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;

namespace {

// The field-code table, one per process, by upper-case field name.
std::map<std::string, std::string>& field_codes() {
    static std::map<std::string, std::string> codes;
    return codes;
}

constexpr const char* kCustomerChangeKind = "183,41";
constexpr const char* kCustomerMarkKind = "183,99";
// The store settings choice "YES - REAL TIME UPDATING (PLU/CUSTOMER)".
constexpr int kRealTimeCustomerUpdates = 3;
// The update writer serves at most this many terminal directories.
constexpr std::size_t kMaxChangeLineTerminals = 30;

// The "Transfer To Head Office" choice the register of a terminal works under: that of the
// store record of its own data folder when the terminal's system record (in the terminal's
// folder) names one other than the store's data folder, else the store's own choice.
int terminal_transfer_choice(const std::string& terminal, const std::string& store_data, int store_choice) {
    if (!platform::fs::file_exists(platform::fs::join(terminal, "Systag.dat"))) return store_choice;
    shared::TSysTag terminal_record(terminal, "Systag.dat");
    if (!terminal_record.Valid()) return store_choice;
    const std::string own = platform::trim(terminal_record.readalternate_data_directory());
    std::error_code ec;
    if (own.empty() || std::filesystem::equivalent(own, store_data, ec)) return store_choice;
    if (!platform::fs::file_exists(platform::fs::join(own, "StoreTag.Dat"))) return store_choice;
    shared::TStoreTag record(own, "StoreTag.Dat");
    return record.Valid() ? record.readsupport_network_offline() : store_choice;
}

// Writes `line` to the item feeds (UPDATES.PLU) of the terminals whose registers update
// customers in real time; the writer's terminal list and its CUS extension are put back
// whatever the write does, which raises what the writer raises.
void write_real_time_item_feeds(TUpdatesTablefields& writer, const shared::FeedRecord& line,
                                const std::string& store_data, int store_choice) {
    const std::vector<std::string> terminals = writer.Directories();
    std::vector<std::string> real_time;
    for (const std::string& terminal : terminals)
        if (terminal_transfer_choice(terminal, store_data, store_choice) == kRealTimeCustomerUpdates)
            real_time.push_back(terminal);
    if (real_time.empty()) return;
    struct Restore {
        TUpdatesTablefields& writer;
        const std::vector<std::string>& terminals;
        bool some;
        ~Restore() {
            writer.SetUpdateFileExt("CUS");
            if (some) writer.SetDirectories(terminals);
        }
    } restore{writer, terminals, real_time.size() != terminals.size()};
    if (restore.some) writer.SetDirectories(real_time);
    writer.SetUpdateFileExt("PLU");
    writer.WriteUpdateLine(line);
}

// TERMHIST.DBF rows are found by kind and code: the table is put on its index REC_ID
// (REC_ID + CODE) for the marks and back on the form's index afterwards.
class TermhistOnKindIndex {
public:
    explicit TermhistOnKindIndex(pd::Table& table) : table_(table), index_(table.IndexName()) {
        if (table_.Active()) table_.SetIndexName("REC_ID");
    }
    ~TermhistOnKindIndex() {
        try {
            if (table_.Active()) table_.SetIndexName(index_);
        } catch (const std::exception&) {
        }
    }

private:
    pd::Table& table_;
    std::string index_;
};

} // namespace

std::string CustomerFieldCode(std::string_view field_name) {
    const auto& codes = field_codes();
    const auto it = codes.find(platform::upper_text(field_name));
    return it == codes.end() ? std::string() : it->second;
}

void TFrmCustman::InitCustomerFieldCodes() {
    auto& codes = field_codes();
    codes.clear();
    static const std::pair<const char*, const char*> kCodes[] = {
        {"STORE_", "1"},      {"LASTNAME", "2"},    {"FIRSTNAME", "3"},   {"ADDRESS00", "4"},
        {"ADDRESS01", "5"},   {"ADDRESS02", "6"},   {"ADDRESS03", "7"},   {"CONTACT00", "8"},
        {"CONTACT01", "9"},   {"PHONE", "A"},       {"FAX", "B"},         {"GSTEXEMPT", "C"},
        {"PSTEXEMPT", "D"},   {"STATUS", "E"},      {"LASTSALE", "F"},    {"BALANCE", "G"},
        {"LIMIT", "H"},       {"TYPE", "I"},        {"MAINTAIN", "J"},    {"UPD_STAT", "K"},
        {"JOINJDATE", "L"},   {"BIRTHDATE", "M"},   {"PTS_AWRD", "N"},    {"PTS_REDM", "O"},
        {"PTS_BAL", "P"},     {"LP_JDATE", "Q"},    {"LP_STORE", "R"},    {"TOT_TRANS", "S"},
        {"TOT_PURCH", "T"},   {"TOT_COST", "U"},    {"RUNGP", "V"},       {"MEMBER", "W"},
        {"CHEQALLOW", "X"},   {"AIRMILES_", "Y"},   {"MEMBERSHIP", "Z1:"}, {"MEMBERTYPE", "Z2:"},
        {"INACTIVE", "Z3:"},  {"POSTALCODE", "Z4:"}, {"EXPIRY", "e"},     {"EMAIL", "m"},
        {"TX3EXEMPT", "n"},   {"TX4EXEMPT", "o"},   {"SHIFTSCAN", "p"},
    };
    for (const auto& [field, code] : kCodes)
        codes[field] = code;
    static const std::pair<const char*, const char*> kSlots[] = {
        {"PROMOCOD%.2d", "M%d:"}, {"PROMODAT%.2d", "N%d:"}, {"PROMOQTY%.2d", "O%d:"}, {"PROMOSOL%.2d", "P%d:"},
        {"PROMONEG%.2d", "Q%d:"}, {"PROMOSTA%.2d", "R%d:"}, {"SEARCH%.2d", "S%d:"},
    };
    for (const auto& [field, code] : kSlots)
        for (int n = 0; n <= 9; ++n)
            codes[platform::format_bo(field, {std::int64_t{n}})] = platform::format_bo(code, {std::int64_t{n}});
    for (int n = 1; n <= 6; ++n)
        codes[platform::format_bo("NOTES%d", {std::int64_t{n}})] = platform::format_bo("%%NOTES%d:", {std::int64_t{n}});
}

void TFrmCustman::FreeCustomerFieldCodes() {
    field_codes().clear();
}

void TFrmCustman::ClearChangeLists() {
    ChangeList.clear();
    ChangeKeys.clear();
    change_fields_.clear();
}

void TFrmCustman::RecordCustomerChange(const std::string& code, const std::string& value,
                                       std::vector<std::string>& list, std::vector<std::string>& keys) {
    if (code.empty()) return;
    const std::string key = code + std::to_string(static_cast<unsigned char>(code[0]));
    const auto it = std::find(keys.begin(), keys.end(), key);
    if (it != keys.end()) {
        list[static_cast<std::size_t>(it - keys.begin())] = code + value;
        return;
    }
    keys.push_back(key);
    list.push_back(code + value);
}

void TFrmCustman::LogCustomerFieldChange(std::string_view field_name, const std::string& value,
                                         std::vector<std::string>& list, std::vector<std::string>& keys) {
    const std::string code = CustomerFieldCode(field_name);
    if (!code.empty()) RecordCustomerChange(code, value, list, keys);
}

std::optional<std::string> TFrmCustman::CustomerChangeValue(const pd::Field& field) {
    switch (field.DataType()) {
    case pd::FieldType::Boolean:
        return std::string(field.AsBoolean() ? "1" : "0");
    case pd::FieldType::Float:
    case pd::FieldType::Currency:
        if (field.IsNull()) return std::string();
        return platform::format_bo("%g", {RoundToCents(field.AsFloat())});
    case pd::FieldType::Date:
    case pd::FieldType::DateTime: {
        if (field.IsNull()) return std::nullopt;
        const platform::TDateTime value = field.AsDateTime();
        if (value == 0) return std::nullopt;
        return platform::format_date_time("yyyymmdd", value);
    }
    default:
        return field.AsString();
    }
}

void TFrmCustman::Table1UpdatableFldChange(pd::Field& field) {
    const std::string code = CustomerFieldCode(field.FieldName());
    if (code.empty()) return;
    const std::optional<std::string> value = CustomerChangeValue(field);
    if (!value) return;
    const std::size_t before = ChangeList.size();
    RecordCustomerChange(code, *value, ChangeList, ChangeKeys);
    if (ChangeList.size() > before) change_fields_.push_back(field.FieldName());
}

void TFrmCustman::CollectAllFields(pd::DataSet& table) {
    ClearChangeLists();
    for (int i = 0; i < table.FieldCount(); ++i) {
        pd::Field& f = table.Fields(i);
        if (platform::same_text(f.FieldName(), "code")) continue;
        Table1UpdatableFldChange(f);
    }
}

void TFrmCustman::TableTERMHISTAfterInsert() {
    if (!env_.setup->SysHeadOffice || !TableTERMHIST->Active()) return;
    if (pd::Field* kind = TableTERMHIST->FindField("REC_ID")) kind->SetAsString(kCustomerChangeKind);
}

std::unique_ptr<shared::FeedRecord> TFrmCustman::CustomerChangeLine() {
    const std::string code = Table1->FieldByName("CODE").AsString();
    if (PostedInsert) CollectAllFields(*Table1);
    std::vector<std::size_t> order(ChangeList.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!PostedInsert)
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return platform::compare_text(ChangeList[a], ChangeList[b]) < 0;
        });
    auto line = std::make_unique<shared::FeedRecord>(shared::kTaggedRecordCode, 41);
    line->add_key("CODE", code);
    for (std::size_t i : order)
        line->add(i < change_fields_.size() ? change_fields_[i] : ChangeList[i], ChangeList[i]);
    return line;
}

void TFrmCustman::WriteCustomerChangeRecord() {
    // The lists are emptied and the insert mark cleared whatever happens below.
    struct Done {
        TFrmCustman& form;
        ~Done() {
            form.ClearChangeLists();
            form.PostedInsert = false;
            form.new_row_pending_ = false;
        }
    } done{*this};
    // Pending ship-to edits are stored with the customer.
    if (TableShipAddr && TableShipAddr->Active()) TableShipAddr->CheckBrowseMode();
    if (!updates_ || !Table1->Active()) return;
    const std::string code = Table1->FieldByName("CODE").AsString();
    if (env_.setup->SysHeadOffice) {
        shared::FeedRecord key(shared::kTaggedRecordCode, 41);
        key.add_key("CODE", code);
        const TermhistOnKindIndex on_kind(*TableTERMHIST);
        updates_->PostUpdate(kCustomerChangeKind, key, false, "*");
        updates_->PostUpdate(kCustomerMarkKind, key, false, "*");
        return;
    }
    if (ChangeList.empty() || platform::trim(code).empty()) return;
    // The values travel as saved: a movement of the edit (points) went onto what the customer
    // held at the save, not onto what the edit had read.
    for (const std::string& name : std::vector<std::string>(change_fields_))
        if (pd::Field* field = Table1->FindField(name)) Table1UpdatableFldChange(*field);
    const std::unique_ptr<shared::FeedRecord> line = CustomerChangeLine();
    // A value the feed cannot hold is refused, naming its field, before anything is written.
    shared::encode_feed_lines(*line);
    try {
        updates_->SetUpdateFileExt("CUS");
        updates_->WriteUpdateLine(*line);
    } catch (const platform::Error& e) {
        // No program reads UPDATES.CUS: the failure goes to the diagnostic log only, and the
        // head-office and item feed writes go on.
        if (env_.services)
            env_.services->WriteDiagnosticLog(std::string("Customer change line for ") + code +
                                              " not written to UPDATES.CUS: " + e.what());
    }
    // receipts.dat and, under real-time updating, the registers' item feeds: a failure of one
    // does not keep the line from the other; the failures then reach the user together.
    std::string failures;
    try {
        updates_->WriteReceiptsRecord(*line);
    } catch (const platform::Error& e) {
        failures = e.what();
    }
    try {
        write_real_time_item_feeds(*updates_, *line, env_.setup->DataDir, TransferToHeadOffice);
    } catch (const platform::Error& e) {
        failures += (failures.empty() ? "" : "\r\n") + std::string(e.what());
    }
    if (!failures.empty()) throw platform::Error(failures);
}

void TFrmCustman::WriteCustomerDeleteMark() {
    if (!updates_ || !env_.setup->SysHeadOffice || !Table1->Active()) return;
    shared::FeedRecord key(shared::kTaggedRecordCode, 41);
    key.add_key("CODE", Table1->FieldByName("CODE").AsString());
    const TermhistOnKindIndex on_kind(*TableTERMHIST);
    updates_->PostUpdate(kCustomerChangeKind, key, false, "~");
}

void TFrmCustman::WriteCustomerDeleteLine() {
    const std::string code = std::exchange(deleted_code_, std::string());
    if (!updates_ || env_.setup->SysHeadOffice || code.empty()) return;
    shared::FeedRecord line(shared::kTaggedRecordCode, 41);
    line.add_key("CODE", code);
    line.add("STORE_", "1X");
    try {
        updates_->SetUpdateFileExt("CUS");
        updates_->WriteUpdateLine(line);
    } catch (const platform::Error& e) {
        // As for a change line: no program reads UPDATES.CUS, the failure is only logged.
        if (env_.services)
            env_.services->WriteDiagnosticLog(std::string("Customer deletion line for ") + code +
                                              " not written to UPDATES.CUS: " + e.what());
    }
    // As for a change line.
    write_real_time_item_feeds(*updates_, line, env_.setup->DataDir, TransferToHeadOffice);
}

// The update writer of the form: its terminal list (at most 30) and the CUS extension.
void TFrmCustman::create_update_writer() {
    updates_ = std::make_unique<TUpdatesTablefields>(TableTERMHIST, TableTERMHIST, *env_.setup, *env_.clock, ui());
    std::vector<std::string> dirs = TerminalDirs;
    if (dirs.size() > kMaxChangeLineTerminals) dirs.resize(kMaxChangeLineTerminals);
    updates_->SetDirectories(std::move(dirs));
    updates_->SetUpdateFileExt("CUS");
    TableTERMHIST->AfterInsert = [this](pd::DataSet&) { TableTERMHISTAfterInsert(); };
}

} // namespace bo
