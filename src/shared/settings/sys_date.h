// Dates typed or stored as text in the back office's set-up and filters, read in the set-up's
// short date format.
#pragma once

#include <string_view>

#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"

namespace shared {

// The date of `text` in ctx.ShortDateFormat (platform's short-date reader on the clock's
// year); else, for a text of more than 6 digits, year (4 digits), month (2) and day (the
// rest); else the date of `default_text` the same way; else day 0. Never raises.
platform::TDateTime SysStrToDateTime(const SetupContext& ctx, std::string_view text,
                                     std::string_view default_text,
                                     const platform::Clock& clock = platform::system_clock());

} // namespace shared
