// Creating a missing table before a form opens it: the table tool (tablesmith, in the
// program directory) builds <table>.DBF and its production index <table>.CDX from the
// layout <table>.DEF of the table's directory, while the interface stays live.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class Clock;
}
namespace platform::data {
class Table;
}
namespace platform::ui {
class UiService;
}

namespace bo {

// The tool's file name in the program directory (the platform's executable name).
inline constexpr std::string_view kTableToolName = "tablesmith";

// What the waits need: the clock the deadline runs on, the UI service for boxes and for
// pumping events, and the directory the tool runs in (its current directory, where it keeps
// TABLESMITH.TMP; empty: this process's current directory).
struct TableCreationContext {
    platform::Clock& clock;
    platform::ui::UiService& ui;
    std::string working_directory;
    int step_ms = 50; // pause between checks of a wait
};

// Builds a table from its layout when it is missing:
//  1. no layout <dir>\<table>.DEF: error box "File Doesn't Exist: <path>", stop;
//  2. no tool <tool dir>\tablesmith: the same box for the tool's path, stop;
//  3. <table>.DBF exists: stop (an existing table is never rebuilt);
//  4. delete <table>.CDX, start "tablesmith <table> <dir>" (an argument list, no shell)
//     without waiting for it;
//  5. wait, pumping events, until <table>.CDX exists or 30 minutes have passed on the clock;
//  6. while TABLESMITH.TMP exists in the working directory, keep pumping (999,999 rounds
//     at most). Neither wait's end is reported: the caller's open reports a missing table.
// Directories with or without a trailing backslash give the same paths.
void CreateTableFromDef(std::string_view table, std::string_view table_dir, std::string_view tool_dir,
                        TableCreationContext& context);

// Whether the caller may open the table now. Without repair: false only without a table;
// a missing table file is built first with CreateTableFromDef; then true.
//
// With repair (after an open failed): the table object is closed and the file opened
// exclusively by a probe:
//  - the file is missing: it is built with CreateTableFromDef; true;
//  - another program holds the file: error box "Table is Busy: <table name>"; false;
//  - the file is free but its production index is missing or unusable, and its layout and
//    the tool are there: the tool rebuilds the index ("tablesmith --reindex <table> <dir>",
//    waited for as in step 5); true;
//  - otherwise (free, index fine, or nothing to rebuild from): true, and a second failure
//    reaches the user as the open's own error.
bool CheckTableAvailable(platform::data::Table* table, bool repair, std::string_view tool_dir,
                         TableCreationContext& context);

// Opens the table when CheckTableAvailable allows it; an open that fails gets the repair test
// and one more try. Any failure leaves the table closed and is not reported. Whether the table
// is open afterwards.
bool TryOpenTable(platform::data::Table* table, std::string_view tool_dir, TableCreationContext& context);

} // namespace bo
