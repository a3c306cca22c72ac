#include "platform/native/registered_messages.h"

namespace platform::native {

int registered_message(std::string_view name) {
    if (name.empty()) return 0;
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
        hash ^= byte;
        hash *= 16777619u;
    }
    return kFirstRegisteredMessage + static_cast<int>(hash % 0x4000u);
}

} // namespace platform::native
