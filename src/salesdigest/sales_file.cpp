// Building the work table TmpSINV.DBF of a sales summary run (see sales_file.h).
#include "salesdigest/sales_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/short_date.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/errors.h"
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

// The direct copy: the work records are made in the work table's record buffer from the
// invoice table's current record, field by field through the engine, and written a few
// thousand at a time, without a row of field values between them. Each step reads and
// writes what the data set's fields would: the same conversions in the same order, so the
// records are byte for byte those of copy_field, Append and Post. A pair of field types it
// has no step for makes the run copy through the fields instead.
enum class Step {
    Whole,        // a whole-number source (N without decimals below 10 digits) into N with decimals
    RoundedWhole, // a decimal source read as a whole number (rounded) into N with decimals
    Decimal,      // a decimal source into N with decimals
    Date,         // D into D
    Text,         // C into C, cut to the work field's width
};

struct DirectField {
    int from = -1; // engine field of the invoice table
    int to = 0;    // engine field of the work table
    Step step = Step::Text;
    int width = 0; // the work field's width, for text
    const Field* target = nullptr;
    // Where the invoice field's bytes lie in its record (after the deletion flag, the fields
    // in order) and how many there are.
    std::size_t at = 0;
    std::size_t length = 0;
    // The same for the work field.
    std::size_t to_at = 0;
    std::size_t to_length = 0;
};

// The read value of one direct field.
struct DirectValue {
    bool present = false;
    double number = 0;
    std::string text;
    const std::string* known = nullptr; // the figure's work bytes, when converted before
};

// The work bytes of figures converted before, for the fields whose figures repeat: a date (the
// pass goes along the date order, so a day's summaries follow one another) and a small whole
// number (a store, terminal, clerk or type). A figure's work bytes depend on the figure alone.
struct FigureMemo {
    static constexpr std::int64_t kWholes = 1024;
    std::string day_bytes;           // the invoice bytes of the last date converted
    std::string day_work;            // and its work bytes
    std::vector<std::string> wholes; // work bytes of 0 to kWholes - 1; empty: not met yet
};

// Converts a figure in the work table's buffer (which the batch blanks again before each of
// its records) and gives its work bytes; false when the work field refuses it, which is left
// to the write of its record to raise as Post would.
bool convert_figure(platform::xbase::DbfTable& work_table, const DirectField& field, double figure,
                    std::string& work) {
    try {
        work_table.set_null(field.to);
        if (field.step == Step::Date)
            work_table.set_date(field.to, figure);
        else
            work_table.set_double(field.to, figure);
    } catch (const platform::xbase::FieldValueError&) {
        return false;
    }
    work.assign(work_table.buffer_image().substr(field.to_at, field.to_length));
    return true;
}

bool whole_type(platform::data::FieldType type) {
    return type == platform::data::FieldType::SmallInt || type == platform::data::FieldType::Integer;
}

// Cuts UTF-8 text to `width` characters, as a text field's assignment does.
std::string cut_to_width(std::string text, int width) {
    if (width <= 0) return text;
    std::size_t i = 0;
    int count = 0;
    while (i < text.size()) {
        if (count == width) {
            text.resize(i);
            return text;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++count;
    }
    return text;
}

// The direct step of a copied field; false when there is none for its types.
bool direct_step(const CopiedField& field, const platform::xbase::DbfTable& from_table,
                 const platform::xbase::DbfTable& to_table, DirectField& out) {
    using platform::data::FieldType;
    if (field.from->Calculated() || field.to->Calculated()) return false;
    const int from = from_table.find_field(field.from->FieldName());
    const int to = to_table.find_field(field.to->FieldName());
    if (from < 0 || to < 0) return false;
    const char from_type = from_table.field(from).type;
    const char to_type = to_table.field(to).type;
    const FieldType from_kind = field.from->DataType();
    const FieldType to_kind = field.to->DataType();
    out.from = from;
    out.to = to;
    out.width = field.to->Size();
    out.target = field.to;
    out.at = 1;
    for (int i = 0; i < from; ++i)
        out.at += static_cast<std::size_t>(from_table.field(i).length);
    out.length = static_cast<std::size_t>(from_table.field(from).length);
    out.to_at = 1;
    for (int i = 0; i < to; ++i)
        out.to_at += static_cast<std::size_t>(to_table.field(i).length);
    out.to_length = static_cast<std::size_t>(to_table.field(to).length);
    const bool number_source = from_type == 'N' || from_type == 'F';
    switch (field.kind) {
    case Kind::Whole:
    case Kind::Decimal:
        if (!number_source || to_type != 'N' || to_kind != FieldType::Float) return false;
        if (whole_type(from_kind))
            out.step = Step::Whole;
        else if (from_kind == FieldType::Float)
            out.step = field.kind == Kind::Whole ? Step::RoundedWhole : Step::Decimal;
        else
            return false;
        return true;
    case Kind::Date:
        out.step = Step::Date;
        return from_type == 'D' && from_kind == FieldType::Date && to_type == 'D' &&
               to_kind == FieldType::Date;
    case Kind::Text:
        out.step = Step::Text;
        return from_type == 'C' && from_kind == FieldType::String && to_type == 'C' &&
               to_kind == FieldType::String;
    }
    return false;
}

// Whether the bytes are all blanks (spaces or zero bytes); all spaces, the common form, is
// told by one comparison.
bool blank_bytes(std::string_view bytes) {
    static const std::string spaces(256, ' ');
    if (bytes.size() <= spaces.size() && std::memcmp(bytes.data(), spaces.data(), bytes.size()) == 0)
        return true;
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// Reads a direct field of the invoice table's current record, as the field's IsNull and
// AsInteger, AsFloat, AsDateTime or AsString read it and the work field's SetAs converts it.
void read_direct(const platform::xbase::DbfTable& table, std::string_view record, const DirectField& field,
                 FigureMemo& memo, platform::xbase::DbfTable& work_table, DirectValue& value,
                 const std::string& work_name) {
    value.present = false;
    value.known = nullptr;
    // Blank bytes (spaces or zero bytes) are a null character, numeric or date field; other
    // bytes are not null for C, N and F, and a date asks the engine ("00000000" is null too).
    const std::string_view bytes = record.substr(field.at, field.length);
    if (blank_bytes(bytes)) return;
    if (field.step == Step::Date && table.is_null(field.from)) return;
    switch (field.step) {
    case Step::Whole: {
        const std::int64_t whole = table.get_integer(field.from);
        value.number = static_cast<double>(whole);
        if (whole < 0 || whole >= FigureMemo::kWholes) break;
        if (memo.wholes.empty()) memo.wholes.resize(FigureMemo::kWholes);
        std::string& work = memo.wholes[static_cast<std::size_t>(whole)];
        if (!work.empty() || convert_figure(work_table, field, value.number, work)) value.known = &work;
        break;
    }
    case Step::RoundedWhole:
        value.number =
            static_cast<double>(static_cast<std::int64_t>(std::nearbyint(table.get_double(field.from))));
        break;
    case Step::Decimal:
        value.number = table.get_double(field.from);
        if (!std::isfinite(value.number))
            throw platform::data::ConversionError(work_name + ": '" + platform::float_to_str(value.number) +
                                                  "' is not a valid floating point value for field '" +
                                                  field.target->FieldName() + "'");
        break;
    case Step::Date: {
        if (!memo.day_work.empty() && bytes == memo.day_bytes) {
            value.known = &memo.day_work;
            break;
        }
        const std::optional<double> day = table.get_date(field.from);
        if (!day) return;
        value.number = platform::date_of(*day);
        memo.day_work.clear();
        if (convert_figure(work_table, field, value.number, memo.day_work)) {
            memo.day_bytes.assign(bytes);
            value.known = &memo.day_work;
        }
        break;
    }
    case Step::Text:
        value.text = table.get_text(field.from);
        if (value.text.empty()) return;
        value.text = cut_to_width(std::move(value.text), field.width);
        break;
    }
    value.present = true;
}

// Runs a write of the work table's engine and raises the data layer's error for its kinds, as
// the table's own appends do.
template <class F> void work_step(F&& step) {
    try {
        step();
    } catch (const platform::xbase::RecordLockedError& e) {
        throw platform::data::RecordLockedError(e.what());
    } catch (const platform::xbase::KeyViolationError& e) {
        throw platform::data::KeyViolationError(e.what());
    } catch (const platform::xbase::FieldValueError& e) {
        throw platform::data::ConversionError(e.what());
    }
}

// The work records read and not yet written: each record's present values in the order of
// the work table's fields (texts kept in one piece), written a few thousand at a time in one
// locked step, each record made in the work table's buffer as Post makes it.
class WorkRecords {
public:
    WorkRecords(platform::xbase::DbfTable& table, const std::vector<DirectField>& fields, int compcode)
        : table_(table), fields_(fields), compcode_(compcode) {}

    // A record of the values read for `fields` and, when `with_code`, the store's company code
    // (an empty code leaves the field blank, as SetAsString("") does).
    void add(const std::vector<DirectValue>& values, bool with_code, const std::string& code) {
        starts_.push_back(slots_.size());
        bool code_done = !with_code;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (!code_done && fields_[i].to > compcode_) {
                add_code(code);
                code_done = true;
            }
            const DirectValue& value = values[i];
            if (!value.present) continue;
            Slot slot{fields_[i].to, fields_[i].step, value.number, 0, 0};
            if (value.known) {
                slot.known = true;
                slot.at = texts_.size();
                slot.length = value.known->size();
                texts_ += *value.known;
            } else if (fields_[i].step == Step::Text) {
                slot.at = texts_.size();
                slot.length = value.text.size();
                texts_ += value.text;
            }
            slots_.push_back(slot);
        }
        if (!code_done) add_code(code);
        if (starts_.size() == kBatch) write(false);
    }

    // Writes the records. A record the work table refuses (a number too wide for its field)
    // ends the pass as its Post would: the records before it are written, and its error is
    // raised. `quiet` (on the way out of a pass that failed otherwise) drops an error of the
    // write itself for the one that ended the pass, as the table's kept appends do.
    void write(bool quiet) {
        const std::size_t count = starts_.size();
        if (count == 0) return;
        std::size_t refused_at = count;
        std::string refusal;
        const auto append = [&](std::size_t n) {
            work_step([&] {
                table_.append_batch(n, [&](std::size_t r) {
                    try {
                        make(r);
                    } catch (const platform::xbase::FieldValueError& e) {
                        refused_at = r;
                        refusal = e.what();
                        throw;
                    }
                });
            });
        };
        try {
            append(count);
        } catch (...) {
            if (refused_at == count) {
                clear();
                if (quiet) return;
                throw;
            }
        }
        if (refused_at < count) {
            try {
                if (refused_at > 0) append(refused_at);
            } catch (...) {
            }
            clear();
            throw platform::data::ConversionError(refusal);
        }
        clear();
    }

private:
    struct Slot {
        int to;
        Step step;
        double number;
        std::size_t at; // the text, or the figure's work bytes
        std::size_t length;
        bool known = false; // a figure given as its work bytes
    };
    void add_code(const std::string& code) {
        Slot slot{compcode_, Step::Text, 0.0, texts_.size(), code.size()}; // empty: left blank
        texts_ += code;
        slots_.push_back(slot);
    }
    // Record r of the batch in the work table's (blank) buffer.
    void make(std::size_t r) {
        const std::size_t end = r + 1 < starts_.size() ? starts_[r + 1] : slots_.size();
        for (std::size_t k = starts_[r]; k < end; ++k) {
            const Slot& slot = slots_[k];
            if (slot.known) {
                table_.set_raw(slot.to, std::string_view(texts_).substr(slot.at, slot.length));
                continue;
            }
            switch (slot.step) {
            case Step::Whole:
            case Step::RoundedWhole:
            case Step::Decimal:
                table_.set_double(slot.to, slot.number);
                break;
            case Step::Date:
                table_.set_date(slot.to, slot.number);
                break;
            case Step::Text:
                if (slot.length == 0)
                    table_.set_null(slot.to);
                else
                    table_.set_text(slot.to, std::string_view(texts_).substr(slot.at, slot.length));
                break;
            }
        }
    }
    void clear() {
        starts_.clear();
        slots_.clear();
        texts_.clear();
    }

    static constexpr std::size_t kBatch = 4096;
    platform::xbase::DbfTable& table_;
    const std::vector<DirectField>& fields_;
    int compcode_;
    std::vector<std::size_t> starts_;
    std::vector<Slot> slots_;
    std::string texts_;
};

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

// What the copy loops share: the run's settings and tables, the invoice fields and the
// store range, and each store's company code, looked up once a run.
struct SalesPass {
    ReportSettings& settings;
    const SalesFileTables& tables;
    bo::Tinvoice_summaryTablefields& fields;
    const StoreRange& stores;
    const RunFeedback& feedback;
    Field* store_compcode = tables.stores.FindField("COMPCODE");
    std::unordered_map<int, std::optional<std::string>> store_codes{};

    // The company code of the store: null when the store table has no such field, an empty
    // optional when the store is not found.
    const std::optional<std::string>* store_code(int store) {
        if (!store_compcode) return nullptr;
        auto known = store_codes.find(store);
        if (known == store_codes.end()) {
            std::optional<std::string> code;
            if (tables.stores.FindKey({FieldValue(std::int64_t{store})})) code = store_compcode->AsString();
            known = store_codes.emplace(store, std::move(code)).first;
        }
        return &known->second;
    }
};

// The copy through the data sets' fields: each kept invoice summary is appended to the work
// table and its fields set by copy_field.
void copy_through_fields(SalesPass& pass, const std::vector<CopiedField>& copied) {
    platform::data::Table& invoices = pass.tables.invoices;
    platform::data::Table& work = pass.tables.work;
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
    Field* compcode = work.FindField("COMPCODE");
    const bool exclude_staff = pass.settings.ExcludeStaffPurchases && pass.tables.customers;
    for (invoices.First(); !invoices.Eof(); invoices.Next()) {
        if (pass.feedback.step) pass.feedback.step();
        const int store = static_cast<int>(pass.fields.STORE_().AsInteger());
        const int type = static_cast<int>(pass.fields.TYPE().AsInteger());
        if (!InFilterRange(pass.settings, pass.stores, store, type)) continue;
        work.Append();
        for (const CopiedField& field : copied)
            copy_field(field);
        if (compcode) {
            const std::optional<std::string>* code = pass.store_code(store);
            if (code && *code) compcode->SetAsString(**code);
        }
        if (exclude_staff &&
            isStaffPurchase(pass.fields, *pass.tables.customers, pass.tables.staffsale_category)) {
            work.Cancel();
            continue;
        }
        work.Post();
    }
    work.SetKeepAppends(false);
}

// A whole number of the invoice record as the field's AsInteger reads it, through the engine
// where the field is a number field of the table (null reads 0), else through the field.
class WholeReader {
public:
    WholeReader(Field& field, const platform::xbase::DbfTable& table) : field_(field) {
        const int index = table.find_field(field.FieldName());
        const char type = index >= 0 ? table.field(index).type : ' ';
        if (field.Calculated() || (type != 'N' && type != 'F')) return;
        if (whole_type(field.DataType()))
            mode_ = Mode::Whole;
        else if (field.DataType() == platform::data::FieldType::Float)
            mode_ = Mode::Rounded;
        else
            return;
        index_ = index;
    }
    std::int64_t read(const platform::xbase::DbfTable& table) const {
        switch (mode_) {
        case Mode::Whole:
            return table.is_null(index_) ? 0 : table.get_integer(index_);
        case Mode::Rounded:
            return table.is_null(index_)
                       ? 0
                       : static_cast<std::int64_t>(std::nearbyint(table.get_double(index_)));
        case Mode::Field:
            break;
        }
        return field_.AsInteger();
    }

private:
    enum class Mode { Field, Whole, Rounded };
    Field& field_;
    Mode mode_ = Mode::Field;
    int index_ = -1;
};

// The direct copy (see DirectField): the same records as copy_through_fields, made in the
// work table's buffer and written a few thousand at a time.
void copy_direct(SalesPass& pass, const std::vector<DirectField>& direct,
                 platform::xbase::DbfTable& from_table, platform::xbase::DbfTable& to_table) {
    platform::data::Table& invoices = pass.tables.invoices;
    platform::data::Table& work = pass.tables.work;
    const std::string work_name = work.describe();
    Field* compcode_field = work.FindField("COMPCODE");
    const int compcode = compcode_field ? to_table.find_field("COMPCODE") : -1;
    const int compcode_width = compcode_field ? compcode_field->Size() : 0;
    const bool exclude_staff = pass.settings.ExcludeStaffPurchases && pass.tables.customers;
    const WholeReader store_of(pass.fields.STORE_(), from_table);
    const WholeReader type_of(pass.fields.TYPE(), from_table);
    std::vector<DirectValue> values(direct.size());
    std::vector<FigureMemo> figures(direct.size());
    std::string code_text;
    WorkRecords records(to_table, direct, compcode);
    try {
        for (invoices.First(); !invoices.Eof(); invoices.Next()) {
            if (pass.feedback.step) pass.feedback.step();
            const int store = static_cast<int>(store_of.read(from_table));
            const int type = static_cast<int>(type_of.read(from_table));
            if (!InFilterRange(pass.settings, pass.stores, store, type)) continue;
            // Every field is read (and converted for the work field) before any is written, as
            // the fields are set before Post.
            const std::string_view record = from_table.buffer_image();
            for (std::size_t i = 0; i < direct.size(); ++i)
                read_direct(from_table, record, direct[i], figures[i], to_table, values[i], work_name);
            // A found store's code is set as SetAsString sets it: an empty one leaves the field
            // blank.
            bool has_code = false;
            if (compcode >= 0) {
                const std::optional<std::string>* code = pass.store_code(store);
                has_code = code && *code;
                if (has_code) code_text = cut_to_width(**code, compcode_width);
            }
            if (exclude_staff &&
                isStaffPurchase(pass.fields, *pass.tables.customers, pass.tables.staffsale_category))
                continue;
            records.add(values, has_code, code_text);
        }
    } catch (...) {
        records.write(true);
        throw;
    }
    records.write(false);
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

    // The pass reads the invoice summaries on through the date order.
    struct ReadAheadOff {
        platform::data::Table& table;
        ~ReadAheadOff() { table.SetReadAhead(false); }
    } read_ahead_off{invoices};
    invoices.SetReadAhead(true);
    const std::vector<CopiedField> copied = copied_fields(settings, invoices, work);
    SalesPass pass{settings, tables, *fields, store_range, feedback};
    std::vector<DirectField> direct;
    platform::xbase::DbfTable* from_table = invoices.engine();
    platform::xbase::DbfTable* to_table = work.engine();
    bool all_direct = !tables.copy_through_fields && from_table && to_table;
    // The store's company code is set after the copied fields; a copied field of that name
    // goes through the fields.
    const int compcode = to_table ? to_table->find_field("COMPCODE") : -1;
    for (const CopiedField& field : copied) {
        if (!all_direct) break;
        DirectField step;
        all_direct = direct_step(field, *from_table, *to_table, step) && step.to != compcode;
        direct.push_back(step);
    }
    if (all_direct)
        copy_direct(pass, direct, *from_table, *to_table);
    else
        copy_through_fields(pass, copied);
    return 1;
}

} // namespace salesdigest
