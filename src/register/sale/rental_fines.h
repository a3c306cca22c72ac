// Marking a customer's rental fines paid in the store's rentals table.
//
// RENTALS.DBF lies in the store's shared data directory (the system settings' data_directory);
// the fields used here: custcode (the customer), fine (the fine, above 0 when fined) and paid
// ("P" once the fine is paid).
#pragma once

#include <memory>
#include <string>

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

    std::string TableName = "RENTALS.DBF";
    std::string TableDirectory;
    std::string TablePath;

private:
    RegisterContext& context_;
    std::unique_ptr<platform::data::Query> query_;
};

} // namespace reg
