// The query data set: a statement of local SQL over .DBF files (platform/sql) with named
// parameters, run with Open (rows read into a read-only data set) or ExecSQL (rows affected),
// as the class library's query component offers it. It lives with the other data sets;
// platform/data depends on platform/sql, never the other way round.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/sql/sql_session.h"
#include "platform/time/datetime.h"

namespace platform {
class Clock;
}

namespace platform::data {

// The statement as a list of lines; Text joins them with CR LF.
class SqlLines {
public:
    void Clear();
    void Add(std::string_view line);
    void SetText(std::string_view text); // split at line ends
    std::string Text() const;
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int index) const { return lines_.at(static_cast<std::size_t>(index)); }

    std::function<void()> OnChange; // after every change

private:
    void changed();
    std::vector<std::string> lines_;
};

enum class ParamType { Unknown, String, Integer, Float, Currency, Boolean, Date, DateTime };

// A named parameter. Unset until a value (or Clear, an explicit null) is given; a statement
// with an unset parameter is refused. A date-time without a time of day binds as a date, so
// that it equals the dates of its day.
class Param {
public:
    explicit Param(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    ParamType DataType() const { return type_; }
    void SetDataType(ParamType type) { type_ = type; }
    bool Bound() const { return bound_; }
    bool IsNull() const { return !bound_ || std::holds_alternative<std::monostate>(value_); }
    void Clear(); // bound to null

    void SetAsString(std::string_view text);
    void SetAsInteger(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value);
    void SetAsBoolean(bool value);
    void SetAsDate(TDateTime value); // the date part is kept
    void SetAsDateTime(TDateTime value);

    std::string AsString() const;
    std::int64_t AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;

    // The value as the statement receives it.
    platform::sql::SqlValue sql_value() const;

private:
    friend class ParamList;
    std::string name_;
    ParamType type_ = ParamType::Unknown;
    bool bound_ = false;
    FieldValue value_; // text, whole number, number (also day numbers) or boolean
};

class ParamList {
public:
    int Count() const { return static_cast<int>(params_.size()); }
    Param& Items(int index) { return *params_.at(static_cast<std::size_t>(index)); }
    Param* FindParam(std::string_view name);   // without regard to case; null when absent
    Param& ParamByName(std::string_view name); // DataError naming the parameter when absent

    // Makes the list the statement's parameters, keeping the values of names that stay.
    void rebuild(const std::vector<std::string>& names);

private:
    std::vector<std::unique_ptr<Param>> params_;
};

class QueryRowSource;

// Statement errors (a missing table or column, SQL that does not parse, an unset parameter,
// a refused write) are raised as DataError with the engine's words; nothing was written
// when the statement did not start. Changing SQL or DatabaseName closes and unprepares.
//
// The rows of a select are read when it opens; the data set is read-only, except that a
// result over one table (without grouping, DISTINCT or computed select lists) can Delete
// its current row, which deletes that record of the table. Field types come from the
// table's columns (C String, N Float/Integer, D Date, L Boolean, M Memo), and for computed
// columns from their values.
class Query : public DataSet {
public:
    // Every query has its own SQL connection unless it is given one to share.
    explicit Query(platform::Clock* clock = nullptr);
    explicit Query(std::shared_ptr<platform::sql::SqlSession> session);
    ~Query() override;

    const std::string& DatabaseName() const { return database_name_; }
    void SetDatabaseName(std::string name);
    SqlLines& SQL() { return sql_; }
    ParamList& Params();
    Param& ParamByName(std::string_view name);

    void Prepare();
    void UnPrepare();
    bool Prepared() const { return statement_ != nullptr; }
    // Runs a statement that changes rows (or DDL); RowsAffected tells how many changed.
    void ExecSQL();
    std::int64_t RowsAffected() const { return rows_affected_; }

    std::string describe() const override;

    platform::sql::SqlSession& session();

private:
    friend class QueryRowSource;
    void sql_changed();
    void prepare_statement();
    void bind();
    [[noreturn]] void raise(const std::exception& e) const;

    QueryRowSource* rows_;
    platform::Clock* clock_ = nullptr;
    std::shared_ptr<platform::sql::SqlSession> session_;
    std::string database_name_;
    SqlLines sql_;
    ParamList params_;
    std::unique_ptr<platform::sql::SqlStatement> statement_;
    std::int64_t rows_affected_ = 0;
};

} // namespace platform::data
