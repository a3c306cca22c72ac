// The customer host's members that the sale and the folders below it answer: the sale's item
// look-up and item entry, its text lines, totals and price level, the opening of a sale, the
// scale panel, the rental notice, the reward, the booking entry form and the member points
// step. register/app installs this host (or one derived from it) as the context's CustomersHost.
#pragma once

#include "platform/time/datetime.h"
#include "register/customers/customer_host.h"

namespace reg {

class RegisterContext;
class TOrvantaTable;

class SaleCustomerHost : public CustomerHost {
public:
    explicit SaleCustomerHost(RegisterContext& context) : context_(context) {}
    // The booking entry form (TFormBookingEntry), shown modally: its modal result as a number.
    int OpenBookingEntry(int edit_flag, TOrvantaTable& bookings, int associate,
                         platform::TDateTime date) override;
    // The sale's member points step (subtotal_hooks.h).
    void CalcMemberPoints() override;
    // The member price level of the sale's customer (memberships.h).
    int membership_price_type() override;
    // The customer's ship-to addresses in the ship-to form (customer_prompts.h).
    int ChooseShipTo(TTableShipAddr& table, std::string_view customer_code) override;
    // The customer's head-office update record; a record that cannot be written is logged
    // "WriteCustomerReceiptsRecord except: " with its message.
    void WriteCustomerHeadOfficeRecord(std::string_view customer_code) override;
    // The shift-scan level in the status bar (price_levels.h); the flags themselves act on the
    // code entry.
    void ShiftScanPriceLevel() override;

    // ---- The customer entry, serial items and rentals ----
    // The prompt line's entry cleared and the dialogs' key handler removed.
    void EndPendingEntry() override;
    // A new transaction (add_filesys_rec), the receipt list shown anew and the header printed
    // into the screen copy.
    void StartSale() override;
    // A text line of the sale (sale_lines.h).
    void BuildDetailLine(std::string_view text, double amount, std::string_view kind) override;
    // The sale's item look-up without serial entry (product_lookup.h); 1 when found, else 0.
    int load_product(std::string_view code) override;
    // The message-table warning (sale_lines.h).
    int AskWarning(std::string_view code, std::string_view text, bool beep) override;
    // The item entry with that price and quantity into the work line (item_input.h) and the work
    // line added (add_detail); 1 when done.
    int input_detail(std::string_view code, std::string_view department, double price,
                     double quantity) override;
    int add_detail() override;

    // ---- Totals, price level, reward and rentals ----
    void ShowTotals() override;
    // The sale's level text in the status bar (price_levels.h).
    void ShowPriceType() override;
    // The reward the last subtotal computed for the sale.
    double customer_reward() override;
    // Rentals are in use (the rental tables open and the store's support_rentals).
    bool rentals_available() override;
    // The customer's rental notice ("Fine: $..." or "Rental Overdue"; rental_notice.h).
    std::string LoadRentals(std::string_view customer_code) override;

    // ---- The inventory check and the product inquiry ----
    // The main form's dialog-open flag: the item look-up yields while it is set.
    void SetDialogOpen(bool open) override;
    // The product inquiry of the main form's item record.
    void show_product_inquiry() override;
    // One reading of the scale shown on the sale's scale panel (weight_tare.h); the mode is the
    // scale read's wait as the scale key passes it.
    ScaleReading ReadScaleAndShow(int mode) override;

private:
    RegisterContext& context_;
};

// Gives the context a SaleCustomerHost when it has no customer host yet.
void InstallSaleCustomerHost(RegisterContext& context);

} // namespace reg
