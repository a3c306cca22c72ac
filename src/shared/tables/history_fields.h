// The named-field accessors of the item sales history (MONTHLY, WEEKLY), the style matrices
// (MATRIX, MATRIX2 and the SIZE / COLOUR / WIDTH lists), the system counters (SYSVARS) and the
// volume discounts (VOLDISC), with the counter holder T_SysVarstype and the text splitter
// TStringObj.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "shared/tables/tablefields.h"

namespace platform {
class Clock;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class TOrvantaTable;

// MONTHLY.DBF / WEEKLY.DBF (tag "C/D/S": CODE + JDATE + STORE_).
class TMonthly_DataTablefields : public TBaseTablefields {
public:
    TMonthly_DataTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                             RecordLockWait* wait = nullptr);
    // In insert or key entry: CODE := key value, STORE_ := KeyStore, JDATE := KeyDate.
    void AssignKeyFields() override;
    // 0 for d <= 0; else the first of d's month at d's time of day.
    static platform::TDateTime FirstDayOfMonth(platform::TDateTime d);

    platform::data::Field& STORE_() { return Basefields(STORE__ind); }
    platform::data::Field& CODE() { return Basefields(CODE_ind); }
    platform::data::Field& JDATE() { return Basefields(JDATE_ind); }
    platform::data::Field& QTY() { return Basefields(QTY_ind); }
    platform::data::Field& VALUE() { return Basefields(VALUE_ind); }

    int STORE__ind, CODE_ind, JDATE_ind, QTY_ind, VALUE_ind;
    std::int32_t KeyStore = 0;
    platform::TDateTime KeyDate = 0;
};

class TWeekly_DataTablefields : public TMonthly_DataTablefields {
public:
    using TMonthly_DataTablefields::TMonthly_DataTablefields;
    // The first day (first_weekday 1 Sunday .. 7 Saturday; others count as 1) of d's week,
    // keeping d's time of day; 0 for d <= 0.
    static platform::TDateTime FirstDayOfWeek(int first_weekday, platform::TDateTime d);
};

// 1 January of the date's year; 0 for a date not above 0 or one that cannot be decoded.
platform::TDateTime FirstDayOfYear(platform::TDateTime date);

// The first day (first_weekday 1 Sunday .. 7 Saturday) of the week holding the same day and
// month one year earlier; 29 February counts as 28 February of the year before. 0 for a
// date not above 0. The item window's history and the purchase-order program's sales history
// share this rule.
platform::TDateTime SameWeekLastYearOf(int first_weekday, platform::TDateTime date);

class TMatrix2_Tablefields;

// MATRIX.DBF (tag "CODE").
class TMatrix_Tablefields : public TBaseTablefields {
public:
    TMatrix_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                        RecordLockWait* wait = nullptr);
    // The matrix search; when found and Matrix2Fields is set, ranges it on the matrix.
    bool CODE_Exists(const std::string& code);

#define BO_MATRIX_ACCESSOR(name)                                                                             \
    platform::data::Field& name() {                                                                          \
        return Basefields(name##_ind);                                                                       \
    }
    BO_MATRIX_ACCESSOR(CODE)
    BO_MATRIX_ACCESSOR(DESC)
    BO_MATRIX_ACCESSOR(BASELEN)
    BO_MATRIX_ACCESSOR(XCOMPLEN)
    BO_MATRIX_ACCESSOR(XCOMPDESC)
    BO_MATRIX_ACCESSOR(YCOMPLEN)
    BO_MATRIX_ACCESSOR(YCOMPDESC)
    BO_MATRIX_ACCESSOR(Z1COMPLEN)
    BO_MATRIX_ACCESSOR(Z1COMPDESC)
    BO_MATRIX_ACCESSOR(Z2COMPLEN)
    BO_MATRIX_ACCESSOR(Z2COMPDESC)
    BO_MATRIX_ACCESSOR(Z3COMPLEN)
    BO_MATRIX_ACCESSOR(Z3COMPDESC)
#undef BO_MATRIX_ACCESSOR

    int CODE_ind, DESC_ind, BASELEN_ind, XCOMPLEN_ind, XCOMPDESC_ind, YCOMPLEN_ind, YCOMPDESC_ind;
    int Z1COMPLEN_ind, Z1COMPDESC_ind, Z2COMPLEN_ind, Z2COMPDESC_ind, Z3COMPLEN_ind, Z3COMPDESC_ind;
    int MATRIX_UPD_ind, FILLER_ind;
    TMatrix2_Tablefields* Matrix2Fields = nullptr; // not owned
};

// MATRIX2.DBF (tag "CODE": CODE + BASETYPE + COMPCODE).
class TMatrix2_Tablefields : public TBaseTablefields {
public:
    TMatrix2_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                         RecordLockWait* wait = nullptr);
    // Key entry: CODE := key value; the range end also BASETYPE := 999 and COMPCODE := the high
    // sort value, so a matrix's range spans all its component types.
    bool AssignRangeFields(bool is_end) override;

    platform::data::Field& CODE() { return Basefields(CODE_ind); }
    platform::data::Field& BASETYPE() { return Basefields(BASETYPE_ind); }
    platform::data::Field& COMPCODE() { return Basefields(COMPCODE_ind); }

    int CODE_ind, BASETYPE_ind, COMPCODE_ind, COMPVALUE_ind;
};

// SIZE.DBF, COLOUR.DBF or WIDTH.DBF (tag "CODE"), switched with SetListTable.
class TMatrixLookup_Tablefields : public TBaseTablefields {
public:
    TMatrixLookup_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                              RecordLockWait* wait = nullptr);
    void AssignKeyFields() override;
    // Points the data set (and a different search table) at another list table, reopening
    // what was open; nothing when it is already that table.
    void SetListTable(std::string_view name);
    // The search table's name in upper case; empty without data set or search table.
    std::string GetListTable() const;

    platform::data::Field& CODE() { return Basefields(CODE_ind); }
    platform::data::Field& DESC() { return Basefields(DESC_ind); }

    int CODE_ind, DESC_ind;
};

// SYSVARS.DBF (tag "VARCODE"): one row per counter; STRING holds the next code to hand out,
// INTEGER its numeric ending. Counters: "STYLE", "PLU_CODE", "PLU_NUM", and the purchase
// order and receiving programs' document numbers.
class TSysVars_Tablefields : public TBaseTablefields {
public:
    TSysVars_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                         RecordLockWait* wait = nullptr);

    bool VARCODE_Exists(const std::string& name);
    // The longest run of digits at the end; "0001" when empty or not ending in a digit.
    static std::string NumericSuffix(std::string_view code);
    // The code with its numeric ending advanced by one, at least as many digits ("AB0099" ->
    // "AB0100", "99" -> "100"); for an empty code 1 with min(width, 6) digits.
    static std::string FormatNextCode(std::string_view code, int width);
    // Stores the successor of `value` (empty: "000001") as the counter's next code, appending
    // the row when missing. A value not ending in a digit, or longer than two characters
    // with a second-to-last character that is no digit, stores nothing (the pending edit or
    // append is cancelled). Answers whether it stored.
    bool SetVar(const std::string& name, const std::string& value);
    // The counter's next code without taking it: its STRING; without a row, "000001" when no
    // field is given or its data set is empty, else FormatNextCode of the field's text on
    // its data set's last row (the data set returns to where it was). Empty on failure.
    std::string GetNextCode(const std::string& name, platform::data::Field* field = nullptr);
    // Takes the counter's next code: reads and advances it in one step under the row's
    // record lock (waiting while another workstation holds it), so no two workstations get
    // the same code. A missing row starts at `first` (its successor is stored). Answers the
    // code taken, empty when the stored value has no proper numeric ending or the row could
    // not be locked or written.
    std::string TakeNextCode(const std::string& name, const std::string& first = "000001");

    platform::data::Field& STRING() { return Basefields(STRING_ind); }

    int VARCODE_ind, VARDESC_ind, STRING_ind, FLOAT_ind, INTEGER_ind, DATE_ind, BOOLEAN_ind;

private:
    // Steps 2 to 5 of SetVar on the row in edit or insert state.
    bool store_successor(const std::string& value);
};

// VOLDISC.DBF (tag "CODE").
class TVOLDISC_Tablefields : public TBaseTablefields {
public:
    TVOLDISC_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                         RecordLockWait* wait = nullptr);
    bool CODE_Exists(const std::string& code);

    platform::data::Field& CODE() { return Basefields(CODE_ind); }
    platform::data::Field& DESC() { return Basefields(DESC_ind); }

    int CODE_ind, THRESH_QTY_ind, DISCOUNT_ind, DESC_ind, DEPT_ind;
};

// The three automatic next codes the store configuration shows and saves.
class T_SysVarstype {
public:
    // Opens SYSVARS.DBF of the set-up's data directory for a first Load when the table exists.
    T_SysVarstype(const shared::SetupContext& setup, platform::Clock& clock, RecordLockWait* wait = nullptr);
    ~T_SysVarstype();
    // Reads the three codes (rows that are missing leave their member as it is).
    void Load();
    // Stores each non-empty member's successor; an empty member deletes its row.
    void Save();

    std::string StyleCode, PluCode, PluNum;

private:
    bool open_table(bool& was_open);
    std::unique_ptr<TOrvantaTable> table_;
    std::unique_ptr<TSysVars_Tablefields> fields_;
};

// A text split into parts at a delimiter chosen at the first split (byte 0xBA when the text
// holds it, else a comma) and kept for later texts; callers may preset it.
class TStringObj {
public:
    explicit TStringObj(std::string text = {}) : Text(std::move(text)) {}
    // Parts of the text, at most max_parts (the rest of the text is dropped).
    void Split(const std::string& text, int max_parts);
    void SetText(const std::string& text) { Split(text, 99); }
    void Parse() { Split(Text, 99); }
    // Part i; empty when out of range or nothing was split.
    std::string Item(int index) const;
    int TextLength() const { return static_cast<int>(Text.size()); }

    std::string Text;
    std::vector<std::string> Parts;
    char Delimiter = 0;
};

} // namespace bo
