// Tests of the popup pick list on the offscreen platform: keypads from text files and from
// touch layout sections, driven through the scripted UI's pump (which presses a key of the
// built popup while the call waits), the labels of file lines, the focus keys and the removal
// of the popup's entries.
#include "register/core/popup_keypad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../core/record_tables.h"
#include "platform/fs/paths.h"
#include "platform/ui/form_driver.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register_fixture.h"

namespace {

namespace tag = reg::touch_tag;

// ---- Labels of file lines ----------------------------------------------------------------

struct PopupLabelCase {
    const char* label;
    const char* line;
    const char* shown;
};

void PrintTo(const PopupLabelCase& c, std::ostream* out) {
    *out << c.label << ": \"" << c.line << "\"";
}

const PopupLabelCase kPopupLabelCases[] = {
    {"name_blanks_and_code_show_the_name", "Frozen peas.   12345", "Frozen peas."},
    {"colon_at_three_is_kept", "AB:CDEFGHIJ", "AB:"},
    {"colon_further_on_drops_five_before_it", "Groceries  :1", "Groceri"},
    {"five_characters_show_whole", "Cash5", "Cash5"},
    {"short_line_shows_whole", "Tip", "Tip"},
    {"six_characters_show_one", "Cheque", "C"},
    {"comma_before_the_colon", "Milk, 2%: 4.99", "Milk"},
    {"commas_stay_in_the_label", "Eggs, large, dozen   12345", "Eggs, large, dozen"},
    {"empty_line", "", ""},
};

class PopupLabel : public ::testing::TestWithParam<PopupLabelCase> {};

TEST_P(PopupLabel, DropsTheFiveCharactersBeforeTheColonOrTheEnd) {
    EXPECT_EQ(reg::PopupLineLabel(GetParam().line), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupLabel, ::testing::ValuesIn(kPopupLabelCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- The popup ---------------------------------------------------------------------------

class PopupKeypadTest : public testsupport::DataDirTest {
protected:
    testsupport::RegisterFixture fx{dir.path()};
    reg::RegisterContext& context = fx.context;
    QWidget area; // the main-menu area
    std::array<char, 18> text{};
    int key = 0;
    // What the pump saw while the popup waited.
    std::vector<std::string> captions;
    int pumps = 0;

    void SetUp() override {
        area.resize(400, 300);
        area.show();
        QApplication::setActiveWindow(&area);
        reg::SetTouchCellWidth(context, 60);
        reg::SetTouchCellHeight(context, 40);
        reg::SetTouchMargin(context, 3);
        // Item keys look their code up in the item and off-menu tables.
        fx.make_table("PLU");
        rectab::build_table_from(fx, "OFFMENU",
                                 "$Off menu\r\n#2\r\n" + rectab::ruler(rectab::kFieldColumns) +
                                     "CODE        item code                         12        17   16\r\n"
                                     "REMOVE      taken off the menu when set       10        2    1\r\n"
                                     "#1\r\n" +
                                     rectab::ruler(rectab::kTagColumns) +
                                     "CODE        CODE              0\r\n");
    }

    // A file of the working directory, named the suite's way (with a backslash).
    std::string file(const std::string& name, const std::string& bytes) {
        testsupport::write_text_file(fx.term + "/" + name, bytes);
        return platform::fs::join(fx.term, name);
    }
    void layout(const std::string& body) {
        testsupport::write_text_file(fx.term + "/touch.ini", body);
        reg::FreeTouchIniCache(context);
    }
    QScrollArea* popup() const { return area.findChild<QScrollArea*>(QStringLiteral("PopupMenu")); }
    std::vector<QAbstractButton*> popup_keys() const {
        std::vector<QAbstractButton*> keys;
        if (QScrollArea* panel = popup())
            for (QAbstractButton* k : panel->findChildren<QAbstractButton*>())
                keys.push_back(k);
        return keys;
    }
    // A pump that, on its first run, notes the popup's captions and then runs `act`.
    void on_wait(std::function<void()> act) {
        fx.ui.set_pump([this, act](int) {
            if (pumps++ > 0) return;
            for (QAbstractButton* k : popup_keys())
                captions.push_back(k->text().toStdString());
            act();
        });
    }
    void click_key(std::size_t index) {
        on_wait([this, index] {
            const auto keys = popup_keys();
            ASSERT_LT(index, keys.size());
            platform::ui::click(*keys[index]);
        });
    }
    int run(const std::string& source) {
        return reg::BuildKeypadLayout(context, area, text, source, key, {10, 0, 20, 0, 15, 5});
    }
    std::string answer_text() const { return std::string(text.data()); }
};

TEST_F(PopupKeypadTest, AFileLineDecidesWithItsNumberAndText) {
    context.touchMenuList.resize(2); // the main menu's entries stay
    const std::string path =
        file("TRANS.DAT", "Cash sale            01 02\r\nGift certificate sale 03 04\r\nReturn\r\n");
    click_key(1);
    EXPECT_EQ(run(path), 1);
    EXPECT_EQ(key, 13);
    EXPECT_EQ(answer_text(), "Gift certificate ");
    // Three lines and the Esc key, labelled by the label rule.
    EXPECT_EQ(captions, (std::vector<std::string>{"Cash sale", "Gift certificate sale", "R", "Esc"}));
    EXPECT_EQ(context.touchMenuList.size(), 2u);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(PopupKeypadTest, KeysAreLaidOutInWholeUnitsOfTheFormFont) {
    const std::string path = file("LIST.TXT", "One\nTwo\n");
    std::vector<QRect> rects;
    int tag0 = 0;
    on_wait([&] {
        const auto keys = popup_keys();
        for (QAbstractButton* k : keys)
            rects.push_back(k->geometry());
        tag0 = reg::TouchKeyTag(*keys[0]);
        platform::ui::click(*keys.back());
    });
    EXPECT_EQ(run(path), reg::popup_result::Escape);
    ASSERT_EQ(rects.size(), 3u);
    const QFontMetrics metrics{QFont()};
    const int unit_w = 5 * metrics.horizontalAdvance(QStringLiteral("_"));
    const int unit_h = 2 * metrics.height();
    // Line n at column 0, row n, four units wide; the Esc key at column 3, row 0.
    EXPECT_EQ(rects[0], QRect(2, unit_h + 2, 4 * unit_w - 5, unit_h - 5));
    EXPECT_EQ(rects[1].top(), 2 * unit_h + 2);
    EXPECT_EQ(rects[2], QRect(3 * unit_w + 2, 2, unit_w - 5, unit_h - 5));
    EXPECT_EQ(tag0 & ~tag::NumberMask, tag::Action);
    // The grid stays as the popup left it for later panels.
    EXPECT_EQ(context.touchCellWidth, unit_w);
    EXPECT_EQ(context.touchMargin, 2);
}

TEST_F(PopupKeypadTest, EscAnswersMinusTwoWithAnEmptyText) {
    const std::string path = file("LIST.TXT", "One\r\nTwo\r\nThree\r\n");
    text.fill('x');
    click_key(3);
    EXPECT_EQ(run(path), -2);
    EXPECT_EQ(key, 27);
    EXPECT_EQ(answer_text(), "");
    EXPECT_TRUE(context.touchMenuList.empty());
}

TEST_F(PopupKeypadTest, CommasStayInLabelsAndAnswers) {
    const std::string path = file("LIST.TXT", "Milk, 2%: 4.99\r\nEggs, large, dozen   12345\r\n");
    click_key(0);
    EXPECT_EQ(run(path), 0);
    EXPECT_EQ(answer_text(), "Milk, 2%: 4.99");
    EXPECT_EQ(captions, (std::vector<std::string>{"Milk", "Eggs, large, dozen", "Esc"}));

    captions.clear();
    pumps = 0;
    click_key(1);
    EXPECT_EQ(run(path), 1);
    EXPECT_EQ(answer_text(), "Eggs, large, doze");
}

TEST_F(PopupKeypadTest, NothingBuiltAnswersAtOnce) {
    layout("[OTHER]\nKEYCOUNT=1\nKEY01=0,0,1\n");
    const std::string empty = file("EMPTY.TXT", "");
    const std::string missing = platform::fs::join(fx.term, "NONE.TXT");
    for (const std::string& source : {empty, std::string("NO_SUCH_SECTION"), missing}) {
        SCOPED_TRACE(source);
        text.fill('x');
        key = 0;
        EXPECT_EQ(run(source), -1);
        EXPECT_EQ(key, 27);
        EXPECT_EQ(answer_text(), "");
    }
    EXPECT_EQ(fx.ui.pump_count(), 0); // never waited
    EXPECT_TRUE(context.touchMenuList.empty());
}

TEST_F(PopupKeypadTest, HomeAndEndMoveTheFocus) {
    const std::string path = file("LIST.TXT", "One\r\nTwo\r\nThree\r\n");
    std::vector<std::string> focused;
    on_wait([&] {
        const auto keys = popup_keys();
        auto now = [&] {
            QWidget* f = area.focusWidget();
            focused.push_back(f ? f->property("text").toString().toStdString() : "(none)");
        };
        now();
        platform::ui::press_key(*keys[0], platform::ui::vk::End);
        now();
        platform::ui::press_key(*keys.back(), platform::ui::vk::Home);
        now();
        platform::ui::press_key(*keys[0], platform::ui::vk::Next);
        now();
        platform::ui::press_key(*keys.back(), platform::ui::vk::Prior);
        now();
        platform::ui::press_key(*keys[0], platform::ui::vk::Escape);
    });
    EXPECT_EQ(run(path), -2);
    EXPECT_EQ(key, 27);
    EXPECT_EQ(focused, (std::vector<std::string>{"One", "Esc", "One", "Esc", "One"}));
}

TEST_F(PopupKeypadTest, AFunctionKeyOfASectionAnswersItsNumberWithTheFlag) {
    layout("[CROSS_REF_TABLE]\nTENDER_MENU=TENDERS\n"
           "[TENDERS]\nKEYCOUNT=3\nKEY01=0,0,12[FUNC],Cheque\nKEY02=1,0,A\nKEY03=2,0,[ESCAPE],Esc\n");
    click_key(0);
    text.fill('x');
    EXPECT_EQ(run("TENDER_MENU"), 0x4000C);
    EXPECT_EQ(key, 13);
    EXPECT_EQ(answer_text(), "");
    EXPECT_TRUE(context.touchMenuList.empty());

    // A key-stroke key other than Esc decides nothing: the wait goes on to the Esc key.
    pumps = 0;
    fx.ui.set_pump([&](int) {
        const auto keys = popup_keys();
        ++pumps;
        platform::ui::click(*keys[pumps == 1 ? 1 : 2]);
    });
    EXPECT_EQ(run("TENDER_MENU"), -2);
    EXPECT_EQ(pumps, 2);
}

TEST_F(PopupKeypadTest, SubMenusOpenInsideThePopupAndGoWithIt) {
    layout("[ORDERS]\nKEYCOUNT=2\nKEY01=0,0,MORE[MENU],More\nKEY02=1,0,[ESCAPE],Esc\n"
           "[MORE]\nKEYCOUNT=2\nKEY01=0,0,[PREVMENU],Back\nKEY02=1,0,77[PLU],Item\n");
    QPointer<QWidget> root, sub;
    fx.ui.set_pump([&](int) {
        ++pumps;
        if (pumps == 1) {
            root = popup();
            platform::ui::click(*popup_keys()[0]);       // opens MORE
            ASSERT_EQ(context.touchMenuList.size(), 4u); // panel, MORE key, back key, item key
            sub = context.touchMenuList[1].panel;
            ASSERT_TRUE(sub);
            EXPECT_FALSE(sub->isHidden());
            platform::ui::click(*context.touchMenuList[2].button); // back
            EXPECT_TRUE(sub->isHidden());
            EXPECT_FALSE(root->isHidden());
        } else if (pumps == 2) {
            platform::ui::click(*popup_keys()[0]); // the built sub-menu comes back
            EXPECT_FALSE(sub->isHidden());
            platform::ui::click(*context.touchMenuList[3].button); // the item
        }
    });
    EXPECT_EQ(run("ORDERS"), 1); // the item is key 2 of its section
    EXPECT_EQ(answer_text(), "77");
    EXPECT_FALSE(root);
    EXPECT_FALSE(sub);
    EXPECT_TRUE(context.touchMenuList.empty());
}

TEST_F(PopupKeypadTest, TimersRunDuringTheWait) {
    const std::string path = file("LIST.TXT", "One\r\nTwo\r\n");
    reg::PopupKeypad popup(context, area);
    // The pump processes Qt's events; a timer presses the second line's key. Should it never
    // fire, Esc ends the wait after many rounds.
    QTimer::singleShot(0, &area, [this] { platform::ui::click(*popup_keys()[1]); });
    fx.ui.set_pump([&](int) {
        QCoreApplication::processEvents();
        if (++pumps > 1000) popup.PopupKeyDown(27);
    });
    EXPECT_EQ(popup.BuildKeypadLayout(text, path, key), 1);
    EXPECT_EQ(answer_text(), "Two");
    EXPECT_LE(pumps, 1000);
}

TEST_F(PopupKeypadTest, AMenuAreaGoneDuringTheWaitEndsItAsEsc) {
    auto* doomed = new QWidget;
    doomed->resize(200, 200);
    const std::string path = file("LIST.TXT", "One\r\n");
    fx.ui.set_pump([&](int) { delete doomed; });
    EXPECT_EQ(reg::BuildKeypadLayout(context, *doomed, text, path, key), -2);
    EXPECT_EQ(key, 27);
    EXPECT_TRUE(context.touchMenuList.empty());
}

} // namespace
