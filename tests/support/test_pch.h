// Precompiled header of every test executable: the test framework and the standard headers
// nearly every test file includes. Parsing these once per target instead of once per file is
// most of a test file's compile time.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
