// The receiving options dialog (see list_option_dlg.h).
#include "receivedesk/forms/list_option_dlg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/text/strings.h"
#include "platform/ui/tabbed_dialog.h"
#include "shared/setup/xml_language.h"

namespace receivedesk {

namespace pui = platform::ui;

namespace {

// The parent owns the box. The caption is read as UTF-8, so a caption with accents must be stored
// that way in the source.
QCheckBox* check_box(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

// The page starts without a parent; the tab widget takes ownership when addTab receives it.
QWidget* page(const char* name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

} // namespace

// Builds the controls page by page, hides the tabs not offered, and only then loads the
// translations, because the language loader works on controls that must already exist.
TList_OptionDlg::TList_OptionDlg(pui::UiService& ui, const shared::SetupContext& setup, QWidget* parent,
                                 std::string program_path)
    : pui::Form(parent, "List_OptionDlg"), ui_(ui), program_path_(std::move(program_path)) {
    SetCaption("Item List Options");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The fallback needs a running application object. Without one the path stays empty, and the
    // program does not count as the transfer-out program.
    if (program_path_.empty() && QCoreApplication::instance())
        program_path_ = QCoreApplication::applicationFilePath().toStdString();

    const pui::TabbedDialogFrame frame = pui::MakeTabbedDialogFrame(*this);
    PageControl1 = frame.tabs;
    OKBtn = frame.ok;
    CancelBtn = frame.cancel;

    // ---- General Options ----
    TabSheetGeneral = page("TabSheetGeneral");
    auto* g = new QGridLayout(TabSheetGeneral);
    AddrMaintLabel1 = new QLabel("Last PO Number:", TabSheetGeneral);
    AddrMaintLabel1->setObjectName("AddrMaintLabel1");
    AddrMaintEdit1 = new pui::Edit(TabSheetGeneral, "AddrMaintEdit1");
    g->addWidget(AddrMaintLabel1, 0, 0);
    g->addWidget(AddrMaintEdit1, 0, 1);
    // Row 0 holds the PO number label and its edit, so the running row count starts at 1. Each add
    // call takes one full row across both columns.
    int row = 1;
    auto add = [&](QWidget* w) { g->addWidget(w, row++, 0, 1, 2); };
    add(AddrMaintCheckBox1 = check_box(TabSheetGeneral, "AddrMaintCheckBox1", "Manditory PO# Entry:"));
    add(AddrMaintCheckBox2 = check_box(TabSheetGeneral, "AddrMaintCheckBox2", "Narrow Receipt:"));
    add(AddrMaintCheckBox3 = check_box(TabSheetGeneral, "AddrMaintCheckBox3", "Transfer and Receive:"));
    // The box is hidden but still created, so code that fills or reads this member has a valid
    // pointer.
    AddrMaintCheckBox3->hide();
    add(chkbxFashion = check_box(TabSheetGeneral, "chkbxFashion", "Fashion:"));
    add(chkbxUseActualCost = check_box(TabSheetGeneral, "chkbxUseActualCost", "Use Actual Cost:"));
    add(chkbxUseVendorProductCode =
            check_box(TabSheetGeneral, "chkbxUseVendorProductCode", "Use Vendor Product Code:"));
    LabelVendorSelectionBy = new QLabel("Vendor Selection By:", TabSheetGeneral);
    LabelVendorSelectionBy->setObjectName("LabelVendorSelectionBy");
    cmbxVendorSelectionBy = new QComboBox(TabSheetGeneral);
    cmbxVendorSelectionBy->setObjectName("cmbxVendorSelectionBy");
    // Index 0 selects by code and index 1 by name; a caller that goes by index depends on this
    // order.
    cmbxVendorSelectionBy->addItems({"VENDOR CODE", "VENDOR NAME"});
    // The label and the combo box share a row, so only the second call advances the count. Six
    // boxes were added from row 1 on, so both land on row 7 and the next box goes on row 8.
    g->addWidget(LabelVendorSelectionBy, row, 0);
    g->addWidget(cmbxVendorSelectionBy, row++, 1);
    add(chkbxShowCost = check_box(TabSheetGeneral, "chkbxShowCost", "Show Cost:"));
    add(chkbxShowSignature = check_box(TabSheetGeneral, "chkbxShowSignature", "Show Signature:"));
    add(chkbxUseShipQty = check_box(TabSheetGeneral, "chkbxUseShipQty", "Use Ship QTY:"));
    add(chkbxAccumulateDetails = check_box(TabSheetGeneral, "chkbxAccumulateDetails", "Accumulate Details:"));
    add(chkbxWarnOnCodeExists = check_box(TabSheetGeneral, "chkbxWarnOnCodeExists", "Warn on Code Exists:"));
    cmbxReportFormat = new QComboBox(TabSheetGeneral);
    cmbxReportFormat->setObjectName("cmbxReportFormat");
    cmbxReportFormat->addItems({"Standard Format", "Alternative Format"});
    add(cmbxReportFormat);
    PageControl1->addTab(TabSheetGeneral, "General Options");

    // ---- Detail Options ----
    TabSheetDetail = page("TabSheetDetail");
    auto* dl = new QVBoxLayout(TabSheetDetail);
    gbxShowItemDetails = new QGroupBox("Show Item Details", TabSheetDetail);
    gbxShowItemDetails->setObjectName("gbxShowItemDetails");
    auto* sl = new QGridLayout(gbxShowItemDetails);
    int n = 0;
    // The box is taken by reference to the pointer, so the call fills the class member itself.
    auto view = [&](QCheckBox*& box, const char* name, const char* caption) {
        box = check_box(gbxShowItemDetails, name, caption);
        // Fills column by column, seven boxes to a column. "Style #" is number 7 and starts the
        // second column at row 0; "Description 2" is number 12 and lands at row 5 of that column.
        sl->addWidget(box, n % 7, n / 7);
        ++n;
    };
    view(ViewALT_CODECheckBox, "ViewALT_CODECheckBox", "ALT-CODE");
    view(ViewVendorCheckBox, "ViewVendorCheckBox", "Vendor");
    view(ViewSIZECheckBox, "ViewSIZECheckBox", "SIZE");
    view(ViewDEPTCheckBox, "ViewDEPTCheckBox", "Dept");
    view(ViewCOSTCheckBox, "ViewCOSTCheckBox", "Cost");
    view(ViewDisc_PercCheckBox, "ViewDisc_PercCheckBox", "Disc%");
    view(ViewActualCostCheckBox, "ViewActualCostCheckBox", "Actual Cost");
    view(ViewStyle_CheckBox, "ViewStyle_CheckBox", "Style #");
    view(ViewColourCheckBox, "ViewColourCheckBox", "Color");
    view(ViewUnit_PriceCheckBox, "ViewUnit_PriceCheckBox", "Unit Price");
    view(ViewTot_PriceCheckBox, "ViewTot_PriceCheckBox", "Total Price");
    view(ViewTot_CostCheckBox, "ViewTot_CostCheckBox", "Total Cost");
    view(ViewDESC2CheckBox, "ViewDESC2CheckBox", "Description 2");
    dl->addWidget(gbxShowItemDetails);
    PageControl1->addTab(TabSheetDetail, "Detail Options");

    // ---- the pages whose tabs are hidden ----
    TabSheetPODetail = page("TabSheetPODetail");
    PageControl1->addTab(TabSheetPODetail, "PO Detail Option");
    TabSheetReport = page("TabSheetReport");
    auto* rl = new QVBoxLayout(TabSheetReport);
    chkbxBottleDeposit = check_box(TabSheetReport, "chkbxBottleDeposit", "Bottle Deposit");
    rl->addWidget(chkbxBottleDeposit);
    gbxCostingType = new QGroupBox("Costing Type", TabSheetReport);
    gbxCostingType->setObjectName("gbxCostingType");
    auto* cl = new QVBoxLayout(gbxCostingType);
    for (const char* kind : {"Hide Cost", "Last Cost", "Average Cost", "Landed Cost"}) {
        auto* choice = new QRadioButton(kind, gbxCostingType);
        // The text is compared as a std::string because comparing the bare pointers would compare
        // addresses. The radio buttons share one parent, so they exclude each other and "Hide
        // Cost" starts as the chosen one.
        choice->setChecked(std::string(kind) == "Hide Cost");
        cl->addWidget(choice);
    }
    rl->addWidget(gbxCostingType);
    PageControl1->addTab(TabSheetReport, "Report Options");
    // Tabs are addressed by position, in the order of the addTab calls: 2 is the PO detail page
    // and 3 the report page. Inserting a page before them means changing these numbers.
    PageControl1->setTabVisible(2, false);
    PageControl1->setTabVisible(3, false);
    PageControl1->setCurrentIndex(0);

    // The clicked signal comes from the user's action and not from setChecked. Code that sets the
    // box itself must call chkbxUseActualCostClick to bring the report format into line.
    connect(chkbxUseActualCost, &QCheckBox::clicked, this, [this] { chkbxUseActualCostClick(); });

    // The casts below choose the loader's overload for buttons.
    XMLLanguage = std::make_unique<shared::TXMLLanguage>(setup, "Stock Receipts And Transfers");
    XMLLanguage->Load(PageControl1);
    XMLLanguage->Load(static_cast<QAbstractButton*>(AddrMaintCheckBox1));
    XMLLanguage->Load(static_cast<QAbstractButton*>(AddrMaintCheckBox2));
    XMLLanguage->Load(gbxShowItemDetails);
    XMLLanguage->Load(static_cast<QAbstractButton*>(OKBtn));
    XMLLanguage->Load(static_cast<QAbstractButton*>(CancelBtn));
    // In the transfer-out program the choice starts visible, which matches the "Use Actual Cost:"
    // box starting clear.
    if (!IsTransferOutProgram()) cmbxReportFormat->hide();
}

// Defined here because the header only forward-declares TXMLLanguage, and the unique_ptr needs the
// complete type to delete it.
TList_OptionDlg::~TList_OptionDlg() = default;

// The path "C:\BIN\ShipDesk.EXE" becomes "C:/BIN/ShipDesk.EXE", then "ShipDesk", then "shipdesk",
// and matches. Only the last extension is dropped, so "shipdesk.old.exe" gives "shipdesk.old" and
// does not match.
bool TList_OptionDlg::IsTransferOutProgram() const {
    // A path of either kind of separator.
    const QString path = QString::fromStdString(platform::trim(program_path_)).replace('\\', '/');
    const QString base = QFileInfo(path).completeBaseName();
    return platform::lower_text(base.toStdString()) == "shipdesk";
}

void TList_OptionDlg::chkbxUseActualCostClick() {
    // Without this return, clearing the box in another program would show the combo box that the
    // constructor hid.
    if (!IsTransferOutProgram()) return;
    cmbxReportFormat->setVisible(!chkbxUseActualCost->isChecked());
}

void TList_OptionDlg::Execute(const Callback& callback, QObject* owner) {
    // The dialog is shown even when the callback is empty. The callback runs after the dialog has
    // closed but while its object still lives, so it can read the controls.
    if (ShowModal(ui_) == pui::ModalResult::OK && callback) callback(owner, *this);
}

} // namespace receivedesk
