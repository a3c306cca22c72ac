// "Product Detail" opened from the order screen over a demo store, offscreen: the field rules
// of its record, the margin values, the label types of QPOSBAR.INI, the open special orders of
// the item, OK writing the line back, Cancel, and the sales-only run of the "Sales" window.
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "orderdesk/helpers/reorder/monthly_weekly_form.h"
#include "orderdesk/workbench/item_detail_dlg.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/orvanta_query.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

// Runs the real order window against scripted dialogs. Open builds the window and stands on one
// line of PO-00001; Run then queues a script and opens the dialog for that line. Open must come
// first, since Working and Run go through the form.
class ItemDetailWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    // The scripted interface is declared ahead of the form, which is given a reference to it, so
    // the form is destroyed first.
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        // Written before any form exists. It defines label types 1 and 2, which the label cases
        // expect by number and by name.
        testsupport::write_text_file(data + "/QPOSBAR.INI", "[QPOSBAR]\r\nLabelTypeCount=2\r\n"
                                                            "LabelType1=SHELF,Shelf Tag\r\n"
                                                            "LabelType2=PRICE,Price Sticker\r\n");
    }
    void Open(const std::string& code) {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        // The view is set to all orders before PO-00001 is searched for, so a filter on the list
        // cannot hide it.
        form->ApplyView(OrderView::All);
        ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00001")}}));
        // The click opens the order, and only then does the working table hold the lines searched
        // next.
        form->ButtonP8B8->click();
        ASSERT_TRUE(Working().Locate("CODE", {pd::FieldValue{code}}));
    }
    pd::Table& Working() { return *form->Workbench()->Table(WorkbenchTable::Working); }
    // Opens the dialog (mode 0) and runs `script` on it; the dialog's result.
    int Run(const std::function<pui::ModalResult(TPO_ItemDetailDlg&)>& script, int mode = 0) {
        // Queued before the call below, which does not return until the dialog is closed; the
        // captured references therefore stay valid. The cast to a reference throws if another kind
        // of dialog opens.
        scripted.expect_dialog([&](QDialog& dialog) { return script(dynamic_cast<TPO_ItemDetailDlg&>(dialog)); });
        return form->Workbench()->Rows().OpenItemDetailDialog(mode);
    }
};

double IddNum(TPO_ItemDetailDlg& d, const char* field) {
    return d.Record().FieldByName(field).AsFloat();
}
// Sets the record's field and not an edit box, so the change rules tied to the record run as part
// of the call.
void IddSet(TPO_ItemDetailDlg& d, const char* field, double value) {
    d.Record().FieldByName(field).SetAsFloat(value);
}

// Each case gets a newly opened dialog that is cancelled at the end, so its values do not reach
// the next case or the order.
TEST_F(ItemDetailWindowTest, TheFieldRulesOfTheRecord) {
    ASSERT_NO_FATAL_FAILURE(Open("1001"));
    struct Case {
        const char* name;
        std::function<void(TPO_ItemDetailDlg&)> check;
    };
    const Case cases[] = {
        {"discount gives the actual cost, the actual cost the discount",
         [](TPO_ItemDetailDlg& d) {
             // 10 less 15 % is 8.5. Setting the actual cost to 9 then works backwards: (10 - 9) /
             // 10 is 10 %.
             IddSet(d, "disc_perc", 15);
             IddSet(d, "UNIT_COST", 10);
             EXPECT_DOUBLE_EQ(IddNum(d, "ACTUALCOST"), 8.5);
             IddSet(d, "ACTUALCOST", 9);
             EXPECT_DOUBLE_EQ(IddNum(d, "disc_perc"), 10);
             EXPECT_TRUE(d.Record().FieldByName("COSTCHANGE").AsBoolean());
             EXPECT_EQ(d.Record().FieldByName("UNIT_COST").Text(), "10.00");
             EXPECT_EQ(d.Record().FieldByName("disc_perc").Text(), "10.0");
         }},
        {"freight recomputes the actual cost from the unit cost",
         [](TPO_ItemDetailDlg& d) {
             IddSet(d, "UNIT_COST", 10);
             IddSet(d, "disc_perc", 20);
             // The cost changes above may have raised the flag, so it is lowered here to show that
             // FREIGHT raises it too.
             d.Record().FieldByName("COSTCHANGE").SetAsBoolean(false);
             IddSet(d, "FREIGHT", 2.5);
             // 10 less 20 %. The freight of 2.5 triggers the calculation but is not part of the
             // result.
             EXPECT_DOUBLE_EQ(IddNum(d, "ACTUALCOST"), 8);
             EXPECT_TRUE(d.Record().FieldByName("COSTCHANGE").AsBoolean());
         }},
        {"the case cost over the case size of a case line is the unit cost",
         [](TPO_ItemDetailDlg& d) {
             // The line is made a case line first, as the rule under test is the one for lines
             // ordered in cases.
             d.Record().FieldByName("O_CASES").SetAsBoolean(true);
             IddSet(d, "O_UNITS", 12);
             IddSet(d, "O_COST", 24);
             EXPECT_DOUBLE_EQ(IddNum(d, "UNIT_COST"), 2);
             IddSet(d, "O_UNITS", 6);
             // 24 / 12 gave 2. Changing the case size to 6 leaves the unit cost at 2 and does not
             // make it 24 / 6 = 4.
             EXPECT_DOUBLE_EQ(IddNum(d, "UNIT_COST"), 2);
         }},
        {"a margin of 100 is reset and suggests nothing",
         [](TPO_ItemDetailDlg& d) {
             // Tax code 0 keeps tax out of the price: a cost of 3 at a margin of 25 % is 3 / 0.75
             // = 4.
             IddSet(d, "TAX_CODE", 0);
             IddSet(d, "Orig_Cost", 3);
             IddSet(d, "GMP", 25);
             EXPECT_EQ(d.SuggestedPriceValue->text().toStdString(), "$4.00");
             // The price divides by 1 less the margin, which would be 0 here, so the margin goes
             // back to 0 and no price is suggested.
             IddSet(d, "GMP", 100);
             EXPECT_DOUBLE_EQ(IddNum(d, "GMP"), 0);
             EXPECT_EQ(d.SuggestedPriceValue->text().toStdString(), "$0.00");
         }},
        {"price 0 has a margin of 0",
         [](TPO_ItemDetailDlg& d) {
             IddSet(d, "TAX_CODE", 0);
             IddSet(d, "Orig_Cost", 3);
             d.Record().FieldByName("PRICECHANG").SetAsBoolean(false);
             IddSet(d, "PRICE", 10);
             // (10 - 3) / 10. A price of 0 cannot be divided by, and the margin is then shown as
             // 0.
             EXPECT_EQ(d.NewGMValue->text().toStdString(), "70.00%");
             EXPECT_TRUE(d.Record().FieldByName("PRICECHANG").AsBoolean());
             IddSet(d, "PRICE", 0);
             EXPECT_EQ(d.NewGMValue->text().toStdString(), "0.00%");
         }},
        {"label types typed as a number, a name or an unknown name",
         [](TPO_ItemDetailDlg& d) {
             // The place in this list is the stored number: 0 for None, 1 for Shelf Tag, 2 for
             // Price Sticker.
             EXPECT_EQ(d.LabelTypes(), (std::vector<std::string>{"None", "Shelf Tag", "Price Sticker"}));
             pd::Field& type = d.Record().FieldByName("LABELTYPE");
             type.SetText("2");
             EXPECT_DOUBLE_EQ(type.AsFloat(), 2);
             EXPECT_EQ(type.Text(), "Price Sticker");
             // Names are matched without regard to case, and a name not in the list is stored as
             // 0.
             type.SetText("shelf tag");
             EXPECT_DOUBLE_EQ(type.AsFloat(), 1);
             type.SetText("Poster");
             EXPECT_DOUBLE_EQ(type.AsFloat(), 0);
             EXPECT_EQ(type.Text(), "None");
             // Set directly, a number beyond the list is kept and shown as digits.
             type.SetAsFloat(7);
             EXPECT_EQ(type.Text(), "7");
         }},
        {"a typed item number marks its change",
         [](TPO_ItemDetailDlg& d) {
             pd::Field& plu = d.Record().FieldByName("PLU_NUM");
             d.Record().FieldByName("PLU_CHANG").SetAsBoolean(false);
             // Typing the text that is already there is no change and must leave the flag down.
             plu.SetText(plu.AsString());
             EXPECT_FALSE(d.Record().FieldByName("PLU_CHANG").AsBoolean());
             plu.SetText("0123456789");
             EXPECT_TRUE(d.Record().FieldByName("PLU_CHANG").AsBoolean());
         }},
        {"Enter in the discount box puts the unit cost less that percentage in the actual cost box",
         [](TPO_ItemDetailDlg& d) {
             IddSet(d, "UNIT_COST", 10);
             IddSet(d, "disc_perc", 15);
             // The field rules have already worked out 8.5, so the box is overwritten to make sure
             // the 8.50 below comes from the key press.
             d.Box("ACTUALCOST")->setText("0.00");
             char key = '\r';
             d.EditKeyPress(d.Box("disc_perc"), key);
             // A key set to 0 has been used up, so Enter is not handled a second time.
             EXPECT_EQ(key, 0);
             EXPECT_EQ(d.Box("ACTUALCOST")->Text(), "8.50");
             EXPECT_TRUE(static_cast<pui::Button*>(d.CancelBtn)->Cancel);
         }},
        {"money shows two decimals, empty as 0.00",
         [](TPO_ItemDetailDlg& d) {
             // A cleared field holds no value, yet it is shown like a zero amount.
             d.Record().FieldByName("ALT_COST").Clear();
             EXPECT_EQ(d.Record().FieldByName("ALT_COST").Text(), "0.00");
             IddSet(d, "PRICE", 1234.5);
             EXPECT_EQ(d.Record().FieldByName("PRICE").Text(), "1234.50");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = Run([&](TPO_ItemDetailDlg& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Product Detail");
            EXPECT_FALSE(d.Loading());
            // The record must already be in an edit or insert state, because the cases set its
            // fields without calling Edit.
            EXPECT_NE(d.Record().State(), pd::DataSetState::Browse);
            c.check(d);
            return pui::ModalResult::Cancel;
        });
        EXPECT_EQ(result, 0);
    }
}

TEST_F(ItemDetailWindowTest, OkWritesTheLineBackAndCancelLeavesIt) {
    ASSERT_NO_FATAL_FAILURE(Open("1001"));
    int result = Run([](TPO_ItemDetailDlg& d) {
        EXPECT_EQ(d.Record().FieldByName("CODE").AsString(), "1001");
        EXPECT_EQ(d.LabelCode->text().toStdString().back(), ':');
        d.Record().FieldByName("DESC").SetAsString("BREAD CHANGED");
        d.CancelBtn->click();
        return d.GetModalResult();
    });
    // OpenItemDetailDialog returns 0 for Cancel and 1 for OK.
    EXPECT_EQ(result, 0);
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    // Reads the saved lines, not the working copy, so it shows whether the change reached the
    // stored order. It locates the line anew each time, since the dialog may have moved the table.
    const auto saved_desc = [&] {
        EXPECT_TRUE(lines.Locate("PONUM;CODE", {pd::FieldValue{std::string("PO-00001")},
                                                pd::FieldValue{std::string("1001")}}));
        return platform::trim(lines.FieldByName("DESC").AsString());
    };
    EXPECT_EQ(saved_desc(), "WHITE BREAD");
    result = Run([](TPO_ItemDetailDlg& d) {
        d.Record().FieldByName("DESC").SetAsString("BREAD CHANGED");
        d.OKBtn->click();
        return d.GetModalResult();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(saved_desc(), "BREAD CHANGED");
}

TEST_F(ItemDetailWindowTest, AnItemOnAnOpenSpecialOrderShowsItsOrders) {
    {
        // The block ends the tables' lives before the form is built, so the order screen meets
        // finished, closed files.
        bo::TOrvantaTable special(setup, clock), lines(setup, clock);
        special.SetDatabaseName(data);
        special.SetTableName("SPECIAL.DBF");
        special.Open();
        // Both orders get the same item line below, so INVOICED is the only thing that can keep
        // SP2 out of the grid.
        const std::pair<const char*, bool> orders[] = {{"SP1", false}, {"SP2", true}};
        for (const auto& [number, invoiced] : orders) {
            special.Append();
            special.FieldByName("POSNUM").SetAsString(number);
            special.FieldByName("CUSTCODE").SetAsString("C100");
            special.FieldByName("CUSTNAME").SetAsString("Carla Customer");
            special.FieldByName("INVOICED").SetAsBoolean(invoiced);
            special.Post();
        }
        special.Close();
        lines.SetDatabaseName(data);
        lines.SetTableName("SPECDETS.DBF");
        lines.Open();
        for (const char* number : {"SP1", "SP2"}) {
            lines.Append();
            lines.FieldByName("POSNUM").SetAsString(number);
            lines.FieldByName("CODE").SetAsString("1002");
            lines.FieldByName("QTY").SetAsFloat(3);
            lines.Post();
        }
        lines.Close();
    }
    ASSERT_NO_FATAL_FAILURE(Open("1002"));
    Run([](TPO_ItemDetailDlg& d) {
        EXPECT_TRUE(d.LabelSpecialOrders->isVisibleTo(&d));
        EXPECT_EQ(d.LabelSpecialOrders->text().toStdString(), "Special Orders :");
        EXPECT_TRUE(d.GridSpecialOrders->isVisibleTo(&d));
        EXPECT_EQ(d.SpecialOrders()->RecordCount(), 1); // the invoiced order is not open
        std::vector<std::string> titles;
        for (const auto& column : d.GridSpecialOrders->Columns())
            titles.push_back(column.title);
        EXPECT_EQ(titles, (std::vector<std::string>{"Order #", "Order Date", "QTY", "Customer Code",
                                                    "Customer Name"}));
        return pui::ModalResult::Cancel;
    });
    // No error was reported through the interface while the dialog gathered the special orders.
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
    // An item on no open order: neither shows.
    ASSERT_TRUE(Working().Locate("CODE", {pd::FieldValue{std::string("1001")}}));
    Run([](TPO_ItemDetailDlg& d) {
        EXPECT_FALSE(d.LabelSpecialOrders->isVisibleTo(&d));
        EXPECT_FALSE(d.GridSpecialOrders->isVisibleTo(&d));
        return pui::ModalResult::Cancel;
    });
}

TEST_F(ItemDetailWindowTest, SalesOnlyRunsTheSalesWindowAndCloses) {
    ASSERT_NO_FATAL_FAILURE(Open("1001"));
    std::string item;
    int width = 0;
    // Run is not used, because its cast expects the detail dialog and this mode shows the sales
    // form. The values are copied out, to be checked after the window has closed.
    scripted.expect_dialog([&](QDialog& dialog) {
        auto& sales = dynamic_cast<TFormMonthlyWeekly&>(dialog);
        item = sales.ItemCode;
        width = sales.width();
        return pui::ModalResult::Cancel;
    });
    EXPECT_EQ(form->Workbench()->Rows().OpenItemDetailDialog(kItemDetailSalesOnly), 0);
    EXPECT_EQ(item, "1001") << scripted.transcript();
    EXPECT_EQ(width, 735);
}

// Checks the pure calculations and texts behind the dialog, with no store or window.
TEST(ItemDetailRules, MarginValuesAndRounding) {
    // Rounds to three decimals with ties going to the even digit: 1.0005 falls to 1.000 and 1.0015
    // rises to 1.002.
    EXPECT_DOUBLE_EQ(RoundHalfEven3(1.0005), 1.0);
    EXPECT_DOUBLE_EQ(RoundHalfEven3(1.0015), 1.002);
    EXPECT_DOUBLE_EQ(RoundHalfEven3(2.4444), 2.444);
    EXPECT_EQ(DetailMoneyText(0), "0.00");
    EXPECT_EQ(DetailPercentText(12.34), "12.3");
    GrossMarginInputs in;
    in.PRICE = 11.3;
    in.Orig_Cost = 5;
    in.tax_code = 1;
    in.code_includes_tax = true;
    in.rate3 = 13;
    in.rates_1_to_4 = 13;
    in.GMP = 50;
    const GrossMarginValues values = ComputeGrossMargin(in);
    // Net price 10 (13 % out), then 10 / 1.13 for the margin: 8.850; (8.85 - 5) / 8.85.
    EXPECT_DOUBLE_EQ(values.new_margin_percent, RoundHalfEven3((8.85 - 5) / 8.85 * 100));
    // A cost of 5 at a margin of 50 % is 5 / 0.5 = 10, and 13 % tax on top makes 11.30.
    EXPECT_DOUBLE_EQ(values.suggested_price, RoundHalfEven3(10 * 1.13));
    // In cases the unit cost is 16 / 4 = 4 and takes the place of Orig_Cost: 4 / 0.5 = 8, and with
    // tax 9.04.
    in.in_cases = true;
    in.O_UNITS = 4;
    in.O_COST = 16;
    EXPECT_DOUBLE_EQ(ComputeGrossMargin(in).suggested_price, RoundHalfEven3(8 * 1.13));
    EXPECT_EQ(MarginPercentText(43.5), "43.50%");
    EXPECT_EQ(SuggestedPriceText(4), "$4.00");
    const auto sql = OpenSpecialOrdersSql(true, "\"H\"", "\"D\"");
    std::string text;
    // Joined without separators, so a phrase is found even where it runs over two lines of the
    // statement.
    for (const auto& line : sql)
        text += line;
    EXPECT_NE(text.find("trim(h.contractnm) = trim(d.contractnm)"), std::string::npos) << text;
    // The item code is bound as a parameter and is not written into the text.
    EXPECT_NE(text.find("trim(d.code) = :pcode"), std::string::npos);
    // DATE is a reserved word in SQL, so the column name has to be quoted.
    EXPECT_NE(text.find("h.\"DATE\""), std::string::npos);
}

} // namespace
} // namespace orderdesk
