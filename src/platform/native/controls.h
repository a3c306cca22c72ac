// Stand-ins for the ActiveX and vendor controls the store programs drive (card readers,
// signature pads, check readers and the like).
//
// The rule for every control:
//  - its C++ interface (a class derived from NativeControl with the calls its users make)
//    lives with the code that uses it, not here;
//  - the implementation the suite ships answers installed() == false and fails every request
//    with last_error() "<name> is not installed", so a program runs on a machine without the
//    control and takes its "control missing" paths;
//  - users obtain the control through ControlRegistry::get, so a test (or a later real
//    driver) can put another implementation under the control's name.
#pragma once

#include "platform/core/error.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform::native {

// "<name> is not installed"
std::string not_installed_message(std::string_view control_name);

class NativeControl {
public:
    explicit NativeControl(std::string name) : name_(std::move(name)) {}
    virtual ~NativeControl() = default;

    const std::string& name() const { return name_; }
    virtual bool installed() const = 0;
    // Text of the last failed request; empty when none failed.
    const std::string& last_error() const { return last_error_; }

protected:
    void set_last_error(std::string text) { last_error_ = std::move(text); }
    void clear_last_error() { last_error_.clear(); }
    // For shipped stand-ins: records "<name> is not installed" and returns false.
    bool fail_not_installed() {
        set_last_error(not_installed_message(name_));
        return false;
    }

private:
    std::string name_;
    std::string last_error_;
};

// A registered control does not implement the interface its user asked for.
class ControlTypeError : public Error {
public:
    using Error::Error;
};

// Process-wide table of replacement controls by name (compared without regard to case).
// Empty in the shipped programs; tests put fakes in it.
class ControlRegistry {
public:
    // Puts `control` under `name`, replacing the shipped implementation (and any earlier
    // replacement) for later get calls.
    static void put(const std::string& name, std::shared_ptr<NativeControl> control);
    // Removes the replacement; get gives the shipped implementation again.
    static void remove(const std::string& name);
    // The replacement under name, or null.
    static std::shared_ptr<NativeControl> find(const std::string& name);

    // The control for `name` as Interface: the registered replacement when there is one
    // (ControlTypeError if it is not an Interface), otherwise a new Shipped(name).
    template <class Interface, class Shipped>
    static std::shared_ptr<Interface> get(const std::string& name) {
        static_assert(std::is_base_of_v<Interface, Shipped>, "Shipped must implement Interface");
        if (std::shared_ptr<NativeControl> replacement = find(name)) {
            auto typed = std::dynamic_pointer_cast<Interface>(replacement);
            if (!typed)
                throw ControlTypeError("control " + name +
                                       ": the registered replacement does not implement the interface asked for");
            return typed;
        }
        return std::make_shared<Shipped>(name);
    }
};

// Registers a replacement for the lifetime of the guard, restoring the one before it.
class ScopedControl {
public:
    ScopedControl(std::string name, std::shared_ptr<NativeControl> control);
    ~ScopedControl();
    ScopedControl(const ScopedControl&) = delete;
    ScopedControl& operator=(const ScopedControl&) = delete;

private:
    std::string name_;
    std::shared_ptr<NativeControl> previous_;
};

} // namespace platform::native
