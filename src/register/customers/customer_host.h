// What the customer code reaches in the register's higher folders (pricing and the totals of
// the sale, the ship-to choice, rentals, the reward program, the synchronisation's customer
// appliers), through one small interface: register/app sets the context's CustomersHost, tests
// a fake; every member does nothing by default, and a context without a host uses such a
// one. Calls into the key path and the main window go through MainFormServices instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "register/devices/scale.h"
#include "register/print/print_host.h"

namespace reg {

class RegisterContext;
class TOrvantaTable;
class TTableShipAddr;

class CustomerHost {
public:
    virtual ~CustomerHost() = default;

    // ---- Pricing and the totals ----
    // Applies the shift-scan level that the context's ShiftScanFlags set and shows "Shift
    // Scan " with the level in the status bar.
    virtual void ShiftScanPriceLevel() {}
    // Shows the sale's price type in the status bar.
    virtual void ShowPriceType() {}
    // The membership price type of the Quillan edition: 12 while the loaded customer's
    // membership is valid, else 0.
    virtual int membership_price_type() { return 0; }
    // Redraws the totals of the sale.
    virtual void ShowTotals() {}

    // ---- Ship-to addresses, reward, rentals ----
    // Shows the customer's ship-to addresses of the open table and answers the chosen
    // number; 0 when there are none or the choice is cancelled.
    virtual int ChooseShipTo(TTableShipAddr& /*table*/, std::string_view /*customer_code*/) { return 0; }
    // The customer reward of the sale, computed by the reward program.
    virtual double customer_reward() { return 0.0; }
    // The rental tables are open and the store supports rentals.
    virtual bool rentals_available() { return false; }
    // The customer's rental summary (fines and overdue rentals); empty when there is nothing.
    virtual std::string LoadRentals(std::string_view /*customer_code*/) { return {}; }

    // ---- Customers created at the register ----
    // Appends the created customer's head-office update record to receipts.dat; the neutral
    // host writes nothing.
    virtual void WriteCustomerHeadOfficeRecord(std::string_view /*customer_code*/) {}

    // ---- The customer entry of the sale ----
    // Ends any pending entry on the prompt line.
    virtual void EndPendingEntry() {}
    // Opens a sale: a new header with the next register number, the receipt list reset and
    // the header printed to the screen copy.
    virtual void StartSale() {}
    // Adds an information line to the sale (kind "C": the customer).
    virtual void BuildDetailLine(std::string_view /*text*/, double /*amount*/, std::string_view /*kind*/) {}

    // ---- The synchronisation's customer appliers ----
    // By default they are the ones the synchronisation dialog installs (SetSyncAppliers);
    // without them the dialog is absent and nothing is applied.
    // The synchronisation dialog exists.
    virtual bool SyncDialogPresent() { return sync_.present && sync_.present(); }
    // Begin and end applying updates (the dialog selects and restores its files' tags).
    virtual void BeginApplyingUpdates() {
        if (sync_.begin) sync_.begin();
    }
    virtual void EndApplyingUpdates() {
        if (sync_.end) sync_.end();
    }
    // Points the dialog's customer record at `record` and answers the one it pointed at.
    virtual std::uint8_t* SetSyncCustomerRecord(std::uint8_t* record) {
        return sync_.set_record ? sync_.set_record(record) : nullptr;
    }
    // Applies one update record given as its fields ("183", the sub-code, the customer code,
    // then the tagged fields): as a customer record (183/41) or as a customer points-and-dates
    // record (183/99). Non-zero when the applier took the record.
    virtual int ApplyCustomerRecord(const std::vector<std::string>& fields, bool force) {
        return sync_.apply_customer ? sync_.apply_customer(fields, force) : 0;
    }
    virtual int ApplyCustomerPointsRecord(const std::vector<std::string>& fields, bool force) {
        return sync_.apply_points ? sync_.apply_points(fields, force) : 0;
    }

    struct SyncAppliers {
        std::function<bool()> present;
        std::function<void()> begin;
        std::function<void()> end;
        std::function<std::uint8_t*(std::uint8_t*)> set_record;
        std::function<int(const std::vector<std::string>&, bool)> apply_customer;
        std::function<int(const std::vector<std::string>&, bool)> apply_points;
    };
    void SetSyncAppliers(SyncAppliers appliers) { sync_ = std::move(appliers); }

    // ---- Serial items and rentals: the sale's item look-up and item entry, and the coded
    // messages ----
    // The item look-up (load_product): 1 when the item was found and taken, left in the main
    // form's item record (context.Handles.items); 0 otherwise.
    virtual int load_product(std::string_view /*code*/) { return 0; }
    // The message of the code in the store's message file, shown as a warning (AskWarning);
    // -1 when nothing was shown.
    virtual int AskWarning(std::string_view /*code*/, std::string_view /*text*/, bool /*beep*/) { return -1; }
    // The item entry (input_detail) of an item with its department, price and quantity into
    // the work line, and the work line added to the sale (add_detail); 1 when done.
    virtual int input_detail(std::string_view /*code*/, std::string_view /*department*/, double /*price*/,
                             double /*quantity*/) {
        return 0;
    }
    virtual int add_detail() { return 0; }

    // ---- The inventory and price check ----
    // The main form's dialog-open flag, set while the check runs (the item look-up and other
    // main-form steps wait while it is set).
    virtual void SetDialogOpen(bool /*open*/) {}
    // The product inquiry of the main form's item record (the check's Info button).
    virtual void show_product_inquiry() {}
    // ---- The product inquiry: the sale's scale panel and the item quick edit form ----
    // One reading of the scale shown on the sale's scale panel (mode 2: read once), which also
    // becomes the sale's current reading; the neutral host has no weight.
    virtual ScaleReading ReadScaleAndShow(int /*mode*/) { return {kScaleNoWeight, 0}; }
    // The item quick edit form in edit mode for the code, shown modally until it closes; 1
    // when it was closed with OK, else 0.
    virtual int QuickEditItem(std::string_view /*code*/) { return 0; }

    // ---- Air Miles ----
    // Recomputes the member points of the sale (after the award of miles); the neutral host
    // has no points program and does nothing.
    virtual void CalcMemberPoints() {}

    // ---- The bookings search ----
    // The booking entry form on the bookings table: edit flag 1 edits the table's current
    // booking, 0 adds one for the associate on the date (today for the zero date). Its modal
    // result as a number (the sale's host, SaleCustomerHost, opens it); -1 from a host without
    // the form.
    virtual int OpenBookingEntry(int /*edit_flag*/, TOrvantaTable& /*bookings*/, int /*associate*/,
                                 platform::TDateTime /*date*/) {
        return -1;
    }

private:
    SyncAppliers sync_;
};

// The context's host, or one that does nothing.
CustomerHost& customer_host(RegisterContext& context);

// A print host whose customer reload is the guarded customer load of the sale's customer.
// register/app's print host derives from it.
class CustomerPrintHost : public PrintHost {
public:
    explicit CustomerPrintHost(RegisterContext& context) : context_(context) {}
    int _load_customer() override;

protected:
    RegisterContext& context_;
};

} // namespace reg
