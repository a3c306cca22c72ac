// The table tool's steps: building a table and its production index from a layout under
// temporary names, rebuilding an index, installing layouts, and the command line.
#include "shared/layouts/tablesmith.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "shared/layouts/layout_file.h"

// Files of one build, all in the table's directory:
//   <table>.DEF                the layout, read only
//   TS<pid>~<table>.DBF/.FPT/.CDX   the new table, its memo file (when a memo field needs one)
//                              and its index while they are written; removed on failure
//   <table>.DBF, .FPT, .CDX    the same files renamed into place, in that order
// and TABLESMITH.TMP in the marker directory (the tool's current directory) from the first
// step to the last, also when the build fails, so a caller waiting on it is never left hanging.
// The .DBF rename is the point of no return: a rename refused because another run put the
// table in place first leaves that table as it is and discards this run's files.

namespace shared {

namespace {

namespace fs = platform::fs;
namespace xb = platform::xbase;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool has_extension(std::string_view name, std::string_view ext) {
    return name.size() > ext.size() && upper(name.substr(name.size() - ext.size())) == upper(ext);
}

// "STORES", "stores.dbf" and "STORES.DEF" all name the table STORES.
std::string table_name(std::string_view given) {
    std::string name(given);
    if (has_extension(name, ".DBF") || has_extension(name, ".DEF")) name.resize(name.size() - 4);
    return name;
}

std::string in_dir(std::string_view directory, std::string_view name) {
    return fs::join(directory, name);
}

// TABLESMITH.TMP for the life of one run.
class Marker {
public:
    explicit Marker(const TablesmithOptions& options)
        : path_(
              in_dir(options.marker_directory.empty() ? "." : options.marker_directory, kTablesmithMarker)) {
        fs::File(path_, fs::OpenMode::OpenOrCreate); // throws FileError naming the file
    }
    ~Marker() { fs::remove_file(path_); }
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;

private:
    std::string path_;
};

void step(const TablesmithOptions& options, TablesmithStep s, std::string_view table) {
    if (options.on_step) options.on_step(s, table);
}

BuildReport failed(std::string table, std::string message) {
    return {std::move(table), BuildStatus::Failed, std::move(message)};
}

std::vector<xb::FieldSpec> field_specs(const Layout& layout) {
    std::vector<xb::FieldSpec> specs;
    for (const TableField& f : layout.table_fields)
        specs.push_back({f.name, f.type, f.width, f.decimals});
    return specs;
}

std::vector<xb::TagSpec> tag_specs(const Layout& layout) {
    std::vector<xb::TagSpec> specs;
    for (const LayoutTag& t : layout.tags)
        specs.push_back({t.index_name, t.expression, t.filter, t.unique, t.descending});
    return specs;
}

// The layout of a table, or the message why there is none.
LayoutResult layout_for(std::string_view table, std::string_view directory) {
    const std::string path = in_dir(directory, std::string(table) + ".DEF");
    if (!fs::file_exists(path)) return LayoutError{fs::resolve(path), 0, "the layout file does not exist"};
    return read_layout(fs::resolve(path));
}

const char* const kMemoExtensions[] = {".FPT", ".DBT"};

// Removes the temporary files of a build that did not finish.
void remove_temporaries(const std::string& base) {
    for (const char* ext : {".DBF", ".CDX", ".FPT", ".DBT"})
        if (fs::file_exists(base + ext)) fs::remove_file(base + ext);
}

// Puts `from` in place as `to` (resolved, so a stale file of another case is the one
// replaced): a stale file of that name, which belongs to no table, is removed first.
void replace_into(const std::string& from, const std::string& to) {
    const std::string target = fs::resolve(to);
    if (fs::file_exists(target)) fs::remove_file(target, fs::OnFailure::Throw);
    fs::rename_file(from, target, fs::OnFailure::Throw);
}

// The build of one table, the marker already in place.
BuildReport build_one(const std::string& table, std::string_view directory,
                      const TablesmithOptions& options) {
    if (table.empty() || table.find_first_of("/\\:") != std::string::npos)
        return failed(table, "'" + table + "' is not a table name");
    const std::string dbf = in_dir(directory, table + ".DBF");
    if (fs::file_exists(dbf))
        return {table, BuildStatus::Exists, fs::resolve(dbf) + " exists; it was left unchanged"};
    LayoutResult layout = layout_for(table, directory);
    if (!layout.ok()) return failed(table, layout.error().message() + "; no table was built");

    const std::string base = fs::resolve(in_dir(directory, "TS" + std::to_string(::getpid()) + "~" + table));
    remove_temporaries(base);
    try {
        {
            xb::CreateOptions create;
            create.exclusive = true;
            auto dbf_table =
                xb::DbfTable::create(base + ".DBF", field_specs(layout.layout()), create, options.clock);
            xb::create_production_index(*dbf_table, tag_specs(layout.layout()));
            dbf_table->flush();
        }
        step(options, TablesmithStep::FilesBuilt, table);
    } catch (const std::exception& e) {
        remove_temporaries(base);
        return failed(table, std::string("building ") + dbf + " from " + layout.layout().path +
                                 " failed: " + e.what());
    }

    const std::string final_dbf = fs::resolve(dbf);
    if (!fs::rename_file(base + ".DBF", final_dbf)) {
        remove_temporaries(base);
        if (fs::file_exists(final_dbf))
            return {table, BuildStatus::Exists,
                    final_dbf + " was built by another run meanwhile; it was left unchanged"};
        return failed(table,
                      "the new table could not be renamed to " + final_dbf + "; nothing was put in place");
    }
    try {
        for (const char* ext : kMemoExtensions)
            if (fs::file_exists(base + ext)) replace_into(base + ext, in_dir(directory, table + ext));
        step(options, TablesmithStep::TableInPlace, table);
        replace_into(base + ".CDX", in_dir(directory, table + ".CDX"));
        step(options, TablesmithStep::IndexInPlace, table);
    } catch (const std::exception& e) {
        remove_temporaries(base);
        return failed(table, final_dbf + " is in place but its files could not all follow: " + e.what());
    }
    return {table, BuildStatus::Built,
            "built " + final_dbf + " and its index " + fs::resolve(in_dir(directory, table + ".CDX")) +
                " from " + layout.layout().path};
}

// Runs `work` with the marker in place; a marker that cannot be made fails the run.
template <typename Work>
BuildReport with_marker(const std::string& table, const TablesmithOptions& options, Work work) {
    std::unique_ptr<Marker> marker;
    try {
        marker = std::make_unique<Marker>(options);
    } catch (const std::exception& e) {
        return failed(table, std::string("the marker ") + std::string(kTablesmithMarker) +
                                 " could not be created: " + e.what());
    }
    step(options, TablesmithStep::MarkerCreated, table);
    return work();
}

} // namespace

BuildReport build_table(std::string_view table, std::string_view directory,
                        const TablesmithOptions& options) {
    const std::string name = table_name(table);
    return with_marker(name, options, [&] { return build_one(name, directory, options); });
}

std::vector<BuildReport> build_all(std::string_view directory, const TablesmithOptions& options) {
    std::vector<BuildReport> reports;
    if (!fs::directory_exists(directory)) {
        reports.push_back(failed("", "the directory " + std::string(directory) + " does not exist"));
        return reports;
    }
    std::vector<std::string> tables;
    for (const std::string& name : fs::list_directory(directory))
        if (has_extension(name, ".DEF")) tables.push_back(name.substr(0, name.size() - 4));
    BuildReport run = with_marker("", options, [&] {
        for (const std::string& table : tables)
            reports.push_back(build_one(table, directory, options));
        return BuildReport{"", BuildStatus::Built, ""};
    });
    if (run.status == BuildStatus::Failed) reports.push_back(run);
    return reports;
}

BuildReport reindex_table(std::string_view table_arg, std::string_view directory,
                          const TablesmithOptions& options) {
    const std::string table = table_name(table_arg);
    return with_marker(table, options, [&]() -> BuildReport {
        const std::string dbf = in_dir(directory, table + ".DBF");
        if (!fs::file_exists(dbf))
            return failed(table, fs::resolve(dbf) + " does not exist; build it instead of reindexing it");
        LayoutResult layout = layout_for(table, directory);
        if (!layout.ok()) return failed(table, layout.error().message() + "; the index was not rebuilt");
        const std::string temporary =
            fs::resolve(in_dir(directory, "TS" + std::to_string(::getpid()) + "~" + table + ".CDX"));
        std::string index_path;
        try {
            xb::OpenOptions open;
            open.share = xb::ShareMode::Exclusive;
            open.clock = options.clock;
            auto dbf_table = xb::DbfTable::open(dbf, open);
            index_path = xb::production_index_path(*dbf_table);
            if (fs::file_exists(temporary)) fs::remove_file(temporary, fs::OnFailure::Throw);
            xb::CdxIndex::create(*dbf_table, temporary, tag_specs(layout.layout()));
            step(options, TablesmithStep::FilesBuilt, table);
            replace_into(temporary, index_path);
            dbf_table->set_production_index_flag(true);
            step(options, TablesmithStep::IndexInPlace, table);
        } catch (const std::exception& e) {
            if (fs::file_exists(temporary)) fs::remove_file(temporary);
            return failed(table, "rebuilding the index of " + fs::resolve(dbf) + " failed: " + e.what());
        }
        return {table, BuildStatus::Built,
                "rebuilt the index " + index_path + " from " + layout.layout().path};
    });
}

InstallReport install_layouts(std::string_view schema_directory, std::string_view directory) {
    InstallReport report;
    std::vector<std::string> layouts;
    for (const std::string& name : fs::list_directory(schema_directory))
        if (has_extension(name, ".DEF")) layouts.push_back(name);
    if (layouts.empty()) {
        report.message = "no layout files (*.DEF) in " + std::string(schema_directory);
        return report;
    }
    try {
        fs::make_directory(directory, fs::OnFailure::Throw);
        for (const std::string& name : layouts) {
            fs::copy_file(in_dir(schema_directory, name), in_dir(directory, name), true,
                          fs::OnFailure::Throw);
            report.copied.push_back(name);
        }
    } catch (const std::exception& e) {
        report.message = "installing the layouts of " + std::string(schema_directory) + " in " +
                         std::string(directory) + " failed after " + std::to_string(report.copied.size()) +
                         " files: " + e.what();
        return report;
    }
    report.ok = true;
    report.message = "copied " + std::to_string(report.copied.size()) + " layouts from " +
                     std::string(schema_directory) + " to " + std::string(directory);
    return report;
}

namespace {

const char kUsage[] = "usage: tablesmith [--schema <dir>] <table> <directory>\n"
                      "       tablesmith [--schema <dir>] --all <directory>\n"
                      "       tablesmith [--schema <dir>] --reindex <table> <directory>\n"
                      "       tablesmith [--schema <dir>] --install <directory>\n";

int report(const BuildReport& r, std::ostream& out, std::ostream& err) {
    const std::string who = r.table.empty() ? "" : r.table + ": ";
    if (r.status == BuildStatus::Failed) {
        err << "tablesmith: " << who << r.message << "\n";
        return 1;
    }
    out << who << r.message << "\n";
    return 0;
}

} // namespace

int run_tablesmith(const std::vector<std::string>& args_in, std::ostream& out, std::ostream& err,
                   TablesmithOptions options) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < args_in.size(); ++i) {
        if (args_in[i] == "--schema") {
            if (i + 1 >= args_in.size()) {
                err << "tablesmith: --schema needs a directory\n" << kUsage;
                return 2;
            }
            options.schema_directory = args_in[++i];
        } else {
            args.push_back(args_in[i]);
        }
    }
    auto usage = [&](const std::string& fault) {
        err << "tablesmith: " << fault << "\n" << kUsage;
        return 2;
    };
    if (args.empty()) return usage("nothing to do");
    const std::string& command = args[0];
    if (command == "--all") {
        if (args.size() != 2) return usage("--all takes one directory");
        int code = 0;
        int built = 0;
        for (const BuildReport& r : build_all(args[1], options)) {
            code = std::max(code, report(r, out, err));
            built += r.status == BuildStatus::Built;
        }
        out << built << " tables built in " << args[1] << "\n";
        return code;
    }
    if (command == "--reindex") {
        if (args.size() != 3) return usage("--reindex takes a table and a directory");
        return report(reindex_table(args[1], args[2], options), out, err);
    }
    if (command == "--install") {
        if (args.size() != 2) return usage("--install takes one directory");
        if (options.schema_directory.empty())
            return usage("no schema directory is known; give --schema <dir>");
        InstallReport r = install_layouts(options.schema_directory, args[1]);
        (r.ok ? out : err) << (r.ok ? "" : "tablesmith: ") << r.message << "\n";
        return r.ok ? 0 : 1;
    }
    if (command.rfind("--", 0) == 0) return usage("unknown option " + command);
    if (args.size() != 2) return usage("give a table and its directory");
    return report(build_table(args[0], args[1], options), out, err);
}

} // namespace shared
