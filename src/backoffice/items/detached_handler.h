// Detaches an event handler for the life of a scope, also when an exception leaves it.
#pragma once

#include <utility>

namespace bo {

template <class Handler> class Detached {
public:
    explicit Detached(Handler& slot) : slot_(slot), saved_(std::move(slot)) { slot_ = nullptr; }
    ~Detached() { slot_ = std::move(saved_); }
    Detached(const Detached&) = delete;
    Detached& operator=(const Detached&) = delete;

private:
    Handler& slot_;
    Handler saved_;
};

} // namespace bo
