// Relaying the register's own changes (stock, serial numbers, customers, loyalty) into the
// change feeds of the other terminals of the store, through the feed lock (see
// shared/feed/feed_lock.h), so that no relayed line is torn, doubled or written into a feed
// that a pass is reading. The targets' busy flags UPDATES.STA are left alone.
#pragma once

#include <string>
#include <vector>

#include "shared/feed/feed_line.h"
#include "shared/feed/feed_lock.h"

namespace platform::data {
class DataSet;
}

namespace reg {

class BpLayer;
class SyncEngine;
struct RecordHandle;

// The kinds of change a relay writes.
namespace relay_kind {
inline constexpr int Stock = 0;          // 183/2: on-hand and allocated quantities
inline constexpr int Serial = 1;         // 184/1: the serial-number record
inline constexpr int NewCustomer = 2;    // 183/41 full, then 183/99 full
inline constexpr int Balance = 3;        // 183/41: the balance
inline constexpr int PointsRedeemed = 4; // 183/99: points redeemed and the points balance
inline constexpr int Points = 6;         // 183/99 full
inline constexpr int Promotions = 8;     // 183/41: the promotion slots
} // namespace relay_kind

// How long a relay waits for each target's feed lock on the context's clock.
inline constexpr int kRelayLockWaitMs = 10000;

// The records that a relay reads: the store product table's and the serial master's current
// rows, and the store customer record in its buffer (with the file it was read from).
struct RelaySources {
    const platform::data::DataSet* item = nullptr;
    const platform::data::DataSet* serial = nullptr;
    const BpLayer* layer = nullptr;
    RecordHandle* customer = nullptr;
};

// Numbers of the customer lines: up to 15 significant digits, so that a value that "%g"
// writes exactly keeps its text and no other is cut to six digits.
std::string relay_number(double value);

// The records of one kind built from its source. Throws platform::Error when a source is
// missing or lacks a field, and for an unknown kind.
std::vector<shared::FeedRecord> RelayRecords(int kind, const RelaySources& sources);

// Whether the kind is relayed at all: kind 0 only with the store's offline_update_onhands,
// kind 8 only when the store customer file has PROMOCOD00.
bool RelayWanted(SyncEngine& engine, int kind, const RelaySources& sources);

// RelayToTerminals: appends the kind's lines to the feed of every terminal 1 to 32 whose
// directory is set, other than this one, each under its feed lock waited for as `wait` says.
// A record whose values cannot be written (separator or line break in a field) is logged,
// naming the field, and nothing of it is written; a target whose lock is not had in time or
// whose feed cannot be written is logged with its number, and the others still get the
// lines. Answers 0.
int RelayToTerminals(SyncEngine& engine, int kind, const RelaySources& sources,
                     const shared::FeedLockWait& wait);

} // namespace reg
