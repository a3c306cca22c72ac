// The registry of table locks held by this program.
#include "platform/xbase/dbf_locks.h"

namespace platform::xbase {

void LockRegistry::add(const FileIdentity& file, std::uint64_t offset, const void* holder) {
    std::lock_guard<std::mutex> guard(mutex_);
    locks_[{file, offset}].insert(holder);
}

void LockRegistry::remove(const FileIdentity& file, std::uint64_t offset, const void* holder) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = locks_.find({file, offset});
    if (it == locks_.end()) return;
    it->second.erase(holder);
    if (it->second.empty()) locks_.erase(it);
}

void LockRegistry::remove_all(const void* holder) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto it = locks_.begin(); it != locks_.end();) {
        it->second.erase(holder);
        if (it->second.empty())
            it = locks_.erase(it);
        else
            ++it;
    }
}

bool LockRegistry::held_by_program(const FileIdentity& file, std::uint64_t offset) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return locks_.count({file, offset}) != 0;
}

bool LockRegistry::held_by(const FileIdentity& file, std::uint64_t offset, const void* holder) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = locks_.find({file, offset});
    return it != locks_.end() && it->second.count(holder) != 0;
}

LockRegistry& process_lock_registry() {
    static LockRegistry registry;
    return registry;
}

} // namespace platform::xbase
