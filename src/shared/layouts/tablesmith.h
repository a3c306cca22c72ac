// The table tool: builds a table (.DBF) and its production index (.CDX) from its layout
// (.DEF), rebuilds a lost index, and installs the suite's layouts in a data directory.
// The command line of tools/tablesmith is run_tablesmith; each step is callable here too.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Clock;
}

namespace shared {

// The marker a waiting caller watches while the tool works (ARCHITECTURE.md: table creation).
inline constexpr std::string_view kTablesmithMarker = "TABLESMITH.TMP";

// Points of a build or rebuild, in order, for callers that follow progress (and tests that
// look at the files at each point).
enum class TablesmithStep {
    MarkerCreated, // TABLESMITH.TMP exists; nothing else has been written yet
    FilesBuilt,    // the new files are complete under their temporary names
    TableInPlace,  // <table>.DBF (and its memo file) renamed into place
    IndexInPlace,  // <table>.CDX renamed into place; the marker is deleted next
};

struct TablesmithOptions {
    // Where the layouts for --install come from (tools/tablesmith: --schema, then the
    // environment variable TABLESMITH_SCHEMA, then the source tree's schema/).
    std::string schema_directory;
    // Where TABLESMITH.TMP is kept: the current directory of the tool, as its callers expect.
    std::string marker_directory = ".";
    // Dates the new tables' headers; the system clock when null.
    platform::Clock* clock = nullptr;
    std::function<void(TablesmithStep, std::string_view table)> on_step;
};

enum class BuildStatus {
    Built,  // the table and its index were written
    Exists, // the table was there already and was not touched (build only)
    Failed, // nothing was put in place; `message` says why
};

struct BuildReport {
    std::string table;
    BuildStatus status = BuildStatus::Failed;
    std::string message; // what was done or what went wrong, naming the files
};

// Builds <directory>/<table>.DBF and <table>.CDX from <directory>/<table>.DEF (each name
// found without regard to case). An existing table is never touched; a layout that does not
// parse builds nothing. The marker exists from the first step to the last; the files are
// written under temporary names and renamed into place, the .DBF before the .CDX.
BuildReport build_table(std::string_view table, std::string_view directory, const TablesmithOptions& options);

// Builds every missing table whose layout (*.DEF in any case) is in the directory; one
// report per layout, in name order.
std::vector<BuildReport> build_all(std::string_view directory, const TablesmithOptions& options);

// Rebuilds the production index of an existing table from its layout's tags: the table is
// opened exclusively, the new index is written under a temporary name, then replaces
// <table>.CDX, and the table's header is marked as having its production index.
BuildReport reindex_table(std::string_view table, std::string_view directory,
                          const TablesmithOptions& options);

struct InstallReport {
    bool ok = false;
    std::vector<std::string> copied; // names of the layouts copied
    std::string message;
};

// Copies every layout of the schema directory into the data directory (created when
// missing), replacing the layout of the same name in any case.
InstallReport install_layouts(std::string_view schema_directory, std::string_view directory);

// The command line:
//   tablesmith [--schema <dir>] <table> <directory>
//   tablesmith [--schema <dir>] --all <directory>
//   tablesmith [--schema <dir>] --reindex <table> <directory>
//   tablesmith [--schema <dir>] --install <directory>
// What was done goes to `out`, faults to `err`. Answers the exit code: 0 done (an existing
// table left alone included), 1 a table or the install failed, 2 a bad command line.
int run_tablesmith(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   TablesmithOptions options);

} // namespace shared
