// The register data context: switches shared by the register's support routines.
#include "register/data/data_context.h"

#include "platform/fs/paths.h"

namespace reg {

RegisterDataContext::RegisterDataContext(platform::Clock& clock, platform::ui::UiService& ui,
                                         std::string working_directory)
    : clock_(clock), ui_(ui), working_directory_(std::move(working_directory)) {}

std::string RegisterDataContext::local_file(std::string_view name) const {
    return platform::fs::join(working_directory_, name);
}

int RegisterDataContext::set_date_order(int order) {
    const int previous = date_order_;
    date_order_ = order;
    return previous;
}

int RegisterDataContext::set_data_dir_mode(bool alternate, bool windows) {
    alternate_dirs_ = alternate;
    windows_dirs_ = windows;
    return 0;
}

} // namespace reg
