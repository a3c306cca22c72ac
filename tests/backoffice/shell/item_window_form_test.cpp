// The item window of storedesk on a demo store laid out as a form: it fits the office screen,
// its navigator shows, every caption sits beside its box and the boxes show their fields.
#include <QAbstractButton>
#include <QTableView>
#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

#include <cstdio>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace item_form_test {
namespace {

// Fills the folder with a new demo store. A failed assertion leaves this function but not its
// caller, so SetUp checks for it around the call.
void make_demo_store(const std::string& store) {
    testsupport::ChildProcess builder;
    builder.start(build_paths::demostore_program(), {store});
    builder.close_stdin();
    while (builder.read_line(60000)) {
    }
    ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
}

// Holds one office program with its scripted user. The main form is the last member, so it is
// destroyed first, while the script, clock, set-up, session and hooks passed to it still exist.
// Keep that order when adding members.
struct SignedInDesk {
    explicit SignedInDesk(const std::string& store) {
        setup.current_directory = store + "/office";
        setup.program_file = store + "/programs/storedesk";
        // Queued in the constructor and used up later, when the caller runs FormCreate and the
        // login comes up.
        ui.expect_dialog([](QDialog& d) {
            auto& login = static_cast<bo::TForm_Login&>(d);
            login.Edit1->setText(QStringLiteral("1"));
            login.Edit2->setText(QStringLiteral("manager1"));
            login.Button1Click();
            return login.GetModalResult();
        });
        // The form is built here but FormCreate is left to the caller, which can then assert on
        // its result and print the transcript.
        form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
    }
    // Dispatches a menu entry with nothing but its kind set, so the window opens without a search
    // through the menu. The result is null when no window opens or when it is of another type.
    bo::TFrmPLUman* OpenItemWindow() {
        bo::TMenuInfo items;
        items.Kind = bo::kMenuCodePluMaintenance;
        return dynamic_cast<bo::TFrmPLUman*>(form->Dispatch(items));
    }
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    platform::SystemClock clock;
    shared::SetupContext setup;
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    std::unique_ptr<bo::TForm1> form;
};

// A caption: a visible label ending in ":" or "?", or one that names its box.
bool is_caption(const QLabel& l) {
    // The text is trimmed first, so "Price: " still counts. A label with a buddy is a caption
    // whatever its text says.
    const QString t = l.text().trimmed();
    return l.buddy() || t.endsWith(':') || t.endsWith('?');
}

// Whether the label lies on a grid's panel (the history figures), not on the form.
bool in_grid_panel(const QWidget* w, const QWidget* page) {
    // Climbs from the widget's parent towards the page and stops before it. An ancestor with a
    // table view anywhere inside it counts as a grid's panel. The page itself is left out, because
    // one grid on it would otherwise exempt the labels lying directly on the page.
    for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (p->findChild<QTableView*>()) return true;
    return false;
}

// Brings a nested widget's rectangle into the page's coordinates, so a label and a box with
// different parents can be compared. mapTo needs the page to be an ancestor of the widget.
QRect on_page(const QWidget* w, const QWidget* page) {
    return QRect(w->mapTo(page, QPoint(0, 0)), w->size());
}

// Every test gets a newly built store, signs in and opens the item window, so the prices and items
// one test changes do not reach the next.
class ItemWindowForm : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(make_demo_store(store));
        desk = std::make_unique<SignedInDesk>(store);
        ASSERT_TRUE(desk->form->FormCreate()) << desk->ui.transcript();
        w = desk->OpenItemWindow();
        ASSERT_NE(w, nullptr) << desk->ui.transcript();
        // With delete-on-close left on, closing the window would free it while w still points to
        // it, and both the closing test and TearDown would use a dead pointer.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // The record view of item 1001, as Esc on the product list shows it.
        ASSERT_TRUE(w->Table1->Locate("CODE", {pd_value("1001")}));
        w->PageControl2->setCurrentWidget(w->TabSheet10);
        // The size the fit test measures against. The events are processed after show() so that
        // the layouts have placed their widgets before a test reads positions.
        w->resize(1016, 640);
        w->show();
        QApplication::processEvents();
    }
    // Runs even when an assertion stopped SetUp half-way, hence the two null checks. The item
    // window is closed before the main form that opened it goes.
    void TearDown() override {
        if (w) w->Close();
        if (desk) desk->form.reset();
    }
    static platform::data::FieldValue pd_value(const std::string& s) { return platform::data::FieldValue(s); }
    // Reads the value through a separate table, so it sees what was posted and not the window's
    // pending edit. "(missing)" tells an item that does not exist from one whose field is blank.
    std::string plu_field(const std::string& code, const char* field) {
        platform::data::Table t;
        t.SetDatabaseName(store + "/data");
        t.SetTableName("PLU");
        t.SetIndexName("CODE");
        t.Open();
        if (!t.FindKey({pd_value(code)})) return "(missing)";
        return platform::trim(t.FieldByName(field).AsString());
    }
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    std::unique_ptr<SignedInDesk> desk;
    bo::TFrmPLUman* w = nullptr;
};

TEST_F(ItemWindowForm, FitsTheOfficeScreenWithItsNavigatorShowing) {
    // The layout cannot shrink the window below this size, so a larger hint would mean that it
    // cannot fit whatever size it is given.
    const QSize least = w->minimumSizeHint();
    EXPECT_LE(least.width(), 1016);
    EXPECT_LE(least.height(), 640);
    const QRect window = w->rect();
    const QList<QPushButton*> navigator = w->DBNavigator1->findChildren<QPushButton*>();
    // The navigator's own buttons and the named ones beside it are checked together. A name that
    // is not found is skipped, and the count of at least 14 below keeps the loop from passing on a
    // nearly empty list.
    std::vector<QPushButton*> buttons(navigator.begin(), navigator.end());
    for (const char* name : {"BitBtn1", "bbtnTable", "bitbtnPrintLabels", "Button8", "Button7"})
        if (auto* b = w->findChild<QPushButton*>(name)) buttons.push_back(b);
    ASSERT_GE(buttons.size(), 14u);
    for (QPushButton* b : buttons) {
        if (b->isHidden()) continue;
        // The button's place is mapped to the window first, since its own position is relative to
        // its parent and cannot be compared with the window's rectangle.
        const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
        EXPECT_GT(r.width(), 0) << b->objectName().toStdString();
        EXPECT_GT(r.height(), 0) << b->objectName().toStdString();
        EXPECT_TRUE(window.contains(r)) << b->objectName().toStdString() << " " << r.x() << "," << r.y() << " "
                                        << r.width() << "x" << r.height();
        // The caption fits its button.
        EXPECT_GE(r.width(), b->fontMetrics().horizontalAdvance(b->text())) << b->objectName().toStdString();
    }
}

// Brings up the visible pages one after another and measures the captions on them. The failures
// are expectations, not assertions, so one run lists all the misplaced captions it meets.
TEST_F(ItemWindowForm, EveryCaptionSitsBesideItsBoxOnEveryPage) {
    int captions = 0;
    for (int i = 0; i < w->PageControl1->count(); ++i) {
        if (!w->PageControl1->isTabVisible(i)) continue;
        QWidget* page = w->PageControl1->widget(i);
        // A page is laid out when it is shown, so it is made current and the events are processed
        // before anything on it is measured.
        w->PageControl1->setCurrentIndex(i);
        QApplication::processEvents();
        const std::string tab = w->PageControl1->tabText(i).toStdString();
        // A page scrolls only when it cannot fit.
        if (auto* scroll = page->findChild<QScrollArea*>(page->objectName() + "Scroll")) {
            // The content may be at most one pixel wider than the view; beyond that the user would
            // have to scroll sideways.
            EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width() + 1) << tab;
        }
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(page) || !is_caption(*label) || in_grid_panel(label, page)) continue;
            ++captions;
            const std::string what = tab + ": \"" + label->text().toStdString() + "\" (" +
                                     label->objectName().toStdString() + ")";
            QWidget* box = label->buddy();
            EXPECT_NE(box, nullptr) << what << " has no box";
            // The missing box is already reported above; the position checks need one, so the loop
            // moves on to the next caption.
            if (!box) continue;
            EXPECT_TRUE(box->isVisibleTo(page)) << what << " beside a hidden box";
            const QRect l = on_page(label, page), b = on_page(box, page);
            // Label and box share a row when their centres lie within 8 pixels of each other,
            // which leaves room for different heights. Sideways the box starts at or after the
            // label's right edge and at most 60 pixels on: a label ending at 100 allows a box from
            // 100 to 160.
            EXPECT_LE(std::abs(l.center().y() - b.center().y()), 8) << what << " not in its box's row";
            EXPECT_LE(l.right(), b.left()) << what << " not left of its box";
            EXPECT_LE(b.left() - l.right(), 60) << what << " stands apart from its box";
        }
    }
    // Guards the filters above: if they skipped nearly everything, the loop would find no fault
    // and the test would prove nothing.
    EXPECT_GT(captions, 60);
}

// Key captions of the pages, their boxes and the fields those show.
struct BoxCase {
    const char* label;
    // Null when the caption's text is not checked and the label just leads to its box.
    const char* caption;
    const char* field;
};

// Goes from the label to its buddy and from there to the field the box is bound to, so a caption
// set beside the wrong box fails even when the layout looks right.
TEST_F(ItemWindowForm, TheBoxesShowTheFieldsTheirCaptionsName) {
    const BoxCase cases[] = {
        {"Label1", nullptr, "CODE"},
        {"LabelP1Desc", "Description:", "DESC"},
        {"LabelP1E3", "Price:", "PRICE"},
        {"LabelP1E7", "Cost:", "COST"},
        {"Label13", "PLU Description:", "PLU_DESC"},
        {"LabelDBEditP1E10", nullptr, "BIN_"},
        {"LabelDBEditP1E30", "Sales Unit Size:", "SIZE"},
        {"LabelDBEditP1E29", "Unit Freight Cost:", "FREIGHT"},
        {"LabelDBEdit2", "Size:", "COMPCODE00"},
        {"LabeldbedDiscountPercentageP1", "% Discount:", "DISC_PERC"},
        {"LabelDBEditP2L3E1", nullptr, "PRICE_AUOM"},
        {"Label70", nullptr, "PRICE"},
        {"Label86", nullptr, "DESC"},
    };
    for (const BoxCase& c : cases) {
        auto* label = w->findChild<QLabel*>(c.label);
        ASSERT_NE(label, nullptr) << c.label;
        if (c.caption) {
            EXPECT_EQ(label->text().toStdString(), c.caption);
        }
        // A buddy that is missing and a buddy that is no data control both come out as null here,
        // and the assertion catches either.
        auto* data = dynamic_cast<platform::ui::DataControl*>(label->buddy());
        ASSERT_NE(data, nullptr) << c.label << " has no data box";
        EXPECT_EQ(data->DataField(), c.field) << c.label;
    }
    // The price the item rings up at, on Page 1 beside "Price:".
    auto* price = w->findChild<QLineEdit*>("DBEditP1E3");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->text().toStdString(), "2.49");
    EXPECT_EQ(w->findChild<QLineEdit*>("DBEditP1Desc")->text().toStdString(), "WHITE BREAD");
    // "Available:" shows on hand less allocated in its box.
    auto* available = w->findChild<QLabel*>("Label33");
    ASSERT_NE(available->buddy(), nullptr);
    EXPECT_EQ(available->buddy()->objectName().toStdString(), "LabelAvailable");
}

// Closing the window: an edited item is posted without a question; a new item with a code asks
// "Save Changes", and No leaves it out.
TEST_F(ItemWindowForm, ClosingWithUnsavedChanges) {
    // The edit is left open on purpose: closing the window has to post it. The new price is then
    // read back through another table.
    w->Table1->Edit();
    w->Table1->FieldByName("PRICE").SetAsFloat(2.79);
    ASSERT_TRUE(w->close());
    EXPECT_TRUE(desk->ui.calls_of(platform::ui::CallKind::Confirmation).empty()) << desk->ui.transcript();
    EXPECT_EQ(plu_field("1001", "PRICE"), "2.79");
    // Delete-on-close is off, so the closed window is freed by hand before a second one is opened.
    // The new window needs the attribute switched off again.
    delete w;
    w = desk->OpenItemWindow();
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->Table1->Append();
    w->Table1->FieldByName("CODE").SetAsString("7001");
    // The first close asked nothing, so the single question counted below belongs to the new item.
    desk->ui.expect(platform::ui::ModalResult::No);
    ASSERT_TRUE(w->close());
    const auto asked = desk->ui.calls_of(platform::ui::CallKind::Confirmation);
    ASSERT_EQ(asked.size(), 1u) << desk->ui.transcript();
    EXPECT_EQ(asked.back().text, "Save Changes");
    EXPECT_EQ(plu_field("7001", "CODE"), "(missing)");
    // The window is closed already; clearing the pointer keeps TearDown from closing it again.
    w = nullptr;
}

} // namespace
} // namespace item_form_test
