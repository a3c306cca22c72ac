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
//
// A rewrite is a few writes into the file, and a register killed between two of them would
// leave a sale that is neither the one before the key nor the one after it. So the sale as the
// rewrite will leave it is first written whole, in one write, to the side record CURRENT.JNL
// beside the mirror, and marked there as made once the mirror holds it. Whoever opens the
// mirror next (the start-up, the posting recovery) first finishes a rewrite the side record
// shows begun (RecoverCurrentTransaction): the mirror is written whole as the side record says.
// A side record cut short (killed while writing it) is not used, and the mirror, not yet
// touched, holds the sale before the key. Nothing is flushed: a kill leaves the written pages
// with the system; only a power cut could lose them, and the mirror is a convenience copy of
// the open sale. CURRENT.DAT itself keeps its format (its readers see nothing of this), and
// the side record is only ever written by the register holding the mirror's share lock.
//
// CURRENT.JNL (little-endian):
//    0  8  "TPMIRR1\0"
//    8  1  state: 1 the rewrite is begun, 0 the mirror holds this sale (nothing to do)
//    9  4  u32  length L of the sale's record
//   13  4  u32  CRC-32 of the record
//   17  L       the record (the transaction as the mirror's one record holds it)
// Bytes after 17 + L are left from a longer earlier sale and mean nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

inline constexpr const char* kMirrorSideRecordName = "CURRENT.JNL";

// The side record of the mirror at `mirror_path` (the same folder).
std::string MirrorSideRecordPath(const std::string& mirror_path);

// Finishes a rewrite of the mirror at `mirror_path` that its side record shows begun: the
// mirror is written whole (its header and the sale's one record) and the side record marked.
// Before the mirror is opened. Answers 1 when the mirror was written, 0 when there was
// nothing to finish, -1 when the mirror could not be written (the side record stays).
int RecoverCurrentTransaction(const std::string& mirror_path);

// The write points of a rewrite, for tests that stop it there as a kill would: called with
// 0 after the side record is written, then after every write and cut of the mirror, then
// after the side record is marked. The program never sets it.
using MirrorWriteHook = void (*)(int write);
void SetMirrorWriteHook(MirrorWriteHook hook);

} // namespace reg
