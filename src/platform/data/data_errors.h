// Errors of the data set layer: the class library's database error and its kinds that callers
// tell apart (record locked, key violation, conversion, missing field).
//
// One scheme: the data layer raises only these classes. Where the xBase engine refuses a
// write (platform::xbase::RecordLockedError, KeyViolationError, FieldValueError), the table
// data set catches the engine's error at its boundary and raises the matching class below,
// keeping the engine's message and adding the table's name. Code above the data layer
// therefore never catches engine errors; all of these derive from platform::Error.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/error.h"

namespace platform::data {

// The class library's database error: an operation that the data set's state forbids
// ("not in edit or insert mode", "read-only data set", "empty data set", "bookmark not found").
class DataError : public platform::Error {
public:
    using platform::Error::Error;
};

// The record is locked by another user (or by another open of the table in this program).
class RecordLockedError : public DataError {
public:
    using DataError::DataError;
};

// A post of an edit that takes its lock at the post (EditLocking::AtPost) found that another
// program changed, meanwhile, fields this edit changed too; nothing was written. The message
// names each field with the value typed and the value the record holds now.
class RecordChangedError : public DataError {
public:
    struct Clash {
        std::string field;
        std::string yours;
        std::string now;
    };
    RecordChangedError(const std::string& message, std::vector<Clash> clashes)
        : DataError(message), clashes_(std::move(clashes)) {}
    const std::vector<Clash>& clashes() const { return clashes_; }

private:
    std::vector<Clash> clashes_;
};

// A unique index already holds the key of the record being posted; nothing was written.
class KeyViolationError : public DataError {
public:
    using DataError::DataError;
};

// A value of the wrong kind for its field, or one the field cannot hold; names the field.
class ConversionError : public DataError {
public:
    using DataError::DataError;
};

// A field name the data set lacks; names the field and the data set.
class MissingFieldError : public DataError {
public:
    using DataError::DataError;
};

// The engine cannot do what was asked for this table (an index key it cannot rebuild).
class UnsupportedError : public DataError {
public:
    using DataError::DataError;
};

} // namespace platform::data
