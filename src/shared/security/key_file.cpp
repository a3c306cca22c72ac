// Creating the installation's secret key files.
#include "shared/security/key_file.h"

#include <sodium.h>
#include <sys/stat.h>

#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"

namespace shared {

namespace fs = platform::fs;

void init_sodium() {
    if (sodium_init() < 0) throw platform::Error("the cryptography library libsodium could not start");
}

bool ensure_key_file(const std::string& path, std::size_t size, std::string_view what) {
    if (fs::file_exists(path)) return false;
    init_sodium();
    std::vector<std::uint8_t> key(size);
    randombytes_buf(key.data(), key.size());
    try {
        fs::File file(path, fs::OpenMode::CreateNew);
        ::fchmod(file.fd(), 0640);
        file.write_at(0, key.data(), key.size());
        file.sync();
    } catch (const platform::FileError& e) {
        sodium_memzero(key.data(), key.size());
        if (fs::file_exists(path)) return false; // another program created it meanwhile
        throw platform::FileError("cannot create the " + std::string(what) + " file '" + path + "': " + e.what());
    }
    sodium_memzero(key.data(), key.size());
    return true;
}

} // namespace shared
