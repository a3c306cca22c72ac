// The suite's exception base and the one handler through which "the program ends".
// Every error the suite raises derives from platform::Error; tests intercept fatal exits.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// Base of every exception the suite raises itself (the class library's exception family
// is this base plus the standard exceptions).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened, read, written, locked or resolved. The message names the file.
class FileError : public Error {
public:
    using Error::Error;
};

// A file's content failed its checks (bad header, truncated record, malformed layout).
class FormatError : public Error {
public:
    using Error::Error;
};

// Handler called by fatal_exit; the default prints the message to stderr and exits the
// process with the code. A replacement must not return (tests throw FatalExitRequested).
using FatalHandler = std::function<void(int code, const std::string& message)>;

// Installs a handler and returns the previous one.
FatalHandler set_fatal_handler(FatalHandler handler);

// "The program ends" with an exit code. Never returns: if the handler returns, the
// process exits anyway.
[[noreturn]] void fatal_exit(int code, const std::string& message);

// Thrown by the handler that tests install, so a test can see the code and message.
class FatalExitRequested : public std::exception {
public:
    FatalExitRequested(int code, std::string message) : code_(code), message_(std::move(message)) {}
    int code() const { return code_; }
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int code_;
    std::string message_;
};

} // namespace platform
