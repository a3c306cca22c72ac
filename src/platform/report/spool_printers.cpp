// The spool printer: binding slots to installed printers and drawing spool files on them.
#include "platform/report/spool_printers.h"

#include <filesystem>
#include <system_error>

#include "platform/fs/paths.h"
#include "platform/report/printer_canvas.h"
#include "platform/text/strings.h"

namespace platform::report {

namespace {

constexpr char kEscape = 27;
constexpr char kEndOfFile = 26;
constexpr const char* kDefaultFont = "COURIER";
constexpr int kDefaultFontSize = 10;
constexpr int kNormalSizeWithoutFont = 12;
constexpr int kNormalColumns = 40;

// Only the text is upper-cased, so the prefix must already be given in capitals to match.
bool starts_with_any_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && upper_text(text.substr(0, prefix.size())) == prefix;
}

// The picture file of an "<IMAGE=file>" entry, or empty when the entry is not one.
std::string picture_of(const std::string& entry) {
    // Nine characters is the shortest entry with a name in it: "<IMAGE=a>" has seven before the
    // name and one after, so the substr below takes 9 - 8 = 1 character, "a".
    if (entry.size() < 9 || !starts_with_any_case(entry, "<IMAGE=") || entry.back() != '>') return {};
    return entry.substr(7, entry.size() - 8);
}

// Fills path with the resolved name and answers whether a regular file is there. A name that
// cannot be resolved counts as a missing picture, and the error_code form keeps a file system
// error from throwing, so a bad name never ends a print job.
bool picture_exists(const std::string& name, std::string& path) {
    try {
        path = fs::resolve(name);
    } catch (...) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

// Turns the stream into entries for draw_entries: plain text, or a two-character escape code on
// its own. The line count is of reads, not entries, so a line too long for the buffer counts once
// for each piece.
SpoolContent read_spool(std::FILE* stream) {
    SpoolContent content;
    std::vector<std::string>& entries = content.entries;
    if (stream == nullptr) return content;
    // Pending writes must reach the file before the position moves back to the start to read them.
    std::fflush(stream);
    std::rewind(stream);
    char buffer[kSpoolReadChars + 1];
    while (std::fgets(buffer, sizeof buffer, stream) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line[0] == kEndOfFile) break;
        ++content.lines;
        if (line.find(kEscape) == std::string::npos) {
            entries.push_back(trim_right(line));
            continue;
        }
        // Cuts the line at each escape. "AB", escape, "J", "CD" becomes three entries: "AB", the
        // escape with its "J", and "CD". Text before a code is dropped when blank.
        std::size_t at = 0;
        for (std::size_t escape = line.find(kEscape); escape != std::string::npos;
             escape = line.find(kEscape, at)) {
            std::string before = trim_right(std::string_view(line).substr(at, escape - at));
            if (!before.empty()) entries.push_back(std::move(before));
            // An escape that is the last character of the line has no code after it; the limit
            // keeps the pair inside the line.
            const std::size_t pair = std::min<std::size_t>(2, line.size() - escape);
            entries.push_back(line.substr(escape, pair));
            at = escape + pair;
        }
        // The rest is added even when empty: codes do not move down the page when drawn, so this
        // entry is what advances the line.
        entries.push_back(trim_right(std::string_view(line).substr(at)));
    }
    return content;
}

SpoolPrinters::SpoolPrinters(PrinterCanvas& canvas, SpoolPrinterOptions options)
    : canvas_(canvas), options_(options) {}

// An invalid slot answers a shared default slot, so the reference stays usable.
const SpoolPrinterSlot& SpoolPrinters::slot(int slot) const {
    static const SpoolPrinterSlot none;
    return valid(slot) ? slots_[static_cast<std::size_t>(slot)] : none;
}

void SpoolPrinters::set_barcode_font(std::string name, int size) {
    barcodeFontName_ = std::move(name);
    barcodeFontSize_ = size;
}

// Answers the printer's 1-based number, or 0 when nothing matches, in which case the slot keeps
// its earlier binding. A printer matches when its name begins with the wanted one, or when the
// part after its last backslash equals it, in any case: "laser" finds both "Laser 4" and
// "\\host\Laser".
int SpoolPrinters::bind_windows_printer(int slot, std::string_view name, int lines_per_page) {
    if (!valid(slot)) return 0;
    const std::string wanted = upper_text(trim_right(name));
    if (wanted.empty()) return 0;
    const std::vector<std::string> installed = canvas_.printers();
    int found = -1;
    // Runs from the end of the list, so the last installed match wins.
    for (int i = static_cast<int>(installed.size()) - 1; i >= 0 && found < 0; --i) {
        const std::string& entry = installed[static_cast<std::size_t>(i)];
        if (upper_text(trim_right(std::string_view(entry).substr(0, wanted.size()))) == wanted) {
            found = i;
        } else if (const std::size_t backslash = entry.rfind('\\');
                   backslash != std::string::npos &&
                   upper_text(trim(entry.substr(backslash + 1))) == wanted) {
            found = i;
        }
    }
    if (found < 0) return 0;

    SpoolPrinterSlot& entry = slots_[static_cast<std::size_t>(slot)];
    // Stored from 1 so that 0 can mean an unbound slot; calls to select_printer take one off
    // again.
    entry.printer_number = found + 1;
    entry.lines_per_page = lines_per_page;
    entry.printer_name = std::string(name);
    canvas_.select_printer(found);

    std::string font = kDefaultFont;
    int size = kDefaultFontSize;
    // Only slot 2 takes up a font set earlier; the other slots start with the default one.
    if (slot == 2 && !entry.font_name.empty()) {
        font = upper_text(entry.font_name);
        size = entry.font_size;
    }
    const std::vector<std::string> families = canvas_.fonts();
    // There is no early exit: each matching family replaces the one before, so the first in the
    // list remains set.
    for (int i = static_cast<int>(families.size()) - 1; i >= 0; --i) {
        const std::string& family = families[static_cast<std::size_t>(i)];
        if (upper_text(family).find(font) != std::string::npos) canvas_.set_font(family, size);
    }
    return entry.printer_number;
}

void SpoolPrinters::set_windows_printer_font(int slot, std::string_view font_name, int font_size) {
    if (!valid(slot) || (font_name.empty() && font_size == 0)) return;
    SpoolPrinterSlot& entry = slots_[static_cast<std::size_t>(slot)];
    entry.font_name = std::string(font_name);
    entry.font_size = font_size;
    // An unbound slot just remembers the font.
    if (entry.printer_number == 0) return;
    canvas_.select_printer(entry.printer_number - 1);
    canvas_.set_font(entry.font_name, entry.font_size);
}

void SpoolPrinters::set_windows_printer_lines(int slot, int lines) {
    if (!valid(slot) || slots_[static_cast<std::size_t>(slot)].printer_number == 0) return;
    slots_[static_cast<std::size_t>(slot)].lines_per_page = lines;
}

void SpoolPrinters::abort_windows_printer(int slot) {
    if (valid(slot) && slots_[static_cast<std::size_t>(slot)].printer_number != 0) {
        canvas_.select_printer(slots_[static_cast<std::size_t>(slot)].printer_number - 1);
        if (canvas_.printing()) canvas_.abort_job();
    }
    // The request is noted even when the slot is invalid or unbound; draw_entries acts on it at
    // the end of the job.
    if (options_.abort_request) abort_ = true;
}

void SpoolPrinters::print_spool_file(int slot, std::FILE* stream) {
    // Clears the abort request on every way out, early returns and exceptions included, so it
    // cannot carry over to a later spool.
    struct ClearRequest {
        bool& flag;
        ~ClearRequest() { flag = false; }
    } clear{abort_};
    if (!valid(slot) || slots_[static_cast<std::size_t>(slot)].printer_number == 0 || stream == nullptr)
        return;
    std::fflush(stream);
    // Tests the stream's current position, so a stream standing at its start counts as empty.
    if (std::ftell(stream) <= 0) return;
    const SpoolContent content = read_spool(stream);
    if (content.lines < 2) return;
    draw_entries(slot, content.entries);
}

void SpoolPrinters::draw_entries(int slot, const std::vector<std::string>& entries) {
    // This refers to the slot itself, so font sizes stored by the codes below outlast the job,
    // while the canvas font and bold are put back at the end.
    SpoolPrinterSlot& entry = slots_[static_cast<std::size_t>(slot)];
    canvas_.select_printer(entry.printer_number - 1);
    const std::string jobFont = canvas_.font_name();
    const int jobSize = canvas_.font_size();
    const bool jobBold = canvas_.bold();

    const int h = canvas_.text_height("|");
    int lineHeight = h;
    if (h > 1) {
        // Up to 20 lines per page, zero included, the spacing comes from the font: height 30 gives
        // 34. Above that the page is divided: 3300 / 66 = 50, kept for a font height of 80 but
        // replaced by the font height when that is 120, as 50 is under half of it.
        if (entry.lines_per_page <= 20) {
            lineHeight = static_cast<int>(h * 1.15);
        } else {
            lineHeight = canvas_.page_height() / entry.lines_per_page;
            if (lineHeight < h / 2.0) lineHeight = h;
        }
    }
    // The height divides the picture position below, so it must not be zero.
    if (lineHeight < 1) lineHeight = 1;

    canvas_.begin_job();
    int line = 1;
    const auto page_check = [&] {
        if (canvas_.page_height() < lineHeight * line) {
            canvas_.new_page();
            line = 0;
        }
    };
    for (const std::string& text : entries) {
        if (text.size() >= 2 && text[0] == kEscape) {
            switch (text[1]) {
            case 'B':
                entry.font_size = canvas_.font_size();
                break;
            case 'C': {
                int size = entry.font_name.empty() ? kNormalSizeWithoutFont : entry.font_size;
                canvas_.set_font_size(size);
                const int page = canvas_.page_width();
                if (canvas_.text_width("_") < page) {
                    const std::string rule(kNormalColumns, '_');
                    // Shrinks in steps of two until 40 underscores fit the page width; if no
                    // positive size does, the slot's stored size is used.
                    while (page < canvas_.text_width(rule) && size > 0) {
                        size -= 2;
                        canvas_.set_font_size(size);
                    }
                    if (size < 1) {
                        size = entry.font_size;
                        canvas_.set_font_size(size);
                    }
                }
                entry.font_size = size;
                break;
            }
            case 'D':
            case 'E':
                entry.font_size = text[1] == 'D' ? 10 : 8;
                canvas_.set_font_size(entry.font_size);
                break;
            case 'F':
                // The doubled size is not stored, so code G can return to the normal one: 10, then
                // 20, then 10.
                canvas_.set_font_size(2 * entry.font_size);
                break;
            case 'G':
                canvas_.set_font_size(entry.font_size);
                break;
            case 'H':
                canvas_.new_page();
                line = 0;
                break;
            case 'J':
                canvas_.set_bold(true);
                break;
            case 'K':
                canvas_.set_bold(false);
                break;
            default:
                break;
            }
            continue;
        }
        if (const std::string picture = picture_of(text); !picture.empty()) {
            std::string path;
            if (!picture_exists(picture, path)) continue;
            try {
                const int top = lineHeight * line;
                if (const auto height = canvas_.draw_picture(0, top, path)) {
                    // Continues on the first whole line below the picture: top 150, height 120 and
                    // lines of 50 give 270 / 50 + 1 = 6, so text resumes at 300.
                    line = (top + *height) / lineHeight + 1;
                    page_check();
                }
            } catch (...) {
                // A picture that cannot be drawn is skipped.
            }
            continue;
        }
        // The whole entry holding a marker is consumed: it changes the font but is neither drawn
        // nor counted as a line.
        if (options_.barcode_markers && text.find("bcodebegin") != std::string::npos) {
            // No barcode font set: the text keeps the job font.
            if (barcodeFontName_.empty() && barcodeFontSize_ == 0)
                canvas_.set_font(jobFont, jobSize);
            else
                canvas_.set_font(barcodeFontName_, barcodeFontSize_);
            page_check();
            continue;
        }
        if (options_.barcode_markers && text.find("bcodeend") != std::string::npos) {
            canvas_.set_font(jobFont, jobSize);
            page_check();
            continue;
        }
        canvas_.draw_text(0, lineHeight * line,
                          text.empty() ? std::string_view(" ") : std::string_view(text));
        ++line;
        page_check();
    }
    // The request is looked at only here, after all entries are drawn. Otherwise the job is ended
    // only if still printing, since it may have been aborted meanwhile.
    if (abort_ && options_.abort_request)
        canvas_.abort_job();
    else if (canvas_.printing())
        canvas_.end_job();
    canvas_.set_font(jobFont, jobSize);
    canvas_.set_bold(jobBold);
}

} // namespace platform::report
