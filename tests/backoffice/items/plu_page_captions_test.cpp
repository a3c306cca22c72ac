// Every page of the item window on the office screen (1024 x 768): each input control the
// user can see has its caption beside it (a label or its own text) and lies inside the window,
// wide enough to read.
#include "plu_form_fixture.h"
#include "platform/ui/db_controls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>

#include <ostream>
#include <sstream>

namespace plu_test {
namespace {

struct PageCase {
    const char* page;    // object name of the page
    bool marine = false; // the marine edition, with the item in its boat category
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.page << (c.marine ? " (marine)" : ""); }

// Every page of the item window. The marine Boat page is listed with the edition it belongs to.
const PageCase kPages[] = {
    {"TabSheet1"}, {"TabSheet2"},    {"TabSheet3"},   {"TabSheet4"},  {"TabSheet5"},
    {"TabSheet6"}, {"TabSheet7"},    {"TabSheet8"},   {"TabSheet9"},  {"SummarySheet"},
    {"BrantelSheet"}, {"NotesSheet"}, {"IngredientsSheet"}, {"BoatSheet", true},
};

bool is_input(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<QRadioButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

// The input a combo's own line edit belongs to is the combo.
bool inside_other_input(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) return true;
    return false;
}

QRect on_window(QWidget* w, QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

// A caption beside the control: its own text (check and radio boxes), a label given to it, or a
// shown label just left of it on the same line or just above it.
bool has_caption(QWidget* c, QWidget* window) {
    if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().trimmed().isEmpty()) return true;
    // A text box alone in a titled group has the group's title.
    if (qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c))
        if (auto* g = qobject_cast<QGroupBox*>(c->parentWidget()); g && !g->title().trimmed().isEmpty()) return true;
    const QRect box = on_window(c, window);
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->text().trimmed().isEmpty()) continue;
        const QRect cap = on_window(l, window);
        const bool same_line = cap.bottom() >= box.top() && cap.top() <= box.bottom() && cap.right() <= box.left() &&
                               box.left() - cap.right() <= 24;
        const bool above = cap.bottom() <= box.top() && box.top() - cap.bottom() <= 8 &&
                           cap.left() >= box.left() - 4 && cap.left() <= box.right();
        if (same_line || above) return true;
    }
    return false;
}

class PluPageCaptionsTest : public PluFormTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override {
        PluFormTest::SetUp();
        if (!GetParam().marine) return;
        build("BMPLUEX");
        main_ini("[CLIENT]\r\nNAME=Tidemoor Marine\r\n[category]\r\nBoat=B1\r\n");
        add("CATEGORY", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("B1");
            t.FieldByName("DESC").SetAsString("Boats");
        });
    }
    bo::TFrmPLUman& open_page() {
        window.reset();
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
        services->ProbePluFields();
        if (GetParam().marine) services->CreateTidemoor();
        bo::TFrmPLUman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmPLUman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        bo::TFrmPLUman& w = *window;
        if (GetParam().marine) {
            w.Table1->Edit();
            w.Table1->FieldByName("CATEGORY").SetText("B1 - Boats");
            w.Table1->Post();
        }
        // The office screen: the window opens maximised on a 1024 x 768 screen.
        w.show();
        w.setWindowState(Qt::WindowNoState);
        w.setGeometry(0, 0, 1024, 768);
        QWidget* page = w.findChild<QWidget*>(GetParam().page);
        EXPECT_NE(page, nullptr);
        if (page) {
            const int at = w.PageControl1->indexOf(page);
            w.PageControl1->setTabVisible(at, true);
            w.PageControl1->setCurrentIndex(at);
            w.PageControl2->setCurrentWidget(w.TabSheet10);
        }
        QApplication::processEvents();
        QApplication::processEvents();
        return w;
    }
};

TEST_P(PluPageCaptionsTest, EveryShownInputHasItsCaptionAndFitsTheWindow) {
    bo::TFrmPLUman& w = open_page();
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Browse) << "the window opens browsing";
    QWidget* page = w.findChild<QWidget*>(GetParam().page);
    ASSERT_NE(page, nullptr);
    EXPECT_LE(w.width(), 1024);
    EXPECT_LE(w.height(), 768) << "the window needs " << w.minimumSizeHint().height() << " pixels";
    EXPECT_FALSE(w.PageControl1->tabText(w.PageControl1->indexOf(page)).trimmed().isEmpty())
        << "the page's tab has a heading";
    const QRect inside = w.rect();
    std::ostringstream faults;
    int inputs = 0;
    for (QWidget* c : page->findChildren<QWidget*>()) {
        if (!is_input(c) || inside_other_input(c) || !c->isVisibleTo(&w)) continue;
        ++inputs;
        const std::string name = c->objectName().toStdString();
        if (!has_caption(c, &w)) faults << "  no caption: " << name << "\n";
        // A control in a scrolling page lies inside the page's scrolling form, which is no
        // wider than the window; any other lies inside the window.
        QRect box = on_window(c, &w);
        QScrollArea* scroll = nullptr;
        for (QWidget* p = c->parentWidget(); p && !scroll; p = p->parentWidget())
            scroll = qobject_cast<QScrollArea*>(p);
        if (scroll && scroll->widget()) {
            const QRect form(scroll->widget()->mapTo(&w, QPoint(0, 0)), scroll->widget()->size());
            if (form.width() > scroll->viewport()->width() + 1)
                faults << "  page wider than the window (" << form.width() << " > " << scroll->viewport()->width()
                       << "): " << name << "\n";
            else if (!form.contains(box))
                faults << "  outside its page: " << name << "\n";
            box.moveTop(form.top()); // scrolling brings it into view
            box.setHeight(std::min(box.height(), scroll->viewport()->height()));
        }
        if (!inside.contains(box, false)) faults << "  outside the window: " << name << "\n";
        // Browsing: lists are as read-only as the boxes.
        if (qobject_cast<QComboBox*>(c) && c->isEnabled()) faults << "  a list open to change while browsing: " << name << "\n";
        // A box of the item's own data open to typing while browsing is one no field is behind
        // (the Boat page's boxes edit the marine row, which keeps its own edit).
        if (auto* box_of_field = dynamic_cast<pu::DBEdit*>(c);
            box_of_field && box_of_field->DataSource() != &w.DataSourceBmPluEx && box_of_field->isEnabled() &&
            !box_of_field->isReadOnly())
            faults << "  a data box open to change while browsing: " << name << "\n";
        if (c->width() < 40 && !qobject_cast<QAbstractButton*>(c)) faults << "  a sliver: " << name << "\n";
    }
    // A picture of each page for a reader, when asked for.
    if (const QString shots = qEnvironmentVariable("ITEM_PAGE_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        w.grab().save(shots + "/" + QString::fromUtf8(GetParam().page) + ".png");
    }
    EXPECT_TRUE(faults.str().empty()) << inputs << " inputs shown on " << GetParam().page << ", faults:\n" << faults.str();
}

INSTANTIATE_TEST_SUITE_P(ItemPages, PluPageCaptionsTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.page); });

} // namespace
} // namespace plu_test

namespace plu_test {
namespace {

using PluYesNoListsTest = PluFormTest;

// The yes/no lists show the item's own flags, and choosing a word stores the flag.
TEST_F(PluYesNoListsTest, EachListShowsAndStoresItsField) {
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("2001");
        t.FieldByName("DESC").SetAsString("Flags");
        t.FieldByName("NON_DISC").SetAsBoolean(true);
        t.FieldByName("NOREMOTE").SetAsBoolean(true);
        t.FieldByName("O_CASES").SetAsBoolean(false);
    });
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("2001")}, {}));
    QApplication::processEvents();
    auto* non_disc = w.findChild<QComboBox*>("DBComboBoxP1E23");
    auto* no_remote = w.findChild<QComboBox*>("DBComboBoxP1E11");
    auto* cases = w.findChild<QComboBox*>("DBComboBox1");
    ASSERT_TRUE(non_disc && no_remote && cases);
    EXPECT_EQ(non_disc->currentText().toStdString(), "No") << "a non-discountable item shows No";
    EXPECT_EQ(no_remote->currentText().toStdString(), "Yes");
    EXPECT_EQ(cases->currentText().toStdString(), "No");
    EXPECT_FALSE(non_disc->isEnabled()) << "browsing";
    w.Table1->Edit();
    QApplication::processEvents();
    EXPECT_TRUE(non_disc->isEnabled());
    // The user picks the next word ("Yes") with the arrow key.
    ASSERT_EQ(non_disc->currentIndex(), 0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(non_disc, &down);
    ASSERT_EQ(non_disc->currentText().toStdString(), "Yes");
    w.Table1->Post();
    EXPECT_FALSE(w.Table1->FieldByName("NON_DISC").AsBoolean()) << "choosing Yes makes the item discountable";
}

// Page 2's re-order level shows the item's REORD_LVL, read-only while browsing, and a level
// typed in an edit is saved.
TEST_F(PluYesNoListsTest, TheReorderLevelBoxShowsAndStoresTheItemsLevel) {
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("2002");
        t.FieldByName("DESC").SetAsString("Level");
        t.FieldByName("REORD_LVL").SetAsFloat(6);
    });
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("2002")}, {}));
    QApplication::processEvents();
    auto* level = w.findChild<QLineEdit*>("DBEditP1E13");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->text().trimmed().toDouble(), 6.0) << level->text().toStdString();
    EXPECT_TRUE(level->isReadOnly() || !level->isEnabled()) << "browsing";
    w.Table1->Edit();
    QApplication::processEvents();
    level->setFocus();
    level->selectAll();
    QKeyEvent nine(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9");
    QApplication::sendEvent(level, &nine);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(level, &enter);
    w.Table1->Post();
    EXPECT_DOUBLE_EQ(w.Table1->FieldByName("REORD_LVL").AsFloat(), 9);
}

} // namespace
} // namespace plu_test
