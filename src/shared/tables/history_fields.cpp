// Sales history, matrix, counter and volume-discount accessors (see history_fields.h).
//
// SYSVARS.DBF, one row per counter (tag VARCODE: VARCODE, unique):
//   VARCODE  C 10  counter name ("STYLE", "PLU_CODE", "PLU_NUM", document numbers)
//   VARDESC  C 30  description          STRING   C 20  next code to hand out ("ITEM1000")
//   FLOAT    N     number               INTEGER  N 11  STRING's numeric ending (1000)
//   DATE     D     date                 BOOLEAN  L     flag
// Only STRING and INTEGER are written here.
#include "shared/tables/history_fields.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"

namespace bo {

using platform::data::DataSetState;
using DbTable = platform::data::Table;

namespace {

bool key_entry_or_insert(const platform::data::DataSet& data) {
    return data.State() == DataSetState::Insert || data.State() == DataSetState::SetKey;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace

// ---- sales history ----

TMonthly_DataTablefields::TMonthly_DataTablefields(platform::data::DataSet* table, DbTable* search_table,
                                                   RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    add_slot(STORE__ind, "STORE_");
    add_slot(CODE_ind, "CODE");
    add_slot(JDATE_ind, "JDATE");
    add_slot(QTY_ind, "QTY");
    add_slot(VALUE_ind, "VALUE");
}

void TMonthly_DataTablefields::AssignKeyFields() {
    if (!Search_Table || !key_entry_or_insert(*Search_Table)) return;
    KeyField_0 = &Search_Table->FieldByName("CODE");
    TBaseTablefields::AssignKeyFields();
    Search_Table->FieldByName("STORE_").SetAsInteger(KeyStore);
    Search_Table->FieldByName("JDATE").SetAsDateTime(KeyDate);
}

platform::TDateTime TMonthly_DataTablefields::FirstDayOfMonth(platform::TDateTime d) {
    if (!(d > 0)) return 0;
    const platform::DateParts p = platform::decode_date(d);
    if (p.day < 1) return 0;
    return d - p.day + 1;
}

platform::TDateTime TWeekly_DataTablefields::FirstDayOfWeek(int first_weekday, platform::TDateTime d) {
    if (first_weekday < 1 || first_weekday > 7) first_weekday = 1;
    if (!(d > 0)) return 0;
    // Serial day 1 is Sunday 31 December 1899, so (day - w) mod 7 counts back to weekday w.
    const double shifted = std::trunc(d - first_weekday);
    if (!std::isfinite(shifted)) return 0;
    const long long back = static_cast<long long>(shifted) % 7;
    return d - static_cast<double>(back < 0 ? back + 7 : back);
}

platform::TDateTime FirstDayOfYear(platform::TDateTime date) {
    if (!(date > 0)) return 0;
    platform::TDateTime out = 0;
    try {
        if (!platform::try_encode_date(platform::decode_date(date).year, 1, 1, out)) return 0;
    } catch (const std::exception&) {
        return 0; // a value outside the years 1 to 9999
    }
    return out;
}

platform::TDateTime SameWeekLastYearOf(int first_weekday, platform::TDateTime date) {
    if (!(date > 0)) return 0;
    platform::DateParts parts;
    try {
        parts = platform::decode_date(date);
    } catch (const std::exception&) {
        return 0;
    }
    const int day = parts.month == 2 && parts.day == 29 ? 28 : parts.day;
    platform::TDateTime last_year = 0;
    if (!platform::try_encode_date(parts.year - 1, parts.month, day, last_year)) return 0;
    return std::floor(TWeekly_DataTablefields::FirstDayOfWeek(first_weekday, last_year));
}

// ---- matrices ----

TMatrix_Tablefields::TMatrix_Tablefields(platform::data::DataSet* table, DbTable* search_table,
                                         RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    struct Named {
        int& slot;
        const char* name;
    };
    const Named names[] = {{CODE_ind, "CODE"},
                           {DESC_ind, "DESC"},
                           {BASELEN_ind, "BASELEN"},
                           {XCOMPLEN_ind, "XCOMPLEN"},
                           {XCOMPDESC_ind, "XCOMPDESC"},
                           {YCOMPLEN_ind, "YCOMPLEN"},
                           {YCOMPDESC_ind, "YCOMPDESC"},
                           {Z1COMPLEN_ind, "Z1COMPLEN"},
                           {Z1COMPDESC_ind, "Z1COMPDESC"},
                           {Z2COMPLEN_ind, "Z2COMPLEN"},
                           {Z2COMPDESC_ind, "Z2COMPDESC"},
                           {Z3COMPLEN_ind, "Z3COMPLEN"},
                           {Z3COMPDESC_ind, "Z3COMPDESC"},
                           {MATRIX_UPD_ind, "MATRIX_UPD"},
                           {FILLER_ind, "FILLER"}};
    for (const Named& n : names)
        add_slot(n.slot, n.name);
}

bool TMatrix_Tablefields::CODE_Exists(const std::string& code) {
    if (!Search_Table) Search_Table = dynamic_cast<DbTable*>(Table);
    if (Search_Table && Search_Table->Active()) KeyField_0 = Search_Table->FindField("CODE");
    const bool found = _CODE_Exists(code);
    if (found && Matrix2Fields) Matrix2Fields->Select_Range(code);
    return found;
}

TMatrix2_Tablefields::TMatrix2_Tablefields(platform::data::DataSet* table, DbTable* search_table,
                                           RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    add_slot(CODE_ind, "CODE");
    add_slot(BASETYPE_ind, "BASETYPE");
    add_slot(COMPCODE_ind, "COMPCODE");
    add_slot(COMPVALUE_ind, "COMPVALUE");
}

bool TMatrix2_Tablefields::AssignRangeFields(bool is_end) {
    if (Table && Table->Active()) KeyField_0 = Table->FindField("CODE");
    if (Table && Table->State() == DataSetState::SetKey) {
        TBaseTablefields::AssignRangeFields(is_end);
        if (is_end) {
            Table->FieldByName("BASETYPE").SetAsInteger(999);
            Table->FieldByName("COMPCODE").SetAsString(HighSortValue());
        }
        return true;
    }
    return TBaseTablefields::AssignRangeFields(is_end);
}

TMatrixLookup_Tablefields::TMatrixLookup_Tablefields(platform::data::DataSet* table, DbTable* search_table,
                                                     RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    add_slot(CODE_ind, "CODE");
    add_slot(DESC_ind, "DESC");
}

void TMatrixLookup_Tablefields::AssignKeyFields() {
    if (!Search_Table) return;
    if (Search_Table->Active()) KeyField_0 = Search_Table->FindField("CODE");
    if (key_entry_or_insert(*Search_Table)) TBaseTablefields::AssignKeyFields();
}

std::string TMatrixLookup_Tablefields::GetListTable() const {
    if (!Table || !Search_Table) return {};
    return upper(Search_Table->TableName());
}

void TMatrixLookup_Tablefields::SetListTable(std::string_view name) {
    if (GetListTable() == upper(name)) return;
    auto retarget = [name](DbTable* t) {
        if (!t) return;
        const bool was_open = t->Active();
        t->Close();
        t->SetTableName(std::string(name));
        if (was_open) t->Open();
    };
    DbTable* data = dynamic_cast<DbTable*>(Table);
    retarget(data);
    if (Search_Table != data) retarget(Search_Table);
    IndexChange();
}

// ---- counters ----

TSysVars_Tablefields::TSysVars_Tablefields(platform::data::DataSet* table, DbTable* search_table,
                                           RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    add_slot(VARCODE_ind, "VARCODE");
    add_slot(VARDESC_ind, "VARDESC");
    add_slot(STRING_ind, "STRING");
    add_slot(FLOAT_ind, "FLOAT");
    add_slot(INTEGER_ind, "INTEGER");
    add_slot(DATE_ind, "DATE");
    add_slot(BOOLEAN_ind, "BOOLEAN");
}

bool TSysVars_Tablefields::VARCODE_Exists(const std::string& name) {
    if (!Search_Table) Search_Table = dynamic_cast<DbTable*>(Table);
    if (Search_Table && Search_Table->Active()) KeyField_0 = Search_Table->FindField("VARCODE");
    return _CODE_Exists(name);
}

std::string TSysVars_Tablefields::NumericSuffix(std::string_view code) {
    std::size_t start = code.size();
    while (start > 0 && is_digit(code[start - 1]))
        --start;
    if (start == code.size()) return "0001";
    return std::string(code.substr(start));
}

std::string TSysVars_Tablefields::FormatNextCode(std::string_view code, int width) {
    char buf[64];
    if (code.empty()) {
        std::snprintf(buf, sizeof buf, "%0*d", width < 6 ? (width < 0 ? 0 : width) : 6, 1);
        return buf;
    }
    const std::string suffix = NumericSuffix(code);
    const std::size_t keep = code.size() >= suffix.size() ? code.size() - suffix.size() : 0;
    // The ending as a number; digits beyond 18 are not a count anyone hands out.
    unsigned long long n = 0;
    for (char c : suffix)
        n = n * 10 + static_cast<unsigned>(c - '0');
    std::snprintf(buf, sizeof buf, "%0*llu", static_cast<int>(suffix.size()), n + 1);
    return std::string(code.substr(0, keep)) + buf;
}

bool TSysVars_Tablefields::store_successor(const std::string& given) {
    const std::string value = given.empty() ? std::string("000001") : given;
    const bool ends_in_digit = is_digit(value.back());
    const bool second_last_ok = value.size() <= 2 || is_digit(value[value.size() - 2]);
    if (!ends_in_digit || !second_last_ok) {
        Table->Cancel();
        return false;
    }
    const std::string next = FormatNextCode(value, static_cast<int>(value.size()));
    STRING().SetAsString(next);
    const std::string ending = NumericSuffix(next);
    long long number = 0;
    bool fits = ending.size() <= 10;
    for (char c : ending)
        number = number * 10 + (c - '0');
    if (number > std::numeric_limits<std::int32_t>::max()) fits = false;
    Basefields(INTEGER_ind).SetAsInteger(fits ? number : 0);
    Table->Post();
    return true;
}

bool TSysVars_Tablefields::SetVar(const std::string& name, const std::string& value) {
    if (!Table) return false;
    try {
        if (VARCODE_Exists(name)) {
            if (!CheckEditMode()) return false;
        } else {
            if (!CheckAppendMode()) return false;
            Basefields(VARCODE_ind).SetAsString(name);
        }
        return store_successor(value);
    } catch (const platform::Error&) {
        try {
            Table->Cancel();
        } catch (const platform::Error&) {
            // Nothing left pending: the counter is unchanged either way.
        }
        return false;
    }
}

std::string TSysVars_Tablefields::GetNextCode(const std::string& name, platform::data::Field* field) {
    try {
        if (VARCODE_Exists(name)) return STRING().AsString();
        if (!field || field->dataset().IsEmpty()) return "000001";
        platform::data::DataSet& data = field->dataset();
        const platform::data::Bookmark back = data.GetBookmark();
        data.Last();
        std::string next = FormatNextCode(field->AsString(), field->Size());
        data.GotoBookmark(back);
        return next;
    } catch (const platform::Error&) {
        return {};
    }
}

std::string TSysVars_Tablefields::TakeNextCode(const std::string& name, const std::string& first) {
    auto* table = dynamic_cast<DbTable*>(Table);
    if (!table || !table->Active()) return {};
    const std::int64_t start = lock_wait().clock().ticks_ms();
    while (lock_wait().clock().ticks_ms() - start <= RecordLockWait::kWaitMs) {
        try {
            if (!VARCODE_Exists(name)) {
                // A new counter; a workstation appending the same row at once makes the
                // unique tag refuse this one, and the next round edits its row.
                table->Append();
                Basefields(VARCODE_ind).SetAsString(name);
                return store_successor(first) ? first : std::string();
            }
            // Edit takes the row's lock and reads the row again, so the code read below is
            // the one no other workstation can take before this one posts its successor.
            table->Edit();
            const std::string code = STRING().AsString();
            if (!store_successor(code)) return {};
            return code.empty() ? std::string("000001") : code;
        } catch (const platform::data::RecordLockedError&) {
            Table_RecLocked(*table);
        } catch (const platform::data::KeyViolationError&) {
            // Another workstation appended the counter first: the next round edits its row.
        } catch (const platform::Error&) {
            try {
                table->Cancel();
            } catch (const platform::Error&) {
                // Nothing left pending: no code is handed out either way.
            }
            return {};
        }
        try {
            table->Cancel();
        } catch (const platform::Error&) {
            // Nothing left pending: the next round starts afresh.
        }
    }
    return {};
}

// ---- volume discounts ----

TVOLDISC_Tablefields::TVOLDISC_Tablefields(platform::data::DataSet* table, DbTable* search_table,
                                           RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    add_slot(CODE_ind, "CODE");
    add_slot(THRESH_QTY_ind, "THRESH_QTY");
    add_slot(DISCOUNT_ind, "DISCOUNT");
    add_slot(DESC_ind, "DESC");
    add_slot(DEPT_ind, "DEPT");
}

bool TVOLDISC_Tablefields::CODE_Exists(const std::string& code) {
    if (!Search_Table) Search_Table = dynamic_cast<DbTable*>(Table);
    if (Search_Table && Search_Table->Active()) {
        const std::string key_name = CODE_ind >= 0 && Table->Active() ? CODE().FieldName() : "CODE";
        KeyField_0 = Search_Table->FindField(key_name);
    }
    return _CODE_Exists(code);
}

// ---- the counter holder ----

T_SysVarstype::T_SysVarstype(const shared::SetupContext& setup, platform::Clock& clock, RecordLockWait* wait)
    : table_(std::make_unique<TOrvantaTable>(setup, clock)) {
    table_->SetTableName("SYSVARS.DBF");
    table_->SetIndexName("VARCODE");
    fields_ = std::make_unique<TSysVars_Tablefields>(table_.get(), table_.get(), wait);
    Load();
}

T_SysVarstype::~T_SysVarstype() {
    fields_.reset();
    try {
        table_->Close();
    } catch (const std::exception&) {
        // A destructor cannot report; the table's own destructor releases what is left.
    }
}

bool T_SysVarstype::open_table(bool& was_open) {
    was_open = table_->Active();
    if (was_open) return true;
    if (!table_->TableExists()) return false;
    fields_->IndexChange();
    try {
        table_->Open();
        return true;
    } catch (const platform::Error&) {
        try {
            table_->Close();
        } catch (const platform::Error&) {
            // Half opened at most: the counters are simply not read or written.
        }
        return false;
    }
}

void T_SysVarstype::Load() {
    bool was_open = false;
    if (!open_table(was_open)) return;
    std::string* members[] = {&StyleCode, &PluCode, &PluNum};
    const char* names[] = {"STYLE", "PLU_CODE", "PLU_NUM"};
    for (int i = 0; i < 3; ++i)
        if (fields_->VARCODE_Exists(names[i])) *members[i] = fields_->STRING().AsString();
    if (!was_open) table_->Close();
}

void T_SysVarstype::Save() {
    bool was_open = false;
    if (!open_table(was_open)) return;
    const std::string* members[] = {&StyleCode, &PluCode, &PluNum};
    const char* names[] = {"STYLE", "PLU_CODE", "PLU_NUM"};
    for (int i = 0; i < 3; ++i) {
        if (!members[i]->empty()) {
            fields_->SetVar(names[i], *members[i]);
        } else if (fields_->VARCODE_Exists(names[i])) {
            try {
                table_->Delete();
            } catch (const platform::Error&) {
                // The row is in use elsewhere: it stays, and the next save deletes it.
            }
        }
    }
    if (!was_open) table_->Close();
}

// ---- the splitter ----

void TStringObj::Split(const std::string& text, int max_parts) {
    Text = text;
    Parts.clear();
    if (text.empty()) return;
    if (Delimiter == 0) Delimiter = text.find('\xBA') != std::string::npos ? '\xBA' : ',';
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != Delimiter) continue;
        Parts.push_back(text.substr(from, i - from));
        from = i + 1;
        if (static_cast<int>(Parts.size()) >= max_parts) return;
    }
    Parts.push_back(text.substr(from));
}

std::string TStringObj::Item(int index) const {
    if (index < 0 || index >= static_cast<int>(Parts.size())) return {};
    return Parts[static_cast<std::size_t>(index)];
}

} // namespace bo
