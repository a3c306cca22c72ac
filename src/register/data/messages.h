// The register library's beeps, message boxes (through the UI service) and format_string,
// its one way of composing message and log texts into a bounded 512-byte buffer.
#pragma once

#include <cstddef>
#include <string>

namespace reg {

class RegisterDataContext;

// Size of format_string's buffer: a composed text keeps at most 511 bytes.
inline constexpr std::size_t kFormatBufferSize = 512;

// Two beeps (the simple beep and the default sound), then a 100 ms wait on the clock.
void beep(const RegisterDataContext& context);
// The simple beep and the sound of `kind`, then a 100 ms wait (the UI service has one beep
// sound, so both are that sound).
void beep_kind(const RegisterDataContext& context, int kind);

// Error box with OK and Cancel: 0 when Cancel was chosen, else 1.
int error_box(const RegisterDataContext& context, const std::string& text);
// Box with OK; kind 1 confirmation, 2 warning, 3 error, else information. Answers 32.
int show_message(const RegisterDataContext& context, int kind, const std::string& text);
// Error box of `text`, a line feed and "Filesystem integrity questionable.", with Cancel and
// Ignore: 0 for Cancel, else 1. Callers end the program after it.
int integrity_box(const RegisterDataContext& context, const std::string& text);

// printf-style composition (C locale semantics) into a 512-byte buffer, assigned to out; a
// longer result is cut at 511 bytes. Returns out.
std::string& format_string(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace reg
