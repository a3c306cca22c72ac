// The prompts of the earlier-receipt look-up and of the card functions, answered through the
// scripted UI (each prompt runs in its own dialog: OK is Enter with the typed text, Cancel is
// Escape): the answer split at "-", the amount and points prompts, a void found in another
// terminal's SALES.DAT, the clerk check, the card tender's pay type and card check, the
// iPP320's transaction kind and the tender menu's pick list.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../keys/keys_fixture.h"
#include "fake_main_form.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/pick_list.h"
#include "register/core/touch_ini.h"
#include "register/data/record_file.h"
#include "register/devices/moneris_pospad.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/original_receipt_lookup.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

namespace ui = platform::ui;
namespace vk = platform::ui::vk;
using shared::StoreTagField;
using shared::TermTagField;

// Drives the receipt look-up and the card and tender keys from prompt to result. Answers are
// queued in the order the prompts will appear, and the call that follows uses them up before it
// returns. The fixture puts prompts_Host into the context, so a tender started by a key ends up in
// keys->payments, where its pay type and function can be checked. Voids read the sales files that
// terminal_sales writes, and the card tests add an open sale and six pay types, counted from 1 by
// their place in the list.
class prompts_Host : public keystest::RecordingKeysHost {
public:
    std::vector<std::string> pinpadKinds; // the pinpad's kind when the tender started
    reg::RegisterContext* context = nullptr;
    int StartPayment(reg::RegisterContext& c, const reg::PaymentRequest& request) override {
        // The kind is read before the call is passed on, so it is the one in force when the tender
        // starts. With no pinpad in the context nothing is added, so this list can be shorter than
        // payments.
        if (reg::TMonerisPospad* pinpad = reg::MonerisPospadOf(c))
            pinpadKinds.push_back(pinpad->TransactionKind);
        return RecordingKeysHost::StartPayment(c, request);
    }
};

class prompts_Test : public keystest::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        keys = std::make_shared<prompts_Host>();
        context.KeyFunctionHost = keys;
        // Both pointers name the same object: host serves the base fixture's checks such as
        // host->count, while keys keeps the derived type and so gives access to pinpadKinds.
        host = keys;
    }
    // The next prompt answered with the text (OK) or escaped.
    void answer(const std::string& typed, bool ok = true) {
        fx.ui.expect_dialog([typed, ok](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>();
            EXPECT_NE(edit, nullptr);
            if (edit) edit->setText(QString::fromStdString(typed));
            return ok ? ui::ModalResult::OK : ui::ModalResult::Cancel;
        });
    }
    void press(int f, const std::string& entry = "") {
        // The entry is set even when it is empty, so that text left by an earlier press is not
        // taken as the entry of this one.
        context.SetEntryText(entry);
        int function = f;
        int tender_flags = 0;
        int asked = 0;
        int key = 0;
        int card_position = 0;
        reg::Reg_Function_operation(context, function, tender_flags, asked, key, card_position);
    }
    // Terminal n's directory with a SALES.DAT holding a sale of each number.
    void terminal_sales(int n, const std::vector<std::string>& numbers) {
        const std::string dir = fx.root + "/t" + std::to_string(n);
        platform::fs::make_directory(dir);
        // The terminal number is also the index of its directory in the store's TerminalDirs,
        // which is how a search gets from terminal 5 to /t5.
        fx.set_store_text(StoreTagField::TerminalDirs, dir, static_cast<std::size_t>(n));
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(dir + "/SALES.DAT", 1, true, false, false);
        // A negative slot means that the file did not open. A failing ASSERT leaves this helper
        // only; the test that called it goes on.
        ASSERT_GE(slot, 0);
        for (const std::string& number : numbers) {
            // A fresh buffer for each number keeps one sale's header out of the next record.
            shared::TransactionBuffer sale(10);
            sale.new_transaction();
            sale.header().set_text("posnum", number);
            ASSERT_EQ(files.recfile_append(slot, sale.stored_record()), 0);
        }
        files.recfile_close(slot);
        // The context works from loaded settings, so the new directory counts only after this
        // reload.
        context.LoadSettingsRecords();
    }
    std::shared_ptr<prompts_Host> keys;
};

// ---- The look-up ----

TEST_F(prompts_Test, AReturnAnswerWithClerkAndAmountAsksNothingMore) {
    // The answer splits into receipt 1234, clerk 7 and amount 1500, which is in hundredths and
    // gives 15.00. All three parts are there, so one queued answer is enough.
    answer("1234-7-1500");
    reg::OriginalReceipt found;
    EXPECT_EQ(reg::LookUpOriginalReceipt(context, found, 26), reg::kOriginalReceiptAccepted);
    EXPECT_EQ(found.receipt, "1234");
    EXPECT_EQ(found.clerk, "7");
    EXPECT_DOUBLE_EQ(found.amount, 15.0);
    EXPECT_DOUBLE_EQ(found.points, 0.0);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(prompts_Test, ThePointsOptionAsksForThePoints) {
    terminal(TermTagField::bc_receipt_pts_awrd, 1);
    answer("1234-7-1500");
    // Points are read in hundredths like the amount: 250 gives 2.5. The amount from the first
    // answer stays at 15.00.
    answer("250");
    reg::OriginalReceipt found;
    EXPECT_EQ(reg::LookUpOriginalReceipt(context, found, 27), reg::kOriginalReceiptAccepted);
    EXPECT_DOUBLE_EQ(found.points, 2.5);
    EXPECT_DOUBLE_EQ(found.amount, 15.0);
}

// One typed amount and the value it must give; name becomes the last part of the test's name.
struct prompts_AmountCase {
    const char* name;
    const char* typed;
    double amount;
};

// GoogleTest finds this function through the type's namespace and shows the case by name in its
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const prompts_AmountCase& c, std::ostream* os) {
    *os << c.name;
}

class prompts_AmountTest : public prompts_Test, public ::testing::WithParamInterface<prompts_AmountCase> {};

TEST_P(prompts_AmountTest, TheAmountPromptTakesADecimalPointAsTypedAndElseHundredths) {
    // The option makes the look-up ask for an amount that the answer lacks: "55-3" has a receipt
    // and a clerk only, so a second prompt follows.
    terminal(TermTagField::bc_receipt_pts_elig, 1);
    answer("55-3");
    answer(GetParam().typed);
    reg::OriginalReceipt found;
    EXPECT_EQ(reg::LookUpOriginalReceipt(context, found, 26), reg::kOriginalReceiptAccepted);
    EXPECT_DOUBLE_EQ(found.amount, GetParam().amount);
}

// Both cases must come to the same 12.5: "12.50" is taken as it stands, "1250" is divided by 100.
INSTANTIATE_TEST_SUITE_P(Typed, prompts_AmountTest,
                         ::testing::Values(prompts_AmountCase{"WithPoint", "12.50", 12.5},
                                           prompts_AmountCase{"Hundredths", "1250", 12.5}),
                         [](const ::testing::TestParamInfo<prompts_AmountCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so a
                             // new case needs a name without blanks or points.
                             return std::string(info.param.name);
                         });

TEST_F(prompts_Test, AVoidIsAcceptedFromAnotherTerminalsSalesFileAndAnUnknownOneAsksAgain) {
    terminal_sales(2, {"100"});
    // The wanted 777 is the second sale of the second terminal, so finding it takes a search
    // beyond the first file and beyond the first record.
    terminal_sales(5, {"500", "777"});
    answer("999"); // in no terminal: beep, asked again
    answer("777");
    answer(""); // the clerk prompt: empty is accepted
    reg::OriginalReceipt found;
    EXPECT_EQ(reg::LookUpOriginalReceipt(context, found, 1), reg::kOriginalReceiptAccepted);
    EXPECT_EQ(found.receipt, "777");
    EXPECT_EQ(found.clerk, "");
    EXPECT_EQ(beeps(), 2) << "one refusal: two message beeps";
}

TEST_F(prompts_Test, AnUnknownClerkBeepsAndIsAskedAgain) {
    fx.make_table("STAFF");
    // User 7 is the only one on file, so clerk 8 is refused and clerk 7 passes.
    fx.add_row(fx.own, "STAFF.DBF", [](platform::data::Table& t) { t.FieldByName("USER").SetAsInteger(7); });
    context.Clerk = 3;
    answer("1234");
    answer("8");
    // The clerk prompt splits its answer too: "7-1500" gives clerk 7 and 15.00, and no amount
    // prompt follows.
    answer("7-1500");
    reg::OriginalReceipt found;
    EXPECT_EQ(reg::LookUpOriginalReceipt(context, found, 26), reg::kOriginalReceiptAccepted);
    EXPECT_EQ(found.clerk, "7");
    EXPECT_DOUBLE_EQ(found.amount, 15.0);
    EXPECT_EQ(beeps(), 2) << "one refusal: two message beeps";
}

TEST_F(prompts_Test, EscapeAtTheClerkPromptLeavesTheLookUp) {
    answer("1234");
    answer("", false);
    reg::OriginalReceipt found;
    EXPECT_EQ(reg::LookUpOriginalReceipt(context, found, 26), reg::kOriginalReceiptEscaped);
    // The 1234 already typed is not handed back, so an escaped look-up does not leave a
    // half-filled result.
    EXPECT_EQ(found.receipt, "");
}

TEST_F(prompts_Test, AVoidOpensWithTheEarlierReceiptsLines) {
    terminal_sales(5, {"777"});
    answer("777-7-1500");
    // Key 166 runs the look-up itself and then opens the sale as a void, header type 1, with the
    // answer's parts carried into the context.
    press(166);
    ASSERT_TRUE(context.Sale.open);
    const shared::TransactionBuffer& sale = *context.Transaction;
    EXPECT_EQ(sale.header().integer("type"), 1);
    EXPECT_TRUE(context.VoidMode);
    EXPECT_EQ(context.OriginalReceiptNumber, "777");
    EXPECT_DOUBLE_EQ(context.CarriedClerkBase, 15.0);
    // One line for each part of the answer: receipt, clerk and amount. Only the amount line is
    // checked for a figure, the 15.0 made from 1500.
    ASSERT_EQ(sale.line_count(), 3);
    EXPECT_EQ(platform::trim(sale.line(0).text("desc")), "Original Rcpt# : 777");
    EXPECT_EQ(platform::trim(sale.line(1).text("desc")), "Original Clerk# : 7");
    EXPECT_EQ(platform::trim(sale.line(2).text("desc")), "Original Amount");
    EXPECT_DOUBLE_EQ(sale.line(2).real("amount"), 15.0);
    EXPECT_EQ(host->count("RunCustomJob 9012"), 0);
}

// ---- The card tender ----

class prompts_CardTest : public prompts_Test {
protected:
    void SetUp() override {
        prompts_Test::SetUp();
        context.Tenders.count = 6;
        // One letter per pay type, matched with the first digit of the card. The 4 stands at
        // places 2 and 5 on purpose, so that a test can tell the first match from the last.
        context.Tenders.cardPrefix = {'1', '4', '5', '3', '4', '6'};
        open_sale(3);
    }
};

TEST_F(prompts_CardTest, ACardTendersTheLastPayTypeOfItsLetter) {
    answer("4111111111111111");
    answer("1230");
    press(101);
    ASSERT_EQ(keys->payments.size(), 1u);
    EXPECT_EQ(keys->payments[0].payType, 5);
    // The function is the pay type plus 9: pay type 5 gives 14 here, and pay type 3 gives 12 in
    // the menu tests.
    EXPECT_EQ(keys->payments[0].function, 14);
    EXPECT_EQ(context.Sale.tender.cardNumber, "4111111111111111");
    EXPECT_EQ(context.Sale.tender.expiry, "1230");
    EXPECT_EQ(beeps(), 0);
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("4111111111111111"), std::string::npos) << "a card number is never logged";
}

TEST_F(prompts_CardTest, ACardFailingTheCheckBeepsAndEscapeThenEmptiesBothTexts) {
    answer("4111111111111112"); // wrong check digit
    // The expiry is asked for even after a bad number, as the check waits for both texts. A
    // refusal therefore uses up two answers and starts again at the card number, and the fifth
    // prompt is the one escaped.
    answer("1230");
    answer("9111111111111111"); // no pay type of that letter
    answer("1230");
    answer("", false);
    press(101);
    EXPECT_TRUE(keys->payments.empty());
    EXPECT_EQ(beeps(), 4) << "two refusals";
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
    EXPECT_EQ(context.Sale.tender.expiry, "");
}

TEST_F(prompts_CardTest, DebitCashbackOnTheIpp320SetsItsKindBeforeTheTender) {
    terminal(TermTagField::network_service, 'd');
    fx.set_store_text(StoreTagField::network_pay_code, "2", 2);
    // The pinpad is created from the context, so the two settings above have to be loaded before
    // it.
    context.LoadSettingsRecords();
    const std::shared_ptr<reg::TMonerisPospad> pinpad = reg::CreateMonerisPospad(context);
    ASSERT_NE(pinpad, nullptr);
    press(234);
    press(235);
    press(101);
    // The empty third kind shows that the "M" of key 235 does not linger into the plain tender of
    // key 101. No answers are queued, since with this set-up none of the three keys asks for a
    // card number.
    EXPECT_EQ(keys->pinpadKinds, (std::vector<std::string>{"B", "M", ""}));
    ASSERT_EQ(keys->payments.size(), 3u);
    EXPECT_EQ(keys->payments[0].payType, 3);
}

// ---- The tender menu ----

TEST_F(prompts_CardTest, TheTenderMenuRunsJob10EvenWhenEscapedAndTendersTheChosenPayType) {
    context.Tenders.names = {"Cash", "Cheque", "Visa", "MC", "Amex", "Debit"};
    const auto pick = [this](std::vector<int> pressed) {
        fx.ui.expect_dialog([pressed](QDialog& d) {
            // The cast to a reference throws if another dialog opens, so the keys below cannot go
            // to the wrong form.
            auto& form = dynamic_cast<reg::TjmenuForm&>(d);
            form.show();
            for (int k : pressed)
                ui::press_key(*form.DrawGrid1, k);
            // The form's own result is passed on, so the pressed Enter or Escape decides the
            // outcome, not the test.
            return form.GetModalResult();
        });
    };
    pick({vk::Escape});
    press(155);
    EXPECT_EQ(host->count("RunKeyCustomJob 10"), 1);
    EXPECT_TRUE(keys->payments.empty());

    // Two steps right from the first name reach the third, Visa, which is pay type 3 counting from
    // 1.
    pick({vk::Right, vk::Right, vk::Return});
    press(155);
    EXPECT_EQ(host->count("RunKeyCustomJob 10"), 2);
    ASSERT_EQ(keys->payments.size(), 1u);
    EXPECT_EQ(keys->payments[0].payType, 3);
    EXPECT_EQ(keys->payments[0].function, 12);
}

// A main form whose touch main menu is on, with its menu area.
class prompts_TouchForm : public testsupport::FakeMainForm {
public:
    // Borrowed, not owned: the test's local widget has to live as long as the form is in use.
    QWidget* area = nullptr;
    QWidget* MenuAreaWidget() override { return area; }
};

TEST_F(prompts_CardTest, ATouchMenuKeyOfATenderFunctionTendersItsPayType) {
    testsupport::write_text_file(
        fx.term + "/touch.ini",
        "[CROSS_REF_TABLE]\nTENDER_MENU=TENDERS\n"
        "[TENDERS]\nKEYCOUNT=3\nKEY01=0,0,12[FUNC],Visa\nKEY02=1,0,30[FUNC],Paid out\n"
        "KEY03=2,0,[ESCAPE],Esc\n");
    // Touch.ini is kept in a cache once read; dropping it makes the next key see the file just
    // written.
    reg::FreeTouchIniCache(context);
    QWidget area;
    area.resize(400, 300);
    area.show();
    QApplication::setActiveWindow(&area);
    reg::SetTouchCellWidth(context, 60);
    reg::SetTouchCellHeight(context, 40);
    prompts_TouchForm touch;
    touch.touch_panel = true;
    touch.area = &area;
    context.setForm(touch);
    // The pump presses the popup's key `index` once the popup is built.
    const auto press_popup_key = [&](std::size_t index) {
        // The pump may run before the popup exists, so it returns quietly until the popup is
        // found. The index is captured by value because the outer lambda has ended by the time the
        // pump runs.
        fx.ui.set_pump([&area, index](int) {
            auto* popup = area.findChild<QScrollArea*>(QStringLiteral("PopupMenu"));
            if (!popup) return;
            const auto keys = popup->findChildren<QAbstractButton*>();
            if (index < static_cast<std::size_t>(keys.size()))
                ui::click(*keys[static_cast<qsizetype>(index)]);
        });
    };

    press_popup_key(0);
    press(155);
    ASSERT_EQ(keys->payments.size(), 1u);
    EXPECT_EQ(keys->payments[0].payType, 3);
    EXPECT_EQ(keys->payments[0].function, 12);

    press_popup_key(1); // a function that is no tender: pay type 0, nothing tendered
    press(155);
    press_popup_key(2); // Esc
    press(155);
    EXPECT_EQ(keys->payments.size(), 1u);
    // The job runs for each press of key 155: the tender, the function that is no tender, and Esc.
    EXPECT_EQ(host->count("RunKeyCustomJob 10"), 3);
    // The local form and its area end with this test body, before TearDown, so the context has to
    // be given the fixture's form back first.
    context.setForm(fx.form);
}

} // namespace
