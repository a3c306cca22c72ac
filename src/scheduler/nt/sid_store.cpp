#include "scheduler/nt/sid_store.h"

#include <memory>

namespace scheduler {

int CompareSidBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

TSidStore::TSidStore()
    : TObjectList<TSidHolder>([](const TSidHolder& a, const TSidHolder& b) { return CompareSidBytes(a.Sid, b.Sid); }) {}

const TSidHolder* TSidStore::Find(const unsigned char* sid, std::size_t length) {
    compare_sid_.Sid.assign(sid, sid + length);
    bool found = false;
    const std::size_t at = Search(compare_sid_, &found);
    return found ? &Items(at) : nullptr;
}

void TSidStore::Add(const unsigned char* sid, std::size_t length, std::string account, std::string domain) {
    auto holder = std::make_unique<TSidHolder>();
    holder->Sid.assign(sid, sid + length);
    holder->AccountName = std::move(account);
    holder->DomainName = std::move(domain);
    Insert(std::move(holder));
}

} // namespace scheduler
