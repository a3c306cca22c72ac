// The index commands of the xbase tool: list a table's tags, rebuild its indexes, and check
// every key of every tag against its record.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace platform::xbase {

class DbfTable;

// tags <table>: the tags of the production index (and the auxiliary .CD0) with their
// expressions. 0, or 1 with a message on `err` when an index cannot be read.
int run_tags(const std::string& table_path, std::ostream& out, std::ostream& err);

// reindex <table>: rebuilds every tag of the production index (and the .CD0) from the
// table, which it opens exclusively. 0, or 1 with a message naming the file and the fault.
int run_reindex(const std::string& table_path, std::ostream& out, std::ostream& err);

// Opens the table's production index (also when only the file is there, without the header
// flag) and its .CD0, and attaches them so that the table's writes, pack and zap keep them
// in step. Answers the problems (empty when every index that exists could be opened).
std::vector<std::string> attach_table_indexes(DbfTable& table);

// For check <table>: verifies the table's indexes (every tag holds exactly the keys of the
// records its filter admits, in order); faults go to `faults`, what was verified to `out`.
void check_table_indexes(const std::string& table_path, std::vector<std::string>& faults, std::ostream& out);

} // namespace platform::xbase
