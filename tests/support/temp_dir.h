// Test fixtures shared by every test folder: a temporary data directory made and removed
// per test, small file writers, and the paths of helper executables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string file(std::string_view relative) const;

private:
    std::string path_;
};

// GoogleTest fixture that gives each test its own data directory `dir`.
class DataDirTest : public ::testing::Test {
protected:
    TempDir dir;
};

// Writers of small fixtures; parents are created as needed.
void write_text_file(const std::string& path, std::string_view text);
void write_binary_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::string read_whole_file(const std::string& path);
void make_dirs(const std::string& path);

// Path of a helper executable named by the test's CMake (SUITE_HELPER_<NAME> in the
// environment); fails the test when it is not set.
std::string helper_path(std::string_view upper_name);

} // namespace testsupport
