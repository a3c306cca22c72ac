// Tests of the customer-facing panels and small prompts, driven offscreen through the scripted
// UI: the postal code and e-mail entry, the keypad's latches, the memo's text lines, the
// validation of a scanned number against a real transaction-number table, the any-panel's
// place and sound, and the second receipt and total windows.
#include "register/sale/customer_panels.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace customer_panels_test {

using platform::ui::ModalResult;

// SpeedButton0Click and KeypadKey take key codes, not characters. A letter's code is its capital,
// so kLetterA alone types "a" and gives "A" just after kShiftKey.
constexpr int kShiftKey = 0x10;
constexpr int kLetterA = 'A';

// Stands in for media playback: a request is kept as one string of file name and repeat count, so
// a single comparison checks both. A request to play proceed.wav once is kept as "proceed.wav x1".
class RecordingFeatures : public testsupport::FakeSaleFeatures {
public:
    std::vector<std::string> sounds;
    void PlayMediaFile(reg::RegisterContext&, std::string_view file, int times) override {
        sounds.push_back(std::string(file) + " x" + std::to_string(times));
    }
};

class CustomerPanelsTest : public testsupport::RegisterContextTest {
protected:
    // The context and the fixture point to the same recording object, so what the forms play
    // through the context can be read from `features` in the test.
    void SetUp() override {
        context.LoadSettingsRecords();
        context.SaleFeatureHost = features;
    }
    // Writes the terminal's touch.ini and then drops the cached one. Without that step a second
    // layout in the same test could be answered from the first. Call it before building the form
    // that is to use the layout. The cell size is fixed here so that keypad geometry doesn't
    // depend on other settings.
    void touch_layout(const std::string& sections) {
        testsupport::write_text_file(fx.term + "/touch.ini", sections);
        reg::FreeTouchIniCache(context);
        reg::SetTouchCellWidth(context, 50);
        reg::SetTouchCellHeight(context, 40);
    }
    // Queues the script for a dialog that opens later, so locals a script captures by reference
    // must live until Execute has returned. F must be the type of the form that opens: the cast to
    // a reference throws std::bad_cast for any other dialog.
    template <class F> void expect(std::function<ModalResult(F&)> script) {
        fx.ui.expect_dialog([s = std::move(script)](QDialog& d) { return s(dynamic_cast<F&>(d)); });
    }
    // Returns whatever result the clicked button left on the form, so the same helper serves both
    // OK and Cancel.
    static ModalResult type_and(platform::ui::Form& form, QLineEdit& edit, const std::string& text,
                                QAbstractButton& button) {
        // The form is shown before the focus is set, because a Qt widget that is not visible
        // doesn't take the keyboard focus.
        form.show();
        platform::ui::set_focus(edit);
        platform::ui::type_text(edit, text);
        platform::ui::click(button);
        return form.GetModalResult();
    }

    // Held here as well as in the context so that a test can read `sounds` while a dialog is open
    // and after it has closed.
    std::shared_ptr<RecordingFeatures> features = std::make_shared<RecordingFeatures>();
};

// ---- Postal code and e-mail ----

TEST_F(CustomerPanelsTest, PostalCodeComesBackStandardizedAndCancelGivesNothing) {
    reg::TFormPostalCode form(context);
    expect<reg::TFormPostalCode>([](reg::TFormPostalCode& f) {
        EXPECT_EQ(f.gbxPostalCode->title().toStdString(), "Postal Code");
        // The dash and the trailing blank go and the letters become capitals: "k1a-0b1 " gives
        // "K1A0B1".
        return type_and(f, *f.edPostalCode, "k1a-0b1 ", *f.bbtnOk);
    });
    EXPECT_EQ(form.Execute(false, ""), "K1A0B1");

    reg::TFormPostalCode cancelled(context);
    // A usable code is typed before the cancel, so the empty answer comes from the way the form
    // closed and not from an empty edit.
    expect<reg::TFormPostalCode>(
        [](reg::TFormPostalCode& f) { return type_and(f, *f.edPostalCode, "k1a0b1", *f.bbtnCancel); });
    EXPECT_EQ(cancelled.Execute(false, ""), "");

    // Escape cancels too, whatever the edit holds.
    reg::TFormPostalCode escaped(context);
    expect<reg::TFormPostalCode>([](reg::TFormPostalCode& f) {
        f.show();
        platform::ui::set_focus(*f.edPostalCode);
        platform::ui::press_key(*f.edPostalCode, platform::ui::vk::Escape);
        return f.GetModalResult();
    });
    // A starting value is passed so that an Escape which handed it back would fail here.
    EXPECT_EQ(escaped.Execute(false, "H2X 1Y4"), "");
}

// The first argument of Execute picks the mode: true for e-mail, false for a postal code. The
// constructor isn't told the mode, so titles and sizes are checked inside the script, once Execute
// has set them.
TEST_F(CustomerPanelsTest, EmailModeKeepsTheAddressAsTypedAndSizesTheForm) {
    touch_layout("[POSTAL_CODE]\nKEYCOUNT=2\nKEY01=0,0,A,A\nKEY02=1,0,[SHIFT],Shift\n");
    reg::TFormPostalCode form(context);
    std::string initial;
    expect<reg::TFormPostalCode>([&](reg::TFormPostalCode& f) {
        EXPECT_EQ(f.width(), 1050);
        EXPECT_EQ(f.height(), 575);
        EXPECT_EQ(f.gbxPostalCode->title().toStdString(), "Email Address");
        EXPECT_EQ(f.edPostalCode->width(), 540);
        EXPECT_EQ(f.PanelTouchScr->width(), 800);
        // The 800 wide keypad is centred in the 1050 wide form: 525 - 400 puts its left edge at
        // 125.
        EXPECT_EQ(f.PanelTouchScr->x(), 1050 / 2 - 800 / 2);
        EXPECT_FALSE(f.PanelTouchScr->isHidden());
        // The group box must end at or above the keypad's top edge, or the keys would cover the
        // entry.
        EXPECT_LE(f.gbxPostalCode->y() + f.gbxPostalCode->height(), f.PanelTouchScr->y());
        initial = f.edPostalCode->text().toStdString();
        f.show();
        platform::ui::set_focus(*f.edPostalCode);
        // The edit opens holding the old address. Selecting it makes the typed text replace it
        // instead of being added to it.
        f.edPostalCode->selectAll();
        // The leading blank and the capitals must survive: the clean-up done for postal codes does
        // not apply to an address.
        platform::ui::type_text(*f.edPostalCode, " Jo.Smith@Example.com");
        // Return in the edit accepts the form. A cancel would have made the answer below empty.
        platform::ui::press_key(*f.edPostalCode, platform::ui::vk::Return);
        return f.GetModalResult();
    });
    EXPECT_EQ(form.Execute(true, "old@example.com"), " Jo.Smith@Example.com");
    EXPECT_EQ(initial, "old@example.com");

    // The same layout in postal mode: the form keeps its height of 575 but is 775 wide, and the
    // keypad fills that width from the left edge.
    reg::TFormPostalCode postal(context);
    expect<reg::TFormPostalCode>([](reg::TFormPostalCode& f) {
        EXPECT_EQ(f.width(), 775);
        EXPECT_EQ(f.height(), 575);
        EXPECT_EQ(f.edPostalCode->width(), 271);
        EXPECT_EQ(f.PanelTouchScr->x(), 0);
        EXPECT_EQ(f.PanelTouchScr->width(), 775);
        return ModalResult::Cancel;
    });
    EXPECT_EQ(postal.Execute(false, ""), "");
}

// A call to SpeedButton0Click stands for one press on the keypad, so the order of the calls is the
// order of the presses. Shift arms a latch which the next letter uses up, and a second Shift
// before any letter disarms it.
TEST_F(CustomerPanelsTest, KeypadShiftLatchesForOneKeyAndTwiceSendsNothing) {
    touch_layout("[POSTAL_CODE]\nKEYCOUNT=2\nKEY01=0,0,A,A\nKEY02=1,0,[SHIFT],Shift\n");
    reg::TFormPostalCode form(context);
    expect<reg::TFormPostalCode>([](reg::TFormPostalCode& f) {
        f.show();
        f.SpeedButton0Click(kShiftKey);
        f.SpeedButton0Click(kLetterA);
        EXPECT_EQ(f.edPostalCode->text().toStdString(), "A") << "Shift then a letter: the letter shifted";
        f.SpeedButton0Click(kLetterA);
        EXPECT_EQ(f.edPostalCode->text().toStdString(), "Aa") << "the latch served one key";
        f.SpeedButton0Click(kShiftKey);
        f.SpeedButton0Click(kShiftKey);
        EXPECT_EQ(f.edPostalCode->text().toStdString(), "Aa") << "Shift twice sends nothing";
        f.SpeedButton0Click(kLetterA);
        EXPECT_EQ(f.edPostalCode->text().toStdString(), "Aaa") << "and leaves the latch off";
        // The keypad's own key types through the same handler.
        const QList<QAbstractButton*> keys = f.PanelTouchScr->findChildren<QAbstractButton*>();
        // KEYCOUNT=2 in the layout gives two buttons on the panel; the Shift key is one of them.
        EXPECT_EQ(keys.size(), 2);
        return ModalResult::Cancel;
    });
    form.Execute(false, "");

    // Without a keypad the handler types nothing.
    touch_layout("[OTHER]\nKEYCOUNT=1\nKEY01=0,0,A,A\n");
    // The layout now has just an [OTHER] section, so this form finds no [POSTAL_CODE] keys. It has
    // to be a new form, built after the layout changed.
    reg::TFormPostalCode plain(context);
    expect<reg::TFormPostalCode>([](reg::TFormPostalCode& f) {
        f.show();
        f.SpeedButton0Click(kLetterA);
        EXPECT_EQ(f.edPostalCode->text().toStdString(), "");
        return ModalResult::Cancel;
    });
    plain.Execute(false, "");
}

// ---- Memo ----

TEST_F(CustomerPanelsTest, MemoLinesBecomeMmoTextLinesInOrderAndCancelAddsNone) {
    // ShowMemo adds its lines to the context's open sale, and SetUp doesn't open one. The result 0
    // means the buffer was allocated.
    ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    expect<reg::TFormMemo>([](reg::TFormMemo& f) {
        EXPECT_EQ(f.Caption(), "Memo");
        EXPECT_TRUE(f.PanelTouchScr->isHidden()); // no touch panel on the main screen
        EXPECT_EQ(f.Memo->width(), 561);
        EXPECT_EQ(f.Memo->x(), (f.width() - 561) / 2) << "centred";
        f.show();
        platform::ui::set_focus(*f.Memo);
        // The two line breaks split the text into three memo lines, which become three sale lines.
        f.Memo->setPlainText("FIRST LINE\nSECOND\nTHIRD ONE");
        platform::ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    // The answer is the number of lines added to the sale.
    EXPECT_EQ(reg::ShowMemo(context), 3);
    // This reference is read again after the cancelled memo further down, so it also relies on
    // ShowMemo adding to the open buffer and not replacing it.
    const shared::TransactionBuffer& sale = *context.Transaction;
    ASSERT_EQ(sale.line_count(), 3);
    const char* expected[] = {"FIRST LINE", "SECOND", "THIRD ONE"};
    for (int i = 0; i < 3; ++i) {
        // A memo line is told apart by its department "MMO" together with the text line type; the
        // words themselves go into the description.
        EXPECT_EQ(sale.line(i).text("dept"), "MMO");
        EXPECT_EQ(sale.line(i).integer("type"), reg::kTextLineKind);
        EXPECT_EQ(sale.line(i).text("desc"), expected[i]);
    }

    expect<reg::TFormMemo>([](reg::TFormMemo& f) {
        // Text is present when the form is cancelled, so a count of 0 shows that the cancel
        // decided it and not an empty memo.
        f.Memo->setPlainText("NOT KEPT");
        return ModalResult::Cancel;
    });
    EXPECT_EQ(reg::ShowMemo(context), 0);
    EXPECT_EQ(sale.line_count(), 3); // a cancelled memo adds nothing
}

// The touch panel flag and the layout are both set before the form is built, because the
// constructor does the layout: the sizes are checked here without any Execute.
TEST_F(CustomerPanelsTest, MemoKeypadOnATouchScreenGrowsTheFormAndTypesIntoTheMemo) {
    touch_layout("[MEMO]\nKEYCOUNT=2\nKEY01=0,0,A,A\nKEY02=1,0,[SHIFT],Shift\n");
    fx.form.touch_panel = true;
    reg::TFormMemo form(context);
    EXPECT_FALSE(form.PanelTouchScr->isHidden());
    EXPECT_GT(form.PanelTouchScr->height(), 0);
    // The status bar sits one pixel below the panel, so it has to move down when the keypad makes
    // the panel taller.
    EXPECT_EQ(form.StatusBar1->y(), form.Panel1->y() + form.Panel1->height() + 1);
    form.show();
    platform::ui::set_focus(*form.Memo);
    // The latch works as on the postal keypad: Shift, A, A gives "Aa", the second letter being
    // small again.
    form.KeypadKey(kShiftKey);
    form.KeypadKey(kLetterA);
    form.KeypadKey(kLetterA);
    EXPECT_EQ(form.Memo->toPlainText().toStdString(), "Aa");
}

// ---- Validation of a scanned transaction ----

class ValidateTest : public CustomerPanelsTest {
protected:
    // Builds the table with one number dated today and one dated yesterday. A TDateTime counts
    // days, so subtracting 1.0 goes back one day. The date comes from the fixture's clock, not the
    // system's, so the result doesn't change with the day the tests run.
    void make_transnum() {
        fx.make_table("TRANSNUM", fx.sharedData);
        const platform::TDateTime today = fx.clock.now();
        add(today, "000123");
        add(today - 1.0, "000200");
    }
    void add(platform::TDateTime day, const std::string& posnum) {
        fx.add_row(fx.sharedData, "TRANSNUM.DBF", [&](platform::data::Table& t) {
            t.FieldByName("jdate").SetAsDate(day);
            t.FieldByName("posnum").SetAsString(posnum);
        });
    }
    // A copy of what the form shows after one scan. The form is reused for the next number, so the
    // values have to be taken before it overwrites them.
    struct Scan {
        std::string number, status, edit;
        QColor colour;
    };
    // Acts as a scanner does: the digits and then Return. The panels are read after Return, since
    // that is the key which starts the lookup.
    static Scan scan(reg::TFormValidateTransaction& f, const std::string& number) {
        platform::ui::set_focus(*f.edValidateTransaction);
        platform::ui::type_text(*f.edValidateTransaction, number);
        platform::ui::press_key(*f.edValidateTransaction, platform::ui::vk::Return);
        return {f.pnlTransactionNumber->Caption(), f.pnlPaidStatus->Caption(),
                f.edValidateTransaction->text().toStdString(), platform::ui::color_of(*f.pnlPaidStatus)};
    }
};

TEST_F(ValidateTest, PaidTodayShowsPaidOnLimeAndEverythingElseNotPaidOnRed) {
    make_transnum();
    const QColor lime(0, 255, 0), red(255, 0, 0);
    std::vector<Scan> scans;
    expect<reg::TFormValidateTransaction>([&](reg::TFormValidateTransaction& f) {
        EXPECT_EQ(f.Caption(), "Validate Transaction");
        EXPECT_TRUE(f.pnlPaidStatus->isHidden());
        f.show();
        // In order: a number paid today, the same number again, one paid yesterday, an empty scan
        // and a number not in the table. The repeat shows that validating a number doesn't use it
        // up.
        for (const char* number : {"000123", "000123", "000200", "", "999999"})
            scans.push_back(scan(f, number));
        EXPECT_FALSE(f.pnlPaidStatus->isHidden());
        EXPECT_EQ(f.GetModalResult(), ModalResult::None) << "the form stays open between scans";
        platform::ui::click(*f.bbtnCancel);
        return f.GetModalResult();
    });
    reg::TFormValidateTransaction form(context);
    form.Execute();
    ASSERT_EQ(scans.size(), 5u);
    for (int i : {0, 1}) {
        EXPECT_EQ(scans[i].status, " PAID ");
        EXPECT_EQ(scans[i].number, "000123");
        EXPECT_EQ(scans[i].colour, lime);
    }
    // Index 2 is in the table but under yesterday's date, 3 is the empty scan and 4 is unknown.
    // All three get the same answer, so the date counts as much as the number.
    for (int i : {2, 3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scans[i].status, " NOT PAID ");
        EXPECT_EQ(scans[i].colour, red);
    }
    for (const Scan& s : scans)
        EXPECT_EQ(s.edit, "") << "the edit is emptied after each scan";
    EXPECT_TRUE(context.data().alternate_dirs());
}

TEST_F(ValidateTest, WithoutTheTableNothingIsShownAndTheLayerIsBackOnTheRegistersDirectory) {
    // The mode starts switched off, so finding it on at the end shows that Execute sets it even
    // when it leaves early for want of the table.
    context.data().set_data_dir_mode(false, false);
    reg::TFormValidateTransaction form(context);
    form.Execute(); // a dialog run here would fail: none is expected
    // The transcript covers every kind of UI call, so this also rules out an error message about
    // the missing table.
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
    EXPECT_TRUE(context.data().alternate_dirs());
}

// ---- The any-panel ----

TEST_F(CustomerPanelsTest, AnyPanelTakesTheConfiguredPlaceAndPlaysTheSoundOnce) {
    // The section name in the layout must match the one given to ShowSection, here "PTC", for the
    // panel to get its keys.
    touch_layout("[PTC]\nKEYCOUNT=1\nKEY01=0,0,A,A\n");
    context.Options.ProceedToCounterTop = 40;
    context.Options.ProceedToCounterLeft = 30;
    context.Options.ProceedToCounterHeight = 300;
    context.Options.ProceedToCounterWidth = 400;
    std::vector<std::string> sounds_when_shown;
    expect<reg::TFormAnyPanel>([&](reg::TFormAnyPanel& f) {
        // Copied while the form is open, which proves that the sound was requested by then. The
        // count after the close shows that closing doesn't request it again.
        sounds_when_shown = features->sounds;
        // QRect takes left, top, width and height, while the options above are set as top, left,
        // height and width. The values differ from one another so that a swap would show.
        EXPECT_EQ(f.geometry(), QRect(30, 40, 400, 300));
        // The key panel keeps a margin of 25 on each side: 400 - 50 gives the width 350 and 300 -
        // 50 the height 250.
        EXPECT_EQ(f.PanelTouchScr->geometry(), QRect(25, 25, 350, 250));
        EXPECT_FALSE(f.PanelTouchScr->isHidden());
        EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
        return ModalResult::OK;
    });
    reg::TFormAnyPanel form(context);
    EXPECT_EQ(form.ShowSection("PTC"), ModalResult::OK);
    EXPECT_EQ(sounds_when_shown, (std::vector<std::string>{"proceed.wav x1"}));
    EXPECT_EQ(features->sounds.size(), 1u);
}

// ---- Second receipt and total windows ----

TEST_F(CustomerPanelsTest, SecondReceiptKeepsTakingLinesDroppingTheOldestAndIgnoresKeys) {
    reg::TFormPanelReceipt2 receipt;
    EXPECT_EQ(receipt.size(), QSize(434, 320));
    EXPECT_TRUE(receipt.windowFlags() & Qt::WindowStaysOnTopHint);
    const std::string filler(99, 'x');
    constexpr int kLines = 1500; // 150,000 bytes: more than twice the bound
    for (int i = 0; i < kLines; ++i)
        receipt.AddLine("L" + std::to_string(i) + filler);
    const std::string text = receipt.Text();
    // The extra byte per line leaves room for line breaks on top of the bound. The lower limit
    // that follows makes sure that dropping old lines doesn't throw away most of the text.
    EXPECT_LE(text.size(), reg::kPanelReceiptMaxBytes + kLines);
    EXPECT_GT(text.size(), reg::kPanelReceiptMaxBytes / 2);
    // The last line must end the text with no line break after it. "L1499" has 5 characters, so
    // the line starts 5 plus the filler's 99 before the end.
    EXPECT_EQ(text.rfind("L" + std::to_string(kLines - 1) + filler), text.size() - filler.size() - 5);
    EXPECT_EQ(text.find("L0" + filler), std::string::npos) << "the oldest lines were dropped";
    // If the first line had been cut inside its filler, the first full filler would belong to the
    // next line and the first line break would come before it, so the two positions would differ.
    EXPECT_EQ(text.find('\n'), text.find(filler) + filler.size()) << "whole lines only";
    // A line longer than the bound still goes in, alone.
    receipt.AddLine(std::string(reg::kPanelReceiptMaxBytes + 10, 'y'));
    // The long line pushes out all the earlier ones and is itself cut to the bound, losing its
    // last 10 characters.
    EXPECT_EQ(receipt.Text(), std::string(reg::kPanelReceiptMaxBytes, 'y'));

    receipt.show();
    const std::string before = receipt.Text();
    // The memo has the focus, so the keys do reach it: a letter, a Backspace or a Return must
    // still leave the receipt as it was.
    platform::ui::set_focus(*receipt.Memo);
    platform::ui::type_text(*receipt.Memo, "typed");
    platform::ui::press_key(*receipt.Memo, platform::ui::vk::Back);
    platform::ui::press_key(*receipt.Memo, platform::ui::vk::Return);
    EXPECT_EQ(receipt.Text(), before);

    reg::TFormPanelTotal2 total;
    EXPECT_EQ(total.size(), QSize(434, 320));
    // The label covers the whole client area, from corner to corner of the 434 by 320 window.
    EXPECT_EQ(total.Label->geometry(), QRect(0, 0, 434, 320));
    EXPECT_TRUE(total.windowFlags() & Qt::FramelessWindowHint);
}

} // namespace customer_panels_test
