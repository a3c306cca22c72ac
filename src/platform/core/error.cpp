// The fatal-exit handler: one place where the program ends, replaceable by tests.
#include "platform/core/error.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex handler_mutex;

FatalHandler& current_handler()
{
    static FatalHandler handler;
    return handler;
}

} // namespace

FatalHandler set_fatal_handler(FatalHandler handler)
{
    std::lock_guard<std::mutex> lock(handler_mutex);
    FatalHandler previous = std::move(current_handler());
    current_handler() = std::move(handler);
    return previous;
}

void fatal_exit(int code, const std::string& message)
{
    FatalHandler handler;
    {
        std::lock_guard<std::mutex> lock(handler_mutex);
        handler = current_handler();
    }
    if (handler) handler(code, message);
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(nullptr);
    std::exit(code);
}

} // namespace platform
