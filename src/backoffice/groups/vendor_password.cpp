// Protecting and reading the vendor's web password (see vendor_password.h).
#include "backoffice/groups/vendor_password.h"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "shared/security/key_file.h"

namespace bo {

namespace fs = platform::fs;

std::string vendor_password_key_path(const std::string& program_directory) {
    return fs::join(program_directory, kVendorPasswordKeyFile);
}

bool IsProtectedVendorPassword(std::string_view stored) {
    // substr clamps its count, so a value shorter than the marker compares unequal and needs no
    // length check.
    return stored.substr(0, std::strlen(kVendorPasswordMarker)) == kVendorPasswordMarker;
}

std::string ProtectVendorPassword(const std::string& program_directory, std::string_view password) {
    // An empty password returns before the key file is touched, so clearing one works without a
    // key.
    if (password.empty()) return {};
    shared::init_sodium();
    const std::string path = vendor_password_key_path(program_directory);
    // The key file has to exist before the next step, which seals with the key at the same path.
    shared::ensure_key_file(path, crypto_secretbox_KEYBYTES, "vendor password key");
    const std::optional<std::string> sealed = shared::seal_with_key_file(path, password);
    if (!sealed) throw platform::Error("The vendor password key cannot be read: " + path);
    return kVendorPasswordMarker + *sealed;
}

VendorPasswordRead RevealVendorPassword(const std::string& program_directory, std::string_view stored,
                                        std::string& password) {
    // Cleared first, so the caller's earlier text never survives an Empty or Foreign answer.
    password.clear();
    if (stored.empty()) return VendorPasswordRead::Empty;
    if (!IsProtectedVendorPassword(stored)) {
        password.assign(stored);
        return VendorPasswordRead::Plain;
    }
    try {
        // Cuts off the 5 marker characters, leaving the text that seal_with_key_file produced.
        const std::string_view text = stored.substr(std::strlen(kVendorPasswordMarker));
        std::optional<std::string> plain =
            shared::open_with_key_file(vendor_password_key_path(program_directory), text);
        if (!plain) return VendorPasswordRead::Foreign;
        password = std::move(*plain);
        return VendorPasswordRead::Protected;
    } catch (const platform::Error&) {
        // A platform::Error while opening counts as Foreign, like a value that does not decipher;
        // other exceptions reach the caller.
        password.clear();
        return VendorPasswordRead::Foreign;
    }
}

} // namespace bo
