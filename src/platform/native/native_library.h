// Vendor driver libraries named by their Windows DLL name ("CDCAUTH.DLL"), found as shared
// libraries in the installation's drivers folder and called through plain C entry points.
//
// Drivers folder: `drivers/` beside the running program, unless the installation's INI names
// another in section [Drivers], key Folder (a relative folder is taken from the INI file's
// own folder):
//     [Drivers]
//     Folder=/opt/store/drivers
// For DLL name N (".dll" dropped, any case) the folder's files are searched, without regard
// to case, for "lib<n>.so" then "<N>.so". DLL names come from settings, never from what is
// typed at the register, and must be bare file names: a name with '/', '\' or ".." is refused.
#pragma once

#include "platform/core/error.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace platform::native {

// A driver library or one of its entry points could not be found or loaded. The message
// names the DLL, the folder searched and, for an entry point, the entry.
class NativeLibraryError : public Error {
public:
    using Error::Error;
};

// Folder of the running executable (no trailing '/').
std::string program_folder();
// program_folder() + "/drivers".
std::string default_drivers_folder();
// The drivers folder an installation INI names in [Drivers] Folder; the default when the
// file or key is missing.
std::string drivers_folder_from_ini(const std::string& ini_path);

class NativeLibrary {
public:
    // Loads the library for dll_name from the default drivers folder, or from `folder`.
    static NativeLibrary load(std::string_view dll_name);
    static NativeLibrary load(std::string_view dll_name, const std::string& folder);

    NativeLibrary(NativeLibrary&& other) noexcept;
    NativeLibrary& operator=(NativeLibrary&& other) noexcept;
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;
    // Unloads the library.
    ~NativeLibrary();

    // Entry point by exported name, or by ordinal (exported as symbol "ordinal_<n>").
    // NativeLibraryError when the library has no such entry.
    void* symbol(std::string_view name) const;
    void* ordinal(int number) const;

    // Typed entry points: function<int(const char*)>("Authorize") gives int (*)(const char*).
    template <class Signature>
    Signature* function(std::string_view name) const {
        static_assert(std::is_function_v<Signature>, "give a function type, e.g. int(int)");
        return reinterpret_cast<Signature*>(symbol(name));
    }
    template <class Signature>
    Signature* function(int ordinal_number) const {
        static_assert(std::is_function_v<Signature>, "give a function type, e.g. int(int)");
        return reinterpret_cast<Signature*>(ordinal(ordinal_number));
    }

    const std::string& dll_name() const { return dll_name_; }
    const std::string& folder() const { return folder_; }
    // The shared library file that was loaded.
    const std::string& path() const { return path_; }

private:
    NativeLibrary(std::string dll_name, std::string folder, std::string path, void* handle);
    void* lookup(const std::string& symbol_name, std::string_view described) const;

    std::string dll_name_;
    std::string folder_;
    std::string path_;
    void* handle_ = nullptr;
};

} // namespace platform::native
