// Adds a day of transactions to a store's "salesdigest" and "PROFILE" tables through the
// register's record layer, as the store's posting does: add_day <terminal folder>
// <yyyy> <mm> <dd>. The sales: two sales in cash, a void, a return, a float in and a no sale;
// the department lines of the two sales in departments 1 and 2.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"

namespace {

int append(reg::BpLayer& layer, const char* table, const std::function<void(reg::RecordView&)>& fill) {
    const int h = layer.bp_open(table);
    if (h < 0) return -1;
    reg::BpRecord rec = layer.bp_alloc_record(h);
    layer.bp_clear_record(h, rec);
    reg::RecordView view = layer.view(h, rec);
    fill(view);
    const int rc = layer.bp_append(h, rec);
    layer.bp_close(h);
    return rc == 1 ? 0 : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: add_day <terminal folder> <yyyy> <mm> <dd>\n");
        return 2;
    }
    try {
        platform::SystemClock clock;
        platform::ui::ScriptedUi ui;
        reg::RegisterDataContext data(clock, ui, argv[1]);
        data.set_data_dir_mode(true, false);
        reg::RegisterSettings settings(data);
        settings.read_system_tag();
        reg::BpLayer layer(settings);
        const reg::PackedDate day =
            reg::pack_date(std::stoi(argv[2]) % 100, std::stoi(argv[3]), std::stoi(argv[4]));
        struct Sale {
            int type;
            double taxable, tax1, total, cash;
        };
        const Sale sales[] = {{0, 10, 0.5, 10.5, 10.5}, {0, 20, 1, 21, 21}, {1, -3, 0, -3, -3},
                              {26, -2, 0, -2, -2},      {8, 0, 0, 50, 0},   {15, 0, 0, 0, 0}};
        int failures = 0;
        for (const Sale& s : sales)
            failures += append(layer, "salesdigest", [&](reg::RecordView& v) {
                v.set_date("JDATE", day);
                v.set_number("TERMINAL#", 1);
                v.set_number("CLERK#", 1);
                v.set_number("CASHIER#", 1);
                v.set_number("TYPE", s.type);
                v.set_number("TAXABLE", s.taxable);
                v.set_number("TAX1", s.tax1);
                v.set_number("TOTAL", s.total);
                v.set_number("PAYAMOUNT", s.cash, 0);
            });
        struct Line {
            const char* dept;
            double qty, amount;
        };
        for (const Line& l : {Line{"1", 2, 10}, Line{"2", 1, 20}})
            failures += append(layer, "PROFILE", [&](reg::RecordView& v) {
                v.set_date("JDATE", day);
                v.set_text("DEPT", l.dept);
                v.set_number("CLERK#", 1);
                v.set_number("QTY", l.qty);
                v.set_number("AMOUNT", l.amount);
            });
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "add_day: %s\n", e.what());
        return 1;
    }
}
