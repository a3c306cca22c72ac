// The register-function tests' fixture: a register over a temporary directory with its
// settings loaded, the diagnostic log on, a transaction buffer, and a keys host that records
// the calls the functions make beside the lower folders and answers from its fields.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fake_keys_host.h"
#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/keys/keys_host.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace keystest {

// Most overrides write their name and arguments into one list, so a test can check the order of
// calls across different services. Return values are fixed or come from the fields, which are set
// before the function under test runs.
class RecordingKeysHost : public testsupport::FakeKeysHost {
public:
    // Arguments are part of the text, as in "PrintTransaction 2" or "LogSale 1", so a changed
    // format here breaks the tests that compare it.
    std::vector<std::string> calls;
    // The full requests, one for each "StartPayment" in `calls` and in the same order.
    std::vector<reg::PaymentRequest> payments;
    double roundingAdjustment = 0.0;
    std::string pinpadTrack;
    int approvingUser = 0;

    int StartPayment(reg::RegisterContext&, const reg::PaymentRequest& request) override {
        calls.push_back("StartPayment");
        payments.push_back(request);
        return 1;
    }
    void SetGiftCardTendering(reg::RegisterContext&, bool on) override {
        calls.push_back(std::string("GiftCardTendering ") + (on ? "on" : "off"));
    }
    void ClearSaleCardList(reg::RegisterContext&) override { calls.push_back("ClearSaleCardList"); }
    void DropRecalledHold(reg::RegisterContext&) override { calls.push_back("DropRecalledHold"); }
    void PostalCodeEntry(reg::RegisterContext&) override { calls.push_back("PostalCodeEntry"); }
    // Leaves no entry in `calls` and gives the same answer for any amount; a rounding shows in a
    // test only through what the caller does with it.
    double CashRoundingAdjustment(reg::RegisterContext&, double) override { return roundingAdjustment; }
    void AddCashRoundingLine(reg::RegisterContext&) override { calls.push_back("AddCashRoundingLine"); }
    std::string ReadPinpadCard(reg::RegisterContext&) override {
        calls.push_back("ReadPinpadCard");
        return pinpadTrack;
    }
    void ResetSaleState(reg::RegisterContext&) override { calls.push_back("ResetSaleState"); }
    // Answers 0 where RunCustomJob below answers 1. A test that needs another result has to
    // override it.
    int RunKeyCustomJob(reg::RegisterContext&, int f) override {
        calls.push_back("RunKeyCustomJob " + std::to_string(f));
        return 0;
    }
    int RunCustomJob(reg::RegisterContext&, int job) override {
        calls.push_back("RunCustomJob " + std::to_string(job));
        return 1;
    }
    int PrintTransaction(reg::RegisterContext&, int mode) override {
        calls.push_back("PrintTransaction " + std::to_string(mode));
        return 1;
    }
    int LogSale(reg::RegisterContext&, bool write_key_data) override {
        calls.push_back(std::string("LogSale ") + (write_key_data ? "1" : "0"));
        return 0;
    }
    // The report windows are not opened in these tests: the calls are recorded.
    void TerminalSummary(reg::RegisterContext&, bool print) override {
        calls.push_back(std::string("TerminalSummary ") + (print ? "1" : "0"));
    }
    void ClerkCashierReport(reg::RegisterContext&, bool print, bool cashier) override {
        calls.push_back(std::string("ClerkCashierReport ") + (print ? "1 " : "0 ") + (cashier ? "1" : "0"));
    }
    // The approving user is whatever the test has set, 0 by default. The slot, the level and, when
    // set, the word "forced" go into the text, so the request itself can be checked.
    int SupervisorApproval(reg::RegisterContext&, int slot, int level, bool force) override {
        calls.push_back("SupervisorApproval " + std::to_string(slot) + " " + std::to_string(level) +
                        (force ? " forced" : ""));
        return approvingUser;
    }

    // Counts entries equal to the whole text, arguments included: "LogSale" alone does not find
    // "LogSale 1".
    int count(std::string_view call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
};

// Derived fixtures may install a host of their own after this set-up; they have to call it first,
// since it provides the settings, the log and the transaction buffer.
class KeysTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        host = std::make_shared<RecordingKeysHost>();
        context.KeyFunctionHost = host;
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        // Taken last, so that lines logged by the set-up itself stay out of new_log_lines().
        setup_log_lines = log_lines().size();
    }
    // The value is written to the store record and then loaded again, because the context reads
    // its loaded copy and would otherwise go on with the old value.
    void store(shared::StoreTagField field, std::int64_t value) {
        fx.set_store_number(field, value);
        context.LoadSettingsRecords();
    }
    void terminal(shared::TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }
    // An open sale of that status and type, with no lines.
    void open_sale(int status, int type = 0) {
        // Empties the buffer first, so status and type must be set after it; header fields and
        // lines from before are lost.
        context.Transaction->new_transaction();
        context.Transaction->header().set_integer("status", status);
        context.Transaction->header().set_integer("type", type);
        context.Sale.open = true;
    }
    // The texts of the diagnostic log's lines (the time stamp and trailing blanks removed).
    std::vector<std::string> log_lines() const {
        return fx.diagnostic_log_texts();
    }
    // The lines logged after the set-up.
    std::vector<std::string> new_log_lines() const {
        std::vector<std::string> lines = log_lines();
        // The smaller of the two counts keeps the erase inside the vector, should the log be
        // shorter now than after the set-up.
        lines.erase(lines.begin(),
                    lines.begin() + static_cast<std::ptrdiff_t>(std::min(setup_log_lines, lines.size())));
        return lines;
    }
    // Searches the whole log, the set-up's lines included, for an equal line. Use new_log_lines()
    // where an earlier line could match by accident.
    bool logged(std::string_view text) const {
        for (const std::string& line : log_lines())
            if (line == text) return true;
        return false;
    }
    // Counts all beeps of the test so far; there is no reset between two keys.
    int beeps() const { return static_cast<int>(fx.ui.calls_of(platform::ui::CallKind::Beep).size()); }

    // Sees calls only as long as it is the context's KeyFunctionHost; a fixture that replaces it
    // must read its own.
    std::shared_ptr<RecordingKeysHost> host;
    std::size_t setup_log_lines = 0;
};

} // namespace keystest
