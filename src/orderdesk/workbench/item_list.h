// The item list: tab-separated lines of order lines whose first line may name the columns
// ("{CODE}", "{QTY}", ...). Copies, back orders, the clipboard, hand-held files and reorder runs
// fill it; a walk loads each data line into the one-record selected-item list and hands it to
// a per-line action.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::data {
class DataSet;
}
namespace bo {
class TTextDataSet;
}

namespace orderdesk {

inline constexpr char kItemListTab = '\t';
// A line splits into at most this many columns; the last holds the rest of the line.
inline constexpr std::size_t kItemListMaxColumns = 33;
// The most clipboard text one paste reads, in characters.
inline constexpr std::size_t kItemListClipboardLimit = 16383;

// The columns of a line (at most kItemListMaxColumns, tabs excluded).
std::vector<std::string> SplitItemListLine(std::string_view line);
// A column read as a number: leading blanks ignored; empty, or anything but digits, "-" and
// ".", reads 0.
double ItemListNumber(std::string_view text);
// A quantity as the list writes it: rounded to three decimals, general format.
std::string ItemListQuantity(double quantity);
// The template line of an order's list.
std::string ItemListHeader(bool with_vendor);
// One order line as a list line: code, units per case, quantity, description[, vendor].
std::string OrderLineText(const std::string& code, double units, double quantity, const std::string& desc,
                          const std::string& vendor);

// The fields of the selected-item list, in their order.
enum class SelItemField { Code, Qty, Desc, Units, Vendor, Price, ImportPO };
inline constexpr std::size_t kSelItemFieldCount = 7;

// The one-record selected-item list: CODE, QTY, DESC, O_UNITS, VENDOR, PRICE, IMPORTPO, each
// fed by a column of the line (-1: none); while open it holds the fields that have a column.
class SelItemList {
public:
    SelItemList();
    ~SelItemList();
    SelItemList(const SelItemList&) = delete;
    SelItemList& operator=(const SelItemList&) = delete;

    platform::data::DataSet& DataSet();
    // A number the caller chooses (the vendor connection of the export).
    int Tag = 0;

    // CODE 0, DESC 1, the others none.
    void ResetColumns();
    // The columns a template line names (a later column naming the same field wins).
    void ApplyTemplate(std::string_view line);
    int Column(SelItemField field) const { return columns_[static_cast<std::size_t>(field)]; }
    bool HasColumn(SelItemField field) const { return Column(field) >= 0; }
    // Opened and emptied / closed.
    void Open();
    void Close();
    bool Active() const;
    // The line into the single record (appended when empty, else overwritten).
    void Load(std::string_view line);

private:
    void define_fields();
    std::unique_ptr<bo::TTextDataSet> set_;
    std::array<int, kSelItemFieldCount> columns_{};
};

// What a walk needs of its owner. Every member may be empty.
struct ItemListWalk {
    // The order header takes TYPE 1 and the line's vendor (mode 0 with a "{VENDOR}" column).
    std::function<void(const std::string& vendor)> set_vendor;
    // Mode 2 sets the vendor only while the header is being edited or inserted.
    std::function<bool()> header_editing;
    // The hand-held table switched to its code index and frozen; answers its restore.
    std::function<std::function<void()>()> switch_import_index;
    // The hourglass on (true) and off.
    std::function<void(bool)> hourglass;
};

// The per-line action: the selected-item list holding the line, and a continue flag.
using ItemListAction = std::function<void(platform::data::DataSet& list, bool& go_on)>;

// Walks the list: mode 0 every data line through the action, mode 2 the vendor only. An
// action that raises ends the walk (the error reaches the caller); the hourglass and the
// import table's index are restored on every way out. Answers how many lines were handed on.
int RunItemList(const std::vector<std::string>& list, int mode, SelItemList& selected,
                const ItemListAction& action, const ItemListWalk& walk);

// The order and its lines as the list builder reads them.
struct ItemListSource {
    std::string ponum;
    std::string vendor;
    bool posted = false;
    int status = 0;
    platform::data::DataSet* lines = nullptr;        // the order lines (PDETAILS)
    platform::data::DataSet* current_line = nullptr; // kind 1
};

// Kind 1 adds the current line (ORDERED); kind 2 the outstanding lines (ORDERED - RECEIVED,
// template line only before the first such line); -1 and any other kind every line of the
// order with its copy quantity. The order lines' position is kept.
void BuildItemList(int kind, const ItemListSource& source, std::vector<std::string>& list);

// The quantity a copy of the order takes for a line.
double ItemListCopyQuantity(bool posted, int status, double ordered, double received, double unp_rcpt);

// Keeps of a generated order's list only the lines that order something: a data line whose
// "{QTY}" column, rounded to three decimals, is not above zero is dropped, and so is every data
// line of a list without a "{QTY}" column. The template line stays. Answers the lines dropped.
std::size_t DropLinesOrderingNothing(std::vector<std::string>& list);
// Whether the list holds a data line (a line beyond its template line).
bool ItemListHasDataLines(const std::vector<std::string>& list);

// Text split into lines (CR LF or LF), at most kItemListClipboardLimit characters read.
std::vector<std::string> ItemListFromText(std::string_view text);

} // namespace orderdesk
