// The period arithmetic of the item sales history and the display texts of the item's
// history grids: pure functions over dates (day numbers, TDateTime).
#pragma once

#include <string>
#include <vector>

#include "platform/time/datetime.h"
#include "shared/tables/history_fields.h" // FirstDayOfYear, SameWeekLastYearOf

namespace bo {

// The store the sales history shows: the own store when the store list is hidden; otherwise
// the first tab-separated part of the selected store line as a number, -1 (all stores) when
// no line is selected or the part is no number (the "All Stores" line). `selected_line` is
// the index into `lines` (out of range: no line).
int HistoryStoreChoice(bool list_shown, int own_store, const std::vector<std::string>& lines,
                       int selected_line);

// Transaction types of TRANHIST.DBF: 0 "P/O RECEIPT", 1 "RECEIPT", 2 "TRANSFER", 3 "SALE",
// 4 "PHYSICAL ADJ.", 15 "STOCK ADJ.", any other the number.
std::string TransactionTypeText(long long type);
// Sources of pricechg.dbf: 1 "PLU", 2 "P.0.", 3 "Catalogue", 101 "PLU Create"; others empty.
std::string PriceChangeSourceText(long long source);
// A stored "hh:mm:ss" without its seconds; empty gives "00:00"; other texts as stored.
std::string TransactionTimeText(const std::string& stored);

} // namespace bo
