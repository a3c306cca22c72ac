// Tests of the pick-list menu on the offscreen platform: menu files (line ends, Ctrl+Z, the
// width rule, "|", empty lines), lists of texts, the keys and the first-letter search, the
// answers, the hooks and the form's colour and font. The scripted UI runs each showing.
#include "register/core/pick_list.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

namespace ui = platform::ui;
namespace vk = platform::ui::vk;
using ui::ModalResult;

class PickListTest : public testsupport::DataDirTest {
protected:
    testsupport::RegisterFixture fx{dir.path()};
    reg::RegisterContext& context = fx.context;
    std::array<char, 32> text{};
    int key = -5;

    std::string file(const std::string& bytes) {
        testsupport::write_binary_file(fx.term + "/MENU.DAT",
                                       std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return fx.term + "/MENU.DAT";
    }
    // A showing that presses the virtual keys on the grid (noting the current row before each
    // when asked) and answers the form's modal result.
    void expect_keys(std::vector<int> keys, std::vector<std::string>* seen = nullptr) {
        fx.ui.expect_dialog([keys, seen](QDialog& d) {
            auto& form = dynamic_cast<reg::TjmenuForm&>(d);
            form.show();
            for (int k : keys) {
                if (seen) seen->push_back(std::to_string(form.DrawGrid1->currentRow()));
                ui::press_key(*form.DrawGrid1, k);
            }
            return form.GetModalResult();
        });
    }
    static std::vector<std::string> shown_rows(const reg::TjmenuForm& form) {
        std::vector<std::string> rows;
        for (int i = 0; i < form.MenuRows->RowCount(); ++i)
            rows.push_back(form.MenuRows->RowLine(i, 0));
        return rows;
    }
    static int underscores(const reg::TjmenuForm& form, int n) {
        return n * QFontMetrics(form.font()).horizontalAdvance(QLatin1Char('_'));
    }
};

TEST_F(PickListTest, FileRowsShowTheirStartAndAnswerTheWholeLine) {
    reg::TjmenuForm form(context);
    const std::string path = file("Cash\r\n\r\nCheque\r\n");
    expect_keys({vk::Right, vk::Return});
    EXPECT_EQ(form.ShowFile(text, 10, path, key), 1);
    EXPECT_EQ(key, 13);
    EXPECT_EQ(std::string(text.data()), "Cheque");
    EXPECT_EQ(shown_rows(form), (std::vector<std::string>{"C", "C"}));
    EXPECT_EQ(form.MenuRows->RowLine(0, 1), "Cash");
    EXPECT_EQ(form.Width, 6);
    // One column of six "_" widths, one row height ("|") per row.
    const int row = QFontMetrics(form.font()).height();
    EXPECT_EQ(form.DrawGrid1->columnWidth(0), underscores(form, 6));
    EXPECT_EQ(form.DrawGrid1->rowHeight(1), row);
    EXPECT_EQ(form.size(), QSize(underscores(form, 6), 2 * row));

    // The caller's size cuts the answer.
    text.fill('x');
    expect_keys({vk::Return});
    EXPECT_EQ(form.ShowFile(text, 3, path, key), 0);
    EXPECT_EQ(std::string(text.data(), 5), std::string("Cas\0x", 5));
}

TEST_F(PickListTest, FileWidthEndOfTextBarsAndLongLines) {
    reg::TjmenuForm form(context);
    // The colon of the line that raised the width decides it: 5, not 7.
    expect_keys({vk::Escape});
    EXPECT_EQ(form.ShowFile(text, 10, file("ab\r\nCash:10\r\nxyz\r\n"), key), -1);
    EXPECT_EQ(key, 27);
    EXPECT_EQ(form.Width, 5);
    EXPECT_EQ(form.DrawGrid1->columnWidth(0), underscores(form, 5));

    // Data after Ctrl+Z is ignored; a line keeps what follows its first "|"; a last line
    // needs no CR.
    expect_keys({vk::End, vk::Return});
    EXPECT_EQ(form.ShowFile(text, 31, file("01|Cash sale  x\r\nPaid|out|now  y\x1aLate line\r\n"), key), 1);
    EXPECT_EQ(form.LineTexts, (std::vector<std::string>{"Cash sale  x", "out|now  y"}));
    EXPECT_EQ(std::string(text.data()), "out|now  y");

    // Lines are cut to 80 characters and the width to 80.
    const std::string long_line(100, 'L');
    expect_keys({vk::Return});
    EXPECT_EQ(form.ShowFile(text, 31, file(long_line + "\r\n"), key), 0);
    EXPECT_EQ(form.LineTexts[0].size(), 80u);
    EXPECT_EQ(form.MenuRows->RowLine(0, 0).size(), 75u);
}

TEST_F(PickListTest, AMissingFileAnswersAtOnceWithTheKeyUntouched) {
    reg::TjmenuForm form(context);
    int hooks = 0;
    context.pickListBeforeHook = [&] { ++hooks; };
    EXPECT_EQ(form.ShowFile(text, 10, fx.term + "/NONE.DAT", key), -1);
    EXPECT_EQ(key, -5);
    EXPECT_EQ(hooks, 0);
    EXPECT_TRUE(fx.ui.calls().empty()); // nothing shown
}

TEST_F(PickListTest, TypedLettersSearchOnFromTheCurrentRowAndWrap) {
    reg::TjmenuForm form(context);
    const std::vector<std::string> tenders{"Cash", "cheque", "Coupon"};
    std::vector<std::string> rows;
    // End makes Coupon current; "c" wraps to Cash, a second "c" goes on to cheque; Esc.
    expect_keys({vk::End, 'C', 'C', 'X', vk::Escape}, &rows);
    EXPECT_EQ(form.ShowList(tenders), 27);
    EXPECT_EQ(rows, (std::vector<std::string>{"0", "2", "0", "1", "1"}));

    // Choosing the third answers 3; Left and Right move one row, not past the ends.
    expect_keys({vk::Left, vk::Right, vk::Right, vk::Right, vk::Right, vk::Return});
    EXPECT_EQ(form.ShowList(tenders), 3);
    expect_keys({vk::End, vk::Left, vk::Home, vk::Left, vk::Next, vk::Prior, vk::Return});
    EXPECT_EQ(form.ShowList(tenders), 1);

    // A column of at least 16 characters, 5 pixels under the rows.
    const int row = QFontMetrics(form.font()).height();
    EXPECT_EQ(form.size(), QSize(underscores(form, 16), 3 * row + 5));
}

TEST_F(PickListTest, DoubleClickAndTheOkButtonChooseTheCurrentRow) {
    reg::TjmenuForm form(context);
    const std::vector<std::string> texts{"Regular price", "Sale price: 2", "Member price"};
    fx.ui.expect_dialog([](QDialog& d) {
        auto& f = dynamic_cast<reg::TjmenuForm&>(d);
        f.DrawGrid1->setCurrentCell(1, 0);
        Q_EMIT f.DrawGrid1->cellDoubleClicked(1, 0);
        return f.GetModalResult();
    });
    EXPECT_EQ(form.ShowList(texts), 2);
    EXPECT_EQ(form.DrawGrid1->columnWidth(0), underscores(form, 16)); // widths 13, 11 and 12

    form.Panel1->show();
    fx.ui.expect_dialog([](QDialog& d) {
        auto& f = dynamic_cast<reg::TjmenuForm&>(d);
        f.DrawGrid1->setCurrentCell(2, 0);
        f.SpeedButton1->click();
        return f.GetModalResult();
    });
    EXPECT_EQ(form.ShowList(texts), 3);
    // The OK button is 1.75 rows square, centred in a panel 5 pixels taller.
    const int button = static_cast<int>(QFontMetrics(form.font()).height() * 1.75);
    EXPECT_EQ(form.SpeedButton1->size(), QSize(button, button));
    EXPECT_EQ(form.Panel1->height(), button + 5);
    EXPECT_EQ(form.SpeedButton1->x(), form.Panel1->width() / 2 - button / 2);
}

TEST_F(PickListTest, AListShowsEveryTextWholeInAProportionalFont) {
    // The layaway menu's texts: capitals and wide letters are wider than "_" in the form's
    // font, so the column grows to the widest text; a narrow list keeps its sixteen "_".
    reg::TjmenuForm form(context);
    const std::vector<std::string> texts = {"Search by Order #", "Search by Customer Code",
                                            "Search by Customer Name", "Create Layaway"};
    expect_keys({vk::Escape});
    EXPECT_EQ(form.ShowList(texts), 27);
    const QFontMetrics metrics(form.DrawGrid1->font());
    for (const std::string& t : texts) {
        EXPECT_GE(form.DrawGrid1->columnWidth(0), metrics.horizontalAdvance(QString::fromStdString(t)) + 1) << t;
        EXPECT_GE(form.width(), form.DrawGrid1->columnWidth(0)) << t;
    }
    EXPECT_GE(form.DrawGrid1->columnWidth(0), underscores(form, 23));
    expect_keys({vk::Escape});
    EXPECT_EQ(form.ShowList({"i", "l"}), 27);
    EXPECT_EQ(form.DrawGrid1->columnWidth(0), underscores(form, 16));
}

TEST_F(PickListTest, ListsOfMoreThanTwentySixTextsAreRefused) {
    reg::TjmenuForm form(context);
    std::vector<std::string> texts(27, "Tender");
    EXPECT_THROW(form.ShowList(texts), platform::Error);
    EXPECT_TRUE(fx.ui.calls().empty());
    texts.pop_back();
    expect_keys({vk::End, vk::Return});
    EXPECT_EQ(form.ShowList(texts), 26);
}

TEST_F(PickListTest, TheAfterHookRunsForFileMenusOnly) {
    std::vector<std::string> order;
    context.pickListBeforeHook = [&] { order.push_back("before"); };
    context.pickListAfterHook = [&] { order.push_back("after"); };
    reg::TjmenuForm form(context);
    fx.ui.expect_dialog([&](QDialog&) {
        order.push_back("shown");
        return ModalResult::Cancel;
    });
    EXPECT_EQ(form.ShowFile(text, 10, file("Cash\r\n"), key), -1);
    EXPECT_EQ(key, 27);
    fx.ui.expect_dialog([&](QDialog&) {
        order.push_back("shown");
        return ModalResult::Cancel;
    });
    EXPECT_EQ(form.ShowList({"Cash"}), 27);
    EXPECT_EQ(order, (std::vector<std::string>{"before", "shown", "after", "before", "shown"}));
}

TEST_F(PickListTest, TheFormTakesTheMainFormsColourAndFont) {
    fx.form.color = 0x00336699; // 0x00BBGGRR
    fx.form.font = {"", 17, true, false, false, false};
    reg::TjmenuForm form(context);
    EXPECT_EQ(form.Color(), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(form.font().pointSize(), 17);
    EXPECT_TRUE(form.font().bold());
    EXPECT_EQ(form.Caption(), " ");
    EXPECT_TRUE(form.Panel1->isHidden());
}

TEST_F(PickListTest, MenuRowsKeepUpToFourLinesAndPaintThroughTheGrid) {
    ui::DrawGrid grid;
    grid.setColumnCount(1);
    grid.verticalHeader()->setMinimumSectionSize(0);
    grid.verticalHeader()->setDefaultSectionSize(10);
    {
        reg::TMenuPtrObj rows(grid);
        EXPECT_TRUE(static_cast<bool>(grid.OnDrawCell));
        EXPECT_EQ(rows.AddRow(""), -1);
        EXPECT_EQ(rows.AddRow("one", "", "three"), 0);
        EXPECT_EQ(rows.AddRow("a", "b", "c", "d"), 1);
        EXPECT_EQ(rows.RowLine(0, 1), "three"); // empty lines are left out
        EXPECT_EQ(rows.Row(0)->LineCount, 2);
        EXPECT_EQ(rows.RowLine(2, 0), "");
        EXPECT_EQ(rows.RowLine(1, 4), "");
        rows.SetRowLines(1, 3);
        rows.SetRowLines(7, 1); // ignored
        EXPECT_EQ(rows.Layout(), 50);
        EXPECT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(grid.rowHeight(1), 30);
        rows.Clear();
        EXPECT_EQ(rows.RowCount(), 0);
        EXPECT_EQ(grid.rowCount(), 0);
    }
    EXPECT_FALSE(static_cast<bool>(grid.OnDrawCell));
}

} // namespace
