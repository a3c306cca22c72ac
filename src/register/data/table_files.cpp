// Removal of a table's files before a rebuild.
#include "register/data/table_files.h"

#include "platform/fs/files.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"

namespace reg {

namespace fs = platform::fs;

int file_exists(std::string_view path) {
    return fs::file_exists(path) || fs::directory_exists(path) ? 1 : 0;
}

namespace {
// True when the path is gone afterwards (or was never there).
bool remove_if_present(const std::string& path) {
    if (!file_exists(path)) return true;
    return fs::remove_file(path) && !file_exists(path);
}
} // namespace

int delete_table_files(RegisterSettings& settings, std::string_view name, std::string_view title) {
    return delete_table_files_at(settings, settings.data_path(name), title);
}

int delete_table_files_at(RegisterSettings& settings, const std::string& base, std::string_view title) {
    const RegisterDataContext& context = settings.context();
    const std::size_t slash = base.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    std::string text;
    while (!remove_if_present(base + ".dbf")) {
        const std::string title_text(title);
        format_string(text, "This facility requires exclusive access to the %s file.", title_text.c_str());
        if (error_box(context, text) == 0) return 1;
    }
    const std::string name_text(name);
    for (const char* ext : {".CDX", ".MDX"}) {
        if (remove_if_present(base + ext)) continue;
        format_string(text, "Can't delete %s%s", name_text.c_str(), ext);
        if (error_box(context, text) == 0) return 1;
    }
    remove_if_present(base + ".upd");
    return 0;
}

} // namespace reg
