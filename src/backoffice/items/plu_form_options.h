// The settings files of the item window, one class per file, each key with its own rule:
//   PluManIni       i_plumn.ini of the data directory (the window's own options)
//   StoreDeskPluIni storedesk.INI of the program folder (the sections the window reads)
// Every read goes to the file (platform/ini reads it on each call), so a key read at each use
// sees another station's change at once. Writes create the file and the section.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bo {

// The yes rules of the keys.
bool IsExactlyOne(std::string_view value);       // "1"
bool IsYesAnyCase(std::string_view value);       // "yes" in any case
bool IsYesOrTrueAnyCase(std::string_view value); // "yes" or "true" in any case

class PluManIni {
public:
    static constexpr const char* kFileName = "i_plumn.ini";
    explicit PluManIni(const std::string& data_dir);
    const std::string& Path() const { return path_; }
    bool Exists() const;

    // [Labels] PriceChangeLabelBatch "1" (missing: off); [EDIT] EditAlloc_Qty "1" (default
    // "0"); [General] ReturnToTableViewOptions as a whole number (not one: 0).
    bool PriceChangeLabelBatch() const;
    bool EditAllocQty() const;
    int ReturnToTableViewOptions() const;
    // Writes the three keys above: the switches as "1"/"0", the choice as its number.
    void WriteFormOptions(bool label_batch, bool edit_alloc_qty, int return_to_table_view);
    // [memo] load and [images] image1 .. image4: "yes" in any case (default "yes").
    bool LoadMemo() const;
    bool LoadImage(int n) const;
    // [revenue_code]: each entry's text after its first "=".
    std::vector<std::string> RevenueCodes() const;

    // [i_plumn] auto apply global price (default "0"), ShowReOrderLevel and ShowClerkNumer
    // (default "1"): each on when exactly "1".
    bool AutoApplyGlobalPrice() const;
    bool ShowReOrderLevel() const;
    bool ShowClerkNumber() const;
    void WriteGeneralOptions(bool auto_apply_global_price, bool show_reorder_level, bool show_clerk_number);

    // [allow_edit] <key> as it stands (default "no").
    std::string AllowEdit(std::string_view key) const;

    // [defaults]: field name and value of each entry in file order, both trimmed around the
    // first "=" (an entry without "=": both empty).
    std::vector<std::pair<std::string, std::string>> Defaults() const;

    // [PageNum<p>] control<i>; [TabHeadings] TabVisible<n>, TabCaption<n>.
    void WritePageControls(int page, const std::vector<std::string>& values);
    void WriteTabHeadings(const std::vector<bool>& visible, const std::vector<std::string>& captions);

    // [filters] and [FilterValues]: the values of the entries in file order, trimmed.
    std::vector<std::string> FilterDefinitions() const;
    std::vector<std::string> FilterValues() const;
    // [FilterValues] Filter<n> := value for each (n, value), in one write.
    void WriteFilterValues(const std::vector<std::pair<int, std::string>>& values);

private:
    std::vector<std::string> section_values(const char* section) const;
    std::string path_;
};

class StoreDeskPluIni {
public:
    explicit StoreDeskPluIni(std::string path) : path_(std::move(path)) {}
    bool Exists() const;
    // [PLU_MAINTENANCE] QUICK_EDIT_PRINT_LABEL: upper case "YES" (default "YES").
    bool QuickEditPrintLabel() const;
    // [PLU_MAINTENANCE] PriceChangeHistory: "yes" in any case (default "YES").
    bool PriceChangeHistory() const;
    // [CLIENT] NAME.
    std::string ClientName() const;
    // [PRECISION] PRICE and COST as whole numbers (not one: 0).
    int PricePrecision() const;
    int CostPrecision() const;

private:
    std::string path_;
};

} // namespace bo
