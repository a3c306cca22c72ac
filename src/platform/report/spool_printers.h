// The page-printer back end of the register's printer slots (and of storetally): a slot bound
// to an installed printer writes its output into a spool file, and printing that file draws
// its lines on the printer's canvas, interpreting the escape pairs the slot layer writes for
// control codes.
//
// Slot table: five entries (slots 0 to 4): the bound printer's number (its index in the
// installed list + 1; 0 = unbound), lines per page, the name it was bound with, and a font
// name and size (the size is the job's base size, which the codes change while printing).
// Beside it: the barcode font (empty name, size 0 until set) and one abort-request flag.
//
// Spool codes (escape byte 27, then a letter): B base size = current size; C normal size
// (the slot's font size when it has a font name, else 12, made smaller until forty "_" fit
// the page); D size 10; E size 8; F twice the base size; G the base size; H new page; J bold
// on; K bold off; other letters are ignored. An entry "<IMAGE=file>" draws a picture; entries
// holding "bcodebegin" and "bcodeend" switch to the barcode font and back.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform::report {

class PrinterCanvas;

inline constexpr int kSpoolPrinterSlots = 5;
// The longest part of a spool line read at once; a longer line is read in several reads.
inline constexpr int kSpoolReadChars = 511;

struct SpoolPrinterSlot {
    int printer_number = 0;
    int lines_per_page = 0;
    std::string printer_name;
    std::string font_name;
    int font_size = 0;
};

// The register's variant keeps both; storetally's has neither (the markers are then printed
// as text and a job always ends normally).
struct SpoolPrinterOptions {
    bool barcode_markers = true;
    bool abort_request = true;
};

// A spool stream read from its start: the lines read (each read takes at most 511
// characters; a line beginning with byte 26 ends the reading) and their entries: each line
// split at escape bytes into the text before an escape (when not empty after trimming on the
// right), each escape with its next byte, and the text after the last escape pair (trimmed,
// kept even when empty); a line without escapes is one entry, trimmed on the right.
struct SpoolContent {
    int lines = 0;
    std::vector<std::string> entries;
};
SpoolContent read_spool(std::FILE* stream);

class SpoolPrinters {
public:
    explicit SpoolPrinters(PrinterCanvas& canvas, SpoolPrinterOptions options = {});

    // Binds the slot to the installed printer the name matches (trimmed on the right, upper
    // case; walking the list from the last entry: the entry's first characters, or the part
    // after a network entry's last backslash): the printer's number, or 0 (the slot's entry
    // unchanged) when none matches or the name is empty. Selects the printer and its font:
    // the first installed font whose name contains "COURIER" (for slot 2 the slot's font name
    // when set), at size 10 (or the slot's size).
    int bind_windows_printer(int slot, std::string_view name, int lines_per_page);
    // Keeps the font in the slot's entry; a bound slot's printer gets it as canvas font. An
    // empty name with size 0 is no font and changes nothing.
    void set_windows_printer_font(int slot, std::string_view font_name, int font_size);
    // The lines per page of a bound slot (an unbound one ignores it).
    void set_windows_printer_lines(int slot, int lines);
    // Aborts the job in progress on the slot's printer and asks the next print_spool_file to
    // discard its job.
    void abort_windows_printer(int slot);
    // Prints what the stream holds (written up to its position) on the slot's printer as one
    // job. Nothing for an unbound slot, no stream, an empty stream or fewer than two lines read.
    // The abort request is cleared by every call.
    void print_spool_file(int slot, std::FILE* stream);

    const SpoolPrinterSlot& slot(int slot) const;
    void set_barcode_font(std::string name, int size);
    bool abort_requested() const { return abort_; }
    PrinterCanvas& canvas() const { return canvas_; }

private:
    bool valid(int slot) const { return slot >= 0 && slot < kSpoolPrinterSlots; }
    void draw_entries(int slot, const std::vector<std::string>& entries);

    PrinterCanvas& canvas_;
    SpoolPrinterOptions options_;
    std::array<SpoolPrinterSlot, kSpoolPrinterSlots> slots_{};
    std::string barcodeFontName_;
    int barcodeFontSize_ = 0;
    bool abort_ = false;
};

} // namespace platform::report
