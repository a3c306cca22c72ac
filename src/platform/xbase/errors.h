// Errors of the xBase engine. Each names the file (and the record, field or position) that
// failed, so a store's support person can act on the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/error.h"

namespace platform::xbase {

class XbaseError : public platform::Error {
public:
    using platform::Error::Error;
};

// A file failed its checks (header, descriptors, memo block, index page).
class CorruptFileError : public XbaseError {
public:
    using XbaseError::XbaseError;
};

// Another process (or another handle) holds the record or header lock.
class RecordLockedError : public XbaseError {
public:
    using XbaseError::XbaseError;
};

// A unique tag would receive a key it already holds; nothing was written.
class KeyViolationError : public XbaseError {
public:
    using XbaseError::XbaseError;
};

// A value does not fit its field (numeric overflow, bad date, wrong kind).
class FieldValueError : public XbaseError {
public:
    using XbaseError::XbaseError;
};

// An xBase expression that does not parse or evaluate; position is 0-based in the text.
class ExpressionError : public XbaseError {
public:
    ExpressionError(const std::string& message, std::size_t position)
        : XbaseError(message), position_(position)
    {
    }
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

// The engine broke one of its own rules (a page written out of key order, a record count
// that does not match the bytes written). Raised by XBASE_ASSERT; the message holds the
// source file and line, the condition and what it guards. Derived from XbaseError so that
// callers report it like any other failed table operation instead of ending the program.
class InternalError : public XbaseError {
public:
    using XbaseError::XbaseError;
};

[[noreturn]] inline void assertion_failed(std::string_view file, int line, const char* condition,
                                          const std::string& what) {
    const auto slash = file.find_last_of('/');
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    throw InternalError("internal error at " + std::string(file) + ":" + std::to_string(line) + ": " + what +
                        " (" + condition + " does not hold)");
}

} // namespace platform::xbase

// Checks an invariant of the engine in every build (NDEBUG or not). `what` is evaluated only
// when the check fails, so it may build a message naming the file and page.
#define XBASE_ASSERT(condition, what)                                                                        \
    do {                                                                                                     \
        if (!(condition)) [[unlikely]]                                                                       \
            ::platform::xbase::assertion_failed(__FILE__, __LINE__, #condition, (what));                     \
    } while (false)
