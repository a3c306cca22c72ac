// Tests of the main form's small predicates over real settings records, item and customer
// tables in a temporary store: store and terminal switches, paid-out and summary types, the
// bottle deposit and customer type look-ups, the input-busy guard of item look-up with its
// log line, the customer warning box, the paid-out names and the paid-out total.
#include "register/core/form_predicates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/core/diagnostic_log.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using platform::data::Table;

class fp_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override { context.LoadSettingsRecords(); }
    void terminal(shared::TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }
    void store(shared::StoreTagField field, std::int64_t value) {
        fx.set_store_number(field, value);
        context.LoadSettingsRecords();
    }
    void sale(int lines, int status, const char* customer = "") {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
        context.Transaction->set_line_count(lines);
        context.Transaction->header().set_integer("status", status);
        context.Transaction->header().set_text("custcode", customer);
    }
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
};

// ---- Transaction types ----

TEST(fp_Types, PaidOutAndSummaryTypes) {
    for (int type = 0; type <= 60; ++type) {
        const auto t = static_cast<std::uint8_t>(type);
        const bool paid_out = type == 7 || (type >= 32 && type <= 35);
        EXPECT_EQ(reg::IsPaidOutType(t), paid_out) << type;
        const bool excluded = type == 2 || type == 3 || type == 7 || type == 8 || type == 9 || type == 15 ||
                              type == 16 || type == 19 || (type >= 32 && type <= 35);
        EXPECT_EQ(reg::SummaryTypeAccepted(t), !excluded) << type;
        const bool tendered = type == 0 || type == 1 || type == 6 || type == 7 || type == 10 || type == 13 ||
                              type == 23 || (type >= 26 && type <= 28) || (type >= 32 && type <= 35);
        EXPECT_EQ(reg::IsTenderedType(type), tendered) << type;
    }
    EXPECT_TRUE(reg::SummaryTypeAccepted(255));
    EXPECT_FALSE(reg::StatusIsSet(0));
    EXPECT_TRUE(reg::StatusIsSet(3));
}

// ---- Store and terminal switches ----

struct fp_SwitchCase {
    const char* name;
    bool terminal;
    int field; // TermTagField or StoreTagField
    bool (*predicate)(const reg::RegisterContext&);
};
void PrintTo(const fp_SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class fp_SwitchTest : public fp_Test, public ::testing::WithParamInterface<fp_SwitchCase> {};

TEST_P(fp_SwitchTest, FollowsItsSetting) {
    const fp_SwitchCase& c = GetParam();
    auto set = [&](int v) {
        if (c.terminal)
            terminal(static_cast<shared::TermTagField>(c.field), v);
        else
            store(static_cast<shared::StoreTagField>(c.field), v);
    };
    set(0);
    EXPECT_FALSE(c.predicate(context));
    set(1);
    EXPECT_TRUE(c.predicate(context));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, fp_SwitchTest,
    ::testing::Values(
        fp_SwitchCase{"kits", false, static_cast<int>(shared::StoreTagField::support_kit_handling),
                      reg::SupportsKitHandling},
        fp_SwitchCase{"layaways", false, static_cast<int>(shared::StoreTagField::support_layaways),
                      reg::SupportsLayaways},
        fp_SwitchCase{"special_orders", false,
                      static_cast<int>(shared::StoreTagField::support_special_orders),
                      reg::SupportsSpecialOrders},
        fp_SwitchCase{"second_description", true, static_cast<int>(shared::TermTagField::print_desc2),
                      reg::PrintsSecondDescription}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(fp_Test, RentalsNeedTheStartUpTestAndTheStore) {
    store(shared::StoreTagField::support_rentals, 1);
    EXPECT_FALSE(reg::RentalsInUse(context));
    context.RentalsEnabled = true;
    EXPECT_TRUE(reg::RentalsInUse(context));
    store(shared::StoreTagField::support_rentals, 0);
    EXPECT_FALSE(reg::RentalsInUse(context));
}

TEST_F(fp_Test, KitchenVideoSystemsNeedKitchenVideoOn) {
    struct Case {
        int video, system;
        bool system1, system0;
    };
    const Case cases[] = {{0, 0, false, false}, {0, 1, false, false}, {1, 1, true, false},
                          {2, 1, true, false},  {1, 0, false, true},  {1, 2, false, false}};
    for (const Case& c : cases) {
        fx.set_terminal_number(shared::TermTagField::kitchen_video, c.video);
        terminal(shared::TermTagField::kitchen_system, c.system);
        EXPECT_EQ(reg::KitchenVideoSystem1(context), c.system1) << c.video << "/" << c.system;
        EXPECT_EQ(reg::KitchenVideoSystem0(context), c.system0) << c.video << "/" << c.system;
    }
}

TEST_F(fp_Test, NonReceiptPaperTypes) {
    for (int type = 0; type <= 7; ++type) {
        terminal(shared::TermTagField::si_paper_type, type);
        EXPECT_EQ(reg::IsNonReceiptPaperType(context), type == 0 || type == 3 || type == 4 || type == 5)
            << type;
    }
}

TEST_F(fp_Test, PaidOutTaxCaptureByNumber) {
    const shared::StoreTagField flags[] = {
        shared::StoreTagField::paidout_1_capture_taxes, shared::StoreTagField::paidout_2_capture_taxes,
        shared::StoreTagField::paidout_3_capture_taxes, shared::StoreTagField::paidout_4_capture_taxes,
        shared::StoreTagField::paidout_5_capture_taxes};
    for (auto flag : flags)
        fx.set_store_number(flag, 1);
    fx.set_store_number(shared::StoreTagField::paidout_3_capture_taxes, 0);
    context.LoadSettingsRecords();
    EXPECT_FALSE(reg::PaidOutCapturesTaxes(context, 0));
    EXPECT_TRUE(reg::PaidOutCapturesTaxes(context, 1));
    EXPECT_TRUE(reg::PaidOutCapturesTaxes(context, 2));
    EXPECT_FALSE(reg::PaidOutCapturesTaxes(context, 3));
    EXPECT_TRUE(reg::PaidOutCapturesTaxes(context, 5));
    EXPECT_FALSE(reg::PaidOutCapturesTaxes(context, 6));
    EXPECT_FALSE(reg::PaidOutCapturesTaxes(context, -1));
}

// ---- Table look-ups ----

TEST_F(fp_Test, BottleDepositNeedsTheItemTheDepositAndTheSwitch) {
    fx.make_table("PLU");
    for (const auto& [code, deposit] : {std::pair{"DEP", 0.10}, std::pair{"NODEP", 0.0}})
        fx.add_row(fx.own, "plu.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("bottle_dep").SetAsFloat(deposit);
        });
    EXPECT_FALSE(reg::ShowsBottleDeposit(context, "DEP")); // switch off
    terminal(shared::TermTagField::show_bottle_deposit_details, 1);
    EXPECT_TRUE(reg::ShowsBottleDeposit(context, "DEP"));
    EXPECT_EQ(reg::main_form_tables(context).Items.FieldByName("code").AsString(), "DEP"); // stays on it
    EXPECT_FALSE(reg::ShowsBottleDeposit(context, "NODEP"));
    EXPECT_FALSE(reg::ShowsBottleDeposit(context, "UNKNOWN"));
}

TEST_F(fp_Test, CustomerTypesZeroAnd23Accepted) {
    // No customer: no table is needed.
    sale(1, 0, "");
    EXPECT_FALSE(reg::SaleHasCustomer(context));
    EXPECT_FALSE(reg::SaleCustomerTypeAccepted(context));
    context.Transaction.reset();
    EXPECT_FALSE(reg::SaleCustomerTypeAccepted(context));

    fx.make_table("CUSTOMER", fx.sharedData);
    for (const auto& [code, type] : {std::pair{"C0", 0}, std::pair{"C22", 22}, std::pair{"C23", 23}})
        fx.add_row(fx.sharedData, "customer.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("type").SetAsInteger(type);
        });
    for (const auto& [code, accepted] :
         {std::pair{"C0", true}, std::pair{"C22", false}, std::pair{"C23", true}, std::pair{"NONE", false}}) {
        sale(1, 0, code);
        EXPECT_TRUE(reg::SaleHasCustomer(context));
        EXPECT_EQ(reg::SaleCustomerTypeAccepted(context), accepted) << code;
    }
}

// ---- Input-busy guard ----

TEST_F(fp_Test, OpenCardFormMakesLookUpYieldAndLog) {
    reg::SetDiagnosticLog(context, true);
    sale(0, 0);
    EXPECT_FALSE(reg::InputBusy(context));
    EXPECT_FALSE(reg::item_lookup_must_yield(context));

    reg::CardAuthorizationFormOpened(context);
    EXPECT_FALSE(context.InputBusy);
    EXPECT_TRUE(reg::InputBusy(context));
    EXPECT_TRUE(reg::item_lookup_must_yield(context));
    EXPECT_NE(log_text().find("load_product YIELD"), std::string::npos);
    EXPECT_FALSE(reg::item_lookup_must_yield(context, /*bypass=*/true));

    reg::CardAuthorizationFormClosed(context);
    EXPECT_FALSE(reg::InputBusy(context));
}

struct fp_GuardCase {
    const char* name;
    bool mandatoryClerk;
    int lines;
    int status;
    bool yields; // with InputBusy set before the look-up
};
void PrintTo(const fp_GuardCase& c, std::ostream* os) {
    *os << c.name;
}

class fp_GuardTest : public fp_Test, public ::testing::WithParamInterface<fp_GuardCase> {};

TEST_P(fp_GuardTest, ReadyRegisterClearsTheBusyFlagFirst) {
    const fp_GuardCase& c = GetParam();
    terminal(shared::TermTagField::mandatory_clerk_login, c.mandatoryClerk ? 1 : 0);
    sale(c.lines, c.status);
    reg::SetInputBusy(context, true);
    EXPECT_EQ(reg::item_lookup_must_yield(context), c.yields);
    EXPECT_EQ(context.InputBusy, c.yields);
}

INSTANTIATE_TEST_SUITE_P(States, fp_GuardTest,
                         ::testing::Values(fp_GuardCase{"ready_empty_sale", false, 0, 0, false},
                                           fp_GuardCase{"ready_finished_sale", false, 2, 1, false},
                                           fp_GuardCase{"ready_status_7", false, 2, 7, false},
                                           fp_GuardCase{"sale_in_progress", false, 2, 0, true},
                                           fp_GuardCase{"sale_status_3", false, 2, 3, true},
                                           fp_GuardCase{"mandatory_clerk", true, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(fp_Test, ReadyForNewSaleWithoutABuffer) {
    EXPECT_TRUE(reg::ReadyForNewSale(context));
}

// ---- Box, names and total ----

TEST_F(fp_Test, CustomerFirstWarningHasOnlyYes) {
    fx.ui.require_answers_for_all(true);
    fx.ui.expect(platform::ui::ModalResult::Yes);
    reg::WarnCustomerFirst(context);
    ASSERT_EQ(fx.ui.calls().size(), 1u);
    const auto& call = fx.ui.calls()[0];
    EXPECT_EQ(call.kind, platform::ui::CallKind::Warning);
    EXPECT_EQ(call.text, "Customer must be entered first");
    EXPECT_EQ(call.buttons, platform::ui::Buttons{platform::ui::ModalResult::Yes});
}

TEST_F(fp_Test, PaidOutNamesFromTheLanguageBlock) {
    std::vector<std::uint8_t> block(5804, 0);
    const std::pair<std::size_t, std::string> names[] = {
        {2719, "Paid Out One"}, {5277, "PO Two"}, {5303, "PO Three"}, {5329, "PO Four"}, {5355, "PO Five"}};
    for (const auto& [at, text] : names)
        std::memcpy(block.data() + at, text.data(), text.size());
    fx.write_file(fx.own, "I_REG.E40", block);
    context.LoadSettingsRecords();
    context.LoadLanguage();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(reg::PaidOutName(context, n), names[n - 1].second) << n;
    EXPECT_EQ(reg::PaidOutName(context, 0), "");
    EXPECT_EQ(reg::PaidOutName(context, 6), "");
}

TEST(fp_PaidOut, TotalAddsAmountAndTaxesInOrder) {
    reg::TPaidOut paid;
    EXPECT_EQ(paid.Total(), 0.0);
    paid.Amount = 1e16;
    paid.Tax1 = 1.0;
    paid.Tax2 = 1.0;
    paid.Tax3 = -1e16;
    paid.Tax4 = 0.25;
    // In order: 1e16 + 1 + 1 rounds back to 1e16 + 2, then - 1e16 gives 2, + 0.25.
    EXPECT_EQ(paid.Total(), ((((1e16 + 1.0) + 1.0) + -1e16) + 0.25));
    paid = reg::TPaidOut{10.0, 0.5, 0.7, 0.0, 0.0};
    EXPECT_DOUBLE_EQ(paid.Total(), 11.2);
}

} // namespace
