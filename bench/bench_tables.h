// Benchmark set-up: tables built from the suite's layouts in a scratch data directory, and
// items to fill the item table with.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/layouts/tablesmith.h"

namespace bench {

// A new scratch folder /tmp/<prefix>_XXXXXX; empty (the failure printed) when none is made.
inline std::string MakeScratchRoot(const std::string& prefix) {
    std::string path = "/tmp/" + prefix + "_XXXXXX";
    if (mkdtemp(path.data()) == nullptr) {
        std::perror("mkdtemp");
        return {};
    }
    return path;
}

// Copies each table's layout from `schema_dir` into `root` and builds the table there. False
// (the failure printed) when one cannot be built.
inline bool BuildTablesFromLayouts(const std::string& schema_dir, const std::string& root,
                                   std::initializer_list<const char*> tables, platform::Clock& clock) {
    for (const char* table : tables) {
        const std::string def = std::string(table) + ".DEF";
        platform::fs::copy_file(schema_dir + "/" + def, root + "/" + def, true);
        shared::TablesmithOptions options;
        options.marker_directory = root;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, root, options);
        if (report.status != shared::BuildStatus::Built) {
            std::fprintf(stderr, "%s: %s\n", table, report.message.c_str());
            return false;
        }
    }
    return true;
}

// Appends `count` items to PLU.DBF in `root`: codes and descriptions "I0000000", "I0000001" ...
inline void AppendBenchItems(const std::string& root, long count) {
    platform::data::Table plu;
    plu.SetDatabaseName(root);
    plu.SetTableName("PLU");
    plu.Open();
    for (long i = 0; i < count; ++i) {
        char code[24];
        std::snprintf(code, sizeof code, "I%07ld", i);
        plu.Append();
        plu.FieldByName("CODE").SetAsString(code);
        plu.FieldByName("DESC").SetAsString(code);
        plu.Post();
    }
}

} // namespace bench
