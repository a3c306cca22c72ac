// The register's kept changes PENDING.DAT: changes of shared records that a posting could not
// make because another program held the record's lock, kept on the disk and made once the
// record is free, exactly once.
//
// The changes are an item's stock, a per-store on-hand, an allocation, a customer's balance and
// points. Each is made exactly once also when the register is killed or the power fails at any
// moment, and the clerk is not stopped for it.
//
// The file lies beside POSTING.DAT (posting_journal.h). A change is kept by appending it and
// flushing the file before the posting goes on (so the posting record, which marks the step
// done, never outlives a change that is not on the disk). A retry takes the record's lock
// without a long wait, reads the record again under it, announces the write ('I', the values
// before and after, flushed), writes what the change makes of what the record holds now,
// flushes the files that write touched, marks it ('D') and lets go; so a mark on the disk always
// stands for a write on the disk. Whether a change announced but not marked was made, the record
// tells: holding the values after, done; holding those before, to do; anything else (another
// program changed it since) is given up, logged and named to the clerk at the start-up. Once
// every change is made or given up, the file is flushed and removed.
//
// It holds (all integers little-endian):
//   0  8  "TPKEEP1\0"
//   then entries back to back, each framed as the posting record's are (record_framing.h):
//   kind (1 byte), payload length L (u32), payload (L bytes), CRC-32 of kind, length and
//   payload (u32). A last entry cut short (the register stopped while writing it) is dropped.
//   'K' a change kept; its number is its place among the file's 'K' entries, from 0:
//       record: table (u8: 1 the item file PLU, 2 the per-store file PLUSTORE, 3 the
//       allocation file ALLOCATE, 4 the customer table), code (u16 length + bytes: the item or
//       customer code), store (i32: PLUSTORE's STORE#, else 0);
//       origin: the sale's register number (u16 length + bytes), the CRC-32 of the sale's
//       record as its posting record holds it (u32; 0 when no posting record was kept), the
//       sale line (i32), the kit component (i32, -1 for none) and the stock operation (u8, as
//       the posting record numbers them);
//       fields: count (u8), then per field its name (u16 length + bytes), kind (u8: 0 the
//       change is added, 1 the value is set) and the change (f64) or the value (below).
//   'I' a kept change about to be written, under its record's lock: number (u32), appended
//       (u8: 1 the record was not there and is added), then per field the value before and the
//       value after (values).
//   'D' a kept change written: number (u32).
//   'X' a kept change given up: number (u32), why (u16 length + bytes).
//   A value: tag (u8) and its bytes: 0 empty; 1 text (u16 length + bytes); 2 whole number
//       (i64); 3 number (f64); 4 logical (u8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/field.h"

namespace reg {

class RegisterContext;

inline constexpr const char* kKeptChangesFileName = "PENDING.DAT";
// How often the register's idle handler tries the kept changes between sales.
inline constexpr int kKeptRetryIdleMs = 5000;

// The records a kept change can be for.
enum class KeptTable : std::uint8_t { Item = 1, StoreItem = 2, Allocation = 3, Customer = 4 };

// One field of a kept change: a change added to what the record holds (movements: stock,
// quantities, balances, points, counters) or a value set.
struct KeptField {
    std::string name;
    bool add = true;
    double change = 0.0;
    platform::data::FieldValue value{};
};

struct KeptChange {
    KeptTable table = KeptTable::Item;
    std::string code;
    int store = 0;
    // Where it came from: the posting's sale and step (sale 0: no posting record).
    std::string posnum;
    std::uint32_t sale = 0;
    int line = -1;
    int component = -1;
    std::uint8_t operation = 0;
    std::vector<KeptField> fields;
};

// The path of the kept changes: beside SALES.DAT; empty when SALES.DAT has no place.
std::string KeptChangesPath(const RegisterContext& context);

// Keeps a change: appended to the file and flushed; the diagnostic log names the record and
// that its change waits. False (logged) when it could not be written.
bool KeepChange(RegisterContext& context, const KeptChange& change);

// The posting steps the file holds a kept change of, for the posting of the sale with this
// register number and record CRC-32: (line, component, operation) triples.
struct KeptStep {
    int line;
    int component;
    std::uint8_t operation;
    auto operator<=>(const KeptStep&) const = default;
};
std::vector<KeptStep> KeptStepsOf(RegisterContext& context, const std::string& posnum, std::uint32_t sale);

// What a retry did.
struct KeptRetry {
    int applied = 0;  // written now (or found written by a run that was stopped)
    int waiting = 0;  // still kept: the record is still busy
    int given_up = 0; // given up now (logged; the problems name them)
    std::vector<std::string> problems;
};

// Tries every change still kept (see the file comment). Nothing when there is no file. A file
// that cannot be read is left as it is and logged (and named to the clerk when `at_start_up`);
// at the start-up the changes given up are named to the clerk in an error box as well. Never
// throws.
KeptRetry RetryKeptChanges(RegisterContext& context, bool at_start_up = false);

// Whether changes are kept now (the file exists).
bool HasKeptChanges(const RegisterContext& context);

} // namespace reg
