// The item change log and the scale update table of the item window.
#include "backoffice/items/plu_change_log.h"

#include <QWidget>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/holders.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/table_classes.h"

namespace bo {

namespace fs = platform::fs;
namespace pd = platform::data;

namespace {

constexpr int kScaleTableLockWaitMs = 10000;

// Releases the table's append lock however the update ends.
class AppendLock {
public:
    explicit AppendLock(pd::Table& table) : table_(table) {
        if (!table_.LockAppends(kScaleTableLockWaitMs))
            throw platform::Error("the scale update table is locked by another station");
    }
    ~AppendLock() { table_.UnlockAppends(); }
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;

private:
    pd::Table& table_;
};

// A missing field and a null one both read as false, so a table without the column is handled like
// one whose switch is off.
bool flag_of(const pd::DataSet& item, std::string_view name) {
    const pd::Field* field = item.FindField(name);
    return field && !field->IsNull() && field->AsBoolean();
}

} // namespace

void TPluChangeLog::WriteText(std::string_view text) {
    // The text is converted as it is collected, so pending_ already holds the bytes of the file
    // and Flush appends them unchanged.
    pending_ += platform::utf8_to_cp1252(text);
}

void TPluChangeLog::WriteLine(std::string_view text) {
    WriteText(text);
    pending_ += "\r\n";
}

void TPluChangeLog::Flush() {
    if (pending_.empty()) return;
    // pending_ is emptied only after the append has returned; when it throws, the block stays
    // pending.
    fs::append_file(path_, pending_);
    pending_.clear();
}

std::vector<std::string> ChangeLogLines(const ChangeLogEntry& entry) {
    return {"[PLU Maintenance]",
            "Date: " + platform::format_date_time("mmm/dd yyyy", entry.when),
            "Time: " + platform::format_date_time("hh:nn", entry.when),
            "User: " + std::to_string(entry.user_number),
            "Name: " + entry.user_name,
            "PC  : " + platform::trim(entry.computer),
            "Code: " + entry.code,
            "Desc: " + entry.desc,
            ""};
}

void AppendChangeLogEntry(const std::string& path, const ChangeLogEntry& entry) {
    TPluChangeLog log(path);
    for (const std::string& line : ChangeLogLines(entry))
        log.WriteLine(line);
    log.Flush();
}

void TFrmPLUman::WriteChangeLogEntry() {
    // The entry is written only while the record still counts as modified, so the call has to come
    // before the post ends that state.
    if (!Table1 || !Table1->Active() || !Table1->Modified()) return;
    ChangeLogEntry entry;
    entry.when = env_.clock->now();
    // Without a signed-in user the entry keeps its defaults, and the block still has its nine
    // lines, with "User: 0" and an empty name.
    if (SignedInUser) {
        entry.user_number = SignedInUser->UserNumber;
        entry.user_name = SignedInUser->UserName;
    }
    entry.computer = ComputerName ? ComputerName() : MainServices::ReadComputerName();
    if (const pd::Field* code = Table1->FindField("CODE")) entry.code = code->AsString();
    if (const pd::Field* desc = Table1->FindField("DESC")) entry.desc = desc->AsString();
    AppendChangeLogEntry(fs::join(setup().DataDir, kPluChangeLogName), entry);
}

void TFrmPLUman::WriteItemChangeLog() {
    WriteChangeLogEntry();
}

// Zero means the item does not belong in the scale update table. TYPE 6 gives 3 with price100 set
// and 1 without it; TYPE 0 or null gives 2 when sendscale is set; the rest give 0. UpdateScaleFile
// tells only zero from nonzero.
int TFrmPLUman::ScaleClass(pd::DataSet& item) {
    const pd::Field* type = item.FindField("TYPE");
    const std::int64_t kind = type && !type->IsNull() ? type->AsInteger() : 0;
    if (kind == 6) return flag_of(item, "price100") ? 3 : 1;
    if (kind == 0 && flag_of(item, "sendscale")) return 2;
    return 0;
}

void TFrmPLUman::UpdateScaleFile(pd::DataSet& item) {
    if (!store_ || !store_->StoreTag().readSupportDeliScales()) return;
    // The table is optional: without scaleupd.dbf the update ends here and no file is created.
    if (!fs::file_exists(fs::join(setup().DataDir, "scaleupd.dbf"))) return;
    try {
        const pd::Field* code_field = item.FindField("CODE");
        const std::string code = code_field ? platform::trim(code_field->AsString()) : std::string();
        if (code.empty()) return;
        const int kind = ScaleClass(item);
        TTableScaleUpd table(setup(), *env_.clock);
        table.Open();
        {
            // The look-up and the append under the append lock: a code is added once even when
            // two stations save the same item.
            AppendLock lock(table);
            // A kind of 0 removes a listed code, and another kind adds a code not yet listed;
            // otherwise the table stays as it is. The delete depends on the look-up having moved
            // the table to the row.
            const bool found = table.FindRecordByCode(code);
            if (kind == 0) {
                if (found) table.Delete();
            } else if (!found) {
                table.Append();
                table.FieldByName("code").SetAsString(code);
                table.Post();
                // The new row is flushed while the append lock is still held, so the station that
                // gets the lock next can find it.
                if (platform::xbase::DbfTable* engine = table.engine()) engine->flush();
            }
        }
        // The lock's block has ended by now, so the unlock happens while the table is still open.
        table.Close();
    } catch (const std::exception& e) {
        // Errors end here, a failed wait for the append lock included, and the caller does not
        // learn of them.
        WriteDiagnosticLog(std::string("ScaleUpd except: ") + e.what());
    }
}

void TFrmPLUman::WriteScaleUpdate() {
    if (Table1 && Table1->Active()) UpdateScaleFile(*Table1);
}

void TFrmPLUman::ShowSendScaleGroup() {
    const bool shown = DBComboBoxP1E21->ItemIndex() == 0 && HasItemField("SENDSCALE");
    GroupBoxScale->setVisible(shown);
    if (shown) GroupBoxScale->setEnabled(true);
}

} // namespace bo
