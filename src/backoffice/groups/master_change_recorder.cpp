// The change records of the master files (see master_change_recorder.h).
#include "backoffice/groups/master_change_recorder.h"

#include "platform/ui/ui_service.h"
#include "shared/feed/update_files.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

MasterChangeRecorder::MasterChangeRecorder(TUpdatesTablefields& writer, const shared::SetupContext& setup,
                                           platform::ui::UiService& ui, MasterChangeKind kind,
                                           bool store_setting, Log log)
    : writer_(writer), setup_(setup), ui_(ui), kind_(std::move(kind)), store_setting_(store_setting),
      log_(std::move(log)) {}

// The order of the calls is the order of the fields. For kFamily and code "F1" the head is 107,
// 40, "2", "F1", and the member's values come after it.
shared::FeedRecord MasterChangeRecorder::LineRecord(const std::string& code, const Values& values) const {
    shared::FeedRecord record(kind_.record_code, kind_.sub_code);
    for (const std::string& key : kind_.further_keys)
        record.add_key("KEY", key);
    record.add_key("CODE", code);
    if (values) values(record);
    return record;
}

// Drops any earlier note first, so a return without a line or an exception leaves nothing pending.
// In head-office mode the note holds just the code; in store mode the line is built here, from the
// values as they stand before the write.
void MasterChangeRecorder::NotePost(const std::string& code, const Values& values) {
    pending_.reset();
    Note note{false, code, std::nullopt};
    if (!setup_.SysHeadOffice) {
        if (!store_setting_) return;
        note.line = LineRecord(code, values);
        // Refuses a value holding the separator before the record is written.
        (void)shared::encode_update_line(*note.line);
    }
    pending_ = std::move(note);
}

void MasterChangeRecorder::NoteDelete(const std::string& code) {
    pending_.reset();
    // Store mode sends no line for a delete.
    if (setup_.SysHeadOffice) pending_ = Note{true, code, std::nullopt};
}

void MasterChangeRecorder::Write() {
    if (!pending_) return;
    // The note is taken out before anything is written, so a second call, or one after a failure,
    // does not write the same change twice.
    Note note = std::move(*pending_);
    pending_.reset();
    // A note without a line comes from head-office mode. The further keys are not added here
    // because the history kind already contains them, as the final 2 of "107,402" does for
    // families.
    if (!note.line) {
        shared::FeedRecord key(kind_.record_code, kind_.sub_code);
        key.add_key("CODE", note.code);
        writer_.PostUpdate(kind_.history_kind, key, false, note.deleted ? "~" : "*");
        return;
    }
    if (writer_.PostUpdate(writer_.UpdateFilePath(kind_.update_file), *note.line)) return;
    // The writer may give no reason for the failure; the box and the log then use the general
    // wording.
    const std::string reason =
        writer_.LastPostFailure().empty() ? "the file could not be opened" : writer_.LastPostFailure();
    const std::string text = "The change of " + note.code + " could not be added to " +
                             kind_.update_file + ": " + reason;
    // The log callback is optional, and calling an empty std::function would throw.
    if (log_) log_(text);
    ui_.error("Error", text);
}

} // namespace bo
