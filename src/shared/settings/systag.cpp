// The system settings record: its field table and generated accessors.
#include "shared/settings/systag.h"

#include "platform/fs/paths.h"

namespace shared {

const platform::BinaryLayout& systag_layout() {
    static const platform::BinaryLayout layout(
        "SYSTAGtype", kSysTagSize, {SHARED_SYSTAG_FIELDS(SHARED_FIELD_ENTRY, SHARED_FIELD_ENTRY_N)});
    return layout;
}

const platform::BinaryField& systag_field(SysTagField id) {
    return systag_layout().fields()[static_cast<std::size_t>(id)];
}

TSysTag::TSysTag(std::string_view BaseDir, std::string_view Name) : TTess_Conf_readwrite(BaseDir, Name) {
    init_record(kSysTagSize);
}

#define FIELD(name) systag_field(SysTagField::name)
#define X(...) SHARED_DEFINE(TSysTag, __VA_ARGS__)
#define XN(...) SHARED_DEFINE_N(TSysTag, __VA_ARGS__)
SHARED_SYSTAG_FIELDS(X, XN)
#undef X
#undef XN
#undef FIELD

std::string sysmake_pathname(std::string_view dir, std::string_view fname) {
    return platform::fs::AddBackSlash(dir) + std::string(fname);
}

std::string sysmake_data_filename(const TSysTag& systag, std::string_view name) {
    return sysmake_pathname(systag.readdata_directory(), name);
}

} // namespace shared
