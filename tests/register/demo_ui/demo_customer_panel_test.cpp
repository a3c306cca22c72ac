// The sale's customer on the screen of a freshly built demo store's register, through the
// program's own wiring and its real main form: the customer key with the code typed on the
// prompt line fills the customer panel's labels and picture, the end of the sale empties them,
// and the void key acts on the line the cashier sees, not on the customer's hidden lines.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include <deque>
#include <string>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/keys/sale_state_keys.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

// Register functions of the keys pressed (touch keys carry these numbers).
constexpr int kCustomerKey = 7; // CUSTOMER_DATA, Shift+F4
constexpr int kVoidLineKey = 6; // VOID_LINE, F2
constexpr int kTenderKeyBase = 9;
constexpr const char* kBread = "1001";
constexpr const char* kChocolate = "1003";

class DemoCustomerPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
        // The customer code is typed on the prompt line once its read starts, then Return.
        reg::ReadHook form_start = std::move(till->prompts.read_start);
        till->prompts.read_start = [this, form_start](reg::T_atget_field& field) {
            if (form_start) form_start(field);
            if (typed_.empty() || !field.Edit()) return;
            const std::string text = typed_.front();
            typed_.pop_front();
            field.Edit()->selectAll();
            platform::ui::type_text(*field.Edit(), text);
            platform::ui::press_key(*field.Edit(), platform::ui::vk::Return);
        };
    }

    // The customer key, `code` typed and Return.
    void attach_customer(const std::string& code) {
        typed_.push_back(code);
        demo.key("", kCustomerKey);
        ASSERT_TRUE(typed_.empty()) << "the customer prompt did not open" << till->ui.transcript();
        ASSERT_TRUE(till->context.Sale.customerLoaded) << till->ui.transcript();
    }

    std::string text(const char* cell) const {
        QLabel* label = form->Cell(cell);
        if (!label) label = form->findChild<QLabel*>(QString::fromLatin1(cell));
        return label ? platform::trim(label->text().toStdString()) : "<no " + std::string(cell) + ">";
    }
    bool shown(const char* cell) const { return form->Cell(cell) && form->Cell(cell)->isVisibleTo(form); }

    int beeps() const { return static_cast<int>(till->ui.calls_of(platform::ui::CallKind::Beep).size()); }

    const shared::TransactionBuffer& sale() const { return *till->context.Transaction; }
    // The lines of item `code`, in order, as their quantities.
    std::vector<double> quantities_of(const std::string& code) const {
        std::vector<double> out;
        for (int n = 0; n < sale().line_count(); ++n)
            if (platform::trim(sale().line(n).text("code")) == code) out.push_back(sale().line(n).real("qty"));
        return out;
    }

    testsupport::TempDir dir;
    testsupport::DemoTill demo{dir.path(), platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    reg::TForm1* form = nullptr;
    testsupport::DemoRegister* till = nullptr;
    std::deque<std::string> typed_;
};

// C1 on the sale: the panel's labels hold the name and code, the address, the credit limit
// and balance with their captions, the price type and the e-mail; the picture shows. Paid, the
// sale keeps its customer's texts beside its receipt but not the picture; the next sale starts
// with every label of the panel empty.
TEST_F(DemoCustomerPanelTest, PanelShowsTheCustomerOfTheSaleUntilTheSaleEnds) {
    ASSERT_FALSE(form->sDrawbox_10_40->isHidden()) << "the demo layout shows the customer panel";
    ASSERT_FALSE(form->sDrawbox_Customer_Image->isHidden()) << "and the customer picture";
    demo.key(kChocolate);
    EXPECT_EQ(text("scr_pos_10_40"), "") << "no customer yet";
    attach_customer(demostore::kAccountCustomerCode);

    EXPECT_EQ(text("scr_pos_10_40"), "JONES, MARY  (C1)");
    EXPECT_EQ(text("scr_pos_11_40"), "12 ELM STREET");
    struct Pair {
        const char* label_cell;
        const char* value_cell;
        const char* label;
        const char* value;
    };
    for (const Pair& p : {Pair{"scr_pos_10_60", "scr_pos_10_70", "Limit:", "500.00"},
                          Pair{"scr_pos_11_60", "scr_pos_11_70", "Balance:", "25.00"},
                          Pair{"scr_pos_12_60", "scr_pos_12_70", "Points Balance:", "100.00"},
                          Pair{"scr_pos_14_60", "scr_pos_14_70", "Price Type:", "None"}}) {
        EXPECT_TRUE(shown(p.label_cell)) << p.label;
        EXPECT_TRUE(shown(p.value_cell)) << p.label;
        EXPECT_EQ(text(p.label_cell), p.label);
        EXPECT_EQ(text(p.value_cell), p.value) << p.label;
    }
    EXPECT_FALSE(shown("scr_pos_15_60")) << "a pair that is not set stays hidden";
    EXPECT_EQ(text("lblCustEmail"), demostore::kAccountCustomerEmail);
    const QPixmap picture = form->Image_Customer_Image->pixmap();
    ASSERT_FALSE(picture.isNull()) << "C1.BMP is shown";
    const QRect room = form->sDrawbox_Customer_Image->contentsRect();
    EXPECT_LE(picture.width(), room.width()) << "the picture is fitted to its panel";
    EXPECT_LE(picture.height(), room.height());

    // Paid, the sale's receipt stays on the screen with its customer; the picture goes.
    const std::string due = platform::format_c("%.2f", till->context.Sale.totals.total);
    demo.key(due, kTenderKeyBase + demostore::kCashTender);
    ASSERT_TRUE(reg::IsSaleClosed(till->context)) << till->ui.transcript();
    EXPECT_EQ(text("scr_pos_10_40"), "JONES, MARY  (C1)");
    EXPECT_TRUE(form->Image_Customer_Image->pixmap().isNull()) << "the picture goes with the sale";
    // The next sale starts without a customer: every label of the panel is empty.
    demo.key(kBread);
    ASSERT_FALSE(till->context.Sale.customerLoaded);
    for (int row = 10; row <= 16; ++row)
        for (int column : {40, 60, 70}) {
            const std::string cell = platform::format_c("scr_pos_%d_%d", row, column);
            EXPECT_EQ(text(cell.c_str()), "") << cell << " after the sale";
        }
    EXPECT_EQ(text("lblCustEmail"), "");
    EXPECT_TRUE(form->Image_Customer_Image->pixmap().isNull());
}

// Right after the customer key, the void key voids the last item the cashier sees (the
// customer's lines are not shown and stay); the customer stays on the sale. On a sale whose
// only lines after the heading are the customer's, the void is refused with a beep and
// nothing changes.
TEST_F(DemoCustomerPanelTest, VoidAfterTheCustomerKeyVoidsTheLastItemShown) {
    demo.key(kBread);
    demo.key(kChocolate);
    attach_customer(demostore::kAccountCustomerCode);
    const int lines = sale().line_count();
    const int before = beeps();
    demo.key("", kVoidLineKey);
    EXPECT_EQ(beeps(), before) << till->ui.transcript();
    EXPECT_EQ(quantities_of(kChocolate), (std::vector<double>{1.0, -1.0})) << "the chocolate bar is voided";
    EXPECT_EQ(quantities_of(kBread), (std::vector<double>{1.0})) << "the bread stays";
    EXPECT_EQ(sale().line_count(), lines + 1) << "no customer line was taken out";
    EXPECT_EQ(platform::trim(sale().header().text("custcode")), demostore::kAccountCustomerCode);
    EXPECT_DOUBLE_EQ(till->context.Sale.totals.subtotal, 2.49);
    EXPECT_EQ(text("scr_pos_11_70"), "25.00") << "the panel still shows the customer";
    // Voided once, the same void again is refused: the chocolate bar's line is already void.
    demo.key("", kVoidLineKey);
    EXPECT_GT(beeps(), before) << "a refused void beeps";
}

TEST_F(DemoCustomerPanelTest, VoidWithOnlyTheCustomerOnTheSaleIsRefused) {
    attach_customer(demostore::kAccountCustomerCode);
    ASSERT_TRUE(till->context.Sale.open);
    const int lines = sale().line_count();
    const int before = beeps();
    demo.key("", kVoidLineKey);
    EXPECT_GT(beeps(), before) << "nothing the cashier sees can be voided";
    EXPECT_EQ(sale().line_count(), lines) << "the customer's lines stay";
    EXPECT_EQ(platform::trim(sale().header().text("custcode")), demostore::kAccountCustomerCode);
    EXPECT_EQ(text("scr_pos_10_40"), "JONES, MARY  (C1)");
}

} // namespace
