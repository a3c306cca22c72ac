// The dialogs of the cash side transactions, driven offscreen through the scripted UI: the
// cash calculator (counts, keys, the count list) alone and in front of a float and a paid out,
// the paid-out entry with its tax rows, the coupon list over a real coupon.dbf, the text
// window, the system specs window, the drawer state window and the cash-in-drawer
// warning.
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../sale/cash_fixture.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/form_predicates.h"
#include "register/data/settings_files.h"
#include "register/sale/cash_calculator.h"
#include "register/sale/cash_transactions.h"
#include "register/sale/form_drawer_dialogs.h"
#include "register/sale/form_paid_out.h"
#include "shared/settings/termtag_layout.h"

namespace cash_dialogs_test {

namespace ui = platform::ui;
namespace vk = platform::ui::vk;
using platform::ui::ModalResult;
using shared::StoreTagField;

// Adds to the cash fixture the steps that several calculator tests share. A dialog is scripted
// first, and the call under test then opens it and runs the script.
class CashDialogTest : public cashtest::CashTest {
protected:
    // Types a count into box k (0-based) replacing what it holds.
    static void type_count(reg::TFormCashCalc& f, int k, const std::string& text) {
        QLineEdit& box = *f.Edits[static_cast<std::size_t>(k)];
        // The focus is set before the box is emptied, so that leaving the previous box does its
        // work on that box first.
        ui::set_focus(box);
        box.clear();
        ui::type_text(box, text);
    }
    // The calculator answered with 2 x $20 and 3 x $0.25, then OK.
    void expect_forty_75() {
        // Box 2 counts $20 notes and box 7 quarters: 2 x 20.00 + 3 x 0.25 = 40.75, the total that
        // the float and paid-out tests expect.
        fx.ui.expect_dialog([](QDialog& d) {
            auto& f = dynamic_cast<reg::TFormCashCalc&>(d);
            f.show();
            type_count(f, 2, "2");
            type_count(f, 7, "3");
            ui::click(*f.BitBtn1);
            return f.GetModalResult();
        });
    }
    // A line of the count list is eight blanks followed by 29 characters, 37 in all.
    static std::string eight_blanks(const std::string& text) { return std::string(8, ' ') + text; }
};

// ---- Cash calculator ----

TEST_F(CashDialogTest, CalculatorSumsTheCountsAndWritesElevenLinesOf37) {
    std::string total_shown;
    QWidget* after_enter = nullptr;
    QWidget* after_up = nullptr;
    reg::TFormCashCalc* form = nullptr;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormCashCalc&>(d);
        form = &f;
        f.show();
        EXPECT_EQ(f.Caption(), "Cash Calculator");
        type_count(f, 2, "2");
        ui::press_key(*f.Edits[2], vk::Return);
        after_enter = f.focusWidget();
        type_count(f, 7, "3");
        ui::press_key(*f.Edits[7], vk::Up);
        after_up = f.focusWidget();
        // Read before the click on OK, to show that the total follows the counts while the form is
        // open.
        total_shown = f.EdtTotalAmount->text().toStdString();
        ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    EXPECT_DOUBLE_EQ(reg::CashCalculator(context), 40.75);
    EXPECT_EQ(total_shown, "40.75");
    ASSERT_NE(form, nullptr);
    const std::vector<std::string>& list = context.Sale.cashCountList;
    // One line for each box, from $100.00 at index 0 down to $0.01 at index 10. Boxes with no
    // count are listed as well, with 0.00.
    ASSERT_EQ(list.size(), 11u);
    for (const std::string& line : list)
        EXPECT_EQ(line.size(), 37u) << "'" << line << "'";
    EXPECT_EQ(list[0], eight_blanks("    0  X    $100.00      0.00"));
    EXPECT_EQ(list[2], eight_blanks("    2  X     $20.00     40.00"));
    EXPECT_EQ(list[7], eight_blanks("    3  X      $0.25      0.75"));
    EXPECT_EQ(list[10], eight_blanks("    0  X      $0.01      0.00"));
}

// Gathers what the boxes show and where the focus goes in one list, compared after the dialog has
// closed. The order of the push_back calls therefore has to match the expected list.
TEST_F(CashDialogTest, CalculatorKeysLettersAndUnreadableCounts) {
    std::vector<std::string> seen;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormCashCalc&>(d);
        f.show();
        f.Edits[2]->setText("2");
        ui::set_focus(*f.Edits[0]);
        // The letter is refused, so the box keeps its 0, and the total stays at the 40.00 that the
        // two twenties make.
        ui::type_text(*f.Edits[0], "a");
        seen.push_back(f.Edits[0]->text().toStdString());
        seen.push_back(f.EdtTotalAmount->text().toStdString());
        // Enter moves on, Up moves back.
        ui::press_key(*f.Edits[0], vk::Return);
        seen.push_back(f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        ui::press_key(*f.Edits[1], vk::Down);
        seen.push_back(f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        ui::press_key(*f.Edits[2], vk::Up);
        seen.push_back(f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        // Leaving a box rewrites its count: rounded to cents and short; no number is 0.
        f.Edits[1]->setText("2.567");
        // Moving the focus is what triggers the rewrite, so 2.567 becomes 2.57 here and "1.2.3"
        // becomes 0 at the next move.
        ui::set_focus(*f.Edits[3]);
        seen.push_back(f.Edits[1]->text().toStdString());
        f.Edits[3]->setText("1.2.3");
        ui::set_focus(*f.Edits[4]);
        seen.push_back(f.Edits[3]->text().toStdString());
        seen.push_back(std::to_string(f.Edits[4]->maxLength()));
        ui::click(*f.BitBtn2);
        return f.GetModalResult();
    });
    EXPECT_DOUBLE_EQ(reg::CashCalculator(context), 0.0) << "Cancel";
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "40.00", "Edit2", "Edit3", "Edit2", "2.57", "0", "5"}));
    EXPECT_EQ(context.Sale.cashCountList.size(), 11u) << "the list is written on Cancel too";
    // The list uses the rewritten count: 2.57 x 50.00 = 128.50.
    EXPECT_EQ(context.Sale.cashCountList[1], eight_blanks(" 2.57  X     $50.00    128.50"));
}

// The counted total goes into the prompt as read-only, so the scripted answer of 99999 has no
// effect and the header keeps 40.75.
TEST_F(CashDialogTest, FloatInCountedOnTheReceiptProposesTheTotalReadOnly) {
    context.Options.FloatInCashCalculator = true;
    context.Options.FloatInCalculatorOnReceipt = true;
    expect_forty_75();
    answer("99999");
    ASSERT_EQ(reg::FloatInOut(context, "", 0, false), 0);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].text, "40.75");
    EXPECT_TRUE(features->prompts[0].readOnly);
    EXPECT_DOUBLE_EQ(header().real("total"), 40.75);
    const std::vector<std::string> lines = descriptions();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "FLOAT IN");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[4], std::string(eight_blanks("    2  X     $20.00     40.00")).substr(0, 30));
    EXPECT_EQ(lines[13], "");
}

// Direction 1 is a float out. The first call has no calculator option set, so a dialog opening
// would be unexpected.
TEST_F(CashDialogTest, FloatOutCalculatorOnlyWithItsOption) {
    set_cash_in_drawer(100.0);
    answer("2000");
    ASSERT_EQ(reg::FloatInOut(context, "", 1, false), 0) << "no calculator: no dialog is expected";
    EXPECT_FALSE(features->prompts[0].readOnly);

    context.Options.FloatOutCashCalculator = true;
    expect_forty_75();
    answer("1000");
    // The sale is marked closed and the drawer filled again, so the second float out starts from
    // the same state as the first.
    context.Sale.open = false;
    set_cash_in_drawer(100.0);
    ASSERT_EQ(reg::FloatInOut(context, "", 1, false), 0);
    // The calculator's total is only proposed here. The prompt stays open to typing, and the
    // answer 1000, read as cents, makes the total 10.00.
    EXPECT_EQ(features->prompts[1].text, "40.75");
    EXPECT_FALSE(features->prompts[1].readOnly) << "read-only needs both float-out options";
    EXPECT_DOUBLE_EQ(header().real("total"), 10.0);
}

TEST_F(CashDialogTest, PaidOutCountedFirstKeepsTheCalculatorTotal) {
    // Slot 0 of the option belongs to the paid out of type 7. With the receipt option also set the
    // prompt is read-only, so 99999 is ignored as it is for the float in.
    context.Options.PaidOutCashCalculator[0] = true;
    context.Options.PaidOutCalculatorOnReceipt = true;
    expect_forty_75();
    answer("99999");
    ASSERT_EQ(reg::PaidOutOrAccountPayment(context, "", 7, false), 0);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_TRUE(features->prompts[0].readOnly);
    EXPECT_DOUBLE_EQ(header().real("total"), 40.75);
    // The same layout as for a float in: heading, blank line, eleven counts, blank line.
    EXPECT_EQ(count(), 14);
}

// ---- Paid-out entry ----

TEST_F(CashDialogTest, PaidOutWithCapturedTaxesPostsTheTaxesInTheHeader) {
    // With this setting the paid out of type 32 opens the entry form in place of the plain amount
    // prompt, which is why no prompt is expected further down.
    store(StoreTagField::paidout_2_capture_taxes, 1);
    // Naming the first tax is what makes its row appear; the label is the name with a colon.
    store_text(StoreTagField::tax_name, "GST", 0);
    std::vector<std::string> seen;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormPaidOutOrig&>(d);
        f.show();
        seen.push_back(f.Caption());
        seen.push_back(f.lblPaidOutAmt->text().toStdString());
        seen.push_back(f.lblTaxAmt[0]->text().toStdString());
        ui::set_focus(*f.edPaidOutAmt);
        // Digits without a point are read as cents: 1000 is 10.00, and the 50 in the tax box is
        // 0.50.
        ui::type_text(*f.edPaidOutAmt, "1000");
        // Enter moves to the first tax box and from there, as no other tax is named, to OK.
        ui::press_key(*f.edPaidOutAmt, vk::Return);
        ui::type_text(*f.edPaidOutTax[0], "50");
        ui::press_key(*f.edPaidOutTax[0], vk::Return);
        seen.push_back(f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        ui::click(*f.bitbtnOK);
        return f.GetModalResult();
    });
    ASSERT_EQ(reg::PaidOutOrAccountPayment(context, "", 32, false), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"PAID OUT 2", "PAID OUT 2 Amount:", "GST:", "bitbtnOK"}));
    EXPECT_TRUE(features->prompts.empty());
    // The line carries the amount with its tax, 10.00 + 0.50, while the header keeps the two apart
    // as taxable and tax1.
    EXPECT_DOUBLE_EQ(line(0).real("amount"), 10.50);
    EXPECT_DOUBLE_EQ(header().real("taxable"), 10.0);
    EXPECT_DOUBLE_EQ(header().real("tax1"), 0.50);
    EXPECT_DOUBLE_EQ(header().real("tax2"), 0.0);
    EXPECT_DOUBLE_EQ(header().real("total"), 10.50);
    EXPECT_EQ(header().integer("type"), 32);
}

// Without tax names the tax boxes are hidden, so the amount is the last row and Enter in it goes
// straight to OK. The form opens with the focus on the amount.
TEST_F(CashDialogTest, PaidOutEntryWithoutTaxNamesShowsTheAmountAloneAndEnterGoesToOk) {
    reg::TPaidOut record;
    std::vector<std::string> seen;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormPaidOutOrig&>(d);
        f.show();
        for (QLineEdit* box : f.edPaidOutTax)
            EXPECT_TRUE(box->isHidden());
        EXPECT_EQ(f.LastRow, 1);
        seen.push_back(f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        ui::set_focus(*f.edPaidOutAmt);
        ui::type_text(*f.edPaidOutAmt, "1234");
        ui::press_key(*f.edPaidOutAmt, vk::Return);
        seen.push_back(f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        // The box was left by the Enter above, so it already shows the typed 1234 as 12.34.
        seen.push_back(f.edPaidOutAmt->text().toStdString());
        ui::click(*f.bitbtnOK);
        return f.GetModalResult();
    });
    EXPECT_TRUE(reg::ExecutePaidOutEntry(context, "PAID OUT 1", record));
    EXPECT_EQ(seen, (std::vector<std::string>{"edPaidOutAmt", "bitbtnOK", "12.34"}));
    EXPECT_DOUBLE_EQ(record.Amount, 12.34);
    EXPECT_DOUBLE_EQ(record.Total(), 12.34);
}

// Only the first and third taxes are named, which leaves a gap that Enter has to step over.
TEST_F(CashDialogTest, PaidOutEntryTaxRowsOneAndThreeAndTheTextsOfLeftBoxes) {
    store_text(StoreTagField::tax_name, "GST", 0);
    store_text(StoreTagField::tax_name2, "HST", 0);
    reg::TPaidOut record;
    // An amount already in the record is shown on opening, and the focus then starts on the first
    // tax box and not on the amount.
    record.Amount = 12.34;
    std::vector<std::string> seen;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormPaidOutOrig&>(d);
        f.show();
        EXPECT_FALSE(f.edPaidOutTax[0]->isHidden());
        EXPECT_TRUE(f.edPaidOutTax[1]->isHidden());
        EXPECT_FALSE(f.edPaidOutTax[2]->isHidden());
        EXPECT_TRUE(f.edPaidOutTax[3]->isHidden());
        // Counted with the amount as row 1, so the third tax is row 4 even though the second is
        // hidden.
        EXPECT_EQ(f.LastRow, 4);
        EXPECT_EQ(f.lblTaxAmt[2]->text().toStdString(), "HST:");
        seen.push_back(f.edPaidOutAmt->text().toStdString());
        seen.push_back(f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        ui::set_focus(*f.edPaidOutTax[0]);
        // An entry with a decimal point is taken as it stands: 12.5 becomes 12.50 and not a number
        // of cents.
        ui::type_text(*f.edPaidOutTax[0], "12.5");
        ui::press_key(*f.edPaidOutTax[0], vk::Return);
        seen.push_back(f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        seen.push_back(f.edPaidOutTax[0]->text().toStdString());
        // A lone minus sign is let through while typing, since a number may still follow. Leaving
        // the box turns it into 0.00.
        ui::type_text(*f.edPaidOutTax[2], "-");
        seen.push_back(f.edPaidOutTax[2]->text().toStdString());
        ui::press_key(*f.edPaidOutTax[2], vk::Return);
        seen.push_back(f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        seen.push_back(f.edPaidOutTax[2]->text().toStdString());
        ui::click(*f.bitbtnOK);
        return f.GetModalResult();
    });
    EXPECT_TRUE(reg::ExecutePaidOutEntry(context, "PAID OUT 1", record));
    EXPECT_EQ(seen, (std::vector<std::string>{"12.34", "edPaidOutTax0", "edPaidOutTax2", "12.50", "-", "bitbtnOK",
                                              "0.00"}));
    EXPECT_DOUBLE_EQ(record.Tax1, 12.5);
    EXPECT_DOUBLE_EQ(record.Tax3, 0.0);
    // 12.34 + 12.50 + 0.00 = 24.84.
    EXPECT_DOUBLE_EQ(record.Total(), 24.84);

    // Cancel leaves the record as it was.
    fx.ui.expect_dialog([](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormPaidOutOrig&>(d);
        f.show();
        ui::set_focus(*f.edPaidOutAmt);
        ui::type_text(*f.edPaidOutAmt, "9");
        ui::click(*f.bitbtnCancel);
        return f.GetModalResult();
    });
    // The false result tells the caller that nothing was taken over, and the 9 typed before Cancel
    // must not reach the record.
    EXPECT_FALSE(reg::ExecutePaidOutEntry(context, "PAID OUT 1", record));
    EXPECT_DOUBLE_EQ(record.Total(), 24.84);
}

// ---- Coupon list ----

TEST_F(CashDialogTest, CouponColumnTextsAndTheChosenCode) {
    // A type without a text of its own is shown as its number, so a row with an odd type can still
    // be read.
    EXPECT_EQ(reg::TFormCouponSelect::TypeText(0), "Fixed Amount");
    EXPECT_EQ(reg::TFormCouponSelect::TypeText(1), "Sub Total %");
    EXPECT_EQ(reg::TFormCouponSelect::TypeText(2), "Line Item %");
    EXPECT_EQ(reg::TFormCouponSelect::TypeText(7), "7");
    EXPECT_EQ(reg::TFormCouponSelect::ExpiryText(platform::encode_date(2026, 3, 5)), "Mar 05/2026");

    fx.make_table("COUPON");
    fx.add_row(fx.own, "coupon.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("TENOFF");
        t.FieldByName("desc").SetAsString("Ten off");
        t.FieldByName("type").SetAsInteger(1);
        t.FieldByName("value").SetAsFloat(10.0);
        t.FieldByName("expiry").SetAsDate(platform::encode_date(2026, 3, 5));
    });
    // Has no description and no expiry date, and a type without a text. Its empty fields must give
    // empty cells, not a zero date.
    fx.add_row(fx.own, "coupon.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("ODD");
        t.FieldByName("type").SetAsInteger(7);
        t.FieldByName("value").SetAsFloat(2.5);
    });
    std::vector<std::string> cells;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormCouponSelect&>(d);
        f.show();
        // The cells are collected row by row, five to a row, and trimmed because the grid's texts
        // may be padded.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 5; ++col)
                cells.push_back(platform::trim(f.DBGrid->CellText(row, col)));
        ui::set_focus(*f.DBGrid);
        // The list opens on the first row, so one step down selects the second coupon and OK
        // returns its code.
        ui::press_key(*f.DBGrid, vk::Down);
        ui::click(*f.bbtnOk);
        return f.GetModalResult();
    });
    std::string code = "OLD";
    reg::ExecuteCouponSelect(context, code);
    EXPECT_EQ(cells, (std::vector<std::string>{"TENOFF", "Ten off", "Sub Total %", "10.00", "Mar 05/2026", "ODD",
                                               "", "7", "2.50", ""}));
    EXPECT_EQ(code, "ODD");

    fx.ui.expect_dialog([](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormCouponSelect&>(d);
        f.show();
        ui::click(*f.bbtnCancel);
        return f.GetModalResult();
    });
    reg::ExecuteCouponSelect(context, code);
    // Cancel empties the code instead of leaving the old one, so a caller must not rely on keeping
    // its earlier choice.
    EXPECT_EQ(code, "");
}

// ---- Text window ----

TEST_F(CashDialogTest, TextWindowDeletesItsFileAndDropsTheOldestLines) {
    // The file is written before the window is built because the constructor is what deletes it.
    const std::string temp = fx.term + "/" + reg::kGeneralMemoTempFile;
    testsupport::write_text_file(temp, "old");
    reg::TFormGeneralMemoDlg memo(context);
    EXPECT_FALSE(platform::fs::file_exists(temp));
    EXPECT_TRUE(memo.bbtnPrint->isHidden());
    memo.SetHeightPercent(40);
    EXPECT_GT(memo.height(), 0);

    memo.AddLine("first line");
    memo.AddLine("second line");
    // Lines are joined by a line break, with none after the last.
    EXPECT_EQ(memo.Text(), "first line\nsecond line");
    // With its line break a filler line takes 100 characters, so a thousand of them make 100,000
    // and push the text past its limit.
    const std::string filler(99, 'x');
    for (int i = 0; i < 1000; ++i)
        memo.AddLine(filler);
    memo.AddLine("last line");
    const std::string text = memo.Text();
    EXPECT_LE(text.size(), reg::kGeneralMemoMaxChars);
    // Whole lines are dropped from the front, which may leave the text a little below the limit.
    // The margin of 200 is two filler lines and would catch a window that throws away more than it
    // has to.
    EXPECT_GT(text.size(), reg::kGeneralMemoMaxChars - 200);
    EXPECT_EQ(text.find("first line"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 9), "last line");
}

// ---- System specs and drawer state ----

TEST_F(CashDialogTest, SystemSpecsShowsTheFileOrOneLine) {
    {
        // specs.dat does not exist yet, so the window falls back to its fixed text.
        reg::TFormSystemSpecs specs(context);
        EXPECT_EQ(specs.Memo->toPlainText().toStdString(), reg::kSystemSpecsUnavailable);
        EXPECT_EQ(specs.x(), 10);
        EXPECT_EQ(specs.y(), 10);
        EXPECT_EQ(specs.Caption(), "Systems");
    }
    testsupport::make_dirs(fx.root + "/data");
    testsupport::write_text_file(fx.root + "/data/specs.dat", "CPU: test\nRAM: 1 GB");
    // The file is read when the window is built, so a new one is needed after writing it.
    reg::TFormSystemSpecs specs(context);
    EXPECT_EQ(specs.Memo->toPlainText().toStdString(), "CPU: test\nRAM: 1 GB");
}

TEST_F(CashDialogTest, DrawerStateShowsThePictureOrTheCentredText) {
    reg::TFormCashDrawerState state(context);
    // Sized first, because the text label is expected to span the full width of 300.
    state.resize(300, 200);
    // The result tells whether a picture is shown. Without a file name the text is used, with its
    // outer blanks removed.
    EXPECT_FALSE(state.ShowContent("", "  Close the drawer  "));
    EXPECT_TRUE(state.Image1->isHidden());
    EXPECT_FALSE(state.lblDefault->isHidden());
    EXPECT_EQ(state.lblDefault->text().toStdString(), "Close the drawer");
    EXPECT_EQ(state.lblDefault->width(), 300);

    // A picture that can't be loaded is logged and answered with false; it must not stop the
    // drawer window.
    EXPECT_FALSE(state.ShowContent("missing.png", "Close it"));
    EXPECT_TRUE(logged("Image close drawer Except: "));

    testsupport::make_dirs(fx.root + "/IMAGES");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(fx.root + "/IMAGES/drawer.png")));
    // Pictures are looked up by name in the IMAGES directory under the root. When one is found the
    // text moves to the window's caption.
    EXPECT_TRUE(state.ShowContent("drawer.png", "Drawer open"));
    EXPECT_FALSE(state.Image1->isHidden());
    EXPECT_TRUE(state.lblDefault->isHidden());
    EXPECT_EQ(state.Caption(), "Drawer open");
}

// ---- Cash-in-drawer warning ----

class CashWarningTest : public CashDialogTest {
protected:
    void SetUp() override {
        CashDialogTest::SetUp();
        store_text(StoreTagField::cash_in_drawer_limit_message, "Drawer over limit");
    }
    // The limit in memory and the cash in drawer written to summary.dat (the warning reloads).
    void drawer(double limit, double cash) {
        const std::string path = fx.term + "/termtag.dat";
        const std::string text = platform::fs::read_file(path);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        // A short or empty settings file is filled up with zeros to the full record size, so that
        // the limit's field lies inside the buffer.
        if (bytes.size() < reg::kRegTermTagBytes) bytes.resize(reg::kRegTermTagBytes, 0);
        platform::write_real(bytes, shared::termtag_field(shared::TermTagField::cash_in_drawer_limit), limit);
        fx.write_file(fx.term, "termtag.dat", bytes);
        context.LoadSettingsRecords();
        // The cash is set after the settings have been loaded and is then written out, because the
        // warning reads the totals from disk again and would miss a change made only in memory.
        set_cash_in_drawer(cash);
        context.totals().write_grand_totals(false);
    }
    // The list for the texts is optional. It is held by pointer and filled when the dialog runs,
    // so it has to live until the warning has been shown.
    void expect_warning(ModalResult press, std::vector<std::string>* seen = nullptr) {
        fx.ui.expect_dialog([press, seen](QDialog& d) {
            auto& f = dynamic_cast<reg::TFormWarningCashInDrawerLimit&>(d);
            f.show();
            if (seen) {
                seen->push_back(f.Caption());
                seen->push_back(f.Label1->text().toStdString());
                seen->push_back(f.Label2->text().toStdString());
            }
            // OK is clicked, while another value closes the window with Escape.
            if (press == ModalResult::OK)
                ui::click(*f.bbtnOk);
            else
                ui::press_key(f, vk::Escape);
            return f.GetModalResult();
        });
    }
};

// A limit of 0 means that there is none, so 900 in the drawer is accepted. With a limit of 900 the
// same cash is still allowed; the warning needs more than the limit.
TEST_F(CashWarningTest, NoWarningWithoutALimitOrAtTheLimit) {
    drawer(0.0, 900.0);
    EXPECT_FALSE(reg::WarnCashInDrawerLimit(context, nullptr));
    drawer(900.0, 900.0);
    EXPECT_FALSE(reg::WarnCashInDrawerLimit(context, nullptr));
    EXPECT_TRUE(fx.ui.calls_of(ui::CallKind::Dialog).empty());
}

// The function returns true whenever the warning was shown, whatever the user chose, so the
// prompts are what tells whether a float out was started.
TEST_F(CashWarningTest, EscapeActsAsAbortAndOkRunsAFloatOutAfterTheCheck) {
    drawer(500.0, 900.0);
    std::vector<std::string> seen;
    expect_warning(ModalResult::Abort, &seen);
    EXPECT_TRUE(reg::WarnCashInDrawerLimit(context, [] { return true; }));
    // The store's message serves as both caption and first label.
    EXPECT_EQ(seen, (std::vector<std::string>{"Drawer over limit", "Drawer over limit", "Perform FLOAT OUT"}));
    EXPECT_TRUE(features->prompts.empty());

    int checks = 0;
    expect_warning(ModalResult::OK);
    // Counts the call and then refuses. The count shows that the check is asked after OK, and its
    // refusal keeps the float out from prompting.
    EXPECT_TRUE(reg::WarnCashInDrawerLimit(context, [&] { return ++checks, false; }));
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(features->prompts.empty()) << "refused by the security check";

    // With the check passed the float out begins, which is seen from its prompt for the amount.
    expect_warning(ModalResult::OK);
    EXPECT_TRUE(reg::WarnCashInDrawerLimit(context, [&] { return ++checks, true; }));
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].prompt, "Float Out Amount :");
}

} // namespace cash_dialogs_test
