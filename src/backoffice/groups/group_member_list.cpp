// The member items of an item group (see group_member_list.h).
#include "backoffice/groups/group_member_list.h"

#include "backoffice/language/prod_list_form.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"
#include "shared/feed/feed_line.h"
#include "shared/tables/change_codes.h"

namespace bo {

namespace pd = platform::data;

namespace {

// A field the table lacks reads the same as a blank one. Trimming matters because codes are
// compared as exact text.
std::string text_of(const pd::DataSet& set, const char* name) {
    pd::Field* field = set.FindField(name);
    return field ? platform::trim(field->AsString()) : std::string();
}

// The text read as a whole number (0 for empty or unreadable text).
long long whole_of(const std::string& text) {
    return static_cast<long long>(shared::StrToFloatDef(text, 0));
}

} // namespace

// An empty result means nothing was picked. The picker's own selection list is used from two codes
// upward; below that the single returned code is the answer.
std::vector<std::string> PickProductCodes(shared::SetupContext& setup, platform::ui::UiService& ui,
                                          QWidget* parent) {
    TFormProdList picker(ProdListEnv{&setup, &ui, nullptr, nullptr}, TFormProdList::Variant::BackOffice, parent);
    const std::string code = picker.SelectProductBackOffice("", "", "CODE");
    if (code.empty()) return {};
    if (picker.SelectedCodes().size() < 2) return {code};
    return picker.SelectedCodes();
}

// Defines the columns but does not open the list; the first Rebuild does that. Until then Codes,
// SelectedCode and RemoveSelected find it inactive and return empty or false.
GroupMemberList::GroupMemberList(shared::SetupContext& setup, platform::Clock& clock, std::string member_field,
                                 Match match)
    : setup_(setup), clock_(clock), member_field_(std::move(member_field)), match_(match),
      list_(std::make_unique<TTextDataSet>()) {
    std::vector<pd::FieldDef> defs;
    for (const auto& [name, size] : {std::pair<const char*, int>{"CODE", 16}, {"DESC", 30}}) {
        pd::FieldDef def;
        def.name = name;
        def.type = pd::FieldType::String;
        def.size = size;
        defs.push_back(def);
    }
    list_->SetFieldDefs(defs);
}

GroupMemberList::~GroupMemberList() = default;

// Each call opens a separate handle, so scans and edits here do not move another handle's record.
// Index CODE is needed by FindKey in Assign and RemoveSelected, and it also puts the rebuilt list
// in code order.
std::unique_ptr<TOrvantaTable> GroupMemberList::open_items() {
    auto items = std::make_unique<TOrvantaTable>(setup_, clock_);
    items->SetDatabaseName(setup_.DataDir);
    items->SetTableName("PLU.DBF");
    items->SetIndexName("CODE");
    items->Open();
    return items;
}

// Reads the whole item table and filters by the member field, so the cost grows with the number of
// items, not of members. An empty group code just empties the list.
void GroupMemberList::Rebuild(const std::string& group_code) {
    TTextDataSet& list = *list_;
    if (!list.Active()) {
        list.Open();
        list.Clear();
    }
    if (list.State() != pd::DataSetState::Browse) list.Cancel();
    // Kept before Clear so the same item can be selected again afterwards.
    const std::string remembered = text_of(list, "CODE");
    // Attached controls stay still during the refill. Both exits below must call EnableControls,
    // or they would remain frozen.
    list.DisableControls();
    try {
        list.Clear();
        const std::string code = platform::trim(group_code);
        if (!code.empty()) {
            std::unique_ptr<TOrvantaTable> items = open_items();
            for (items->First(); !items->Eof(); items->Next()) {
                const std::string member = text_of(*items, member_field_.c_str());
                // Under WholeNumber "007" and "7" are the same group; otherwise the trimmed texts
                // must be equal.
                if (match_ == Match::WholeNumber ? whole_of(member) != whole_of(code) : member != code) continue;
                list.Append();
                list.FieldByName("CODE").SetAsString(text_of(*items, "CODE"));
                list.FieldByName("DESC").SetAsString(text_of(*items, "DESC"));
                list.Post();
            }
            items->Close();
        }
        bool found = false;
        // Searches from the end upward and stops on the remembered item. With nothing remembered
        // the loop is skipped and the first row is selected below.
        for (list.Last(); !remembered.empty() && !list.Bof(); list.Prior()) {
            if (text_of(list, "CODE") == remembered) {
                found = true;
                break;
            }
        }
        if (!found) list.First();
    } catch (...) {
        // A row appended but not yet posted is discarded before the controls are switched on
        // again.
        if (list.State() != pd::DataSetState::Browse) list.Cancel();
        list.EnableControls();
        throw;
    }
    list.EnableControls();
}

// Walks the very list the selection lives in and leaves it on the first row, so read SelectedCode
// before calling this if the selection matters.
std::vector<std::string> GroupMemberList::Codes() const {
    std::vector<std::string> codes;
    TTextDataSet& list = *list_;
    if (!list.Active()) return codes;
    for (list.First(); !list.Eof(); list.Next())
        if (const std::string code = text_of(list, "CODE"); !code.empty()) codes.push_back(code);
    list.First();
    return codes;
}

std::string GroupMemberList::SelectedCode() const {
    if (!list_->Active() || list_->IsEmpty()) return {};
    return text_of(*list_, "CODE");
}

// Returns just the codes that were really changed, which is what the caller needs for change
// lines. Unknown codes and items already in a group are skipped; a code given twice is reported
// once, since its second pass finds the group already set.
std::vector<std::string> GroupMemberList::Assign(const std::string& group_code,
                                                 const std::vector<std::string>& codes) {
    std::vector<std::string> assigned;
    const std::string group = platform::trim(group_code);
    if (group.empty() || codes.empty()) return assigned;
    {
        std::unique_ptr<TOrvantaTable> items = open_items();
        for (const std::string& code : codes) {
            if (!items->FindKey({code})) continue;
            // Reads the current record at each call, so the same test can run before and after
            // Edit. Under WholeNumber a stored 0 means no group.
            auto in_a_group = [this, &items] {
                const std::string member = text_of(*items, member_field_.c_str());
                return match_ == Match::WholeNumber ? whole_of(member) != 0 : !member.empty();
            };
            if (in_a_group()) continue;
            // Taken under its lock and read again: another program may have given it a group.
            items->Edit();
            if (in_a_group()) {
                items->Cancel();
                continue;
            }
            items->FieldByName(member_field_).SetAsString(group);
            items->Post();
            assigned.push_back(code);
        }
        items->Close();
    }
    // Runs after the block has closed its own handle, and also when no item was assigned.
    Rebuild(group);
    return assigned;
}

bool GroupMemberList::RemoveSelected(std::string* changed) {
    if (changed) changed->clear();
    TTextDataSet& list = *list_;
    if (!list.Active() || list.IsEmpty()) return false;
    const std::string code = text_of(list, "CODE");
    if (!code.empty()) {
        std::unique_ptr<TOrvantaTable> items = open_items();
        if (items->FindKey({code})) {
            items->Edit();
            // "No group" is stored the way Assign tests for it: 0 for numeric groups, an empty
            // field for text ones.
            if (match_ == Match::WholeNumber)
                items->FieldByName(member_field_).SetAsInteger(0);
            else
                items->FieldByName(member_field_).Clear();
            items->Post();
            if (changed) *changed = code;
        }
        items->Close();
    }
    // Done last, so an error while editing or posting the item leaves its row in the list.
    list.Delete();
    return true;
}

// An empty value is passed on like any other, for items that left their group.
std::vector<std::string> MemberLines(const std::string& field, const std::string& value,
                                     const std::vector<std::string>& codes) {
    std::vector<std::string> lines;
    for (const std::string& code : codes) {
        // Started afresh for each code, so no record carries the changes of the one before. One
        // record may encode to several lines, which stay together in the order of the codes.
        TItemChangeList changes;
        AddItemChange(field, value, changes);
        for (std::string& line : shared::encode_feed_lines(ItemChangeRecord(1, code, changes)))
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace bo
