// Flyer event pricing: one conditional sale event of the store (conditional_sale_event) gives
// the items listed for it in pricing.dbf their event price, in a sale whose other items of
// qualifying departments (dept.dbf's transmin) reach transaction_minimum_eligible, and up to an
// item's maxsaleqty (plu.dbf) per sale. SUBTOTAL runs the event once per press: each event item
// not yet counted gets a discount line (negative unit price, the discounted quantity) that
// brings it down to the event price.
//
// All three tables are read by local SQL over the register's database directory; the event
// code and item codes are bound parameters. The event comparison upper-cases the table side
// and uses the setting as it is stored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "register/tables/orvanta_queries.h"

namespace reg {

class RegisterContext;

// The event has rows in pricing.dbf (looked at once, when made).
class TFlyerEventActive {
public:
    TFlyerEventActive(RegisterSettings& settings, std::string_view event_code);
    virtual ~TFlyerEventActive() = default;
    bool IsActive() const { return active_; }

private:
    bool active_ = false;
};

// The event's rows of pricing.dbf, kept open.
class TEventPricingQry : public TOrvantaQry {
public:
    TEventPricingQry(RegisterSettings& settings, std::string event_code);
    // sale_amt of the first row of the event for the (trimmed) code; -1 when none or the code
    // is empty.
    virtual double EventPrice(std::string_view code);
    virtual bool InEvent(std::string_view code);

private:
    std::string event_;
};

// The departments of dept.dbf whose transmin is true, kept open.
class TDeptTransMinQry : public TOrvantaQry {
public:
    explicit TDeptTransMinQry(RegisterSettings& settings);
    // False when the query is not open or has no transmin column.
    virtual bool IsTransMinDept(std::string_view department);
};

// One look-up of an item's per-sale cap in plu.dbf.
class TSaleQtyMinMax : public TOrvantaQry {
public:
    explicit TSaleQtyMinMax(RegisterContext& context);
    // The index of the entry with that name; -1 when none (the list starts empty).
    virtual int IndexOfName(std::string_view name) const;
    // maxsaleqty as text; empty when null or the item is not there.
    virtual std::string MaxSaleQtyText(std::string_view code);
    // Its number; an empty or unreadable text gives the largest double (no cap).
    virtual double MaxSaleQty(std::string_view code);
    // The quantity of the sale's event discount lines of the item.
    virtual double DiscountedQty(std::string_view code);

private:
    RegisterContext& context_;
    std::vector<std::string> names_;
};

// The running qualifying amount of one SUBTOTAL press.
class TEligibility {
public:
    double Amount = 0.0;
};

// One SUBTOTAL press.
class TProcessFlyerEvent {
public:
    explicit TProcessFlyerEvent(RegisterContext& context);
    virtual ~TProcessFlyerEvent() = default;
    // Adds the event's discount lines when the event is active and the sale eligible.
    virtual void Process();
    // The qualifying amount (items not in the event, priced above 0, of a minimum
    // department) reaches transaction_minimum_eligible.
    virtual bool IsEligible();
    // A negative price or quantity.
    virtual bool IsReturnLine(int index) const;
    // A negative price and a positive quantity.
    virtual bool IsEventDiscountLine(int index) const;

private:
    RegisterContext& context_;
    std::unique_ptr<TEligibility> eligibility_;
};

// The three long-lived objects of the register, made at start-up.
struct FlyerEventQueries {
    std::unique_ptr<TFlyerEventActive> Active;
    std::unique_ptr<TEventPricingQry> Pricing;
    std::unique_ptr<TDeptTransMinQry> Departments;
};

// Start-up: makes the three objects for the store's event into context.FlyerEvents; a failure
// (pricing.dbf missing, say) is logged and leaves them unmade.
void CreateFlyerEventQueries(RegisterContext& context);
// SUBTOTAL's flyer step: one TProcessFlyerEvent::Process. Without the start-up objects
// nothing is added (logged once).
void RunFlyerEvent(RegisterContext& context);

} // namespace reg
