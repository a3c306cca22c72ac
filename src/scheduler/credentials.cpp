// Enciphering and deciphering the credentials kept in event files.
#include "scheduler/credentials.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "shared/security/key_file.h"

namespace scheduler {

namespace fs = platform::fs;

namespace {

constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool read_key(const SchedulerFolders& folders, Key& key) {
    try {
        const std::string path = credential_key_path(folders);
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

std::string credential_key_path(const SchedulerFolders& folders) {
    return fs::join(folders.data_folder, kCredentialKeyFileName);
}

bool ensure_credential_key(const SchedulerFolders& folders) {
    return shared::ensure_key_file(credential_key_path(folders), crypto_secretbox_KEYBYTES, "scheduler key");
}

bool ScrambleCredential(const SchedulerFolders& folders, std::string_view value, std::string& stored) {
    stored.clear();
    try {
        if (value.empty()) return true;
        shared::init_sodium();
        KeyHolder holder;
        if (!read_key(folders, holder.key)) return false;
        std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                       value.size());
        randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(value.data()), value.size(), box.data(),
                              holder.key.data());
        std::string text(sodium_base64_ENCODED_LEN(box.size(), kBase64), '\0');
        sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64);
        text.resize(std::strlen(text.c_str()));
        stored = kCredentialSelector + text;
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

bool DescrambleCredential(const SchedulerFolders& folders, std::string_view stored, std::string& value) {
    value.clear();
    try {
        if (stored.empty()) return true;
        if (stored.front() != kCredentialSelector) return false;
        const std::string_view text = stored.substr(1);
        shared::init_sodium();
        std::vector<unsigned char> box(text.size());
        std::size_t size = 0;
        if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &size, nullptr,
                              kBase64) != 0 ||
            size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
            return false;
        KeyHolder holder;
        if (!read_key(folders, holder.key)) return false;
        const std::size_t cipher_size = size - crypto_secretbox_NONCEBYTES;
        std::vector<unsigned char> plain(cipher_size - crypto_secretbox_MACBYTES);
        if (crypto_secretbox_open_easy(plain.data(), box.data() + crypto_secretbox_NONCEBYTES, cipher_size,
                                       box.data(), holder.key.data()) != 0)
            return false;
        value.assign(reinterpret_cast<const char*>(plain.data()), plain.size());
        sodium_memzero(plain.data(), plain.size());
        return true;
    } catch (const platform::Error&) {
        value.clear();
        return false;
    }
}

} // namespace scheduler
