// What the Mercury card flows keep for the register's life, held by the tender features host:
// the main form's Datacap form (owned by register/app), the pre-authorized cards, the three
// pinpad-busy flags and the last Datacap response text.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace reg {

class TDSIClientXForm;

struct MercuryState {
    // The main form's Datacap form; null while the register has none (not a Mercury terminal,
    // or the control is not installed). Not owned.
    TDSIClientXForm* CardPaymentForm = nullptr;
    // One entry per pre-authorized sale: "<transaction number>,<account number>,<MMYY>". Kept
    // in memory only: never written to a file or logged.
    std::vector<std::string> PreAuthCards;
    // The first flag holds off the slide show, the screen saver and the second-monitor mirror
    // while the pinpad dialogue runs.
    std::array<bool, 3> PinpadBusy{};
    // The text of the last pre-authorization capture's answer.
    std::string LastResponseText;
};

} // namespace reg
