// SysStrToDateTime: the short-date reader, then the compact year-month-day form.
#include "shared/settings/sys_date.h"

#include <string>

#include "platform/time/short_date.h"

namespace shared {

namespace {

bool all_digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool read_date(const SetupContext& ctx, std::string_view text, const platform::Clock& clock,
               platform::TDateTime& out) {
    if (platform::read_short_date(text, ctx.ShortDateFormat, clock, out)) return true;
    if (text.size() > 6 && text.size() <= 12 && all_digits(text)) {
        const int year = std::stoi(std::string(text.substr(0, 4)));
        const int month = std::stoi(std::string(text.substr(4, 2)));
        const int day = std::stoi(std::string(text.substr(6)));
        return platform::try_encode_date(year, month, day, out);
    }
    return false;
}

} // namespace

platform::TDateTime SysStrToDateTime(const SetupContext& ctx, std::string_view text,
                                     std::string_view default_text, const platform::Clock& clock) {
    platform::TDateTime out = 0;
    if (read_date(ctx, text, clock, out)) return out;
    if (read_date(ctx, default_text, clock, out)) return out;
    return 0;
}

} // namespace shared
