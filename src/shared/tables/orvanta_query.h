// The back office's query base: local SQL over one .DBF of the store's data directory,
// named in every statement by its full path in double quotes, with values only as named
// parameters. Also the field-existence probe and a guarded text replacement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/query.h"
#include "platform/time/datetime.h"

namespace platform {
class Clock;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class TOrvantaQuery : public platform::data::Query {
public:
    TOrvantaQuery(const shared::SetupContext& setup, platform::Clock& clock);
    ~TOrvantaQuery() override;

    // Values some statements take from the object (set before calling them).
    platform::TDateTime JDate = 0.0;
    std::string Code;
    std::string Style;
    double Price = 0.0;
    double OrigPrice = 0.0;
    std::int32_t UserNo = 0;
    std::string TableFile; // set by the per-table constructor

    std::string FullPathToTable() const;       // DatabaseName + "\" + TableFile
    std::string QuotedFullPathToTable() const; // the same in double quotes

    // Whether the table has a field of that name: " select * from <path>" " where true = false"
    // opened and closed again. A missing table raises DataError.
    bool OpenEmpty(std::string_view field_name);

    // The source with the first occurrence of old_text replaced by new_text, only when
    // old_text occurs and new_text occurs nowhere in the source; else the source unchanged.
    virtual std::string ReplaceText(std::string_view new_text, std::string_view old_text,
                                    std::string_view source) const;

protected:
    // Clears the statement and adds the lines (the caller appends the quoted path).
    void set_lines(std::initializer_list<std::string> lines);
    // Closes the query when open and opens the zero-row probe of the table, " select * from
    // <path>" " where true = false", whose fields are the table's. Errors reach the caller.
    void open_field_probe();
    void close_if_open() {
        if (Active()) Close();
    }
    std::int64_t open_count();    // opens; the row count
    std::int64_t exec_affected(); // executes; the rows affected
};

} // namespace bo
