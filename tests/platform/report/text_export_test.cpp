// The text export: texts on a character grid by their place on the page, and the
// comma-separated form made from it.
#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/report/report.h"
#include "platform/report/text_export.h"
#include "report_fixture.h"
#include "shared/tables/orvanta_string.h"
#include "temp_dir.h"

using namespace platform::report;

namespace {

// A small report at 10 points: grid cells are 8 by 16 design units.
struct SmallReport {
    std::unique_ptr<platform::data::DataSet> rows =
        reporttest::named_rows({{"Apples", 12.5}, {"Pears", 40}, {"Cr\xC3\xA8me", 8}});
    Report report{"Small"};
    Label* amount_label = nullptr;
    Label* name_label = nullptr;

    SmallReport() {
        report.set_data_set(rows.get());
        Band& title = report.add_band(BandKind::Title, "Title");
        title.height = 32;
        title.add<Label>("Heading").caption = "Sales";
        auto& pages = title.add<SystemData>("Pages");
        pages.kind = SystemDataKind::PageOfPages;
        pages.left = 404;
        pages.width = 100;
        pages.alignment = HAlign::Right;
        Band& columns = report.add_band(BandKind::ColumnHeader, "Columns");
        columns.height = 16;
        columns.add<Label>("NameHead").caption = "Name";
        auto& amount_head = columns.add<Label>("AmountHead");
        amount_head.caption = "Amount";
        amount_head.left = 200;
        amount_head.width = 80;
        amount_head.alignment = HAlign::Right;
        Band& detail = report.add_band(BandKind::Detail, "Detail");
        detail.height = 16;
        name_label = &detail.add<Label>("Name");
        amount_label = &detail.add<Label>("Amount");
        amount_label->left = 200;
        amount_label->width = 80;
        amount_label->alignment = HAlign::Right;
        detail.before_print = [this](Band&, bool&) {
            name_label->caption = rows->FieldByName("NAME").AsString();
            amount_label->caption = rows->FieldByName("AMOUNT").AsString();
        };
        Band& summary = report.add_band(BandKind::Summary, "Summary");
        summary.height = 16;
        summary.add<Label>("TotalText").caption = "Total";
        auto& total = summary.add<Label>("Total");
        total.caption = "60.5";
        total.left = 200;
        total.width = 80;
        total.alignment = HAlign::Right;
    }
};

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(TextExport, ASmallReportGivesTheGoldenText) {
    SmallReport s;
    const std::string golden = "Sales" + spaces(47) + "Page 1 of 1\r\n"
                               "\r\n"
                               "Name" + spaces(25) + "Amount\r\n"
                               "Apples" + spaces(25) + "12.5\r\n"
                               "Pears" + spaces(28) + "40\r\n"
                               "Cr\xE8me" + spaces(29) + "8\r\n"
                               "Total" + spaces(26) + "60.5\r\n";
    EXPECT_EQ(text_export(*s.report.prepare()), golden);

    testsupport::TempDir dir;
    s.report.export_text(dir.file("out.txt"));
    EXPECT_EQ(platform::fs::read_file(dir.file("out.txt")), golden);

    TextExportOptions utf8;
    utf8.encoding = TextEncoding::Utf8;
    utf8.line_end = "\n";
    const std::string text = text_export(*s.report.prepared(), utf8);
    EXPECT_NE(text.find("Cr\xC3\xA8me" + spaces(29) + "8\n"), std::string::npos);
}

TEST(TextExport, TheCommaSeparatedFormHasNoBlanksAroundFields) {
    SmallReport s;
    append_commas_to_labels(s.report, [](const TextItem& item) { return item.name == "Heading"; });
    testsupport::TempDir dir;
    const std::string path = dir.file("out.csv");
    s.report.export_text(path);
    bo::TOrvantaString::TrimCommaDelimitedFile(path);
    EXPECT_EQ(platform::fs::read_file(path), "Sales" + spaces(47) + "Page 1 of 1\r\n"
                                             "\r\n"
                                             "Name,Amount,\r\n"
                                             "Apples,12.5,\r\n"
                                             "Pears,40,\r\n"
                                             "Cr\xE8me,8,\r\n"
                                             "Total,60.5,\r\n");

    clear_label_actions(s.report);
    EXPECT_EQ(text_export(*s.report.prepare()).find(','), std::string::npos);
}

// Pages built by hand: texts at given places, in design units inside the margins.
PreparedReport hand_pages(const std::vector<std::vector<TextOp>>& pages) {
    PreparedReport report;
    for (const auto& ops : pages) {
        PageImage page;
        page.number = static_cast<int>(report.pages.size()) + 1;
        for (TextOp op : ops) {
            op.x += report.page.content_left();
            op.y += report.page.content_top();
            page.ops.push_back(op);
        }
        report.pages.push_back(page);
    }
    return report;
}

TextOp text_at(double x, double y, std::string text, HAlign align = HAlign::Left, double width = 0) {
    TextOp op;
    op.x = x;
    op.y = y;
    op.width = width;
    op.align = align;
    op.text = std::move(text);
    return op;
}

struct GridCase {
    const char* name;
    std::vector<std::vector<TextOp>> pages;
    std::string expected;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class TextGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(TextGrid, PlacesTextsWithoutLosingAny) {
    TextExportOptions options;
    options.line_end = "\n";
    EXPECT_EQ(text_export(hand_pages(GetParam().pages), options), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TextGrid,
    ::testing::Values(
        GridCase{"OverlapMovesRight", {{text_at(0, 0, "abcdef"), text_at(16, 0, "XY")}}, "abcdef XY\n"},
        GridCase{"RightAndCentreAlignment",
                 {{text_at(0, 0, "12", HAlign::Right, 40), text_at(40, 0, "mid", HAlign::Center, 48)}},
                 "   12  mid\n"},
        GridCase{"CloseTopsShareARow", {{text_at(0, 0, "a"), text_at(24, 6, "b")}}, "a  b\n"},
        GridCase{"DistinctTopsNeverMerge",
                 {{text_at(0, 0, "one"), text_at(0, 10, "two"), text_at(0, 20, "three")}},
                 "one\ntwo\nthree\n"},
        GridCase{"BlankRowsKept", {{text_at(0, 0, "top"), text_at(0, 48, "below")}}, "top\n\n\nbelow\n"},
        GridCase{"PagesSeparatedByAFormFeed", {{text_at(0, 0, "A")}, {}, {text_at(8, 0, "B")}},
                 "A\n\f\n\f\n B\n"},
        GridCase{"TextsBelowThePageEndAreNotPrinted", {{text_at(0, 0, "in"), text_at(0, 5000, "out")}}, "in\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextExport, AnUnwritablePathIsReportedWithThePath) {
    SmallReport s;
    try {
        s.report.export_text("/nonexistent-folder/x/out.txt");
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x/out.txt"), std::string::npos) << e.what();
    }
}

} // namespace
