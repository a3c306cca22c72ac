// The vendor order files and their confirmations: the five connections, the lines of the
// text formats, the NBL and PharmaClick requests, and the conversion of the vendors'
// confirmation lines. The outside ordering systems read and write these bytes, so every
// layout here is exact.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orderdesk {

struct OrderSettings;

// The connection index (also the selected-item list's tag while lines are processed).
enum VendorConnection : int { kConnEOD = 0, kConnLCD = 1, kConnBDL = 2, kConnNBL = 3, kConnPharmaClick = 4 };

// The names the connection choice shows.
inline constexpr const char* kConnectionNames[] = {"Electronic Order Desk", "Liquor Connect", "BDL"};

struct ExportFormats {
    bool eod = false, lcd = false, bdl = false, nbl = false, pharmaclick = false;
    int Count() const { return eod + lcd + bdl + nbl + pharmaclick; }
    bool Request() const { return nbl || pharmaclick; }
};
ExportFormats EnabledExportFormats(const OrderSettings& settings);
// The one enabled connection, or -1 when none or several are enabled.
int OnlyEnabledConnection(const ExportFormats& formats);
// The entries of the connection choice: the enabled text formats in their order.
std::vector<std::pair<int, std::string>> ConnectionChoices(const ExportFormats& formats);

// The EOD header line: "H" + order number + separator + " " + count with at least 3 digits.
std::string EodHeaderLine(const std::string& ponum, char separator, int count);

// One NBL line: code, comma, quantity as a general number (15 significant digits).
std::string NblLine(const std::string& code, double ordered);

// One line of a PharmaClick request.
struct PharmaClickLine {
    std::string code, vend_code;
    double ordered = 0;
    bool cases = false;
};
// The customer number used when PORDERS.INI names none.
inline constexpr const char* kDefaultPharmaClickCustomer = "123455";
// Writes the request file (replacing it) through the PharmaClick writer; FileError when it
// cannot be written.
void WritePharmaClickRequest(const std::string& path, const std::string& customer, const std::string& ponum,
                             const std::vector<PharmaClickLine>& lines);

// PORDERS.INI [PORDERS] keys this export reads and writes itself.
inline constexpr const char* kNblInitialDirKey = "NBLInitialDir";
inline constexpr const char* kPharmaClickInitialDirKey = "PharmaClickInitialDir";
inline constexpr const char* kPharmaClickCustomerKey = "PharmaClickCustomerNumber";
std::string ReadPordersKey(const std::string& data_dir, const std::string& key);
void WritePordersKey(const std::string& data_dir, const std::string& key, const std::string& value);

// The folder a file dialog opens in: an empty setting is "C:\"; the text goes through the
// drive map; a folder that cannot be mapped or does not exist gives `fallback`.
std::string DialogFolder(const std::string& setting, const std::string& fallback);
// A configured file name through the drive map (relative names against `base`); the text
// itself when it cannot be mapped.
std::string ConfiguredPath(const std::string& name, const std::string& base);

// A configured name holding "*" is a pattern: its folder and name parts.
struct FilePattern {
    std::string folder, name;
};
FilePattern SplitFilePattern(const std::string& configured);

// ---- confirmations ----

// The first line of a confirmation converted into tab-separated header fields (EOD: word 1,
// word 2 in 11, word 3 in 15; LCD and BDL: "H" + characters 16-19, "999", characters 20-27).
std::string ConvertReplyHeader(std::string_view line, int connection);
// One detail line converted into record letter, code, kind, price, quantity (tab-separated);
// a line shorter than 20 characters comes back as it is.
std::string ConvertReplyLine(std::string_view line, int connection);
// A field read as a plain number (0 when it is not one).
double ReplyNumber(std::string_view text);
// The item list line of a confirmation: code, price / 100, quantity, kind.
std::string ConfirmationListLine(const std::string& code, std::string_view price_cents, std::string_view quantity,
                                 const std::string& kind);
// "%d Items found\n\n Continue?" and its exception forms.
std::string ConfirmationQuestion(int found, int exceptions);
// The column line of a confirmation's item list.
inline constexpr const char* kConfirmationTemplate = "{CODE}\t{UNITS}\t{QTY}\t{DESC}";
// The confirmation file moved to its ".Bak" name, an older ".Bak" deleted only when the
// rename can then happen. platform::FileError naming the file on a failure.
void MoveToBackup(const std::string& path);

} // namespace orderdesk
