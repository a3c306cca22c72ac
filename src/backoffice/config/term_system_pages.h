// The terminal form's pages that edit more than the terminal record's own device settings:
// the printer page "PrinterP1" (one set of controls shared by the four printer nodes, over
// Printers.dat), "Local Directories" ("SystagP1", over the terminal's Systag.dat),
// "UnifiedPOS" ("UnifiedPOSPage", the device switches of Terminal.xml), "Kitchen Video"
// ("KitchenVideoPage") and "DVR" ("DVRPage"), the last two over the terminal record.
//
// The printer and directory controls report to the form's Edit1Change and Edit5Change; their
// page objects move them (term_form.cpp). The kitchen video and DVR controls are binding rows
// of the terminal record that take no part in copy and paste:
//   kitchen_port, kitchen_id, dvr_port, dvr_camera: signed 32-bit, the box's text read as an
//     integer (0 when empty or not one), shown in decimal with 0 as "0".
//   kitchen_IP, dvr_address: at most 14 characters and the terminator.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "backoffice/config/term_general_pages.h"

class QByteArray;
class QDomDocument;
class QListWidget;
class QString;
class QPushButton;

namespace bo {

// "PrinterP1": the shared printer controls.
struct TermPrinterPage {
    QLabel* PrinterP1Caption = nullptr; // the shown printer node's caption
    QComboBox* ComboBox1 = nullptr;     // "Printer Name:", the form's printer-name list
    QPushButton* Button1 = nullptr;     // "Re-activate"
    EditBox* Edit1 = nullptr;           // "Output To:"
    EditBox* Edit2 = nullptr;           // "Lines/Page:"
    EditBox* Edit3 = nullptr;           // "Chars/Line:"
    EditBox* Edit4 = nullptr;           // " TextLines/Pg:"
    QCheckBox* CheckBox1 = nullptr;     // "Page Breaks:"
};

// "SystagP1": Local Directories.
struct TermLocalDirsPage {
    QLabel* SystagP1Caption = nullptr;
    // Edit5 "Network Program Directory:", Edit6 "Network Data Directory:", Edit7 "Windows
    // Program Directory:", Edit8 "Local Program Directory:", Edit9 "Local Data Directory:".
    std::array<EditBox*, 5> Boxes{};
    QCheckBox* CheckBox2 = nullptr; // "Multi-user:"
};

// "UnifiedPOSPage".
struct TermUnifiedPosPage {
    QLabel* unifiedPOSTitlePanel = nullptr;
    QListWidget* unifiedPOSLineDisplayList = nullptr; // "Line Display"
    QListWidget* unifiedPOSMSRList = nullptr;         // "MSR"
};

// "KitchenVideoPage".
struct TermKitchenVideoPage {
    QLabel* pnlKitchenVideo = nullptr;
    QCheckBox* chkbxKitchenVideo = nullptr;
    QComboBox* cmbxKitchenSystem = nullptr;
    EditBox *edKitchenIp = nullptr, *edKitchenPort = nullptr, *edKitchenId = nullptr;
};

// "DVRPage".
struct TermDvrPage {
    QLabel* pnlDVR = nullptr;
    QComboBox* cmbxDVRDevice = nullptr;
    EditBox *edDvrAddress = nullptr, *edDVRPortNum = nullptr, *edDVRCameraNum = nullptr;
    QComboBox* cmbxDvrPosEmulation = nullptr;
    QLabel *AddressLabel = nullptr, *PortLabel = nullptr, *CameraLabel = nullptr, *EmulationLabel = nullptr;
};

// The shared printer controls; the name list and "Re-activate" are the form's.
TermPrinterPage BuildTermPrinterPage(TTerm_frm& form, QWidget* page);
// The directory boxes and "Multi-user:"; `rows` gets the multi-user switch's row (raw bytes
// kept while the box is untouched).
TermLocalDirsPage BuildTermLocalDirsPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);
TermUnifiedPosPage BuildTermUnifiedPosPage(TTerm_frm& form, QWidget* page);
TermKitchenVideoPage BuildTermKitchenVideoPage(TTerm_frm& form, QWidget* page,
                                               std::vector<TermBinding>& rows);
TermDvrPage BuildTermDvrPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);

// "IP:" and "Port #" shown for "I3-DVR" and "Watch Net", "Camera #" for "I3-DVR" only,
// "POS Emulation:" for "Watch Net" only; "None" and no selection hide all four.
void ApplyDvrVisibility(TermDvrPage& page);

// Terminal.xml as the UnifiedPOS page sees it: the devices of unifiedpos/line_display/devices
// and unifiedpos/msr/devices.
struct UnifiedPosDevice {
    std::string name;
    bool enabled = false;
};
// "True"/"False" in any case, or a number (non-zero is true); anything else is false.
bool UnifiedPosEnabledText(const QString& text);
// The devices of one kind ("line_display" or "msr"), in document order, up to the first
// error (a missing element, a device without `name` or `enabled`); false on an error.
bool ReadUnifiedPosDevices(const QDomDocument& document, const char* kind,
                           std::vector<UnifiedPosDevice>& out);
// The file's bytes with the `enabled` attribute of every device of both kinds set to "True"
// or "False" by `state` (asked with the device's name); every other byte is kept. Empty when
// the file does not parse, either devices element is missing, or a device has no name or
// one that `state` does not know (answers -1).
QByteArray SetUnifiedPosSwitches(const QByteArray& file,
                                 const std::function<int(const char* kind, const QString& name)>& state);

} // namespace bo
