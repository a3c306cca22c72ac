// A stand-in idle-hook library for the engine's tests: AttachReceiver, DetachReceiver and
// LastError as the engine binds them (LastError left out with IDLE_FAKE_NO_LAST_ERROR), plus
// entries the tests call to see what was attached and to report input on request.
#include <cstring>

extern "C" {

struct TwIdleReceiver {
    void* context;
    void (*notify)(void* context, unsigned message);
};

namespace {
TwIdleReceiver* receivers[3] = {nullptr, nullptr, nullptr};
int attach_calls[3] = {0, 0, 0};
int detach_calls[3] = {0, 0, 0};
int reserved_seen = -1;
bool fail_attach = false;
} // namespace

__attribute__((visibility("default"))) int AttachReceiver(int kind, TwIdleReceiver* receiver, int reserved) {
    if (kind < 1 || kind > 2) return 0;
    ++attach_calls[kind];
    reserved_seen = reserved;
    if (fail_attach) return 0;
    receivers[kind] = receiver;
    return 1;
}

__attribute__((visibility("default"))) int DetachReceiver(int kind, TwIdleReceiver* receiver) {
    if (kind < 1 || kind > 2) return 0;
    ++detach_calls[kind];
    if (receivers[kind] == receiver) receivers[kind] = nullptr;
    return 1;
}

#ifndef IDLE_FAKE_NO_LAST_ERROR
__attribute__((visibility("default"))) int LastError() {
    return fail_attach ? 5 : 0;
}
#endif

// Test entries.
__attribute__((visibility("default"))) void FakeIdleReset(int failing) {
    std::memset(receivers, 0, sizeof receivers);
    std::memset(attach_calls, 0, sizeof attach_calls);
    std::memset(detach_calls, 0, sizeof detach_calls);
    reserved_seen = -1;
    fail_attach = failing != 0;
}
__attribute__((visibility("default"))) int FakeIdleAttachCalls(int kind) {
    return kind >= 1 && kind <= 2 ? attach_calls[kind] : 0;
}
__attribute__((visibility("default"))) int FakeIdleDetachCalls(int kind) {
    return kind >= 1 && kind <= 2 ? detach_calls[kind] : 0;
}
__attribute__((visibility("default"))) int FakeIdleReservedSeen() {
    return reserved_seen;
}
// Reports the message to the receiver attached for the kind; 0 when none is attached.
__attribute__((visibility("default"))) int FakeIdleReport(int kind, unsigned message) {
    if (kind < 1 || kind > 2 || receivers[kind] == nullptr) return 0;
    receivers[kind]->notify(receivers[kind]->context, message);
    return 1;
}

} // extern "C"
