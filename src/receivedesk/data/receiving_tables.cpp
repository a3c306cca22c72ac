// The receiving program's tables (see receiving_tables.h).
#include "receivedesk/data/receiving_tables.h"

#include <exception>
#include <string>

#include "shared/settings/setup_context.h"

namespace receivedesk {

namespace {

// The first of the seven days from `date` + `first_offset` on whose week day is `weekday`
// (1 Sunday .. 7 Saturday, from the day number); 0 when none is.
platform::TDateTime first_day_on(platform::TDateTime date, int first_offset, std::int64_t weekday) {
    // Seven days in a row hold each week day once, so at most one offset matches. From a Wednesday
    // (4) with first_offset 1, weekday 2 is met at offset 5; weekday 4 is met at offset 7, or at
    // once with first_offset 0.
    for (int offset = first_offset; offset < first_offset + 7; ++offset)
        if (platform::day_of_week(date + offset) == weekday) return date + offset;
    return 0.0;
}

} // namespace

TTableGiftCard::TTableGiftCard(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("GiftCard.dbf");
}

bool TTableGiftCard::FindCard(std::string_view card_number) {
    EnsureActive();
    return find_by_key_or_scan("cardnum", "cardnum", card_number);
}

TTableTranDet::TTableTranDet(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    // This table is redirected to the alternate directory; the other two here set only a table
    // name.
    SetDatabaseName(setup.DosData);
    SetTableName("TRANDET.dbf");
}

bool TTableTranDet::AnyLineApproved(std::string_view transfer_number) {
    try {
        const std::string number(transfer_number);
        // The same number as start and end limits the loop below to the lines of one transfer. The
        // range is not lifted here afterwards.
        set_range_by("IDNUMONLY", {{"idnum", number}}, {{"idnum", number}});
        for (First(); !Eof(); Next())
            if (FieldByName("approve").AsBoolean()) return true;
    } catch (const std::exception&) {
        // An unreadable transfer counts as one without approved lines.
    }
    return false;
}

TTableShipDate::TTableShipDate(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("ShipDate.dbf");
}

bool TTableShipDate::FindRoute(std::int32_t from_store, std::int32_t to_store) {
    EnsureActive();
    // The route has a direction: 1 to 2 and 2 to 1 are separate rows.
    return find_by_key("FROMTO", {{"FSTORE_", static_cast<std::int64_t>(from_store)},
                                  {"STORE_", static_cast<std::int64_t>(to_store)}});
}

platform::TDateTime TTableShipDate::NextShipDay(platform::TDateTime date) {
    // Needs a current row, so FindRoute must have succeeded first. The search starts at offset 1,
    // so goods never leave on the date passed in.
    return first_day_on(date, 1, FieldByName("sday").AsInteger());
}

platform::TDateTime TTableShipDate::NextDeliveryDay(platform::TDateTime date) {
    // Starts at offset 0, so the date itself counts when it falls on dday.
    return first_day_on(date, 0, FieldByName("dday").AsInteger());
}

} // namespace receivedesk
