// The per-table queries: one fixed statement of local SQL per operation, values only as
// named parameters. Selects answer their row count and stay open on their rows; updates
// and inserts answer the rows affected and leave the query closed.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/tables/orvanta_query.h"

namespace bo {

class TQryPlu : public TOrvantaQuery {
public:
    TQryPlu(const shared::SetupContext& setup, platform::Clock& clock);
    std::int64_t UpdatePriceByStyle(std::string_view style, double price);
    std::int64_t SelectByCode(std::string_view code); // every row when the code is empty
    std::int64_t SelectByStyle(std::string_view style);
    std::int64_t UpdateMarkdownDateByStyle(std::string_view style, platform::TDateTime date); // date part
    // Items with the vendor in any of the three vendor columns; an empty code: items whose
    // three vendor columns are all empty. The row count.
    std::int64_t SelectByVendor(std::string_view vendor);
};

// Uses Code, Price and OrigPrice of the object.
class TQryStyle : public TOrvantaQuery {
public:
    TQryStyle(const shared::SetupContext& setup, platform::Clock& clock);
    // With only_when_unset, only rows whose origprice is 0 or null.
    std::int64_t SetOrigPriceIfUnset(bool only_when_unset);
    std::int64_t UpdatePrice();
};

// Uses JDate (date part), Style, Price and UserNo of the object.
class TQryMarkdown : public TOrvantaQuery {
public:
    TQryMarkdown(const shared::SetupContext& setup, platform::Clock& clock);
    std::int64_t InsertMarkdown();
};

class TQryTermHist : public TOrvantaQuery {
public:
    TQryTermHist(const shared::SetupContext& setup, platform::Clock& clock);
    std::int64_t InsertChange(std::string_view code, std::string_view kind);
    // Marks the item's "183,1" rows changed again; a failure is swallowed (answers what
    // was affected so far, 0 when the statement did not run).
    std::int64_t UpdateChange(std::string_view code);
};

class TQrySysVars : public TOrvantaQuery {
public:
    TQrySysVars(const shared::SetupContext& setup, platform::Clock& clock);
    std::int64_t SelectByVarCode(std::string_view var_code);
};

class TQryTranHist : public TOrvantaQuery {
public:
    TQryTranHist(const shared::SetupContext& setup, platform::Clock& clock);
    std::int64_t SelectByCode(std::string_view code); // newest first
    // One row per item code with its summed qty over the days since..until (date parts,
    // both included); the row count.
    std::int64_t SumQtyByItem(platform::TDateTime since, platform::TDateTime until);
};

class TQrySalesLite : public TOrvantaQuery {
public:
    TQrySalesLite(const shared::SetupContext& setup, platform::Clock& clock);
    std::int64_t SelectByCode(std::string_view code); // newest first
    // One row per item code with its summed qty over the days since..until (date parts,
    // both included); the row count.
    std::int64_t SumQtyByItem(platform::TDateTime since, platform::TDateTime until);
};

} // namespace bo
