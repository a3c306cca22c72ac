// Item field-change codes: the short table (the registers' feed) and the full table (the
// head-office update file) that map an item-table field name to its change code, and the
// collector that keeps one entry per code with the latest value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shared {
class FeedRecord;
}

namespace bo {

// The two tables are constant and built into the program, so every form shares them without
// setting them up or releasing them. Names compare without regard to case; the first match
// counts. Empty when the field has no code in that table.
std::string ItemChangeCode(std::string_view field_name);     // short table (80 fields)
std::string ItemChangeCodeFull(std::string_view field_name); // full table

// A change list of one record: values[i] is code + value, keys[i] the code followed by the
// decimal number of the code's first character (code 5 has the key 553, C1 the key C167),
// fields[i] the field that first gave the entry (named by errors of the line).
struct TItemChangeList {
    std::vector<std::string> values;
    std::vector<std::string> keys;
    std::vector<std::string> fields;
    void Clear();
    bool empty() const { return values.empty(); }
};

// Adds or replaces the entry of the code: a new key is appended; a known key keeps its place
// and takes code + value.
void AddChangeEntry(std::string_view code, std::string_view value, TItemChangeList& list,
                    std::string_view field_name = {});
// AddChangeEntry with the field's code from the short / full table; nothing for a field the
// table lacks.
void AddItemChange(std::string_view field_name, std::string_view value, TItemChangeList& list);
void AddItemChangeFull(std::string_view field_name, std::string_view value, TItemChangeList& list);

// The list sorted by its entries as text without regard to case, keys and field names moved
// along with their entries (the order of an edited item's line).
TItemChangeList SortedItemChanges(const TItemChangeList& list);

// The item record 183 / sub-code (1 from the item form, 2 for an item of a family or style),
// the item code as key and one item per non-empty entry, in the list's order.
shared::FeedRecord ItemChangeRecord(int sub_code, std::string_view item_code, const TItemChangeList& list);

} // namespace bo
