// Tests of the order dialogs, driven offscreen through the scripted UI: the table number
// dialog (which texts let it close with OK, Escape, the sale's service area asked and kept,
// the keypad keys with the Shift latch) and the pickup date.
#include "register/sale/serv_area_entry.h"


#include <QAbstractButton>
#include <QDialog>
#include <QDateEdit>
#include <QGroupBox>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <ostream>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/customer_tables.h"
#include "register/core/register_context.h"
#include "register/core/tender_facts.h"
#include "register/core/touch_ini.h"
#include "register/sale/form_date_entry.h"
#include "register/core/pick_list.h"
#include "register/sale/order_browse.h"
#include "register/sale/order_functions.h"
#include "register/sale/order_tables.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using platform::ui::ModalResult;

// One text typed into the combo and the outcome expected of it.
struct ServAreaCase {
    const char* name;
    const char* text;
    bool closes;
    // For a refused text this is 0, the value a new sale reports, so the same check also proves
    // that nothing was stored.
    int area; // the area stored when it closes
};

// googletest finds this printer through the argument's namespace, so it has to stay beside the
// struct.
void PrintTo(const ServAreaCase& c, std::ostream* out) {
    *out << c.name;
}

// 31 and -2 lie outside the list of 1 to 30 and still count as table numbers. Text that only
// begins with digits is refused as a whole: "12a" must not be taken as 12.
const ServAreaCase kServAreaCases[] = {
    {"listed_number", "7", true, 7},
    {"above_the_list", "31", true, 31},
    {"negative_number", "-2", true, -2},
    {"empty", "", false, 0},
    {"not_a_number", "x", false, 0},
    {"zero", "0", false, 0},
    {"digits_then_letters", "12a", false, 0},
};

class ServAreaTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The tests work on the header of this transaction, so the buffer must exist and hold a
        // new transaction before a test body runs.
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        context.Transaction->new_transaction();
        context.Sale.open = true;
    }
};

// The parameter is added in a class of its own, so the plain tests on ServAreaTest still run once
// and without one.
class ServAreaTextTest : public ServAreaTest, public ::testing::WithParamInterface<ServAreaCase> {};

TEST_P(ServAreaTextTest, OkClosesOnlyForANonZeroNumber) {
    const ServAreaCase& c = GetParam();
    bool closed = false;
    std::string focus;
    // The script is queued first and runs while AskServiceArea has its dialog open. Its findings
    // go into locals outside the lambda, to be checked after the call.
    fx.ui.expect_dialog([&](QDialog& d) {
        // The cast to a reference throws when another kind of dialog opens, so a wrong dialog
        // fails the test.
        auto& f = dynamic_cast<reg::TFormServAreaEntry&>(d);
        f.show();
        EXPECT_EQ(f.gbxServArea->title().toStdString(), "Table #");
        EXPECT_EQ(f.cmbxServArea->ItemCount(), 30);
        EXPECT_EQ(f.cmbxServArea->Items(0), "1");
        EXPECT_EQ(f.cmbxServArea->Items(29), "30");
        f.cmbxServArea->setEditText(QString::fromUtf8(c.text));
        platform::ui::click(*f.bbtnOk);
        // Read before the Cancel click below, which sets a modal result of its own.
        closed = f.GetModalResult() == ModalResult::OK;
        // A refused OK leaves the dialog open, so the script has to end it. The focus is noted
        // first, to show that OK sent the user back to the combo.
        if (!closed) {
            focus = f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "";
            platform::ui::click(*f.bbtnCancel);
        }
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::AskServiceArea(context), c.closes);
    EXPECT_EQ(closed, c.closes);
    // For "7" this is 7; for "x" the dialog was cancelled and the area is still 0.
    EXPECT_EQ(reg::SaleServiceArea(context), c.area);
    if (!c.closes) {
        EXPECT_EQ(focus, "cmbxServArea");
    }
}

// The case name becomes the end of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, ServAreaTextTest, ::testing::ValuesIn(kServAreaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServAreaTest, EscapeCancelsAndKeepsTheSalesArea) {
    // A value other than 0, so that an area kept can be told from one never set.
    reg::SetSaleServiceArea(context, 12);
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormServAreaEntry&>(d);
        f.show();
        EXPECT_EQ(f.cmbxServArea->currentText().toStdString(), "12") << "the sale's area is offered";
        // The text now differs from the stored 12, so an Escape that stored it would show below.
        f.cmbxServArea->setEditText("5");
        platform::ui::press_key(*f.cmbxServArea, platform::ui::vk::Escape);
        return f.GetModalResult();
    });
    EXPECT_FALSE(reg::AskServiceArea(context));
    EXPECT_EQ(reg::SaleServiceArea(context), 12);
}

TEST_F(ServAreaTest, EscapeAtTheTableNumberCreatesNoSpecialOrder) {
    // With this option on, CreateOrder asks for the table number, and the Escape there must stop
    // it.
    context.Options.TableServiceEnabled = true;
    context.Transaction->header().set_text("posnum", "000123");
    context.Transaction->header().set_text("custcode", "C1");
    reg::CustomerTableSet tables(context);
    fx.ui.expect_dialog([](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormServAreaEntry&>(d);
        f.show();
        platform::ui::press_key(*f.cmbxServArea, platform::ui::vk::Escape);
        return f.GetModalResult();
    });
    std::string number;
    // The out parameter stays empty although the header already has a posnum, and type and status
    // keep their 0: the order is given up before anything is written.
    EXPECT_EQ(reg::CreateOrder(context, reg::kFnSpecialOrderCreate, tables, number), -1);
    EXPECT_EQ(number, "");
    EXPECT_EQ(context.Transaction->header().integer("type"), 0);
    EXPECT_EQ(context.Transaction->header().integer("status"), 0);
    // Cancelling is the user's choice and must not raise an error message.
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Error).empty()) << fx.ui.transcript();
}

TEST_F(ServAreaTest, KeypadTypesIntoTheComboAndShiftLatchesOnce) {
    // The Shift latch of the dialog is used up by the next key; every key reaches the combo.
    testsupport::write_text_file(fx.term + "/touch.ini",
                                 "[KEYPAD2]\nKEYCOUNT=2\nKEY01=0,0,4,Four\nKEY02=1,0,[SHIFT],Shift\n");
    // Drops what was read of touch.ini before, so that the file just written is the one used.
    reg::FreeTouchIniCache(context);
    reg::TFormServAreaEntry form(context);
    // The result tells that a keypad was built and is no key count: two keys give 1, a missing
    // section gives 0.
    ASSERT_EQ(form.AddTouchKeys(), 1);
    EXPECT_FALSE(form.PanelTouchScr->isHidden());
    const QList<QAbstractButton*> keys = form.PanelTouchScr->findChildren<QAbstractButton*>();
    // An assertion, because the clicks below index both keys.
    ASSERT_EQ(keys.size(), 2);
    form.show();
    keys[0]->click();
    keys[1]->click();
    EXPECT_TRUE(context.DialogKeypadLatches.of("TFormServAreaEntry").shift);
    keys[0]->click();
    EXPECT_FALSE(context.DialogKeypadLatches.of("TFormServAreaEntry").shift);
    keys[0]->click();
    // Three presses of the first key give three characters. The second was typed under the latch,
    // so its character is left open here.
    EXPECT_EQ(form.cmbxServArea->currentText().size(), 3);
    EXPECT_EQ(form.cmbxServArea->currentText().toStdString().substr(0, 1), "4");
    EXPECT_FALSE(context.DialogKeypadLatches.of("TFormServAreaEntry").shift);
}

TEST_F(ServAreaTest, WithoutKeypadSectionThePanelStaysHidden) {
    reg::TFormServAreaEntry form(context);
    EXPECT_EQ(form.AddTouchKeys(), 0);
    EXPECT_TRUE(form.PanelTouchScr->isHidden());
}

TEST_F(ServAreaTest, PickupDateIsThePickedMomentOrTodayWhenCancelled) {
    // The option's text follows "Enter " in the dialog's caption.
    context.Options.SpecialOrderCaptionPickupDate = "Collect On";
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormDateEntry&>(d);
        EXPECT_EQ(f.Caption(), "Enter Collect On");
        f.DateTimePicker1->setDate(QDate(2026, 6, 20));
        // The 45 seconds must be dropped: 10:30:00 is expected.
        f.DateTimePicker2->setTime(QTime(10, 30, 45));
        return ModalResult::OK;
    });
    EXPECT_EQ(reg::AskPickupDate(context), platform::encode_date(2026, 6, 20) + platform::encode_time(10, 30, 0));
    // The date picked before is not remembered; a cancelled dialog falls back to the fixture's
    // day.
    fx.ui.expect_dialog([](QDialog&) { return ModalResult::Cancel; });
    EXPECT_EQ(reg::AskPickupDate(context), platform::encode_date(2026, 6, 15)) << "today at midnight";
}

// The payment menu of an order loaded in the sale, shown as a pick list.
class OrderMenuTest : public ServAreaTest {
protected:
    void SetUp() override {
        // The base class creates the transaction whose header is filled next, so it must run
        // first.
        ServAreaTest::SetUp();
        const shared::SaleFields h = context.Transaction->header();
        h.set_text("posnum", "000123");
        h.set_integer("type", 3);
        h.set_integer("status", 2);
        shared::SaleLine line;
        line.fields().set_text("code", "A1");
        context.Transaction->add_line(line);
    }
    // The next pick list: its rows are kept and row `row` (0-based) chosen; -1 Escape.
    void pick(int row) {
        // The script runs after pick has returned, so row is captured by value.
        fx.ui.expect_dialog([this, row](QDialog& d) {
            auto& form = dynamic_cast<reg::TjmenuForm&>(d);
            // Keeps the rows of the latest list only; they are copied before the choice, so a
            // cancelled list can be compared too.
            rows.clear();
            for (int n = 0; n < form.MenuRows->RowCount(); ++n)
                rows.push_back(form.MenuRows->RowLine(n, 0));
            if (row < 0) return ModalResult::Cancel;
            form.DrawGrid1->setCurrentCell(row, 0);
            form.ChooseCurrent();
            return form.GetModalResult();
        });
    }
    std::vector<std::string> rows;
};

TEST_F(OrderMenuTest, PaymentMenuOffersTheKindsFunctionsAndRunsTheChosenOne) {
    reg::CustomerTableSet tables(context);
    std::string amount;
    pick(-1);
    EXPECT_EQ(reg::OrderPaymentMenu(context, reg::kLayawayKind, tables, amount), -1);
    EXPECT_EQ(rows, (std::vector<std::string>{"Payment", "Cancel"}));
    pick(-1);
    EXPECT_EQ(reg::OrderPaymentMenu(context, reg::kSpecialOrderKind, tables, amount), -1);
    EXPECT_EQ(rows, (std::vector<std::string>{"Payment", "Activate", "Cancel"}));
    EXPECT_EQ(context.Transaction->header().integer("type"), 3) << "Escape changes nothing";

    // Row 1 is "Activate" in this list, but would be "Cancel" in the layaway list.
    pick(1);
    EXPECT_EQ(reg::OrderPaymentMenu(context, reg::kSpecialOrderKind, tables, amount), 0);
    EXPECT_EQ(context.Transaction->header().integer("type"), 0);
    // Activating takes the order from type 3, status 2 to type 0, status 3 and leaves an
    // activation pending, which the test then drops.
    EXPECT_EQ(context.Transaction->header().integer("status"), 3);
    EXPECT_TRUE(reg::HasPendingActivation(context));
    reg::DropPendingActivation(context);
}

} // namespace
