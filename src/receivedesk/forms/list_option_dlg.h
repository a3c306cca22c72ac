// TList_OptionDlg, "Item List Options": the receiving program's options dialog. The main form
// fills the controls, runs Execute with its saving routine and reads the controls back there.
// The dialog translates its captions through the language file "Stock Receipts And
// Transfers" and shows the report-format choice only in the transfer-out program, and there
// only while "Use Actual Cost:" is clear.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

class QLabel;

namespace shared {
struct SetupContext;
class TXMLLanguage;
} // namespace shared

namespace receivedesk {

class TList_OptionDlg : public platform::ui::Form {
    Q_OBJECT
public:
    using Callback = std::function<void(QObject* owner, TList_OptionDlg& dialog)>;

    // FormCreate. program_path: the running program's file (empty: this process's).
    TList_OptionDlg(platform::ui::UiService& ui, const shared::SetupContext& setup, QWidget* parent = nullptr,
                    std::string program_path = {});
    ~TList_OptionDlg() override;

    // Shows the dialog modally; closed with OK and given a callback, calls it once.
    void Execute(const Callback& callback, QObject* owner);
    // The program's base name, without directory and extension, in lower case, is "shipdesk".
    bool IsTransferOutProgram() const;
    void chkbxUseActualCostClick();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetGeneral = nullptr;
    QWidget* TabSheetDetail = nullptr;
    QWidget* TabSheetPODetail = nullptr; // tab hidden
    QWidget* TabSheetReport = nullptr;   // tab hidden
    platform::ui::Button* OKBtn = nullptr;
    platform::ui::Button* CancelBtn = nullptr;

    QLabel* AddrMaintLabel1 = nullptr;
    platform::ui::Edit* AddrMaintEdit1 = nullptr;
    QCheckBox* AddrMaintCheckBox1 = nullptr;
    QCheckBox* AddrMaintCheckBox2 = nullptr;
    QCheckBox* AddrMaintCheckBox3 = nullptr;
    QCheckBox* chkbxFashion = nullptr;
    QCheckBox* chkbxUseActualCost = nullptr;
    QCheckBox* chkbxUseVendorProductCode = nullptr;
    QLabel* LabelVendorSelectionBy = nullptr;
    QComboBox* cmbxVendorSelectionBy = nullptr;
    QCheckBox* chkbxShowCost = nullptr;
    QCheckBox* chkbxShowSignature = nullptr;
    QCheckBox* chkbxUseShipQty = nullptr;
    QCheckBox* chkbxAccumulateDetails = nullptr;
    QCheckBox* chkbxWarnOnCodeExists = nullptr;
    QComboBox* cmbxReportFormat = nullptr;

    QGroupBox* gbxShowItemDetails = nullptr;
    QCheckBox* ViewALT_CODECheckBox = nullptr;
    QCheckBox* ViewVendorCheckBox = nullptr;
    QCheckBox* ViewSIZECheckBox = nullptr;
    QCheckBox* ViewDEPTCheckBox = nullptr;
    QCheckBox* ViewCOSTCheckBox = nullptr;
    QCheckBox* ViewDisc_PercCheckBox = nullptr;
    QCheckBox* ViewActualCostCheckBox = nullptr;
    QCheckBox* ViewStyle_CheckBox = nullptr;
    QCheckBox* ViewColourCheckBox = nullptr;
    QCheckBox* ViewUnit_PriceCheckBox = nullptr;
    QCheckBox* ViewTot_PriceCheckBox = nullptr;
    QCheckBox* ViewTot_CostCheckBox = nullptr;
    QCheckBox* ViewDESC2CheckBox = nullptr;

    // Report Options (not used)
    QCheckBox* chkbxBottleDeposit = nullptr;
    QGroupBox* gbxCostingType = nullptr;

    std::unique_ptr<shared::TXMLLanguage> XMLLanguage;

private:
    platform::ui::UiService& ui_;
    std::string program_path_;
};

} // namespace receivedesk
