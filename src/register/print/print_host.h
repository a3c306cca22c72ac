// What printing reaches in the register's higher folders (the sale), through one small
// interface: register/app sets the context's PrintingHost, tests a fake; every member does nothing
// by default, and a context without a host uses such a one. Calls into the key path and the
// main window go through MainFormServices instead.
#pragma once

#include <string_view>

namespace reg {

class RegisterContext;

class PrintHost {
public:
    virtual ~PrintHost() = default;
    // Adds a text line to the open sale: line type 5, the text as description (at most 30
    // characters), the amount as extended amount, quantity 0 and the tag.
    virtual void BuildDetailLine(std::string_view /*text*/, double /*amount*/, std::string_view /*tag*/) {}
};

// The context's host, or one that does nothing.
PrintHost& print_host(RegisterContext& context);

} // namespace reg
