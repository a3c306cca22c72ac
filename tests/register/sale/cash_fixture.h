// The cash side transactions' fixture: a register with its totals open in a terminal
// directory, the transaction buffer allocated, a language block with the texts the floats and
// paid outs use, a users file, and a feature host that records the prompts it answers (from a
// script), the receipts printed and the function-limit checks.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/data/totals_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "sale_fixture.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "temp_dir.h"

namespace cashtest {

// Gives the cash tests a register that can post to real files in a terminal directory, with
// keyboard, printer and limit checks replaced by a recording host. A test queues answers, calls a
// register function, then reads the transaction buffer, the host's lists and the posted totals.
// The host and the register context share one object, so what the test queues is what the register
// gets. Setup writes the settings and language files first and loads them afterwards; the helpers
// that change a stored setting reload it in the same way.
struct PromptAnswer {
    int key = 13;
    std::string text;
};

class RecordingCashFeatures : public testsupport::FakeSaleFeatures {
public:
    std::vector<reg::SalePrompt> prompts;    // as asked
    std::deque<PromptAnswer> answers;        // none left: Escape
    std::vector<int> printedCopies;          // the copy argument of each receipt
    std::vector<std::pair<int, double>> limits; // function, amount
    int limitAnswer = 1;

    // The prompt is recorded before an answer is applied, so prompts[i].text is the text the
    // caller proposed, not what was typed. An empty queue returns 27 and leaves the prompt text
    // alone.
    int ReadPrompt(reg::RegisterContext&, reg::SalePrompt& prompt) override {
        prompts.push_back(prompt);
        if (answers.empty()) return 27;
        // Copied rather than referenced, because pop_front destroys the front element.
        const PromptAnswer answer = answers.front();
        answers.pop_front();
        if (!prompt.readOnly) prompt.text = answer.text;
        return answer.key;
    }
    int PrintTransaction(reg::RegisterContext&, int copy, int) override {
        printedCopies.push_back(copy);
        return 1;
    }
    int CheckFunctionLimit(reg::RegisterContext&, double amount, int function, int) override {
        // The pair holds the function first, the reverse of the parameter order; expected values
        // read {30, 12.34}.
        limits.emplace_back(function, amount);
        return limitAnswer;
    }
};

class CashTest : public saletest::SaleTest {
protected:
    std::string terminal_dir = fx.root + "/TERM0";
    std::shared_ptr<RecordingCashFeatures> features = std::make_shared<RecordingCashFeatures>();

    void SetUp() override {
        SaleTest::SetUp();
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir);
        write_language({{2563, "FLOAT IN"},
                        {2589, "Float In Amount"},
                        {2615, "FLOAT OUT"},
                        {2641, "Float Out Amount"},
                        {2667, "ON ACCOUNT"},
                        {2693, "Account Amount"},
                        {2719, "PAID OUT 1"},
                        {2745, "Paid Out Amount"},
                        {4104, "GIFT CERT"},
                        {5277, "PAID OUT 2"},
                        {5381, "Paid Out 2 Amount"}});
        context.LoadSettingsRecords();
        context.LoadLanguage();
        context.Cashier = 5;
        context.Clerk = 12;
        context.Options.FloatInCashCalculator = false;
        context.SaleFeatureHost = features;
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // missing buffer or unopened totals.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
    }
    ~CashTest() override { context.CloseDiagnosticLog(); }

    void write_language(std::initializer_list<std::pair<std::size_t, std::string>> texts) {
        // The zero fill ends each text, as long as the next one starts beyond it: "FLOAT IN" takes
        // 8 bytes at 2563 and the next text begins at 2589. Nothing checks that a text fits inside
        // the block.
        std::vector<std::uint8_t> block(5804, 0);
        for (const auto& [pos, text] : texts)
            std::copy(text.begin(), text.end(), block.begin() + static_cast<std::ptrdiff_t>(pos));
        fx.write_file(fx.own, "I_REG.E40", block);
    }
    // Rewrites one field in the bytes of the existing file, so settings stored earlier in the test
    // survive.
    void store_real(shared::StoreTagField field, double value) {
        const std::string path = fx.own + "/storetag.dat";
        const std::string text = platform::fs::read_file(path);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        platform::write_real(bytes, shared::storetag_field(field), value);
        fx.write_file(fx.own, "storetag.dat", bytes);
        context.LoadSettingsRecords();
    }
    void store_text(shared::StoreTagField field, const std::string& text, std::size_t index = 0) {
        fx.set_store_text(field, text, index);
        context.LoadSettingsRecords();
    }
    // The cash in drawer of the totals in memory and in summary.dat.
    void set_cash_in_drawer(double amount) {
        shared::TerminalTotals(context.totals().totals_block()).set_amount(shared::TotalsField::cash_in_drawer, amount);
    }
    void answer(std::string text, int key = 13) { features->answers.push_back({key, std::move(text)}); }

    int count() const { return context.Transaction->line_count(); }
    // The const view of the buffer selects the read-only overload of line().
    shared::ConstSaleFields line(int i) const { return std::as_const(*context.Transaction).line(i); }
    shared::ConstSaleFields header() const { return std::as_const(*context.Transaction).header(); }
    std::vector<std::string> descriptions() const {
        std::vector<std::string> out;
        for (int i = 0; i < count(); ++i)
            out.push_back(line(i).text("desc"));
        return out;
    }
    // summary.dat as written by the posting.
    shared::ConstTerminalTotals posted() {
        const std::string text = platform::fs::read_file(terminal_dir + "/summary.dat");
        summary_.assign(text.begin(), text.end());
        return shared::ConstTerminalTotals(summary_);
    }
    bool sales_file_written() const { return platform::fs::file_exists(terminal_dir + "/SALES.DAT"); }
    // Counts from the start of the test; compare with an earlier count to see whether one step
    // beeped.
    std::size_t beeps() const { return fx.ui.calls_of(platform::ui::CallKind::Beep).size(); }

private:
    std::vector<std::uint8_t> summary_;
};

} // namespace cashtest
