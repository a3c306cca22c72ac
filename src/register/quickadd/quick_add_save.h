// What a save of the item quick add and edit form writes beside the store's item table: the
// register's own item record (seven fields of the posted item), the offline change line of
// POS.PLU and the label list ITEM.LST, and the row value texts an add-mode save keeps for the
// next item.
//
// POS.PLU, in the register's working folder (read back by this register's synchronisation),
// one line per saved item, fields separated by the byte 0xBA, no separator after the last,
// CR LF at the end:
//     183 2 <code> 11 2<code> 3<desc> 4<dept> 5<price "%.2f"> L<on-hand "%.2f">
// The on-hand quantity carries the item record's on-hand tag "L": under the price tag "5" a
// reader applying the line would store it as the price. The values are checked by the feed
// library (no separator byte or line break in a value) and written with one write per line.
//
// ITEM.LST, in the register's working folder, written anew (through a temporary file):
//     {CODE},{QTY},{DESC},{VENDOR},{PRICE} CR LF
//     <code>,1,,,1.00 CR LF
// LABELS.BAT of the program folder prints the labels it lists.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/dataset.h"
#include "platform/data/field.h"

namespace shared {
class FeedRecord;
}

namespace reg {

class RecordView;

inline constexpr const char* kOfflineItemFile = "POS.PLU";
inline constexpr const char* kLabelListFile = "ITEM.LST";
inline constexpr const char* kLabelProgram = "LABELS.BAT";
inline constexpr const char* kLabelListHeader = "{CODE},{QTY},{DESC},{VENDOR},{PRICE}";

inline constexpr const char* kInvalidProductCode = "Invalid Product Code";
inline constexpr const char* kProductCodeExists = "Product Code Already Exists";
inline constexpr const char* kUnableToModifyPrefix = "Unable to modify PLU record: ";
inline constexpr const char* kUnableToCreatePrefix = "Unable to create PLU record: ";
// An edit's save while another program holds the item's record past the wait.
inline constexpr const char* kItemLockedText =
    "Another user is changing this item (its record is locked), so it was not saved. Your changes "
    "are still here: press Save again in a moment.";
// How often an edit's save tries the item's lock again while it waits.
inline constexpr int kQuickEditLockRetryMs = 20;

// The seven values of a posted item that the register's own item record takes.
struct QuickAddItemValues {
    std::string code;
    std::string pluNum;
    double price = 0.0;
    double onHand = 0.0;
    std::string department;
    std::string description;
    long long type = 0;
};

// The values of the item table's current record (CODE, PLU_NUM, PRICE, OH_QTY, DEPT, DESC, TYPE;
// a field the table lacks gives an empty text or 0).
QuickAddItemValues ItemValuesOf(const platform::data::DataSet& table);

// Copies the values into a record of the register's item file: texts cut to their fields'
// widths, the price and on-hand quantity as the fields hold numbers, TYPE the low byte of the
// whole number.
void CopyItemValues(RecordView& item, const QuickAddItemValues& values);
// The values as the record now holds them.
QuickAddItemValues RecordItemValues(const RecordView& item);

// The item fields that are movements (stock on hand, allocated, reserved): another program
// moves them while a person edits the item, so an edit adds to them what the person changed
// instead of writing the typed value over theirs.
bool IsItemMovementField(std::string_view name);

// The 183/2 record of POS.PLU for the values.
shared::FeedRecord OfflineItemRecord(const QuickAddItemValues& values);
// Its lines, each ended by CR LF; throws shared::FeedLineError naming a field that holds the
// separator byte or a line break.
std::string OfflineItemLines(const QuickAddItemValues& values);

// The whole text of ITEM.LST for one item code.
std::string LabelListText(std::string_view code);

// The row value text of a row shown as a choice box: a text field gives the selected position
// ("-1" when none), a small-integer, integer or truth-value field the position or "" when none,
// any other type "".
std::string ChoiceRowValueText(platform::data::FieldType type, int selected);

} // namespace reg
