// The price-level menu without a touch panel: the pick list of the four level names (English
// where the language block has none), a pick that sets the level, Escape, and a refused change.
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "register/core/pick_list.h"
#include "register/core/register_context.h"
#include "register/sale/price_levels.h"
#include "register/sale/sale_hosts.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"

namespace {

using platform::ui::ModalResult;

class menu_Features : public testsupport::FakeSaleFeatures {
public:
    int allowed = 1;
    int PriceLevelChangeAllowed(reg::RegisterContext&) override { return allowed; }
};

class menu_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        context.LoadLanguage();
        features = std::make_shared<menu_Features>();
        context.SaleFeatureHost = features;
        const std::string member = "Member";
        auto bytes = context.LanguageTexts.bytes();
        std::copy(member.begin(), member.end() + 1, bytes.begin() + 3060);
    }
    // The next pick list: its rows are recorded and row `row` (0-based) is chosen, or none.
    void pick(int row) {
        fx.ui.expect_dialog([this, row](QDialog& d) {
            auto& form = dynamic_cast<reg::TjmenuForm&>(d);
            rows.clear();
            for (int n = 0; n < form.MenuRows->RowCount(); ++n)
                rows.push_back(form.MenuRows->RowLine(n, 0));
            if (row < 0) return ModalResult::Cancel;
            form.DrawGrid1->setCurrentCell(row, 0);
            form.ChooseCurrent();
            return form.GetModalResult();
        });
    }

    std::shared_ptr<menu_Features> features;
    std::vector<std::string> rows;
};

TEST_F(menu_Test, PickListSetsTheChosenLevel) {
    pick(1);
    EXPECT_EQ(reg::PriceTypeMenu(context), 0);
    EXPECT_EQ(rows, (std::vector<std::string>{"A-Price", "Member", "C-Price", "Regular"}));
    EXPECT_EQ(context.Sale.priceLevel, 2);
    EXPECT_EQ(fx.form.StatusPanelText(reg::kPriceLevelPanel), "Member");

    pick(3); // the regular price
    EXPECT_EQ(reg::PriceTypeMenu(context), 0);
    EXPECT_EQ(context.Sale.priceLevel, 0);
    EXPECT_EQ(fx.form.StatusPanelText(reg::kPriceLevelPanel), "");
}

TEST_F(menu_Test, EscapeAndARefusedChangeKeepTheLevel) {
    context.Sale.priceLevel = 2;
    pick(-1);
    EXPECT_EQ(reg::PriceTypeMenu(context), -1);
    EXPECT_EQ(context.Sale.priceLevel, 2);
    features->allowed = -1;
    pick(0);
    EXPECT_EQ(reg::PriceTypeMenu(context), 0);
    EXPECT_EQ(context.Sale.priceLevel, 2);
}

} // namespace
