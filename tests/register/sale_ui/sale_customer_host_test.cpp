// Tests of the sale's customer host: the booking entry that the bookings search opens through
// it, over real user.dbf and bookings.dbf tables, and its installation beside another host.
#include <QDateEdit>
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/register_context.h"
#include "register/customers/customer_host.h"
#include "register/sale/booking_entry.h"
#include "register/sale/sale_customer_host.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"

namespace {

using platform::ui::ModalResult;

// Puts user.dbf into the register's own directory and bookings.dbf into the shared one, with
// associate 12 as the one entry that the form can offer.
class SaleCustomerHostTest : public testsupport::RegisterContextTest {
protected:
    // This member is constructed before the constructor body makes the BOOKINGS table, so it is
    // opened only at the end of that body. The destructor closes it while the base fixture still
    // exists.
    reg::TTableBookings bookings{context.settings()};
    SaleCustomerHostTest() {
        fx.make_table("USER");
        fx.make_table("BOOKINGS", fx.sharedData);
        fx.add_row(fx.own, "user.dbf", [](platform::data::Table& t) {
            t.FieldByName("user").SetAsInteger(12);
            t.FieldByName("name").SetAsString("Bob Brown");
        });
        bookings.Open();
    }
    ~SaleCustomerHostTest() override { bookings.Close(); }
};

TEST_F(SaleCustomerHostTest, BookingEntryOpensInAddModeForTheAssociateAndDay) {
    reg::InstallSaleCustomerHost(context);
    fx.ui.expect_dialog([](QDialog& d) {
        // A pointer cast, so a wrong dialog is reported and cancelled instead of throwing out of
        // the script.
        auto* form = dynamic_cast<reg::TFormBookingEntry*>(&d);
        EXPECT_NE(form, nullptr);
        if (!form) return ModalResult::Cancel;
        EXPECT_EQ(form->EditFlag(), 0);
        // The number is read back from the selected text, so the associate has to be both listed
        // and preselected.
        EXPECT_EQ(reg::AssociateNumber(form->cmbAssociate->currentText().toStdString()), 12);
        EXPECT_EQ(form->dtpDate->date(), QDate(2026, 6, 20));
        return ModalResult::Cancel;
    });
    // The host hands the dialog's result back as an int.
    EXPECT_EQ(reg::customer_host(context).OpenBookingEntry(0, bookings, 12, platform::encode_date(2026, 6, 20)),
              static_cast<int>(ModalResult::Cancel));
    // No answer left over means that the queued dialog was really opened.
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

TEST_F(SaleCustomerHostTest, AnInstalledHostIsKept) {
    auto other = std::make_shared<reg::CustomerHost>();
    context.CustomersHost = other;
    reg::InstallSaleCustomerHost(context);
    EXPECT_EQ(context.CustomersHost, other);
    EXPECT_EQ(other->OpenBookingEntry(0, bookings, 12, 0), -1) << "the neutral host has no booking entry";
}

} // namespace
