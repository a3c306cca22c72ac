// The xBase inspector's commands (info, dump, check, pack) as one function, so
// the command-line tool tools/xbase is a thin wrapper and tests run the
// commands in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace platform::xbase {

// Runs one command; `args` are the command-line words after the program name:
//   info <table>          header and field descriptors
//   dump <table> [--csv]  every record, with its deleted mark, as aligned text or CSV
//   check <table>         header, record count against the file size, record flags and
//                         memo pointers (the tool's report goes to `out`); whole records
//                         after the counted ones, left by an interrupted append, are
//                         reported as a note, not a fault
//   pack <table>          removes deleted records (needs the table exclusively);
//                         refused, naming each, when live records' memos cannot be read
//   tags <table>          the tags of the table's indexes with their expressions
//   reindex <table>       rebuilds every tag from the table (needs it exclusively);
//                         check also verifies every key of every tag
// Returns 0 on success, 1 when the table cannot be read, `check` found faults or a pack
// was refused (with a message on `err` naming the file and the fault), 2 for a usage error.
int run_xbase_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace platform::xbase
