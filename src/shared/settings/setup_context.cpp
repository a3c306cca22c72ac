// The set-up context's defaults, its shared system record and the short-date rule.
#include "shared/settings/setup_context.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "shared/settings/sys_text.h"
#include "shared/settings/systag.h"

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

struct SetupContext::SharedSysTag {
    std::unique_ptr<TSysTag> record;
};

std::shared_ptr<SetupContext::SharedSysTag> SetupContext::new_shared_systag() {
    return std::make_shared<SharedSysTag>();
}

TSysTag& SetupContext::get_systag() {
    if (!systag_) systag_ = new_shared_systag(); // a moved-from context
    if (!systag_->record) systag_->record = std::make_unique<TSysTag>(current_dir(), SysTagFileName);
    return *systag_->record;
}

std::string sysmake_data_filename(SetupContext& ctx, std::string_view name) {
    return sysmake_data_filename(ctx.get_systag(), name);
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
