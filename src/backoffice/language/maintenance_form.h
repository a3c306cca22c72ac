// MaintenanceForm: the one pattern of the back office's maintenance windows: users, stores,
// territories and every master-file window (departments, categories, families, styles,
// vendors ...). A maximised MDI child with key preview holding:
//   - the header panel Panel1 with the window caption and the hidden labels LabelHdrDate
//     (today as "ddd mm/dd/yy", in English) and LabelHdrName ("Point Of Sale");
//   - the search panel Panel3: "Active index" (ComboBox2, entries TActiveIndObj: index name
//     and its key field, drawn with their captions) and "Active Search" (Edit2): typing goes
//     to the nearest record on the index (the table's key search, no scan); in browse state
//     the box follows the record while it has no focus;
//   - FieldsPanel, where a window puts its own data-aware controls;
//   - the bottom panel Panel2 with the navigator DBNavigator1 (hints "First" .. "Refresh",
//     captions of MainServices::SetNavigatorCaptions) and the close button BitBtn1.
// Editing holds no lock while the person types: Table1 edits with EditLocking::AtPost, so
// Edit keeps the record as read and Save (F2, F3, the navigator's post) takes the record's
// lock, reads it again and writes the fields the person changed onto what it holds now;
// a field another program changed meanwhile too is refused with both values shown
// (RecordChangedError). A lock another program holds at Save is waited for at most 30 s on
// the clock with the "Record already locked" window (RecordLockWait). Tables: Table1 (the
// window's table), TempTable (the same file: code look-ups that must not move Table1) and
// UpdatesTable (TERMHIST.DBF, head-office change rows); DataSource1 feeds the data controls.
//
// Keys (the window sees them first):
//   Esc                 browse: close; edit/insert: cancel
//   Page Up/Down, Home, End  prior / next / first / last record
//   F2                  browse: insert; edit/insert: post
//   Alt+F2              CopyCurrentRecord (CopyKey() says whether and how)
//   F3                  browse: edit; edit/insert: post
//   F4                  browse with a record, no Shift/Ctrl/Alt held (unless
//                       DeleteNeedsNoModifier() is false): the delete question; Yes deletes
//   F6                  next index of the list, wrapping; nothing with fewer than two
// Controls registered with AddEditControl are read-only with the button-face colour while
// browsing and writable with the window colour in edit or insert state (a plain check box is
// disabled instead), unless SysAutoEdit is on, when they stay writable. The code control is
// writable only while inserting, or while its field is empty and SysAutoEdit is on or the
// record is being edited. A post is refused (RefusePost) with a message and the focus on the
// code control.
//
// A master-file window builds its controls and tables (AdoptTables), then calls FormCreate,
// which runs the opening steps in order and asks the virtual hooks below for what the member
// does differently.
#pragma once

#include <QColor>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "shared/settings/standard_language.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/tablefields.h"

class QLabel;
class QPainter;
class QRect;

namespace platform {
class Clock;
}
namespace platform::ui {
class DataControl;
class DBEdit;
class DBNavigator;
class RecordLockNotice;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

class MainServices;
class RecordLockWait;

// What a maintenance window needs from its program (all kept by reference by the window).
struct MaintenanceEnv {
    shared::SetupContext* setup = nullptr;
    platform::Clock* clock = nullptr;
    platform::ui::UiService* ui = nullptr;
    MainServices* services = nullptr; // the diagnostic log (none: not logged)
};

// The navigator's hints, in button order.
inline const std::vector<std::string>& MaintenanceNavigatorHints() {
    static const std::vector<std::string> hints{"First",     "Prior",     "Next",    "Last",   "F2 Add",
                                                "F4 Delete", "F3 Change", "F2 Save", "Cancel", "Refresh"};
    return hints;
}

// The date of the header's hidden label.
inline constexpr const char* kMaintenanceDatePattern = "ddd mm/dd/yy";
inline constexpr const char* kMaintenanceHeaderName = "Point Of Sale";

// The messages of the pattern, English.
inline constexpr const char* kTextAlreadyExists = "Already Exists";
inline constexpr const char* kTextCodeInvalid = "Code Invalid";
inline constexpr const char* kTextDeleteRecord = "Delete Record";

// An entry of the "Active index" list: the index, its key field and the caption shown.
class ActiveIndexItem : public platform::ui::ItemObject {
public:
    ActiveIndexItem(std::string caption, std::string index_name, platform::data::Field* field)
        : Index(std::move(index_name), field), caption_(std::move(caption)) {}
    std::string shown_text() const override { return caption_; }
    TActiveIndObj Index;

private:
    std::string caption_;
};

// An item of a value list: the item string is the stored code, Text the text shown.
class ValueListItem : public platform::ui::ItemObject {
public:
    explicit ValueListItem(std::string text) : Text(std::move(text)) {}
    std::string shown_text() const override { return Text.GetValue(); }
    shared::TSysStringObj Text;
};

// One entry of a window's index list.
struct MaintenanceIndexEntry {
    std::string index_name;
    std::string caption;
    std::string field;
};

// The index list built from the table's index definitions: one entry per usable index, its
// caption the index name, its key field the first field of the key expression (an index
// whose first field the table lacks is left out).
std::vector<MaintenanceIndexEntry> IndexEntriesFromDefinitions(const platform::data::Table& table);

// Goes to the row of `table` nearest `text` on `key`, the key field of its current index,
// with the table's controls off and `searching` true meanwhile; both are put back also when
// the search throws, and the error passes on.
void GotoNearestKey(platform::data::Table& table, platform::data::Field& key, const std::string& text,
                    bool& searching);

class MaintenanceForm : public platform::ui::Form {
    Q_OBJECT
public:
    MaintenanceForm(const MaintenanceEnv& env, const std::string& name, const std::string& caption,
                    QWidget* parent = nullptr);
    ~MaintenanceForm() override;

    // Controls (objectName as the member's name).
    platform::ui::Panel* Panel1;
    QLabel* LabelHdrDate; // hidden
    QLabel* LabelHdrName; // hidden, "Point Of Sale"
    platform::ui::Panel* Panel3;
    QLabel* Label9; // "Active index"
    platform::ui::ComboBox* ComboBox2;
    QLabel* Label10; // "Active Search"
    platform::ui::Edit* Edit2;
    QWidget* FieldsPanel;
    platform::ui::Panel* Panel2;
    platform::ui::DBNavigator* DBNavigator1;
    platform::ui::Button* BitBtn1; // "Close"
    platform::data::DataSource DataSource1;
    // The tables (not owned unless given with AdoptTables).
    TOrvantaTable* Table1 = nullptr;
    TOrvantaTable* TempTable = nullptr;
    TOrvantaTable* UpdatesTable = nullptr;

    // The messages of the pattern (a window's language texts replace them).
    std::string TextAlreadyExists = kTextAlreadyExists;
    std::string TextCodeInvalid = kTextCodeInvalid;
    std::string TextDeleteRecord = kTextDeleteRecord;

    // The system set-up switch SysAutoEdit (taken from the set-up at creation).
    bool AutoEdit() const { return auto_edit_; }

    // Handlers of the pattern under their design names (public so that tests and the
    // navigator reach them).
    void FormCreate(bool called_from_menu);
    virtual void FormClose(platform::ui::CloseAction& action);
    void FormDestroy();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    // Draws item `index` of an owner-drawn combo: its attached text, else the item string.
    void DBComboBox1DrawItem(platform::ui::ComboBox& combo, QPainter& painter, int index, const QRect& rect,
                             bool selected);
    void DataSource1StateChange();
    void DataSource1DataChange();
    void DataSource1UpdateData();
    void ComboBox2Change();
    void Edit2Change();
    virtual void Table1AfterInsert() {}
    void Table1BeforePost();
    void Table1AfterPost();
    void Table1BeforeDelete();
    void Table1AfterDelete();
    void LockControls();
    void SyncSearchPanel();
    void CopyCurrentRecord();
    virtual void LoadLanguageTexts();
    // Whether TempTable holds the code (on its key); Table1 does not move.
    bool CodeExists(const std::string& code);
    // The F4 action: the question and, on Yes, the delete.
    void AskDelete();
    // F6.
    void NextIndex();

    platform::data::Table* MainTable() const;

    // Whether and how Alt+F2 copies.
    enum class CopyKeyRule {
        None,               // Alt+F2 does nothing
        Copy,               // CopyCurrentRecord in every state
        BrowseCopyElsePost, // browsing: copy keeping the code the new record proposed; else post like F2
    };

protected:
    // Binds the window's table to the data source and the navigator (and its table events);
    // the table locks at its save (LockAtPost).
    void BindTable(TOrvantaTable& table);
    // Another table the person edits in this window (rows of a grid, a side record): it too
    // holds no lock while they type and waits for its lock at the save with the window's wait.
    void LockAtPost(TOrvantaTable& table);
    // Binds the three tables and keeps them for the life of the window (FormDestroy closes
    // Table1; they are freed after the window's controls).
    void AdoptTables(std::unique_ptr<TOrvantaTable> table, std::unique_ptr<TOrvantaTable> temp,
                     std::unique_ptr<TOrvantaTable> updates);
    // Adds an entry to the index list.
    void AddIndex(const std::string& index_name, const std::string& caption, const std::string& field);
    // Selects the first index and shows the current record (the end of a window's creation).
    void SelectFirstIndex();
    // Controls switched between read-only and writable by state; the code control and its field.
    void AddEditControl(QWidget* control);
    // A data edit on DataSource1 for the field, registered with AddEditControl.
    platform::ui::DBEdit* AddFieldEdit(QWidget* parent, const char* name, const char* field);
    void SetCodeControl(QWidget* control, std::string field_name);
    const std::string& CodeField() const { return code_field_; }
    // An owner-drawn combo: drawn by DBComboBox1DrawItem.
    void UseOwnerDraw(platform::ui::ComboBox& combo);
    // Clears a value list and fills it: each item's string the stored value, its text shown.
    void FillValueList(platform::ui::ComboBox& combo,
                       const std::vector<std::pair<std::string, std::string>>& values);
    // The shown text of the item storing `value`, when `text` is not empty.
    static void SetValueListText(platform::ui::ComboBox& combo, const std::string& value,
                                 const std::string& text);
    // Moves the focus to the check focus control and raises the data error with the message.
    [[noreturn]] void RefusePost(const std::string& message);
    // The usual code checks: an empty code is refused with `invalid` unless the table is
    // empty; while inserting, a code `exists` finds is refused with `already`.
    template <class Exists>
    void CheckCode(const std::string& code, const std::string& invalid, const std::string& already,
                   Exists&& exists);
    // Applies the standard texts of a valid language record, each only when not empty:
    // "Active index", "Active Search", navigator hints 0-7, the close button and the three
    // messages.
    void ApplyStandardTexts(const shared::TI_Standardlangtype& texts);
    // The window caption and header.
    void SetWindowCaption(const std::string& caption);
    // Finishes the edit of a record at close: an empty code cancels, anything else posts.
    void FinishEditAtClose();
    // For an after-insert step: a record inserted in the middle of the table is cancelled and
    // appended after the last record instead, so new records always go at the end.
    void MoveInsertToEnd();

    // --- What a member does differently (each defaults to the department form's way) ---
    // Step 2: the field accessor and change writer over the tables.
    virtual void CreateFieldAccessors() {}
    // Step 4 and the language step: fill the value lists with their English texts.
    virtual void FillValueLists() {}
    // Step 6: what the member does before its language texts (department: the image folder).
    virtual void BeforeLanguageTexts() {}
    // The member's language record (none: fixed English texts) ...
    virtual std::unique_ptr<shared::TI_Standardlangtype> OpenLanguageTexts() { return nullptr; }
    // ... whether it is usable and its title (empty: no title)...
    virtual bool LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const;
    virtual std::string LanguageTitle(const shared::TI_Standardlangtype& texts) const;
    // ... and the member's own texts from it (value lists, pages, buttons).
    virtual void ApplyMemberTexts(const shared::TI_Standardlangtype&) {}
    // Step 9: the layout name the master table is rebuilt from (default: Table1's name
    // without extension).
    virtual std::string MasterTableDefName() const;
    // Step 9: false opens the master table through CheckTableAvailable (no rebuild, no second
    // try); a failure then leaves the window empty, without a message.
    virtual bool RebuildsMasterTable() const { return true; }
    // Step 10: after the master table opened (optional columns).
    virtual void AfterTableOpened() {}
    // Step 12: the member's optional fields and labels.
    virtual void SetupOptionalFields() {}
    // Step 13: the index list entries, in order.
    virtual std::vector<MaintenanceIndexEntry> IndexEntries() const;
    // Step 15: the end of the member's creation.
    virtual void FormCreated() {}
    // Whether the record may enter edit or insert state (false: cancelled at once, silently).
    virtual bool MayEdit() { return true; }
    // Whether the delete question is asked at all (false: abandoned silently, no question).
    virtual bool MayAskDelete() { return true; }
    // Whether the current record may be deleted (false: abandoned silently).
    virtual bool MayDelete() { return true; }
    // The code checks: by default the code rule with the three messages (CodeExists).
    virtual void CheckRecord();
    // Where they run: false in DataSource1UpdateData, true in Table1BeforePost.
    virtual bool ChecksBeforePost() const { return false; }
    // The control a refused post focuses (null: the focus stays).
    virtual QWidget* CheckFocusControl() const { return code_control_; }
    // After the record changed in browse state (after the search panel followed it).
    virtual void RecordShown() {}
    // The text of the F4 question.
    virtual std::string DeleteQuestion() const { return TextDeleteRecord; }
    // Alt+F2.
    virtual CopyKeyRule CopyKey() const { return CopyKeyRule::Copy; }
    // F4 only with no Shift, Ctrl or Alt held (false: whatever is held).
    virtual bool DeleteNeedsNoModifier() const { return true; }
    // The search text in capitals.
    virtual bool SearchInCapitals() const { return false; }
    // A search that fails cancels the table's pending change (false: the error is shown).
    virtual bool CancelOnSearchError() const { return false; }
    // The change records: noted before the write, written after it, dropped when it failed.
    virtual void NoteChangeRecord(bool deleting) { (void)deleting; }
    virtual void WriteChangeRecord() {}
    virtual void DropChangeRecord() {}

    // Whether the table holds no stored record (in insert state: held none when it began).
    bool TableWasEmpty() const;
    bool Inserting() const;
    bool Editing() const;
    bool Browsing() const;

    // A line of the program's diagnostic log (nothing without the program's services).
    void WriteDiagnosticLog(std::string_view line);
    // Runs `write`, which sends the registers their change lines; when it raises (a terminal
    // missed them) the user is warned and the log keeps it: `done` (what was done and what
    // did not get through, "The tare was saved but its change"), " did not reach every
    // register:" and the terminals the failure names.
    void WriteForRegisters(std::string_view done, const std::function<void()>& write);

    MaintenanceEnv env_;
    platform::ui::UiService& ui() const { return *env_.ui; }

private:
    ActiveIndexItem* selected_index() const;
    void follow_record();
    void open_master_table();
    void open_updates_table();

    std::vector<QWidget*> edit_controls_;
    QWidget* code_control_ = nullptr;
    std::string code_field_;
    bool auto_edit_ = false;
    bool empty_before_insert_ = false;
    bool internal_update_ = false;
    bool searching_ = false;
    std::vector<std::unique_ptr<TOrvantaTable>> owned_tables_;
    // Waits at a save for a record another program holds (30 s on the clock).
    std::unique_ptr<platform::ui::RecordLockNotice> lock_notice_;
    std::unique_ptr<RecordLockWait> lock_wait_;
    std::vector<std::string> hints_ = MaintenanceNavigatorHints();
};

template <class Exists>
void MaintenanceForm::CheckCode(const std::string& code, const std::string& invalid,
                                const std::string& already, Exists&& exists) {
    if (code.empty()) {
        if (QWidget* focus = CheckFocusControl()) focus->setFocus();
        if (!TableWasEmpty()) RefusePost(invalid);
        return;
    }
    if (Inserting() && exists(code)) RefusePost(already);
}

} // namespace bo
