// The data-aware grid: a window of rows of a data source around its current record, with
// columns from the fields, keyboard navigation that moves the data set, and in-cell editing.
#pragma once

#include <QColor>
#include <QTableWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/data_source.h"

namespace platform::ui {

// The grid reads only the rows it shows: on every move it walks from the current record to
// the rows around it (the scroll events of the data set are held back and its controls
// disabled meanwhile, as the class library's record buffers are read without them), so a
// table of any size scrolls at the cost of one window of rows.
//
// Columns: the given ones, else one per visible field with the field's display label as
// title and its display width (in characters) as width; a column may give its width in pixels
// and its cells' colour instead. A column is read-only when it says so, when its field is, or
// when the grid is.
//
// Keys: Up/Down move one record, PgUp/PgDn one window, Ctrl+Home/Ctrl+End to the first and
// last record, Insert inserts, Esc cancels an edit; a click on another row moves there.
// A committed cell puts the data set into edit (AutoEdit) and writes the field; moving to
// another record posts, as the data set does.
//
// Multiple selection (SetMultiSelect): rows are kept by bookmark in the order they were
// selected (SelectedRows). A Ctrl+click moves to the row and selects it, or unselects it
// when it was selected; a Shift+click moves there and selects the rows from the last
// plainly or Ctrl-clicked row (the anchor) to it, in that order, in place of the selection;
// a plain click clears the selection and makes the row the anchor. Selected rows are drawn
// in the highlight colours.
//
// A column without a field name is a blank column (title as given).
//
// Cells show the field's DisplayText (the grid's own OnGetText wins where a form sets it),
// placed by the field's alignment; the in-cell editor starts from the field's Text with the
// field's edit mask and writes through SetText (an emptied masked cell clears the field).
// Columns of calculated fields are read-only. A get-text handler that fails while the grid
// reads its rows leaves the stored text in the cell; the error is reported through the UI
// service after the grid is drawn, once per data change.
class DBGrid : public QTableWidget, private data::DataLink {
    Q_OBJECT
public:
    struct Column {
        std::string field_name;
        std::string title{}; // empty: the field's display label
        int width = 0;       // characters; 0: the field's display width
        bool read_only = false;
        std::optional<data::Alignment> alignment{}; // of cells and title; unset: the field's
        int pixel_width = 0;                        // pixels, in place of width when positive
        std::optional<QColor> color{};              // of the cells; unset: the grid's
        // A pick list: the cell is edited in a combo box offering these texts (any text may
        // still be typed); empty: the masked edit.
        std::vector<std::string> pick_list{};
    };

    explicit DBGrid(QWidget* parent = nullptr, const std::string& name = {});
    ~DBGrid() override;

    data::DataSource* DataSource() const { return source_; }
    void SetDataSource(data::DataSource* source);
    void SetColumns(std::vector<Column> columns);
    const std::vector<Column>& Columns() const { return shown_columns_; }
    bool ReadOnly() const { return read_only_; }
    void SetReadOnly(bool on);
    // Rows shown; 0 (the default) fits them to the grid's height.
    void SetVisibleRows(int rows);
    int VisibleRows() const;
    // Every row at once (for a small data set, a receipt's lines say): the grid reads all the
    // rows on every move instead of a window, scrolls them with its vertical scroll bar (shown
    // when they pass its height) and numbers them from 1 in the data set's order; the current
    // record is kept in view. Off by default.
    void SetAllRows(bool on);
    bool AllRows() const { return all_rows_; }
    // The row of the window that holds the current record (-1 when empty).
    int ActiveRow() const { return rows_.empty() ? -1 : active_; }
    std::string CellText(int row, int col) const;
    // The field of a column of the open data set, or null.
    data::Field* ColumnField(int col) const;
    // Reads the window again.
    void RefreshRows();

    bool MultiSelect() const { return multi_select_; }
    void SetMultiSelect(bool on);
    // The selected rows in selection order, and clearing them.
    const std::vector<data::Bookmark>& SelectedRows() const { return selected_; }
    void ClearSelectedRows();
    bool RowSelected(const data::Bookmark& bookmark) const;
    // Selects (on) or unselects the current record.
    void SelectCurrentRow(bool on);

    // The column of the current cell (its index in Columns), -1 when none.
    int SelectedIndex() const { return currentColumn(); }

    // A character typed on the grid or into a cell's editor, as its cp1252 byte, before the
    // grid or the editor takes it: 0 drops it, another byte types that instead. An error it
    // throws is reported and the key dropped.
    std::function<void(char& key)> OnKeyPress;
    // The text of a cell from its field (a form's field text handlers); unset: AsString.
    std::function<std::string(const data::Field&)> OnGetText;
    // The text colour of the current record's row (a form's cell drawing); unset: the grid's.
    std::function<std::optional<QColor>(const data::DataSet&)> OnRowTextColor;
    // The background of the current record's row when it is not selected (unset: the grid's).
    std::optional<QColor> ActiveRowColor;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class GridKeys;
    // Runs OnKeyPress on a key event: true when the key is consumed; replaced as RunKeyPress.
    bool key_pressed(const QKeyEvent& event, QString& replaced);
    void grid_key(QKeyEvent* event); // the grid's keys after OnKeyPress
    struct Row {
        data::Bookmark bookmark; // empty for a record being inserted
        std::vector<std::string> texts;
        std::optional<QColor> text_color{};
    };
    void active_changed(bool active) override;
    void editing_changed(bool editing) override;
    void record_changed(data::Field* field) override;
    void source_destroyed() override;

    data::DataSet* dataset() const;
    void build_columns();
    std::vector<std::string> read_texts() const;
    std::optional<QColor> row_color() const;
    int window_rows() const; // rows to read: the visible ones, or all of them
    void fill_window();
    void show_current_row();
    void show_rows();
    void cell_committed(QTableWidgetItem* item);
    void row_clicked(int row);
    void move_by(int distance);
    template <class F> void act(F&& action);
    void select_range_to_current();

    data::DataSource* source_ = nullptr;
    std::vector<Column> columns_;       // as given
    std::vector<Column> shown_columns_; // resolved against the fields
    std::vector<Row> rows_;
    int active_ = 0;
    int visible_rows_ = 0;
    bool all_rows_ = false;
    int direction_ = 0; // sign of the grid's own move under way
    bool read_only_ = false;
    bool filling_ = false;
    bool multi_select_ = false;
    std::vector<data::Bookmark> selected_;
    data::Bookmark anchor_;
    mutable bool text_error_reported_ = false; // since the last data change
    const QKeyEvent* passed_key_ = nullptr;    // the key being handed on after OnKeyPress
};

} // namespace platform::ui
