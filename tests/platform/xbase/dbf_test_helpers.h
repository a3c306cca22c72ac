// Paths of the helper programs of the table tests (tests/platform/xbase/helpers).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace dbf_test {

// The helper's path from SUITE_HELPER_<NAME> when the test runner set it, else the helper
// built beside this test executable (platform_xbase_test_<name>), so the tests also run when
// the runner passes only part of the environment.
inline std::string helper(const std::string& name) {
    std::string upper;
    for (char c : name)
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (const char* env = std::getenv(("SUITE_HELPER_" + upper).c_str()); env && *env) return env;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string exe(self, static_cast<std::size_t>(n));
    return exe + "_" + name;
}

} // namespace dbf_test
