// Temporary data directories and small fixture writers for tests.
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace stdfs = std::filesystem;

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/suite-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary directory");
    path_ = buf.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    stdfs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view relative) const
{
    return path_ + "/" + std::string(relative);
}

void make_dirs(const std::string& path)
{
    stdfs::create_directories(path);
}

static void make_parent(const std::string& path)
{
    auto parent = stdfs::path(path).parent_path();
    if (!parent.empty()) stdfs::create_directories(parent);
}

void write_text_file(const std::string& path, std::string_view text)
{
    make_parent(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

void write_binary_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    write_text_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string helper_path(std::string_view upper_name)
{
    std::string var = "SUITE_HELPER_" + std::string(upper_name);
    if (const char* value = std::getenv(var.c_str()); value && *value) return value;
    // Helpers are built beside the test executable as <test executable>_<name>.
    std::error_code ec;
    stdfs::path self = stdfs::read_symlink("/proc/self/exe", ec);
    std::string lower;
    for (char c : upper_name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string path = self.string() + "_" + lower;
    if (ec || !stdfs::exists(path)) {
        ADD_FAILURE() << "helper executable not found: " << path << " (or set " << var << ")";
        return {};
    }
    return path;
}

} // namespace testsupport
