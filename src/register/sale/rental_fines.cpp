// The rentals table's fines marked paid for the sale's customer.
#include "register/sale/rental_fines.h"

#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/data/query.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_table.h"

namespace reg {

TRentalRecordsRemoval::TRentalRecordsRemoval(RegisterContext& context)
    : context_(context), query_(std::make_unique<platform::data::Query>(&context.clock())) {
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
    try {
        if (!query_) {
            query_ = std::make_unique<platform::data::Query>(&context_.clock());
            query_->SetDatabaseName(TableDirectory);
        }
        if (query_->Active()) query_->Close();
        query_->SQL().Clear();
        query_->SQL().Add(" update '" + TablePath + "'");
        query_->SQL().Add(" set paid = 'P' ");
        query_->SQL().Add(" where custcode = :custcode and fine > 0.0 ");
        query_->ParamByName("custcode").SetAsString(SaleCustomerCode(context_));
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

} // namespace reg
