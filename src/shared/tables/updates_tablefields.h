// The back office's writer of update records: feed lines to every terminal (through the
// change-feed library, never around it), lines of the head-office update files, and in
// head-office mode the rows of the change-history table TERMHIST.DBF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/feed/feed_writer.h"
#include "shared/feed/update_files.h"
#include "shared/tables/tablefields.h"

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace shared {
class FeedRecord;
class TStoreTag;
struct SetupContext;
} // namespace shared

namespace bo {

// The store record's terminal data directories (33 entries: TerminalDirs, then
// TerminalDirsMore) without the empty ones, in order: the list a form gives the writer.
std::vector<std::string> StoreTerminalDirectories(const shared::TStoreTag& store);

// One terminal of the store record: its number and its directory as the record names it.
struct StoreTerminal {
    int number = 0; // 1 to 32
    std::string directory;
};

// The store's terminals: numbers 1 to 15 from TerminalDirs 1 to 15, then 16 to 32 from
// TerminalDirsMore 0 to 16, empty entries skipped (entry 0 of TerminalDirs is no terminal).
std::vector<StoreTerminal> StoreTerminalList(const shared::TStoreTag& store);

// The data set is a form's TERMHIST.DBF table (or none when the form only writes lines);
// rows are searched on its index "REC_ID" (REC_ID + CODE). Head-office mode and the data
// directory come from the set-up; the clock dates the rows (JDATE) and times the feed lock
// waits; the UI service shows the failures of change-history rows and keeps the interface
// live while a terminal's feed lock is waited for.
//
// TERMHIST.DBF row fields written: REC_ID (kind such as "183,1"), CODE (the record's key),
// NEW, DELETE, CHANGES (mark_change_row of shared/feed), JDATE (day of the change) and
// UPDATED (cleared: the head-office side has not polled the change yet).
class TUpdatesTablefields : public TBaseTablefields, public shared::ChangeHistory {
public:
    TUpdatesTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                        const shared::SetupContext& setup, platform::Clock& clock,
                        platform::ui::UiService& ui, RecordLockWait* wait = nullptr);

    platform::data::Field& REC_ID() { return Basefields(REC_ID_ind); }
    platform::data::Field& CODE() { return Basefields(CODE_ind); }
    platform::data::Field& UPDATED() { return Basefields(UPDATED_ind); }
    platform::data::Field& NEW() { return Basefields(NEW_ind); }
    platform::data::Field& DELETE() { return Basefields(DELETE_ind); }
    platform::data::Field& CHANGES() { return Basefields(CHANGES_ind); }

    // In insert or key entry of the searched table: CODE := the key value, REC_ID := Kind.
    void AssignKeyFields() override;
    // Kind := kind; whether the row of kind and code exists (it becomes current). A table
    // without a selected index is put on "REC_ID" first.
    bool Rec_Exists(std::string_view kind, std::string_view code);

    // The change-history row of kind and code, found or appended, marked with the flag
    // ("~" deleted, "*" changed, else the changed fields' first code characters) and posted.
    // Nothing without a data set. When the row cannot be put into edit or insert state the
    // new row's kind and code cannot be assigned: the data layer's error is raised. Other
    // failures are raised too, except with other flags, where the error text is shown in a
    // message box and the row is not posted.
    void mark(std::string_view kind, std::string_view code, std::string_view flag) override;

    // PostUpdate: in head-office mode, or when forced, marks the row of kind `target` and the
    // record's key (its last head field) with `flag`; otherwise appends the record as one
    // line to the update file at path `target` (see UpdateFilePath), creating it, with up to
    // 100 opens; a line that cannot be written then is dropped (false). A value holding the
    // separator raises FeedLineError naming the field before anything is written.
    bool PostUpdate(std::string_view target, const shared::FeedRecord& record, bool force = false,
                    std::string_view flag = "*");
    // Why the last PostUpdate to an update file dropped its line (empty after a success).
    const std::string& LastPostFailure() const { return last_post_failure_; }
    // DataDir\name (name: shared::kPluUpdateFileName or kReceiptsFileName).
    std::string UpdateFilePath(std::string_view name) const;

    // The terminals' data directories (empty entries are left out); every listed directory
    // gets each line. Setting the list or the extension makes the next write create the
    // UPDATES folders again when missing.
    void SetDirectories(std::vector<std::string> directories);
    const std::vector<std::string>& Directories() const { return writer_.directories(); }
    // "PLU" or "CUS", with or without the full stop.
    void SetUpdateFileExt(std::string_view extension);
    const std::string& UpdateFileExt() const { return writer_.extension(); }
    // WriteUpdateLine: the record as feed lines (a tagged record too long for one line is
    // split into several whole lines; any other too long, or a value holding the separator,
    // raises FeedLineError naming the field before anything is written) appended to every
    // listed terminal's feed under its lock. A terminal whose feed lock another program
    // holds is waited for at most shared::kFeedLockInterfaceWaitMs on the clock, pumping the
    // interface's events, and then gets nothing (its feed and pending lines stay as they
    // were). A terminal that could not be written is named in one FileError after all were
    // tried. Nothing without a directory list.
    void WriteUpdateLine(const shared::FeedRecord& record);
    // WriteUpdateLines: lines already encoded (encode_feed_lines) appended in order, each
    // terminal's feed taken once for all of them, as WriteUpdateLine does for one record.
    void WriteUpdateLines(const std::vector<std::string>& lines);
    // WriteReceiptsRecord: the record as one line appended to DataDir\receipts.dat; raises
    // FileError naming the file on failure.
    void WriteReceiptsRecord(const shared::FeedRecord& record);

    // AddChangedValue: appends tag + value to the record when the value counts as set for its
    // kind ('d' non-zero integer, 'f' non-zero number, 's' non-empty, other kinds always).
    static bool AddChangedValue(shared::FeedRecord& record, std::string_view field_name, std::string_view tag,
                                char kind, std::string_view value);
    // The path with "\" appended when it is not empty and does not end with one.
    static std::string IncludeBackslash(std::string_view path);

    int REC_ID_ind, CODE_ind, UPDATED_ind, NEW_ind, DELETE_ind, CHANGES_ind;
    std::string Kind; // the REC_ID of the current key search

private:
    const shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    shared::FeedWriter writer_;
    std::string last_post_failure_;
};

} // namespace bo
