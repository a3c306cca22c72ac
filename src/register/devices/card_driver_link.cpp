// The card-authorization driver link: load, bind, start, prompt and shut down.
#include "register/devices/card_driver_link.h"

#include <exception>
#include <string>

#include "platform/text/cp1252.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/devices/cctag_profile.h"
#include "register/devices/driver_requests.h"

namespace reg {

namespace {

using platform::native::NativeLibrary;

// The context whose driver the prompt callback reaches: the one holding a library.
RegisterContext* g_driver_context = nullptr;

void progress(RegisterContext& context, std::string_view label) {
    context.LogDiagnostic("CDCA " + std::string(label));
}

// Binds one ordinal into its slot; a library without it leaves the slot empty.
template <class Entry> void bind(const NativeLibrary& library, int ordinal, Entry*& slot) {
    try {
        slot = library.function<Entry>(ordinal);
    } catch (const platform::native::NativeLibraryError&) {
        slot = nullptr;
    }
}

template <class Entry>
void bind_logged(RegisterContext& context, const NativeLibrary& library, int ordinal, Entry*& slot,
                 std::string_view label) {
    bind(library, ordinal, slot);
    progress(context, label);
}

// Frees the library and forgets the handle and every slot.
void forget_library(TsrrtfBinding& binding) {
    binding.entries = TsrrtfEntries{};
    binding.module.reset();
    if (g_driver_context == binding.owner) g_driver_context = nullptr;
}

// The version row's label and word for a driver without ordinal 28.
struct VersionRow {
    const char* label;
    std::int32_t version;
};

VersionRow version_row(int bank_type) {
    switch (bank_type) {
    case 1:
        return {"33a", 517};
    case 2:
    case 5:
        return {"33b", 26127};
    case 3:
    case 6:
    case 7:
    case 8:
        return {"33c", 5128};
    case 4:
        return {"33d", 4};
    case 9:
        return {"33e", 25096};
    case 10:
        return {"33f", 26120};
    default:
        return {"33g", 1025};
    }
}

} // namespace

TsrrtfBinding::~TsrrtfBinding() {
    if (g_driver_context == owner) g_driver_context = nullptr;
}

std::string TsrrtfBinding::identificationText() const {
    std::size_t n = 0;
    while (n < identification.size() && identification[n] != '\0')
        ++n;
    return std::string(identification.data(), n);
}

TsrrtfBinding& tsrrtf_binding(RegisterContext& context) {
    if (!context.CardDriver) {
        context.CardDriver = std::make_shared<TsrrtfBinding>();
        context.CardDriver->owner = &context;
        // From now on the link answers the context's driver requests, unless another driver
        // layer was set first.
        if (!context.driver_request_hook) wire_driver_requests(context);
    }
    return *context.CardDriver;
}

std::int32_t tsrrtf_default_version(int bank_type) {
    return version_row(bank_type).version;
}

const char* tsrrtf_dll_name(int bank_type) {
    return bank_type >= kCdcaUsaFirstBankType ? kCdcaUsaDllName : kCdcaDllName;
}

int tsrrtf_installed(RegisterContext& context) {
    const int service = NetworkService(context);
    if (service >= kNetworkServiceNoDriver) return 1;
    progress(context, "1");
    progress(context, "2");
    if (service == 0) {
        context.LogDiagnostic("tsrrtf: no bank type nor network service ID");
        return 0;
    }
    const int bank_type = service - 1;
    progress(context, "3");

    TsrrtfBinding& binding = tsrrtf_binding(context);
    if (binding.loaded()) return 1;
    progress(context, "4");

    const char* dll_name = tsrrtf_dll_name(bank_type);
    progress(context, "5");
    try {
        binding.module = binding.driversFolder.empty() ? NativeLibrary::load(dll_name)
                                                       : NativeLibrary::load(dll_name, binding.driversFolder);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("tsrrtf: LoadLibrary() failure on ") + dll_name);
        context.LogDiagnostic(e.what());
        return 0;
    }
    g_driver_context = &context;
    progress(context, "6");

    const NativeLibrary& library = *binding.module;
    TsrrtfEntries& e = binding.entries;
    e = TsrrtfEntries{};
    bind(library, 1, e.InitializeCDCA);
    if (!e.InitializeCDCA) {
        context.LogDiagnostic("InitializeCDCA GetProcAddress(...1) failure");
        forget_library(binding);
        return 0;
    }
    progress(context, "7");

    bind_logged(context, library, 13, e.entry13, "8");
    bind_logged(context, library, 40, e.entry40, "9");
    bind_logged(context, library, 3, e.entry3, "10");
    bind_logged(context, library, 7, e.entry7, "11");
    bind_logged(context, library, 5, e.entry5, "12");
    bind_logged(context, library, 4, e.entry4, "13");
    bind_logged(context, library, 6, e.entry6, "14");
    bind_logged(context, library, 2, e.entry2, "15");
    bind_logged(context, library, 39, e.entry39, "16");
    bind_logged(context, library, 38, e.entry38, "17");
    bind_logged(context, library, 12, e.entry12, "18");
    bind_logged(context, library, 28, e.entry28, "19");
    bind_logged(context, library, 65, e.entry65, "20");
    bind_logged(context, library, 31, e.entry31, "21");
    e.entry82 = nullptr;
    e.entry60 = nullptr;
    e.entry45 = nullptr;
    progress(context, "22");

    if (bank_type == 9 || bank_type == 10) bind_logged(context, library, 45, e.entry45, "22a");
    if (bank_type == 6 || bank_type == 15 || bank_type == 16) {
        bind(library, 82, e.entry82);
        bind_logged(context, library, 60, e.entry60, "22b");
    }

    bind_logged(context, library, 34, e.entry34, "23");
    bind_logged(context, library, 35, e.entry35, "24");
    bind_logged(context, library, 36, e.entry36, "25");
    bind_logged(context, library, 37, e.entry37, "26");
    bind_logged(context, library, 42, e.entry42, "27");
    binding.entry35Done = false;
    binding.entry37Done = false;
    progress(context, "28");

    tsrrtf_update_profile(context, bank_type);
    progress(context, "29");

    const std::string path = cctag_path(context);
    context.LogDiagnostic("cctag file name: " + path);
    context.LogDiagnostic("bank type" + std::to_string(bank_type));
    progress(context, "30");

    binding.initMessage.fill('\0');
    const std::int32_t started =
        e.InitializeCDCA(path.c_str(), bank_type, &tsrrtf_driver_callback, binding.initMessage.data());
    if (started != 0) {
        context.LogDiagnostic("InitializeCDCA() failure");
        forget_library(binding);
        return 0;
    }
    progress(context, "31");

    binding.identification.fill('\0');
    progress(context, "32");
    if (e.entry28) {
        std::int32_t scratch = 0;
        binding.version = e.entry28(binding.identification.data(), &scratch);
        binding.identification.back() = '\0';
        progress(context, "33");
    } else {
        const VersionRow row = version_row(bank_type);
        binding.version = row.version;
        progress(context, row.label);
    }

    if (binding.loaded()) {
        context.LogDiagnostic("tsrrtf_installed() return success");
        return 1;
    }
    context.LogDiagnostic("tsrrtf_installed() return failure");
    return 0;
}

void tsrrtf_set_message_handler(RegisterContext& context, TsrrtfMessageHandler handler, void* owner) {
    TsrrtfBinding& binding = tsrrtf_binding(context);
    binding.handler = handler;
    binding.handlerOwner = handler ? owner : nullptr;
}

int tsrrtf_show_message(RegisterContext& context, const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    TsrrtfBinding& binding = tsrrtf_binding(context);
    if (binding.handler) {
        binding.handler(binding.handlerOwner, 0, text);
    } else {
        // The driver's texts are cp1252 bytes; the box takes UTF-8.
        context.ui().message_dlg(platform::cp1252_to_utf8(text), platform::ui::DialogType::Confirmation,
                                 platform::ui::buttons::OK);
    }
    return 0;
}

int tsrrtf_unload(RegisterContext& context) {
    TsrrtfBinding& binding = tsrrtf_binding(context);
    if (!binding.loaded()) return 0;
    TsrrtfEntries& e = binding.entries;
    if (!binding.entry35Done) {
        binding.entry35Done = true;
        if (e.entry35) e.entry35();
    }
    if (!binding.entry37Done) {
        binding.entry37Done = true;
        if (e.entry37) e.entry37(0);
    }
    if (e.entry2) e.entry2();
    forget_library(binding);
    return 1;
}

extern "C" std::int32_t tsrrtf_driver_callback(const char* text) {
    // Called from inside the driver's code: nothing may unwind through it.
    if (g_driver_context == nullptr) return 0;
    try {
        tsrrtf_show_message(*g_driver_context, text);
    } catch (const std::exception& e) {
        g_driver_context->LogDiagnostic(std::string("tsrrtf_show_message except: ") + e.what());
    } catch (...) {
        g_driver_context->LogDiagnostic("tsrrtf_show_message except: unknown");
    }
    return 0;
}

} // namespace reg
