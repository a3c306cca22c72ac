// A stand-in card-authorization driver for the driver-link tests, exporting its entry points
// as ordinal_<n>. Every call appends one line to the file named by CDCA_FAKE_LOG: the ordinal
// and the arguments the tests look at. Built three ways:
//   full          every entry of the driver's table
//   CDCA_FAKE_NO_INIT   everything but ordinal 1
//   CDCA_FAKE_MINIMAL   ordinal 1 only
// Ordinal 1 answers CDCA_FAKE_INIT_RESULT (0 when unset) and, when CDCA_FAKE_PROMPT is set,
// first sends an empty prompt and then that text through the callback. Ordinal 28 gives the
// identification "FAKE CDCA 7.1", sets its integer to 71 and answers the version 4242.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Callback = std::int32_t (*)(const char*);

void record(const std::string& line) {
    const char* path = std::getenv("CDCA_FAKE_LOG");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

} // namespace

#define CDCA_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef CDCA_FAKE_NO_INIT
CDCA_EXPORT std::int32_t ordinal_1(const char* path, std::int32_t bank_type, Callback cb, char* message) {
    record("1 " + std::string(path) + " " + std::to_string(bank_type));
    std::strcpy(message, "fake started");
    if (const char* prompt = std::getenv("CDCA_FAKE_PROMPT")) {
        cb("");
        cb(prompt);
    }
    const char* result = std::getenv("CDCA_FAKE_INIT_RESULT");
    return result ? std::atoi(result) : 0;
}
#endif

#ifndef CDCA_FAKE_MINIMAL
CDCA_EXPORT std::int32_t ordinal_2() {
    record("2");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_3(const char*, const char*, std::int32_t, const char*, std::int32_t,
                                   Callback, char*) {
    record("3");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_4(const char*, std::int32_t, const char*, std::int32_t, Callback, char*) {
    record("4");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_5(const char*, const char*, std::int32_t, const char*, const char*,
                                   std::int32_t, Callback, char*) {
    record("5");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_6(const char*, std::int32_t, const char*, const char*, std::int32_t,
                                   Callback, char*) {
    record("6");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_7(const char*, const char*, std::int32_t, const char*, const char*,
                                   std::int32_t, Callback, char*) {
    record("7");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_12(const char*, const char*, std::int32_t, const char*, const char*,
                                    std::int32_t, Callback, char*) {
    record("12");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_13(const char*, const char*, const char*, std::int32_t, const char*,
                                    std::int32_t, Callback, char*) {
    record("13");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_28(char* identification, std::int32_t* scratch) {
    record("28");
    std::strcpy(identification, "FAKE CDCA 7.1");
    *scratch = 71;
    return 4242;
}
CDCA_EXPORT std::int32_t ordinal_31(const char*, const char*, std::int32_t, const char*, const char*,
                                    std::int32_t, Callback, char*) {
    record("31");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_34(std::int32_t a, std::int32_t b, std::int32_t c) {
    record("34 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_35() {
    record("35");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_36(std::int32_t value) {
    record("36 " + std::to_string(value));
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_37(std::int32_t value) {
    record("37 " + std::to_string(value));
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_38(Callback, char*) {
    record("38");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_39(std::int32_t, const char*, const char*, const char*, std::int32_t,
                                    Callback) {
    record("39");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_40(Callback, char*) {
    record("40");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_42(std::int32_t, const char*, std::int32_t) {
    record("42");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_45(Callback, char*) {
    record("45");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_60(const char*, const char*, std::int32_t, const char*, const char*,
                                    const char*, std::int32_t, Callback, char*) {
    record("60");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_65(const char*, const char*, std::int32_t, const char*, const char*,
                                    std::int32_t, Callback, char*) {
    record("65");
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_82(const char*, const char*, std::int32_t, const char*, const char*,
                                    const char*, std::int32_t, Callback, char*) {
    record("82");
    return 0;
}
#endif
