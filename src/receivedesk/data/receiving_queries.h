// The receiving program's queries: its base query with the cached column test, and one query
// per table it counts or tests (vendors, transfer headers, receipt headers, receipt lines).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/tables/orvanta_query.h"

namespace receivedesk {

// The back office's query with a column test that reads the table's columns once per object.
class TOrvantaQuery : public bo::TOrvantaQuery {
public:
    TOrvantaQuery(const shared::SetupContext& setup, platform::Clock& clock);

    // Whether the table has a column of that name, without regard to case. The first call runs
    // the zero-row probe and keeps the lower-cased column names; later calls on the object
    // read only that list. Errors of the probe (table missing, SQL refused) reach the caller,
    // and the next call probes again.
    bool FieldExists(std::string_view name);

private:
    bool columns_read_ = false;
    std::vector<std::string> columns_; // lower case
};

class TQryVendor : public TOrvantaQuery {
public:
    TQryVendor(const shared::SetupContext& setup, platform::Clock& clock);
};

class TQryTranHead : public TOrvantaQuery {
public:
    TQryTranHead(const shared::SetupContext& setup, platform::Clock& clock);
};

class TQryRecHead : public TOrvantaQuery {
public:
    TQryRecHead(const shared::SetupContext& setup, platform::Clock& clock);
};

class TQryRecDet : public TOrvantaQuery {
public:
    TQryRecDet(const shared::SetupContext& setup, platform::Clock& clock);

    // The lines of receipt IdNum (of every receipt when IdNum is empty): mode 1 the posted
    // lines, 2 the unposted ones (posted_ false or null), any other mode all of them. The
    // query is left closed; database errors reach the caller.
    int CountLines(int mode);

    std::string IdNum; // the receipt whose lines are counted; empty: all receipts
};

} // namespace receivedesk
