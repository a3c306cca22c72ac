// The main form's options of screens, printed documents, table service, synchronisation and
// the front-end program's state file, as free functions over the register context.
//
// The readers of construction and creation store into context.Options (each keeps the one
// reading of the option tables, register_options.h); the readers called on use read
// tillpoint.INI of the working directory at every call, so they follow every edit of the file.
// Missing files, sections and keys give the defaults; the numbers here are lenient and never
// raise. The one writer is StampPartSyncUpdate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

// The pickup-date captions and prompt of special orders ([Special_Order]).
struct TSpecialOrder {
    std::string CaptionPickupDate;
    std::string CaptionPickupTime;
    bool PickupDatePrompt = false;
};

// The bookings search ([Bookings]): Enabled opens the bookings table with the customer tables.
struct TBookingsSearch : TSpecialOrder {
    bool Enabled = false;
};

// A sticky label's layout ([STICKY_LABEL]), read afresh for every print.
struct TStickyLabel {
    std::int32_t ForcedMultiplier = 0; // copies per unit; 0 or less: the standard 27
    std::int32_t Columns = 1;          // COLUMNS; read, not used by the print
    std::int32_t Column1Left = 0;
    std::int32_t Column2Left = 0;
    std::int32_t Column3Left = 0;
    std::string FontName;
    std::int32_t FontSize = 0;
};

// The touch layout file of a program: "ov_mainD.ini" when the program's file name, lower-cased,
// contains "ov_main", else "touch.ini".
std::string touch_layout_file_name(std::string_view program_file_name);

// ---- Read while the main form is built ----
// The proceed-to-counter panel from the touch layout file of context.ProgramFileName.
void ReadProceedToCounterLayout(RegisterContext& context);
void ReadCustomerSearchMode(RegisterContext& context);
// Reads, stores and answers [TABLE_SERVICE] ENABLE; an empty value: the Quillan client.
bool TableServiceEnabled(RegisterContext& context);
void ReadSpecialOrderOptions(RegisterContext& context);   // TSpecialOrder::ReadOptions
void ReadBookingsSearchOptions(RegisterContext& context); // TBookingsSearch::ReadOptions
void ReadPartSyncDiagnosticOption(RegisterContext& context);
void ReadInvoiceAddressLayout(RegisterContext& context);

// ---- Read by the creation event ----
void ReadProductSalesOptions(RegisterContext& context);
void ReadSummaryUseLanguageFile(RegisterContext& context);
void ReadSpecialOrderMode(RegisterContext& context);
// Reads qfepos_app_state.ini into context.AppStateHandle (0 when it is not a whole number,
// after the log line "Read AppHandle Except: " and the message) and answers it. The register
// does not wait for that program's window here.
std::int32_t ReadAppStateHandle(RegisterContext& context);

// ---- What the stored options mean ----
TSpecialOrder SpecialOrderOptions(const RegisterContext& context);
TBookingsSearch BookingsSearchOptions(const RegisterContext& context);
// The customer check window runs its previous-customer search at once (the mode, upper-cased,
// is "PREVIOUS").
bool IsPreviousCustomerSearch(const RegisterContext& context);
// The graphical invoice prints the bill-to block on the left (the layout, lower-cased,
// contains "billtoshipto").
bool InvoiceBillToShipTo(const RegisterContext& context);

// ---- Read on use ----
bool PluSearchShowSize(RegisterContext& context);
bool PluSearchShowCompCode(RegisterContext& context);
bool ShowAccountFirstName(RegisterContext& context);
bool AutoNewTransCustomerPrompt(RegisterContext& context);
bool GraphicalInvoicePreviewOption(RegisterContext& context);
bool GraphicalInvoiceExportPdf(RegisterContext& context);
bool GraphicalInvoiceSortByDeptName(RegisterContext& context);
std::string GraphicsInvoiceLogoFileName(RegisterContext& context);
// [Graphical_Invoice] CompanyInfoEx1, then CompanyInfoEx2, is not empty.
bool HasCompanyInfoEx(RegisterContext& context);
// The values of the [Graphical_Invoice] keys whose name contains "companyinfoex" (any case),
// in the order of the file.
std::vector<std::string> ReadCompanyInfoEx(RegisterContext& context);
// A fresh label layout: text that is not a number gives 1 for ForcedMultiplier, else 0.
TStickyLabel ReadStickyLabelOptions(RegisterContext& context);
// touch.ini of the working directory has a key "memo" in [cross_ref_table] (any value).
bool TouchMemoConfigured(RegisterContext& context);
// [PARTSYNC] LIMITED is on.
bool PartSyncLimited(RegisterContext& context);
// A synchronisation request may run: always unless limited; when limited, only the request
// the register makes as it closes (MustExit set, both arguments 0).
bool PartSyncAllowed(RegisterContext& context, int first, int second);
// Writes [PARTSYNC] LastUpdated_Date (yyyymmdd) and LastUpdated_Time (hhnn, 24-hour) from the
// clock, keeping every other line of tillpoint.INI. platform::FileError when it cannot be
// written.
void StampPartSyncUpdate(RegisterContext& context);
// SUBDEPT.DBF and its production index SUBDEPT.CDX lie in the register's table directory.
bool SubDepartmentsPresent(RegisterContext& context);
// The terminal's customer_display_price setting.
std::uint8_t CustomerDisplayPrice(const RegisterContext& context);

} // namespace reg
