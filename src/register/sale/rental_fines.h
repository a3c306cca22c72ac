// Marking a customer's rental fines paid in the store's rentals table.
//
// RENTALS.DBF lies in the store's shared data directory (the system settings' data_directory);
// the fields used here: custcode (the customer), fine (the fine, above 0 when fined) and paid
// ("P" once the fine is paid).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::data {
class Query;
}

namespace reg {

class RegisterContext;

class TRentalRecordsRemoval {
public:
    // Names the table: RENTALS.DBF in the store's data directory, and its full path.
    explicit TRentalRecordsRemoval(RegisterContext& context);
    // Closes the query when it is open.
    ~TRentalRecordsRemoval();
    TRentalRecordsRemoval(const TRentalRecordsRemoval&) = delete;
    TRentalRecordsRemoval& operator=(const TRentalRecordsRemoval&) = delete;

    // One update of the table, named by its quoted full path: paid = "P" on every row whose
    // custcode is the open sale's customer code (a bound parameter) and whose fine is above 0.
    // True when the update ran (also when it changed no row); false when it failed, after
    // which the query is closed and freed. Nothing is shown.
    bool MarkFinesPaid();
    // The same for the given customer code.
    bool MarkFinesPaid(std::string_view customer_code);

    std::string TableName = "RENTALS.DBF";
    std::string TableDirectory;
    std::string TablePath;

private:
    RegisterContext& context_;
    std::unique_ptr<platform::data::Query> query_;
};

// After a sale was posted: when the sale holds a line (not voided) of the store's fines
// product (fines_product_code), marks paid the fines of every customer whose applied fines
// CurrTransCustFinesApplied.DBF records for the sale's transaction number. A sale without
// such a line marks nothing: the fines of a voided or abandoned sale stay unpaid. Answers
// the number of customers whose fines were marked; failures are logged, never raised.
int MarkPostedSaleFinesPaid(RegisterContext& context);

} // namespace reg
