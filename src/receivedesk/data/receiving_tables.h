// The receiving program's tables: gift cards (GiftCard.dbf), transfer lines (TRANDET.dbf, in
// the alternate data directory) and the shipping schedule between stores (ShipDate.dbf).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/time/datetime.h"
#include "shared/tables/orvanta_table.h"

namespace receivedesk {

// GiftCard.dbf of the data directory (index "cardnum" on cardnum).
class TTableGiftCard : public bo::TOrvantaTable {
public:
    TTableGiftCard(const shared::SetupContext& setup, platform::Clock& clock);
    // Opens the table when closed (its errors reach the caller) and goes to the card: by the
    // index "cardnum", or, when the keyed search raises (no such index), by a scan in natural
    // order comparing cardnum exactly. Whether the card exists.
    bool FindCard(std::string_view card_number);
};

// TRANDET.dbf of the alternate data directory (index "IDNUMONLY" on idnum).
class TTableTranDet : public bo::TOrvantaTable {
public:
    TTableTranDet(const shared::SetupContext& setup, platform::Clock& clock);
    // Whether a line of the transfer has approve set; false on any error (the table or its
    // directory missing, no such index), the table then as the error left it.
    bool AnyLineApproved(std::string_view transfer_number);
};

// ShipDate.dbf of the data directory: one row per route (FSTORE_ sending, STORE_ receiving
// store) with the week days goods leave (sday) and arrive (dday), 1 Sunday to 7 Saturday.
class TTableShipDate : public bo::TOrvantaTable {
public:
    TTableShipDate(const shared::SetupContext& setup, platform::Clock& clock);
    // Opens the table when closed (its errors reach the caller) and goes to the route on the
    // index "FROMTO"; whether it exists.
    bool FindRoute(std::int32_t from_store, std::int32_t to_store);
    // The first of the seven days after `date` that falls on the current row's sday; the zero
    // date when none does (sday outside 1 to 7).
    platform::TDateTime NextShipDay(platform::TDateTime date);
    // The first of `date` and the six days after it that falls on the current row's dday; the
    // zero date when none does.
    platform::TDateTime NextDeliveryDay(platform::TDateTime date);
};

} // namespace receivedesk
