/*
 * Writes small INI files and other data files into the fixture's directory, loads them through
 * LoadOrderSettings or an OrderWorkbench, and checks what comes out. The first group is driven by
 * a table whose rows hold the text of two INI files and a check to run on the result. The second
 * saves settings and reads them back, and takes the import device from Terminal.sys. The last
 * builds its workbenches through WorkbenchTest::Make, which writes the system INI before loading,
 * so the tests put their other files in place before they call it.
 */
#include "orderdesk/workbench/order_settings.h"

#include "orderdesk/workbench/order_workbench.h"
#include "platform/fs/files.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"
#include <algorithm>

namespace orderdesk {
namespace {

constexpr const char* kSystemIni = "Rarevova.ini";

struct IniCase {
    const char* name;
    // The test body puts the [PORDERS] header in front of this text, so a row gives only the key
    // lines, each ended by CRLF.
    const char* system_ini; // section PORDERS
    // This is the whole file, so a row that sets something here must name the section itself, such
    // as [VisibleFields].
    const char* porders_ini;
    // A plain function pointer: the lambdas in the table cannot capture and see only the settings
    // passed in.
    void (*check)(const OrderSettings& s);
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of IniCase. Failures then show the row's name and not a dump of the struct's bytes.
void PrintTo(const IniCase& c, std::ostream* os) {
    *os << c.name;
}

class OrderSettingsIni : public testsupport::DataDirTest, public ::testing::WithParamInterface<IniCase> {};

TEST_P(OrderSettingsIni, Loads) {
    testsupport::write_text_file(dir.file(kSystemIni), std::string("[PORDERS]\r\n") + GetParam().system_ini);
    testsupport::write_text_file(dir.file(kPordersIniName), GetParam().porders_ini);
    const OrderSettings s = LoadOrderSettings({dir.path(), kSystemIni, dir.path()});
    GetParam().check(s);
}

const IniCase kIniCases[] = {
    {"PstExemptStandsInForTax2", "PSTEXEMPT=PST123\r\n", "",
     [](const OrderSettings& s) {
         // The fallback reaches only the second tax: TAX1EXEMPT stays empty although PSTEXEMPT is
         // given.
         EXPECT_EQ(s.porders.TAX2EXEMPT, "PST123");
         EXPECT_EQ(s.porders.TAX1EXEMPT, "");
     }},
    {"Tax2ExemptWinsOverPst", "PSTEXEMPT=PST123\r\nTAX2EXEMPT=T2\r\n", "",
     [](const OrderSettings& s) { EXPECT_EQ(s.porders.TAX2EXEMPT, "T2"); }},
    {"DefaultsWhenAbsent", "", "",
     [](const OrderSettings& s) {
         // These four flags are on when their keys are absent, which is why the next row has to
         // write an explicit 0 for each.
         EXPECT_TRUE(s.porders.NARROW_RECEIPT);
         EXPECT_TRUE(s.SUMMARIZE_BY_STYLE);
         EXPECT_TRUE(s.porders.USE_ACTUAL_COST);
         EXPECT_TRUE(s.porders.ShowShipDate);
         // Joined into one expectation, so a failure tells that some flag is on but not which one.
         EXPECT_FALSE(s.porders.EODEnable || s.porders.LCDEnable || s.porders.BDLEnable || s.NBLEnable ||
                      s.PharmaClickEnable || s.porders.bottle_deposit || s.AUTOPLUCREATE || s.COST__TAX ||
                      s.ReOrdQtyForceMultiple || s.UseReserveQty || s.SupportMultiStorePo ||
                      s.porders.PRINTED_TOTAL_BY || s.COST__RETL || s.AccumulateDetails);
         EXPECT_EQ(s.LOOKUPFORMAT, 0);
         // Without a [VisibleFields] section the answer depends on the column: CODE and UNIT_COST
         // show, STYLE_ does not.
         EXPECT_TRUE(s.Visible("CODE"));
         EXPECT_TRUE(s.Visible("UNIT_COST"));
         EXPECT_FALSE(s.Visible("STYLE_"));
     }},
    {"DefaultOnFlagsTurnedOff",
     "NARROW_RECEIPT=0\r\nSUMMARIZE_BY_STYLE=0\r\nUSE_ACTUAL_COST=0\r\nShowShipDate=0\r\n", "",
     [](const OrderSettings& s) {
         EXPECT_FALSE(s.porders.NARROW_RECEIPT);
         EXPECT_FALSE(s.SUMMARIZE_BY_STYLE);
         EXPECT_FALSE(s.porders.USE_ACTUAL_COST);
         EXPECT_FALSE(s.porders.ShowShipDate);
     }},
    {"AltCostHiddenWithoutExchangeRate", "", "[VisibleFields]\r\nALT_COST=1\r\nSTYLE_=1\r\n",
     [](const OrderSettings& s) {
         // ALT_COST=1 is overruled, while STYLE_=1 from the same section takes effect, which shows
         // that the section was read.
         EXPECT_FALSE(s.Visible("ALT_COST"));
         EXPECT_TRUE(s.Visible("STYLE_"));
     }},
    {"OCostHiddenAtStart", "", "[VisibleFields]\r\nO_COST=1\r\n",
     [](const OrderSettings& s) { EXPECT_FALSE(s.Visible("O_COST")); }},
    {"CostRetailOnlyForOne", "", "[PORDERS]\r\nCOST__RETL=yes\r\nCOST__BTTL=1\r\n",
     [](const OrderSettings& s) {
         // The value "yes" does not switch the flag on; the 1 on the neighbouring key shows that
         // the section itself was read.
         EXPECT_FALSE(s.COST__RETL);
         EXPECT_TRUE(s.COST__BTTL);
     }},
};

// The row name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OrderSettingsIni, ::testing::ValuesIn(kIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

class OrderSettingsFiles : public testsupport::DataDirTest {};

TEST_F(OrderSettingsFiles, SavedSettingsReadBack) {
    // Starts from the defaults. EODEnable, LOOKUPFORMAT, NARROW_RECEIPT and STYLE_ are then set to
    // something other than their default, so a value lost in saving would come back as the default
    // and fail below.
    OrderSettings s = LoadOrderSettings({dir.path(), kSystemIni, dir.path()});
    s.porders.EODEnable = true;
    s.LOOKUPFORMAT = 2;
    s.porders.NARROW_RECEIPT = false;
    s.porders.BILLTO[2] = "Line 3";
    s.File1 = "in.txt";
    s.visible["STYLE_"] = true;
    // An empty result is what counts as a successful save.
    EXPECT_TRUE(SaveOrderSettings(s, {dir.path(), kSystemIni, dir.path()}).empty());
    const OrderSettings back = LoadOrderSettings({dir.path(), kSystemIni, dir.path()});
    EXPECT_TRUE(back.porders.EODEnable);
    EXPECT_EQ(back.LOOKUPFORMAT, 2);
    EXPECT_FALSE(back.porders.NARROW_RECEIPT);
    EXPECT_EQ(back.porders.BILLTO[2], "Line 3");
    EXPECT_EQ(back.File1, "in.txt");
    EXPECT_TRUE(back.Visible("STYLE_"));
}

TEST_F(OrderSettingsFiles, TerminalImportAndEditHook) {
    EXPECT_FALSE(LoadOrderSettings({dir.path(), kSystemIni, dir.path()}).import_text_file);
    // A Terminal.sys of 1406 zero bytes gives the same result as no file: its presence alone does
    // not turn the import on.
    testsupport::write_binary_file(dir.file("Terminal.sys"), std::vector<std::uint8_t>(1406, 0));
    const OrderSettings s = LoadOrderSettings({dir.path(), kSystemIni, dir.path()});
    EXPECT_FALSE(s.import_text_file);
    EXPECT_FALSE(s.edit_hook); // no caller window
}

TEST_F(OrderSettingsFiles, TerminalImportDeviceIsRemembered) {
    {
        // The tag lives only in this block, so it is gone before LoadOrderSettings opens the same
        // Terminal.sys.
        shared::TTermTag term(dir.path(), "Terminal.sys");
        term.writeio_setup2(0, "9600,n,8,1");
        term.writecc_auxinfo(0, "AUX");
        term.writeio_port(3);
        term.writeio_data_bits(8);
        term.writeio_stop_bits(1);
        // Puts 1 to 12 into bytes 364 to 375. Index 8 is byte 372 and holds 9, the last value
        // expected in io_location.
        for (int i = 0; i < 12; ++i)
            term.BuffPtr()[364 + i] = static_cast<std::uint8_t>(i + 1);
        term.writebc_reader_port(2);
        ASSERT_TRUE(term.Post());
    }
    const OrderSettings s = LoadOrderSettings({dir.path(), kSystemIni, dir.path()});
    ASSERT_TRUE(s.import_text_file);
    EXPECT_EQ(s.import_device.io_setup2, "9600,n,8,1");
    EXPECT_EQ(s.import_device.cc_auxinfo, "AUX");
    EXPECT_EQ(s.import_device.io_port, 3);
    EXPECT_EQ(s.import_device.io_data_bits, 8);
    EXPECT_EQ(s.import_device.io_stop_bits, 1);
    EXPECT_EQ(s.import_device.io_location[0], 1);
    EXPECT_EQ(s.import_device.io_location[8], 9); // nine bytes, the rest not taken
    EXPECT_FALSE(s.edit_hook);                    // a reader port, but no caller window
}

class WorkbenchTest : public testsupport::DataDirTest {
protected:
    // The lookup text goes into the INI as it stands. SupportMultiStorePo is 1 for every workbench
    // made here, so a difference in MultiStoreShown comes from head_office. Each call writes the
    // INI anew, which lets a test make several workbenches in turn.
    OrderWorkbench Make(bool head_office, const char* lookup = "0") {
        testsupport::write_text_file(dir.file(kSystemIni), std::string("[PORDERS]\r\nLOOKUPFORMAT=") +
                                                               lookup + "\r\nSupportMultiStorePo=1\r\n");
        OrderWorkbench bench({dir.path(), dir.path(), dir.path(), kSystemIni, head_office});
        bench.Load("QuendaPOS Back Office");
        return bench;
    }
};

TEST_F(WorkbenchTest, LookupFormatChoosesTheSelectionForms) {
    // Each pair is product list, then style list: 0 gives the first, 1 the second, 2 both.
    const std::pair<const char*, std::pair<bool, bool>> cases[] = {
        {"0", {true, false}}, {"1", {false, true}}, {"2", {true, true}}};
    for (const auto& [format, lists] : cases) {
        OrderWorkbench bench = Make(false, format);
        EXPECT_EQ(bench.HasProductList(), lists.first) << format;
        EXPECT_EQ(bench.HasStyleList(), lists.second) << format;
    }
}

TEST_F(WorkbenchTest, ListColumnsAndSwitchesFollowTheMode) {
    OrderWorkbench store = Make(false);
    const auto store_columns = store.OrderListColumns();
    EXPECT_NE(std::find(store_columns.begin(), store_columns.end(), "SOURCE"), store_columns.end());
    EXPECT_EQ(std::find(store_columns.begin(), store_columns.end(), "TYPE"), store_columns.end());
    EXPECT_FALSE(store.SendToStoreShown());
    // Hidden although the INI has SupportMultiStorePo=1: the setting takes effect only together
    // with head office mode, as the office half shows.
    EXPECT_FALSE(store.MultiStoreShown());

    OrderWorkbench office = Make(true);
    const auto office_columns = office.OrderListColumns();
    EXPECT_NE(std::find(office_columns.begin(), office_columns.end(), "STORE_"), office_columns.end());
    EXPECT_NE(std::find(office_columns.begin(), office_columns.end(), "TYPE"), office_columns.end());
    EXPECT_TRUE(office.MultiStoreShown());
}

TEST_F(WorkbenchTest, TitleClientLegendAndPdfFolder) {
    testsupport::write_text_file(dir.file("storedesk.INI"), "[CLIENT]\r\nNAME=Brantel\r\n");
    testsupport::write_text_file(dir.file("legend_PO.txt"), "A legend");
    OrderWorkbench bench = Make(false);
    EXPECT_EQ(bench.Title(), WorkbenchTitle("QuendaPOS Back Office"));
    // The name passed in has 21 characters, so the title must be filled out to 45 before this
    // suffix. A title shorter than 45 would make substr throw.
    EXPECT_EQ(bench.Title().substr(45), " Purchase Orders");
    EXPECT_TRUE(bench.isClientBrantel());
    EXPECT_FALSE(bench.isClientCasavelPO());
    EXPECT_EQ(bench.Legend(), "A legend");
    // The test makes no such folder itself; it has to exist by the time PdfDir returns.
    EXPECT_TRUE(platform::fs::directory_exists(bench.PdfDir()));
}

TEST_F(WorkbenchTest, AlternateDirectoryWithDotsIsNotUsed) {
    testsupport::make_dirs(dir.file("alt"));
    EXPECT_TRUE(UsableAlternateDir(dir.file("alt")));
    // This path leads to the directory accepted just above, so it is the dots that get it refused,
    // not a missing target.
    EXPECT_FALSE(UsableAlternateDir(dir.file("alt/../alt")));
    EXPECT_FALSE(UsableAlternateDir(dir.file("missing")));
}

TEST_F(WorkbenchTest, LastPoNumberStoredOnlyWhenChanged) {
    testsupport::write_text_file(dir.file(kPoNumberFileName), "PO-00123, 123\r\n");
    OrderWorkbench bench = Make(false);
    EXPECT_EQ(bench.StartNumber(), "PO-00123");
    // Start and last number are equal: the call succeeds and the file keeps its old text.
    EXPECT_TRUE(bench.StoreLastPoNumber("PO-00123", "PO-00123"));
    EXPECT_EQ(testsupport::read_whole_file(dir.file(kPoNumberFileName)), "PO-00123, 123\r\n");
    // A last number without digits has no successor, so the call reports failure and writes
    // nothing.
    EXPECT_FALSE(bench.StoreLastPoNumber("PO-00123", "PO-ABC"));
    EXPECT_EQ(testsupport::read_whole_file(dir.file(kPoNumberFileName)), "PO-00123, 123\r\n");
    // The file receives the number after the last one used: 200 is stored as "PO-00201, 201".
    EXPECT_TRUE(bench.StoreLastPoNumber("PO-00123", "PO-00200"));
    EXPECT_EQ(testsupport::read_whole_file(dir.file(kPoNumberFileName)), "PO-00201, 201\r\n");
}

TEST_F(WorkbenchTest, ClosingFollowsThePage) {
    OrderWorkbench bench = Make(false);
    bench.SetPage(WorkbenchPage::Viewing);
    EXPECT_EQ(bench.Close(), CloseOutcome::ToOpening);
    EXPECT_EQ(bench.Page(), WorkbenchPage::Opening);
    bench.SetPage(WorkbenchPage::AutoGenerate);
    EXPECT_EQ(bench.Close(), CloseOutcome::ToList);
    // No SetPage comes between these two calls, so the first Close must itself have left
    // AutoGenerate for a page whose closing ends the program.
    EXPECT_EQ(bench.Close(), CloseOutcome::End);
    bench.SetBusy(true);
    EXPECT_FALSE(bench.CanClose());
}

} // namespace
} // namespace orderdesk
