// Options of screens, documents, table service and synchronisation; the state file of the
// front-end program.
#include "register/core/screen_options.h"

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/diagnostic_log.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Builds a new reader for each call. Functions that need several keys keep one reader in a local,
// and StampPartSyncUpdate takes its path from here so that it writes the file the others read.
RegisterOptionReader tillpoint(const RegisterContext& context) {
    return RegisterOptionReader(context.data());
}

} // namespace

std::string touch_layout_file_name(std::string_view program_file_name) {
    // The match may lie anywhere in the name: "OV_Main2.exe" becomes "ov_main2.exe", contains
    // "ov_main" and selects "ov_mainD.ini".
    return platform::lower_text(program_file_name).find("ov_main") != std::string::npos ? "ov_mainD.ini"
                                                                                        : "touch.ini";
}

void ReadProceedToCounterLayout(RegisterContext& context) {
    // The overload taking the data context, the options and a file name does the reading; this one
    // only picks the file.
    reg::ReadProceedToCounterLayout(context.data(), context.Options,
                                    touch_layout_file_name(context.ProgramFileName));
}

void ReadCustomerSearchMode(RegisterContext& context) {
    ReadOptionRows(context, "CUSTOMER_SEARCH", {"auto"});
}

bool TableServiceEnabled(RegisterContext& context) {
    // The row is read before the answer is taken, so the stored option and the returned value
    // agree.
    ReadOptionRows(context, "TABLE_SERVICE", {"ENABLE"});
    return context.Options.TableServiceEnabled;
}

void ReadSpecialOrderOptions(RegisterContext& context) {
    ReadOptionRows(context, "Special_Order", {"CaptionPickupDate", "CaptionPickupTime", "PickupDatePrompt"});
}

void ReadBookingsSearchOptions(RegisterContext& context) {
    // These values reach the bookings search through BookingsSearchOptions, which only copies what
    // is stored here.
    ReadOptionRows(context, "Bookings",
                   {"ENABLE", "CaptionPickupDate", "CaptionPickupTime", "PickupDatePrompt"});
}

void ReadPartSyncDiagnosticOption(RegisterContext& context) {
    ReadOptionRows(context, "Diagnostic", {"PartSync"});
}
void ReadInvoiceAddressLayout(RegisterContext& context) {
    ReadOptionRows(context, "Invoice", {"AddressLayout"});
}

void ReadProductSalesOptions(RegisterContext& context) {
    ReadOptionRows(context, "TERMINAL_SUMMARY_REPORT",
                   {"PRODUCT_SALES_ALTERNATE_FORMAT", "PRODUCT_SALES_SHOW_PRODUCT_CODE"});
}

void ReadSummaryUseLanguageFile(RegisterContext& context) {
    ReadOptionRows(context, "TERMINAL_SUMMARY_REPORT", {"USE_LANGUAGE_FILE"});
}

void ReadSpecialOrderMode(RegisterContext& context) {
    ReadOptionRows(context, "SPECIAL_ORDER_MODE", {"MODE"});
}

std::int32_t ReadAppStateHandle(RegisterContext& context) {
    // The log switch may not be read yet at this point of the creation: the line is kept.
    context.AppStateHandle = reg::ReadAppStateHandle(context.data(), [&context](std::string_view line) {
        // The line is copied into a string because it is kept beyond this call, while a
        // string_view owns no text.
        LogDiagnosticDeferred(context, std::string(line));
    });
    return context.AppStateHandle;
}

TSpecialOrder SpecialOrderOptions(const RegisterContext& context) {
    const RegisterOptions& o = context.Options;
    // The members are filled by position. Both captions are strings, so swapping them here or in
    // the struct would still compile and exchange the two texts.
    return {o.SpecialOrderCaptionPickupDate, o.SpecialOrderCaptionPickupTime, o.SpecialOrderPickupDatePrompt};
}

// Copies the stored options without touching the file, so an edit shows only after
// ReadBookingsSearchOptions has run again. The fields are assigned by name, since three of them
// belong to the base struct.
TBookingsSearch BookingsSearchOptions(const RegisterContext& context) {
    const RegisterOptions& o = context.Options;
    TBookingsSearch search;
    search.CaptionPickupDate = o.BookingsCaptionPickupDate;
    search.CaptionPickupTime = o.BookingsCaptionPickupTime;
    search.PickupDatePrompt = o.BookingsPickupDatePrompt;
    search.Enabled = o.BookingsEnabled;
    return search;
}

bool IsPreviousCustomerSearch(const RegisterContext& context) {
    // The whole text must be equal: "Previous" matches, "previous customer" does not.
    return platform::upper_text(context.Options.CustomerSearchMode) == "PREVIOUS";
}

bool InvoiceBillToShipTo(const RegisterContext& context) {
    // Here a part of the text is enough, unlike the search mode above: "BillToShipTo,Left" matches
    // too.
    return platform::lower_text(context.Options.InvoiceAddressLayout).find("billtoshipto") !=
           std::string::npos;
}

bool PluSearchShowSize(RegisterContext& context) {
    return tillpoint(context).Bool("plusearch", "SHOW_SIZE", "NO");
}

bool PluSearchShowCompCode(RegisterContext& context) {
    return tillpoint(context).Bool("plusearch", "SHOW_COMPCODE00", "NO");
}

bool ShowAccountFirstName(RegisterContext& context) {
    // The default is "yes", unlike the two item search switches above, so the key is needed only
    // to turn the first name off.
    return tillpoint(context).BoolTrimmed("PANEL_ACCOUNT_INFO", "ShowFirstName", "yes");
}

bool AutoNewTransCustomerPrompt(RegisterContext& context) {
    return tillpoint(context).YesOnlyTrimmed("customer_prompt", "auto_new_trans", "yes");
}

bool GraphicalInvoicePreviewOption(RegisterContext& context) {
    // The empty default differs from "preview", so a missing key answers false. The key lies in
    // the diagnostic section, not with the other graphical invoice settings.
    return tillpoint(context).Matches("diagnostic", "GraphicalInvoice", "", "preview");
}

bool GraphicalInvoiceExportPdf(RegisterContext& context) {
    return tillpoint(context).Matches("graphical_invoice", "Export", "", "pdf");
}

bool GraphicalInvoiceSortByDeptName(RegisterContext& context) {
    return tillpoint(context).Matches("Graphical_Invoice", "smart", "", "dept_name");
}

std::string GraphicsInvoiceLogoFileName(RegisterContext& context) {
    return tillpoint(context).Text("graphics_invoice", "LogoFileName", "");
}

bool HasCompanyInfoEx(RegisterContext& context) {
    const RegisterOptionReader reader = tillpoint(context);
    // One filled line is enough; the second key is read only when the first is empty.
    return !reader.Text("Graphical_Invoice", "CompanyInfoEx1", "").empty() ||
           !reader.Text("Graphical_Invoice", "CompanyInfoEx2", "").empty();
}

std::vector<std::string> ReadCompanyInfoEx(RegisterContext& context) {
    const RegisterOptionReader reader = tillpoint(context);
    std::vector<std::string> values;
    // The keys are taken as the file lists them, not sorted by number: CompanyInfoEx2 written
    // above CompanyInfoEx1 comes first. A key with an empty value still adds an empty string, so
    // the list can have entries without text.
    for (const std::string& key : reader.Keys("Graphical_Invoice"))
        if (platform::lower_text(key).find("companyinfoex") != std::string::npos)
            values.push_back(reader.Text("Graphical_Invoice", key, ""));
    return values;
}

TStickyLabel ReadStickyLabelOptions(RegisterContext& context) {
    const RegisterOptionReader reader = tillpoint(context);
    TStickyLabel label;
    // The third argument stands in for a missing key, the last for text that is not a number. A
    // missing ForcedMultiplier thus gives 0, which selects the standard count, while "abc" gives
    // 1.
    label.ForcedMultiplier = reader.LenientNumber("STICKY_LABEL", "ForcedMultiplier", "0", 1);
    // Both a missing key and unreadable text give 1 column.
    label.Columns = reader.LenientNumber("STICKY_LABEL", "COLUMNS", "1", 1);
    label.Column1Left = reader.LenientNumber("STICKY_LABEL", "Column1Left", "0", 0);
    label.Column2Left = reader.LenientNumber("STICKY_LABEL", "Column2Left", "0", 0);
    label.Column3Left = reader.LenientNumber("STICKY_LABEL", "Column3Left", "0", 0);
    label.FontName = reader.Text("STICKY_LABEL", "FontName", "");
    // The default text is empty and so not a number, which makes a missing size come out as 0.
    label.FontSize = reader.LenientNumber("STICKY_LABEL", "FontSize", "", 0);
    return label;
}

bool TouchMemoConfigured(RegisterContext& context) {
    const RegisterOptionReader touch(context.data(), "touch.ini");
    // Only the key's presence counts, so the INI file is asked directly instead of reading a
    // value, which could not tell an empty key from a missing one.
    return platform::IniFile(touch.path()).ValueExists("cross_ref_table", "memo");
}

bool PartSyncLimited(RegisterContext& context) {
    return tillpoint(context).Bool("PARTSYNC", "LIMITED", "no");
}

bool PartSyncAllowed(RegisterContext& context, int first, int second) {
    // LIMITED is read again at each request, so switching it in the file takes effect at the next
    // one. While it is on, (0, 0) passes only once MustExit is set, and (0, 1) is refused even
    // then.
    if (!PartSyncLimited(context)) return true;
    return context.MustExit && first == 0 && second == 0;
}

void StampPartSyncUpdate(RegisterContext& context) {
    // The clock is read once for both values. Two readings around midnight could pair the old date
    // with the new day's time.
    const platform::TDateTime now = context.clock().now();
    platform::IniFile ini(tillpoint(context).path());
    ini.WriteString("PARTSYNC", "LastUpdated_Date", platform::format_date_time("yyyymmdd", now));
    // "nn" stands for the minutes: five past two in the afternoon is written as "1405".
    ini.WriteString("PARTSYNC", "LastUpdated_Time", platform::format_date_time("hhnn", now));
}

bool SubDepartmentsPresent(RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    const std::string directory = settings.text(
        settings.system_block(), shared::systag_field(shared::SysTagField::alternate_data_directory));
    // Both files must be there; a table without its index counts as not present.
    return platform::fs::file_exists(directory + "\\SUBDEPT.DBF") &&
           platform::fs::file_exists(directory + "\\SUBDEPT.CDX");
}

std::uint8_t CustomerDisplayPrice(const RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    // The cast keeps the low 8 bits, so settings from 0 to 255 pass unchanged.
    return static_cast<std::uint8_t>(settings.number(
        settings.terminal_block(), shared::termtag_field(shared::TermTagField::customer_display_price)));
}

} // namespace reg
