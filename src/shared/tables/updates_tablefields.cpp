// The update-record writer of the back office (see updates_tablefields.h). Line format, feed
// files and lock protocol are the change-feed library's (shared/feed); this class chooses the
// destinations and keeps the change-history rows of TERMHIST.DBF:
//
//   field    type  width  meaning
//   JDATE    D       8    day of the last change
//   REC_ID   C      10    record kind: record code and sub-code joined by a comma ("183,1")
//   CODE     C      20    the record's key (item code, customer code, department ...)
//   UPDATED  L       1    polled by the head office (cleared by every change)
//   NEW      L       1    new or changed
//   DELETE   L       1    deleted
//   CHANGES  C      60    "~" deleted, "*" changed, or the changed fields' first code characters
//   (tag REC_ID: REC_ID + CODE; tag CODE: CODE)
#include "shared/tables/updates_tablefields.h"

#include <exception>

#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"

namespace bo {

using platform::data::DataSetState;

std::vector<std::string> StoreTerminalDirectories(const shared::TStoreTag& store) {
    std::vector<std::string> dirs;
    auto add = [&dirs](std::string dir) {
        if (!dir.empty()) dirs.push_back(std::move(dir));
    };
    add(store.readTerminalDirs(0));
    for (StoreTerminal& terminal : StoreTerminalList(store))
        add(std::move(terminal.directory));
    return dirs;
}

std::vector<StoreTerminal> StoreTerminalList(const shared::TStoreTag& store) {
    std::vector<StoreTerminal> terminals;
    auto add = [&terminals](int number, std::string dir) {
        if (!dir.empty()) terminals.push_back({number, std::move(dir)});
    };
    for (int i = 1; i < 16; ++i)
        add(i, store.readTerminalDirs(i));
    for (int i = 0; i < 17; ++i)
        add(16 + i, store.readTerminalDirsMore(i));
    return terminals;
}

TUpdatesTablefields::TUpdatesTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                                         const shared::SetupContext& setup, platform::Clock& clock,
                                         platform::ui::UiService& ui, RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait), setup_(setup), clock_(clock), ui_(ui),
      writer_(shared::FeedLockWait{&clock, shared::kFeedLockInterfaceWaitMs,
                                   [&ui](int max_ms) { ui.pump_events(max_ms); }}) {
    add_slot(REC_ID_ind, "REC_ID");
    add_slot(CODE_ind, "CODE");
    add_slot(UPDATED_ind, "UPDATED");
    add_slot(NEW_ind, "NEW");
    add_slot(DELETE_ind, "DELETE");
    add_slot(CHANGES_ind, "CHANGES");
}

void TUpdatesTablefields::AssignKeyFields() {
    if (!Search_Table) return;
    const DataSetState s = Search_Table->State();
    if (s != DataSetState::Insert && s != DataSetState::SetKey) return;
    KeyField_0 = &Search_Table->FieldByName("CODE");
    KeyField_0->SetAsString(KeyValue_0);
    Search_Table->FieldByName("REC_ID").SetAsString(Kind);
}

bool TUpdatesTablefields::Rec_Exists(std::string_view kind, std::string_view code) {
    Kind = std::string(kind);
    if (!Search_Table) Search_Table = dynamic_cast<platform::data::Table*>(Table);
    try {
        if (Search_Table && Search_Table->IndexName().empty()) Search_Table->SetIndexName("REC_ID");
    } catch (const std::exception&) {
        return false;
    }
    return _CODE_Exists(std::string(code));
}

void TUpdatesTablefields::mark(std::string_view kind, std::string_view code, std::string_view flag) {
    if (!Table) return;
    const bool other_flag = flag != "~" && flag != "*";
    // A closed table is opened for the mark and closed again.
    struct CloseAgain {
        platform::data::DataSet* table = nullptr;
        ~CloseAgain() {
            try {
                if (table) table->Close();
            } catch (const std::exception&) {
            }
        }
    } close_again;
    if (!Table->Active()) {
        Table->Open();
        close_again.table = Table;
    }
    if (Rec_Exists(kind, code)) {
        CheckEditMode();
    } else {
        CheckAppendMode();
        // Raises the data layer's error when the row could not be put into insert state.
        REC_ID().SetAsString(kind);
        CODE().SetAsString(code);
    }
    const DataSetState s = Table->State();
    if (s != DataSetState::Edit && s != DataSetState::Insert) return;
    try {
        shared::ChangeRow row;
        row.deleted = DELETE().AsBoolean();
        row.is_new = NEW().AsBoolean();
        row.changes = CHANGES().AsString();
        row = shared::mark_change_row(std::move(row), flag);
        DELETE().SetAsBoolean(row.deleted);
        NEW().SetAsBoolean(row.is_new);
        CHANGES().SetAsString(row.changes);
        if (UPDATED_ind >= 0) UPDATED().SetAsBoolean(false);
        if (platform::data::Field* date = Table->FindField("JDATE")) date->SetAsDate(clock_.now());
        Table->Post();
    } catch (const std::exception& e) {
        if (!other_flag) throw;
        try {
            Table->Cancel();
        } catch (const std::exception&) {
        }
        ui_.show_message(e.what());
    }
}

bool TUpdatesTablefields::PostUpdate(std::string_view target, const shared::FeedRecord& record, bool force,
                                     std::string_view flag) {
    if (setup_.SysHeadOffice || force) {
        if (!Table) return false;
        const auto& head = record.head();
        mark(target, head.empty() ? std::string_view() : std::string_view(head.back().text), flag);
        return true;
    }
    last_post_failure_.clear();
    return shared::append_update_lines(target, {shared::encode_update_line(record)}, &last_post_failure_);
}

std::string TUpdatesTablefields::UpdateFilePath(std::string_view name) const {
    return shared::update_file_path(setup_.DataDir, name);
}

void TUpdatesTablefields::SetDirectories(std::vector<std::string> directories) {
    writer_.set_directories(std::move(directories));
}

void TUpdatesTablefields::SetUpdateFileExt(std::string_view extension) {
    writer_.set_extension(extension);
}

void TUpdatesTablefields::WriteUpdateLine(const shared::FeedRecord& record) {
    if (writer_.directories().empty()) return;
    writer_.write(record);
}

void TUpdatesTablefields::WriteUpdateLines(const std::vector<std::string>& lines) {
    if (writer_.directories().empty()) return;
    writer_.write_lines(lines);
}

void TUpdatesTablefields::WriteReceiptsRecord(const shared::FeedRecord& record) {
    shared::write_receipts_record(setup_.DataDir, {shared::encode_update_line(record)});
}

bool TUpdatesTablefields::AddChangedValue(shared::FeedRecord& record, std::string_view field_name,
                                          std::string_view tag, char kind, std::string_view value) {
    return record.add_changed_value(std::string(field_name), tag, kind, value);
}

std::string TUpdatesTablefields::IncludeBackslash(std::string_view path) {
    if (path.empty() || path.back() == '\\') return std::string(path);
    return std::string(path) + "\\";
}

} // namespace bo
