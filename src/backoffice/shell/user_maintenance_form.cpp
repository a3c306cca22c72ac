// User maintenance (see user_maintenance_form.h).
#include "backoffice/shell/user_maintenance_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "backoffice/language/lang_records.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/main_form.h"
#include "platform/data/data_errors.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/termtag.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/updates_tablefields.h"
#include "shared/tables/user_log.h"
#include "shared/tables/user_table.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Lets a user add, change and delete user records, with the field rules, security levels, audit
// log and card input that go with them. The constructor builds the controls, opens the table and
// hangs handlers on its fields and events; from then on the table's events drive the history and
// log writes. Secure mode, read once from the services, decides whether passwords go through a
// dialog, lockouts are shown and changes are logged. This flag is shared by all instances and is
// read in the constructor, so SetCalledFromMenu must be called before the form is created.
bool called_from_menu = false;

// The password fields, never copied into the log.
bool is_password_field(const std::string& name) {
    const std::string upper = platform::upper_text(name);
    return upper == "PASSWORD" || upper == "PWD1" || upper == "PWD2" || upper == "PWD3" || upper == "PWD4";
}

// The drawer list's "0", drawn with the "None" text.
class DrawerItem : public pu::ItemObject {
public:
    // The list entry keeps the value "0" while this text is drawn in its place.
    explicit DrawerItem(std::string text) : text_(std::move(text)) {}
    std::string shown_text() const override { return text_; }

private:
    std::string text_;
};

} // namespace

void TFrmUserman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

TFrmUserman::TFrmUserman(TForm1& main, QWidget* parent)
    : MaintenanceForm(MaintenanceEnv{&main.Setup(), &main.GetClock(), &main.Ui(), &main.Services()},
                      "FrmUserman", "User Maintenance", parent),
      main_(main) {
    // 1. Mode, tables and the navigator (captions given by the pattern).
    secure_ = main.Services().IsSecureLogin();
    shared::SetupContext& setup = main.Setup();
    // Several table objects serve the user data so that lookups for duplicates, lockouts and
    // original values do not move the record being edited in table_.
    table_ = std::make_unique<TTableUser>(setup, main.GetClock(), main.Passwords);
    lock_table_ = std::make_unique<TTableUser>(setup, main.GetClock(), main.Passwords);
    stored_table_ = std::make_unique<TTableUser>(setup, main.GetClock(), main.Passwords);
    log_table_ = std::make_unique<TTableUserLog>(setup, main.GetClock(), main.Passwords);
    for (TTableUser* t : {lock_table_.get(), stored_table_.get()}) {
        t->SetReadOnly(true);
        t->SetIndexName("USER");
    }
    table_->SetIndexName("USER");
    build_controls();
    BindTable(*table_);

    // 2. The card settings.
    card_.ReadSettings(shared::TTermTag(setup.current_dir(), shared::TerminalSysFile));

    // 4. The set-up loader when not opened from the menu.
    if (!called_from_menu) shared::TestSetup(setup, ui());
    // Read after the set-up loader has run, because the value decides whether the history objects
    // exist. They stay null otherwise, so write_history may be called only when head_office_ is
    // true.
    head_office_ = setup.SysHeadOffice;
    if (head_office_) {
        hist_table_ = std::make_unique<TOrvantaTable>(setup, main.GetClock());
        hist_table_->SetTableName("termhist.dbf");
        hist_fields_ = std::make_unique<TUpdatesTablefields>(hist_table_.get(), hist_table_.get(), setup,
                                                             main.GetClock(), ui());
    }

    // 5, 6. Texts and the drawer list.
    LoadLanguageTexts();

    // 7. The user table, rebuilt from its layout when it cannot be opened.
    try {
        table_->Open();
    } catch (const std::exception&) {
        // Only the first failure to open is handled. If the second Open fails as well, the
        // exception leaves the constructor and no form is created.
        TableCreationContext context{main.GetClock(), ui(), {}};
        CheckTableAvailable(table_.get(), true, setup.winprog, context);
        table_->Open();
    }
    // Done once the table is open, since the handlers are attached to field objects looked up in
    // it.
    attach_field_handlers();

    // 9. The enabled box in secure mode only.
    gbxEnabled->setVisible(secure_);
    if (secure_) {
        dbcmbxEnabled->SetDataSource(&DataSource1);
        dbcmbxEnabled->SetDataField("ENABLED");
    }
    // 12. The ID name in the Greywold Parks edition.
    const bool greywold = main.Services().isClientGreywoldParks();
    LabelIdName->setVisible(greywold);
    dbedId_Name->setVisible(greywold);
    if (greywold) {
        // A table without ID_NAME still shows the box, but disabled and unbound.
        if (table_->FindField("ID_NAME")) {
            dbedId_Name->SetDataSource(&DataSource1);
            dbedId_Name->SetDataField("ID_NAME");
        } else {
            dbedId_Name->setEnabled(false);
        }
    }

    table_->AfterInsert = [this](pd::DataSet&) { Table1AfterInsert(); };
    table_->BeforePost = [this](pd::DataSet&) { Table1BeforePost(); };
    table_->AfterPost = [this](pd::DataSet&) { Table1AfterPost(); };
    table_->BeforeDelete = [this](pd::DataSet&) { Table1BeforeDelete(); };
    OnClose = [this](pu::CloseAction& action) { FormClose(action); };
    // The characters typed into the number, search and password boxes.
    OnKeyPress = [this](char& key) {
        // Only the focused box sees the key. The key is passed by reference, and a handler drops a
        // character by setting it to 0.
        QWidget* focus = focusWidget();
        if (focus == DBEdit1)
            DBEdit1KeyPress(key);
        else if (focus == Edit2)
            Edit2KeyPress(key);
        else if (focus == DBEdit3)
            DBEdit3KeyPress(key);
    };
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    // 11. The single index.
    AddIndex("USER", "User ID", "USER");
    SelectFirstIndex();
}

TFrmUserman::~TFrmUserman() {
    // The controls are child widgets, deleted by the base class after this class's own members are
    // gone. Unbinding them here keeps them from reaching tables that no longer exist.
    pu::unbind_data_controls(*this);
}

void TFrmUserman::build_controls() {
    auto* form = new QFormLayout(FieldsPanel);
    // Adds one captioned row and returns its label, so that the caption can be replaced later by a
    // language text.
    auto add = [&](const char* caption, QWidget* control) {
        auto* label = new QLabel(caption, FieldsPanel);
        form->addRow(label, control);
        return label;
    };
    auto bind = [&](pu::DataControl* control, const char* field) {
        control->SetDataSource(&DataSource1);
        control->SetDataField(field);
    };
    DBEdit1 = new pu::DBEdit(FieldsPanel, "DBEdit1");
    DBEdit1->setMaxLength(4);
    DBEdit2 = new pu::DBEdit(FieldsPanel, "DBEdit2");
    DBEdit2->setMaxLength(30);
    DBEdit3 = new pu::DBEdit(FieldsPanel, "DBEdit3");
    DBEdit3->setMaxLength(11);
    DBEdit3->setEchoMode(QLineEdit::Password);
    DBComboBox3 = new pu::DBComboBox(FieldsPanel, "DBComboBox3");
    DBComboBox4 = new pu::DBComboBox(FieldsPanel, "DBComboBox4");
    DBComboBox5 = new pu::DBComboBox(FieldsPanel, "DBComboBox5");
    DBComboBox6 = new pu::DBComboBox(FieldsPanel, "DBComboBox6");
    DBComboBox1 = new pu::DBComboBox(FieldsPanel, "DBComboBox1");
    DBComboBox2 = new pu::DBComboBox(FieldsPanel, "DBComboBox2");
    // The order matters: LoadLanguageTexts gives entry i the text i + 1, so "User ID#:" takes text
    // 1, "Clerk" text 4 and "Cash Drawer" text 9.
    FieldLabels = {
        add("User ID#:", DBEdit1),       add("User Name:", DBEdit2),         add("PassWord:", DBEdit3),
        add("Clerk", DBComboBox3),       add("Cashier", DBComboBox4),        add("Manager", DBComboBox5),
        add("Sub-manager", DBComboBox6), add("Security Level", DBComboBox1), add("Cash Drawer", DBComboBox2)};
    bind(DBEdit1, "USER");
    bind(DBEdit2, "NAME");
    bind(DBEdit3, "PASSWORD");
    bind(DBComboBox3, "SECURITY00");
    bind(DBComboBox4, "SECURITY01");
    bind(DBComboBox5, "SECURITY02");
    bind(DBComboBox6, "SECURITY03");
    bind(DBComboBox1, "SECURITY04");
    bind(DBComboBox2, "DRAWER");
    for (int level = 0; level <= 9; ++level)
        DBComboBox1->AddItem(std::to_string(level));

    gbxEnabled = new QGroupBox("Enabled", FieldsPanel);
    gbxEnabled->setObjectName("gbxEnabled");
    dbcmbxEnabled = new pu::DBComboBox(gbxEnabled, "dbcmbxEnabled");
    (new QVBoxLayout(gbxEnabled))->addWidget(dbcmbxEnabled);
    form->addRow(gbxEnabled);

    gbxLockout = new QGroupBox("Locked Out", FieldsPanel);
    gbxLockout->setObjectName("gbxLockout");
    auto* lockout = new QVBoxLayout(gbxLockout);
    LabelLockout = new QLabel("User is currently locked out", gbxLockout);
    BitBtn2 = new pu::Button(gbxLockout, "BitBtn2", "Release");
    lockout->addWidget(LabelLockout);
    lockout->addWidget(BitBtn2);
    // Stays hidden until RecordShown finds the user locked out.
    gbxLockout->setVisible(false);
    form->addRow(gbxLockout);

    dbedId_Name = new pu::DBEdit(FieldsPanel, "dbedId_Name");
    // This label is not put into FieldLabels, so the language texts leave its caption as it is.
    LabelIdName = add("ID Name:", dbedId_Name);

    for (QWidget* control :
         std::initializer_list<QWidget*>{DBEdit1, DBEdit2, DBEdit3, DBComboBox3, DBComboBox4, DBComboBox5,
                                         DBComboBox6, DBComboBox1, DBComboBox2, dbcmbxEnabled, dbedId_Name})
        AddEditControl(control);
    SetCodeControl(DBEdit1, "USER");
}

void TFrmUserman::LoadLanguageTexts() {
    shared::SetupContext& setup = main_.Setup();
    TI_USRTAGtype texts(setup, setup.DataDir, "L_USRMAN." + setup.Lang_Ext);
    // Without a valid file or a first text, the built-in captions stay. The lists below are filled
    // either way.
    if (texts.Valid() && !texts.text(0).empty()) {
        SetWindowCaption(texts.text(0));
        ApplyStandardTexts(texts);
        if (!texts.text(10).empty()) none_text_ = texts.text(10);
        // The field labels (LoadFieldLabels): texts 1 to 9.
        for (std::size_t i = 0; i < FieldLabels.size(); ++i)
            if (const std::string label = texts.text(i + 1); !label.empty())
                FieldLabels[i]->setText(QString::fromStdString(label));
    }
    // Entry 0 is the word for no and entry 1 the word for yes. attach_field_handlers shows field
    // values with the same two words, so the lists and the fields agree.
    const std::string& no = setup.Bool_Lang[0];
    const std::string& yes = setup.Bool_Lang[1];
    for (pu::DBComboBox* box : {DBComboBox3, DBComboBox4, DBComboBox5, DBComboBox6, dbcmbxEnabled}) {
        box->Clear();
        box->AddItem(no);
        box->AddItem(yes);
    }
    // Filled after the language file has been read, because the "0" entry takes its shown text
    // from none_text_.
    DBComboBox2->Clear();
    DBComboBox2->AddItem("0", std::make_unique<DrawerItem>(none_text_));
    DBComboBox2->AddItem("1");
    DBComboBox2->AddItem("2");
}

void TFrmUserman::attach_field_handlers() {
    shared::SetupContext& setup = main_.Setup();
    const std::string no = setup.Bool_Lang[0];
    const std::string yes = setup.Bool_Lang[1];
    const char yes_first =
        yes.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(yes[0])));
    // A null field shows as blank, not as "no"; any number other than 0 shows as "yes".
    auto role_text = [no, yes](pd::Field& f, std::string& text, bool) {
        text = f.IsNull() ? std::string() : (f.AsInteger() != 0 ? yes : no);
    };
    // Only the first letter counts, whatever its case. With "Yes" as the yes word, "y" and "YES"
    // store 1, while "No", "1" and a blank text store 0.
    auto role_set = [yes_first](pd::Field& f, std::string_view text) {
        const bool on = !text.empty() &&
                        static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))) == yes_first;
        f.SetAsInteger(on ? 1 : 0);
    };
    for (const char* name : {"SECURITY00", "SECURITY01", "SECURITY02", "SECURITY03"}) {
        if (pd::Field* f = table_->FindField(name)) {
            f->OnGetText = role_text;
            f->OnSetText = role_set;
        }
    }
    if (pd::Field* f = table_->FindField("ENABLED")) {
        f->OnGetText = [no, yes](pd::Field& field, std::string& text, bool) {
            text = field.IsNull() ? std::string() : (field.AsBoolean() ? yes : no);
        };
        // The same first-letter rule as for the roles, stored as a boolean; a blank text stores
        // false.
        f->OnSetText = [yes_first](pd::Field& field, std::string_view text) {
            field.SetAsBoolean(!text.empty() && static_cast<char>(std::toupper(
                                                    static_cast<unsigned char>(text[0]))) == yes_first);
        };
    }
    if (pd::Field* f = table_->FindField("SECURITY04")) {
        f->OnSetText = [this](pd::Field& field, std::string_view text) {
            int level = 0;
            // Reads the leading digits and stops at the first other character, so "7x" gives 7 and
            // a text without leading digits gives 0. The cap at 99 in each step keeps a long text
            // from overflowing: "250" goes 2, 25, 99.
            for (char c : text) {
                if (c < '0' || c > '9') break;
                level = std::min(level * 10 + (c - '0'), 99);
            }
            // Nobody can grant a level above their own: a user of level 5 who enters 9 stores 5.
            field.SetAsInteger(std::min(level, main_.CurrentSession().SecurityLevel));
        };
    }
    if (pd::Field* f = table_->FindField("PASSWORD")) {
        // A stored password is never shown.
        f->OnGetText = [](pd::Field&, std::string& text, bool) { text.clear(); };
        // Runs for typed text and also for a card's password, which DBEdit1KeyPress sets through
        // SetText. Trailing blanks are cut before either mode looks at the entry.
        f->OnSetText = [this](pd::Field& field, std::string_view text) {
            const std::string entry = platform::trim_right(text);
            if (!secure_) {
                // Outside secure mode a blank entry removes the password, and any other is stored
                // without a dialog.
                if (entry.empty())
                    field.Clear();
                else
                    table_->StorePassword(0, entry);
                return;
            }
            // In secure mode a blank entry leaves the stored password alone. As the field always
            // shows blank, an empty box says nothing about whether a password exists.
            if (entry.empty()) return;
            // The dialog is given the number from the record, so USER has to be filled in before a
            // password is entered.
            const int user = static_cast<int>(table_->FieldByName("USER").AsInteger());
            std::string chosen;
            // Any result other than OK leaves both the password and its history unchanged.
            if (main_.Hooks().new_password_entry_user_maint(main_, user, entry, chosen) != pu::ModalResult::OK)
                return;
            table_->ShiftPasswordHistory(0);
            table_->ChangePassword(0, chosen);
        };
    }
}

// Gives 0 when the table is closed or lacks the field, which any session of level 0 or higher may
// edit.
int TFrmUserman::record_level() const {
    const pd::Field* f = table_->Active() ? table_->FindField("SECURITY04") : nullptr;
    return f ? static_cast<int>(f->AsInteger()) : 0;
}

// An equal level is enough: a session of level 5 may edit a record of level 5 but not one of level
// 6.
bool TFrmUserman::MayEdit() {
    return main_.CurrentSession().SecurityLevel >= record_level();
}

bool TFrmUserman::MayDelete() {
    return main_.CurrentSession().SecurityLevel >= record_level();
}

// Passes CheckCode a lookup that searches through stored_table_, so testing for a duplicate number
// does not move table_ off the record being entered.
void TFrmUserman::CheckRecord() {
    const std::string code = table_->FieldByName("USER").AsString();
    CheckCode(code, TextCodeInvalid, TextAlreadyExists, [this](const std::string& number) {
        stored_table_->EnsureActive();
        return stored_table_->FindRecordByUser(std::atoi(number.c_str()));
    });
}

// Gives a new record its starting values: no roles, level 0, drawer 0, enabled, and the time of
// creation. Fields the table does not have are skipped.
void TFrmUserman::Table1AfterInsert() {
    for (const char* name :
         {"SECURITY00", "SECURITY01", "SECURITY02", "SECURITY03", "SECURITY04", "CASHIER", "DRAWER"})
        if (pd::Field* f = table_->FindField(name)) f->SetAsInteger(0);
    try {
        if (pd::Field* f = table_->FindField("ENABLED")) f->SetAsBoolean(true);
        if (pd::Field* f = table_->FindField("DT_CREATE")) f->SetAsDate(main_.GetClock().now());
        if (pd::Field* f = table_->FindField("TM_CREATE")) f->SetAsString(table_->now_hhnnss());
    } catch (const std::exception&) {
        // A failure to fill the enabled and creation fields stops the insert's set-up only in
        // secure mode; otherwise the record goes on without them.
        if (secure_) throw;
    }
    DBEdit1->setFocus();
}

void TFrmUserman::Table1BeforePost() {
    // Remembered here because the table is no longer in insert state when Table1AfterPost has to
    // choose between "NEW" and "CHANGED".
    was_insert_ = Inserting();
    if (!secure_ || was_insert_) return;
    // table_ already holds the changed values, so the original ones are read through the second
    // table object before the post overwrites them. In secure mode a changed record is thus logged
    // as "ORIG" and then "CHANGED", a new one only as "NEW".
    stored_table_->EnsureActive();
    if (stored_table_->FindRecordByUser(static_cast<int>(table_->FieldByName("USER").AsInteger())))
        WriteAuditLog(*stored_table_, "ORIG");
}

void TFrmUserman::Table1AfterPost() {
    if (head_office_) write_history(false);
    if (secure_) WriteAuditLog(*table_, was_insert_ ? "NEW" : "CHANGED");
}

// Both writes happen before the delete, while the record's fields can still be read.
void TFrmUserman::Table1BeforeDelete() {
    if (secure_) WriteAuditLog(*table_, "DELETED");
    if (head_office_) write_history(true);
}

// Keeps one history row for each user number, found by kind and code. Two edits of user 12 leave a
// single row with CHANGES "*"; deleting that user clears CHANGES and sets DELETE in the same row.
void TFrmUserman::write_history(bool deleted) {
    const std::string code = table_->FieldByName("USER").AsString();
    hist_table_->EnsureActive();
    if (hist_fields_->Rec_Exists(kUserHistoryKind, code)) {
        hist_table_->Edit();
    } else {
        hist_table_->Append();
        hist_table_->FieldByName("REC_ID").SetAsString(kUserHistoryKind);
        hist_table_->FieldByName("CODE").SetAsString(code);
    }
    // Reset on every write, so a number that was deleted and then added again is no longer marked
    // as deleted.
    hist_table_->FieldByName("DELETE").SetAsBoolean(false);
    if (deleted) {
        hist_table_->FieldByName("CHANGES").Clear();
        hist_table_->FieldByName("DELETE").SetAsBoolean(true);
    } else {
        hist_table_->FieldByName("CHANGES").SetAsString("*");
    }
    hist_table_->Post();
}

// Appends a log row with the signed-in user, the time and the kind, then copies the record's
// values. An error is shown to the user and goes no further, so a failed log write does not stop
// the post or delete that caused it.
void TFrmUserman::WriteAuditLog(const pd::DataSet& record, const std::string& kind) {
    try {
        log_table_->EnsureActive();
        log_table_->Append();
        log_table_->FieldByName("LOGUSER").SetAsInteger(main_.CurrentSession().UserNumber);
        log_table_->FieldByName("DT_LOG").SetAsDate(main_.GetClock().now());
        log_table_->FieldByName("TM_LOG").SetAsString(log_table_->now_hhnnss());
        log_table_->FieldByName("LOGTYPE").SetAsString(kind);
        // Goes by the log table's fields and matches by name, so a log field the user record lacks
        // is left unset. The password fields and the log's own columns are skipped, the latter
        // because they were filled above.
        for (int i = 0; i < log_table_->FieldCount(); ++i) {
            pd::Field& to = log_table_->Fields(i);
            const std::string name = platform::upper_text(to.FieldName());
            if (is_password_field(name) || name == "LOGUSER" || name == "DT_LOG" || name == "TM_LOG" ||
                name == "LOGTYPE")
                continue;
            if (const pd::Field* from = record.FindField(name)) to.SetValue(from->Value());
        }
        log_table_->Post();
    } catch (const std::exception& error) {
        // Drops the half-filled row, so that log_table_ is not left in insert state for the next
        // call.
        if (log_table_->State() == pd::DataSetState::Insert) log_table_->Cancel();
        ui().show_message(error.what());
    }
}

// Shows or hides the lockout box for the current record. A closed or empty table counts as user 0
// and is not looked up, and a failed lookup counts as not locked.
void TFrmUserman::RecordShown() {
    if (!secure_) return;
    bool locked = false;
    const int user = table_->Active() && !table_->IsEmpty()
                         ? static_cast<int>(table_->FieldByName("USER").AsInteger())
                         : 0;
    if (user > 0) {
        try {
            lock_table_->EnsureActive();
            locked = lock_table_->IsLockedOut(user);
        } catch (const std::exception&) {
            locked = false;
        }
    }
    gbxLockout->setVisible(locked);
}

void TFrmUserman::BitBtn2Click() {
    // Release works only while the record is being inserted or edited; at other times the click
    // does nothing.
    if (!secure_ || !(Inserting() || Editing())) return;
    table_->ClearLockout(0);
    gbxLockout->setVisible(false);
}

// Control characters such as Backspace pass through untouched. Printable ones go to the card
// reader first, and then all but digits are dropped.
void TFrmUserman::DBEdit1KeyPress(char& key) {
    if (!(Inserting() || Editing()) || static_cast<unsigned char>(key) < ' ') return;
    if (card_.Key(key)) {
        key = 0;
        const UserSwipe swipe = card_.Take();
        // The digits of a swipe reach the box as they arrive, because only the closing "?" shows
        // that it was a swipe. For "%1234?" the "%" is dropped, 1234 is entered like typing, and
        // the end then replaces the field with the card's number, or clears it if the swipe is not
        // valid.
        if (!swipe.valid) {
            table_->FieldByName("USER").Clear();
            return;
        }
        // USER is set before PASSWORD because the password handler reads the number from the
        // record for its dialog.
        table_->FieldByName("USER").SetAsInteger(swipe.number);
        if (swipe.has_password) table_->FieldByName("PASSWORD").SetText(swipe.password);
        SelectNext(*DBEdit1, true);
        return;
    }
    if (key < '0' || key > '9') key = 0;
}

// Serves typing and swiping in the search box. Ordinary characters stay in the text, but from a
// "%" or ";" on they are held back until the swipe ends, and the whole text is then replaced by
// the card's number or emptied.
void TFrmUserman::Edit2KeyPress(char& key) {
    if (key == '\r' || static_cast<unsigned char>(key) < ' ') return;
    if (!card_.Key(key)) {
        // The characters of a swipe in progress stay out of the search text.
        const std::string& swiped = card_.Buffer();
        if (swiped.find('%') != std::string::npos || swiped.find(';') != std::string::npos) key = 0;
        return;
    }
    key = 0;
    const UserSwipe swipe = card_.Take();
    if (swipe.valid)
        Edit2->SetText(std::to_string(swipe.number));
    else
        Edit2->clear();
    Edit2Change();
}

void TFrmUserman::DBEdit3KeyPress(char& key) {
    // Enter moves on to the next control and is swallowed; other keys are left alone.
    if (key != '\r') return;
    key = 0;
    SelectNext(*DBEdit3, true);
}

void TFrmUserman::FormClose(pu::CloseAction& action) {
    // An edit still in progress is finished first, as the form is freed once it has closed.
    FinishEditAtClose();
    action = pu::CloseAction::Free;
}

} // namespace bo
