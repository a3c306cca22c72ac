// The data set: a cursor with a state, typed fields, navigation, bookmarks, filters and the
// class library's events around every change, over any row source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/data/row_source.h"

namespace platform::data {

enum class DataSetState { Inactive, Browse, Edit, Insert, SetKey, Filter, CalcFields };

// How an edit holds its record's lock.
//   WhileEditing: Edit takes the record's lock and reads the record again; Post writes the
//                 whole record and lets go. For code that changes a record in one short step.
//   AtPost:       for an edit a person types into, which may last minutes: Edit takes no lock
//                 and keeps the record as it read it. Post takes the lock (waiting a short
//                 while for another holder), reads the record again and writes only the
//                 fields changed since Edit onto what the record holds now, so whatever
//                 another program changed meanwhile in the other fields (stock, balances,
//                 counters) stays. A field changed here that another program also changed
//                 meanwhile, to another value, stops the post: RecordChangedError names each
//                 such field with both values, nothing is written, and the data set stays in
//                 edit holding the person's values over the record as it is now, so a second
//                 Post writes what the person sees. Before the post's handlers run
//                 (BeforePost), the record is read once more without the lock, so they see
//                 what it holds now in the fields the person left alone, and a clash found
//                 then stops the post before they run.
enum class EditLocking { WhileEditing, AtPost };

const char* state_name(DataSetState state);

// What a data set tells the data sources attached to it (the class library's data events).
enum class DataEvent {
    FieldChange,     // a field of the current record was written (field given)
    RecordChange,    // the current record entered edit
    DataSetChange,   // the shown record changed as a whole (insert, post, cancel, delete)
    DataSetScroll,   // the cursor moved
    UpdateRecord,    // a post is about to happen: controls write their pending text
    UpdateState,     // the state changed
    CheckBrowseMode, // a change of record or state is coming
};

class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    virtual void data_event(DataEvent event, Field* field) = 0;
    // The data set is being destroyed; the observer must forget it.
    virtual void dataset_destroyed() = 0;
};

using Bookmark = std::optional<RowId>;

struct LocateOptions {
    bool case_insensitive = false;
    bool partial_key = false; // text values match as prefixes
};

// Single-threaded. Every operation may be called again from inside an event handler, as
// forms do (a before-insert handler that scans the table, an after-scroll handler that edits
// and posts); the data set re-reads its position after each handler.
//
// Events, in the class library's order (handlers see the data set in the state named):
//   Open     BeforeOpen, [open], AfterOpen, AfterScroll (when not empty)
//   Close    BeforeClose, [close; pending edits dropped, lock released], AfterClose
//   scroll   BeforeScroll, [move], AfterScroll (both also when already at the end)
//   Insert   BeforeInsert, BeforeScroll, [state Insert], OnNewRecord, AfterInsert, AfterScroll
//   Edit     BeforeEdit, [record lock, record read again, state Edit], AfterEdit
//   Post     UpdateRecord, BeforePost, [write, lock released, state Browse], AfterPost
//            (an AtPost edit: UpdateRecord, [the record read again: the fields not changed
//            here take what it holds now, a clash refuses the post], BeforePost, [lock,
//            read again, the changed fields written onto it, unlock, state Browse], AfterPost)
//   Cancel   BeforeCancel, [state Browse], AfterCancel, AfterScroll (only after an insert)
//   Delete   BeforeDelete, BeforeScroll, [delete], AfterDelete, AfterScroll
//
// Calculated fields (AddCalculatedField) follow the data fields. Their values live in a
// buffer of the shown record that is cleared before each calculation: OnCalcFields runs, in
// state CalcFields, after every read of a record (open, moves, refresh, post, cancel, delete)
// and, while AutoCalcFields is on, after a data field changes in edit or insert. Only
// calculated fields can be written during it. Filters, ranges, key searches, Locate and
// Lookup see the data fields only.
class DataSet {
public:
    using Event = std::function<void(DataSet&)>;
    using FilterEvent = std::function<void(DataSet&, bool& accept)>;

    explicit DataSet(std::unique_ptr<RowSource> source);
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // The component's name, used in messages ("Table1: Field 'X' not found").
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // How messages name this data set: its name, or what the subclass says (the table).
    virtual std::string describe() const;

    void Open();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    DataSetState State() const { return state_; }

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // rows actually moved, negative backwards
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return !has_row_ && state_ != DataSetState::Insert; }

    void Edit(); // on an empty data set: Insert
    EditLocking edit_locking() const { return edit_locking_; }
    void SetEditLocking(EditLocking mode) { edit_locking_ = mode; }
    void Append(); // a new record at the end
    void Insert(); // a new record before the current one
    // Virtual as in the class library, so a table class that retries them is reached from
    // every caller (data-aware controls, CheckBrowseMode, moves while editing).
    virtual void Post();
    virtual void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a modified edit, cancels an unmodified one, ends key entry
    void Refresh();         // reads the current record again
    bool Modified() const { return modified_; }
    // A movement of a number field (a balance, points, a counter) in edit or insert state: the
    // field shows its value plus `amount` (rounded to the field's decimals). In an AtPost edit
    // the post adds this edit's movements to what the record holds then, not to what Edit
    // read, so another program's movements meanwhile stay; a moved field never clashes.
    void AddToField(Field& field, double amount);
    bool CanModify() const;
    bool ReadOnly() const { return read_only_; }
    void SetReadOnly(bool on); // only while closed

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) const;
    Field& FieldByName(std::string_view name) const; // MissingFieldError naming field and data set
    Field* FindField(std::string_view name) const;   // null when absent; names without regard to case

    // A calculated field, created after the data fields at each open; only while closed.
    void AddCalculatedField(FieldDef def);
    bool AutoCalcFields() const { return auto_calc_fields_; }
    void SetAutoCalcFields(bool on) { auto_calc_fields_ = on; }

    // Rows visible through the filter (and range); RecNo: the source's own number of the
    // current row (a table's record number), else its position among visible rows; -1 in
    // insert state and 0 when empty.
    std::int64_t RecordCount();
    std::int64_t RecNo();
    void SetRecNo(std::int64_t n);

    Bookmark GetBookmark() const;
    void GotoBookmark(const Bookmark& bookmark); // DataError when the record is gone
    // GotoBookmark that puts back the Bof and Eof read at that record before: for a control
    // that walked the records on its own behalf (a grid filling its window), so a caller's
    // loop to Eof still ends.
    void ReturnTo(const Bookmark& bookmark, bool bof, bool eof);
    bool BookmarkValid(const Bookmark& bookmark);

    // Key fields "A;B" with one value each. Locate moves to the first matching visible row
    // (answers false and stays put when none); Lookup reads the result fields of that row
    // without moving (nullopt when none).
    bool Locate(std::string_view key_fields, const std::vector<FieldValue>& values,
                LocateOptions options = {});
    std::optional<std::vector<FieldValue>> Lookup(std::string_view key_fields,
                                                  const std::vector<FieldValue>& values,
                                                  std::string_view result_fields);

    // While disabled (nesting counts), data sources hear nothing; the last EnableControls
    // tells them the state (when it changed) and that the data set changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disable_count_ > 0; }

    // Filter: an xBase expression over the fields (names as fields, text compared as
    // stored); with OnFilterRecord both must accept. Applies while Filtered is set.
    const std::string& Filter() const { return filter_text_; }
    void SetFilter(std::string expression); // ExpressionError (engine) when it does not compile
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord;
    Event OnCalcFields;
    FilterEvent OnFilterRecord;

    void add_observer(DataSetObserver* observer);
    void remove_observer(DataSetObserver* observer);

    // Used by Field.
    const FieldValue& read_field(const Field& field) const;
    void write_field(Field& field, FieldValue value);

protected:
    RowSource& source() const { return *source_; }
    void check_active() const;
    void check_browse_state() const; // DataError unless in browse state
    void set_state(DataSetState state);
    void notify(DataEvent event, Field* field = nullptr);
    // Key entry for subclasses with keys: enters the key state with an empty or the kept key
    // buffer (buffer 0 for look-ups, 1 and 2 for range start and end).
    void enter_key_state(int buffer, bool keep);
    std::vector<FieldValue>& key_buffer(int buffer) { return key_buffers_[buffer]; }
    int key_buffer_index() const { return key_index_; }
    // Before a move that a subclass makes in its source (a key look-up): CheckBrowseMode and
    // BeforeScroll; after it, with found = whether the source is on the row to show (else the
    // data set goes back to `back`): the record is read and AfterScroll called; `at_end`
    // shows the found row with Eof set (a nearest search past the last key).
    void begin_move();
    void end_move(bool found, const Bookmark& back, bool at_end = false);
    // After the source's order or range changed: reads the first visible row, no events but
    // the data change to data sources.
    void reposition_first();
    void reposition_to(const Bookmark& bookmark);
    bool accept_current(); // filter check of the source's current row
    bool fetch_first();
    bool fetch_last();
    virtual void post_key(); // ends key entry (a table keeps the key for GotoKey)
    // Takes the current record's lock for a post of an AtPost edit (or its delete); raises
    // RecordLockedError when another holder keeps it. A table waits a little first.
    virtual void lock_for_post() { source_->lock_current(); }
    // Hooks around opening and closing the source (a table checks its index there).
    virtual void after_source_open() {}
    virtual void before_source_close() {}

private:
    bool fetch_next();
    void begin_insert(bool append);
    bool fetch_prior();
    void load_current();
    void clear_current();
    void calculate_fields();
    void create_fields();
    bool filter_active() const;
    void run(const Event& event);
    template <class F> void scan_rows(F&& visit);
    std::vector<Field*> field_list(std::string_view names) const;
    bool row_matches(const std::vector<Field*>& keys, const std::vector<FieldValue>& values,
                     LocateOptions options);

    std::unique_ptr<RowSource> source_;
    std::string name_;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;
    // The shown row. When the source keeps rows (RowSource::keep_image) its fields are
    // converted as they are read (`active_read_` stamps them for row `active_stamp_`), and
    // the whole row before anything writes it.
    mutable std::vector<FieldValue> active_;
    std::unique_ptr<RowImage> active_image_;
    mutable std::vector<std::uint32_t> active_read_;
    std::uint32_t active_stamp_ = 0;
    mutable bool active_deferred_ = false;
    void complete_current() const;
    std::vector<FieldDef> calculated_defs_;
    std::vector<FieldValue> calculated_; // the shown record's calculated values
    int data_field_count_ = 0;
    bool auto_calc_fields_ = true;
    // The candidate row of a filter or a search. Read field by field as the test asks
    // (`filter_read_` stamps the fields read for candidate `filter_stamp_`), unless a filter
    // expression reads it whole.
    mutable std::vector<FieldValue> filter_buffer_;
    mutable std::vector<std::uint32_t> filter_read_;
    std::uint32_t filter_stamp_ = 0;
    bool filter_lazy_ = false;
    void begin_candidate(bool whole);
    const FieldValue& candidate_value(int index) const;
    std::vector<FieldValue> key_buffers_[3];
    int key_index_ = 0;
    bool has_row_ = false;
    RowId current_row_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    EditLocking edit_locking_ = EditLocking::WhileEditing;
    // An AtPost edit: the record as Edit read it (or as the last refused post found it).
    std::vector<FieldValue> edit_original_;
    // An AtPost edit: the sum of AddToField's amounts by field (none: not moved).
    std::vector<std::optional<double>> edit_moves_;
    bool moved(std::size_t index) const;
    FieldValue moved_value(std::size_t index, const FieldValue& base) const;
    static FieldValue movement_result(const Field& field, double value);
    std::vector<RecordChangedError::Clash> merge_onto(const std::vector<FieldValue>& now,
                                                      std::vector<FieldValue>& merged) const;
    void take_unchanged(const std::vector<FieldValue>& now, bool keep_changed_from, bool tell);
    [[noreturn]] void refuse_post(const std::vector<FieldValue>& now,
                                  std::vector<RecordChangedError::Clash> clashes, bool tell);
    void catch_up_before_post();
    void post_onto_current();
    bool read_only_ = false;
    bool insert_append_ = false;
    Bookmark before_insert_;
    std::string filter_text_;
    struct FilterProgram;
    std::unique_ptr<FilterProgram> filter_program_;
    void compile_filter();
    bool filtered_ = false;
    int disable_count_ = 0;
    DataSetState disable_state_ = DataSetState::Inactive;
    std::vector<DataSetObserver*> observers_;
};

} // namespace platform::data
