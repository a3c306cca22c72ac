/*
 * Checks that an item's store record carries the fields listed below, and sends an edited item's
 * values on to the terminals and the head office. The check works on the store and item tables and
 * returns captions of what is missing. The sending turns the item's fields into two change lists,
 * one for the terminal update files and one for the head office. The two functions share no state;
 * each opens the tables it needs for the one call.
 */
#include "receivedesk/app/quillan_items.h"

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/update_files.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/change_codes.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/updates_tablefields.h"

namespace receivedesk {

namespace data = platform::data;

namespace {

// An absent column, a null and a value of blanks alone all count as empty.
bool empty_value(const data::Field* field) {
    return !field || field->IsNull() || platform::trim(field->AsString()).empty();
}

} // namespace

bool CheckQuillanItemInfo(const shared::SetupContext& setup, platform::Clock& clock, const std::string& code,
                          int store, std::vector<std::string>& missing) {
    missing.clear();
    bo::TTablePluStore stores(setup, clock);
    stores.SetIndexName("CODE");
    stores.Open();
    // The check can write: an item without a record for this store gets one holding its code and
    // store number, and the tests below then read that new record.
    if (!stores.FindRecordByCodeStore(code, store)) {
        stores.Append();
        stores.FieldByName("CODE").SetAsString(code);
        // The store column is named STORE_ in some tables and STORE# in others; the second is
        // tried only when the first is absent.
        if (data::Field* f = stores.FindField("STORE_"))
            f->SetAsInteger(store);
        else
            stores.FieldByName("STORE#").SetAsInteger(store);
        stores.Post();
    }
    const struct {
        const char* field;
        const char* caption;
        bool optional;
    } checks[] = {{"category", "Category", true},
                  {"rev_letter", "Revenue Type Letter", false},
                  {"rev_code", "Revenue Code", false},
                  {"gl_entity", "G/L Entity", false},
                  {"gl_number", "G/L Number", false}};
    for (const auto& check : checks) {
        data::Field* field = stores.FindField(check.field);
        // A table without the category column is not faulted for it. The other four are reported
        // even when their column is absent, because empty_value is true for a null field.
        if (check.optional && !field) continue;
        if (empty_value(field)) missing.push_back(check.caption);
    }
    stores.Close();
    bo::TTablePlu items(setup, clock);
    items.SetIndexName("CODE");
    items.Open();
    if (items.FindRecordByCode(code)) {
        data::Field* status = items.FindField("STATUS");
        // Only a nonzero STATUS is reported; an item with no record, or a table without the field,
        // adds nothing.
        if (status && status->AsInteger() != 0) missing.push_back("Status");
    }
    items.Close();
    return missing.empty();
}

void WriteQuillanItemChanges(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                             data::DataSet& item) {
    bo::TItemChangeList register_list;
    bo::TItemChangeList office_list;
    for (int i = 0; i < item.FieldCount(); ++i) {
        data::Field& field = item.Fields(i);
        const std::string value = bo::TOrvantaUtils::FormatValueForPoll(field);
        const std::string name = platform::upper_cp1252(field.FieldName());
        // Each field is offered to both lists under its upper-case name; the lists are built by
        // different calls and so are tested for emptiness separately below.
        bo::AddItemChange(name, value, register_list);
        bo::AddItemChangeFull(name, value, office_list);
    }
    data::Field* code_field = item.FindField("CODE");
    const std::string code = code_field ? platform::trim(code_field->AsString()) : std::string();
    shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
    bo::TTableTermHist history(setup, clock);
    history.SetIndexName("REC_ID");
    // The history table is handed over only in head-office mode and is opened further down, just
    // around the post that needs it.
    bo::TUpdatesTablefields updates(setup.SysHeadOffice ? &history : nullptr,
                                    setup.SysHeadOffice ? &history : nullptr, setup, clock, ui);
    updates.SetUpdateFileExt("PLU");
    updates.SetDirectories(bo::StoreTerminalDirectories(store));
    const shared::FeedRecord line = bo::ItemChangeRecord(1, code, register_list);
    if (!register_list.empty()) updates.WriteUpdateLine(line);
    // The terminals' line is already written here; this setting stops only the head-office part.
    if (!store.readupdateho_plu()) return;
    const shared::FeedRecord office = bo::ItemChangeRecord(1, code, office_list);
    if (office_list.empty()) return;
    // The head office posts the record with its history table open, while a store posts it to the
    // receipts update file.
    if (setup.SysHeadOffice) {
        history.Open();
        updates.PostUpdate("183,1", office);
        history.Close();
    } else {
        updates.PostUpdate(updates.UpdateFilePath(shared::kReceiptsFileName), office);
    }
}

} // namespace receivedesk
