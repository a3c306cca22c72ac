// TFormQuickAdd: the register's item quick add and edit form over the store's item table
// PLU.DBF. Up to twenty rows, each a panel with a caption and either a plain entry or a choice
// box bound to one item field, as I_PLUMN.INI of the store's data directory sets them up; the
// defaults of a new item come from the same file. Add mode starts a new record with the
// defaults and the code given; edit mode finds the item by its code and edits it. The touch
// keypad "POSTAL_CODE" types into the focused control with this form's sticky Shift, Ctrl and
// Alt (kept for the run in the context's DialogKeypadLatches).
//
// The logic sits in quick_add_rows.h and quick_add_save.h; this class keeps the form's controls
// and steps. Save (btnOk) and Save & Print Label (btnSaveAndPrintLabel) post the item into
// PLU.DBF, relay it to the other terminals' feeds, update the register's own item record,
// note it in POS.PLU for an offline-capable store and print its label; in edit mode either
// closes the form after its save, in add mode the form starts the next item.
//
// Edit mode holds no lock while the person types: the rows edit a copy of the item as it was
// read (EditCopy). Save takes the item's lock (waiting at most the record layer's wait), reads
// the record again, writes onto it only the fields the person changed (a movement such as the
// on-hand quantity by the amount the person changed it, never over what other programs moved)
// and lets go; where another program changed a field the person changed too, a message shows
// both values. A lock that cannot be had is told and the form stays open with the person's
// values, for the next Save.
#pragma once

#include <QComboBox>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "register/quickadd/quick_add_rows.h"

class QLabel;

namespace reg {

class RegisterContext;

// A row's plain entry: a data-aware edit with the form's key-down and exit handlers and a
// maximum length of the form's choosing (kept when the field is shown again).
class QuickAddEntry : public platform::ui::DBEdit {
    Q_OBJECT
public:
    using KeyEvent = std::function<void(int& key, platform::ui::ShiftState shift)>;
    explicit QuickAddEntry(QWidget* parent, const std::string& name);

    KeyEvent OnKeyDown;            // key 0 after it: the key is consumed
    std::function<void()> OnExit;  // the focus moved to another control of the window
    void SetMaxLength(int length); // 0: the field's own width

    // Puts text into the entry as if typed (the data set goes into edit when it may) and
    // writes it into the bound field at once; without a field only the text changes.
    void TakeText(const std::string& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void show_value(platform::data::Field* field) override;

private:
    int max_length_ = 0;
};

// A row's choice box: an editable drop-down list over a field whose texts come from the
// form's ChoiceGetText and ChoiceSetText. Choosing an item, or leaving the box after typing,
// stores the choice; the box shows the field's text as its handlers give it.
class QuickAddChoiceBox : public platform::ui::DBComboBox {
    Q_OBJECT
public:
    using KeyEvent = std::function<void(int& key, platform::ui::ShiftState shift)>;
    explicit QuickAddChoiceBox(QWidget* parent, const std::string& name);

    KeyEvent OnKeyDown;
    // The position of the item the box shows, -1 when its text is no item.
    int SelectedPosition() const;
    std::string CurrentText() const { return currentText().toStdString(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void show_value(platform::data::Field* field) override;
    void store_value(platform::data::Field& field) override;
};

class DetachedRecord;

class TFormQuickAdd : public platform::ui::Form {
    Q_OBJECT
public:
    enum Mode { AddMode = 0, EditMode = 1 };

    // FormCreate: placed on the screen, rows set up from I_PLUMN.INI (an error ending the
    // set-up goes to the register's application error handler; the form is still made).
    explicit TFormQuickAdd(RegisterContext& context, QWidget* parent = nullptr);
    // FormDestroy: the item table closed, a record still being edited or inserted dropped.
    ~TFormQuickAdd() override;

    // Prepares the form in the mode for the code and shows it modally: 1 when it closed with
    // the OK result, else 0 (also when edit mode or insert mode could not start; a message
    // tells why, and the form is not shown).
    int Prepare(int mode, const std::string& code);

    // ---- Steps ----
    void FormCreate();
    void SetUpRows();
    // Stores the defaults of I_PLUMN.INI into the current (new) record.
    void ApplyDefaults();
    // Sets rows 3 to the row count's choice boxes from the current record.
    void LoadChoiceRows();
    // Binds and fills the box when the field (named as the table gives it) has a choice list.
    bool FillChoiceList(const std::string& field_name, QuickAddChoiceBox& box);
    // Fills the box from a look-up table of the data directory through TempTable; a table
    // that cannot be opened, or lacks the key or description field, raises.
    void FillLookupList(QuickAddChoiceBox& box, const std::string& table_name, std::string index_name,
                        const std::string& key_field, const std::string& description_field);
    // The display-text and store-text handlers of the fields shown in choice boxes.
    void ChoiceGetText(platform::data::Field& field, std::string& text);
    void ChoiceSetText(platform::data::Field& field, std::string_view text);

    // ---- Saving ----
    // The save in the form's mode (edit: post, relay, the register's item record, POS.PLU, the
    // label; add: the checks of the code, post, relay, the register's item record, POS.PLU,
    // the label, the next new item with the rows carried over).
    void btnOkClick();
    // The print flag set, then the save.
    void btnSaveAndPrintLabelClick();
    // The label step: ITEM.LST written and LABELS.BAT run minimised and waited for (the keys'
    // host's RunProgramWait); the print flag cleared. A list that cannot be written is shown
    // and no label run follows.
    void PrintItemLabel();
    // Rows 3 to the row count's texts kept for the next item (RowValues).
    void RecordRowValues();
    // The next new record: insert state, the defaults, the rows carried over, the focus in the
    // code entry. False after the "Can't place PLU database into Insert mode: " warning.
    bool StartNextItem(const std::string& code);

    // ---- Event handlers ----
    void DBedtQuickAdd1KeyDown(QWidget& sender, int& key, platform::ui::ShiftState shift);
    void DBedtQuickAdd1Exit();
    void DBedtQuickAdd1Change() {}
    void SpeedButton0Click(int tag);

    // Row n (1 to 20) whose choice box is bound to the field (exact name), 0 when none.
    int ChoiceRowOf(const platform::data::Field& field) const;
    // The rows set up (shown with a field bound), 0 when the layout file gave none.
    int RowsInUse() const;
    // I_PLUMN.INI of the store's data directory, the file the rows and defaults come from.
    std::string LayoutFilePath() const { return ini_path(); }
    static std::string RowName(const char* prefix, int row) { return prefix + std::to_string(row); }

    // ---- Controls (index 0 is row 1) ----
    std::array<platform::ui::Panel*, kQuickAddRows> pnlQuickAdd{};
    std::array<QLabel*, kQuickAddRows> lblQuickAdd{};
    std::array<QuickAddEntry*, kQuickAddRows> DBedtQuickAdd{};
    std::array<QuickAddChoiceBox*, kQuickAddRows> DBcbQuickAdd{};
    platform::ui::Button* btnOk = nullptr;
    platform::ui::Button* btnSaveAndPrintLabel = nullptr;
    platform::ui::Button* btnDone = nullptr;
    platform::ui::Panel* PanelTouchScr = nullptr;
    std::unique_ptr<platform::data::Table> TablePLU;
    std::unique_ptr<platform::data::Table> TempTable;
    std::unique_ptr<platform::data::DataSource> DataSourcePLU;
    // Edit mode: the item as read, which the rows edit (DataSourcePLU shows it).
    std::unique_ptr<DetachedRecord> EditCopy;

    // ---- State ----
    int FormMode = AddMode;
    std::string Code;
    bool PrintLabel = false;
    int QuickAddCount = 0;
    int DefaultsCount = 0;
    QuickAddRowValues RowValues;
    int CharWidth = 0;
    // Add mode: the next new record could not be started after a save; the next save tries
    // again first.
    bool NewRecordPending = false;
    // Edit mode: the last save could not have the item's lock; the form stays open.
    bool SaveRefused = false;

private:
    // The rows that count: 1 to the row count, at most 20.
    int used_rows() const;
    void move_focus(QWidget& from, bool forward);
    void save_edited();
    // Edit mode's save: the item locked and read again, the person's changes put onto it. False
    // (told) when the lock could not be had; the copy is editable again.
    bool merge_edit(std::vector<std::string>& conflicts);
    // The choice rows' text handlers on a data set's fields (the table's, or the edit copy's).
    void bind_choice_handlers(platform::data::DataSet& dataset);
    void save_added();
    // Posts the record (its texts checked for the feeds' lines first) and relays it; false
    // after the warning with the prefix and code.
    bool post_and_relay(const char* prefix, const std::string& code);
    // The register's own item record: found by the code and rewritten (append false), or
    // appended; then the POS.PLU line when the store works offline. Silent on failure.
    void update_register_item(bool append);
    void carry_over_rows();
    void warn(const std::string& text);
    std::string data_directory() const;
    std::string ini_path() const;

    RegisterContext& context_;
    // Edit mode, after a save's merge: how much the person changed the on-hand quantity.
    double onHandChange_ = 0.0;
};

} // namespace reg
