#include "scheduler/nt/sid_layout.h"

#include <cstdlib>
#include <cstring>

namespace scheduler {

namespace {
thread_local DWORD thread_last_error = 0;
}

DWORD last_error() {
    return thread_last_error;
}

void set_last_error(DWORD code) {
    thread_last_error = code;
}

} // namespace scheduler

namespace scheduler::sid_layout {

namespace {
constexpr DWORD kErrorInvalidParameter = 87;
constexpr BYTE kMaxBuilt = 8;

BYTE* bytes(PSID sid) {
    return static_cast<BYTE*>(sid);
}
} // namespace

BOOL AllocateAndInitializeSid(const SidIdentifierAuthority* authority, BYTE count, DWORD s0, DWORD s1,
                              DWORD s2, DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid) {
    if (!sid) {
        set_last_error(kErrorInvalidParameter);
        return 0;
    }
    *sid = nullptr;
    if (!authority || count > kMaxBuilt) {
        set_last_error(kErrorInvalidParameter);
        return 0;
    }
    const DWORD length = kHeaderBytes + 4u * count;
    // malloc's block is aligned for any number, so the sub-authorities can be read in place.
    auto* block = static_cast<BYTE*>(std::calloc(1, length));
    if (!block) {
        set_last_error(8); // not enough memory
        return 0;
    }
    block[0] = kRevision;
    block[1] = count;
    std::memcpy(block + 2, authority->Value, 6);
    const DWORD subs[kMaxBuilt] = {s0, s1, s2, s3, s4, s5, s6, s7};
    for (BYTE i = 0; i < count; ++i) std::memcpy(block + kHeaderBytes + 4u * i, &subs[i], 4);
    *sid = block;
    return 1;
}

PSID FreeSid(PSID sid) {
    std::free(sid);
    return nullptr;
}

BOOL IsValidSid(PSID sid) {
    if (!sid) return 0;
    return bytes(sid)[0] == kRevision && bytes(sid)[1] <= kMaxSubAuthorities ? 1 : 0;
}

SidIdentifierAuthority* GetSidIdentifierAuthority(PSID sid) {
    return reinterpret_cast<SidIdentifierAuthority*>(bytes(sid) + 2);
}

BYTE* GetSidSubAuthorityCount(PSID sid) {
    return bytes(sid) + 1;
}

DWORD* GetSidSubAuthority(PSID sid, DWORD index) {
    return reinterpret_cast<DWORD*>(bytes(sid) + kHeaderBytes + 4u * index);
}

DWORD GetLengthSid(PSID sid) {
    if (!IsValidSid(sid)) return 0;
    return kHeaderBytes + 4u * bytes(sid)[1];
}

BOOL EqualSid(PSID a, PSID b) {
    if (!IsValidSid(a) || !IsValidSid(b)) return 0;
    const DWORD length = GetLengthSid(a);
    return length == GetLengthSid(b) && std::memcmp(a, b, length) == 0 ? 1 : 0;
}

} // namespace scheduler::sid_layout
