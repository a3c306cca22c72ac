// The daily banking window on a demo store: its texts from the store's I_BANK.ENG (and the
// design captions when the file is missing or too short), a banking closed with a print
// asked for on a station without a printer (saved all the same, the failure reported after
// the save), the window and its cash calculator laid out within 1024 x 768, and the banking
// window staying the active MDI child when the main window is activated again.
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/daily/banking_files.h"
#include "backoffice/daily/banking_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "build_paths.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;
using platform::ui::ModalResult;

constexpr int kStoreChoice = 0, kTerminalChoice = 1;

class BankingDemoStoreTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string store;
    platform::FixedClock clock{platform::encode_date(2026, 5, 6) + 0.5};
    ui::ScriptedUi script;
    ui::ScopedUi scoped{script};
    shared::SetupContext setup;
    // A station without any printer.
    platform::report::TPrinter printer{
        std::make_shared<platform::report::FakeInstalledPrinters>(std::vector<std::string>{}, "", dir.path())};
    bo::ReportingContext reporting{setup};
    std::unique_ptr<bo::TFrmBankman> form;

    void SetUp() override {
        store = dir.file("store");
        demostore::BuildOptions options;
        options.schema_directory = build_paths::schema_dir();
        options.minimum_hash_limits = true;
        options.clock = &clock;
        const demostore::BuildResult built = demostore::build_demo_store(store, options);
        ASSERT_TRUE(built.ok) << built.message;
        setup.DataDir = store + "/data";
        setup.winprog = store + "/programs";
        setup.current_directory = store + "/office";
        reporting.printer = &printer;
    }
    void TearDown() override {
        if (form) {
            form->setProperty("Tag", -1);
            form->Close();
            form.reset();
        }
    }
    std::string data(const char* name) const { return setup.DataDir + "/" + name; }
    void open(QWidget* parent = nullptr) {
        form = std::make_unique<bo::TFrmBankman>(setup, clock, script, &reporting, true, parent);
    }
    // Through the pages to the input page, the calculator closed as it is.
    void bank(int choice) {
        ui::click(*form->RadioGroup1->Button(choice));
        ui::click(*form->Button1);
        ASSERT_EQ(form->ActivePage(), bo::kTimePage);
        script.expect_dialog([](QDialog&) { return ModalResult::Cancel; });
        ui::click(*form->Button2);
        if (choice == kStoreChoice) {
            ASSERT_EQ(form->ActivePage(), bo::kTerminalStatusPage);
            ui::click(*form->Button3);
        }
        ASSERT_EQ(form->ActivePage(), bo::kInputPage) << script.transcript();
    }
};

// ---- The texts of I_BANK.ENG ----

struct TextsCase {
    const char* name;
    // What becomes of the demo store's I_BANK.ENG before the window opens.
    enum { AsShipped, Missing, TooShort } file;
    bool texts_shown;
};

void PrintTo(const TextsCase& c, std::ostream* os) {
    *os << c.name;
}

class BankingDemoTexts : public BankingDemoStoreTest, public ::testing::WithParamInterface<TextsCase> {};

TEST_P(BankingDemoTexts, TenderNamesAndSummaryLabelsComeFromTheLanguageFile) {
    const TextsCase& c = GetParam();
    ASSERT_TRUE(platform::fs::file_exists(data("I_BANK.ENG")));
    if (c.file == TextsCase::Missing) platform::fs::remove_file(data("I_BANK.ENG"));
    if (c.file == TextsCase::TooShort)
        platform::fs::write_file(data("I_BANK.ENG"), platform::fs::read_file(data("I_BANK.ENG")).substr(0, 572));
    open();
    const std::vector<std::string> tenders = {"CASH", "CHECK", "CARD", "VISA", "GIFT", "ACCT"};
    ASSERT_EQ(form->TenderRows().Count(), static_cast<int>(tenders.size()));
    EXPECT_EQ(form->Caption(), "Daily Banking");
    EXPECT_EQ(form->StringGrid1->Cells(0, 0), "Tender");
    EXPECT_EQ(form->StringGrid1->Cells(3, 0), "Over/Short");
    // Page 2, in its row order; the two tax rows carry the store's tax names.
    const std::vector<std::string> labels = {
        "Float In",    "Float Out",       "Taxable",    "GST",           "PST",     "Sales Total",
        "On Account",  "Gift",            "Paid Out",   "S/O Payment",   "Layaway Payment",
        "Department",  "Special Order",   "Layaway",    "S/O Complete",  "Layaway Complete",
        "Layaway Cancel"};
    for (int r = 0; r < bo::kSummaryGridRows; ++r)
        EXPECT_EQ(form->StringGrid2->Cells(0, r), c.texts_shown ? labels[static_cast<std::size_t>(r)] : "")
            << "row " << r;
    for (std::size_t r = 0; r < tenders.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        EXPECT_EQ(form->StringGrid1->Cells(0, row), c.texts_shown ? tenders[r] : "") << "row " << row;
        EXPECT_EQ(form->StringGrid1->Cells(1, row), c.texts_shown ? "0.00" : "") << "row " << row;
    }
    EXPECT_EQ(form->Label13->text().toStdString(), "Exchange");
    EXPECT_EQ(form->LabelTot01->text().toStdString(), c.texts_shown ? "Totals" : "Total");
    // The banking goes on either way.
    ASSERT_NO_FATAL_FAILURE(bank(kTerminalChoice));
    EXPECT_EQ(form->LabelTotal->text().toStdString(), "0.00");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BankingDemoTexts,
    ::testing::Values(TextsCase{"AsShipped", TextsCase::AsShipped, true},
                      TextsCase{"Missing", TextsCase::Missing, false},
                      TextsCase{"TooShort", TextsCase::TooShort, false}),
    [](const ::testing::TestParamInfo<TextsCase>& info) { return std::string(info.param.name); });

// ---- Printing without a printer ----

TEST_F(BankingDemoStoreTest, WithoutAPrinterThePrintButtonSavesNothingButClosingWithYesSaves) {
    script.require_answers_for_all(true);
    open();
    ASSERT_NO_FATAL_FAILURE(bank(kStoreChoice));
    form->StringGrid1->setFocus();
    form->StringGrid1->Select(1, 1);
    ui::type_text(*form->StringGrid1, "4250");
    form->StringGrid1->Select(1, 2);
    const std::string banking = data(bo::kBankingDatFile);
    ASSERT_FALSE(platform::fs::file_exists(banking));

    // The print button: the failure is shown, the window stays open and unsaved.
    script.expect(ModalResult::OK);
    ui::click(*form->ButtonPrint);
    ASSERT_EQ(script.calls_of(ui::CallKind::Error).size(), 1u) << script.transcript();
    EXPECT_EQ(script.calls_of(ui::CallKind::Error)[0].text, "No printer is installed");
    EXPECT_FALSE(platform::fs::file_exists(banking));
    EXPECT_FALSE(form->Saved());

    // Closing: Yes asks for the print, which fails again; the banking is saved before the
    // failure is reported.
    script.expect(ModalResult::Yes);
    bool saved_when_reported = false;
    script.expect([&] { saved_when_reported = platform::fs::file_exists(banking); }, ModalResult::OK);
    form->Close();
    form.reset();
    EXPECT_TRUE(saved_when_reported);
    const std::vector<ui::ScriptedUi::Call> errors = script.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 2u) << script.transcript();
    EXPECT_EQ(errors[1].text, "No printer is installed");
    ASSERT_EQ(script.calls_of(ui::CallKind::Confirmation).size(), 1u);
    EXPECT_EQ(script.calls_of(ui::CallKind::Confirmation)[0].text, "Print before closing?");
    // The store banking's block (id 1) with the cash counted.
    const std::string text = platform::fs::read_file(banking);
    EXPECT_EQ(text.rfind("8\xBA"
                         "1\xBA"
                         "1\xBA",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\xBA"
                        "3\xBA"
                        "1\xBA"
                        "4250\xBA"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\xBA"
                        "99\r\n"),
              std::string::npos);
}

// The demo store's close question asks about the print: No closes the window and saves the
// banking without printing, so nothing is reported.
TEST_F(BankingDemoStoreTest, ClosingWithNoToThePrintSavesWithoutPrinting) {
    script.require_answers_for_all(true);
    open();
    ASSERT_NO_FATAL_FAILURE(bank(kTerminalChoice));
    form->StringGrid1->setFocus();
    form->StringGrid1->Select(1, 1);
    ui::type_text(*form->StringGrid1, "1999");
    form->StringGrid1->Select(1, 2);
    script.expect(ModalResult::No);
    form->Close();
    form.reset();
    const std::vector<ui::ScriptedUi::Call> asked = script.calls_of(ui::CallKind::Confirmation);
    ASSERT_EQ(asked.size(), 1u) << script.transcript();
    EXPECT_EQ(asked[0].text, "Print before closing?");
    EXPECT_TRUE(script.calls_of(ui::CallKind::Error).empty()) << script.transcript();
    // Four terminals: the terminal's own folder holds terminal 1's block (id 101) with the count.
    const std::string text = platform::fs::read_file(store + "/term1/" + bo::kBankingDatFile);
    EXPECT_EQ(text.rfind("8\xBA"
                         "101\xBA"
                         "1\xBA",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\xBA"
                        "3\xBA"
                        "1\xBA"
                        "1999\xBA"),
              std::string::npos)
        << text;
}

// ---- Layout within 1024 x 768 ----

// `label` sits on the row of `control`, ending just before it.
void ExpectBeside(const QWidget& label, const QWidget& control, const QWidget& root) {
    // A label or radio button ends where its text does (a right-aligned label at its edge).
    const auto* text = qobject_cast<const QLabel*>(&label);
    const bool right_aligned = text && (text->alignment() & Qt::AlignRight);
    const QRect l(label.mapTo(&root, QPoint(0, 0)),
                  QSize(right_aligned ? label.width() : std::min(label.width(), label.sizeHint().width()),
                        label.height()));
    const QRect c(control.mapTo(&root, QPoint(0, 0)), control.size());
    const std::string names = label.objectName().toStdString() + " / " + control.objectName().toStdString();
    EXPECT_LE(l.right(), c.left()) << names;
    EXPECT_LT(c.left() - l.right(), 64) << names;
    EXPECT_LT(std::abs(l.center().y() - c.center().y()), 8) << names;
}

// The whole of `child` lies inside `root`.
void ExpectInside(const QWidget& child, const QWidget& root) {
    const QRect r(child.mapTo(&root, QPoint(0, 0)), child.size());
    EXPECT_TRUE(root.rect().contains(r)) << child.objectName().toStdString() << " at " << r.x() << "," << r.y()
                                         << " " << r.width() << "x" << r.height();
}

TEST_F(BankingDemoStoreTest, TheWindowAndItsCalculatorFit1024By768) {
    QWidget main;
    main.resize(1024, 768);
    auto* area = new QMdiArea(&main);
    // The area under a main window's menu bar and title.
    area->setGeometry(0, 40, 1024, 700);
    main.show();
    open();
    QMdiSubWindow* sub = ui::add_mdi_child(*area, *form);
    sub->showMaximized();
    QApplication::processEvents();
    QWidget& window = *form;
    ASSERT_LE(window.height(), 700);

    QWidget* opening = form->Notebook1->currentWidget();
    ExpectBeside(ui::find_control(*opening, "LabelStoreP1"), *form->EditStoreP1, window);
    for (auto [choice, box] : {std::pair<int, QWidget*>{1, form->ComboBox1}, {2, form->EditCashierP1},
                               {3, form->EditClerkP1}}) {
        ui::click(*form->RadioGroup1->Button(choice));
        ExpectBeside(*form->RadioGroup1->Button(choice), *box, window);
    }
    ExpectInside(*form->Button1, window);

    // The terminal banking: the calculator shows its extra button.
    script.expect_dialog([&](QDialog& d) {
        auto& calc = static_cast<bo::TFormCashCalc&>(d);
        d.show();
        QApplication::processEvents();
        EXPECT_LE(calc.frameGeometry().height(), 768);
        EXPECT_LE(calc.frameGeometry().width(), 1024);
        for (int i = 0; i < bo::kCashCalcBoxes; ++i) {
            ExpectInside(*calc.Edits[static_cast<std::size_t>(i)], calc);
            ExpectBeside(*calc.Labels[static_cast<std::size_t>(i)], *calc.Edits[static_cast<std::size_t>(i)], calc);
            const QLabel& label = *calc.Labels[static_cast<std::size_t>(i)];
            EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.width()) << i;
        }
        for (QWidget* b : {static_cast<QWidget*>(calc.BitBtn1), static_cast<QWidget*>(calc.BitBtn2)}) {
            EXPECT_TRUE(b->isVisible());
            ExpectInside(*b, calc);
        }
        d.hide();
        return ModalResult::Cancel;
    });
    ui::click(*form->RadioGroup1->Button(kTerminalChoice));
    ui::click(*form->Button1);
    ui::click(*form->Button2);
    ASSERT_EQ(form->ActivePage(), bo::kInputPage) << script.transcript();
    QApplication::processEvents();

    for (QWidget* b : {static_cast<QWidget*>(form->ButtonPrint), static_cast<QWidget*>(form->BitBtn1),
                       static_cast<QWidget*>(form->Button5)}) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        ExpectInside(*b, window);
    }
    ExpectBeside(*form->LabelPL1, *form->Edit1, window);
    ExpectBeside(*form->Label4, *form->Edit2, window);
    ExpectBeside(*form->LabelFrom, *form->EditDateFrom, window);
    ExpectBeside(*form->LabelTo, *form->EditDateTo, window);
    ExpectBeside(*form->Label13, *form->Edit3, window);
    ExpectBeside(*form->LabelTot01, *form->LabelTotal, window);
    // Every tender row shows without scrolling, and so does every row of Page 2.
    ExpectInside(*form->StringGrid1, window);
    EXPECT_FALSE(form->StringGrid1->verticalScrollBar()->isVisible());
    EXPECT_GE(form->StringGrid1->viewport()->height(),
              form->StringGrid1->rowViewportPosition(bo::kBankTenderCount) + form->StringGrid1->rowHeight(0));
    form->PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    ExpectInside(*form->StringGrid2, window);
    EXPECT_FALSE(form->StringGrid2->verticalScrollBar()->isVisible());
    EXPECT_GE(form->StringGrid2->viewport()->height(),
              form->StringGrid2->rowViewportPosition(bo::kSummaryGridRows - 1) + form->StringGrid2->rowHeight(0));
    const int label_width = form->StringGrid2->columnWidth(0);
    for (int r = 0; r < bo::kSummaryGridRows; ++r)
        EXPECT_LT(form->StringGrid2->fontMetrics().horizontalAdvance(
                      QString::fromStdString(form->StringGrid2->Cells(0, r))),
                  label_width)
            << r;
    EXPECT_LE(form->StringGrid2->columnViewportPosition(1) + form->StringGrid2->columnWidth(1),
              form->StringGrid2->viewport()->width());
    // Freed with the main window.
    form->setProperty("Tag", -1);
    form.release();
}

// ---- The banking window stays in front ----

TEST_F(BankingDemoStoreTest, ManagerModeAndTheMainWindowsReturnLeaveTheBankingWindowActive) {
    QWidget main;
    main.resize(1024, 768);
    auto* area = new QMdiArea(&main);
    area->setGeometry(0, 0, 1024, 768);
    main.show();
    // The main menu window behind every other window: maximised again whenever it is
    // activated, as the back office's is.
    auto* menu = new ui::Form(nullptr, "MainMenu");
    int menu_activations = 0;
    menu->OnActivate = [menu, &menu_activations] {
        ++menu_activations;
        if (QMdiSubWindow* s = menu->MdiWindow(); s && !s->isMaximized()) s->showMaximized();
    };
    QMdiSubWindow* menu_sub = ui::add_mdi_child(*area, *menu);
    menu_sub->showMaximized();
    open();
    QMdiSubWindow* sub = ui::add_mdi_child(*area, *form);
    sub->showMaximized();
    ASSERT_NO_FATAL_FAILURE(bank(kTerminalChoice));
    ASSERT_EQ(area->activeSubWindow(), sub);

    // The calculator's modal run took the activation away; the main window gets it back.
    auto reactivate = [&] {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&main, &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&main, &activate);
        QApplication::processEvents();
    };
    menu_activations = 0;
    ui::click(*form->Button5);
    EXPECT_TRUE(form->ManagerMode());
    reactivate();
    EXPECT_EQ(area->activeSubWindow(), sub);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).back(), sub);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(menu_activations, 0);
    ui::click(*form->Button5);
    EXPECT_FALSE(form->ManagerMode());
    EXPECT_EQ(area->activeSubWindow(), sub);

    // The main menu window, once it is the active one, still hears its activation.
    area->setActiveSubWindow(menu_sub);
    menu_activations = 0;
    reactivate();
    EXPECT_EQ(area->activeSubWindow(), menu_sub);
    EXPECT_GE(menu_activations, 1);

    // Freed with the main window.
    form->setProperty("Tag", -1);
    form.release();
}

} // namespace
