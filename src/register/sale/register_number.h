// The register number (transaction number) of a new sale, from the number file.
//
// The number file holds exactly 4 bytes: a little-endian int32, the next number to hand out;
// a missing file is created, and an empty file or 0 reads as 1. After 999999 comes 100000.
// Its name and place come from the store's trans_num_location:
//   0  POSNUM.DAT in the store's shared data folder (system record data_directory), locked
//   1  POSNUM.DAT of this terminal (its directory entry of the store record; the working
//      folder when the entry is empty), not locked
//   2  "POS%04i.DAT" with the signed-in cashier in the shared data folder, locked
// With the store's support_network_offline on, a shared file is used only while the register
// is online; otherwise (or when the shared file cannot be opened) the file of that name in
// the working folder is used, not locked.
//
// Offline reserve (support_network_offline on, shared file: locations 0 and 2). A linked
// register keeps numbers of the shared series for its offline sales in the reserve file of
// its working folder, named after the number file with the extension .RSV (POSNUM.RSV,
// POS0007.RSV): two little-endian int32, the next reserved number and the last one; next
// above last (or a missing or short file) is an empty reserve. Online, a take from the shared
// file with the reserve empty also reserves the kOfflineReserveCount numbers after the one
// taken (capped at 999999) in the same locked step: the shared file is advanced past them and
// put on the disk first, then the reserve is written in one write, so a stop at any moment
// leaves a gap at worst and never a number two sales get. Offline (or with the shared file
// unusable), the number comes from the reserve; with the reserve used up, the working
// folder's file numbers the sale and the log says the reserve is used up. Location 1 has no
// reserve: its file is the terminal's own.
//
// Opening tries 50 times (10 for the working folder's file when offline support is on),
// pausing 100 ms of the context's clock after every try (OpenFileRetried). A locked number is
// read and written only under the lock on bytes 0..3, waited for on the clock (a dead holder's
// lock is freed by the kernel).
// When the file cannot be opened after all tries, or its lock is still held after 30 s, an
// error box names the file and the reason with Retry and Cancel: Retry starts again; Cancel
// gives the sale 100000 and logs it, so a repeated number only follows the clerk's choice.
#pragma once

#include <cstdint>
#include <string>

namespace reg {

class RegisterContext;

inline constexpr int kPosnumOpenTries = 50;
inline constexpr int kPosnumOfflineOpenTries = 10;
inline constexpr int kPosnumLockWaitMs = 30000;
inline constexpr int kPosnumLockRetryMs = 5;
// Numbers a linked register reserves for its offline sales, and the reserve file's size.
inline constexpr int kOfflineReserveCount = 500;
inline constexpr int kOfflineReserveSize = 8;
// How long the start-up waits for the shared number file's lock to fill the reserve.
inline constexpr int kReserveAtStartLockWaitMs = 2000;

// The number file's name for the store's trans_num_location and the signed-in cashier.
std::string PosnumFileName(const RegisterContext& context);

// The offline reserve file of the number file's series (working folder, extension .RSV).
std::string OfflineReservePath(const RegisterContext& context);

// Hands out the next register number ("Get Posnum: <number>" logged).
std::int32_t GetNextPosnum(RegisterContext& context);

// A linked register online, numbering by store, fills its offline reserve before its first
// sale: the numbers from the one the shared file holds on, which is advanced past them (no
// number is handed out). A reserve that still holds numbers is kept. True when the register
// has a reserve afterwards. The start-up calls it, so that an outage before the first sale
// still numbers from a range of the register's own.
bool FillOfflineReserve(RegisterContext& context);

} // namespace reg
