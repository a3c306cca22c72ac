// The Tidemoor edition's marine category codes (see tidemoor.h).
#include "backoffice/language/tidemoor.h"

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"

namespace bo {

namespace {
constexpr const char* kCategorySection = "category";
}

void TTidemoor::LoadCategories(const std::string& ini_path) {
    bool exists = false;
    try {
        exists = platform::fs::file_exists(ini_path);
    } catch (const platform::Error&) {
        // A path that cannot be resolved is a file that is not there.
    }
    if (!exists) return;
    const platform::IniFile ini(ini_path);
    boat_ = ini.ReadString(kCategorySection, "Boat", "");
    motor_ = ini.ReadString(kCategorySection, "Motor", "");
    motor2_ = ini.ReadString(kCategorySection, "Motor2", "");
    trailer_ = ini.ReadString(kCategorySection, "Trailer", "");
}

bool TTidemoor::IsMarineCategory(std::string_view category) const {
    if (category.empty()) return false;
    return category == boat_ || category == motor_ || category == motor2_ || category == trailer_;
}

} // namespace bo
