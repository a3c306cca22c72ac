// The data set's states, navigation, filters, bookmarks and events over a row source.
#include "platform/data/dataset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/data/data_errors.h"
#include "platform/data/field_record.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/xbase/expr.h"

namespace platform::data {

const char* state_name(DataSetState state) {
    switch (state) {
    case DataSetState::Inactive:
        return "Inactive";
    case DataSetState::Browse:
        return "Browse";
    case DataSetState::Edit:
        return "Edit";
    case DataSetState::Insert:
        return "Insert";
    case DataSetState::SetKey:
        return "SetKey";
    case DataSetState::Filter:
        return "Filter";
    case DataSetState::CalcFields:
        return "CalcFields";
    }
    return "Unknown";
}

// The filter expression compiled against the fields, reading the record being filtered.
struct DataSet::FilterProgram {
    FieldRecord record;
    xbase::Expression expression;
    explicit FilterProgram(std::vector<FieldDef> defs) : record(std::move(defs)) {}
};

DataSet::DataSet(std::unique_ptr<RowSource> source) : source_(std::move(source)) {}

DataSet::~DataSet() {
    if (Active()) {
        try {
            if (state_ == DataSetState::Edit) source_->unlock_current();
            before_source_close();
            source_->close();
        } catch (...) {
            // A destructor must not throw and has no one to tell; a caller that must know
            // closes the data set itself first.
        }
    }
    state_ = DataSetState::Inactive;
    auto observers = observers_;
    for (DataSetObserver* o : observers)
        o->dataset_destroyed();
}

std::string DataSet::describe() const {
    return name_.empty() ? std::string("Data set") : name_;
}

void DataSet::run(const Event& event) {
    if (event) event(*this);
}

void DataSet::add_observer(DataSetObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void DataSet::remove_observer(DataSetObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void DataSet::notify(DataEvent event, Field* field) {
    if (disable_count_ > 0) return;
    auto copy = observers_; // a handler may detach its data source
    for (DataSetObserver* o : copy)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->data_event(event, field);
}

void DataSet::set_state(DataSetState state) {
    if (state_ == state) return;
    state_ = state;
    modified_ = false;
    notify(DataEvent::UpdateState);
}

void DataSet::check_active() const {
    if (!Active()) throw DataError(describe() + ": cannot perform this operation on a closed dataset");
}

void DataSet::check_browse_state() const {
    check_active();
    if (state_ != DataSetState::Browse)
        throw DataError(describe() + ": dataset not in browse mode (it is in " + state_name(state_) +
                        " state)");
}

bool DataSet::CanModify() const {
    return !read_only_ && !source_->read_only();
}

void DataSet::SetReadOnly(bool on) {
    if (Active()) throw DataError(describe() + ": cannot change ReadOnly on an open dataset");
    read_only_ = on;
}

// ---- open and close ----

void DataSet::create_fields() {
    fields_.clear();
    std::vector<FieldDef> defs = source_->field_defs();
    for (std::size_t i = 0; i < defs.size(); ++i)
        fields_.push_back(std::make_unique<Field>(*this, static_cast<int>(i), defs[i]));
    data_field_count_ = static_cast<int>(defs.size());
    for (const FieldDef& def : calculated_defs_)
        fields_.push_back(std::make_unique<Field>(*this, static_cast<int>(fields_.size()), def, true));
    active_.assign(defs.size(), std::monostate{});
    active_read_.assign(defs.size(), 0);
    active_stamp_ = 0;
    active_deferred_ = false;
    active_image_.reset();
    calculated_.assign(calculated_defs_.size(), std::monostate{});
    filter_buffer_.assign(defs.size(), std::monostate{});
    filter_read_.assign(defs.size(), 0);
    filter_stamp_ = 0;
    filter_lazy_ = false;
    for (auto& k : key_buffers_)
        k.assign(defs.size(), std::monostate{});
}

void DataSet::AddCalculatedField(FieldDef def) {
    if (Active())
        throw DataError(describe() + ": cannot add the calculated field '" + def.name +
                        "' to an open dataset");
    calculated_defs_.push_back(std::move(def));
}

// Runs OnCalcFields for the shown record, over a cleared buffer, in state CalcFields (no
// state event, as the class library).
void DataSet::calculate_fields() {
    std::fill(calculated_.begin(), calculated_.end(), FieldValue{});
    if (!OnCalcFields) return;
    DataSetState saved = state_;
    state_ = DataSetState::CalcFields;
    try {
        OnCalcFields(*this);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

void DataSet::compile_filter() {
    filter_program_.reset();
    if (filter_text_.empty() || fields_.empty()) return;
    std::vector<FieldDef> defs;
    for (auto& f : fields_)
        if (!f->Calculated())
            defs.push_back(FieldDef{f->FieldName(), f->DataType(), f->Size(), f->Precision(), false});
    auto program = std::make_unique<FilterProgram>(std::move(defs));
    program->expression = xbase::Expression::compile(filter_text_, program->record);
    filter_program_ = std::move(program);
}

void DataSet::Open() {
    if (Active()) return;
    run(BeforeOpen);
    source_->open();
    try {
        create_fields();
        compile_filter();
        after_source_open();
    } catch (...) {
        fields_.clear();
        source_->close();
        throw;
    }
    // The first record is read before the state turns to browse, so links that come alive
    // with the new state show it at once.
    has_row_ = fetch_first();
    load_current();
    bof_ = true;
    eof_ = !has_row_;
    set_state(DataSetState::Browse);
    run(AfterOpen);
    if (has_row_) run(AfterScroll);
}

void DataSet::Close() {
    if (!Active()) return;
    run(BeforeClose);
    if (state_ == DataSetState::Edit) source_->unlock_current();
    set_state(DataSetState::Inactive);
    try {
        before_source_close();
        source_->close();
    } catch (...) {
        fields_.clear();
        active_deferred_ = false;
        active_image_.reset();
        has_row_ = false;
        throw;
    }
    fields_.clear();
    filter_program_.reset();
    active_deferred_ = false;
    active_image_.reset(); // it reads through the closed source
    has_row_ = false;
    bof_ = eof_ = true;
    run(AfterClose);
}

// ---- filters and stepping ----

bool DataSet::filter_active() const {
    return filtered_ && (filter_program_ || OnFilterRecord);
}

void DataSet::begin_candidate(bool whole) {
    filter_lazy_ = !whole;
    if (whole) {
        source_->read(filter_buffer_);
        return;
    }
    if (++filter_stamp_ == 0) { // wrapped: no stamp may look current
        std::fill(filter_read_.begin(), filter_read_.end(), 0);
        filter_stamp_ = 1;
    }
}

const FieldValue& DataSet::candidate_value(int index) const {
    const auto i = static_cast<std::size_t>(index);
    if (filter_lazy_ && filter_read_[i] != filter_stamp_) {
        filter_buffer_[i] = source_->read_one(index);
        filter_read_[i] = filter_stamp_;
    }
    return filter_buffer_[i];
}

bool DataSet::accept_current() {
    if (!filter_active()) return true;
    // A filter expression reads its buffer directly; an OnFilterRecord handler only the
    // fields it asks for.
    begin_candidate(filter_program_ != nullptr);
    DataSetState saved = state_;
    state_ = DataSetState::Filter; // fields read the candidate; no event, as the class library
    bool accept = true;
    try {
        if (filter_program_) {
            filter_program_->record.bind(&filter_buffer_);
            accept = filter_program_->expression.evaluate_logical(filter_program_->record);
        }
        if (accept && OnFilterRecord) OnFilterRecord(*this, accept);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
    return accept;
}

bool DataSet::fetch_first() {
    if (!source_->first()) return false;
    while (!accept_current())
        if (!source_->next()) return false;
    return true;
}

bool DataSet::fetch_last() {
    if (!source_->last()) return false;
    while (!accept_current())
        if (!source_->prior()) return false;
    return true;
}

// From the current (shown) row to the next visible one; when there is none the source goes
// back to the shown row.
bool DataSet::fetch_next() {
    RowId back = source_->current_id();
    while (source_->next())
        if (accept_current()) return true;
    source_->go_to(back);
    return false;
}

bool DataSet::fetch_prior() {
    RowId back = source_->current_id();
    while (source_->prior())
        if (accept_current()) return true;
    source_->go_to(back);
    return false;
}

void DataSet::load_current() {
    if (has_row_) {
        current_row_ = source_->current_id();
        active_deferred_ = false;
        if (source_->keep_image(active_image_)) {
            if (++active_stamp_ == 0) { // wrapped: no stamp may look current
                std::fill(active_read_.begin(), active_read_.end(), 0);
                active_stamp_ = 1;
            }
            active_deferred_ = true;
        } else {
            source_->read(active_);
        }
        calculate_fields();
    } else {
        clear_current();
    }
}

void DataSet::complete_current() const {
    if (!active_deferred_) return;
    for (std::size_t i = 0; i < active_.size(); ++i)
        if (active_read_[i] != active_stamp_) active_[i] = active_image_->value(static_cast<int>(i));
    active_deferred_ = false;
}

void DataSet::clear_current() {
    active_deferred_ = false;
    std::fill(active_.begin(), active_.end(), FieldValue{});
    std::fill(calculated_.begin(), calculated_.end(), FieldValue{});
}

// ---- navigation ----

void DataSet::First() {
    CheckBrowseMode();
    run(BeforeScroll);
    has_row_ = fetch_first();
    load_current();
    bof_ = true;
    eof_ = !has_row_;
    notify(DataEvent::DataSetScroll);
    run(AfterScroll);
}

void DataSet::Last() {
    CheckBrowseMode();
    run(BeforeScroll);
    has_row_ = fetch_last();
    load_current();
    eof_ = true;
    bof_ = !has_row_;
    notify(DataEvent::DataSetScroll);
    run(AfterScroll);
}

void DataSet::Next() {
    MoveBy(1);
}
void DataSet::Prior() {
    MoveBy(-1);
}

int DataSet::MoveBy(int distance) {
    CheckBrowseMode();
    run(BeforeScroll);
    int moved = 0;
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = eof_ = false;
        // Handlers may have moved the source; one still on the row needs no move back.
        if (has_row_ && !source_->stands_on(current_row_)) source_->go_to(current_row_);
        while (distance > 0) {
            if (!has_row_ || !fetch_next()) {
                eof_ = true;
                break;
            }
            --distance;
            ++moved;
        }
        while (distance < 0) {
            if (!has_row_ || !fetch_prior()) {
                bof_ = true;
                break;
            }
            ++distance;
            --moved;
        }
        if (!has_row_) bof_ = eof_ = true;
        load_current();
        notify(DataEvent::DataSetScroll);
    }
    run(AfterScroll);
    return moved;
}

void DataSet::begin_move() {
    CheckBrowseMode();
    run(BeforeScroll);
}

void DataSet::end_move(bool found, const Bookmark& back, bool at_end) {
    if (found) {
        has_row_ = true;
        bof_ = false;
        eof_ = at_end;
    } else if (back) {
        has_row_ = source_->go_to(*back);
    }
    load_current();
    notify(DataEvent::DataSetScroll);
    run(AfterScroll);
}

void DataSet::reposition_first() {
    has_row_ = fetch_first();
    load_current();
    bof_ = true;
    eof_ = !has_row_;
    notify(DataEvent::DataSetChange);
}

void DataSet::reposition_to(const Bookmark& bookmark) {
    if (bookmark && source_->go_to(*bookmark) && accept_current()) {
        has_row_ = true;
        bof_ = eof_ = false;
        load_current();
        notify(DataEvent::DataSetChange);
        return;
    }
    reposition_first();
}

// ---- editing ----

void DataSet::CheckBrowseMode() {
    check_active();
    notify(DataEvent::CheckBrowseMode);
    switch (state_) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        notify(DataEvent::UpdateRecord);
        if (modified_)
            Post();
        else
            Cancel();
        break;
    case DataSetState::SetKey:
        Post();
        break;
    default:
        break;
    }
}

void DataSet::Edit() {
    check_active();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (!has_row_) return Insert();
    CheckBrowseMode();
    if (!CanModify()) throw DataError(describe() + ": cannot modify a read-only dataset");
    run(BeforeEdit);
    if (!has_row_) return Insert(); // the handler emptied the data set
    RowId id = *GetBookmark();
    if (!source_->go_to(id)) throw DataError(describe() + ": the record being edited no longer exists");
    if (edit_locking_ == EditLocking::AtPost) {
        load_current(); // the record as its last writer left it; no lock while the person types
        complete_current();
        edit_original_ = active_;
        edit_moves_.clear();
        set_state(DataSetState::Edit);
        notify(DataEvent::RecordChange);
        run(AfterEdit);
        return;
    }
    source_->lock_current();
    try {
        if (!source_->go_to(id)) throw DataError(describe() + ": the record being edited no longer exists");
        load_current(); // the record as its last writer left it
    } catch (...) {
        source_->unlock_current();
        throw;
    }
    set_state(DataSetState::Edit);
    notify(DataEvent::RecordChange);
    run(AfterEdit);
}

void DataSet::Append() {
    begin_insert(true);
}

void DataSet::Insert() {
    begin_insert(false);
}

// Append (at the end) and Insert (before the current row) share their steps and events.
void DataSet::begin_insert(bool append) {
    check_active();
    CheckBrowseMode();
    if (!CanModify()) throw DataError(describe() + ": cannot modify a read-only dataset");
    run(BeforeInsert);
    run(BeforeScroll);
    insert_append_ = append;
    before_insert_ = GetBookmark();
    if (!append && before_insert_) source_->go_to(*before_insert_);
    clear_current();
    bof_ = false;
    eof_ = append;
    set_state(DataSetState::Insert);
    try {
        run(OnNewRecord);
    } catch (...) {
        set_state(DataSetState::Browse);
        reposition_to(before_insert_);
        throw;
    }
    modified_ = false;
    if (auto_calc_fields_) calculate_fields();
    notify(DataEvent::DataSetChange);
    run(AfterInsert);
    run(AfterScroll);
}

void DataSet::post_key() {
    set_state(DataSetState::Browse);
}

void DataSet::Post() {
    check_active();
    if (state_ == DataSetState::SetKey) return post_key();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataError(describe() + ": dataset not in edit or insert mode");
    notify(DataEvent::UpdateRecord);
    notify(DataEvent::CheckBrowseMode);
    if (state_ == DataSetState::Edit && edit_locking_ == EditLocking::AtPost) catch_up_before_post();
    run(BeforePost);
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return; // the handler ended it
    for (auto& f : fields_)
        if (!f->Calculated() && f->Required() && f->IsNull())
            throw DataError(describe() + ": field '" + f->FieldName() + "' must have a value");
    if (state_ == DataSetState::Edit && edit_locking_ == EditLocking::AtPost) {
        post_onto_current();
    } else if (state_ == DataSetState::Edit) {
        source_->go_to(*GetBookmark());
        complete_current();
        source_->write(active_);
        source_->unlock_current();
    } else {
        if (!insert_append_ && before_insert_) source_->go_to(*before_insert_);
        complete_current();
        source_->insert(active_, insert_append_);
        has_row_ = true;
        bof_ = eof_ = false;
    }
    set_state(DataSetState::Browse);
    load_current();
    notify(DataEvent::DataSetChange);
    run(AfterPost);
}

namespace {

std::string value_text(const FieldValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    if (const auto* real = std::get_if<double>(&value)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", *real);
        return buf;
    }
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
    return "";
}

// Whether two values of a field are the same to a person: equal, or an empty field and the
// empty value of its kind (another program writing a whole record stores 0 where the field
// was blank, which changes nothing anyone typed).
bool same_value(const FieldValue& a, const FieldValue& b) {
    if (a == b) return true;
    const auto empty = [](const FieldValue& v) {
        if (std::holds_alternative<std::monostate>(v)) return true;
        if (const auto* text = std::get_if<std::string>(&v)) return text->empty();
        if (const auto* whole = std::get_if<std::int64_t>(&v)) return *whole == 0;
        if (const auto* real = std::get_if<double>(&v)) return *real == 0.0;
        if (const auto* flag = std::get_if<bool>(&v)) return !*flag;
        return false;
    };
    const bool a_null = std::holds_alternative<std::monostate>(a);
    const bool b_null = std::holds_alternative<std::monostate>(b);
    return (a_null || b_null) && empty(a) && empty(b);
}

} // namespace

std::vector<RecordChangedError::Clash> DataSet::merge_onto(const std::vector<FieldValue>& now,
                                                           std::vector<FieldValue>& merged) const {
    merged = now;
    std::vector<RecordChangedError::Clash> clashes;
    for (std::size_t i = 0; i < active_.size() && i < now.size(); ++i) {
        if (moved(i)) { // a movement goes onto what the record holds now, never clashing
            merged[i] = moved_value(i, now[i]);
            continue;
        }
        if (i >= edit_original_.size()) { // an edit begun before it locked at its post: as typed
            merged[i] = active_[i];
            continue;
        }
        if (active_[i] == edit_original_[i]) continue; // not changed here: keep the record's
        if (!same_value(now[i], edit_original_[i]) && !same_value(now[i], active_[i]))
            clashes.push_back({fields_[i]->FieldName(), value_text(active_[i]), value_text(now[i])});
        merged[i] = active_[i];
    }
    return clashes;
}

// Fields not changed in this edit take what the record holds now (`now`), as if read by the
// edit; the fields changed here keep the person's values and the values they were changed
// from (before the post's handlers), or take `now` as the record they change (after a
// refused post). The controls are told only after the post's handlers ran (`tell`): before,
// a form reloading what it shows on a record change would drop what the person typed into
// controls it stores only in its post handlers.
void DataSet::take_unchanged(const std::vector<FieldValue>& now, bool keep_changed_from, bool tell) {
    for (std::size_t i = 0; i < active_.size() && i < now.size() && i < edit_original_.size(); ++i) {
        if (moved(i)) {
            active_[i] = moved_value(i, now[i]);
        } else if (active_[i] == edit_original_[i]) {
            active_[i] = now[i];
            edit_original_[i] = now[i];
        } else if (!keep_changed_from) {
            edit_original_[i] = now[i];
        }
    }
    calculate_fields();
    if (tell) notify(DataEvent::RecordChange);
}

void DataSet::refuse_post(const std::vector<FieldValue>& now, std::vector<RecordChangedError::Clash> clashes,
                          bool tell) {
    // What another program changed is taken (and shown, after the handlers); what the person
    // typed stays.
    take_unchanged(now, false, tell);
    std::string message = describe() + ": another program changed this record while it was edited:";
    for (const auto& clash : clashes)
        message += "\n" + clash.field + ": yours " + clash.yours + ", now " + clash.now;
    message += "\nSave again to keep your values, or cancel to keep the record as it is now.";
    throw RecordChangedError(message, std::move(clashes));
}

// Before the post handlers of an AtPost edit: the record read again (without its lock) so that
// they see what another program changed meanwhile in the fields the person left alone (a
// change record, a check), and a clash is told before they run.
void DataSet::catch_up_before_post() {
    complete_current();
    const RowId id = *GetBookmark();
    if (!source_->go_to(id))
        throw DataError(describe() + ": the record being edited was deleted by another program");
    std::vector<FieldValue> now;
    source_->read(now);
    std::vector<FieldValue> merged;
    std::vector<RecordChangedError::Clash> clashes = merge_onto(now, merged);
    if (!clashes.empty()) refuse_post(now, std::move(clashes), false);
    take_unchanged(now, true, false);
}

// The post of an AtPost edit: under the record's lock, the fields changed since Edit go onto
// the record as it is now.
void DataSet::post_onto_current() {
    complete_current();
    const RowId id = *GetBookmark();
    if (!source_->go_to(id)) throw DataError(describe() + ": the record being edited no longer exists");
    lock_for_post();
    try {
        if (!source_->go_to(id))
            throw DataError(describe() + ": the record being edited was deleted by another program");
        std::vector<FieldValue> now;
        source_->read(now);
        std::vector<FieldValue> merged;
        std::vector<RecordChangedError::Clash> clashes = merge_onto(now, merged);
        if (!clashes.empty()) {
            source_->unlock_current();
            refuse_post(now, std::move(clashes), true);
        }
        source_->write(merged);
    } catch (...) {
        source_->unlock_current();
        throw;
    }
    source_->unlock_current();
    edit_original_.clear();
    edit_moves_.clear();
}

bool DataSet::moved(std::size_t index) const {
    return index < edit_moves_.size() && edit_moves_[index].has_value();
}

// The field's value after this edit's movements, added to `base` (what the record holds now).
FieldValue DataSet::moved_value(std::size_t index, const FieldValue& base) const {
    double value = *edit_moves_[index];
    if (const auto* whole = std::get_if<std::int64_t>(&base))
        value += static_cast<double>(*whole);
    else if (const auto* real = std::get_if<double>(&base))
        value += *real;
    return movement_result(*fields_[index], value);
}

FieldValue DataSet::movement_result(const Field& field, double value) {
    switch (field.DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        return static_cast<std::int64_t>(std::llround(value));
    default:
        break;
    }
    if (field.Precision() > 0) {
        const double scale = std::pow(10.0, field.Precision());
        value = std::round(value * scale) / scale;
    }
    return value;
}

void DataSet::AddToField(Field& field, double amount) {
    check_active();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataError(describe() + ": dataset not in edit or insert mode (moving field '" +
                        field.FieldName() + "')");
    if (field.Calculated() || field.Index() >= data_field_count_)
        throw DataError(describe() + ": calculated field '" + field.FieldName() + "' cannot be moved");
    switch (field.DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Float:
    case FieldType::Currency:
        break;
    default:
        throw DataError(describe() + ": field '" + field.FieldName() + "' holds no number to move");
    }
    const double shown = field.IsNull() ? 0.0 : field.AsFloat();
    field.SetValue(movement_result(field, shown + amount));
    if (state_ != DataSetState::Edit || edit_locking_ != EditLocking::AtPost) return;
    const auto index = static_cast<std::size_t>(field.Index());
    if (edit_moves_.size() <= index) edit_moves_.resize(index + 1);
    edit_moves_[index] = edit_moves_[index].value_or(0.0) + amount;
}

void DataSet::Cancel() {
    check_active();
    if (state_ == DataSetState::SetKey) {
        set_state(DataSetState::Browse);
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    notify(DataEvent::CheckBrowseMode);
    run(BeforeCancel);
    bool was_insert = state_ == DataSetState::Insert;
    if (state_ == DataSetState::Edit) source_->unlock_current();
    edit_moves_.clear();
    set_state(DataSetState::Browse);
    if (was_insert) {
        if (insert_append_) {
            has_row_ = fetch_last();
            bof_ = !has_row_;
            eof_ = true;
        } else {
            has_row_ = before_insert_ && source_->go_to(*before_insert_);
            bof_ = eof_ = !has_row_;
        }
    } else {
        has_row_ = source_->go_to(current_row_);
    }
    load_current();
    notify(DataEvent::DataSetChange);
    run(AfterCancel);
    if (was_insert) run(AfterScroll);
}

void DataSet::Delete() {
    check_active();
    if (state_ == DataSetState::Insert || state_ == DataSetState::SetKey) return Cancel();
    if (!has_row_) throw DataError(describe() + ": cannot perform this operation on an empty dataset");
    if (!CanModify()) throw DataError(describe() + ": cannot modify a read-only dataset");
    notify(DataEvent::CheckBrowseMode);
    run(BeforeDelete);
    run(BeforeScroll);
    if (!has_row_) throw DataError(describe() + ": cannot perform this operation on an empty dataset");
    bool editing = state_ == DataSetState::Edit;
    if (!source_->go_to(current_row_))
        throw DataError(describe() + ": the record to delete no longer exists");
    if (editing && edit_locking_ == EditLocking::AtPost) {
        lock_for_post();
        if (!source_->go_to(current_row_)) {
            source_->unlock_current();
            throw DataError(describe() + ": the record to delete no longer exists");
        }
    }
    bool any = false;
    try {
        any = source_->remove();
    } catch (...) {
        if (editing) source_->unlock_current();
        throw;
    }
    if (editing) source_->unlock_current();
    // The next visible row, else the one before.
    if (any && !accept_current()) {
        RowId from = source_->current_id();
        any = false;
        while (source_->next())
            if (accept_current()) {
                any = true;
                break;
            }
        if (!any && source_->go_to(from)) {
            while (source_->prior())
                if (accept_current()) {
                    any = true;
                    break;
                }
        }
    }
    has_row_ = any;
    bof_ = eof_ = !has_row_;
    set_state(DataSetState::Browse);
    load_current();
    notify(DataEvent::DataSetChange);
    run(AfterDelete);
    run(AfterScroll);
}

void DataSet::Refresh() {
    CheckBrowseMode();
    Bookmark here = GetBookmark();
    if (here && source_->go_to(*here) && accept_current()) {
        load_current();
        notify(DataEvent::DataSetChange);
    } else {
        reposition_first();
    }
}

// ---- fields ----

Field& DataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw DataError(describe() + ": field index " + std::to_string(index) + " out of range");
    return *fields_[index];
}

Field* DataSet::FindField(std::string_view name) const {
    for (auto& f : fields_)
        if (same_text(f->FieldName(), name)) return f.get();
    return nullptr;
}

Field& DataSet::FieldByName(std::string_view name) const {
    if (Field* f = FindField(name)) return *f;
    throw MissingFieldError(describe() + ": Field '" + std::string(name) + "' not found");
}

const FieldValue& DataSet::read_field(const Field& field) const {
    if (field.Calculated()) {
        static const FieldValue kNone;
        // Filters and key buffers hold data fields only.
        if (state_ == DataSetState::SetKey || state_ == DataSetState::Filter) return kNone;
        return calculated_[field.Index() - data_field_count_];
    }
    switch (state_) {
    case DataSetState::SetKey:
        return key_buffers_[key_index_][field.Index()];
    case DataSetState::Filter:
        return candidate_value(field.Index());
    default: {
        const auto i = static_cast<std::size_t>(field.Index());
        if (active_deferred_ && active_read_[i] != active_stamp_) {
            active_[i] = active_image_->value(field.Index());
            active_read_[i] = active_stamp_;
        }
        return active_[i];
    }
    }
}

void DataSet::write_field(Field& field, FieldValue value) {
    if (field.Calculated()) {
        if (state_ != DataSetState::CalcFields)
            throw DataError(describe() + ": calculated field '" + field.FieldName() +
                            "' can only be set in OnCalcFields");
        calculated_[field.Index() - data_field_count_] = std::move(value);
        return;
    }
    if (state_ == DataSetState::CalcFields)
        throw DataError(describe() + ": field '" + field.FieldName() +
                        "' is not a calculated field and cannot be modified in OnCalcFields");
    if (state_ == DataSetState::SetKey) {
        key_buffers_[key_index_][field.Index()] = std::move(value);
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataError(describe() + ": dataset not in edit or insert mode (writing field '" +
                        field.FieldName() + "')");
    if (field.ReadOnly())
        throw DataError(describe() + ": field '" + field.FieldName() + "' cannot be modified");
    complete_current();
    FieldValue& slot = active_[field.Index()];
    if (field.OnValidate) {
        FieldValue old = slot;
        slot = std::move(value);
        try {
            field.OnValidate(field);
        } catch (...) {
            active_[field.Index()] = std::move(old);
            throw;
        }
    } else {
        slot = std::move(value);
    }
    modified_ = true;
    if (field.OnChange) field.OnChange(field);
    if (auto_calc_fields_) calculate_fields();
    notify(DataEvent::FieldChange, &field);
}

void DataSet::enter_key_state(int buffer, bool keep) {
    check_active();
    CheckBrowseMode();
    key_index_ = buffer;
    if (!keep) std::fill(key_buffers_[buffer].begin(), key_buffers_[buffer].end(), FieldValue{});
    set_state(DataSetState::SetKey);
}

// ---- counts, numbers, bookmarks ----

template <class F> void DataSet::scan_rows(F&& visit) {
    Bookmark here = GetBookmark();
    bool ok = fetch_first();
    try {
        while (ok) {
            if (!visit()) break;
            RowId at = source_->current_id();
            ok = false;
            while (source_->next())
                if (accept_current()) {
                    ok = true;
                    break;
                }
            (void)at;
        }
    } catch (...) {
        if (here) source_->go_to(*here);
        throw;
    }
    if (here) source_->go_to(*here);
}

std::int64_t DataSet::RecordCount() {
    check_active();
    if (!filter_active())
        if (auto n = source_->row_count()) return *n;
    std::int64_t count = 0;
    scan_rows([&] {
        ++count;
        return true;
    });
    return count;
}

std::int64_t DataSet::RecNo() {
    check_active();
    if (state_ == DataSetState::Insert) return -1;
    if (!has_row_) return 0;
    source_->go_to(current_row_);
    std::int64_t own = source_->row_number();
    if (own >= 0) return own;
    std::int64_t position = 0, found = 0;
    scan_rows([&] {
        ++position;
        if (source_->current_id() == current_row_) {
            found = position;
            return false;
        }
        return true;
    });
    return found;
}

void DataSet::SetRecNo(std::int64_t n) {
    CheckBrowseMode();
    if (n < 1) return;
    Bookmark target;
    std::int64_t position = 0;
    scan_rows([&] {
        ++position;
        if (position == n) {
            target = source_->current_id();
            return false;
        }
        return true;
    });
    if (!target) return;
    GotoBookmark(target);
}

Bookmark DataSet::GetBookmark() const {
    if (!has_row_ || state_ == DataSetState::Inactive) return std::nullopt;
    return current_row_;
}

void DataSet::GotoBookmark(const Bookmark& bookmark) {
    CheckBrowseMode();
    if (!bookmark) throw DataError(describe() + ": no bookmark given");
    run(BeforeScroll);
    if (!source_->go_to(*bookmark)) {
        if (has_row_) source_->go_to(current_row_);
        throw DataError(describe() + ": record or bookmark not found");
    }
    has_row_ = true;
    bof_ = eof_ = false;
    load_current();
    notify(DataEvent::DataSetScroll);
    run(AfterScroll);
}

void DataSet::ReturnTo(const Bookmark& bookmark, bool bof, bool eof) {
    GotoBookmark(bookmark);
    bof_ = bof;
    eof_ = eof;
}

bool DataSet::BookmarkValid(const Bookmark& bookmark) {
    if (!bookmark || !Active()) return false;
    bool ok = source_->go_to(*bookmark);
    if (has_row_) source_->go_to(current_row_);
    return ok;
}

// ---- locate and lookup ----

std::vector<Field*> DataSet::field_list(std::string_view names) const {
    std::vector<Field*> out;
    for (const std::string& name : split(names, ';')) {
        std::string n = trim(name);
        if (n.empty()) continue;
        Field& f = FieldByName(n);
        if (f.Calculated())
            throw DataError(describe() + ": calculated field '" + f.FieldName() + "' cannot be searched");
        out.push_back(&f);
    }
    return out;
}

bool DataSet::row_matches(const std::vector<Field*>& keys, const std::vector<FieldValue>& values,
                          LocateOptions options) {
    begin_candidate(false);
    DataSetState saved = state_;
    state_ = DataSetState::Filter;
    bool all = true;
    try {
        for (std::size_t i = 0; i < keys.size() && all; ++i) {
            Field& f = *keys[i];
            const FieldValue& want = values[i];
            if (std::holds_alternative<std::monostate>(want)) {
                all = f.IsNull();
            } else if (auto s = std::get_if<std::string>(&want)) {
                std::string have = f.AsString();
                std::string w = *s;
                if (options.case_insensitive) {
                    have = upper_text(have);
                    w = upper_text(w);
                }
                all = options.partial_key ? have.compare(0, w.size(), w) == 0 : have == w;
            } else if (auto b = std::get_if<bool>(&want)) {
                all = !f.IsNull() && f.AsBoolean() == *b;
            } else {
                double w = std::holds_alternative<double>(want)
                               ? std::get<double>(want)
                               : static_cast<double>(std::get<std::int64_t>(want));
                try {
                    all = !f.IsNull() && f.AsFloat() == w;
                } catch (const ConversionError&) {
                    all = false;
                }
            }
        }
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
    return all;
}

bool DataSet::Locate(std::string_view key_fields, const std::vector<FieldValue>& values,
                     LocateOptions options) {
    CheckBrowseMode();
    std::vector<Field*> keys = field_list(key_fields);
    if (keys.size() != values.size())
        throw DataError(describe() + ": Locate needs one value per key field (" + std::string(key_fields) +
                        ")");
    run(BeforeScroll);
    Bookmark found;
    scan_rows([&] {
        if (row_matches(keys, values, options)) {
            found = source_->current_id();
            return false;
        }
        return true;
    });
    if (!found) return false;
    source_->go_to(*found);
    has_row_ = true;
    bof_ = eof_ = false;
    load_current();
    notify(DataEvent::DataSetScroll);
    run(AfterScroll);
    return true;
}

std::optional<std::vector<FieldValue>> DataSet::Lookup(std::string_view key_fields,
                                                       const std::vector<FieldValue>& values,
                                                       std::string_view result_fields) {
    check_active();
    std::vector<Field*> keys = field_list(key_fields);
    std::vector<Field*> results = field_list(result_fields);
    if (keys.size() != values.size())
        throw DataError(describe() + ": Lookup needs one value per key field (" + std::string(key_fields) +
                        ")");
    std::optional<std::vector<FieldValue>> out;
    scan_rows([&] {
        if (row_matches(keys, values, {})) {
            std::vector<FieldValue> row;
            for (Field* f : results)
                row.push_back(candidate_value(f->Index()));
            out = std::move(row);
            return false;
        }
        return true;
    });
    return out;
}

// ---- controls and filters ----

void DataSet::DisableControls() {
    if (disable_count_ == 0) disable_state_ = state_;
    ++disable_count_;
}

void DataSet::EnableControls() {
    if (disable_count_ == 0) return;
    if (--disable_count_ > 0) return;
    if (disable_state_ != state_) notify(DataEvent::UpdateState);
    if (disable_state_ != DataSetState::Inactive && state_ != DataSetState::Inactive)
        notify(DataEvent::DataSetChange);
}

void DataSet::SetFilter(std::string expression) {
    std::string old = std::move(filter_text_);
    filter_text_ = std::move(expression);
    if (!Active()) return;
    try {
        compile_filter();
    } catch (...) {
        filter_text_ = std::move(old);
        compile_filter();
        throw;
    }
    if (filtered_) {
        CheckBrowseMode();
        reposition_first();
    }
}

void DataSet::SetFiltered(bool on) {
    if (filtered_ == on) return;
    if (Active()) CheckBrowseMode();
    filtered_ = on;
    if (Active()) reposition_first();
}

} // namespace platform::data
