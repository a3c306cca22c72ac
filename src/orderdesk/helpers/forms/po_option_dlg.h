// TPO_OptionDlg, "Purchase Order Options": the dialog in which the workbench's settings are
// edited. It holds no settings itself: the workbench fills the controls, runs Execute with its
// save routine and reads them back there. Inside the dialog the vendor interfaces' check boxes
// show or hide their rows, the file edits follow their directory while it is typed, and a
// double click on a file edit browses for the file.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

class QLabel;
class QObject;

namespace orderdesk {

// The file edit's new text when the directory's text becomes dir (comparisons without regard
// to case): an empty file, or one that is the beginning of the directory, takes the directory;
// a longer file inside the directory takes the directory's spelling for its beginning; any
// other file is left alone.
std::string FollowDirectory(const std::string& dir, const std::string& file);

class TPO_OptionDlg : public platform::ui::Form {
    Q_OBJECT
public:
    using Callback = std::function<void(QObject* owner, TPO_OptionDlg& dialog)>;

    // One vendor order-file interface: its check box and its directory, import and export rows.
    struct Interface {
        QGroupBox* group = nullptr;
        QCheckBox* check = nullptr;
        std::vector<QLabel*> labels;            // Directory, Import File, Export File
        std::vector<platform::ui::Edit*> edits; // the same order
    };

    TPO_OptionDlg(platform::ui::UiService& ui, QWidget* parent = nullptr);

    // Shows the dialog modally; closed with OK and given a callback, calls it once with the
    // owner and the dialog.
    void Execute(const Callback& callback, QObject* owner);

    // Shows or hides an interface's rows after its check box.
    void ShowInterfaceRows(Interface& iface);
    void FileEditDblClick(platform::ui::Edit& edit);

    QTabWidget* PageControl1 = nullptr;
    platform::ui::Button* OKBtn = nullptr;
    platform::ui::Button* CancelBtn = nullptr;

    // General Options
    platform::ui::Edit* AddrMaintEdit1 = nullptr;
    QPlainTextEdit* AddrMaintMemo1 = nullptr;
    QPlainTextEdit* AddrMaintMemo2 = nullptr;
    QLabel* AddrMaintLabelE8 = nullptr;
    QLabel* AddrMaintLabelE9 = nullptr;
    platform::ui::Edit* AddrMaintEdit8 = nullptr;
    platform::ui::Edit* AddrMaintEdit9 = nullptr;
    QGroupBox* gbxCost = nullptr;
    QCheckBox* chkbxCostIncludeTax1 = nullptr;
    QCheckBox* chkbxAccumulateDetails = nullptr;
    QCheckBox* chkbxPrintRequisitionBy = nullptr;
    QCheckBox* chkbxPrintFaxNumber = nullptr;
    QCheckBox* chkbxSupportMultiStorePo = nullptr;
    platform::ui::Edit* edNumOfStores = nullptr;

    // P/O Detail Options: the column check boxes by column name.
    std::vector<std::pair<std::string, QCheckBox*>> ViewCheckBoxes;
    QCheckBox* ViewCheckBox(const std::string& column) const;

    // Liquor options
    Interface EOD, LCD, BDL, PharmaClick;
    QCheckBox*& AddrMaintCheckBox1 = EOD.check;
    QCheckBox*& AddrMaintCheckBox2 = LCD.check;
    QCheckBox*& AddrMaintCheckBox3 = BDL.check;
    QCheckBox*& AddrMaintCheckBoxPharmaClick = PharmaClick.check;
    QCheckBox* AddrMaintCheckBox4 = nullptr; // NBL
    QCheckBox* BottleDepCheckBox1 = nullptr;

    // Other Options
    QComboBox* ComboBoxPOFormat = nullptr;
    QComboBox* ComboBoxLookupFormat = nullptr;
    QCheckBox* AutoPLUCreateCheckBox2 = nullptr;
    QCheckBox* Narrow_ReceiptCheckBox = nullptr;
    QCheckBox* chkbxSummarizeByStyle = nullptr;
    QCheckBox* chkbxUseActualCost = nullptr;
    QComboBox* cmbxVendorSelectionBy = nullptr;
    QComboBox* cmbxPrintedTotalBy = nullptr;
    QCheckBox* chkbxReord_Qty_ForceMultiple = nullptr;
    QCheckBox* chkbxUseReserveQty = nullptr;
    QCheckBox* chkbxShowShipDate = nullptr;

private:
    void build_interface(QWidget* page, Interface& iface, const char* check_name, const char* caption,
                         const char* dir_name, const char* import_name, const char* export_name);
    platform::ui::UiService& ui_;
};

} // namespace orderdesk
