// The register's launch parameters and its reads and writes of LRUN.SYS (layout in the header).
#include "register/data/launch_params.h"

#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/paths.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/lruntag.h"

namespace reg {

using shared::LRUNTagField;

namespace {

constexpr const char* kRecordFile = "LRUN.SYS";

// Cuts a UTF-8 text to at most max bytes without splitting a character.
std::string cut(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::string(text);
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return std::string(text.substr(0, n));
}

const platform::BinaryField& field(LRUNTagField id) {
    return shared::lruntag_field(id);
}

// The two 40-byte halves of data[1] that hold LUSER and LMENUCLASS.
platform::BinaryField luser_field() {
    const platform::BinaryField& data = field(LRUNTagField::data);
    return {"LUSER", data.offset + data.width, data.width / 2, platform::FieldKind::Text, 1};
}
platform::BinaryField menu_class_field() {
    const platform::BinaryField& data = field(LRUNTagField::data);
    return {"LMENUCLASS", data.offset + data.width + data.width / 2, data.width / 2,
            platform::FieldKind::Text, 1};
}

// A fresh record: zeros, end mark 26, "LRUN" and "LUSER" as the two names.
std::vector<std::uint8_t> blank_record() {
    std::vector<std::uint8_t> image(shared::kLRUNTagSize, 0);
    platform::write_int(image, field(LRUNTagField::eofmarker), 26);
    platform::write_text(image, field(LRUNTagField::name), "LRUN", 0);
    platform::write_text(image, field(LRUNTagField::name), "LUSER", 1);
    return image;
}

} // namespace

LaunchParams::LaunchParams(RegisterSettings& settings, LaunchRecordUse use) : settings_(settings), use_(use) {}

std::string LaunchParams::record_path() const {
    return settings_.context().local_file(kRecordFile);
}

std::string LaunchParams::key_directory() const {
    const std::string& configured = settings_.context().launch_key_directory();
    return configured.empty() ? settings_.program_directory() : configured;
}

int LaunchParams::lrun_load(std::uint64_t window_handle) {
    if (loaded_) return 0;
    const std::string path = record_path();
    std::vector<std::uint8_t> image(shared::kLRUNTagSize, 0);
    if (load_tag_file(path, image) == 0) {
        last_check_ = shared::check_launch_record(image, path, key_directory(), settings_.context().clock());
        if (platform::read_text(image, field(LRUNTagField::name), 0) == "LRUN")
            lrun_param_set("LRUN", platform::read_text(image, field(LRUNTagField::data), 0));
        if (platform::read_text(image, field(LRUNTagField::name), 1) == "LUSER" &&
            last_check_ == shared::LaunchCheck::Accepted) {
            lrun_param_set("LUSER", platform::read_text(image, luser_field()));
            lrun_param_set("LMENUCLASS", platform::read_text(image, menu_class_field()));
            lrun_param_set("LMENU", platform::read_text(image, field(LRUNTagField::data3)));
        }
        if (use_ == LaunchRecordUse::ReadOnly) {
            loaded_ = true;
            return 0;
        }
        std::vector<std::uint8_t> fresh = blank_record();
        platform::write_int(fresh, field(LRUNTagField::WINHandle),
                            static_cast<std::int64_t>(window_handle & 0xFFFF));
        if (save_tag_file(path, fresh) == 0)
            shared::sign_launch_record(fresh, path, key_directory(), settings_.context().clock());
    }
    loaded_ = true;
    return 0;
}

int LaunchParams::lrun_save(const std::optional<WindowPlacement>& placement) {
    if (!loaded_) return 0;
    if (use_ == LaunchRecordUse::ReadOnly) {
        loaded_ = false;
        return 0;
    }
    std::vector<std::uint8_t> image = blank_record();
    std::string value;
    auto param = [&](std::string_view name) {
        value.clear();
        lrun_param_get(name, value);
        return value;
    };
    platform::write_text(image, field(LRUNTagField::data), param("LRUN"), 0);
    platform::write_text(image, luser_field(), param("LUSER"));
    platform::write_text(image, menu_class_field(), param("LMENUCLASS"));
    platform::write_text(image, field(LRUNTagField::data3), param("LMENU"));
    if (placement) {
        platform::write_int(image, field(LRUNTagField::Height), placement->height);
        platform::write_int(image, field(LRUNTagField::Left), placement->left);
        platform::write_int(image, field(LRUNTagField::Top), placement->top);
        platform::write_int(image, field(LRUNTagField::Width), placement->width);
    }
    const std::string path = record_path();
    if (save_tag_file(path, image) == 0)
        shared::sign_launch_record(image, path, key_directory(), settings_.context().clock());
    else
        shared::remove_launch_signature(path);
    loaded_ = false;
    return 0;
}

int LaunchParams::lrun_param_set(std::string_view name, std::string_view value) {
    const std::string key = cut(name, kLaunchParamNameMax);
    const std::string text = cut(value, kLaunchParamValueMax);
    for (Entry& e : entries_) {
        if (!e.name.empty() && e.name == key) {
            if (text.empty()) {
                e.name.clear();
                e.value.clear();
            } else {
                e.value = text;
            }
            return -1;
        }
    }
    if (text.empty()) return -1;
    for (Entry& e : entries_) {
        if (e.name.empty()) {
            e.name = key;
            e.value = text;
            return -1;
        }
    }
    return 0;
}

int LaunchParams::lrun_param_get(std::string_view name, std::string& out) const {
    const std::string key = cut(name, kLaunchParamNameMax);
    for (const Entry& e : entries_) {
        if (!e.name.empty() && e.name == key) {
            out = e.value;
            return -1;
        }
    }
    return 0;
}

void LaunchParams::lrun_param_clear() {
    for (Entry& e : entries_) {
        e.name.clear();
        e.value.clear();
    }
}

std::string LaunchParams::launch_user() const {
    std::string user;
    lrun_param_get("LUSER", user);
    return user;
}

} // namespace reg
