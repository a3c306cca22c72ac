// Tests of the plain controls: panel caption, combo box items with objects and owner drawing,
// radio group, string grid with fixed rows and columns, draw grid callback, buttons with a
// modal result, status bar panels, the edit's own key, exit and double-click events.
#include "platform/ui/controls.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"

namespace platform::ui {
namespace {

// An item object whose shown text can differ from the item's string, which is what the combo box
// tests tell apart.
struct Shown : ItemObject {
    explicit Shown(std::string t) : text(std::move(t)) {}
    std::string shown_text() const override { return text; }
    std::string text;
};

// The two controls keep their colour in different palette roles, Base for the edit and Window for
// the panel. color_of has to read the role that set_color wrote for that kind of control.
TEST(ControlsTest, ColourOfAnEditIsItsTextAreaAndOfAPanelItsFace) {
    Edit edit;
    Panel panel;
    set_color(edit, button_face_color());
    set_color(panel, QColor(Qt::yellow));
    EXPECT_EQ(color_of(edit), button_face_color());
    EXPECT_EQ(edit.palette().color(QPalette::Base), button_face_color());
    EXPECT_EQ(color_of(panel), QColor(Qt::yellow));
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(Qt::yellow));
    set_color(edit, window_color());
    EXPECT_EQ(color_of(edit), window_color());
}

TEST(ControlsTest, PanelShowsItsCaptionWithAlignmentAndBevel) {
    Panel panel(nullptr, "Panel1");
    panel.SetCaption("Department Maintenance");
    panel.SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel.SetBevel(Panel::Bevel::Lowered);
    EXPECT_EQ(panel.Caption(), "Department Maintenance");
    EXPECT_EQ(panel.CaptionLabel()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(panel.frameShadow(), QFrame::Sunken);
}

// An item has two sides: its string, which Items and IndexOf work with, and the text its object
// supplies for display. The object is handed over as a unique_ptr, so the test keeps no ownership.
TEST(ControlsTest, ComboBoxItemsAreValuesWithOwnedObjectsSupplyingTheShownText) {
    ComboBox combo(nullptr, "DBComboBox3");
    combo.AddItem("0", std::make_unique<Shown>("No"));
    combo.AddItem("1", std::make_unique<Shown>("Yes"));
    combo.AddItem("2"); // no object: the string shows
    EXPECT_EQ(combo.ItemCount(), 3);
    EXPECT_EQ(combo.Items(1), "1");
    EXPECT_EQ(combo.ShownText(1), "Yes");
    EXPECT_EQ(combo.ShownText(2), "2");
    // The cast holds because this test put nothing but Shown objects into the combo.
    EXPECT_EQ(static_cast<Shown*>(combo.Objects(0))->text, "No");
    EXPECT_EQ(combo.Objects(2), nullptr);
    // An index past the end gives null just as an item without an object does, so callers need no
    // range check of their own. After Clear the same holds for index 0.
    EXPECT_EQ(combo.Objects(9), nullptr);
    EXPECT_EQ(combo.IndexOf("1"), 1);
    combo.SetItemIndex(1);
    EXPECT_EQ(shown_text(combo), "Yes");
    combo.Clear();
    EXPECT_EQ(combo.ItemCount(), 0);
    EXPECT_EQ(combo.Objects(0), nullptr);
}

TEST(ControlsTest, OwnerDrawnComboItemsArePaintedByTheCallback) {
    ComboBox combo(nullptr, "ComboBox2");
    combo.AddItem("CODE", std::make_unique<Shown>("CODE"));
    combo.AddItem("NAME", std::make_unique<Shown>("Description"));
    std::set<int> drawn;
    combo.OnDrawItem = [&](QPainter& p, int index, const QRect& rect, bool) {
        drawn.insert(index);
        p.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(combo.ShownText(index)));
    };
    // Paint the list's items as the opened list does.
    QImage canvas(200, 40, QImage::Format_ARGB32);
    // Declared after the canvas so that it is destroyed first; a QPainter must not outlive the
    // image it paints on.
    QPainter painter(&canvas);
    for (int i = 0; i < combo.ItemCount(); ++i) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 20 * i, 200, 20);
        option.state = i == 1 ? QStyle::State_Selected : QStyle::State_None;
        // Calling the view's delegate directly runs the owner drawing without opening the list.
        // The index recorded by the callback shows that the model row arrives there unchanged.
        combo.view()->itemDelegate()->paint(&painter, option, combo.model()->index(i, 0));
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
}

TEST(ControlsTest, RadioGroupPicksOneItemAndTellsClicks) {
    RadioGroup group(nullptr, "RadioGroup1");
    group.SetItems({"Daily", "Weekly", "Monthly"}, 2);
    EXPECT_EQ(group.ItemCount(), 3);
    // -1 means no button is chosen, the state of a new group.
    EXPECT_EQ(group.ItemIndex(), -1);
    int clicked = -1;
    group.OnClick = [&](int i) { clicked = i; };
    click(*group.Button(2));
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(clicked, 2);
    // Setting the index in code moves the mark but does not call OnClick, so handlers are not
    // triggered by a program filling in the form.
    group.SetItemIndex(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(clicked, 2); // setting is no click
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
}

TEST(ControlsTest, StringGridCellsByColumnAndRowWithFixedHeadings) {
    StringGrid grid(nullptr, "StringGrid1");
    // Sizes, cells and selection take the column first: three columns and four rows here.
    grid.SetSize(3, 4);
    grid.SetFixed(1, 1);
    grid.SetCells(1, 0, "Qty");
    grid.SetCells(0, 2, "Line 2");
    grid.SetCells(2, 3, "9.99");
    // Column 5, row 5 lies outside the 3 by 4 grid; the write must neither fail nor enlarge it.
    grid.SetCells(5, 5, "outside"); // ignored
    EXPECT_EQ(grid.Cells(1, 0), "Qty");
    EXPECT_EQ(grid.Cells(0, 2), "Line 2");
    EXPECT_EQ(grid.Cells(2, 3), "9.99");
    EXPECT_EQ(grid.Cells(2, 2), "");
    // Qt's item() takes the row first, the reverse of Cells: item(0, 1) is the heading written as
    // SetCells(1, 0).
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsSelectable); // fixed row
    EXPECT_FALSE(grid.item(2, 0)->flags() & Qt::ItemIsSelectable); // fixed column
    EXPECT_FALSE(grid.item(2, 2)->flags() & Qt::ItemIsEditable);
    // Editing opens the body cells while the fixed ones keep refusing, as the two checks below
    // show.
    grid.SetEditing(true);
    EXPECT_TRUE(grid.item(2, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
    grid.Select(2, 3);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 3);
}

TEST(ControlsTest, DrawGridPaintsEveryShownCellThroughTheCallback) {
    DrawGrid grid(nullptr, "DrawGrid1");
    grid.setColumnCount(2);
    grid.setRowCount(2);
    // Large enough to show all four cells, since cells outside the viewport are not painted.
    grid.resize(300, 200);
    // A set, because a cell may be painted more than once; what counts is that each is reached.
    std::set<std::pair<int, int>> cells;
    grid.OnDrawCell = [&](QPainter& p, int col, int row, const QRect& rect, bool) {
        cells.insert({col, row});
        p.fillRect(rect, Qt::red);
    };
    const QImage picture = grid.grab().toImage();
    EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // visualRect counts from the viewport, but the grabbed picture covers the whole widget
    // including headers and frame. Without the shift the sampled pixel could fall outside the
    // first cell.
    const QRect first = grid.visualRect(grid.model()->index(0, 0)).translated(grid.viewport()->pos());
    EXPECT_EQ(picture.pixelColor(first.center()), QColor(Qt::red));
}

TEST(ControlsTest, ButtonWithAModalResultEndsItsFormsModalRun) {
    ScriptedUi scripted;
    Form form(nullptr, "Dialog");
    auto* yes = new Button(&form, "BtnYes", "Yes", ModalResult::Yes);
    auto* plain = new Button(&form, "BtnPlain", "Plain");
    // Plays the user while the form runs modally. The plain button leaves the result at None, the
    // Yes button sets it, and ShowModal hands that result back.
    scripted.expect_dialog([&](QDialog&) {
        click(*plain); // no result: the run goes on
        EXPECT_EQ(form.GetModalResult(), ModalResult::None);
        click(*yes);
        return form.GetModalResult();
    });
    EXPECT_EQ(form.ShowModal(scripted), ModalResult::Yes);
}

TEST(ControlsTest, StatusBarPanelsHoldTheirTexts) {
    StatusBar bar(nullptr, "StatusBar1");
    // The returned index is the handle for SetPanelText and PanelText; with no panel 7, writing
    // there is ignored and reading gives an empty text.
    EXPECT_EQ(bar.AddPanel(120), 0);
    EXPECT_EQ(bar.AddPanel(0), 1);
    bar.SetPanelText(0, "Ready");
    bar.SetPanelText(1, "Store 1");
    bar.SetPanelText(7, "ignored");
    EXPECT_EQ(bar.PanelCount(), 2);
    EXPECT_EQ(bar.PanelText(0), "Ready");
    EXPECT_EQ(bar.PanelText(1), "Store 1");
    EXPECT_EQ(bar.PanelText(7), "");
}

// Panels as wide as the bar less its gaps fill it exactly: the first starts past the gap before
// it, each next one a gap after the one before, and the last ends at the bar's right edge.
TEST(ControlsTest, StatusBarPanelsAndGapsFillTheBar) {
    StatusBar bar(nullptr, "StatusBar1");
    const int widths[] = {100, 40, 60};
    for (int width : widths)
        bar.AddPanel(width);
    // Direct children only, so the list holds the panels' own labels, in the order they were
    // added.
    const auto labels = bar.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 3);
    // Pins each label to the width it was added with, so the layout cannot stretch one and hide a
    // wrong gap.
    for (QLabel* label : labels)
        label->setFixedWidth(label->minimumWidth());
    // 2 before the first panel and 6 between neighbours: 14 for three panels. With widths of 200
    // in all the bar becomes 214 wide, and the panels start at 2, 108 and 154.
    EXPECT_EQ(bar.PanelGapsWidth(), 2 + 2 * 6);
    bar.resize(200 + bar.PanelGapsWidth(), bar.sizeHint().height());
    bar.show();
    // The layout places the labels while events are handled, so positions are read after this.
    QApplication::processEvents();
    EXPECT_EQ(labels[0]->x(), 2);
    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1 before
    // the gap.
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(labels[i]->x(), labels[i - 1]->geometry().right() + 1 + 6);
    EXPECT_EQ(labels[2]->geometry().right() + 1, bar.width());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(labels[i]->width(), widths[i]);
}

TEST(ControlsTest, EditWithPasswordCharacterHidesTheText) {
    Edit edit(nullptr, "EditPassword");
    edit.SetPasswordChar('*');
    edit.setMaxLength(4);
    // The limit of 4 applies to typed text too, so "secret" stops at "secr". Text() returns the
    // real characters, displayText() the masking ones.
    type_text(edit, "secret");
    EXPECT_EQ(edit.Text(), "secr");
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit.displayText().toStdString().find("secr"), std::string::npos);
}

// The edit's own key events: the key-down handler first (0 consumes a key that has a code),
// then the key-press handler with the character as its cp1252 byte.
TEST(ControlsTest, EditKeyHandlersSeeTheKeyAndTheStoredByte) {
    Edit edit(nullptr, "EditKeys");
    std::vector<std::string> log;
    edit.OnKeyDown = [&](int& key, ShiftState) {
        log.push_back("down " + std::to_string(key));
        if (key == vk::F2) key = 0;
    };
    edit.OnKeyPress = [&](char& ch) {
        // A plain char may be signed, which would log byte 233 as -23 and make the comparison with
        // 0xE9 fail.
        const auto c = static_cast<unsigned char>(ch);
        log.push_back("press " + std::to_string(c));
        if (ch == '!') ch = 0;                       // dropped
        if (ch == 'e') ch = static_cast<char>(0x80); // typed as the euro sign
        if (c == 0xE9) ch = static_cast<char>(0xC9); // e acute typed as E acute
    };
    press_key(edit, vk::F2);
    type_text(edit, "a!e\u00E9-\u0103\u20AC");
    // Traced: a stays, ! is dropped, e becomes the euro sign, e acute becomes E acute, - stays,
    // the breve a has no cp1252 byte and is refused, and the euro sign passes as byte 128.
    EXPECT_EQ(edit.Text(), "a\u20AC\u00C9-\u20AC");
    EXPECT_EQ(log, (std::vector<std::string>{"down 113", "down 65", "press 97", "down 0", "press 33",
                                             "down 69", "press 101", "down 0", "press 233", "down 189",
                                             "press 45", "down 0", "down 0", "press 128"}))
        << "the breve a is refused before the key-press handler; the euro sign is byte 128";
}

// Without a key-press handler nothing has to fit into one byte, so characters outside cp1252 go
// in, each with one key-down event.
TEST(ControlsTest, EditWithoutKeyPressHandlerTakesAnyCharacter) {
    Edit edit;
    int downs = 0;
    edit.OnKeyDown = [&](int&, ShiftState) { ++downs; };
    type_text(edit, "\u0103\u4E2D");
    EXPECT_EQ(edit.Text(), "\u0103\u4E2D");
    EXPECT_EQ(downs, 2);
}

TEST(ControlsTest, EditExitAndDoubleClickEvents) {
    Edit edit;
    std::vector<std::string> log;
    edit.OnEnter = [&] { log.push_back("enter"); };
    edit.OnExit = [&] { log.push_back("exit"); };
    edit.OnDblClick = [&] { log.push_back("double click"); };
    // Of the three reasons only the last, Tab, moves between controls, so three rounds of focus
    // events leave one "enter" and one "exit" in the log.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::TabFocusReason}) {
        QFocusEvent in(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(&edit, &in);
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(&edit, &out);
    }
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &twice);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit", "double click"}))
        << "only a move between controls is an enter or exit, not the window losing or getting the focus";
}

TEST(ControlsTest, EditKeyHandlerErrorIsReportedAndConsumesTheKey) {
    ScriptedUi scripted;
    // Makes the scripted UI the current one for this scope, so the error box lands in its call
    // list.
    ScopedUi scoped(scripted);
    Edit edit;
    edit.OnKeyPress = [](char& ch) {
        if (ch == 'x') throw std::runtime_error("no x here");
    };
    type_text(edit, "axb");
    // The key whose handler threw is lost, but typing goes on: b still arrives after x.
    EXPECT_EQ(edit.Text(), "ab");
    ASSERT_EQ(scripted.calls_of(CallKind::Error).size(), 1u);
    EXPECT_EQ(scripted.calls_of(CallKind::Error)[0].text, "no x here");
}

} // namespace
} // namespace platform::ui
