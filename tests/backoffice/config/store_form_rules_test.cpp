// The store form's own controls: the set-up of its grids and lists, the drawing and in-place
// editors of the tender grids, the tax grid over the tax grid buffer, the field rules, the gift
// card host rules, the receivables types table, and the two item cost recalculations (walked
// on a real item table, read back and locked by another process).
#include "backoffice/config/store_form_rules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/config/store_customer_pages.h"
#include "backoffice/config/store_form.h"
#include "store_form_recalc.h"
#include "backoffice/config/store_message_option_pages.h"
#include "backoffice/config/store_tax_tender_pages.h"
#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// One item of the test item table; a negative ALT_COST leaves the field empty.
struct RulesTestItem {
    const char* code;
    double alt_cost;
    bool cases;
    // Units in a case. They divide the case cost when cases is set, and a count that rounds to 0
    // is taken as 1.
    double units;
    double freight;
    double o_cost;
    double cost;
    double landed;
};

// Fixture for the rules of the form. It prepares a store record with known values, can build real
// tables from their layouts, and reaches the form's parts through short accessors. Those accessors
// go through form, so open() has to come first.
class StoreRulesTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        bo::TStor_frm::SetCalledFromMenu(true);
        testsupport::make_dirs(data());
        testsupport::make_dirs(office());
        ctx.DataDir = data();
        ctx.winprog = data();
        ctx.current_directory = office();
        shared::TSysTag sys(office(), "SysTag.Dat");
        sys.writedata_directory(data());
        ASSERT_TRUE(sys.Post());
        shared::TStoreTag store(data(), "StoreTag.Dat");
        store.writestore_num(3);
        // The rate the item cost tests multiply by: an alternate cost of 8 becomes 10.
        store.writepurch_exchange_rate(1.25);
        for (int n = 0; n < 10; ++n)
            store.writetax_desc1(n, "TAX" + std::to_string(n + 1));
        ASSERT_TRUE(store.Post());
    }
    std::string data() const { return dir.file("data"); }
    std::string office() const { return dir.file("office"); }
    void build(const char* table) {
        // Copies the table's layout into the data directory and builds an empty table from it
        // there. A test that leaves this out has no such table, which the tests of the types table
        // make use of.
        const std::string name(table);
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + name + ".DEF",
                                            data() + "/" + name + ".DEF", true));
        shared::TablesmithOptions options;
        options.marker_directory = data();
        ASSERT_EQ(shared::build_table(name, data(), options).status, shared::BuildStatus::Built);
    }
    void write_items(const std::vector<RulesTestItem>& items) {
        build("PLU");
        // Rows are added in the order of the list. The test with a locked item depends on that
        // order, because it counts the rows handled before the locked one.
        platform::data::Table plu;
        plu.SetDatabaseName(data());
        plu.SetTableName("PLU");
        plu.Open();
        for (const RulesTestItem& i : items) {
            plu.Append();
            plu.FieldByName("CODE").SetAsString(i.code);
            plu.FieldByName("DESC").SetAsString(std::string("ITEM ") + i.code);
            // Skipping the assignment leaves the field empty, which is not the same as a cost of
            // 0.
            if (i.alt_cost >= 0) plu.FieldByName("ALT_COST").SetAsFloat(i.alt_cost);
            plu.FieldByName("O_CASES").SetAsBoolean(i.cases);
            plu.FieldByName("O_UNITS").SetAsFloat(i.units);
            plu.FieldByName("FREIGHT").SetAsFloat(i.freight);
            plu.FieldByName("O_COST").SetAsFloat(i.o_cost);
            plu.FieldByName("COST").SetAsFloat(i.cost);
            plu.FieldByName("LANDEDCOST").SetAsFloat(i.landed);
            plu.Post();
        }
        // Closed so that the form and the helper process open the table from the file.
        plu.Close();
    }
    // The costs as another program reads them: code -> "O_COST COST LANDEDCOST".
    std::map<std::string, std::string> costs_seen_elsewhere() {
        // The values are read by a separate process, so they count only once they have reached the
        // file and not just a buffer of this process.
        testsupport::ChildProcess reader;
        reader.start(testsupport::helper_path("PLU_COST_PROBE"), {data(), "read"});
        EXPECT_GT(reader.pid(), 0);
        std::map<std::string, std::string> out;
        for (;;) {
            const auto line = reader.read_line(10000);
            // Ends at the closing line or when no line arrives within the time limit, so a helper
            // that hangs cannot hold up the test forever.
            if (!line || *line == "END") break;
            std::istringstream in(*line);
            std::string code, rest;
            in >> code;
            // The blanks after the code are skipped first, so the rest begins with the first cost
            // and can be compared as one text.
            std::getline(in >> std::ws, rest);
            out[code] = rest;
        }
        EXPECT_EQ(reader.wait(), 0);
        return out;
    }
    bo::TStor_frm& open() {
        form = std::make_unique<bo::TStor_frm>(ctx, ui, clock, nullptr, nullptr, false, config_test::no_actual_cost_recalc());
        return *form;
    }
    bo::StoreFormRules& rules() { return *form->Rules; }
    bo::StoreGeneralPages& general() { return *form->GeneralPages; }
    bo::StoreCustomerPages& customer() { return *form->CustomerPages; }
    // Returns null when no control has that name and type, so a test that is not sure of one
    // checks it before use.
    template <class T> T* find(const char* name) { return form->findChild<T*>(QString::fromLatin1(name)); }
    // A typed character, as the keyboard delivers it.
    static void type(QWidget& w, const QString& text, int key = 0) {
        // Without a key code of its own the event gets that of the upper case letter, as Qt names
        // its letter keys, while the text keeps the case typed. For Enter and Escape the text is
        // empty and the key is passed in.
        QKeyEvent press(QEvent::KeyPress, key ? key : text.isEmpty() ? 0 : text.at(0).toUpper().unicode(),
                        Qt::NoModifier, text);
        QApplication::sendEvent(&w, &press);
    }
    void answer_cost_question(ModalResult answer) {
        // The answer has to be lined up before the button is clicked, as the dialog runs inside
        // the click. The lambda holds its own copy of the answer, since this function has returned
        // by then.
        ui.expect_dialog([answer](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Cost Recalculation");
            auto* question = d.findChild<QLabel*>(QStringLiteral("LabelQuestion"));
            // EXPECT with a test for null, because ASSERT leaves with a plain return and cannot be
            // used in a lambda that returns a value.
            EXPECT_NE(question, nullptr);
            if (question) {
                EXPECT_EQ(question->text().toStdString(), "Are you sure you want to recalculate item costing?");
            }
            return answer;
        });
    }

    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    // Declared last so that the form is destroyed before the context, user interface and clock it
    // was made with.
    std::unique_ptr<bo::TStor_frm> form;
};

TEST_F(StoreRulesTest, TheSetUpFollowsTheOptionalFeaturesFlagAndFillsTheLists) {
    // The run without the flag file has to come first, since the file written for the second run
    // stays in the directory.
    for (const bool beta : {false, true}) {
        SCOPED_TRACE(beta ? "with BETA.DAT" : "without");
        if (beta) testsupport::write_text_file(data() + "/BETA.DAT", "");
        auto& f = open();
        EXPECT_EQ(rules().OptionalFeatures(), beta);
        EXPECT_EQ(!find<QWidget>("ComboBox14")->isHidden(), beta);
        ASSERT_NE(rules().LabelOf(find<QWidget>("ComboBox14")), nullptr);
        EXPECT_EQ(!rules().LabelOf(find<QWidget>("ComboBox14"))->isHidden(), beta);
        EXPECT_EQ(!find<QWidget>("EditGrp13E3")->isHidden(), beta);
        auto* offline = find<QComboBox>("ComboBox7");
        // The count is checked with an ASSERT before item 4, the last of five, is read.
        ASSERT_EQ(offline->count(), 5);
        EXPECT_EQ(offline->itemText(4).toStdString(), "YES - REAL TIME UPDATING (PLU STORE & FORWARD)");
        EXPECT_EQ(general().PageControl2->currentIndex(), 0);
        EXPECT_TRUE(customer().PageControlGiftC->tabBar()->isHidden());
        for (const char* name : {"EditGiftC3", "EditGiftC4", "EditGiftC5", "EditGiftC6"})
            EXPECT_EQ(find<QLineEdit>(name)->text(), QString()) << name;
        EXPECT_FALSE(find<QWidget>("Button1")->isHidden());
        const int widths[] = {20, 45, 90, 60, 53};
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(general().StringGrid9->columnWidth(c), widths[c]);
        // Cells takes the column first and then the row. Row 11 shows 12, so the numbers in column
        // 0 run one ahead of the row index.
        EXPECT_EQ(general().StringGrid8->Cells(0, 11), "12");
        EXPECT_FALSE(f.AnyChanged());
        // open() builds the new form before it drops the old one, so the first is ended here and
        // the two do not exist side by side.
        form.reset();
    }
}

TEST_F(StoreRulesTest, ATaxCodeOverrideBoxKeepsOnlyOneToTenAndTheFocus) {
    auto& f = open();
    // The focus is part of what is checked, so the form has to be on show and active.
    f.show();
    f.activateWindow();
    auto* box = find<QLineEdit>("edTaxCodeOverride3");
    ASSERT_NE(box, nullptr);
    struct Case {
        const char* typed;
        const char* kept;
    };
    // 0 and 11 lie just outside the range and 1 and 10 are its ends. A refused text leaves the box
    // empty; the value before it does not come back.
    for (const Case& c : {Case{"0", ""}, Case{"11", ""}, Case{"a", ""}, Case{"10", "10"}, Case{"1", "1"}}) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case, so the mark found below was set by this text and not by the one
        // before.
        f.SetChanged(bo::StoreRecord::Store, false);
        // The focus is put elsewhere first. Finding it in the box afterwards then shows that the
        // rule brought it back.
        find<QLineEdit>("edTaxCodeOverride1")->setFocus();
        box->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text().toStdString(), c.kept);
        EXPECT_TRUE(f.Changed(bo::StoreRecord::Store)) << "set in every case";
        if (std::string(c.kept).empty()) {
            EXPECT_EQ(f.focusWidget(), box);
        }
    }
}

TEST_F(StoreRulesTest, AMemoKeepsItsLineLimitAndTheCaret) {
    open();
    struct Case {
        const char* memo;
        int limit;
    };
    for (const Case& c : {Case{"Memo2", 3}, Case{"Memo1", 6}, Case{"MemoGrp7M1", 4}, Case{"MemoGrp15M1", 3}}) {
        SCOPED_TRACE(c.memo);
        auto* memo = find<QPlainTextEdit>(c.memo);
        ASSERT_NE(memo, nullptr);
        QString text;
        // Fills the memo to its limit with numbered lines, "0", "1", "2" for a limit of 3, so that
        // it is visible which line was dropped.
        for (int n = 0; n < c.limit; ++n)
            text += (n ? "\n" : "") + QString::number(n);
        memo->setPlainText(text);
        ASSERT_EQ(memo->document()->blockCount(), c.limit);
        // A new line typed after the first line: the last line goes, the caret stays.
        QTextCursor at = memo->textCursor();
        // Position 1 is the end of the first line, "0". The break and the X are two characters, so
        // the caret should then stand at 3, and trimming the last line must not move it.
        at.setPosition(1);
        memo->setTextCursor(at);
        memo->insertPlainText(QStringLiteral("\nX"));
        EXPECT_EQ(memo->document()->blockCount(), c.limit);
        EXPECT_EQ(memo->textCursor().position(), 3);
        EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("0\nX\n1")));
        EXPECT_FALSE(memo->toPlainText().endsWith(QString::number(c.limit - 1)));
        // Typing at the end of a full memo: the caret moves to the end of the shorter text.
        at.movePosition(QTextCursor::End);
        memo->setTextCursor(at);
        // This time the new line is itself the one over the limit. The caret was behind it and has
        // to come back to the end of what is left.
        memo->insertPlainText(QStringLiteral("\nY"));
        EXPECT_EQ(memo->document()->blockCount(), c.limit);
        EXPECT_EQ(memo->textCursor().position(), memo->toPlainText().size());
    }
}

TEST_F(StoreRulesTest, TheTenderGridsDrawTheirNumberColumnsRightAligned) {
    open();
    auto& grid = *general().StringGrid8;
    struct Case {
        int col;
        const char* cell;
        const char* drawn;
    };
    // Column 8 is an amount with two decimals, padded to 12 characters. Columns 2 and 9 hold whole
    // numbers, so "2.5" is drawn as 0 and not as 2, and a text that is no number counts as 0 in
    // all three. Column 0 is drawn as it stands.
    for (const Case& c : {Case{8, "1234.5", "     1234.50"}, Case{8, "x", "        0.00"}, Case{2, "x", "0"},
                          Case{2, "7", "7"}, Case{9, "2", "2"}, Case{9, "2.5", "0"}, Case{0, "4", "4"}}) {
        SCOPED_TRACE(std::to_string(c.col) + " " + c.cell);
        grid.SetCells(c.col, 3, c.cell);
        const auto drawn = rules().StringGrid8DrawCell(c.col, 3);
        // The routine returns an empty result for a column it leaves to the grid, so the result is
        // checked before it is used.
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, c.drawn);
        EXPECT_EQ(drawn->align, Qt::AlignRight);
    }
    for (int col : {1, 3, 4, 5, 6, 7})
        EXPECT_FALSE(rules().StringGrid8DrawCell(col, 3)) << "drawn by the grid: " << col;
    auto& auth = *general().StringGrid9;
    auth.SetCells(3, 2, "25");
    auth.SetCells(4, 2, "x");
    // The same kind of formatting with a width of 8. The title row is left out of it, otherwise
    // its words would be drawn as zeros.
    EXPECT_EQ(rules().StringGrid9DrawCell(3, 2)->text, "   25.00");
    EXPECT_EQ(rules().StringGrid9DrawCell(4, 2)->text, "0");
    EXPECT_EQ(rules().StringGrid9DrawCell(3, 0)->text, "Flr Lmt") << "the title row as its text";
    EXPECT_FALSE(rules().StringGrid9DrawCell(2, 2));
    // The grids paint through the form's drawing.
    EXPECT_NE(dynamic_cast<QStyledItemDelegate*>(grid.itemDelegate()), nullptr);
    // Grabbing the grid renders it, so the delegate's painting really runs. Only the fact that a
    // picture came out is checked, not its contents.
    const QImage painted = grid.grab().toImage();
    EXPECT_FALSE(painted.isNull());
}

TEST_F(StoreRulesTest, TheTenderGridEditorsStoreOnEnterOnly) {
    auto& f = open();
    auto& grid = *general().StringGrid8;
    grid.SetCells(3, 4, "1");
    // Preparing the cell may have marked the store record, so the mark is cleared before the edits
    // whose marks are checked.
    f.SetChanged(bo::StoreRecord::Store, false);
    grid.Select(3, 4);
    type(grid, QString(), Qt::Key_Return);
    ASSERT_FALSE(rules().ComboBox19b->isHidden()) << "Enter on OPEN opens its list";
    // Column 3 has a list of its own, ComboBox19b; ComboBox19 serves columns 4 to 7. Opening the
    // wrong one would offer the wrong choices.
    EXPECT_TRUE(rules().ComboBox19->isHidden());
    EXPECT_EQ(rules().ComboBox19b->currentText(), QStringLiteral("1"));
    // Escape: nothing stored.
    rules().ComboBox19b->setCurrentIndex(3);
    type(*rules().ComboBox19b, QString(), Qt::Key_Escape);
    EXPECT_TRUE(rules().ComboBox19b->isHidden());
    EXPECT_EQ(grid.Cells(3, 4), "1");
    EXPECT_FALSE(f.Changed(bo::StoreRecord::Store));
    // Enter: its text and the store flag.
    type(grid, QString(), Qt::Key_Return);
    // Item 3 is the text "2", so the cell receives the item's text and not its index.
    rules().ComboBox19b->setCurrentIndex(3);
    type(*rules().ComboBox19b, QString(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(3, 4), "2");
    EXPECT_TRUE(f.Changed(bo::StoreRecord::Store));
    EXPECT_TRUE(rules().ComboBox19b->isHidden());
    // Left by other means: the text goes in, the flag does not.
    f.SetChanged(bo::StoreRecord::Store, false);
    type(grid, QString(), Qt::Key_Return);
    rules().ComboBox19b->setCurrentIndex(1);
    // The exit routine is called directly, in place of moving the focus away. For this list
    // leaving stores the text but does not mark the record, unlike Edit13 below, where leaving
    // drops it.
    rules().ComboBox19Exit(*rules().ComboBox19b);
    EXPECT_EQ(grid.Cells(3, 4), "Yes");
    EXPECT_FALSE(f.Changed(bo::StoreRecord::Store));
    EXPECT_TRUE(rules().ComboBox19b->isHidden());
    // Columns 4 to 7 the yes/no list; the text columns the editor.
    grid.Select(5, 4);
    type(grid, QString(), Qt::Key_Return);
    EXPECT_FALSE(rules().ComboBox19->isHidden());
    type(*rules().ComboBox19, QString(), Qt::Key_Escape);
    grid.SetCells(8, 4, "10");
    f.SetChanged(bo::StoreRecord::Store, false);
    grid.Select(8, 4);
    type(grid, QString(), Qt::Key_Return);
    ASSERT_FALSE(rules().Edit13->isHidden());
    EXPECT_EQ(rules().Edit13->Text(), "10");
    // Set and left, set and escaped, then set and confirmed: the same text is used three times, so
    // only the way the editor is closed decides what the cell holds.
    rules().Edit13->SetText("99.5");
    rules().Edit13Exit();
    EXPECT_EQ(grid.Cells(8, 4), "10") << "leaving drops the text";
    EXPECT_FALSE(f.Changed(bo::StoreRecord::Store));
    type(grid, QString(), Qt::Key_Return);
    rules().Edit13->SetText("99.5");
    type(*rules().Edit13, QString(), Qt::Key_Escape);
    EXPECT_EQ(grid.Cells(8, 4), "10");
    type(grid, QString(), Qt::Key_Return);
    rules().Edit13->SetText("99.5");
    type(*rules().Edit13, QString(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(8, 4), "99.5");
    EXPECT_TRUE(f.Changed(bo::StoreRecord::Store));
    // Column 0: no editor.
    grid.Select(0, 4);
    // Column 0 carries the row number, so Enter there must open none of the three editors.
    type(grid, QString(), Qt::Key_Return);
    EXPECT_TRUE(rules().Edit13->isHidden());
    EXPECT_TRUE(rules().ComboBox19->isHidden());
    EXPECT_TRUE(rules().ComboBox19b->isHidden());
}

TEST_F(StoreRulesTest, TheAuthorizationGridEditorsStoreOnEnterOnly) {
    auto& f = open();
    auto& grid = *general().StringGrid9;
    grid.SetCells(2, 3, "MANUAL");
    f.SetChanged(bo::StoreRecord::Store, false);
    grid.Select(2, 3);
    type(grid, QString(), Qt::Key_Return);
    ASSERT_FALSE(rules().ComboBox4->isHidden());
    EXPECT_EQ(rules().ComboBox4->currentText(), QStringLiteral("MANUAL"));
    rules().ComboBox4->setCurrentIndex(3);
    // Leaving this list drops the choice, whereas the lists of the tender grid store it. The two
    // exit routines cannot be swapped for each other.
    rules().ComboBox4Exit();
    EXPECT_EQ(grid.Cells(2, 3), "MANUAL") << "leaving the list drops it here";
    type(grid, QString(), Qt::Key_Return);
    rules().ComboBox4->setCurrentIndex(3);
    type(*rules().ComboBox4, QString(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(2, 3), "AUTH ONLY");
    EXPECT_TRUE(f.Changed(bo::StoreRecord::Store));
    grid.Select(3, 3);
    // The test does not set this cell, so its text is read from the grid and later compared with
    // itself.
    const std::string floor_limit = grid.Cells(3, 3);
    type(grid, QString(), Qt::Key_Return);
    ASSERT_FALSE(rules().Edit14->isHidden());
    EXPECT_EQ(rules().Edit14->Text(), floor_limit);
    rules().Edit14->SetText("50");
    type(*rules().Edit14, QString(), Qt::Key_Escape);
    EXPECT_EQ(grid.Cells(3, 3), floor_limit);
    type(grid, QString(), Qt::Key_Return);
    rules().Edit14->SetText("60");
    rules().Edit14Exit();
    EXPECT_EQ(grid.Cells(3, 3), floor_limit) << "leaving drops the text";
    EXPECT_TRUE(rules().Edit14->isHidden());
    type(grid, QString(), Qt::Key_Return);
    rules().Edit14->SetText("50");
    type(*rules().Edit14, QString(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(3, 3), "50");
    // Column 1 has no editor: neither the list of column 2 nor the text box of column 3 may open.
    grid.Select(1, 3);
    type(grid, QString(), Qt::Key_Return);
    EXPECT_TRUE(rules().Edit14->isHidden());
    EXPECT_TRUE(rules().ComboBox4->isHidden());
}

TEST(StoreRulesParse, ParseTrueFalseComparesLeadingPartsWithoutCase) {
    struct Case {
        const char* text;
        int def;
        int expected;
    };
    // A text counts when it is the beginning of "true" or "false" in any case, so "tr" gives 1 and
    // "FAL" gives 0. An empty text, "x", or one longer than the word, as "truest", returns the
    // default. The defaults for matching texts are the opposite of the result, so a fallback would
    // be noticed.
    for (const Case& c : {Case{"", 7, 7}, Case{"f", 1, 0}, Case{"FAL", 1, 0}, Case{"false", 1, 0}, Case{"t", 0, 1},
                          Case{"TRUE", 0, 1}, Case{"tr", 0, 1}, Case{"x", 0, 0}, Case{"x", 5, 5},
                          Case{"truest", 3, 3}, Case{"falsehood", 4, 4}})
        EXPECT_EQ(bo::ParseTrueFalse(c.text, c.def), c.expected) << c.text;
}

TEST(StoreRulesParse, TheDigitFiltersDropPrintableCharactersOnly) {
    struct Case {
        char key;
        bool digits_pass, double_pass;
    };
    // The filters get the key by reference and set it to 0 to drop it. Backspace and Enter have to
    // pass or the boxes could not be edited, and the minus sign is refused even where a decimal
    // point is allowed.
    for (const Case& c : {Case{'5', true, true}, Case{'.', false, true}, Case{'a', false, false},
                          Case{'-', false, false}, Case{'\b', true, true}, Case{'\r', true, true}}) {
        char k = c.key;
        bo::Edit_NumOnlyKeyPress(k);
        EXPECT_EQ(k != 0, c.digits_pass) << int(c.key);
        k = c.key;
        // Edit141 has a routine of its own that must agree with the digit filter on each of these
        // keys.
        bo::Edit141KeyPress(k);
        EXPECT_EQ(k != 0, c.digits_pass) << int(c.key);
        k = c.key;
        bo::Edit_DoubleOnlyKeyPress(k);
        EXPECT_EQ(k != 0, c.double_pass) << int(c.key);
    }
}

TEST_F(StoreRulesTest, TheTaxGridEditsTheBufferOfTheActiveTaxCode) {
    auto& f = open();
    auto& grid = *general().DrawGrid1;
    // The buffer counts from 0 in both places: tax code 2 is index 1, and grid row 1 is entry 0.
    // These two values are used only after the tab is switched.
    f.TaxGrid[1][0].rate = "9.000";
    f.TaxGrid[1][0].retro = true;
    f.SetChanged(bo::StoreRecord::Store, false);
    // Typing into the cell's editor stores each change at once.
    auto edit_cell = [&](int col, int row, const QString& typed) {
        auto* delegate = grid.itemDelegate();
        QStyleOptionViewItem option;
        // The editor is asked for directly, without a click into the grid, and is owned by the
        // pointer, so it is gone when the lambda returns. Whatever is found in the buffer was
        // therefore stored while typing.
        std::unique_ptr<QWidget> editor(delegate->createEditor(grid.viewport(), option, grid.model()->index(row, col)));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        EXPECT_NE(line, nullptr);
        if (!line) return std::string();
        const std::string shown = line->text().toStdString();
        // With the whole text selected the first character replaces it; otherwise "7" would be
        // added to the old rate.
        line->selectAll();
        for (const QChar ch : typed)
            type(*line, QString(ch));
        return shown;
    };
    EXPECT_EQ(edit_cell(5, 2, QStringLiteral("tr")), "False");
    EXPECT_TRUE(f.TaxGrid[0][1].retro);
    EXPECT_EQ(rules().DrawGrid1DrawCell(5, 2).text, "True");
    EXPECT_TRUE(f.Changed(bo::StoreRecord::Store));
    // The cell held True before. A text that fits neither word is taken as False here and does not
    // keep the earlier value.
    edit_cell(5, 2, QStringLiteral("x"));
    EXPECT_FALSE(f.TaxGrid[0][1].retro);
    // A rate is kept with three decimals and a minimum with two, so "7" becomes "7.000" and "0.5"
    // becomes "0.50".
    edit_cell(1, 1, QStringLiteral("7"));
    EXPECT_EQ(f.TaxGrid[0][0].rate, "7.000");
    edit_cell(3, 1, QStringLiteral("0.5"));
    EXPECT_EQ(f.TaxGrid[0][0].minimum, "0.50");
    // An unchanged number is not stored again.
    f.SetChanged(bo::StoreRecord::Store, false);
    // "7.0" is the same number as the stored "7.000", so neither the text nor the mark on the
    // record may change.
    rules().DrawGrid1SetEditText(1, 1, "7.0");
    EXPECT_EQ(f.TaxGrid[0][0].rate, "7.000");
    EXPECT_FALSE(f.Changed(bo::StoreRecord::Store));
    EXPECT_EQ(rules().DrawGrid1GetEditText(1, 1), "7.000");
    EXPECT_EQ(rules().DrawGrid1DrawCell(1, 1).align, Qt::AlignRight);
    EXPECT_EQ(rules().DrawGrid1DrawCell(5, 1).align, Qt::AlignLeft);
    EXPECT_EQ(rules().DrawGrid1DrawCell(2, 0).text, "Shift");
    // Tax code 2 in the same rows.
    general().PageControl2->setCurrentIndex(1);
    // The grid has one set of rows for all the codes. The active tab picks the part of the buffer,
    // so the same cell now shows the rate set for code 2 at the start.
    EXPECT_EQ(rules().DrawGrid1DrawCell(1, 1).text, "9.000");
    EXPECT_EQ(rules().DrawGrid1DrawCell(5, 1).text, "True");
    EXPECT_EQ(grid.item(1, 1)->text(), QStringLiteral("9.000"));
    // A tab whose code is outside 1 to 10 shows and stores nothing.
    general().PageControl2->currentWidget()->setProperty("Tag", 11);
    EXPECT_EQ(rules().DrawGrid1DrawCell(1, 1).text, "");
    EXPECT_EQ(rules().DrawGrid1GetEditText(1, 1), "");
    rules().DrawGrid1SetEditText(1, 1, "3");
    // The buffer is searched for all the codes, because a store with a code out of range could
    // have landed in any of them.
    for (const auto& code : f.TaxGrid)
        for (const auto& cell : code)
            EXPECT_NE(cell.rate, "3.000");
    EXPECT_FALSE(f.Changed(bo::StoreRecord::Store));
}

TEST_F(StoreRulesTest, TheGiftCardHostSetsTheFilterCaptionsAndTab) {
    open();
    auto& c = customer();
    auto* ip = c.EditGiftC3;
    c.ComboBoxGiftC1->setCurrentIndex(bo::kGiftCardHostEigen);
    // The box is emptied before each host, so the text found afterwards consists of the characters
    // this host's filter let through.
    ip->clear();
    type(*ip, QStringLiteral("a"));
    type(*ip, QStringLiteral("1"));
    EXPECT_EQ(ip->text(), QStringLiteral("a1")) << "Eigen takes any character";
    EXPECT_EQ(c.LabelGiftC5->text(), QStringLiteral("Terminal ID"));
    EXPECT_EQ(c.LabelGiftC6->text(), QStringLiteral("Eigen ID"));
    EXPECT_EQ(c.PageControlGiftC->currentIndex(), 0);
    EXPECT_FALSE(c.ComboBoxGiftC2->isHidden());
    c.ComboBoxGiftC1->setCurrentIndex(bo::kGiftCardHostGivex);
    ip->clear();
    type(*ip, QStringLiteral("a"));
    type(*ip, QStringLiteral("1"));
    type(*ip, QStringLiteral("."));
    EXPECT_EQ(ip->text(), QStringLiteral("1.")) << "Givex refuses letters";
    EXPECT_EQ(c.LabelGiftC5->text(), QStringLiteral("User ID"));
    EXPECT_EQ(c.LabelGiftC6->text(), QStringLiteral("PIN"));
    // Protocol None: the host decides the tab in the end.
    c.ComboBoxGiftC2->setCurrentIndex(1);
    // The protocol goes to 1 first, so that 0 is a real change and the rule for it runs. The
    // protocol alone does not settle the tab; the host has the last word.
    c.ComboBoxGiftC2->setCurrentIndex(0);
    EXPECT_EQ(c.PageControlGiftC->currentIndex(), 0) << "Givex still shows TCP/IP";
    c.ComboBoxGiftC1->setCurrentIndex(4); // Orvanta
    EXPECT_EQ(c.PageControlGiftC->currentIndex(), 1);
    // For this host the protocol list is hidden while the box for the days stays. With host 0,
    // below, both are hidden.
    EXPECT_TRUE(c.ComboBoxGiftC2->isHidden());
    EXPECT_FALSE(c.edGcDaysBecomeEffective->isHidden());
    c.ComboBoxGiftC1->setCurrentIndex(0); // None
    EXPECT_TRUE(c.edGcDaysBecomeEffective->isHidden());
    EXPECT_TRUE(c.ComboBoxGiftC2->isHidden());
    EXPECT_EQ(c.PageControlGiftC->currentIndex(), 1);
    c.ComboBoxGiftC1->setCurrentIndex(3); // Mercury PrePaid
    EXPECT_FALSE(c.ComboBoxGiftC2->isHidden());
    // The protocol list is back for this host, but the protocol is still 0, so the second tab
    // stays in front.
    EXPECT_EQ(c.PageControlGiftC->currentIndex(), 1);
    // The port box always filters.
    c.EditGiftC4->clear();
    type(*c.EditGiftC4, QStringLiteral("p"));
    EXPECT_EQ(c.EditGiftC4->text(), QString());
}

TEST_F(StoreRulesTest, MirroredBoxesExclusiveBoxesAndTheShowingRules) {
    auto& f = open();
    auto& c = customer();
    int other_ran = 0;
    // Counts how often the twin's own signal is sent. It must stay at 0 while the tick is copied
    // over, or the two boxes would keep answering each other.
    QObject::connect(c.CheckBoxGrp17C1, &QCheckBox::toggled, [&] { ++other_ran; });
    c.CheckBox35->click();
    EXPECT_TRUE(c.CheckBoxGrp17C1->isChecked());
    EXPECT_EQ(other_ran, 0) << "the other box's handler does not run";
    EXPECT_TRUE(f.Changed(bo::StoreRecord::Store));
    // On-hand validation: the box not clicked is cleared.
    c.GroupBox30CheckBox2->click();
    // Both boxes are clicked in turn. The one clicked last keeps its tick, so at most one of the
    // two is on afterwards.
    c.GroupBox30CheckBox1->click();
    EXPECT_TRUE(c.GroupBox30CheckBox1->isChecked());
    EXPECT_FALSE(c.GroupBox30CheckBox2->isChecked());
    c.GroupBox30CheckBox2->click();
    EXPECT_FALSE(c.GroupBox30CheckBox1->isChecked());
    // The actual cost definition.
    auto* definition = find<QComboBox>("cmbxActualCostDefinition");
    auto* percent = find<QWidget>("edGlobalActualCostDiscPerc");
    QWidget* group = f.MessagePages->gbxActualCostUpdate;
    struct Case {
        int item;
        bool percent_shown, group_shown;
    };
    // The order makes each step a real change of the list. Item 1 shows the percentage and the
    // update group, item 2 the group alone, and item 0 or no selection hides both.
    for (const Case& k : {Case{2, false, true}, Case{0, false, false}, Case{1, true, true}, Case{-1, false, false}}) {
        SCOPED_TRACE(k.item);
        definition->setCurrentIndex(k.item);
        EXPECT_EQ(!percent->isHidden(), k.percent_shown);
        // The label has to go with its box, or a caption without a control would be left on the
        // page.
        EXPECT_EQ(!rules().LabelOf(percent)->isHidden(), k.percent_shown);
        EXPECT_EQ(!group->isHidden(), k.group_shown);
    }
    // Serialized inventory enables its synchronisation method.
    auto* serial = find<QCheckBox>("CheckBox31");
    serial->setChecked(true);
    EXPECT_TRUE(find<QWidget>("cmbxSnSyncMethod")->isEnabled());
    serial->setChecked(false);
    EXPECT_FALSE(find<QWidget>("cmbxSnSyncMethod")->isEnabled());
    // The conditional minimum must be a number.
    auto* minimum = find<QLineEdit>("editConditionalTransactionMinimum");
    // The whole text must be a number: "3x" falls back to "0.00" although it starts with one. An
    // empty text does the same, while a negative number is kept as typed.
    for (const auto& [typed, kept] : std::vector<std::pair<QString, QString>>{
             {"12.5", "12.5"}, {"abc", "0.00"}, {"", "0.00"}, {"3x", "0.00"}, {"-2", "-2"}}) {
        minimum->setText(typed);
        EXPECT_EQ(minimum->text(), kept) << typed.toStdString();
    }
}

TEST_F(StoreRulesTest, TheReceivablesChoiceOpensTheTypesTableAndTheGridEditsItDirectly) {
    // The table is built and given one row before the form opens it, so this test does not go
    // through the building of a missing table.
    build("ARTYPES");
    {
        platform::data::Table types;
        types.SetDatabaseName(data());
        types.SetTableName("ARTYPES");
        types.Open();
        types.Append();
        types.FieldByName("TYPECODE").SetAsInteger(1);
        types.FieldByName("NAME").SetAsString("INVOICE");
        types.FieldByName("AR_TYPE").SetAsInteger(1);
        types.FieldByName("ENTRY_TYPE").SetAsInteger(0);
        types.Post();
    }
    auto& f = open();
    auto& c = customer();
    // "No" is chosen first so that index 1 is a change that opens the table, and so that the
    // hidden panel can be seen before it is shown.
    c.ComboBoxGrp10E1->setCurrentIndex(0);
    EXPECT_TRUE(c.ReceivablesPanel->isHidden());
    f.SetChanged(bo::StoreRecord::Application, false);
    c.ComboBoxGrp10E1->setCurrentIndex(1);
    EXPECT_FALSE(c.ReceivablesPanel->isHidden());
    EXPECT_TRUE(f.Changed(bo::StoreRecord::Application));
    ASSERT_TRUE(f.ArTypes().Active()) << ui.transcript();
    auto& grid = *rules().DBGrid1;
    ASSERT_FALSE(f.ArTypes().IsEmpty()) << ui.transcript();
    // ASSERTs, since the cells of row 0 are read next and the routines below act on the current
    // row of the table.
    ASSERT_GE(grid.rowCount(), 1) << ui.transcript();
    EXPECT_EQ(grid.horizontalHeaderItem(3)->text(), QStringLiteral("Credit/ Debit"));
    EXPECT_EQ(grid.CellText(0, 3), "Credit");
    EXPECT_EQ(grid.CellText(0, 4), "Normal");
    f.SetChanged(bo::StoreRecord::Store, false);
    f.SetChanged(bo::StoreRecord::Application, false);
    // Qt's setCurrentCell takes the row first and then the column, the other way round from Cells
    // in the string grids. Column 3 is AR_TYPE, where 1 reads Credit and 0 reads Debit.
    grid.setCurrentCell(0, 3);
    char key = 'd';
    // The letter picks the value in either case, and the key is set to 0 so that the grid does not
    // also start an edit with it.
    rules().DBGrid1KeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(f.ArTypes().FieldByName("AR_TYPE").AsInteger(), 0);
    EXPECT_EQ(grid.CellText(0, 3), "Debit");
    key = 'q';
    rules().DBGrid1KeyPress(key);
    EXPECT_EQ(key, 0) << "another letter is swallowed";
    EXPECT_EQ(f.ArTypes().FieldByName("AR_TYPE").AsInteger(), 0);
    key = '\r';
    rules().DBGrid1KeyPress(key);
    EXPECT_EQ(key, '\r') << "Enter passes";
    // A double click switches to the other value, from Debit back to Credit.
    rules().DBGrid1DblClick();
    EXPECT_EQ(f.ArTypes().FieldByName("AR_TYPE").AsInteger(), 1);
    grid.setCurrentCell(0, 4);
    key = 'R';
    rules().DBGrid1KeyPress(key);
    EXPECT_EQ(grid.CellText(0, 4), "Receipt");
    // The space bar switches the value too: Receipt goes back to Normal, which is 0.
    key = ' ';
    rules().DBGrid1KeyPress(key);
    EXPECT_EQ(f.ArTypes().FieldByName("ENTRY_TYPE").AsInteger(), 0);
    grid.setCurrentCell(0, 1);
    key = 'z';
    rules().DBGrid1KeyPress(key);
    EXPECT_EQ(key, 'z') << "other columns keep their keys";
    // The edits go straight into the table, so there is nothing left for the form's save to write,
    // and cancelling the form would not take them back.
    EXPECT_FALSE(f.AnyChanged()) << "the grid's edits set no flag";
    // Written to the file: another open of the table reads the values.
    platform::data::Table again;
    again.SetDatabaseName(data());
    again.SetTableName("ARTYPES");
    // Opened a second time and read-only, so the values come from the table file and not from the
    // form's own record buffer.
    again.SetReadOnly(true);
    again.Open();
    again.First();
    EXPECT_EQ(again.FieldByName("AR_TYPE").AsInteger(), 1);
    EXPECT_EQ(again.FieldByName("ENTRY_TYPE").AsInteger(), 0);
}

TEST_F(StoreRulesTest, AMissingTypesTableIsBuiltFromItsLayoutWhenTheReceivablesAreChosen) {
    ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/ARTYPES.DEF", data() + "/ARTYPES.DEF", true));
    // The layout and the table tool are put into the data directory, where the form finds them.
    // The next line sets the owner's rights on the copy, as it must be executable.
    ASSERT_TRUE(platform::fs::copy_file(build_paths::tablesmith_program(), data() + "/tablesmith", true));
    std::filesystem::permissions(data() + "/tablesmith", std::filesystem::perms::owner_all);
    ASSERT_FALSE(platform::fs::file_exists(data() + "/ARTYPES.DBF"));
    // The table tool runs in real time: the wait for it runs on the system clock.
    platform::SystemClock real;
    // Made here and not by open(), which would pass in the fixed clock. That clock does not move
    // on, so a wait measured by it would not run out.
    bo::TStor_frm f(ctx, ui, real, nullptr, nullptr, false, config_test::no_actual_cost_recalc());
    f.CustomerPages->ComboBoxGrp10E1->setCurrentIndex(2);
    EXPECT_TRUE(platform::fs::file_exists(data() + "/ARTYPES.DBF")) << ui.transcript();
    EXPECT_TRUE(f.ArTypes().Active()) << ui.transcript();
    EXPECT_TRUE(ui.calls_of(CallKind::Error).empty()) << ui.transcript();
    EXPECT_EQ(f.Rules->DBGrid1->DataSource() != nullptr, true);
}

TEST_F(StoreRulesTest, WithoutTheLayoutTheTypesTableReportsWhatIsMissing) {
    auto& f = open();
    // No layout was copied into the data directory, so the table can neither be opened nor built.
    // The panel is shown all the same, and the message has to name the missing layout file.
    f.CustomerPages->ComboBoxGrp10E1->setCurrentIndex(1);
    EXPECT_FALSE(f.ArTypes().Active());
    EXPECT_FALSE(f.CustomerPages->ReceivablesPanel->isHidden());
    const auto shown = ui.calls_of(CallKind::Error);
    // Checked with an ASSERT because the first message is read next.
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].text.find("ARTYPES.DEF"), std::string::npos) << ui.transcript();
}

TEST_F(StoreRulesTest, HeadOfficeModeKeepsTheGiftCardAndTransferControlsAndRules) {
    ctx.SysHeadOffice = true;
    auto& f = open();
    // The two pages are gone from the list of pages, yet their controls must still be there,
    // because rules such as the one linking CheckBox35 to a box on another page work on them.
    for (bo::store::TStoreRootData* p : f.StoreNode()->pages()) {
        EXPECT_NE(p->PageName, "GiftCards");
        EXPECT_NE(p->PageName, "Page16");
    }
    ASSERT_NE(find<QComboBox>("ComboBoxGiftC1"), nullptr);
    ASSERT_NE(find<QCheckBox>("CheckBox35"), nullptr);
    customer().ComboBoxGiftC1->setCurrentIndex(bo::kGiftCardHostEigen);
    EXPECT_EQ(customer().LabelGiftC5->text(), QStringLiteral("Terminal ID"));
    customer().CheckBox35->click();
    EXPECT_TRUE(customer().CheckBoxGrp17C1->isChecked());
}

// The order counts: two items that can be converted, then the one the lock test holds, then one
// without an alternate cost. The old costs 3, 4 and 5 differ from each other and from the results,
// so an untouched field is easy to tell.
const std::vector<RulesTestItem> kRulesItems = {
    // code, ALT_COST, cases, O_UNITS, FREIGHT, O_COST, COST, LANDEDCOST
    {"SINGLE", 8, false, 0, 0.5, 3, 4, 5},
    {"CASE", 24, true, 12, 0, 3, 4, 5},
    {"TINY", 24, true, 0.004, 0, 3, 4, 5},
    {"NOALT", -1, true, 12, 1, 3, 4, 5},
};

TEST_F(StoreRulesTest, RecalculateCostsConvertsTheAlternateCostsOfEveryItem) {
    write_items(kRulesItems);
    auto& f = open();
    const auto before = costs_seen_elsewhere();
    // Cancel changes nothing.
    answer_cost_question(ModalResult::Cancel);
    f.MessagePages->Button1->click();
    EXPECT_EQ(costs_seen_elsewhere(), before);
    // An exchange rate of 0 (or none) asks nothing.
    auto* rate = find<QLineEdit>("EditGrp28E2");
    const QString shown_rate = rate->text();
    for (const char* text : {"0", "", "abc"}) {
        // No answer is lined up for these clicks. The count after the loop shows that the dialog
        // came up only once, for the cancelled run before.
        rate->setText(QString::fromLatin1(text));
        f.MessagePages->Button1->click();
    }
    EXPECT_EQ(ui.calls_of(CallKind::Dialog).size(), 1u) << ui.transcript();
    rate->setText(shown_rate);
    answer_cost_question(ModalResult::OK);
    // Typing the rates marked the store record. The mark is cleared so that the last check speaks
    // only of the recalculation.
    f.SetChanged(bo::StoreRecord::Store, false);
    f.MessagePages->Button1->click();
    EXPECT_TRUE(ui.calls_of(CallKind::Error).empty()) << ui.transcript();
    const auto after = costs_seen_elsewhere();
    // 8 x 1.25 = 10 is the cost, and 0.5 of freight makes 10.5 landed. The item is not bought by
    // the case, so O_COST keeps its 3.
    EXPECT_EQ(after.at("SINGLE"), "3.0000 10.0000 10.5000");
    // 24 x 1.25 = 30 is the price of the case; divided by 12 units it gives a cost of 2.5, which
    // is also the landed cost as there is no freight.
    EXPECT_EQ(after.at("CASE"), "30.0000 2.5000 2.5000");
    EXPECT_EQ(after.at("TINY"), "30.0000 30.0000 30.0000") << "units per case rounding to 0 leave 1";
    EXPECT_EQ(after.at("NOALT"), before.at("NOALT"));
    EXPECT_FALSE(f.AnyChanged()) << "the store records are not touched";
}

TEST_F(StoreRulesTest, ALockedItemStopsRecalculateCostsWithTheCountOfChangedItems) {
    write_items(kRulesItems);
    auto& f = open();
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("PLU_COST_PROBE"), {data(), "lock", "TINY"});
    ASSERT_GT(holder.pid(), 0);
    // Waits until the other process reports that it holds the record. Clicking earlier would leave
    // it to chance whether the walk meets the lock.
    ASSERT_EQ(holder.read_line(10000), "LOCKED");
    answer_cost_question(ModalResult::OK);
    f.MessagePages->Button1->click();
    const auto shown = ui.calls_of(CallKind::Error);
    ASSERT_EQ(shown.size(), 1u) << ui.transcript();
    // SINGLE and CASE come before the locked item and are done by then. They are not rolled back,
    // so the message has to give the count.
    EXPECT_NE(shown[0].text.find("2 items were changed"), std::string::npos) << shown[0].text;
    // The helper is let go and waited for before the costs are read again, so its lock plays no
    // part in the check.
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    const auto after = costs_seen_elsewhere();
    EXPECT_EQ(after.at("SINGLE"), "3.0000 10.0000 10.5000");
    EXPECT_EQ(after.at("CASE"), "30.0000 2.5000 2.5000");
    EXPECT_EQ(after.at("TINY"), "3.0000 4.0000 5.0000") << "the locked item and the rest are untouched";
}

TEST_F(StoreRulesTest, RecalculateActualCostAsksFirstAndSaysHowItEnded) {
    auto& f = open();
    std::vector<std::pair<bo::RecalcMode, double>> runs;
    // Items done, items in all, and whether the walk finished. The routine below captures it by
    // reference, so assigning it later changes what the next run reports.
    bo::RecalcOutcome outcome{5, 5, true};
    bool disabled_while_running = false;
    f.ActualCostRecalc = [&](bo::RecalcMode mode, QProgressBar* progress, double percent) {
        EXPECT_EQ(progress, f.MessagePages->pbActualCostUpdate);
        // Noted while the routine runs, because the form is enabled again by the time the click
        // returns.
        disabled_while_running = !f.isEnabled();
        runs.emplace_back(mode, percent);
        return outcome;
    };
    // Item 1 of the definition runs the walk by percentage and hands over the number from the box;
    // item 2, used further down, runs it from the taxes.
    find<QComboBox>("cmbxActualCostDefinition")->setCurrentIndex(1);
    find<QLineEdit>("edGlobalActualCostDiscPerc")->setText(QStringLiteral("12.5"));
    // Each answer serves one question and has to be given before the click that brings it up.
    ui.expect(ModalResult::Abort);
    f.MessagePages->bbtnActualCostUpdate->click();
    EXPECT_TRUE(runs.empty()) << "Abort changes nothing";
    const auto warnings = ui.calls_of(CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << ui.transcript();
    EXPECT_EQ(warnings[0].text, "This process cannot be reverted\rAre you sure?");
    ui.expect(ModalResult::OK);
    f.MessagePages->bbtnActualCostUpdate->click();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, bo::RecalcMode::FromPercent);
    EXPECT_DOUBLE_EQ(runs[0].second, 12.5);
    EXPECT_TRUE(disabled_while_running);
    EXPECT_TRUE(f.isEnabled());
    auto infos = ui.calls_of(CallKind::Information);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].text, "Actual Cost Calculation Complete");
    // A walk that stopped says so and not that it is complete.
    outcome = {2, 5, false};
    find<QComboBox>("cmbxActualCostDefinition")->setCurrentIndex(2);
    ui.expect(ModalResult::OK);
    f.MessagePages->bbtnActualCostUpdate->click();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].first, bo::RecalcMode::FromTaxes);
    // The count covers the whole test, so 1 means that the stopped run added no message of
    // completion to the one from the run before.
    EXPECT_EQ(ui.calls_of(CallKind::Information).size(), 1u);
    const auto errors = ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    EXPECT_NE(errors[0].text.find("2 of 5"), std::string::npos) << errors[0].text;
}

} // namespace
