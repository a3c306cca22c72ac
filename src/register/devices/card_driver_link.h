// The card-authorization driver link: loading the outside driver library ("CDCAUTH.DLL", or
// "CDCA_USA.DLL" for bank types 91 and up) by its DLL name from the drivers folder, binding
// its entry points by ordinal, refreshing its profile record CCTAG.DAT and registry values
// (cctag_profile.h), starting it, reading its identification, passing its prompts on, and
// shutting it down. The requests sent through the bound entries live with the request
// dispatcher (driver_requests.h).
//
// The terminal settings' network_service picks the link: 0 no network authorization; 94 and
// up the semi-integrated terminals and Mercury (nothing to load, ready at once); 1 to 93 the
// driver with bank type = network_service - 1.
//
// Entry points are plain C functions with 32-bit integer arguments and zero-terminated byte
// texts. "cb" is the link's prompt callback (tsrrtf_driver_callback), "resp" the 329-byte
// response buffer of a request, "seq" the request's sequence number as decimal text. A
// library that lacks an entry leaves its slot empty; only ordinal 1 is required.
//
// The diagnostic log follows the load under progress labels:
//   CDCA 1 start              CDCA 2 terminal settings read   CDCA 3 bank type set
//   CDCA 4 no library held    CDCA 5 library name chosen       CDCA 6 library loaded
//   CDCA 7 ordinal 1 bound    CDCA 8..21 ordinals 13, 40, 3, 7, 5, 4, 6, 2, 39, 38, 12, 28,
//   65, 31 bound (or absent)  CDCA 22 slots of 82, 60 and 45 emptied
//   CDCA 22a ordinal 45 (bank types 9 and 10)  CDCA 22b ordinals 82, 60 (6, 15 and 16)
//   CDCA 23..27 ordinals 34, 35, 36, 37, 42   CDCA 28 done flags cleared
//   CDCA 29 profile refreshed  CDCA 30 profile path built  CDCA 31 driver started
//   CDCA 32 identification emptied  CDCA 33 version from ordinal 28, or CDCA 33a..33g the
//   bank-type version rows (1; 2, 5; 3, 6, 7, 8; 4; 9; 10; any other)
// Card numbers and tracks pass through the requests only and are never logged here.
//
// Threads: the GUI thread only; the driver calls the prompt callback synchronously from
// inside the entry being called.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/native/native_library.h"
#include "register/devices/tsrrtf_buffers.h"

namespace reg {

class RegisterContext;

inline constexpr const char* kCdcaDllName = "CDCAUTH.DLL";
inline constexpr const char* kCdcaUsaDllName = "CDCA_USA.DLL";
// Bank types from this one up use the US build of the driver.
inline constexpr int kCdcaUsaFirstBankType = 91;
// network_service from this code up needs no driver.
inline constexpr int kNetworkServiceNoDriver = 94;
inline constexpr std::size_t kTsrrtfIdentificationBytes = 140;
inline constexpr std::size_t kTsrrtfInitMessageBytes = 84;
inline constexpr std::size_t kTsrrtfResponseBytes = 329;
inline constexpr std::size_t kTsrrtfTotalsBytes = 260;

// The prompt callback handed to the driver: a zero-terminated text in, always 0 out.
using TsrrtfCallback = std::int32_t (*)(const char* text);

// Entry point shapes, by ordinal.
using TsrrtfInitializeEntry = std::int32_t(const char* profile_path, std::int32_t bank_type,
                                           TsrrtfCallback cb,
                                           char* message84); // 1
using TsrrtfPlainEntry = std::int32_t();                     // 2, 35
using TsrrtfCardEntry = std::int32_t(const char* account, const char* expiry, std::int32_t cents,
                                     const char* seq, std::int32_t one, TsrrtfCallback cb, char* resp); // 3
using TsrrtfPinpadEntry = std::int32_t(const char* card, std::int32_t cents, const char* seq,
                                       std::int32_t kind, TsrrtfCallback cb, char* resp); // 4
using TsrrtfReferenceEntry = std::int32_t(const char* account, const char* expiry, std::int32_t cents,
                                          const char* seq, const char* reference, std::int32_t flag,
                                          TsrrtfCallback cb, char* resp); // 5, 7, 12, 31, 65
using TsrrtfPinpadTextEntry = std::int32_t(const char* card, std::int32_t cents, const char* seq,
                                           const char* text, std::int32_t kind, TsrrtfCallback cb,
                                           char* resp); // 6
using TsrrtfChequeEntry = std::int32_t(const char* first, const char* second, const char* third,
                                       std::int32_t cents, const char* seq, std::int32_t kind,
                                       TsrrtfCallback cb, char* resp);                          // 13
using TsrrtfIdentificationEntry = std::int32_t(char* identification140, std::int32_t* scratch); // 28
using TsrrtfThreeIntsEntry = std::int32_t(std::int32_t, std::int32_t, std::int32_t);            // 34
using TsrrtfIntEntry = std::int32_t(std::int32_t);                                              // 36, 37
using TsrrtfTotalsEntry = std::int32_t(TsrrtfCallback cb, char* totals260);                     // 38, 40, 45
using TsrrtfCardTextsEntry = std::int32_t(std::int32_t card_index, const char* first, const char* second,
                                          const char* third, std::int32_t flag, TsrrtfCallback cb); // 39
using TsrrtfAuxEntry = std::int32_t(std::int32_t code, const char* aux_info, std::int32_t zero);    // 42
using TsrrtfExtraEntry = std::int32_t(const char* account, const char* expiry, std::int32_t cents,
                                      const char* seq, const char* reference, const char* extra,
                                      std::int32_t sign, TsrrtfCallback cb, char* resp); // 60, 82

// One slot per entry point; empty when the library does not export it (or, for 45, 60 and
// 82, when the bank type does not use it).
struct TsrrtfEntries {
    TsrrtfInitializeEntry* InitializeCDCA = nullptr; // 1
    TsrrtfPlainEntry* entry2 = nullptr;
    TsrrtfCardEntry* entry3 = nullptr;
    TsrrtfPinpadEntry* entry4 = nullptr;
    TsrrtfReferenceEntry* entry5 = nullptr;
    TsrrtfPinpadTextEntry* entry6 = nullptr;
    TsrrtfReferenceEntry* entry7 = nullptr;
    TsrrtfReferenceEntry* entry12 = nullptr;
    TsrrtfChequeEntry* entry13 = nullptr;
    TsrrtfIdentificationEntry* entry28 = nullptr;
    TsrrtfReferenceEntry* entry31 = nullptr;
    TsrrtfThreeIntsEntry* entry34 = nullptr;
    TsrrtfPlainEntry* entry35 = nullptr;
    TsrrtfIntEntry* entry36 = nullptr;
    TsrrtfIntEntry* entry37 = nullptr;
    TsrrtfTotalsEntry* entry38 = nullptr;
    TsrrtfCardTextsEntry* entry39 = nullptr;
    TsrrtfTotalsEntry* entry40 = nullptr;
    TsrrtfAuxEntry* entry42 = nullptr;
    TsrrtfTotalsEntry* entry45 = nullptr;
    TsrrtfExtraEntry* entry60 = nullptr;
    TsrrtfReferenceEntry* entry65 = nullptr;
    TsrrtfExtraEntry* entry82 = nullptr;
};

// The method that shows driver texts, called as handler(owner, 0, text).
using TsrrtfMessageHandler = void (*)(void* owner, int code, const char* text);

// The process's one binding state, kept in the register context (CardDriver).
struct TsrrtfBinding {
    TsrrtfBinding() = default;
    ~TsrrtfBinding();
    TsrrtfBinding(const TsrrtfBinding&) = delete;
    TsrrtfBinding& operator=(const TsrrtfBinding&) = delete;

    // The loaded library (none when not loaded).
    std::optional<platform::native::NativeLibrary> module;
    TsrrtfEntries entries;
    bool entry35Done = false;
    bool entry37Done = false;
    // The driver's identification text and version word, read at load.
    std::array<char, kTsrrtfIdentificationBytes> identification{};
    std::int32_t version = 0;
    // The message buffer handed to InitializeCDCA.
    std::array<char, kTsrrtfInitMessageBytes> initMessage{};
    TsrrtfMessageHandler handler = nullptr;
    void* handlerOwner = nullptr;
    // The response buffer of the card and cheque requests (driver_requests.h), cleared
    // before each.
    TsrrtfResponse response;

    // Where the library is looked for: empty means the drivers folder beside the program.
    std::string driversFolder;
    // The INI file standing in for the driver's registry key: empty means
    // kCdcaRegistryFileName in the program's folder.
    std::string registryFile;

    // The context whose driver answers the prompt callback (set while a library is held).
    RegisterContext* owner = nullptr;

    bool loaded() const { return module.has_value(); }
    std::string identificationText() const;
};

// The binding state of the context, made on first use; making it points the context's
// driver_request_hook at tsrrtf_call (driver_requests.h) when no hook is set.
TsrrtfBinding& tsrrtf_binding(RegisterContext& context);

// The version word the driver of a bank type reports when it has no ordinal 28.
std::int32_t tsrrtf_default_version(int bank_type);
// "CDCA_USA.DLL" for bank types 91 and up, else "CDCAUTH.DLL".
const char* tsrrtf_dll_name(int bank_type);

// Makes sure the driver is loaded and started: 1 when it is ready (or not needed), 0 when it
// is not. A later call after a successful load answers 1 at once.
int tsrrtf_installed(RegisterContext& context);
// Registers the method that shows driver texts with its owner; a null method clears it.
void tsrrtf_set_message_handler(RegisterContext& context, TsrrtfMessageHandler handler, void* owner);
// A driver text: an empty or null text is ignored; with a handler it goes to
// handler(owner, 0, text), else to a confirmation box with OK only. Always 0.
int tsrrtf_show_message(RegisterContext& context, const char* text);
// Shuts the driver down (entry 35 unless done, entry 37 with 0 unless done, entry 2; any
// missing entry skipped) and frees the library: 1 when a library was loaded, else 0.
int tsrrtf_unload(RegisterContext& context);

// The callback handed to the driver as "cb": tsrrtf_show_message on the context that holds
// the driver (nothing when none does). Always 0.
extern "C" std::int32_t tsrrtf_driver_callback(const char* text);

// The names the tender and card code use for the same routines.
inline bool bank_driver_installed(RegisterContext& context) {
    return tsrrtf_installed(context) != 0;
}
inline void set_driver_status_routine(RegisterContext& context, TsrrtfMessageHandler routine, void* form) {
    tsrrtf_set_message_handler(context, routine, form);
}
inline int driver_message(RegisterContext& context, const char* text) {
    return tsrrtf_show_message(context, text);
}

} // namespace reg
