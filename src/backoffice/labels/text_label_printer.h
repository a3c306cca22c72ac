// The text label printer: reads a pair of label format files and turns them into text lines
// on a page canvas (a printer or the label preview) or into a raw byte stream for a label
// printer. Every value it prints is asked of the host through two value callbacks.
//
// Format files, in the data directory: <name>.PT0 (the set-up section, run once per printer
// object before the first label) and <name>.PT1 (the label section, run once per label).
// Missing files are empty sections; an empty section produces nothing. Bytes are read and
// written as they stand; only a text value of a callback is converted (to cp1252).
//
// Section syntax, byte by byte ("line": the bytes between line feeds):
//   literal byte   output through the text map
//   CR (13)        ignored outside fields
//   LF (10)        not output; ends the line, cancels an unfinished field, escape or
//                  comment, restarts the column count (output lines end only at \n)
//   \n \t \r \x    line feed, tab, nothing, the byte x itself (\\ \[ \;)
//   ;... at col 0  a comment line (column 0: the section's first byte, the byte after a LF
//                  or after a \n escape); a second ";" starts a directive, whose text (CRs
//                  dropped) goes to Directive at the line's end
//   [ ... ]        a field, at most 255 bytes (further bytes are dropped); no nesting, no
//                  line breaks
//   long lines     the 257th byte of a line (the LF of a 256-byte line included) is the last
//                  one read: the rest of the section is ignored
//
// Fields: parts split by shared::GetField (0xBA when the text holds one, else ","), taken
// up to the first empty part. [n] (a digit first) outputs byte n. [TOKEN,width,align,
// decimals,prefix,suffix,X] prints a token: width 0 keeps the value's length, otherwise the
// value is cut or padded to it; align R, L or anything else (centred, the odd pad at the
// right), its second character the pad; decimals (default 2) for numbers; prefix and suffix
// round a non-empty value; X prints integers in upper-case hexadecimal. Commands:
// [$TAGSPERQTY,expr], [$OUTFORM,expr], [$MAP|$MAPC|$MAPV,from,to] (codes as 0x1B, 'A or
// 27; $MAP sets both maps, $MAPC the text map, $MAPV the buffer map), [CALC,expr] (the
// rounded value through the buffer map), BUFF, BUFFNB (the buffers, always empty here: no
// field fills them) and MAKE (no effect). Output forms: 1 writes bytes 0 and 126-255 as "~"
// and three digits, 2 writes bytes 0-126 so.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/labels/label_tokens.h"

namespace shared {
struct SetupContext;
}
namespace platform::ui {
class UiService;
}

namespace bo {

class LabelCanvas;
class LabelRawOutput;
class TFormTxtunit;

class TTextBarcodePrn {
public:
    // Value callbacks: the token's name (upper case, as in the token table) and identifier
    // give a number or a UTF-8 text. An exception from one gives 0 or an empty text.
    using NumberCallback = std::function<double(const std::string& name, int identifier)>;
    using TextCallback = std::function<std::string(const std::string& name, int identifier)>;
    // 256 entries; only the low byte of an entry is output.
    using CharMap = std::array<std::uint32_t, 256>;

    // Chooses the output:
    //  - printer given: text lines on its canvas (the caller has begun the job); line n is
    //    the band from n-1 to n line heights of the canvas font, with the lines per page and
    //    characters per line that the page holds in that font;
    //  - no printer and an empty raw target: the label preview window, drawn the same way;
    //  - a raw target: 66 lines of 256 characters, each line ended by CR LF (see
    //    label_raw_output.h); when it cannot be opened the output is discarded and
    //    raw_target_error() says why.
    // ui shows the preview at the end (null: the installed UI service).
    TTextBarcodePrn(const shared::SetupContext& setup, LabelCanvas* printer, std::string_view raw_target,
                    std::string_view format_name, NumberCallback number, TextCallback text,
                    platform::ui::UiService* ui = nullptr);
    // Finishes the output (finish_output) and frees everything.
    virtual ~TTextBarcodePrn();
    TTextBarcodePrn(const TTextBarcodePrn&) = delete;
    TTextBarcodePrn& operator=(const TTextBarcodePrn&) = delete;

    // Clears the buffers and the quantity; at the first call also resets the divisor, the
    // output form and the maps, loads both files and runs the set-up section.
    void LoadFormat();
    // Prints one label section with the quantity (loading the format first). Answers 0.
    int PrintLabels(int quantity);

    // The overridable steps, in this order for the driver printer that derives from this.
    // Writes the line buffer out; with line_end the line then advances.
    virtual void FlushLine(bool line_end);
    // Before each section run; nothing here.
    virtual void BeginRun();
    // The directive text of a comment line; nothing here.
    virtual void Directive(const std::string& text);
    // After each section run: a quantity of 0 becomes 1.
    virtual void EndRun();
    virtual void EndBatch();

    // Why the raw target takes no output (empty when it does, or without a raw target).
    const std::string& raw_target_error() const;
    // The alignment character of the most recent token field ("L" by default).
    char Alignment() const { return alignment_; }
    int lines_per_page() const { return lines_per_page_; }
    int chars_per_line() const { return chars_per_line_; }
    int current_line() const { return current_line_; }
    int output_form() const { return output_form_; }
    int divisor() const { return divisor_; }
    int quantity() const { return quantity_; }
    const std::string& line_buffer() const { return line_buffer_; }
    // The preview window (null unless the printer object previews).
    TFormTxtunit* preview() const { return preview_.get(); }

protected:
    // Flushes what is left (a blank is added when the buffer holds text or the page has had
    // a line), ends the raw job and shows the preview modally when it has a page. Runs once;
    // the destructor calls it, and a derived class calls it from its own destructor so that
    // its FlushLine takes part.
    void finish_output();

    void RunSection(std::string_view section);
    void HandleField(std::string_view text);
    // Puts one byte through the map and the output form into the line buffer; a line feed
    // that comes out flushes the line.
    void EmitChar(unsigned char byte, const CharMap& map);
    void EmitText(std::string_view bytes, const CharMap& map);
    // The next line, or a new page after the last one.
    void advance_line();

    LabelCanvas* canvas() const { return canvas_; }
    // Replaces the page's extent in lines and characters (a derived printer that counts in
    // device units).
    void set_page_extent(int lines_per_page, int chars_per_line);
    // The section being run (the set-up or the label section; empty outside a run).
    const std::string& running_section() const { return *running_section_; }
    LabelRawOutput* raw_output() const { return raw_.get(); }
    std::string& buffer() { return line_buffer_; }
    const CharMap& text_map() const { return text_map_; }
    const CharMap& buffer_map() const { return buffer_map_; }

private:
    std::string read_section(const char* extension) const;
    double number_value(const std::string& name, int identifier) const;
    std::string text_value(const std::string& name, int identifier) const;
    double expression_variable(std::string_view name, bool& unknown) const;
    int evaluate(std::string_view expression) const;
    void run_command(int identifier, const std::vector<std::string>& parts);

    std::string data_dir_;
    std::string format_name_;
    NumberCallback number_;
    TextCallback text_;
    platform::ui::UiService* ui_ = nullptr;
    LabelTokenTable tokens_;

    LabelCanvas* canvas_ = nullptr;
    std::unique_ptr<TFormTxtunit> preview_;
    std::unique_ptr<LabelRawOutput> raw_;

    CharMap text_map_{};
    CharMap buffer_map_{};
    int output_form_ = 0;
    int divisor_ = 1;
    int quantity_ = 0;
    std::string buff_, buffnb_;
    int bufflen_ = 0;
    int buffnblen_ = 0;
    char alignment_ = 'L';
    std::string plus_tax_text_;

    int lines_per_page_ = 66;
    int chars_per_line_ = 256;
    int line_height_ = 1;
    int current_line_ = 1;
    std::string line_buffer_;
    bool at_top_ = true;

    bool loaded_ = false;
    bool finished_ = false;
    std::string setup_section_;
    std::string label_section_;
    const std::string* running_section_ = &empty_section_;
    std::string empty_section_;
};

} // namespace bo
