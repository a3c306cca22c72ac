// Tests of the options of screens, documents, table service and synchronisation over a real
// tillpoint.INI (and touch layout and state files) in the working directory: the stored
// options and what they mean, the readers on use, the lenient numbers, the limited
// synchronisation rule, the stamps written into the file and the front-end state file.
#include "register/core/screen_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

class so_Test : public testsupport::RegisterContextTest {
protected:
    void set(const char* section, const char* key, const char* value) { fx.set_option(section, key, value); }
    void write_text(const std::string& directory, const char* name, const std::string& text) {
        fx.write_file(directory, name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
};

// ---- Customer search, table service and invoice layout ----

struct so_SearchCase {
    const char* name;
    std::optional<const char*> value; // none: key missing
    bool runs;
};
void PrintTo(const so_SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class so_SearchTest : public so_Test, public ::testing::WithParamInterface<so_SearchCase> {};

TEST_P(so_SearchTest, PreviousSearchRunsAtOnce) {
    if (GetParam().value) set("CUSTOMER_SEARCH", "auto", *GetParam().value);
    reg::ReadCustomerSearchMode(context);
    EXPECT_EQ(reg::IsPreviousCustomerSearch(context), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Modes, so_SearchTest,
                         ::testing::Values(so_SearchCase{"lower", "previous", true},
                                           so_SearchCase{"mixed", "PreVious", true},
                                           so_SearchCase{"none", "none", false},
                                           so_SearchCase{"empty", "", false},
                                           so_SearchCase{"missing", std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct so_TableCase {
    const char* name;
    const char* client;
    std::optional<const char*> enable;
    bool on;
};
void PrintTo(const so_TableCase& c, std::ostream* os) {
    *os << c.name;
}

class so_TableServiceTest : public so_Test, public ::testing::WithParamInterface<so_TableCase> {};

TEST_P(so_TableServiceTest, EmptyValueFollowsTheClient) {
    set("CLIENT", "NAME", GetParam().client);
    if (GetParam().enable) set("TABLE_SERVICE", "ENABLE", *GetParam().enable);
    context.ReadConstructionOptions();
    context.Options.TableServiceEnabled = !GetParam().on; // the reader must replace it
    EXPECT_EQ(reg::TableServiceEnabled(context), GetParam().on);
    EXPECT_EQ(context.Options.TableServiceEnabled, GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Clients, so_TableServiceTest,
                         ::testing::Values(so_TableCase{"quillan_missing", "Quillan", std::nullopt, true},
                                           so_TableCase{"quillan_empty", "quillan", "", true},
                                           so_TableCase{"quillan_no", "quillan", "no", false},
                                           so_TableCase{"quillan_longer_name", "quillan foods", std::nullopt,
                                                        false},
                                           so_TableCase{"other_missing", "brask", std::nullopt, false},
                                           so_TableCase{"other_yes", "brask", "YES", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(so_Test, InvoiceAddressBlocksSwapOnlyForBillToShipTo) {
    for (const auto& [value, swapped] : {std::pair{"BillToShipTo", true}, std::pair{"shiptobillto", false},
                                         std::pair{"layout billtoshipto 2", true}, std::pair{"", false}}) {
        set("Invoice", "AddressLayout", value);
        reg::ReadInvoiceAddressLayout(context);
        EXPECT_EQ(reg::InvoiceBillToShipTo(context), swapped) << value;
    }
}

TEST_F(so_Test, ConstructionAndCreationReadersStoreTheirOptions) {
    set("Special_Order", "CaptionPickupDate", "Ready on");
    set("Special_Order", "PickupDatePrompt", "NO");
    set("Bookings", "ENABLE", "true");
    set("Diagnostic", "PartSync", "yes");
    set("TERMINAL_SUMMARY_REPORT", "PRODUCT_SALES_ALTERNATE_FORMAT", "yes");
    set("TERMINAL_SUMMARY_REPORT", "USE_LANGUAGE_FILE", "TRUE");
    set("SPECIAL_ORDER_MODE", "MODE", "Name");
    reg::ReadSpecialOrderOptions(context);
    reg::ReadBookingsSearchOptions(context);
    reg::ReadPartSyncDiagnosticOption(context);
    reg::ReadProductSalesOptions(context);
    reg::ReadSummaryUseLanguageFile(context);
    reg::ReadSpecialOrderMode(context);

    const reg::TSpecialOrder order = reg::SpecialOrderOptions(context);
    EXPECT_EQ(order.CaptionPickupDate, "Ready on");
    EXPECT_EQ(order.CaptionPickupTime, "Pickup Time");
    EXPECT_FALSE(order.PickupDatePrompt);
    const reg::TBookingsSearch bookings = reg::BookingsSearchOptions(context);
    EXPECT_TRUE(bookings.Enabled);
    EXPECT_TRUE(bookings.PickupDatePrompt);
    EXPECT_TRUE(context.Options.PartSyncDiagnostic);
    EXPECT_TRUE(context.Options.ProductSalesAlternateFormat);
    EXPECT_FALSE(context.Options.ProductSalesShowProductCode);
    EXPECT_TRUE(context.Options.SummaryUseLanguageFile);
    EXPECT_TRUE(context.Options.SpecialOrderByName);
}

// ---- Touch layout ----

TEST_F(so_Test, ProceedToCounterPlacedByTheNamedSection) {
    write_text(fx.term, "touch.ini",
               "[CROSS_REF_TABLE]\nPROCEED_TO_COUNTER=PTC\n[PTC]\nLEFT=120\nHEIGHT=abc\nWIDTH=-40\n");
    context.Options.ProceedToCounterTop = 77;
    reg::ReadProceedToCounterLayout(context);
    EXPECT_TRUE(context.Options.ProceedToCounter);
    EXPECT_EQ(context.Options.ProceedToCounterTop, 0); // no TOP: the top edge
    EXPECT_EQ(context.Options.ProceedToCounterLeft, 120);
    EXPECT_EQ(context.Options.ProceedToCounterHeight, 0); // not a number
    EXPECT_EQ(context.Options.ProceedToCounterWidth, -40);
}

TEST_F(so_Test, ProceedToCounterOffWithoutTheKeyAndFollowsTheProgramName) {
    write_text(fx.term, "touch.ini", "[CROSS_REF_TABLE]\nmemo=1\n");
    write_text(fx.term, "ov_mainD.ini", "[CROSS_REF_TABLE]\nPROCEED_TO_COUNTER=P\n[P]\nTOP=9\n");
    context.Options.ProceedToCounter = true;
    reg::ReadProceedToCounterLayout(context);
    EXPECT_FALSE(context.Options.ProceedToCounter);

    context.ProgramFileName = "C:\\Programs\\OV_Main.exe";
    reg::ReadProceedToCounterLayout(context);
    EXPECT_TRUE(context.Options.ProceedToCounter);
    EXPECT_EQ(context.Options.ProceedToCounterTop, 9);
    EXPECT_EQ(reg::touch_layout_file_name("tillpoint.exe"), "touch.ini");
}

TEST_F(so_Test, TouchMemoNeedsOnlyTheKey) {
    EXPECT_FALSE(reg::TouchMemoConfigured(context)); // no file
    write_text(fx.term, "touch.ini", "[cross_ref_table]\nother=1\n");
    EXPECT_FALSE(reg::TouchMemoConfigured(context));
    write_text(fx.term, "touch.ini", "[CROSS_REF_TABLE]\nMEMO=\n");
    EXPECT_TRUE(reg::TouchMemoConfigured(context));
}

// ---- Graphical invoice and sticky labels ----

TEST_F(so_Test, CompanyLinesInFileOrderAndTheSecondAloneEnlargesTheHeader) {
    EXPECT_FALSE(reg::HasCompanyInfoEx(context));
    write_text(fx.term, "tillpoint.INI",
               "[Graphical_Invoice]\nCompanyInfoEx2=Second\nsmart=DEPT_NAME\nCOMPANYINFOEX1="
               "\nMyCompanyInfoEx=Third\n");
    EXPECT_TRUE(reg::HasCompanyInfoEx(context));
    EXPECT_EQ(reg::ReadCompanyInfoEx(context), (std::vector<std::string>{"Second", "", "Third"}));
    EXPECT_TRUE(reg::GraphicalInvoiceSortByDeptName(context));
}

TEST_F(so_Test, InvoiceOutputOptionsReadOnUse) {
    EXPECT_FALSE(reg::GraphicalInvoicePreviewOption(context));
    EXPECT_FALSE(reg::GraphicalInvoiceExportPdf(context));
    set("diagnostic", "GraphicalInvoice", "Preview");
    set("graphical_invoice", "Export", "PDF");
    set("graphics_invoice", "LogoFileName", "logo.bmp");
    EXPECT_TRUE(reg::GraphicalInvoicePreviewOption(context));
    EXPECT_TRUE(reg::GraphicalInvoiceExportPdf(context));
    EXPECT_EQ(reg::GraphicsInvoiceLogoFileName(context), "logo.bmp");
    set("graphical_invoice", "Export", "pdf file");
    EXPECT_FALSE(reg::GraphicalInvoiceExportPdf(context));
}

TEST_F(so_Test, StickyLabelNumbersAreLenient) {
    reg::TStickyLabel missing = reg::ReadStickyLabelOptions(context);
    EXPECT_EQ(missing.ForcedMultiplier, 0);
    EXPECT_EQ(missing.FontSize, 0);
    EXPECT_EQ(missing.Columns, 1);
    set("STICKY_LABEL", "COLUMNS", "three");
    EXPECT_EQ(reg::ReadStickyLabelOptions(context).Columns, 1);
    set("STICKY_LABEL", "COLUMNS", "3");
    set("STICKY_LABEL", "ForcedMultiplier", "abc");
    set("STICKY_LABEL", "Column1Left", "x1");
    set("STICKY_LABEL", "Column2Left", "250");
    set("STICKY_LABEL", "FontName", "Arial");
    set("STICKY_LABEL", "FontSize", "12pt");
    const reg::TStickyLabel label = reg::ReadStickyLabelOptions(context);
    EXPECT_EQ(label.ForcedMultiplier, 1);
    EXPECT_EQ(label.Columns, 3);
    EXPECT_EQ(label.Column1Left, 0);
    EXPECT_EQ(label.Column2Left, 250);
    EXPECT_EQ(label.Column3Left, 0);
    EXPECT_EQ(label.FontName, "Arial");
    EXPECT_EQ(label.FontSize, 0);
}

TEST_F(so_Test, OnUseReadersDefaults) {
    EXPECT_FALSE(reg::PluSearchShowSize(context));
    EXPECT_FALSE(reg::PluSearchShowCompCode(context));
    EXPECT_TRUE(reg::ShowAccountFirstName(context));
    EXPECT_TRUE(reg::AutoNewTransCustomerPrompt(context));
    set("plusearch", "SHOW_SIZE", "Yes");
    set("plusearch", "SHOW_COMPCODE00", "true");
    set("PANEL_ACCOUNT_INFO", "ShowFirstName", "no");
    set("customer_prompt", "auto_new_trans", "true"); // yes only
    EXPECT_TRUE(reg::PluSearchShowSize(context));
    EXPECT_TRUE(reg::PluSearchShowCompCode(context));
    EXPECT_FALSE(reg::ShowAccountFirstName(context));
    EXPECT_FALSE(reg::AutoNewTransCustomerPrompt(context));
}

// ---- Synchronisation ----

TEST_F(so_Test, LimitedSynchronisationRunsOnlyAsTheRegisterCloses) {
    EXPECT_TRUE(reg::PartSyncAllowed(context, 1, 0)); // not limited
    set("PARTSYNC", "LIMITED", "yes");
    EXPECT_TRUE(reg::PartSyncLimited(context));
    EXPECT_FALSE(reg::PartSyncAllowed(context, 0, 0));
    context.MustExit = true;
    EXPECT_TRUE(reg::PartSyncAllowed(context, 0, 0));
    EXPECT_FALSE(reg::PartSyncAllowed(context, 1, 0));
    EXPECT_FALSE(reg::PartSyncAllowed(context, 0, 2));
}

TEST_F(so_Test, StampsWrittenFromTheClockKeepingOtherLines) {
    write_text(fx.term, "tillpoint.INI",
               "; store options\r\n[CLIENT]\r\nNAME=brask\r\n\r\n[PARTSYNC]\r\nLIMITED=no\r\n");
    fx.clock.set(platform::encode_date(2024, 1, 5) + platform::encode_time(9, 5, 30));
    reg::StampPartSyncUpdate(context);
    EXPECT_EQ(testsupport::read_whole_file(fx.ini_path()),
              "; store options\r\n[CLIENT]\r\nNAME=brask\r\n\r\n[PARTSYNC]\r\nLIMITED=no\r\n"
              "LastUpdated_Date=20240105\r\nLastUpdated_Time=0905\r\n");
    fx.clock.set(platform::encode_date(2024, 12, 31) + platform::encode_time(17, 30, 0));
    reg::StampPartSyncUpdate(context);
    const std::string text = testsupport::read_whole_file(fx.ini_path());
    EXPECT_NE(text.find("LastUpdated_Date=20241231\r\nLastUpdated_Time=1730\r\n"), std::string::npos) << text;
}

TEST_F(so_Test, StampsThatCannotBeWrittenRaise) {
    platform::fs::remove_file(fx.ini_path());
    platform::fs::make_directory(fx.ini_path()); // a folder where the file should be
    EXPECT_THROW(reg::StampPartSyncUpdate(context), platform::FileError);
}

// ---- Settings-derived answers ----

TEST_F(so_Test, SubDepartmentsNeedTheTableAndItsIndex) {
    context.LoadSettingsRecords();
    EXPECT_FALSE(reg::SubDepartmentsPresent(context));
    fx.write_file(fx.own, "SUBDEPT.DBF", {1});
    EXPECT_FALSE(reg::SubDepartmentsPresent(context));
    fx.write_file(fx.own, "SUBDEPT.CDX", {1});
    EXPECT_TRUE(reg::SubDepartmentsPresent(context));
}

TEST_F(so_Test, CustomerDisplayPriceIsTheTerminalSetting) {
    fx.set_terminal_number(shared::TermTagField::customer_display_price, 1);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::CustomerDisplayPrice(context), 1);
}

// ---- Front-end state file ----

TEST_F(so_Test, AppStateHandleReadAndBadNumberLogged) {
    reg::SetDiagnosticLog(context, true);
    context.AppStateHandle = 5;
    EXPECT_EQ(reg::ReadAppStateHandle(context), 0); // no file
    EXPECT_EQ(context.AppStateHandle, 0);

    write_text(fx.term, "qfepos_app_state.ini", "[general]\napplication_handle=4711\n");
    EXPECT_EQ(reg::ReadAppStateHandle(context), 4711);
    EXPECT_EQ(context.AppStateHandle, 4711);
    EXPECT_EQ(log_text().find("Read AppHandle"), std::string::npos);

    write_text(fx.term, "qfepos_app_state.ini", "[general]\napplication_handle=abc\n");
    EXPECT_EQ(reg::ReadAppStateHandle(context), 0);
    EXPECT_EQ(context.AppStateHandle, 0);
    EXPECT_NE(log_text().find("Read AppHandle Except: "), std::string::npos) << log_text();
}

} // namespace
