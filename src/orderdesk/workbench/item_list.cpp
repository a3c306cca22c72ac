/*
 * Builds, reads and walks lists of tab-separated order lines. BuildItemList, or ItemListFromText
 * for pasted text, makes the lines; DropLinesOrderingNothing thins them; RunItemList then passes
 * them one at a time through SelItemList, whose single record a per-line action reads. Every
 * reader splits a line with SplitItemListLine, and a first line starting with "{" decides which
 * column feeds which field. For a walk the order of calls matters: columns are reset, the template
 * is applied, and only then is the record set opened, because its fields are defined from the
 * columns known at that moment.
 */
#include "orderdesk/workbench/item_list.h"

#include <algorithm>
#include <cmath>

#include "orderdesk/workbench/order_lifecycle.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "shared/tables/rounding.h"
#include "shared/tables/text_dataset.h"

namespace orderdesk {

namespace pd = platform::data;

namespace {

// Ties a record field to the column title that feeds it. For strings, size is also the width Load
// cuts the text to; a default_column of -1 means no column feeds the field until a template names
// one.
struct SelFieldInfo {
    const char* name;
    const char* column;
    pd::FieldType type;
    int size;
    int default_column;
};
// The rows must stay in the order of SelItemField, since the enum value indexes both this table
// and columns_. The field O_UNITS is fed by the title "{UNITS}"; the other titles match their
// field names.
constexpr std::array<SelFieldInfo, kSelItemFieldCount> kSelFields{{
    {"CODE", "{CODE}", pd::FieldType::String, 16, 0},
    {"QTY", "{QTY}", pd::FieldType::Float, 0, -1},
    {"DESC", "{DESC}", pd::FieldType::String, 30, 1},
    {"O_UNITS", "{UNITS}", pd::FieldType::Float, 0, -1},
    {"VENDOR", "{VENDOR}", pd::FieldType::String, 10, -1},
    {"PRICE", "{PRICE}", pd::FieldType::Float, 0, -1},
    {"IMPORTPO", "{IMPORTPO}", pd::FieldType::String, 16, -1},
}};

// A missing field and a null one both read as empty text, so callers need not know which fields a
// set defines.
std::string text_of(pd::DataSet& set, const char* name) {
    const pd::Field* field = set.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}
double number_of(pd::DataSet& set, const char* name) {
    const pd::Field* field = set.FindField(name);
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}
// The brace must be the very first character: a leading blank makes the line data.
bool is_template(std::string_view line) { return !line.empty() && line.front() == '{'; }

} // namespace

std::vector<std::string> SplitItemListLine(std::string_view line) {
    std::vector<std::string> columns;
    std::size_t start = 0;
    // Stops one short of the limit, so the piece added after the loop is the last allowed column
    // and keeps any further tabs in its text.
    while (columns.size() + 1 < kItemListMaxColumns) {
        const std::size_t tab = line.find(kItemListTab, start);
        if (tab == std::string_view::npos) break;
        columns.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    // Runs for every line, so even an empty line gives one (empty) column.
    columns.emplace_back(line.substr(start));
    return columns;
}

double ItemListNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::string_view rest = text.substr(at);
    if (rest.empty()) return 0;
    // Tested before std::stod, which would also take "1e5", "inf", "nan", hexadecimal and a
    // leading "+". A blank after the number fails here too: "5 " reads 0.
    for (const char c : rest)
        if (!(c >= '0' && c <= '9') && c != '-' && c != '.') return 0;
    try {
        std::size_t used = 0;
        const double value = std::stod(std::string(rest), &used);
        // stod stops at the first character it can't use. For "1-2" it uses one character of
        // three, so the text reads 0 and not 1.
        return used == rest.size() && std::isfinite(value) ? value : 0;
    } catch (const std::exception&) {
        // Reached for text such as "-" or ".", which holds no number, and for values out of range.
        return 0;
    }
}

std::string ItemListQuantity(double quantity) {
    const double rounded = bo::RoundToDecimals(3, quantity);
    // The test for zero removes a minus sign: -0.0001 rounds to negative zero and is written as
    // "0".
    return platform::format_bo("%g", {rounded == 0 ? 0.0 : rounded});
}

std::string ItemListHeader(bool with_vendor) {
    // The titles must keep the order in which OrderLineText writes its columns.
    std::string line = "{CODE}\t{UNITS}\t{QTY}\t{DESC}";
    if (with_vendor) line += "\t{VENDOR}";
    return line;
}

std::string OrderLineText(const std::string& code, double units, double quantity, const std::string& desc,
                          const std::string& vendor) {
    const std::string tab(1, kItemListTab);
    std::string line = code + tab + platform::format_bo("%g", {units}) + tab + ItemListQuantity(quantity) + tab + desc;
    // An empty vendor adds no column, which matches a header built without the vendor.
    if (!vendor.empty()) line += tab + vendor;
    return line;
}

SelItemList::SelItemList() : set_(std::make_unique<bo::TTextDataSet>()) { ResetColumns(); }

// Only the fields a column feeds are defined, so a per-line action tells a missing column by
// the missing field.
void SelItemList::define_fields() {
    std::vector<pd::FieldDef> defs;
    for (std::size_t i = 0; i < kSelItemFieldCount; ++i) {
        const SelFieldInfo& info = kSelFields[i];
        if (columns_[i] < 0) continue;
        pd::FieldDef def;
        def.name = info.name;
        def.type = info.type;
        def.size = info.size;
        if (info.type == pd::FieldType::Float) def.precision = 4;
        defs.push_back(def);
    }
    set_->SetFieldDefs(std::move(defs));
}

SelItemList::~SelItemList() = default;

pd::DataSet& SelItemList::DataSet() { return *set_; }

void SelItemList::ResetColumns() {
    for (std::size_t i = 0; i < kSelItemFieldCount; ++i)
        columns_[i] = kSelFields[i].default_column;
}

void SelItemList::ApplyTemplate(std::string_view line) {
    const std::vector<std::string> columns = SplitItemListLine(line);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Titles match whatever their case or surrounding blanks, and unknown ones are ignored.
        // The header "{CODE}, {UNITS}, {QTY}, {DESC}" gives columns 0, 1, 2 and 3; a field not
        // named keeps the column it had.
        const std::string name = platform::upper_text(platform::trim(columns[c]));
        for (std::size_t i = 0; i < kSelItemFieldCount; ++i)
            if (name == kSelFields[i].column) columns_[i] = static_cast<int>(c);
    }
}

void SelItemList::Open() {
    // Fields are defined only on the way from closed to open, so columns changed while the set is
    // open need a Close first.
    if (!set_->Active()) {
        define_fields();
        set_->Open();
    }
    set_->Clear();
}

void SelItemList::Close() {
    if (set_->Active()) set_->Close();
}

bool SelItemList::Active() const { return set_->Active(); }

void SelItemList::Load(std::string_view line) {
    if (!set_->Active()) Open();
    const std::vector<std::string> columns = SplitItemListLine(line);
    // Reusing the one record keeps the set at a single line however many are loaded.
    if (set_->IsEmpty()) {
        set_->Append();
    } else {
        set_->First();
        set_->Edit();
    }
    try {
        for (std::size_t i = 0; i < kSelItemFieldCount; ++i) {
            if (columns_[i] < 0) continue;
            const auto column = static_cast<std::size_t>(columns_[i]);
            // A line too short for a column still writes the field, as empty or 0, so nothing of
            // the previous line stays in the record.
            const std::string text = column < columns.size() ? columns[column] : std::string();
            pd::Field& field = set_->FieldByName(kSelFields[i].name);
            if (kSelFields[i].type == pd::FieldType::Float) {
                field.SetAsFloat(ItemListNumber(text));
            } else {
                const std::size_t width = static_cast<std::size_t>(kSelFields[i].size);
                field.SetAsString(std::string(platform::utf8_prefix(text, width)));
            }
        }
        set_->Post();
    } catch (...) {
        // Leaves the edit state before the error goes on, so the half-filled record is not kept.
        set_->Cancel();
        throw;
    }
}

int RunItemList(const std::vector<std::string>& list, int mode, SelItemList& selected,
                const ItemListAction& action, const ItemListWalk& walk) {
    if (list.empty()) return 0;
    selected.ResetColumns();
    std::size_t first = 0;
    if (is_template(list.front())) {
        selected.ApplyTemplate(list.front());
        selected.Open();
        first = 1;
    }
    // Closes the set on every return below. Errors are swallowed because one leaving a destructor
    // during unwinding would end the program.
    struct Closing {
        SelItemList& selected;
        ~Closing() {
            try {
                selected.Close();
            } catch (...) {
            }
        }
    } closing{selected};
    if (first >= list.size()) return 0;
    const bool with_vendor = selected.HasColumn(SelItemField::Vendor);
    // The vendor is taken from the first data line only, even if later lines name others.
    const auto apply_vendor = [&] {
        selected.Load(list[first]);
        if (walk.set_vendor) walk.set_vendor(text_of(selected.DataSet(), "VENDOR"));
    };
    if (mode == 2) {
        if (with_vendor && walk.header_editing && walk.header_editing()) apply_vendor();
        return 0;
    }
    if (mode != 0) return 0;
    // Built before the hourglass goes on, so an error in any later step still undoes both. It is
    // destroyed before closing, so the index is back before the set closes.
    struct Restore {
        std::function<void()> index;
        const ItemListWalk& walk;
        ~Restore() {
            try {
                if (index) index();
            } catch (...) {
            }
            if (walk.hourglass) walk.hourglass(false);
        }
    } restore{{}, walk};
    if (walk.hourglass) walk.hourglass(true);
    if (with_vendor) apply_vendor();
    if (selected.HasColumn(SelItemField::ImportPO) && walk.switch_import_index)
        restore.index = walk.switch_import_index();
    int handed = 0;
    for (std::size_t at = first; at < list.size(); ++at) {
        // A data line at the head of the list naming the code column is no data.
        if (at == 0 && list[at].find("{CODE}") != std::string::npos) continue;
        selected.Load(list[at]);
        bool go_on = true;
        if (action) action(selected.DataSet(), go_on);
        ++handed;
    }
    return handed;
}

double ItemListCopyQuantity(bool posted, int status, double ordered, double received, double unp_rcpt) {
    // CloneQuantity takes the status before the posted flag, the reverse of this function.
    return CloneQuantity(status, posted, ordered, received, unp_rcpt);
}

void BuildItemList(int kind, const ItemListSource& source, std::vector<std::string>& list) {
    const bool with_vendor = !source.vendor.empty();
    if (kind == 1) {
        // Kind 1 appends without clearing the list or adding a template, so repeated calls collect
        // lines.
        if (!source.current_line) return;
        pd::DataSet& line = *source.current_line;
        list.push_back(OrderLineText(text_of(line, "CODE"), number_of(line, "O_UNITS"),
                                     number_of(line, "ORDERED"), text_of(line, "DESC"), source.vendor));
        return;
    }
    list.clear();
    if (!source.lines || !source.lines->Active()) return;
    pd::DataSet& lines = *source.lines;
    if (kind != 2) list.push_back(ItemListHeader(with_vendor));
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (text_of(lines, "PONUM") != source.ponum) continue;
        const double ordered = number_of(lines, "ORDERED");
        const double received = number_of(lines, "RECEIVED");
        double quantity = 0;
        if (kind == 2) {
            // Fully received and over-received lines are left out: 10 ordered with 4 received
            // gives 6, 10 with 10 gives no line.
            if (!(received < ordered)) continue;
            if (list.empty()) list.push_back(ItemListHeader(with_vendor));
            quantity = ordered - received;
        } else {
            quantity = ItemListCopyQuantity(source.posted, source.status, ordered, received,
                                            number_of(lines, "UNP_RCPT"));
        }
        list.push_back(OrderLineText(text_of(lines, "CODE"), number_of(lines, "O_UNITS"), quantity,
                                     text_of(lines, "DESC"), source.vendor));
    }
}

std::size_t DropLinesOrderingNothing(std::vector<std::string>& list) {
    if (list.empty()) return 0;
    const bool with_template = is_template(list.front());
    int quantity_column = kSelFields[static_cast<std::size_t>(SelItemField::Qty)].default_column;
    if (with_template) {
        const std::vector<std::string> columns = SplitItemListLine(list.front());
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (platform::upper_text(platform::trim(columns[c])) == "{QTY}") quantity_column = static_cast<int>(c);
    }
    const std::size_t before = list.size();
    const auto orders_nothing = [quantity_column](const std::string& line) {
        // Without a quantity column no line can show that it orders something.
        if (quantity_column < 0) return true;
        const std::vector<std::string> columns = SplitItemListLine(line);
        const auto column = static_cast<std::size_t>(quantity_column);
        const double quantity = column < columns.size() ? ItemListNumber(columns[column]) : 0.0;
        // 0.0004 rounds to 0 and is dropped; 0.001 stays.
        return !(bo::RoundToDecimals(3, quantity) > 0);
    };
    list.erase(std::remove_if(list.begin() + (with_template ? 1 : 0), list.end(), orders_nothing), list.end());
    return before - list.size();
}

bool ItemListHasDataLines(const std::vector<std::string>& list) {
    return list.size() > (!list.empty() && is_template(list.front()) ? 1u : 0u);
}

std::vector<std::string> ItemListFromText(std::string_view text) {
    // Cut before splitting, so the last line of a long text may be incomplete.
    const std::string_view limited = platform::utf8_prefix(text, kItemListClipboardLimit);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < limited.size()) {
        std::size_t end = limited.find('\n', start);
        if (end == std::string_view::npos) end = limited.size();
        std::string_view line = limited.substr(start, end - start);
        // Only one CR before the line feed is removed; blank lines between others are kept, and
        // those at the end are dropped below.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

} // namespace orderdesk
