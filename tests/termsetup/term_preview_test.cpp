// The register screen preview: the receipt's docking and bars, panels growing to hold their
// rows, the stacking of overlapping panels, hidden optional panels, the sample texts and a
// preview of edited values through the main form.
#include "termsetup/term_preview.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

#include <gtest/gtest.h>

#include "term_form_fixture.h"
#include "termsetup/data_file_base_info.h"

namespace termsetup {
namespace {

using namespace testing_support;

// The layout tests fill a model in code, pass it to laid_out() and read geometry, texts or grabbed
// pixels from the dialog it returns. The last test goes through the main form.
class TermPreviewTest : public TermFormTest {
protected:
    // A model over an empty folder: every panel at its defaults and hidden.
    DataFileBaseInfo blank() const { return DataFileBaseInfo(term + "\\", "none.ini", "none.ini", screen); }
    // Leaves Visible, Alignment and the margins as they were, so a test that wants an optional
    // panel shown sets Visible itself. It does set the font, so a test that needs another size
    // changes it after this call.
    static void rect(TPanelLayout& p, int left, int top, int width, int height, shared::ScreenColor color) {
        p.Left = left;
        p.Top = top;
        p.Width = width;
        p.Height = height;
        p.Color = color;
        p.Font = {test_family(), 8};
    }
    // The scripted OK is queued first, since ShowPreview opens the dialog and needs an answer
    // waiting. The caller gets the dialog after it has closed, with its widgets still laid out.
    // The preview is handed the model's address, so callers declare the model first and it is
    // destroyed last.
    std::unique_ptr<TFormTillpoint> laid_out(const DataFileBaseInfo& model) {
        auto preview = std::make_unique<TFormTillpoint>(scripted, screen);
        scripted.expect_dialog([](QDialog&) { return ui::ModalResult::OK; });
        preview->ShowPreview(&model);
        return preview;
    }
};

// No dialog answer is queued here: with a null model ShowPreview has to return before it calls the
// scripted interface at all.
TEST_F(TermPreviewTest, WithoutAModelNothingIsShown) {
    TFormTillpoint preview(scripted, screen);
    preview.ShowPreview(nullptr);
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(TermPreviewTest, AReceiptAlignedLeftWithATopOf40ShowsOnlyTheTopBarAndLiesAgainstTheLeftEdge) {
    DataFileBaseInfo model = blank();
    // For an aligned receipt the height is that of the bar below it, not its own: 0 means no
    // bottom bar, so the receipt runs from 40 down to the status bar. Likewise a left of 0 leaves
    // no side strip.
    rect(model.Receipt, 0, 40, 300, 0, shared::kWhite);
    model.Receipt.Alignment = 1;
    rect(model.Entry, 400, 0, 300, 60, shared::kGray);
    const auto preview = laid_out(model);
    EXPECT_FALSE(preview->sDrawbox_0_0t->isHidden());
    EXPECT_EQ(preview->sDrawbox_0_0t->geometry(), QRect(0, 0, 1024, 40));
    EXPECT_TRUE(preview->sDrawbox_0_0b->isHidden());
    EXPECT_TRUE(preview->sDrawbox_0_0s->isHidden());
    EXPECT_EQ(preview->sDrawbox_0_0->geometry(),
              QRect(0, 40, 300, preview->height() - 40 - TFormTillpoint::kStatusBarHeight));
    const QImage picture = preview->grab().toImage();
    EXPECT_EQ(picture.pixelColor(150, 20), QColor(Qt::white)) << "the top bar shows the form's colour";
    EXPECT_EQ(picture.pixelColor(0, 100), QColor(Qt::black)) << "the receipt's border at the left edge";
}

// Docked panels, on a 1024 x 768 client with the status bar below 749.
struct DockCase {
    const char* name;
    // The height stands before the width here, unlike in rect(), so 2, 20, 0, 30, 300 reads as
    // alignment 2, left 20, top 0, height 30 and width 300.
    int receipt_alignment, receipt_left, receipt_top, receipt_height, receipt_width;
    int menu_alignment;
    // A null strip means that the side strip must be hidden.
    QRect receipt, strip, menu;
};
void PrintTo(const DockCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewDockTest : public TermPreviewTest, public ::testing::WithParamInterface<DockCase> {};

TEST_P(PreviewDockTest, TheTouchPanelDocksFirstThenTheReceiptsBarsAndTheReceipt) {
    const DockCase& c = GetParam();
    DataFileBaseInfo model = blank();
    rect(model.Receipt, c.receipt_left, c.receipt_top, c.receipt_width, c.receipt_height, shared::kWhite);
    model.Receipt.Alignment = c.receipt_alignment;
    rect(model.Entry, 300, 0, 300, 60, shared::kGray);
    rect(model.MainMenu, 10, 10, 200, 100, shared::kSilver);
    model.MainMenu.Visible = true;
    model.MainMenu.Alignment = c.menu_alignment;
    const auto preview = laid_out(model);
    ASSERT_EQ(preview->size(), QSize(1024, 768));
    EXPECT_EQ(preview->sDrawbox_0_0->geometry(), c.receipt);
    if (c.strip.isNull())
        EXPECT_TRUE(preview->sDrawbox_0_0s->isHidden());
    else
        EXPECT_EQ(preview->sDrawbox_0_0s->geometry(), c.strip);
    EXPECT_EQ(preview->sDrawbox_0_0M->geometry(), c.menu);
}

// In the first case the strip takes 20 from the right edge, 1024 - 20 = 1004, the receipt starts
// at 1004 - 300 = 704, and the bottom bar of 30 leaves it 749 - 30 = 719 of height. A menu docked
// at the top or bottom takes the full width and leaves the receipt 749 - 100 = 649; docked left it
// keeps its width of 200 and fills the height.
INSTANTIATE_TEST_SUITE_P(
    Docking, PreviewDockTest,
    ::testing::Values(DockCase{"RightWithStripAndBottomBar", 2, 20, 0, 30, 300, 0, QRect(704, 0, 300, 719),
                               QRect(1004, 0, 20, 719), QRect(10, 10, 200, 100)},
                      DockCase{"LeftUnderATopMenu", 1, 0, 0, 0, 300, 3, QRect(0, 100, 300, 649), QRect(),
                               QRect(0, 0, 1024, 100)},
                      DockCase{"NotAlignedBesideALeftMenu", 0, 500, 100, 200, 300, 1,
                               QRect(500, 100, 300, 200), QRect(), QRect(0, 0, 200, 749)},
                      DockCase{"BottomMenuUnderTheReceipt", 1, 0, 0, 0, 300, 4, QRect(0, 0, 300, 649),
                               QRect(), QRect(0, 649, 1024, 100)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TermPreviewTest, APanelWithAFontTallerThanItsHeightGrowsToShowItsRows) {
    DataFileBaseInfo model = blank();
    rect(model.TransInfo, 500, 300, 300, 10, shared::kSilver);
    model.TransInfo.Visible = true;
    model.TransInfo.Font.point_size = 30;
    model.TransInfo.RightColumnWidth = 100;
    const auto preview = laid_out(model);
    const QLabel* last = preview->TransInfoCells[0][4];
    EXPECT_GT(preview->sDrawbox_17_40->height(), 10);
    EXPECT_LE(last->y() + last->height(), preview->sDrawbox_17_40->height());
    // QRect::right() is left + width - 1, hence the + 1: the right column ends exactly at the
    // panel's width of 300.
    EXPECT_EQ(preview->TransInfoCells[1][0]->geometry().right() + 1, 300);
}

TEST_F(TermPreviewTest, TheEntryLineCoversTheReceiptWhichCoversTheTouchPanelWhichCoversTheRest) {
    DataFileBaseInfo model = blank();
    // All four panels start at 0,0 and each is larger than the one above it, so a point near a
    // panel's lower right corner lies outside the panels that cover it. At (396, 296) the 400 x
    // 300 receipt shows, well past the 200 x 50 entry line.
    rect(model.TransInfo, 0, 0, 800, 500, 0x00FF00);
    model.TransInfo.Visible = true;
    rect(model.MainMenu, 0, 0, 600, 400, 0x0000FF);
    model.MainMenu.Visible = true;
    rect(model.Receipt, 0, 0, 400, 300, 0xFF0000);
    rect(model.Entry, 0, 0, 200, 50, 0xFFFF00);
    const auto preview = laid_out(model);
    const QImage picture = preview->grab().toImage();
    EXPECT_EQ(picture.pixelColor(197, 45), QColor(255, 255, 0));
    EXPECT_EQ(picture.pixelColor(396, 296), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(590, 390), QColor(0, 0, 255));
    EXPECT_EQ(picture.pixelColor(790, 490), QColor(0, 255, 0));
}

TEST_F(TermPreviewTest, WithEveryOptionalPanelHiddenOnlyTheReceiptTheEntryLineAndTheStatusBarShow) {
    DataFileBaseInfo model = blank();
    const auto preview = laid_out(model);
    std::vector<std::string> shown;
    // isHidden() finds the widgets that were hidden themselves; isVisible() would also depend on
    // the dialog being on screen.
    for (QObject* child : preview->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden())
            shown.push_back(w->objectName().toStdString());
    // Qt reorders children() when a widget is raised or lowered, so the names are sorted to keep
    // the stacking out of the comparison. Capitals sort before small letters.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"StatusBar1", "sDrawbox_0_0", "sDrawbox_0_40"}));
    const auto sections = preview->StatusBar1->findChildren<QLabel*>();
    std::vector<int> widths;
    for (const QLabel* s : sections)
        widths.push_back(s->width());
    EXPECT_EQ(widths, (std::vector<int>{200, 80, 120, 40, 40, 50, 75, 75, 50}));
}

TEST_F(TermPreviewTest, TheSampleTextsStandInTheirCellsAndEscOrEnterCloses) {
    DataFileBaseInfo model = blank();
    for (TPanelLayout* p : {&model.Total, &model.Summary}) {
        p->Visible = true;
        p->TopMargin = 2;
        p->LeftMargin = 3;
        p->RightMargin = 3;
    }
    rect(model.Total, 600, 100, 300, 40, shared::kWhite);
    rect(model.Summary, 600, 200, 300, 100, shared::kWhite);
    model.Summary.RightColumnWidth = 80;
    const auto preview = laid_out(model);
    EXPECT_EQ(preview->EntryPrompt->text().toStdString(), "Scan/Enter Item");
    EXPECT_EQ(preview->EntryMarker->text().toStdString(), ">");
    EXPECT_EQ(preview->TotalCaption->text().toStdString(), "Total:");
    EXPECT_EQ(preview->TotalAmount->text().toStdString(), "0.00");
    EXPECT_EQ(preview->SummaryCells[1][0]->text().toStdString(), "Summry");
    // The right column is placed from the right edge, 300 - 3 - 80 = 217. Its height is taken from
    // the cell itself and so is not tested.
    EXPECT_EQ(preview->SummaryCells[1][0]->geometry(),
              QRect(300 - 3 - 80, 2, 80, preview->SummaryCells[1][0]->height()));
    EXPECT_EQ(preview->DrawGrid_RCPT->item(4, 0)->text().toStdString(),
              "   Aug 22/2002  11:53:55  #34492  1");
    EXPECT_EQ(preview->DrawGrid_RCPT->item(2, 0)->text().toStdString(),
              "       Thank you for shopping with us");
    EXPECT_EQ(preview->TotalCaption->x(), 3);
    EXPECT_LE(preview->TotalAmount->geometry().right() + 1, 300 - 3);

    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        // Clears the result left by the preview or by the previous key, so each key has to set it
        // itself. A plain QDialog rejects on Esc; here both keys accept.
        preview->setResult(0);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(preview.get(), &press);
        EXPECT_EQ(preview->result(), QDialog::Accepted) << key;
    }
}

TEST_F(TermPreviewTest, ThePreviewShowsTheEditedValuesWhileTheFileStaysUnchanged) {
    write_text_file(layout_file(), "[PANEL_RECEIPT]\r\nWIDTH=300\r\n");
    const std::string text = read_whole_file(layout_file());
    // Set before open(), so that the form gets a preview service that shows the real dialog.
    adjust = [](TermSetupServices& s) {
        s.show_preview = [](TMan_Term_frm& form, DataFileBaseInfo& layout) {
            TFormTillpoint preview(form.Ui(), form.Screen(), &form);
            preview.ShowPreview(&layout);
        };
    };
    open();
    form->Page2Edit7->setText("345");
    int width = 0;
    // The preview is a local of the service and is gone once trigger() returns, so its width is
    // copied while the dialog is open.
    scripted.expect_dialog([&](QDialog& dialog) {
        width = dynamic_cast<TFormTillpoint&>(dialog).sDrawbox_0_0->width();
        return ui::ModalResult::OK;
    });
    form->Preview1->trigger();
    EXPECT_EQ(width, 345);
    EXPECT_EQ(read_whole_file(layout_file()), text);
}

} // namespace
} // namespace termsetup
