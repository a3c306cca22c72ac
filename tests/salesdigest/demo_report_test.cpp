// The sales summary on the demo store as a new user meets it: the first View from the saved
// choices the demo ships shows its sales of two stores, the column headings of the laid-out
// page stand apart, the page header carries the product title, the store line and the
// company name, the text and comma-separated exports have one heading row, and the Date
// filter's range list stands clear of the range labels.
#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QStackedWidget>
#include <QStyle>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "build_paths.h"
#include "demo_store.h"
#include "platform/report/page_image.h"
#include "platform/report/preview_window.h"
#include "platform/fs/files.h"
#include "platform/report/text_measure.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "salesdigest/main_window.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/setup/test_setup.h"
#include "temp_dir.h"
#include "window_fit.h"

namespace salesdigest_test {

namespace {

namespace ui = platform::ui;
namespace rpt = platform::report;
using salesdigest::TForm1;

class DemoReportTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2024, 3, 15) + platform::encode_time(10, 0, 0)};
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    shared::SetupContext setup;
    std::string store = dir.file("store");
    std::string office = dir.file("store/office");
    QPointer<TForm1> window;
    std::shared_ptr<const rpt::PreparedReport> pages;

    void SetUp() override {
        demostore::BuildOptions options;
        options.schema_directory = build_paths::schema_dir();
        options.minimum_hash_limits = true;
        options.clock = &clock;
        const demostore::BuildResult built = demostore::build_demo_store(store, options);
        ASSERT_TRUE(built.ok) << built.message;
        setup.current_directory = office;
    }
    void TearDown() override { delete window.data(); }

    // Starts the window as the menu does (no arguments).
    TForm1& start() {
        salesdigest::DigestServices services{setup, scripted, clock};
        services.current_directory = office;
        services.setup_check = [](shared::SetupContext& ctx, ui::UiService& service) {
            shared::TestSetup(ctx, service);
        };
        // The start goes on without a signed-in user.
        services.companion_sign_in = [](shared::SetupContext&) { return salesdigest::SignInAnswer{}; };
        window = new TForm1(std::move(services));
        window->Show();
        return *window;
    }
    // Starts the window and presses View, keeping the pages the preview shows.
    TForm1& view() {
        start();
        scripted.expect_dialog([this](QDialog& dialog) {
            if (auto* preview = dynamic_cast<rpt::ReportPreviewWindow*>(&dialog)) pages = preview->pages();
            return ui::ModalResult::Cancel;
        });
        ui::click(*window->Panel2Button1);
        return *window;
    }

    std::vector<rpt::TextOp> texts_of_page(int page) const {
        std::vector<rpt::TextOp> texts;
        for (const rpt::DrawOp& op : pages->pages.at(static_cast<std::size_t>(page)).ops)
            if (const auto* text = std::get_if<rpt::TextOp>(&op); text && !text->text.empty())
                texts.push_back(*text);
        return texts;
    }
    bool printed(const std::string& text) const {
        for (const rpt::PageImage& page : pages->pages)
            for (const rpt::DrawOp& op : page.ops)
                if (const auto* t = std::get_if<rpt::TextOp>(&op); t && t->text == text) return true;
        return false;
    }
    const rpt::PlacedBand& page_header(int page) const {
        for (const rpt::PlacedBand& band : pages->pages.at(static_cast<std::size_t>(page)).bands)
            if (band.kind == rpt::BandKind::PageHeader) return band;
        throw std::runtime_error("no page header");
    }
};

// The span a text's ink takes in its box: the measured width placed by the alignment.
struct Span {
    double left, right, top, bottom;
};
Span ink_of(const rpt::TextOp& op) {
    const double width = rpt::default_measurer().text_width(op.font, op.text);
    double left = op.x;
    if (op.align == rpt::HAlign::Right) left = op.x + op.width - width;
    if (op.align == rpt::HAlign::Center) left = op.x + (op.width - width) / 2;
    return {left, left + width, op.y, op.y + rpt::default_measurer().line_height(op.font)};
}

TEST_F(DemoReportTest, TheFirstViewShowsTheSalesOfBothStores) {
    TForm1& w = view();
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Warning).empty())
        << scripted.calls_of(ui::CallKind::Warning)[0].text;
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty())
        << scripted.calls_of(ui::CallKind::Error)[0].text;
    ASSERT_TRUE(pages) << "no preview was shown";
    EXPECT_TRUE(w.chkbxAllTenderTypes->isChecked());
    const std::string total_for = w.Settings().TotalForText;
    EXPECT_TRUE(printed(total_for + " Store 1"));
    EXPECT_TRUE(printed(total_for + " Store 2"));
    EXPECT_TRUE(printed("Grand Total:"));
    // The grand totals of the demo's six sales and two refunds: 8 transactions, 114.75 taxable.
    EXPECT_TRUE(printed("8"));
    EXPECT_TRUE(printed("114.75"));
    EXPECT_EQ(w.PageControl1->currentWidget(), w.Default);
}

TEST_F(DemoReportTest, TheColumnHeadingsStandApart) {
    view();
    ASSERT_TRUE(pages);
    const rpt::PlacedBand& header = page_header(0);
    // The headings are the texts of the header's lowest two lines.
    std::vector<rpt::TextOp> headings;
    for (const rpt::TextOp& op : texts_of_page(0))
        if (op.y >= header.top + 90 && op.y < header.top + header.height) headings.push_back(op);
    std::vector<std::string> words;
    for (const rpt::TextOp& op : headings)
        words.push_back(op.text);
    for (const char* word : {"Trans", "Count", "Amount", "Trans Total", "Average", "Name", "GST"})
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        const Span a = ink_of(headings[i]);
        if (headings[i].width > 0) {
            // Not cut at its box's edges.
            EXPECT_GE(a.left, headings[i].x - 0.01) << headings[i].text;
            EXPECT_LE(a.right, headings[i].x + headings[i].width + 0.01) << headings[i].text;
        }
        for (std::size_t j = i + 1; j < headings.size(); ++j) {
            const Span b = ink_of(headings[j]);
            const bool same_rows = a.top < b.bottom && b.top < a.bottom;
            const bool apart = a.right <= b.left || b.right <= a.left;
            EXPECT_TRUE(!same_rows || apart) << headings[i].text << " and " << headings[j].text;
        }
    }
}

TEST_F(DemoReportTest, TheHeaderOfATwoStoreReportNamesTheProductTheStoreAndTheCompany) {
    TForm1& w = view();
    ASSERT_TRUE(pages);
    const rpt::PlacedBand& header = page_header(0);
    shared::TStoreTag store_settings(setup.DataDir, "StoreTag.Dat");
    const std::string store_line =
        w.Settings().StoreNumText + ": " + std::to_string(store_settings.readstore_num());
    const struct {
        std::string text;
        bool left; // on the left margin, else ending at the right one
    } expected[] = {{setup.SysProgramName, true},
                    {store_line, true},
                    {setup.SysCompanyName, false},
                    {"Mar 15/2024   10:00AM", false}};
    const std::vector<rpt::TextOp> texts = texts_of_page(0);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const rpt::TextOp& op) {
            return op.text == e.text && op.y >= header.top && op.y < header.top + 90;
        });
        ASSERT_NE(found, texts.end());
        const Span ink = ink_of(*found);
        const double margin = pages->page.content_left();
        if (e.left)
            EXPECT_NEAR(ink.left, margin, 0.5);
        else
            EXPECT_NEAR(ink.right, margin + pages->page.content_width(), 0.5);
    }
    EXPECT_EQ(store_line, "Store#: 1");
    // The window's caption is the title's, not a header line of its own.
    for (const rpt::TextOp& op : texts)
        EXPECT_EQ(op.text.find(w.Caption() + "   "), std::string::npos) << op.text;
}

// The lines of a file, without their line ends.
std::vector<std::string> demo_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The words of a line, split at blanks and commas.
std::vector<std::string> demo_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line + " ") {
        if (c == ' ' || c == ',') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// The two-word headings ("Trans Count", "Average Amount", ...) stand whole on one row of the
// file, each label of the comma-separated one followed by its comma; no row holds the upper
// words alone.
TEST_F(DemoReportTest, TheTextAndCommaSeparatedExportsHaveOneHeadingRow) {
    TForm1& w = start();
    const struct {
        ui::Button* button;
        const char* name;
        bool commas;
    } exports[] = {{w.bbtnExportToExcel, "summary.csv", true}, {w.btnPrintToFile, "summary.txt", false}};
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        const std::string path = office + "/" + e.name;
        scripted.expect_file(path);
        ui::click(*e.button);
        ASSERT_TRUE(platform::fs::file_exists(path)) << scripted.transcript();
        const std::string text = testsupport::read_whole_file(path);
        std::vector<std::string> headings;
        for (const std::string& line : demo_lines(text)) {
            if (line.find("Count") != std::string::npos) headings.push_back(line);
            const std::vector<std::string> words = demo_words(line);
            const bool upper_words_only =
                !words.empty() && std::all_of(words.begin(), words.end(), [](const std::string& word) {
                    return word == "Trans" || word == "Average" || word == "PMT";
                });
            EXPECT_FALSE(upper_words_only) << line << "\n" << text;
        }
        ASSERT_EQ(headings.size(), 1u) << text;
        const std::string separator = e.commas ? "," : "";
        for (const char* heading : {"Trans Count", "Trans Amount", "Trans Total", "Average Amount"})
            EXPECT_NE(headings[0].find(heading + separator), std::string::npos) << heading << "\n" << text;
        if (e.commas) EXPECT_EQ(headings[0].find("Trans,"), std::string::npos) << headings[0];
    }
}

// Ticking the Date filter shows the range list "Select Range" and the pickers: the list covers
// neither range label nor a filter row, and every label of the page stays whole.
TEST_F(DemoReportTest, TheDateRangeListStandsClearOfTheRangeLabelsAndTheRows) {
    TForm1& w = start();
    QCheckBox* date = nullptr;
    for (QCheckBox* box : w.CheckBox1Filter)
        if (box->isVisible() && box->text() == QStringLiteral("Date")) date = box;
    ASSERT_NE(date, nullptr);
    if (!date->isChecked()) ui::click(*date);
    ASSERT_TRUE(w.dateComboBox->isVisible());
    EXPECT_EQ(w.dateComboBox->currentText().toStdString(), "Select Range");
    ASSERT_TRUE(w.LabelHighRange->isVisible());
    const QRect list = w.dateComboBox->geometry();
    for (const QWidget* other : std::vector<const QWidget*>{w.LabelLowRange, w.LabelHighRange})
        EXPECT_FALSE(list.intersects(other->geometry())) << other->objectName().toStdString();
    for (const ui::Panel* row : w.PanelFilter)
        if (row->isVisible()) EXPECT_FALSE(list.intersects(row->geometry())) << row->objectName().toStdString();
    EXPECT_TRUE(w.Panel3->rect().contains(list));
    // The caption shows whole beside the list's arrow.
    const int text_room = list.width() - w.dateComboBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 6;
    EXPECT_LE(w.dateComboBox->fontMetrics().horizontalAdvance(w.dateComboBox->currentText()), text_room);
    std::string cut;
    for (const std::string& line : testsupport::cut_labels(w))
        cut += line + "\n";
    EXPECT_EQ(cut, "");
}

// On a 1024 x 768 screen: the whole window, every button of the bar inside it and every
// transaction-type caption whole.
TEST_F(DemoReportTest, TheWindowFitsTheScreenWithItsButtonsAndCaptionsWhole) {
    TForm1& w = view();
    EXPECT_LE(w.frameGeometry().width(), 1024);
    EXPECT_LE(w.frameGeometry().height(), 768);
    for (ui::Button* button : {w.Panel2Button1, w.Panel2Button2, w.bbtnPdf, w.btnPrintToFile,
                               w.bbtnExportToExcel, w.Button1, w.BitBtn1}) {
        EXPECT_TRUE(button->isVisibleTo(&w)) << button->objectName().toStdString();
        const QRect where(button->mapTo(&w, QPoint(0, 0)), button->size());
        EXPECT_TRUE(w.rect().contains(where)) << button->objectName().toStdString();
    }
    for (QCheckBox* box : w.TransCheckBox) {
        const int needed = box->fontMetrics().horizontalAdvance(box->text()) + 20;
        EXPECT_GE(box->width(), needed) << box->text().toStdString();
        EXPECT_LE(box->x() + box->width(), w.GroupBox2->width()) << box->text().toStdString();
    }
}

} // namespace

} // namespace salesdigest_test
