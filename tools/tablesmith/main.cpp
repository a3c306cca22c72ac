// tablesmith: builds a table and its production index from its layout, rebuilds an index,
// or installs the suite's layouts in a data directory (see src/shared/layouts/tablesmith.h).
// The layouts that --install copies come from, in this order: the option --schema <dir>, the
// environment variable TABLESMITH_SCHEMA, the source tree's schema/ compiled in at build time.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "shared/layouts/tablesmith.h"

int main(int argc, char** argv) {
    shared::TablesmithOptions options;
    const char* from_env = std::getenv("TABLESMITH_SCHEMA");
    options.schema_directory = from_env && *from_env ? from_env : SUITE_SCHEMA_DIR;
    std::vector<std::string> args(argv + 1, argv + argc);
    return shared::run_tablesmith(args, std::cout, std::cerr, options);
}
