// The day-close spill and the local merge (see day_close_handover.h).
#include "register/sync/day_close_handover.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/day_close.h"
#include "register/core/key_data.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sync/sync_engine.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

namespace fs = platform::fs;

using Records = std::vector<std::vector<std::uint8_t>>;

// Header bytes that the posting pass changes: uploaded, inv_upd and the customer-update byte.
constexpr std::size_t kPostingFlagOffsets[] = {317, 332, 333};
// Also one of the offsets same_sale blanks, so a sale still matches its earlier copy after being
// uploaded.
constexpr std::size_t kUploadedOffset = 317;

// A record too short to hold the flag counts as not uploaded, so the spill keeps it rather than
// dropping it.
bool uploaded(const std::vector<std::uint8_t>& record) {
    return record.size() > kUploadedOffset && record[kUploadedOffset] != 0;
}

// The same sale: the same bytes but for the posting flags.
bool same_sale(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Records of different length are never the same sale. Equal lengths also let the bound test
    // on left below cover right.
    if (a.size() != b.size()) return false;
    std::vector<std::uint8_t> left = a;
    std::vector<std::uint8_t> right = b;
    // Blanks the flags in both copies, so an unsent sale carried in SALESTMP.DAT still matches its
    // SALES.DAT record once the posting pass has marked that one.
    for (const std::size_t at : kPostingFlagOffsets)
        if (at < left.size()) left[at] = right[at] = 0;
    return left == right;
}

// Every record of a record file, in order; false when it cannot be opened.
bool read_records(RecordFiles& files, const std::string& path, Records& out) {
    const int slot = files.recfile_open(path, 0, true, false, false);
    if (slot < 0) return false;
    std::vector<std::uint8_t> record;
    for (int read = files.recfile_first(slot, record); read == 1; read = files.recfile_next(slot, record)) {
        // Only the stored record: its header and the lines its count names.
        if (record.size() >= shared::kSaleHeaderSize) {
            // Signed 16-bit line count, low byte first. Bytes 03 00 give 3, so header plus three
            // lines are kept; FF FF gives -1, which counts as no lines.
            const std::int16_t count = static_cast<std::int16_t>(record[357] | (record[358] << 8));
            const std::size_t size = shared::kSaleHeaderSize +
                                     shared::kSaleLineSize * static_cast<std::size_t>(count < 0 ? 0 : count);
            // Cuts off what follows the last counted line, so that same_sale compares stored bytes
            // only. A count that asks for more than was read leaves the record at its full length.
            if (size <= record.size()) record.resize(size);
        }
        out.push_back(record);
    }
    files.recfile_close(slot);
    return true;
}

// Opens the local SALES.DAT into the engine's slot (the main form's routine).
void open_local_sales(SyncEngine& engine) {
    RegisterContext& context = engine.context();
    // -1 stands for no open sales file, the same value SpillAfterDayClose sets after closing.
    int slot = -1;
    SalesFileForm form{.files = context.recordFiles(),
                       .settings = context.settings(),
                       .backup_posnum_text = {},
                       .backup_posnum = 0,
                       .log = [&context](std::string_view text) { context.LogDiagnostic(text); },
                       .report_file_error = {},
                       .browse_position = context.BrowsePosition,
                       .sales_slot = slot};
    OpenSalesFile(form);
    engine.SetSalesSlot(slot);
}

// Rewrites SALES.DAT from SALESTMP.DAT (and a SALES.DAT made since). False when it stopped.
bool spill_sales(SyncEngine& engine) {
    RegisterContext& context = engine.context();
    RecordFiles& files = context.recordFiles();
    const std::string sales = sales_file_path(context.settings());
    const std::string spill = context.data().local_file(kSalesSpillFileName);
    const std::string rebuild = context.data().local_file(kSalesRebuildFileName);
    // Without a path for SALES.DAT the spill stops before it has touched any file.
    if (sales.empty()) return false;

    // An existing SALESTMP.DAT comes from a stopped spill and may hold the only copy of unsent
    // sales, so SALES.DAT is not renamed over it. When neither file exists, the steps below build
    // a SALES.DAT without records.
    if (!fs::file_exists(spill) && fs::file_exists(sales) && !fs::rename_file(sales, spill)) {
        context.LogDiagnostic("day close: SALES.DAT could not be renamed " +
                              std::string(kSalesSpillFileName));
        return false;
    }
    Records kept;
    if (fs::file_exists(spill)) {
        Records previous;
        if (!read_records(files, spill, previous)) {
            context.LogDiagnostic("day close: " + std::string(kSalesSpillFileName) + " could not be opened");
            return false;
        }
        for (auto& record : previous)
            if (!uploaded(record)) kept.push_back(std::move(record));
    }
    // After a rename just now there is no SALES.DAT here. One exists only beside a SALESTMP.DAT
    // that was already there, and both must then be merged.
    if (fs::file_exists(sales)) {
        Records current;
        if (!read_records(files, sales, current)) {
            context.LogDiagnostic("day close: SALES.DAT could not be opened");
            return false;
        }
        // Entries of kept below this index come from SALESTMP.DAT. Records of SALES.DAT are
        // compared with those alone, not with one another.
        const std::size_t carried = kept.size();
        std::vector<bool> dropped(carried, false);
        for (auto& record : current) {
            std::size_t match = 0;
            while (match < carried && !same_sale(kept[match], record))
                ++match;
            // Example: SALESTMP.DAT gave A and B, and SALES.DAT holds A, now uploaded, and a new
            // unsent C. A matches index 0 and is marked dropped, C goes in at index 2, and the
            // result is B, C.
            if (match < carried) {
                // Its newer state replaces the carried copy.
                dropped[match] = uploaded(record);
                // The uploaded flag had to be read before this move empties the record.
                kept[match] = std::move(record);
            } else if (!uploaded(record)) {
                kept.push_back(std::move(record));
            }
        }
        Records merged;
        // Dropping waits until now because erasing earlier would shift the indexes that match and
        // dropped rely on. The test on carried comes first, as dropped has no entry for later
        // records.
        for (std::size_t n = 0; n < kept.size(); ++n)
            if (n >= carried || !dropped[n]) merged.push_back(std::move(kept[n]));
        kept = std::move(merged);
    }

    const int slot = files.recfile_open(rebuild, 2, true, false, false);
    if (slot < 0) {
        context.LogDiagnostic("day close: " + std::string(kSalesRebuildFileName) + " could not be made");
        return false;
    }
    bool written = true;
    // An append answers 0 when it succeeds; the first failure ends the writing, and the partial
    // file is not put in place.
    for (const auto& record : kept)
        if (files.recfile_append(slot, record) != 0) {
            written = false;
            break;
        }
    // Closed on both paths, before the file is renamed over SALES.DAT or removed.
    files.recfile_close(slot);
    if (!written || !fs::replace_file(rebuild, sales)) {
        context.LogDiagnostic("day close: the new SALES.DAT could not be written");
        fs::remove_file(rebuild);
        return false;
    }
    // Deleted only once SALES.DAT holds its unsent records. If the pass stops just before this,
    // the next spill finds both files and same_sale keeps the sales from doubling.
    fs::remove_file(spill);
    return true;
}

// The output files of the KEYDATA jobs marked for clearing.
void clear_job_outputs(RegisterContext& context) {
    // Without a KEYDATA table there are no jobs and nothing is cleared.
    BpLayer& layer = context.layer();
    const int handle = layer.bp_open(kKeyDataTableName);
    if (handle < 0) return;
    BpRecord rec = layer.bp_alloc_record(handle);
    layer.bp_select_index(handle, 0);
    // Made once: the view reads its fields from rec, which each step of the loop fills with the
    // next job.
    const RecordView view = layer.view(handle, rec);
    // bp_next answers the last record again at the end of the order.
    for (int read = layer.bp_first(handle, rec); read == 1;
         read = layer.bp_next(handle, rec) == 1 && layer.bp_last_status() != kBpAtEnd ? 1 : 0) {
        // Any text but blanks in NO_SAVE? skips the job, even when CLEAR? is marked too.
        if (!platform::trim(view.text("NO_SAVE?")).empty()) continue;
        CustomJob job;
        job.promptTable = platform::trim(view.text("CUSTOM_JOB"));
        job.outFile = platform::trim(view.text("OUT_FILE"));
        // The last argument tells whether the job names a prompt table.
        const std::string path = CustomJobOutputPath(context, job, !job.promptTable.empty());
        if (!platform::trim(view.text("CLEAR?")).empty() && !path.empty() && fs::file_exists(path))
            fs::remove_file(path);
    }
    layer.bp_close(handle);
}

void remove_if_present(const std::string& path) {
    if (fs::file_exists(path)) fs::remove_file(path);
}

// Appends `from` to `to` and deletes `from`; `from` stays when `to` cannot be written.
void merge_into(RegisterContext& context, const char* from, const char* to) {
    const std::string source = context.data().local_file(from);
    if (!fs::file_exists(source)) return;
    try {
        // Either a failed read or a failed append throws here, and the return in the handler then
        // skips the delete, so the source waits for a later pass.
        fs::append_file(context.data().local_file(to), fs::read_file(source));
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(from) + " kept: " + e.what());
        return;
    }
    fs::remove_file(source);
}

} // namespace

void SpillAfterDayClose(SyncEngine& engine) {
    RegisterContext& context = engine.context();
    RecordFiles& files = context.recordFiles();
    // The file must be closed first, since the spill renames and replaces it.
    if (engine.SalesSlot() >= 0) files.recfile_close(engine.SalesSlot());
    engine.SetSalesSlot(-1);
    const bool spilled = spill_sales(engine);
    // Runs after a failed spill too, so the engine does not stay at -1 merely because the spill
    // stopped.
    open_local_sales(engine);
    // Leaves QVMCLOSE.DAT and the journal files untouched, so the whole handover can be tried
    // again.
    if (!spilled) return;

    // Has to come before QVMCLOSE.DAT is removed at the end, as it works on that file.
    ApplyDayCloseFlag(context);
    remove_if_present(context.data().local_file("journal.dat"));
    remove_if_present(context.data().local_file("keyheap.dat"));
    // A failure among the job outputs is only logged; it must not keep QVMCLOSE.DAT in place and
    // cause another spill.
    try {
        clear_job_outputs(context);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("day close: job output files: ") + e.what());
    }
    // Last on purpose: while this file exists the handover counts as unfinished.
    remove_if_present(DayCloseFilePath(context));
}

void MergeLocalFiles(SyncEngine& engine) {
    RegisterContext& context = engine.context();
    // Merging comes before copying, so the terminal's directory receives journals that include the
    // newest lines.
    merge_into(context, "JOURNAL.TMP", "JOURNAL.DAT");
    merge_into(context, "KEYHEAP.TMP", "KEYHEAP.DAT");
    const std::string directory = engine.OwnDirectory();
    // With no directory for this terminal the local merge above still stands; only the copying is
    // left out.
    if (directory.empty()) return;
    for (const char* name : {"GRAND.DAT", "SUMMARY.DAT", "JOURNAL.DAT", "KEYHEAP.DAT"}) {
        const std::string local = context.data().local_file(name);
        if (!fs::file_exists(local)) continue;
        try {
            fs::write_file_atomic(path_join(directory, name), fs::read_file(local));
        } catch (const std::exception&) {
            // A copy that fails waits for the next pass.
        }
    }
}

} // namespace reg
