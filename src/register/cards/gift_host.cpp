// Gift-card host binding and the Givex and Eigen host libraries.
#include "register/cards/gift_host.h"

#include <cmath>
#include <cstring>

#include "platform/core/error.h"
#include "platform/native/native_library.h"
#include "platform/ui/ui_service.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/devices/card_driver_link.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using platform::FieldKind;
using platform::native::NativeLibrary;
using platform::native::NativeLibraryError;

// Entry shapes as the libraries export them.
using InitEntry = std::int32_t(const std::uint8_t* config);
using ConnectEntry = std::int32_t(std::int32_t zero, char* message);
using DisconnectEntry = std::int32_t();
using BalanceEntry = std::int32_t(const char* card, const char* reference, std::uint8_t* result, std::int32_t zero,
                                  char* message);
using AmountEntry = std::int32_t(const char* card, const char* reference, std::int32_t cents, std::uint8_t* result,
                                 std::int32_t zero, char* message);
using CancelEntry = std::int32_t(const char* card, const char* reference, std::uint8_t* result, std::int32_t cents);

// Ordinals of GcInit .. GcCancel; 0 where the library has no such entry.
struct Ordinals {
    int init, connect, disconnect, balance, activate, redeem, increment, cancel;
};
constexpr Ordinals kGivexOrdinals{1, 2, 3, 4, 5, 6, 7, 8};
constexpr Ordinals kEigenOrdinals{35, 36, 37, 38, 39, 41, 0, 0};

void missing_entry(HostMessageBuffer& message) {
    message.fill(0);
    std::strncpy(message.data(), kGiftHostEntryMissing, message.size() - 1);
}

// The message buffer always ends in a zero byte before it reaches the library, and its last
// byte is zeroed again after, whatever the library wrote.
void seal(HostMessageBuffer& message) {
    message.back() = '\0';
}

class NativeGiftHostLink final : public GiftHostLink {
public:
    NativeGiftHostLink(NativeLibrary library, const Ordinals& ordinals, const GiftHostConfig& config)
        : library_(std::move(library)) {
        config_ = config;
        init_ = library_.function<InitEntry>(ordinals.init); // raises when absent
        connect_ = optional<ConnectEntry>(ordinals.connect);
        disconnect_ = optional<DisconnectEntry>(ordinals.disconnect);
        balance_ = optional<BalanceEntry>(ordinals.balance);
        activate_ = optional<AmountEntry>(ordinals.activate);
        redeem_ = optional<AmountEntry>(ordinals.redeem);
        increment_ = optional<AmountEntry>(ordinals.increment);
        cancel_ = optional<CancelEntry>(ordinals.cancel);
    }

    std::int32_t GcInit(const GiftHostConfig& config) override { return init_(config.data()); }
    std::int32_t GcConnect(HostMessageBuffer& message) override {
        if (!connect_) return missing_entry(message), 0;
        seal(message);
        const std::int32_t r = connect_(0, message.data());
        seal(message);
        return r;
    }
    std::int32_t GcDisconnect() override { return disconnect_ ? disconnect_() : 0; }
    std::int32_t GcBalance(const std::string& card, const std::string& reference, GiftResultRecord& result,
                           HostMessageBuffer& message) override {
        if (!balance_) return missing_entry(message), 0;
        seal(message);
        const std::int32_t r = balance_(card.c_str(), reference.c_str(), result.data(), 0, message.data());
        seal(message);
        return r;
    }
    std::int32_t GcActivate(const std::string& card, const std::string& reference, double amount,
                            GiftResultRecord& result, HostMessageBuffer& message) override {
        return amount_call(activate_, card, reference, amount, result, message);
    }
    std::int32_t GcRedeem(const std::string& card, const std::string& reference, double amount,
                          GiftResultRecord& result, HostMessageBuffer& message) override {
        return amount_call(redeem_, card, reference, amount, result, message);
    }
    std::int32_t GcIncrement(const std::string& card, const std::string& reference, double amount,
                             GiftResultRecord& result, HostMessageBuffer& message) override {
        return amount_call(increment_, card, reference, amount, result, message);
    }
    std::int32_t GcCancel(const std::string& card, const std::string& host_reference, GiftResultRecord& result,
                          double amount) override {
        if (!cancel_) return 0;
        return cancel_(card.c_str(), host_reference.c_str(), result.data(), GiftCents(amount));
    }

private:
    template <class Signature>
    Signature* optional(int ordinal) const {
        if (ordinal == 0) return nullptr;
        try {
            return library_.function<Signature>(ordinal);
        } catch (const NativeLibraryError&) {
            return nullptr;
        }
    }
    static std::int32_t amount_call(AmountEntry* entry, const std::string& card, const std::string& reference,
                                    double amount, GiftResultRecord& result, HostMessageBuffer& message) {
        if (!entry) return missing_entry(message), 0;
        seal(message);
        const std::int32_t r = entry(card.c_str(), reference.c_str(), GiftCents(amount), result.data(), 0, message.data());
        seal(message);
        return r;
    }

    NativeLibrary library_;
    InitEntry* init_ = nullptr;
    ConnectEntry* connect_ = nullptr;
    DisconnectEntry* disconnect_ = nullptr;
    BalanceEntry* balance_ = nullptr;
    AmountEntry* activate_ = nullptr;
    AmountEntry* redeem_ = nullptr;
    AmountEntry* increment_ = nullptr;
    CancelEntry* cancel_ = nullptr;
};

std::string store_text(const RegisterContext& context, shared::StoreTagField field) {
    RegisterSettings& settings = context.settings();
    return settings.text(settings.store_block(), shared::storetag_field(field));
}

const platform::BinaryField& config_field(std::string_view name) {
    return gift_host_config_layout().field(name);
}

// The option's value when it is not empty, else the store's.
const std::string& either(const std::string& option, const std::string& store) {
    return option.empty() ? store : option;
}

} // namespace

const platform::BinaryLayout& gift_host_config_layout() {
    static const platform::BinaryLayout layout("GiftHostConfig", kGiftHostConfigBytes,
                                               {
                                                   {"host_address", 0, 20, FieldKind::Text},
                                                   {"host_port", 20, 28, FieldKind::Text},
                                                   {"user_number", 48, 8, FieldKind::Text},
                                                   {"user_pin", 56, 8, FieldKind::Text},
                                                   {"fixed_zero", 64, 2, FieldKind::Text},
                                                   {"pinpad_port", 66, 2, FieldKind::Text},
                                               });
    return layout;
}

GiftHostConfig MakeGiftHostConfig(const RegisterContext& context, int host) {
    using shared::StoreTagField;
    GiftHostConfig block{};
    const std::string address = store_text(context, StoreTagField::GC_IPAddress);
    const std::string routing = store_text(context, StoreTagField::GC_RoutingAddress);
    const std::string user = store_text(context, StoreTagField::GC_usernum);
    const std::string pin = store_text(context, StoreTagField::GC_userpin);
    if (host == 1) {
        const TGivexOptions& givex = context.Options.Givex;
        platform::write_text(block, config_field("host_address"), either(givex.HostAddress, address));
        platform::write_text(block, config_field("host_port"), either(givex.HostPort, routing));
        platform::write_text(block, config_field("user_number"), either(givex.UserId, user));
        platform::write_text(block, config_field("user_pin"), givex.Pin.empty() ? pin : givex.Pin.reveal());
    } else {
        platform::write_text(block, config_field("host_address"), address);
        platform::write_text(block, config_field("host_port"), routing);
        platform::write_text(block, config_field("user_number"), user);
        platform::write_text(block, config_field("user_pin"), pin);
    }
    platform::write_text(block, config_field("fixed_zero"), "0");
    if (host == 2) {
        RegisterSettings& settings = context.settings();
        const std::int64_t port =
            settings.number(settings.terminal_block(), shared::termtag_field(shared::TermTagField::pp_port));
        const char digit = static_cast<char>('0' + port);
        platform::write_text(block, config_field("pinpad_port"), std::string(1, digit));
    }
    return block;
}

std::int32_t GiftCents(double amount) {
    return static_cast<std::int32_t>(std::llround(amount * 100.0));
}

std::string HostMessageText(const HostMessageBuffer& message) {
    const char* end = static_cast<const char*>(std::memchr(message.data(), '\0', message.size()));
    return std::string(message.data(), end ? static_cast<std::size_t>(end - message.data()) : message.size());
}

std::shared_ptr<GiftHostLink> LoadGiftHostLibrary(int host, const GiftHostConfig& config, const std::string& folder) {
    const char* name = host == 1 ? kGivexLibraryName : kEigenLibraryName;
    NativeLibrary library = folder.empty() ? NativeLibrary::load(name) : NativeLibrary::load(name, folder);
    // A library without its first entry is released here, as `library` goes out of scope.
    return std::make_shared<NativeGiftHostLink>(std::move(library), host == 1 ? kGivexOrdinals : kEigenOrdinals,
                                                config);
}

bool BindGiftHost(RegisterContext& context) {
    GiftHostState& state = context.GiftHost;
    if (context.Clerk == kGiftHostClerkNone) {
        UnbindGiftHost(context);
        state.Status = GiftHostStatus::Clerk99;
        return state.GiftHostBound;
    }
    if (state.GiftHostBound) return true;

    const int host = static_cast<int>(StoreNumber(context, shared::StoreTagField::GC_host));
    state.GiftHostKind = host;
    state.BindFailure.clear();
    if (host == 1 || host == 2) {
        const GiftHostConfig config = MakeGiftHostConfig(context, host);
        try {
            state.Library = LoadGiftHostLibrary(host, config, tsrrtf_binding(context).driversFolder);
        } catch (const platform::Error& e) {
            state.Library.reset();
            state.Status = GiftHostStatus::Unavailable;
            state.BindFailure = e.what();
            LogDiagnostic(context, "gift card host not bound: " + state.BindFailure);
            return false;
        }
    } else if (host < 3 || host > 7) {
        state.Status = GiftHostStatus::None;
        return false;
    }
    state.GiftReceiptLines.emplace();
    state.GiftHostBound = true;
    state.Status = GiftHostStatus::Bound;
    return true;
}

int UnbindGiftHost(RegisterContext& context) {
    GiftHostState& state = context.GiftHost;
    if (!state.GiftHostBound) return 0;
    state.GiftHostBound = false;
    state.Library.reset(); // releases the library and its entries
    state.GiftReceiptLines.reset();
    state.Status = GiftHostStatus::None;
    return 1;
}

bool EnableGiftHostAtStartup(RegisterContext& context) {
    const bool bound = BindGiftHost(context);
    GiftHostState& state = context.GiftHost;
    if (state.Status == GiftHostStatus::Unavailable && !state.UnavailableShown) {
        state.UnavailableShown = true;
        context.ui().warning("Gift Card", "Gift card host not available: " + state.BindFailure);
    }
    return bound;
}

bool RebindGiftHostAfterSignIn(RegisterContext& context) {
    return BindGiftHost(context);
}

bool GiftHostUnavailable(const RegisterContext& context) {
    return context.GiftHost.Status == GiftHostStatus::Unavailable;
}

} // namespace reg
