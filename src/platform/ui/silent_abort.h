// An action given up without a word (the class library's silent abort): report_error, the
// handler through which event handlers show errors, says nothing of it.
#pragma once

#include "platform/core/error.h"

namespace platform::ui {

class SilentAbort : public platform::Error {
public:
    SilentAbort() : platform::Error("Operation aborted") {}
};

} // namespace platform::ui
