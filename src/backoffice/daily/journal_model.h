// The electronic journal viewer's model, without any window: which files of a folder are
// journals and how they are captioned and ordered, and the reading of one journal into shown
// lines with a class per line and the bookmark lists of summaries, transactions and
// exception lines.
//
// Journal files are the registers' printed journal: cp1252 text, one printed line per text
// line ending in CR LF (a lone LF also ends a line; the last line counts without an end).
// The viewer never writes them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bo::journal {

inline constexpr const char* kJournalMask = "J*.*";
inline constexpr const char* kLogMask = "L*.*";
inline constexpr const char* kSeparatorText = "----------";
// Sizes above this are shown in megabytes.
inline constexpr std::int64_t kMegabyteLimit = 1048575;

// ---- File names ----

// At least seven characters with characters 2 to 7 digits.
bool IsJournalName(std::string_view name);
// The characters after the dot (at most `max_chars` of them, blanks trimmed) as an integer;
// 0 when they do not convert or there is no dot.
int JournalStoreNumber(std::string_view name, std::size_t max_chars = 3);

struct JournalDate {
    int year = 0; // with its century: 80 and above are 19xx
    int month = 0;
    int day = 0;
};
// The date of a "J" name (characters 2-7 as YYMMDD); nullopt for another first letter or
// digits that are no valid date.
std::optional<JournalDate> JournalNameDate(std::string_view name);
// "mmm d yy" for a "J" name with a valid date, else the characters between the "J" and the
// extension; for any other name, the name without its extension.
std::string JournalDateText(std::string_view name);
// "%.1fM" above 1,048,575 bytes, else "%dK" (kilobytes rounded down).
std::string JournalSizeText(std::int64_t size);
// The tree node's caption: "[Store %d - ]<date text>   <size text>".
std::string JournalNodeCaption(std::string_view name, std::int64_t size, bool head_office);

enum class SortOrder { StoreDate = 0, DateStore = 1 };
// The list key of a name: the first letter replaced by the century digit ("2" when
// characters 2-3 are a number of 80 or less, else "1"), and 999 less the store number as
// three digits, joined by "," in the sort order's sequence.
std::string JournalSortKey(std::string_view name, SortOrder order);

struct JournalFile {
    std::string name;
    std::string path;
    std::int64_t size = 0;
    int store = 0;
};
// Whether a file name matches a mask of "*" and "?" (letters of any case; "*.*" also
// matches names without a dot).
bool MatchesMask(std::string_view name, std::string_view mask);
// The journal files of `directory` matching `mask` (folders left out), in the order the tree
// lists them: the sorted keys from the greatest to the least. A missing folder gives none.
std::vector<JournalFile> ListJournalFiles(const std::string& directory, std::string_view mask,
                                          SortOrder order);

// ---- Reading one journal ----

enum class LineClass { Plain, Summary, Header, Body, Exception, Other };

struct LineStyle {
    std::uint32_t rgb = 0; // 0xRRGGBB
    bool bold = false;
};
// Summary blue; header and invoice green bold; body black bold; exception red bold; other
// grey. Plain lines are drawn in the grid's own font (black).
LineStyle StyleOf(LineClass cls);

struct JournalLine {
    std::string text; // UTF-8
    LineClass cls = LineClass::Plain;
};

struct JournalView {
    std::vector<JournalLine> lines;
    std::vector<int> summaries;
    std::vector<int> transactions;
    std::vector<int> exceptions;
    bool plain = false;
};

struct JournalReadOptions {
    // The translation of "INVOICE" (UTF-8); empty: no line is an invoice.
    std::string invoice_text = "INVOICE";
    // The machine's physical memory in bytes (0: ask the system).
    std::uint64_t physical_memory = 0;
    // Each line the main loop takes, with the last shown row, after it (or the block it
    // opened) was added.
    std::function<void(std::string_view line, int last_row)> on_line;
    // Runs after each line that starts or belongs to a classified kind (the event pump).
    std::function<void()> pump;
};

// The machine's physical memory: pages times page size.
std::uint64_t PhysicalMemory();
// Whether a file is shown plain: its first line holds "{", or the physical memory less 1024
// is below 1.25 times the size (the rounded size times 2.5, halved).
bool ShowsPlain(std::string_view first_line, std::int64_t size, std::uint64_t physical_memory);

// Classifies the text of a journal (cp1252 bytes) line by line.
JournalView ClassifyJournal(std::string_view bytes, std::int64_t size, const JournalReadOptions& options);
// Reads the file and classifies it; an unreadable file gives an empty view.
JournalView LoadJournalFile(const std::string& path, std::int64_t size, const JournalReadOptions& options);

// Terms of the classifier, on cp1252 bytes.
bool IsBlankLine(std::string_view line);
bool HasColumnSeparator(std::string_view line);
bool HasNegativeAmount(std::string_view line);

} // namespace bo::journal
