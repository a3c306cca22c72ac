// The data-aware grid: reading the window of rows around the current record, showing it,
// moving the data set from the keyboard and writing edited cells.
#include "platform/ui/db_grid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <limits>

#include "platform/data/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/edit_mask.h"

namespace platform::ui {

using data::DataSetState;

namespace {

// Holds a data set's scroll events back and its controls disabled while the grid walks it,
// and puts both back after.
class QuietWalk {
public:
    explicit QuietWalk(data::DataSet& ds)
        : ds_(ds), before_(std::move(ds.BeforeScroll)), after_(std::move(ds.AfterScroll)) {
        // A moved-from handler need not be empty, so both events are cleared by hand; otherwise
        // the walk could still fire them at each step.
        ds_.BeforeScroll = nullptr;
        ds_.AfterScroll = nullptr;
        ds_.DisableControls();
    }
    ~QuietWalk() {
        ds_.BeforeScroll = std::move(before_);
        ds_.AfterScroll = std::move(after_);
        // Enabling the controls may bring a data change back to the grid. Both walks create this
        // object inside their try block, so it is destroyed while filling_ is still set, and
        // record_changed ignores that event instead of starting another walk.
        ds_.EnableControls();
    }
    QuietWalk(const QuietWalk&) = delete;
    QuietWalk& operator=(const QuietWalk&) = delete;

private:
    data::DataSet& ds_;
    data::DataSet::Event before_, after_;
};

bool is_editing(DataSetState s) {
    return s == DataSetState::Edit || s == DataSetState::Insert;
}

Qt::Alignment qt_alignment(data::Alignment a) {
    switch (a) {
    case data::Alignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case data::Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case data::Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

// The cell editor's way to the grid's key-press handling.
class GridKeys {
public:
    static bool pressed(DBGrid& grid, const QKeyEvent& event, QString& replaced) {
        return grid.key_pressed(event, replaced);
    }
};

namespace {

// The in-cell editor: a masked edit with the field's mask, starting from the field's Text on
// the current record.
class CellEditor : public QStyledItemDelegate {
public:
    // The grid is passed as the QObject parent and so owns the delegate; setItemDelegate does not
    // take ownership.
    explicit CellEditor(DBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        if (const std::vector<std::string>* picks = pick_list(index.column())) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            // Typed text does not join the list. The picks are suggestions: setModelData takes the
            // current text whether or not it is one of them.
            combo->setInsertPolicy(QComboBox::NoInsert);
            for (const std::string& text : *picks)
                combo->addItem(QString::fromStdString(text));
            return combo;
        }
        auto* editor = new MaskEdit(parent);
        editor->setFrame(false);
        // A blank column has no field, so its editor is left without a mask.
        if (data::Field* f = grid_.ColumnField(index.column())) editor->SetEditMask(f->EditMask());
        return editor;
    }
    void setEditorData(QWidget* widget, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            data::Field* f = grid_.ColumnField(index.column());
            std::string text = index.data().toString().toStdString();
            // A field holds the values of the current record, so its Text fits the active row
            // alone. In another row, or when the field's Text throws, the editor starts from the
            // text shown in the cell.
            if (f && index.row() == grid_.ActiveRow()) {
                try {
                    text = f->Text();
                } catch (const std::exception&) {
                }
            }
            combo->setEditText(QString::fromStdString(text));
            return;
        }
        auto* editor = static_cast<MaskEdit*>(widget);
        data::Field* f = grid_.ColumnField(index.column());
        if (f && index.row() == grid_.ActiveRow()) {
            try {
                return editor->SetText(f->Text());
            } catch (const std::exception&) {
                // The cell's own text, as shown.
            }
        }
        editor->SetText(index.data().toString().toStdString());
    }
    void setModelData(QWidget* widget, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            model->setData(index, combo->currentText());
            return;
        }
        auto* editor = static_cast<MaskEdit*>(widget);
        // A masked entry with nothing filled in is passed on as an empty string, so that the
        // mask's literals do not count as input.
        const std::string text = editor->IsMasked() && editor->IsBlank() ? std::string() : editor->Text();
        // Setting the model data makes the table emit itemChanged, which the constructor connects
        // to cell_committed. The field is written there, so errors and refused edits are handled
        // in the grid and not in the delegate.
        model->setData(index, QString::fromStdString(text));
    }

    // Characters typed into the editor go through the grid's key-press handler first.
    bool eventFilter(QObject* object, QEvent* event) override {
        // While forwarding_ is set, a replaced key comes through this filter a second time and
        // must skip the handler. If the handler turns "a" into "A", the "A" is sent to the same
        // editor, passes straight to the base filter and reaches the editor, and the original "a"
        // is swallowed by returning true.
        if (event->type() == QEvent::KeyPress && !forwarding_) {
            auto* key = static_cast<QKeyEvent*>(event);
            QString replaced;
            if (GridKeys::pressed(grid_, *key, replaced)) return true;
            if (!replaced.isEmpty()) {
                QKeyEvent changed(QEvent::KeyPress, key->key(), key->modifiers(), replaced);
                forwarding_ = true;
                QCoreApplication::sendEvent(object, &changed);
                forwarding_ = false;
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    const std::vector<std::string>* pick_list(int column) const {
        const auto& columns = grid_.Columns();
        if (column < 0 || column >= static_cast<int>(columns.size())) return nullptr;
        const auto& picks = columns[static_cast<std::size_t>(column)].pick_list;
        return picks.empty() ? nullptr : &picks;
    }

    DBGrid& grid_;
    bool forwarding_ = false;
};

// A column takes no typing when the form marked it read-only (`given`, the columns as the form
// set them), or its field is read-only or calculated as the field stands now: a form may switch
// a field while the grid shows it, after the shown columns were resolved.
bool column_locked(const DBGrid::Column& column, const std::vector<DBGrid::Column>& given, data::DataSet* ds) {
    // The form's own columns are searched, not the resolved read_only mark in the shown column,
    // because that mark also records the field's state when the columns were built. A field that
    // was read-only then and is writable now must come out unlocked. The match is by field name,
    // so marking one of two columns over the same field locks both.
    for (const DBGrid::Column& g : given)
        if (g.field_name == column.field_name && g.read_only) return true;
    if (!ds || column.field_name.empty()) return false;
    const data::Field* f = ds->FindField(column.field_name);
    return f && (f->ReadOnly() || f->Calculated());
}

} // namespace

DBGrid::DBGrid(QWidget* parent, const std::string& name) : QTableWidget(parent) {
    if (!name.empty()) setObjectName(QString::fromStdString(name));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SetReadOnly(false);
    setItemDelegate(new CellEditor(*this));
    // itemChanged also fires when the program changes a cell, so show_rows blocks the table's
    // signals while it draws; without that, each redraw would be taken for user input.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { cell_committed(item); });
    // A change of the table's current cell, by mouse or otherwise, becomes a move of the data set.
    // The grid blocks signals when it places the cursor itself, which keeps the two from driving
    // each other in a loop.
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { row_clicked(row); });
}

DBGrid::~DBGrid() {
    // source_ is already null here when the source was destroyed first, see source_destroyed.
    // Otherwise the link must go, or the source would keep a pointer to a dead grid.
    if (source_) source_->remove_link(this);
}

void DBGrid::SetDataSource(data::DataSource* source) {
    if (source_ == source) return;
    if (source_) source_->remove_link(this);
    source_ = source;
    if (source_) source_->add_link(this);
    RefreshRows();
}

void DBGrid::SetColumns(std::vector<Column> columns) {
    columns_ = std::move(columns);
    RefreshRows();
}

void DBGrid::SetReadOnly(bool on) {
    read_only_ = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // The edit triggers cover the table as a whole; each cell also carries an editable flag that
    // depends on read_only_, so the cells are drawn again.
    show_rows();
}

void DBGrid::SetVisibleRows(int rows) {
    visible_rows_ = rows;
    RefreshRows();
}

void DBGrid::SetAllRows(bool on) {
    all_rows_ = on;
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    RefreshRows();
}

int DBGrid::window_rows() const {
    // All rows: as many as an int holds, the walk ends at both ends of the data set.
    return all_rows_ ? std::numeric_limits<int>::max() / 2 : VisibleRows();
}

int DBGrid::VisibleRows() const {
    // A row count of zero means that the count follows the height. A viewport 200 pixels high with
    // rows of 30 gives 6, as a partly visible row is not counted, and a viewport lower than one
    // row still gives 1, so callers can rely on at least one row.
    if (visible_rows_ > 0) return visible_rows_;
    const int row_height = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / row_height);
}

std::string DBGrid::CellText(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    const auto& texts = rows_[static_cast<std::size_t>(row)].texts;
    return col >= 0 && col < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(col)]
                                                            : std::string();
}

data::DataSet* DBGrid::dataset() const {
    // An inactive source counts as having no data set, so callers need a single null test to cover
    // no source, a closed data set and a source without one.
    if (!source_ || source_->State() == DataSetState::Inactive) return nullptr;
    return source_->GetDataSet();
}

void DBGrid::RefreshRows() {
    // The columns come first because each row's texts are stored by shown column index. Clearing
    // the rows makes fill_window forget where the current record was and choose its position
    // afresh.
    build_columns();
    rows_.clear();
    active_ = 0;
    fill_window();
}

void DBGrid::build_columns() {
    shown_columns_.clear();
    data::DataSet* ds = dataset();
    if (ds) {
        if (columns_.empty()) {
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i).Visible())
                    shown_columns_.push_back({ds->Fields(i).FieldName(), {}, 0, false});
        } else {
            // Columns naming a field that the data set lacks are dropped, so an index into the
            // shown columns can differ from the index in columns_. Blank columns stay.
            for (const Column& c : columns_)
                if (c.field_name.empty() || ds->FindField(c.field_name)) shown_columns_.push_back(c);
        }
        for (Column& c : shown_columns_) {
            if (c.field_name.empty()) continue; // a blank column
            data::Field& f = ds->FieldByName(c.field_name);
            if (c.title.empty()) c.title = f.DisplayLabel();
            if (c.width <= 0) c.width = f.DisplayWidth();
            c.read_only = c.read_only || f.ReadOnly() || f.Calculated();
        }
    }
    // This holds back the table's own signals; the model still tells the view about new columns
    // and headers.
    const bool blocked = blockSignals(true);
    setColumnCount(static_cast<int>(shown_columns_.size()));
    const int char_width = std::max(1, fontMetrics().averageCharWidth());
    for (int c = 0; c < columnCount(); ++c) {
        const Column& col = shown_columns_[static_cast<std::size_t>(c)];
        auto* title = new QTableWidgetItem(QString::fromStdString(col.title));
        if (col.alignment) title->setTextAlignment(qt_alignment(*col.alignment));
        setHorizontalHeaderItem(c, title);
        const int title_width = fontMetrics().horizontalAdvance(QString::fromStdString(col.title));
        // A pixel width wins as given. Otherwise the width is in characters and the title must fit
        // too: 10 characters of 7 pixels make 70, a title of 90 pixels is wider, and the column
        // becomes 98.
        setColumnWidth(c, col.pixel_width > 0 ? col.pixel_width
                                              : std::max(col.width * char_width, title_width) + 8);
    }
    blockSignals(blocked);
}

data::Field* DBGrid::ColumnField(int col) const {
    data::DataSet* ds = dataset();
    if (!ds || col < 0 || col >= static_cast<int>(shown_columns_.size())) return nullptr;
    if (shown_columns_[static_cast<std::size_t>(col)].field_name.empty()) return nullptr;
    return ds->FindField(shown_columns_[static_cast<std::size_t>(col)].field_name);
}

std::optional<QColor> DBGrid::row_color() const {
    if (!OnRowTextColor || !dataset()) return std::nullopt;
    return OnRowTextColor(*dataset());
}

std::vector<std::string> DBGrid::read_texts() const {
    std::vector<std::string> texts;
    data::DataSet* ds = dataset();
    for (const Column& c : shown_columns_) {
        data::Field* f = ds ? ds->FindField(c.field_name) : nullptr;
        if (!f) {
            texts.emplace_back();
        } else if (OnGetText) {
            // OnGetText replaces the field's display text altogether. An exception from it is not
            // caught here and ends the reading of the window.
            texts.push_back(OnGetText(*f));
        } else {
            try {
                texts.push_back(f->DisplayText());
            } catch (const std::exception& e) {
                texts.push_back(f->AsString());
                // A failing get-text handler is likely to fail in many rows of one window. The
                // flag lets one report through until record_changed or active_changed clears it,
                // while the stored text fills each affected cell.
                if (!text_error_reported_) {
                    text_error_reported_ = true;
                    // The zero timer delays the message until control is back in the event loop,
                    // after the walk over the data set, which a message box could otherwise
                    // interrupt. The text is copied because the exception is gone by then, and
                    // with the grid as context the call is dropped if the grid is destroyed first.
                    QTimer::singleShot(0, const_cast<DBGrid*>(this), [message = std::string(e.what())] {
                        report_error(platform::Error(message));
                    });
                }
            }
        }
    }
    return texts;
}

// The window: up to `anchor` rows before the current record (fewer at the beginning), the
// current record, and rows after it; when the end comes first, more rows before it, so the
// last window is full. The anchor is where the current record already shows, else the top at
// the beginning or after a move up, the bottom at the end or after a move down, or the row
// the cursor was on.
void DBGrid::fill_window() {
    data::DataSet* ds = dataset();
    if (!ds || ds->IsEmpty()) {
        rows_.clear();
        active_ = 0;
        return show_rows();
    }
    // Reading the window moves the data set, which must stay on its record during an edit or
    // insert, so just the current row is read again.
    if (is_editing(ds->State())) return show_current_row();
    const int n = window_rows();
    const data::Bookmark current = ds->GetBookmark();
    // The walk changes both end flags, so they are noted now and handed to ReturnTo with the
    // bookmark.
    const bool at_bof = ds->Bof(), at_eof = ds->Eof();
    int anchor = std::min(active_, n - 1);
    auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.bookmark == current; });
    // With 5 rows showing records 1 to 5, a move down from 5 reaches record 6, which is not in the
    // window. direction_ is 1, so the anchor becomes 4 and the new window is 2 to 6. A move to
    // record 3 would have been found at index 2 and the window would stay where it is.
    if (found != rows_.end())
        anchor = static_cast<int>(found - rows_.begin());
    else if (ds->Bof() || direction_ < 0)
        anchor = 0;
    else if (ds->Eof() || direction_ > 0)
        anchor = n - 1;
    anchor = std::min(anchor, n - 1);

    std::vector<Row> window;
    filling_ = true;
    try {
        QuietWalk quiet(*ds);
        std::vector<Row> before;
        for (int i = 0; i < anchor && ds->MoveBy(-1) != 0; ++i)
            before.push_back({ds->GetBookmark(), read_texts(), row_color()});
        // Fewer rows than asked for means the first record was reached, so there is nothing more
        // to fetch upwards later.
        const bool at_beginning = static_cast<int>(before.size()) < anchor;
        ds->GotoBookmark(current);
        // The rows before the current record were gathered nearest first and are turned round into
        // data set order.
        window.assign(before.rbegin(), before.rend());
        window.push_back({current, read_texts(), row_color()});
        while (static_cast<int>(window.size()) < n && ds->MoveBy(1) != 0)
            window.push_back({ds->GetBookmark(), read_texts(), row_color()});
        // The end came before the window was full. With 5 rows, 10 records, an anchor of 0 and
        // record 9 current, the window holds 9 and 10; going back from its front adds 8, 7 and 6,
        // giving 6 to 10.
        if (static_cast<int>(window.size()) < n && !at_beginning) {
            ds->GotoBookmark(window.front().bookmark);
            while (static_cast<int>(window.size()) < n && ds->MoveBy(-1) != 0)
                window.insert(window.begin(), Row{ds->GetBookmark(), read_texts(), row_color()});
        }
        ds->ReturnTo(current, at_bof, at_eof);
    } catch (...) {
        // Left set, the flag would make the grid ignore every later data change and cell edit.
        filling_ = false;
        throw;
    }
    filling_ = false;
    // The new rows replace the old ones after the whole walk has succeeded, so an exception leaves
    // rows_ and active_ matching each other.
    rows_ = std::move(window);
    active_ = static_cast<int>(
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.bookmark == current; }) -
        rows_.begin());
    show_rows();
}

// While editing or inserting, only the current row changes (an inserted record gets a row
// of its own at the cursor).
void DBGrid::show_current_row() {
    data::DataSet* ds = dataset();
    if (!ds) return;
    // The inserted record's row is the one without a bookmark. It is added once: on later calls
    // the row at active_ has no bookmark and is just read again. In a full window of 5 with
    // active_ at 4, the new row takes index 4, the old row moves to 5 and is cut off.
    if (ds->State() == DataSetState::Insert &&
        (rows_.empty() || rows_[static_cast<std::size_t>(active_)].bookmark)) {
        if (rows_.empty()) active_ = 0;
        rows_.insert(rows_.begin() + active_, Row{});
        if (static_cast<int>(rows_.size()) > window_rows()) rows_.pop_back();
    }
    if (rows_.empty()) return;
    rows_[static_cast<std::size_t>(active_)].texts = read_texts();
    rows_[static_cast<std::size_t>(active_)].text_color = row_color();
    show_rows();
}

void DBGrid::show_rows() {
    const bool blocked = blockSignals(true);
    setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < rowCount(); ++r) {
        const bool marked = multi_select_ && RowSelected(rows_[static_cast<std::size_t>(r)].bookmark);
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, c, it);
            }
            it->setText(QString::fromStdString(CellText(r, c)));
            const Column& column = shown_columns_[static_cast<std::size_t>(c)];
            if (column.alignment)
                it->setTextAlignment(qt_alignment(*column.alignment));
            else if (data::Field* f = ColumnField(c))
                it->setTextAlignment(qt_alignment(f->GetAlignment()));
            // The first match wins: a selected row, then the active row's colour, then the
            // column's colour, then the default. The empty brush is needed because items are
            // reused and would keep an earlier colour.
            it->setBackground(marked                              ? palette().highlight()
                              : ActiveRowColor && r == active_ ? QBrush(*ActiveRowColor)
                              : column.color                    ? QBrush(*column.color)
                                                                : QBrush());
            const std::optional<QColor>& text_color = rows_[static_cast<std::size_t>(r)].text_color;
            it->setForeground(marked       ? palette().highlightedText()
                              : text_color ? QBrush(*text_color)
                                           : QBrush());
            const bool locked = read_only_ || column_locked(column, columns_, dataset());
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                         (locked ? Qt::NoItemFlags : Qt::ItemIsEditable));
        }
    }
    // The table's cursor follows active_ and keeps its column; currentColumn is -1 while no cell
    // is current, hence the lower bound of 0.
    if (!rows_.empty()) setCurrentCell(active_, std::max(0, currentColumn()));
    blockSignals(blocked);
}

void DBGrid::cell_committed(QTableWidgetItem* item) {
    data::DataSet* ds = dataset();
    // Writes go to the current record, so a change reported for a cell of another row must not
    // reach its fields.
    if (filling_ || !ds || item->row() != active_) return;
    const std::string text = item->text().toStdString();
    const Column& col = shown_columns_[static_cast<std::size_t>(item->column())];
    try {
        // The lock is tested again because the field may have changed since the cell's flags were
        // set. Throwing inside the try sends a locked cell down the same path as a refused value:
        // report, then show the field's text again.
        if (read_only_ || column_locked(col, columns_, ds))
            throw data::DataError("Field '" + col.field_name + "' cannot be modified");
        if (!is_editing(ds->State())) source_->Edit();
        // The source may decline to start an edit. The typed text is then replaced in the cell by
        // what the field holds.
        if (!is_editing(ds->State())) return show_current_row();
        data::Field& field = ds->FieldByName(col.field_name);
        if (!field.EditMask().empty() && masked_text_is_blank(parse_edit_mask(field.EditMask()), text))
            field.Clear(); // an emptied masked cell
        else
            field.SetText(text);
    } catch (const std::exception& e) {
        report_error(e);
        show_current_row();
    }
}

void DBGrid::row_clicked(int row) {
    // A move along the same row changes just the column and leaves the data set alone.
    if (filling_ || row < 0 || row == active_ || !dataset()) return;
    // The rows are consecutive records, so the distance between rows is the distance to move: from
    // active row 4, a click on row 7 moves by 3.
    move_by(row - active_);
}

void DBGrid::move_by(int distance) {
    // A move of the grid's own that leaves the window shows the record at the edge it left by.
    direction_ = distance;
    // The data change raised by the move calls fill_window while direction_ is still set. act
    // catches standard exceptions, so after a failed move the direction is reset as well.
    act([&](data::DataSet& ds) { ds.MoveBy(distance); });
    direction_ = 0;
}

template <class F> void DBGrid::act(F&& action) {
    data::DataSet* ds = dataset();
    if (!ds) return;
    try {
        action(*ds);
    } catch (const std::exception& e) {
        report_error(e);
        // A click may already have put the table's cursor on another row; drawing again brings it
        // back to the record the data set is on.
        show_rows();
    }
}

bool DBGrid::key_pressed(const QKeyEvent& event, QString& replaced) {
    // When a key opens an editor, the table sends the same event object on to it, and the editor's
    // filter asks here again. Comparing addresses recognises that event, so the handler sees each
    // key once.
    if (&event == passed_key_) return false; // the grid's own key, handled, going on to a new editor
    try {
        return RunKeyPress(OnKeyPress, event, replaced);
    } catch (const std::exception& e) {
        report_error(e);
        // A key whose handler failed counts as handled and goes no further.
        return true;
    }
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    QString replaced;
    if (key_pressed(*event, replaced)) return event->accept();
    // A field's read-only switch may have changed since the row was drawn (a form unlocks its
    // key field for a new record): the cell a key opens follows the field as it is now.
    if (QTableWidgetItem* it = currentItem(); it && it->column() < static_cast<int>(shown_columns_.size())) {
        const bool locked =
            read_only_ || column_locked(shown_columns_[static_cast<std::size_t>(it->column())], columns_, dataset());
        const Qt::ItemFlags wanted =
            Qt::ItemIsEnabled | Qt::ItemIsSelectable | (locked ? Qt::NoItemFlags : Qt::ItemIsEditable);
        // Only a change, and never under an open editor: new flags refresh the editor from the item.
        if (it->flags() != wanted && state() != QAbstractItemView::EditingState) {
            const bool blocked = blockSignals(true);
            it->setFlags(wanted);
            blockSignals(blocked);
        }
    }
    // A key that opens a cell's editor is handed on to it: not handled a second time there.
    if (replaced.isEmpty()) {
        passed_key_ = event;
        grid_key(event);
    } else {
        QKeyEvent changed(QEvent::KeyPress, event->key(), event->modifiers(), replaced);
        passed_key_ = &changed;
        grid_key(&changed);
        // Qt looks at the event it delivered, not at the replacement, to decide whether the parent
        // widget gets the key.
        event->setAccepted(changed.isAccepted());
    }
    // The pointer must not outlive the event: a later key event could lie at the same address and
    // would then skip the handler.
    passed_key_ = nullptr;
}

void DBGrid::grid_key(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // A page is one row less than the window, so 10 visible rows move by 9; the lower bound keeps
    // a one-row grid moving.
    const int page = std::max(1, VisibleRows() - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        // The moving keys go to the data set and not to the base class; the table's cursor follows
        // when the rows are shown again. Keys that break out of the switch get the table's usual
        // handling.
        return move_by(-1);
    case Qt::Key_Down:
        return move_by(1);
    case Qt::Key_PageUp:
        return move_by(-page);
    case Qt::Key_PageDown:
        return move_by(page);
    case Qt::Key_Home:
        if (ctrl) return act([](data::DataSet& ds) { ds.First(); });
        break;
    case Qt::Key_End:
        if (ctrl) return act([](data::DataSet& ds) { ds.Last(); });
        break;
    case Qt::Key_Insert:
        if (!read_only_) return act([](data::DataSet& ds) { ds.Insert(); });
        break;
    case Qt::Key_Escape:
        if (dataset() && is_editing(dataset()->State())) return act([](data::DataSet& ds) { ds.Cancel(); });
        break;
    default:
        break;
    }
    QTableWidget::keyPressEvent(event);
}

void DBGrid::SetMultiSelect(bool on) {
    multi_select_ = on;
    if (!on) ClearSelectedRows();
}

void DBGrid::ClearSelectedRows() {
    selected_.clear();
    show_rows();
}

bool DBGrid::RowSelected(const data::Bookmark& bookmark) const {
    // The row of a record being inserted has an empty bookmark and so does not count as selected.
    return bookmark && std::find(selected_.begin(), selected_.end(), bookmark) != selected_.end();
}

void DBGrid::SelectCurrentRow(bool on) {
    data::DataSet* ds = dataset();
    if (!ds || ds->IsEmpty()) return;
    const data::Bookmark current = ds->GetBookmark();
    auto found = std::find(selected_.begin(), selected_.end(), current);
    if (on && found == selected_.end()) selected_.push_back(current);
    if (!on && found != selected_.end()) selected_.erase(found);
    show_rows();
}

// Selects the rows from the anchor to the current record, walking the data set from the
// anchor towards it (forwards first).
void DBGrid::select_range_to_current() {
    data::DataSet* ds = dataset();
    if (!ds || ds->IsEmpty()) return;
    const data::Bookmark current = ds->GetBookmark();
    const bool at_bof = ds->Bof(), at_eof = ds->Eof();
    std::vector<data::Bookmark> range;
    if (anchor_ && ds->BookmarkValid(anchor_)) {
        filling_ = true;
        try {
            QuietWalk quiet(*ds);
            // Bookmarks are compared just for equality, so the direction has to be found by
            // trying. From anchor 8 to current record 5 of 10, the forward walk collects 8, 9 and
            // 10, ends without a match and is dropped; the backward walk then yields 8, 7, 6, 5.
            // An anchor equal to the current record gives one row without a move.
            for (int step : {1, -1}) {
                ds->GotoBookmark(anchor_);
                range.assign(1, anchor_);
                while (range.back() != current && ds->MoveBy(step) != 0)
                    range.push_back(ds->GetBookmark());
                if (range.back() == current) break;
                range.clear();
            }
            ds->ReturnTo(current, at_bof, at_eof);
        } catch (...) {
            filling_ = false;
            throw;
        }
        filling_ = false;
    }
    // Without a usable anchor, or when neither walk met the current record, the selection is the
    // current record alone. anchor_ itself is not changed, so a further Shift-click extends from
    // the same place.
    if (range.empty()) range.push_back(current);
    selected_ = std::move(range);
    show_rows();
}

void DBGrid::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint().y());
    if (!multi_select_ || event->button() != Qt::LeftButton || row < 0 || !dataset())
        return QTableWidget::mousePressEvent(event);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int col = columnAt(event->position().toPoint().x());
    if (!ctrl && !shift) {
        selected_.clear();
        QTableWidget::mousePressEvent(event);
        // The base class has by now changed the current cell and, through row_clicked, moved the
        // data set, so the bookmark is that of the clicked record. The data set is asked for again
        // because handlers run by the move may have closed it.
        if (dataset() && !dataset()->IsEmpty()) anchor_ = dataset()->GetBookmark();
        return show_rows();
    }
    if (row != active_) move_by(row - active_);
    if (col >= 0 && !rows_.empty()) {
        const bool blocked = blockSignals(true);
        // The move may have shifted the window, so the cursor goes to active_ and not to the
        // clicked row. Signals are blocked because the data set has already moved.
        setCurrentCell(active_, col);
        blockSignals(blocked);
    }
    data::DataSet* ds = dataset();
    if (!ds || ds->IsEmpty()) return;
    if (shift) {
        act([this](data::DataSet&) { select_range_to_current(); });
    } else {
        SelectCurrentRow(!RowSelected(ds->GetBookmark()));
        anchor_ = ds->GetBookmark();
    }
    event->accept();
}

void DBGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // The window depends on the height just when neither a fixed row count nor all rows was asked
    // for.
    if (visible_rows_ == 0 && !all_rows_ && static_cast<int>(rows_.size()) != VisibleRows()) fill_window();
}

void DBGrid::active_changed(bool active) {
    text_error_reported_ = false;
    selected_.clear(); // bookmarks belong to one open
    anchor_.reset();
    RefreshRows();
}

void DBGrid::editing_changed(bool) {
    // Nothing yet: a data set tells its new state before it has settled on the record, and
    // the data change that follows a post or cancel reads the window again.
}

void DBGrid::record_changed(data::Field*) {
    // The grid's own walks move the data set; reacting to those moves would start a new walk
    // inside the running one.
    if (filling_) return;
    text_error_reported_ = false;
    fill_window();
}

void DBGrid::source_destroyed() {
    // The source is going away, so the link is not removed from it; the null pointer makes
    // dataset() return null and the destructor skip its removal.
    source_ = nullptr;
}

} // namespace platform::ui
