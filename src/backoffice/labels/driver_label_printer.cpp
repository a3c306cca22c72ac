// The driver label printer: command lines drawn on the canvas, the page grid of label cells,
// copies and skipped cells.
#include "backoffice/labels/driver_label_printer.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "backoffice/labels/barcode_library.h"
#include "backoffice/labels/label_canvas.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace {

// Turns finished format lines into drawing on a label canvas, one cell of a page grid at a time.
// FlushLine passes a buffered line to Command, which splits it and picks a drawing routine by its
// first letter, while Directive lays out the grid those routines draw into. Positions go through
// scaled_x and scaled_y, which add the edge of the current cell. EndRun and EndBatch meet in
// finish_label, which handles skipped cells, repeats and the move onward. The scales must be set
// before Directive runs, because it stores cell edges in device units.
constexpr const char* kTimesNewRoman = "Times New Roman";
constexpr unsigned char kFieldSeparator = 0xBA;

// Rounds to the nearest whole number, halves to the even neighbour.
int round_even(double value) {
    const double rounded = std::nearbyint(value);
    // The negated test also catches NaN, for which both comparisons are false. Casting NaN or a
    // value outside the int range would be undefined behaviour, so these give 0.
    if (!(rounded > -2147483648.0 && rounded < 2147483647.0)) return 0;
    return static_cast<int>(rounded);
}

// A decimal integer (blanks around it allowed); false when the text is none.
bool parse_integer(std::string_view text, int& value) {
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) return false;
    std::size_t i = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
    if (i == trimmed.size()) return false;
    long long number = 0;
    for (; i < trimmed.size(); ++i) {
        if (trimmed[i] < '0' || trimmed[i] > '9') return false;
        number = number * 10 + (trimmed[i] - '0');
        // Checked after each digit, so a long run of digits cannot overflow the accumulator. The
        // limit applies to the magnitude, so -2147483648 is refused too; on failure the caller's
        // value stays untouched.
        if (number > 2147483647LL) return false;
    }
    value = static_cast<int>(trimmed[0] == '-' ? -number : number);
    return true;
}

int integer_or(std::string_view text, int fallback = 0) {
    int value = 0;
    return parse_integer(text, value) ? value : fallback;
}

// A missing field reads as empty text. The static string gives that case something lasting to
// refer to; otherwise the reference lives only as long as the vector.
const std::string& field(const std::vector<std::string>& fields, std::size_t index) {
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}

// Field 0 with its first `letters` characters replaced by "0".
std::string position_field(const std::vector<std::string>& fields, std::size_t letters) {
    // With one letter "A120" becomes "0120" and reads as 120; with two, "LW50" becomes "050". A
    // bare letter gives "0", and "A-5" gives "0-5", which is no integer and falls back to 0 in the
    // callers.
    const std::string& first = field(fields, 0);
    return "0" + (first.size() > letters ? first.substr(letters) : std::string());
}

// Sizes with an "fs" prefix are taken literally, plain numbers go through the code table: "fs3" is
// 3 points but "3" is 10. Unreadable or empty text counts as 0 and gives 6.
int point_size_of(const std::string& size) {
    const std::string trimmed = platform::trim(size);
    if (trimmed.size() >= 2 && (trimmed[0] == 'f' || trimmed[0] == 'F') &&
        (trimmed[1] == 's' || trimmed[1] == 'S')) {
        int points = 0;
        return parse_integer(std::string_view(trimmed).substr(2), points) ? points : 6;
    }
    switch (const int value = integer_or(trimmed)) {
    case 0:
    case -1:
        return 6;
    case 2:
        return 8;
    case 3:
    case 10:
        return 10;
    case 4:
    case 12:
        return 12;
    case 5:
    case 24:
        return 24;
    default:
        return value;
    }
}

// The short selectors are matched first, with case respected; other text goes to the barcode
// library's lookup. Its answer 0 is replaced by symbology 1, so the result is never 0.
int symbology_of(const std::string& selector) {
    const std::string trimmed = platform::trim(selector);
    static const std::pair<std::string_view, int> kShort[] = {{"1", 20},  {"2", 7},   {"3", 5}, {"9", 12},
                                                              {"E80", 4}, {"E30", 3}, {"K", 9}};
    for (const auto& [name, code] : kShort)
        if (trimmed == name) return code;
    const int code = barcode_symbology_code(trimmed);
    return code == 0 ? 1 : code;
}

QString font_text(const std::string& cp1252) {
    return QString::fromStdString(platform::cp1252_to_utf8(cp1252));
}

} // namespace

TwindrvBarcodePrn::TwindrvBarcodePrn(const shared::SetupContext& setup, LabelCanvas* printer,
                                     std::string_view format_name, NumberCallback number, TextCallback text,
                                     platform::ui::UiService* ui)
    : TTextBarcodePrn(setup, printer, "", format_name, std::move(number), std::move(text), ui) {
    LabelCanvas& target = *canvas();
    const QFont font(kTimesNewRoman, 10);
    target.set_font(font);
    const QFontMetricsF metrics(font, target.device());
    // The font is measured against the canvas device, so the scales follow its resolution. An "8"
    // that is 26.5 units wide gives a horizontal scale of 2, which turns 50 format dots into 100
    // units.
    set_scales(metrics.horizontalAdvance(QStringLiteral("8")) / 13.25, metrics.height() / 30.0);
    const QSize page = target.page_size();
    set_page_extent(page.height(), page.width());
    default_font_name_ = read_default_font_name(setup.Lang_Ext, setup.DataDir);
}

TwindrvBarcodePrn::~TwindrvBarcodePrn() {
    // Done in this destructor because virtual calls still reach this class's overrides here; once
    // the base destructor runs they no longer would.
    finish_output();
}

std::string TwindrvBarcodePrn::read_default_font_name(const std::string& language,
                                                      const std::string& data_dir) {
    // The error_code overload does not throw. On failure the path is empty, exists_in rejects it,
    // and the data directory is used.
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    const auto exists_in = [](const std::string& dir, const std::string& name) {
        return !dir.empty() && platform::fs::file_exists((std::filesystem::path(dir) / name).string());
    };
    std::string name = "QPOSBAR.INI";
    const std::string variant = "QPOSBAR." + language;
    // The language file is chosen only when it exists in one of the two directories, otherwise the
    // name stays QPOSBAR.INI. The directory is settled afterwards for whichever name won.
    if (!language.empty() && (exists_in(current, variant) || exists_in(data_dir, variant))) name = variant;
    const std::string dir = exists_in(current, name) ? current : data_dir;
    std::string font;
    try {
        shared::TSysFile file(name, dir);
        file.SSectName(3, "QPOSBAR");
        font = platform::trim(file.RString("DefaultLabelFontName"));
    } catch (const std::exception&) {
        font.clear();
    }
    return font.empty() ? kTimesNewRoman : font;
}

// Cell edges already stored by Directive are not recalculated here, so changed scales reach the
// grid only when the H and W directives run again.
void TwindrvBarcodePrn::set_scales(double horizontal, double vertical) {
    horizontal_scale_ = std::max(0.01, horizontal);
    vertical_scale_ = std::max(0.01, vertical);
}

// A line holding 0xBA is split there alone, and its commas are plain text. The line A10,20,"a,b"
// gives A10, 20 and a,b. The result has at least one field, even for an empty line.
std::vector<std::string> TwindrvBarcodePrn::split_command(std::string_view line) {
    const char separator = line.find(static_cast<char>(kFieldSeparator)) != std::string_view::npos
                               ? static_cast<char>(kFieldSeparator)
                               : ',';
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The offset is rounded on its own and then added to the cell's left edge: with the edge at 300
// and a scale of 2, 50 dots land at 400.
int TwindrvBarcodePrn::scaled_x(int dots) const {
    return column_left_[static_cast<std::size_t>(column_)] + round_even(dots * horizontal_scale_);
}

int TwindrvBarcodePrn::scaled_y(int dots) const {
    return row_top_[static_cast<std::size_t>(row_)] + round_even(dots * vertical_scale_);
}

void TwindrvBarcodePrn::FlushLine(bool line_end) {
    const std::string line = buffer();
    // The buffer is emptied before the command runs, so the next line starts fresh instead of
    // being appended to this one.
    buffer().clear();
    Command(line);
    if (line_end) advance_line();
}

// Overridden to do nothing, so the current cell and the copy count carry over from one label to
// the next.
void TwindrvBarcodePrn::BeginRun() {}

void TwindrvBarcodePrn::Command(std::string_view line) {
    if (line.empty()) return;
    const std::vector<std::string> fields = split_command(line);
    switch (line[0]) {
    case 'A':
        draw_text_command(fields);
        break;
    case 'B':
        draw_barcode_command(fields);
        break;
    case 'L':
        draw_line_command(line.size() > 1 ? line[1] : '\0', fields);
        break;
    case 'N':
        clear_cell();
        break;
    case 'P': {
        // "P3" sets three copies. A bare "P" or an unreadable count sets 0, which makes
        // finish_label clear the cell instead of filling it.
        const int copies = integer_or(position_field(fields, 1));
        if (copies >= 0) copies_ = copies;
        break;
    }
    default:
        break;
    }
}

// The background is filled before the text is drawn, so the text replaces whatever lay under it.
// With right_end set, x is the right edge: x 200 and a text 40 wide start the box at 160.
void TwindrvBarcodePrn::draw_text(int x, int y, const QFont& font, bool inverse, const std::string& text,
                                  bool right_end) {
    QPainter& painter = canvas()->painter();
    painter.save();
    painter.setFont(font);
    const QString shown = font_text(text);
    const QFontMetrics metrics(font, painter.device());
    const int width = metrics.horizontalAdvance(shown);
    const QRect box(right_end ? x - width : x, y, width, metrics.height());
    painter.fillRect(box, inverse ? Qt::black : Qt::white);
    painter.setPen(inverse ? Qt::white : Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    painter.restore();
    // The canvas keeps the font of the last text, as the barcode definition reads it.
    painter.setFont(font);
}

void TwindrvBarcodePrn::draw_text_command(const std::vector<std::string>& fields) {
    const int x = scaled_x(integer_or(position_field(fields, 1)));
    const int y = scaled_y(integer_or(field(fields, 1)));
    std::string family = default_font_name_;
    const std::string named = platform::trim(field(fields, 2));
    // One-character font fields keep the default family. A longer name counts only if that family
    // is installed.
    if (named.size() > 1 && QFontDatabase::hasFamily(font_text(named))) family = named;
    QFont font(font_text(family));
    font.setPointSize(std::max(1, point_size_of(field(fields, 3))));
    const std::string style = platform::trim(field(fields, 6));
    // An empty style must not count as 0, which means inverse, so the codes apply only if the
    // field parsed as a number: 0 inverse and bold, 2 bold, 3 italic, 4 both.
    int style_code = -1;
    const bool numeric = parse_integer(style, style_code);
    const bool inverse = style == "R" || (numeric && style_code == 0);
    font.setBold(inverse || (numeric && (style_code == 2 || style_code == 4)));
    font.setItalic(numeric && (style_code == 3 || style_code == 4));
    draw_text(x, y, font, inverse, field(fields, 7), Alignment() == 'R');
}

void TwindrvBarcodePrn::draw_barcode_command(const std::vector<std::string>& fields) {
    const int x = scaled_x(integer_or(position_field(fields, 1)));
    const int y = scaled_y(integer_or(field(fields, 1)));
    const int rotation = integer_or(field(fields, 2));
    // The command's rotations 1 and 2 are exchanged for the barcode's orientation, 3 stays 3, and
    // other values mean 0.
    const int orientation = rotation == 1 ? 2 : rotation == 2 ? 1 : rotation == 3 ? 3 : 0;
    const int bar_width = round_even(integer_or(field(fields, 5)) * horizontal_scale_);
    const int height = round_even(integer_or(field(fields, 6)) * vertical_scale_);
    const std::string& data = field(fields, 8);
    if (barcode_ != nullptr) {
        barcode_->orientation = orientation;
        barcode_->symbology = symbology_of(field(fields, 3));
        barcode_->bar_width = bar_width;
        barcode_->data = data;
        barcode_->x = x;
        barcode_->y = y;
        barcode_->height = height;
        barcode_->Draw(canvas()->painter());
    }
    // A missing field is not "N", so the readable text is printed by default. It is drawn even
    // when no barcode object has been lent.
    if (platform::trim(field(fields, 7)) != "N")
        draw_text(x, y + height, QFont(kTimesNewRoman, 10), false, data, false);
}

void TwindrvBarcodePrn::draw_line_command(char kind, const std::vector<std::string>& fields) {
    const int x = scaled_x(integer_or(position_field(fields, 2)));
    const int y = scaled_y(integer_or(field(fields, 1)));
    const int w = integer_or(field(fields, 2));
    const int e = integer_or(field(fields, 3));
    QPainter& painter = canvas()->painter();
    if (kind == 'S') {
        painter.save();
        painter.setPen(QPen(Qt::black, round_even(w * horizontal_scale_)));
        painter.drawLine(QPoint(x, y), QPoint(scaled_x(e), scaled_y(e)));
        painter.restore();
        return;
    }
    const QRect box(x, y, round_even(w * horizontal_scale_), round_even(e * horizontal_scale_));
    painter.fillRect(box, kind == 'W' ? Qt::white : Qt::black);
}

// Reads the edge after the current cell, which is why the edge arrays hold one entry more than the
// cell limit. Before the H and W directives the edges are 0 and the area is empty.
void TwindrvBarcodePrn::clear_cell() {
    const auto r = static_cast<std::size_t>(row_);
    const auto c = static_cast<std::size_t>(column_);
    const QPoint corner(column_left_[c], row_top_[r]);
    const QPoint next(column_left_[c + 1], row_top_[r + 1]);
    QPainter& painter = canvas()->painter();
    painter.fillRect(QRect(corner, next - QPoint(1, 1)), Qt::white);
    if (frame_) {
        painter.save();
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        const QPoint last = next - QPoint(horizontal_gap_, vertical_gap_);
        // The frame leaves out the gap, and drawRect with a one-unit pen covers one unit more than
        // the given size. A pitch of 100 with a gap of 4 clears units 0 to 99 and frames 0 to 95.
        painter.drawRect(QRect(corner, QSize(last.x() - corner.x() - 1, last.y() - corner.y() - 1)));
        painter.restore();
    }
}

void TwindrvBarcodePrn::Directive(const std::string& text) {
    if (text.empty()) return;
    const std::vector<std::string> fields = split_command(text);
    const int f0 = integer_or(position_field(fields, 1));
    const int f1 = integer_or(field(fields, 1));
    const int f2 = integer_or(field(fields, 2));
    const int f3 = integer_or(field(fields, 3));
    const int f4 = integer_or(field(fields, 4), -1);
    if (text[0] == 'H') {
        const int h = std::max(1, round_even(f1 * vertical_scale_));
        const int most = std::min(kMaxCells, std::max(1, f2));
        const int g = std::max(0, round_even(f3 * vertical_scale_));
        const int t = round_even(f0 * vertical_scale_);
        // One gap is added to the page length because the last row needs none after it. A page of
        // 1000, top 10, height 190 and gap 10 give 1000 / 200, so 5 rows, capped by the
        // directive's own maximum.
        rows_ = std::clamp(round_even(static_cast<double>(lines_per_page() + g - t) / (h + g)), 1, most);
        for (int i = 0; i <= rows_; ++i)
            row_top_[static_cast<std::size_t>(i)] = t + i * (h + g);
        vertical_gap_ = g;
    } else if (text[0] == 'W') {
        const int g = std::max(0, round_even(f3 * horizontal_scale_));
        const int l = round_even(f0 * horizontal_scale_);
        const int p = round_even(f1 * horizontal_scale_) + g;
        // A pitch of 0 or less holds no whole column: one column then.
        int columns =
            p > 0 ? static_cast<int>(std::trunc(static_cast<double>(chars_per_line() + g - l) / p)) : 1;
        columns = std::min(std::max(1, columns), f2);
        // Lifts the count back to 1 when the column maximum is missing or 0, as the grid needs at
        // least one column.
        columns_ = std::clamp(columns, 1, kMaxCells);
        for (int i = 0; i <= columns_; ++i)
            column_left_[static_cast<std::size_t>(i)] = l + i * p;
        horizontal_gap_ = g;
    } else {
        return;
    }
    // A smaller grid can leave the current cell outside it, so the index returns to the first row
    // or column. A missing frame field reads as -1 and keeps the earlier frame setting.
    if (row_ >= rows_) row_ = 0;
    if (column_ >= columns_) column_ = 0;
    if (f4 >= 0) frame_ = f4 > 0;
}

// Cells fill from left to right, then downwards. Leaving the last cell opens a new page at once,
// even if no label follows.
void TwindrvBarcodePrn::advance_cell() {
    if (++column_ < columns_) return;
    column_ = 0;
    if (++row_ < rows_) return;
    row_ = 0;
    canvas()->end_page();
    canvas()->begin_page();
}

void TwindrvBarcodePrn::finish_label(bool always_advance) {
    for (int i = 0; i < skip_count_; ++i)
        advance_cell();
    // Zeroed after use, so the skipped cells shift only the first label.
    skip_count_ = 0;
    TTextBarcodePrn::EndRun();
    if (copies_ > 0) {
        const std::string section = running_section();
        // The count is taken once, so a P command inside a repeated section does not change the
        // number of repeats under way. Three copies mean two repeats, each preceded by a move to
        // the next cell.
        for (int i = copies_ - 1; i > 0; --i) {
            advance_cell();
            RunSection(section);
        }
        if (always_advance || !stay_in_last_cell_) advance_cell();
    } else {
        clear_cell();
        copies_ = 1;
    }
}

void TwindrvBarcodePrn::EndRun() {
    finish_label(false);
}

void TwindrvBarcodePrn::EndBatch() {
    finish_label(true);
}

} // namespace bo
