// A finished sale's effect on its customer in the store customer file (link mode 3): the
// account balance, loyalty points and customer promotions, each group clearing its bits of
// the sale's customer-update byte and relaying its change to the other terminals.
#pragma once

#include <cstdint>

namespace shared {
class TransactionBuffer;
}

namespace reg {

class RecordView;
class RegisterContext;
class SyncEngine;

// Bits of the sale header's customer-update byte (member_upd).
namespace customer_update {
inline constexpr std::uint8_t Balance = 0x01;
inline constexpr std::uint8_t Points = 0x02;
inline constexpr std::uint8_t MorePoints = 0x04;
inline constexpr std::uint8_t Promotions = 0x08;
inline constexpr std::uint8_t NewCustomer = 0x10;
inline constexpr std::uint8_t Bit20 = 0x20;
inline constexpr std::uint8_t Bit80 = 0x80;
} // namespace customer_update

// The store's points rules.
struct PointsRules {
    bool program = false;  // points_loyalty_program
    double percentage = 0; // points_percentage
    double threshold = 0;  // points_threshhold (a negative one counts as its absolute value)
    int based_on = 0;      // points_calculation_based_on: 0 the taxable total, 1 the lines
    double maximum = 0;    // points_awarded_total_maximum (0: none)
};
PointsRules PointsRulesOf(const RegisterContext& context);

struct SalePoints {
    double awarded = 0;
    double redeemed = 0;
};

// The points one sale awards and redeems for `customer` (null: not known), every amount
// rounded to cents at each step.
SalePoints PointsOfSale(const shared::TransactionBuffer& sale, const RecordView* customer,
                        const PointsRules& rules);

// The language block's texts that fill "%s CUSTOMER %s".
inline constexpr std::size_t kStoreCustomerText1 = 3891;
inline constexpr std::size_t kStoreCustomerText2 = 3907;

// The posting pass's step for link mode 3: opens the store customer file CUSTOMER of the
// store's shared data directory (data_directory) into the engine's StoreCustomer, with a
// record buffer and its CODE index selected. When it cannot be opened, "%s CUSTOMER %s" with
// the two texts is shown through the register's message box and false answered.
bool OpenStoreCustomers(SyncEngine& engine);
// Closes it (nothing when it is not open).
void CloseStoreCustomers(SyncEngine& engine);

// Finding the customer: reads the sale's custcode from the store customer file into the
// engine's buffer. Answers whether it was found.
bool FindSaleCustomer(SyncEngine& engine, const shared::TransactionBuffer& sale);

// A customer created at the register (bit 0x10, only together with 0x01; else nothing and
// false): read from the register's own customer file and, when found, its non-empty name,
// address, contact, phone, tax and search fields copied into the known store record, or the
// whole record appended with its balances and totals zero, then relayed as kind 2 and
// `known` set. The known record is locked and read again before the copy; when another user
// holds it, that is logged, nothing is written, the bits stay and false is answered. Else bits
// 0x10 and 0x80 are cleared; answers true.
bool CopyNewCustomer(SyncEngine& engine, shared::TransactionBuffer& sale, bool& known);

// Posts the balance, points and promotions of the sale to the store customer record the file
// stands on (found already: the customer is known), clears the bits of each group that ran
// (and 0x20 with 0x80) and relays kinds 3, 4 or 6, and 8. Each group locks the record, reads
// it again into the engine's buffer and computes its change from that; a group that cannot
// have the lock is logged and does not run (its bits stay). Answers whether any group ran.
// Exceptions reach the caller.
bool PostCustomerTotals(SyncEngine& engine, shared::TransactionBuffer& sale);

// The customer steps of one sale in the posting pass's order: find the customer, copy a new
// one, post the totals of a known one. Answers whether the sale record must be rewritten;
// exceptions reach the caller (a failure of the sale).
bool PostSaleCustomer(SyncEngine& engine, shared::TransactionBuffer& sale);

} // namespace reg
