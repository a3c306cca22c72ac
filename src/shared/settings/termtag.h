// The terminal settings record: device ports and serial settings, printing, sign-in and
// screen options and feature switches of one register terminal.
#pragma once

#include <string>
#include <string_view>

#include "shared/settings/settings_record.h"
#include "shared/settings/termtag_layout.h"

namespace shared {

class TTermTag : public TTess_Conf_readwrite {
public:
    // Loads BaseDir\Name ("TermTag.Dat" or "Terminal.sys"); a missing or short file is
    // padded with zero bytes to 1406 bytes and is not Valid; a longer one is kept whole.
    TTermTag(std::string_view BaseDir, std::string_view Name);

    std::uint8_t* BuffPtr() { return GetBuf(); }

    // One 8-bit character; empty when the byte is 0. The writer stores the first
    // character (0 for an empty text).
    std::string readmsr_User_Sentinel() const;
    void writemsr_User_Sentinel(std::string_view value);

    // Generated: one read/write pair per field of the table (accessor forms in
    // record_fields.h; indexed forms take a 0-based index first).
    SHARED_TERMTAG_FIELDS(SHARED_DECLARE, SHARED_DECLARE_N)
};

} // namespace shared
