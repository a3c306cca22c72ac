// Tests of the main form's option readers over a real tillpoint.INI in the working directory:
// each named reader with its default, kind and holder, the option objects and their secrets,
// the options read on use, the ITC tender list, the store-record code overrides at every load,
// "/doh", and a bad whole number that gives 0 while the later options are still read and its
// note reaches the diagnostic log once the log is on.
#include "register/core/option_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "register/core/diagnostic_log.h"
#include "register/core/option_objects.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register_fixture.h"

namespace {

using testsupport::RegisterContextTest;
using opt_Ctx = reg::RegisterContext;

// Base of the option tests. A test writes entries with set(), runs a reader on the context and
// then looks at context.Options, or at the log through zuz_log(). GoogleTest builds a new object
// for each test and each parameter case, so no option carries over from one test to the next.
class opt_ReaderTest : public RegisterContextTest {
protected:
    // May be called again between two reads in one test. A second set() of the same key replaces
    // the first value, which the tests of on-use readers and of record reloads rely on.
    void set(const char* section, const char* key, const char* value) { fx.set_option(section, key, value); }
    // The diagnostic log of the fixture's day (15 June 2026), or nothing when absent.
    std::optional<std::string> zuz_log() const {
        // The date in the name must match the fixture's clock. If that day changed, this would
        // look for a file that is not there, and a test that expects no log would pass without
        // proving anything.
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        if (!platform::fs::file_exists(path)) return std::nullopt;
        return testsupport::read_whole_file(path);
    }
};

// Turns a flag into text so that an observer can report several flags in one string: "onoff" means
// the first is on and the second off.
std::string opt_yn(bool on) { return on ? "on" : "off"; }

// ---- One option: its default, kind and holder ----

struct opt_Case {
    // Becomes the suffix of the test name, so it must be unique within the suite and hold letters
    // and digits only, as GoogleTest requires.
    const char* name;
    const char* section;
    const char* key;
    // A missing key and an empty value are different cases: std::nullopt leaves the key out and
    // shows the reader's default, while "" is written and has to be dealt with as a value.
    std::optional<std::string> value; // none: key missing
    // A plain function pointer, so only lambdas without captures fit. Anything an observer needs,
    // such as a value held beforehand, has to be set up inside the lambda through the context.
    std::string (*observe)(opt_Ctx&);    // calls the reader, gives the held value as text
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in its messages
// instead of a dump of the struct's bytes.
void PrintTo(const opt_Case& c, std::ostream* os) { *os << c.name; }

class opt_OptionTest : public opt_ReaderTest, public ::testing::WithParamInterface<opt_Case> {};

TEST_P(opt_OptionTest, ReaderGivesTheHeldValue) {
    const opt_Case& c = GetParam();
    // The entry is written before the observer runs, because the observer is what calls the
    // reader. With no value nothing is written, so the section and key stay absent.
    if (c.value) set(c.section, c.key, c.value->c_str());
    EXPECT_EQ(c.observe(context), c.expected);
}

// Values with surrounding blanks are written in quotes: the INI reader keeps what is inside.
INSTANTIATE_TEST_SUITE_P(
    Options, opt_OptionTest,
    ::testing::Values(
        // Receipt printer.
        opt_Case{"PrintDirectYes", "RECEIPT_PRINTER", "PRINT_DIRECT", "Yes",
                 [](opt_Ctx& c) { reg::ReadPrintDirect(c); return opt_yn(c.Options.PrintDirect); }, "on"},
        opt_Case{"PrintDirectTRUE", "RECEIPT_PRINTER", "PRINT_DIRECT", "TRUE",
                 [](opt_Ctx& c) { reg::ReadPrintDirect(c); return opt_yn(c.Options.PrintDirect); }, "on"},
        opt_Case{"PrintDirectOne", "RECEIPT_PRINTER", "PRINT_DIRECT", "1",
                 [](opt_Ctx& c) { reg::ReadPrintDirect(c); return opt_yn(c.Options.PrintDirect); }, "off"},
        opt_Case{"FlexibleChitYes", "RECEIPT_PRINTER", "FLEXIBLE_FINANCIAL_CHIT_PRINTING", "yes",
                 [](opt_Ctx& c) { reg::ReadFlexibleChitPrinting(c); return opt_yn(c.Options.FlexibleFinancialChitPrinting); },
                 "on"},
        opt_Case{"ExtraLinefeedsThree", "RECEIPT_PRINTER", "EXTRA_LINEFEEDS_AFTER_ITEMS", "3",
                 [](opt_Ctx& c) { reg::ReadExtraLinefeeds(c); return std::to_string(c.Options.ExtraLinefeedsAfterItems); },
                 "3"},
        opt_Case{"ExtraLinefeedsNotANumber", "RECEIPT_PRINTER", "EXTRA_LINEFEEDS_AFTER_ITEMS", "x",
                 [](opt_Ctx& c) {
                     // Starting from 9 tells two outcomes apart: a reader that skipped the bad
                     // value would leave 9, while the expected "0" shows that it stored a zero.
                     c.Options.ExtraLinefeedsAfterItems = 9;
                     reg::ReadExtraLinefeeds(c);
                     return std::to_string(c.Options.ExtraLinefeedsAfterItems);
                 },
                 "0"},
        opt_Case{"ExtraLinefeedsEmpty", "RECEIPT_PRINTER", "EXTRA_LINEFEEDS_AFTER_ITEMS", "",
                 [](opt_Ctx& c) {
                     // An empty entry counts as a bad number too and not as a missing key: the 9
                     // held before is overwritten with 0.
                     c.Options.ExtraLinefeedsAfterItems = 9;
                     reg::ReadExtraLinefeeds(c);
                     return std::to_string(c.Options.ExtraLinefeedsAfterItems);
                 },
                 "0"},
        opt_Case{"ExtraLinefeedsHexIsNotANumber", "RECEIPT_PRINTER", "EXTRA_LINEFEEDS_AFTER_ITEMS", "0x10",
                 [](opt_Ctx& c) { reg::ReadExtraLinefeeds(c); return std::to_string(c.Options.ExtraLinefeedsAfterItems); },
                 "0"},
        opt_Case{"ReceiptCurrencyCut", "RECEIPT_PRINTER", "RECEIPT_CURRENCY", "EUR",
                 [](opt_Ctx& c) { reg::ReadReceiptCurrency(c); return c.Options.ReceiptCurrency; }, "EU"},
        opt_Case{"ReceiptCurrencyOneCharacter", "RECEIPT_PRINTER", "RECEIPT_CURRENCY", "$",
                 [](opt_Ctx& c) { reg::ReadReceiptCurrency(c); return c.Options.ReceiptCurrency; }, "$"},
        opt_Case{"ReceiptCurrencyEuroSignIsOneCharacter", "RECEIPT_PRINTER", "RECEIPT_CURRENCY", "\u20acUR",
                 [](opt_Ctx& c) { reg::ReadReceiptCurrency(c); return c.Options.ReceiptCurrency; }, "\u20acU"},
        opt_Case{"ReceiptCasualInitYes", "receipt_printer", "casual_init", "YES",
                 [](opt_Ctx& c) { reg::ReadReceiptPrinterOptions(c); return opt_yn(c.Options.ReceiptPrinter.CasualInit); },
                 "on"},
        opt_Case{"ReceiptCasualInitOnlySets", "receipt_printer", "casual_init", "no",
                 [](opt_Ctx& c) {
                     // This reader can turn the flag on but not off. With true held and "no" in
                     // the file the result stays "on", so a second read does not clear what an
                     // earlier one set.
                     c.Options.ReceiptPrinter.CasualInit = true;
                     reg::ReadReceiptPrinterOptions(c);
                     return opt_yn(c.Options.ReceiptPrinter.CasualInit);
                 },
                 "on"},
        // Tender summary.
        opt_Case{"ShowSubtotalMissing", "TENDER_SUMMARY_OPTION", "SHOW_SUBTOTAL", std::nullopt,
                 [](opt_Ctx& c) { reg::ReadShowSubtotal(c); return opt_yn(c.Options.ShowSubtotal); }, "on"},
        opt_Case{"ShowTax1No", "TENDER_SUMMARY_OPTION", "SHOW_TAX1", "no",
                 [](opt_Ctx& c) { reg::ReadShowTax1(c); return opt_yn(c.Options.ShowTax1); }, "off"},
        opt_Case{"ShowTax2One", "TENDER_SUMMARY_OPTION", "SHOW_TAX2", "1",
                 [](opt_Ctx& c) { reg::ReadShowTax2(c); return opt_yn(c.Options.ShowTax2); }, "off"},
        // Remote (kitchen) printer, pinpad, on-account copy.
        opt_Case{"RemoteDirective", "remote_printer", "directive", "Epson",
                 [](opt_Ctx& c) {
                     // The text is held as written, "Epson", while DirectiveIs compares without
                     // regard to case. The trailing "+" records that "epson" matched.
                     reg::ReadRemotePrinterOptions(c);
                     return c.Options.RemotePrinter.Directive + (c.Options.RemotePrinter.DirectiveIs("epson") ? "+" : "-");
                 },
                 "Epson+"},
        opt_Case{"RemoteMemoTrue", "remote_printer", "memo", "true",
                 [](opt_Ctx& c) { reg::ReadRemotePrinterMemo(c); return opt_yn(c.Options.RemotePrinterMemo); }, "on"},
        opt_Case{"RemoteMemoOnlySets", "remote_printer", "memo", "no",
                 [](opt_Ctx& c) {
                     // Follows the same rule as the receipt printer's casual_init: "no" does not
                     // clear a flag that is already on, so the preset true survives the read.
                     c.Options.RemotePrinterMemo = true;
                     reg::ReadRemotePrinterMemo(c);
                     return opt_yn(c.Options.RemotePrinterMemo);
                 },
                 "on"},
        opt_Case{"RemoteColorOn", "remote_printer", "color", "on",
                 [](opt_Ctx& c) { reg::ReadRemotePrinterColor(c); return opt_yn(c.Options.RemotePrinterColor); }, "off"},
        opt_Case{"PinpadAbortMissing", "pinpad", "AllowPinpadAbort", std::nullopt,
                 [](opt_Ctx& c) { reg::ReadAllowPinpadAbort(c); return opt_yn(c.Options.AllowPinpadAbort); }, "on"},
        opt_Case{"PinpadAbortNo", "pinpad", "AllowPinpadAbort", "no",
                 [](opt_Ctx& c) { reg::ReadAllowPinpadAbort(c); return opt_yn(c.Options.AllowPinpadAbort); }, "off"},
        opt_Case{"SecondaryPrinterMissing", "ON_ACCOUNT", "SECONDARY_PRINTER", std::nullopt,
                 [](opt_Ctx& c) {
                     // The reader both returns the answer and stores it. It is called in a
                     // statement of its own because the operands of + have no fixed order of
                     // evaluation, and the held option must be looked at after the call. A missing
                     // key gives on in both places.
                     const std::string answer = opt_yn(reg::OnAccountSecondaryPrinter(c));
                     return answer + opt_yn(c.Options.OnAccountSecondaryPrinter);
                 },
                 "onon"},
        opt_Case{"SecondaryPrinterBlanksAroundYes", "ON_ACCOUNT", "SECONDARY_PRINTER", "\" yes \"",
                 [](opt_Ctx& c) { return opt_yn(reg::OnAccountSecondaryPrinter(c)); }, "on"},
        opt_Case{"SecondaryPrinterTrue", "ON_ACCOUNT", "SECONDARY_PRINTER", "true",
                 [](opt_Ctx& c) { return opt_yn(reg::OnAccountSecondaryPrinter(c)); }, "off"},
        // Authorization, hold file, promotions, lottery, clerk, rounding, batches, rewards.
        opt_Case{"AuthAbortButtonYes", "PANEL_AUTHORIZATION", "ABORT_BUTTON", "Yes",
                 [](opt_Ctx& c) { reg::ReadAuthAbortButton(c); return opt_yn(c.Options.AuthAbortButton); }, "on"},
        opt_Case{"DeleteOnHoldYes", "ON_HOLD", "DELETE_ON_HOLD", "yes",
                 [](opt_Ctx& c) { reg::ReadDeleteOnHold(c); return opt_yn(c.Options.DeleteOnHold) + opt_yn(c.DeleteHeldOnStart); },
                 "onon"},
        opt_Case{"SupportPromosTrue", "PROMOS", "SUPPORT_PROMOS", "TRUE",
                 [](opt_Ctx& c) { reg::ReadSupportPromos(c); return opt_yn(c.Options.SupportPromos) + opt_yn(c.SupportPromos); },
                 "onon"},
        opt_Case{"SupportLotteryY", "LOTTERY", "SUPPORT_LOTTERY", "y",
                 [](opt_Ctx& c) { reg::ReadSupportLottery(c); return opt_yn(c.Options.SupportLottery); }, "off"},
        opt_Case{"DefaultClerkTwelve", "AUTO_CLERK_MODE", "DEFAULT_CLERK", "12",
                 [](opt_Ctx& c) { reg::ReadDefaultClerk(c); return std::to_string(c.Options.DefaultClerk); }, "12"},
        opt_Case{"DefaultClerkNotANumber", "AUTO_CLERK_MODE", "DEFAULT_CLERK", "7a",
                 [](opt_Ctx& c) {
                     // The whole text has to be a number. "7a" gives neither the leading 7 nor the
                     // 5 held before, but 0.
                     c.Options.DefaultClerk = 5;
                     reg::ReadDefaultClerk(c);
                     return std::to_string(c.Options.DefaultClerk);
                 },
                 "0"},
        opt_Case{"NearestQuarterYes", "CASH_ROUNDING", "NEAREST_QUARTER", "yes",
                 [](opt_Ctx& c) { reg::ReadCashRounding(c); return opt_yn(c.Options.CashRoundNearestQuarter); }, "on"},
        opt_Case{"NearestQuarterMissing", "CASH_ROUNDING", "NEAREST_QUARTER", std::nullopt,
                 [](opt_Ctx& c) { reg::ReadCashRounding(c); return opt_yn(c.Options.CashRoundNearestQuarter); }, "off"},
        opt_Case{"LabelBatchClearsTheLastBatch", "LABEL_BATCH", "PRICE_ADJUST", "yes",
                 [](opt_Ctx& c) {
                     // Reading the price-adjust option also forgets the last label batch. "B17" is
                     // placed here so that the empty brackets in "on[]" prove the clearing and not
                     // just an empty start value.
                     c.Options.LastLabelBatch = "B17";
                     reg::ReadLabelBatchPriceAdjust(c);
                     return opt_yn(c.Options.LabelBatchPriceAdjust) + "[" + c.Options.LastLabelBatch + "]";
                 },
                 "on[]"},
        opt_Case{"RewardsDates", "REWARDS", "MULTIPLE_EFFECTIVE_DATES", "true",
                 [](opt_Ctx& c) { reg::ReadMultipleEffectiveDates(c); return opt_yn(c.Options.RewardsMultipleEffectiveDates); },
                 "on"},
        // Cash calculators.
        opt_Case{"FloatInCalculatorMissing", "FLOAT_IN", "CASH_CALCULATOR", std::nullopt,
                 [](opt_Ctx& c) {
                     // One reader fills two options whose defaults differ: with both keys missing
                     // the float-in calculator is on and its print on the receipt is off.
                     reg::ReadFloatInOptions(c);
                     return opt_yn(c.Options.FloatInCashCalculator) + opt_yn(c.Options.FloatInCalculatorOnReceipt);
                 },
                 "onoff"},
        opt_Case{"FloatOutOnReceipt", "FLOAT_OUT", "CASH_CALCULATOR_ON_RECEIPT", "yes",
                 [](opt_Ctx& c) {
                     // Only the receipt key is set, so the leading "off" is the default of the
                     // float-out calculator, the opposite of float-in. The two readers can't share
                     // one default.
                     reg::ReadFloatOutOptions(c);
                     return opt_yn(c.Options.FloatOutCashCalculator) + opt_yn(c.Options.FloatOutCalculatorOnReceipt);
                 },
                 "offon"},
        opt_Case{"PaidOutTypeFive", "PAID_OUT", "PAID_OUT_5_CASH_CALCULATOR", "Yes",
                 [](opt_Ctx& c) {
                     reg::ReadPaidOutOptions(c);
                     std::string s;
                     // Writes one digit for each paid-out type, so the text fixes the number of
                     // flags as well as their values. PAID_OUT_5 lands in the last of five places,
                     // giving "00001"; the key counts from 1 while the container counts from 0.
                     for (bool b : c.Options.PaidOutCashCalculator) s += b ? '1' : '0';
                     return s + opt_yn(c.Options.PaidOutCalculatorOnReceipt);
                 },
                 "00001off"},
        // Option objects.
        opt_Case{"PanelReceiptTimeOff", "PANEL_RECEIPT", "SHOW_TIME", "no",
                 [](opt_Ctx& c) {
                     // SHOW_TIME is set to "no" and SHOW_DATE is left out, so "onoff" shows that
                     // each key is read on its own and that the date defaults to on.
                     reg::ReadPanelReceiptOptions(c);
                     return opt_yn(c.Options.PanelReceipt.ShowDate) + opt_yn(c.Options.PanelReceipt.ShowTime);
                 },
                 "onoff"},
        opt_Case{"EmailReceiptsTrue", "EMAIL", "SupportSendReceiptByEmail", "True",
                 [](opt_Ctx& c) { reg::ReadEmailOptions(c); return opt_yn(c.Options.Email.SupportSendReceiptByEmail); }, "on"},
        opt_Case{"GivexPort", "GIVEX", "GIVEX_HOST_PORT", "50104",
                 [](opt_Ctx& c) { reg::ReadGivexOptions(c); return c.Options.Givex.HostPort; }, "50104"},
        // Read on use.
        opt_Case{"WebPortal", "WEBPORTAL", "DESTINATION", "/srv/portal/in",
                 [](opt_Ctx& c) { return reg::WebPortalDestination(c); }, "/srv/portal/in"},
        opt_Case{"RespectZeroYes", "SPECIAL_PRICING", "RespectZero", "Yes",
                 [](opt_Ctx& c) { return opt_yn(reg::RespectZeroSpecialPrice(c)); }, "on"},
        opt_Case{"RespectZeroMissing", "SPECIAL_PRICING", "RespectZero", std::nullopt,
                 [](opt_Ctx& c) { return opt_yn(reg::RespectZeroSpecialPrice(c)); }, "off"},
        opt_Case{"PaidOutCaption", "PAID_OUT", "CaptionTender", "Paid with",
                 [](opt_Ctx& c) { return reg::PaidOutTenderCaption(c); }, "Paid with"},
        opt_Case{"Ean13BlanksAroundYes", "BARCODE_RULES", "advanced_ean13_handling", "\" YES \"",
                 [](opt_Ctx& c) { return opt_yn(reg::ReadAdvancedEan13HandlingOption(c)); }, "on"},
        opt_Case{"Ean13Missing", "BARCODE_RULES", "advanced_ean13_handling", std::nullopt,
                 [](opt_Ctx& c) { return opt_yn(reg::ReadAdvancedEan13HandlingOption(c)); }, "off"},
        opt_Case{"ScaleRelaxBlanksAroundTrue", "scale", "RelaxPriceCheckDigit", "\" true\"",
                 [](opt_Ctx& c) { return opt_yn(reg::ScaleRelaxPriceCheckDigit(c)); }, "on"},
        opt_Case{"ScaleWeightOne", "scale", "WeightBarcode", "1",
                 [](opt_Ctx& c) { return opt_yn(reg::ScaleWeightBarcode(c)); }, "off"},
        opt_Case{"ScaleFormatStp6", "scale", "receiptformat", "STP-6",
                 [](opt_Ctx& c) { return opt_yn(reg::ScaleReceiptFormatStp6(c)); }, "on"},
        opt_Case{"ScaleFormatLonger", "scale", "receiptformat", "stp-60",
                 [](opt_Ctx& c) { return opt_yn(reg::ScaleReceiptFormatStp6(c)); }, "off"},
        opt_Case{"ScaleRegionContains", "scale", "region", "East-WeightsAndMeasureCanada",
                 [](opt_Ctx& c) { return opt_yn(reg::ScaleRegionCanada(c)); }, "on"},
        opt_Case{"ScaleRegionWithBlanks", "scale", "region", "Weights And Measure Canada",
                 [](opt_Ctx& c) { return opt_yn(reg::ScaleRegionCanada(c)); }, "off"}),
    [](const auto& info) { return std::string(info.param.name); });

// These readers go back to the options at each call and hold no copy. The calls before any set()
// matter: they would fill a cache with "" and false, and the later expectations would then fail.
TEST_F(opt_ReaderTest, OnUseReadersSeeAnEditAtOnce) {
    EXPECT_EQ(reg::WebPortalDestination(context), "");
    EXPECT_FALSE(reg::ScaleWeightBarcode(context));
    set("WEBPORTAL", "DESTINATION", "/a");
    set("scale", "WeightBarcode", "yes");
    EXPECT_EQ(reg::WebPortalDestination(context), "/a");
    EXPECT_TRUE(reg::ScaleWeightBarcode(context));
    set("WEBPORTAL", "DESTINATION", "/b");
    // A third value for the same key rules out a reader that refreshes only while it still has an
    // empty answer.
    EXPECT_EQ(reg::WebPortalDestination(context), "/b");
}

// ---- A bad whole number ----

TEST_F(opt_ReaderTest, BadNumberGivesZeroLaterOptionsAreReadAndTheNoteIsLoggedOnce) {
    set("RECEIPT_PRINTER", "EXTRA_LINEFEEDS_AFTER_ITEMS", "x");
    set("RECEIPT_PRINTER", "RECEIPT_CURRENCY", "EUR");
    set("CASH_ROUNDING", "NEAREST_QUARTER", "yes");
    set("FLOAT_OUT", "CASH_CALCULATOR", "yes");
    set("TENDER_SUMMARY_OPTION", "SHOW_TAX2", "no");
    set("Diagnostic", "LogFile", "Yes");
    // One call reads every option set above. The bad line-feed count must not end the pass, or the
    // currency, the rounding and the log switch would keep their defaults.
    context.ReadCreationOptions();
    const std::string note = "[RECEIPT_PRINTER] EXTRA_LINEFEEDS_AFTER_ITEMS is not a whole number: 'x'";
    // Written as soon as the switch is read as on, at the end of the creation options.
    const std::optional<std::string> early = zuz_log();
    // Has to be an ASSERT: the next line dereferences the optional, which is undefined when no log
    // file exists.
    ASSERT_TRUE(early);
    // The note was raised before the log was known to be on, so it had to be kept until then. No
    // LogDiagnostic call has been made yet at this point, which shows that the options pass itself
    // writes it out.
    EXPECT_NE(early->find(note), std::string::npos) << *early;

    const reg::RegisterOptions& o = context.Options;
    EXPECT_EQ(o.ExtraLinefeedsAfterItems, 0);
    EXPECT_EQ(o.ReceiptCurrency, "EU");
    EXPECT_TRUE(o.CashRoundNearestQuarter);
    EXPECT_TRUE(o.FloatOutCashCalculator);
    // SHOW_SUBTOTAL is not in the file, so this is the default beside SHOW_TAX2, which the file
    // turns off in the same section.
    EXPECT_TRUE(o.ShowSubtotal);
    EXPECT_FALSE(o.ShowTax2);
    EXPECT_TRUE(o.DiagnosticLog);

    // A later log call gives a note that was still waiting the chance to be written again; the
    // search below proves that it is not.
    reg::LogDiagnostic(context, "after the options");
    const std::optional<std::string> log = zuz_log();
    ASSERT_TRUE(log);
    const std::size_t at = log->find(note);
    ASSERT_NE(at, std::string::npos) << *log;
    // The search starts one character after the first hit, so it can find only a second copy of
    // the note.
    EXPECT_EQ(log->find(note, at + 1), std::string::npos) << "written twice:\n" << *log;
    EXPECT_LT(at, log->find("after the options"));
}

// The empty clerk number is a bad whole number as well. The options set after it are still read,
// and with the log switch left out its note goes nowhere.
TEST_F(opt_ReaderTest, BadClerkWithTheLogOffWritesNothing) {
    set("AUTO_CLERK_MODE", "DEFAULT_CLERK", "");
    set("LABEL_BATCH", "PRICE_ADJUST", "yes");
    set("REWARDS", "MULTIPLE_EFFECTIVE_DATES", "yes");
    context.ReadCreationOptions();
    EXPECT_EQ(context.Options.DefaultClerk, 0);
    EXPECT_TRUE(context.Options.LabelBatchPriceAdjust);
    EXPECT_TRUE(context.Options.RewardsMultipleEffectiveDates);
    reg::LogDiagnostic(context, "anything");
    // zuz_log() gives nothing only when the file does not exist, so this checks that no log was
    // created at all, not merely that it is empty.
    EXPECT_FALSE(zuz_log());
}

// Calls the reading function directly, without a RegisterContext, so the notes arrive through the
// callback and can be counted before any log is involved.
TEST(opt_Rows, BadNumberIsReportedWithSectionKeyAndValue) {
    // Declared before the fixture so that it is destroyed after it, since the fixture works inside
    // this directory.
    testsupport::TempDir dir;
    testsupport::RegisterFixture fx(dir.path());
    fx.set_option("AUTO_CLERK_MODE", "DEFAULT_CLERK", "twelve");
    std::vector<std::string> notes;
    reg::RegisterOptions options;
    reg::ClientEdition edition;
    // The callback runs during the call and appends to the local vector, which it captures by
    // reference. One bad value must give exactly one line, because the log shows each of them.
    reg::ReadCreationOptions(fx.data, options, edition, [&](std::string line) { notes.push_back(std::move(line)); });
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("[AUTO_CLERK_MODE] DEFAULT_CLERK"), std::string::npos) << notes[0];
    // The value is quoted in the note so that blanks or an empty text can be seen: "twelve"
    // appears as 'twelve', and an empty entry would appear as ''.
    EXPECT_NE(notes[0].find("'twelve'"), std::string::npos) << notes[0];
    // The strict reader itself still refuses the value.
    EXPECT_THROW(reg::RegisterOptionReader(fx.data).WholeNumber("AUTO_CLERK_MODE", "DEFAULT_CLERK", "0"),
                 reg::OptionConversionError);
}

// ---- Secrets ----

TEST_F(opt_ReaderTest, SecretsReachTheirUsersButNeverTheLog) {
    set("EMAIL", "EMAIL_SMTP_HOST", "mail.example.test");
    set("EMAIL", "EMAIL_SMTP_USERNAME", "till7");
    set("EMAIL", "EMAIL_SMTP_PASSWORD", "s3cret-Smtp");
    set("EMAIL", "EMAIL_FROM_ADDRESS", "till7@example.test");
    set("GIVEX", "GIVEX_HOST_ADDRESS", "gx.example.test");
    set("GIVEX", "GIVEX_USER_ID", "u-99");
    set("GIVEX", "GIVEX_PIN", "8642");
    set("AUTO_CLERK_MODE", "DEFAULT_CLERK", "bad");
    set("Diagnostic", "LogFile", "TRUE");
    // Both passes run, so that whatever either of them might log has been logged before the
    // search. The bad DEFAULT_CLERK above makes sure there is a note to write, and so a log with
    // real content to search.
    context.ReadConstructionOptions();
    context.ReadCreationOptions();
    reg::LogDiagnostic(context, "done");

    const reg::TEmailOptions& mail = context.Options.Email;
    EXPECT_EQ(mail.SmtpHost, "mail.example.test");
    EXPECT_EQ(mail.SmtpUserName, "till7");
    // The password has to be asked for with reveal(). That keeps each place that uses the plain
    // text easy to find.
    EXPECT_EQ(mail.SmtpPassword.reveal(), "s3cret-Smtp");
    EXPECT_EQ(mail.FromAddress, "till7@example.test");
    const reg::TGivexOptions& givex = context.Options.Givex;
    EXPECT_EQ(givex.HostAddress, "gx.example.test");
    // GIVEX_HOST_PORT was not set. It is held as text, so a missing port is an empty string and
    // not 0.
    EXPECT_EQ(givex.HostPort, "");
    EXPECT_EQ(givex.UserId, "u-99");
    EXPECT_EQ(givex.Pin.reveal(), "8642");

    const std::optional<std::string> log = zuz_log();
    // Without a log file the two searches below would have nothing to look through, so its
    // existence is required first.
    ASSERT_TRUE(log);
    EXPECT_EQ(log->find("s3cret"), std::string::npos);
    EXPECT_EQ(log->find("8642"), std::string::npos);

    std::ostringstream printed;
    // This is the function GoogleTest would use in a failure message. A four-digit PIN prints as
    // three stars, so neither the digits nor their number show.
    PrintTo(givex.Pin, &printed);
    EXPECT_EQ(printed.str(), "***");
}

// ---- ITC tenders ----

TEST_F(opt_ReaderTest, ItcTenderNumbersNamesAndFlags) {
    set("vivevuvazi", "Tender1", "Campus Card,1");
    set("vivevuvazi", "tenderX", "Plain");
    set("vivevuvazi", "tender", "no number");
    set("vivevuvazi", "Other3", "Not a tender,1");
    set("vivevuvazi", "TENDER12", "Meal Plan,0,extra");
    // Keys count as tenders when they start with "tender" in any case and have something after it.
    // "Tender1" gives "1" and "tenderX" gives "X", while "tender" alone and "Other3" are left out.
    // The numbers are therefore text and need not be digits.
    const reg::ItcTenderList list = reg::ListItcTenders(context);
    EXPECT_EQ(list.numbers, (std::vector<std::string>{"1", "X", "12"}));
    // The two lists run in parallel, so an index into one fits the other. A name is the value up
    // to its first comma, or the whole value when there is none, as with "Plain".
    EXPECT_EQ(list.names, (std::vector<std::string>{"Campus Card", "Plain", "Meal Plan"}));
    EXPECT_EQ(reg::ItcTenderFlag(context, "1"), "1");
    EXPECT_EQ(reg::ItcTenderFlag(context, "X"), "");
    // The flag is everything after the first comma, later commas included: "Meal Plan,0,extra"
    // gives "0,extra". A value without a comma and an unknown tender both give an empty text, so
    // the flag alone can't tell them apart.
    EXPECT_EQ(reg::ItcTenderFlag(context, "12"), "0,extra");
    EXPECT_EQ(reg::ItcTenderFlag(context, "7"), "");
}

TEST_F(opt_ReaderTest, ItcTenderMediaCodeIsTheTextBeforeTheFirstComma) {
    set("vivevuvazi", "tender3", "12,Campus Card");
    set("vivevuvazi", "tender4", "12");
    // Despite its name the function returns text: the code itself for a tender, and an empty
    // string for a number that has no entry. Callers must test for empty and not for true or
    // false.
    EXPECT_EQ(reg::IsItcTender(context, 3), "12");
    EXPECT_EQ(reg::IsItcTender(context, 4), "12");
    EXPECT_EQ(reg::IsItcTender(context, 5), "");
}

// The section name must match as a whole. A section that merely begins with the same text adds no
// tenders.
TEST_F(opt_ReaderTest, NoItcSectionGivesEmptyLists) {
    set("VIVEVUVAZI_OLD", "Tender1", "Campus Card,1");
    const reg::ItcTenderList list = reg::ListItcTenders(context);
    EXPECT_TRUE(list.numbers.empty());
    EXPECT_TRUE(list.names.empty());
}

// ---- Store record codes and the command line ----

TEST_F(opt_ReaderTest, CodesReplaceTheStoreRecordsAtEveryLoad) {
    std::vector<std::uint8_t> store(reg::kRegStoreTagBytes, 0);
    // Copies the seven letters without a terminating zero. The buffer was filled with zeros, so
    // the code still ends properly when it is read back as a C string.
    std::memcpy(store.data() + reg::kCashbackCodeOffset, "OLDCASH", 7);
    std::memcpy(store.data() + reg::kSurchargeCodeOffset, "OLDSUR", 6);
    fx.write_file(fx.own, "storetag.dat", store);
    set("SURCHARGE_HANDLING", "CODE", "SUR1");
    context.ReadConstructionOptions();
    context.LoadSettingsRecords();
    // Fetches context.StoreSettings anew at each call, so it stays right after the reload below
    // even if that puts the record somewhere else. It reads up to the first zero byte.
    auto code = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(context.StoreSettings + offset)); };
    ASSERT_NE(context.StoreSettings, nullptr);
    EXPECT_EQ(code(reg::kCashbackCodeOffset), ""); // absent option: empty, though the record held one
    EXPECT_EQ(code(reg::kSurchargeCodeOffset), "SUR1");

    set("CASHBACK_HANDLING", "CODE", "CB-9");
    // Only the load runs here, not the option passes. The new CASHBACK code can reach both the
    // record and context.Options only because the load itself reads the option, and storetag.dat
    // still holds "OLDCASH".
    context.LoadSettingsRecords(); // a reload reads the file afresh
    EXPECT_EQ(code(reg::kCashbackCodeOffset), "CB-9");
    EXPECT_EQ(context.Options.CashbackProductCode, "CB-9");
}

TEST_F(opt_ReaderTest, CodeReadersLeaveAnUnloadedStoreRecordAlone) {
    set("CASHBACK_HANDLING", "CODE", "CB");
    // States the precondition of the test: no record is loaded, so a reader that wrote its code
    // without checking the pointer would write through null.
    ASSERT_EQ(context.StoreSettings, nullptr);
    reg::ReadCashbackProductCode(context);
    reg::ReadSurchargeProductCode(context);
    EXPECT_EQ(context.Options.CashbackProductCode, "CB");
    EXPECT_EQ(context.Options.SurchargeProductCode, "");
}

// One pairing of a command-line argument with the DELETE_ON_HOLD entry, and the order in which the
// two are applied.
struct opt_DohCase {
    const char* name;
    const char* argument;
    const char* option; // DELETE_ON_HOLD
    bool argument_first;
    bool expected;
};

void PrintTo(const opt_DohCase& c, std::ostream* os) { *os << c.name; }

class opt_DohTest : public opt_ReaderTest, public ::testing::WithParamInterface<opt_DohCase> {};

TEST_P(opt_DohTest, CommandLineTurnsDeleteOnHoldOn) {
    const opt_DohCase& c = GetParam();
    set("ON_HOLD", "DELETE_ON_HOLD", c.option);
    // The argument is applied either before or after the option is read, because the result must
    // not depend on the order. In "DohBeforeNo" a reader that simply stored the "NO" would undo
    // the switch.
    if (c.argument_first) context.ApplyCommandLine(c.argument);
    reg::ReadDeleteOnHold(context);
    if (!c.argument_first) context.ApplyCommandLine(c.argument);
    EXPECT_EQ(context.Options.DeleteOnHold, c.expected);
    // The flag is held in two places, and the switch and the reader must both keep them equal.
    EXPECT_EQ(context.DeleteHeldOnStart, c.expected);
}

// "/doh" wins over "NO" in both orders. "/x" with "NO" stays off, so an unknown argument turns
// nothing on, and "please" with "yes" is on through the option alone.
INSTANTIATE_TEST_SUITE_P(Options, opt_DohTest,
                         ::testing::Values(opt_DohCase{"DohAfterNo", "/doh", "NO", false, true},
                                           opt_DohCase{"DohBeforeNo", "/doh", "NO", true, true},
                                           opt_DohCase{"OtherAndNo", "/x", "NO", true, false},
                                           opt_DohCase{"OtherAndYes", "please", "yes", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(opt_ReaderTest, ConstructionWithDohKeepsDeleteOnHold) {
    set("ON_HOLD", "DELETE_ON_HOLD", "no");
    // Given in capitals here and in small letters above, so the switch is matched without regard
    // to case. The construction pass that follows must not clear it, although the file says "no".
    context.ApplyCommandLine("/DOH");
    context.ReadConstructionOptions();
    EXPECT_TRUE(context.Options.DeleteOnHold);
}

} // namespace
