// The table data set: the engine's table, production index and ordered cursor as a row
// source, and the key entry, look-ups and ranges of the class library's table.
#include "platform/data/table.h"

#include "platform/data/data_errors.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/xbase/cdx_cursor.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/expr.h"

namespace platform::data {

namespace {

// Runs an engine step and raises the data layer's error for the engine's kinds.
template <class F> auto engine_step(F&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const xbase::RecordLockedError& e) {
        throw RecordLockedError(e.what());
    } catch (const xbase::KeyViolationError& e) {
        throw KeyViolationError(e.what());
    } catch (const xbase::FieldValueError& e) {
        throw ConversionError(e.what());
    }
}

// How the class library types dBASE fields: N without decimals by width (below 5 digits a
// small integer, below 10 an integer, else a float), F and B floats, Y currency.
FieldDef def_of(const xbase::FieldInfo& f);

// Whether the data set sees the field as a whole number (as def_of types it), without making
// its definition: asked for every numeric field of every record read.
bool whole_number_field(const xbase::FieldInfo& f) {
    if (f.type == 'N') return f.decimals == 0 && f.length < 10;
    if (f.type == 'C' || f.type == 'M' || f.type == 'F' || f.type == 'B' || f.type == 'Y') return false;
    const FieldType type = def_of(f).type;
    return type == FieldType::SmallInt || type == FieldType::Integer;
}

FieldDef def_of(const xbase::FieldInfo& f) {
    FieldDef d;
    d.name = f.name;
    d.size = f.length;
    d.precision = f.decimals;
    switch (f.type) {
    case 'C':
        d.type = FieldType::String;
        break;
    case 'M':
        d.type = FieldType::Memo;
        d.size = 0;
        break;
    case 'N':
        d.type = f.decimals > 0  ? FieldType::Float
                 : f.length < 5  ? FieldType::SmallInt
                 : f.length < 10 ? FieldType::Integer
                                 : FieldType::Float;
        break;
    case 'F':
    case 'B':
        d.type = FieldType::Float;
        break;
    case 'Y':
        d.type = FieldType::Currency;
        break;
    case 'I':
        d.type = FieldType::Integer;
        break;
    case 'D':
        d.type = FieldType::Date;
        break;
    case 'T':
        d.type = FieldType::DateTime;
        break;
    case 'L':
        d.type = FieldType::Boolean;
        break;
    default:
        d.type = FieldType::String;
        break;
    }
    return d;
}

// One term of a key expression (the expression split at its top-level "+").
struct KeyTerm {
    xbase::Expression expression;
    std::vector<int> fields;
};

std::vector<std::string> split_terms(const std::string& text) {
    std::vector<std::string> out;
    int depth = 0;
    char quote = 0;
    std::string current;
    for (char c : text) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[' || c == '(') {
            ++depth;
        } else if (c == ']' || c == ')') {
            --depth;
        } else if (c == '+' && depth == 0) {
            out.push_back(trim(current));
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    out.push_back(trim(current));
    return out;
}

// The key buffer as a record the key expression reads.
class KeyRecord final : public xbase::RecordSource {
public:
    KeyRecord(const xbase::DbfTable& table, const std::vector<FieldValue>& values)
        : table_(table), values_(values) {}
    int find_field(std::string_view name) const override { return table_.find_field(name); }
    const xbase::FieldInfo& field_info(int index) const override { return table_.field(index); }
    xbase::Value field_value(int index) const override {
        const xbase::FieldInfo& f = table_.field(index);
        const FieldValue& v = values_[index];
        switch (f.type) {
        case 'C':
        case 'M': {
            std::string bytes;
            if (auto s = std::get_if<std::string>(&v)) bytes = utf8_to_cp1252(*s);
            if (f.type == 'C' && static_cast<int>(bytes.size()) < f.length) bytes.resize(f.length, ' ');
            return xbase::Value::of_text(std::move(bytes));
        }
        case 'D':
        case 'T':
            if (auto d = std::get_if<double>(&v)) return xbase::Value::of_date(date_of(*d));
            return xbase::Value::empty_date_value();
        case 'L':
            return xbase::Value::of_logical(std::holds_alternative<bool>(v) && std::get<bool>(v));
        default:
            if (auto i = std::get_if<std::int64_t>(&v))
                return xbase::Value::of_number(static_cast<double>(*i));
            if (auto d = std::get_if<double>(&v)) return xbase::Value::of_number(*d);
            return xbase::Value::of_number(0);
        }
    }
    bool is_deleted() const override { return false; }
    std::uint32_t record_number() const override { return 0; }

private:
    const xbase::DbfTable& table_;
    const std::vector<FieldValue>& values_;
};

} // namespace

// ---- the row source ----

// A record of the table kept as its bytes; memo fields are read when it is kept.
class TableRowImage final : public RowImage {
public:
    FieldValue value(int index) const override;
    const xbase::DbfTable* table = nullptr;
    std::string bytes;
    std::vector<std::pair<int, FieldValue>> memos;
};

// The value of field i as TableRowSource::value_of reads it, from a kept record.
FieldValue TableRowImage::value(int i) const {
    const xbase::FieldInfo& f = table->field(i);
    if (f.type == 'M') {
        for (const auto& [at, v] : memos)
            if (at == i) return v;
        return std::monostate{};
    }
    // A character field is null when all blank, which its text trimmed shows as well.
    if (f.type != 'C' && table->image_is_null(bytes, i)) return std::monostate{};
    switch (f.type) {
    case 'C': {
        std::string s = table->image_text(bytes, i);
        if (s.empty()) return std::monostate{};
        return s;
    }
    case 'D':
    case 'T': {
        auto d = table->image_date(bytes, i);
        if (!d) return std::monostate{};
        return *d;
    }
    case 'L': {
        auto b = table->image_logical(bytes, i);
        if (!b) return std::monostate{};
        return *b;
    }
    case 'I':
        return table->image_integer(bytes, i);
    default:
        if (whole_number_field(f)) return table->image_integer(bytes, i);
        return table->image_double(bytes, i);
    }
}

// Entries a read-ahead pass takes from the index at a time.
constexpr std::size_t kReadAheadEntries = 512;

class TableRowSource final : public RowSource {
public:
    explicit TableRowSource(Table& owner) : owner_(owner) {}

    void open() override {
        xbase::OpenOptions options;
        options.share = owner_.exclusive_ ? xbase::ShareMode::Exclusive : xbase::ShareMode::Shared;
        options.read_only = owner_.ReadOnly();
        options.clock = owner_.clock_;
        table_ = engine_step([&] { return xbase::DbfTable::open(owner_.FullPath(), options); });
        try {
            xbase::ProductionIndex production = xbase::open_production_index(*table_);
            index_ = production.index;
            index_problem_ = production.status.usable ? std::string() : production.status.problem;
            cursor_ = std::make_unique<xbase::CdxCursor>(*table_);
            if (index_) cursor_->add_index(index_);
            select(owner_.index_name_);
            memo_fields_.clear();
            for (int i = 0; i < table_->field_count(); ++i)
                if (table_->field(i).type == 'M') memo_fields_.push_back(i);
            set_keep_appends(owner_.keep_appends_);
            cursor_->set_read_ahead(owner_.read_ahead_ ? kReadAheadEntries : 0);
        } catch (...) {
            close();
            throw;
        }
    }

    void close() override {
        // A close always closes; appends it could not write are reported after it.
        std::exception_ptr unwritten;
        try {
            flush_kept();
        } catch (...) {
            unwritten = std::current_exception();
        }
        kept_bytes_.clear();
        kept_count_ = 0;
        kept_current_ = false;
        unlock_current();
        cursor_.reset();
        terms_.clear();
        key_fields_.clear();
        index_.reset();
        table_.reset();
        if (unwritten) std::rethrow_exception(unwritten);
    }

    std::vector<FieldDef> field_defs() const override {
        std::vector<FieldDef> defs;
        for (int i = 0; i < table_->field_count(); ++i)
            defs.push_back(def_of(table_->field(i)));
        return defs;
    }
    bool read_only() const override { return table_ && table_->read_only(); }

    bool first() override {
        flush_kept();
        return skip_forward(cursor_->first());
    }
    bool last() override {
        flush_kept();
        return skip_back(cursor_->last());
    }
    bool next() override {
        flush_kept();
        return skip_forward(cursor_->next());
    }
    bool prior() override {
        flush_kept();
        return skip_back(cursor_->prev());
    }

    bool go_to(RowId id) override {
        flush_kept();
        if (id == 0 || id > 0xFFFFFFFFu) return false;
        try {
            cursor_->go_to(static_cast<std::uint32_t>(id));
        } catch (const xbase::XbaseError&) {
            return false; // no such record any more
        }
        return cursor_->recno() == id && !table_->is_deleted();
    }
    // A pass reading ahead steps on from where the cursor stands (a move back would read the
    // index and the record afresh, which read-ahead leaves to its batches). In natural order
    // the next record is the next number whatever the one left holds, so reading that one
    // again would only be overwritten.
    bool stands_on(RowId id) const override {
        return cursor_ && (owner_.read_ahead_ || cursor_->natural()) && !kept_current_ && kept_count_ == 0 &&
               cursor_->recno() == id;
    }

    RowId current_id() const override {
        if (kept_current_) return kept_first_ + kept_count_ - 1;
        return cursor_ ? cursor_->recno() : 0;
    }

    // A kept append reads from the buffer too: it holds the record as the append converted it.
    void read(std::vector<FieldValue>& out) override {
        out.resize(static_cast<std::size_t>(table_->field_count()));
        for (int i = 0; i < table_->field_count(); ++i)
            out[i] = value_of(i);
    }
    FieldValue read_one(int index) override { return value_of(index); }
    bool keep_image(std::unique_ptr<RowImage>& image) override {
        auto* kept = dynamic_cast<TableRowImage*>(image.get());
        if (!kept) {
            image = std::make_unique<TableRowImage>();
            kept = static_cast<TableRowImage*>(image.get());
        }
        kept->table = table_.get();
        table_->record_image(kept->bytes);
        kept->memos.clear();
        for (int i : memo_fields_)
            kept->memos.emplace_back(i, value_of(i));
        return true;
    }

    void write(const std::vector<FieldValue>& values) override {
        flush_kept();
        std::uint32_t recno = cursor_->recno();
        engine_step([&] {
            try {
                for (int i = 0; i < table_->field_count(); ++i)
                    if (!(value_of(i) == values[i])) store(i, values[i]);
                table_->write();
            } catch (...) {
                table_->go_to(recno); // drop what the failed write left in the buffer
                throw;
            }
        });
        cursor_->go_to(recno);
    }

    RowId insert(const std::vector<FieldValue>& values, bool append) override {
        if (keep_appends_ && append && !has_memo_) {
            // Checked and converted now, as an append would; written with the others.
            engine_step([&] {
                table_->blank_buffer();
                for (int i = 0; i < table_->field_count(); ++i)
                    if (!std::holds_alternative<std::monostate>(values[i])) store(i, values[i]);
            });
            if (kept_count_ >= kMaxKept) {
                const std::string image(table_->buffer_image()); // the batch's writes use the buffer
                flush_kept();
                kept_bytes_ += image;
                table_->set_buffer_image(image); // the posted record reads from it
            } else {
                kept_bytes_ += table_->buffer_image();
            }
            if (kept_count_++ == 0) kept_first_ = table_->record_count() + 1;
            kept_current_ = true;
            return kept_first_ + kept_count_ - 1;
        }
        flush_kept();
        std::uint32_t recno = engine_step([&] {
            table_->blank_buffer();
            for (int i = 0; i < table_->field_count(); ++i)
                if (!std::holds_alternative<std::monostate>(values[i])) store(i, values[i]);
            return table_->append();
        });
        cursor_->go_to(recno);
        return recno;
    }

    bool remove() override {
        flush_kept();
        std::uint32_t recno = cursor_->recno();
        engine_step([&] { table_->mark_deleted(); });
        cursor_->go_to(recno);
        if (skip_forward(cursor_->next())) return true;
        cursor_->go_to(recno);
        return skip_back(cursor_->prev());
    }

    std::int64_t row_number() override {
        flush_kept();
        return cursor_->natural() ? cursor_->recno() : -1;
    }

    void lock_current() override {
        flush_kept();
        std::uint32_t recno = cursor_->recno();
        if (table_->share_mode() == xbase::ShareMode::Exclusive) return;
        if (!engine_step([&] { return table_->lock_record(recno); }))
            throw RecordLockedError(owner_.describe() + ": record " + std::to_string(recno) +
                                    " is locked by another user");
        locked_ = recno;
    }
    void unlock_current() override {
        if (locked_ && table_) table_->unlock_record(locked_);
        locked_ = 0;
    }

    // Order and keys.
    void select(const std::string& name) {
        terms_.clear();
        key_fields_.clear();
        if (name.empty()) {
            cursor_->select_natural();
            return;
        }
        if (!cursor_->select_tag(name)) {
            std::string why = index_problem_.empty() ? "" : " (" + index_problem_ + ")";
            throw DataError(owner_.describe() + ": index '" + name + "' not found" + why);
        }
        const xbase::TagInfo& tag = *cursor_->tag();
        std::vector<std::string> texts = tag.key_type == 'C' ? split_terms(tag.key_expression)
                                                             : std::vector<std::string>{tag.key_expression};
        try {
            for (const std::string& t : texts)
                terms_.push_back(compile_term(t));
        } catch (const xbase::ExpressionError&) {
            terms_.clear();
            terms_.push_back(compile_term(tag.key_expression));
        }
        for (const KeyTerm& t : terms_)
            for (int f : t.fields)
                if (std::find(key_fields_.begin(), key_fields_.end(), f) == key_fields_.end())
                    key_fields_.push_back(f);
    }

    // The key of a key buffer: every term whose fields are all assigned, up to the first that
    // is not. `complete` tells whether every term was assigned.
    std::string key_of(const std::vector<FieldValue>& buffer, bool& complete) const {
        KeyRecord record(*table_, buffer);
        const xbase::TagInfo& tag = *cursor_->tag();
        std::size_t assigned = 0;
        for (const KeyTerm& t : terms_) {
            bool all = !t.fields.empty();
            for (int f : t.fields)
                all = all && !std::holds_alternative<std::monostate>(buffer[f]);
            if (!all) break;
            ++assigned;
        }
        complete = assigned == terms_.size();
        if (assigned == 0) return {};
        if (tag.key_type != 'C') return cursor_->key_of(terms_[0].expression.evaluate(record));
        std::string key;
        for (std::size_t i = 0; i < assigned; ++i)
            key += terms_[i].expression.evaluate(record).text;
        if (key.size() > static_cast<std::size_t>(tag.key_length)) key.resize(tag.key_length);
        return key;
    }

    bool skip_forward(bool ok) {
        while (ok && table_->is_deleted())
            ok = cursor_->next();
        return ok;
    }
    bool skip_back(bool ok) {
        while (ok && table_->is_deleted())
            ok = cursor_->prev();
        return ok;
    }

    // A whole record's bytes, kept back as a posted append is, or appended at once.
    RowId append_image(std::string_view image) {
        if (image.size() != static_cast<std::size_t>(table_->record_length()))
            throw DataError(owner_.describe() + ": a record of " + std::to_string(image.size()) +
                            " bytes does not fit the table's " + std::to_string(table_->record_length()));
        if (keep_appends_ && !has_memo_) {
            if (kept_count_ >= kMaxKept) flush_kept();
            kept_bytes_ += image;
            if (kept_count_++ == 0) kept_first_ = table_->record_count() + 1;
            kept_current_ = false;
            return kept_first_ + kept_count_ - 1;
        }
        flush_kept();
        const std::string record(image); // the image may be the buffer's own bytes
        const std::uint32_t recno = engine_step([&] {
            table_->set_buffer_image(record);
            return table_->append();
        });
        cursor_->go_to(recno);
        return recno;
    }

    // Writes the appends kept back, in one locked step; the last becomes current.
    void flush_kept() {
        kept_current_ = false;
        if (kept_count_ == 0) return;
        // The records as each append converted them into the buffer, back to back.
        std::string images = std::move(kept_bytes_);
        const std::size_t count = kept_count_;
        kept_bytes_.clear();
        kept_count_ = 0;
        const std::size_t length = images.size() / count;
        const std::uint32_t first = engine_step([&] {
            return table_->append_batch(count, [&](std::size_t r) {
                table_->set_buffer_image(std::string_view(images).substr(r * length, length));
            });
        });
        cursor_->go_to(first + static_cast<std::uint32_t>(count - 1));
        images.clear();
        if (kept_count_ == 0) kept_bytes_ = std::move(images); // its room serves the next batch
    }
    void set_keep_appends(bool on) {
        if (!on) flush_kept();
        keep_appends_ = on;
        has_memo_ = false;
        if (table_)
            for (int i = 0; i < table_->field_count(); ++i)
                has_memo_ = has_memo_ || table_->field(i).type == 'M';
    }

    static constexpr std::size_t kMaxKept = 4096;
    bool keep_appends_ = false;
    bool has_memo_ = false;
    std::string kept_bytes_; // the records kept, as converted, back to back
    std::size_t kept_count_ = 0;
    std::uint32_t kept_first_ = 0;
    bool kept_current_ = false;

    Table& owner_;
    std::unique_ptr<xbase::DbfTable> table_;
    std::vector<int> memo_fields_; // read whole into a kept row
    std::shared_ptr<xbase::CdxIndex> index_;
    std::string index_problem_;
    std::unique_ptr<xbase::CdxCursor> cursor_;
    std::vector<KeyTerm> terms_;
    std::vector<int> key_fields_;
    std::uint32_t locked_ = 0;

private:
    KeyTerm compile_term(const std::string& text) const {
        KeyTerm t;
        t.expression = xbase::Expression::compile(text, table_->record());
        t.fields = t.expression.field_indexes();
        return t;
    }

    FieldValue value_of(int i) const {
        const xbase::FieldInfo& f = table_->field(i);
        // A character field is null when all blank, which its text trimmed shows as well.
        if (f.type != 'C' && table_->is_null(i)) return std::monostate{};
        switch (f.type) {
        case 'C':
        case 'M': {
            std::string s = table_->get_text(i);
            if (s.empty()) return std::monostate{};
            return s;
        }
        case 'D':
        case 'T': {
            auto d = table_->get_date(i);
            if (!d) return std::monostate{};
            return *d;
        }
        case 'L': {
            auto b = table_->get_logical(i);
            if (!b) return std::monostate{};
            return *b;
        }
        case 'I':
            return table_->get_integer(i);
        default: {
            if (whole_number_field(f)) return table_->get_integer(i);
            return table_->get_double(i);
        }
        }
    }

    void store(int i, const FieldValue& v) {
        const xbase::FieldInfo& f = table_->field(i);
        if (std::holds_alternative<std::monostate>(v)) return table_->set_null(i);
        if (auto s = std::get_if<std::string>(&v)) return table_->set_text(i, *s);
        if (auto b = std::get_if<bool>(&v)) return table_->set_logical(i, *b);
        if (auto n = std::get_if<std::int64_t>(&v)) return table_->set_integer(i, *n);
        double d = std::get<double>(v);
        if (f.type == 'D' || f.type == 'T') return table_->set_date(i, d);
        table_->set_double(i, d);
    }
};

// ---- the table ----

Table::Table(platform::Clock* clock) : DataSet(std::make_unique<TableRowSource>(*this)), clock_(clock) {
    rows_ = static_cast<TableRowSource*>(&source());
}

Table::~Table() = default;

void Table::SetDatabaseName(std::string name) {
    if (Active()) throw DataError(describe() + ": cannot change DatabaseName of an open table");
    database_name_ = std::move(name);
}

void Table::SetTableName(std::string name) {
    if (Active()) throw DataError(describe() + ": cannot change TableName of an open table");
    table_name_ = std::move(name);
}

void Table::SetExclusive(bool on) {
    if (Active()) throw DataError(describe() + ": cannot change Exclusive of an open table");
    exclusive_ = on;
}

std::string Table::FullPath() const {
    std::string name = table_name_;
    if (fs::ExtractFileExt(name).empty()) name += ".dbf";
    return fs::resolve(fs::join(database_name_, name));
}

std::string Table::describe() const {
    if (!Name().empty()) return Name();
    return table_name_.empty() ? std::string("Table") : "Table " + table_name_;
}

TableRowSource& Table::rows() const {
    rows_->flush_kept();
    return *rows_;
}

void Table::SetKeepAppends(bool on) {
    keep_appends_ = on;
    if (Active()) rows_->set_keep_appends(on);
}

void Table::SetReadAhead(bool on) {
    read_ahead_ = on;
    if (Active()) rows().cursor_->set_read_ahead(on ? kReadAheadEntries : 0);
}

void Table::FlushAppends() {
    if (Active()) rows_->flush_kept();
}

RowId Table::AppendRecordImage(std::string_view image) {
    if (!Active()) throw DataError(describe() + ": the table is closed");
    if (State() != DataSetState::Browse) throw DataError(describe() + ": a record is being edited");
    return rows_->append_image(image);
}

xbase::DbfTable* Table::engine() const {
    return Active() ? rows().table_.get() : nullptr;
}

void Table::lock_for_post() {
    platform::Clock& clock = clock_ ? *clock_ : platform::system_clock();
    const std::int64_t start = clock.ticks_ms();
    for (;;) {
        try {
            rows().lock_current();
            return;
        } catch (const RecordLockedError&) {
            if (clock.ticks_ms() - start >= post_lock_wait_ms_) throw;
        }
        clock.sleep_ms(5);
    }
}

bool Table::LockAppends(int timeout_ms) {
    if (!Active()) throw DataError(describe() + ": the table is closed");
    platform::Clock& clock = clock_ ? *clock_ : platform::system_clock();
    const std::int64_t start = clock.ticks_ms();
    for (;;) {
        if (rows().table_->lock_header()) return true;
        if (clock.ticks_ms() - start >= timeout_ms) return false;
        clock.sleep_ms(1);
    }
}

void Table::UnlockAppends() {
    if (Active()) rows().table_->unlock_header();
}

std::string Table::HighSortValue() const {
    if (!Active()) throw DataError(describe() + ": the table is closed");
    return cp1252_to_utf8(rows().table_->high_sort_value());
}

// ---- indexes ----

std::string Table::IndexName() const {
    if (Active() && rows().cursor_->tag()) return rows().cursor_->tag()->name;
    return index_name_;
}

void Table::SetIndexName(std::string_view name) {
    if (!Active()) {
        index_name_ = std::string(name);
        return;
    }
    CheckBrowseMode();
    Bookmark here = GetBookmark();
    rows().select(std::string(name)); // throws and keeps the old order when unknown
    index_name_ = std::string(name);
    reposition_to(here);
}

std::vector<std::string> Table::IndexNames() const {
    std::vector<std::string> out;
    if (Active() && rows().index_)
        for (const xbase::TagInfo& t : rows().index_->tags())
            if (t.problem.empty()) out.push_back(t.name);
    return out;
}

std::string Table::IndexExpression(std::string_view name) const {
    if (Active() && rows().index_)
        for (const xbase::TagInfo& t : rows().index_->tags())
            if (t.problem.empty() && upper_text(t.name) == upper_text(std::string(name)))
                return t.key_expression;
    return {};
}

int Table::IndexFieldCount() const {
    return Active() ? static_cast<int>(rows().key_fields_.size()) : 0;
}

Field& Table::IndexFields(int index) const {
    if (index < 0 || index >= IndexFieldCount())
        throw DataError(describe() + ": index field " + std::to_string(index) + " out of range");
    return Fields(rows().key_fields_[index]);
}

std::string Table::IndexFieldNames() const {
    std::string out;
    for (int i = 0; i < IndexFieldCount(); ++i)
        out += (i ? ";" : "") + IndexFields(i).FieldName();
    return out;
}

void Table::SetIndexFieldNames(std::string_view names) {
    check_active();
    std::vector<std::string> wanted;
    for (const std::string& n : split(names, ';'))
        if (!trim(n).empty()) wanted.push_back(upper_text(trim(n)));
    if (wanted.empty()) return SetIndexName("");
    for (const std::string& tag : IndexNames()) {
        SetIndexName(tag);
        std::vector<std::string> have;
        for (int i = 0; i < IndexFieldCount(); ++i)
            have.push_back(upper_text(IndexFields(i).FieldName()));
        if (have == wanted) return;
    }
    SetIndexName(index_name_);
    throw DataError(describe() + ": no index on the fields '" + std::string(names) + "'");
}

void Table::require_index(const char* what) const {
    check_active();
    if (!rows().cursor_->tag())
        throw DataError(describe() + ": " + what + " needs an index (IndexName is empty)");
}

// ---- keys ----

void Table::SetKey() {
    require_index("SetKey");
    enter_key_state(0, false);
}

void Table::EditKey() {
    require_index("EditKey");
    enter_key_state(0, true);
}

void Table::post_key() {
    set_state(DataSetState::Browse);
}

bool Table::GotoKey() {
    require_index("GotoKey");
    bool complete = false;
    std::string key = rows().key_of(key_buffer(0), complete);
    begin_move();
    Bookmark back = GetBookmark();
    xbase::CdxCursor& cursor = *rows().cursor_;
    bool found = !key.empty() && cursor.seek_exact(key, false, !complete) && !rows().table_->is_deleted();
    if (!found) {
        // Deleted records keep their keys: look on among equal keys.
        while (!key.empty() && cursor.recno() && rows().table_->is_deleted() && cursor.next() &&
               cursor.current_key().compare(0, key.size(), key) == 0)
            if (!rows().table_->is_deleted()) {
                found = true;
                break;
            }
    }
    if (found && !accept_current()) found = false;
    end_move(found, back);
    return found;
}

void Table::GotoNearest() {
    require_index("GotoNearest");
    bool complete = false;
    std::string key = rows().key_of(key_buffer(0), complete);
    begin_move();
    Bookmark back = GetBookmark();
    xbase::CdxCursor& cursor = *rows().cursor_;
    bool at = cursor.seek(key) != xbase::CdxCursor::SeekResult::End;
    at = rows().skip_forward(at);
    while (at && !accept_current())
        at = rows().next();
    if (at) return end_move(true, back);
    // No key at or after it: the last row is shown, at the end.
    end_move(fetch_last(), back, true);
}

void Table::assign_key(const std::vector<FieldValue>& values) {
    if (static_cast<int>(values.size()) > IndexFieldCount())
        throw DataError(describe() + ": " + std::to_string(values.size()) + " key values for an index of " +
                        std::to_string(IndexFieldCount()) + " fields");
    for (std::size_t i = 0; i < values.size(); ++i)
        IndexFields(static_cast<int>(i)).SetValue(values[i]);
}

void Table::enter_search_key(const std::vector<FieldValue>& values) {
    SetKey();
    try {
        assign_key(values);
    } catch (...) {
        Cancel();
        throw;
    }
}

bool Table::FindKey(const std::vector<FieldValue>& values) {
    enter_search_key(values);
    return GotoKey();
}

void Table::FindNearest(const std::vector<FieldValue>& values) {
    enter_search_key(values);
    GotoNearest();
}

// ---- ranges ----

void Table::SetRangeStart() {
    require_index("SetRangeStart");
    enter_key_state(1, false);
}
void Table::SetRangeEnd() {
    require_index("SetRangeEnd");
    enter_key_state(2, false);
}
void Table::EditRangeStart() {
    require_index("EditRangeStart");
    enter_key_state(1, true);
}
void Table::EditRangeEnd() {
    require_index("EditRangeEnd");
    enter_key_state(2, true);
}

void Table::ApplyRange() {
    require_index("ApplyRange");
    CheckBrowseMode();
    bool complete = false;
    std::string start = rows().key_of(key_buffer(1), complete);
    std::string end = rows().key_of(key_buffer(2), complete);
    if (rows().cursor_->tag()->descending) std::swap(start, end);
    rows().cursor_->set_range(start, end);
    reposition_first();
}

void Table::CancelRange() {
    check_active();
    CheckBrowseMode();
    Bookmark here = GetBookmark();
    rows().cursor_->clear_range();
    reposition_to(here);
}

void Table::SetRange(const std::vector<FieldValue>& start, const std::vector<FieldValue>& end) {
    SetRangeStart();
    assign_key(start);
    SetRangeEnd();
    assign_key(end);
    ApplyRange();
}

// ---- whole table and locks ----

void Table::EmptyTable() {
    if (!Active()) {
        bool was_exclusive = exclusive_;
        exclusive_ = true;
        try {
            Open();
        } catch (...) {
            exclusive_ = was_exclusive;
            throw;
        }
        try {
            engine_step([&] { rows().table_->zap(); });
        } catch (...) {
            Close();
            exclusive_ = was_exclusive;
            throw;
        }
        Close();
        exclusive_ = was_exclusive;
        return;
    }
    CheckBrowseMode();
    if (!exclusive_) throw DataError(describe() + ": EmptyTable needs the table opened exclusively");
    if (!CanModify()) throw DataError(describe() + ": cannot modify a read-only dataset");
    engine_step([&] { rows().table_->zap(); });
    reposition_first();
}

void Table::Pack() {
    check_active();
    CheckBrowseMode();
    if (!exclusive_) throw DataError(describe() + ": Pack needs the table opened exclusively");
    if (!CanModify()) throw DataError(describe() + ": cannot modify a read-only dataset");
    try {
        engine_step([&] { rows().table_->pack(); });
    } catch (const xbase::ExpressionError& e) {
        reposition_first();
        throw UnsupportedError(describe() + ": " + e.what());
    }
    reposition_first();
}

Table::LockState Table::RecordLockState() {
    check_active();
    Bookmark here = GetBookmark();
    if (!here) return LockState::Free;
    switch (rows().table_->record_lock_state(static_cast<std::uint32_t>(*here))) {
    case xbase::DbfTable::LockState::Free:
        return LockState::Free;
    case xbase::DbfTable::LockState::ByThisProgram:
        return LockState::ByThisProgram;
    case xbase::DbfTable::LockState::ByAnother:
        return LockState::ByAnother;
    }
    return LockState::Free;
}

} // namespace platform::data
