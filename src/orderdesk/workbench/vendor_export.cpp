// The vendor order files and the conversion of the vendors' confirmations.
#include "orderdesk/workbench/vendor_export.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "orderdesk/helpers/data/order_export_file.h"
#include "orderdesk/workbench/order_settings.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "shared/settings/sys_file.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

// Turns the enabled ordering connections into choices, writes the outgoing order lines and the
// PharmaClick request, and converts confirmation text into tab-separated records. The flags
// gathered from the settings feed both the choice list and the single-connection shortcut.
// Confirmations run the other way: the header and detail converters cut a raw line by words or by
// fixed columns, and the number and list-line functions read fields as values for display. Fields
// that are malformed or cut short become empty text or zero instead of raising an error, while
// failed backup moves throw.
ExportFormats EnabledExportFormats(const OrderSettings& s) {
    ExportFormats f;
    f.eod = s.porders.EODEnable;
    f.lcd = s.porders.LCDEnable;
    f.bdl = s.porders.BDLEnable;
    f.nbl = s.NBLEnable;
    f.pharmaclick = s.PharmaClickEnable;
    return f;
}

int OnlyEnabledConnection(const ExportFormats& f) {
    // Past this check exactly one flag is set, so the last return needs no test: if the other four
    // are off, it must be PharmaClick.
    if (f.Count() != 1) return -1;
    if (f.eod) return kConnEOD;
    if (f.lcd) return kConnLCD;
    if (f.bdl) return kConnBDL;
    if (f.nbl) return kConnNBL;
    return kConnPharmaClick;
}

// NBL and PharmaClick stay out of the list. kConnectionNames has only three entries, indexed by
// the connection value, so 3 or 4 would read past its end.
std::vector<std::pair<int, std::string>> ConnectionChoices(const ExportFormats& f) {
    std::vector<std::pair<int, std::string>> list;
    if (f.eod) list.emplace_back(kConnEOD, kConnectionNames[kConnEOD]);
    if (f.lcd) list.emplace_back(kConnLCD, kConnectionNames[kConnLCD]);
    if (f.bdl) list.emplace_back(kConnBDL, kConnectionNames[kConnBDL]);
    return list;
}

std::string EodHeaderLine(const std::string& ponum, char separator, int count) {
    char digits[32];
    // The precision pads with zeros but never cuts: 7 gives "007" and 1234 stays "1234". With
    // order number 1001 and a comma separator, the line is "H1001, 007".
    std::snprintf(digits, sizeof digits, "%.03d", count);
    return "H" + ponum + std::string(1, separator) + " " + digits;
}

std::string NblLine(const std::string& code, double ordered) {
    char number[64];
    // General format drops trailing zeros, so 12.0 is written as "12" and 2.5 as "2.5".
    std::snprintf(number, sizeof number, "%.15g", ordered);
    return code + "," + number;
}

void WritePharmaClickRequest(const std::string& path, const std::string& customer, const std::string& ponum,
                             const std::vector<PharmaClickLine>& lines) {
    TPharmaClickOrderFile file;
    file.OpenFile(path);
    file.WriteHeader();
    file.WriteCustomer(customer);
    file.WriteOrderNumber(ponum);
    for (const PharmaClickLine& line : lines) {
        const std::string vend = platform::trim(line.vend_code);
        // The vendor's own code wins; the store's code goes out only when that one is blank after
        // trimming.
        file.WriteItem(vend.empty() ? platform::trim(line.code) : vend);
        char quantity[64];
        // Quantities go out whole. Under the default rounding mode halves go to the even
        // neighbour, so 2.5 becomes "2" and 3.5 becomes "4".
        std::snprintf(quantity, sizeof quantity, "%.0f", std::nearbyint(line.ordered));
        if (line.cases)
            file.WriteCaseQuantity(quantity);
        else
            file.WriteUnitQuantity(quantity);
    }
    file.WriteTrailer();
    file.CloseFile();
}

std::string ReadPordersKey(const std::string& data_dir, const std::string& key) {
    shared::TSysFile ini(kPordersIniName, data_dir);
    // The section is chosen before the key is touched; WritePordersKey selects the same one, so a
    // value written there is found here.
    ini.SSectName(3, "PORDERS");
    return ini.RString(key);
}

void WritePordersKey(const std::string& data_dir, const std::string& key, const std::string& value) {
    shared::TSysFile ini(kPordersIniName, data_dir);
    ini.SSectName(3, "PORDERS");
    ini.WString(key, value);
}

std::string DialogFolder(const std::string& setting, const std::string& fallback) {
    const std::string text = platform::trim(setting).empty() ? std::string("C:\\") : platform::trim(setting);
    try {
        const std::string native = platform::fs::resolve(text);
        // A folder that maps but does not exist also falls through to the fallback, which is
        // returned without being checked itself.
        if (platform::fs::directory_exists(native)) return native;
    } catch (const std::exception&) {
        // An unmapped drive: the fallback.
    }
    return fallback;
}

std::string ConfiguredPath(const std::string& name, const std::string& base) {
    const std::string text = platform::trim(name);
    // An unset name stays empty; joining it to the base would turn it into the base folder.
    if (text.empty()) return text;
    // A leading slash of either kind or a drive letter such as "C:" marks the name as absolute and
    // keeps the base out of it.
    const bool absolute = text.starts_with('/') || text.starts_with('\\') || (text.size() >= 2 && text[1] == ':');
    try {
        return platform::fs::resolve(absolute || base.empty() ? text : platform::fs::join(base, text));
    } catch (const std::exception&) {
        return text;
    }
}

FilePattern SplitFilePattern(const std::string& configured) {
    FilePattern p;
    p.folder = platform::fs::ExtractFilePath(configured);
    p.name = platform::fs::ExtractFileName(configured);
    return p;
}

namespace {

// Characters from..from+count-1 (1-based) of a line; nothing past its end.
std::string vx_chars(std::string_view line, std::size_t from, std::size_t count) {
    // Position 0 must be refused because from - 1 would wrap around. A count reaching past the end
    // is simply shortened by substr.
    if (from == 0 || from > line.size()) return {};
    return std::string(line.substr(from - 1, count));
}

// A whole number of the text, or 0 when it is not one.
long vx_whole_number(std::string_view text) {
    const std::string t = platform::trim(std::string(text));
    if (t.empty()) return 0;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return 0;
    // Every character is checked first because stol would accept a numeric prefix and read "12AB"
    // as 12. The catch below then handles only values too large for a long.
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return 0;
    try {
        return std::stol(t);
    } catch (const std::exception&) {
        return 0;
    }
}

std::vector<std::string> vx_split_commas(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(',', start);
        // Empty pieces are kept, so "A,,B" gives three words and an empty text gives one empty
        // word.
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

std::string vx_padded(std::string_view text, int width) {
    char buffer[128];
    // A view need not end in a null, so the precision bounds the read; its cap of 100 also keeps
    // the text inside the buffer. The width right-aligns short text but does not cut longer text.
    std::snprintf(buffer, sizeof buffer, "%*.*s", width, static_cast<int>(std::min<std::size_t>(text.size(), 100)),
                  text.data());
    return buffer;
}

} // namespace

std::string ConvertReplyHeader(std::string_view line, int connection) {
    if (connection == kConnEOD) {
        std::string commas;
        bool in_gap = false;
        for (char c : line) {
            if (c == ' ' || c == '\t') {
                in_gap = true;
                continue;
            }
            // A run of blanks becomes one comma, added only when another word follows, so leading
            // and trailing blanks leave no empty words. "H12  345 6" becomes "H12,345,6".
            if (in_gap && !commas.empty()) commas += ',';
            in_gap = false;
            commas += c;
        }
        if (commas.size() <= 3) return commas;
        const std::vector<std::string> words = vx_split_commas(commas);
        const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
        return word(0) + "\t" + vx_padded(word(1), 11) + "\t" + vx_padded(word(2), 15);
    }
    if (line.size() <= 3) return std::string(line);
    return "H" + vx_chars(line, 16, 4) + "\t" + vx_padded("999", 11) + "\t" + vx_padded(vx_chars(line, 20, 8), 15);
}

std::string ConvertReplyLine(std::string_view line, int connection) {
    if (line.size() < 20) return std::string(line);
    if (connection == kConnEOD)
        return vx_chars(line, 1, 1) + "\t" + vx_chars(line, 2, 6) + "\t" + vx_chars(line, 8, 2) + "\t" + vx_chars(line, 10, 10) +
               "\t" + vx_chars(line, 20, 4);
    // On a line of 20 to 24 characters the price columns are absent, so the price reads as 0 and
    // is written as "0000000".
    const long price = vx_whole_number(vx_chars(line, 25, 7));
    char price_text[32];
    std::snprintf(price_text, sizeof price_text, "%07ld", price);
    std::string status = price == 0 ? std::string("  ") : vx_chars(line, 23, 2);
    // A status of 2 or more becomes "CS", so "12" changes while "01" is kept. Blank or non-numeric
    // text counts as 0 and passes through unchanged.
    const std::string kind = vx_whole_number(status) < 2 ? status : std::string("CS");
    return vx_chars(line, 1, 1) + "\t" + vx_chars(line, 9, 6) + "\t" + kind + "\t" + price_text + "\t" + vx_chars(line, 19, 4);
}

double ReplyNumber(std::string_view text) {
    const std::string t = platform::trim(std::string(text));
    if (t.empty()) return 0;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    bool digit = false, dot = false;
    for (; i < t.size(); ++i) {
        // Only a sign, digits and one dot pass, which rejects forms stod would take, such as "1e5"
        // or "12abc".
        if (t[i] >= '0' && t[i] <= '9')
            digit = true;
        else if (t[i] == '.' && !dot)
            dot = true;
        else
            return 0;
    }
    if (!digit) return 0;
    try {
        return std::stod(t);
    } catch (const std::exception&) {
        return 0;
    }
}

std::string ConfirmationListLine(const std::string& code, std::string_view price_cents, std::string_view quantity,
                                 const std::string& kind) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s\t%g\t%g\t%s", code.c_str(),
                  bo::RoundToDecimals(3, ReplyNumber(price_cents) / 100.0), bo::RoundToDecimals(3, ReplyNumber(quantity)),
                  kind.c_str());
    return buffer;
}

std::string ConfirmationQuestion(int found, int exceptions) {
    char buffer[256];
    if (exceptions == 0)
        std::snprintf(buffer, sizeof buffer, "%d Items found%s%s Continue?", found, "\n", "\n");
    else
        std::snprintf(buffer, sizeof buffer, "%d Items and %d %s found%s%s Continue?", found, exceptions,
                      exceptions == 1 ? "Exception" : "Exceptions", "\n", "\n");
    return buffer;
}

void MoveToBackup(const std::string& path) {
    const std::string backup = platform::fs::ChangeFileExt(path, ".Bak");
    // Checked before the old backup is touched, so a missing source file does not cost the
    // previous ".Bak".
    if (!platform::fs::file_exists(path)) throw platform::FileError("Cannot rename " + path + ": the file is missing");
    if (platform::fs::file_exists(backup) && !platform::fs::remove_file(backup))
        throw platform::FileError("Cannot delete " + backup);
    if (!platform::fs::rename_file(path, backup)) throw platform::FileError("Cannot rename " + path + " to " + backup);
}

} // namespace orderdesk
