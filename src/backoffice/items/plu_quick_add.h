// The small types behind the item window's quick add, record copy and automatic codes: the
// copy-record field list, the code handed to a new item, and the counter steps of SYSVARS.DBF
// that every workstation shares.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IniFile;
}

namespace bo {

class TSysVars_Tablefields;

// The lines of i_plumn.ini [COPY_RECORD] ("name=value"), followed by "code=no" and
// "plu_num=no".
class TListCopyRecordFields {
public:
    // Replaces the lines with those of the file's section (a missing file or section: none)
    // and the two closing lines.
    void Load(const platform::IniFile& ini);
    // The first line of that name (trimmed, any case) decides: "no" or "0" refuse; a name
    // without a line is copied.
    bool IsCopied(std::string_view field_name) const;
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Loaded() const { return loaded_; }

private:
    std::vector<std::string> lines_;
    bool loaded_ = false;
};

// The code handed to the item being inserted and the counter value stored after it.
struct TAutoProductCode {
    std::string Code;      // handed out
    std::string Successor; // what PLU_CODE held after handing it out
    bool HandedOut = false;
    void Clear() {
        Code.clear();
        Successor.clear();
        HandedOut = false;
    }
};

inline constexpr const char* kProductCodeCounter = "PLU_CODE";
inline constexpr const char* kAlternateNumberCounter = "PLU_NUM";

// Whether the stored value can be advanced: it ends in a digit and, longer than two
// characters, in two digits.
bool CounterValueAdvances(std::string_view value);

// Takes the next value of an existing counter under the row's record lock (the SYSVARS table
// open). A value that cannot be advanced is handed out and the counter stays. Empty: no row,
// or the row could not be locked or written. `successor` receives what the counter holds
// afterwards.
std::string TakeAutoProductCode(TSysVars_Tablefields& vars, const std::string& counter,
                                std::string* successor);

// Moves the counter back to `code` only while it still holds `successor`, under the row's
// record lock (the SYSVARS table open). True when it moved back.
bool StepBackCounter(TSysVars_Tablefields& vars, const std::string& counter, const std::string& code,
                     const std::string& successor);

// The print locations of the remote-printer fields.
inline constexpr int kRemotePrinterLocations = 5;
std::vector<std::string> DefaultRemotePrinterNames();
// The names with the lines of `path` (RemotePrinters.dat) put over them, line i over name i;
// lines beyond the names are ignored; a missing file changes nothing.
std::vector<std::string> RemotePrinterNames(const std::string& path);

} // namespace bo
