// The item window's options dialog ("Options", Button8): the general options of i_plumn.ini,
// "Send All Plu", the headings and visibility of the item pages' tabs, and one sheet per
// item page with a check box for each captioned control of that page. Closed with OK it
// writes [i_plumn], [PageNum<p>] and [TabHeadings]; any other close writes nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QProgressBar;
class QTabWidget;

namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class UiService;
} // namespace platform::ui

namespace bo {

class TFrmPLUman;

class TFormPluOption : public platform::ui::Form {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 744;
    static constexpr int kClientHeight = 654;
    // The height on a screen at most 768 pixels high.
    static constexpr int kSmallScreenHeight = 700;
    // Check boxes of a page sheet: 36 in the first column, 35 in each further one.
    static constexpr int kFirstColumnBoxes = 36;
    static constexpr int kColumnBoxes = 35;

    TFormPluOption(TFrmPLUman& owner, platform::ui::UiService& ui, QWidget* parent = nullptr);
    ~TFormPluOption() override;

    // Prepares the sheets from the item window's pages and shows the dialog modally.
    platform::ui::ModalResult Execute();
    // Writes the settings when closed with OK.
    void FormClose();
    void FormDestroy();
    // "Send All Plu": every item's whole-record lines, stepping PBar.
    void bbtnSendAllPluClick();

    void ReadGeneralOptions();
    void WriteGeneralOptions();
    void AddPageSheets();
    void CopyPageCaptions();
    void BuildPageControlLists();
    void BuildTabHeadings();
    void WritePageControls(int page);
    void WriteTabVisibility();
    void WriteTabCaptions();

    // The place of check box i of a page sheet.
    static QPoint PageBoxPosition(int i);

    // The created controls: per item page its check boxes; the rows of "Tab Headings".
    const std::vector<std::vector<QCheckBox*>>& PageCheckBoxes() const { return page_boxes_; }
    const std::vector<QCheckBox*>& TabCheckBoxes() const { return tab_boxes_; }
    const std::vector<platform::ui::Edit*>& TabEdits() const { return tab_edits_; }
    // The sheet of item page p (index p + 2 of pctrlPluOptions).
    QWidget* PageSheet(int p) const;

    QTabWidget* pctrlPluOptions;
    QWidget* tsGeneral;
    QWidget* tsTabHeadings;
    QGroupBox* GroupBox1;
    platform::ui::Button* bbtnSendAllPlu;
    QProgressBar* PBar;
    QGroupBox* gbxLabels;
    QCheckBox* chkbxPriceChangeLabelBatch;
    QGroupBox* gbxAutoApplyGlobalPrice;
    QCheckBox* ckbxAutoApplyGlobalPrice;
    QGroupBox* gbxQvms;
    QCheckBox* ckbxShowReorderLevel;
    QGroupBox* gbxGeneral;
    QCheckBox* chkbxEditAlloc_Qty;
    QGroupBox* gbxShow;
    QCheckBox* chkbxShowClerkNumber;
    QGroupBox* gbxReturnToTableViewOptions;
    platform::ui::ComboBox* cmbxReturnToTableViewOptions;
    platform::ui::Button* bbtnOk;
    platform::ui::Button* bbtnClose;

private:
    TFrmPLUman& owner_;
    platform::ui::UiService& ui_;
    QTabWidget* pages_ = nullptr; // the item window's PageControl1
    std::vector<std::vector<QCheckBox*>> page_boxes_;
    std::vector<QCheckBox*> tab_boxes_;
    std::vector<platform::ui::Edit*> tab_edits_;
};

} // namespace bo
