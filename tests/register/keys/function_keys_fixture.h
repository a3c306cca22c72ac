// The fixture of the clerk, account, search, recall, reprint and cash-office function tests: a
// register with its terminal directory (totals open, SALES.DAT and ONHOLD.DAT there), a
// language block with the texts these functions use, cashier 5 signed in, and a keys host that
// records the calls beside the lower folders with the header as it stood at each print and log.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "keys_fixture.h"
#include "platform/fs/files.h"
#include "register/data/totals_files.h"
#include "register/keys/function_dispatch.h"
#include "shared/sale/totals_records.h"
#include "temp_dir.h"

namespace keystest {

// What a print or log saw of the open transaction.
struct SeenHeader {
    int type = 0;
    int status = 0;
    std::string reference;
    std::string posnum;
};

class FunctionKeysHost : public RecordingKeysHost {
public:
    std::vector<SeenHeader> printed;
    std::vector<SeenHeader> logged;
    // Answers of the product search (none: cancelled) and of the customer entry.
    std::string productChoice;
    int customerAnswer = -1;
    std::string customerCode;
    std::string customerName;
    bool realLogSale = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> programs;

    static SeenHeader seen(reg::RegisterContext& context) {
        const shared::SaleFields header = context.Transaction->header();
        return {static_cast<int>(header.integer("type")), static_cast<int>(header.integer("status")),
                header.text("reference"), header.text("posnum")};
    }
    int PrintTransaction(reg::RegisterContext& context, int mode) override {
        printed.push_back(seen(context));
        return RecordingKeysHost::PrintTransaction(context, mode);
    }
    int LogSale(reg::RegisterContext& context, bool write_key_data) override {
        logged.push_back(seen(context));
        RecordingKeysHost::LogSale(context, write_key_data);
        return realLogSale ? reg::KeysHost::LogSale(context, write_key_data) : 0;
    }
    bool ProductSearch(reg::RegisterContext&, std::string_view field, std::string_view entry, bool,
                       std::string& code) override {
        calls.push_back("ProductSearch " + std::string(field) + " " + std::string(entry));
        code = productChoice;
        return !productChoice.empty();
    }
    int InputCustomer(reg::RegisterContext& context, const std::string& text, int key) override {
        calls.push_back("InputCustomer " + text + " " + std::to_string(key));
        if (customerAnswer == 1) {
            context.Transaction->header().set_text("custcode", customerCode);
            context.Transaction->header().set_text("custname", customerName);
        }
        return customerAnswer;
    }
    void SearchTransactions(reg::RegisterContext&, int function, std::string_view entry) override {
        calls.push_back("SearchTransactions " + std::to_string(function) + " " + std::string(entry));
    }
    // The synchronisation's dialog: its making recorded, none made.
    std::shared_ptr<reg::PartSyncDialog> CreatePartSyncDialog(reg::RegisterContext&) override {
        calls.push_back("CreatePartSyncDialog");
        return nullptr;
    }
    bool RunProgramWait(reg::RegisterContext&, const std::string& program,
                        const std::vector<std::string>& arguments) override {
        programs.emplace_back(program, arguments);
        return false;
    }
};

class FunctionKeysTest : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        keys = std::make_shared<FunctionKeysHost>();
        context.KeyFunctionHost = keys;
        host = keys;
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir);
        write_language({{9, "Clerk"}, {1149, "NO SALE"}, {4034, "SUMMARY"}, {5485, "REPRINT"}});
        context.LoadSettingsRecords();
        context.LoadLanguage();
        context.Cashier = 5;
        context.CashierName = "FIVE";
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
    }
    void TearDown() override { context.CloseDiagnosticLog(); }

    void write_language(std::initializer_list<std::pair<std::size_t, std::string>> texts) {
        std::vector<std::uint8_t> block(5804, 0);
        for (const auto& [pos, text] : texts)
            std::copy(text.begin(), text.end(), block.begin() + static_cast<std::ptrdiff_t>(pos));
        fx.write_file(fx.own, "I_REG.E40", block);
    }
    // Runs function f through the dispatcher with the entry line; answers the key code after it.
    int press(int f, std::string_view entry = "") {
        context.SetEntryText(entry);
        int function = f, flags = 0, asked = 0, key = 0, position = 0;
        reg::Reg_Function_operation(context, function, flags, asked, key, position);
        return key;
    }
    // A sale being rung up with one item line of that amount.
    void sale_with_item(double amount) {
        open_sale(3);
        shared::SaleFields line = context.Transaction->line(0);
        line.set_text("code", "100");
        line.set_real("amount", amount);
        context.Transaction->set_line_count(1);
        context.Sale.lineCount = 1;
        context.Sale.totals.total = amount;
    }
    // summary.dat as written.
    shared::ConstTerminalTotals written_totals() {
        const std::string text = platform::fs::read_file(terminal_dir + "/summary.dat");
        summary_.assign(text.begin(), text.end());
        return shared::ConstTerminalTotals(summary_);
    }
    int jobs(int f) const { return keys->count("RunKeyCustomJob " + std::to_string(f)); }
    int all_jobs() const {
        int n = 0;
        for (const std::string& c : keys->calls)
            n += c.rfind("RunKeyCustomJob ", 0) == 0;
        return n;
    }
    shared::SaleFields header() { return context.Transaction->header(); }

    std::string terminal_dir = fx.root + "/TERM0";
    std::shared_ptr<FunctionKeysHost> keys;

private:
    std::vector<std::uint8_t> summary_;
};

} // namespace keystest
