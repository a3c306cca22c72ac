// TFormTillpoint: the register's main screen as the layout model describes it, each panel at
// its place in its colours and fonts, filled with sample texts. It edits and writes nothing.
#pragma once

#include <QDialog>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;

namespace platform::ui {
class UiService;
}
namespace shared {
class ScreenInfo;
struct TPanelLayout;
} // namespace shared

namespace termsetup {

class DataFileBaseInfo;

class TFormTillpoint : public QDialog {
    Q_OBJECT
public:
    TFormTillpoint(platform::ui::UiService& ui, const shared::ScreenInfo& screen, QWidget* parent = nullptr);

    // Lays the panels out, fills the sample texts and runs modally; nothing without a model.
    void ShowPreview(const DataFileBaseInfo* Layout);
    // The layout of the model's panels (ShowPreview's first step, also used by tests).
    void LayoutPanels();
    void FillSampleTexts();

    QFrame* sDrawbox_0_0;  // receipt
    QFrame* sDrawbox_0_0t; // top bar
    QFrame* sDrawbox_0_0b; // bottom bar
    QFrame* sDrawbox_0_0s; // side strip
    QFrame* sDrawbox_0_40; // entry line
    QFrame* sDrawbox_17_40;
    QFrame* sDrawbox_17_60;
    QFrame* sDrawbox_7_40;
    QFrame* sDrawbox_10_40;
    QFrame* sDrawbox_Customer_Image;
    QFrame* sDrawbox_Product_Image;
    QFrame* sDrawbox_Product_Info;
    QFrame* sDrawbox_Scale;
    QFrame* sDrawbox_Main_Image;
    QFrame* sDrawbox_Slide_Show;
    QFrame* sDrawbox_0_0M;
    QScrollArea* MenuScrollBox;
    QTableWidget* DrawGrid_RCPT;
    QLabel* EntryPrompt;
    QLabel* EntryMarker;
    QLineEdit* EntryEdit;
    QFrame* StatusBar1;
    std::vector<QLabel*> TransInfoCells[2]; // [column][row]
    std::vector<QLabel*> SummaryCells[2];
    QLabel* TotalCaption;
    QLabel* TotalAmount;
    std::vector<QLabel*> AccountCells[3];
    std::vector<QLabel*> ProductInfoCells[2];
    QLabel* ScaleLine1;
    QLabel* ScaleLine2;
    QLabel* CustomerImageCaption;
    QLabel* ProductImageCaption;
    QLabel* MainImageCaption;
    QLabel* SlideShowCaption;

    static constexpr int kStatusBarHeight = 19;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Colour, flat look, rectangle and font of a shown panel; grows the client area to hold it
    // and brings it to the front.
    void place_panel(QFrame& panel, const shared::TPanelLayout& layout, bool with_font);
    void grow_to(int width, int height);
    // The docked panels: the touch panel, then the receipt's bars and the receipt.
    void apply_docking();

    platform::ui::UiService& ui_;
    const shared::ScreenInfo& screen_;
    const DataFileBaseInfo* layout_ = nullptr;
    int receipt_dock_ = 0; // 0 none, 1 left, 2 right
    int menu_dock_ = 0;    // 0 none, 1 left, 2 right, 3 top, 4 bottom
};

} // namespace termsetup
