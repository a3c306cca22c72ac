// The system settings record SysTag.Dat: where the programs and the store's data live,
// network drives, table type and alias, and the company's name and address.
#pragma once

#include <string>
#include <string_view>

#include "shared/settings/settings_record.h"
#include "shared/settings/systag_layout.h"

namespace shared {

class TSysTag : public TTess_Conf_readwrite {
public:
    // Loads BaseDir\Name; a missing or short file is padded with zero bytes to 1024 bytes
    // and is not Valid; a longer one is kept whole.
    TSysTag(std::string_view BaseDir, std::string_view Name);

    std::uint8_t* BuffPtr() { return GetBuf(); }

    SHARED_SYSTAG_FIELDS(SHARED_DECLARE, SHARED_DECLARE_N)
};

// dir with a trailing backslash (AddBackSlash) followed by fname.
std::string sysmake_pathname(std::string_view dir, std::string_view fname);
// sysmake_pathname over the record's data_directory.
std::string sysmake_data_filename(const TSysTag& systag, std::string_view name);

} // namespace shared
