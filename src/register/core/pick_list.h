// The pick-list menu: a small modal list from which the clerk picks one line (a tender, a price
// type, a line of TRANS.DAT ...) when no touch menu is in use (the touch twin is
// popup_keypad.h). The lines come from a text file (ShowFile) or a list of texts (ShowList).
//
// Keys (the form sees them first): Enter chooses the current row, Esc nothing; PgUp and Home go
// to the first row, PgDn and End to the last, Left one row up and Right one down (Up and Down
// as usual); a typed character selects the next row after the current one whose shown text
// starts with it (any case), wrapping to the top. A double click or the OK button chooses the
// current row.
//
// Each showing calls the context's pickListBeforeHook first and, for a file menu, its
// pickListAfterHook after; the keystrokes still pending when the list closes are dropped.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class QPainter;
class QRect;
class QToolButton;

namespace platform::ui {
class DrawGrid;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// One row of a menu grid: up to four lines of text and the lines it is high.
class TMenuPtr1Obj {
public:
    std::array<std::string, 4> Lines;
    int LineCount = 0; // 0..4
    int Data = 0;      // the caller's
};

// The rows of a draw grid, painted by it: it installs itself as the grid's cell painter and
// removes itself when destroyed.
class TMenuPtrObj {
public:
    // ui: the pump that Clear runs (null: the desktop's).
    explicit TMenuPtrObj(platform::ui::DrawGrid& grid, platform::ui::UiService* ui = nullptr);
    ~TMenuPtrObj();
    TMenuPtrObj(const TMenuPtrObj&) = delete;
    TMenuPtrObj& operator=(const TMenuPtrObj&) = delete;

    // Adds a row of the non-empty lines in this order; answers its index, or -1 (nothing
    // added) when line1 is empty.
    int AddRow(const std::string& line1, const std::string& line2 = {}, const std::string& line3 = {},
               const std::string& line4 = {});
    // The row's height in lines (0..4); a bad index is ignored.
    void SetRowLines(int index, int lines);
    // A row's line 0..3, "" for a bad index or line.
    std::string RowLine(int index, int line) const;
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TMenuPtr1Obj* Row(int index) const;
    // The grid's row count and row heights (lines x the grid's default row height); answers
    // the sum of the heights.
    int Layout();
    // Frees every row, empties the grid and processes pending events twice.
    void Clear();
    // Paints one cell: highlight colours when selected, else the grid's; the row's lines top
    // down, one default row height apart; a focus frame on the selected cell.
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected) const;

private:
    platform::ui::DrawGrid& grid_;
    platform::ui::UiService* ui_;
    std::vector<std::unique_ptr<TMenuPtr1Obj>> rows_;
};

// The most texts ShowList takes: its answer 27 stands for Esc.
inline constexpr int kMaxPickListTexts = 26;

// The pick-list form: a one-column grid filling it and a hidden bottom panel with an OK
// button. It takes the main form's colour and font; created by the caller for a choice (or
// a few) and freed by it.
class TjmenuForm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TjmenuForm(RegisterContext& context, QWidget* parent = nullptr);
    ~TjmenuForm() override;

    // Shows the lines of a text file (read whole; Ctrl+Z ends the text; CR ends a line and the
    // character after it is skipped; empty lines dropped; a line keeps what follows its first
    // "|"; lines cut to 80). The width is the longest line's first ":" position or length
    // (see ShowFile's steps); each row shows the line's first width - 5 characters and stands
    // for the whole line. Answers the chosen row's index with key 13 and the line (at most
    // text_size characters, zero-ended when the buffer has room) in text; -1 with key 27 for
    // Esc; -1 with the key untouched when the file cannot be read.
    int ShowFile(std::span<char> text, int text_size, const std::string& path, int& key);
    // Shows the texts (one row each, in a column of max(width, 16) characters, the width as for
    // a file but 80 when above 79). Answers the chosen text's number (from 1), or 27 for Esc.
    // More than kMaxPickListTexts texts throw platform::Error.
    int ShowList(const std::vector<std::string>& texts);

    platform::ui::DrawGrid* DrawGrid1;
    platform::ui::Panel* Panel1;
    QToolButton* SpeedButton1;
    std::unique_ptr<TMenuPtrObj> MenuRows;
    int Chosen = -1; // the chosen row, -1 none
    // The last file menu: its text, its rows' texts and its width.
    std::string FileText;
    std::vector<std::string> LineTexts;
    int Width = 0;

    // The key handlers (the form sees keys first).
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void FormKeyPress(char& key);
    // Chooses the current row and closes (double click, the OK button, Enter).
    void ChooseCurrent();

private:
    // Sizes the grid and the form for columns characters and runs it modally with the hooks.
    void show_rows(int columns, bool list, bool after_hook);
    void select_row(int row);

    RegisterContext& context_;
};

} // namespace reg
