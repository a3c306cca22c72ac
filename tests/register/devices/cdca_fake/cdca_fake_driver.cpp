// A stand-in card-authorization driver for the driver-link tests, exporting its entry points
// as ordinal_<n>. Every call appends one line to the file named by CDCA_FAKE_LOG: the ordinal
// and the arguments the tests look at (never a card number or track). Built four ways:
//   full          every entry of the driver's table
//   CDCA_FAKE_NO_INIT   everything but ordinal 1
//   CDCA_FAKE_MINIMAL   ordinal 1 only
//   CDCA_FAKE_NO_82     everything but ordinal 82
// Ordinal 1 answers CDCA_FAKE_INIT_RESULT (0 when unset) and, when CDCA_FAKE_PROMPT is set,
// first sends an empty prompt and then that text through the callback. Ordinal 28 gives the
// identification "FAKE CDCA 7.1", sets its integer to 71 and answers the version 4242.
//
// For the request tests the stand-in also keeps, in memory only, every call with all its
// arguments ("<ordinal>|<argument>|..."; the callback and the output buffer left out), read
// back through cdca_fake_call_count and cdca_fake_call, and plays scripted answers: each
// cdca_fake_answer queues, for one ordinal, a return value and the bytes the call writes at
// the start of its output buffer (the response, the totals buffer, the identification); a
// call with no queued answer behaves as above (0, output untouched).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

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

struct Answer {
    std::int32_t result;
    std::string bytes;
};

std::map<int, std::deque<Answer>>& script() {
    static std::map<int, std::deque<Answer>> answers;
    return answers;
}

std::vector<std::string>& memory() {
    static std::vector<std::string> calls;
    return calls;
}

std::string text(const char* p) {
    return p ? std::string(p) : std::string("<null>");
}

// Keeps one call in memory: the ordinal and its arguments.
template <class... Args> void keep(int ordinal, const Args&... args) {
    std::string line = std::to_string(ordinal);
    ((line += "|" + args), ...);
    memory().push_back(line);
}

std::string num(std::int32_t v) {
    return std::to_string(v);
}

// The next scripted answer of an ordinal: its bytes written into out (at most size bytes),
// its return value answered; fallback when none is queued.
[[maybe_unused]] std::int32_t answer(int ordinal, char* out, std::size_t size, std::int32_t fallback = 0) {
    auto found = script().find(ordinal);
    if (found == script().end() || found->second.empty()) return fallback;
    const Answer a = found->second.front();
    found->second.pop_front();
    if (out != nullptr) std::memcpy(out, a.bytes.data(), std::min(size, a.bytes.size()));
    return a.result;
}

constexpr std::size_t kResponseBytes = 329;
constexpr std::size_t kTotalsBytes = 260;
constexpr std::size_t kIdentificationBytes = 140;

} // namespace

#define CDCA_EXPORT extern "C" __attribute__((visibility("default")))

CDCA_EXPORT void cdca_fake_reset() {
    script().clear();
    memory().clear();
}
CDCA_EXPORT void cdca_fake_answer(int ordinal, std::int32_t result, const char* bytes, int length) {
    script()[ordinal].push_back(
        {result, std::string(bytes, static_cast<std::size_t>(length > 0 ? length : 0))});
}
CDCA_EXPORT int cdca_fake_call_count() {
    return static_cast<int>(memory().size());
}
CDCA_EXPORT const char* cdca_fake_call(int index) {
    if (index < 0 || index >= static_cast<int>(memory().size())) return "";
    return memory()[static_cast<std::size_t>(index)].c_str();
}

#ifndef CDCA_FAKE_NO_INIT
CDCA_EXPORT std::int32_t ordinal_1(const char* path, std::int32_t bank_type, Callback cb, char* message) {
    record("1 " + std::string(path) + " " + std::to_string(bank_type));
    keep(1, text(path), num(bank_type));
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
    keep(2);
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_3(const char* account, const char* expiry, std::int32_t cents,
                                   const char* seq, std::int32_t one, Callback, char* resp) {
    record("3");
    keep(3, text(account), text(expiry), num(cents), text(seq), num(one));
    return answer(3, resp, kResponseBytes);
}
CDCA_EXPORT std::int32_t ordinal_4(const char* card, std::int32_t cents, const char* seq, std::int32_t kind,
                                   Callback, char* resp) {
    record("4");
    keep(4, text(card), num(cents), text(seq), num(kind));
    return answer(4, resp, kResponseBytes);
}
CDCA_EXPORT std::int32_t ordinal_5(const char* account, const char* expiry, std::int32_t cents,
                                   const char* seq, const char* reference, std::int32_t flag, Callback,
                                   char* resp) {
    record("5");
    keep(5, text(account), text(expiry), num(cents), text(seq), text(reference), num(flag));
    return answer(5, resp, kResponseBytes);
}
CDCA_EXPORT std::int32_t ordinal_6(const char* card, std::int32_t cents, const char* seq, const char* extra,
                                   std::int32_t kind, Callback, char* resp) {
    record("6");
    keep(6, text(card), num(cents), text(seq), text(extra), num(kind));
    return answer(6, resp, kResponseBytes);
}
CDCA_EXPORT std::int32_t ordinal_7(const char* account, const char* expiry, std::int32_t cents,
                                   const char* seq, const char* reference, std::int32_t flag, Callback,
                                   char* resp) {
    record("7");
    keep(7, text(account), text(expiry), num(cents), text(seq), text(reference), num(flag));
    return answer(7, resp, kResponseBytes);
}
CDCA_EXPORT std::int32_t ordinal_12(const char* account, const char* expiry, std::int32_t cents,
                                    const char* seq, const char* reference, std::int32_t flag, Callback,
                                    char* resp) {
    record("12");
    keep(12, text(account), text(expiry), num(cents), text(seq), text(reference), num(flag));
    return answer(12, resp, kResponseBytes);
}
CDCA_EXPORT std::int32_t ordinal_13(const char* first, const char* second, const char* third,
                                    std::int32_t cents, const char* seq, std::int32_t kind, Callback,
                                    char* resp) {
    record("13");
    keep(13, text(first), text(second), text(third), num(cents), text(seq), num(kind));
    return answer(13, resp, kResponseBytes);
}
CDCA_EXPORT std::int32_t ordinal_28(char* identification, std::int32_t* scratch) {
    record("28");
    keep(28);
    std::strcpy(identification, "FAKE CDCA 7.1");
    *scratch = 71;
    return answer(28, identification, kIdentificationBytes, 4242);
}
CDCA_EXPORT std::int32_t ordinal_31(const char* account, const char* expiry, std::int32_t cents,
                                    const char* seq, const char* reference, std::int32_t flag, Callback,
                                    char* resp) {
    record("31");
    keep(31, text(account), text(expiry), num(cents), text(seq), text(reference), num(flag));
    return answer(31, resp, kResponseBytes);
}
CDCA_EXPORT std::int32_t ordinal_34(std::int32_t a, std::int32_t b, std::int32_t c) {
    record("34 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    keep(34, num(a), num(b), num(c));
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_35() {
    record("35");
    keep(35);
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_36(std::int32_t value) {
    record("36 " + std::to_string(value));
    keep(36, num(value));
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_37(std::int32_t value) {
    record("37 " + std::to_string(value));
    keep(37, num(value));
    return 0;
}
CDCA_EXPORT std::int32_t ordinal_38(Callback, char* totals) {
    record("38");
    keep(38);
    return answer(38, totals, kTotalsBytes);
}
// Entry 39 writes its scripted bytes into its third text (4 bytes).
CDCA_EXPORT std::int32_t ordinal_39(std::int32_t index, const char* first, const char* second,
                                    const char* third, std::int32_t flag, Callback) {
    record("39");
    keep(39, num(index), text(first), text(second), text(third), num(flag));
    return answer(39, const_cast<char*>(third), 4);
}
CDCA_EXPORT std::int32_t ordinal_40(Callback, char* totals) {
    record("40");
    keep(40);
    return answer(40, totals, kTotalsBytes);
}
// Entry 42 is kept with the first and the sixth of the six 31-byte auxiliary lines.
CDCA_EXPORT std::int32_t ordinal_42(std::int32_t code, const char* aux, std::int32_t zero) {
    record("42");
    keep(42, num(code), text(aux), text(aux ? aux + 5 * 31 : nullptr), num(zero));
    return answer(42, nullptr, 0);
}
CDCA_EXPORT std::int32_t ordinal_45(Callback, char* totals) {
    record("45");
    keep(45);
    return answer(45, totals, kTotalsBytes);
}
CDCA_EXPORT std::int32_t ordinal_60(const char* account, const char* expiry, std::int32_t cents,
                                    const char* seq, const char* reference, const char* extra,
                                    std::int32_t sign, Callback, char* resp) {
    record("60");
    keep(60, text(account), text(expiry), num(cents), text(seq), text(reference), text(extra), num(sign));
    return answer(60, resp, kResponseBytes);
}
CDCA_EXPORT std::int32_t ordinal_65(const char* account, const char* expiry, std::int32_t cents,
                                    const char* seq, const char* reference, std::int32_t sign, Callback,
                                    char* resp) {
    record("65");
    keep(65, text(account), text(expiry), num(cents), text(seq), text(reference), num(sign));
    return answer(65, resp, kResponseBytes);
}
#ifndef CDCA_FAKE_NO_82
CDCA_EXPORT std::int32_t ordinal_82(const char* account, const char* expiry, std::int32_t cents,
                                    const char* seq, const char* reference, const char* extra,
                                    std::int32_t sign, Callback, char* resp) {
    record("82");
    keep(82, text(account), text(expiry), num(cents), text(seq), text(reference), text(extra), num(sign));
    return answer(82, resp, kResponseBytes);
}
#endif
#endif
