// The record-lock probe and wait (see record_lock_wait.h).
#include "shared/tables/record_lock_wait.h"

#include <exception>

#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/form.h"
#include "platform/ui/record_lock_window.h"

namespace bo {

int IsRecordLocked(platform::data::Table& table, int& locked) {
    locked = 0;
    if (!table.Active() || table.IsEmpty()) return kDbiErrNoTable;
    try {
        switch (table.RecordLockState()) {
        case platform::data::Table::LockState::Free:
            return kDbiErrNone;
        case platform::data::Table::LockState::ByThisProgram:
            locked = 1;
            return kDbiErrNone;
        case platform::data::Table::LockState::ByAnother:
            locked = -1; // the lock conflict counts as success
            return kDbiErrNone;
        }
    } catch (const std::exception&) {
        return kDbiErrProbeFailed;
    }
    return kDbiErrNone;
}

std::string record_lock_detail(platform::data::Table& table) {
    std::string detail = table.TableName() + " (";
    if (table.FieldCount() < 2) {
        detail += "\"" + (table.FieldCount() > 0 ? table.Fields(0).AsString() : std::string()) + "\"";
    } else {
        detail += "\"" + table.Fields(0).AsString() + "\",\"" + table.Fields(1).AsString() + "\"";
    }
    return detail + ")";
}

bool myRecLockMessg(platform::ui::RecordLockNotice& notice, const std::string& caption,
                    const std::string& label, const std::string& detail) {
    return notice.Show(caption, label, detail);
}

void myRecLockMessg_Close(platform::ui::RecordLockNotice& notice) {
    notice.Close();
}

RecordLockWait::RecordLockWait()
    : clock_(&platform::system_clock()), pump_(platform::ui::pump_events),
      own_notice_(std::make_unique<platform::ui::RecordLockNotice>()), notice_(own_notice_.get()) {}

RecordLockWait::RecordLockWait(platform::Clock& clock, Pump pump, platform::ui::RecordLockNotice& notice)
    : clock_(&clock), pump_(std::move(pump)), notice_(&notice) {}

RecordLockWait::~RecordLockWait() = default;

void RecordLockWait::ProcessMessages() {
    if (pump_) pump_(0);
}

bool RecordLockWait::Table_RecLocked(platform::data::DataSet& dataset) {
    auto* table = dynamic_cast<platform::data::Table*>(&dataset);
    if (!table) return false;
    // The tick counter is 64 bits wide, so the deadline never wraps (the old wrap-around
    // guard has nothing to guard here).
    bool still_locked = false;
    bool shown = false;
    auto free_now = [&] {
        int locked = 0;
        if (IsRecordLocked(*table, locked) != kDbiErrNone || locked == 0) {
            still_locked = false;
            return true;
        }
        still_locked = true;
        if (!shown) {
            shown = true;
            myRecLockMessg(*notice_, "Waiting", "Record already locked", record_lock_detail(*table));
        }
        return false;
    };
    {
        const platform::ui::WindowWaitScope keep_open(window_);
        platform::ui::wait_until(*clock_, kWaitMs, free_now, poll_ms, pump_);
    }
    if (shown) myRecLockMessg_Close(*notice_);
    return still_locked;
}

} // namespace bo
