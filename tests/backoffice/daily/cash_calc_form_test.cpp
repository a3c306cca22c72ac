// The daily banking cash calculator driven offscreen: the memory operations typed into its
// boxes, refused keys, the division by zero, focus keys, closing and reopening.
#include "backoffice/daily/cash_calc_form.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"

namespace {

namespace ui = platform::ui;
namespace vk = platform::ui::vk;
using platform::ui::ModalResult;

// Types keys into the count boxes of an offscreen cash calculator and checks the boxes, the memory
// labels and the pending operator. An operator key moves the box's number into memory and empties
// the box; leaving the box or closing the form completes the operation and writes the result back.
// The scripted UI records the errors and runs the modal dialogs. Boxes are numbered from the
// largest value down, box 0 for $1000 and box 12 for $0.01.
class CashCalcFormTest : public ::testing::Test {
protected:
    ui::ScriptedUi script;
    bo::TFormCashCalc form{script};

    // Qt reports isVisible() as false for a child of a hidden window, so without this memory_shown
    // could not become true.
    void SetUp() override { form.show(); }

    ui::Edit& box(int i) { return *form.Edits[static_cast<std::size_t>(i)]; }
    // Puts the focus in box i with its text cleared, and types `keys` there.
    void type_in(int i, const std::string& keys) {
        ui::set_focus(box(i));
        box(i).clear();
        ui::type_text(box(i), keys);
    }
    std::string text(int i) { return box(i).Text(); }
    bool memory_shown() const { return form.LabMem01->isVisible() && form.Labmemory->isVisible(); }
    std::string focused() const {
        return form.focusWidget() ? form.focusWidget()->objectName().toStdString() : "";
    }
};

TEST_F(CashCalcFormTest, DesignBoxesLabelsAndButtons) {
    EXPECT_EQ(form.Caption(), "Cash Calculator");
    // The names do not follow the box order: boxes 0 and 1 are Edit12 and Edit13, and Edit1 to
    // Edit11 are boxes 2 to 12.
    EXPECT_EQ(form.Edits[0]->objectName().toStdString(), "Edit12");
    EXPECT_EQ(form.Edits[1]->objectName().toStdString(), "Edit13");
    EXPECT_EQ(form.Edits[2]->objectName().toStdString(), "Edit1");
    EXPECT_EQ(form.Edits[12]->objectName().toStdString(), "Edit11");
    EXPECT_EQ(form.Labels[0]->text().toStdString(), "X $1000.00");
    EXPECT_EQ(form.Labels[12]->text().toStdString(), "X $0.01");
    EXPECT_EQ(text(5), "0");
    EXPECT_EQ(form.BitBtn1->text().toStdString(), "&Close");
    EXPECT_FALSE(form.BitBtn2->isVisible());
    EXPECT_FALSE(form.BitBtn3->isVisible());
    EXPECT_FALSE(memory_shown());
    EXPECT_EQ(form.height(), form.BitBtn1->geometry().top() + form.BitBtn1->height() + 40);
}

TEST_F(CashCalcFormTest, MultiplyShowsTheMemoryAndLeavingWritesTheProduct) {
    type_in(4, "12*");
    EXPECT_EQ(text(4), "");
    EXPECT_TRUE(memory_shown());
    EXPECT_EQ(form.Labmemory->text().toStdString(), "12");
    // Typed straight into the emptied box; Tab then completes 12 * 4.
    ui::type_text(box(4), "4");
    ui::press_key(box(4), vk::Tab);
    EXPECT_EQ(text(4), "48");
    EXPECT_FALSE(memory_shown());
    EXPECT_FALSE(form.Pending());
    // An operator completes the pending one first and keeps going from its result.
    type_in(3, "10+5-");
    EXPECT_TRUE(form.Pending());
    // Typing the minus works out 10 + 5 first, so 15 becomes the left side and leaving the box
    // gives 15 - 3.
    EXPECT_EQ(form.Labmemory->text().toStdString(), "15");
    ui::type_text(box(3), "3");
    ui::press_key(box(3), vk::Tab);
    EXPECT_EQ(text(3), "12");
}

TEST_F(CashCalcFormTest, AnOperatorOnZeroShowsNoMemoryButEmptiesTheBox) {
    ui::set_focus(box(6));
    ui::type_text(box(6), "+");
    EXPECT_EQ(text(6), "");
    // The operator is pending with 0 as its left side, although the labels stay hidden.
    EXPECT_TRUE(form.Pending());
    EXPECT_FALSE(memory_shown());
}

TEST_F(CashCalcFormTest, DivisionByZeroIsRefusedAndTheBoxKeepsItsText) {
    type_in(2, "9/");
    ui::type_text(box(2), "0");
    ui::press_key(box(2), vk::Tab);
    const auto errors = script.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Division by zero");
    EXPECT_EQ(text(2), "0");
    // The refused division keeps 9 and its operator, so another divisor can still be typed.
    EXPECT_TRUE(form.Pending());
    EXPECT_EQ(form.PendingOperator(), '/');
    // A number that divides completes it.
    ui::set_focus(box(2));
    box(2).clear();
    ui::type_text(box(2), "3");
    ui::press_key(box(2), vk::Tab);
    // 9 / 3 is the same as the digit typed, so it is the next line that shows the division was
    // completed.
    EXPECT_EQ(text(2), "3");
    EXPECT_FALSE(form.Pending());
}

TEST_F(CashCalcFormTest, LeavingRewritesTheNumberAndLettersAreRefused) {
    type_in(7, "007");
    ui::press_key(box(7), vk::Tab);
    EXPECT_EQ(text(7), "7");
    type_in(8, "ab");
    EXPECT_EQ(text(8), "");
    type_in(8, "1a.5b");
    // Refused keys are dropped one by one and the accepted ones around them stay.
    EXPECT_EQ(text(8), "1.5");
    // A text of letters put there otherwise reads as 0 on leaving.
    box(9).setText("x1");
    ui::set_focus(box(9));
    ui::press_key(box(9), vk::Tab);
    EXPECT_EQ(text(9), "0");
}

TEST_F(CashCalcFormTest, EnterDownMoveOnAndCtrlEnterUpMoveBack) {
    // The focus goes from box 3 to 4 and 5, then back to 4 and 3.
    ui::set_focus(box(3));
    ui::press_key(box(3), vk::Return);
    EXPECT_EQ(focused(), "Edit3");
    ui::press_key(box(4), vk::Down);
    EXPECT_EQ(focused(), "Edit4");
    ui::press_key(box(5), vk::Return, ui::shift::Ctrl);
    EXPECT_EQ(focused(), "Edit3");
    ui::press_key(box(4), vk::Up);
    EXPECT_EQ(focused(), "Edit2");
}

TEST_F(CashCalcFormTest, ClosingCompletesThePendingOperationAndReopeningKeepsTheCounts) {
    for (int opening = 0; opening < 2; ++opening) {
        // Queued before ShowModal, which runs this callback as the dialog's session.
        script.expect_dialog([&, opening](QDialog& d) {
            auto& f = dynamic_cast<bo::TFormCashCalc&>(d);
            f.show();
            if (opening == 0) {
                ui::set_focus(*f.Edits[4]);
                f.Edits[4]->clear();
                ui::type_text(*f.Edits[4], "12*3");
            } else {
                EXPECT_EQ(f.Edits[4]->Text(), "36");
            }
            // Escape is pressed with the focus still in the box, so closing itself has to complete
            // 12 * 3.
            ui::press_key(*f.Edits[4], vk::Escape);
            return f.GetModalResult();
        });
        EXPECT_EQ(form.ShowModal(script), ModalResult::Cancel);
    }
    EXPECT_EQ(text(4), "36");
    EXPECT_FALSE(form.Pending());
    EXPECT_DOUBLE_EQ(form.DenominationCounts()[8], 36); // $20 is denomination 9
}

TEST_F(CashCalcFormTest, CountsLoadAndReadInTheBankingNumbering) {
    std::array<double, bo::kDenominationCount> counts{};
    // Counts run from the smallest value up and boxes from the largest down, so counts[k] belongs
    // to box 12 - k: counts[4] appears in box 8.
    counts[0] = 3;   // 0.01
    counts[12] = 2;  // 1000
    counts[4] = 1.5; // 1
    form.SetDenominationCounts(counts);
    EXPECT_EQ(text(0), "2");
    EXPECT_EQ(text(8), "1.5");
    EXPECT_EQ(text(12), "3");
    EXPECT_EQ(form.DenominationCounts(), counts);
}

} // namespace
