// The register restarted over a sale it left open (the program ended without finishing it):
// the sale comes back with the touch keys of its main menu on show, as for any open sale, and
// a touch-only clerk finishes it with them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>

#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"
#include "register/keys/select_operation.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

class DemoRestartTouchTest : public ::testing::Test {
protected:
    // The touch key of the main menu that carries `caption`, or null.
    QAbstractButton* menu_key(reg::TForm1& form, const char* caption) {
        for (QAbstractButton* key : form.sDrawbox_0_0M->findChildren<QAbstractButton*>())
            if (key->text().simplified() == QString::fromLatin1(caption)) return key;
        return nullptr;
    }
    // Whether the main menu's panel is built and on show in the main-menu area.
    static bool main_menu_shown(reg::TForm1& form) {
        const reg::RegisterContext& context = form.Context();
        if (form.sDrawbox_0_0M->isHidden() || !form.sDrawbox_0_0Mb->isHidden()) return false;
        for (const reg::KeypadEntry& entry : context.touchMenuList)
            if (entry.panel && entry.section == reg::kMainMenuPanel) return !entry.panel->isHidden();
        return false;
    }
    std::vector<std::string> sale_codes(const reg::RegisterContext& context) const {
        std::vector<std::string> codes;
        const shared::TransactionBuffer& sale = *context.Transaction;
        for (int n = 0; n < sale.line_count(); ++n) {
            const std::string code = sale.line(n).text("code");
            if (code == "1001" || code == "1003") codes.push_back(code);
        }
        return codes;
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
};

TEST_F(DemoRestartTouchTest, ASaleResumedAtStartShowsTheTouchKeysThatFinishIt) {
    ASSERT_EQ(demo.open_signed_in(), "");
    ASSERT_EQ(reg::ComponentTag(*demo.form().sDrawbox_0_0M), 1) << "the demo terminal has the touch menu on";
    demo.key("1001");
    demo.key("1003");
    ASSERT_EQ(sale_codes(demo.context()), (std::vector<std::string>{"1001", "1003"}));
    EXPECT_TRUE(main_menu_shown(demo.form())) << "the touch keys of a sale begun here";

    // The program ends with the sale open, and starts again.
    demo.close();
    ASSERT_EQ(demo.open_signed_in(), "");
    reg::TForm1& form = demo.form();
    reg::RegisterContext& context = demo.context();
    ASSERT_EQ(sale_codes(context), (std::vector<std::string>{"1001", "1003"})) << "the sale is resumed";
    EXPECT_EQ(context.currentMenuName, reg::kMainMenuPanel);
    ASSERT_TRUE(main_menu_shown(form)) << "the resumed sale's touch keys";

    // Subtotal and cash on the touch keys finish the sale.
    for (const char* caption : {"SUBTOTAL", "CASH"}) {
        QAbstractButton* key = menu_key(form, caption);
        ASSERT_NE(key, nullptr) << caption;
        key->click();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const auto sales = testsupport::record_file_records(demo.term(1) + "/SALES.DAT");
    ASSERT_FALSE(sales.empty()) << "the resumed sale was not finished: " << demo.till().ui.transcript();
    const shared::ConstSaleFields header(
        std::span<const std::uint8_t>(sales.back().data(), shared::kSaleHeaderSize),
        shared::kSaleHeaderFields);
    EXPECT_TRUE(header.integer("status") == 1 || header.integer("status") == 2) << header.integer("status");
    EXPECT_GT(header.real("total"), 3.74 - 0.005);
}

} // namespace
