// The ITC stored-value link at start-up and the offline queue's replay: the reference tables
// opened, the data module set up from the store settings and the register's options, the list
// of cards that may be accepted offline loaded, and every queued redemption sent to the host.
//
// The queue table "VivEvuvaziOfflineTender.dbf" holds redemptions accepted while the host
// could not be reached (itc_control.h, QueueItcOffline); an entry leaves it when the host
// accepts it at a later start, or when its sale is voided.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"
#include "register/cards/itc_control.h"

namespace reg {

class RegisterContext;

// TForm1::ItcDeviceId: [VivEvuvazi] DeviceID of tillpoint.INI, empty when missing.
std::string ItcDeviceId(RegisterContext& context);

// TForm1::OpenItcTransRefs: the purchase, tender and queue queries and the queue table
// object made again; the purchase and tender tables created when their files are missing,
// with the index "posnum" when their production index (.CDX) is missing; the queue table
// created when missing.
void OpenItcTransRefs(RegisterContext& context);

// TForm1::InitItc: OpenItcTransRefs, the data module over the connection (null: the control
// as installed) with ServerIP GC_IPAddress, ServerPort GC_RoutingAddress as a decimal number
// (0 when it is not one) and DeviceID, then the valid card list from "ItcValidNumbers.txt" of
// the working directory.
void InitItc(RegisterContext& context, std::unique_ptr<ItcPosApi> connection = nullptr);

// TForm1::ReplayItcOffline: sends each queued entry in table order (receive time-out 10),
// logs four lines per entry (the card by its last four characters), deletes an accepted
// entry, keeps a refused one and goes on after 100 ms on the register's clock. An answer with
// a non-zero error code, or a request that raised (logged "Except Offline: "), ends the
// replay with that entry and the later ones queued. The queue table is closed at the end.
void ReplayItcOffline(RegisterContext& context);

// TForm1::ItcTimeFromHhnn: the time of day of "hhnn"; 0 for a shorter text; a part that is
// not a number counts 0.
platform::TDateTime ItcTimeFromHhnn(std::string_view text);

// The void's deletion of a sale's queued entries: every entry whose PosNum is the sale's
// transaction number (as the queue writes it: the decimal text of the number). Answers the
// entries deleted. Table errors reach the caller.
std::int64_t DeleteItcOfflineEntries(RegisterContext& context, std::string_view posnum);

} // namespace reg
