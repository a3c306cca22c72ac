// The quantity-sold period dialog and the item's sales history run with the program's own
// workbench as their host: orderdesk's window on the demo store with its open order PO-00001 on
// the order screen, on a fixed clock (18 March 2026).
#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/demo_store_fixture.h"
#include "orderdesk/helpers/reorder/monthly_weekly_form.h"
#include "orderdesk/helpers/reorder/qty_sold_dialog.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;
using platform::encode_date;

// Drives two modal dialogs over the order window without a user at the screen. A callback is
// queued with expect_dialog before each dialog opens; it runs while the dialog is up, checks it,
// clicks its buttons and returns the modal result. The period chosen in the first dialog is read
// back from the workbench, while the history is worked out from rows that AddSale puts into
// SALES.DBF. The default date and the month and week rows follow from the fixed clock.
class SalesHistoryWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    platform::FixedClock fixed{encode_date(2026, 3, 18) + platform::encode_time(10, 0, 0)};

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    void TearDown() override {
        if (HasFailure()) std::cerr << scripted.transcript();
    }
    // Opens the window on all orders, finds PO-00001 and clicks into its edit page. The checks are
    // EXPECT because ASSERT returns without a value and can't be used in a function that returns
    // the form; a failure here is recorded and the form is still handed back.
    std::unique_ptr<TForm1> OpenDemoOrder() {
        OrderDeskServices services{setup, scripted, fixed};
        services.current_directory = dir.path();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        form->ApplyView(OrderView::All);
        EXPECT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00001")}}));
        form->ButtonP8B8->click(); // "Edit"
        EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
        return form;
    }
    // Writes one sale of store 1. value is the amount for the whole sale, not a unit price: 2
    // pieces with 7.5 are expected as 7.50 in the history, not 15.
    void AddSale(const char* code, platform::TDateTime day, double qty, double value) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName("SALES.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("JDATE").SetAsDateTime(day);
        t.FieldByName("STORE_").SetAsInteger(1);
        t.FieldByName("QTY").SetAsFloat(qty);
        t.FieldByName("VALUE").SetAsFloat(value);
        t.Post();
    }
};

TEST_F(SalesHistoryWindowTest, PeriodDialogAndHistoryOverTheOrderScreensWorkbench) {
    auto form = OpenDemoOrder();
    ASSERT_NE(form->Workbench(), nullptr);
    WorkbenchHost& host = *form->Workbench();

    // "By Date" with OK stores the period in the workbench.
    TFormQtySoldSinceDate dialog(host, fixed, scripted, form.get());
    scripted.expect_dialog([&](QDialog&) {
        EXPECT_FALSE(dialog.rbByDate->isChecked());
        // The clock stands at 10:00 on this day, but the dialog starts with the bare date, without
        // the time.
        EXPECT_EQ(dialog.SinceDate(), encode_date(2026, 3, 18));
        pui::click(*dialog.rbByDate);
        dialog.SetSinceDate(encode_date(2026, 3, 1));
        dialog.SetUntilDate(encode_date(2026, 3, 15));
        pui::click(*dialog.OKBtn);
        return dialog.GetModalResult();
    });
    EXPECT_EQ(dialog.Execute(), pui::ModalResult::OK);
    EXPECT_EQ(form->Workbench()->QtySold().StartDate, encode_date(2026, 3, 1));
    EXPECT_EQ(form->Workbench()->QtySold().EndDate, encode_date(2026, 3, 15));
    EXPECT_TRUE(form->Workbench()->QtySold().ByDate);

    // The history of a demo item of the order lists two added sales in their month and week.
    AddSale("1001", encode_date(2026, 3, 16), 2, 7.5);
    AddSale("1001", encode_date(2026, 1, 7), 3, 9);
    TFormMonthlyWeekly history(setup, fixed, scripted, form.get());
    history.ItemCode = "1001";
    history.DataDir = data;
    history.StoreNumber = -1; // every store
    scripted.expect_dialog([&](QDialog&) {
        bo::TTextDataSet& months = *history.TextDataSetMonthly;
        // The rows run backwards from the current month: the first is March, and two steps further
        // is January.
        EXPECT_EQ(months.RecordCount(), 13);
        months.First();
        EXPECT_EQ(months.FieldByName("MONTH").AsString(), "March");
        EXPECT_EQ(months.FieldByName("Qty Sold").DisplayText(), "2.00");
        EXPECT_EQ(months.FieldByName("Net $ Sold").DisplayText(), "7.50");
        months.Next();
        months.Next();
        EXPECT_EQ(months.FieldByName("MONTH").AsString(), "January");
        EXPECT_EQ(months.FieldByName("Qty Sold").DisplayText(), "3.00");
        bo::TTextDataSet& weeks = *history.TextDataSetWeekly;
        // Weeks start on Sunday. From 4 January to 15 March are 70 days, or 10 weeks, and counting
        // both ends gives 11 rows; the sale of 7 January falls in the oldest one.
        EXPECT_EQ(weeks.RecordCount(), 11); // back to the week of 4 January
        weeks.First();
        EXPECT_EQ(weeks.FieldByName("MONTH").AsString(), "Mar 15");
        EXPECT_EQ(weeks.FieldByName("Net $ Sold").DisplayText(), "7.50");
        weeks.Last();
        EXPECT_EQ(weeks.FieldByName("MONTH").AsString(), "Jan 04");
        EXPECT_EQ(weeks.FieldByName("Qty Sold").DisplayText(), "3.00");
        // Both sales are in 2026: 2 + 3 = 5.
        EXPECT_EQ(pui::shown_text(*history.LabelThisYtdQty), "5");
        pui::click(*history.btnClose);
        return history.GetModalResult();
    });
    // The Close button ends the dialog with Cancel, so this is the normal result.
    EXPECT_EQ(history.Prepare(), pui::ModalResult::Cancel);
}

} // namespace
} // namespace orderdesk
