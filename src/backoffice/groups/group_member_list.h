// The member items of an item group (a family, a mix-and-match group): the records of
// PLU.DBF whose member field (FAMILY, ...) holds the group's code, kept in an in-memory list
// with the two text fields CODE ("Product Code") and DESC ("Description") for a grid beside
// the "Add Item" and "Remove Item" buttons.
//
// Rebuild reads PLU.DBF in CODE order (the item table is opened for it and closed after it)
// and keeps the selected row's code selected when it is still listed. Assign gives the group
// to items that belong to no group (an item of another group is left where it is); Remove
// takes the selected row's item out of the group. Each item is changed under its record lock
// and read again under it. Neither writes an update record or a change-feed line: the form
// sends the items they changed (the codes they answer) to the registers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class TOrvantaTable;
class TTextDataSet;
// The registers' item lines of the members whose `field` (GROUP, FAMILY) became `value`, as
// the item window writes its own (the form sends them outside head-office mode only).
std::vector<std::string> MemberLines(const std::string& field, const std::string& value,
                                     const std::vector<std::string>& codes);

// The product list of the back office (its older form): the codes the user chose, in order
// (the marked ones when two or more are marked, else the one returned; empty: cancelled).
std::vector<std::string> PickProductCodes(shared::SetupContext& setup, platform::ui::UiService& ui,
                                          QWidget* parent);

class GroupMemberList {
public:
    // How the member field is compared: as trimmed text (an empty field: no group), or read as
    // a whole number (a mix-and-match GROUP: 0 or empty is no group, removing stores 0).
    enum class Match { Text, WholeNumber };

    GroupMemberList(shared::SetupContext& setup, platform::Clock& clock, std::string member_field,
                    Match match = Match::Text);
    ~GroupMemberList();
    GroupMemberList(const GroupMemberList&) = delete;
    GroupMemberList& operator=(const GroupMemberList&) = delete;

    // The list (open once Rebuild ran).
    TTextDataSet& List() const { return *list_; }
    const std::string& MemberField() const { return member_field_; }

    // Lists the members of `group_code` (an empty code lists nothing). Raises the item
    // table's error when it cannot be opened (the list is then empty).
    void Rebuild(const std::string& group_code);
    // The codes of the listed rows, in order.
    std::vector<std::string> Codes() const;
    // The code of the selected row ("" without rows).
    std::string SelectedCode() const;

    // Gives the group to each item of `codes` that has none; answers the codes assigned.
    // Then rebuilds the list.
    std::vector<std::string> Assign(const std::string& group_code, const std::vector<std::string>& codes);
    // Clears the member field of the selected row's item (when it is still on file) and
    // deletes the row. False without a row. `changed`, when given, gets the code of the item
    // whose record was changed (empty when it is no longer on file).
    bool RemoveSelected(std::string* changed = nullptr);

private:
    std::unique_ptr<TOrvantaTable> open_items();

    shared::SetupContext& setup_;
    platform::Clock& clock_;
    std::string member_field_;
    Match match_ = Match::Text;
    std::unique_ptr<TTextDataSet> list_;
};

} // namespace bo
