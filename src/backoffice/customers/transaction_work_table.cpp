// The transaction summary's work table (see transaction_work_table.h).
#include "backoffice/customers/transaction_work_table.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace {

using platform::data::Field;
using platform::data::FieldType;
using platform::data::FieldValue;

// The work table's fields, in the report's order.
constexpr const char* kWorkColumns =
    "POSNUM char(8), JDATE date, TIME char(6), PDATE date, "
    "SUB numeric(15,4), FOID numeric(15,4), DISCOUNT numeric(15,4), TAXABLE numeric(15,4), "
    "TAX1 numeric(15,4), TAX2 numeric(15,4), TOTAL numeric(15,4), "
    "PAYAMOUN00 numeric(15,4), PAYAMOUN01 numeric(15,4), PAYAMOUN02 numeric(15,4), "
    "PAYAMOUN03 numeric(15,4), PAYAMOUN04 numeric(15,4), PAYAMOUN05 numeric(15,4), "
    "PAYAMOUN06 numeric(15,4), PAYAMOUN07 numeric(15,4), PAYAMOUN08 numeric(15,4), "
    "PAYAMOUN09 numeric(15,4), PAYAMOUN10 numeric(15,4), PAYAMOUN11 numeric(15,4), "
    "CUSTCODE char(15), PTS_AWRD numeric(15,4), PTS_REDM numeric(15,4), QTY numeric(15,4), "
    "STORE_ numeric(15,4), TERMINAL_ numeric(15,4), CLERK_ numeric(15,4), CASHIER_ numeric(15,4), "
    "TYPE numeric(15,4), COMPCODE char(5)";

// An empty directory gives the bare name, which resolves against the current directory.
std::string join_path(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : shared::SysRemoveBackSlash(dir) + "/" + name;
}

// Swallows every exception, because it also runs inside the catch block of
// BuildTransactionWorkTable: a failed close must neither replace the error being rethrown nor keep
// the remaining tables from being closed.
void close_quietly(platform::data::DataSet& table) {
    try {
        if (table.Active()) table.Close();
    } catch (...) {
    }
}

// Goes by the source field's type and leaves the conversion to the target's own type to the
// setter. A null source leaves the target as the appended row has it, so null is not turned into 0
// or an empty text.
void copy_value(const Field& from, Field& to) {
    if (from.IsNull()) return;
    switch (from.DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        to.SetAsInteger(from.AsInteger());
        break;
    case FieldType::Float:
    case FieldType::Currency:
        to.SetAsFloat(from.AsFloat());
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        to.SetAsDate(from.AsDate());
        break;
    default:
        to.SetAsString(from.AsString());
        break;
    }
}

} // namespace

bool InFilterRange(const TransactionWorkTableRequest& request, int store, int type) {
    // The store is tested first, so type_passes is never called for a row outside the store
    // bounds.
    if (store < request.store_low || store > request.store_high) return false;
    return !request.type_passes || request.type_passes(type);
}

int BuildTransactionWorkTable(const TransactionWorkTableRequest& request) {
    // The path is placed between double quotes in the CREATE TABLE statement below, where a quote
    // inside it would end the name early. Checked before any table is opened or file touched.
    if (request.settings_dir.find('"') != std::string::npos)
        throw platform::Error("The settings directory cannot hold a double quote: " + request.settings_dir);
    // This process's own name for the table while it is written.
    const std::string own_name =
        "TS" + std::to_string(QCoreApplication::applicationPid() % 1000000) + ".DBF";
    // The remainder keeps at most six digits of the process id, so the name before the extension
    // has at most eight characters: id 1234567 gives TS234567.DBF.
    const std::string own_path = join_path(request.settings_dir, own_name);
    const std::string final_path = join_path(request.settings_dir, kTransactionWorkTable);

    platform::data::Table invoices(request.clock);
    platform::data::Table stores(request.clock);
    platform::data::Table work(request.clock);
    // Shared by the success and failure paths, since both go on to rename or remove the work file
    // and need it closed by then.
    const auto close_all = [&] {
        close_quietly(work);
        close_quietly(stores);
        close_quietly(invoices);
    };
    int written = 0;
    try {
        invoices.SetDatabaseName(request.data_dir);
        invoices.SetTableName("salesdigest.DBF");
        invoices.Open();
        invoices.SetIndexName("JDATE");
        invoices.CancelRange();
        if (request.date_range) {
            // Store bounds can narrow the index range only when the date is fixed. Over days 1 to
            // 3, a row of day 2 lies between the two end keys whatever its store, so there the
            // stores are left to InFilterRange.
            const bool one_day = request.low_date == request.high_date;
            const FieldValue low_store = one_day ? FieldValue(std::int64_t{request.store_low}) : FieldValue();
            const FieldValue high_store = FieldValue(std::int64_t{one_day ? request.store_high : 999});
            invoices.SetRange({FieldValue(request.low_date), low_store, FieldValue()},
                              {FieldValue(request.high_date), high_store, FieldValue(invoices.HighSortValue())});
        }

        // Clears a file left under the same name by an earlier run, which would stand in the way
        // of CREATE TABLE.
        if (platform::fs::file_exists(own_path)) platform::fs::remove_file(own_path, platform::fs::OnFailure::Throw);
        {
            // The inner block destroys the query before the new table is opened.
            platform::data::Query create(request.clock);
            create.SQL().Add(std::string("CREATE TABLE \"") + own_path + "\" (" + kWorkColumns + ")");
            create.ExecSQL();
        }
        work.SetDatabaseName(request.settings_dir);
        work.SetTableName(own_name);
        work.Open();

        stores.SetDatabaseName(request.data_dir);
        stores.SetTableName("STORES.DBF");
        stores.Open();
        // FindKey in the row loop looks stores up by number through this index.
        stores.SetIndexName("STORE#");
        Field* store_compcode = stores.FindField("COMPCODE");
        Field* work_compcode = work.FindField("COMPCODE");

        // The fields both tables have, by name.
        std::vector<std::pair<Field*, Field*>> copied;
        // Pairs are resolved once, before the loop. A work column without a counterpart in the
        // invoices is simply not copied.
        for (int i = 0; i < work.FieldCount(); ++i)
            if (Field* from = invoices.FindField(work.Fields(i).FieldName())) copied.emplace_back(from, &work.Fields(i));
        Field* store_field = invoices.FindField("STORE_");
        Field* type_field = invoices.FindField("TYPE");

        invoices.First();
        while (!invoices.Eof()) {
            // A missing column counts as 0, and that 0 still goes through the row test: it passes
            // a store_low of 0 but not one of 1.
            const int store = store_field ? static_cast<int>(store_field->AsInteger()) : 0;
            const int type = type_field ? static_cast<int>(type_field->AsInteger()) : 0;
            if (InFilterRange(request, store, type)) {
                work.Append();
                for (auto& [from, to] : copied)
                    copy_value(*from, *to);
                // Must follow the copying, so the store's code replaces a COMPCODE taken over from
                // the invoice row. When the store is not found, the copied value stays.
                if (store_compcode && work_compcode && stores.FindKey({FieldValue(std::int64_t{store})}))
                    work_compcode->SetAsString(store_compcode->AsString());
                work.Post();
                ++written;
            }
            // An exception thrown by step ends in the catch below, so it abandons the build and
            // removes the work file.
            if (request.step) request.step();
            invoices.Next();
        }
        close_all();
    } catch (...) {
        close_all();
        platform::fs::remove_file(own_path, platform::fs::OnFailure::Report);
        throw;
    }
    // Reached only once every row is posted and the tables are closed, so an error before this
    // point leaves the previous TmpSINV.DBF as it was.
    platform::fs::replace_file(own_path, final_path, platform::fs::OnFailure::Throw);
    return written;
}

} // namespace bo
