// Cheque authorization: the cheque request filled for the authorization form, and the binding
// of the outside cheque authorization library GCS_AUTH.DLL (found in the drivers folder only;
// entry n is the exported symbol ordinal_<n>):
//   1  set-up (the 549-byte settings block)         once after loading
//   3  mode (3 after the set-up, 1 before release)
//   2  release                                      before the library is freed
//   4  authorize                                    per cheque: -1 no answer, 0 declined,
//                                                   any other value approved
//
// Settings block (549 bytes, zeroed first):
//   0   13 chk_terminal_num         13  15 chk_phone_number     28  16 reserved
//   44  1  0                        45  21 reserved             66  1  store CC_DelayLevel
//   67  1  0   68 1 0   69 1 0      70  4  terminal_num         74  62 reserved
//   136 1  md_port                  137 4  md_baud              141 1  md_parity
//   142 1  md_data_bits             143 1  md_stop_bits         144 1  md_irq
//   145 4  md_address               149 1  reserved             150 1  0
//   151 398 reserved
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/native/native_library.h"
#include "register/core/card_auth_blocks.h"

namespace reg {

class RegisterContext;

inline constexpr const char* kChequeLibraryName = "GCS_AUTH.DLL";
inline constexpr std::size_t kChequeIdentificationBuffer = 64;
inline constexpr std::size_t kChequePosnumBuffer = 16;
inline constexpr std::size_t kChequeApprovalBuffer = 40;

// The message routine handed to the library: a zero-terminated text in, always 0 out.
using ChequeMessageRoutine = std::int32_t (*)(const char* text);

using GcsSetupEntry = std::int32_t(const std::uint8_t* settings549); // 1
using GcsReleaseEntry = std::int32_t();                              // 2
using GcsModeEntry = std::int32_t(std::int32_t mode);                // 3
using GcsAuthorizeEntry = std::int32_t(char* approval40, const char* posnum16, std::int32_t zero1,
                                       std::int32_t zero2, std::int32_t zero3, char* identification64,
                                       const char* micr, const char* short_code, std::int32_t cents,
                                       ChequeMessageRoutine routine); // 4

class GcsSettingsBlock : public FixedBlock<549> {
public:
    static const platform::BinaryLayout& layout();
    // Filled from the terminal and store settings as the table above gives.
    void Fill(const RegisterContext& context);
};

// The library binding, kept by the context (ChequeAuthLibrary) from the first cheque that
// loads it until the register closes.
class TChk_Auth_Enabled {
public:
    // Loads the library from the drivers folder (the card driver link's folder; empty: the
    // default drivers folder); without ordinal 1 it is freed again and no
    // handle is kept. Otherwise binds 2, 4 and 3, fills the settings block and calls 1 with it
    // and 3 with 3.
    TChk_Auth_Enabled(const RegisterContext& context, const std::string& drivers_folder);
    // When loaded: 3 with 1, then 2, then the library is freed.
    ~TChk_Auth_Enabled();
    TChk_Auth_Enabled(const TChk_Auth_Enabled&) = delete;
    TChk_Auth_Enabled& operator=(const TChk_Auth_Enabled&) = delete;

    bool loaded() const { return library_.has_value(); }
    const GcsSettingsBlock& settings() const { return settings_; }
    GcsAuthorizeEntry* authorize() const { return authorize_; }

private:
    std::optional<platform::native::NativeLibrary> library_;
    GcsSettingsBlock settings_;
    GcsReleaseEntry* release_ = nullptr;
    GcsModeEntry* mode_ = nullptr;
    GcsAuthorizeEntry* authorize_ = nullptr;
};

// The context's library binding, made when there is none; null (and none kept, so the next
// cheque tries again) when the library does not load.
TChk_Auth_Enabled* cheque_library(RegisterContext& context);

// What the card authorization form keeps for a cheque: its status line, and whom to tell of
// each driver text while the request runs (the form's status line; unset: nobody).
struct ChequeAuthorizationForm {
    std::string StatusLine;
    std::function<void(const std::string&)> OnStatus;
};

// The form's status routine: a driver text on the form's status line. owner is the form.
void ChequeFormStatusRoutine(void* owner, int code, const char* text);

// TCredit_auth_form::AuthorizeCheque over the form's state: fills the context's cheque
// request (type 6, function 50, the cheque service's terminal number, the sale's transaction
// number, the amount in cents, the card number, the sale's cheque identification, MICR, cheque
// and short codes, parameters 8, 0, 40, result code -1) and, when chk_service is 1 and the
// library loads, asks the library: -1 gives result code 'Z', 0 gives '0', anything else '1'
// with the approval text; the message comes back in each case. 1 when the result code lies
// from '1' to '9'; with kind 1 the sale's authorization number takes the approval text.
// entry_flags is accepted for the form's sake and not used here.
int AuthorizeCheque(RegisterContext& context, ChequeAuthorizationForm& form, int kind, int entry_flags,
                    double amount);

} // namespace reg
