// The shared helpers that read the settings records and the store's tables: taxes and pay
// types of the store record, tax codes through items and departments, customer exemptions,
// taxes included in prices, stock adjustment, independent searches and the program folders.
#include <gtest/gtest.h>

#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/table_classes.h"
#include "temp_dir.h"

namespace {

using bo::TOrvantaUtils;
namespace xb = platform::xbase;

void index_on_code(xb::DbfTable& table, const char* tag, const char* expression) {
    xb::TagSpec tag_wanted;
    tag_wanted.name = tag;
    tag_wanted.key_expression = expression;
    xb::create_production_index(table, {tag_wanted});
}

// A store: the store record (two tax codes, pay types, foreign cash), the system record and
// small item, department and customer tables.
class OrvantaUtilsStoreTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(dir.file("run"));
        testsupport::make_dirs(dir.file("data"));
        ctx.current_directory = dir.file("run");
        ctx.DataDir = dir.file("data");
        ctx.winprog = "C:\\QVM\\WINPROG\\";
        write_records();
        write_tables();
    }

    void write_records() {
        shared::TStoreTag store(ctx.DataDir, "STORETAG.DAT");
        // Tax code 1: 5 % and 8 %; tax code 2: 5 %, 8 %, 1.5 % and 0.5 %.
        store.writetax_rate(0, 0, 5);
        store.writetax_rate(1, 0, 8);
        store.writetax_rate(0, 1, 5);
        store.writetax_rate(1, 1, 8);
        store.writetax_rate(2, 1, 1.5f);
        store.writetax_rate(3, 1, 0.5f);
        store.writetax_included_pricing2(1, true);          // tax code 2 prices include taxes
        store.writeprices_include_bottle_deposit2(2, true); // tax code 3 prices include deposits
        const char* network[] = {"", "2", "3", "12", "13", "x", "0 "};
        for (int i = 0; i < 7; ++i)
            store.writenetwork_pay_code(i, network[i]);
        store.writepay_cc_code(4, "V");
        store.writepay_cc_code(6, "V");
        // foreign_cash_type: tender numbers 3 and 9 in entries 1 and 3.
        const platform::BinaryField& foreign =
            shared::storetag_field(shared::StoreTagField::foreign_cash_type);
        store.BuffPtr()[foreign.offset] = 3;
        store.BuffPtr()[foreign.offset + 2] = 9;
        ASSERT_TRUE(store.Post());

        shared::TSysTag sys(ctx.current_directory, "SysTag.Dat");
        sys.writewindows_program_directory("C:\\QVM\\WinProg\\Bin");
        ASSERT_TRUE(sys.Post());
    }

    void write_tables() {
        {
            auto t = xb::DbfTable::create(dir.file("data/plu.dbf"), {{"CODE", 'C', 16, 0},
                                                                     {"DEPT", 'N', 4, 0},
                                                                     {"TAX_CODE", 'C', 2, 0},
                                                                     {"OH_QTY", 'N', 11, 3},
                                                                     {"COST__BTTL", 'L', 1, 0},
                                                                     {"COST__TAX", 'L', 1, 0}});
            struct Item {
                const char* code;
                int dept;
                const char* tax;
                double on_hand;
                bool deposit, taxed;
            } items[] = {{"A1", 12, "3", 10, true, false},
                         {"B2", 12, "0", 4, false, true},
                         {"C3", 13, "", 0, false, false},
                         {"D4", 99, "0", 0, false, false},
                         {"TAXIN", 12, "2", 0, false, false}};
            for (const Item& i : items) {
                t->blank_buffer();
                t->set_text(0, i.code);
                t->set_integer(1, i.dept);
                t->set_text(2, i.tax);
                t->set_double(3, i.on_hand);
                t->set_logical(4, i.deposit);
                t->set_logical(5, i.taxed);
                t->append();
            }
            index_on_code(*t, "CODE", "CODE");
        }
        {
            auto t = xb::DbfTable::create(dir.file("data/dept.dbf"),
                                          {{"CODE", 'N', 4, 0}, {"TAXCODE", 'C', 2, 0}});
            const std::pair<int, const char*> depts[] = {{12, "2"}, {13, "0"}};
            for (const auto& [code, tax] : depts) {
                t->blank_buffer();
                t->set_integer(0, code);
                t->set_text(1, tax);
                t->append();
            }
            index_on_code(*t, "CODE", "CODE");
        }
        {
            // Exemptions as the store's layout keeps them (logical) and as older tables kept
            // them (a text: any text marks the tax exempt).
            auto t = xb::DbfTable::create(dir.file("data/customer.dbf"), {{"CODE", 'C', 16, 0},
                                                                          {"GSTEXEMPT", 'L', 1, 0},
                                                                          {"PSTEXEMPT", 'L', 1, 0},
                                                                          {"TX3EXEMPT", 'C', 10, 0},
                                                                          {"TX4EXEMPT", 'C', 10, 0}});
            t->blank_buffer();
            t->set_text(0, "EXEMPT");
            t->set_logical(1, true);
            t->set_logical(2, false);
            t->set_text(3, "X123");
            t->set_text(4, "  ");
            t->append();
            index_on_code(*t, "code", "CODE");
        }
    }

    double on_hand(const char* code) {
        bo::TTablePlu items(ctx, clock);
        EXPECT_TRUE(items.FindRecordByCode(code));
        return items.FieldByName("OH_QTY").AsFloat();
    }

    shared::SetupContext ctx;
    platform::FixedClock clock{platform::encode_date(2026, 12, 16) + platform::encode_time(9, 5, 7)};
};

TEST_F(OrvantaUtilsStoreTest, TaxRatesComeFromTheStoreRecordAsFractions) {
    TOrvantaUtils utils(ctx, clock);
    struct Case {
        int tax, code;
        const char* customer;
        double rate;
    } cases[] = {
        {0, 1, "", 0.05},       {1, 1, "", 0.08},       {2, 1, "", 0.0},       {0, 2, "", 0.05},
        {2, 2, "", 0.015},      {3, 2, "", 0.005},      {0, 13, "", 0.0}, // code out of range
        {0, 2, "EXEMPT", 0.0},  {1, 2, "EXEMPT", 0.08}, {2, 2, "EXEMPT", 0.0}, {3, 2, "EXEMPT", 0.005},
        {0, 2, "NOBODY", 0.05}, // a customer that is not there pays every tax
    };
    for (const Case& c : cases)
        EXPECT_NEAR(utils.GetTaxRate(c.tax, c.code, c.customer), c.rate, 1e-9)
            << "tax " << c.tax << " code " << c.code << " customer " << c.customer;
    EXPECT_NEAR(utils.GetTotalTaxRate(1, ""), 0.13, 1e-9);
    EXPECT_NEAR(utils.GetTotalTaxRate(2, ""), 0.15, 1e-9);
    EXPECT_NEAR(utils.GetTotalTaxRate(2, "EXEMPT"), 0.085, 1e-9);
}

TEST_F(OrvantaUtilsStoreTest, TaxCodeOfAnItemFallsBackToItsDepartmentThenToOne) {
    TOrvantaUtils utils(ctx, clock);
    const std::pair<const char*, int> cases[] = {
        {"A1", 3}, // its own tax code
        {"B2", 2}, // tax code 0: the department's
        {"C3", 1}, // blank, and the department's is 0
        {"D4", 1}, // the department is not there
        {"TAXIN", 2},
    };
    bo::TTablePlu items(ctx, clock);
    for (const auto& [code, tax] : cases) {
        ASSERT_TRUE(items.FindRecordByCode(code)) << code;
        EXPECT_EQ(utils.GetTaxCode(items), tax) << code;
    }
}

TEST_F(OrvantaUtilsStoreTest, PricesIncludingTaxesAndDeposits) {
    TOrvantaUtils utils(ctx, clock);
    bo::TTablePlu items(ctx, clock);
    ASSERT_TRUE(items.FindRecordByCode("TAXIN"));
    EXPECT_TRUE(utils.isPriceIncludeTaxes(items));
    EXPECT_FALSE(utils.isPriceIncludeBottleDeposit(items));
    ASSERT_TRUE(items.FindRecordByCode("A1"));
    EXPECT_FALSE(utils.isPriceIncludeTaxes(items));
    EXPECT_TRUE(utils.isPriceIncludeBottleDeposit(items));
    EXPECT_TRUE(TOrvantaUtils::isCostIncludeBottleDeposit(items));
    EXPECT_FALSE(TOrvantaUtils::isCostIncludeTaxes(items));
    ASSERT_TRUE(items.FindRecordByCode("B2"));
    EXPECT_TRUE(TOrvantaUtils::isCostIncludeTaxes(items));

    EXPECT_DOUBLE_EQ(utils.CalcAmountBeforeTaxes(11.50, "TAXIN"), 10.0); // 15 % included
    EXPECT_DOUBLE_EQ(utils.CalcAmountBeforeTaxes(10.00, "TAXIN"), 8.70); // 8.6956...
    EXPECT_DOUBLE_EQ(utils.CalcAmountBeforeTaxes(11.50, "A1"), 11.50);   // prices without taxes
    EXPECT_DOUBLE_EQ(utils.CalcAmountBeforeTaxes(11.50, "NONE"), 11.50);
    EXPECT_DOUBLE_EQ(utils.CalcAmountBeforeTaxes(11.50, ""), 11.50);
}

TEST_F(OrvantaUtilsStoreTest, PayTypesFromTheStoreRecord) {
    TOrvantaUtils utils(ctx, clock);
    const bool cr_dr[] = {false, true, true, true, false, false, false, false};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(utils.isCrDr(i), cr_dr[i]) << i;
    EXPECT_TRUE(utils.isAmex(2));
    EXPECT_FALSE(utils.isAmex(1));

    EXPECT_EQ(utils.FindPayIndexByNetworkPayCode("2"), 1);
    EXPECT_EQ(utils.FindPayIndexByNetworkPayCode("12"), 3);
    EXPECT_EQ(utils.FindPayIndexByNetworkPayCode("0"), -1); // "0 " is not "0": exact comparison
    EXPECT_EQ(utils.FindPayIndexByNetworkPayCode("99"), -1);
    EXPECT_EQ(utils.FindPayIndexByPayName(" VISA "), 1);
    EXPECT_EQ(utils.FindPayIndexByPayName("amex"), 2);
    EXPECT_EQ(utils.FindPayIndexByPayName("debit"), 3);
    EXPECT_EQ(utils.FindPayIndexByPayName("cash"), -1);
    EXPECT_EQ(utils.FindPayIndexByPayCcCode("V"), 4);
    EXPECT_EQ(utils.FindPayIndexByPayCcCode("v"), -1);

    EXPECT_EQ(utils.GetForeignCashToTenderIndex(1), 2);
    EXPECT_EQ(utils.GetForeignCashToTenderIndex(2), -1);
    EXPECT_EQ(utils.GetForeignCashToTenderIndex(3), 8);
    EXPECT_EQ(utils.GetForeignCashToTenderIndex(7), -1);
    EXPECT_TRUE(utils.isForeignCash(2));
    EXPECT_TRUE(utils.isForeignCash(8));
    EXPECT_FALSE(utils.isForeignCash(0));
    EXPECT_FALSE(utils.isForeignCash(3));
}

TEST_F(OrvantaUtilsStoreTest, AdjustInventoryAnswersWhetherTheQuantityChanged) {
    TOrvantaUtils utils(ctx, clock);
    EXPECT_TRUE(utils.AdjustInventory("A1", 3));
    EXPECT_DOUBLE_EQ(on_hand("A1"), 7);
    EXPECT_TRUE(utils.AdjustInventory("A1", -0.5)); // a return adds
    EXPECT_DOUBLE_EQ(on_hand("A1"), 7.5);
    EXPECT_FALSE(utils.AdjustInventory("NONE", 1)); // a missing item changes nothing
    EXPECT_EQ(clock.sleeps(), 0);
}

TEST_F(OrvantaUtilsStoreTest, AdjustInventoryGivesUpAfterThreeAttemptsOnALockedItem) {
    TOrvantaUtils utils(ctx, clock);
    bo::TTablePlu holder(ctx, clock);
    ASSERT_TRUE(holder.FindRecordByCode("B2"));
    holder.platform::data::Table::Edit(); // holds the record's lock
    EXPECT_FALSE(utils.AdjustInventory("B2", 1));
    EXPECT_EQ(clock.sleeps(), 2); // 50 ms between the three attempts
    holder.platform::data::Table::Cancel();
    EXPECT_DOUBLE_EQ(on_hand("B2"), 4);
    EXPECT_TRUE(utils.AdjustInventory("B2", 1)); // free again
    EXPECT_DOUBLE_EQ(on_hand("B2"), 3);
}

TEST_F(OrvantaUtilsStoreTest, IndependentSearchesWalkATableOfTheirOwn) {
    TOrvantaUtils utils(ctx, clock);
    EXPECT_TRUE(utils.IndependentLoopSearch("C3", "CODE", dir.file("data/plu.dbf")));
    EXPECT_FALSE(utils.IndependentLoopSearch("c3", "CODE", dir.file("data/plu.dbf")));
    EXPECT_EQ(utils.IndependentLoopSearchRecNo("C3", "CODE", utils.TablePlu()), 3);
    EXPECT_EQ(utils.IndependentLoopSearchRecNo("ZZ", "CODE", utils.TablePlu()), -1);
    EXPECT_FALSE(utils.TablePlu().Active()); // the caller's table is not touched
}

TEST_F(OrvantaUtilsStoreTest, ProgramFolders) {
    TOrvantaUtils utils(ctx, clock);
    EXPECT_EQ(utils.GetBaseDir(), "C:\\QVM");
    EXPECT_EQ(utils.GetImagesDir(), "C:\\QVM\\IMAGES");
    EXPECT_EQ(utils.GetImageDir(), "C:\\QVM\\IMAGES");
    EXPECT_EQ(utils.GetQvmBaseDir(), "c:\\qvm\\bin");
}

TEST_F(OrvantaUtilsStoreTest, CreateRunsTheSetUpLoaderFirst) {
    // An installation the loader accepts without asking: the system record in the current
    // directory names the program folder and a data folder holding the system INI.
    testsupport::make_dirs(dir.file("inst/prog"));
    testsupport::write_text_file(dir.file("inst/data/Rarevova.ini"), "[String]\r\nProgName=Store Desk\r\n");
    shared::SetupContext fresh;
    fresh.current_directory = dir.file("inst/run");
    testsupport::make_dirs(fresh.current_directory);
    {
        shared::TSysTag sys(fresh.current_directory, "SysTag.Dat");
        sys.writewindows_program_directory(dir.file("inst/prog"));
        sys.writedata_directory(dir.file("inst/data"));
        ASSERT_TRUE(sys.Post());
        shared::TStoreTag store(dir.file("inst/data"), "STORETAG.DAT");
        store.writetax_rate(0, 0, 7);
        ASSERT_TRUE(store.Post());
    }
    platform::ui::ScriptedUi ui;
    std::unique_ptr<TOrvantaUtils> utils = TOrvantaUtils::Create(fresh, ui, clock);
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    EXPECT_EQ(fresh.DataDir, dir.file("inst/data"));
    EXPECT_NEAR(utils->GetTaxRate(0, 1, ""), 0.07, 1e-9); // the store record of the loaded data folder
    EXPECT_EQ(utils->GetBaseDir(), dir.file("inst"));
    EXPECT_EQ(utils->Systag().readdata_directory(), dir.file("inst/data"));
}

} // namespace
