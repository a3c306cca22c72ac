// Errors of the xBase engine. Each names the file (and the record, field or position) that
// failed, so a store's support person can act on the message.
#pragma once

#include <cstddef>
#include <string>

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

} // namespace platform::xbase
