// The named-field accessor base of the back office: binds field names to slots once per open,
// answers the always-null field for fields the table lacks, and gives key searches, ranges,
// safe switches into append, edit and browse state and the record-lock wait before an edit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/tables/null_field.h"
#include "shared/tables/tablefields_routines.h"

namespace platform::data {
class DataSet;
class Field;
class Table;
} // namespace platform::data
namespace shared {
class TStoreTag;
}

namespace bo {

class RecordLockWait;
class RecordWalkProgress;

// The callback of a record walk: (owner, data set, continue flag). The flag is true on entry;
// a callback that clears it moves the cursor itself (a delete does).
using RecordWalkCallback = std::function<void(void* owner, platform::data::DataSet& dataset, bool& do_next)>;

// One entry of a form's "search by" list: the entry's text is the index name, the field is
// the one to show and search.
struct TActiveIndObj {
    TActiveIndObj(std::string index_name, platform::data::Field* field)
        : IndexName(std::move(index_name)), Field(field) {}
    std::string IndexName;
    platform::data::Field* Field; // not owned
};

// How a look-up (TBaseTablefields::look_up) treats the index of the table it searches.
struct LookupIndex {
    std::string_view name;   // the index to search on; empty: the one selected
    bool switch_back = true; // select the noted index again afterwards
    bool reopening = false;  // when selecting raises: close the table, select, open it again
};

// Subclasses: one per table. Each declares an `int <FIELD>_ind = -1` slot per field it knows
// (in the order of its field list), registers it with add_slot() in its constructor, and
// gives one accessor per field answering Basefields(<FIELD>_ind). FillFlds binds every
// registered slot by name when the binding must be redone; a subclass that overrides FillFlds
// calls the base first, as the base's answer and binding come from there.
//
// The data set, the searched table and the wait are not owned; they must outlive the
// accessor (a form owns all of them).
class TBaseTablefields {
public:
    // `wait`: the program's record-lock wait; when null the accessor makes one of its own on
    // the real clock and the desktop event pump.
    TBaseTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                     RecordLockWait* wait = nullptr);
    virtual ~TBaseTablefields();
    TBaseTablefields(const TBaseTablefields&) = delete;
    TBaseTablefields& operator=(const TBaseTablefields&) = delete;

    // Whether the caller must (re)bind the slots: no data set: false; slots valid and the
    // data set open: false; data set closed: the slots become invalid, true only when they
    // were invalid already (binding then gives -1 everywhere); open with invalid slots: they
    // become valid, true. The base binds the registered slots whenever it answers true;
    // subclasses answer _Active after it.
    virtual bool FillFlds();
    // Writes the key value into the key field when the searched table is in insert or
    // key-entry state (subclasses with compound keys write their further key fields too).
    virtual void AssignKeyFields();
    // Key entry: writes the key value and answers true; otherwise whether the key field's
    // text equals the key value.
    virtual bool AssignNearestFields();
    // Key entry (range start or end): writes the key value and answers true; otherwise moves
    // to the first record and answers whether there is one whose key field reads the value.
    virtual bool AssignRangeFields(bool is_end);

    // Whether a record with the key exists in the searched table (the data set when none is
    // set and it is a table). A closed table is opened for the search and closed again. The
    // suite's and the standard exceptions answer false; anything else is raised.
    bool CODE_Exists(const std::string& value);
    bool _CODE_Exists(const std::string& value);
    // Limits the data set to the records whose key is the value (a table: a range from
    // AssignRangeFields(false) to AssignRangeFields(true)) and answers whether its first
    // record carries it. A closed data set is opened for it and closed again. Any error of the
    // data set (the suite's errors) answers false; a programming error is raised.
    bool Select_Range(const std::string& value);
    bool _Select_Range(const std::string& value);

    // Safe state switches of the data set (a table, open, writable, else false). The table's
    // refusals (the suite's errors) are swallowed; each answers whether the data set is in the
    // wanted state afterwards.
    bool CheckAppendMode();
    bool CheckEditMode(); // waits on a locked record first (Table_RecLocked)
    bool CheckBrowseMode();

    // The record walk: visits what the data set shows (its filter and range) from the first
    // record to the end, calling the callback once per record and moving on only when the
    // callback left its flag set. `dataset` null: the accessor's own data set. Answers false,
    // calling nothing, when there is no data set or it is closed; else true at the end. An
    // exception raised by the callback (or by a move) ends the walk where it happened and
    // reaches the caller unchanged; a caller that goes on past one record's failure catches
    // it inside its callback. The progress observer, when given, hears the end on every way
    // out. The walk takes no locks and pumps no events.
    bool do_Loop_Records(platform::data::DataSet* dataset, const RecordWalkCallback& callback, void* owner,
                         RecordWalkProgress* progress = nullptr);

    // The record-lock wait on a data set (true: still locked when the wait ended).
    bool Table_RecLocked(platform::data::DataSet& dataset);

    // -1 when the data set is closed or lacks the field, else the field's index.
    int BasefieldIndex(const std::string& name) const;
    // The field of a slot (FillFlds first): the null field for invalid slots or a slot < 0.
    // The slot is read after FillFlds, so the first accessor call after an open binds and
    // answers the field at once.
    platform::data::Field& Basefields(const int& slot);
    // Forget the binding (the index or the table changed) and bind again.
    void IndexChange();
    // The field names of the registered slots, in registration order, and the field a slot
    // of that name is bound to (FillFlds first; the null field when the table lacks it or no
    // slot has the name).
    std::vector<std::string> SlotNames() const;
    platform::data::Field& SlotField(std::string_view name);

    bool _Active = false;
    TNullfield Nullfield;
    shared::TStoreTag* Storetag = nullptr; // set by the owner when wanted; never by the base
    platform::data::DataSet* Table;
    platform::data::Table* Search_Table;
    platform::data::Field* KeyField_0 = nullptr;
    std::string KeyValue_0;
    std::int32_t Tag = 0;
    void* Object_ = nullptr;

protected:
    // Registers a slot for FillFlds to bind by field name.
    void add_slot(int& slot, std::string field_name);
    // The key field when it is still a live field of `dataset` (fields go away when a data
    // set closes), else null.
    platform::data::Field* live_key_field(platform::data::DataSet& dataset) const;
    RecordLockWait& lock_wait();
    // A key look-up in a table shared with a form: opens the table when it is closed (only
    // when `open_closed`; otherwise a closed table is not searched and the answer is false),
    // selects the index when another is selected (names compared without regard to case),
    // answers what `seek` answers, then selects the noted index again and closes the table when
    // it opened it. The key field is forgotten when it was a field of a table closed here.
    // Errors of the table and of `seek` reach the caller, the table closed again first when the
    // look-up opened it (the noted index is then not put back).
    bool look_up(platform::data::Table& table, const LookupIndex& index, const std::function<bool()>& seek,
                 bool open_closed = true);
    // The high value of the searched table's collation (else the data set's, when it is a
    // table) for the text part of a compound range end (GetHighSortValue); the collation is
    // remembered by the accessor for calls while no table is open.
    std::string HighSortValue();

private:
    struct Slot {
        int* slot;
        std::string name;
    };
    std::vector<Slot> slots_;
    RecordLockWait* wait_;
    std::unique_ptr<RecordLockWait> own_wait_;
    CollationMemory collation_;
};

} // namespace bo
