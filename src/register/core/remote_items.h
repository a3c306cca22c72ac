// Whether a sale holds items for the remote (kitchen) copy: the receipt print prints the copy
// of a finished sale on a buffered remote printer only when one of its lines is such an item.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace reg {

class RegisterContext;

// The tags of lines that are not items even when they carry a code: exactly "X", "C" or "T".
bool IsNonItemTag(std::string_view tag);

// The item of a code: none when it is not on file, else whether it is marked noremote.
using NoRemoteLookup = std::function<std::optional<bool>(std::string_view code)>;

// Some line of the open sale is an item for the remote copy: not a text line (kind 5), its
// code not blank, its tag not a non-item tag, its item on file and not marked noremote. False
// without a sale and on any error (a table without noremote, for one). The items are looked
// up through `lookup`; the receipt print looks them up in the register's own item file, which
// its record layer may hold open alone.
bool SaleHasRemoteItems(RegisterContext& context, const NoRemoteLookup& lookup);
// The same with the items of plu.dbf (a product table made for the check and freed after).
bool SaleHasRemoteItems(RegisterContext& context);

} // namespace reg
