// Tests of the customer files of the main form: re-opening with tries through counting
// openers, going offline, closing by the store's switches over real open files, and the
// file-error box with the language block's texts.
#include "register/core/customer_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "record_tables.h"
#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using shared::StoreTagField;
using shared::TermTagField;
using testsupport::RegisterContextTest;

// Drives the opening, offline, closing and error-box functions through one fixture context and
// checks what they leave in it. SetUp swaps the customer openers for lambdas that record each call
// and answer from a scripted list, so a test can count tries without touching files. A test sets
// its store and terminal numbers first, makes one call, then compares the recorded calls,
// OfflineFlag, the handles, the status panel and the scripted UI. The closing tests, and the one
// that follows handles between tries, open real tables on the record layer instead.
class cf_CustomerFilesTest : public RegisterContextTest {
protected:
    // The language block has to be on disk before LoadLanguage runs, since the notice and
    // error-box tests expect its texts. The diagnostic log is switched on because log_lines_with
    // reads that file.
    void SetUp() override {
        context.Options.DiagnosticLog = true;
        fx.set_system_text(shared::SysTagField::multi_user, "Y"); // a table may be open twice
        write_language_block();
        context.LoadLanguage();
        // Answers 0, which lets the try go on to the tables. It leaves CustomerBpOpen and the
        // handle alone; a test that needs them set installs its own opener.
        context.CustomerOpeners.OpenCustomerBpFile = [this](bool retry) {
            bp_calls.push_back(retry);
            return 0;
        };
        // The call is recorded first, so n is the zero-based number of this try. With results {1,
        // 0} the first try gets 1, the second 0, and later ones repeat 0. table_results must never
        // be empty, as back() would then be undefined.
        context.CustomerOpeners.OpenCustomerTables = [this](bool retry) {
            table_retry.push_back(retry);
            const std::size_t n = table_retry.size() - 1;
            return n < table_results.size() ? table_results[n] : table_results.back();
        };
        context.CustomerOpeners.CloseCustomerTables = [this](int) { ++table_closes; };
    }

    void write_language_block() {
        // The zero fill ends each text, because put copies the characters without a terminator.
        // put checks no bounds, so offset plus length must stay inside the block.
        std::vector<std::uint8_t> block(reg::kLanguageBlockBytes, 0);
        auto put = [&](std::size_t at, const char* text) {
            std::memcpy(block.data() + at, text, std::strlen(text));
        };
        put(reg::LanguageBlock::FileErrorLead, "Cannot open");
        put(reg::LanguageBlock::FileErrorTrail, "file.");
        put(reg::LanguageBlock::OfflineMessage, "Offline now");
        fx.write_file(fx.own, "I_REG.E40", block);
    }

    // With value 0, OpenCustomerFiles answers 1 and calls no opener. Retries of 0 still give one
    // try, while 3 allows at most three.
    void set_offline_support(int value, int retries) {
        fx.set_store_number(StoreTagField::support_network_offline, value);
        fx.set_terminal_number(TermTagField::network_connect_retries, retries);
        fx.settings.store_tag();
        fx.settings.terminal_tag();
    }

    // Returns the matching log lines cut to start at the searched part, so whatever the logger
    // puts before it doesn't matter. The file name is fixed to the fixture clock's day; a fixture
    // set to another day needs another name here.
    std::vector<std::string> log_lines_with(std::string_view part) const {
        std::vector<std::string> lines;
        const std::string text = rectab::read_text_file(fx.term + "/ZuzLog20260615.txt");
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            // A last line without a newline still counts: it ends at the end of the text.
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            if (line.find(part) != std::string::npos) lines.push_back(line.substr(line.find(part)));
            start = end + 1;
        }
        return lines;
    }

    std::vector<bool> bp_calls;
    std::vector<bool> table_retry;
    std::vector<int> table_results{0};
    int table_closes = 0;
};

TEST_F(cf_CustomerFilesTest, WithoutOfflineSupportNothingIsOpened) {
    set_offline_support(0, 3);
    // The answer 1 doesn't prove that a file is open; it also covers having nothing to do.
    EXPECT_EQ(reg::OpenCustomerFiles(context), 1);
    EXPECT_TRUE(bp_calls.empty());
    EXPECT_TRUE(table_retry.empty());
}

TEST_F(cf_CustomerFilesTest, AnOpenCustomerFileNeedsNothing) {
    set_offline_support(1, 3);
    // Only the flag is set here, so the early return rests on the flag.
    context.CustomerBpOpen = true;
    EXPECT_EQ(reg::OpenCustomerFiles(context), 1);
    EXPECT_TRUE(bp_calls.empty());
}

TEST_F(cf_CustomerFilesTest, TheDefaultOpenersAnswerNotOpen) {
    set_offline_support(1, 0);
    // Replaces the recording lambdas from SetUp with default-constructed openers. Their failure
    // counts as an outage, so the flag goes up after the single try.
    context.CustomerOpeners = reg::CustomerFileOpeners{};
    EXPECT_EQ(reg::OpenCustomerFiles(context), -1);
    EXPECT_EQ(context.OfflineFlag, 1);
}

struct cf_TryCase {
    const char* name;
    int retries;
    std::vector<int> results; // of the table opener, try by try (the last repeats)
    int tries;
    int answer;
    // When true, the test also expects two beeps and a text in status panel 1; when false,
    // neither.
    bool offline;
};

void PrintTo(const cf_TryCase& c, std::ostream* os) {
    *os << c.name;
}

class cf_TryTest : public cf_CustomerFilesTest, public ::testing::WithParamInterface<cf_TryCase> {};

// Each try calls both openers, the first try included with retry set to true. Closing follows a
// failed try only: opening on the second of two tries closes once, and three failures close three
// times.
TEST_P(cf_TryTest, TriesUntilOpenedOrOutOfTries) {
    const cf_TryCase& c = GetParam();
    set_offline_support(1, c.retries);
    table_results = c.results;
    EXPECT_EQ(reg::OpenCustomerFiles(context), c.answer);
    EXPECT_EQ(static_cast<int>(table_retry.size()), c.tries);
    EXPECT_EQ(static_cast<int>(bp_calls.size()), c.tries);
    for (bool retry : table_retry)
        EXPECT_TRUE(retry);
    // Every failed try closes the tables again.
    const int failed = c.answer == 1 ? c.tries - 1 : c.tries;
    EXPECT_EQ(table_closes, failed);
    EXPECT_EQ(context.OfflineFlag, c.offline ? 1 : 0);
    EXPECT_EQ(fx.ui.calls_of(CallKind::Beep).size(), c.offline ? 2u : 0u);
    EXPECT_EQ(fx.form.status_panels.count(1), c.offline ? 1u : 0u);
}

// A table result of 1 means offline and -1 another failure, and only the last try's result counts:
// {1, -1} with two tries stays online, {-1, 1} goes offline. Both answer -1, so a caller has to
// read OfflineFlag to tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Tries, cf_TryTest,
    ::testing::Values(cf_TryCase{"NoRetriesSetMakesOneTry", 0, {0}, 1, 1, false},
                      cf_TryCase{"OneFailedTryWithoutRetriesGoesOffline", 0, {1}, 1, -1, true},
                      cf_TryCase{"OpensOnTheSecondTry", 3, {1, 0}, 2, 1, false},
                      cf_TryCase{"ThreeFailedTriesGoOffline", 3, {1}, 3, -1, true},
                      cf_TryCase{"AnotherFailureStaysOnline", 3, {-1}, 3, -1, false},
                      cf_TryCase{"LastTryDecidesOnline", 2, {1, -1}, 2, -1, false},
                      cf_TryCase{"LastTryDecidesOffline", 2, {-1, 1}, 2, -1, true}),
    [](const ::testing::TestParamInfo<cf_TryCase>& info) { return std::string(info.param.name); });

TEST_F(cf_CustomerFilesTest, GoingOfflineShowsTheStatusBeepsAndTellsTheClerk) {
    set_offline_support(1, 3);
    table_results = {1};
    const platform::TDateTime before = fx.clock.now();
    EXPECT_EQ(reg::OpenCustomerFiles(context), -1);
    EXPECT_EQ(context.OfflineFlag, 1);
    EXPECT_EQ(fx.form.calls_of("SetStatusPanelText"),
              (std::vector<std::string>{"SetStatusPanelText 1 \"Offline: Jun 15/2026 14:03:09\""}));
    EXPECT_EQ(fx.ui.calls_of(CallKind::Beep).size(), 2u);
    // TDateTime counts days, so the difference times 86400000 is milliseconds: going offline moves
    // the clock on by about 100. The tolerance absorbs floating-point rounding.
    EXPECT_NEAR((fx.clock.now() - before) * 86400000.0, 100.0, 0.5);
    const auto notices = fx.ui.calls_of(CallKind::Information);
    ASSERT_EQ(notices.size(), 1u) << fx.ui.transcript();
    EXPECT_EQ(notices[0].text, "Offline now");
}

TEST_F(cf_CustomerFilesTest, OneOutageIsToldOnceHoweverManyOpensFail) {
    set_offline_support(1, 1);
    table_results = {1};
    EXPECT_EQ(reg::OpenCustomerFiles(context), -1);
    EXPECT_EQ(reg::OpenCustomerFiles(context), -1);
    // A direct call while the flag is already up answers 0 and adds neither a notice nor a panel
    // text.
    EXPECT_EQ(reg::GoOffline(context), 0);
    EXPECT_EQ(context.OfflineFlag, 1);
    EXPECT_EQ(fx.ui.calls_of(CallKind::Information).size(), 1u) << fx.ui.transcript();
    EXPECT_EQ(fx.form.calls_of("SetStatusPanelText").size(), 1u);
    // Back online, the next outage is told again.
    context.OfflineFlag = 0;
    EXPECT_EQ(reg::OpenCustomerFiles(context), -1);
    EXPECT_EQ(fx.ui.calls_of(CallKind::Information).size(), 2u);
}

TEST_F(cf_CustomerFilesTest, FailedTriesCloseTheCustomerFileBetweenTries) {
    set_offline_support(1, 3);
    fx.make_table("CUSTOMER");
    std::vector<int> handles;
    // Unlike the recorder in SetUp, this opener takes a real handle and raises CustomerBpOpen, the
    // state a failed try has to undo before the next one.
    context.CustomerOpeners.OpenCustomerBpFile = [&](bool) {
        context.Handles.customer.handle = fx.layer.bp_open("CUSTOMER");
        handles.push_back(context.Handles.customer.handle);
        context.CustomerBpOpen = true;
        return 0;
    };
    table_results = {1, 1, 0};
    EXPECT_EQ(reg::OpenCustomerFiles(context), 1);
    // Each failed try released its handle, so every try got the same one.
    EXPECT_EQ(handles, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(context.CustomerBpOpen);
    EXPECT_EQ(context.Handles.customer.handle, 0);
}

TEST_F(cf_CustomerFilesTest, AnErrorWhileClosingIsLoggedAndTheTriesGoOn) {
    set_offline_support(1, 3);
    // Throws on each close. Two failed tries give two log lines; the third try opens and closes
    // nothing, and the exception never reaches the caller.
    context.CustomerOpeners.CloseCustomerTables = [](int) { throw std::runtime_error("share is gone"); };
    table_results = {1, 1, 0};
    EXPECT_EQ(reg::OpenCustomerFiles(context), 1);
    EXPECT_EQ(table_retry.size(), 3u);
    EXPECT_EQ(log_lines_with("Close Customer error"),
              (std::vector<std::string>{"Close Customer error: share is gone",
                                        "Close Customer error: share is gone"}));
}

// ---- Closing ----

struct cf_CloseCase {
    const char* name;
    // Both 0 and 1 let the customer file be closed; 3 keeps it open.
    int offlineSupport;
    bool specialOrders;
    bool layaways;
    bool customerClosed;
    bool specialClosed;
    bool layawayClosed;
};

void PrintTo(const cf_CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class cf_CloseTest : public cf_CustomerFilesTest, public ::testing::WithParamInterface<cf_CloseCase> {};

TEST_P(cf_CloseTest, ClosesWhatTheStoreUsesAndIsOpen) {
    const cf_CloseCase& c = GetParam();
    fx.set_store_number(StoreTagField::support_network_offline, c.offlineSupport);
    fx.set_store_number(StoreTagField::support_special_orders, c.specialOrders ? 1 : 0);
    fx.set_store_number(StoreTagField::support_layaways, c.layaways ? 1 : 0);
    fx.settings.store_tag();
    // Six tables opened in this order take handles 0 to 5, which the reuse check at the end relies
    // on.
    fx.make_tables({"CUSTOMER", "CUST_LST", "SPECIAL", "SPECDETS", "LAYAWAY", "LAYDETS"});
    reg::RecordHandles& h = context.Handles;
    rectab::open_into(fx, "CUSTOMER", h.customer);
    rectab::open_into(fx, "CUST_LST", h.customerList);
    rectab::open_into(fx, "SPECIAL", h.special);
    rectab::open_into(fx, "SPECDETS", h.specialDetails);
    rectab::open_into(fx, "LAYAWAY", h.layaway);
    rectab::open_into(fx, "LAYDETS", h.layawayDetails);
    context.CustomerBpOpen = context.SpecialBpOpen = context.LayawayBpOpen = true;

    EXPECT_EQ(reg::CloseCustomerFiles(context), 0);
    // Comparing with the expected flag checks both directions: a file the store doesn't use must
    // still be open afterwards.
    EXPECT_EQ(h.customer.handle == -1, c.customerClosed);
    EXPECT_EQ(context.CustomerBpOpen, !c.customerClosed);
    EXPECT_EQ(h.special.handle == -1, c.specialClosed);
    EXPECT_EQ(h.specialDetails.handle == -1, c.specialClosed);
    EXPECT_EQ(context.SpecialBpOpen, !c.specialClosed);
    EXPECT_EQ(h.layaway.handle == -1, c.layawayClosed);
    EXPECT_EQ(h.layawayDetails.handle == -1, c.layawayClosed);
    EXPECT_EQ(context.LayawayBpOpen, !c.layawayClosed);
    // The customer list is closed whenever it is open.
    EXPECT_EQ(h.customerList.handle, -1);
    EXPECT_TRUE(h.customerList.buffer.empty());
    // Closed handles went back to the record layer: the next opens reuse them.
    const int closed = (c.customerClosed ? 1 : 0) + 1 + (c.specialClosed ? 2 : 0) + (c.layawayClosed ? 2 : 0);
    // Proves the exact number of freed handles. With no support set, only the customer file and
    // the list close, so two opens reuse handles below 6 and the third gets 6. A handle not given
    // back would make an open inside the loop return 6.
    for (int i = 0; i < closed; ++i)
        EXPECT_LT(fx.layer.bp_open("CUST_LST"), 6);
    EXPECT_EQ(fx.layer.bp_open("CUST_LST"), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, cf_CloseTest,
    ::testing::Values(cf_CloseCase{"EverythingSupported", 1, true, true, true, true, true},
                      cf_CloseCase{"StoreAndForwardKeepsTheCustomerFile", 3, true, true, false, true, true},
                      cf_CloseCase{"NoSpecialOrders", 1, false, true, true, false, true},
                      cf_CloseCase{"NoLayaways", 1, true, false, true, true, false},
                      cf_CloseCase{"NoOfflineSupport", 0, false, false, true, false, false}),
    [](const ::testing::TestParamInfo<cf_CloseCase>& info) { return std::string(info.param.name); });

TEST_F(cf_CustomerFilesTest, ClosingWhatIsNotOpenDoesNothing) {
    // The special orders switch is on but no table was opened, so the switch alone must not lead
    // to a close.
    fx.set_store_number(StoreTagField::support_special_orders, 1);
    fx.settings.store_tag();
    EXPECT_EQ(reg::CloseCustomerFiles(context), 0);
    EXPECT_EQ(context.Handles.customer.handle, -1);
    EXPECT_FALSE(context.CustomerBpOpen);
}

// ---- File error ----

TEST_F(cf_CustomerFilesTest, FileErrorShowsTheLanguageTextsAroundTheName) {
    // The answer is queued before the box appears. Even Cancel yields 0, so the result doesn't
    // tell which button was pressed.
    fx.ui.expect(ModalResult::Cancel);
    EXPECT_EQ(reg::ReportFileError(context, "DEPT"), 0);
    const auto errors = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << fx.ui.transcript();
    // The blanks around the name are added by the function; the texts in the block have none at
    // their ends.
    EXPECT_EQ(errors[0].text, "Cannot open DEPT file.");
    EXPECT_EQ(errors[0].buttons, platform::ui::buttons::OKCancel);
}

TEST_F(cf_CustomerFilesTest, OnlineStatusTextNamesTheStateAndTheTime) {
    EXPECT_EQ(reg::OnlineStatusText(context, true), "Online: Jun 15/2026 14:03:09");
    // Offline is asked for without going offline first: the word follows the argument, and the
    // time comes from the clock.
    EXPECT_EQ(reg::OnlineStatusText(context, false), "Offline: Jun 15/2026 14:03:09");
}

} // namespace
