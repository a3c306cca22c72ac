// The process-wide cache of identifier look-ups: each identifier found with its account and
// domain names. Identifiers compare by length first, then byte by byte as unsigned bytes. The
// cache only grows; SystemBindings creates it and frees it with the bindings.
#pragma once

#include "scheduler/nt/obj_list.h"

#include <string>
#include <vector>

namespace scheduler {

// One cached identifier: a private copy of its bytes, with the names found for it.
struct TSidHolder {
    std::vector<unsigned char> Sid;
    std::string AccountName;
    std::string DomainName;

    std::size_t Length() const { return Sid.size(); }
};

// Length first, then the bytes as unsigned numbers.
int CompareSidBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

class TSidStore : public TObjectList<TSidHolder> {
public:
    TSidStore();

    // The entry of that identifier, or null.
    const TSidHolder* Find(const unsigned char* sid, std::size_t length);
    // Adds a copy of the identifier with its names.
    void Add(const unsigned char* sid, std::size_t length, std::string account, std::string domain);

private:
    TSidHolder compare_sid_; // the search key
};

} // namespace scheduler
