// Tests of the data-aware grid: columns from the fields, the window of rows around the current
// record, keyboard moves, reading only the rows shown over 10,000 records (in memory, counted,
// and in a .DBF), and cell edits posted to the table.
#include "platform/ui/db_grid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/data_errors.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace platform::ui {
namespace {

using data::DataSetState;
using data::FieldDef;
using data::FieldType;

// Rows in memory that count how many times a row is read.
class CountingRows final : public data::RowSource {
public:
    // Takes sole ownership of the in-memory rows. Every override forwards to them unchanged, so
    // the data set above sees the same records, order and bookkeeping as without the counter.
    explicit CountingRows(std::unique_ptr<data::MemoryRowSource> rows) : rows_(std::move(rows)) {}
    // Public so that a test can set it to zero before the part it measures. Only read() raises it:
    // moving through the rows costs nothing here, fetching their values does.
    int reads = 0;
    void open() override { rows_->open(); }
    void close() override { rows_->close(); }
    std::vector<FieldDef> field_defs() const override { return rows_->field_defs(); }
    bool first() override { return rows_->first(); }
    bool last() override { return rows_->last(); }
    bool next() override { return rows_->next(); }
    bool prior() override { return rows_->prior(); }
    bool go_to(data::RowId id) override { return rows_->go_to(id); }
    data::RowId current_id() const override { return rows_->current_id(); }
    // Counts before forwarding, so a read that throws is counted as well.
    void read(std::vector<data::FieldValue>& out) override {
        ++reads;
        rows_->read(out);
    }
    void write(const std::vector<data::FieldValue>& values) override { rows_->write(values); }
    data::RowId insert(const std::vector<data::FieldValue>& values, bool append) override {
        return rows_->insert(values, append);
    }
    bool remove() override { return rows_->remove(); }
    std::optional<std::int64_t> row_count() override { return rows_->row_count(); }
    std::int64_t row_number() override { return rows_->row_number(); }

private:
    std::unique_ptr<data::MemoryRowSource> rows_;
};

// Zero-padded number, as in 3 -> "00003" and 10000 -> "10000". The fixtures use at most 10000,
// which just fills the five characters of the CODE field and fits the buffer with its terminator.
std::string code_of(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%05d", n);
    return buf;
}

// Grid, data source and data set joined over a counted memory table, with a scripted user
// interface in place of real message boxes. Derived fixtures choose another number of records
// through the constructor.
class DbGridTest : public ::testing::Test {
protected:
    // The scripted interface is handed to its scope object here, before the body creates anything
    // that might report through it.
    explicit DbGridTest(int count = 10000) : scoped(scripted) {
        auto rows =
            std::make_unique<data::MemoryRowSource>(std::vector<FieldDef>{{"CODE", FieldType::String, 5},
                                                                          {"NAME", FieldType::String, 20},
                                                                          {"SECRET", FieldType::String, 4}});
        for (int i = 1; i <= count; ++i)
            rows->add_row({code_of(i), "item " + std::to_string(i), std::string("x")});
        auto counting = std::make_unique<CountingRows>(std::move(rows));
        // The plain pointer must be taken before the next line moves the ownership into the data
        // set. It stays usable only as long as the data set keeps these rows.
        counter = counting.get();
        ds = std::make_unique<data::DataSet>(std::move(counting));
        source.SetDataSet(ds.get());
        ds->Open();
        // The label and the hidden field are set before the grid is attached, so the grid finds
        // them when it builds its columns.
        ds->FieldByName("NAME").SetDisplayLabel("Description");
        ds->FieldByName("SECRET").SetVisible(false);
        grid.SetVisibleRows(10);
        grid.SetDataSource(&source);
        grid.resize(600, 400);
        grid.show();
        // Runs the pending show and layout events, so that tests start from a grid that has its
        // final size.
        QCoreApplication::processEvents();
    }
    // Detaches while the grid, the source and the data set all still exist, ahead of the
    // destruction of the members.
    ~DbGridTest() override { grid.SetDataSource(nullptr); }

    // Reads the CODE column from the grid's cells, not from the data set, so the result shows both
    // which rows are in the window and how many.
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (int r = 0; r < grid.rowCount(); ++r)
            out.push_back(grid.CellText(r, 0));
        return out;
    }
    // The expected counterpart of codes(): codes_from(9991, 10) gives "09991" up to "10000".
    std::vector<std::string> codes_from(int first, int n) const {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back(code_of(first + i));
        return out;
    }
    // sendEvent delivers the key before it returns, so a test can check the result on the next
    // line without running the event loop.
    void key(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qt_key, modifiers);
        QCoreApplication::sendEvent(&grid, &press);
    }

    // The order of the members matters: scripted must exist before scoped refers to it, and
    // destruction runs backwards, so the grid goes before the source and the source before the
    // data set.
    ScriptedUi scripted;
    ScopedUi scoped;
    // Not owned; it points into the row source that the data set holds.
    CountingRows* counter;
    std::unique_ptr<data::DataSet> ds;
    data::DataSource source;
    DBGrid grid;
};

TEST_F(DbGridTest, ColumnsComeFromTheVisibleFieldsLabelsAndWidths) {
    // Two columns from three fields, because SECRET was made invisible.
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "CODE");
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Description");
    EXPECT_GT(grid.columnWidth(1), grid.columnWidth(0)); // 20 characters against 5
    EXPECT_EQ(grid.rowCount(), 10);
    EXPECT_EQ(codes(), codes_from(1, 10));
    EXPECT_EQ(grid.CellText(2, 1), "item 3");
}

TEST_F(DbGridTest, TextHandlerGivesTheCellTextsOfItsFields) {
    // The handler is asked for each field's text, so it has to return the plain text for the
    // fields it does not change.
    grid.OnGetText = [](const data::Field& field) {
        return field.FieldName() == "CODE" ? "#" + field.AsString() : field.AsString();
    };
    // Cells already filled keep their old text until the rows are read again.
    grid.RefreshRows();
    EXPECT_EQ(grid.CellText(2, 0), "#00003");
    EXPECT_EQ(grid.CellText(2, 1), "item 3") << "the field's own text where the handler gives it";
    key(Qt::Key_Down);
    EXPECT_EQ(grid.CellText(grid.ActiveRow(), 0), "#00002") << "rows read after a move";
    grid.OnGetText = nullptr;
    grid.RefreshRows();
    EXPECT_EQ(grid.CellText(grid.ActiveRow(), 0), "00002");
}

TEST_F(DbGridTest, ScrollsToTheEndAndBackReadingOnlyTheRowsItShows) {
    // Drops the reads made while the fixture filled the first window, so only the two jumps below
    // are counted.
    counter->reads = 0;
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "10000");
    // The last record sits on the bottom line: 10000 - 10 + 1 = 9991 is the first row shown.
    EXPECT_EQ(codes(), codes_from(9991, 10));
    EXPECT_EQ(grid.ActiveRow(), 9);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(codes(), codes_from(1, 10));
    EXPECT_EQ(grid.ActiveRow(), 0);
    // Two jumps with ten rows each need few reads. The limit leaves room for rows read more than
    // once, but a single pass over the 10,000 records would break it.
    EXPECT_LT(counter->reads, 100) << "the grid read far more rows than it shows";
}

TEST_F(DbGridTest, KeysMoveTheDataSetAndTheWindowFollows) {
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00003");
    EXPECT_EQ(grid.ActiveRow(), 2);
    EXPECT_EQ(codes(), codes_from(1, 10));
    key(Qt::Key_PageDown); // nine rows on: the cursor leaves the window at the bottom
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00012");
    EXPECT_EQ(grid.ActiveRow(), 9);
    // The window moves only as far as needed to show the current record: with 00012 on the tenth
    // line, the first line is 12 - 9 = 3.
    EXPECT_EQ(codes(), codes_from(3, 10));
    key(Qt::Key_Up);
    // 00011 is still inside the window 3 to 12, so the cursor moves up one line and the rows stay
    // where they are.
    EXPECT_EQ(grid.ActiveRow(), 8);
    EXPECT_EQ(codes(), codes_from(3, 10));
    ds->First(); // a move made elsewhere shows too
    EXPECT_EQ(codes(), codes_from(1, 10));
    grid.setCurrentCell(4, 1); // a click on a row moves there
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00005");
}

TEST_F(DbGridTest, ScrollEventsOfTheDataSetSeeOnlyTheUsersMoves) {
    int scrolls = 0;
    // The grid itself walks the data set to fill its window. Those steps must stay silent, or an
    // application's scroll handler would run for rows the user never went to.
    ds->AfterScroll = [&](data::DataSet&) { ++scrolls; };
    key(Qt::Key_Down);
    key(Qt::Key_End, Qt::ControlModifier);
    // One event for each key, although Ctrl+End passes over thousands of records and refills all
    // ten rows.
    EXPECT_EQ(scrolls, 2);
}

TEST_F(DbGridTest, ReadOnlyColumnAndReadOnlyGridRefuseEdits) {
    // The explicit columns replace those made from the fields. The last value in each makes the
    // column read-only, here for CODE and not for NAME.
    grid.SetColumns({{"CODE", "Code", 5, true}, {"NAME", "", 0, false}});
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Code");
    EXPECT_FALSE(grid.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
    grid.SetReadOnly(true);
    // This cell was editable just before, so the switch must also reach the cells that already
    // exist, not only those filled later.
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
}

// Three records against a window of ten rows, so the window is never full and the grid has to
// shrink to the data.
class SmallGridTest : public DbGridTest {
protected:
    SmallGridTest() : DbGridTest(3) {}
};

TEST_F(SmallGridTest, FewerRowsThanTheWindowAndInsertShowsTheNewRow) {
    EXPECT_EQ(codes(), codes_from(1, 3));
    key(Qt::Key_Down);
    key(Qt::Key_Insert);
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    EXPECT_EQ(codes(), (std::vector<std::string>{"00001", "", "00002", "00003"}));
    ds->FieldByName("CODE").SetAsString("00009");
    // The cell follows the field at once, before anything is posted.
    EXPECT_EQ(grid.CellText(1, 0), "00009");
    // Escape gives up the insert, and the blank row leaves the window together with the unsaved
    // code.
    key(Qt::Key_Escape);
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    EXPECT_EQ(codes(), codes_from(1, 3));
}

// The grid walks the data set to fill its window after every move; the walk must leave Eof
// and Bof as the move set them, or a loop to the end never ends.
TEST_F(SmallGridTest, LoopsToEofAndBofEndWithTheGridAttached) {
    // The plain pass comes first because the filter, once set, stays on for the rest of the test.
    for (bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "plain");
        if (filtered) {
            ds->OnFilterRecord = [](data::DataSet& d, bool& accept) {
                accept = d.FieldByName("CODE").AsString() != "00002";
            };
            ds->SetFiltered(true);
        }
        std::vector<std::string> seen;
        ds->First();
        // The guard turns an endless loop into a failed check: at most three steps are expected,
        // and 100 ends the loop when Eof is lost.
        for (int guard = 0; !ds->Eof() && guard < 100; ++guard) {
            seen.push_back(ds->FieldByName("CODE").AsString());
            ds->Next();
        }
        EXPECT_TRUE(ds->Eof());
        EXPECT_EQ(seen.size(), filtered ? 2u : 3u);
        // Running past the end leaves the last record current, which is where the walk backwards
        // starts.
        EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00003");
        int back = 0;
        for (int guard = 0; !ds->Bof() && guard < 100; ++guard, ++back)
            ds->Prior();
        // The step that finds no earlier record counts too. From 00003 the plain walk goes to
        // 00002, to 00001 and then to Bof, which makes 3; without 00002 it is 2.
        EXPECT_EQ(back, filtered ? 2 : 3);
        EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00001");
    }
}

TEST_F(SmallGridTest, PostsInsertsAndDeletesMadeElsewhereShowInTheWindow) {
    int after_post = 0;
    ds->AfterPost = [&](data::DataSet&) { ++after_post; };
    ds->Next();
    ds->Edit();
    ds->FieldByName("NAME").SetAsString("changed");
    EXPECT_EQ(grid.CellText(1, 1), "changed");
    ds->Post();
    // Redrawing after the post must not post again, so the handler runs exactly once.
    EXPECT_EQ(after_post, 1);
    EXPECT_EQ(grid.CellText(1, 1), "changed");
    EXPECT_EQ(grid.ActiveRow(), 1);
    ds->Append();
    ds->FieldByName("CODE").SetAsString("00004");
    ds->Post();
    EXPECT_EQ(codes(), codes_from(1, 4));
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00004");
    // The appended record follows the three others and becomes the current row, index 3.
    EXPECT_EQ(grid.ActiveRow(), 3);
    ds->First();
    ds->Delete();
    EXPECT_EQ(codes(), codes_from(2, 3));
    EXPECT_EQ(grid.ActiveRow(), 0);
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00002");
}

// All rows at once: every row of the data set is in the grid whatever its height, numbered
// from 1 in the data set's order, the vertical scroll bar reaches them, and the current record
// stays in view as the keys move it (and as rows come and go elsewhere).
class AllRowsGridTest : public DbGridTest {
protected:
    AllRowsGridTest() : DbGridTest(12) {
        grid.SetVisibleRows(0);
        grid.resize(400, 130); // room for a few rows only
        grid.SetAllRows(true);
        // Lets the new size and the scroll range settle, since the tests below check positions in
        // pixels.
        QCoreApplication::processEvents();
    }
    // The rectangle is relative to the viewport: a row scrolled off the top has a negative top,
    // one below the edge has a bottom beyond the height. A row cut off at the top does not count
    // as in view.
    bool row_in_view(int row) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 0));
        return cell.isValid() && cell.top() >= 0 && cell.bottom() <= grid.viewport()->height();
    }
    // Takes the number from the vertical header, not from a cell. Header sections count from 0, so
    // row 0 carries "1".
    std::string number_of(int row) { return grid.model()->headerData(row, Qt::Vertical).toString().toStdString(); }
};

TEST_F(AllRowsGridTest, EveryRowIsNumberedAndScrollsIntoView) {
    // Precondition for the rest: if all twelve rows fitted, there would be nothing to scroll and
    // the checks on the view would prove nothing.
    ASSERT_LT(grid.VisibleRows(), 12);
    EXPECT_EQ(codes(), codes_from(1, 12));
    EXPECT_EQ(number_of(0), "1");
    EXPECT_EQ(number_of(11), "12");
    ASSERT_NE(grid.verticalScrollBar(), nullptr);
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_GT(grid.verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(row_in_view(0));
    EXPECT_FALSE(row_in_view(11));

    // Ctrl+End: the last record is current, in view, still numbered 12.
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00012");
    EXPECT_EQ(grid.ActiveRow(), 11);
    // The cells still hold all twelve records; only the part in view has changed, unlike the
    // window of rows, which would be filled again.
    EXPECT_EQ(codes(), codes_from(1, 12));
    EXPECT_TRUE(row_in_view(11));
    EXPECT_FALSE(row_in_view(0));

    // The scroll bar shows the first rows again without moving the data set; a click on the
    // first row moves there.
    grid.verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(row_in_view(0));
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00012");
    grid.setCurrentCell(0, 0);
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00001");

    // A row added elsewhere joins the numbering; Up from the first stays there.
    ds->Append();
    ds->FieldByName("CODE").SetAsString("00013");
    ds->Post();
    EXPECT_EQ(codes(), codes_from(1, 13));
    EXPECT_EQ(grid.ActiveRow(), 12);
    // The view had been scrolled to the top, so the grid must bring the appended row into view
    // itself.
    EXPECT_TRUE(row_in_view(12));
    ds->First();
    key(Qt::Key_Up);
    EXPECT_EQ(grid.ActiveRow(), 0);
    EXPECT_EQ(codes(), codes_from(1, 13));

    // Off again: the window of the visible rows, no scroll bar.
    grid.SetAllRows(false);
    // The scroll bar is hidden by the layout, which needs the event loop to run before it is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.rowCount(), grid.VisibleRows());
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
}

// Uses only the scripted interface of the fixture; the data set, source and grid are local, with
// an integer field that can refuse text.
TEST_F(SmallGridTest, CellTextThatTheFieldRefusesIsReported) {
    // Gives up the smart pointer to keep the concrete type for add_row. The data set takes
    // ownership through the base class a few lines below.
    auto* rows =
        std::make_unique<data::MemoryRowSource>(std::vector<FieldDef>{{"QTY", FieldType::Integer, 4}})
            .release();
    rows->add_row({std::int64_t{5}});
    data::DataSet qty_set{std::unique_ptr<data::RowSource>(rows)};
    data::DataSource qty_source(&qty_set);
    qty_set.Open();
    DBGrid qty_grid;
    qty_grid.SetVisibleRows(3);
    qty_grid.SetDataSource(&qty_source);
    QCoreApplication::processEvents();
    // Changing the item's text directly takes the place of finishing a cell editor: the grid
    // passes the text to the field, which cannot turn "many" into an integer.
    qty_grid.item(0, 0)->setText("many");
    ASSERT_EQ(scripted.calls_of(CallKind::Error).size(), 1u);
    EXPECT_NE(scripted.calls_of(CallKind::Error)[0].text.find("QTY"), std::string::npos);
    // The cell goes back to the field's value, so refused text does not stay on screen as if it
    // had been stored.
    EXPECT_EQ(qty_grid.CellText(0, 0), "5");
    // The data set entered edit mode before the field refused the text, and the failure does not
    // cancel it.
    EXPECT_EQ(qty_set.State(), DataSetState::Edit);
    qty_grid.SetDataSource(nullptr);
}

// The same grid over a table file of 10,000 records.
class DbGridTableTest : public testsupport::DataDirTest {
protected:
    DbGridTableTest() : scoped(scripted) {
        auto t = xbase::DbfTable::create(dir.file("items.dbf"), {{"CODE", 'C', 5, 0}, {"NAME", 'C', 20, 0}});
        for (int i = 1; i <= 10000; ++i) {
            // Starts each record from blanks, so nothing of the previous record is carried into
            // the next.
            t->blank_buffer();
            t->set_text(0, code_of(i));
            t->set_text(1, "item " + std::to_string(i));
            t->append();
        }
    }
    // Each call makes a separate table object over the same file, so a second one reads the stored
    // records and not the first one's buffers.
    std::unique_ptr<data::Table> open_table() {
        auto table = std::make_unique<data::Table>();
        table->SetDatabaseName(dir.path());
        table->SetTableName("ITEMS");
        table->Open();
        return table;
    }
    ScriptedUi scripted;
    ScopedUi scoped;
};

TEST_F(DbGridTableTest, ScrollsATableAndPostsAnEditedCell) {
    auto table = open_table();
    data::DataSource source(table.get());
    DBGrid grid;
    grid.SetVisibleRows(8);
    grid.SetDataSource(&source);
    grid.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.CellText(0, 0), "00001");

    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(&grid, &end);
    // Eight rows this time: 10000 - 8 + 1 = 9993 is the first one shown.
    EXPECT_EQ(grid.CellText(0, 0), "09993");
    EXPECT_EQ(grid.CellText(7, 0), "10000");
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::sendEvent(&grid, &home);
    EXPECT_EQ(grid.CellText(0, 0), "00001");

    // Edit the second row's name in its cell editor, as typing does, and move on.
    grid.setCurrentCell(1, 1);
    grid.editItem(grid.item(1, 1));
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // With the old name selected, the typed text replaces "item 2" instead of being added to it.
    editor->selectAll();
    type_text(*editor, "renamed");
    press_key(*editor, vk::Return);
    QCoreApplication::processEvents(); // the delegate commits from the event loop
    // Return writes the text into the field and no further; the record waits in edit mode until
    // the move posts it.
    EXPECT_EQ(table->State(), DataSetState::Edit);
    EXPECT_EQ(grid.CellText(1, 1), "renamed");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &down); // moving on posts
    EXPECT_EQ(table->State(), DataSetState::Browse);
    // The grid lets go of the table before the table is destroyed. Destroying it before opening
    // the file again means the check below depends on the file alone.
    grid.SetDataSource(nullptr);
    table.reset();

    auto again = open_table();
    // A newly opened table stands on its first record, and the edited one is the second.
    again->Next();
    EXPECT_EQ(again->FieldByName("NAME").AsString(), "renamed");
}

// A grid over 30 orders: STATUS shown as a word, CASES calculated from O_CASES.
class DbGridFieldTextTest : public ::testing::Test {
protected:
    DbGridFieldTextTest() : scoped(scripted) {
        auto rows =
            std::make_unique<data::MemoryRowSource>(std::vector<FieldDef>{{"CODE", FieldType::String, 5},
                                                                          {"STATUS", FieldType::Integer, 1},
                                                                          {"O_CASES", FieldType::Boolean}});
        for (int i = 1; i <= 30; ++i)
            rows->add_row({code_of(i), std::int64_t(i % 3), i % 4 == 0});
        ds = std::make_unique<data::DataSet>(std::move(rows));
        // The calculated field is added before the data set opens and becomes the fourth column,
        // after the three stored fields.
        ds->AddCalculatedField(FieldDef{"CASES", FieldType::String, 5});
        // Sets the mark only when it applies and never clears it, so it relies on the data set to
        // blank calculated fields before each record. Otherwise the "C" of one order would show on
        // the next.
        ds->OnCalcFields = [](data::DataSet& d) {
            if (d.FieldByName("O_CASES").AsBoolean()) d.FieldByName("CASES").SetAsString("C");
        };
        source.SetDataSet(ds.get());
        ds->Open();
        // Records which kind of text was asked for. For display, 1 gives "PRINTED"; for editing
        // the stored "1" is returned, so an editor never starts from the word.
        ds->FieldByName("STATUS").OnGetText = [this](data::Field& f, std::string& out, bool display) {
            flags.push_back(display);
            static const char* const kWords[] = {"OPEN", "PRINTED", "CLOSED"};
            out = display ? kWords[f.AsInteger() % 3] : f.AsString();
        };
        grid.SetVisibleRows(8);
        grid.SetDataSource(&source);
        grid.resize(600, 400);
        grid.show();
        QCoreApplication::processEvents();
    }
    ~DbGridFieldTextTest() override { grid.SetDataSource(nullptr); }
    void key(int qt_key) {
        QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid, &press);
    }

    ScriptedUi scripted;
    ScopedUi scoped;
    std::vector<bool> flags;
    std::unique_ptr<data::DataSet> ds;
    data::DataSource source;
    DBGrid grid;
};

TEST_F(DbGridFieldTextTest, CellsShowDisplayTextsAlignedByTheField) {
    ASSERT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.CellText(0, 1), "PRINTED"); // order 1
    EXPECT_EQ(grid.CellText(1, 1), "CLOSED");
    EXPECT_EQ(grid.CellText(2, 1), "OPEN");
    EXPECT_TRUE(std::find(flags.begin(), flags.end(), false) == flags.end()); // display texts only
    // Alignment follows the type of the field, not the text shown: STATUS is an integer and stays
    // on the right even though its cells hold words.
    EXPECT_EQ(grid.item(0, 0)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(grid.item(0, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(grid.item(0, 3)->flags() & Qt::ItemIsEditable); // the calculated column
    EXPECT_TRUE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);

    // The grid's own text handler wins.
    grid.OnGetText = [](const data::Field& f) { return "<" + f.AsString() + ">"; };
    grid.RefreshRows();
    // The handler builds its text from AsString, which gives the stored 1, so the word from the
    // field's own handler does not appear.
    EXPECT_EQ(grid.CellText(0, 1), "<1>");
}

TEST_F(DbGridFieldTextTest, EveryRowShowsItsOwnCalculatedMarkWhileScrolling) {
    auto check_window = [&] {
        for (int r = 0; r < grid.rowCount(); ++r) {
            // Takes the order number from the row's own first cell, so each mark is compared with
            // the record shown beside it: "00008" gives 8, and 8 % 4 == 0 expects "C".
            const int n = std::stoi(grid.CellText(r, 0));
            EXPECT_EQ(grid.CellText(r, 3), n % 4 == 0 ? "C" : "") << "order " << n;
        }
    };
    // One key more than there are steps: the 30th Down finds no further record and must stay on
    // order 30. The way back ends with the same case at order 1.
    for (int i = 0; i < 30; ++i) {
        check_window();
        key(Qt::Key_Down);
    }
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), code_of(30));
    for (int i = 0; i < 30; ++i) {
        key(Qt::Key_Up);
        check_window();
    }
    // A change in edit shows at once in the calculated column.
    ds->First();
    ds->Edit();
    // Order 1 starts with O_CASES false, so the mark can only come from calculating the record
    // again while it is being edited, before any post.
    ds->FieldByName("O_CASES").SetAsBoolean(true);
    EXPECT_EQ(grid.CellText(grid.ActiveRow(), 3), "C");
}

TEST_F(DbGridFieldTextTest, CellEditorStartsFromTheEditTextAndWritesThroughSetText) {
    std::vector<std::string> set_texts;
    // Stands between the editor and the field: it notes the text and then stores it. The single
    // "2" expected below shows that one commit calls it once and that storing the text does not
    // call it again.
    ds->FieldByName("STATUS").OnSetText = [&](data::Field& f, std::string_view t) {
        set_texts.emplace_back(t);
        f.SetAsString(t);
    };
    grid.setCurrentCell(0, 1);
    grid.editItem(grid.item(0, 1));
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "1");
    editor->selectAll();
    type_text(*editor, "2");
    press_key(*editor, vk::Return);
    QCoreApplication::processEvents(); // the delegate commits from the event loop
    EXPECT_EQ(set_texts, std::vector<std::string>{"2"});
    EXPECT_EQ(ds->FieldByName("STATUS").AsInteger(), 2);
    // The stored 2 comes back through the field's display text as a word.
    EXPECT_EQ(grid.CellText(0, 1), "CLOSED");
}

TEST_F(DbGridFieldTextTest, PickListColumnEditsInAComboOfItsTexts) {
    std::vector<std::string> set_texts;
    ds->FieldByName("STATUS").OnSetText = [&](data::Field& f, std::string_view t) {
        set_texts.emplace_back(t);
        static const char* const kWords[] = {"OPEN", "PRINTED", "CLOSED"};
        for (int i = 0; i < 3; ++i)
            if (t == kWords[i]) return f.SetAsInteger(i);
        // Text that matches none of the words empties the field instead of keeping the old status.
        f.Clear();
    };
    DBGrid::Column status{"STATUS"};
    status.pick_list = {"OPEN", "PRINTED", "CLOSED"};
    grid.SetColumns({DBGrid::Column{"CODE"}, status});
    QCoreApplication::processEvents();
    grid.setCurrentCell(0, 1);
    grid.editItem(grid.item(0, 1));
    auto* combo = grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1).toStdString(), "PRINTED");
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText().toStdString(), "1"); // the field's edit text
    // Choosing the entry and pressing Return count as one edit: the handler receives "CLOSED" once
    // and stores its index, 2.
    combo->setCurrentIndex(2);
    ASSERT_NE(combo->lineEdit(), nullptr);
    press_key(*combo->lineEdit(), vk::Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(set_texts, std::vector<std::string>{"CLOSED"});
    EXPECT_EQ(ds->FieldByName("STATUS").AsInteger(), 2);
    // A column without a pick list keeps the masked edit.
    grid.setCurrentCell(0, 0);
    grid.editItem(grid.item(0, 0));
    // A closed cell editor is removed by a deferred delete, which processEvents does not carry out
    // here. Without this call the old combo box could still be found among the grid's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid.findChildren<QComboBox*>().size(), 0u);
    EXPECT_NE(grid.findChild<QLineEdit*>(), nullptr);
}

TEST_F(DbGridFieldTextTest, KeyPressHandlerSeesEachTypedCharacterOnceAndMayDropOrReplaceIt) {
    std::string seen;
    // The character is passed by reference, so the handler decides what goes on: 0 drops it,
    // another value replaces it.
    grid.OnKeyPress = [&](char& c) {
        seen += c;
        if (c == 'x') c = 0;
        if (c == 'a') c = 'A';
    };
    grid.setCurrentCell(0, 0);
    EXPECT_EQ(grid.SelectedIndex(), 0);
    type_text(grid, "x"); // dropped: no editor opens
    EXPECT_EQ(grid.findChild<MaskEdit*>(), nullptr);
    type_text(grid, "a"); // opens the editor, which receives the replacement
    auto* editor = grid.findChild<MaskEdit*>();
    ASSERT_NE(editor, nullptr);
    // Compares only the end of the text, so the check does not depend on what stood in front of
    // the typed character.
    EXPECT_TRUE(editor->text().endsWith("A")) << editor->text().toStdString();
    // Now the keys go to the open editor and still pass through the grid's handler: "x" is dropped
    // and "b" is added after the "A".
    type_text(*editor, "xb");
    EXPECT_TRUE(editor->text().endsWith("Ab")) << editor->text().toStdString();
    EXPECT_EQ(seen, "xaxb"); // the key that opened the editor was handled once
    // Keys without text still move the grid.
    press_key(*editor, vk::Escape);
    QCoreApplication::processEvents();
    key(Qt::Key_Down);
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), code_of(2));
    // Escape arrives as a character and is seen once; the Down key has no text and adds nothing.
    EXPECT_EQ(seen, "xaxb\x1b");
}

TEST_F(DbGridFieldTextTest, MaskedCellEditorAndAnEmptiedCellClearsTheField) {
    ds->FieldByName("CODE").SetEditMask("99999;1;_");
    grid.setCurrentCell(0, 0);
    grid.editItem(grid.item(0, 0));
    auto* editor = grid.findChild<MaskEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsMasked());
    // The five digits of the stored code fill the five places of the mask.
    EXPECT_EQ(editor->Text(), "00001");
    editor->selectAll();
    press_key(*editor, vk::Back);
    // Erasing the text leaves the mask's five blank places showing.
    EXPECT_EQ(editor->EditText(), "_____");
    press_key(*editor, vk::Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
    // Blank places count as no input: the field becomes null instead of storing underscores, and
    // no message is raised.
    EXPECT_TRUE(ds->FieldByName("CODE").IsNull());
}

TEST_F(DbGridFieldTextTest, FailingGetTextShowsTheStoredTextAndReportsOnceAfterTheGridIsRead) {
    // Fails for every row, so filling the window of eight rows raises the same error eight times.
    ds->FieldByName("STATUS").OnGetText = [](data::Field&, std::string&, bool) {
        throw data::ConversionError("STATUS: no such status");
    };
    grid.RefreshRows();
    // One failing text must not stop the rows from being read; the cell falls back to the stored
    // value.
    EXPECT_EQ(grid.CellText(0, 1), "1");
    EXPECT_EQ(grid.CellText(1, 1), "2");
    EXPECT_TRUE(scripted.calls().empty()); // no box while the rows are read
    QCoreApplication::processEvents();
    ASSERT_EQ(scripted.calls_of(CallKind::Error).size(), 1u); // one for the whole window
    EXPECT_EQ(scripted.calls_of(CallKind::Error)[0].text, "STATUS: no such status");
    // Painting uses the texts already in the cells, so it does not ask the field again and adds no
    // report.
    grid.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(scripted.calls_of(CallKind::Error).size(), 1u);
    key(Qt::Key_Down); // a data change may report again
    QCoreApplication::processEvents();
    EXPECT_EQ(scripted.calls_of(CallKind::Error).size(), 2u);
}

// ---- multiple selection ----

class MultiSelectGridTest : public DbGridTest {
protected:
    MultiSelectGridTest() { grid.SetMultiSelect(true); }
    // The codes of the selected rows, in selection order.
    std::vector<std::string> selected_codes() {
        std::vector<std::string> out;
        const data::Bookmark here = ds->GetBookmark();
        for (const data::Bookmark& b : grid.SelectedRows()) {
            ds->GotoBookmark(b);
            out.push_back(ds->FieldByName("CODE").AsString());
        }
        ds->GotoBookmark(here);
        return out;
    }
    // A selected row is recognised by the brush of its first cell, compared with the grid's own
    // palette so that no fixed colour is assumed.
    bool row_highlighted(int row) const {
        return grid.item(row, 0)->background() == grid.palette().highlight();
    }
};

TEST_F(MultiSelectGridTest, CtrlClicksSelectAndUnselectRowsInTheOrderPicked) {
    click_cell(grid, 3, 0, shift::Ctrl);
    click_cell(grid, 1, 1, shift::Ctrl);
    click_cell(grid, 5, 0, shift::Ctrl);
    EXPECT_EQ(selected_codes(), (std::vector<std::string>{"00004", "00002", "00006"}));
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00006"); // the click moved there
    EXPECT_TRUE(row_highlighted(1));
    EXPECT_FALSE(row_highlighted(2));

    click_cell(grid, 1, 0, shift::Ctrl); // again: unselected
    EXPECT_EQ(selected_codes(), (std::vector<std::string>{"00004", "00006"}));
    EXPECT_FALSE(row_highlighted(1));

    click_cell(grid, 7, 0); // a plain click clears the selection
    EXPECT_TRUE(grid.SelectedRows().empty());
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00008");
}

TEST_F(MultiSelectGridTest, ShiftClickSelectsFromTheAnchorInEitherDirection) {
    click_cell(grid, 2, 0);
    click_cell(grid, 5, 0, shift::Shift);
    EXPECT_EQ(selected_codes(), (std::vector<std::string>{"00003", "00004", "00005", "00006"}));
    // The anchor stays at 00003 after the first range; had it moved along with the click, this
    // range would start at 00006.
    click_cell(grid, 0, 0, shift::Shift); // replaces the range, walking backwards from the anchor
    EXPECT_EQ(selected_codes(), (std::vector<std::string>{"00003", "00002", "00001"}));
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00001");
}

TEST_F(MultiSelectGridTest, SelectionIsKeptByBookmarkWhileScrollingAndClearedOnClose) {
    click_cell(grid, 1, 0, shift::Ctrl);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_FALSE(row_highlighted(0)); // the window shows other rows now
    grid.SelectCurrentRow(true);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(row_highlighted(1));
    EXPECT_EQ(selected_codes(), (std::vector<std::string>{"00002", "10000"}));
    grid.ClearSelectedRows();
    EXPECT_TRUE(grid.SelectedRows().empty());
    // Leaves one row selected, so the empty list after reopening proves that closing the data set
    // cleared it.
    grid.SelectCurrentRow(true);
    ds->Close();
    ds->Open();
    EXPECT_TRUE(grid.SelectedRows().empty());
}

TEST_F(DbGridTest, WithoutMultipleSelectionModifiedClicksOnlyMove) {
    click_cell(grid, 4, 0, shift::Ctrl);
    EXPECT_TRUE(grid.SelectedRows().empty());
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "00005");
}

TEST_F(DbGridTest, BlankColumnsAndColumnAlignment) {
    DBGrid::Column code{"CODE"};
    code.alignment = data::Alignment::Right;
    // A column that names no field: its cells stay empty and ColumnField returns null, which code
    // going through the columns has to expect.
    DBGrid::Column blank{};
    blank.title = "Index";
    grid.SetColumns({code, blank});
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.CellText(0, 1), "");
    EXPECT_EQ(grid.ColumnField(1), nullptr);
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text().toStdString(), "Index");
    // CODE is a string and would stand on the left, so the column's alignment overrides the
    // field's, in the header as well as in the cells.
    EXPECT_TRUE(grid.item(0, 0)->textAlignment() & Qt::AlignRight);
    EXPECT_TRUE(grid.horizontalHeaderItem(0)->textAlignment() & Qt::AlignRight);
}

TEST_F(DbGridTest, ColumnsInPixelsWithTheirCellColour) {
    DBGrid::Column code{"CODE"};
    // A width in pixels is taken exactly as given, not worked out from the number of characters in
    // the field.
    code.pixel_width = 37;
    code.color = QColor(Qt::yellow);
    grid.SetColumns({code, DBGrid::Column{"NAME"}});
    EXPECT_EQ(grid.columnWidth(0), 37);
    EXPECT_EQ(grid.item(0, 0)->background().color(), QColor(Qt::yellow));
    // A column without a colour leaves the background of its cells unset.
    EXPECT_EQ(grid.item(0, 1)->background().style(), Qt::NoBrush); // the grid's own
    // A selected row keeps the highlight over the column's colour.
    grid.SetMultiSelect(true);
    grid.SelectCurrentRow(true);
    EXPECT_EQ(grid.item(grid.ActiveRow(), 0)->background(), grid.palette().highlight());
}

// The current record's row takes the grid's cursor-row colour; the others keep their own,
// and the colour follows the cursor.
TEST_F(DbGridFieldTextTest, ActiveRowColorPaintsOnlyTheCurrentRow) {
    const QColor tint(0xB9, 0xF8, 0xFF);
    grid.ActiveRowColor = tint;
    // Setting the colour does not repaint by itself here; filling the rows again applies it.
    grid.RefreshRows();
    const int active = grid.ActiveRow();
    for (int c = 0; c < grid.columnCount(); ++c)
        EXPECT_EQ(grid.item(active, c)->background().color(), tint);
    const int other = active == 0 ? 1 : 0;
    EXPECT_NE(grid.item(other, 0)->background().color(), tint);
    key(Qt::Key_Down);
    EXPECT_EQ(grid.item(grid.ActiveRow(), 0)->background().color(), tint);
    // The row that was left must be painted again too, or both lines would carry the tint after
    // the move.
    EXPECT_NE(grid.item(active, 0)->background().color(), tint);
}

} // namespace
} // namespace platform::ui
