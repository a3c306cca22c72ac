// The vendor's web password (VENDOR.DBF field PWD) kept protected at rest, never in clear.
//
// Stored form (printable ASCII, one field value):
//   "$vp1$"                marker of this scheme (a plain password starting with it is
//                          read as a protected one; the form always stores the marker form)
//   base64 (RFC 4648 alphabet A-Z a-z 0-9 + /, no "=" padding) of
//     24 bytes             a fresh random nonce per stored value
//     16 + n bytes         libsodium crypto_secretbox_easy (XSalsa20-Poly1305) of the
//                          password's n UTF-8 bytes under the installation key, with that nonce
// Key file VENDPWD.KEY in the program directory: 32 random bytes (crypto_secretbox_KEYBYTES),
// mode 0640 (the suite's user and group only), created when missing as the launch key is.
// A password of up to kVendorPasswordMaxLength bytes fits the field's 128 characters
// (5 + ceil(4 x (40 + 50) / 3) = 125). An empty password is stored as an empty text.
// Nothing here logs, and no value passes through an error message.
#pragma once

#include <string>
#include <string_view>

namespace bo {

inline constexpr const char* kVendorPasswordMarker = "$vp1$";
inline constexpr const char* kVendorPasswordKeyFile = "VENDPWD.KEY";
inline constexpr int kVendorPasswordMaxLength = 50;

std::string vendor_password_key_path(const std::string& program_directory);

// Whether a stored value is in the protected form.
bool IsProtectedVendorPassword(std::string_view stored);

// The stored form of a password (empty for an empty password). The key file is created
// when missing; platform::Error (naming the file, never the value) when that fails.
std::string ProtectVendorPassword(const std::string& program_directory, std::string_view password);

// What a stored value reads as.
enum class VendorPasswordRead {
    Empty,     // nothing stored
    Plain,     // a plain value (an older record): the password is the value itself
    Protected, // deciphered with this installation's key
    Foreign,   // a protected value this installation cannot decipher (another key, damage)
};
VendorPasswordRead RevealVendorPassword(const std::string& program_directory, std::string_view stored,
                                        std::string& password);

} // namespace bo
