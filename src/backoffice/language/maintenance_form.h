// MaintenanceForm: the one pattern of the back office's maintenance windows (users, stores,
// territories and every master-file window after them). A maximised MDI child with key
// preview holding:
//   - the header panel Panel1 with the window caption and the hidden date label LabelDate
//     ("ddd mm/dd/yy" of today);
//   - the search panel: "Active index" (ComboBox2, entries TActiveIndObj: index name and its
//     field) and "Active Search" (Edit2): typing goes to the nearest record on the index; in
//     browse state the box follows the record while it has no focus;
//   - the navigator DBNavigator1 (hints "First" .. "Refresh", captions of
//     MainServices::SetNavigatorCaptions) and the close button BitBtn1;
//   - FieldsPanel, where a window puts its own data-aware controls.
// Keys (the window sees them first):
//   Esc                 browse: close; edit/insert: cancel
//   Page Up/Down, Home, End  prior / next / first / last record
//   F2                  browse: insert; edit/insert: post
//   F3                  browse: edit; edit/insert: post
//   F4                  browse with a record: the delete question (Yes/No); Yes deletes
//   F6                  next index of the list, wrapping; nothing with fewer than two
// Controls registered with AddEditControl are read-only with the button-face colour while
// browsing and editable with the window colour in edit or insert state, unless AutoEdit (the
// system set-up switch) is on, when they are never switched. The code control is editable
// only while inserting, or while its field is empty and AutoEdit is on or the record is being
// edited. A post is refused (RefusePost) with a message and the focus on the code control.
#pragma once

#include <QColor>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "shared/tables/tablefields.h"

class QLabel;

namespace platform {
class Clock;
}
namespace platform::data {
class Table;
}
namespace platform::ui {
class DataControl;
class DBNavigator;
class UiService;
} // namespace platform::ui
namespace shared {
class TI_Standardlangtype;
struct SetupContext;
} // namespace shared

namespace bo {

// What a maintenance window needs from its program (all kept by reference by the window).
struct MaintenanceEnv {
    shared::SetupContext* setup = nullptr;
    platform::Clock* clock = nullptr;
    platform::ui::UiService* ui = nullptr;
};

// The navigator's hints, in button order.
inline const std::vector<std::string>& MaintenanceNavigatorHints() {
    static const std::vector<std::string> hints{"First",     "Prior",     "Next",    "Last",   "F2 Add",
                                                "F4 Delete", "F3 Change", "F2 Save", "Cancel", "Refresh"};
    return hints;
}

// The date of the header's hidden label.
inline constexpr const char* kMaintenanceDatePattern = "ddd mm/dd/yy";

// An entry of the "Active index" list: the index, its field and the text shown.
class ActiveIndexItem : public platform::ui::ItemObject {
public:
    ActiveIndexItem(std::string caption, std::string index_name, platform::data::Field* field)
        : Index(std::move(index_name), field), caption_(std::move(caption)) {}
    std::string shown_text() const override { return caption_; }
    TActiveIndObj Index;

private:
    std::string caption_;
};

class MaintenanceForm : public platform::ui::Form {
    Q_OBJECT
public:
    MaintenanceForm(const MaintenanceEnv& env, const std::string& name, const std::string& caption,
                    QWidget* parent = nullptr);
    ~MaintenanceForm() override;

    // Controls (objectName as the member's name).
    platform::ui::Panel* Panel1;
    QLabel* LabelDate; // hidden
    platform::ui::Panel* PanelSearch;
    QLabel* Label9; // "Active index"
    platform::ui::ComboBox* ComboBox2;
    QLabel* Label10; // "Active Search"
    platform::ui::Edit* Edit2;
    QWidget* FieldsPanel;
    platform::ui::DBNavigator* DBNavigator1;
    platform::ui::Button* BitBtn1; // "Close"
    platform::data::DataSource DataSource1;

    // The messages of the pattern (a window's language texts replace them).
    std::string TextAlreadyExists = "Already Exists";
    std::string TextCodeInvalid = "Code Invalid";
    std::string TextDeleteRecord = "Delete Record";

    // The system set-up switch AutoEdit (taken from the set-up at creation).
    bool AutoEdit() const { return auto_edit_; }

    // Handlers of the pattern (public so that tests and the navigator reach them).
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void DataSource1StateChange();
    void DataSource1DataChange();
    void DataSource1UpdateData();
    void ComboBox2Change();
    void Edit2Change();
    // The F4 action: the question and, on Yes, the delete.
    void AskDelete();
    // F6.
    void NextIndex();

    platform::data::Table* MainTable() const { return table_; }

protected:
    // Binds the window's table to the data source and the navigator.
    void BindTable(platform::data::Table& table);
    // Adds an entry to the index list.
    void AddIndex(const std::string& index_name, const std::string& caption, const std::string& field);
    // Selects the first index and shows the current record (the end of a window's creation).
    void SelectFirstIndex();
    // Controls switched between read-only and editable by state; the code control and its field.
    void AddEditControl(QWidget* control);
    void SetCodeControl(QWidget* control, std::string field_name);
    // Moves the focus to the code control and raises the data error with the message.
    [[noreturn]] void RefusePost(const std::string& message);
    // The usual code checks: an empty code is refused with `invalid` unless the table is
    // empty; while inserting, a code `exists` finds is refused with `already`.
    template <class Exists>
    void CheckCode(const std::string& code, const std::string& invalid, const std::string& already,
                   Exists&& exists);
    // Applies the standard texts of a valid language record: "Active index", "Active Search",
    // navigator hints 0-7, the close button and the three messages.
    void ApplyStandardTexts(const shared::TI_Standardlangtype& texts);
    // The window caption and header.
    void SetWindowCaption(const std::string& caption);
    // Finishes the edit of a record at close: an empty code cancels, anything else posts.
    void FinishEditAtClose();

    // What a window adds to the pattern.
    // Whether the record may enter edit or insert state (false: cancelled at once, silently).
    virtual bool MayEdit() { return true; }
    // Whether the current record may be deleted (false: abandoned silently).
    virtual bool MayDelete() { return true; }
    // The checks before the controls' values are written (DataSource1UpdateData).
    virtual void CheckRecord() {}
    // After the record changed in browse state (after the search panel followed it).
    virtual void RecordShown() {}
    // The text of the F4 question.
    virtual std::string DeleteQuestion() const { return TextDeleteRecord; }

    // Whether the table holds no stored record (in insert state: held none when it began).
    bool TableWasEmpty() const;
    bool Inserting() const;
    bool Editing() const;
    bool Browsing() const;
    void LockControls();

    MaintenanceEnv env_;
    platform::ui::UiService& ui() const { return *env_.ui; }

private:
    ActiveIndexItem* selected_index() const;
    void follow_record();

    platform::data::Table* table_ = nullptr;
    std::vector<QWidget*> edit_controls_;
    QWidget* code_control_ = nullptr;
    std::string code_field_;
    bool auto_edit_ = false;
    bool empty_before_insert_ = false;
    bool internal_update_ = false;
    bool searching_ = false;
};

template <class Exists>
void MaintenanceForm::CheckCode(const std::string& code, const std::string& invalid,
                                const std::string& already, Exists&& exists) {
    if (code.empty()) {
        if (code_control_) code_control_->setFocus();
        if (!TableWasEmpty()) RefusePost(invalid);
        return;
    }
    if (Inserting() && exists(code)) RefusePost(already);
}

} // namespace bo
