// The receiving program's queries (see receiving_queries.h).
#include "receivedesk/data/receiving_queries.h"

#include <algorithm>

#include "platform/data/field.h"
#include "platform/text/strings.h"

namespace receivedesk {

TOrvantaQuery::TOrvantaQuery(const shared::SetupContext& setup, platform::Clock& clock)
    : bo::TOrvantaQuery(setup, clock) {}

bool TOrvantaQuery::FieldExists(std::string_view name) {
    if (!columns_read_) {
        open_field_probe();
        // The names are gathered in a local list and the members are set only after Close, so an
        // error part way leaves columns_read_ false and no partial list behind.
        std::vector<std::string> columns;
        for (int i = 0; i < FieldCount(); ++i)
            columns.push_back(platform::lower_text(Fields(i).FieldName()));
        Close();
        columns_ = std::move(columns);
        columns_read_ = true;
    }
    return std::find(columns_.begin(), columns_.end(), platform::lower_text(name)) != columns_.end();
}

TQryVendor::TQryVendor(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "VENDOR.dbf";
}

TQryTranHead::TQryTranHead(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "TranHead.dbf";
}

TQryRecHead::TQryRecHead(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "RECHEAD.dbf";
}

TQryRecDet::TQryRecDet(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "RECDET.dbf";
}

int TQryRecDet::CountLines(int mode) {
    close_if_open();
    SQL().Clear();
    SQL().Add(" select count(*) as aCount from " + QuotedFullPathToTable());
    // This condition always holds, so each optional one below can start with "and" whichever of
    // them are present.
    SQL().Add(" where true = true ");
    if (!IdNum.empty()) SQL().Add(" and IdNum = :IdNum ");
    if (mode == 1)
        SQL().Add(" and posted_ = true ");
    else if (mode == 2)
        SQL().Add(" and (posted_ = false or posted_ is null) ");
    // The parameter exists only when the clause above was added, so both tests of IdNum must stay
    // the same.
    if (!IdNum.empty()) ParamByName("IdNum").SetAsString(IdNum);
    Open();
    // Read before Close, while the result row is there. A count without grouping returns one row
    // even when no line matches, so an empty receipt gives 0.
    const int count = static_cast<int>(FieldByName("aCount").AsInteger());
    Close();
    return count;
}

} // namespace receivedesk
