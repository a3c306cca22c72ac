// Loading the idle-hook library and attaching its receiver.
#include "scheduler/idle_hook.h"

#include <utility>

namespace scheduler {

namespace native = platform::native;

IdleHookLibrary::IdleHookLibrary(native::NativeLibrary library, Report report)
    : library_(std::move(library)), report_(std::move(report)) {
    receiver_.context = this;
    receiver_.notify = &IdleHookLibrary::notify;
}

IdleHookLibrary::LoadResult IdleHookLibrary::Load(const std::string& drivers_folder, Report report,
                                                  std::unique_ptr<IdleHookLibrary>& loaded) {
    loaded.reset();
    std::unique_ptr<IdleHookLibrary> hook;
    try {
        native::NativeLibrary library =
            drivers_folder.empty() ? native::NativeLibrary::load(kIdleHookLibraryName)
                                   : native::NativeLibrary::load(kIdleHookLibraryName, drivers_folder);
        hook.reset(new IdleHookLibrary(std::move(library), std::move(report)));
    } catch (const native::NativeLibraryError&) {
        return LoadResult::NotFound;
    }
    try {
        hook->attach_ = hook->library_.function<AttachFn>("AttachReceiver");
        hook->detach_ = hook->library_.function<DetachFn>("DetachReceiver");
        hook->last_error_ = hook->library_.function<LastErrorFn>("LastError");
    } catch (const native::NativeLibraryError&) {
        return LoadResult::NoReceiver; // `hook` goes and releases the library
    }
    loaded = std::move(hook);
    return LoadResult::Loaded;
}

IdleHookLibrary::~IdleHookLibrary() {
    for (int kind = kMouseHookKind; kind >= kKeyboardHookKind; --kind)
        Detach(kind);
}

bool IdleHookLibrary::Attach(int kind) {
    if (kind < kKeyboardHookKind || kind > kMouseHookKind) return false;
    if (attached_[kind]) return true;
    attached_[kind] = attach_(kind, &receiver_, 0) != 0;
    return attached_[kind];
}

void IdleHookLibrary::Detach(int kind) {
    if (kind < kKeyboardHookKind || kind > kMouseHookKind || !attached_[kind]) return;
    detach_(kind, &receiver_);
    attached_[kind] = false;
}

int IdleHookLibrary::LastError() const {
    return last_error_();
}

void IdleHookLibrary::notify(void* context, unsigned message) {
    auto* self = static_cast<IdleHookLibrary*>(context);
    if (self != nullptr && self->report_) self->report_(static_cast<int>(message));
}

} // namespace scheduler
