// The text export: printed texts on a character grid, page by page.
#include "platform/report/text_export.h"

#include <algorithm>
#include <cmath>

#include "platform/fs/files.h"
#include "platform/report/report.h"
#include "platform/text/cp1252.h"

namespace platform::report {

namespace {

// A UTF-8 text cut into its characters.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

struct GridText {
    const TextOp* op;
    double top;  // from the content area's top
    long column; // where its alignment point puts its first character
    std::vector<std::string> chars;
    int row = 0;
};

// The characters of one page, row by row (UTF-8, one string per cell).
std::vector<std::vector<std::string>> page_grid(const PreparedReport& report, const PageImage& page) {
    const double cell_w = points_to_units(report.font.size > 0 ? report.font.size : 10) * 0.6;
    const double row_h = cell_w * 2;
    const double left = report.page.content_left();
    const double top = report.page.content_top();
    const double height = report.page.content_height();

    std::vector<GridText> texts;
    for (const DrawOp& d : page.ops) {
        const auto* op = std::get_if<TextOp>(&d);
        if (!op || op->text.empty()) continue;
        const double rel_top = op->y - top;
        if (rel_top >= height) continue; // below the page's end: not printed
        GridText t{op, rel_top, 0, characters(op->text)};
        const double n = static_cast<double>(t.chars.size());
        const double x = op->x - left;
        switch (op->align) {
        case HAlign::Left:
            t.column = std::lround(x / cell_w);
            break;
        case HAlign::Right:
            t.column = std::lround((x + op->width) / cell_w) - static_cast<long>(n);
            break;
        case HAlign::Center:
            t.column = std::lround((x + op->width / 2) / cell_w - n / 2);
            break;
        }
        t.column = std::max(0L, t.column);
        texts.push_back(std::move(t));
    }
    std::stable_sort(texts.begin(), texts.end(), [](const GridText& a, const GridText& b) { return a.top < b.top; });

    // Rows: texts within half a row of the first text of a row share it; a lower text never
    // goes on a row above or onto the row of a text clearly above it.
    int row = -1;
    double row_top = 0;
    for (GridText& t : texts) {
        if (row < 0 || t.top >= row_top + row_h / 2) {
            row = std::max(static_cast<int>(std::lround(t.top / row_h)), row + 1);
            row_top = t.top;
        }
        t.row = row;
    }
    std::stable_sort(texts.begin(), texts.end(), [](const GridText& a, const GridText& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });

    std::vector<std::vector<std::string>> grid(texts.empty() ? 0 : texts.back().row + 1);
    std::size_t used = 0; // end of the last non-blank character placed on the current row
    int current = -1;
    for (const GridText& t : texts) {
        auto& cells = grid[t.row];
        if (t.row != current) {
            current = t.row;
            used = 0;
        }
        std::size_t column = static_cast<std::size_t>(t.column);
        if (used > 0) column = std::max(column, used + 1);
        if (cells.size() < column + t.chars.size()) cells.resize(column + t.chars.size(), " ");
        for (std::size_t i = 0; i < t.chars.size(); ++i) {
            cells[column + i] = t.chars[i];
            if (t.chars[i] != " ") used = std::max(used, column + i + 1);
        }
    }
    return grid;
}

} // namespace

std::string text_export(const PreparedReport& report, const TextExportOptions& options) {
    std::string utf8;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        if (p > 0) utf8 += "\f" + options.line_end;
        for (const auto& cells : page_grid(report, report.pages[p])) {
            std::size_t end = cells.size();
            while (end > 0 && cells[end - 1] == " ")
                --end;
            for (std::size_t i = 0; i < end; ++i)
                utf8 += cells[i];
            utf8 += options.line_end;
        }
    }
    return options.encoding == TextEncoding::Cp1252 ? utf8_to_cp1252(utf8) : utf8;
}

void write_text_export(const PreparedReport& report, const std::string& path, const TextExportOptions& options) {
    fs::write_file_atomic(path, text_export(report, options));
}

void Report::export_text(const std::string& path) { export_text(path, TextExportOptions{}); }

void Report::export_text(const std::string& path, const TextExportOptions& options) {
    auto pages = prepare();
    if (pages->pages.empty()) return;
    write_text_export(*pages, path, options);
}

} // namespace platform::report
