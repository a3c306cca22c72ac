// The sale's customer host.
#include "register/sale/sale_customer_host.h"

#include <exception>
#include <memory>
#include <string>

#include "register/core/customer_receipts_record.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_services.h"
#include "register/core/memberships.h"
#include "register/core/register_context.h"
#include "register/core/rental_notice.h"
#include "register/customers/product_inquiry.h"
#include "register/sale/booking_entry.h"
#include "register/sale/customer_prompts.h"
#include "register/sale/item_input.h"
#include "register/sale/price_levels.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal_hooks.h"
#include "register/sale/totals_display.h"
#include "register/sale/weight_tare.h"

namespace reg {

int SaleCustomerHost::OpenBookingEntry(int edit_flag, TOrvantaTable& bookings, int associate,
                                       platform::TDateTime date) {
    // The form's modal result is handed back as a plain number, so callers compare integers and
    // need not know the result type of the booking form.
    return static_cast<int>(book_appointment(context_, edit_flag, bookings, associate, date));
}

void SaleCustomerHost::CalcMemberPoints() {
    // The reg:: qualifier is needed: inside the class the plain name finds this member, which
    // takes no context, and hides the free function. The same holds for the other forwarding
    // members that share a name with the function they call.
    reg::CalcMemberPoints(context_);
}

int SaleCustomerHost::membership_price_type() {
    return MembershipPriceLevel(context_);
}

int SaleCustomerHost::ChooseShipTo(TTableShipAddr& table, std::string_view customer_code) {
    return ChooseShipAddressOf(context_, table, customer_code);
}

void SaleCustomerHost::WriteCustomerHeadOfficeRecord(std::string_view customer_code) {
    try {
        WriteCustomerReceiptsRecord(context_, customer_code);
    } catch (const platform::FatalExitRequested&) {
        // This handler stands ahead of the general one so that a requested exit keeps unwinding to
        // the caller instead of being logged and dropped.
        throw;
    } catch (const std::exception& e) {
        // The failure ends here: the caller gets no sign of it and carries on, with the diagnostic
        // log as the one trace.
        context_.LogDiagnostic(std::string("WriteCustomerReceiptsRecord except: ") + e.what());
    }
}

void SaleCustomerHost::ShiftScanPriceLevel() {
    ShowShiftScan(context_);
}

void SaleCustomerHost::EndPendingEntry() {
    MainFormServices& form = context_.form();
    form.ClearEntryField();
    form.ClearDialogKeyHandler();
}

void SaleCustomerHost::StartSale() {
    add_filesys_rec(context_, true);
    sale_features(context_).OpenDetailMenu(context_, 0);
    // RefreshTransactionDisplay repaints the totals and the detail list only while this flag is
    // set.
    context_.Sale.receiptListShown = true;
    PrintHeaderToScreenFile(context_);
}

void SaleCustomerHost::BuildDetailLine(std::string_view text, double amount, std::string_view kind) {
    reg::BuildDetailLine(context_, text, amount, kind);
}

int SaleCustomerHost::load_product(std::string_view code) {
    std::string text(code);
    // Exactly 1 counts as found; any other result of the look-up, negative ones included, becomes
    // 0. The look-up is given a local copy of the code, so the caller's text stays as it was.
    return reg::load_product(context_, text, false, false, nullptr, 1.0) == 1 ? 1 : 0;
}

int SaleCustomerHost::AskWarning(std::string_view code, std::string_view text, bool beep) {
    return reg::AskWarning(context_, code, text, beep);
}

int SaleCustomerHost::input_detail(std::string_view code, std::string_view department, double price,
                                   double quantity) {
    std::string text(code);
    ItemInputRequest request;
    request.price = price;
    request.quantity = quantity;
    // Outcomes other than kItemInputReady are flattened to 0, so the caller learns that the entry
    // is not ready but not why.
    return reg::input_detail(context_, text, department, request) == kItemInputReady ? 1 : 0;
}

int SaleCustomerHost::add_detail() {
    return reg::add_detail(context_) == 1 ? 1 : 0;
}

void SaleCustomerHost::ShowTotals() {
    reg::ShowTotals(context_);
}

void SaleCustomerHost::ShowPriceType() {
    PriceLevelName(context_);
}

double SaleCustomerHost::customer_reward() {
    return context_.Reward.earned;
}

bool SaleCustomerHost::rentals_available() {
    return RentalsInUse(context_);
}

std::string SaleCustomerHost::LoadRentals(std::string_view customer_code) {
    std::string notice;
    // The notice starts empty and is filled through the pointer, so an empty return means that no
    // notice text was written.
    RentalNotice(context_, customer_code, &notice);
    return notice;
}

void SaleCustomerHost::SetDialogOpen(bool open) {
    SetInputBusy(context_, open);
}

void SaleCustomerHost::show_product_inquiry() {
    InquireCurrentItem(context_);
}

ScaleReading SaleCustomerHost::ReadScaleAndShow(int mode) {
    return ReadScale(context_, mode);
}

void InstallSaleCustomerHost(RegisterContext& context) {
    // A host already in place is kept, so a derived host has to be set before this call, and
    // calling again changes nothing. The host holds a reference to the context, which must outlive
    // it.
    if (!context.CustomersHost) context.CustomersHost = std::make_shared<SaleCustomerHost>(context);
}

} // namespace reg
