// The card tender by card number on the demo store with the keyboard alone: the register
// started as the program starts it, an item typed at its idle prompt, then Shift+F7, the card
// number and Return, the expiry and Return, each a real key event sent to the edit of the
// question the register asks on its prompt line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;

constexpr const char* kDemoCardCaption = "Card # :";
constexpr const char* kDemoExpiryCaption = "Expiry (MMYY) :";
constexpr int kDemoCardTextLine = 5;

struct CardNumberCase {
    const char* what;
    const char* number;
    const char* expiry;
    bool finished; // the sale is paid on the Visa tender; otherwise refused with the beep
};

void PrintTo(const CardNumberCase& c, std::ostream* out) {
    *out << c.what << " (" << c.number << ", " << c.expiry << ")";
}

class DemoCardNumberTest : public ::testing::TestWithParam<CardNumberCase> {
protected:
    void SetUp() override {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        // The program's start-up, which signs the cashier in and leaves the idle prompt up.
        form->selectOperation = nullptr;
        form->Timer1Timer();
        ASSERT_EQ(till->context.Cashier, cashier.number) << till->ui.transcript();
        ASSERT_TRUE(till->context.InfoLine && till->context.InfoLine->Edit());
    }

    // The next question of the prompt line answered as a person does: the text typed into its
    // edit, then the key pressed there. The question's caption and whether the key ended it
    // are kept.
    void expect_prompt(const std::string& typed, int vk) {
        demo.expect_prompt_line([this, typed, vk](reg::T_atget_field& question) {
            captions.push_back(question.PromptLabel()->text().toStdString());
            testsupport::type_into(*question.Edit(), typed);
            testsupport::press_key(*question.Edit(), vk == ui::vk::Escape ? Qt::Key_Escape : Qt::Key_Return);
            closed_by_key.push_back(question.EndKey() != 0);
        });
    }

    // Keys typed at the register's idle prompt.
    void type_at_register(const std::string& text, int vk, ui::ShiftState shift = ui::shift::None) {
        form->show();
        ui::set_focus(*till->context.InfoLine->Edit());
        ui::type_text(*form, text);
        ui::press_key(*form, vk, shift);
    }

    int beeps() const { return static_cast<int>(till->ui.calls_of(ui::CallKind::Beep).size()); }
    std::vector<std::vector<std::uint8_t>> sales() const {
        return testsupport::record_file_records(demo.term(1) + "/SALES.DAT");
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 12, 18) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
    std::vector<std::string> captions;
    std::vector<bool> closed_by_key;
};

TEST_P(DemoCardNumberTest, ShiftF7TendersByCardNumberOrRefusesWithTheKeyboardAlone) {
    const CardNumberCase& c = GetParam();
    type_at_register("1001", ui::vk::Return);
    ASSERT_TRUE(till->context.Sale.open);
    const double due = till->context.Transaction->header().real("total");
    ASSERT_GT(due, 0.0);
    const int beeps_before = beeps();

    expect_prompt(c.number, ui::vk::Return);
    expect_prompt(c.expiry, ui::vk::Return);
    // A refused card brings the card prompt back; Escape there ends the function.
    if (!c.finished) expect_prompt("", ui::vk::Escape);
    type_at_register("", ui::vk::F7, ui::shift::Shift);

    EXPECT_EQ(till->ui.pending_answers(), 0u) << till->ui.transcript();
    EXPECT_EQ(demo.pending_prompt_answers(), 0u);
    std::vector<std::string> expected = {kDemoCardCaption, kDemoExpiryCaption};
    if (!c.finished) expected.push_back(kDemoCardCaption);
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(closed_by_key, std::vector<bool>(expected.size(), true)) << "a key left its question open";

    const auto posted = sales();
    if (c.finished) {
        EXPECT_EQ(beeps(), beeps_before);
        ASSERT_EQ(posted.size(), 1u);
        const shared::TransactionBuffer& sale = *till->context.Transaction;
        EXPECT_EQ(sale.header().integer("status"), 1);
        const int last = sale.line_count() - 1;
        ASSERT_GE(last, 0);
        EXPECT_EQ(sale.line(last).integer("type"), kDemoCardTextLine);
        EXPECT_EQ(sale.line(last).text("desc").substr(0, 4), "VISA");
        EXPECT_NEAR(sale.line(last).real("amount"), due, 1e-9);
        // The card number is kept in the sale only in its protected form.
        const std::string file = platform::fs::read_file(demo.term(1) + "/SALES.DAT");
        EXPECT_EQ(file.find(c.number), std::string::npos);
    } else {
        // The refusal is the beep (the function shows no message for it), and nothing is paid.
        EXPECT_GT(beeps(), beeps_before);
        EXPECT_TRUE(posted.empty());
        EXPECT_TRUE(till->context.Sale.open);
        EXPECT_TRUE(till->context.Sale.tender.cardNumber.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    DemoCards, DemoCardNumberTest,
    ::testing::Values(CardNumberCase{"Visa", "4111111111111111", "1228", true},
                      CardNumberCase{"NoTenderForTheFirstDigit", "5555555555554444", "1228", false},
                      CardNumberCase{"CheckDigitWrong", "4111111111111112", "1228", false},
                      CardNumberCase{"Expired", "4111111111111111", "1125", false}),
    [](const ::testing::TestParamInfo<CardNumberCase>& info) { return std::string(info.param.what); });

} // namespace
