// The named-field accessor base (see tablefields.h).
#include "shared/tables/tablefields.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/record_walk_progress.h"

namespace bo {

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::Field;

TBaseTablefields::TBaseTablefields(DataSet* table, platform::data::Table* search_table, RecordLockWait* wait)
    : Table(table), Search_Table(search_table), wait_(wait) {}

TBaseTablefields::~TBaseTablefields() = default;

// Keeps the address of the caller's int, which FillFlds writes through later, so the slot must
// stay in place as long as the accessor lives. Until the first binding it reads -1.
void TBaseTablefields::add_slot(int& slot, std::string field_name) {
    slot = -1;
    slots_.push_back({&slot, std::move(field_name)});
}

// A wait handed to the constructor wins. Otherwise one is made at the first need and kept, so
// later calls share the same object.
RecordLockWait& TBaseTablefields::lock_wait() {
    if (wait_) return *wait_;
    if (!own_wait_) own_wait_ = std::make_unique<RecordLockWait>();
    return *own_wait_;
}

std::string TBaseTablefields::HighSortValue() {
    const platform::data::Table* table = Search_Table;
    // An open searched table comes first, then the data set if it is an open table. With neither,
    // null is passed on and the remembered collation has to serve.
    if (!table || !table->Active()) table = dynamic_cast<platform::data::Table*>(Table);
    if (table && !table->Active()) table = nullptr;
    std::string out;
    GetHighSortValue(table, out, collation_);
    return out;
}

bool TBaseTablefields::FillFlds() {
    if (!Table) return false;
    bool rebind = false;
    // The first call after a close only clears _Active and leaves the old numbers in the slots; a
    // second call while closed answers true and sets them to -1. Only the state at each call is
    // compared, so a close and reopen between two calls goes unnoticed unless IndexChange is
    // called.
    if (!Table->Active()) {
        rebind = !_Active;
        _Active = false;
    } else if (!_Active) {
        _Active = true;
        rebind = true;
    }
    if (rebind)
        for (Slot& s : slots_)
            *s.slot = BasefieldIndex(s.name);
    return rebind;
}

int TBaseTablefields::BasefieldIndex(const std::string& name) const {
    if (!Table || !Table->Active()) return -1;
    Field* f = Table->FindField(name);
    return f ? f->Index() : -1;
}

Field& TBaseTablefields::Basefields(const int& slot) {
    FillFlds();
    // The _Active test matters because slots can still hold the previous open's numbers after a
    // close. The upper bound turns away a number beyond the fields the table has now.
    if (!_Active || slot < 0 || slot >= Table->FieldCount()) return Nullfield;
    return Table->Fields(slot);
}

std::vector<std::string> TBaseTablefields::SlotNames() const {
    std::vector<std::string> names;
    names.reserve(slots_.size());
    for (const Slot& s : slots_)
        names.push_back(s.name);
    return names;
}

Field& TBaseTablefields::SlotField(std::string_view name) {
    FillFlds();
    // Names are compared exactly, including case, and the first registered slot of a name answers.
    // Basefields does the range checks on the number.
    for (const Slot& s : slots_)
        if (s.name == name) return Basefields(*s.slot);
    return Nullfield;
}

void TBaseTablefields::IndexChange() {
    // Clearing the flag makes FillFlds see invalid slots, so an open table is bound anew and a
    // closed one gets -1 in every slot.
    _Active = false;
    FillFlds();
}

Field* TBaseTablefields::live_key_field(DataSet& dataset) const {
    if (!KeyField_0 || !dataset.Active()) return nullptr;
    // Compares addresses only and does not follow KeyField_0, which may point to a field that went
    // away when its table closed.
    for (int i = 0; i < dataset.FieldCount(); ++i)
        if (&dataset.Fields(i) == KeyField_0) return KeyField_0;
    return nullptr;
}

// ---- keys and ranges ----

namespace {

void select_index(platform::data::Table& t, std::string_view name, bool reopening) {
    if (!reopening) {
        t.SetIndexName(name);
        return;
    }
    // The switch is first tried on the table as it stands, and the close and reopen happen only
    // after a refusal. An error from the second attempt goes to the caller.
    try {
        t.SetIndexName(name);
    } catch (const platform::Error&) {
        // The table refused the switch in its present state: select it while closed.
        const bool was_open = t.Active();
        t.Close();
        t.SetIndexName(name);
        if (was_open) t.Open();
    }
}

} // namespace

bool TBaseTablefields::look_up(platform::data::Table& table, const LookupIndex& index,
                               const std::function<bool()>& seek, bool open_closed) {
    const bool was_open = table.Active();
    if (!was_open && !open_closed) return false;
    auto close_opened = [&] {
        if (was_open) return;
        // Must come before the Close: live_key_field answers null for a closed table, so
        // afterwards the stale pointer would no longer be recognised and would be kept.
        if (live_key_field(table)) KeyField_0 = nullptr;
        try {
            table.Close();
        } catch (const platform::Error&) {
            // The table was only read for the look-up: its answer (or its error) stands.
        }
    };
    bool found = false;
    try {
        if (!was_open) table.Open();
        // Read after the open, so it is the index the open table really has. With "BYNAME" noted
        // and "BYCODE" wanted, the search runs on BYCODE and BYNAME is selected again below.
        const std::string noted = table.IndexName();
        if (!index.name.empty() && !platform::same_text(noted, index.name))
            select_index(table, index.name, index.reopening);
        found = seek();
        // Compares the index selected now, not the one asked for, so a switch made inside seek is
        // undone as well.
        if (index.switch_back && !platform::same_text(table.IndexName(), noted))
            select_index(table, noted, index.reopening);
    } catch (...) {
        close_opened();
        throw;
    }
    close_opened();
    return found;
}

void TBaseTablefields::AssignKeyFields() {
    if (!Search_Table || !KeyField_0) return;
    // In other states nothing is written, so a browsed or edited row keeps its key. KeyField_0 and
    // KeyValue_0 must be set beforehand.
    DataSetState s = Search_Table->State();
    if (s == DataSetState::Insert || s == DataSetState::SetKey) KeyField_0->SetAsString(KeyValue_0);
}

bool TBaseTablefields::AssignNearestFields() {
    if (!Table || !KeyField_0) return false;
    if (Table->State() == DataSetState::SetKey) {
        KeyField_0->SetAsString(KeyValue_0);
        return true;
    }
    return KeyField_0->AsString() == KeyValue_0;
}

// The base writes the same value for both ends, which limits the range to one key; is_end matters
// to overrides whose ends differ. Outside key entry the call moves the cursor to the first record.
bool TBaseTablefields::AssignRangeFields(bool /*is_end*/) {
    if (!Table || !KeyField_0) return false;
    if (Table->State() == DataSetState::SetKey) {
        KeyField_0->SetAsString(KeyValue_0);
        return true;
    }
    Table->First();
    return !Table->IsEmpty() && KeyField_0->AsString() == KeyValue_0;
}

bool TBaseTablefields::CODE_Exists(const std::string& value) {
    return _CODE_Exists(value);
}

bool TBaseTablefields::_CODE_Exists(const std::string& value) {
    // The choice is stored, so later calls go on searching this table even if Table is changed.
    if (!Search_Table) Search_Table = dynamic_cast<platform::data::Table*>(Table);
    if (!Search_Table) return false;
    platform::data::Table& search = *Search_Table;
    bool opened_here = false;
    bool found = false;
    try {
        if (!search.Active()) {
            search.Open();
            opened_here = true;
        }
        KeyValue_0 = value;
        KeyField_0 = live_key_field(search);
        // Without a live key field the first field of the table is taken as the key.
        if (!KeyField_0 && search.FieldCount() > 0) KeyField_0 = &search.Fields(0);
        // SetKey has to precede AssignKeyFields, which writes the value only in insert or
        // key-entry state.
        search.SetKey();
        AssignKeyFields();
        found = search.GotoKey();
    } catch (const std::exception&) {
        found = false;
    }
    // True only after Open succeeded, so a table the caller had open stays open and a failed open
    // is not followed by a close.
    if (opened_here) {
        try {
            search.Close();
        } catch (const platform::Error&) {
            // The table was only read for the search: the answer stands.
        }
        KeyField_0 = nullptr; // it went away with the table's fields
    }
    return found;
}

bool TBaseTablefields::Select_Range(const std::string& value) {
    return _Select_Range(value);
}

bool TBaseTablefields::_Select_Range(const std::string& value) {
    if (!Table) return false;
    DataSet& data = *Table;
    bool opened_here = false;
    bool answer = false;
    try {
        if (!data.Active()) {
            data.Open();
            opened_here = true;
        }
        KeyValue_0 = value;
        KeyField_0 = live_key_field(data);
        if (!KeyField_0 && data.FieldCount() > 0) KeyField_0 = &data.Fields(0);
        if (auto* table = dynamic_cast<platform::data::Table*>(&data)) {
            // AssignRangeFields serves twice as a writer here, once for each bound, and once more
            // after ApplyRange as the test. For "A17" both bounds become A17, and the answer is
            // true if the first record left reads A17. A data set that is not a table gets no
            // range, just the first-record test.
            table->SetRangeStart();
            AssignRangeFields(false);
            table->SetRangeEnd();
            AssignRangeFields(true);
            table->ApplyRange();
        }
        answer = AssignRangeFields(false);
    } catch (const platform::Error&) {
        answer = false; // a data set that cannot be opened or ranged holds no such record
    }
    if (opened_here) {
        try {
            data.Close();
        } catch (const platform::Error&) {
            // The data set was only read for the range: the answer stands.
        }
        KeyField_0 = nullptr;
    }
    return answer;
}

// ---- state switches ----

namespace {

// The guards every switch shares: a table, open and writable.
platform::data::Table* writable_table(DataSet* data) {
    auto* table = dynamic_cast<platform::data::Table*>(data);
    if (!table || !table->Active() || !table->CanModify()) return nullptr;
    return table;
}

bool editing(const DataSet& data) {
    return data.State() == DataSetState::Edit || data.State() == DataSetState::Insert;
}

} // namespace

bool TBaseTablefields::CheckAppendMode() {
    platform::data::Table* table = writable_table(Table);
    if (!table) return false;
    // A row already being inserted is kept, so repeated calls do not add further rows.
    if (table->State() == DataSetState::Insert) return true;
    // A pending row is posted before a new one is begun. If the post is refused, the answer is
    // false and Append is not tried.
    if (table->State() != DataSetState::Browse) {
        try {
            table->Post();
        } catch (const platform::Error&) {
            return false;
        }
    }
    try {
        table->Append();
    } catch (const platform::Error&) {
        // The table refused a new row: the answer below says so.
    }
    return editing(*table);
}

bool TBaseTablefields::CheckEditMode() {
    platform::data::Table* table = writable_table(Table);
    if (!table) return false;
    if (editing(*table)) return true;
    try {
        if (table->State() != DataSetState::Browse) table->Post();
        // The wait's answer is not used: if the record is still locked, Edit is tried anyway and
        // the state afterwards decides the result.
        Table_RecLocked(*table);
        lock_wait().ProcessMessages();
        table->Edit();
    } catch (const platform::Error&) {
        // The row could not be posted or taken for editing (still locked, say): the answer
        // below says so.
    }
    return editing(*table);
}

bool TBaseTablefields::CheckBrowseMode() {
    platform::data::Table* table = writable_table(Table);
    if (!table) return false;
    if (table->State() == DataSetState::Browse) return true;
    try {
        table->Post();
    } catch (const platform::Error&) {
        // The row was refused (a key violation, a lock): it stays pending and the answer says so.
    }
    return table->State() == DataSetState::Browse;
}

bool TBaseTablefields::do_Loop_Records(DataSet* dataset, const RecordWalkCallback& callback, void* owner,
                                       RecordWalkProgress* progress) {
    if (!dataset) dataset = Table;
    if (!dataset || !dataset->Active()) return false;
    if (progress) progress->started();
    int count = 0;
    try {
        dataset->First();
        while (!dataset->Eof()) {
            // Set anew for each record, so a callback that clears it affects one step only. If it
            // deletes the second of three records and clears the flag, Next is skipped once, and
            // count still reaches 3 because it counts callbacks.
            bool do_next = true;
            callback(owner, *dataset, do_next);
            ++count;
            if (progress) progress->record_done(count);
            if (do_next) dataset->Next();
        }
    } catch (...) {
        // The display comes down before the error goes on; its own failure must not replace
        // the error the caller is to see.
        if (progress) try {
                progress->ended(false);
            } catch (...) {
            }
        throw;
    }
    // Outside the try block, so an error raised by this call does not lead to a second ended call
    // with false.
    if (progress) progress->ended(true);
    return true;
}

bool TBaseTablefields::Table_RecLocked(DataSet& dataset) {
    return lock_wait().Table_RecLocked(dataset);
}

} // namespace bo
