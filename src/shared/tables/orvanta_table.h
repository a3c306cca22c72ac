// The back office's table base: a table over the store's data directory whose state changes
// are retried, with the small helpers every per-table class shares (paths, times kept as
// "hhnnss" text, upper-case entry, copying a record).
#pragma once

#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/time/datetime.h"

namespace platform {
class Clock;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class RecordLockWait;

// Tries op up to `tries` times in a row, with no pause. A failure of the suite's exception
// family (platform::Error and the standard exceptions) is swallowed and tried again, except
// on the last try, where it reaches the caller; anything else passes straight through, and
// so does a post refused because another program changed the record meanwhile (a second try
// would write over that change without anyone having seen it).
template <class Op> void retry_operation(int tries, Op&& op) {
    if (tries < 1) tries = 1;
    for (int attempt = 1;; ++attempt) {
        try {
            op();
            return;
        } catch (const platform::data::RecordChangedError&) {
            throw;
        } catch (const std::exception&) {
            if (attempt >= tries) throw;
        }
    }
}

// Created closed, without an owner; DatabaseName is the set-up's data directory (the set-up
// and the clock are kept by reference and must outlive the table). The
// retried operations hide the data set's own of the same names: code that holds the table
// as a TOrvantaTable (or a per-table class) gets the retries. The post of an edit that locks
// at its post is tried once: it waits for the record's lock itself.
class TOrvantaTable : public platform::data::Table {
public:
    TOrvantaTable(const shared::SetupContext& setup, platform::Clock& clock);
    ~TOrvantaTable() override;

    int Retries = 5;
    void SetDefaultRetries() { Retries = 5; }

    void Edit();
    void Append();
    void Post() override;
    void Cancel() override;
    void CheckBrowseMode();

    // For a table a person edits in a form: Edit takes no lock and keeps the record as read
    // (EditLocking::AtPost); Save (Post) takes the record's lock, reads it again and writes
    // the fields changed. With `wait`, the save first waits on it while another program holds
    // the lock, showing the program's "Record already locked" window (RecordLockWait, at most
    // 30 s on the clock) before anything of the post runs, and a lock still held then refuses
    // the save (RecordLockedError, the edit stays); the table's own short wait
    // (PostLockWaitMs) covers the moment between a release and the lock. The wait must
    // outlive the table or be taken back with LockAtPost(nullptr).
    void LockAtPost(RecordLockWait* wait = nullptr);
    RecordLockWait* PostLockWait() const { return post_lock_wait_; }

    // Open the table when it is closed (two names, one behaviour).
    void EnsureActive();
    void EnsureOpen() { EnsureActive(); }

    // The field of that name; MissingFieldError naming field and table when absent.
    platform::data::Field& Field(std::string_view name) const { return FieldByName(name); }

    // DatabaseName + "\" + TableName.
    std::string FullPathToTable() const;
    // True when open; otherwise whether the file at FullPathToTable exists.
    bool TableExists() const;
    // For each field of this table, the value of the source's field of the same name; a field
    // the source lacks, or whose value cannot be assigned, is skipped.
    void CopyAllFieldsFrom(const platform::data::DataSet& source);

    // A time of day from "hhmm" or "hhmmss" text: under 4 characters 0; a part that is not a
    // number counts 0; hours above 23 or minutes or seconds above 59 raise platform::Error.
    static platform::TDateTime NormalizeHhMmSs(std::string_view text);
    static platform::TDateTime NormalizeMinutes(double minutes) { return minutes / 1440.0; }
    static platform::TDateTime OvNormalizeDateTime(platform::TDateTime date, std::string_view time_text);
    // Set-text handler: a string field stores the upper-case text; other fields store nothing.
    static void SetTextForceUpperCase(platform::data::Field& field, std::string_view text);

    // Now as the "hhnnss" text the tables keep times in.
    std::string now_hhnnss() const;
    platform::Clock& clock() const { return clock_; }

protected:
    struct KeyValue {
        std::string_view field;
        platform::data::FieldValue value;
    };
    // Opens when closed, selects the index, assigns the key fields in key entry and goes to
    // the key: whether the exact key was found (the table stays there).
    bool find_by_key(std::string_view index, std::initializer_list<KeyValue> keys);
    // find_by_key on one text field; when the keyed search raises a data error (no such
    // index, say), a scan in natural order from the first row for the row whose field text
    // equals the value exactly. Errors of the scan reach the caller.
    bool find_by_key_or_scan(std::string_view index, std::string_view field, std::string_view value);
    // Opens when closed, selects the index (only when `always` or it differs, without regard
    // to case), sets the range from start to end and applies it.
    void set_range_by(std::string_view index, std::initializer_list<KeyValue> start,
                      std::initializer_list<KeyValue> end, bool always = true);

    platform::Clock& clock_;
    const shared::SetupContext& setup_;

private:
    // Whether the current state is an edit whose post takes its lock itself.
    bool editing_at_post() const;
    RecordLockWait* post_lock_wait_ = nullptr;
};

// A closed table of that file in the set-up's data directory, on the index `index` (null: none
// chosen).
std::unique_ptr<TOrvantaTable> MakeOrvantaTable(const shared::SetupContext& setup, platform::Clock& clock,
                                                const char* name, const char* index);

} // namespace bo
