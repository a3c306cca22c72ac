// TFormMonerisIpp320Config: a technician's dialog that sends up to six typed fields as one
// configuration request to the iPP320 pinpad (TMonerisPospad::PinpadExtendedConfig) and shows
// the pinpad's answer in the sale's text window (TFormGeneralMemoDlg). The register does not
// know what the fields mean; it only carries them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class QLabel;

namespace platform::ui {
class Button;
class Edit;
} // namespace platform::ui

namespace reg {

class RegisterContext;

inline constexpr int kPinpadConfigureFunction = 236;

class TFormMonerisIpp320Config : public platform::ui::Form {
public:
    // FormCreate: 10 pixels from the screen's left edge, as wide as the screen less 20.
    explicit TFormMonerisIpp320Config(RegisterContext& context, QWidget* parent = nullptr);

    // The texts of Edit1 to Edit6 in order, each edit that is empty left out (a text of
    // blanks counts).
    std::vector<std::string> TypedFields() const;
    // One configuration exchange through the context's pinpad, its progress and outcome shown
    // in the text window ("Configuration Completed" for condition "099", otherwise
    // "Configuration Failure"), which is then run modally for the technician to close.
    void btnSendClick();

    std::array<QLabel*, 6> Labels{};
    std::array<platform::ui::Edit*, 6> Edits{};
    platform::ui::Button* btnSend = nullptr;
    platform::ui::Button* btnClose = nullptr;

private:
    RegisterContext& context_;
};

// The register function PINPAD_CONFIGURE: on an iPP320 terminal, shows the dialog modally and
// frees it; on any other terminal it does nothing.
void PinpadConfigure(RegisterContext& context);

} // namespace reg
