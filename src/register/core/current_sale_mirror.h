// The current-sale mirror CURRENT.DAT: while a sale is rung up, the whole transaction buffer
// is the file's one record, so that a register that stops can resume the sale at its next
// start.
//
// CURRENT.DAT is a record file of register/data (record_file.h), opened by the start-up for
// this register alone (created when missing, re-opened after every write) and holding one
// transaction record (359 + 141 x line count bytes, see sales_file.h). A rewrite deletes the
// record (the file goes back to its 32-byte header) and appends the sale as it now stands, so
// the file again holds exactly one record, placed right after the header; while the file holds
// the record the register last wrote, the rewrite writes only the bytes that differ (the lines
// added or changed, the sale's header, the block's length), leaving the same file. The working totals
// are saved into the header by the caller first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shared {
class TransactionBuffer;
}

namespace reg {

class RecordFiles;

// How a rewrite writes the file: where the sale changed, when the file still holds the record
// this slot wrote last (any other file is written whole), or whole every time. Both leave the
// same bytes.
enum class MirrorWrite { ChangedBytes, Whole };

// Rewrites the mirror open in `slot` with the `length` bytes at `record`. Every record the
// file holds is deleted (normally the one current record; a file left with more, or whose
// current position is not a record, loses them all), then the sale is appended; when the file
// holds just the record the slot wrote last, only the bytes that differ are written instead.
// Answers 0, or -1 when the slot is not open, the record is not a stored transaction record
// (the file is then left as it was) or a delete or the write fails.
int rewrite_current_transaction(RecordFiles& files, int slot, const std::uint8_t* record, std::size_t length,
                                MirrorWrite how = MirrorWrite::ChangedBytes);
// The same with the stored record of the sale in a transaction buffer.
int rewrite_current_transaction(RecordFiles& files, int slot, shared::TransactionBuffer& sale,
                                MirrorWrite how = MirrorWrite::ChangedBytes);

} // namespace reg
