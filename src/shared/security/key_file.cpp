// Creating the installation's secret key files.
#include "shared/security/key_file.h"

#include <sodium.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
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

namespace {

constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;

// A secret-box key, wiped when it goes out of scope.
struct SecretBoxKey {
    std::array<unsigned char, crypto_secretbox_KEYBYTES> key{};
    ~SecretBoxKey() { sodium_memzero(key.data(), key.size()); }
};

// The key file's bytes when it holds exactly one key.
bool read_key_file(const std::string& path, SecretBoxKey& holder) {
    try {
        if (!fs::file_exists(path)) return false;
        std::string bytes = fs::read_file(path);
        const bool ok = bytes.size() == holder.key.size();
        if (ok) std::memcpy(holder.key.data(), bytes.data(), holder.key.size());
        sodium_memzero(bytes.data(), bytes.size());
        return ok;
    } catch (const platform::Error&) {
        return false;
    }
}

} // namespace

std::optional<std::string> seal_with_key_file(const std::string& key_path, std::string_view plain) {
    init_sodium();
    SecretBoxKey holder;
    if (!read_key_file(key_path, holder)) return std::nullopt;
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), box.data(),
                          holder.key.data());
    std::string text(sodium_base64_ENCODED_LEN(box.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64);
    text.resize(std::strlen(text.c_str()));
    sodium_memzero(box.data(), box.size());
    return text;
}

std::optional<std::string> open_with_key_file(const std::string& key_path, std::string_view sealed) {
    init_sodium();
    std::vector<unsigned char> box(sealed.size() + 1);
    std::size_t size = 0;
    if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &size, nullptr,
                          kBase64) != 0 ||
        size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    SecretBoxKey holder;
    if (!read_key_file(key_path, holder)) return std::nullopt;
    const std::size_t cipher_size = size - crypto_secretbox_NONCEBYTES;
    std::vector<unsigned char> plain(cipher_size - crypto_secretbox_MACBYTES + 1);
    if (crypto_secretbox_open_easy(plain.data(), box.data() + crypto_secretbox_NONCEBYTES, cipher_size,
                                   box.data(), holder.key.data()) != 0)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(plain.data()), cipher_size - crypto_secretbox_MACBYTES);
    sodium_memzero(plain.data(), plain.size());
    return text;
}

} // namespace shared
