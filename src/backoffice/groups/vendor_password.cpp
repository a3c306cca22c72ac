// Protecting and reading the vendor's web password (see vendor_password.h).
#include "backoffice/groups/vendor_password.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "shared/security/key_file.h"

namespace bo {

namespace fs = platform::fs;

namespace {

constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
using PasswordKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct PasswordKeyHolder {
    PasswordKey key{};
    ~PasswordKeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool read_password_key(const std::string& path, PasswordKey& key) {
    try {
        if (!fs::file_exists(path)) return false;
        std::string bytes = fs::read_file(path);
        const bool ok = bytes.size() == key.size();
        if (ok) std::memcpy(key.data(), bytes.data(), key.size());
        sodium_memzero(bytes.data(), bytes.size());
        return ok;
    } catch (const platform::Error&) {
        return false;
    }
}

} // namespace

std::string vendor_password_key_path(const std::string& program_directory) {
    return fs::join(program_directory, kVendorPasswordKeyFile);
}

bool IsProtectedVendorPassword(std::string_view stored) {
    return stored.substr(0, std::strlen(kVendorPasswordMarker)) == kVendorPasswordMarker;
}

std::string ProtectVendorPassword(const std::string& program_directory, std::string_view password) {
    if (password.empty()) return {};
    shared::init_sodium();
    const std::string path = vendor_password_key_path(program_directory);
    shared::ensure_key_file(path, crypto_secretbox_KEYBYTES, "vendor password key");
    PasswordKeyHolder holder;
    if (!read_password_key(path, holder.key))
        throw platform::Error("The vendor password key cannot be read: " + path);
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                          box.data(), holder.key.data());
    std::string text(sodium_base64_ENCODED_LEN(box.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64);
    text.resize(std::strlen(text.c_str()));
    sodium_memzero(box.data(), box.size());
    return kVendorPasswordMarker + text;
}

VendorPasswordRead RevealVendorPassword(const std::string& program_directory, std::string_view stored,
                                        std::string& password) {
    password.clear();
    if (stored.empty()) return VendorPasswordRead::Empty;
    if (!IsProtectedVendorPassword(stored)) {
        password.assign(stored);
        return VendorPasswordRead::Plain;
    }
    try {
        const std::string_view text = stored.substr(std::strlen(kVendorPasswordMarker));
        shared::init_sodium();
        std::vector<unsigned char> box(text.size() + 1);
        std::size_t size = 0;
        if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &size, nullptr,
                              kBase64) != 0 ||
            size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
            return VendorPasswordRead::Foreign;
        PasswordKeyHolder holder;
        if (!read_password_key(vendor_password_key_path(program_directory), holder.key))
            return VendorPasswordRead::Foreign;
        const std::size_t cipher_size = size - crypto_secretbox_NONCEBYTES;
        std::vector<unsigned char> plain(cipher_size - crypto_secretbox_MACBYTES + 1);
        if (crypto_secretbox_open_easy(plain.data(), box.data() + crypto_secretbox_NONCEBYTES, cipher_size,
                                       box.data(), holder.key.data()) != 0)
            return VendorPasswordRead::Foreign;
        password.assign(reinterpret_cast<const char*>(plain.data()), cipher_size - crypto_secretbox_MACBYTES);
        sodium_memzero(plain.data(), plain.size());
        return VendorPasswordRead::Protected;
    } catch (const platform::Error&) {
        password.clear();
        return VendorPasswordRead::Foreign;
    }
}

} // namespace bo
