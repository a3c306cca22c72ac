// The current-sale mirror CURRENT.DAT: while a sale is rung up, the whole transaction buffer
// is the file's one record, so that a register that stops can resume the sale at its next
// start.
//
// CURRENT.DAT is a record file of register/data (record_file.h), opened by the start-up for
// this register alone (created when missing, re-opened after every write) and holding one
// transaction record (359 + 141 x line count bytes, see sales_file.h). A rewrite deletes the
// record (the file goes back to its 32-byte header) and appends the sale as it now stands, so
// the file again holds exactly one record, placed right after the header. The working totals
// are saved into the header by the caller first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shared {
class TransactionBuffer;
}

namespace reg {

class RecordFiles;

// Rewrites the mirror open in `slot` with the `length` bytes at `record`. Every record the
// file holds is deleted (normally the one current record; a file left with more, or whose
// current position is not a record, loses them all), then the sale is appended.
// Answers 0, or -1 when the slot is not open, the record is not a stored transaction record
// (the file is then left as it was) or a delete or the write fails.
int rewrite_current_transaction(RecordFiles& files, int slot, const std::uint8_t* record, std::size_t length);
// The same with the stored record of the sale in a transaction buffer.
int rewrite_current_transaction(RecordFiles& files, int slot, shared::TransactionBuffer& sale);

} // namespace reg
