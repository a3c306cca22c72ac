// TForm_Key_Data: the key data entry form of a custom job. One row per prompt of the context's
// prompt array (label and edit box, or a drop-down list for a "%" prompt, with a second list
// beside the edit for a "#" prompt), OK and Cancel, and a touch-key panel of the touch layout
// section "KEY_DATA_ENTRY". Each row reads and writes its prompt's value slot through the
// texts of custom_prompts.h and checks it with the prompt's validator.
//
// Value file: on OK the form writes "<transaction number>_<job>.jox" in the working directory,
// one line per edit box in row order, and lists it in the sale's job files list.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/form.h"

class QLabel;
class QScrollArea;
class QWidget;

namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// The touch-key panel's section of touch.ini.
inline constexpr const char* kKeyDataTouchSection = "KEY_DATA_ENTRY";

class TForm_Key_Data : public platform::ui::Form {
    Q_OBJECT
public:
    TForm_Key_Data(RegisterContext& context, int job, bool enforce, QWidget* parent = nullptr);
    ~TForm_Key_Data() override;

    // Builds the rows and shows the form modally: 1 when closed with OK, -1 otherwise.
    int ShowPrompts();

    // One row of the form.
    struct Row {
        int prompt = 0;                          // index into the prompt array
        platform::ui::Edit* edit = nullptr;      // the edit box (null for a "%" list)
        platform::ui::ComboBox* combo = nullptr; // the "%" drop-down list
        platform::ui::ComboBox* list = nullptr;  // the "#" list beside the edit
        std::vector<std::string> allowed;        // the "#" list's lines
        bool checked = false;                    // has the validator and the exit check
    };
    const std::vector<Row>& Rows() const { return rows_; }
    // The form's edit boxes, in row order (the value file's lines).
    const std::vector<platform::ui::Edit*>& EditList() const { return editList_; }

    // The value file's name: the transaction number, "_", the job and ".jox".
    std::string ValueFileName() const;

    // Handlers.
    void DBEdit1KeyPress(platform::ui::Edit& edit, char& key);
    void DBEdit1NumKeyPress(platform::ui::Edit& edit, char& key);
    void DBEdit1CapKeyPress(platform::ui::Edit& edit, char& key);
    // The exit check of a row: stores the row's text in its prompt; a refused text puts the
    // focus back. Answers whether the value was taken.
    bool DBEdit1Exit(int row);
    // The close query: Cancel closes; OK with ENFORCE? and an empty edit box stays open;
    // otherwise the value file is written and listed, and every row is stored and checked (a
    // refusal keeps the form open).
    void FormClose(bool& can_close);
    // A touch key (its tag as the touch layout builds it).
    void SpeedButton0Click(int tag);

    platform::ui::Panel* Panel1 = nullptr; // top
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* ScrollRows = nullptr;
    platform::ui::Panel* Panel2 = nullptr; // bottom, with the buttons
    platform::ui::Button* BitBtnOK = nullptr;
    platform::ui::Button* BitBtnCancel = nullptr;
    platform::ui::Panel* PanelTouch = nullptr; // touch keys, hidden unless built

private:
    void build_rows();
    void build_touch_panel();
    bool store_row(Row& row);
    void write_value_file();
    std::vector<std::string> read_value_file() const;

    RegisterContext& context_;
    int job_;
    bool enforce_;
    std::vector<Row> rows_;
    std::vector<platform::ui::Edit*> editList_;
    std::vector<std::string> valueLines_;
    bool stickyShift_ = false;
    bool stickyCtrl_ = false;
    bool stickyAlt_ = false;
};

// Builds the touch keys of kKeyDataTouchSection into the form's PanelTouch, each key calling
// the form's SpeedButton0Click with its tag, and answers how many keys were built (0: none).
int BuildKeyDataTouchKeys(RegisterContext& context, TForm_Key_Data& form);

} // namespace reg
