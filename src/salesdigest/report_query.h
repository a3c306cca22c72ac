// The report query of a sales summary run: one select over the work table TmpSINV.DBF (joined
// with the shift table in the greywold parks edition), narrowed by the checked filters, the
// transaction types and the tenders, and sorted by the chosen report order's levels and the
// receipt number. Every value the user typed is bound as a parameter ("LO"/"HI" + field name);
// field names come only from the master field list.
#pragma once
#include <string>

#include "salesdigest/sales_file.h"

namespace platform::data {
class Query;
}

namespace salesdigest {

class ReportSettings;

// Whether any tender box is checked.
bool isAnyTenderTypeChecked(const ReportSettings& settings);

// The condition text followed by the tender condition (none when All Tender Types is checked;
// " and (  true = false  )" when no tender box is).
std::string AddToWhereClause(const ReportSettings& settings, const std::string& condition);

// Replaces the query's SQL and binds its parameters. The checked filters' low and high texts
// lose their trailing blanks in the settings (the window shows them so). False when a date
// filter held an invalid date (the message is shown and a substitute is bound: 1 January 1980
// for a low date, today for a high one); the run goes on regardless. WorkDirectoryError when
// the work directory cannot be named in the SQL.
bool BuildSQLScript(ReportSettings& settings, platform::data::Query& Query1, const RunFeedback& feedback);

} // namespace salesdigest
