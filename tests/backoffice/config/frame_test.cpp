// The set-up editors' frame: tree node ownership and pages, the splitter's mouse rules and
// the control value helpers.
#include "backoffice/config/settings_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "backoffice/config/control_values.h"
#include "backoffice/config/split_control.h"
#include "backoffice/config/tree_node.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace {

using bo::TTreeNodeData;

// Changed only by CountingPage's constructor and destructor, so it equals the pages now alive once
// a test has set it to 0 before creating the first one.
int live_nodes = 0;

// A page that counts its instances and adds `children` pages below itself, each with
// `grandchildren` pages.
class CountingPage : public TTreeNodeData {
public:
    CountingPage(const std::string& caption, QWidget* page, int children = 0, int grandchildren = 0)
        : TTreeNodeData(caption, page), children_(children), grandchildren_(grandchildren) {
        ++live_nodes;
    }
    ~CountingPage() override { --live_nodes; }
    // Runs from inside AddChild, which is why adding one page builds its whole subtree. A child
    // receives this page's grandchildren_ as its own child count and 0 as its grandchild count, so
    // the nesting stops two levels down.
    void Populate() override {
        populated_with_node = Node != nullptr;
        for (int i = 0; i < children_; ++i)
            AddChild(new CountingPage(Caption + "." + std::to_string(i), PageControl, grandchildren_));
    }
    // Records whether Node was already set when Populate ran. Populate calls AddChild on itself,
    // so the page needs its tree node first.
    bool populated_with_node = false;

private:
    int children_;
    int grandchildren_;
};

TEST(TreeNodeData, ANullPageControlBelongsToTheMainFormAndShowsNothing) {
    QWidget main_window;
    TTreeNodeData::SetApplicationMainForm(&main_window);
    TTreeNodeData node("Loose", nullptr);
    EXPECT_EQ(node.Form, &main_window);
    EXPECT_EQ(node.Node, nullptr);
    EXPECT_EQ(node.PageName, "");
    node.ShowPage();
    node.HidePage();
    // The main form is held statically, and main_window dies with this test. Without the reset,
    // later tests with a null page control would pick up a dangling pointer.
    TTreeNodeData::SetApplicationMainForm(nullptr);
}

TEST(TreeNodeData, PagesOfANotebookAndAPanel) {
    platform::ui::Form form;
    auto* notebook = new QStackedWidget(&form);
    for (const char* name : {"General", "Printers"}) {
        auto* page = new QWidget(notebook);
        // The object name is what ties a notebook page to a node's PageName: "Printers" is the
        // second page added, hence index 1 below.
        page->setObjectName(QString::fromLatin1(name));
        notebook->addWidget(page);
    }
    auto* panel = new platform::ui::Panel(&form, "TreePanel");
    TTreeNodeData page("Printers", notebook);
    page.PageName = "Printers";
    EXPECT_EQ(page.Form, &form);
    page.ShowPage();
    EXPECT_EQ(notebook->currentIndex(), 1);
    page.HidePage();
    // Hiding a notebook page leaves the current page in place, whereas a panel is really hidden,
    // as the second half shows.
    EXPECT_EQ(notebook->currentIndex(), 1);

    TTreeNodeData on_panel("Panel", panel);
    on_panel.HidePage();
    EXPECT_TRUE(panel->isHidden());
    on_panel.ShowPage();
    EXPECT_FALSE(panel->isHidden());
}

TEST(TreeNodeData, RootAddsTopLevelNodesAndDestroyingAnObjectFreesEveryDepth) {
    QTreeWidget tree;
    live_nodes = 0;
    {
        // The inner scope destroys root while the tree, declared outside it, still exists. The
        // checks after the scope can then see that both the objects and their tree items are gone.
        TTreeNodeData root("Root", nullptr);
        root.TreeView = &tree;
        auto* terminal = new CountingPage("Terminal 1", nullptr, 2, 3);
        QTreeWidgetItem* item = root.AddChild(terminal);
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        EXPECT_EQ(tree.topLevelItem(0), item);
        EXPECT_EQ(TTreeNodeData::DataOf(item), terminal);
        EXPECT_TRUE(terminal->populated_with_node);
        EXPECT_EQ(item->childCount(), 2);
        EXPECT_EQ(item->child(1)->childCount(), 3);
        EXPECT_EQ(item->child(1)->child(2)->text(0).toStdString(), "Terminal 1.1.2");
        // One terminal, its 2 children and 3 grandchildren under each: 9 objects from a single
        // AddChild.
        EXPECT_EQ(live_nodes, 1 + 2 + 6);
        terminal->SetCaption("Register 1");
        EXPECT_EQ(item->text(0).toStdString(), "Register 1");

        // Frees everything below the terminal but not the terminal itself, so the count drops from
        // 9 to 1 and its item stays in the tree.
        terminal->ClearChildren();
        EXPECT_EQ(live_nodes, 1);
        EXPECT_EQ(item->childCount(), 0);
        terminal->ClearChildren(); // nothing left: nothing happens

        auto* second = new CountingPage("Terminal 2", nullptr, 2, 2);
        root.AddChild(second);
        // The emptied first terminal still counts as 1; the second adds itself, 2 children and 2
        // grandchildren under each, making 8.
        EXPECT_EQ(live_nodes, 1 + 1 + 2 + 4);
    }
    EXPECT_EQ(live_nodes, 0);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// A form with a tree panel of 120 pixels, a vertical splitter of 5 and the rest.
class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.resize(400, 300);
        tree_panel = new QWidget(&form);
        tree_panel->setFixedWidth(120);
        splitter = new QWidget(&form);
        splitter->setFixedWidth(5);
        auto* rest = new QWidget(&form);
        auto* layout = new QHBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(tree_panel);
        layout->addWidget(splitter);
        layout->addWidget(rest, 1);
        tree = new QTreeWidget(tree_panel);
        popup = new QMenu(&form);
        wiring = new bo::SettingsFrameWiring(&form, tree, popup, splitter, tree_panel, &split);
        // Replaces the opening of the menu with a counter, so a right press can be checked without
        // a real popup appearing and waiting for input.
        wiring->OpenPopup = [this](QMenu&, const QPoint&) { ++popups; };
        form.show();
        // Settles the widths before the first mouse event; the drag tests compare against a tree
        // panel that is 120 pixels wide.
        layout->activate();
    }
    // Delivers the event synchronously, so its effect can be checked on the next line. The point
    // is in the target's own coordinates, and the global position is derived from it; without a
    // target the splitter receives it.
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods, QPoint at, QWidget* target = nullptr) {
        QWidget* w = target ? target : splitter;
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
        QApplication::sendEvent(w, &e);
    }
    void press(Qt::MouseButton b, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, b, b, mods, {2, 10});
    }
    // As Qt reports a drag, a move has no causing button but lists the left one as held. The x
    // counts from the splitter's left edge.
    void move(int x) { mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, {x, 10}); }
    void release() {
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, {2, 10});
    }

    platform::ui::Form form;
    QWidget* tree_panel = nullptr;
    QWidget* splitter = nullptr;
    QTreeWidget* tree = nullptr;
    QMenu* popup = nullptr;
    // Takes the address of form, so form has to stay declared above it.
    bo::TSplitControl split{&form};
    bo::SettingsFrameWiring* wiring = nullptr;
    int popups = 0;
};

TEST_F(SplitterTest, OnlyAPlainLeftPressStartsADrag) {
    for (auto mods : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        press(Qt::LeftButton, mods);
        EXPECT_FALSE(split.IsSplitting());
    }
    press(Qt::RightButton);
    EXPECT_FALSE(split.IsSplitting());
    // Moves with the left button held although no drag was started: the refused presses above must
    // leave nothing behind that widens the panel.
    move(50);
    release();
    EXPECT_EQ(tree_panel->width(), 120);
}

TEST_F(SplitterTest, PressAndReleaseKeepsTheWidthAndADragOf40WidensBy40) {
    press(Qt::LeftButton);
    EXPECT_TRUE(split.IsSplitting());
    EXPECT_EQ(split.Horizontal, 0);
    release();
    EXPECT_FALSE(split.IsSplitting());
    EXPECT_EQ(tree_panel->width(), 120);

    press(Qt::LeftButton);
    move(15);
    move(40);
    release();
    // 120 + 40: the x of the last move counts. The earlier move to 15 is not added, the press at x
    // 2 is not subtracted, and the release at x 2 does not pull the width back.
    EXPECT_EQ(tree_panel->width(), 160);
}

TEST_F(SplitterTest, ARightPressOnTheTreeSelectsTheNodeAndOpensThePopup) {
    TTreeNodeData root("Root", nullptr);
    root.TreeView = tree;
    root.AddChild(new TTreeNodeData("One", nullptr));
    QTreeWidgetItem* two = root.AddChild(new TTreeNodeData("Two", nullptr));
    // visualItemRect answers in viewport coordinates, so the press must go to the viewport and not
    // to the tree widget, and the popup position is mapped from there too.
    const QPoint at = tree->visualItemRect(two).center();
    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::NoModifier, at, tree->viewport());
    EXPECT_EQ(tree->currentItem(), two);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(wiring->LastPopupAt(), tree->viewport()->mapToGlobal(at));
}

TEST(MapClientPoint, ConvertsThroughScreenCoordinates) {
    QWidget top;
    auto* a = new QWidget(&top);
    auto* b = new QWidget(&top);
    a->move(10, 20);
    b->move(100, 5);
    // The target widget comes first and the source second. Point (1,2) in a is (11,22) in top,
    // which is (-89,17) in b.
    EXPECT_EQ(bo::MapClientPoint(*b, *a, QPoint(1, 2)), QPoint(10 + 1 - 100, 20 + 2 - 5));
}

struct HelperCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::function<void()> check;
};
// GoogleTest finds this by its name and prints the case name with it instead of the raw bytes of
// the struct.
void PrintTo(const HelperCase& c, std::ostream* os) {
    *os << c.name;
}
class ControlValues : public ::testing::TestWithParam<HelperCase> {};
TEST_P(ControlValues, MovesTheValue) {
    GetParam().check();
}

// Created on first use, when the application object already exists, and never deleted. The cases
// share it, so a selection made by one is still there for the next.
QComboBox& ports() {
    static QComboBox* combo = [] {
        auto* c = new QComboBox;
        c->addItems({"Default", "03F8", "02f8"});
        return c;
    }();
    return *combo;
}
std::string text_after(const std::function<void(QLineEdit&)>& set) {
    QLineEdit e;
    set(e);
    return e.text().toStdString();
}
std::uint8_t byte_of(const char* text) {
    QLineEdit e(QString::fromLatin1(text));
    return bo::GetEditByte(e);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlValues,
    ::testing::Values(
        HelperCase{"combo_hex_known",
                   [] {
                       bo::SetComboHex(ports(), 1016);
                       EXPECT_EQ(ports().currentText().toStdString(), "03F8");
                       EXPECT_EQ(bo::GetComboHex(ports()), 1016);
                       bo::SetComboHex(ports(), 0x2f8);
                       // 0x2f8 finds "02f8" although the entry above is written in capitals: the
                       // case of the hex digits does not matter.
                       EXPECT_EQ(ports().currentIndex(), 2);
                   }},
        HelperCase{"combo_hex_unknown_and_default",
                   [] {
                       bo::SetComboHex(ports(), 0x3e8);
                       EXPECT_EQ(ports().currentIndex(), 0);
                       // 0x3e8 is not in the list, so the first entry is selected, and "Default",
                       // being no hex number, reads as 0.
                       EXPECT_EQ(bo::GetComboHex(ports()), 0);
                   }},
        HelperCase{"byte_list_round_trip",
                   [] {
                       // The first byte is the count, 3, and the values follow. The last value is
                       // a real 0, which shows that zero does not end the list.
                       const std::uint8_t list[] = {3, 27, 112, 0};
                       QLineEdit e;
                       bo::SetEditByteList(e, list);
                       EXPECT_EQ(e.text().toStdString(), "027-112-000");
                       // One count byte and room for 6 values, filled with 9 so that a byte left
                       // unwritten would show up in the comparison.
                       std::uint8_t back[7] = {9, 9, 9, 9, 9, 9, 9};
                       bo::GetEditByteList(back, 6, e);
                       EXPECT_EQ(std::vector<std::uint8_t>(back, back + 4),
                                 std::vector<std::uint8_t>(list, list + 4));
                   }},
        HelperCase{"byte_list_counts",
                   [] {
                       std::uint8_t list[7] = {};
                       // Values need three digits: "27-1" gives a count of 1 and a 0 in the first
                       // place, not 27 and 1.
                       bo::ByteListFromText(list, 6, "27-1");
                       EXPECT_EQ(list[0], 1);
                       EXPECT_EQ(list[1], 0);
                       bo::ByteListFromText(list, 6, "1");
                       EXPECT_EQ(list[0], 0);
                       bo::ByteListFromText(list, 6, "001-002-003-004-005-006");
                       EXPECT_EQ(list[0], 6);
                       EXPECT_EQ(list[6], 6);
                       // The maximum of 2 cuts the count, and the third value is not written. The
                       // 3 checked below remains from the previous call on the same array.
                       bo::ByteListFromText(list, 2, "001-002-003");
                       EXPECT_EQ(list[0], 2);
                       EXPECT_EQ(list[3], 3); // beyond the field: left as it was
                   }},
        HelperCase{"float_and_int_boxes",
                   [] {
                       // Zero is shown as an empty box, and an empty box reads back as 0.
                       EXPECT_EQ(text_after([](QLineEdit& e) { bo::SetEditFloat(e, 0, 2, 0.0); }), "");
                       EXPECT_EQ(text_after([](QLineEdit& e) { bo::SetEditFloat(e, 0, 2, 1.5); }), "1.50");
                       EXPECT_EQ(text_after([](QLineEdit& e) { bo::SetEditFloat(e, 3, 0, 12.375); }), "12.");
                       QLineEdit empty;
                       EXPECT_EQ(bo::GetEditFloat(empty), 0.0);
                       EXPECT_FLOAT_EQ(bo::StrToSingleDef("2.5"), 2.5f);
                       // A comma is no decimal point, and the whole text then reads as 0 rather
                       // than 2.
                       EXPECT_EQ(bo::StrToSingleDef("2,5"), 0.0f);
                       // The value is taken as a signed byte: 200 - 256 = -56.
                       EXPECT_EQ(text_after([](QLineEdit& e) { bo::SetEditShortInt(e, 200); }), "-56");
                       EXPECT_EQ(text_after([](QLineEdit& e) { bo::SetEditInt(e, 0); }), "");
                       EXPECT_EQ(text_after([](QLineEdit& e) { bo::SetEditInt(e, -7); }), "-7");
                       QLineEdit junk("12a");
                       EXPECT_EQ(bo::GetEditInt(junk), 0);
                   }},
        HelperCase{"byte_box",
                   [] {
                       // Numbers outside 0 to 255 wrap: 300 - 256 = 44, and -1 becomes 255. Text
                       // that is no number gives 0.
                       EXPECT_EQ(byte_of("300"), 44);
                       EXPECT_EQ(byte_of(""), 0);
                       EXPECT_EQ(byte_of("x"), 0);
                       EXPECT_EQ(byte_of("-1"), 255);
                       // A leading "$" marks hexadecimal: 1 * 16 + 11 = 27.
                       EXPECT_EQ(bo::StrToByteDef("$1B"), 27);
                   }},
        HelperCase{"check_boxes",
                   [] {
                       QCheckBox box;
                       bo::SetCheck(box, 7);
                       // Any non-zero value ticks the box but reads back as 1, so the 7 is not
                       // kept.
                       EXPECT_EQ(bo::GetCheck(box), 1);
                       bo::SetCheck(box, 0);
                       EXPECT_EQ(bo::GetCheck(box), 0);
                       std::uint8_t field = 0;
                       bo::StoreByte(field, bo::FlagToByte(true));
                       EXPECT_EQ(field, 1);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
