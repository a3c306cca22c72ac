// The change records of the master files (departments, sub-departments, categories,
// families, matrices and their lists, styles, vendors), written when a record of one of
// those tables is posted or deleted:
//   - head-office mode (SysHeadOffice): the TERMHIST.DBF row of the member's kind and the
//     record's code is marked "*" after a post and "~" after a delete;
//   - store mode with the member's store setting on (updateho_dept and the others): after a
//     post the record's line is appended to the kind's update file of the data directory
//     (PLUUPD.DAT; RECEIPTS.DAT for styles): the record
//     code and sub-codes, the code and the member's values, separated by 0xBA, as cp1252
//     bytes; a delete writes nothing;
//   - otherwise nothing.
// The record is noted before its write (Table1BeforePost / Table1BeforeDelete) and written
// only after the write succeeded (Table1AfterPost / Table1AfterDelete), so a refused post or
// delete leaves no change record. A line that cannot be appended (after the
// writer's tries) is reported in an error box naming the file and the reason, and logged.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/feed/feed_line.h"

namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class TUpdatesTablefields;

// The kind of a member's change records.
struct MasterChangeKind {
    std::string history_kind;              // REC_ID of its TERMHIST.DBF rows ("183,21")
    int record_code = 0;                   // the line's record code (183)
    int sub_code = 0;                      // and sub-code (21)
    std::vector<std::string> further_keys; // head fields before the code ("1" of 107/40/1)
    std::string update_file = "PLUUPD.DAT"; // the data directory's file the store-mode line goes to
};

// The members' kinds.
namespace master_change {
inline const MasterChangeKind kDepartment{"183,21", 183, 21, {}};
inline const MasterChangeKind kSubDepartment{"183,23", 183, 23, {}};
inline const MasterChangeKind kCategory{"107,401", 107, 40, {"1"}};
inline const MasterChangeKind kFamily{"107,402", 107, 40, {"2"}};
inline const MasterChangeKind kMatrix{"183,53", 183, 53, {}};
inline const MasterChangeKind kColourList{"107,405", 107, 40, {"5"}};
inline const MasterChangeKind kSizeList{"107,406", 107, 40, {"6"}};
inline const MasterChangeKind kWidthList{"107,407", 107, 40, {"7"}};
inline const MasterChangeKind kVendor{"183,43", 183, 43, {}};
} // namespace master_change

class MasterChangeRecorder {
public:
    using Values = std::function<void(shared::FeedRecord& record)>;
    using Log = std::function<void(std::string_view line)>;

    // `writer` is the form's TUpdatesTablefields (over its TERMHIST.DBF table in head-office
    // mode); `store_setting` the member's store setting (updateho_dept ...). All kept by
    // reference.
    MasterChangeRecorder(TUpdatesTablefields& writer, const shared::SetupContext& setup,
                         platform::ui::UiService& ui, MasterChangeKind kind, bool store_setting,
                         Log log = {});

    bool StoreSetting() const { return store_setting_; }
    void SetStoreSetting(bool on) { store_setting_ = on; }
    const MasterChangeKind& Kind() const { return kind_; }

    // Before a post: notes the record's code and, for a PLUUPD.DAT line, its values (the
    // member adds them with TUpdatesTablefields::AddChangedValue). A value holding the
    // separator raises here, before the record is written.
    void NotePost(const std::string& code, const Values& values = {});
    // Before a delete: notes the code.
    void NoteDelete(const std::string& code);
    // The write failed or was cancelled: forgets the note.
    void Drop() { pending_.reset(); }
    bool Pending() const { return pending_.has_value(); }

    // After the write: writes the noted change record (nothing when none is noted).
    void Write();

    // The line a post in store mode appends (without CR LF), for a code and values.
    shared::FeedRecord LineRecord(const std::string& code, const Values& values) const;

private:
    struct Note {
        bool deleted = false;
        std::string code;
        std::optional<shared::FeedRecord> line;
    };

    TUpdatesTablefields& writer_;
    const shared::SetupContext& setup_;
    platform::ui::UiService& ui_;
    MasterChangeKind kind_;
    bool store_setting_;
    Log log_;
    std::optional<Note> pending_;
};

} // namespace bo
