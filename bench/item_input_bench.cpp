// Benchmark of the two questions the item input asks for every line it adds: the tobacco limit
// test (TobaccoLimitExceeded: the customer's total, every item line's grams looked up in the
// item table, this item's grams) and the quantity of the item already on the sale
// (QuantityOfItemOnSale), for one more line on a sale of 450 lines over an item table of
// 100,000 items. Prints the time per call of each. Optional arguments: the number of items
// (default 100,000) and of calls of each (default 200 and 200,000).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/binary/record_image.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "register/core/item_prices.h"
#include "register/core/main_form_tables.h"
#include "register/core/tobacco_tracking.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long argument(int argc, char** argv, int index, long fallback) {
    return argc > index ? std::atol(argv[index]) : fallback;
}

void sql(testsupport::RegisterFixture& fx, const std::string& statement) {
    platform::data::Query q(&fx.clock);
    q.SQL().Add(statement);
    q.ExecSQL();
}

std::string item_code(long n) {
    char text[32];
    std::snprintf(text, sizeof text, "I%07ld", n);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const long item_count = argument(argc, argv, 1, 100'000L);
    const long limit_calls = argument(argc, argv, 2, 200L);
    const long quantity_calls = argument(argc, argv, 3, 200'000L);
    constexpr int kSaleLines = 450;

    char root_template[] = "/tmp/item_input_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    double build_seconds = 0, limit_seconds = 0, quantity_seconds = 0;
    bool exceeded = false;
    double quantity = 0;
    {
        testsupport::RegisterFixture fx(root);
        reg::RegisterContext& context = fx.context;

        // The store's limit, then the item table: code, dept, price, tobacco_wt.
        std::vector<std::uint8_t> store(reg::kRegStoreTagBytes, 0);
        platform::write_real(store, shared::storetag_field(shared::StoreTagField::monthly_tobacco_limit),
                             1e9);
        fx.write_file(fx.own, "storetag.dat", store);
        context.LoadSettingsRecords();

        auto start = Clock::now();
        const std::string items = "'" + fx.own + "/plu.dbf'";
        sql(fx, "create table " + items +
                    " (code varchar(16), dept numeric(4,0), price numeric(9,2), tobacco_wt numeric(9,2))");
        {
            platform::data::Table table(&fx.clock);
            table.SetDatabaseName(fx.own);
            table.SetTableName("plu.dbf");
            table.Open();
            for (long n = 0; n < item_count; ++n) {
                table.Append();
                table.FieldByName("code").SetAsString(item_code(n));
                table.FieldByName("dept").SetAsInteger(1 + n % 50);
                table.FieldByName("price").SetAsFloat(1.0 + n % 100);
                table.FieldByName("tobacco_wt").SetAsFloat(n % 10 == 0 ? 25.0 : 0.0);
                table.Post();
            }
            table.Close();
        }
        sql(fx, "create index code on " + items + " (code)");
        const std::string customers = "'" + fx.sharedData + "/customer.dbf'";
        sql(fx, "create table " + customers + " (code varchar(16), tobacco numeric(9,2))");
        sql(fx, "create index CODE on " + customers + " (code)");
        fx.add_row(fx.sharedData, "customer.dbf", [](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("C1");
            t.FieldByName("tobacco").SetAsFloat(150);
        });
        build_seconds = seconds_since(start);

        // A sale of 450 item lines spread over the table, for customer C1.
        context.Transaction = std::make_unique<shared::TransactionBuffer>(400);
        context.Transaction->header().set_text("custcode", "C1");
        for (int i = 0; i < kSaleLines; ++i) {
            shared::SaleLine line;
            line.fields().set_text("code", item_code((static_cast<long>(i) * 211) % item_count));
            line.fields().set_real("qty", 1.0);
            context.Transaction->add_line(line);
        }
        context.Sale.customerLoaded = true;
        reg::main_form_tables(context).Customers.FindKey("C1");
        // The next line is an item the sale already holds (line 0).
        const std::string next = item_code(0);

        exceeded = reg::TobaccoLimitExceeded(context, next, 1.0); // opens the tables
        start = Clock::now();
        for (long i = 0; i < limit_calls; ++i)
            exceeded = reg::TobaccoLimitExceeded(context, next, 1.0) || exceeded;
        limit_seconds = seconds_since(start);

        start = Clock::now();
        for (long i = 0; i < quantity_calls; ++i) {
            quantity += reg::QuantityOfItemOnSale(context, next);
            asm volatile("" ::: "memory");
        }
        quantity_seconds = seconds_since(start);
    }
    std::filesystem::remove_all(root);

    std::printf("item table of %ld items and sale of %d lines built in %.2f s\n", item_count, kSaleLines,
                build_seconds);
    std::printf("TobaccoLimitExceeded: %ld calls in %.3f s = %.3f ms per call (exceeded: %s)\n", limit_calls,
                limit_seconds, limit_seconds * 1e3 / limit_calls, exceeded ? "yes" : "no");
    std::printf("QuantityOfItemOnSale: %ld calls in %.3f s = %.2f us per call (sum %.0f)\n", quantity_calls,
                quantity_seconds, quantity_seconds * 1e6 / quantity_calls, quantity);
    return 0;
}
