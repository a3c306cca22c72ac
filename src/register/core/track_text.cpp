#include "register/core/track_text.h"

#include <algorithm>
#include <cstring>

namespace reg {

void CleanTrackText(std::string& text) {
    if (const auto end = text.find('?'); end != std::string::npos) text.erase(end);
    std::erase(text, ';');
}

bool IsTrackText(std::string_view text) {
    return text.size() > 9 && text.find('=') != std::string_view::npos;
}

std::string SwapExpiry(std::string_view yymm) {
    if (yymm.size() < 4) return std::string(yymm);
    std::string out;
    out.append(yymm.substr(2, 2)).append(yymm.substr(0, 2));
    return out;
}

void ParseTrack(std::string_view track, std::string* account, std::string* expiry,
                std::string* service_code) {
    const auto eq = track.find('=');
    const std::string_view rest = eq == std::string_view::npos ? std::string_view{} : track.substr(eq + 1);
    if (account) *account = std::string(track.substr(0, eq));
    if (expiry) *expiry = SwapExpiry(rest.substr(0, 4));
    if (service_code) *service_code = std::string(rest.size() > 4 ? rest.substr(4, 3) : std::string_view{});
}

void CopyBounded(std::string_view text, std::span<char> buffer, std::size_t limit) {
    if (buffer.empty()) return;
    const std::size_t n = std::min({text.size(), buffer.size() - 1, limit});
    std::memcpy(buffer.data(), text.data(), n);
    buffer[n] = '\0';
}

void SplitTrack(std::string_view track, std::span<char> account, std::span<char> expiry,
                std::span<char> service_code) {
    std::string a, e, s;
    ParseTrack(track, &a, &e, &s);
    CopyBounded(a, account, kTrackFieldChars);
    CopyBounded(e, expiry, kTrackFieldChars);
    CopyBounded(s, service_code, kTrackFieldChars);
}

} // namespace reg
