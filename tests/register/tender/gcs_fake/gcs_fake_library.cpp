// A stand-in cheque authorization library for the cheque tests, exporting its entries as
// ordinal_<n>. Every call appends one line to the file named by GCS_FAKE_LOG; ordinal 1 also
// writes the 549-byte settings block it was given to GCS_FAKE_SETTINGS. Ordinal 4 answers
// GCS_FAKE_ANSWER (1 when unset), writes the approval "OK4321" and the message
// "fake answer <n>" into the identification buffer, and sends "checking cheque" through the
// message routine. Built without ordinal 1 when GCS_FAKE_NO_SETUP is defined.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Routine = std::int32_t (*)(const char*);

void record(const std::string& line) {
    const char* path = std::getenv("GCS_FAKE_LOG");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

} // namespace

#define GCS_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef GCS_FAKE_NO_SETUP
GCS_EXPORT std::int32_t ordinal_1(const std::uint8_t* settings) {
    record("1");
    if (const char* path = std::getenv("GCS_FAKE_SETTINGS")) {
        if (std::FILE* f = std::fopen(path, "wb")) {
            std::fwrite(settings, 1, 549, f);
            std::fclose(f);
        }
    }
    return 0;
}
#endif

GCS_EXPORT std::int32_t ordinal_2() {
    record("2");
    return 0;
}

GCS_EXPORT std::int32_t ordinal_3(std::int32_t mode) {
    record("3 " + std::to_string(mode));
    return 0;
}

GCS_EXPORT std::int32_t ordinal_4(char* approval, const char* posnum, std::int32_t a, std::int32_t b,
                                  std::int32_t c, char* identification, const char* micr,
                                  const char* short_code, std::int32_t cents, Routine routine) {
    record("4 posnum=" + std::string(posnum) + " zeros=" + std::to_string(a) + std::to_string(b) +
           std::to_string(c) + " id=" + std::string(identification) + " micr=" + std::string(micr) +
           " short=" + std::string(short_code) + " cents=" + std::to_string(cents));
    routine("checking cheque");
    const char* env = std::getenv("GCS_FAKE_ANSWER");
    const int answer = env ? std::atoi(env) : 1;
    std::strcpy(approval, "OK4321");
    std::snprintf(identification, 64, "fake answer %d", answer);
    return answer;
}
