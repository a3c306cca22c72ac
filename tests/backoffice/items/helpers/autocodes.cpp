// Inserts items numbered from the PLU_CODE counter as another workstation does:
// autocodes <data dir> <count> takes <count> codes through the item window's counter step and
// appends one item per code to PLU.DBF, then prints "done".
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>

#include "backoffice/items/plu_quick_add.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "shared/tables/history_fields.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    // The record-lock wait may show its window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const int count = std::stoi(argv[2]);
        platform::data::Table vars;
        vars.SetDatabaseName(argv[1]);
        vars.SetTableName("SYSVARS");
        vars.SetIndexName("VARCODE");
        vars.Open();
        bo::TSysVars_Tablefields counters(&vars, &vars);
        platform::data::Table items;
        items.SetDatabaseName(argv[1]);
        items.SetTableName("PLU");
        items.Open();
        for (int n = 0; n < count; ++n) {
            const std::string code = bo::TakeAutoProductCode(counters, bo::kProductCodeCounter, nullptr);
            if (code.empty()) {
                std::fprintf(stderr, "no code at %d\n", n);
                return 1;
            }
            items.Append();
            items.FieldByName("CODE").SetAsString(code);
            items.FieldByName("DESC").SetAsString("Station item");
            items.Post();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
