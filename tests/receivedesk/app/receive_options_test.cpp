// The receiving options of ITEMLIST.INI (defaults, the on-only-for-1 rule, the written key
// order, other keys kept) and the settings read from the store, application and system records.
#include "receivedesk/app/receive_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/fs/files.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace receivedesk {
namespace {

// The option tests put an ITEMLIST.INI into the fixture's own data directory, or leave it out, and
// check what ReadReceiveOptions returns for that path. The saving test runs the other way:
// WriteReceiveOptions changes the file, text() fetches it raw to check the lines, and a second
// read checks the round trip. The value cases reuse this fixture through a derived, parameterised
// one. The last two tests leave the options file alone and fill the store and application records
// through their own write methods.
class ReceiveOptionsTest : public testsupport::DataDirTest {
protected:
    std::string ini() const { return dir.file(kItemListFile); }
    std::string text() const { return testsupport::read_whole_file(ini()); }
};

TEST_F(ReceiveOptionsTest, EmptyOrMissingFileGivesTheDefaults) {
    // The missing file has to come first, since the second pass creates an empty one that stays
    // for the rest of the test.
    for (const bool exists : {false, true}) {
        if (exists) testsupport::write_text_file(ini(), "");
        const ReceiveOptions options = ReadReceiveOptions(dir.path());
        EXPECT_TRUE(options.accumulate_details);
        EXPECT_TRUE(options.show_cost);
        EXPECT_TRUE(options.show_signature);
        // These six start off while the three above start on, so the reader needs a default for
        // each switch and not one for all.
        for (const bool off :
             {options.mandatory_po, options.narrow_receipt, options.fashion, options.use_actual_cost,
              options.use_ship_qty, options.use_vendor_product_code})
            EXPECT_FALSE(off);
        EXPECT_EQ(options.vendor_selection_by, 0);
        // Walking LineColumns() brings a column added to that table under this check without a
        // change here; the key names the culprit on failure.
        for (const LineColumnInfo& column : LineColumns())
            EXPECT_FALSE(options.Visible(column.column)) << column.key;
    }
}

struct ValueCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and made of letters
    // and digits only, as GoogleTest requires.
    const char* name;
    const char* file;
    bool mandatory_po;
    bool show_cost;
    int vendor_selection_by;
    bool alt_code_shown;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures; without it the
// struct would appear as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiveOptionValueTest : public ReceiveOptionsTest, public ::testing::WithParamInterface<ValueCase> {};

// The two switches have opposite defaults, which separates "off" from "fell back": the value 2
// turns both off, while x gives mandatory_po false but show_cost true.
TEST_P(ReceiveOptionValueTest, SwitchesAreOnOnlyForOne) {
    const ValueCase& c = GetParam();
    testsupport::write_text_file(ini(), c.file);
    const ReceiveOptions options = ReadReceiveOptions(dir.path());
    EXPECT_EQ(options.mandatory_po, c.mandatory_po);
    EXPECT_EQ(options.show_cost, c.show_cost);
    EXPECT_EQ(options.vendor_selection_by, c.vendor_selection_by);
    EXPECT_EQ(options.Visible(LineColumn::AltCode), c.alt_code_shown);
}

// A key left out of a case tests its default, as VENDOR_SELECTION_BY does in TwoIsOff. In
// KeysMatchInAnyCase SHOWCOST is 0 because 1 equals the default and would pass even if the key
// were not matched.
INSTANTIATE_TEST_SUITE_P(
    Values, ReceiveOptionValueTest,
    ::testing::Values(
        ValueCase{"OnesAreOn",
                  "[RECEIPTS]\r\nFORCE_INVOICE=1\r\nShowCost=1\r\nVENDOR_SELECTION_BY=1\r\n"
                  "[VisibleFields]\r\nALT-CODE=1\r\n",
                  true, true, 1, true},
        ValueCase{"TwoIsOff",
                  "[RECEIPTS]\r\nFORCE_INVOICE=2\r\nShowCost=2\r\n[VisibleFields]\r\nALT-CODE=2\r\n", false,
                  false, 0, false},
        ValueCase{"NoNumberTakesTheDefault",
                  "[RECEIPTS]\r\nFORCE_INVOICE=x\r\nShowCost=x\r\nVENDOR_SELECTION_BY=x\r\n", false, true, 0,
                  false},
        ValueCase{"KeysMatchInAnyCase",
                  "[receipts]\r\nforce_invoice=1\r\nSHOWCOST=0\r\n[VISIBLEFIELDS]\r\nalt-code=1\r\n", true,
                  false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiveOptionsTest, SavingWritesEveryKeyInOrderAndKeepsTheRest) {
    // One foreign section and one foreign key inside [RECEIPTS] are planted, so a writer that
    // rebuilt the file or just its own section would fail.
    testsupport::write_text_file(ini(), "[ITEMLIST]\r\nAUTO=7\r\n[RECEIPTS]\r\nOTHER=kept\r\n");
    ReceiveOptions options;
    options.mandatory_po = true;
    options.use_vendor_product_code = true;
    options.show_signature = false;
    options.vendor_selection_by = 1;
    options.SetVisible(LineColumn::Size, true);
    options.SetVisible(LineColumn::ActualCost, true);
    WriteReceiveOptions(dir.path(), options);
    const std::string written = text();
    EXPECT_NE(written.find("AUTO=7"), std::string::npos);
    EXPECT_NE(written.find("OTHER=kept"), std::string::npos);
    // Position of the last line found; each search starts here, so a key written earlier than its
    // predecessor in the list is not found.
    std::size_t at = 0;
    for (const char* line : {"FORCE_INVOICE=1",
                             "NARROW_RECEIPT=0",
                             "FASHION_OPTION=0",
                             "ACCUMULATE_DETAILS=1",
                             "USE_ACTUAL_COST=0",
                             "UseShipQty=0",
                             "USE_VENDOR_PRODUCT_CODE=1",
                             "ShowCost=1",
                             "ShowSignature=0",
                             "VENDOR_SELECTION_BY=1",
                             "[VisibleFields]",
                             "ALT-CODE=0",
                             "VENDOR=0",
                             "DEPT=0",
                             "UNIT_COST=0",
                             "STYLE_=0",
                             "COLOUR=0",
                             "UNIT_PRICE=0",
                             "DESC2=0",
                             "TOT_PRICE=0",
                             "TOT_COST=0",
                             "SIZE=1",
                             "DISC_PERC=0",
                             "ACTUALCOST=1"}) {
        const std::size_t found = written.find(line, at);
        // Must stop the test: npos carried on as the next start would make every later search fail
        // too and hide the first wrong key.
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << written;
        at = found;
    }
    // Reading back proves that reader and writer agree on key names and sections; the whole
    // visible set is compared, not just the two columns switched on.
    const ReceiveOptions back = ReadReceiveOptions(dir.path());
    EXPECT_TRUE(back.use_vendor_product_code);
    EXPECT_TRUE(back.mandatory_po);
    EXPECT_FALSE(back.show_signature);
    EXPECT_EQ(back.vendor_selection_by, 1);
    EXPECT_EQ(back.visible, options.visible);
}

TEST_F(ReceiveOptionsTest, TerminalDirectoriesSkipEntryZeroAndEmptyOnes) {
    shared::TStoreTag store(dir.path(), "STORETAG.DAT");
    store.writeTerminalDirs(0, "/store/t0");
    store.writeTerminalDirs(1, "/store/t1");
    store.writeTerminalDirs(2, "/store/t2\\");
    store.writeTerminalDirsMore(5, "/store/t21");
    EXPECT_EQ(ReceivingTerminalDirs(store),
              (std::vector<std::string>{"/store/t1\\", "/store/t2\\", "/store/t21\\"}));
}

TEST_F(ReceiveOptionsTest, SettingsOfTheRecordsAndTheSystemIni) {
    {
        // The inner block ends both writers before the records are opened again, so the values
        // checked below come from what Post() stored and not from these objects.
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        store.writestore_num(12);
        store.writesupport_serialized_inventory(true);
        ASSERT_TRUE(store.Post());
        shared::TInventTag appl(dir.path(), shared::kApplTagFileName);
        appl.writedefault_from_store(7);
        appl.writeallow_leading_zeroes(true);
        ASSERT_TRUE(appl.Post());
    }
    testsupport::write_text_file(dir.file("Rarevova.ini"), "[String]\r\nMULTI_STORE_QVM=3\r\n");
    shared::SetupContext setup;
    setup.DataDir = dir.path();
    // The system INI is found by this name within DataDir, so it must match the file written just
    // above.
    setup.CompFile = "Rarevova.ini";
    const shared::TStoreTag store(dir.path(), "STORETAG.DAT");
    const ReceivingSettings settings = ReadReceivingSettings(setup, store);
    EXPECT_EQ(settings.store_num, 12);
    EXPECT_TRUE(settings.serialized_inventory);
    // Never written above, so this shows that an untouched flag reads as off beside one that was
    // set.
    EXPECT_FALSE(settings.kit_handling);
    EXPECT_EQ(settings.default_from_store, 7);
    EXPECT_TRUE(settings.keep_leading_zeros);
    EXPECT_EQ(settings.multi_store_qvm, 3);

    // Missing records read as zeros.
    shared::SetupContext empty;
    // This directory is never created, so both the records and the INI are absent; reading must
    // still return a usable result.
    empty.DataDir = dir.file("none");
    const shared::TStoreTag missing(empty.DataDir, "STORETAG.DAT");
    const ReceivingSettings zeros = ReadReceivingSettings(empty, missing);
    EXPECT_EQ(zeros.store_num, 0);
    EXPECT_TRUE(zeros.terminal_dirs.empty());
    EXPECT_EQ(zeros.default_from_store, 0);
}

} // namespace
} // namespace receivedesk
