// Whether the register reaches the store's shared data folder, and the status bar's online and
// receipt panels.
//
// Online marker: CUSTOMER.DEF in the store's shared data folder (system record
// data_directory); its presence is the whole test. The offline flag is the context's
// OfflineFlag. Local sales waiting: SALES.DAT of the working folder longer than its 32-byte
// header. Status flag STATUS.DAT of the terminal's data folder: "OPEN" or "CLOSED" without a
// line end; "CLOSED" (its first 6 bytes) comes from outside and is never touched.
#pragma once

namespace reg {

class RegisterContext;

inline constexpr const char* kOnlineMarkerName = "CUSTOMER.DEF";
inline constexpr const char* kStatusFileName = "STATUS.DAT";
inline constexpr int kOnlinePanel = 1;
inline constexpr int kReceiptPanel = 3;
// How often a linked register that is offline looks for the store's folder between sales.
inline constexpr int kOfflineRecheckIdleMs = 5000;

// Online again when the marker is back (panel 1 redrawn); offline with the beep, panel 1 and
// the offline box when it is missing while online; a missing marker while offline changes
// nothing. With the marker present, waiting local sales mark STATUS.DAT open. Returns 0.
int CheckOnline(RegisterContext& context);
// Writes "OPEN" into STATUS.DAT unless it reads "CLOSED": the new text goes to a file beside
// it that is renamed over it, so readers never find it missing. 1 when it could not be
// written, else 0.
int MarkStatusOpen(RegisterContext& context);
// Panel 1: "Online" or "Offline" (the sale texts), ": " and now as "mmm dd/yyyy hh:nn:ss";
// the same text to the video recorder's overlay.
void ShowOnlineClock(RegisterContext& context);
// Panel 3: "OFF" while receipts are off, else "ON ".
void ShowReceiptState(RegisterContext& context);

} // namespace reg
