// The item list as text: its lines joined for the clipboard, and a text made fit for one of
// its columns.
#pragma once

#include <string>
#include <vector>

namespace receivedesk {

// The lines with CR LF between them (none after the last).
std::string JoinItemList(const std::vector<std::string>& lines);
// Tabs and line breaks become blanks: they would start another column or line.
std::string ColumnSafe(std::string text);

} // namespace receivedesk
