// The register item record, POS.PLU line, label list and row value texts of a quick-form save.
#include "register/quickadd/quick_add_save.h"

#include <cstdint>
#include <cstdio>

#include "platform/text/strings.h"
#include "register/data/record_view.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"

namespace reg {

namespace {

// Carries the seven values of an item between the item table, the register's own item record and
// the texts a save writes. ItemValuesOf reads them from the table's current record, CopyItemValues
// puts them into a record view, and RecordItemValues reads them back as that record holds them.
// The other functions turn values into a feed record, its lines, the label list or a row text and
// return the result; no file is opened or written here.
constexpr int kOfflineItemSubCode = 2;

std::string two_decimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

std::string text_of(const platform::data::DataSet& table, std::string_view name) {
    const platform::data::Field* field = table.FindField(name);
    return field ? platform::trim(field->AsString()) : std::string();
}

// A null field reads as 0.0 just like a missing one, so the result does not tell the two from a
// real zero.
double number_of(const platform::data::DataSet& table, std::string_view name) {
    const platform::data::Field* field = table.FindField(name);
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}

} // namespace

QuickAddItemValues ItemValuesOf(const platform::data::DataSet& table) {
    QuickAddItemValues values;
    values.code = text_of(table, "CODE");
    values.pluNum = text_of(table, "PLU_NUM");
    values.price = number_of(table, "PRICE");
    values.onHand = number_of(table, "OH_QTY");
    values.department = text_of(table, "DEPT");
    values.description = text_of(table, "DESC");
    const platform::data::Field* type = table.FindField("TYPE");
    values.type = type && !type->IsNull() ? type->AsInteger() : 0;
    return values;
}

void CopyItemValues(RecordView& item, const QuickAddItemValues& values) {
    item.set_text("CODE", values.code);
    item.set_text("PLU_NUM", values.pluNum);
    item.set_number("PRICE", values.price);
    item.set_number("OH_QTY", values.onHand);
    item.set_text("DEPT", values.department);
    item.set_text("DESC", values.description);
    // The low byte of the whole number, as the one-byte field holds it.
    const auto low_byte = static_cast<std::uint8_t>(static_cast<std::uint64_t>(values.type) & 0xFFu);
    // The byte is taken as signed: a TYPE of 200 is stored as -56, and 300 keeps only 44.
    item.set_number("TYPE", static_cast<std::int8_t>(low_byte));
}

QuickAddItemValues RecordItemValues(const RecordView& item) {
    QuickAddItemValues values;
    values.code = item.text("CODE");
    values.pluNum = item.text("PLU_NUM");
    values.price = item.number("PRICE");
    values.onHand = item.number("OH_QTY");
    // Only the department is trimmed here; the other texts stay as the view returns them.
    values.department = platform::trim(item.text("DEPT"));
    values.description = item.text("DESC");
    values.type = static_cast<long long>(item.number("TYPE"));
    return values;
}

bool IsItemMovementField(std::string_view name) {
    // The upper-cased copy makes the match independent of case, so "oh_qty" counts too.
    const std::string upper = platform::upper_text(name);
    return upper == "OH_QTY" || upper == "ALLOC_QTY" || upper == "RESERVEQTY";
}

shared::FeedRecord OfflineItemRecord(const QuickAddItemValues& values) {
    shared::FeedRecord record(shared::kTaggedRecordCode, kOfflineItemSubCode);
    // Tag 2 repeats the code, and values.pluNum is not sent. A price of 4.5 goes out as 4.50.
    record.add_key("code", values.code)
        .add_tagged("type", "1", "1")
        .add_tagged("plu_num", "2", values.code)
        .add_tagged("desc", "3", values.description)
        .add_tagged("dept", "4", values.department)
        .add_tagged("price", "5", two_decimals(values.price))
        .add_tagged("oh_qty", "L", two_decimals(values.onHand));
    return record;
}

std::string OfflineItemLines(const QuickAddItemValues& values) {
    return shared::join_feed_lines(shared::encode_feed_lines(OfflineItemRecord(values)));
}

std::string LabelListText(std::string_view code) {
    // One label is asked for, with the description and vendor columns left empty.
    return std::string(kLabelListHeader) + "\r\n" + std::string(code) + ",1,,,1.00\r\n";
}

std::string ChoiceRowValueText(platform::data::FieldType type, int selected) {
    using platform::data::FieldType;
    switch (type) {
    case FieldType::String:
        // Every negative position is folded to -1, so -5 also gives "-1".
        return std::to_string(selected < 0 ? -1 : selected);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Boolean:
        return selected < 0 ? std::string() : std::to_string(selected);
    default:
        return {};
    }
}

} // namespace reg
