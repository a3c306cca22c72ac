// Whether a sale holds items for the remote (kitchen) copy: the receipt print prints the copy
// of a finished sale on a buffered remote printer only when one of its lines is such an item.
#pragma once

#include <string_view>

namespace reg {

class RegisterContext;

// The tags of lines that are not items even when they carry a code: exactly "X", "C" or "T".
bool IsNonItemTag(std::string_view tag);

// Some line of the open sale is an item for the remote copy: not a text line (kind 5), its
// code not blank, its tag not a non-item tag, its item in the item table (plu.dbf) and not
// marked noremote. False without a sale and on any error (a table without noremote, for one).
bool SaleHasRemoteItems(RegisterContext& context);

} // namespace reg
