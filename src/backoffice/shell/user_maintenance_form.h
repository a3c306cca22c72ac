// TFrmUserman "User Maintenance" (menu code 38, at most two open): the users of the back
// office and the registers in User.dbf on the maintenance pattern (MaintenanceForm).
//
// Fields: USER (DBEdit1, 4 digits, the code), NAME (DBEdit2), PASSWORD (DBEdit3, shown as
// "*"), SECURITY00..03 (clerk, cashier, manager, sub-manager: the no/yes texts, stored 0/1),
// SECURITY04 (the level "0".."9", never above the signed-in user's), DRAWER ("0" shown as
// the "None" text, "1", "2"), in secure mode ENABLED (no/yes) and the lock-out box with
// "Release"; ID_NAME in the Greywold Parks edition.
//
// Passwords: the box never shows a stored password. A typed password is stored in the
// modern form (TTableUser::StorePassword); in plain mode an empty entry clears the field; in
// secure mode the entry goes through the user-maintenance new-password dialog (the shell
// hook new_password_entry_user_maint), whose OK shifts the history and stores the new
// password with a new reset date; Cancel keeps the stored value.
//
// Levels: a record whose SECURITY04 is above the signed-in level cannot be edited (the edit
// is cancelled at once) nor deleted (abandoned silently).
//
// Posting: in secure mode the user log userlog.dbf gets "ORIG" (the stored record) before a
// change is posted, "NEW" or "CHANGED" after it and "DELETED" before a delete; a log row
// copies every field it shares with the user record except the password fields. In
// head-office mode termhist.dbf keeps the row REC_ID "108,1", CODE the user number: CHANGES
// "*" after a post, DELETE true and CHANGES empty after a delete.
//
// The user card (Terminal.sys of the current directory, see user_card.h) can be swiped into
// the user number and the search box.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "backoffice/language/maintenance_form.h"
#include "backoffice/shell/user_card.h"

class QGroupBox;
class QLabel;

namespace platform::ui {
class Button;
class DBComboBox;
class DBEdit;
} // namespace platform::ui

namespace bo {

class TForm1;
class TOrvantaTable;
class TTableUser;
class TTableUserLog;
class TUpdatesTablefields;

inline constexpr int kMenuCodeUserMaintenance = 38;
inline constexpr const char* kUserHistoryKind = "108,1";

class TFrmUserman : public MaintenanceForm {
    Q_OBJECT
public:
    // The unit's called-from-menu flag: set by the dispatcher before it creates the window;
    // without it the window runs the set-up loader itself.
    static void SetCalledFromMenu(bool on);

    explicit TFrmUserman(TForm1& main, QWidget* parent = nullptr);
    ~TFrmUserman() override;

    platform::ui::DBEdit* DBEdit1;         // USER
    platform::ui::DBEdit* DBEdit2;         // NAME
    platform::ui::DBEdit* DBEdit3;         // PASSWORD
    platform::ui::DBComboBox* DBComboBox3; // SECURITY00 clerk
    platform::ui::DBComboBox* DBComboBox4; // SECURITY01 cashier
    platform::ui::DBComboBox* DBComboBox5; // SECURITY02 manager
    platform::ui::DBComboBox* DBComboBox6; // SECURITY03 sub-manager
    platform::ui::DBComboBox* DBComboBox1; // SECURITY04 level
    platform::ui::DBComboBox* DBComboBox2; // DRAWER
    QGroupBox* gbxEnabled;
    platform::ui::DBComboBox* dbcmbxEnabled;
    QGroupBox* gbxLockout;
    QLabel* LabelLockout;          // "User is currently locked out"
    platform::ui::Button* BitBtn2; // "Release"
    QLabel* LabelIdName;
    // The labels of user number, name, password, the four roles, level and drawer.
    std::array<QLabel*, 9> FieldLabels{};
    platform::ui::DBEdit* dbedId_Name;

    TTableUser& Table1() { return *table_; }
    bool SecureMode() const { return secure_; }
    const std::string& NoneText() const { return none_text_; }

    void FormClose(platform::ui::CloseAction& action);
    void Table1AfterInsert();
    void Table1BeforePost();
    void Table1AfterPost();
    void Table1BeforeDelete();
    // "Release": clears the lock-out of the record (secure mode, edit or insert state).
    void BitBtn2Click();
    // Keys typed into the user number (edit or insert state only: digits, and a card swipe
    // that writes the number and, when the card carries one, the password), the search box
    // (a swipe writes the number into the search text) and the password box (Enter moves on).
    // An invalid swipe empties the number or the search text.
    void DBEdit1KeyPress(char& key);
    void Edit2KeyPress(char& key);
    void DBEdit3KeyPress(char& key);
    // Appends the record to the user log with the kind (a failure is shown and ignored).
    void WriteAuditLog(const platform::data::DataSet& record, const std::string& kind);

protected:
    // Alt+F2 does nothing in this window.
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    bool MayEdit() override;
    bool MayDelete() override;
    void CheckRecord() override;
    void RecordShown() override;

private:
    void build_controls();
    void LoadLanguageTexts();
    void attach_field_handlers();
    int record_level() const;
    void write_history(bool deleted);

    TForm1& main_;
    std::unique_ptr<TTableUser> table_;
    std::unique_ptr<TTableUser> lock_table_;   // read-only: lock-out tests
    std::unique_ptr<TTableUser> stored_table_; // read-only: the record before a change
    std::unique_ptr<TTableUserLog> log_table_;
    std::unique_ptr<TOrvantaTable> hist_table_;
    std::unique_ptr<TUpdatesTablefields> hist_fields_;
    bool secure_ = false;
    bool head_office_ = false;
    bool was_insert_ = false;
    std::string none_text_ = "None";
    UserCardReader card_;
};

} // namespace bo
