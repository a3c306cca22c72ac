// Building the work table TmpSINV.DBF of a sales summary run (see sales_file.h).
#include "salesdigest/sales_file.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backoffice/reporting/qr_common.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/short_date.h"
#include "salesdigest/report_settings.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/invoice_summary_fields.h"
#include "shared/tables/table_classes.h"

namespace salesdigest {

namespace {

using platform::data::Field;
using platform::data::FieldValue;

// The work table's fields, in this order. Amounts of the invoice summaries are N 11 2 and
// quantities N 11 3; every decimal field here is N 15 4, wide enough for both (and for the
// store, terminal, clerk and type numbers).
constexpr const char* kWorkTableColumns =
    "POSNUM char(8), JDATE date, TIME char(6), PDATE date, "
    "SUB numeric(15,4), FOID numeric(15,4), DISCOUNT numeric(15,4), "
    "TAXABLE numeric(15,4), TAX1 numeric(15,4), TAX2 numeric(15,4), "
    "TOTAL numeric(15,4), "
    "PAYAMOUN00 numeric(15,4), PAYAMOUN01 numeric(15,4), "
    "PAYAMOUN02 numeric(15,4), PAYAMOUN03 numeric(15,4), "
    "PAYAMOUN04 numeric(15,4), PAYAMOUN05 numeric(15,4), "
    "PAYAMOUN06 numeric(15,4), PAYAMOUN07 numeric(15,4), "
    "PAYAMOUN08 numeric(15,4), PAYAMOUN09 numeric(15,4), "
    "PAYAMOUN10 numeric(15,4), PAYAMOUN11 numeric(15,4), "
    "CUSTCODE char(15), PTS_AWRD numeric(15,4), PTS_REDM numeric(15,4), "
    "QTY numeric(15,4), STORE_ numeric(15,4), TERMINAL_ numeric(15,4), "
    "CLERK_ numeric(15,4), CASHIER_ numeric(15,4), TYPE numeric(15,4), "
    "COMPCODE char(5), TAX3 numeric(15,4), TAX4 numeric(15,4)";

const FilterGroup* group_at(const ReportSettings& settings, int index) {
    return index >= 0 && index < static_cast<int>(settings.FilterGroupList.size())
               ? &settings.FilterGroupList[static_cast<std::size_t>(index)]
               : nullptr;
}

int whole_number_or(const std::string& text, int fallback) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? static_cast<int>(value) : fallback;
}

// The four kinds of a copy, by the class library's field-type codes.
enum class Kind { Whole, Decimal, Date, Text };

Kind kind_of(std::uint8_t code) {
    switch (code) {
    case 2:
    case 3:
    case 4:
        return Kind::Whole;
    case 6:
    case 7:
        return Kind::Decimal;
    case 9:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

struct CopiedField {
    Field* from;
    Field* to;
    Kind kind;
};

// The fields both tables have, with the kind of the master field of that name (the source
// field's own type when the master list lacks it).
std::vector<CopiedField> copied_fields(const ReportSettings& settings, platform::data::Table& invoices,
                                       platform::data::Table& work) {
    std::vector<CopiedField> fields;
    for (int i = 0; i < work.FieldCount(); ++i) {
        Field& to = work.Fields(i);
        Field* from = invoices.FindField(to.FieldName());
        if (!from) continue;
        const int master = settings.MasterFieldsList.IndexOf(from->FieldName());
        const std::uint8_t code = master >= 0 ? settings.MasterFieldsList.Objects(master)->DataType
                                              : bo::field_type_code(from->DataType());
        fields.push_back({from, &to, kind_of(code)});
    }
    return fields;
}

void copy_field(const CopiedField& field) {
    if (field.from->IsNull()) return;
    switch (field.kind) {
    case Kind::Whole:
        field.to->SetAsInteger(field.from->AsInteger());
        break;
    case Kind::Decimal:
        field.to->SetAsFloat(field.from->AsFloat());
        break;
    case Kind::Date:
        field.to->SetAsDateTime(field.from->AsDateTime());
        break;
    case Kind::Text:
        field.to->SetAsString(field.from->AsString());
        break;
    }
}

void run_statement(const ReportSettings& settings, const std::string& sql) {
    platform::data::Query query(const_cast<platform::Clock*>(settings.Environment().clock));
    query.SQL().Add(sql);
    query.ExecSQL();
}

// Removes any earlier work table (also a damaged one, with whatever index or memo file it
// had) and creates it anew, without indexes.
void create_work_table(const ReportSettings& settings) {
    const std::string table = QuotedWorkPath(settings, kWorkTable);
    for (const char* name : {"TmpSINV.DBF", "TmpSINV.CDX", "TmpSINV.FPT", "TmpSINV.DBT", "TmpSINV.MDX"}) {
        const std::string path = settings.WorkPath(name);
        if (platform::fs::file_exists(path)) platform::fs::remove_file(path, platform::fs::OnFailure::Throw);
    }
    run_statement(settings, "CREATE TABLE " + table + " (" + kWorkTableColumns + ")");
}

void close_quietly(platform::data::Table& table) {
    try {
        if (table.Active()) table.Close();
    } catch (...) {
    }
}

void report(const RunFeedback& feedback, const std::string& text) {
    if (feedback.error) feedback.error(text);
}

} // namespace

std::string QuotedWorkPath(const ReportSettings& settings, const std::string& name) {
    const std::string& directory = settings.Environment().WorkDir;
    if (directory.find('"') != std::string::npos)
        throw WorkDirectoryError("The work directory " + directory +
                                 " holds a double quote, which the report's SQL cannot name; choose "
                                 "another alternate data directory.");
    return "\"" + settings.WorkPath(name) + "\"";
}

bool IsBlankDateText(const std::string& text) {
    if (text.compare(0, 7, "  /  / ") == 0) return true;
    return text.find_first_not_of(" /.-") == std::string::npos;
}

bool ReadFilterDate(const ReportSettings& settings, const std::string& text, platform::TDateTime& date) {
    const DigestEnvironment& env = settings.Environment();
    return platform::read_short_date(text, env.setup->ShortDateFormat, *env.clock, date);
}

StoreRange SalesStoreRange(const ReportSettings& settings) {
    StoreRange range;
    const FilterGroup* group = group_at(settings, settings.StoreFilterObj);
    if (group && group->Checked) {
        range.low = whole_number_or(group->LoText, 0);
        range.high = whole_number_or(group->HiText, 999);
    }
    return range;
}

bool SetSalesDateRange(ReportSettings& settings, platform::data::Table& invoices, const StoreRange& stores,
                       const RunFeedback& feedback) {
    invoices.SetIndexName("JDATE");
    try {
        if (!invoices.Active()) invoices.Open();
    } catch (const std::exception&) {
        // BuildSalesFile opens it again and reports the failure.
    }
    if (invoices.Active()) invoices.CancelRange();

    const FilterGroup* group = group_at(settings, settings.DateFilterObj);
    if (!group || !group->Checked) return true;

    bool ok = true;
    const platform::TDateTime today = platform::date_of(settings.Environment().clock->now());
    const auto read = [&](const std::string& text) {
        platform::TDateTime date = 0;
        if (ReadFilterDate(settings, text, date)) return date;
        if (!IsBlankDateText(text)) {
            report(feedback, "Invalid Date: " + text);
            ok = false;
        }
        return today;
    };
    const platform::TDateTime low = read(group->LoText);
    const platform::TDateTime high = read(group->HiText);
    if (invoices.Active()) {
        const bool one_day = low == high;
        const FieldValue low_store = one_day ? FieldValue(std::int64_t{stores.low}) : FieldValue();
        const std::int64_t high_store = one_day ? stores.high : 999;
        invoices.SetRange({FieldValue(low), low_store, FieldValue()},
                          {FieldValue(high), FieldValue(high_store), FieldValue(std::string("~~~~"))});
    }
    return ok;
}

bool isPosPaidOutType(int type) {
    return type == 7 || (type >= 32 && type <= 35);
}

bool InFilterRange(const ReportSettings& settings, const StoreRange& stores, int store, int type) {
    if (store < stores.low || store > stores.high) return false;
    if (settings.AllTransactionTypes) return true;
    const auto box = [&](int n) { return settings.TransTypeVisible[n] && settings.TransTypes[n]; };
    switch (type) {
    case 0:
    case 11:
    case 18:
        return box(0);
    case 1:
        return box(1);
    case 26:
        return box(2);
    case 27:
        return box(3);
    default:
        return isPosPaidOutType(type);
    }
}

bool isStaffPurchase(bo::Tinvoice_summaryTablefields& invoice, bo::TTableCustomer& customers,
                     const std::string& staffsale_category) {
    const std::string code = invoice.Basefields(invoice.CUSTCODE_ind).AsString();
    if (code.empty() || !customers.FindRecordByCode(code)) return false;
    const Field* category = customers.FindField("category");
    return category && category->AsString() == staffsale_category;
}

int BuildSalesFile(ReportSettings& settings, const SalesFileTables& tables, const RunFeedback& feedback) {
    platform::data::Table& invoices = tables.invoices;
    platform::data::Table& stores = tables.stores;
    platform::data::Table& work = tables.work;
    struct CloseAll {
        platform::data::Table *a, *b, *c;
        ~CloseAll() {
            close_quietly(*a);
            close_quietly(*b);
            close_quietly(*c);
        }
    } close_all{&stores, &invoices, &work};

    const auto fields = std::make_unique<bo::Tinvoice_summaryTablefields>(&invoices, nullptr);
    const StoreRange store_range = SalesStoreRange(settings);
    if (!SetSalesDateRange(settings, invoices, store_range, feedback)) return 0;

    close_quietly(work);
    try {
        create_work_table(settings);
        work.SetDatabaseName(settings.Environment().WorkDir);
        work.SetTableName(kWorkTable);
        work.Open();
    } catch (const std::exception& error) {
        report(feedback, error.what());
        return 0;
    }

    try {
        if (!invoices.Active()) invoices.Open();
        if (!stores.Active()) stores.Open();
        stores.SetIndexName("STORE#");
    } catch (const std::exception& error) {
        close_quietly(work);
        report(feedback, std::string("Error: ") + error.what());
    }
    if (!invoices.Active())
        report(feedback, "Unable to open " + shared::SysAddBackSlash(settings.Environment().setup->DataDir) +
                             kInvoiceTable);
    if (!invoices.Active() || !work.Active()) return 1;

    // The work table is this run's own: its records are written a few thousand at a time.
    struct KeepOff {
        platform::data::Table& table;
        ~KeepOff() {
            try {
                table.SetKeepAppends(false);
            } catch (...) {
            }
        }
    } keep_off{work};
    work.SetKeepAppends(true);
    // The pass reads the invoice summaries on through the date order.
    struct ReadAheadOff {
        platform::data::Table& table;
        ~ReadAheadOff() { table.SetReadAhead(false); }
    } read_ahead_off{invoices};
    invoices.SetReadAhead(true);
    const std::vector<CopiedField> copied = copied_fields(settings, invoices, work);
    Field* compcode = work.FindField("COMPCODE");
    Field* store_compcode = stores.FindField("COMPCODE");
    const bool exclude_staff = settings.ExcludeStaffPurchases && tables.customers;
    std::unordered_map<int, std::optional<std::string>> store_codes;
    for (invoices.First(); !invoices.Eof(); invoices.Next()) {
        if (feedback.step) feedback.step();
        const int store = static_cast<int>(fields->STORE_().AsInteger());
        const int type = static_cast<int>(fields->TYPE().AsInteger());
        if (!InFilterRange(settings, store_range, store, type)) continue;
        work.Append();
        for (const CopiedField& field : copied)
            copy_field(field);
        if (compcode && store_compcode) {
            // Each store's code is looked up once a run.
            auto known = store_codes.find(store);
            if (known == store_codes.end()) {
                std::optional<std::string> code;
                if (stores.FindKey({FieldValue(std::int64_t{store})})) code = store_compcode->AsString();
                known = store_codes.emplace(store, std::move(code)).first;
            }
            if (known->second) compcode->SetAsString(*known->second);
        }
        if (exclude_staff && isStaffPurchase(*fields, *tables.customers, tables.staffsale_category)) {
            work.Cancel();
            continue;
        }
        work.Post();
    }
    work.SetKeepAppends(false);
    return 1;
}

} // namespace salesdigest
