// Secret key files of the installation: random bytes in a file of the program directory that
// only the suite's user and group can read. The keys are never logged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shared {

// Starts libsodium; platform::Error when it cannot.
void init_sodium();

// Creates the key file with `size` random bytes when it is missing (mode 0640); answers
// whether this call created it (false when it exists, also when another program created it
// at the same moment). FileError naming `what` and the path when it cannot be created.
bool ensure_key_file(const std::string& path, std::size_t size, std::string_view what);

} // namespace shared
