// Stored credentials of event files: RunAsUserName, RunAsPassword and RunAsDomain of Run
// Task and logon-test events, and Username, Password and Domain of Logon/off and Lock/Unlock
// events. They are enciphered, never scrambled: a scramble with a built-in alphabet is clear
// text to anyone who reads the program.
//
// Stored form (printable ASCII, one line), which the event editor writes the same way:
//   "K"                    selector of this scheme
//   base64 (RFC 4648 alphabet A-Z a-z 0-9 + /, no "=" padding) of
//     24 bytes             a fresh random nonce per stored value
//     16 + n bytes         libsodium crypto_secretbox_easy (XSalsa20-Poly1305) of the value's
//                          n UTF-8 bytes under the key, with that nonce
// Key file Scheduler.key in the data folder: 32 random bytes (crypto_secretbox_KEYBYTES),
// mode 0640 (the suite's user and group only), created at the engine's start when missing.
// An empty value is stored as an empty text. A stored text that does not decipher (another
// selector, bad base64, another key, no key file, a changed byte) gives an empty value and a
// failure; the caller logs the event file's name, never the text. Nothing here logs.
#pragma once

#include <string>
#include <string_view>

#include "scheduler/folders.h"

namespace scheduler {

inline constexpr const char* kCredentialKeyFileName = "Scheduler.key";
inline constexpr char kCredentialSelector = 'K';

std::string credential_key_path(const SchedulerFolders& folders);

// Creates the key file when it is missing; true when this call created it. Throws
// platform::FileError naming the file when it cannot be created.
bool ensure_credential_key(const SchedulerFolders& folders);

// The stored form of a value; false (and `stored` empty) when there is no usable key file.
bool ScrambleCredential(const SchedulerFolders& folders, std::string_view value, std::string& stored);
// The value of a stored form; false (and `value` empty) when it does not decipher.
bool DescrambleCredential(const SchedulerFolders& folders, std::string_view stored, std::string& value);

} // namespace scheduler
