// The query data set over the local-SQL session: statement lines, parameters, the row
// source that holds a select's rows, and ExecSQL.
#include "platform/data/query.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/data/data_errors.h"
#include "platform/sql/sql_errors.h"
#include "platform/sql/sql_rewrite.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"

namespace platform::data {

namespace sql = platform::sql;

// ---- statement lines ----

void SqlLines::changed() {
    if (OnChange) OnChange();
}

void SqlLines::Clear() {
    lines_.clear();
    changed();
}

void SqlLines::Add(std::string_view line) {
    lines_.emplace_back(line);
    changed();
}

void SqlLines::SetText(std::string_view text) {
    lines_.clear();
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) end = text.size();
        lines_.emplace_back(text.substr(from, end - from));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        from = end + 1;
    }
    changed();
}

std::string SqlLines::Text() const {
    std::string out;
    for (const auto& l : lines_)
        out += l + "\r\n";
    return out;
}

// ---- parameters ----

namespace {

std::string date_text(TDateTime value, bool with_time) {
    const auto d = platform::decode_date(value);
    char buf[32];
    if (!with_time) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    } else {
        const auto t = platform::decode_time(value);
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour,
                      t.minute, t.second);
    }
    return buf;
}

std::string number_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

} // namespace

void Param::Clear() {
    bound_ = true;
    value_ = std::monostate{};
}

void Param::SetAsString(std::string_view text) {
    type_ = ParamType::String;
    bound_ = true;
    value_ = std::string(text);
}

void Param::SetAsInteger(std::int64_t value) {
    type_ = ParamType::Integer;
    bound_ = true;
    value_ = value;
}

void Param::SetAsFloat(double value) {
    type_ = ParamType::Float;
    bound_ = true;
    value_ = value;
}

void Param::SetAsCurrency(double value) {
    type_ = ParamType::Currency;
    bound_ = true;
    value_ = value;
}

void Param::SetAsBoolean(bool value) {
    type_ = ParamType::Boolean;
    bound_ = true;
    value_ = value;
}

void Param::SetAsDate(TDateTime value) {
    type_ = ParamType::Date;
    bound_ = true;
    value_ = platform::date_of(value);
}

void Param::SetAsDateTime(TDateTime value) {
    type_ = ParamType::DateTime;
    bound_ = true;
    value_ = value;
}

std::string Param::AsString() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&value_)) return *b ? "True" : "False";
    if (const auto* d = std::get_if<double>(&value_)) {
        if (type_ == ParamType::Date) return date_to_text(*d, false);
        if (type_ == ParamType::DateTime) return date_to_text(*d, platform::time_of(*d) != 0);
        return number_text(*d);
    }
    return {};
}

std::int64_t Param::AsInteger() const {
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return *i;
    if (const auto* d = std::get_if<double>(&value_)) return std::llround(*d);
    if (const auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
    if (const auto* s = std::get_if<std::string>(&value_)) return std::atoll(s->c_str());
    return 0;
}

double Param::AsFloat() const {
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*i);
    if (const auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
    if (const auto* s = std::get_if<std::string>(&value_)) return std::atof(s->c_str());
    return 0;
}

bool Param::AsBoolean() const {
    if (const auto* b = std::get_if<bool>(&value_)) return *b;
    return AsInteger() != 0;
}

TDateTime Param::AsDateTime() const {
    if (const auto* s = std::get_if<std::string>(&value_)) {
        TDateTime out = 0;
        return text_to_date(*s, out) ? out : 0;
    }
    return AsFloat();
}

sql::SqlValue Param::sql_value() const {
    if (std::holds_alternative<std::monostate>(value_)) return std::monostate{};
    switch (type_) {
    case ParamType::Date:
        return date_text(AsFloat(), false);
    case ParamType::DateTime: {
        const double v = AsFloat();
        return date_text(v, platform::time_of(v) != 0);
    }
    case ParamType::Boolean:
        return std::int64_t{AsBoolean() ? 1 : 0};
    default:
        break;
    }
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return *i;
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    if (const auto* b = std::get_if<bool>(&value_)) return std::int64_t{*b ? 1 : 0};
    return std::monostate{};
}

Param* ParamList::FindParam(std::string_view name) {
    for (auto& p : params_)
        if (platform::same_text(p->name_, name)) return p.get();
    return nullptr;
}

Param& ParamList::ParamByName(std::string_view name) {
    if (Param* p = FindParam(name)) return *p;
    throw DataError("Parameter '" + std::string(name) + "' not found");
}

void ParamList::rebuild(const std::vector<std::string>& names) {
    std::vector<std::unique_ptr<Param>> next;
    for (const auto& n : names) {
        auto p = std::make_unique<Param>(n);
        if (Param* old = FindParam(n)) {
            p->type_ = old->type_;
            p->bound_ = old->bound_;
            p->value_ = old->value_;
        }
        next.push_back(std::move(p));
    }
    params_ = std::move(next);
}

// ---- the rows of a select ----

namespace {

// Field definition of a result column from its declared type (table columns) or, for
// computed columns, from the values it holds.
FieldDef column_def(const sql::SqlColumn& column, const std::vector<std::vector<sql::SqlValue>>& rows,
                    std::size_t i) {
    FieldDef def;
    def.name = column.name;
    const std::string decl = platform::upper_text(column.decl_type);
    auto size_at = [&](std::size_t open, int& first, int& second) {
        first = std::atoi(decl.c_str() + open + 1);
        const auto comma = decl.find(',', open);
        second = comma == std::string::npos ? 0 : std::atoi(decl.c_str() + comma + 1);
    };
    int a = 0, b = 0;
    if (decl.starts_with("VARCHAR(")) {
        size_at(7, a, b);
        def.type = FieldType::String;
        def.size = a;
    } else if (decl.starts_with("DECIMAL(")) {
        size_at(7, a, b);
        def.type = FieldType::Float;
        def.size = a;
        def.precision = b;
    } else if (decl.starts_with("INTEGER")) {
        def.type = FieldType::Integer;
        if (decl.size() > 7) size_at(7, a, b), def.size = a;
    } else if (decl == "DOUBLE") {
        def.type = FieldType::Float;
    } else if (decl == "MONEY") {
        def.type = FieldType::Currency;
    } else if (decl == "DATE") {
        def.type = FieldType::Date;
    } else if (decl == "DATETIME") {
        def.type = FieldType::DateTime;
    } else if (decl == "BOOLEAN") {
        def.type = FieldType::Boolean;
    } else if (decl == "CLOB") {
        def.type = FieldType::Memo;
    } else {
        // A computed column: the kind of its first value; text as wide as its widest value.
        def.type = FieldType::String;
        bool typed = false;
        std::size_t width = 1;
        for (const auto& row : rows) {
            const auto& v = row[i];
            if (const auto* s = std::get_if<std::string>(&v)) {
                width = std::max(width, platform::cp1252_length(*s));
                if (!typed) def.type = FieldType::String, typed = true;
            } else if (!typed && std::holds_alternative<std::int64_t>(v)) {
                def.type = FieldType::Integer, typed = true;
            } else if (!typed && std::holds_alternative<double>(v)) {
                def.type = FieldType::Float, typed = true;
            }
        }
        if (def.type == FieldType::String) def.size = static_cast<int>(width);
    }
    return def;
}

FieldValue field_value(const FieldDef& def, sql::SqlValue&& v) {
    if (std::holds_alternative<std::monostate>(v)) return std::monostate{};
    auto* s = std::get_if<std::string>(&v);
    const auto* i = std::get_if<std::int64_t>(&v);
    const auto* d = std::get_if<double>(&v);
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        if (s) return std::move(*s);
        if (i) return std::to_string(*i);
        return number_text(*d);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        if (i) return *i;
        if (d) return static_cast<std::int64_t>(std::llround(*d));
        return static_cast<std::int64_t>(std::atoll(s->c_str()));
    case FieldType::Float:
    case FieldType::Currency:
        if (d) return *d;
        if (i) return static_cast<double>(*i);
        return std::atof(s->c_str());
    case FieldType::Boolean:
        if (i) return *i != 0;
        if (d) return *d != 0;
        return *s == "1" || platform::same_text(*s, "T") || platform::same_text(*s, "true");
    case FieldType::Date:
    case FieldType::DateTime: {
        if (!s) return d ? FieldValue(*d) : FieldValue(static_cast<double>(*i));
        TDateTime out = 0;
        if (!text_to_date(*s, out)) return std::monostate{};
        return def.type == FieldType::Date ? platform::date_of(out) : out;
    }
    }
    return std::monostate{};
}

} // namespace

// A row of a whole-record select, kept as its record: its fields converted when read.
class QueryRowImage final : public RowImage {
public:
    FieldValue value(int index) const override {
        return field_value((*defs)[static_cast<std::size_t>(index)], values->value(bytes, index));
    }
    std::shared_ptr<const sql::RecordValues> values;
    std::shared_ptr<const std::vector<FieldDef>> defs;
    std::string bytes;
};

class QueryRowSource final : public RowSource {
public:
    explicit QueryRowSource(Query& query) : query_(query) {}

    void open() override;
    void close() override {
        rows_.clear();
        defs_.clear();
        images_.clear();
        values_.reset();
        shared_defs_.reset();
        pos_ = -1;
    }
    std::vector<FieldDef> field_defs() const override { return defs_; }
    bool read_only() const override { return table_.empty(); }
    bool first() override { return set(rows_.empty() ? -1 : 0); }
    bool last() override { return set(static_cast<long>(rows_.size()) - 1); }
    bool next() override { return pos_ + 1 < static_cast<long>(rows_.size()) && set(pos_ + 1); }
    bool prior() override { return pos_ > 0 && set(pos_ - 1); }
    // Row ids ascend in result order (deleting keeps the order), so a move is a binary search.
    bool go_to(RowId id) override {
        const auto it = std::lower_bound(rows_.begin(), rows_.end(), id,
                                         [](const Row& row, RowId key) { return row.id < key; });
        if (it == rows_.end() || it->id != id) return false;
        return set(static_cast<long>(it - rows_.begin()));
    }
    RowId current_id() const override { return pos_ < 0 ? 0 : rows_[static_cast<std::size_t>(pos_)].id; }
    void read(std::vector<FieldValue>& out) override {
        if (pos_ < 0) throw DataError(query_.describe() + ": no current record");
        if (values_) {
            out.resize(defs_.size());
            for (std::size_t i = 0; i < defs_.size(); ++i)
                out[i] = image_value(static_cast<int>(i));
            return;
        }
        out = rows_[static_cast<std::size_t>(pos_)].values;
    }
    FieldValue read_one(int index) override {
        if (pos_ < 0) throw DataError(query_.describe() + ": no current record");
        if (values_) {
            if (index < 0 || static_cast<std::size_t>(index) >= defs_.size())
                throw std::out_of_range("QueryRowSource::read_one");
            return image_value(index);
        }
        return rows_[static_cast<std::size_t>(pos_)].values.at(static_cast<std::size_t>(index));
    }
    bool keep_image(std::unique_ptr<RowImage>& image) override {
        if (!values_ || pos_ < 0) return false;
        auto* kept = dynamic_cast<QueryRowImage*>(image.get());
        if (!kept) {
            image = std::make_unique<QueryRowImage>();
            kept = static_cast<QueryRowImage*>(image.get());
        }
        kept->values = values_;
        kept->defs = shared_defs_;
        kept->bytes.assign(current_image());
        return true;
    }
    void write(const std::vector<FieldValue>&) override {
        throw DataError(query_.describe() + ": cannot modify a read-only query result");
    }
    RowId insert(const std::vector<FieldValue>&, bool) override {
        throw DataError(query_.describe() + ": cannot modify a read-only query result");
    }
    bool remove() override;
    // Only Delete changes a query result; Edit is refused before anything changes.
    void lock_current() override {
        throw DataError(query_.describe() + ": cannot modify a read-only query result");
    }
    std::optional<std::int64_t> row_count() override { return static_cast<std::int64_t>(rows_.size()); }
    std::int64_t row_number() override { return pos_ < 0 ? 0 : pos_ + 1; }

private:
    struct Row {
        RowId id;
        std::uint32_t recno;
        std::vector<FieldValue> values; // empty for a row kept as its record
        std::uint32_t image = 0;        // its place among the kept records
    };
    // Reads the rows of a whole-record select from their records; false when they must come
    // through the statement's rows.
    bool open_records(sql::SqlStatement& st);
    std::string_view current_image() const {
        return images_.at(rows_[static_cast<std::size_t>(pos_)].image);
    }
    FieldValue image_value(int index) const {
        return field_value(defs_[static_cast<std::size_t>(index)], values_->value(current_image(), index));
    }
    bool set(long pos) {
        pos_ = pos;
        return pos_ >= 0;
    }
    Query& query_;
    std::vector<FieldDef> defs_;
    std::vector<Row> rows_;
    long pos_ = -1;
    std::string table_; // the one table of a result that can delete, else empty
    // Rows of a whole-record select: their records back to back, what reads them, and the
    // field definitions for the images handed out.
    sql::RecordImages images_;
    std::shared_ptr<const sql::RecordValues> values_;
    std::shared_ptr<const std::vector<FieldDef>> shared_defs_;
    // The field definitions of the last whole-record select and the stamp of its columns.
    std::shared_ptr<const std::vector<FieldDef>> record_defs_;
    std::uint64_t record_defs_stamp_ = 0;
};

void QueryRowSource::open() {
    close();
    table_.clear();
    try {
        query_.prepare_statement();
        auto& st = *query_.statement_;
        if (!st.returns_rows())
            throw DataError(query_.describe() + ": the statement returns no rows; run it with ExecSQL");
        query_.bind();
        if (st.reads_whole_records() && open_records(st)) return;
        std::vector<std::vector<sql::SqlValue>> raw;
        std::vector<std::uint32_t> recnos;
        std::vector<sql::SqlValue> values;
        std::int64_t recno = 0;
        try {
            while (st.next_row(values, recno)) {
                raw.push_back(std::move(values));
                values.clear();
                recnos.push_back(static_cast<std::uint32_t>(recno));
            }
        } catch (...) {
            st.reset();
            query_.session().end_statement();
            throw;
        }
        st.reset();
        query_.session().end_statement();
        const auto columns = st.columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            defs_.push_back(column_def(columns[i], raw, i));
        RowId id = 1;
        rows_.reserve(raw.size());
        for (std::size_t r = 0; r < raw.size(); ++r) {
            Row row{id++, recnos[r], {}, 0};
            row.values.reserve(defs_.size());
            for (std::size_t i = 0; i < defs_.size(); ++i)
                row.values.push_back(field_value(defs_[i], std::move(raw[r][i])));
            raw[r] = {}; // each result row held once
            rows_.push_back(std::move(row));
        }
        if (st.has_record_numbers() && st.table_paths().size() == 1) table_ = st.table_paths()[0];
        pos_ = rows_.empty() ? -1 : 0;
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        query_.raise(e);
    }
}

bool QueryRowSource::open_records(sql::SqlStatement& st) {
    std::vector<std::uint32_t> recnos, places;
    std::shared_ptr<const sql::RecordValues> values;
    try {
        values = st.read_records(recnos, images_, places);
    } catch (...) {
        st.reset();
        query_.session().end_statement();
        throw;
    }
    const auto& columns = st.columns();
    if (!values || static_cast<int>(columns.size()) != values->field_count()) {
        images_.clear();
        return false;
    }
    query_.session().end_statement();
    // The definitions of table columns come from the columns alone: they are kept for as long
    // as the statement's columns stay.
    if (!record_defs_ || record_defs_stamp_ != st.columns_stamp()) {
        std::vector<FieldDef> defs;
        for (std::size_t i = 0; i < columns.size(); ++i)
            defs.push_back(column_def(columns[i], {}, i));
        record_defs_ = std::make_shared<const std::vector<FieldDef>>(std::move(defs));
        record_defs_stamp_ = st.columns_stamp();
    }
    defs_ = *record_defs_;
    rows_.reserve(recnos.size());
    RowId id = 1;
    for (std::size_t r = 0; r < recnos.size(); ++r)
        rows_.push_back(Row{id++, recnos[r], {}, places[r]});
    values_ = std::move(values);
    shared_defs_ = record_defs_;
    if (st.table_paths().size() == 1) table_ = st.table_paths()[0];
    pos_ = rows_.empty() ? -1 : 0;
    return true;
}

bool QueryRowSource::remove() {
    if (pos_ < 0 || table_.empty())
        throw DataError(query_.describe() + ": cannot delete from this query result");
    try {
        query_.session().delete_record(table_, rows_[static_cast<std::size_t>(pos_)].recno);
        query_.session().end_statement();
    } catch (const std::exception& e) {
        query_.session().end_statement();
        query_.raise(e);
    }
    rows_.erase(rows_.begin() + pos_);
    if (pos_ >= static_cast<long>(rows_.size())) pos_ = static_cast<long>(rows_.size()) - 1;
    return pos_ >= 0;
}

// ---- the query ----

Query::Query(platform::Clock* clock) : DataSet(std::make_unique<QueryRowSource>(*this)), clock_(clock) {
    rows_ = static_cast<QueryRowSource*>(&source());
    sql_.OnChange = [this] { sql_changed(); };
}

Query::Query(std::shared_ptr<sql::SqlSession> session) : Query(nullptr) {
    session_ = std::move(session);
}

Query::~Query() {
    try {
        Close();
    } catch (...) {
        // A destructor must not throw and has no one to tell; a caller that must know closes
        // the query itself first.
    }
    statement_.reset();
}

std::string Query::describe() const {
    return Name().empty() ? std::string("Query") : Name();
}

sql::SqlSession& Query::session() {
    if (!session_) session_ = std::make_shared<sql::SqlSession>(clock_);
    return *session_;
}

void Query::SetDatabaseName(std::string name) {
    if (Active()) Close();
    statement_.reset();
    database_name_ = std::move(name);
}

void Query::sql_changed() {
    if (Active()) Close();
    statement_.reset();
    params_.rebuild(sql::statement_parameters(sql_.Text()));
}

ParamList& Query::Params() {
    return params_;
}

Param& Query::ParamByName(std::string_view name) {
    if (Param* p = params_.FindParam(name)) return *p;
    throw DataError(describe() + ": Parameter '" + std::string(name) + "' not found");
}

void Query::raise(const std::exception& e) const {
    throw DataError(describe() + ": " + e.what());
}

void Query::Prepare() {
    prepare_statement();
    session().end_statement(); // nothing stays open until the statement runs
}

void Query::prepare_statement() {
    if (statement_) return;
    try {
        statement_ = session().prepare(sql_.Text(), database_name_);
    } catch (const std::exception& e) {
        session().end_statement();
        raise(e);
    }
}

void Query::UnPrepare() {
    if (Active()) Close();
    statement_.reset();
}

void Query::bind() {
    statement_->bind_all([this](const std::string& name) -> std::optional<sql::SqlValue> {
        Param* p = params_.FindParam(name);
        if (!p || !p->Bound()) return std::nullopt;
        return p->sql_value();
    });
}

void Query::ExecSQL() {
    prepare_statement();
    rows_affected_ = 0;
    try {
        bind();
        rows_affected_ = statement_->execute();
        session().end_statement();
        if (statement_->is_ddl()) statement_.reset(); // its table changed under any other statement
    } catch (const std::exception& e) {
        session().end_statement();
        raise(e);
    }
}

} // namespace platform::data
