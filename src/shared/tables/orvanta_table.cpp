// The back office's table base: the data directory from the set-up, the retried state
// changes and the shared helpers of every per-table class.
#include "shared/tables/orvanta_table.h"

#include <cctype>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/record_lock_wait.h"

namespace bo {

namespace pd = platform::data;

TOrvantaTable::TOrvantaTable(const shared::SetupContext& setup, platform::Clock& clock)
    : pd::Table(&clock), clock_(clock), setup_(setup) {
    SetDatabaseName(setup.DataDir);
    SetDefaultRetries();
}

TOrvantaTable::~TOrvantaTable() {
    try {
        Close();
    } catch (const std::exception&) {
        // A destructor cannot report; the engine releases its locks with the file anyway.
    }
}

void TOrvantaTable::Edit() {
    retry_operation(Retries, [this] { pd::Table::Edit(); });
}
void TOrvantaTable::Append() {
    retry_operation(Retries, [this] { pd::Table::Append(); });
}
void TOrvantaTable::Post() {
    if (!editing_at_post()) return retry_operation(Retries, [this] { pd::Table::Post(); });
    // While another program holds the record, the window shows and nothing of the save runs
    // yet (its handlers write change records); the table's own short wait at the lock then
    // covers only the moment between that program's release and this save.
    if (post_lock_wait_ && post_lock_wait_->Table_RecLocked(*this))
        throw pd::RecordLockedError(describe() + ": record " + std::to_string(RecNo()) +
                                    " is locked by another user; nothing was saved");
    pd::Table::Post();
}
void TOrvantaTable::Cancel() {
    retry_operation(Retries, [this] { pd::Table::Cancel(); });
}
void TOrvantaTable::CheckBrowseMode() {
    if (editing_at_post()) return pd::Table::CheckBrowseMode();
    retry_operation(Retries, [this] { pd::Table::CheckBrowseMode(); });
}

bool TOrvantaTable::editing_at_post() const {
    return State() == pd::DataSetState::Edit && edit_locking() == pd::EditLocking::AtPost;
}

void TOrvantaTable::LockAtPost(RecordLockWait* wait) {
    SetEditLocking(pd::EditLocking::AtPost);
    post_lock_wait_ = wait;
}

void TOrvantaTable::EnsureActive() {
    if (!Active()) Open();
}

std::string TOrvantaTable::FullPathToTable() const {
    return DatabaseName() + "\\" + TableName();
}

bool TOrvantaTable::TableExists() const {
    if (Active()) return true;
    return platform::fs::file_exists(FullPathToTable());
}

void TOrvantaTable::CopyAllFieldsFrom(const pd::DataSet& source) {
    for (int i = 0; i < FieldCount(); ++i) {
        pd::Field& target = Fields(i);
        pd::Field* from = source.FindField(target.FieldName());
        if (!from) continue;
        try {
            target.SetValue(from->Value());
        } catch (const pd::DataError&) {
            // A value this table cannot hold (or a field it cannot write) is left out, as the
            // copy promises.
        }
    }
}

namespace {

int two_digit_part(std::string_view text, std::size_t at) {
    std::string_view part = text.substr(at, 2);
    int value = 0;
    for (char c : part) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

platform::TDateTime TOrvantaTable::NormalizeHhMmSs(std::string_view text) {
    if (text.size() < 4) return 0.0;
    int hours = two_digit_part(text, 0);
    int minutes = two_digit_part(text, 2);
    int seconds = text.size() >= 6 ? two_digit_part(text, 4) : 0;
    platform::TDateTime out = 0.0;
    if (!platform::try_encode_time(hours, minutes, seconds, 0, out))
        throw pd::ConversionError("time text '" + std::string(text) + "' is not a valid time of day");
    return out;
}

platform::TDateTime TOrvantaTable::OvNormalizeDateTime(platform::TDateTime date, std::string_view time_text) {
    return date + NormalizeHhMmSs(time_text);
}

void TOrvantaTable::SetTextForceUpperCase(pd::Field& field, std::string_view text) {
    if (field.DataType() != pd::FieldType::String) return;
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    field.SetAsString(upper);
}

std::string TOrvantaTable::now_hhnnss() const {
    return platform::format_date_time("hhnnss", clock_.now());
}

bool TOrvantaTable::find_by_key(std::string_view index, std::initializer_list<KeyValue> keys) {
    EnsureActive();
    SetIndexName(index);
    SetKey();
    try {
        for (const KeyValue& key : keys)
            FieldByName(key.field).SetValue(key.value);
    } catch (...) {
        pd::Table::CheckBrowseMode(); // leaves key entry
        throw;
    }
    return GotoKey();
}

bool TOrvantaTable::find_by_key_or_scan(std::string_view index, std::string_view field,
                                        std::string_view value) {
    try {
        return find_by_key(index, {{field, std::string(value)}});
    } catch (const pd::DataError&) {
        // No usable index: fall back to a scan in natural order.
    }
    SetIndexName("");
    for (First(); !Eof(); Next())
        if (FieldByName(field).AsString() == value) return true;
    return false;
}

namespace {
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

void TOrvantaTable::set_range_by(std::string_view index, std::initializer_list<KeyValue> start,
                                 std::initializer_list<KeyValue> end, bool always) {
    EnsureActive();
    if (always || lower(IndexName()) != lower(index)) SetIndexName(index);
    try {
        SetRangeStart();
        for (const KeyValue& key : start)
            FieldByName(key.field).SetValue(key.value);
        SetRangeEnd();
        for (const KeyValue& key : end)
            FieldByName(key.field).SetValue(key.value);
    } catch (...) {
        pd::Table::CheckBrowseMode(); // leaves key entry
        throw;
    }
    ApplyRange();
}

std::unique_ptr<TOrvantaTable> MakeOrvantaTable(const shared::SetupContext& setup, platform::Clock& clock,
                                                const char* name, const char* index) {
    auto table = std::make_unique<TOrvantaTable>(setup, clock);
    table->SetTableName(name);
    if (index) table->SetIndexName(index);
    return table;
}

} // namespace bo
