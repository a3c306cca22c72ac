// The customer update record for head office (see customer_receipts_record.h).
#include "register/core/customer_receipts_record.h"

#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/tables/orvanta_table.h"
#include "register/tables/table_classes.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/update_files.h"

namespace reg {

namespace {

using platform::data::FieldType;

constexpr int kCustomerRecordSubCode = 41;

struct TaggedColumn {
    const char* column;
    const char* tag;
};

// The tagged fields of the record, in their order.
constexpr TaggedColumn kColumns[] = {
    {"STORE_", "1"},       {"LASTNAME", "2"},  {"FIRSTNAME", "3"}, {"ADDRESS00", "4"}, {"ADDRESS01", "5"},
    {"ADDRESS02", "6"},    {"ADDRESS03", "7"}, {"CONTACT00", "8"}, {"CONTACT01", "9"}, {"PHONE", "A"},
    {"FAX", "B"},          {"GSTEXEMPT", "C"}, {"PSTEXEMPT", "D"}, {"STATUS", "E"},    {"LASTSALE", "F"},
    {"BALANCE", "G"},      {"LIMIT", "H"},     {"TYPE", "I"},      {"MAINTAIN", "J"},  {"UPD_STAT", "K"},
    {"JOINJDATE", "L"},    {"BIRTHDATE", "M"}, {"PTS_AWRD", "N"},  {"PTS_REDM", "O"},  {"PTS_BAL", "P"},
    {"LP_JDATE", "Q"},     {"LP_STORE", "R"},  {"TOT_TRANS", "S"}, {"TOT_PURCH", "T"}, {"TOT_COST", "U"},
    {"RUNGP", "V"},        {"MEMBER", "W"},    {"CHEQALLOW", "X"}, {"AIRMILES_", "Y"}, {"MEMBERSHIP", "Z1:"},
    {"MEMBERTYPE", "Z2:"}, {"EXPIRY", "e"},    {"EMAIL", "m"},     {"TX3EXEMPT", "n"}, {"TX4EXEMPT", "o"},
    {"SHIFTSCAN", "p"},
};

bool always_written(std::string_view column) {
    return column == "LASTNAME" || column == "FIRSTNAME";
}

// Columns whose read failure only leaves the field out.
bool optional_column(std::string_view column) {
    return column == "MEMBERSHIP" || column == "MEMBERTYPE" || column == "EXPIRY";
}

std::string letter_of(std::int64_t value) {
    if (value >= 1 && value <= 25) return std::string(1, static_cast<char>('A' + value - 1));
    return "0";
}

// The value of one column, or nothing when it is left out.
std::optional<std::string> column_value(platform::data::DataSet& customers, std::string_view column,
                                        bool letter_mode, bool always) {
    platform::data::Field* field = customers.FindField(column);
    if (field == nullptr || field->IsNull()) {
        if (always) return std::string();
        return std::nullopt;
    }
    switch (field->DataType()) {
    case FieldType::Boolean:
        return std::string(field->AsBoolean() ? "1" : "0");
    case FieldType::Date:
    case FieldType::DateTime:
        return platform::format_date_time("yyyymmdd", field->AsDateTime());
    case FieldType::Integer:
    case FieldType::Word:
        if (letter_mode) return letter_of(field->AsInteger());
        return std::to_string(field->AsInteger());
    default:
        return field->AsString();
    }
}

std::optional<std::string> read_column(platform::data::DataSet& customers, const TaggedColumn& c) {
    const std::string_view column = c.column;
    if (!optional_column(column))
        return column_value(customers, column, column == "TYPE", always_written(column));
    try {
        return column_value(customers, column, false, false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::string CommasToSeparators(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == ',') c = shared::kFeedSeparator;
    return out;
}

std::string TaggedFieldText(platform::data::DataSet& customers, std::string_view column, std::string_view tag,
                            bool letter_mode, bool always) {
    const std::optional<std::string> value = column_value(customers, column, letter_mode, always);
    if (!value) return {};
    return std::string(1, shared::kFeedSeparator) + std::string(tag) + *value;
}

std::string BuildCustomerFields(platform::data::DataSet& customers, std::string_view prefix) {
    std::string text(prefix);
    for (const TaggedColumn& c : kColumns)
        if (const std::optional<std::string> value = read_column(customers, c))
            text += std::string(1, shared::kFeedSeparator) + c.tag + *value;
    return text;
}

void WriteCustomerReceiptsRecord(RegisterContext& context, std::string_view customer_code) {
    TTableCustomer& customers = main_form_tables(context).Customers;
    if (!customers.FindKey(customer_code)) return;
    shared::FeedRecord record(shared::kTaggedRecordCode, kCustomerRecordSubCode);
    record.add_key("CODE", customers.FieldByName("CODE").AsString());
    for (const TaggedColumn& c : kColumns)
        if (const std::optional<std::string> value = read_column(customers, c))
            record.add_tagged(c.column, c.tag, *value);
    const std::vector<std::string> lines = shared::encode_feed_lines(record);
    try {
        shared::write_receipts_record(table_directory(context.settings(), TableDirectory::Data), lines);
    } catch (const platform::FileError&) {
        // receipts.dat that cannot be opened: no line, nothing reported.
    }
}

} // namespace reg
