// The customer files of the main form: re-opening them with retries, closing them, going
// offline when the store's customer data cannot be reached, and the file-error box.
//
// The openers themselves are the context's CustomerOpeners (installed by the customer code).
// Other names of these operations elsewhere in the register: ReportFileError is also called
// ShowCannotOpen, GoOffline is the go-offline step of the online check.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The status text of panel 1: "Online" or "Offline", ": " and the time as
// "mmm dd/yyyy hh:nn:ss".
std::string OnlineStatusText(const RegisterContext& context, bool online);

// 1 when nothing had to be done (the customer file is open, or the store has no offline
// support) or the files were opened; -1 when the register had to go offline, or when the
// last try failed in another way (the files are then closed and the register stays online).
// Tries: the terminal's network_connect_retries, at least 1. Each try opens the customer
// record-layer file and then the customer tables (retry mode); a table result of 0 ends the
// tries, any other closes the customer files and tables again ("Close Customer error: " and
// the message is logged for an exception there).
int OpenCustomerFiles(RegisterContext& context);

// Closes what is open: the customer file (unless the store's offline support is 3), the
// special-order and layaway files when the store supports them, and the customer list file.
// Handles become -1 and the open flags are cleared. Answers 0.
int CloseCustomerFiles(RegisterContext& context);

// The error box (OK and Cancel) with the language block's two file-error texts around the
// file name, "%s %s %s". Answers 0; the choice is not used.
int ReportFileError(RegisterContext& context, std::string_view file_name);

// OfflineFlag 1, the beep, "Offline: <time>" in status panel 1 and the language block's
// offline message. Answers 0.
int GoOffline(RegisterContext& context);

} // namespace reg
