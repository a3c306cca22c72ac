// The store pages "String Prefixes" ("Page5"), "Cashier String Prefixes" ("Page6"), "Sales
// Receipt messages" ("Page7"), "Misc Receipt messages" ("Page8"), "Terminal Directory
// Maintenance" ("Page9"), "Security" ("Page11") and "Misc Options Page 1" to "Misc Options
// Page 3" ("Page12" to "Page14") of the store configuration form: their controls, their binding
// rows over the store record and the rows over the application record.
//
// Values move through binding rows (a value a control cannot show is written back unchanged
// until the control changes). The application-record controls of "Misc Receipt messages" and
// "Misc Options Page 1" have rows of their own over ApplTag.Dat: they load from the form's
// current application record, never from a copied record, and are written by the application
// record's save only. The header lines, the next codes and the combined poll directory are
// handed to their records by the record hooks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backoffice/config/store_form.h"

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace platform::ui {
class Edit;
class StringGrid;
} // namespace platform::ui

namespace bo {

// One row of a security grid: the program's name and the element of program_SecLev it edits
// (-1: a row without a level).
struct StoreSecurityRow {
    const char* program;
    int element;
};
inline constexpr int kStoreSecurityRows = 14;
extern const std::array<StoreSecurityRow, kStoreSecurityRows> kStoreSecurityGrid2;
extern const std::array<StoreSecurityRow, kStoreSecurityRows> kStoreSecurityGrid3;

// The terminal directory entries: 0 the combined poll, 1 to 32 the registers.
inline constexpr int kStoreTerminalEntries = 33;

// The controls of the nine pages, owned by the form.
class StoreMessagePages {
public:
    explicit StoreMessagePages(TStor_frm& form);
    ~StoreMessagePages();

    // Hands the binding rows to the pages below the store node (its Populate must have run).
    void Bind(store::TStoreRootData& store_node);

    // The memo's lines ("a\nb\n" has two); SetMemoLines replaces them.
    static std::vector<std::string> MemoLines(const QPlainTextEdit& memo);
    static void SetMemoLines(QPlainTextEdit& memo, const std::vector<std::string>& lines);

    // The double click on the terminal directory grid: the folder picked goes into column 1 of
    // the row (a title row or a cancelled picker changes nothing).
    void PickTerminalDirectory(int row);
    // An application-record control changed: its row stores the control's state from now on.
    void ApplicationControlChanged(QWidget* control);

    // "String Prefixes", "Cashier String Prefixes", "Terminal Directory Maintenance", "Security".
    platform::ui::StringGrid* StringGrid10 = nullptr;
    platform::ui::StringGrid* StringGrid11 = nullptr;
    platform::ui::StringGrid* StringGrid1 = nullptr;
    platform::ui::StringGrid* StringGrid2 = nullptr;
    platform::ui::StringGrid* StringGrid3 = nullptr;
    // The memos.
    QPlainTextEdit* Memo1 = nullptr;       // 6 lines: si_message, then si_message_new
    QPlainTextEdit* Memo2 = nullptr;       // layaway
    QPlainTextEdit* Memo3 = nullptr;       // special order
    QPlainTextEdit* MemoGrp15M1 = nullptr; // header lines: company identity lines 1 to 3
    QPlainTextEdit* MemoGrp7M1 = nullptr;  // frequent shoppers
    QPlainTextEdit* MemoGrp8M1 = nullptr;  // on account sales
    QPlainTextEdit* MemoGrp12M1 = nullptr; // validation messages
    // "Misc Options Page 2": the weighed-item units of measure.
    QComboBox* ComboBox5Page13 = nullptr;
    QComboBox* ComboBox6Page13 = nullptr;
    // "Misc Options Page 3": the next codes of the system variables.
    platform::ui::Edit* Page14Edit4 = nullptr;
    platform::ui::Edit* Page14Edit5 = nullptr;
    platform::ui::Edit* Page14Edit6 = nullptr;
    // "Misc Options Page 1": the cost recalculations (the form's rules run their clicks).
    QPushButton* Button1 = nullptr;
    QGroupBox* gbxActualCostUpdate = nullptr;
    QPushButton* bbtnActualCostUpdate = nullptr;
    QProgressBar* pbActualCostUpdate = nullptr;

    // Rows over the application record, per page ("Page8", "Page12").
    std::vector<TermBinding> ApplicationRows8;
    std::vector<TermBinding> ApplicationRows12;
    // Whether each half of Default_uom was chosen since the last load.
    bool UomPrimaryChanged = false;
    bool UomSecondaryChanged = false;
    std::uint8_t UomLoaded = 0;
    // Set while the pages fill their controls: their changes are not edits.
    bool Filling = false;

    // The pending store record rows of each page, by page name.
    struct PendingRows {
        std::vector<TermBinding> page5, page6, page7, page8, page9, page11, page12, page13, page14;
    };

private:
    void build_prefix_pages();
    void build_receipt_pages();
    void build_directory_security_pages();
    void build_option_page1();
    void build_option_page2();
    void build_option_page3();
    QPlainTextEdit* memo(const char* name, int lines, void (TStor_frm::*change)(QWidget*));

    TStor_frm& form_;
    PendingRows pending_;
};

namespace store {

// The common steps of the nine pages: the copy group test, the rows, then each page's own.
class TStrRowsPageData : public TStoreRootData {
public:
    using TStoreRootData::TStoreRootData;
    void ControlsToRecord(shared::TStoreTag& record, int full) override;
    void RecordToControls(shared::TStoreTag& record, int full) override;

protected:
    virtual void PageToRecord(shared::TStoreTag&, int) {}
    virtual void RecordToPage(shared::TStoreTag&, int) {}
    StoreMessagePages& controls();
    // The application rows into and from the current application record.
    void application_rows_to_controls(std::vector<TermBinding>& rows);
    static void application_rows_to_record(std::vector<TermBinding>& rows, shared::TInventTag& record);
};

class TStrPage5Data : public TStrRowsPageData {
public:
    using TStrRowsPageData::TStrRowsPageData;
    void Populate() override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage6Data : public TStrRowsPageData {
public:
    using TStrRowsPageData::TStrRowsPageData;
    void Populate() override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage7Data : public TStrRowsPageData {
public:
    using TStrRowsPageData::TStrRowsPageData;
    void Populate() override;
    void SaveIdentityFields(StoreIdentity& identity) override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage8Data : public TStrRowsPageData {
public:
    using TStrRowsPageData::TStrRowsPageData;
    void Populate() override;
    void SaveApplicationFields(shared::TInventTag& record) override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage9Data : public TStrRowsPageData {
public:
    using TStrRowsPageData::TStrRowsPageData;
    void Populate() override;
    void SaveApplicationFields(shared::TInventTag& record) override;
};

class TStrPage11Data : public TStrRowsPageData {
public:
    using TStrRowsPageData::TStrRowsPageData;
    void Populate() override;
};

class TStrPage12Data : public TStrRowsPageData {
public:
    using TStrRowsPageData::TStrRowsPageData;
    void Populate() override;
    void SaveApplicationFields(shared::TInventTag& record) override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage13Data : public TStrRowsPageData {
public:
    using TStrRowsPageData::TStrRowsPageData;
    void Populate() override;

protected:
    void PageToRecord(shared::TStoreTag& record, int full) override;
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage14Data : public TStrRowsPageData {
public:
    using TStrRowsPageData::TStrRowsPageData;
    void Populate() override;
    void SaveSystemVariableFields(T_SysVarstype& variables) override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

} // namespace store
} // namespace bo
