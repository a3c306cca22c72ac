// The order prints' services without a window (see order_printing.h).
#include "orderdesk/workbench/order_printing.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/pdf_output.h"
#include "platform/report/report.h"
#include "platform/text/strings.h"

namespace orderdesk {

namespace pd = platform::data;

namespace {

// Strings compare by unsigned byte here, so this character ranks above the ASCII letters and
// digits. A text that continues another sorts ahead of it: keys starting "ABC" come before the key
// for plain "AB", because 'C' is lower than the separator.
constexpr char kSortSeparator = '\xBA';

// Order numbers and vendors are free text; a slash or backslash left in would be read as a
// directory, and a NUL would cut the path short at the system call.
std::string file_name_part(const std::string& text) {
    std::string part = platform::trim(text);
    for (char& c : part)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    return part;
}

// Order "12/7" with vendor "ABC" gives "PO_12_7_ABC_", then the day as eight digits, then
// "_1.PDF". A blank vendor drops out together with its underscore, and an empty directory gives a
// bare file name.
std::string copy_name(const std::string& pdf_dir, const std::string& ponum, const std::string& vendor,
                      platform::TDateTime today, int n) {
    std::string name = "PO_" + file_name_part(ponum);
    if (const std::string v = file_name_part(vendor); !v.empty()) name += "_" + v;
    name += "_" + platform::format_date_time("yyyymmdd", today) + "_" + std::to_string(n) + ".PDF";
    return pdf_dir.empty() ? name : platform::fs::join(pdf_dir, name);
}

} // namespace

// Only probes for the first free number and creates nothing, so a second call, or another process,
// can get the same name until a file exists there.
std::string POExportFileName(const std::string& pdf_dir, const std::string& ponum, const std::string& vendor,
                             platform::TDateTime today) {
    for (int n = 1;; ++n) {
        std::string name = copy_name(pdf_dir, ponum, vendor, today, n);
        if (!platform::fs::file_exists(name)) return name;
    }
}

// Claims the name by leaving an empty file behind, which the caller then overwrites or has to
// remove. The returned name is the unresolved one.
std::string ReservePOExportFile(const std::string& pdf_dir, const std::string& ponum, const std::string& vendor,
                                platform::TDateTime today) {
    if (!pdf_dir.empty() && !platform::fs::directory_exists(pdf_dir))
        platform::fs::make_directory(pdf_dir, platform::fs::OnFailure::Throw);
    for (int n = 1;; ++n) {
        std::string name = copy_name(pdf_dir, ponum, vendor, today, n);
        const std::string resolved = platform::fs::resolve(name);
        // O_EXCL makes the existence check and the creation one step, so two stations printing the
        // same order cannot both take number 1.
        const int fd = ::open(resolved.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Only a taken name moves on to the next number. Any other error, such as a missing
        // permission, would repeat for every number and loop without end, so it throws.
        if (errno != EEXIST)
            throw platform::FileError("Cannot create the PDF copy " + name + ": " + std::strerror(errno));
    }
}

// Pages already prepared are written as they stand; the report's own export runs when there are
// none or when writing them returns false.
void WritePOExportFile(platform::report::Report& report, const std::string& path) {
    if (auto pages = report.prepared(); pages && !pages->pages.empty()) {
        if (platform::report::write_pdf(*pages, path)) return;
    }
    report.export_pdf(path);
}

// A listed name matches when the chosen printer begins with it, case included: "Office" matches
// "Office (copy 2)". The first match wins, so list order matters, and -1 means none.
int MatchReportPrinter(const std::vector<std::string>& report_printers, const std::string& chosen) {
    for (std::size_t i = 0; i < report_printers.size(); ++i) {
        const std::string& name = report_printers[i];
        // An empty name is a prefix of everything and would match any printer.
        if (!name.empty() && chosen.compare(0, name.size(), name) == 0) return static_cast<int>(i);
    }
    return -1;
}

std::string UnknownPrintFormatText(int poformat) {
    return "POFORMAT " + std::to_string(poformat) + " is not a print format: nothing was printed";
}

bool SortableLineColumn(const std::string& field) {
    const std::string name = platform::upper_cp1252(platform::trim(field));
    return name == "CODE" || name == "DESC" || name == "VEND_CODE";
}

// Returns false for an unsortable column, a closed working table or any exception. Rows renumbered
// before an exception keep their new numbers.
bool SortWorkingLines(pd::Table& working, pd::Table& lines, const std::string& ponum, const std::string& field) {
    if (!SortableLineColumn(field)) return false;
    try {
        if (!working.Active()) return false;
        if (working.State() != pd::DataSetState::Browse) working.Post();
        struct Entry {
            std::string key;
            pd::Bookmark bookmark;
        };
        std::vector<Entry> entries;
        working.DisableControls();
        // Re-enables the controls on every way out, exceptions included.
        struct Enable {
            pd::Table& t;
            ~Enable() { t.EnableControls(); }
        } enable{working};
        for (working.First(); !working.Eof(); working.Next()) {
            // Positions are collected before anything is written, since changing NEXT_REC_ can
            // move a row while the table is being walked.
            const pd::Bookmark at = working.GetBookmark();
            const std::string text = working.FieldByName(field).AsString();
            // The bookmark number keeps rows with equal text apart, so their order does not depend
            // on the text alone.
            entries.push_back({platform::upper_cp1252(text) + kSortSeparator + std::to_string(at.value_or(0)), at});
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.key < b.key; });
        const std::string order = platform::trim(ponum);
        for (std::size_t i = entries.size(); i-- > 0;) {
            working.GotoBookmark(entries[i].bookmark);
            // Sorted positions 0, 1, 2 become 0, 2, 4, which leaves a free number between
            // neighbours.
            const double number = 2.0 * static_cast<double>(i);
            working.Edit();
            working.FieldByName("NEXT_REC_").SetAsFloat(number);
            working.Post();
            const std::string code = platform::trim(working.FieldByName("CODE").AsString());
            // With the order's lines closed, only the working rows are numbered, and the result is
            // still true.
            if (!lines.Active()) continue;
            if (lines.State() != pd::DataSetState::Browse) lines.Post();
            // There is no early exit, so every line of this order carrying the code gets the
            // number.
            for (lines.First(); !lines.Eof(); lines.Next()) {
                if (platform::trim(lines.FieldByName("PONUM").AsString()) != order ||
                    platform::trim(lines.FieldByName("CODE").AsString()) != code)
                    continue;
                lines.Edit();
                lines.FieldByName("NEXT_REC_").SetAsFloat(number);
                lines.Post();
            }
        }
        working.Refresh();
        return true;
    } catch (const std::exception&) {
        // Drops a half-made edit so that neither table is left in edit state for the caller.
        if (working.Active() && working.State() != pd::DataSetState::Browse) working.Cancel();
        if (lines.Active() && lines.State() != pd::DataSetState::Browse) lines.Cancel();
        return false;
    }
}

void ClearWorkingLineSort(pd::Table& working) {
    if (!working.Active() || working.IsEmpty()) return;
    if (working.State() != pd::DataSetState::Browse) working.Post();
    // Read before the walk moves the cursor, to find the user's row again afterwards.
    const std::string code = working.FieldByName("CODE").AsString();
    // Each emptied number moves its line to the front of the sort order; the walk ends when
    // the last line has none. A line count bounds it should a number not go.
    for (int guard = working.RecordCount() + 1; guard > 0; --guard) {
        working.Last();
        pd::Field& number = working.FieldByName("NEXT_REC_");
        if (number.IsNull()) break;
        working.Edit();
        working.FieldByName("NEXT_REC_").Clear();
        working.Post();
    }
    working.First();
    // With a blank code the cursor stays on the first row.
    if (const std::string wanted = platform::trim(code); !wanted.empty())
        working.Locate("CODE", {pd::FieldValue{wanted}});
}

} // namespace orderdesk
