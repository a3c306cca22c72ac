// The rentals table's fines marked paid for the sale's customer.
#include "register/sale/rental_fines.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/query.h"
#include "platform/text/strings.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_table.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

// Marks rental fines as paid in the rentals table, either for one customer or for the customers
// whose fines a posted sale carried. MarkPostedSaleFinesPaid first looks for a fines line in the
// sale, then collects the customers recorded under the sale's number, and last runs one update per
// customer through a single TRentalRecordsRemoval. That object keeps one query for its updates and
// drops it after a failure, so the next call starts with a new one.
TRentalRecordsRemoval::TRentalRecordsRemoval(RegisterContext& context)
    : context_(context), query_(std::make_unique<platform::data::Query>(&context.clock())) {
    // The data directory comes from the system record, so that record is read before the paths are
    // built from it.
    context.settings().read_system_tag();
    TableDirectory = table_directory(context.settings(), reg::TableDirectory::Data);
    TablePath = TableDirectory + "\\" + TableName;
    query_->SetDatabaseName(TableDirectory);
}

TRentalRecordsRemoval::~TRentalRecordsRemoval() {
    try {
        if (query_ && query_->Active()) query_->Close();
    } catch (...) {
        // Nothing of an update is pending when the object goes.
    }
}

bool TRentalRecordsRemoval::MarkFinesPaid() {
    return MarkFinesPaid(SaleCustomerCode(context_));
}

bool TRentalRecordsRemoval::MarkFinesPaid(std::string_view customer_code) {
    try {
        // A failed update leaves query_ null; this rebuilds it, so one customer's failure does not
        // stop the updates for the customers after it.
        if (!query_) {
            query_ = std::make_unique<platform::data::Query>(&context_.clock());
            query_->SetDatabaseName(TableDirectory);
        }
        if (query_->Active()) query_->Close();
        query_->SQL().Clear();
        // The path is part of the SQL text and is quoted there, while the customer code is bound,
        // so a quote character in a code cannot break the statement.
        query_->SQL().Add(" update '" + TablePath + "'");
        query_->SQL().Add(" set paid = 'P' ");
        query_->SQL().Add(" where custcode = :custcode and fine > 0.0 ");
        query_->ParamByName("custcode").SetAsString(customer_code);
        query_->ExecSQL();
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("MarkFinesPaid except ") + e.what());
        try {
            if (query_ && query_->Active()) query_->Close();
        } catch (const std::exception&) {
            // Freed below either way.
        }
        query_.reset();
        return false;
    }
}

namespace {

// The sale holds a line of the fines product that is not voided.
bool sale_carries_fines(const RegisterContext& context) {
    const std::string fines_code = platform::trim(context.settings().text(
        context.settings().store_block(), shared::storetag_field(shared::StoreTagField::fines_product_code)));
    // A store without a fines product must stop here: an empty code would match a sale line whose
    // code is blank.
    if (fines_code.empty() || !context.Transaction) return false;
    const shared::TransactionBuffer& sale = *context.Transaction;
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (line.integer("void") == 0 && platform::trim(line.text("code")) == fines_code) return true;
    }
    return false;
}

} // namespace

int MarkPostedSaleFinesPaid(RegisterContext& context) {
    if (!sale_carries_fines(context)) return 0;
    std::vector<std::string> customers;
    try {
        TQryCurrTransCustFinesApplied& applied = main_form_tables(context).FinesApplied;
        if (applied.Active()) applied.Close();
        applied.SQL().Clear();
        applied.SQL().Add(" select custcode from " + applied.QuotedPath());
        applied.SQL().Add(" where posnum = :posnum ");
        applied.ParamByName("posnum").SetAsString(SaleRegisterNumber(context));
        applied.Open();
        for (applied.First(); !applied.Eof(); applied.Next()) {
            std::string customer = platform::trim(applied.FieldByName("custcode").AsString());
            // A customer may have several rows for one sale. One update covers all of that
            // customer's fines, so rows for C1, C1 and C2 lead to two updates.
            if (std::find(customers.begin(), customers.end(), customer) == customers.end())
                customers.push_back(std::move(customer));
        }
        applied.Close();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("MarkFinesPaid except ") + e.what());
        return 0;
    }
    int marked = 0;
    TRentalRecordsRemoval removal(context);
    // A blank code is skipped, as it would mark rows that belong to no customer. The count goes up
    // when the update ran, even if it changed no row.
    for (const std::string& customer : customers)
        if (!customer.empty() && removal.MarkFinesPaid(customer)) ++marked;
    return marked;
}

} // namespace reg
