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
    // Reloads the sale's customer before a print that shows it: the result of the guarded
    // customer load (1 found, 0 not, -1 the customer files cannot be opened).
    virtual int _load_customer() { return 0; }
};

// The context's host, or one that does nothing.
PrintHost& print_host(RegisterContext& context);

} // namespace reg
