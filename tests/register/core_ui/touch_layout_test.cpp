// Tests of the touch key builder on the offscreen platform: sections through cross references,
// skipped key lines, the grid, key tags and menu-list entries, item prices and off-menu keys,
// tender captions, key faces (grabbed), pictures, shortcuts, focusable keys, the forced-tender
// key and the tear-down of menus.
#include "register/core/touch_layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../core/record_tables.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"

namespace {

using platform::data::Table;
namespace tag = reg::touch_tag;

// The register runs in <root>/store/term, so its images folder is <root>/storeimages.
class TouchLayoutTest : public testsupport::DataDirTest {
protected:
    // The member order matters: dir comes from the base class and exists before fx, context refers
    // into fx, and parent, declared last, is destroyed with its keys while the context still
    // exists.
    testsupport::RegisterFixture fx{dir.path() + "/store"};
    reg::RegisterContext& context = fx.context;
    QWidget parent;

    void SetUp() override {
        parent.resize(400, 300);
        reg::SetTouchCellWidth(context, 60);
        reg::SetTouchCellHeight(context, 40);
        reg::SetTouchMargin(context, 3);
    }
    // Replaces touch.ini and drops the cached copy; without that a second layout in the same test
    // would still be answered from the first. The stream closes on return, before any build reads
    // the file.
    void layout(const std::string& text) {
        std::ofstream out(fx.term + "/touch.ini", std::ios::binary | std::ios::trunc);
        out << text;
        reg::FreeTouchIniCache(context);
    }
    std::string images() const { return dir.path() + "/storeimages"; }
    // The keys built into a widget, in key order.
    static std::vector<QAbstractButton*> keys(const QWidget& w) {
        // findChildren searches all levels and lists siblings in the order they were created, so
        // keys are found even when a menu puts a panel between them and the widget.
        const QList<QAbstractButton*> found = w.findChildren<QAbstractButton*>();
        return {found.begin(), found.end()};
    }
    // With a list, an index of -1 adds a new entry at its end; an index from 0 up names the entry,
    // made earlier by a menu key, that the section is built for. The result is 1 for a built
    // section and 0 for none.
    int build(const std::string& section, reg::KeypadList* list = nullptr, int index = -1) {
        return reg::BuildTouchKeypad(context, parent, section, {}, list, index);
    }
    static QColor pixel(QAbstractButton& key, int x, int y) { return key.grab().toImage().pixelColor(x, y); }
};

TEST_F(TouchLayoutTest, CrossReferencedSectionsAreBuiltFromTheirTarget) {
    // The table sends KEYPAD to NUMBERS and NUMBERS to LETTERS, and the two keys found are those
    // of NUMBERS: a reference is followed once, not as a chain.
    layout("[CROSS_REF_TABLE]\nKEYPAD=NUMBERS\nNUMBERS=LETTERS\n"
           "[NUMBERS]\nKEYCOUNT=2\nKEY01=0,0,1,One\nKEY02=1,0,2,Two\n"
           "[LETTERS]\nKEYCOUNT=1\nKEY01=0,0,a,A\n"
           "[panel_mainmenu]\nKEYCOUNT=1\nKEY01=0,0,[ENTER],Enter\n");
    EXPECT_EQ(build("KEYPAD"), 1);
    ASSERT_EQ(keys(parent).size(), 2u);
    EXPECT_EQ(keys(parent)[1]->text(), "Two");

    QWidget main;
    EXPECT_EQ(reg::BuildTouchKeypad(context, main, "PANEL_MAINMENU", {}), 1);
    ASSERT_EQ(keys(main).size(), 1u);
    EXPECT_EQ(reg::TouchKeyTag(*keys(main)[0]), 0x0D);

    // A missing section after a built one builds nothing.
    QWidget none;
    EXPECT_EQ(reg::BuildTouchKeypad(context, none, "MISSING", {}), 0);
    EXPECT_TRUE(keys(none).empty());
}

TEST_F(TouchLayoutTest, MissingAndShortKeyLinesAreSkipped) {
    // KEYCOUNT is the highest number tried, not the number of keys present: KEY02 has no line and
    // KEY04 lacks its action, yet KEY03 after the gap is still built.
    layout("[PAD]\nKEYCOUNT=4\nKEY01=0,0,1,One\nKEY03=2,0,3,Three\nKEY04=1,2\n");
    EXPECT_EQ(build("PAD"), 1);
    const auto built = keys(parent);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0]->text(), "One");
    EXPECT_EQ(built[1]->text(), "Three");

    layout("[NONE]\nKEYCOUNT=x\nKEY01=0,0,1\n");
    QWidget other;
    EXPECT_EQ(reg::BuildTouchKeypad(context, other, "NONE", {}), 0);
}

TEST_F(TouchLayoutTest, SizeAndMarginPlaceKeysAndPersist) {
    // The starting grid differs from the section's, so the values checked at the end can only have
    // come from SIZE and MARGIN.
    reg::SetTouchCellWidth(context, 10);
    reg::SetTouchCellHeight(context, 10);
    reg::SetTouchMargin(context, 0);
    layout("[PAD]\nSIZE=60.9,40\nMARGIN=3\nKEYCOUNT=4\n"
           "KEY01=2,1,A\nKEY02=0,0,B,,,2,0.5\nKEY03=0,0,C,,,,0.1\nKEY04=0,0,D,,,1.5,\n");
    build("PAD");
    const auto built = keys(parent);
    ASSERT_EQ(built.size(), 4u);
    // Column 2 and row 1 give x = 2 * 60 + 3 = 123 and y = 1 * 40 + 3 = 43, and a cell less 5
    // gives 55 by 35. SIZE 60.9 counts as 60.
    EXPECT_EQ(built[0]->geometry(), QRect(123, 43, 55, 35));
    // Two cells wide and half a cell high: 2 * 60 - 5 = 115 and 20 - 5 = 15.
    EXPECT_EQ(built[1]->geometry(), QRect(3, 3, 115, 15));
    // A tenth of a cell is 4 pixels, which the gap of 5 would make negative, so the key falls back
    // to the full cell height.
    EXPECT_EQ(built[2]->height(), 35);
    EXPECT_EQ(built[3]->width(), 85);
    EXPECT_EQ(context.touchCellWidth, 60);
    EXPECT_EQ(context.touchCellHeight, 40);
    EXPECT_EQ(context.touchMargin, 3);
}

TEST_F(TouchLayoutTest, AHiddenParentGrowsToHoldTheKeys) {
    layout("[POPUP]\nSIZE=60,40\nMARGIN=3\nKEYCOUNT=2\nKEY01=0,0,1\nKEY02=2,1,2,,,2\n");
    QWidget popup;
    popup.resize(10, 10);
    popup.hide();
    EXPECT_EQ(reg::BuildTouchKeypad(context, popup, "POPUP", {}), 1);
    // Key 2 spans 123..238 and 43..78: the popup holds it with the margin.
    EXPECT_EQ(popup.size(), QSize(241, 81));
    EXPECT_EQ(reg::TouchKeyTag(popup), 241);
    EXPECT_TRUE(popup.isVisible());

    // A shown parent keeps its size.
    QWidget shown;
    shown.resize(50, 50);
    shown.show();
    reg::BuildTouchKeypad(context, shown, "POPUP", {});
    EXPECT_EQ(shown.size(), QSize(50, 50));
}

TEST_F(TouchLayoutTest, TagsAndMenuEntries) {
    layout("[PANEL_MAINMENU]\nKEYCOUNT=8\nKEY08=2,1,KEYBDTAG[PLU]\n"
           "KEY01=0,0,MULTIPLY[FUNC]\nKEY02=1,0,1[FUNC]\nKEY03=2,0,NOSUCH[FUNC]\nKEY04=3,0,SUB1[MENU],Sub\n"
           "KEY05=4,0,F5,,,,,,,,, home \nKEY06=0,1,a\nKEY07=1,1,[PREVMENU]\n");
    reg::KeypadList list(2); // two entries before the main menu's
    EXPECT_EQ(build("PANEL_MAINMENU", &list), 1);
    const auto built = keys(parent);
    ASSERT_EQ(built.size(), 7u); // the keyboard-tag placeholder builds no key in a menu
    // MULTIPLY is looked up as function 1, so the named and the numbered key share the tag 0x40000
    // + 1; an unknown name leaves the base with no number.
    EXPECT_EQ(reg::TouchKeyTag(*built[0]), 0x40001);
    EXPECT_EQ(reg::TouchKeyTag(*built[1]), 0x40001);
    EXPECT_EQ(reg::TouchKeyTag(*built[2]), 0x40000);
    // F5 has the virtual key code 0x74, and the word home in a late field adds its flag even with
    // blanks around it.
    EXPECT_EQ(reg::TouchKeyTag(*built[4]), 0x74 + tag::Home);
    // The mask leaves out the higher bits. A small a gives 0x41, the code of the A key, plus
    // 0x2000.
    EXPECT_EQ(reg::TouchKeyTag(*built[5]) & 0xFFFF, 0x2041);

    // The panel's entry at 2, then the sub-menu key's at 3 and the back key's at 4.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2].section, "PANEL_MAINMENU");
    EXPECT_EQ(list[2].kind, 1);
    EXPECT_TRUE(list[2].panel);
    EXPECT_FALSE(list[2].button);
    EXPECT_EQ(list[2].parent, -1);
    // The tag carries the list index plus one, here 3 + 1, so that a menu tag without an index
    // stays distinct from one for entry 0.
    EXPECT_EQ(reg::TouchKeyTag(*built[3]), 0x10000 + 3 + 1);
    EXPECT_EQ(list[3].section, "SUB1");
    EXPECT_EQ(list[3].kind, 1);
    EXPECT_EQ(list[3].parent, 2);
    EXPECT_EQ(list[3].key, 4);
    EXPECT_EQ(list[3].button, built[3]);
    EXPECT_EQ(list[4].kind, 10);
    EXPECT_TRUE(list[4].section.empty());
    EXPECT_FALSE(built[6]->isHidden()); // built under a menu index
}

TEST_F(TouchLayoutTest, WithoutAListMenuKeysCarryNoIndexAndBackKeysHide) {
    layout("[PAD]\nKEYCOUNT=2\nKEY01=0,0,SUB1[MENU]\nKEY02=1,0,[PREVMENU]\n");
    build("PAD");
    const auto built = keys(parent);
    ASSERT_EQ(built.size(), 2u);
    // With no list there is no entry to point at, so the tag is the bare menu value.
    EXPECT_EQ(reg::TouchKeyTag(*built[0]), tag::Menu);
    EXPECT_TRUE(built[1]->isHidden());
}

TEST_F(TouchLayoutTest, ItemKeysShowPricesAndOffMenuItemsHide) {
    fx.make_table("PLU");
    // Building a key with a PLU action also looks into OFFMENU, so both tables have to exist
    // before the section is built.
    rectab::build_table_from(fx, "OFFMENU",
                             "$Off menu\r\n#2\r\n" + rectab::ruler(rectab::kFieldColumns) +
                                 "CODE        item code                         12        17   16\r\n"
                                 "REMOVE      taken off the menu when set       10        2    1\r\n"
                                 "#1\r\n" +
                                 rectab::ruler(rectab::kTagColumns) + "CODE        CODE              0\r\n");
    auto item = [&](const std::string& code, double price, int serial) {
        fx.add_row(fx.own, "plu.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("price").SetAsFloat(price);
            t.FieldByName("serial_").SetAsInteger(serial);
        });
    };
    item("1234", 2.49, 0);
    item("5678", 2.49, 8);
    item("9999", 1.00, 0);
    fx.add_row(fx.own, "offmenu.dbf", [&](Table& t) {
        t.FieldByName("code").SetAsString("9999");
        t.FieldByName("remove").SetAsString("Y");
    });
    fx.add_row(fx.own, "offmenu.dbf", [&](Table& t) { t.FieldByName("code").SetAsString("5678"); });
    layout("[ITEMS]\nKEYCOUNT=4\nKEY01=0,0,1234[PLU],Milk [price]\nKEY02=1,0,5678[PLU],Milk [Price]\n"
           "KEY03=2,0,4321[PLU],Milk [price]\nKEY04=3,0,9999[PLU],Gone\n");
    build("ITEMS");
    const auto built = keys(parent);
    ASSERT_EQ(built.size(), 4u);
    EXPECT_EQ(built[0]->text(), "Milk 2.49");
    // The row with 8 in serial_ shows its price with three decimals, and the placeholder is found
    // in either case.
    EXPECT_EQ(built[1]->text(), "Milk 2.490");
    // Code 4321 has no row: the placeholder becomes empty and the blank before it stays.
    EXPECT_EQ(built[2]->text(), "Milk ");
    EXPECT_FALSE(built[0]->isHidden());
    EXPECT_FALSE(built[1]->isHidden()); // an off-menu row with an empty remove
    // An item with remove set still gets a key, only hidden, so the count and the positions of the
    // others do not change.
    EXPECT_TRUE(built[3]->isHidden());
}

TEST_F(TouchLayoutTest, AnOffMenuTableThatCannotBeOpenedReachesTheCaller) {
    fx.make_table("PLU");
    layout("[ITEMS]\nKEYCOUNT=1\nKEY01=0,0,1234[PLU],Milk\n");
    // PLU exists and OFFMENU does not; the builder lets the exception through instead of treating
    // the item as on the menu.
    EXPECT_ANY_THROW(build("ITEMS"));
}

TEST_F(TouchLayoutTest, TenderKeysShowTheStoreTenderName) {
    fx.set_store_text(shared::StoreTagField::pay_type, "CASH");
    fx.settings.store_tag();
    // Function 10 and TENDER_1 both show the stored tender name CASH. It fills an empty caption
    // and replaces the text tender here, while a caption of the key's own, Pay, is kept.
    layout("[TENDERS]\nKEYCOUNT=3\nKEY01=0,0,10[FUNC]\nKEY02=1,0,TENDER_1[FUNC],tender here\n"
           "KEY03=2,0,10[FUNC],Pay\n");
    build("TENDERS");
    const auto built = keys(parent);
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0]->text(), "CASH");
    EXPECT_EQ(built[1]->text(), "CASH");
    EXPECT_EQ(built[2]->text(), "Pay");
}

TEST_F(TouchLayoutTest, FaceColoursAndCaptionColour) {
    layout("[FACES]\nKEYCOUNT=4\nKEY01=0,0,1,,RED\nKEY02=1,0,2,, 99\nKEY03=2,0,3,,PINK\n"
           "KEY04=0,1,4,WWWWWW,WHITE,3,,,14,,C\n");
    build("FACES");
    const auto built = keys(parent);
    ASSERT_EQ(built.size(), 4u);
    // A colour that is not recognised, like 99 or PINK, gives the palette's button colour, so the
    // expected value is read from the running style rather than written down.
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(pixel(*built[0], 10, 10), QColor(255, 0, 0));
    EXPECT_EQ(pixel(*built[0], built[0]->width() - 5, built[0]->height() - 5), QColor(255, 0, 0));
    EXPECT_EQ(pixel(*built[1], 10, 10), face);
    EXPECT_EQ(pixel(*built[2], 10, 10), face);

    // The caption of an empty font colour is black on the white face.
    const QImage image = built[3]->grab().toImage();
    bool dark = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 64) dark = true;
    EXPECT_TRUE(dark);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 255, 255));
}

TEST_F(TouchLayoutTest, PictureKeysShowThePictureUnderDarkText) {
    testsupport::make_dirs(images());
    QImage blue(60, 40, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(QString::fromStdString(images() + "/blue.bmp")));
    ASSERT_TRUE(blue.save(QString::fromStdString(images() + "/blue.jpg"), "JPG", 100));
    layout("[PICS]\nKEYCOUNT=3\nKEY01=0,0,1,AB,RED,,,,,,,,blue.bmp\nKEY02=1,0,2,AB,RED,,,,,,,,blue.jpg\n"
           "KEY03=2,0,3,AB,RED,,,,,,,,missing.jpg\n");
    build("PICS");
    const auto built = keys(parent);
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(pixel(*built[0], 30, 30), QColor(0, 0, 255));
    // JPEG is lossy even at quality 100, so its blue is checked within bounds, while the BMP above
    // must match exactly.
    const QColor jpg = pixel(*built[1], 30, 30);
    EXPECT_LT(jpg.red(), 20);
    EXPECT_GT(jpg.blue(), 230);
    EXPECT_EQ(pixel(*built[2], 30, 30), QColor(255, 0, 0)); // a missing picture: the drawn face

    layout("[PICS]\nKEYCOUNT=1\nKEY01=0,0,1,WWWW,,,,,,,,,blue.bmp\n");
    QWidget other;
    reg::BuildTouchKeypad(context, other, "PICS", {});
    const QImage image = keys(other)[0]->grab().toImage();
    bool dark = false, blue_seen = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 40 && c.green() < 40 && c.blue() < 40) dark = true;
            if (c == QColor(0, 0, 255)) blue_seen = true;
        }
    EXPECT_TRUE(dark);
    EXPECT_TRUE(blue_seen);
}

TEST_F(TouchLayoutTest, ShortcutKeysJoinTheShortcutList) {
    layout("[PANEL_MAINMENU]\nKEYCOUNT=2\nKEY01=0,0,1,One,,,,,,,,,sckey8261\nKEY02=1,0,2,Two\n");
    reg::KeypadList list;
    build("PANEL_MAINMENU", &list);
    ASSERT_EQ(context.touchShortcutList.size(), 1u);
    // The entry joins the section name and the shortcut field with a colon; the second key has no
    // such field and adds nothing.
    EXPECT_EQ(context.touchShortcutList[0].text, "PANEL_MAINMENU:sckey8261");
    EXPECT_EQ(context.touchShortcutList[0].key, keys(parent)[0]);
}

TEST_F(TouchLayoutTest, KeysCallTheirHandlers) {
    layout("[PAD]\nKEYCOUNT=1\nKEY01=0,0,5[FUNC],Five\n[FORCED]\nKEYCOUNT=1\nKEY01=0,0,FT[MENU]\n");
    int clicked_tag = -1;
    int pressed_vk = -1;
    reg::TouchKeyHandlers handlers;
    handlers.click = [&](QAbstractButton&, int t) { clicked_tag = t; };
    handlers.keyDown = [&](QAbstractButton&, int vk, platform::ui::ShiftState) { pressed_vk = vk; };
    EXPECT_EQ(reg::BuildTouchKeypad(context, parent, "PAD", handlers, nullptr, -1, true), 1);
    QAbstractButton* key = keys(parent)[0];
    EXPECT_EQ(key->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    key->click();
    EXPECT_EQ(clicked_tag, tag::Function + 5);
    // sendEvent hands the press straight to the key, so no active window is needed; the handler
    // gets the Windows key code, 0x41 for A.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(key, &press);
    EXPECT_EQ(pressed_vk, 0x41);

    // A speed key whose action names the forced-tender section is the forced-tender key.
    context.forcedTenderSection = "ft";
    QWidget other;
    reg::BuildTouchKeypad(context, other, "FORCED", handlers);
    ASSERT_TRUE(context.forcedTenderKey);
    EXPECT_EQ(context.forcedTenderKey->key, keys(other)[0]);
}

TEST_F(TouchLayoutTest, ThePromptFieldsKeypadBuilderFillsItsList) {
    layout(
        "[CROSS_REF_TABLE]\nKEYPAD=NUMBERS\n[NUMBERS]\nKEYCOUNT=2\nKEY01=0,0,1\nKEY02=1,0,LETTERS[MENU]\n");
    reg::T_atget_field field(fx.prompts, nullptr);
    reg::KeypadList list;
    reg::TouchKeypadBuilder(context)(parent, "KEYPAD", list, -1, field);
    ASSERT_EQ(list.size(), 2u);
    // The entry keeps the name asked for, KEYPAD, not the section NUMBERS it was resolved to.
    EXPECT_EQ(list[0].section, "KEYPAD");
    EXPECT_EQ(list[0].host, &parent); // where the field's sub-keypads are built
    EXPECT_EQ(list[1].section, "LETTERS");
    EXPECT_EQ(list[1].parent, 0);
    // Prompt keypads use their own base, but count the same way: entry 1 gives 1 + 1.
    EXPECT_EQ(reg::TouchKeyTag(*list[1].button), reg::keypad_code::SubKeypad + 2);
}

TEST_F(TouchLayoutTest, DestroyingAMenuFreesItsSubMenusAndKeepsEarlierEntries) {
    layout("[OTHER]\nKEYCOUNT=1\nKEY01=0,0,X[MENU]\n"
           "[MAIN]\nKEYCOUNT=3\nKEY01=0,0,SUB1[MENU]\nKEY02=1,0,SUB2[MENU]\nKEY03=2,0,12[DEPT]\n"
           "[SUB1]\nKEYCOUNT=1\nKEY01=0,0,1[PLU]\n[SUB2]\nKEYCOUNT=2\nKEY01=0,0,[PREVMENU]\nKEY02=1,0,1\n");
    fx.make_table("PLU");
    rectab::build_table_from(fx, "OFFMENU",
                             "$Off menu\r\n#2\r\n" + rectab::ruler(rectab::kFieldColumns) +
                                 "CODE        item code                         12        17   16\r\n"
                                 "REMOVE      taken off the menu when set       10        2    1\r\n"
                                 "#1\r\n" +
                                 rectab::ruler(rectab::kTagColumns) + "CODE        CODE              0\r\n");
    reg::KeypadList list;
    build("OTHER", &list); // 0 OTHER, 1 its X key
    build("MAIN", &list);  // 2 MAIN, 3 SUB1, 4 SUB2, 5 the department key
    ASSERT_EQ(list.size(), 6u);
    // Index 3 fills the entry SUB1 already has, so the item key alone is added to the list.
    build("SUB1", &list, 3); // 6 the item key
    build("SUB2", &list, 4); // 7 the back key
    ASSERT_EQ(list.size(), 8u);
    // QPointer turns null when its object is deleted, so the checks after the call never touch a
    // freed widget.
    QPointer<QWidget> main = list[2].panel, sub1 = list[3].panel, sub2 = list[4].panel, other = list[0].panel;
    QPointer<QAbstractButton> item_key = list[6].button;
    ASSERT_TRUE(main && sub1 && sub2 && item_key);

    // Destroying entry 2 takes with it the sub-menus whose parent it is and cuts the list back to
    // two entries. Entries before it keep their index, on which the tags of their keys depend.
    reg::DestroyTouchMenu(list, 2);
    EXPECT_FALSE(main);
    EXPECT_FALSE(sub1);
    EXPECT_FALSE(sub2);
    EXPECT_FALSE(item_key);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].section, "OTHER");
    EXPECT_EQ(list[0].panel, other);
    EXPECT_EQ(list[1].section, "X");
    EXPECT_EQ(reg::TouchKeyTag(*list[1].button), tag::Menu + 2);
}

} // namespace
