// The xbase tool's index commands (tags, reindex, the index part of check) over the
// production index and the auxiliary .CD0 of a table.
#include "platform/xbase/cdx_tool.h"

#include <ostream>

#include "platform/fs/files.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/errors.h"

namespace platform::xbase {
namespace {

struct OpenIndexes {
    std::unique_ptr<DbfTable> table;
    std::vector<std::shared_ptr<CdxIndex>> indexes;
    std::vector<std::string> problems;
};

std::vector<std::shared_ptr<CdxIndex>> open_all(DbfTable& table, std::vector<std::string>& problems) {
    std::vector<std::shared_ptr<CdxIndex>> indexes;
    const std::string production = production_index_path(table);
    if (table.has_production_index_flag() || platform::fs::file_exists(production)) {
        if (!platform::fs::file_exists(production)) {
            problems.push_back("the header of " + table.path() + " names a production index, but " +
                               production + " is missing");
        } else {
            try {
                indexes.push_back(CdxIndex::open(table, production));
            } catch (const platform::Error& e) {
                problems.push_back(e.what());
            }
        }
    }
    const std::string aux = auxiliary_index_path(table);
    if (platform::fs::file_exists(aux)) {
        try {
            indexes.push_back(CdxIndex::open(table, aux));
        } catch (const platform::Error& e) {
            problems.push_back(e.what());
        }
    }
    return indexes;
}

OpenIndexes open_indexes(const std::string& path, bool exclusive) {
    OpenIndexes o;
    OpenOptions options;
    options.share = exclusive ? ShareMode::Exclusive : ShareMode::Shared;
    options.read_only = !exclusive;
    o.table = DbfTable::open(path, options);
    o.indexes = open_all(*o.table, o.problems);
    return o;
}

} // namespace

int run_tags(const std::string& table_path, std::ostream& out, std::ostream& err) {
    OpenIndexes o = open_indexes(table_path, false);
    if (o.indexes.empty() && o.problems.empty()) out << o.table->path() << " has no index\n";
    for (const auto& index : o.indexes) {
        out << "Index " << index->path() << "\n";
        for (const auto& t : index->tags()) {
            out << "  " << t.name << "  key " << t.key_expression;
            if (!t.filter.empty()) out << "  for " << t.filter;
            out << "  (" << t.key_type << " " << t.key_length << (t.unique ? ", unique" : "")
                << (t.descending ? ", descending" : ", ascending") << ")\n";
            if (!t.problem.empty()) out << "    not usable: " << t.problem << "\n";
        }
    }
    for (const auto& p : o.problems)
        err << "xbase: " << p << "\n";
    return o.problems.empty() ? 0 : 1;
}

int run_reindex(const std::string& table_path, std::ostream& out, std::ostream& err) {
    OpenIndexes o = open_indexes(table_path, true);
    for (const auto& p : o.problems)
        err << "xbase: " << p << "\n"
            << "xbase: its tags cannot be read back; rebuild it from the table's layout (tablesmith)\n";
    for (const auto& index : o.indexes) {
        index->reindex();
        out << "reindexed " << index->path() << ": " << index->tags().size() << " tags, "
            << o.table->record_count() << " records\n";
    }
    if (o.indexes.empty() && o.problems.empty()) out << o.table->path() << " has no index\n";
    return o.problems.empty() ? 0 : 1;
}

void check_table_indexes(const std::string& table_path, std::vector<std::string>& faults, std::ostream& out) {
    OpenIndexes o;
    try {
        o = open_indexes(table_path, false);
    } catch (const platform::Error& e) {
        faults.push_back(std::string("indexes not checked: ") + e.what());
        return;
    }
    for (auto& p : o.problems)
        faults.push_back(p);
    for (const auto& index : o.indexes) {
        std::vector<std::string> found = index->check();
        if (found.empty())
            out << "ok: index " << index->path() << ": " << index->tags().size()
                << " tags hold the keys of every record, in order\n";
        faults.insert(faults.end(), found.begin(), found.end());
    }
}

} // namespace platform::xbase

namespace platform::xbase {

std::vector<std::string> attach_table_indexes(DbfTable& table) {
    std::vector<std::string> problems;
    for (auto& index : open_all(table, problems))
        table.attach_index(index);
    return problems;
}

} // namespace platform::xbase
