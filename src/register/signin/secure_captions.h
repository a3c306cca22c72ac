// The captions of the sign-in page, from the register's 22-byte language file
// "SECURE.<language>" in the data directory:
//
//   offset width meaning
//        0    11 user-number caption, cp1252, ended by a zero byte
//       11    11 password caption, cp1252, ended by a zero byte
//
// A missing file reads as 22 zero bytes, so both captions are then empty.
#pragma once
#include <cstdint>
#include <vector>

#include <cstddef>
#include <string>

namespace reg {

class RegisterSettings;

inline constexpr std::size_t kSecureBlockSize = 22;
inline constexpr std::size_t kSecureCaptionWidth = 11;

struct SecureCaptions {
    std::string user_number; // UTF-8
    std::string password;    // UTF-8
};

// The 22-byte file image of the captions: each encoded in cp1252, cut to its 11 bytes and
// zero-filled after its end (a caption of 11 bytes fills its field with no zero byte).
std::vector<std::uint8_t> secure_captions_block(const SecureCaptions& captions);

// The captions for the terminal's language (its language_descriptor, "ENG" when empty).
SecureCaptions load_secure_captions(const RegisterSettings& settings);
// The same for a given language code.
SecureCaptions load_secure_captions(const RegisterSettings& settings, const std::string& language);

} // namespace reg
