// Canned text files (headers, addresses, closing texts): printed as they are, with the
// amount filling the "$" places, or added to the open sale as text lines.
#pragma once

#include <cstdio>
#include <string_view>

namespace reg {

class RegisterContext;

// The longest piece of a canned-text line read at once; a longer line is read in pieces.
inline constexpr int kTextFileReadChars = 130;

// The file is found with data_path. In each line every "$" takes, in turn, the next character
// of the amount as "$%.2f", and a blank once that text is used up (the count restarts on
// every line); a line beginning with byte 26 ends the file. Without into_sale each line is
// written to the stream (when there is one) with its own line end; with it the line, cut at
// its first CR or LF, goes to the open sale as a text line with no amount and an empty tag
// (PrintHost::BuildDetailLine). 0, or -1 when the file cannot be opened. When `lines` is
// given it receives the number of lines read and printed (0 for a missing file).
int print_text_file(RegisterContext& context, std::FILE* stream, double amount, bool into_sale,
                    std::string_view file_name, int* lines = nullptr);

} // namespace reg
