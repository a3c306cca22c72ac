// The item window's settings files (see plu_form_options.h).
#include "backoffice/items/plu_form_options.h"

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"

namespace bo {

namespace fs = platform::fs;

// The match is strict: "true", " 1" and "01" all count as off.
bool IsExactlyOne(std::string_view value) {
    return value == "1";
}

// "Yes" and "YES" pass, but "1" and "true" do not, so settings read through this must be stored as
// the word.
bool IsYesAnyCase(std::string_view value) {
    return platform::lower_text(value) == "yes";
}

bool IsYesOrTrueAnyCase(std::string_view value) {
    const std::string v = platform::lower_text(value);
    return v == "yes" || v == "true";
}

// --- i_plumn.ini ---

PluManIni::PluManIni(const std::string& data_dir) : path_(fs::join(data_dir, kFileName)) {}

bool PluManIni::Exists() const {
    return fs::file_exists(path_);
}

// A new IniFile is made for each read, so no value is remembered between calls. With the key
// absent, the empty default counts as off.
bool PluManIni::PriceChangeLabelBatch() const {
    return IsExactlyOne(platform::IniFile(path_).ReadString("Labels", "PriceChangeLabelBatch", ""));
}

bool PluManIni::EditAllocQty() const {
    return IsExactlyOne(platform::IniFile(path_).ReadString("EDIT", "EditAlloc_Qty", "0"));
}

int PluManIni::ReturnToTableViewOptions() const {
    return platform::whole_number_or_zero(
        platform::IniFile(path_).ReadString("General", "ReturnToTableViewOptions", "0"));
}

// Sections, keys and the "1" and "0" texts must match the three getters above, because
// IsExactlyOne accepts no other form of "on". All three values go out in one WriteStrings call.
void PluManIni::WriteFormOptions(bool label_batch, bool edit_alloc_qty, int return_to_table_view) {
    platform::IniFile(path_).WriteStrings(
        {{"Labels", "PriceChangeLabelBatch", label_batch ? "1" : "0"},
         {"EDIT", "EditAlloc_Qty", edit_alloc_qty ? "1" : "0"},
         {"General", "ReturnToTableViewOptions", std::to_string(return_to_table_view)}});
}

// An absent key means load. A stored value other than yes, "1" included, turns loading off.
bool PluManIni::LoadMemo() const {
    return IsYesAnyCase(platform::IniFile(path_).ReadString("memo", "load", "yes"));
}

bool PluManIni::LoadImage(int n) const {
    return IsYesAnyCase(platform::IniFile(path_).ReadString("images", "image" + std::to_string(n), "yes"));
}

// Takes the text after the first '=', or the whole line when there is none: "1=A=B" gives "A=B".
// Unlike section_values, it does not trim the result.
std::vector<std::string> PluManIni::RevenueCodes() const {
    std::vector<std::string> codes;
    for (const std::string& line : platform::IniFile(path_).ReadSectionValues("revenue_code")) {
        const auto eq = line.find('=');
        codes.push_back(eq == std::string::npos ? line : line.substr(eq + 1));
    }
    return codes;
}

bool PluManIni::AutoApplyGlobalPrice() const {
    return IsExactlyOne(platform::IniFile(path_).ReadString("i_plumn", "auto apply global price", "0"));
}

bool PluManIni::ShowReOrderLevel() const {
    return IsExactlyOne(platform::IniFile(path_).ReadString("i_plumn", "ShowReOrderLevel", "1"));
}

// The key's spelling is shared with WriteGeneralOptions. Changing it in one place only would make
// this getter miss the written value and fall back to its default of "1".
bool PluManIni::ShowClerkNumber() const {
    return IsExactlyOne(platform::IniFile(path_).ReadString("i_plumn", "ShowClerkNumer", "1"));
}

void PluManIni::WriteGeneralOptions(bool auto_apply_global_price, bool show_reorder_level,
                                    bool show_clerk_number) {
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    platform::IniFile(path_).WriteStrings(
        {{"i_plumn", "auto apply global price", flag(auto_apply_global_price)},
         {"i_plumn", "ShowReOrderLevel", flag(show_reorder_level)},
         {"i_plumn", "ShowClerkNumer", flag(show_clerk_number)}});
}

// Returns the stored text and not a flag, so the caller has to interpret it. An absent key reads
// as "no".
std::string PluManIni::AllowEdit(std::string_view key) const {
    return platform::IniFile(path_).ReadString("allow_edit", key, "no");
}

std::vector<std::pair<std::string, std::string>> PluManIni::Defaults() const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& line : platform::IniFile(path_).ReadSectionValues("defaults")) {
        const auto eq = line.find('=');
        // A line without '=' still adds an empty pair, so entry i belongs to line i of the
        // section.
        if (eq == std::string::npos)
            entries.emplace_back();
        else
            entries.emplace_back(platform::trim(line.substr(0, eq)), platform::trim(line.substr(eq + 1)));
    }
    return entries;
}

// Keys count from 0 in the order of values: for page 2, the first value goes to control0 in
// section PageNum2.
void PluManIni::WritePageControls(int page, const std::vector<std::string>& values) {
    std::vector<platform::IniWrite> writes;
    const std::string section = "PageNum" + std::to_string(page);
    for (std::size_t i = 0; i < values.size(); ++i)
        writes.push_back({section, "control" + std::to_string(i), values[i]});
    platform::IniFile(path_).WriteStrings(writes);
}

// The two lists are walked separately and may differ in length. The number in each key is the
// index in its own list.
void PluManIni::WriteTabHeadings(const std::vector<bool>& visible, const std::vector<std::string>& captions) {
    std::vector<platform::IniWrite> writes;
    for (std::size_t n = 0; n < visible.size(); ++n)
        writes.push_back({"TabHeadings", "TabVisible" + std::to_string(n), visible[n] ? "1" : "0"});
    // An empty heading keeps the one stored earlier.
    for (std::size_t n = 0; n < captions.size(); ++n)
        if (!captions[n].empty())
            writes.push_back({"TabHeadings", "TabCaption" + std::to_string(n), captions[n]});
    platform::IniFile(path_).WriteStrings(writes);
}

// Drops the keys and returns the trimmed values in the order the lines were read, so "Filter2= A "
// gives "A". Callers get a position back, not the number in the key.
std::vector<std::string> PluManIni::section_values(const char* section) const {
    std::vector<std::string> values;
    for (const std::string& line : platform::IniFile(path_).ReadSectionValues(section)) {
        const auto eq = line.find('=');
        values.push_back(platform::trim(eq == std::string::npos ? line : line.substr(eq + 1)));
    }
    return values;
}

std::vector<std::string> PluManIni::FilterDefinitions() const {
    return section_values("filters");
}

std::vector<std::string> PluManIni::FilterValues() const {
    return section_values("FilterValues");
}

// The number comes from the caller along with each value, so {3, "A"} is stored under Filter3
// whatever its place in the vector.
void PluManIni::WriteFilterValues(const std::vector<std::pair<int, std::string>>& values) {
    std::vector<platform::IniWrite> writes;
    for (const auto& [n, value] : values)
        writes.push_back({"FilterValues", "Filter" + std::to_string(n), value});
    platform::IniFile(path_).WriteStrings(writes);
}

// --- storedesk.INI ---

bool StoreDeskPluIni::Exists() const {
    return fs::file_exists(path_);
}

// Case does not matter and an absent key counts as yes, the same rule as in PriceChangeHistory
// below.
bool StoreDeskPluIni::QuickEditPrintLabel() const {
    return platform::upper_text(platform::IniFile(path_).ReadString(
               "PLU_MAINTENANCE", "QUICK_EDIT_PRINT_LABEL", "YES")) == "YES";
}

bool StoreDeskPluIni::PriceChangeHistory() const {
    return IsYesAnyCase(platform::IniFile(path_).ReadString("PLU_MAINTENANCE", "PriceChangeHistory", "YES"));
}

std::string StoreDeskPluIni::ClientName() const {
    return platform::IniFile(path_).ReadString("CLIENT", "NAME", "");
}

// An absent key reads as "0" and so gives a precision of 0, while a stored "2" gives 2.
// CostPrecision works the same way.
int StoreDeskPluIni::PricePrecision() const {
    return platform::whole_number_or_zero(platform::IniFile(path_).ReadString("PRECISION", "PRICE", "0"));
}

int StoreDeskPluIni::CostPrecision() const {
    return platform::whole_number_or_zero(platform::IniFile(path_).ReadString("PRECISION", "COST", "0"));
}

} // namespace bo
