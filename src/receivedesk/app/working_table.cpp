/*
 * Gives each running copy of the program its own working table on disk and describes that table's
 * fields. Claim goes through the numbered file names, clears away a table whose owner has ended,
 * creates a fresh one and holds a byte lock on it. That lock is the only sign that a name is in
 * use, so it has to stay open as long as the table is used. Release gives the name back, with or
 * without its files.
 */
#include "receivedesk/app/working_table.h"

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/sys_text.h"

namespace receivedesk {

namespace xb = platform::xbase;
namespace fs = platform::fs;

namespace {

// All numeric fields get this width and these decimals; the size of 0 in their field rows is not
// used.
constexpr int kNumberWidth = 16;
constexpr int kNumberDecimals = 4;

std::string index_file_of(const std::string& table_path) {
    std::string path = table_path;
    const std::size_t slash = path.find_last_of("\\/");
    const std::size_t dot = path.find_last_of('.');
    // Only a dot after the last slash starts an extension. For C:\data.v2\PWR0007 the dot belongs
    // to the directory, so nothing is cut and the result is C:\data.v2\PWR0007.CDX.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    return path + ".CDX";
}

void remove_table_files(const std::string& path) {
    // Table and index go together, so that no index is left behind to be taken for that of a later
    // table.
    fs::remove_file(path, fs::OnFailure::Report);
    fs::remove_file(index_file_of(path), fs::OnFailure::Report);
}

// Creates the table exclusively (nothing when the file exists: false) and its tags.
bool create_table(const std::string& path) {
    std::vector<xb::FieldSpec> columns;
    for (const WorkingField& f : WorkingTableFields())
        columns.push_back(
            {f.name, f.type, f.type == 'N' ? kNumberWidth : f.size, f.type == 'N' ? kNumberDecimals : 0});
    std::unique_ptr<xb::DbfTable> table;
    try {
        table = xb::DbfTable::create(path, columns);
    } catch (const platform::FileError&) {
        // A failed creation with the file now present means another start won the name, which is
        // no error. With no file there, the cause is something else, such as the directory, and
        // goes to the caller.
        if (fs::file_exists(path)) return false; // another copy made it first
        throw;
    }
    return true;
}

// Builds the tags on the new, empty table. A failure is swallowed because the table can be used
// without them.
void create_tags(const std::string& path) {
    try {
        auto table = xb::DbfTable::open(path);
        // An index file left under this name would describe an older table, so it goes before the
        // new one is created.
        fs::remove_file(index_file_of(path), fs::OnFailure::Report);
        xb::create_production_index(
            *table, {{"IDNUM", "IDNUM + STYLE_ + CODE + ESN", ""}, {"ITEMCODE", "IDNUM + CODE", ""}});
    } catch (const platform::Error&) {
        // the grid then shows the lines in natural order
    }
}

} // namespace

// The one description of the table: create_table takes name, type and size from it,
// LabelWorkingFields the caption and display width. An empty caption or a width of 0 leaves the
// field's own setting.
const std::vector<WorkingField>& WorkingTableFields() {
    static const std::vector<WorkingField> fields{
        {"IDNUM", 'C', 9, "", 0},
        {"CODE", 'C', 16, "Product Code", 0},
        {"XFER_QTY", 'N', 0, "", 0},
        {"RECEIVED", 'N', 0, "", 0},
        {"UNP_RCPT", 'N', 0, "", 0},
        {"STYLE_", 'C', 12, "Style#", 0},
        {"ESN", 'C', 20, "", 0},
        {"UNIT_COST", 'N', 0, "Unit Cost", 0},
        {"BOTTLE_DEP", 'N', 0, "", 0},
        {"TAX_CODE", 'C', 2, "", 0},
        {"COSTCHANGE", 'L', 1, "", 0},
        {"REC_COST", 'N', 0, "", 0},
        {"DESC", 'C', 30, "Description", 0},
        {"ALT_CODE", 'C', 16, "", 0},
        {"Dept", 'C', 4, "Department", 35},
        {"Vendor", 'C', 10, "", 35},
        {"SIZE", 'C', 10, "Size", 5},
        {"Colour", 'C', 10, "", 6},
        {"unit_price", 'N', 0, "Price", 0},
        {"tot_price", 'N', 0, "Total Price", 0},
        {"tot_cost", 'N', 0, "Total Cost", 0},
        {"DISC_PERC", 'N', 0, "Disc%", 0},
        {"ActualCost", 'N', 0, "Actual Cost", 0},
        {"PriceChang", 'N', 0, "", 0},
        {"Price", 'N', 0, "", 0},
        {"POSTED_", 'L', 1, "Posted", 0},
        {"APPROVE", 'L', 1, "Approve", 0},
        {"ORDERNUM", 'C', 6, "Order #", 0},
        {"QTYSHIP", 'N', 0, "", 0},
        {"REASON", 'C', 60, "", 0},
        {"SHIP_QTY", 'N', 0, "", 0},
        {"WH_RCPTQTY", 'N', 0, "", 0},
        {"WH_XFERQTY", 'N', 0, "", 0},
        {"CUSTCODE", 'C', 15, "", 0},
    };
    return fields;
}

std::string WorkingTableFileName(const std::string& directory, int number) {
    // The number is filled to four digits: directory C:\work and number 7 give
    // C:\work\PWR0007.DBF.
    return platform::format_bo(
        "%s%s%.04d.DBF", {shared::SysAddBackSlash(directory), std::string("PWR"), std::int64_t{number}});
}

void AddWorkingCalculatedFields(platform::data::DataSet& table) {
    table.AddCalculatedField(
        {kWorkingCalculatedField, platform::data::FieldType::String, kWorkingCalculatedSize});
}

void LabelWorkingFields(platform::data::DataSet& table) {
    for (const WorkingField& f : WorkingTableFields()) {
        platform::data::Field* field = table.FindField(f.name);
        // A listed field that the table does not have is passed over, so a table with fewer fields
        // can be labelled too.
        if (!field) continue;
        if (*f.caption) field->SetDisplayLabel(f.caption);
        if (f.display_width > 0) field->SetDisplayWidth(f.display_width);
    }
}

WorkingTableClaim::WorkingTableClaim(std::string path, int number, fs::File lock)
    : path_(std::move(path)), number_(number), lock_(std::move(lock)) {}

// Deletes no files. A table left behind this way loses its lock with the object, and a later Claim
// removes it.
WorkingTableClaim::~WorkingTableClaim() = default;

// Tries the numbers from 0 up to names - 1 and returns the first it can lock. Within the rounds,
// break gives the name up and goes on to the next number, while continue looks at the same name
// again.
std::unique_ptr<WorkingTableClaim> WorkingTableClaim::Claim(const std::string& directory, int names) {
    for (int number = 0; number < names; ++number) {
        const std::string path = WorkingTableFileName(directory, number);
        // A few rounds for a name that another starting copy takes or frees meanwhile.
        for (int round = 0; round < 3; ++round) {
            if (fs::file_exists(path)) {
                fs::File probe;
                try {
                    probe.open(path, fs::OpenMode::ReadWrite);
                } catch (const platform::FileError&) {
                    break; // not ours to use
                }
                // Getting the lock shows that no running copy holds the table. The probe stays
                // open and locked while the files are removed, so another start testing this name
                // meanwhile is turned away.
                if (!probe.try_lock(kWorkingTableClaimOffset, 1)) break; // a running copy's
                remove_table_files(path);                                // left by a copy that ended
            }
            // Another start made the file first; the next round tests whether that copy has locked
            // it.
            if (!create_table(path)) continue;
            fs::File lock;
            try {
                lock.open(path, fs::OpenMode::ReadWrite);
            } catch (const platform::FileError&) {
                continue; // taken away at once by another start
            }
            // Another start may have found the fresh file before the lock and replaced it.
            if (!lock.try_lock(kWorkingTableClaimOffset, 1) || !lock.still_named()) break;
            // Only after the lock is held, because create_tags deletes the index file of this
            // name, which could otherwise be another copy's.
            create_tags(path);
            return std::unique_ptr<WorkingTableClaim>(new WorkingTableClaim(path, number, std::move(lock)));
        }
    }
    // Reached only when no number could be claimed; the message names the first and last file
    // tried.
    throw platform::Error("Every working table name from " + WorkingTableFileName(directory, 0) + " to " +
                          WorkingTableFileName(directory, names - 1) +
                          " is in use by another running copy of the program; close one and start again.");
}

void WorkingTableClaim::Release(bool delete_files) {
    // The files are deleted while the lock is still held, so they cannot be another copy's. After
    // the lock is closed a second call deletes nothing, even if the name has a new owner by then.
    if (delete_files && lock_.is_open()) remove_table_files(path_);
    lock_.close();
}

} // namespace receivedesk
