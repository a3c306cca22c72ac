// The canned-text printer.
#include "register/print/text_file_print.h"

#include <cstring>
#include <string>

#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/print/print_host.h"

namespace reg {

// Reads a canned text in pieces, lays the formatted amount over its "$" places and sends each
// piece either to the stream or, through the print host, to the open sale; the line count is kept
// on the side and follows line ends, not reads.
int print_text_file(RegisterContext& context, std::FILE* stream, double amount, bool into_sale,
                    std::string_view file_name, int* lines) {
    if (lines != nullptr) *lines = 0;
    std::FILE* file = platform::fs::open_stream(context.settings().data_path(file_name), "rb");
    if (file == nullptr) return -1;
    std::string money;
    format_string(money, "$%.2f", amount);
    char buffer[kTextFileReadChars + 1];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line[0] == 26) break;
        // A line longer than one read counts once, at its line end.
        if (lines != nullptr && !line.empty() && (line.back() == '\n' || std::feof(file))) ++*lines;
        std::size_t used = 0;
        // The amount 12.5 gives "$12.50", so a field of eight "$" becomes "$12.50" and two blanks,
        // while a lone "$" stays "$". The text keeps its length, so columns after the field do not
        // move.
        for (char& c : line) {
            if (c != '$') continue;
            c = used < money.size() ? money[used] : ' ';
            ++used;
        }
        if (!into_sale) {
            if (stream != nullptr) std::fwrite(line.data(), 1, line.size(), stream);
            continue;
        }
        if (const std::size_t end = line.find_first_of("\r\n"); end != std::string::npos) line.resize(end);
        print_host(context).BuildDetailLine(line, 0.0, "");
    }
    std::fclose(file);
    return 0;
}

} // namespace reg
