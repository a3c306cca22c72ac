// Helper program for the posting kill test: a register over a small data directory that posts
// finished cash sales one after another through the register's own posting until it is killed.
//
// The data directory is the register fixture's folders under the given root, built by the test.
// A sale's record, totals and stock go under one posting record, as the tender finishes a sale.
// It starts as the register starts: a posting left unfinished is finished, then the changes
// kept for busy records are tried. Arguments: the root, a round number (the sales' register
// numbers are round * 1000 + n), the number of sales (0: only start up, and end). It prints,
// each line written whole at once: "ready" once started; "BEGIN <posnum>" before a sale's
// posting and "POSTED <posnum>" after it; "failed: <why>" when something did not work.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "platform/text/format.h"
#include "register/data/record_layer.h"
#include "register/sale/kept_changes.h"
#include "register/sale/posting_journal.h"
#include "register/sale/sale_posting.h"
#include "register/sale/stock_posting.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// The items the sales take, as the test made them.
constexpr const char* kItems[] = {"A", "B", "C", "D", "E"};

void say(const std::string& text) {
    const std::string line = text + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(3);
}

int fail(const std::string& why) {
    say("failed: " + why);
    return 1;
}

// A finished cash sale of one to three lines.
void make_sale(reg::RegisterContext& context, const std::string& posnum, std::mt19937& random) {
    shared::TransactionBuffer& sale = *context.Transaction;
    sale.new_transaction();
    std::uniform_int_distribution<int> lines(1, 3);
    std::uniform_int_distribution<int> item(0, static_cast<int>(std::size(kItems)) - 1);
    std::uniform_int_distribution<int> quantity(1, 3);
    const int count = lines(random);
    double total = 0.0;
    for (int i = 0; i < count; ++i) {
        const double qty = quantity(random);
        const shared::SaleFields line = sale.line(i);
        line.set_text("code", kItems[item(random)]);
        line.set_text("dept", "1");
        line.set_integer("type", 0);
        line.set_text("tax", "1");
        line.set_real("price", 2.0);
        line.set_real("qty", qty);
        line.set_real("amount", 2.0 * qty);
        total += 2.0 * qty;
    }
    sale.set_line_count(count);
    const shared::SaleFields header = sale.header();
    header.set_text("posnum", posnum);
    header.set_integer("type", 0);
    header.set_integer("status", 1);
    header.set_integer("store", 3);
    header.set_integer("cashier", 5);
    header.set_real("total", total);
    header.set_real("payamoun", total, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: posting_loop <root> <round> <sales>\n";
        return 2;
    }
    try {
        const int round = std::atoi(argv[2]);
        const long sales = std::strtol(argv[3], nullptr, 10);
        testsupport::RegisterFixture fx(argv[1]);
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        reg::RegisterContext& context = fx.context;
        context.LoadSettingsRecords();
        context.Cashier = 5;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        if (!fx.totals.open_totals(0)) return fail("the totals files could not be opened");
        for (auto [handle, name] : {std::pair{&context.Handles.items, "PLU"},
                                    std::pair{&context.Handles.itemsByStore, "PLUSTORE"}}) {
            handle->handle = fx.layer.bp_open(name);
            if (handle->handle < 0) return fail(std::string("no ") + name);
            handle->buffer = fx.layer.bp_alloc_record(handle->handle);
        }
        // The start-up's order.
        reg::RecoverPosting(context);
        reg::RetryKeptChanges(context, true);
        if (!fx.ui.calls().empty()) return fail("the start-up showed: " + fx.ui.transcript());
        say("ready");

        std::mt19937 random(static_cast<std::mt19937::result_type>(round));
        for (long n = 0; n < sales; ++n) {
            const std::string posnum = platform::format_c("%06ld", round * 1000L + n);
            make_sale(context, posnum, random);
            say("BEGIN " + posnum);
            reg::PostingJournal journal(context);
            journal.set_stock_follows(true);
            journal.plan_stock(reg::PlanOrderStock(context, -1, 0));
            if (reg::LogSale(context, false, journal) != 0) return fail("sale " + posnum + " not posted");
            reg::AllocateOrderStock(context, -1, 0, &journal);
            reg::EndSalePosting(context, journal);
            say("POSTED " + posnum);
        }
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    return 0;
}
