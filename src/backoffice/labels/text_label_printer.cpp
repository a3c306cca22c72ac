// The text label printer: output choice, the section reader, fields, character output and
// line flushing.
#include "backoffice/labels/text_label_printer.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "backoffice/labels/label_canvas.h"
#include "backoffice/labels/label_expression.h"
#include "backoffice/labels/label_preview.h"
#include "backoffice/labels/label_raw_output.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace {

// Turns label format sections into lines of text on a canvas or a raw target. The constructor
// picks the target and its page extent, LoadFormat runs the set-up section once, and PrintLabels
// runs the label section for each call. RunSection reads a section byte by byte and hands
// bracketed fields to HandleField; literal bytes and field values meet in EmitChar, which maps
// them into the line buffer. FlushLine writes that buffer out and advance_line moves down the
// page. Maps and output form persist between sections, and finish_output writes what is left.
constexpr std::size_t kMaxFieldBytes = 255;
// The column (counted from 0) of the last byte read in a long line.
constexpr std::size_t kLastColumn = 256;
// A raw target has no font or page to measure, so these fixed extents drive line wrapping and the
// line count.
constexpr int kRawLinesPerPage = 66;
constexpr int kRawCharsPerLine = 256;
// Widths beyond this are taken as this (a width of a billion would only exhaust memory).
constexpr int kMaxFieldWidth = 32767;
// A field asking for 50 decimals gets 18, and a negative count becomes 0.
constexpr int kMaxDecimals = 18;

// Maps each byte to itself, so bytes no map command has touched pass unchanged. A merely zeroed
// map would turn every output byte into 0.
TTextBarcodePrn::CharMap identity_map() {
    TTextBarcodePrn::CharMap map{};
    for (std::uint32_t i = 0; i < map.size(); ++i)
        map[i] = i;
    return map;
}

// Compares against the ASCII range directly, so the locale plays no part and bytes above 127 are
// never digits.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The field's parts, up to the first empty one; bytes in, bytes out.
std::vector<std::string> split_field(std::string_view text) {
    // GetField is given UTF-8, so the cp1252 bytes are converted for the split and each part is
    // converted back.
    const std::string utf8 = platform::cp1252_to_utf8(text);
    std::vector<std::string> parts;
    // A text of n bytes can hold at most n + 1 parts, which bounds the loop.
    for (int i = 0; i <= static_cast<int>(text.size()); ++i) {
        const std::string part = shared::GetField(i, utf8);
        // In [PRICE,,R] only PRICE is kept, so a field that needs an alignment must write its
        // width as 0. As no empty part is stored, callers read a part's first byte without
        // checking.
        if (part.empty()) break;
        parts.push_back(platform::utf8_to_cp1252(part));
    }
    return parts;
}

// A code of a map command: "0x" and hexadecimal digits, an apostrophe and a character, or a
// decimal integer; anything unreadable is 0.
long long map_code(const std::string& part) {
    // 0x1B gives 1 * 16 + 11 = 27. The prefix with no digits after it gives 0.
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        unsigned long long value = 0;
        for (std::size_t i = 2; i < part.size(); ++i) {
            const char c = part[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return 0;
            value = value * 16 + static_cast<unsigned>(digit);
            // Testing after each digit keeps the value far below the 64-bit limit, however many
            // digits follow.
            if (value > 0xFFFFFFFFull) return 0;
        }
        return static_cast<long long>(value);
    }
    // 'A gives 65. The unsigned cast keeps characters above 127 positive, so they pass the 0 to
    // 255 check on the source code.
    if (part.size() >= 2 && part[0] == '\'') return static_cast<unsigned char>(part[1]);
    return platform::whole_number_or_zero(part);
}

// Hexadecimal shows the low 32 bits: 255 becomes FF and -1 becomes FFFFFFFF. Eight digits and the
// terminator fit the buffer.
std::string integer_text(long long value, bool hexadecimal) {
    if (!hexadecimal) return std::to_string(value);
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return text;
}

// Cuts or pads text to width (0: unchanged).
std::string fit_width(std::string text, int width, char alignment, char pad) {
    if (width <= 0) return text;
    const std::size_t wanted = static_cast<std::size_t>(std::min(width, kMaxFieldWidth));
    // Cutting keeps the left end whatever the alignment: 12345 at width 3 becomes 123, even with
    // R.
    if (text.size() >= wanted) return text.substr(0, wanted);
    if (alignment == 'R') return std::string(wanted - text.size(), pad) + text;
    if (alignment == 'L') return text + std::string(wanted - text.size(), pad);
    // Pads right first, then left, until the width is reached. AB at width 5 gets one pad on the
    // left and two on the right.
    while (text.size() < wanted) {
        text += pad;
        if (text.size() < wanted) text.insert(text.begin(), pad);
    }
    return text;
}

} // namespace

TTextBarcodePrn::TTextBarcodePrn(const shared::SetupContext& setup, LabelCanvas* printer,
                                 std::string_view raw_target, std::string_view format_name,
                                 NumberCallback number, TextCallback text, platform::ui::UiService* ui)
    : data_dir_(setup.DataDir), format_name_(format_name), number_(std::move(number)), text_(std::move(text)),
      ui_(ui), tokens_(make_label_token_table()), text_map_(identity_map()), buffer_map_(identity_map()) {
    if (printer == nullptr && platform::trim(raw_target).empty()) {
        preview_ = std::make_unique<TFormTxtunit>();
        preview_->StartPreview();
        // From here the preview is treated like a printer canvas, so one drawing path serves both.
        printer = &preview_->canvas();
    }
    if (printer != nullptr) {
        canvas_ = printer;
        // The lower limits of 1 prevent a division by zero and a page without lines. A page 1000
        // high with lines of 30 holds 33.
        line_height_ = std::max(1, canvas_->line_height());
        const QSize page = canvas_->page_size();
        lines_per_page_ = std::max(1, page.height() / line_height_);
        chars_per_line_ = std::max(1, page.width() / std::max(1, canvas_->char_width()));
    } else {
        raw_ = std::make_unique<LabelRawOutput>(raw_target);
        lines_per_page_ = kRawLinesPerPage;
        chars_per_line_ = kRawCharsPerLine;
    }
    current_line_ = 1;
    quantity_ = 0;
    divisor_ = 1;
}

TTextBarcodePrn::~TTextBarcodePrn() {
    finish_output();
}

void TTextBarcodePrn::finish_output() {
    if (finished_) return;
    // Set before any output, so the base destructor's call does nothing after a derived class has
    // already finished, and a failure isn't retried.
    finished_ = true;
    try {
        if (!line_buffer_.empty() || !at_top_) {
            line_buffer_ += ' ';
            // Passing false writes the last line without advancing, so ending the output can't
            // start another page.
            FlushLine(false);
        }
    } catch (const std::exception&) {
        // Ending the output reports nothing; a destructor may not throw.
    }
    if (raw_) raw_->end_job();
    if (preview_ && preview_->page_count() >= 1) {
        try {
            platform::ui::UiService& ui = ui_ != nullptr ? *ui_ : platform::ui::ui();
            preview_->ShowModal(ui);
        } catch (const std::exception&) {
            // Without a UI to show it in, the preview is simply freed.
        }
    }
    preview_.reset();
}

const std::string& TTextBarcodePrn::raw_target_error() const {
    // A static empty string gives the returned reference something that outlives the call.
    static const std::string none;
    return raw_ ? raw_->error() : none;
}

// The path is the data directory, the format name and the extension joined. A file that can't be
// read counts as a missing one.
std::string TTextBarcodePrn::read_section(const char* extension) const {
    const std::string path = shared::SysAddBackSlash(data_dir_) + format_name_ + extension;
    try {
        if (!platform::fs::file_exists(path)) return {};
        return platform::fs::read_file(path);
    } catch (const std::exception&) {
        return {};
    }
}

void TTextBarcodePrn::LoadFormat() {
    buff_.clear();
    buffnb_.clear();
    bufflen_ = 0;
    buffnblen_ = 0;
    quantity_ = 0;
    // Later calls stop here, so maps and output form keep what the sections have set.
    if (loaded_) return;
    divisor_ = 1;
    output_form_ = 0;
    // The maps are reset before the set-up section runs, because its map commands must last into
    // the labels.
    text_map_ = identity_map();
    buffer_map_ = identity_map();
    setup_section_ = read_section(".PT0");
    label_section_ = read_section(".PT1");
    running_section_ = &setup_section_;
    BeginRun();
    RunSection(setup_section_);
    EndRun();
    running_section_ = &empty_section_;
    // Set last, so an exception during the set-up run leaves the format unloaded and the next call
    // starts over.
    loaded_ = true;
}

int TTextBarcodePrn::PrintLabels(int quantity) {
    // Loading must come before the quantity is stored, since LoadFormat clears it and EndRun then
    // makes it 1.
    if (!loaded_) LoadFormat();
    quantity_ = quantity;
    // The divisor starts at 1 for each label run, so $TAGSPERQTY has to stand in the label
    // section, ahead of the QTY field it affects.
    divisor_ = 1;
    running_section_ = &label_section_;
    BeginRun();
    RunSection(label_section_);
    EndRun();
    running_section_ = &empty_section_;
    return 0;
}

// A width of 0 would keep FlushLine's wrapping loop from ever shortening the buffer, hence the
// minimum of 1.
void TTextBarcodePrn::set_page_extent(int lines_per_page, int chars_per_line) {
    lines_per_page_ = std::max(1, lines_per_page);
    chars_per_line_ = std::max(1, chars_per_line);
}

void TTextBarcodePrn::BeginRun() {}

void TTextBarcodePrn::Directive(const std::string&) {}

void TTextBarcodePrn::EndRun() {
    if (quantity_ == 0) quantity_ = 1;
}

void TTextBarcodePrn::EndBatch() {
    EndRun();
}

// A small state machine: the flags say whether the current byte belongs to a comment, a directive,
// a field or an escape, and are tested in that order of precedence. Thus a semicolon or backslash
// inside a field is plain field text.
void TTextBarcodePrn::RunSection(std::string_view section) {
    if (section.empty()) return;
    bool line_start = true;
    bool escape = false;
    bool in_field = false;
    bool in_comment = false;
    bool in_directive = false;
    std::string field;
    std::string directive;
    std::size_t column = 0;

    for (const char c : section) {
        // Taken before the byte changes the count, so the length test at the loop's end sees a
        // line feed's own position and not the restarted 0.
        const std::size_t this_column = column;
        if (c == '\n') {
            if (in_directive) Directive(directive);
            escape = in_field = in_comment = in_directive = false;
            field.clear();
            directive.clear();
            line_start = true;
            column = 0;
        } else {
            ++column;
            if (in_comment) {
                if (in_directive) {
                    // Later semicolons belong to the text: ;abc;def;g passes def;g to Directive.
                    if (c != '\r') directive += c;
                } else if (c == ';') {
                    in_directive = true;
                }
            } else if (in_field) {
                if (c == ']') {
                    in_field = false;
                    HandleField(field);
                    field.clear();
                } else if (field.size() < kMaxFieldBytes) {
                    field += c;
                }
                line_start = false;
            } else if (c == '\r') {
                // Ignored outside fields (an escape stays pending).
            } else if (escape) {
                escape = false;
                line_start = false;
                if (c == 'n') {
                    // The escape goes through the text map as well. After [$MAPC,10,32] it puts a
                    // blank in the buffer and no longer ends the output line.
                    EmitChar('\n', text_map_);
                    // A semicolon straight after this escape therefore opens a comment, although
                    // the column count runs on.
                    line_start = true;
                } else if (c == 't') {
                    EmitChar('\t', text_map_);
                } else if (c != 'r') {
                    EmitChar(static_cast<unsigned char>(c), text_map_);
                }
            } else if (c == '\\') {
                escape = true;
                line_start = false;
            } else if (c == ';' && line_start) {
                in_comment = true;
                line_start = false;
            } else if (c == '[') {
                in_field = true;
                field.clear();
                line_start = false;
            } else {
                EmitChar(static_cast<unsigned char>(c), text_map_);
                line_start = false;
            }
        }
        if (this_column >= kLastColumn) break;
    }
    // A last line without a line feed still delivers its directive.
    if (in_directive) Directive(directive);
    // Text not closed by \n is written as a full line, so the next section starts on a fresh one.
    if (!line_buffer_.empty()) FlushLine(true);
    if (raw_) raw_->end_job();
}

double TTextBarcodePrn::number_value(const std::string& name, int identifier) const {
    if (!number_) return 0;
    try {
        return number_(name, identifier);
    } catch (...) {
        return 0;
    }
}

std::string TTextBarcodePrn::text_value(const std::string& name, int identifier) const {
    if (!text_) return {};
    try {
        // The conversion stands inside the try block, so a text that fails to convert also gives
        // an empty value.
        return platform::utf8_to_cp1252(text_(name, identifier));
    } catch (...) {
        return {};
    }
}

double TTextBarcodePrn::expression_variable(std::string_view name, bool& unknown) const {
    const std::string upper = platform::upper_cp1252(name);
    if (upper == "BUFFLEN") return bufflen_;
    if (upper == "BUFFNBLEN") return buffnblen_;
    // Reports any other name to the evaluator as unknown, so that it isn't mistaken for a variable
    // holding 0.
    unknown = true;
    return 0;
}

// The lambda captures nothing and gets this object through the void pointer. The const_cast only
// fits that parameter type; the lambda restores const before using it.
int TTextBarcodePrn::evaluate(std::string_view expression) const {
    int value = 0;
    EvaluateExpression(
        expression, value,
        [](void* host, std::string_view name, bool& unknown) {
            return static_cast<const TTextBarcodePrn*>(host)->expression_variable(name, unknown);
        },
        const_cast<TTextBarcodePrn*>(this));
    return value;
}

void TTextBarcodePrn::run_command(int identifier, const std::vector<std::string>& parts) {
    const std::string argument = parts.size() > 1 ? parts[1] : std::string();
    switch (identifier) {
    case label_token::TAGSPERQTY:
        divisor_ = evaluate(argument);
        break;
    case label_token::OUTFORM:
        output_form_ = evaluate(argument);
        break;
    case label_token::MAP:
    case label_token::MAPC:
    case label_token::MAPV: {
        // A map command needs its name and exactly two codes; with any other count the maps stay
        // as they are.
        if (parts.size() != 3) break;
        const long long from = map_code(parts[1]);
        // The target is stored whole, but EmitChar uses its low byte: 0x141 outputs 0x41.
        const auto to = static_cast<std::uint32_t>(map_code(parts[2]));
        if (from < 0 || from > 255) break;
        // $MAP passes both tests and changes both maps, while the other two each fail one.
        if (identifier != label_token::MAPV) text_map_[static_cast<std::size_t>(from)] = to;
        if (identifier != label_token::MAPC) buffer_map_[static_cast<std::size_t>(from)] = to;
        break;
    }
    case label_token::CALC:
        EmitText(std::to_string(evaluate(argument)), buffer_map_);
        break;
    case label_token::BUFF:
        EmitText(buff_, buffer_map_);
        break;
    case label_token::BUFFNB:
        EmitText(buffnb_, buffer_map_);
        break;
    default: // MAKE: no field fills the buffers, so it has nothing to do.
        break;
    }
}

void TTextBarcodePrn::HandleField(std::string_view text) {
    const std::vector<std::string> parts = split_field(text);
    if (parts.empty()) return;
    const std::string name = platform::upper_cp1252(parts[0]);
    // Remembers the wording for later: [PLUSTAX,+TAX] stores +TAX, and a plain [PLUSTAX] after it
    // can print the same text.
    if (name == "PLUSTAX" && parts.size() >= 2) plus_tax_text_ = parts[1];
    if (is_digit(parts[0][0])) {
        // Only the low byte is used, so [300] outputs byte 44. The byte still passes through the
        // text map.
        EmitChar(static_cast<unsigned char>(platform::whole_number_or_zero(parts[0]) & 0xFF), text_map_);
        return;
    }
    const auto found = tokens_.find(name);
    // A name not in the table prints nothing and leaves the last alignment unchanged.
    if (found == tokens_.end()) return;
    const TTokenstype token = found->second;

    char alignment = 'L';
    char pad = ' ';
    int width = 0;
    int decimals = 2;
    std::string prefix, suffix;
    bool hexadecimal = false;
    if (parts.size() > 1) width = platform::whole_number_or_zero(parts[1]);
    if (parts.size() > 2) {
        // The part R* means right-aligned with asterisks: 1.50 at width 6 becomes **1.50.
        alignment = static_cast<char>(platform::upper_cp1252(static_cast<unsigned char>(parts[2][0])));
        if (parts[2].size() > 1) pad = parts[2][1];
    }
    if (parts.size() > 3) decimals = platform::whole_number_or_zero(parts[3]);
    if (parts.size() > 4) prefix = parts[4];
    if (parts.size() > 5) suffix = parts[5];
    if (parts.size() > 6) hexadecimal = parts[6][0] == 'X' || parts[6][0] == 'x';
    alignment_ = alignment;

    std::string value;
    switch (token.kind) {
    case LabelTokenKind::Command:
        // Commands leave here, because their parts are arguments and not a width or alignment.
        run_command(token.identifier, parts);
        return;
    case LabelTokenKind::Integer: {
        long long number = 0;
        switch (token.identifier) {
        case label_token::LPP:
        case label_token::TLPP:
            number = lines_per_page_;
            break;
        case label_token::CPL:
            number = chars_per_line_;
            break;
        case label_token::QTY:
            // A quantity of 10 with a divisor of 4 gives 2.5, which rounds to the even 2. Divisors
            // of 1 or less leave the quantity as it is.
            number = divisor_ > 1 ? round_half_even(static_cast<double>(quantity_) / divisor_) : quantity_;
            break;
        default: // STORE
            number = round_half_even(number_value(name, token.identifier));
            break;
        }
        value = prefix + integer_text(number, hexadecimal) + suffix;
        break;
    }
    case LabelTokenKind::Text:
        if (token.identifier == label_token::PLUSTAX) {
            // The host's number only decides whether the stored wording appears; prefix and suffix
            // are not applied to it.
            if (number_value(name, token.identifier) > 0) value = plus_tax_text_;
        } else {
            value = text_value(name, token.identifier);
            // An empty text drops its prefix and suffix too, though a width still pads it with the
            // pad character.
            if (!value.empty()) value = prefix + value + suffix;
        }
        break;
    case LabelTokenKind::Number: {
        const int places = std::clamp(decimals, 0, kMaxDecimals);
        value = prefix +
                platform::format_bo(
                    "%.*f", {static_cast<std::int64_t>(places), number_value(name, token.identifier)}) +
                suffix;
        break;
    }
    }
    // Width applies after prefix and suffix are joined, so they count towards it: $1.50 at width 6
    // with R gets one pad in front.
    EmitText(fit_width(std::move(value), width, alignment, pad), text_map_);
}

void TTextBarcodePrn::EmitChar(unsigned char byte, const CharMap& map) {
    const auto mapped = static_cast<unsigned char>(map[byte] & 0xFF);
    // Tests the mapped byte, not the original. Form 1 writes 233 as ~233, and form 2 writes A as
    // ~065. Coding comes before the line feed test, so in form 2 a line feed becomes ~010 and
    // flushes nothing.
    const bool coded =
        (output_form_ == 1 && (mapped == 0 || mapped >= 126)) || (output_form_ == 2 && mapped <= 126);
    if (coded) {
        char text[8];
        std::snprintf(text, sizeof text, "~%03u", static_cast<unsigned>(mapped));
        line_buffer_ += text;
    } else if (mapped == '\n') {
        FlushLine(true);
    } else {
        line_buffer_ += static_cast<char>(mapped);
    }
}

void TTextBarcodePrn::EmitText(std::string_view bytes, const CharMap& map) {
    // A line feed inside a value can therefore end the output line partway through the field.
    for (const char c : bytes)
        EmitChar(static_cast<unsigned char>(c), map);
}

void TTextBarcodePrn::FlushLine(bool line_end) {
    const auto width = static_cast<std::size_t>(chars_per_line_);
    if (canvas_ != nullptr) {
        // Wraps only while more than a full line remains, so 600 bytes at width 256 go out as 256,
        // 256 and 88, and an exactly full line leaves no empty one behind.
        while (line_buffer_.size() > width) {
            canvas_->draw_text(QPoint(1, (current_line_ - 1) * line_height_),
                               std::string_view(line_buffer_).substr(0, width));
            line_buffer_.erase(0, width);
            advance_line();
        }
        canvas_->draw_text(QPoint(1, (current_line_ - 1) * line_height_), line_buffer_);
    } else if (raw_ && raw_->active()) {
        while (line_buffer_.size() > width) {
            raw_->write(line_buffer_.substr(0, width) + "\r\n");
            line_buffer_.erase(0, width);
            advance_line();
        }
        raw_->write(line_buffer_ + "\r\n");
    }
    // Without a target nothing is written, so nothing need be kept either.
    line_buffer_.clear();
    if (line_end) {
        // Cleared before advancing, because advance_line sets it again on a page turn. In the
        // reverse order a fresh page would look used, and finish_output would add a blank line to
        // it.
        at_top_ = false;
        advance_line();
    }
}

void TTextBarcodePrn::advance_line() {
    if (current_line_ < lines_per_page_) {
        ++current_line_;
        return;
    }
    if (canvas_ != nullptr) {
        // The next page begins as soon as the last line is done, without waiting for more text.
        // Raw output has no page step; only its line count restarts.
        canvas_->end_page();
        canvas_->begin_page();
    }
    current_line_ = 1;
    at_top_ = true;
}

} // namespace bo
