// The report query of a sales summary run (see report_query.h).
#include "salesdigest/report_query.h"

#include <cstdio>

#include "backoffice/reporting/analysis_common.h"
#include "platform/data/query.h"
#include "platform/time/clock.h"
#include "salesdigest/report_settings.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace salesdigest {

namespace {

using platform::data::ParamType;

// Cuts blanks only, not tabs. A text of nothing but blanks becomes empty, and BuildSQLScript then
// leaves that bound out of the query.
std::string rtrim(const std::string& text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// The codes 2, 3 and 4 share one parameter type. A code without a case gives Unknown, and
// bind_filter_value then sets its value as a string.
ParamType param_type(std::uint8_t code) {
    switch (code) {
    case 1:
        return ParamType::String;
    case 2:
    case 3:
    case 4:
        return ParamType::Integer;
    case 5:
        return ParamType::Boolean;
    case 6:
        return ParamType::Float;
    case 7:
        return ParamType::Currency;
    case 9:
        return ParamType::Date;
    case 11:
        return ParamType::DateTime;
    default:
        return ParamType::Unknown;
    }
}

// Only fields of the master list reach the SQL: a group without an alias (its field is not
// a master field) is left out.
bool names_a_master_field(const ReportSettings& settings, const FilterGroup& group) {
    // The index is checked against the list as well, since an alias alone does not prove that the
    // group still points at an entry.
    return !group.Alias.empty() && group.MasterIndex >= 0 &&
           group.MasterIndex < settings.MasterFieldsList.Count();
}

// "%s and %s."%s" <op> :<prefix>%s" of the group.
std::string filter_condition(const FilterGroup& group, const char* op, const char* prefix) {
    // With alias M, field POSNUM, ">=" and "LO" this gives ' and M."POSNUM" >= :LOPOSNUM'. The
    // binding loop of BuildSQLScript must build the same parameter name.
    return " and " + group.Alias + ".\"" + group.FieldName + "\" " + op + " :" + prefix + group.FieldName;
}

// Binds the value of one filter text by the group's kind; false after an invalid date.
bool bind_filter_value(const ReportSettings& settings, platform::data::Param& param, const FilterGroup& group,
                       const std::string& text, platform::TDateTime bad_date, const RunFeedback& feedback) {
    param.SetDataType(param_type(group.DataType));
    switch (group.DataType) {
    case 2:
    case 3:
    case 4: {
        long value = 0;
        // A text that cannot be read as a whole number is bound as 0, so the condition stays in
        // force with 0 as its limit.
        param.SetAsInteger(shared::ini_text_to_integer(text, value) ? value : 0);
        return true;
    }
    case 6:
    case 7:
        param.SetAsFloat(shared::StrToFloatDef(text, 0));
        return true;
    case 9: {
        platform::TDateTime date = 0;
        if (ReadFilterDate(settings, text, date)) {
            param.SetAsDate(date);
            return true;
        }
        // The SQL already names this parameter, so it gets a value even when the date cannot be
        // read. A blank date text takes the substitute without a message and counts as valid.
        param.SetAsDate(bad_date);
        if (IsBlankDateText(text)) return true;
        if (feedback.error) feedback.error("Invalid Date: " + text);
        return false;
    }
    default:
        param.SetAsString(text);
        return true;
    }
}

} // namespace

bool isAnyTenderTypeChecked(const ReportSettings& settings) {
    for (bool checked : settings.TenderTypes)
        if (checked) return true;
    return false;
}

std::string AddToWhereClause(const ReportSettings& settings, const std::string& condition) {
    if (settings.AllTenderTypes) return condition;
    // No row can meet this condition, so a run with every tender box unchecked has an empty result
    // instead of an unfiltered one.
    if (!isAnyTenderTypeChecked(settings)) return condition + " and (  true = false  )";
    std::string tenders;
    for (int n = 0; n < kTenderBoxes; ++n) {
        if (!settings.TenderTypes[n]) continue;
        char term[48];
        // The tag is padded to two digits to match the column names: tag 3 gives "M.payamoun03".
        // The terms are joined by "or", so a sale paid with one checked tender is enough.
        std::snprintf(term, sizeof term, " M.payamoun%02d <> 0.0 ", settings.TenderTags[n]);
        if (!tenders.empty()) tenders += " or ";
        tenders += term;
    }
    return condition + " and ( " + tenders + " )";
}

bool BuildSQLScript(ReportSettings& settings, platform::data::Query& Query1, const RunFeedback& feedback) {
    if (Query1.Active()) Query1.Close();
    if (settings.ComboBox3Index < 0 && !settings.ComboBox3.empty()) settings.ComboBox3Index = 0;
    platform::data::SqlLines& sql = Query1.SQL();
    sql.Clear();
    sql.Add("SELECT *");
    sql.Add("FROM " + QuotedWorkPath(settings, "tmpSinv.DBF") + " M ");
    if (settings.Environment().greywold_parks) {
        sql.Add("LEFT OUTER JOIN \"SHIFT.DBF\" SHIFT ON ");
        sql.Add("(M.JDATE = SHIFT.JDATE and M.CLERK_ = SHIFT.CLERK_) ");
    }

    // Each piece added below starts with " and ", so that pieces can be joined in whatever number.
    // The first "and" is cut off when the WHERE line is written.
    std::string condition;
    const bool any_filter = settings.FilterGroupListChecked();
    if (any_filter) {
        for (FilterGroup& group : settings.FilterGroupList) {
            if (!group.Checked || !names_a_master_field(settings, group)) continue;
            // Trimmed in the settings themselves, because the binding loop at the end tests the
            // same texts again. Both loops must accept the same groups and bounds, or a parameter
            // would be named without a value or bound without a place in the SQL.
            group.LoText = rtrim(group.LoText);
            group.HiText = rtrim(group.HiText);
            if (!group.LoText.empty()) condition += filter_condition(group, ">=", "LO");
            if (!group.HiText.empty()) condition += filter_condition(group, "<=", "HI");
        }
    }

    if (!settings.AllTransactionTypes) {
        std::string types;
        const auto add = [&](int type) { types += " or M.\"TYPE\" = " + std::to_string(type); };
        if (settings.TransTypes[0])
            for (int type : {0, 11, 18})
                add(type);
        if (settings.TransTypes[1]) add(1);
        if (settings.TransTypes[2]) add(26);
        if (settings.TransTypes[3]) add(27);
        // With no box checked no type condition is added, so all types pass. Once a box narrows
        // the types, 7 and 32 to 35 are let through beside it. substr(4) drops the leading " or ".
        if (!types.empty()) {
            types += " or M.\"TYPE\" in (7, 32, 33, 34, 35) ";
            condition += " and (" + types.substr(4) + ")";
        }
    }
    condition = AddToWhereClause(settings, condition);
    // Cutting four characters removes " and" but keeps the blank after it, which separates WHERE
    // from the first condition.
    if (!condition.empty()) sql.Add("WHERE" + condition.substr(4));

    std::string order;
    bool sorts_by_posnum = false;
    if (settings.ComboBox3Index >= 0 &&
        settings.ComboBox3Index < static_cast<int>(settings.ComboBox3.size())) {
        const bo::TCombobox3Info& info =
            *settings.ComboBox3[static_cast<std::size_t>(settings.ComboBox3Index)].Info;
        // Levels are sorted outermost first, so that rows of one group stand together for the
        // report's group bands.
        for (int level = 1; level <= info.FieldCount && level <= bo::TCombobox3Info::DetailCount; ++level) {
            const bo::TCombobox3DetailInfo& detail = info.DetailInfo(level);
            if (detail.MasterIndex < 0 || detail.MasterIndex >= settings.MasterFieldsList.Count()) continue;
            const bo::TMasterFieldInfo& master = *settings.MasterFieldsList.Objects(detail.MasterIndex);
            order += "," + master.Alias + ".\"" + master.FieldName + "\"";
            if (detail.FieldName == "POSNUM") sorts_by_posnum = true;
        }
    }
    // The receipt number orders the rows inside the last level. It is added once only, and it also
    // ensures that the ORDER BY list is never empty.
    if (!sorts_by_posnum) order += ",M.\"POSNUM\"";
    sql.Add("ORDER BY " + order.substr(1));

    bool ok = true;
    if (any_filter) {
        const platform::TDateTime today = platform::date_of(settings.Environment().clock->now());
        const platform::TDateTime first_day = platform::encode_date(1980, 1, 1);
        for (const FilterGroup& group : settings.FilterGroupList) {
            if (!group.Checked || !names_a_master_field(settings, group)) continue;
            // The call stands to the left of "&& ok" so that it still runs after an earlier
            // invalid date; the other way round, the remaining parameters would stay unbound.
            if (!group.LoText.empty())
                ok = bind_filter_value(settings, Query1.ParamByName("LO" + group.FieldName), group,
                                       group.LoText, first_day, feedback) &&
                     ok;
            if (!group.HiText.empty())
                ok = bind_filter_value(settings, Query1.ParamByName("HI" + group.FieldName), group,
                                       group.HiText, today, feedback) &&
                     ok;
        }
    }
    return ok;
}

} // namespace salesdigest
