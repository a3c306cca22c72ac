/*
 * Turns item records and their changes into feed lines for the registers and, where updateho_plu
 * is set, records for the receipts file. Field values become text first and are gathered by field
 * name in two lists, reg and full, from which ItemChangeRecord builds a record for the item's
 * code. On a post, head office writes only a history record, while a store sends the whole record
 * of a new item or the changes of an edited one. Failed writes of saved items are collected as
 * messages so that the remaining targets are still tried, but a value the feed refuses is thrown
 * to the caller.
 */
#include "backoffice/items/plu_change_records.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/update_files.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;

namespace {

constexpr const char* kItemHistoryKind = "183,1";

bool is_type_field(const pd::Field& field) {
    return platform::upper_text(field.FieldName()) == "TYPE";
}

// The feed carries the price level that belongs to the type, not the stored number; a null type
// gives an empty text.
std::string type_level_text(const pd::Field& field) {
    if (field.IsNull()) return {};
    return std::to_string(TPLU_Tablefields::PriceTypeToLevel(static_cast<int>(field.AsInteger())));
}

std::string code_of(const pd::DataSet& plu) {
    const pd::Field* code = plu.FindField("CODE");
    return code ? code->AsString() : std::string();
}

// The key record a TERMHIST.DBF row is made from.
shared::FeedRecord history_key(const std::string& code) {
    shared::FeedRecord record(shared::kTaggedRecordCode, 1);
    record.add_key("CODE", code);
    return record;
}

// Register lines written at once by SendAllItemLines.
constexpr std::size_t kSendAllBatchLines = 500;

// Runs one write; a failure other than a refused value is collected.
template <class Fn> void collect(std::vector<std::string>& errors, Fn&& fn) {
    try {
        fn();
    } catch (const shared::FeedLineError&) {
        throw;
    } catch (const std::exception& e) {
        errors.push_back(e.what());
    }
}

void append_receipts(const shared::FeedRecord& record, const ItemChangeTargets& to,
                     std::vector<std::string>& errors) {
    const std::string receipts = to.writer->UpdateFilePath(shared::kReceiptsFileName);
    collect(errors, [&] {
        // A failed write can show itself as a false result, with its reason in LastPostFailure, or
        // as an exception that collect catches; both end as a message in errors.
        if (!to.writer->PostUpdate(receipts, record))
            errors.push_back("The item change could not be written to " + receipts + ": " +
                             to.writer->LastPostFailure());
    });
}

} // namespace

std::string ItemCentsText(double value) {
    // Extended precision for the product; nearbyint rounds halves to the even neighbour.
    const long double product = static_cast<long double>(value) * 100.0L;
    // With the default rounding mode 2.5 gives "250", 0.125 gives 12.5 and so "12", and 0.375
    // gives 37.5 and so "38".
    return std::to_string(static_cast<std::int64_t>(std::nearbyintl(product)));
}

std::string BooleanChangeText(const pd::Field& field) {
    if (field.IsNull()) return {};
    return field.AsBoolean() ? "1" : "0";
}

std::string DollarChangeText(const pd::Field& field) {
    return field.IsNull() ? std::string() : ItemCentsText(field.AsFloat());
}

std::string DateChangeText(const pd::Field& field) {
    if (field.IsNull()) return {};
    // The time of day is dropped: 5 March 2024 at 14:30 gives "20240305".
    return platform::format_date_time("yyyymmdd", field.AsDateTime());
}

// TYPE is tested by name before the data type, so it gives a price level whatever kind of column
// holds it.
std::string RecorderChangeText(const pd::Field& field) {
    if (is_type_field(field)) return type_level_text(field);
    switch (field.DataType()) {
    case pd::FieldType::Boolean:
        return BooleanChangeText(field);
    case pd::FieldType::Float:
        return DollarChangeText(field);
    case pd::FieldType::Date:
    case pd::FieldType::DateTime:
        return DateChangeText(field);
    default:
        return field.IsNull() ? std::string() : field.AsString();
    }
}

// Serves the whole-record lists and is not interchangeable with RecorderChangeText: here a Date
// column gives its plain text, and TYPE becomes a level only in an Integer column.
std::string FieldChangeText(const pd::Field& field) {
    if (field.IsNull()) return {};
    switch (field.DataType()) {
    case pd::FieldType::Boolean:
        return BooleanChangeText(field);
    case pd::FieldType::Float:
        return DollarChangeText(field);
    case pd::FieldType::DateTime:
        return DateChangeText(field);
    case pd::FieldType::Integer:
        return is_type_field(field) ? type_level_text(field) : field.AsString();
    default:
        return field.AsString();
    }
}

void ItemChangeLists::Clear() {
    reg.Clear();
    full.Clear();
}

void ItemChangeLists::Add(const std::string& field_name, const std::string& value) {
    // Both lists get the name in upper case, so "PrintLabel" and "PRINTLABEL" stand for the same
    // field.
    const std::string name = platform::upper_text(field_name);
    AddItemChange(name, value, reg);
    AddItemChangeFull(name, value, full);
}

std::vector<std::string> MandatoryUpdateFieldNames(const pd::DataSet& plu) {
    std::vector<std::string> names{"DESC",       "DEPT",       "TAX_CODE",   "VENDOR",     "VENDCODE1",
                                   "CATEGORY",   "COST",       "DISC_PERC",  "ACTUALCOST", "PRICE",
                                   "NEW_USED",   "WEBSITE",    "SEND_OOS",   "SO_ITEM",    "RELATEDPC1",
                                   "RELATEDPC2", "RELATEDPC3", "RELATEDPC4", "RELATEDPC5", "RELATEDPC6",
                                   "WEIGHT",     "LENGTH",     "WIDTH",      "HEIGHT",     "MEMBERSHIP"};
    if (plu.FindField("MEMBERTYPE")) names.emplace_back("MEMBERTYPE");
    return names;
}

void AddMandatoryUpdateFields(const pd::DataSet& plu, ItemChangeLists& lists) {
    // The current values are added whether or not they changed, and names the table lacks are
    // passed over.
    for (const std::string& name : MandatoryUpdateFieldNames(plu))
        if (const pd::Field* field = plu.FindField(name)) lists.Add(name, RecorderChangeText(*field));
}

void FillWholeRecordLists(const pd::DataSet& plu, ItemChangeLists& lists) {
    // Earlier entries are dropped first, so the lists then describe the record as it stands and
    // not its edits.
    lists.Clear();
    for (int i = 0; i < plu.FieldCount(); ++i) {
        const pd::Field& field = plu.Fields(i);
        lists.Add(field.FieldName(), FieldChangeText(field));
    }
}

void SendItemRecordLines(const pd::DataSet& plu, ItemChangeLists& lists, const ItemChangeTargets& to,
                         std::vector<std::string>& errors) {
    FillWholeRecordLists(plu, lists);
    const std::string code = code_of(plu);
    if (!lists.reg.empty()) {
        const shared::FeedRecord line = ItemChangeRecord(1, code, lists.reg);
        // A failure here is only noted, so the receipts record below is still attempted.
        collect(errors, [&] { to.writer->WriteUpdateLine(line); });
    }
    if (to.updateho_plu && !lists.full.empty())
        append_receipts(ItemChangeRecord(1, code, lists.full), to, errors);
}

std::vector<std::string> PostItemChangeRecords(const pd::DataSet& plu, bool is_new, ItemChangeLists& lists,
                                               const ItemChangeTargets& to) {
    std::vector<std::string> errors;
    // Without recorded changes a post sends nothing, except that head office and brantel still
    // write the history record.
    if (lists.empty() && !to.head_office && !to.brantel) return errors;
    const std::string code = code_of(plu);
    if ((to.head_office || to.brantel) && !code.empty())
        collect(errors, [&] { to.writer->PostUpdate(kItemHistoryKind, history_key(code), to.brantel); });
    if (!to.head_office) {
        // A new item travels whole, its lists refilled from the record. An edited one sends its
        // recorded changes plus the mandatory fields, in sorted order.
        if (is_new) {
            SendItemRecordLines(plu, lists, to, errors);
        } else {
            AddMandatoryUpdateFields(plu, lists);
            const TItemChangeList reg = SortedItemChanges(lists.reg);
            // The line is checked whole before any terminal gets it.
            if (!reg.empty()) {
                const shared::FeedRecord line = ItemChangeRecord(1, code, reg);
                collect(errors, [&] { to.writer->WriteUpdateLine(line); });
            }
            if (to.updateho_plu && !lists.full.empty())
                append_receipts(ItemChangeRecord(1, code, SortedItemChanges(lists.full)), to, errors);
        }
        // With to.brantel set the history record was already written above, so it is left out here
        // to avoid a second one.
        if (to.termhist_exists && !code.empty() && !to.brantel)
            collect(errors, [&] { to.writer->PostUpdate(kItemHistoryKind, history_key(code), true); });
    }
    // After a failure the entries stay for the next post; a refused value leaves by exception
    // before this line and so keeps them too.
    if (errors.empty()) lists.Clear();
    return errors;
}

void PostItemDeletion(const std::string& code, const ItemChangeTargets& to) {
    // Only head office acts here, while SendItemDeletionLine acts only elsewhere, so a caller may
    // run both for the same deletion.
    if (!to.head_office || code.empty()) return;
    to.writer->PostUpdate(kItemHistoryKind, history_key(code), false, "~");
}

void SendItemDeletionLine(const std::string& code, const ItemChangeTargets& to) {
    if (to.head_office || code.empty() || !to.writer) return;
    TItemChangeList list;
    // The deletion travels as an ordinary change record whose one listed change sets DEPT to "0".
    AddItemChange("DEPT", "0", list);
    to.writer->WriteUpdateLine(ItemChangeRecord(1, code, list));
}

int SendAllItemLines(pd::DataSet& plu, const ItemChangeTargets& to, std::vector<std::string>& errors,
                     const std::function<void()>& step) {
    ItemChangeLists lists;
    int sent = 0;
    // The register lines go in batches: each terminal's feed is taken once per batch.
    std::vector<std::string> batch;
    auto note = [&](const std::string& error) {
        // Only a repeat directly after the same message is dropped, so a lasting failure shows
        // once: A, A, B, A is kept as A, B, A.
        if (errors.empty() || errors.back() != error) errors.push_back(error);
    };
    auto flush = [&] {
        std::vector<std::string> failed;
        if (!batch.empty()) collect(failed, [&] { to.writer->WriteUpdateLines(batch); });
        // The batch is emptied after a collected failure too, so its lines are not tried again and
        // the run goes on with the next items.
        batch.clear();
        for (const std::string& e : failed)
            note(e);
    };
    for (plu.First(); !plu.Eof(); plu.Next()) {
        FillWholeRecordLists(plu, lists);
        const std::string code = code_of(plu);
        if (!lists.reg.empty()) {
            try {
                // Each item is encoded before it joins the batch, so a refused value shows up at
                // its own item; one record may give several lines.
                for (std::string& line : shared::encode_feed_lines(ItemChangeRecord(1, code, lists.reg)))
                    batch.push_back(std::move(line));
            } catch (const shared::FeedLineError&) {
                flush(); // the items before it are sent
                throw;
            }
        }
        if (to.updateho_plu && !lists.full.empty()) {
            std::vector<std::string> failed;
            append_receipts(ItemChangeRecord(1, code, lists.full), to, failed);
            for (const std::string& e : failed)
                note(e);
        }
        ++sent;
        // The size is tested after a whole item, so an item's lines stay in one batch, which may
        // pass the limit: 498 lines plus 4 go out as 502.
        if (batch.size() >= kSendAllBatchLines) flush();
        if (step) step();
    }
    // Sends the last lines, which did not fill a batch.
    flush();
    // The count covers the items gone through, including those whose write failed.
    return sent;
}

} // namespace bo
