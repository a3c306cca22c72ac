// The purchase-order options dialog (see po_option_dlg.h).
#include "orderdesk/helpers/forms/po_option_dlg.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/text/strings.h"
#include "platform/ui/tabbed_dialog.h"

namespace orderdesk {

namespace pui = platform::ui;

std::string FollowDirectory(const std::string& dir, const std::string& file) {
    if (file.empty()) return dir;
    const std::string dir_low = platform::lower_text(dir);
    const std::string file_low = platform::lower_text(file);
    if (file.size() <= dir.size()) return dir_low.compare(0, file_low.size(), file_low) == 0 ? dir : file;
    if (file_low.compare(0, dir_low.size(), dir_low) == 0) return dir + file.substr(dir.size());
    return file;
}

namespace {

QCheckBox* check_box(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

QComboBox* combo(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    box->setCurrentIndex(0);
    return box;
}

QPlainTextEdit* address_memo(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // At most 200 characters.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString text = memo->toPlainText();
        if (text.size() > 200) {
            memo->setPlainText(text.left(200));
            memo->moveCursor(QTextCursor::End);
        }
    });
    return memo;
}

} // namespace

TPO_OptionDlg::TPO_OptionDlg(pui::UiService& ui, QWidget* parent)
    : pui::Form(parent, "PO_OptionDlg"), ui_(ui) {
    SetCaption("Purchase Order Options");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    const pui::TabbedDialogFrame frame = pui::MakeTabbedDialogFrame(*this);
    PageControl1 = frame.tabs;
    OKBtn = frame.ok;
    CancelBtn = frame.cancel;

    // ---- General Options ----
    auto* general = new QWidget;
    general->setObjectName("TabSheetGeneral");
    auto* g = new QGridLayout(general);
    g->addWidget(new QLabel("Last P/O Number:", general), 0, 0);
    AddrMaintEdit1 = new pui::Edit(general, "AddrMaintEdit1");
    g->addWidget(AddrMaintEdit1, 0, 1);
    g->addWidget(new QLabel("Shipping Address", general), 1, 0);
    AddrMaintMemo1 = address_memo(general, "AddrMaintMemo1");
    g->addWidget(AddrMaintMemo1, 2, 0, 1, 2);
    g->addWidget(new QLabel("Bill To Address", general), 3, 0);
    AddrMaintMemo2 = address_memo(general, "AddrMaintMemo2");
    g->addWidget(AddrMaintMemo2, 4, 0, 1, 2);
    auto* tax = new QGroupBox("Tax Exemption", general);
    tax->setObjectName("gbxTaxExemption");
    auto* t = new QGridLayout(tax);
    AddrMaintLabelE8 = new QLabel("Tax 1", tax);
    AddrMaintLabelE8->setObjectName("AddrMaintLabelE8");
    AddrMaintLabelE9 = new QLabel("Tax 2", tax);
    AddrMaintLabelE9->setObjectName("AddrMaintLabelE9");
    AddrMaintEdit8 = new pui::Edit(tax, "AddrMaintEdit8");
    AddrMaintEdit9 = new pui::Edit(tax, "AddrMaintEdit9");
    t->addWidget(AddrMaintLabelE8, 0, 0);
    t->addWidget(AddrMaintLabelE9, 0, 1);
    t->addWidget(AddrMaintEdit8, 1, 0);
    t->addWidget(AddrMaintEdit9, 1, 1);
    g->addWidget(tax, 5, 0, 1, 2);
    gbxCost = new QGroupBox("Cost", general);
    gbxCost->setObjectName("gbxCost");
    auto* c = new QVBoxLayout(gbxCost);
    chkbxCostIncludeTax1 = check_box(gbxCost, "chkbxCostIncludeTax1", "Include Tax 1");
    c->addWidget(chkbxCostIncludeTax1);
    g->addWidget(gbxCost, 6, 0, 1, 2);
    chkbxAccumulateDetails = check_box(general, "chkbxAccumulateDetails", "Accumulate Details");
    chkbxPrintRequisitionBy = check_box(general, "chkbxPrintRequisitionBy", "Print Requisition By ");
    chkbxPrintFaxNumber = check_box(general, "chkbxPrintFaxNumber", "Print Fax #");
    chkbxSupportMultiStorePo = check_box(general, "chkbxSupportMultiStorePo", "Support Muti-Store P/Os");
    edNumOfStores = new pui::Edit(general, "edNumOfStores");
    g->addWidget(chkbxAccumulateDetails, 7, 0);
    g->addWidget(chkbxPrintRequisitionBy, 8, 0);
    g->addWidget(chkbxPrintFaxNumber, 9, 0);
    g->addWidget(chkbxSupportMultiStorePo, 10, 0);
    g->addWidget(edNumOfStores, 10, 1);
    PageControl1->addTab(general, "General Options");

    // ---- P/O Detail Options ----
    auto* detail = new QWidget;
    detail->setObjectName("TabSheetDetail");
    auto* dl = new QVBoxLayout(detail);
    auto* shown = new QGroupBox("Show Item Details", detail);
    shown->setObjectName("gbxShowItemDetails");
    auto* sl = new QGridLayout(shown);
    const std::pair<const char*, const char*> columns[] = {{"STYLE_", "ViewSTYLE_CheckBox"},
                                                           {"CODE", "ViewCODECheckBox"},
                                                           {"DESC", "ViewDESCCheckBox"},
                                                           {"OH_QTY", "ViewOH_QTYCheckBox"},
                                                           {"QTY_SOLD", "ViewQty_SoldCheckBox"},
                                                           {"VEND_CODE", "ViewVEND_CODECheckBox"},
                                                           {"VENDCODE2", "ViewVENDCODE2CheckBox"},
                                                           {"VENDCODE3", "ViewVENDCODE3CheckBox"},
                                                           {"UNIT_COST", "ViewUNIT_COSTCheckBox"},
                                                           {"O_CASES", "ViewO_CASESCheckBox"},
                                                           {"O_COST", "ViewO_COSTCheckBox"},
                                                           {"O_UNITS", "ViewO_UNITSCheckBox"},
                                                           {"CASE_DESC", "ViewCASE_DESCCheckBox"},
                                                           {"FREIGHT", "ViewFREIGHTCheckBox"},
                                                           {"BOTTLE_DEP", "ViewBOTTLE_DEPCheckBox"},
                                                           {"TAX_CODE", "ViewTAX_CODECheckBox"},
                                                           {"PRICE", "ViewPRICECheckBox"},
                                                           {"GMP", "ViewGMPCheckBox"},
                                                           {"COMMENTS", "ViewCOMMENTSCheckBox"},
                                                           {"ORD_BDEP", "ViewORD_BDEPCheckBox"},
                                                           {"ORD_COST", "ViewORD_COSTCheckBox"},
                                                           {"DISC_PERC", "ViewDISC_PERCCheckBox"},
                                                           {"ACTUALCOST", "ViewActualCostCheckBox"},
                                                           {"DISCOUNT", "ViewDISCOUNTCheckBox"},
                                                           {"NET_COST", "ViewNET_COSTCheckBox"},
                                                           {"PLU_NUM", "ViewPLU_NUMCheckBox"},
                                                           {"ALT_COST", "ViewALT_COSTCheckBox"},
                                                           {"LS_DATE", "ViewLS_DATECheckBox"},
                                                           {"KEEP_PACK", "ViewKeep_PackCheckBox"}};
    int n = 0;
    for (const auto& [column, name] : columns) {
        QCheckBox* box = check_box(shown, name, column);
        sl->addWidget(box, n % 15, n / 15);
        ViewCheckBoxes.emplace_back(column, box);
        ++n;
    }
    dl->addWidget(shown);
    PageControl1->addTab(detail, "P/O Detail Options");

    // ---- Liquor options ----
    auto* liquor = new QWidget;
    liquor->setObjectName("TabSheetLiquor");
    auto* ll = new QVBoxLayout(liquor);
    build_interface(liquor, EOD, "AddrMaintCheckBox1", "Electronic Order Desk Support:", "AddrMaintEdit4",
                    "AddrMaintEdit2", "AddrMaintEdit3");
    build_interface(liquor, LCD, "AddrMaintCheckBox2", "Liquor Connect Support:", "AddrMaintEdit5",
                    "AddrMaintEdit6", "AddrMaintEdit7");
    build_interface(liquor, BDL, "AddrMaintCheckBox3", "BDL Support:", "AddrMaintEdit10", "AddrMaintEdit11",
                    "AddrMaintEdit12");
    build_interface(liquor, PharmaClick, "AddrMaintCheckBoxPharmaClick", "PharmaClick", "AddrMaintEdit13",
                    "AddrMaintEdit14", "AddrMaintEdit15");
    for (Interface* iface : {&EOD, &LCD, &BDL, &PharmaClick})
        ll->addWidget(iface->group);
    AddrMaintCheckBox4 = check_box(liquor, "AddrMaintCheckBox4", "NBL Support");
    ll->addWidget(AddrMaintCheckBox4);
    auto* deposit = new pui::Panel(liquor, "PanelBottleDep");
    QHBoxLayout* dpl = deposit->RowLayout();
    BottleDepCheckBox1 = check_box(deposit, "BottleDepCheckBox1", "Bottle Deposit Support:");
    dpl->addWidget(BottleDepCheckBox1);
    ll->addWidget(deposit);
    PageControl1->addTab(liquor, "Liquor options");
    // The first three groups' check boxes serve as their headers.
    for (Interface* iface : {&EOD, &LCD, &BDL}) {
        iface->group->setTitle(QString());
        connect(iface->check, &QCheckBox::toggled, this, [this, iface] { ShowInterfaceRows(*iface); });
    }

    // ---- Other Options ----
    auto* other = new QWidget;
    other->setObjectName("TabSheetOther");
    auto* o = new QGridLayout(other);
    o->addWidget(new QLabel("Purchase Order Printing:", other), 0, 0);
    ComboBoxPOFormat =
        combo(other, "ComboBoxPOFormat",
              {"Standard Format", "Fashion Format", "Alternate-1 Format", "Alternate-2 Format", ""});
    o->addWidget(ComboBoxPOFormat, 0, 1);
    o->addWidget(new QLabel("Item Selection Form:", other), 1, 0);
    ComboBoxLookupFormat = combo(other, "ComboBoxLookupFormat", {"Product List", "Style List", "Prompt"});
    o->addWidget(ComboBoxLookupFormat, 1, 1);
    AutoPLUCreateCheckBox2 = check_box(other, "AutoPLUCreateCheckBox2", "Enable PLU Auto Create");
    Narrow_ReceiptCheckBox = check_box(other, "Narrow_ReceiptCheckBox", "Narrow Receipt");
    chkbxSummarizeByStyle = check_box(other, "chkbxSummarizeByStyle", "Summarize By Style");
    chkbxUseActualCost = check_box(other, "chkbxUseActualCost", "Use Actual Cost");
    o->addWidget(AutoPLUCreateCheckBox2, 2, 0);
    o->addWidget(Narrow_ReceiptCheckBox, 3, 0);
    o->addWidget(chkbxSummarizeByStyle, 4, 0);
    o->addWidget(chkbxUseActualCost, 5, 0);
    o->addWidget(new QLabel("Vendor Selection By", other), 6, 0);
    cmbxVendorSelectionBy = combo(other, "cmbxVendorSelectionBy", {"VENDOR CODE", "VENDOR NAME"});
    o->addWidget(cmbxVendorSelectionBy, 6, 1);
    o->addWidget(new QLabel("Printed Total By", other), 7, 0);
    cmbxPrintedTotalBy = combo(other, "cmbxPrintedTotalBy", {"Ordered QTY", "Input QTY"});
    o->addWidget(cmbxPrintedTotalBy, 7, 1);
    chkbxReord_Qty_ForceMultiple =
        check_box(other, "chkbxReord_Qty_ForceMultiple", "Reorder QTY force multiple");
    chkbxUseReserveQty = check_box(other, "chkbxUseReserveQty", "Use Reserve QTY");
    chkbxShowShipDate = check_box(other, "chkbxShowShipDate", "Show Ship  Date");
    o->addWidget(chkbxReord_Qty_ForceMultiple, 8, 0);
    o->addWidget(chkbxUseReserveQty, 9, 0);
    o->addWidget(chkbxShowShipDate, 10, 0);
    PageControl1->addTab(other, "Other Options");

    PageControl1->setCurrentIndex(0);
}

void TPO_OptionDlg::build_interface(QWidget* page, Interface& iface, const char* check_name,
                                    const char* caption, const char* dir_name, const char* import_name,
                                    const char* export_name) {
    iface.group = new QGroupBox(QString::fromUtf8(caption), page);
    iface.group->setObjectName(QString::fromUtf8(check_name) + "Group");
    auto* gl = new QGridLayout(iface.group);
    iface.check = check_box(iface.group, check_name, caption);
    gl->addWidget(iface.check, 0, 0, 1, 2);
    const char* names[] = {dir_name, import_name, export_name};
    const char* labels[] = {"Directory", "Import File", "Export File"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(labels[i], iface.group);
        label->setObjectName(QString::fromUtf8(names[i]) + "Label");
        auto* edit = new pui::Edit(iface.group, names[i]);
        gl->addWidget(label, i + 1, 0);
        gl->addWidget(edit, i + 1, 1);
        iface.labels.push_back(label);
        iface.edits.push_back(edit);
    }
    pui::Edit* dir = iface.edits[0];
    connect(dir, &QLineEdit::textChanged, this, [&iface] {
        const std::string text = iface.edits[0]->Text();
        for (int i = 1; i < 3; ++i) {
            const std::string followed = FollowDirectory(text, iface.edits[i]->Text());
            if (followed != iface.edits[i]->Text()) iface.edits[i]->SetText(followed);
        }
    });
    for (int i = 1; i < 3; ++i) {
        pui::Edit* edit = iface.edits[i];
        edit->OnDblClick = [this, edit] { FileEditDblClick(*edit); };
    }
}

QCheckBox* TPO_OptionDlg::ViewCheckBox(const std::string& column) const {
    for (const auto& [name, box] : ViewCheckBoxes)
        if (name == column) return box;
    return nullptr;
}

void TPO_OptionDlg::ShowInterfaceRows(Interface& iface) {
    const bool on = iface.check->isChecked();
    for (QLabel* label : iface.labels)
        label->setVisible(on);
    for (pui::Edit* edit : iface.edits)
        edit->setVisible(on);
}

void TPO_OptionDlg::FileEditDblClick(pui::Edit& edit) {
    pui::FileDialogRequest request;
    request.mode = pui::FileDialogMode::Open;
    request.file_name = edit.Text();
    if (auto chosen = ui_.file_dialog(request)) edit.SetText(*chosen);
}

void TPO_OptionDlg::Execute(const Callback& callback, QObject* owner) {
    // The rows follow the check boxes as the owner left them.
    for (Interface* iface : {&EOD, &LCD, &BDL})
        ShowInterfaceRows(*iface);
    if (ShowModal(ui_) == pui::ModalResult::OK && callback) callback(owner, *this);
}

} // namespace orderdesk
