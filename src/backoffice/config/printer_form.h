// TTerm_FrmPrn ("Printer Configuration"): the printer definitions of Printers.DBF (data
// directory, tag NAME), opened modally by the terminal configuration on the table object it
// owns. A grid of the definitions on the left (with the splitter), the name box, "IBM
// Character set", "Hex"/"Decimal" and the code grid of the seventeen printer functions
// (columns 1 to 10 the code bytes of CODES01 to CODES17) on the right.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "backoffice/config/printer_codes.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QMenu;

namespace platform::data {
class DataSource;
class Table;
} // namespace platform::data
namespace platform::ui {
class DBEdit;
class DBGrid;
class Panel;
class RadioGroup;
class StringGrid;
class UiService;
} // namespace platform::ui

namespace bo {

class TSplitControl;
class SettingsFrameWiring;

class TTerm_FrmPrn : public platform::ui::Form {
    Q_OBJECT
public:
    // The table (open, on Printers.DBF) and the UI service outlive the form.
    TTerm_FrmPrn(platform::data::Table& table, platform::ui::UiService& ui, QWidget* parent = nullptr);
    ~TTerm_FrmPrn() override;

    // Shows the form modally on the table's first record.
    platform::ui::ModalResult Execute();

    // Shows the current record (the loading flag keeps change events quiet).
    void ShowRecord();
    // The grid row as a code.
    PrinterCode ReadRow(int row) const;
    void ShowRow(int row, const PrinterCode& code);
    bool Hex() const;
    void SetHex(bool hex);

    void New1Click();
    void Delete1Click();
    void Copy1Click();
    void Paste1Click();
    // Posts a pending edit; a failed post cancels it. The Paste items are disabled again.
    void CloseForm();

    QCheckBox* CheckBox1 = nullptr;
    platform::ui::RadioGroup* RadioGroup1 = nullptr;
    platform::ui::StringGrid* StringGrid1 = nullptr;
    platform::ui::DBEdit* DBEdit1 = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::ui::Panel* LeftPanel = nullptr;
    platform::ui::Panel* Splitter = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Paste1 = nullptr;     // Edit menu
    QAction* PopupPaste = nullptr; // popup menu

private:
    void PostPending();
    void WriteRecord();
    void StartEdit();

    platform::data::Table& table_;
    platform::ui::UiService& ui_;
    std::unique_ptr<platform::data::DataSource> source_;
    std::unique_ptr<TSplitControl> split_;
    bool loading_ = false;
    bool hex_ = true;
    struct Clipboard {
        bool ibm = false;
        std::array<PrinterCode, kPrinterFunctionCount> codes{};
    };
    std::optional<Clipboard> clipboard_;
};

} // namespace bo
