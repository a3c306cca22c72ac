// Benchmark of the style window's Analysis grid: a style of 20 x 25 items (20 colours down,
// 25 sizes across) in a PLU.DBF of 100,000 items, then BuildMatrixGrid (which fills the cells
// by FillGridItemCodes) for that style, offscreen. Prints the milliseconds per build, and per
// refill alone. Optional argument: the number of items (default 100,000).
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backoffice/groups/style_maintenance_form.h"
#include "bench_tables.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/text_dataset.h"

namespace {

// Pads to at least two digits, which both the component codes and the grid's field names need:
// numbered("C", 3) is "C03" and numbered("COMPCODE", 1) is "COMPCODE01". The 16 byte buffer holds
// the longest text made here, ten characters and the terminator.
std::string numbered(const char* prefix, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%02d", prefix, n);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform that the caller has already chosen. It must run before
    // the QApplication is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long item_count = argc > 1 ? std::atol(argv[1]) : 100'000L;
    // The fill loops, the item codes and the final check all derive from these two numbers;
    // together they make 500 cells.
    constexpr int kColours = 20, kSizes = 25;

    // A writable array is needed, because mkdtemp replaces the six X characters in place with the
    // name of the directory it made.
    char root_template[] = "/tmp/style_matrix_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(SUITE_SCHEMA_DIR, root,
                                       {"STYLE", "MATRIX", "MATRIX2", "PLU", "PLUSTORE", "PLUZONE", "SYSVARS",
                                        "TERMHIST", "SIZE", "COLOUR", "WIDTH", "STORES", "TERRITRY", "DEPT",
                                        "SUBDEPT", "CATEGORY", "FAMILY", "VENDOR"},
                                       clock))
        return 1;
    {
        // The tables of this block are destroyed at its end, before the window works on the same
        // directory.
        platform::data::Table matrix;
        matrix.SetDatabaseName(root);
        matrix.SetTableName("MATRIX");
        matrix.Open();
        matrix.Append();
        matrix.FieldByName("CODE").SetAsString("BIG");
        matrix.FieldByName("DESC").SetAsString("Big matrix");
        // Both lengths are 3, the length of the codes written below, such as C00 and S24. A change
        // to the prefixes or to the padding in numbered has to be followed here.
        matrix.FieldByName("XCOMPLEN").SetAsInteger(3);
        matrix.FieldByName("YCOMPLEN").SetAsInteger(3);
        matrix.FieldByName("Z3COMPDESC").SetAsString("CS0");
        matrix.Post();
        platform::data::Table axes;
        axes.SetDatabaseName(root);
        axes.SetTableName("MATRIX2");
        axes.Open();
        for (int x = 0; x < kColours; ++x) {
            axes.Append();
            axes.FieldByName("CODE").SetAsString("BIG");
            // The number gives both the axis and the position on it: colours take 100 to 119 and
            // sizes 200 to 224, so the two ranges stay apart in the one table.
            axes.FieldByName("BASETYPE").SetAsInteger(100 + x);
            axes.FieldByName("COMPCODE").SetAsString(numbered("C", x));
            axes.Post();
        }
        for (int y = 0; y < kSizes; ++y) {
            axes.Append();
            axes.FieldByName("CODE").SetAsString("BIG");
            axes.FieldByName("BASETYPE").SetAsInteger(200 + y);
            axes.FieldByName("COMPCODE").SetAsString(numbered("S", y));
            axes.Post();
        }
        platform::data::Table style;
        style.SetDatabaseName(root);
        style.SetTableName("STYLE");
        style.Open();
        // Both styles use the same matrix, but the item loop gives items only to BENCH; OTHER
        // stays without any.
        for (const char* code : {"BENCH", "OTHER"}) {
            style.Append();
            style.FieldByName("CODE").SetAsString(code);
            style.FieldByName("DESC").SetAsString(code);
            style.FieldByName("MATRX_CODE").SetAsString("BIG");
            style.Post();
        }
        platform::data::Table plu;
        plu.SetDatabaseName(root);
        plu.SetTableName("PLU");
        plu.Open();
        for (long i = 0; i < item_count; ++i) {
            char code[24];
            // Seven digits with leading zeros make the text order of the codes equal to the order
            // in which they are appended.
            std::snprintf(code, sizeof code, "I%07ld", i);
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            // The bench style's 500 items first, then items of other styles and of none.
            if (i < kColours * kSizes) {
                plu.FieldByName("STYLE_").SetAsString("BENCH");
                // Quotient and remainder by 25 visit each colour and size pair once: item 26 is
                // C01 with S01, and item 499 is C19 with S24.
                plu.FieldByName("COMPCODE01").SetAsString(numbered("C", static_cast<int>(i / kSizes)));
                plu.FieldByName("COMPCODE00").SetAsString(numbered("S", static_cast<int>(i % kSizes)));
            } else if (i % 3 == 0) {
                // Each third item goes to one of up to 997 other styles and the rest get no style,
                // so the 500 wanted items lie among many that do not belong. Item 501 gets Z501;
                // item 999 wraps to Z2.
                plu.FieldByName("STYLE_").SetAsString("Z" + std::to_string(i % 997));
            }
            plu.Post();
        }
    }
    shared::SetupContext setup;
    setup.DataDir = root;
    setup.winprog = root;
    setup.Lang_Ext = "ENG";
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    double build_total = 0, fill_total = 0;
    constexpr int kCalls = 5;
    int filled = 0;
    {
        bo::TFrmSTYLEman::SetCalledFromMenu(true);
        bo::TFrmSTYLEman window(bo::MaintenanceEnv{&setup, &clock, &ui});
        window.Show();
        // After SetKey, assigning the field sets the search value and does not edit the record.
        // GotoKey then moves to the exact match, which makes BENCH the current style for the
        // builds below; if it is not found, there is nothing to measure.
        window.Table1->SetKey();
        window.Table1->FieldByName("CODE").SetAsString("BENCH");
        if (!window.Table1->GotoKey()) return 1;
        for (int call = 0; call < kCalls; ++call) {
            auto start = std::chrono::steady_clock::now();
            window.BuildMatrixGrid();
            build_total +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            start = std::chrono::steady_clock::now();
            // The build above already includes one such fill. Timing it again by itself lets the
            // reader subtract it and see what the rest of the build costs.
            window.FillGridItemCodes();
            fill_total +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        // Counts the cells left by the last refill, outside the timed part. Each non-empty code
        // adds 1, so a complete grid gives 20 rows of 25, or 500.
        platform::data::DataSet& grid = *window.TextDataSet1;
        for (grid.First(); !grid.Eof(); grid.Next())
            for (int n = 1; n <= bo::kStyleGridCells; ++n)
                filled += !grid.FieldByName(numbered("COMPCODE", n)).AsString().empty();
        window.close();
    }
    std::printf(
        "BuildMatrixGrid for a %d x %d style in %ld items: %.1f ms per build; FillGridItemCodes %.1f ms per "
        "fill; %d cells filled\n",
        kColours, kSizes, item_count, build_total / kCalls, fill_total / kCalls, filled);
    std::filesystem::remove_all(root);
    // The exit status also checks the result: anything but 500 filled cells is a failure, however
    // fast the build was. An argument below 500 writes fewer items than there are cells.
    return filled == kColours * kSizes ? 0 : 1;
}
