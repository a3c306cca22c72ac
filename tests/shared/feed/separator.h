// The feed's field separator byte (º in the register's code page), as the tests write lines.
#pragma once

#include <string>

namespace feedtest {
inline const std::string S = "\xBA";
}
