#include "register/core/text_routines_core.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "register/core/register_context.h"
#include "register/core/track_text.h"
#include "register/data/dates.h"
#include "register/data/settings_files.h"
#include "shared/settings/termtag_layout.h"

namespace reg {
namespace {

std::string MaskAllButLastFour(std::string_view card) {
    std::string out(card);
    if (out.size() > 4) std::fill(out.begin(), out.end() - 4, '*');
    return out;
}

// Removes characters up to and including blank from both ends, as the register's trim does.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Digits from at, at most count of them, stopping at the first non-digit or the text's end.
int ReadNumber(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < text.size() && i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

const std::int32_t kLastDayNumber = packed_to_daynum(pack_date(79, 12, 31));

} // namespace

std::string MaskCreditCardText(std::string_view card) { return MaskAllButLastFour(card); }
void MaskCreditCardInto(std::string_view card, std::span<char> buffer) {
    CopyBounded(MaskAllButLastFour(card), buffer);
}
std::string MaskCardText(std::string_view card) { return MaskAllButLastFour(card); }
void MaskCardInto(std::string_view card, std::span<char> buffer) {
    CopyBounded(MaskAllButLastFour(card), buffer);
}

void ParseTrackAccountExpiry(std::string_view track, std::span<char> account, std::span<char> expiry) {
    std::string a, e;
    ParseTrack(track, &a, &e, nullptr);
    CopyBounded(a, account);
    CopyBounded(e, expiry);
}

std::string Track2Segment(std::string_view text) {
    const auto start = text.find(';');
    if (start == std::string_view::npos) return {};
    const auto end = text.find('?', start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start + 1));
}

std::string StripTrackSentinels(std::string_view text) {
    std::string out(text);
    std::erase_if(out, [](char c) { return c == ';' || c == '?'; });
    return out;
}

void SplitTrackAtSeparator(std::string_view text, std::string& before, std::string& after) {
    const std::string stripped = StripTrackSentinels(text);
    const auto eq = stripped.find('=');
    before = stripped.substr(0, eq);
    after = eq == std::string::npos ? std::string{} : stripped.substr(eq + 1);
}

std::string AccountFromTrack2(std::string_view track) {
    std::string out(track);
    if (const auto at = out.find(';'); at != std::string::npos) out.erase(at, 1);
    if (const auto at = out.find('?'); at != std::string::npos) out.erase(at, 1);
    if (const auto at = out.find('='); at != std::string::npos) out.erase(at);
    return out;
}

std::string PanelOfKeyEntry(std::string_view entry) {
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos) return {};
    return std::string(Trimmed(entry.substr(0, colon)));
}

std::string ShortcutOfKeyEntry(std::string_view entry) {
    const std::string lower = Lower(entry);
    const auto at = lower.find("sckey");
    if (at == std::string::npos) return {};
    return std::string(Trimmed(std::string_view(lower).substr(at + 5)));
}

std::string RemoveBracketed(std::string_view start, std::string_view end, std::string_view text) {
    const auto p = text.find(start);
    if (start.empty() || end.empty() || p == std::string_view::npos) return std::string(text);
    const auto q = text.find(end, p + 1);
    if (q == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, p));
    out.append(text.substr(q + end.size()));
    return out;
}

std::string ReplaceBracketed(std::string_view start, std::string_view end,
                             std::string_view replacement, std::string_view text) {
    const auto p = text.find(start);
    if (start.empty() || end.empty() || p == std::string_view::npos) return std::string(text);
    const auto q = text.find(end, p + start.size());
    if (q == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, p));
    out.append(replacement).append(text.substr(q + end.size()));
    return out;
}

bool ContainsText(std::string_view text, std::string_view part) {
    if (part.empty()) return false;
    return Lower(text).find(Lower(part)) != std::string::npos;
}

double SafeStrToFloat(std::string_view text) {
    std::string_view t = Trimmed(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '-' ||
                       t.front() == '.'))
        return 0.0;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value,
                                           std::chars_format::general);
    if (ec != std::errc{} || ptr != t.data() + t.size()) return 0.0;
    return value;
}

double IntToDouble(std::int64_t value) { return static_cast<double>(value); }

std::string TimeHhmmText(std::span<const std::uint8_t, 4> time) {
    char out[16];
    std::snprintf(out, sizeof out, "%02u%02u", static_cast<unsigned>(time[1]),
                  static_cast<unsigned>(time[0]));
    return out;
}

QDateTime PackedDateToDateTime(std::int32_t day_number) {
    if (day_number < 1 || day_number > kLastDayNumber)
        throw std::out_of_range("day number " + std::to_string(day_number) +
                                " is outside 1 January 1980 to 31 December 2079");
    const PackedDate packed = daynum_to_packed(day_number);
    const QDate date(packed_year4(packed), packed_month(packed), packed_day(packed));
    return QDateTime(date, QTime(0, 0));
}

std::string DateTimeToYyyymmdd(const QDateTime& value) {
    if (!value.isValid()) return {};
    const QDate d = value.date();
    char out[32];
    std::snprintf(out, sizeof out, "%04d%02d%02d", d.year(), d.month(), d.day());
    return out;
}

std::string SlashDateText(std::string_view text) {
    if (text.size() < 8 || text.find('/') != std::string_view::npos) return {};
    std::string out(text.substr(0, 4));
    out.append("/").append(text.substr(4, 2)).append("/").append(text.substr(6));
    return out;
}

int YyyymmddToDayNumber(std::string_view text, std::int32_t& day_number) {
    const int year = ReadNumber(text, 0, 4);
    const int month = ReadNumber(text, 4, 2);
    const int day = ReadNumber(text, 6, 2);
    day_number = packed_to_daynum(pack_date(year % 100, month, day));
    return 0;
}

int YyyymmddTextToDayNumber(const char* chars, std::int32_t& day_number) {
    return YyyymmddToDayNumber(chars ? std::string_view(chars) : std::string_view{}, day_number);
}

std::string CleanScannedInput(std::string_view code, int sc_type, int bc_strip_lead) {
    switch (sc_type) {
    case 5: return StripS08Prefix(code, bc_strip_lead);
    case 7:
    case 8: return HasMarker08(code) ? TextAfterMarker08(code) : std::string{};
    default: return std::string(code);
    }
}

std::string CleanScannedInput(const RegisterContext& context, std::string_view code) {
    RegisterSettings& settings = context.settings();
    const auto value = [&](shared::TermTagField field) {
        return static_cast<int>(settings.number(settings.terminal_block(), shared::termtag_field(field)));
    };
    return CleanScannedInput(code, value(shared::TermTagField::sc_type),
                             value(shared::TermTagField::bc_strip_lead));
}

std::string StripS08Prefix(std::string_view code, int bc_strip_lead) {
    std::string out(code);
    if (bc_strip_lead > 0) return out;
    if (const auto at = out.find("S08"); at != std::string::npos) out.erase(at, 3);
    std::erase_if(out, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 32 || u > 126;
    });
    return out;
}

bool HasMarker08(std::string_view text) {
    return text.size() > 3 && text.find("08") != std::string_view::npos;
}

std::string TextAfterMarker08(std::string_view text) {
    const auto at = text.find("08");
    return std::string(at == std::string_view::npos ? text : text.substr(at + 2));
}

std::string TextBeforeColon(std::string_view text) {
    return std::string(text.substr(0, text.find(':')));
}

std::string TrimTrailingComma(std::string_view text) {
    std::string out(Trimmed(text));
    if (!out.empty() && out.find(',') == out.size() - 1) out.pop_back();
    return out;
}

std::string ByteText(std::uint8_t value) { return std::to_string(value); }

} // namespace reg
