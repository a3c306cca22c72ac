// The "AutoGenerate" page of the opening screen: the order type, store, options, reorder
// method and filters handed to the reorder engine, set up from the reorder definition
// (i_reord2.INI) and its remembered choices (DEFAULT.EXQ).
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orderdesk/helpers/reorder/reorder_engine.h"
#include "orderdesk/workbench/order_list.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace bo {
class TFilterGroupInfo;
}
namespace platform::ui {
class DBGrid;
class MaskEdit;
} // namespace platform::ui

namespace orderdesk {

// The date mask of date filters.
inline constexpr const char* kReorderDateMask = "!99/99/0099;1;_";
inline constexpr int kReorderFilterRows = 6;

struct ReorderPageSetup {
    std::string data_dir;
    std::string language; // the language code of the definition's language variant
    bool head_office = false;
    long own_store = 0;
    PickList stores;
    PickList vendors;
    // The standard texts (their close text empty: none).
    std::string text_close, text_report_order, text_filters, text_low, text_high, text_view, text_print,
        text_printer_setup, text_store_number;
    // The two breakout captions of the order program's texts.
    std::string single_order = "Single Consolidated Purchase Order";
    std::string orders_by_vendor = "Multiple Purchase Orders By Vendor";
};

class ReorderPage : public QWidget {
    Q_OBJECT
public:
    explicit ReorderPage(QWidget* parent = nullptr);
    ~ReorderPage() override;

    // The page set up from its definition and defaults files.
    void LoadReorderPage(const ReorderPageSetup& setup);

    // The page's choices for one reorder run (the hand-over list is the caller's).
    TFormReOrd2Inputs ReorderInputs();
    // The chosen store (the own store for the first entry or none).
    long ChosenStore() const;
    bool StoreOrdersByVendorChosen() const;
    bool HandHeldChosen() const;

    // Control events.
    void ComboBox3Change();
    void Panel3CheckBoxClick(int row);
    void CheckBoxCalcreordClick();
    void CheckBoxBySalesClick();
    static void MaskEdit1Filter1KeyPress(char& key);
    void EnableReorderFilters(bool on);
    bool AnyReorderFilterChecked() const;

    // The pending-run mark: the "Generate" button's tag.
    bool Pending() const;
    void SetPending(bool pending);

    // What the buttons do (the window's).
    std::function<void(int mode)> OnRun;       // "&View" 1, "&Print" 0
    std::function<void()> OnGenerate;          // "Generate"
    std::function<void()> OnPrinterSetup;      // "Printer Setup"
    std::function<void()> OnClose;             // "&Close"
    std::function<void()> OnHandHeldShown;     // the hand-held method chosen: its table opened
    // The page was opened from an order's details ("Auto Generate" there): tag 1.
    int Tag = 0;

    QComboBox* ComboBox3 = nullptr; // "Order Type"
    QLabel* ComboBox3Label = nullptr;
    QComboBox* ListBox2 = nullptr; // "Store #:"
    QLabel* ListBox2Label = nullptr;
    QCheckBox* CheckBoxAvgCost = nullptr;
    QCheckBox* CheckBoxAllocated = nullptr;
    QCheckBox* chkbxIgnoreOhQty = nullptr;
    QCheckBox* CheckBoxCalcreord = nullptr;
    QLabel* MaskEdit1Label = nullptr; // "Prior To"
    platform::ui::MaskEdit* MaskEdit1 = nullptr;
    QGroupBox* GroupBox8 = nullptr; // "Reorder Method"
    QRadioButton* CheckBoxBySales = nullptr;
    QRadioButton* CheckBoxByItem = nullptr;
    QRadioButton* CheckBoxByStr = nullptr;
    QRadioButton* CheckBoxByHandHld = nullptr;
    QRadioButton* chkbxStoreOrdersByVendor = nullptr;
    QGroupBox* GroupBox4 = nullptr; // "Filters"
    QLabel* LowRangeLabel = nullptr;
    QLabel* HighRangeLabel = nullptr;
    std::array<QWidget*, kReorderFilterRows> FilterRows{};
    std::array<QCheckBox*, kReorderFilterRows> FilterChecks{};
    std::array<platform::ui::MaskEdit*, kReorderFilterRows> FilterLow{}, FilterHigh{};
    QComboBox* ComboBoxAutoGenVendors1 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // "Cost Includes GST"
    QCheckBox* CheckBox4 = nullptr; // "Cost Includes Bottle Deposit"
    QPushButton* Button2 = nullptr; // "Generate"
    QPushButton* Panel2Button1 = nullptr; // "&View"
    QPushButton* Panel2Button2 = nullptr; // "&Print"
    QPushButton* Button4 = nullptr;       // "Printer Setup"
    QPushButton* Button7 = nullptr;       // "&Close"
    QWidget* Panel4C = nullptr;           // the hand-held panel
    QPushButton* Button12 = nullptr;      // "Import" (into the hand-held table)
    QPushButton* Button13 = nullptr;      // "Clear All"
    QLabel* ComboBox2bLabel = nullptr;    // "Active index"
    QComboBox* ComboBox2b = nullptr;
    platform::ui::DBGrid* DBGrid3 = nullptr; // over the hand-held table
    std::function<void()> OnHandHeldImport;  // "Import"
    std::function<void()> OnHandHeldClear;   // "Clear All"
    std::function<void()> OnIndexChosen;     // an "Active index" entry chosen

    // The filter groups in row order, and the date and vendor groups among them (or null).
    const std::vector<std::unique_ptr<bo::TFilterGroupInfo>>& FilterGroups() const { return groups_; }
    bo::TFilterGroupInfo* DateGroup() const { return date_group_; }
    bo::TFilterGroupInfo* VendorGroup() const { return vendor_group_; }
    bo::TFilterGroupInfo* RememberedGroup(const std::string& field) const;
    // Kept for the batch report run.
    std::string BatchDateRange;
    int BatchOutputType = 1;
    std::string BatchOutputText;

protected:
    // The key filter of number and date filters.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void build_hand_held_panel();
    void load_filter_defs(const std::string& definition, const ReorderPageSetup& setup);
    void restore_filter_ranges(const std::string& defaults);
    void apply_texts(const std::string& definition, const ReorderPageSetup& setup);
    int row_of(const bo::TFilterGroupInfo* group) const;
    std::vector<std::unique_ptr<bo::TFilterGroupInfo>> groups_;
    bo::TFilterGroupInfo* date_group_ = nullptr;
    bo::TFilterGroupInfo* vendor_group_ = nullptr;
    std::vector<std::pair<std::string, bo::TFilterGroupInfo*>> remembered_;
    long own_store_ = 0;
    bool loading_ = false;
};

} // namespace orderdesk
