// The record-lock wait of the back office: before a short change of a record, or the save of
// a person's edit (TOrvantaTable::LockAtPost), wait at most 30 seconds (on the injectable
// clock) while another user holds its lock, showing the small "Record already locked" window
// meanwhile and keeping the interface live.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Table;
} // namespace platform::data
namespace platform::ui {
class Form;
class RecordLockNotice;
} // namespace platform::ui

namespace bo {

// Engine result codes of the lock probe (the database engine's numbers).
inline constexpr int kDbiErrNone = 0;
inline constexpr int kDbiErrLocked = 0x2801;        // record locked by another user
inline constexpr int kDbiErrAlreadyLocked = 0x2807; // already locked
inline constexpr int kDbiErrNoTable = 0x2101;       // no table cursor to ask (not a table, closed)
inline constexpr int kDbiErrProbeFailed = 0x2102;   // the probe itself failed

// Asks who holds the lock of the table's current record. Answers an engine result code and
// sets `locked`: 0 free, 1 held by this program (through this or another open of the
// table), -1 held by another program; the lock conflicts count as success (0). A closed
// table, or one without a current record, answers a non-zero code. Takes no lock.
int IsRecordLocked(platform::data::Table& table, int& locked);

// The detail line of the window: the table name, a blank and, in parentheses, the first
// field's value in double quotes (fewer than two fields) or the first two values, each in
// double quotes, separated by a comma: ITEMS ("B","date").
std::string record_lock_detail(platform::data::Table& table);

// The window's own routines under their design names: show (creating the window when there
// is none; false when that failed) and close.
bool myRecLockMessg(platform::ui::RecordLockNotice& notice, const std::string& caption,
                    const std::string& label, const std::string& detail);
void myRecLockMessg_Close(platform::ui::RecordLockNotice& notice);

// What the wait needs from the program: its clock, its event pump and the program's one
// record-lock window. Lives as long as the program (or the test) that made it.
class RecordLockWait {
public:
    using Pump = std::function<void(int max_ms)>;

    // The real clock, the desktop event pump and a window holder of its own.
    RecordLockWait();
    RecordLockWait(platform::Clock& clock, Pump pump, platform::ui::RecordLockNotice& notice);
    ~RecordLockWait();
    RecordLockWait(const RecordLockWait&) = delete;
    RecordLockWait& operator=(const RecordLockWait&) = delete;

    // The wait (Table_RecLocked): polls the lock of the data set's current record every
    // poll_ms until it is free or 30000 ms have passed on the clock, pumping events between
    // polls. The first poll that finds the record locked (by another program, or by this
    // program through another open) shows the window: caption "Waiting", label "Record
    // already locked", the detail above; it is closed when the wait ends. Answers true when
    // the record is still locked at the end. A data set that is no table, or a probe that
    // fails, ends the wait at once with false.
    bool Table_RecLocked(platform::data::DataSet& dataset);

    // The window whose handlers wait here: it stays open while a wait runs (a close asked
    // meanwhile is made after it). Without one, the window holding the focus when the wait
    // begins.
    void SetWindow(platform::ui::Form* window) { window_ = window; }

    // Processes pending events once (what the caller does after the wait).
    void ProcessMessages();

    platform::Clock& clock() const { return *clock_; }
    platform::ui::RecordLockNotice& notice() const { return *notice_; }

    static constexpr int kWaitMs = 30000;
    int poll_ms = 50;

private:
    platform::Clock* clock_;
    Pump pump_;
    std::unique_ptr<platform::ui::RecordLockNotice> own_notice_;
    platform::ui::RecordLockNotice* notice_;
    platform::ui::Form* window_ = nullptr;
};

} // namespace bo
