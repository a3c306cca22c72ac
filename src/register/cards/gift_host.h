// Binding of the store's gift-card host (GC_host of the store settings) and the Givex and
// Eigen host libraries.
//
// Givex (host 1) and Eigen (host 2) are outside libraries loaded by their DLL names,
// "GVX_API.DLL" and "EIG_API.DLL", from the suite's drivers folder only, with their entries
// taken by ordinal once at binding:
//
//   entry         GVX  EIG   arguments
//   GcInit         1   35    configuration block (68 bytes)
//   GcConnect      2   36    0, message buffer (80 bytes)
//   GcDisconnect   3   37    none
//   GcBalance      4   38    card, reference, result record, 0, message buffer
//   GcActivate     5   39    card, reference, cents, result record, 0, message buffer
//   GcRedeem       6   41    card, reference, cents, result record, 0, message buffer
//   GcIncrement    7   -     card, reference, cents, result record, 0, message buffer
//   GcCancel       8   -     card, host reference, result record, cents
//
// Every entry answers a signed 32-bit value, not 0 for success. Texts are zero-terminated
// 8-bit texts; amounts are whole cents (the amount times 100, rounded to the nearest cent).
// An entry the library lacks (other than the first, without which the library is released)
// answers 0 with "Gift host entry not available" in the message buffer.
//
// Hosts 3 to 7 bind without a library. Clerk 99 is served by no host. A host 1 or 2 whose
// library cannot be loaded is "unavailable" (GiftHostStatus::Unavailable): the failure, with
// the library's name and the folder searched, goes to the diagnostic log, and the start-up
// step tells the clerk once.
//
// The configuration block GiftHostConfig, 68 bytes (each text zero-terminated, cut to its
// field less one):
//   0  20  host address   Givex: [GIVEX] GIVEX_HOST_ADDRESS, else GC_IPAddress; Eigen: GC_IPAddress
//   20 28  host port      Givex: GIVEX_HOST_PORT, else GC_RoutingAddress; Eigen: GC_RoutingAddress
//   48 8   user number    Givex: GIVEX_USER_ID, else GC_usernum; Eigen: GC_usernum
//   56 8   user PIN       Givex: GIVEX_PIN, else GC_userpin; Eigen: GC_userpin
//   64 2   "0"
//   66 2   Eigen: "0" plus pp_port of the terminal settings; Givex: two zero bytes
// The PIN lives only in this in-memory block: it is never logged, shown or written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/binary/record_image.h"
#include "register/core/gift_host_state.h"

namespace reg {

class RegisterContext;

inline constexpr const char* kGivexLibraryName = "GVX_API.DLL";
inline constexpr const char* kEigenLibraryName = "EIG_API.DLL";
inline constexpr std::size_t kGiftHostConfigBytes = 68;
inline constexpr std::size_t kHostMessageBytes = 80;
inline constexpr int kGiftHostClerkNone = 99;
inline constexpr const char* kGiftHostEntryMissing = "Gift host entry not available";

const platform::BinaryLayout& gift_host_config_layout();

using GiftHostConfig = std::array<std::uint8_t, kGiftHostConfigBytes>;
using HostMessageBuffer = std::array<char, kHostMessageBytes>;

// The configuration block for a host (1 Givex, 2 Eigen) from the store and terminal
// settings and the [GIVEX] options read into the context.
GiftHostConfig MakeGiftHostConfig(const RegisterContext& context, int host);

// Whole cents of an amount: the amount times 100, rounded to the nearest cent.
std::int32_t GiftCents(double amount);

// The text of the message buffer, never read past its 80 bytes.
std::string HostMessageText(const HostMessageBuffer& message);

// The eight entries of a bound host library.
class GiftHostLink {
public:
    virtual ~GiftHostLink() = default;
    virtual std::int32_t GcInit(const GiftHostConfig& config) = 0;
    virtual std::int32_t GcConnect(HostMessageBuffer& message) = 0;
    virtual std::int32_t GcDisconnect() = 0;
    virtual std::int32_t GcBalance(const std::string& card, const std::string& reference, GiftResultRecord& result,
                                   HostMessageBuffer& message) = 0;
    virtual std::int32_t GcActivate(const std::string& card, const std::string& reference, double amount,
                                    GiftResultRecord& result, HostMessageBuffer& message) = 0;
    virtual std::int32_t GcRedeem(const std::string& card, const std::string& reference, double amount,
                                  GiftResultRecord& result, HostMessageBuffer& message) = 0;
    virtual std::int32_t GcIncrement(const std::string& card, const std::string& reference, double amount,
                                     GiftResultRecord& result, HostMessageBuffer& message) = 0;
    virtual std::int32_t GcCancel(const std::string& card, const std::string& host_reference,
                                  GiftResultRecord& result, double amount) = 0;

    // The block handed to GcInit: that of the binding.
    const GiftHostConfig& config() const { return config_; }

protected:
    GiftHostConfig config_{};
};

// The loaded library of a host (1 or 2) with its entries, or a load failure: on failure a
// NativeLibraryError whose message names the library and the folder searched (the library
// that lacks its first entry is released). folder empty: the default drivers folder.
std::shared_ptr<GiftHostLink> LoadGiftHostLibrary(int host, const GiftHostConfig& config,
                                                  const std::string& folder);

// TForm1::BindGiftHost (LoadGiftHost): answers whether a host is bound.
bool BindGiftHost(RegisterContext& context);
// TForm1::UnbindGiftHost (ReleaseGiftHost): 1 when a host was bound, else 0.
int UnbindGiftHost(RegisterContext& context);
inline bool LoadGiftHost(RegisterContext& context) {
    return BindGiftHost(context);
}
inline int ReleaseGiftHost(RegisterContext& context) {
    return UnbindGiftHost(context);
}

// The start-up step "Enable Giftcard": binds, and when the store's host is unavailable shows
// one message box saying so (once per run).
bool EnableGiftHostAtStartup(RegisterContext& context);
// After every clerk sign-in: binds again (or unbinds for clerk 99).
bool RebindGiftHostAfterSignIn(RegisterContext& context);

// Whether the store names a host (1 or 2) whose library is not loaded.
bool GiftHostUnavailable(const RegisterContext& context);

} // namespace reg
