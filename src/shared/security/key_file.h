// Secret key files of the installation: random bytes in a file of the program directory that
// only the suite's user and group can read. The keys are never logged.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shared {

// Starts libsodium; platform::Error when it cannot.
void init_sodium();

// Creates the key file with `size` random bytes when it is missing (mode 0640); answers
// whether this call created it (false when it exists, also when another program created it
// at the same moment). FileError naming `what` and the path when it cannot be created.
bool ensure_key_file(const std::string& path, std::size_t size, std::string_view what);

// Sealing a text with the secret-box key of a key file (a file of crypto_secretbox_KEYBYTES
// bytes): a random nonce then the authenticated cipher, as base64 without padding. The key is
// wiped from memory once used. Both answer nothing when the key file is missing, cannot be
// read or has another size; opening also when the text is not such base64, is too short or
// does not open with the key. platform::Error when libsodium cannot start.
std::optional<std::string> seal_with_key_file(const std::string& key_path, std::string_view plain);
std::optional<std::string> open_with_key_file(const std::string& key_path, std::string_view sealed);

} // namespace shared
