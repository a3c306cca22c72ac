// Tests of the masked value dialog of the phone number prompt, driven offscreen through the
// scripted UI: the masked text on OK, Cancel and Escape keeping the caller's text, the sizes
// from the owner's font, and the keypad only for the main form on a touch screen.
#include "register/sale/form_phone_num.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register_fixture.h"

namespace phone_num_test {

// A window class of the register's own name, as the main form is.
class TForm1 : public QWidget {
    Q_OBJECT
};

// 21 characters: places for ten digits in groups of 3, 3 and 4, then five places for an extension,
// with the brackets and dashes as fixed text. Places left empty come back as spaces, so the length
// of the result does not change.
constexpr const char* kPhoneMask = "(###)-###-####(aaaaa)";

using platform::ui::ModalResult;
using Script = std::function<ModalResult(reg::TFormPhone_Num&)>;

// Runs the prompt through reg::ask_phone_number, the call the register itself uses, so these tests
// cover the set-up from the owner as well as the dialog.
class PhoneNumberPromptTest : public testsupport::RegisterContextTest {
protected:
    // value goes both ways: it fills the box at the start and receives the masked text on OK. The
    // return value is 1 for OK and 0 for Cancel or Escape.
    int ask(QWidget* owner, std::string& value, Script script) {
        // The dialog is made inside ask_phone_number, so a script can reach it just through the
        // QDialog it is handed. The cast to a reference throws if another dialog was opened
        // instead.
        fx.ui.expect_dialog(
            [s = std::move(script)](QDialog& d) { return s(dynamic_cast<reg::TFormPhone_Num&>(d)); });
        return reg::ask_phone_number(context, owner, "Phone", "Phone Number:", value, kPhoneMask);
    }
    // Shows the form, types text into the box and clicks the given button. An empty text leaves
    // the box as it was filled.
    static ModalResult type_and(reg::TFormPhone_Num& form, const std::string& text, QAbstractButton& button) {
        form.show();
        // Checked before set_focus below, which would otherwise hide a wrong starting focus.
        EXPECT_EQ(form.focusWidget(), form.MaskEdit1) << "the box has the focus first";
        platform::ui::set_focus(*form.MaskEdit1);
        platform::ui::type_text(*form.MaskEdit1, text);
        platform::ui::click(button);
        return form.GetModalResult();
    }
    void touch_layout() {
        testsupport::write_text_file(
            fx.term + "/touch.ini",
            "[PHONE_NUMBER]\nKEYCOUNT=3\nKEY01=0,0,4,Four\nKEY02=1,0,1,One\nKEY03=2,0,6,Six\n");
        // The cached layout has to go, or the file just written might not be read.
        reg::FreeTouchIniCache(context);
        // Fixed cell sizes give the keypad a known layout to work from.
        reg::SetTouchCellWidth(context, 50);
        reg::SetTouchCellHeight(context, 40);
    }
};

TEST_F(PhoneNumberPromptTest, OkGivesTheMaskedText) {
    struct Case {
        const char* name;
        const char* typed;
        const char* value;
    };
    // "x2" goes into the first two of the five extension places and the other three stay blank.
    // With nothing typed, OK still returns the fixed characters around blank places.
    const Case cases[] = {
        {"ten digits", "4165551234", "(416)-555-1234(     )"},
        {"extension of two", "4165551234x2", "(416)-555-1234(x2   )"},
        {"nothing typed", "", "(   )-   -    (     )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string value;
        EXPECT_EQ(
            ask(nullptr, value, [&](reg::TFormPhone_Num& f) { return type_and(f, c.typed, *f.BitBtn1); }), 1);
        EXPECT_EQ(value, c.value);
        // The length of the mask, however few characters were typed.
        EXPECT_EQ(value.size(), 21u);
    }
    // A value the caller gives fills the box through the mask and comes back masked.
    std::string value = "9055550000";
    std::string shown;
    EXPECT_EQ(ask(nullptr, value,
                  [&](reg::TFormPhone_Num& f) {
                      // Read before the form is shown, so the caller's ten digits must already
                      // have gone through the mask while the dialog was being set up.
                      shown = f.MaskEdit1->displayText().toStdString();
                      return type_and(f, "", *f.BitBtn1);
                  }),
              1);
    EXPECT_EQ(shown, "(905)-555-0000(     )");
    EXPECT_EQ(value, "(905)-555-0000(     )");
}

TEST_F(PhoneNumberPromptTest, CancelAndEscapeKeepTheCallersText) {
    // Text that does not fit the mask, so any rewriting through the box would show in the
    // comparison.
    std::string value = "as it was";
    EXPECT_EQ(
        ask(nullptr, value, [](reg::TFormPhone_Num& f) { return type_and(f, "4165551234", *f.BitBtn2); }), 0);
    EXPECT_EQ(value, "as it was");
    EXPECT_EQ(ask(nullptr, value,
                  [](reg::TFormPhone_Num& f) {
                      f.show();
                      platform::ui::set_focus(*f.MaskEdit1);
                      // Some digits are in the box when Escape is pressed, which shows that they
                      // are dropped and not handed back.
                      platform::ui::type_text(*f.MaskEdit1, "905");
                      platform::ui::press_key(*f.MaskEdit1, platform::ui::vk::Escape);
                      return f.GetModalResult();
                  }),
              0);
    EXPECT_EQ(value, "as it was");
}

TEST_F(PhoneNumberPromptTest, SizesFollowTheOwnersFontOrTheDesign) {
    struct Sizes {
        int label = 0, box = 0, buttons = 0, bottom_gap = 0, box_gap = 0;
        std::string caption, prompt;
        QFont font;
        QColor colour;
        bool keypad = false;
    };
    // Opens the prompt for one owner, notes the sizes and cancels. The form is not shown, so the
    // numbers are those set while the dialog was prepared. The references captured by the script
    // stay good because ask returns before s and value go out of scope.
    auto measure = [this](QWidget* owner) {
        Sizes s;
        std::string value;
        ask(owner, value, [&s](reg::TFormPhone_Num& f) {
            s.label = f.Label1->height();
            s.box = f.MaskEdit1->height();
            // The gap between the bottom of the label and the top of the box.
            s.box_gap = f.MaskEdit1->y() - (f.Label1->y() + f.Label1->height());
            s.buttons = f.BitBtn1->height();
            EXPECT_EQ(f.BitBtn2->geometry().top(), f.BitBtn1->geometry().top());
            // These two hold with an owner and without: the buttons share one top edge, 4 pixels
            // below the box.
            EXPECT_EQ(f.BitBtn1->y(), f.MaskEdit1->y() + f.MaskEdit1->height() + 4);
            s.bottom_gap = f.height() - (f.BitBtn1->y() + f.BitBtn1->height());
            s.caption = f.Caption();
            s.prompt = f.Label1->text().toStdString();
            s.font = f.font();
            s.colour = f.Color();
            s.keypad = !f.PanelTouchScr->isHidden();
            return ModalResult::Cancel;
        });
        return s;
    };

    // Without an owner there is no font to follow, so the sizes are the fixed ones of the design.
    const Sizes design = measure(nullptr);
    EXPECT_EQ(design.label, 16);
    EXPECT_EQ(design.box, 24);
    EXPECT_EQ(design.buttons, 26);
    EXPECT_EQ(design.box_gap, 10);
    EXPECT_EQ(design.bottom_gap, 10);
    EXPECT_EQ(design.caption, "Phone");
    EXPECT_EQ(design.prompt, "Phone Number:");

    TForm1 owner;
    QFont big = owner.font();
    big.setPointSize(30);
    owner.setFont(big);
    // The dialog takes over the owner's colour as well as its font, so an unusual colour is set to
    // tell it from a default.
    platform::ui::set_color(owner, QColor(10, 120, 200));
    // One line of the owner's font and 2 pixels more. The label gets this height, the box 8 more
    // and the buttons 10 more: an h of 50 would give 50, 58 and 60.
    const int h = QFontMetrics(big).height() + 2;
    const Sizes owned = measure(&owner);
    EXPECT_EQ(owned.label, h);
    EXPECT_EQ(owned.box, h + 8);
    EXPECT_EQ(owned.buttons, h + 10);
    EXPECT_EQ(owned.bottom_gap, 10);
    EXPECT_EQ(owned.font.pointSize(), 30);
    EXPECT_EQ(owned.colour, QColor(10, 120, 200));
    EXPECT_FALSE(owned.keypad) << "no touch panel on the main screen";
}

TEST_F(PhoneNumberPromptTest, KeypadOnlyForTheMainFormOnATouchScreen) {
    // The key layout is in place for all the owners below, so a missing keypad comes from the
    // owner or the touch setting and not from a missing layout.
    touch_layout();
    fx.form.touch_panel = true;
    TForm1 main_form;
    QWidget other_window;

    auto keypad_shown = [this](QWidget* owner) {
        bool shown = false;
        std::string value;
        ask(owner, value, [&shown](reg::TFormPhone_Num& f) {
            shown = !f.PanelTouchScr->isHidden();
            return ModalResult::Cancel;
        });
        return shown;
    };
    // Both conditions are tried one at a time: no owner and a different window with the touch
    // panel on, then the main form with the panel off.
    EXPECT_FALSE(keypad_shown(nullptr));
    EXPECT_FALSE(keypad_shown(&other_window));
    fx.form.touch_panel = false;
    EXPECT_FALSE(keypad_shown(&main_form));
    fx.form.touch_panel = true;

    std::string value;
    int panel_top = 0, buttons_bottom = 0, panel_height = 0, form_height = 0, panel_width = 0, form_width = 0;
    EXPECT_EQ(ask(&main_form, value,
                  [&](reg::TFormPhone_Num& f) {
                      panel_top = f.PanelTouchScr->y();
                      panel_height = f.PanelTouchScr->height();
                      panel_width = f.PanelTouchScr->width();
                      buttons_bottom = f.BitBtn1->y() + f.BitBtn1->height();
                      form_height = f.height();
                      form_width = f.width();
                      EXPECT_EQ(f.PanelTouchScr->Caption(), "");
                      f.show();
                      platform::ui::set_focus(*f.MaskEdit1);
                      const QList<QAbstractButton*> keys = f.PanelTouchScr->findChildren<QAbstractButton*>();
                      EXPECT_EQ(keys.size(), 3);
                      // The keys come in the order of the layout, 4, 1 and 6, and fill the first
                      // group of the mask: "(416)".
                      for (QAbstractButton* key : keys)
                          key->click();
                      // With OK focused the keys type nothing.
                      platform::ui::set_focus(*f.BitBtn1);
                      // This click would add a 4 after the 416 if keys typed while a button has
                      // the focus.
                      keys[0]->click();
                      platform::ui::click(*f.BitBtn1);
                      return f.GetModalResult();
                  }),
              1);
    EXPECT_EQ(value, "(416)-   -    (     )");
    // The panel starts 5 pixels below the buttons. The form ends 10 pixels plus the panel's height
    // below them, which leaves 5 pixels under the panel.
    EXPECT_EQ(panel_top, buttons_bottom + 5);
    EXPECT_GT(panel_height, 0);
    EXPECT_EQ(form_height, buttons_bottom + 10 + panel_height);
    EXPECT_EQ(panel_width, form_width);
}

TEST_F(PhoneNumberPromptTest, MainFormIsKnownByItsClassName) {
    TForm1 main_form;
    QWidget plain;
    // Both windows are plain QWidgets but for their class. Q_OBJECT on TForm1 gives it a class
    // name of its own in Qt; without it Qt would report QWidget for both. No window at all counts
    // as not the main form.
    EXPECT_TRUE(reg::IsMainFormWindow(&main_form));
    EXPECT_FALSE(reg::IsMainFormWindow(&plain));
    EXPECT_FALSE(reg::IsMainFormWindow(nullptr));
}

} // namespace phone_num_test

#include "form_phone_num_test.moc"
