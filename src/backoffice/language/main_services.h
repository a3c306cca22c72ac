// The services the back office's main window gives every other window: the options of
// storedesk.INI, the client edition switches, the sort settings, folder names, fixed choice
// lists, the diagnostic log, the list of open windows, the optional fields of the item table
// and the actual-cost recalculation of every item.
//
// storedesk.INI (in the program directory), the keys read here:
//   [CLIENT]          NAME                  the client name (edition switches)
//   [SUMMARY_PAGE]    (the section itself)  summary page shown
//                     CAPTION               its caption
//                     SALESDATA             "yes" when missing (false without the section)
//                     ShowGrid              "yes" when missing
//   [PLU_MAINTENANCE] ShowInventoryHistory  "yes" when missing
//                     SupportIngredients    "no" when missing
//                     SupportNutrifacts     "no" when missing
//                     CategorySortBy        "CODE" when missing, trimmed
//                     VendorSortBy, DeptSortBy, SubDeptSortBy   read at each call
//   [DIAGNOSTIC]      LOGFILE               the diagnostic log switch
//                     TimeoutSeconds        inactivity time-out, 0 when not a number
// A switch is true only for the value "yes" in any case. A missing file: every switch false,
// every text empty, the time-out 0, the category sort name "CODE".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QProgressBar;
class QWidget;

namespace platform {
class Clock;
}
namespace platform::ui {
class DBNavigator;
class UiService;
} // namespace platform::ui
namespace shared {
class TOrvantaLogFile;
class TStoreTag;
struct SetupContext;
} // namespace shared

namespace bo {

class TTidemoor;

struct MainIniOptions {
    std::string ClientName;
    bool SummaryPage = false;
    std::string SummaryPageCaption;
    bool SalesData = false;
    bool ShowGrid = false;
    bool ShowInventoryHistory = false;
    bool SupportIngredients = false;
    bool SupportNutrifacts = false;
    bool LogFile = false;
    int TimeoutSeconds = 0;
    std::string CategorySortBy = "CODE";
    std::string StatementPdfDir;
};

// The optional fields of PLU.DBF the forms ask about, in this order.
inline constexpr std::array<const char*, 34> kPluOptionalFields{
    "TCK_FNAME",  "TCK_METHOD", "LCMARKUP",   "MD_DATE",    "SEASON",     "ACTUALCOST", "MAXSALEQTY",
    "RentalDays", "DUETIME",    "FINEAMOUNT", "FINEMETHOD", "ELECTRIC",   "WIC",        "PARENT_PC",
    "PARENT_QTY", "CHILD_QTY",  "TICKET_QTY", "SENDSCALE",  "PRINT_MESS", "DISC_PERC",  "SOLABELS",
    "SALE_SDATE", "SALE_EDATE", "TOBACCO_WT", "PSLIP_PRIM", "PSLIP_SEC",  "PSLIP_REM",  "PSLIP_BAR",
    "NOTES1",     "WEBSITE",    "SO_ITEM",    "NEW_USED",   "SEND_OOS",   "CLASSIFY"};

// The open windows the main window knows of (not owned).
class TListForms {
public:
    // Adds the form unless it is listed already.
    void AddForm(QWidget* form);
    // Removes the first occurrence of the form.
    void RemoveForm(QWidget* form);
    int Count() const { return static_cast<int>(forms_.size()); }
    QWidget* Items(int index) const { return forms_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<QWidget*> forms_;
};

// What a cost recalculation did: `changed` of `total` items were rewritten; `completed` is
// false when an error ended the walk early (its message was shown).
struct RecalcOutcome {
    std::int64_t changed = 0;
    std::int64_t total = 0;
    bool completed = false;
};

// The two ways RecalcActualCosts sets the actual cost.
enum class RecalcMode : int { FromPercent = 1, FromTaxes = 2 };

class MainServices {
public:
    // The set-up context, clock and UI service are kept by reference (the shell owns them).
    MainServices(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui);
    ~MainServices();
    MainServices(const MainServices&) = delete;
    MainServices& operator=(const MainServices&) = delete;

    // The main window's store settings record, for the tax rates of the recalculation (not
    // owned; null: no tax information).
    void SetStoreTag(shared::TStoreTag* store) { store_ = store; }

    // storedesk.INI in the program directory.
    std::string MainIniPath() const;
    // Reads the options (the table above), then the statement PDF folder and the category
    // sort name.
    void ReadMainIniOptions();
    const MainIniOptions& Options() const { return options_; }

    // Edition switches on the client name, lower-cased.
    bool isClientZididede() const;
    bool isClientTidemoor() const;
    bool isClientDunmere() const;
    bool isClientBrantel() const;
    bool isClientGreywoldParks() const;
    bool isClientCasavel() const;
    bool isClientQuillan() const;

    // Whether the user table has the field "enabled" (the secure sign-in); false when the
    // table cannot be opened.
    bool IsSecureLogin();

    std::string GetCategorySortBy() const { return options_.CategorySortBy; }
    // CategorySortBy of storedesk.INI, trimmed; "CODE" when the key or the file is missing.
    std::string ReadCategorySortBy() const;
    // Both names lower-cased and trimmed are equal.
    bool IsCategorySortBy(std::string_view name) const;
    // Read at each call, untrimmed; "CODE" when the key or the file is missing.
    std::string GetVendorSortBy() const;
    std::string GetDeptSortBy() const;
    std::string GetSubDeptSortBy() const;

    // PdfDir of [general] in ArStatement.ini of the system record's data directory; empty
    // when that file does not exist.
    std::string ReadStatementPdfDir() const;
    // progname of [string] of the system INI in the data directory; empty when missing.
    std::string ReadProgName() const;
    // The data directory followed by "\NOTES".
    std::string GetNotesDirectory() const;
    // Whether termhist.dbf exists in the data directory.
    bool TermHistExists() const;
    // The machine's host name, trimmed, at most 256 characters.
    static std::string ReadComputerName();

    static void FillMembershipSiteItems(QComboBox& box);
    static void FillMembershipTypeItems(QComboBox& box);
    // Add, delete, edit and save lose their pictures and read "Add", "Del", "Edit", "Sav".
    static void SetNavigatorCaptions(platform::ui::DBNavigator& navigator);

    // With the diagnostic switch on: appends the text as one line of the dated log
    // storedesk.txt in the current directory (opened on first use). Otherwise nothing.
    void WriteDiagnosticLog(std::string_view text);

    // Opens PLU.DBF of the data directory read-only and notes which optional fields it has.
    // A table that cannot be opened leaves every flag false.
    void ProbePluFields();
    // The flag of one optional field (names as in kPluOptionalFields, without regard to case).
    bool HasPluField(std::string_view name) const;
    const std::array<bool, kPluOptionalFields.size()>& PluFieldFlags() const { return plu_fields_; }

    // Rewrites ACTUALCOST and DISC_PERC of every item of PLU.DBF:
    //   FromPercent: DISC_PERC := percent; ACTUALCOST := COST less percent % of it, rounded to
    //                cents (COST itself for percent 0);
    //   FromTaxes:   ACTUALCOST := (COST - BOTTLE_DEP) / (1 + tax 1 % + tax 2 %) rounded to
    //                cents, the item's two tax rates by its tax code or its department (0 for
    //                an item the look-up does not find); DISC_PERC := (COST - ACTUALCOST) /
    //                COST x 100 unrounded when both are non-zero, else 0.
    // Each record is posted before the walk moves on; the progress bar (may be null) counts
    // the records and pending events run every 100 records. An error shows its message and
    // ends the walk; the answer then says how far it got.
    RecalcOutcome RecalcActualCosts(RecalcMode mode, QProgressBar* progress, double percent);

    TListForms& ListForms() { return list_forms_; }

    // The Tidemoor edition's marine categories: created and loaded from storedesk.INI by the
    // main window at start-up in that edition, freed when it closes; null otherwise.
    const TTidemoor* Tidemoor() const { return tidemoor_.get(); }
    // A new object loaded from MainIniPath() (replacing one there was).
    TTidemoor& CreateTidemoor();
    void FreeTidemoor();

    // The current markdown price: set by the style window before its markdown dialog, and
    // to the price that dialog accepts; kept until the next markdown.
    double MarkdownPrice() const { return markdown_price_; }
    void SetMarkdownPrice(double price) { markdown_price_ = price; }

private:
    bool client_contains(std::string_view part) const;
    std::string read_sort_key(std::string_view key) const;

    shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    shared::TStoreTag* store_ = nullptr;
    MainIniOptions options_;
    std::array<bool, kPluOptionalFields.size()> plu_fields_{};
    std::unique_ptr<shared::TOrvantaLogFile> diagnostic_log_;
    TListForms list_forms_;
    double markdown_price_ = 0.0;
    std::unique_ptr<TTidemoor> tidemoor_;
};

} // namespace bo
