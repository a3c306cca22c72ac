// Laying reports out into pages: band flow, page breaks, groups, page headers and footers,
// the summary, handlers that change bands, and errors found before any page is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "platform/report/report.h"
#include "platform/time/clock.h"
#include "report_fixture.h"

using namespace platform::report;

namespace {

const FixedPitchMeasurer layout_measurer;
using reporttest::expected_group_texts;
using reporttest::GroupedReport;

struct PaperCase {
    const char* paper;
    int pages;
};

void PrintTo(const PaperCase& c, std::ostream* os) {
    *os << c.paper;
}

class GroupedPagination : public ::testing::TestWithParam<PaperCase> {};

TEST_P(GroupedPagination, GroupsTotalsHeadersAndPageNumbersAreRightOnEveryPage) {
    GroupedReport g;
    ASSERT_TRUE(g.report.page.set_paper_by_name(GetParam().paper));
    auto prepared = g.report.prepare();
    const int count = GetParam().pages;
    ASSERT_EQ(static_cast<int>(prepared->pages.size()), count);

    int details = 0;
    for (const PageImage& page : prepared->pages) {
        const auto names = reporttest::band_names(page);
        SCOPED_TRACE("page " + std::to_string(page.number));
        ASSERT_GE(names.size(), 3u);
        EXPECT_EQ(names.front(), "PageHeader");
        if (page.number == 1) {
            EXPECT_EQ(names[1], "Title");
            EXPECT_EQ(names[2], "Columns");
        } else {
            EXPECT_EQ(names[1], "Columns");
            EXPECT_EQ(std::count(names.begin(), names.end(), "Title"), 0);
        }
        EXPECT_EQ(names.back(), "PageFooter");
        EXPECT_DOUBLE_EQ(page.bands.back().top, g.report.page.content_bottom() - 30);
        // No band runs into the footer.
        for (std::size_t i = 0; i + 1 < page.bands.size(); ++i)
            EXPECT_LE(page.bands[i].top + page.bands[i].height, page.bands.back().top + 1e-9) << names[i];
        details += static_cast<int>(std::count(names.begin(), names.end(), "Detail"));

        const auto texts = reporttest::texts_of(page);
        EXPECT_EQ(texts.front(), "Sales by store");
        EXPECT_EQ(texts.back(), "Page " + std::to_string(page.number) + " of " + std::to_string(count));
    }
    EXPECT_EQ(details, 250);

    std::vector<std::string> group_texts;
    for (const auto& t : reporttest::texts_of(*prepared))
        if (t.rfind("Store", 0) == 0 || t.rfind("Clerk", 0) == 0 || t.rfind("last", 0) == 0 ||
            t.rfind("Grand", 0) == 0)
            group_texts.push_back(t);
    EXPECT_EQ(group_texts, expected_group_texts());
}

// Body space: Letter 960 - 40 - 20 - 30 = 870 (43 bands of 20; 40 on page 1 under the title),
// A4 1026.5 - 90 = 936.5 (46; 43 on page 1); 311 body bands in all.
INSTANTIATE_TEST_SUITE_P(Papers, GroupedPagination,
                         ::testing::Values(PaperCase{"Letter", 8}, PaperCase{"A4", 7}),
                         [](const auto& info) { return std::string(info.param.paper); });

TEST(ReportLayout, PreparingAgainGivesTheSamePages) {
    GroupedReport g;
    const auto first = reporttest::texts_of(*g.report.prepare());
    g.grand_sum = 0;
    const auto second = reporttest::texts_of(*g.report.prepare());
    EXPECT_EQ(first, second);
}

TEST(ReportLayout, HandlersThatSuppressOrResizeBandsChangeTheLayout) {
    auto rows = reporttest::sales_rows(6);
    Report report;
    report.set_measurer(&layout_measurer);
    report.set_data_set(rows.get());
    Band& detail = report.add_band(BandKind::Detail, "Detail");
    detail.add<DataText>("Amount").field = "AMOUNT";
    std::vector<std::pair<bool, bool>> after; // (row amount even, printed)
    detail.before_print = [&](Band& band, bool& print) {
        const auto amount = rows->FieldByName("AMOUNT").AsInteger();
        band.height = amount == 3 ? 50 : 20;
        print = amount != 2;
    };
    detail.after_print = [&](Band&, bool printed) { after.push_back({true, printed}); };
    auto prepared = report.prepare();
    ASSERT_EQ(prepared->pages.size(), 1u);
    const auto& bands = prepared->pages[0].bands;
    ASSERT_EQ(bands.size(), 5u); // row 2 suppressed
    const double top = report.page.content_top();
    const std::vector<double> tops{top, top + 20, top + 70, top + 90, top + 110};
    for (std::size_t i = 0; i < bands.size(); ++i)
        EXPECT_DOUBLE_EQ(bands[i].top, tops[i]) << i;
    EXPECT_EQ(reporttest::texts_of(*prepared), (std::vector<std::string>{"1", "3", "4", "5", "6"}));
    ASSERT_EQ(after.size(), 6u);
    EXPECT_FALSE(after[1].second);

    // A band disabled by the report's start handler does not print at all.
    report.before_print = [&](Report&, bool&) { detail.enabled = false; };
    after.clear();
    EXPECT_TRUE(report.prepare()->pages[0].bands.empty());
    EXPECT_TRUE(after.empty());
}

TEST(ReportLayout, AnEmptyDataSetPrintsTitleHeadersAndSummaryOnce) {
    auto rows = reporttest::sales_rows(0);
    GroupedReport g;
    g.report.set_data_set(rows.get());
    auto prepared = g.report.prepare();
    ASSERT_EQ(prepared->pages.size(), 1u);
    EXPECT_EQ(reporttest::band_names(prepared->pages[0]),
              (std::vector<std::string>{"PageHeader", "Title", "Columns", "Summary", "PageFooter"}));

    g.report.print_if_empty = false;
    EXPECT_TRUE(g.report.prepare()->pages.empty());
}

TEST(ReportLayout, ABandTallerThanThePageIsCutOnItsOwnPage) {
    auto rows = reporttest::sales_rows(3);
    Report report;
    report.set_measurer(&layout_measurer);
    report.set_data_set(rows.get());
    report.add_band(BandKind::PageHeader, "Header").height = 40;
    Band& detail = report.add_band(BandKind::Detail, "Detail");
    detail.height = 5000;
    auto prepared = report.prepare();
    ASSERT_EQ(prepared->pages.size(), 3u);
    for (const PageImage& page : prepared->pages) {
        ASSERT_EQ(page.bands.size(), 2u);
        EXPECT_TRUE(page.bands[1].clipped);
        EXPECT_DOUBLE_EQ(page.bands[1].top + page.bands[1].height, report.page.content_bottom());
    }
}

TEST(ReportLayout, AGroupThatForcesANewPageNeverLeavesAnEmptyPage) {
    auto rows = reporttest::sales_rows(150);
    Report report;
    report.set_measurer(&layout_measurer);
    report.set_data_set(rows.get());
    report.add_band(BandKind::PageHeader, "Header").height = 40;
    Band& store = report.add_group("Store", "STORE_", "StoreFooter");
    store.force_new_page = true;
    report.add_band(BandKind::Detail, "Detail").height = 1;
    auto prepared = report.prepare();
    ASSERT_EQ(prepared->pages.size(), 3u);
    for (const PageImage& page : prepared->pages)
        EXPECT_EQ(page.bands[1].name, "Store") << page.number;
}

TEST(ReportLayout, ChildBandsFollowTheirParent) {
    auto rows = reporttest::sales_rows(2);
    Report report;
    report.set_measurer(&layout_measurer);
    report.set_data_set(rows.get());
    Band& detail = report.add_band(BandKind::Detail, "Detail");
    Band& child = report.add_band(BandKind::Child, "More");
    child.parent = &detail;
    detail.before_print = [&](Band&, bool& print) { print = rows->FieldByName("AMOUNT").AsInteger() == 2; };
    EXPECT_EQ(reporttest::band_names(report.prepare()->pages[0]),
              (std::vector<std::string>{"Detail", "More"}));
}

TEST(ReportLayout, SubDetailRowsFollowEachMasterRowWithTheirHeaderBeforeTheFirst) {
    auto rows = reporttest::sales_rows(3);
    Report report;
    report.set_measurer(&layout_measurer);
    report.set_data_set(rows.get());
    Band& detail = report.add_band(BandKind::Detail, "Detail");
    detail.add<DataText>("Amount").field = "AMOUNT";
    Band& sub = report.add_sub_detail("Rows", detail, "RowsHeader");
    ASSERT_NE(sub.header, nullptr);
    sub.header->add<Label>("Caption").caption = "variants";
    auto& row = sub.add<Label>("Row");
    // Master row n has n - 1 rows under it; the one numbered 2 of row 3 is suppressed.
    int left = 0, number = 0;
    detail.after_print = [&](Band&, bool) {
        left = static_cast<int>(rows->FieldByName("AMOUNT").AsInteger()) - 1;
        number = 0;
    };
    sub.on_need_data = [&](Band&, bool& more) {
        more = left-- > 0;
        row.caption = "v" + std::to_string(++number);
    };
    sub.before_print = [&](Band&, bool& print) {
        print = !(rows->FieldByName("AMOUNT").AsInteger() == 3 && number == 2);
    };
    const auto prepared = report.prepare();
    EXPECT_EQ(
        reporttest::band_names(prepared->pages[0]),
        (std::vector<std::string>{"Detail", "Detail", "RowsHeader", "Rows", "Detail", "RowsHeader", "Rows"}));
    EXPECT_EQ(reporttest::texts_of(*prepared),
              (std::vector<std::string>{"1", "2", "variants", "v1", "3", "variants", "v1"}));
}

TEST(ReportLayout, ReportsFedByCodeRunWhileThereIsData) {
    Report report;
    report.set_measurer(&layout_measurer);
    Band& detail = report.add_band(BandKind::Detail, "Detail");
    auto& label = detail.add<Label>("Line");
    int left = 3;
    report.on_need_data = [&](Report&, bool& more) {
        more = left > 0;
        label.caption = "row " + std::to_string(4 - left);
        --left;
    };
    std::vector<int> progress;
    report.on_progress = [&](Report&, int n) { progress.push_back(n); };
    auto prepared = report.prepare();
    EXPECT_EQ(reporttest::texts_of(*prepared), (std::vector<std::string>{"row 1", "row 2", "row 3"}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));

    // Neither a data set nor a need-data handler: the detail prints once.
    report.on_need_data = nullptr;
    label.caption = "once";
    EXPECT_EQ(reporttest::texts_of(*report.prepare()), (std::vector<std::string>{"once"}));
}

TEST(ReportLayout, EventsRunInTheClassLibrarysOrder) {
    auto rows = reporttest::sales_rows(3);
    Report report;
    report.set_measurer(&layout_measurer);
    report.set_data_set(rows.get());
    std::vector<std::string> log;
    report.before_print = [&](Report&, bool&) { log.push_back("report"); };
    report.on_start_page = [&](Report& r) { log.push_back("start " + std::to_string(r.page_number())); };
    report.on_end_page = [&](Report& r) { log.push_back("end " + std::to_string(r.page_number())); };
    for (auto [kind, name] :
         {std::pair{BandKind::PageHeader, "header"}, std::pair{BandKind::Detail, "detail"},
          std::pair{BandKind::Summary, "summary"}, std::pair{BandKind::PageFooter, "footer"}}) {
        Band& band = report.add_band(kind, name);
        band.height = kind == BandKind::Detail ? 400 : 40;
        band.before_print = [&log, n = std::string(name)](Band&, bool&) { log.push_back(n); };
        band.after_print = [&log, n = std::string(name)](Band&, bool printed) {
            log.push_back(n + (printed ? " printed" : " skipped"));
        };
    }
    report.prepare();
    // A band's handler runs before the band is known to fit: the third row's handler runs on
    // page 1, then page 2 starts and the row prints there.
    const std::vector<std::string> expected{
        "report",  "start 1",        "header",         "header printed", "detail",         "detail printed",
        "detail",  "detail printed", "detail",         "footer",         "footer printed", "end 1",
        "start 2", "header",         "header printed", "detail printed", "summary",        "summary printed",
        "footer",  "footer printed", "end 2"};
    EXPECT_EQ(log, expected);
}

TEST(ReportLayout, CancellingAtTheStartMakesNoPages) {
    Report report;
    report.add_band(BandKind::Title, "Title");
    report.before_print = [](Report&, bool& print) { print = false; };
    EXPECT_TRUE(report.prepare()->pages.empty());
}

TEST(ReportLayout, AnExpressionOrFieldTheDataSetLacksIsReportedBeforeAnyPage) {
    struct Case {
        std::string expression, field, wanted;
    };
    for (const Case& c :
         {Case{"NOSUCH", "", "expression 'NOSUCH'"}, Case{"STORE_ +", "", "expression 'STORE_ +'"},
          Case{"", "NOSUCH", "field 'NOSUCH'"}}) {
        SCOPED_TRACE(c.wanted);
        auto rows = reporttest::sales_rows(5);
        Report report;
        report.set_data_set(rows.get());
        if (!c.expression.empty()) {
            report.add_group("Group1", c.expression, "Footer1");
        } else {
            report.add_band(BandKind::Detail, "Detail1").add<DataText>("Text").field = c.field;
        }
        bool started = false;
        report.on_start_page = [&](Report&) { started = true; };
        try {
            report.prepare();
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.expression.empty() ? "Detail1" : "Group1"), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.wanted), std::string::npos) << message;
        }
        EXPECT_FALSE(started);
        EXPECT_EQ(report.prepared(), nullptr);
        EXPECT_FALSE(report.preparing());
    }
}

TEST(ReportLayout, AHandlersErrorEndsThePreparation) {
    auto rows = reporttest::sales_rows(5);
    Report report;
    report.set_measurer(&layout_measurer);
    report.set_data_set(rows.get());
    report.add_band(BandKind::Detail, "Detail").before_print = [&](Band&, bool&) {
        if (rows->FieldByName("AMOUNT").AsInteger() == 3) throw std::runtime_error("bad row");
    };
    EXPECT_THROW(report.prepare(), std::runtime_error);
    EXPECT_EQ(report.prepared(), nullptr);
    EXPECT_FALSE(report.preparing());
}

TEST(ReportLayout, AutoSizedTextsGrowAwayFromTheirAlignment) {
    Report report;
    report.set_measurer(&layout_measurer); // 10 points: 8 units a character
    Band& band = report.add_band(BandKind::Title, "Title");
    for (auto [align, name] :
         {std::pair{HAlign::Left, "L"}, std::pair{HAlign::Right, "R"}, std::pair{HAlign::Center, "C"}}) {
        auto& label = band.add<Label>(name);
        label.caption = "abcd";
        label.left = 100;
        label.width = 100;
        label.alignment = align;
    }
    auto& fixed = band.add<Label>("F");
    fixed.caption = "a long text cut at the edge";
    fixed.width = 50;
    fixed.auto_size = false;
    auto prepared = report.prepare();
    std::vector<std::pair<double, double>> boxes;
    std::vector<bool> clips;
    for (const auto& op : prepared->pages[0].ops)
        if (auto* t = std::get_if<TextOp>(&op)) {
            boxes.push_back({t->x - report.page.content_left(), t->width});
            clips.push_back(t->clip);
        }
    const std::vector<std::pair<double, double>> want{{100, 32}, {168, 32}, {134, 32}, {0, 50}};
    EXPECT_EQ(boxes, want);
    EXPECT_EQ(clips, (std::vector<bool>{false, false, false, true}));
}

TEST(ReportLayout, SystemDataShowsDateTimeTitleAndPages) {
    struct FixedClock final : platform::Clock {
        platform::TDateTime now() const override { return 46012.75; } // 2025-12-21 18:00
        std::int64_t ticks_ms() const override { return 0; }
        void sleep_ms(int) override {}
    } clock;
    Report report("R");
    report.title = "Daily";
    report.set_measurer(&layout_measurer);
    report.set_clock(&clock);
    Band& band = report.add_band(BandKind::Title, "Title");
    auto add = [&](SystemDataKind kind, std::string text) {
        auto& s = band.add<SystemData>();
        s.kind = kind;
        s.text = std::move(text);
    };
    add(SystemDataKind::Date, "Date: ");
    add(SystemDataKind::Time, "");
    add(SystemDataKind::ReportTitle, "");
    add(SystemDataKind::PageNumber, "Page ");
    add(SystemDataKind::PageCount, "of ");
    add(SystemDataKind::PageOfPages, "%d/%d");
    EXPECT_EQ(reporttest::texts_of(*report.prepare()),
              (std::vector<std::string>{"Date: 12/21/2025", "6:00 pm", "Daily", "Page 1", "of 1", "1/1"}));
}

} // namespace
