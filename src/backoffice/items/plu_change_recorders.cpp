// The item window's change recorders and change records: every field of PLU.DBF records its
// change into the register and full change lists; a post sends them (plu_change_records).
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;

void TFrmPLUman::Table1BooleanChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), BooleanChangeText(field));
}

void TFrmPLUman::Table1DollarChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), DollarChangeText(field));
}

void TFrmPLUman::Table1DATETIMEChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), DateChangeText(field));
}

void TFrmPLUman::Table1StdChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), field.IsNull() ? std::string() : field.AsString());
}

void TFrmPLUman::Table1TYPEChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), RecorderChangeText(field));
    std::vector<const char*> follow;
    switch (field.IsNull() ? 0 : field.AsInteger()) {
    case 1:
        follow = {"GROUP"};
        break;
    case 2:
        follow = {"BASE_QTY", "BASE_PRICE", "UNIT_PRICE"};
        break;
    case 3:
    case 4:
        break;
    case 6:
        follow = {"TARE_TYPE", "TARE_TABLE", "ENFORCED", "PRICE100"};
        break;
    default:
        follow = {"PRICE"};
        break;
    }
    for (const char* name : follow)
        if (pd::Field* f = Table1->FindField(name)) change_lists_.Add(name, RecorderChangeText(*f));
}

void TFrmPLUman::Table1STATUSChange(pd::Field& field) {
    const std::string text = field.IsNull() ? std::string() : field.AsString();
    change_lists_.Add(field.FieldName(), text == "1" || text == "2" || text == "3" ? text : "0");
}

void TFrmPLUman::Table1ITEM_PTSChange(pd::Field& field) {
    if (field.DataType() == pd::FieldType::Boolean)
        Table1BooleanChange(field);
    else
        Table1StdChange(field);
}

void TFrmPLUman::Table1KIT_Change(pd::Field& field) {
    Table1StdChange(field);
}

void TFrmPLUman::BindFieldChangeHandlers() {
    for (int i = 0; i < Table1->FieldCount(); ++i) {
        pd::Field& field = Table1->Fields(i);
        const std::string name = platform::upper_text(field.FieldName());
        std::function<void(pd::Field&)> recorder;
        if (name == "TYPE")
            recorder = [this](pd::Field& f) { Table1TYPEChange(f); };
        else if (name == "STATUS" && Table1->FindField("SERIAL_"))
            recorder = [this](pd::Field& f) { Table1STATUSChange(f); };
        else if (name == "ITEM_PTS")
            recorder = [this](pd::Field& f) { Table1ITEM_PTSChange(f); };
        else if (name == "KIT_")
            recorder = [this](pd::Field& f) { Table1KIT_Change(f); };
        else if (name == "NON_DISC")
            continue; // not sent: its code would be DISCN_SEN's
        else if (name == "TICKET_QTY" || name == "TCK_FNAME" || name == "TCK_METHOD" || name == "SENDSCALE")
            recorder = [this](pd::Field& f) { Table1StdChange(f); };
        else if (field.DataType() == pd::FieldType::Boolean)
            recorder = [this](pd::Field& f) { Table1BooleanChange(f); };
        else if (field.DataType() == pd::FieldType::Float)
            recorder = [this](pd::Field& f) { Table1DollarChange(f); };
        else if (field.DataType() == pd::FieldType::Date || field.DataType() == pd::FieldType::DateTime)
            recorder = [this](pd::Field& f) { Table1DATETIMEChange(f); };
        else
            recorder = [this](pd::Field& f) { Table1StdChange(f); };
        field.OnChange = std::move(recorder);
    }
}

void TFrmPLUman::MandateUpdateFields() {
    AddMandatoryUpdateFields(*Table1, change_lists_);
}

ItemChangeTargets TFrmPLUman::ChangeTargets() {
    ItemChangeTargets to;
    to.writer = updates_fields_.get();
    to.head_office = setup().SysHeadOffice;
    to.brantel = services().isClientBrantel();
    to.termhist_exists = services().TermHistExists();
    to.updateho_plu = flags_.UpdateHoPlu;
    return to;
}

namespace {
std::string joined(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& e : errors)
        text += (text.empty() ? "" : "\r") + e;
    return text;
}
} // namespace

void TFrmPLUman::SendItemRecord(pd::DataSet& table) {
    std::vector<std::string> errors;
    SendItemRecordLines(table, change_lists_, ChangeTargets(), errors);
    if (!errors.empty()) ui().show_message(joined(errors));
}

void TFrmPLUman::SendAllItems() {
    const std::unique_ptr<TOrvantaTable> table = make_table("PLU.DBF", nullptr);
    TOrvantaTable& all = *table;
    all.SetDatabaseName(setup().DataDir);
    all.Open();
    const int total = all.RecordCount();
    int done = 0;
    if (SendAllProgress) SendAllProgress(0, total);
    std::vector<std::string> errors;
    SendAllItemLines(all, ChangeTargets(), errors, [&] {
        if (SendAllProgress) SendAllProgress(++done, total);
    });
    all.Close();
    if (!errors.empty()) ui().show_message(joined(errors));
}

void TFrmPLUman::NoteChangeRecord(bool deleting) {
    pd::Field* code = Table1->FindField("CODE");
    if (deleting) {
        try {
            PostItemDeletion(code ? code->AsString() : std::string(), ChangeTargets());
        } catch (const std::exception& e) {
            WriteDiagnosticLog(std::string("compose update file exception: ") + e.what());
        }
        return;
    }
    if (pd::Field* type = Table1->FindField("TYPE");
        type && type->IsNull() && Table1->State() == pd::DataSetState::Insert)
        type->SetAsInteger(0);
    const bool is_new = Table1->State() == pd::DataSetState::Insert;
    std::vector<std::string> errors;
    try {
        errors = PostItemChangeRecords(*Table1, is_new, change_lists_, ChangeTargets());
    } catch (const shared::FeedLineError&) {
        throw; // the value cannot travel: the record stays in edit
    } catch (const std::exception& e) {
        errors.push_back(e.what());
    }
    if (errors.empty()) return;
    // The item is saved; the lists keep their entries for the next post.
    WriteDiagnosticLog("compose update file exception: " + joined(errors));
    ui().show_message("The item is saved, but its change did not reach every register:\r" + joined(errors));
}

} // namespace bo
