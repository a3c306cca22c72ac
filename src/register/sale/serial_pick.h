// Two small forms that item entry opens while a line is being built: the serial-number pick
// list (TFormESN_Search: the serial numbers of an item still available, one to choose) and the
// kit scan check (TFormShooter, "Shooter": the components of a kit being sold, counted off as
// the clerk scans them; it closes itself when every component is complete). Their logic (the
// walk of the serial master, the counts, AllFilled) runs without showing them.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace reg {

class RegisterContext;
class TOrvantaTable;
class TQrySerialNumberAlreadySelected;

// The acknowledgement the kit check sends to the barcode scanner for a counted scan.
inline constexpr char kScanAcknowledge = 0x06;

// The serial numbers of the serial table whose code is `code` and status `status`, in table
// order, without those the query counts as already selected. The table is opened (retried)
// when it is not active and walked once from its first record.
std::vector<std::string> AvailableSerialNumbers(TOrvantaTable& serials,
                                                TQrySerialNumberAlreadySelected& selected,
                                                std::string_view code, int status);

class TFormESN_Search : public QDialog {
public:
    TFormESN_Search(RegisterContext& context, QWidget* owner = nullptr);

    QLabel* LabelCode;
    QLabel* LabelDesc;
    QListWidget* ListBox1;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel
    // The chosen serial number.
    std::string Result;
    // The caller's query of the serial numbers already selected in the sale (set before
    // Execute).
    TQrySerialNumberAlreadySelected* Selected = nullptr;

    // Fills the list and shows the form modally: true with Result set when it closed with OK
    // on a row, false when cancelled or nothing was chosen.
    bool Execute(std::string_view code, int status, TOrvantaTable& serials);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RegisterContext& context_;
};

class TFormShooter : public QDialog {
public:
    TFormShooter(RegisterContext& context, QWidget* owner = nullptr);

    QTableWidget* SGrid;
    QPushButton* bbtnCancel;
    std::string KitCode;
    std::string ScannedCode;
    int KitQuantity = 1;
    // Writes to the barcode scanner (the register's scanner by default: nothing is sent when
    // its port is closed).
    std::function<void(std::string_view)> SendToScanner;
    // The main form forgets the form (called once when it closes).
    std::function<void()> OnClosed;

    // Fills the grid for KitCode and KitQuantity and shows the form without waiting.
    void ShowKit();
    // Fills the grid only.
    void FillKit();
    // Counts ScannedCode; closes the form when the kit is complete.
    void ScanComponent();
    bool AllFilled() const;
    bool Closed() const { return closed_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    RegisterContext& context_;
    bool closed_ = false;
};

} // namespace reg
