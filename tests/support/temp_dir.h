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

// The bytes of a string read back from a file, for the little-endian readers.
inline const std::uint8_t* bytes_of(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}
void make_dirs(const std::string& path);

// Path of a helper executable of this test folder (helpers/<name>.cpp, built beside the test
// executable as <test executable>_<name>); SUITE_HELPER_<NAME> in the environment overrides
// it. Fails the test when the helper is missing.
std::string helper_path(std::string_view upper_name);

} // namespace testsupport
