#include "platform/native/native_library.h"

#include "platform/ini/ini_file.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace platform::native {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool bare_file_name(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// "CDCAUTH.DLL" -> "CDCAUTH"; a name without the extension stays as it is.
std::string without_dll(std::string_view name) {
    if (name.size() > 4 && lower(name.substr(name.size() - 4)) == ".dll")
        name.remove_suffix(4);
    return std::string(name);
}

} // namespace

std::string program_folder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        std::error_code ec;
        return std::filesystem::current_path(ec).string();
    }
    return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(n)))
        .parent_path()
        .string();
}

std::string default_drivers_folder() {
    return program_folder() + "/drivers";
}

std::string drivers_folder_from_ini(const std::string& ini_path) {
    const std::string folder = IniFile(ini_path).ReadString("Drivers", "Folder", "");
    if (folder.empty()) return default_drivers_folder();
    std::filesystem::path path(folder);
    if (path.is_relative()) path = std::filesystem::path(ini_path).parent_path() / path;
    return path.lexically_normal().string();
}

NativeLibrary NativeLibrary::load(std::string_view dll_name) {
    return load(dll_name, default_drivers_folder());
}

NativeLibrary NativeLibrary::load(std::string_view dll_name, const std::string& folder) {
    const std::string name(dll_name);
    if (!bare_file_name(dll_name))
        throw NativeLibraryError("driver library name \"" + name +
                                 "\" refused: a DLL name must be a bare file name");

    const std::string stem = without_dll(dll_name);
    const std::string candidates[] = {"lib" + lower(stem) + ".so", stem + ".so"};
    const std::string wanted = "lib" + lower(stem) + ".so or " + stem + ".so";

    // The folder's file names, sorted so the choice among case variants is always the same.
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        files.push_back(it->path().filename().string());
    if (ec)
        throw NativeLibraryError(name + ": drivers folder " + folder + " cannot be read (" +
                                 ec.message() + ")");
    std::sort(files.begin(), files.end());

    for (const std::string& candidate : candidates) {
        const std::string key = lower(candidate);
        for (const std::string& file : files) {
            if (lower(file) != key) continue;
            const std::string path = folder + "/" + file;
            dlerror();
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = dlerror();
                throw NativeLibraryError(name + ": " + path + " in drivers folder " + folder +
                                         " cannot be loaded (" + (why ? why : "unknown error") + ")");
            }
            return NativeLibrary(name, folder, path, handle);
        }
    }
    throw NativeLibraryError(name + ": no driver library (" + wanted + ") in drivers folder " + folder);
}

NativeLibrary::NativeLibrary(std::string dll_name, std::string folder, std::string path, void* handle)
    : dll_name_(std::move(dll_name)), folder_(std::move(folder)), path_(std::move(path)), handle_(handle) {}

NativeLibrary::NativeLibrary(NativeLibrary&& other) noexcept
    : dll_name_(std::move(other.dll_name_)),
      folder_(std::move(other.folder_)),
      path_(std::move(other.path_)),
      handle_(std::exchange(other.handle_, nullptr)) {}

NativeLibrary& NativeLibrary::operator=(NativeLibrary&& other) noexcept {
    if (this != &other) {
        if (handle_) dlclose(handle_);
        dll_name_ = std::move(other.dll_name_);
        folder_ = std::move(other.folder_);
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

NativeLibrary::~NativeLibrary() {
    if (handle_) dlclose(handle_);
}

void* NativeLibrary::symbol(std::string_view name) const {
    return lookup(std::string(name), "\"" + std::string(name) + "\"");
}

void* NativeLibrary::ordinal(int number) const {
    const std::string symbol_name = "ordinal_" + std::to_string(number);
    return lookup(symbol_name, "ordinal " + std::to_string(number) + " (" + symbol_name + ")");
}

void* NativeLibrary::lookup(const std::string& symbol_name, std::string_view described) const {
    if (!handle_) throw NativeLibraryError(dll_name_ + ": library is not loaded");
    dlerror();
    void* address = dlsym(handle_, symbol_name.c_str());
    if (!address || dlerror() != nullptr)
        throw NativeLibraryError(dll_name_ + ": entry point " + std::string(described) +
                                 " not found in " + path_ + " (drivers folder " + folder_ + ")");
    return address;
}

} // namespace platform::native
