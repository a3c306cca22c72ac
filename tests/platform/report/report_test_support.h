// What the report kit's output tests share: prepared pages built by hand, and the
// poppler tools (pdfinfo, pdftotext) that read back the PDF files the outputs write.
#pragma once

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/report/page_image.h"

namespace report_test {

using platform::report::DrawOp;
using platform::report::HAlign;
using platform::report::ImageOp;
using platform::report::LineOp;
using platform::report::PageImage;
using platform::report::PreparedReport;
using platform::report::RectOp;
using platform::report::TextOp;

inline TextOp text_at(double x, double y, double width, std::string text, HAlign align = HAlign::Left,
                      double points = 10) {
    TextOp op;
    op.x = x;
    op.y = y;
    op.width = width;
    op.height = points * 96 / 72 * 1.3;
    op.align = align;
    op.font.family = "DejaVu Sans";
    op.font.size = points;
    op.text = std::move(text);
    return op;
}

// A report of one page holding ops (Letter, the default half-inch margins).
inline PreparedReport one_page(std::vector<DrawOp> ops, std::string title = "One page") {
    PreparedReport report;
    report.title = std::move(title);
    PageImage page;
    page.number = 1;
    page.ops = std::move(ops);
    report.pages.push_back(std::move(page));
    return report;
}

// Three pages as a small sales listing: a title on page 1, one row each ("Alpha 10.00",
// "Bravo 20.00", "Charlie 30.00"), a rule, a box, a picture and a page footer
// ("Page n of 3").
inline PreparedReport sample_pages(const std::string& title = "Quarterly Sales") {
    PreparedReport report;
    report.title = title;
    auto picture = std::make_shared<QImage>(32, 24, QImage::Format_RGB32);
    picture->fill(QColor(200, 30, 30));
    const char* const rows[] = {"Alpha 10.00", "Bravo 20.00", "Charlie 30.00"};
    for (int n = 1; n <= 3; ++n) {
        PageImage page;
        page.number = n;
        if (n == 1) page.ops.push_back(text_at(48, 48, 720, title, HAlign::Center, 14));
        page.ops.push_back(text_at(48, 100, 300, rows[n - 1]));
        page.ops.push_back(LineOp{48, 130, 768, 130, 1, platform::report::kBlack});
        RectOp box;
        box.x = 48;
        box.y = 150;
        box.width = 200;
        box.height = 80;
        box.pen = platform::report::kBlack;
        box.fill = 0xE0E0E0;
        page.ops.push_back(box);
        ImageOp image;
        image.x = 300;
        image.y = 150;
        image.width = 64;
        image.height = 64;
        image.image = picture;
        page.ops.push_back(image);
        page.ops.push_back(text_at(48, 980, 720, "Page " + std::to_string(n) + " of 3", HAlign::Right));
        report.pages.push_back(std::move(page));
    }
    return report;
}

struct ToolRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs a program with its arguments (no shell) and answers what it printed.
inline ToolRun run_tool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    ToolRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        run.err = "could not run " + program.toStdString() + ": " + process.errorString().toStdString();
        return run;
    }
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// What pdfinfo tells of a file.
struct PdfInfo {
    int pages = -1;
    double width_pt = 0;
    double height_pt = 0;
    std::string title;
};

inline std::string info_field(const std::string& out, const std::string& key) {
    const std::string head = key + ":";
    std::size_t at = 0;
    while ((at = out.find(head, at)) != std::string::npos) {
        if (at == 0 || out[at - 1] == '\n') {
            std::size_t start = out.find_first_not_of(' ', at + head.size());
            std::size_t end = out.find('\n', at);
            if (start == std::string::npos || start > end) return {};
            return out.substr(start, end - start);
        }
        at += head.size();
    }
    return {};
}

inline PdfInfo pdf_info(const std::string& path) {
    const ToolRun run = run_tool("pdfinfo", {QString::fromStdString(path)});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    PdfInfo info;
    const std::string pages = info_field(run.out, "Pages");
    if (!pages.empty()) info.pages = std::stoi(pages);
    const std::string size = info_field(run.out, "Page size"); // "612 x 792 pts (letter)"
    if (!size.empty()) {
        std::size_t used = 0;
        info.width_pt = std::stod(size, &used);
        const std::size_t x = size.find('x', used);
        if (x != std::string::npos) info.height_pt = std::stod(size.substr(x + 1));
    }
    info.title = info_field(run.out, "Title");
    return info;
}

// The text of each page (pdftotext -layout; pages end with a form feed).
inline std::vector<std::string> pdf_page_texts(const std::string& path) {
    const ToolRun run = run_tool("pdftotext", {"-layout", QString::fromStdString(path), "-"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff; (ff = run.out.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(run.out.substr(start, ff - start));
    if (start < run.out.size() && run.out.find_first_not_of(" \n", start) != std::string::npos)
        pages.push_back(run.out.substr(start));
    return pages;
}

// Whether each page's text holds the expected row (the pages' rows, in order).
inline void expect_rows(const std::vector<std::string>& pages, const std::vector<std::string>& rows) {
    ASSERT_EQ(pages.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_NE(pages[i].find(rows[i]), std::string::npos) << "page " << i + 1 << ":\n" << pages[i];
}

} // namespace report_test
