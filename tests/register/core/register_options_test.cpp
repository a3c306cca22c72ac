// Tests of the register's local options over a real tillpoint.INI in the working directory:
// the value rules, the yes-only switch, lenient and strict numbers, the client editions, table
// service, the proceed-to-counter layout of the touch file, the creation options stopping at
// a bad number, the command line, the application-state handle and the store record codes.
#include "register/core/register_options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

using testsupport::RegisterContextTest;

class ctx_OptionsTest : public RegisterContextTest {
protected:
    void set(const char* section, const char* key, const char* value) { fx.set_option(section, key, value); }
    reg::RegisterOptions construction() {
        context.ReadConstructionOptions();
        return context.Options;
    }
};

// ---- Boolean rules ----

struct ctx_FlagCase {
    const char* name;
    const char* section;
    const char* key;
    std::optional<std::string> value; // none: key missing
    bool reg::RegisterOptions::*field;
    bool creation; // read by the creation event
    bool expected;
};

void PrintTo(const ctx_FlagCase& c, std::ostream* os) { *os << c.name; }

class ctx_FlagTest : public ctx_OptionsTest, public ::testing::WithParamInterface<ctx_FlagCase> {};

TEST_P(ctx_FlagTest, ValueGivesTheSwitch) {
    const ctx_FlagCase& c = GetParam();
    if (c.value) set(c.section, c.key, c.value->c_str());
    if (c.creation)
        context.ReadCreationOptions();
    else
        context.ReadConstructionOptions();
    EXPECT_EQ(context.Options.*(c.field), c.expected);
}

using ctx_Opt = reg::RegisterOptions;
INSTANTIATE_TEST_SUITE_P(
    Options, ctx_FlagTest,
    ::testing::Values(
        ctx_FlagCase{"PrintDirectYes", "RECEIPT_PRINTER", "PRINT_DIRECT", "Yes", &ctx_Opt::PrintDirect, true, true},
        ctx_FlagCase{"PrintDirectTRUE", "RECEIPT_PRINTER", "PRINT_DIRECT", "TRUE", &ctx_Opt::PrintDirect, true, true},
        ctx_FlagCase{"PrintDirectOne", "RECEIPT_PRINTER", "PRINT_DIRECT", "1", &ctx_Opt::PrintDirect, true, false},
        ctx_FlagCase{"PrintDirectOn", "RECEIPT_PRINTER", "PRINT_DIRECT", "on", &ctx_Opt::PrintDirect, true, false},
        ctx_FlagCase{"PrintDirectMissing", "RECEIPT_PRINTER", "PRINT_DIRECT", std::nullopt, &ctx_Opt::PrintDirect, true,
                     false},
        ctx_FlagCase{"ShowSubtotalMissing", "TENDER_SUMMARY_OPTION", "SHOW_SUBTOTAL", std::nullopt, &ctx_Opt::ShowSubtotal,
                     true, true},
        ctx_FlagCase{"ShowSubtotalEmpty", "TENDER_SUMMARY_OPTION", "SHOW_SUBTOTAL", "", &ctx_Opt::ShowSubtotal, true, false},
        ctx_FlagCase{"SectionsAnyCase", "receipt_printer", "print_direct", "yes", &ctx_Opt::PrintDirect, true, true},
        ctx_FlagCase{"SecondaryPrinterMissing", "ON_ACCOUNT", "SECONDARY_PRINTER", std::nullopt,
                     &ctx_Opt::OnAccountSecondaryPrinter, false, true},
        ctx_FlagCase{"SecondaryPrinterPaddedYes", "ON_ACCOUNT", "SECONDARY_PRINTER", " Yes ",
                     &ctx_Opt::OnAccountSecondaryPrinter, false, true},
        ctx_FlagCase{"SecondaryPrinterTrue", "ON_ACCOUNT", "SECONDARY_PRINTER", "true",
                     &ctx_Opt::OnAccountSecondaryPrinter, false, false},
        ctx_FlagCase{"SecondaryPrinterNo", "ON_ACCOUNT", "SECONDARY_PRINTER", "no", &ctx_Opt::OnAccountSecondaryPrinter,
                     false, false},
        ctx_FlagCase{"PinpadAbortMissing", "pinpad", "AllowPinpadAbort", std::nullopt, &ctx_Opt::AllowPinpadAbort, false,
                     true},
        ctx_FlagCase{"DiagnosticLogFileYes", "Diagnostic", "LogFile", "yes", &ctx_Opt::DiagnosticLog, true, true},
        ctx_FlagCase{"SwappedDiagnosticKeyIsNotTheSwitch", "LogFile", "Diagnostic", "yes", &ctx_Opt::DiagnosticLog, true,
                     false},
        ctx_FlagCase{"SpecialOrderModeName", "SPECIAL_ORDER_MODE", "MODE", "Name", &ctx_Opt::SpecialOrderByName, true,
                     true},
        ctx_FlagCase{"SpecialOrderModeNames", "SPECIAL_ORDER_MODE", "MODE", "names", &ctx_Opt::SpecialOrderByName, true,
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ctx_RuleCase {
    const char* value;
    bool as_bool;
    bool as_yes_only;
};

void PrintTo(const ctx_RuleCase& c, std::ostream* os) { *os << "'" << c.value << "'"; }

class ctx_ValueRuleTest : public ::testing::TestWithParam<ctx_RuleCase> {};

TEST_P(ctx_ValueRuleTest, BoolAndYesOnlyRules) {
    EXPECT_EQ(reg::option_bool(GetParam().value), GetParam().as_bool);
    EXPECT_EQ(reg::option_yes_only_trimmed(GetParam().value), GetParam().as_yes_only);
}

INSTANTIATE_TEST_SUITE_P(Options, ctx_ValueRuleTest,
                         ::testing::Values(ctx_RuleCase{"yes", true, true}, ctx_RuleCase{"YES", true, true},
                                           ctx_RuleCase{"True", true, false}, ctx_RuleCase{" Yes ", false, true},
                                           ctx_RuleCase{"y", false, false}, ctx_RuleCase{"1", false, false},
                                           ctx_RuleCase{"on", false, false}, ctx_RuleCase{"", false, false},
                                           ctx_RuleCase{"yes please", false, false}),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : std::string(info.param.value))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return "v" + name;
                         });

TEST_F(ctx_OptionsTest, EachReadSeesTheFileAsItIsNow) {
    const reg::RegisterOptionReader reader(fx.data);
    EXPECT_EQ(reader.path(), fx.term + "\\tillpoint.INI");
    EXPECT_FALSE(reader.Bool("PROMOS", "SUPPORT_PROMOS", "NO"));
    set("PROMOS", "SUPPORT_PROMOS", "yes");
    EXPECT_TRUE(reader.Bool("PROMOS", "SUPPORT_PROMOS", "NO"));
}

// ---- Numbers ----

struct ctx_FontSizeCase {
    const char* name;
    std::optional<std::string> value;
    int expected;
};

void PrintTo(const ctx_FontSizeCase& c, std::ostream* os) { *os << c.name; }

class ctx_FontSizeTest : public ctx_OptionsTest, public ::testing::WithParamInterface<ctx_FontSizeCase> {};

TEST_P(ctx_FontSizeTest, BarcodeFontSizeIsCopiedProgramWide) {
    set("remote_printer", "BarcodeFontName", "Code 39");
    if (GetParam().value) set("remote_printer", "BarcodeFontSize", GetParam().value->c_str());
    const reg::RegisterOptions options = construction();
    EXPECT_EQ(options.RemotePrinterBarcodeFontSize, GetParam().expected);
    EXPECT_EQ(context.barcodeFontSize, GetParam().expected);
    EXPECT_EQ(context.barcodeFontName, "Code 39");
}

INSTANTIATE_TEST_SUITE_P(Options, ctx_FontSizeTest,
                         ::testing::Values(ctx_FontSizeCase{"NotANumber", "abc", 18},
                                           ctx_FontSizeCase{"Missing", std::nullopt, 18},
                                           ctx_FontSizeCase{"Empty", "", 18}, ctx_FontSizeCase{"Twelve", "12", 12},
                                           ctx_FontSizeCase{"Negative", "-4", -4},
                                           ctx_FontSizeCase{"Fraction", "9.5", 18}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ctx_WholeNumber, ParsesOnlyDecimalIntegers) {
    std::int32_t n = 7;
    EXPECT_TRUE(reg::parse_whole_number("-12", n));
    EXPECT_EQ(n, -12);
    EXPECT_TRUE(reg::parse_whole_number("+5", n));
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(reg::parse_whole_number("2147483647", n));
    EXPECT_TRUE(reg::parse_whole_number("-2147483648", n));
    EXPECT_EQ(n, INT32_MIN);
    for (const char* bad : {"", "-", "2147483648", "1x", "x", " 1", "1.0", "0x10"})
        EXPECT_FALSE(reg::parse_whole_number(bad, n)) << bad;
}

TEST_F(ctx_OptionsTest, BadWholeNumberGivesZeroAndTheCreationOptionsGoOn) {
    set("RECEIPT_PRINTER", "PRINT_DIRECT", "yes");
    set("RECEIPT_PRINTER", "EXTRA_LINEFEEDS_AFTER_ITEMS", "x");
    set("CASH_ROUNDING", "NEAREST_QUARTER", "yes");
    set("Diagnostic", "LogFile", "yes");
    EXPECT_NO_THROW(context.ReadCreationOptions());
    EXPECT_TRUE(context.Options.PrintDirect);
    EXPECT_EQ(context.Options.ExtraLinefeedsAfterItems, 0);
    EXPECT_TRUE(context.Options.CashRoundNearestQuarter);
    EXPECT_TRUE(context.Options.DiagnosticLog);
    EXPECT_TRUE(context.Options.ShowSubtotal); // after the bad row: read all the same

    set("RECEIPT_PRINTER", "EXTRA_LINEFEEDS_AFTER_ITEMS", "3");
    set("AUTO_CLERK_MODE", "DEFAULT_CLERK", "");
    set("CASH_ROUNDING", "NEAREST_QUARTER", "no");
    context.Options.DefaultClerk = 4;
    EXPECT_NO_THROW(context.ReadCreationOptions());
    EXPECT_EQ(context.Options.ExtraLinefeedsAfterItems, 3);
    EXPECT_EQ(context.Options.DefaultClerk, 0);
    EXPECT_FALSE(context.Options.CashRoundNearestQuarter);
}

TEST_F(ctx_OptionsTest, CreationDefaultsWithoutAFile) {
    context.ReadCreationOptions();
    const reg::RegisterOptions& o = context.Options;
    EXPECT_TRUE(o.PanelReceipt.ShowDate);
    EXPECT_TRUE(o.PanelReceipt.ShowTime);
    EXPECT_TRUE(o.FloatInCashCalculator);
    EXPECT_FALSE(o.FloatOutCashCalculator);
    EXPECT_TRUE(o.ShowSubtotal && o.ShowTax1 && o.ShowTax2);
    EXPECT_EQ(o.ExtraLinefeedsAfterItems, 0);
    EXPECT_EQ(o.DefaultClerk, 0);
    EXPECT_FALSE(o.DiagnosticLog);
    EXPECT_FALSE(o.SpecialOrderByName);
    for (bool b : o.PaidOutCashCalculator) EXPECT_FALSE(b);
    EXPECT_FALSE(platform::fs::file_exists(fx.ini_path()));
}

TEST_F(ctx_OptionsTest, CreationTextsAndPaidOutKinds) {
    set("RECEIPT_PRINTER", "RECEIPT_CURRENCY", "EUR");
    set("PAID_OUT", "PAID_OUT_3_CASH_CALCULATOR", "yes");
    set("AUTO_CLERK_MODE", "DEFAULT_CLERK", "-7");
    set("GIVEX", "GIVEX_PIN", "4321");
    context.ReadCreationOptions();
    EXPECT_EQ(context.Options.ReceiptCurrency, "EU");
    EXPECT_EQ(context.Options.DefaultClerk, -7);
    EXPECT_EQ(context.Options.Givex.Pin.reveal(), "4321");
    const bool expected[5] = {false, false, true, false, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(context.Options.PaidOutCashCalculator[i], expected[i]) << i;
}

TEST_F(ctx_OptionsTest, ConstructionDefaultsWithoutAFile) {
    const reg::RegisterOptions o = construction();
    EXPECT_EQ(o.CustomerSearchMode, "PREVIOUS");
    EXPECT_EQ(o.SpecialOrderCaptionPickupDate, "Pickup Date");
    EXPECT_EQ(o.BookingsCaptionPickupTime, "Pickup Time");
    EXPECT_TRUE(o.SpecialOrderPickupDatePrompt);
    EXPECT_FALSE(o.BookingsEnabled);
    EXPECT_FALSE(o.DeleteOnHold);
    EXPECT_FALSE(o.ProceedToCounter);
    EXPECT_EQ((std::vector<int>{o.ProceedToCounterTop, o.ProceedToCounterLeft, o.ProceedToCounterHeight,
                                o.ProceedToCounterWidth}),
              (std::vector<int>{50, 250, 500, 500}));
    EXPECT_FALSE(context.lodgeTarr);
}

TEST_F(ctx_OptionsTest, ProceedToCounterPlacedByTheNamedTouchSection) {
    platform::IniFile touch(fx.term + "/touch.ini");
    touch.WriteString("CROSS_REF_TABLE", "PROCEED_TO_COUNTER", "COUNTER_PANEL");
    touch.WriteString("COUNTER_PANEL", "LEFT", "120");
    touch.WriteString("COUNTER_PANEL", "HEIGHT", "tall");
    touch.WriteString("COUNTER_PANEL", "WIDTH", "640");
    const reg::RegisterOptions o = construction();
    EXPECT_TRUE(o.ProceedToCounter);
    EXPECT_EQ((std::vector<int>{o.ProceedToCounterTop, o.ProceedToCounterLeft, o.ProceedToCounterHeight,
                                o.ProceedToCounterWidth}),
              (std::vector<int>{0, 120, 0, 640}));
}

// ---- Client editions and table service ----

struct ctx_EditionCase {
    const char* name;
    const char* client;
    std::vector<std::string> on; // the switches that are on
};

void PrintTo(const ctx_EditionCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> ctx_switches_on(const reg::ClientEdition& e) {
    const std::pair<const char*, bool> all[] = {
        {"zididede", e.IsClientZididede()},   {"lanternby", e.IsClientLanternby()},
        {"casavel", e.IsClientCasavel()},     {"copperfield", e.IsClientCopperfield()},
        {"quillan", e.IsClientQuillan()},     {"brask", e.IsClientBrask()},
        {"pellbrook", e.IsClientPellbrook()}, {"dunmere", e.IsClientDunmere()},
        {"lodgetarr", e.IsClientLodgeTarr()}, {"orbaid", e.IsClientOrbaid()},
        {"marlow", e.IsClientMarlow()},       {"tinsley", e.IsClientTinsley()},
        {"brantel", e.IsClientBrantel()},     {"northvale", e.IsClientNorthvale()},
    };
    std::vector<std::string> on;
    for (const auto& [name, value] : all)
        if (value) on.push_back(name);
    return on;
}

class ctx_EditionTest : public ctx_OptionsTest, public ::testing::WithParamInterface<ctx_EditionCase> {};

TEST_P(ctx_EditionTest, NameSelectsTheEdition) {
    set("CLIENT", "NAME", GetParam().client);
    construction();
    EXPECT_EQ(ctx_switches_on(context.Client), GetParam().on);
    EXPECT_EQ(ctx_switches_on(reg::ReadClientName(reg::RegisterOptionReader(fx.data))), GetParam().on);
    EXPECT_EQ(context.lodgeTarr, context.Client.IsClientLodgeTarr());
}

INSTANTIATE_TEST_SUITE_P(
    Options, ctx_EditionTest,
    ::testing::Values(ctx_EditionCase{"LodgeTarrCamp", "The Lodge Tarr Camp", {"lodgetarr"}},
                      ctx_EditionCase{"LodgeTarrJoined", "LODGETARR", {"lodgetarr"}},
                      ctx_EditionCase{"LodgeTarrTwoBlanks", "lodge  tarr", {}},
                      ctx_EditionCase{"Zididede", "Zididede Region North", {"zididede"}},
                      ctx_EditionCase{"ZididedeAlone", "Zididede", {}},
                      ctx_EditionCase{"Casavel", "casavel foods", {"casavel"}},
                      ctx_EditionCase{"Orbaid", "ORBAID", {"orbaid"}},
                      ctx_EditionCase{"Lanternby", "Lanternby College", {"lanternby"}},
                      ctx_EditionCase{"Brantel", "Brantel Casavel", {"casavel", "brantel"}},
                      ctx_EditionCase{"Dunmere", "dunmere co-op", {"dunmere"}},
                      ctx_EditionCase{"QuillanExact", "Quillan", {"quillan"}},
                      ctx_EditionCase{"QuillanLonger", "Quillan Authority", {}},
                      ctx_EditionCase{"TinsleyJoined", "tinsleyliquor", {"tinsley"}},
                      ctx_EditionCase{"NoName", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ctx_TableServiceCase {
    const char* name;
    const char* client;
    std::optional<std::string> enable;
    bool expected;
};

void PrintTo(const ctx_TableServiceCase& c, std::ostream* os) { *os << c.name; }

class ctx_TableServiceTest : public ctx_OptionsTest, public ::testing::WithParamInterface<ctx_TableServiceCase> {};

TEST_P(ctx_TableServiceTest, EmptyValueLetsTheEditionDecide) {
    set("CLIENT", "NAME", GetParam().client);
    if (GetParam().enable) set("TABLE_SERVICE", "ENABLE", GetParam().enable->c_str());
    EXPECT_EQ(construction().TableServiceEnabled, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Options, ctx_TableServiceTest,
                         ::testing::Values(ctx_TableServiceCase{"QuillanMissing", "quillan", std::nullopt, true},
                                           ctx_TableServiceCase{"QuillanAnyCaseEmpty", "QUILLAN", "", true},
                                           ctx_TableServiceCase{"QuillanTrailingBlankInName", "\"quillan \"",
                                                                std::nullopt, false},
                                           ctx_TableServiceCase{"QuillanAuthority", "Quillan Authority", "", false},
                                           ctx_TableServiceCase{"QuillanNo", "quillan", "no", false},
                                           ctx_TableServiceCase{"OtherYes", "casavel", "YES", true},
                                           ctx_TableServiceCase{"OtherMissing", "casavel", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Command line ----

struct ctx_CommandCase {
    const char* name;
    const char* first;
    bool roa;
    bool delete_held;
    bool front_end;
};

void PrintTo(const ctx_CommandCase& c, std::ostream* os) { *os << c.name; }

class ctx_CommandLineTest : public ctx_OptionsTest, public ::testing::WithParamInterface<ctx_CommandCase> {};

TEST_P(ctx_CommandLineTest, FirstParameterSetsTheSwitches) {
    set("ON_HOLD", "DELETE_ON_HOLD", "NO");
    context.ApplyCommandLine(GetParam().first);
    construction();
    EXPECT_EQ(context.RoaMode, GetParam().roa);
    EXPECT_EQ(context.DeleteHeldOnStart, GetParam().delete_held);
    EXPECT_EQ(context.RunFrontEndAtExit, GetParam().front_end);
}

INSTANTIATE_TEST_SUITE_P(Options, ctx_CommandLineTest,
                         ::testing::Values(ctx_CommandCase{"Please", "please", false, false, false},
                                           ctx_CommandCase{"PleaseUpper", "PLEASE", false, false, false},
                                           ctx_CommandCase{"Doh", "/doh", false, true, true},
                                           ctx_CommandCase{"DohUpper", "/DOH", false, true, true},
                                           ctx_CommandCase{"RoaLower", "/roa", false, false, true},
                                           ctx_CommandCase{"Roa", "/ROA", true, false, true},
                                           ctx_CommandCase{"Other", "/x", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ctx_OptionsTest, DeleteOnHoldOptionAlone) {
    set("ON_HOLD", "DELETE_ON_HOLD", "Yes");
    construction();
    EXPECT_TRUE(context.DeleteHeldOnStart);
}

// ---- Application state ----

TEST_F(ctx_OptionsTest, AppStateHandleIsZeroWhenNotANumber) {
    std::vector<std::string> log;
    auto logger = [&](std::string_view line) { log.emplace_back(line); };
    EXPECT_EQ(reg::ReadAppStateHandle(fx.data, logger), 0);
    EXPECT_TRUE(log.empty());
    platform::IniFile state(fx.term + "/qfepos_app_state.ini");
    state.WriteString("general", "application_handle", "1234");
    EXPECT_EQ(reg::ReadAppStateHandle(fx.data, logger), 1234);
    state.WriteString("general", "application_handle", "abc");
    EXPECT_EQ(reg::ReadAppStateHandle(fx.data, logger), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("Read AppHandle Except: ")) << log[0];
}

// ---- Store record codes ----

TEST_F(ctx_OptionsTest, CashbackAndSurchargeCodesGoIntoTheStoreRecord) {
    std::vector<std::uint8_t> store(reg::kRegStoreTagBytes, 0xEE);
    fx.write_file(fx.own, "storetag.dat", store);
    set("CASHBACK_HANDLING", "CODE", "CASHBACK");
    set("SURCHARGE_HANDLING", "CODE", "SURCHARGE-CODE-TOO-LONG");
    construction();
    context.LoadSettingsRecords();
    const std::uint8_t* s = context.StoreSettings;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 6704)), "CASHBACK");
    EXPECT_EQ(s[6720], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 6721)), "SURCHARGE-CODE-TO"); // 17 characters
    EXPECT_EQ(s[6738], 0);
    EXPECT_EQ(s[6703], 0xEE); // the last declared field before them is untouched
}

TEST_F(ctx_OptionsTest, MissingCodeOptionClearsTheStoreRecordsCode) {
    std::vector<std::uint8_t> store(reg::kRegStoreTagBytes, 0);
    std::memcpy(store.data() + 6704, "OLDCODE", 7);
    fx.write_file(fx.own, "storetag.dat", store);
    construction();
    context.LoadSettingsRecords();
    EXPECT_EQ(context.StoreSettings[6704], 0);
}

struct ctx_StoreCase {
    const char* name;
    int product_code_length;
    int gc_host;
    int expected_length;
    int expected_card_length;
};

void PrintTo(const ctx_StoreCase& c, std::ostream* os) { *os << c.name; }

class ctx_StoreValuesTest : public ctx_OptionsTest, public ::testing::WithParamInterface<ctx_StoreCase> {};

TEST_P(ctx_StoreValuesTest, ProductCodeLengthAndGiftCardLength) {
    fx.set_store_number(shared::StoreTagField::product_code_length, GetParam().product_code_length);
    fx.set_store_number(shared::StoreTagField::GC_host, GetParam().gc_host);
    context.LoadSettingsRecords();
    EXPECT_EQ(context.ProductCodeLength, GetParam().expected_length);
    EXPECT_EQ(context.GiftCardNumberLength, GetParam().expected_card_length);
}

INSTANTIATE_TEST_SUITE_P(Options, ctx_StoreValuesTest,
                         ::testing::Values(ctx_StoreCase{"ShortCodeHost1", 2, 1, 4, 22},
                                           ctx_StoreCase{"LongCodeHost2", 20, 2, 16, 40},
                                           ctx_StoreCase{"KeptHost3", 13, 3, 13, 31},
                                           ctx_StoreCase{"Host4", 16, 4, 16, 21},
                                           ctx_StoreCase{"NoHost", 4, 0, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
