// The change records of an item saved or deleted in the item window: the value texts of its
// fields, the register and full change lists, the item change line to every terminal's feed,
// the head-office receipts line and the TERMHIST.DBF row. Headless: it works on the item
// data set and the update writer alone, so the window and tests drive it the same way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shared/tables/change_codes.h"

namespace platform::data {
class DataSet;
class Field;
} // namespace platform::data

namespace bo {

class TUpdatesTablefields;

// The value times 100, formed in long double, rounded to the nearest whole number with a
// half going to the even neighbour ("12" for 0.125, "38" for 0.375).
std::string ItemCentsText(double value);

// The value texts of the field recorders: empty for a null field.
std::string BooleanChangeText(const platform::data::Field& field); // "1" / "0"
std::string DollarChangeText(const platform::data::Field& field);  // ItemCentsText
std::string DateChangeText(const platform::data::Field& field);    // "YYYYMMDD"
// The text the recorder of the field's type writes (TYPE as its register pricing type).
std::string RecorderChangeText(const platform::data::Field& field);
// The text of a field in a whole-record line: a date goes as its text, a date-time as
// "yyyymmdd", TYPE as its register pricing type only when it is a 32-bit integer field.
std::string FieldChangeText(const platform::data::Field& field);

// The register and full change lists of one record.
struct ItemChangeLists {
    TItemChangeList reg, full;
    void Clear();
    bool empty() const { return reg.empty() && full.empty(); }
    // Adds the entry of the field (upper-cased name) to both lists.
    void Add(const std::string& field_name, const std::string& value);
};

// The fields always sent with an edited item, in their order (MEMBERTYPE only when present).
std::vector<std::string> MandatoryUpdateFieldNames(const platform::data::DataSet& plu);
// Adds the mandatory fields of the current record to both lists.
void AddMandatoryUpdateFields(const platform::data::DataSet& plu, ItemChangeLists& lists);

// Where the change records of a post go.
struct ItemChangeTargets {
    TUpdatesTablefields* writer = nullptr;
    bool head_office = false;
    bool brantel = false;
    bool termhist_exists = false;
    bool updateho_plu = false;
};

// Both lists rebuilt from every field of the current record, in field order.
void FillWholeRecordLists(const platform::data::DataSet& plu, ItemChangeLists& lists);

// The whole-record lines of the current record: both lists rebuilt in field order, the
// register line written to every terminal and, with updateho_plu, the full line appended to
// RECEIPTS.DAT. Failures of single files are collected into `errors` (FeedLineError raises).
void SendItemRecordLines(const platform::data::DataSet& plu, ItemChangeLists& lists,
                         const ItemChangeTargets& to, std::vector<std::string>& errors);

// The change records of a post (new or edited item). Nothing when both lists are empty,
// outside head-office mode and the Brantel edition. A value that cannot travel raises
// FeedLineError before anything is written; any other failure is collected into the
// returned texts, and the lists then keep their entries for the next post. After a
// complete success the lists are cleared.
std::vector<std::string> PostItemChangeRecords(const platform::data::DataSet& plu, bool is_new,
                                               ItemChangeLists& lists, const ItemChangeTargets& to);

// The deletion record: in head-office mode the code marked "~" in TERMHIST.DBF; nothing else.
void PostItemDeletion(const std::string& code, const ItemChangeTargets& to);

// The registers' deletion line of an item deleted outside head-office mode: the item record
// 183 / 1 with the code and department 0 ("40"), which deletes the item at a register that has
// it, to every terminal's feed. Nothing in head-office mode or for an empty code; a terminal
// that cannot be written raises FileError after the others got the line.
void SendItemDeletionLine(const std::string& code, const ItemChangeTargets& to);

// Whole-record lines of every record of the (open) table, first to last, the register lines
// written in batches; `step` runs after each record. Answers the number of records sent;
// failures are collected into `errors` (a failure repeated batch after batch once). A value
// that cannot travel raises FeedLineError after the records before it were written.
int SendAllItemLines(platform::data::DataSet& plu, const ItemChangeTargets& to,
                     std::vector<std::string>& errors, const std::function<void()>& step = {});

} // namespace bo
