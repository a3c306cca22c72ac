// Benchmark of the back office's actual-cost recalculation from the taxes (mode 2) and of the
// store form's "Recalculate Costs" over an item table of the suite's PLU layout, offscreen.
// Prints milliseconds per 1,000 items.
// Optional argument: the number of items (default 50,000).
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QLineEdit>
#include <QPushButton>

#include "backoffice/config/store_form.h"
#include "backoffice/config/store_message_option_pages.h"
#include "backoffice/language/main_services.h"
#include "bench_tables.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long item_count = argc > 1 ? std::atol(argv[1]) : 50'000L;

    char root_template[] = "/tmp/backoffice_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(SUITE_SCHEMA_DIR, root, {"PLU", "DEPT"}, clock)) return 1;
    {
        platform::data::Table plu;
        plu.SetDatabaseName(root);
        plu.SetTableName("PLU");
        plu.Open();
        for (long i = 0; i < item_count; ++i) {
            char code[24];
            std::snprintf(code, sizeof code, "I%07ld", i);
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            plu.FieldByName("COST").SetAsFloat(1.0 + (i % 997) / 10.0);
            plu.FieldByName("TAX_CODE").SetAsString(i % 2 ? "2" : "1");
            plu.FieldByName("ALT_COST").SetAsFloat(2.0 + (i % 89) / 10.0);
            plu.FieldByName("O_CASES").SetAsFloat(i % 3 == 0 ? 1 : 0);
            plu.FieldByName("O_UNITS").SetAsFloat(12);
            plu.FieldByName("FREIGHT").SetAsFloat(0.25);
            plu.Post();
        }
    }
    shared::SetupContext setup;
    setup.DataDir = root;
    shared::TStoreTag store("", "");
    store.writetax_rate(0, 1, 5.0f);
    store.writetax_rate(1, 1, 8.0f);
    store.writetax_rate(0, 0, 13.0f);
    platform::ui::ScriptedUi ui;
    bo::MainServices services(setup, clock, ui);
    services.SetStoreTag(&store);

    const auto start = std::chrono::steady_clock::now();
    const bo::RecalcOutcome done = services.RecalcActualCosts(bo::RecalcMode::FromTaxes, nullptr, 0);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!done.completed) {
        std::filesystem::remove_all(root);
        std::fprintf(stderr, "the recalculation stopped after %lld items\n",
                     static_cast<long long>(done.changed));
        return 1;
    }
    std::printf("RecalcActualCosts mode 2: %lld items, %.1f ms per 1,000 items\n",
                static_cast<long long>(done.changed), ms * 1000.0 / static_cast<double>(done.changed));

    // "Recalculate Costs" of the store form at the exchange rate 1.25, confirmed.
    setup.winprog = root;
    setup.current_directory = root;
    platform::ui::ScopedUi scoped(ui);
    bo::TStor_frm::SetCalledFromMenu(true);
    double cost_ms = 0;
    std::size_t errors = 0;
    {
        bo::TStor_frm form(setup, ui, clock, nullptr, nullptr, false);
        form.findChild<QLineEdit*>(QStringLiteral("EditGrp28E2"))->setText(QStringLiteral("1.25"));
        ui.expect_dialog([](QDialog&) { return platform::ui::ModalResult::OK; });
        const auto cost_start = std::chrono::steady_clock::now();
        form.MessagePages->Button1->click();
        cost_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cost_start).count();
        errors = ui.calls_of(platform::ui::CallKind::Error).size();
    }
    std::filesystem::remove_all(root);
    if (errors != 0) {
        std::fprintf(stderr, "Recalculate Costs stopped:\n%s\n", ui.transcript().c_str());
        return 1;
    }
    std::printf("Recalculate Costs: %ld items, %.1f ms per 1,000 items\n", item_count,
                cost_ms * 1000.0 / static_cast<double>(item_count));
    return 0;
}
