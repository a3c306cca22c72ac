// The binding of the idle-hook library "TWPROC.DLL", which reports keyboard and mouse input
// to a receiver so the idle detector can tell activity from a still cursor. Loaded by that
// name through platform/native from the drivers folder (libtwproc.so or TWPROC.so there).
//
// C entry points the library exports (all three are required):
//   int  AttachReceiver(int kind, TwIdleReceiver* receiver, int reserved)
//        starts reporting input of hook kind 1 (keyboard) or 2 (mouse) to the receiver;
//        reserved is 0; the answer is non-zero on success. The library keeps the pointer
//        until DetachReceiver of the same kind.
//   int  DetachReceiver(int kind, TwIdleReceiver* receiver)
//        stops reporting that kind to the receiver.
//   int  LastError(void)
//        the library's code for its last failure.
// The receiver record, laid out as a C struct:
//   void* context                                   handed back unchanged
//   void (*notify)(void* context, unsigned message) called with the activity message numbers
//                                                   WM_USER (1024), 1537 to 1540 and 1546,
//                                                   on any thread of the library's choosing
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/native/native_library.h"

extern "C" {
struct TwIdleReceiver {
    void* context;
    void (*notify)(void* context, unsigned message);
};
}

namespace scheduler {

inline constexpr const char* kIdleHookLibraryName = "TWPROC.DLL";
inline constexpr int kKeyboardHookKind = 1;
inline constexpr int kMouseHookKind = 2;

// One load of the library with its receiver. The receiver forwards every reported message to
// `report` (on the library's thread). Destroying it detaches what was attached and releases
// the library.
class IdleHookLibrary {
public:
    enum class LoadResult { Loaded, NotFound, NoReceiver };

    using Report = std::function<void(int message)>;

    // Loads the library from `drivers_folder` (the default drivers folder when empty).
    static LoadResult Load(const std::string& drivers_folder, Report report,
                           std::unique_ptr<IdleHookLibrary>& loaded);

    IdleHookLibrary(const IdleHookLibrary&) = delete;
    IdleHookLibrary& operator=(const IdleHookLibrary&) = delete;
    ~IdleHookLibrary();

    bool Attach(int kind);
    void Detach(int kind);
    int LastError() const;

private:
    using AttachFn = int(int, TwIdleReceiver*, int);
    using DetachFn = int(int, TwIdleReceiver*);
    using LastErrorFn = int();

    IdleHookLibrary(platform::native::NativeLibrary library, Report report);
    static void notify(void* context, unsigned message);

    platform::native::NativeLibrary library_;
    Report report_;
    TwIdleReceiver receiver_{};
    AttachFn* attach_ = nullptr;
    DetachFn* detach_ = nullptr;
    LastErrorFn* last_error_ = nullptr;
    bool attached_[3] = {false, false, false};
};

} // namespace scheduler
