// The store page ("Page1", the store node's own page), "Tax Tables" ("Page2"), "Tender Types"
// ("Page3") and "Tender Authorization" ("Page4") of the store configuration form: their
// controls, their binding rows over the store record, the tax grid buffer's load and store, the
// tender grids and the in-memory tender role and foreign currency tables.
//
// Values move through binding rows where a field has a place of its own (a value the control
// cannot show is written back unchanged until the control changes); the tax grid buffer, the
// tender grids and the two tables are moved by the pages themselves through the record's
// accessors. A grid cell that shows a list item keeps its stored byte while its text is the
// one loaded (a stored value beyond the list stays as it was).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/config/store_form.h"

class QTabWidget;

namespace platform::data {
class DataSet;
class DataSource;
} // namespace platform::data
namespace platform::ui {
class DBGrid;
class DrawGrid;
class StringGrid;
} // namespace platform::ui

namespace bo {

// The lists of the tender grids.
inline constexpr const char* kTenderOpenItems[] = {"No", "Yes", "1", "2"};
inline constexpr const char* kAuthServiceItems[] = {"NONE", "MANUAL", "AUTH/EDC", "AUTH ONLY"};
// The rows of the tender role table, in load order ("Loyalty" is shown, never stored).
inline constexpr int kForeignCashRows = 6;

// The controls of the four pages and the two tables, owned by the form.
class StoreGeneralPages {
public:
    // Lays the four pages' controls out on the form's notebook pages (the store page takes the
    // form's own "Store #:", "If STORE, next #:", "Process Multiple Stores:", "Next Customer #:"
    // and coupon tax code controls) and makes the two tables.
    explicit StoreGeneralPages(TStor_frm& form);
    ~StoreGeneralPages();

    // The binding rows of the store node and of its "Tax Tables" and "Tender Authorization"
    // pages (the store node's Populate must have run).
    void Bind(store::TStoreRootData& store_node);

    // The tax grid: the buffer's values of the active tab's tax code in rows 1 to 4.
    void ShowTaxGrid();
    // The tax code (0 to 9) of the active "Tax Code" tab; -1 for none.
    int ActiveTaxCode() const;

    platform::data::DataSet& TenderTable() { return *tender_table_; }
    platform::data::DataSet& ForeignCashTable() { return *foreign_table_; }

    platform::ui::StringGrid* StringGrid8 = nullptr; // "Payment Type Information"
    platform::ui::StringGrid* StringGrid9 = nullptr; // authorization per tender
    platform::ui::DrawGrid* DrawGrid1 = nullptr;     // the tax grid
    QTabWidget* PageControl2 = nullptr;              // "Tax Code 1" to "Tax Code 10"
    platform::ui::DBGrid* tenderAssignments = nullptr;
    platform::ui::DBGrid* foreignCashAssignments = nullptr;

    // What a list cell showed on its load and the byte it came from: the byte is written back
    // while the cell still shows that text. Cleared by a paste (a pasted value is a change).
    struct LoadedCell {
        bool loaded = false;
        std::string shown;
        std::uint8_t raw = 0;
    };
    std::array<LoadedCell, 12> OpenCells{};                  // "OPEN" of tenders 1 to 12
    std::array<LoadedCell, 12> AuthCells{};                  // "Auth Service" of tenders 1 to 12
    std::array<LoadedCell, kForeignCashRows> ForeignCells{}; // "#" of a currency above 12
    // Set while the pages fill the grids: their cell changes are not edits.
    bool Filling = false;

    // The rows made with the controls, handed to their nodes by Bind.
    struct PendingRows {
        std::vector<TermBinding> store, tax, authorization;
    };

private:
    void build_store_page();
    void build_tax_page();
    void build_tender_page();
    void build_authorization_page();
    void tax_cell_edited(int column, int row);

    TStor_frm& form_;
    PendingRows pending_;
    std::unique_ptr<platform::data::DataSet> tender_table_;
    std::unique_ptr<platform::data::DataSet> foreign_table_;
    std::unique_ptr<platform::data::DataSource> tender_source_;
    std::unique_ptr<platform::data::DataSource> foreign_source_;
};

namespace store {

// "Tax Tables": the single controls and per-tax and per-code controls by their rows; the tax
// grid buffer through the four-tax accessors.
class TStrPage2Data : public TStoreRootData {
public:
    using TStoreRootData::TStoreRootData;
    void Populate() override;
    void ControlsToRecord(shared::TStoreTag& record, int full) override;
    void RecordToControls(shared::TStoreTag& record, int full) override;
};

// "Tender Types": the tender grid, the role table and the foreign currency table.
class TStrPage3Data : public TStoreRootData {
public:
    using TStoreRootData::TStoreRootData;
    void Populate() override;
    void ControlsToRecord(shared::TStoreTag& record, int full) override;
    void RecordToControls(shared::TStoreTag& record, int full) override;

    // The row named `name` of the foreign currency table when `rate` is given, else of the
    // role table; nothing without such a row. "#" becomes the number when it is above 0 and
    // is emptied otherwise; "Exchange Rate" the rate when it is above 0, else 0. (A stored 0
    // clears the row: a store loaded after another never shows the other's numbers.)
    void PutTenderRole(const std::string& name, int number, std::optional<float> rate = std::nullopt);
    // The row's "#" (empty: 0) and, with `rate`, its "Exchange Rate"; false without the row.
    bool GetTenderRole(const std::string& name, std::uint8_t& number, float* rate = nullptr);
    // The same for the 16-bit points tender.
    bool GetTenderRoleWide(const std::string& name, std::int16_t& number);
};

// "Tender Authorization": the line type and addresses by their rows; the authorization grid.
class TStrPage4Data : public TStoreRootData {
public:
    using TStoreRootData::TStoreRootData;
    void Populate() override;
    void ControlsToRecord(shared::TStoreTag& record, int full) override;
    void RecordToControls(shared::TStoreTag& record, int full) override;
};

} // namespace store
} // namespace bo
