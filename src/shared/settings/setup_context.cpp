// The set-up context's defaults and the short-date rule.
#include "shared/settings/setup_context.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "shared/settings/sys_text.h"

namespace shared {

std::string SetupContext::current_dir() const {
    return current_directory.empty() ? SysGetCurrDir() : current_directory;
}

std::string SetupContext::program_path() const {
    if (!program_file.empty()) return program_file;
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string widen_short_date_format(std::string_view format) {
    int years = 0;
    for (char c : format)
        if (c == 'y' || c == 'Y') ++years;
    std::string out(format);
    if (!format.empty() && (format.back() == 'y' || format.back() == 'Y') && years == 2) out += "yy";
    return out;
}

} // namespace shared
