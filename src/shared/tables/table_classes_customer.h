// The customer detail tables (vehicle licences, offences, ship-to addresses): each shows the
// rows of one customer through a range and fills the customer code (and the ship-to number)
// of a row inserted while that range is set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/tables/orvanta_table.h"

namespace bo {

// The event handlers below are attached by the form that shows the table
// (table.AfterInsert = [&](auto&) { table.AfterInsertSetCode(); }).

class TTableLicense : public TOrvantaTable {
public:
    TTableLicense(const shared::SetupContext& setup, platform::Clock& clock);
    // Index "code", code with licences "" to "ZZZZZZZZZZ": the row count; 0 when a step fails.
    std::int64_t SetRangeByCustomer(std::string_view customer);
    void AfterInsertSetCode(); // `code` := the remembered customer
    void SetDisplayLabels();
    void HideCodeField();
    const std::string& customer() const { return customer_; }

private:
    std::string customer_;
};

class TTableCustOff : public TOrvantaTable {
public:
    TTableCustOff(const shared::SetupContext& setup, platform::Clock& clock);
    // Index "custoff", code with dates 1 January 1900 to now: the row count; 0 on failure.
    std::int64_t SetRangeByCustomer(std::string_view customer);
    void AfterInsertSetCode(); // `custcode` := the remembered customer
    void SetDisplayLabels();
    void HideCodeField();

private:
    std::string customer_;
};

class TTableShipAddr : public TOrvantaTable {
public:
    TTableShipAddr(const shared::SetupContext& setup, platform::Clock& clock);
    // Index "code" (selected only when another is current), code with ship-to 0 to 9999:
    // the row count. Failures raise.
    std::int64_t SetRangeByCustomer(std::string_view customer);
    void BeforeInsertFindSeq();   // remembers NextSeq
    void AfterInsertSetCodeSeq(); // seq_ := remembered + 1 (read-only again after), code
    void BeforeScrollNone() {}
    void SetDisplayLabels();
    void HideCodeField();
    void SetSeqReadOnly();
    // The highest seq_ of the current range (0 for none), leaving the table at its end.
    int NextSeq();

private:
    std::string customer_;
    int high_seq_ = 0;
};

} // namespace bo
