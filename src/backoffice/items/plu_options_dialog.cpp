// The item window's options dialog (see plu_options_dialog.h) and the window's "Options"
// button.
#include "backoffice/items/plu_options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "backoffice/items/plu_caption_lists.h"
#include "backoffice/items/plu_form_options.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/ui/controls.h"
#include "shared/settings/setup_context.h"

namespace bo {

namespace pu = platform::ui;

namespace {

// The hourglass while the settings are written.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QGroupBox* group(QWidget* parent, const char* name, const char* title, int top, int height) {
    auto* g = new QGroupBox(QString::fromUtf8(title), parent);
    g->setObjectName(name);
    g->setGeometry(10, top, 700, height);
    return g;
}

QCheckBox* check_box(QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(name);
    c->setGeometry(15, 20, 300, 17);
    return c;
}

} // namespace

TFormPluOption::TFormPluOption(TFrmPLUman& owner, pu::UiService& ui, QWidget* parent)
    : Form(parent, "FormPluOption"), owner_(owner), ui_(ui) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCaption("PLU Options");
    resize(kClientWidth, kClientHeight);
    pctrlPluOptions = new QTabWidget(this);
    pctrlPluOptions->setObjectName("pctrlPluOptions");
    pctrlPluOptions->setGeometry(0, 0, kClientWidth, kClientHeight - 45);
    tsGeneral = new QWidget(pctrlPluOptions);
    tsGeneral->setObjectName("tsGeneral");
    pctrlPluOptions->addTab(tsGeneral, "General");
    tsTabHeadings = new QWidget(pctrlPluOptions);
    tsTabHeadings->setObjectName("tsTabHeadings");
    pctrlPluOptions->addTab(tsTabHeadings, "Tab Headings");

    GroupBox1 = group(tsGeneral, "GroupBox1", "", 10, 60);
    bbtnSendAllPlu = new pu::Button(GroupBox1, "bbtnSendAllPlu", "Send All Plu");
    bbtnSendAllPlu->setGeometry(15, 20, 100, 25);
    PBar = new QProgressBar(GroupBox1);
    PBar->setObjectName("PBar");
    PBar->setGeometry(130, 22, 550, 20);
    PBar->setValue(0);
    connect(bbtnSendAllPlu, &QPushButton::clicked, this, [this] { bbtnSendAllPluClick(); });
    gbxLabels = group(tsGeneral, "gbxLabels", "", 80, 50);
    chkbxPriceChangeLabelBatch =
        check_box(gbxLabels, "chkbxPriceChangeLabelBatch", "Price Change Label Batch");
    gbxAutoApplyGlobalPrice = group(tsGeneral, "gbxAutoApplyGlobalPrice", "", 140, 50);
    ckbxAutoApplyGlobalPrice =
        check_box(gbxAutoApplyGlobalPrice, "ckbxAutoApplyGlobalPrice", "Auto Apply Global Price");
    gbxQvms = group(tsGeneral, "gbxQvms", "QVMS", 200, 50);
    ckbxShowReorderLevel = check_box(gbxQvms, "ckbxShowReorderLevel", "Show Reorder Level");
    gbxGeneral = group(tsGeneral, "gbxGeneral", "", 260, 50);
    chkbxEditAlloc_Qty = check_box(gbxGeneral, "chkbxEditAlloc_Qty", "Edit Allocated QTY");
    gbxShow = group(tsGeneral, "gbxShow", "Show", 320, 50);
    chkbxShowClerkNumber = check_box(gbxShow, "chkbxShowClerkNumber", "Clerk Number");
    gbxReturnToTableViewOptions =
        group(tsGeneral, "gbxReturnToTableViewOptions", "Return To Table View Options", 380, 55);
    cmbxReturnToTableViewOptions =
        new pu::ComboBox(gbxReturnToTableViewOptions, "cmbxReturnToTableViewOptions");
    cmbxReturnToTableViewOptions->setGeometry(15, 20, 250, 22);
    cmbxReturnToTableViewOptions->AddItem("Highlight Current Record");
    cmbxReturnToTableViewOptions->AddItem("Active Search Entry");
    cmbxReturnToTableViewOptions->SetItemIndex(0);
    // The head-office options show only in head-office mode.
    gbxAutoApplyGlobalPrice->setVisible(false);
    gbxQvms->setVisible(false);

    bbtnOk = new pu::Button(this, "bbtnOk", "OK", pu::ModalResult::OK);
    bbtnOk->setGeometry(kClientWidth - 180, kClientHeight - 35, 80, 25);
    bbtnClose = new pu::Button(this, "bbtnClose", "Cancel", pu::ModalResult::Cancel);
    bbtnClose->setGeometry(kClientWidth - 90, kClientHeight - 35, 80, 25);
    bbtnClose->Cancel = true;
    if (const QScreen* s = screen(); s && s->geometry().height() <= 768)
        resize(kClientWidth, kSmallScreenHeight);
    OnClose = [this](pu::CloseAction&) { FormClose(); };
}

TFormPluOption::~TFormPluOption() {
    FormDestroy();
}

pu::ModalResult TFormPluOption::Execute() {
    pages_ = owner_.PageControl1;
    if (owner_.HeadOfficeMode()) {
        gbxAutoApplyGlobalPrice->setVisible(true);
        gbxQvms->setVisible(true);
    }
    ReadGeneralOptions();
    AddPageSheets();
    CopyPageCaptions();
    BuildPageControlLists();
    BuildTabHeadings();
    return ShowModal(ui_);
}

void TFormPluOption::FormClose() {
    if (GetModalResult() != pu::ModalResult::OK) return;
    WriteGeneralOptions();
    const WaitCursor hourglass;
    for (int p = 0; p < static_cast<int>(page_boxes_.size()); ++p)
        WritePageControls(p);
    WriteTabVisibility();
    WriteTabCaptions();
}

void TFormPluOption::FormDestroy() {
    // The controls go with the dialog; only the lists are cleared here.
    page_boxes_.clear();
    tab_boxes_.clear();
    tab_edits_.clear();
}

void TFormPluOption::bbtnSendAllPluClick() {
    owner_.SendAllItems();
}

void TFormPluOption::ReadGeneralOptions() {
    const PluManIni ini(owner_.DataDirectory());
    ckbxAutoApplyGlobalPrice->setChecked(ini.AutoApplyGlobalPrice());
    ckbxShowReorderLevel->setChecked(ini.ShowReOrderLevel());
    chkbxShowClerkNumber->setChecked(ini.ShowClerkNumber());
}

void TFormPluOption::WriteGeneralOptions() {
    PluManIni(owner_.DataDirectory())
        .WriteGeneralOptions(ckbxAutoApplyGlobalPrice->isChecked(), ckbxShowReorderLevel->isChecked(),
                             chkbxShowClerkNumber->isChecked());
}

void TFormPluOption::AddPageSheets() {
    if (!pages_) return;
    for (int p = 0; p < pages_->count(); ++p) {
        auto* sheet = new QWidget(pctrlPluOptions);
        sheet->setObjectName(QString("tsPage%1").arg(p));
        pctrlPluOptions->addTab(sheet, QString());
    }
}

void TFormPluOption::CopyPageCaptions() {
    if (!pages_) return;
    for (int p = 0; p < pages_->count() && p + 2 < pctrlPluOptions->count(); ++p)
        pctrlPluOptions->setTabText(p + 2, pages_->tabText(p));
}

QWidget* TFormPluOption::PageSheet(int p) const {
    return pctrlPluOptions->widget(p + 2);
}

QPoint TFormPluOption::PageBoxPosition(int i) {
    int column = 0;
    int row = i;
    if (i >= kFirstColumnBoxes) {
        column = 1 + (i - kFirstColumnBoxes) / kColumnBoxes;
        row = (i - kFirstColumnBoxes) % kColumnBoxes;
    }
    // Box width 200 plus 40 between columns.
    return {10 + 240 * column, 10 + 15 * row};
}

void TFormPluOption::BuildPageControlLists() {
    page_boxes_.clear();
    if (!pages_) return;
    const TListCaptionsLists* lists = owner_.CaptionsLists();
    for (int p = 0; p < pages_->count(); ++p) {
        std::vector<QCheckBox*>& boxes = page_boxes_.emplace_back();
        const TListControlCaptions* list = lists ? lists->Page(p) : nullptr;
        QWidget* sheet = PageSheet(p);
        if (!list || !sheet) continue;
        for (int i = 0; i < list->Count(); ++i) {
            QWidget* control = list->Items(i);
            auto* box = new QCheckBox(QString::fromStdString(ControlCaption(*control)), sheet);
            box->setObjectName(QString("chkbxPage%1Control%2").arg(p).arg(i));
            box->setLayoutDirection(Qt::RightToLeft); // caption to the left of the box
            const QPoint at = PageBoxPosition(i);
            box->setGeometry(at.x(), at.y(), 200, 15);
            box->setChecked(!control->isHidden());
            boxes.push_back(box);
        }
    }
}

void TFormPluOption::BuildTabHeadings() {
    tab_boxes_.clear();
    tab_edits_.clear();
    if (!pages_) return;
    const bool ingredients = owner_.IngredientsSupported();
    int n = 0;
    for (int p = 0; p < pages_->count(); ++p) {
        // The Ingredient page is the last page, so row n stays the row of page n.
        if (pages_->widget(p) == owner_.IngredientsSheet && !ingredients) continue;
        auto* box = new QCheckBox(pages_->tabText(p), tsTabHeadings);
        box->setObjectName(QString("chkbxTab%1").arg(n));
        box->setGeometry(15, 25 * (n + 1), 100, 17);
        box->setChecked(pages_->isTabVisible(p));
        auto* edit = new pu::Edit(tsTabHeadings, "edTab" + std::to_string(n));
        edit->setGeometry(150, 25 * (n + 1), 100, 21);
        tab_boxes_.push_back(box);
        tab_edits_.push_back(edit);
        ++n;
    }
}

void TFormPluOption::WritePageControls(int page) {
    if (page < 0 || page >= static_cast<int>(page_boxes_.size())) return;
    const TListCaptionsLists* lists = owner_.CaptionsLists();
    const TListControlCaptions* list = lists ? lists->Page(page) : nullptr;
    if (!list) return;
    const std::vector<QCheckBox*>& boxes = page_boxes_[static_cast<std::size_t>(page)];
    std::vector<std::string> values;
    for (int i = 0; i < static_cast<int>(boxes.size()) && i < list->Count(); ++i)
        values.push_back(std::string(boxes[static_cast<std::size_t>(i)]->isChecked() ? "1" : "0") + "," +
                         list->Items(i)->objectName().toStdString());
    PluManIni(owner_.DataDirectory()).WritePageControls(page, values);
}

void TFormPluOption::WriteTabVisibility() {
    std::vector<bool> visible;
    for (const QCheckBox* box : tab_boxes_)
        visible.push_back(box->isChecked());
    PluManIni(owner_.DataDirectory()).WriteTabHeadings(visible, {});
}

void TFormPluOption::WriteTabCaptions() {
    std::vector<std::string> captions;
    for (const pu::Edit* edit : tab_edits_)
        captions.push_back(edit->Text());
    PluManIni(owner_.DataDirectory()).WriteTabHeadings({}, captions);
}

// --- The item window's "Options" ---

void TFrmPLUman::Button8Click() {
    TFormPluOption dialog(*this, ui(), this);
    dialog.chkbxPriceChangeLabelBatch->setChecked(options_.PriceChangeLabelBatch);
    dialog.chkbxEditAlloc_Qty->setChecked(options_.EditAllocQty);
    dialog.cmbxReturnToTableViewOptions->SetItemIndex(options_.ReturnToTableViewOptions == 1 ? 1 : 0);
    // While the dialog is open, "Send All Plu" steps its progress bar.
    ProgressBar = dialog.PBar;
    auto progress = std::move(SendAllProgress);
    SendAllProgress = [this, &progress](int done, int total) {
        if (ProgressBar) {
            ProgressBar->setMaximum(total);
            ProgressBar->setValue(done);
        }
        if (progress) progress(done, total);
    };
    struct Restore {
        TFrmPLUman& w;
        std::function<void(int, int)>& progress;
        ~Restore() {
            w.ProgressBar = nullptr;
            w.SendAllProgress = std::move(progress);
        }
    } restore{*this, progress};
    if (dialog.Execute() != pu::ModalResult::OK) return;
    SetFormSwitches(dialog.chkbxPriceChangeLabelBatch->isChecked(), dialog.chkbxEditAlloc_Qty->isChecked(),
                    std::max(0, dialog.cmbxReturnToTableViewOptions->ItemIndex()));
    SaveFormOptions();
    ApplyPageSettings();
    ApplyTabVisibility();
    ApplyTabCaptions();
    ApplyReorderLevelOption();
}

} // namespace bo
