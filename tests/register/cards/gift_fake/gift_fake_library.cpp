// A stand-in gift host library for the gift-card tests, exporting its entries as
// ordinal_<n>: the Givex numbering (1 to 8) by default, the Eigen numbering (35 to 39, 41)
// with GIFT_FAKE_EIGEN, and the Givex numbering without ordinal 1 with GIFT_FAKE_NO_INIT.
// Every call appends one line to the file named by GIFT_FAKE_LOG: the entry's name and its
// arguments ("init" with the configuration block as hex). Each entry answers
// GIFT_FAKE_RESULT (1 when unset); balance, activate, redeem, increment and cancel fill the
// result record with code 0, the balance 12345 cents and the expiry "2027-01-31".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void record(const std::string& line) {
    const char* path = std::getenv("GIFT_FAKE_LOG");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

std::int32_t answer() {
    const char* value = std::getenv("GIFT_FAKE_RESULT");
    return value ? std::atoi(value) : 1;
}

std::string text(const char* p) {
    return p ? std::string(p) : std::string("<null>");
}

void fill(std::uint8_t* result) {
    std::memset(result, 0, 103);
    const std::int32_t cents = 12345;
    std::memcpy(result + 1, &cents, 4);
    std::memcpy(result + 9, "2027-01-31", 10);
}

[[maybe_unused]] std::int32_t init(const std::uint8_t* config) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 68; ++i) {
        hex += digits[config[i] >> 4];
        hex += digits[config[i] & 15];
    }
    record("init " + hex);
    return answer();
}
std::int32_t connect(std::int32_t zero, char* message) {
    record("connect " + std::to_string(zero));
    if (answer() == 0) std::strcpy(message, "no connection");
    return answer();
}
std::int32_t disconnect() {
    record("disconnect");
    return answer();
}
std::int32_t balance(const char* card, const char* reference, std::uint8_t* result, std::int32_t zero, char*) {
    record("balance " + text(card) + " " + text(reference) + " " + std::to_string(zero));
    fill(result);
    return answer();
}
std::int32_t amount(const char* name, const char* card, const char* reference, std::int32_t cents,
                    std::uint8_t* result, std::int32_t zero) {
    record(std::string(name) + " " + text(card) + " " + text(reference) + " " + std::to_string(cents) + " " +
           std::to_string(zero));
    fill(result);
    return answer();
}
[[maybe_unused]] std::int32_t cancel(const char* card, const char* reference, std::uint8_t* result, std::int32_t cents) {
    record("cancel " + text(card) + " " + text(reference) + " " + std::to_string(cents));
    fill(result);
    return answer();
}

} // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

#if defined(GIFT_FAKE_EIGEN)
EXPORT std::int32_t ordinal_35(const std::uint8_t* c) { return init(c); }
EXPORT std::int32_t ordinal_36(std::int32_t z, char* m) { return connect(z, m); }
EXPORT std::int32_t ordinal_37() { return disconnect(); }
EXPORT std::int32_t ordinal_38(const char* c, const char* r, std::uint8_t* res, std::int32_t z, char* m) {
    return balance(c, r, res, z, m);
}
EXPORT std::int32_t ordinal_39(const char* c, const char* r, std::int32_t n, std::uint8_t* res, std::int32_t z, char*) {
    return amount("activate", c, r, n, res, z);
}
EXPORT std::int32_t ordinal_41(const char* c, const char* r, std::int32_t n, std::uint8_t* res, std::int32_t z, char*) {
    return amount("redeem", c, r, n, res, z);
}
#else
#if !defined(GIFT_FAKE_NO_INIT)
EXPORT std::int32_t ordinal_1(const std::uint8_t* c) { return init(c); }
#endif
EXPORT std::int32_t ordinal_2(std::int32_t z, char* m) { return connect(z, m); }
EXPORT std::int32_t ordinal_3() { return disconnect(); }
EXPORT std::int32_t ordinal_4(const char* c, const char* r, std::uint8_t* res, std::int32_t z, char* m) {
    return balance(c, r, res, z, m);
}
EXPORT std::int32_t ordinal_5(const char* c, const char* r, std::int32_t n, std::uint8_t* res, std::int32_t z, char*) {
    return amount("activate", c, r, n, res, z);
}
EXPORT std::int32_t ordinal_6(const char* c, const char* r, std::int32_t n, std::uint8_t* res, std::int32_t z, char*) {
    return amount("redeem", c, r, n, res, z);
}
EXPORT std::int32_t ordinal_7(const char* c, const char* r, std::int32_t n, std::uint8_t* res, std::int32_t z, char*) {
    return amount("increment", c, r, n, res, z);
}
EXPORT std::int32_t ordinal_8(const char* c, const char* r, std::uint8_t* res, std::int32_t n) {
    return cancel(c, r, res, n);
}
#endif
