// TDSIIngenicoRbaxForm: the hidden form around the Datacap Ingenico RBA control, through which
// the register talks to an Ingenico RBA pinpad when it authorizes through Mercury (USA). The
// pinpad reads the card, lets the customer choose credit or debit and takes the PIN; the form
// hands its answer back (track 2, the chosen type, the PIN block and its key) and authorizes
// nothing itself. Each use is one short life: create, set the members, one request, read the
// answer into a TResponseRecord, destroy.
//
// Requests (root RequestStream, children in this order, all texts):
//   Init          ComPort, Command "Init", IdlePrompt, TranType1 .. TranType4
//   transaction   ComPort, Command "DoTransaction", Amount/Purchase (the absolute amount,
//                 "0.00"), TranType "Credit" or "Debit", TranCode "Sale" (0 or more) or
//                 "Return" (below 0)
// Answers are read from the direct children of the reply's root, whatever the root's name.
//
// The control lies outside the suite: a C++ interface here, obtained through
// platform::native::ControlRegistry under kIngenicoRbaControl. The shipped implementation is
// not installed, so the form cannot be made without a replacement (tests put a fake there).
// Nothing is logged or shown; card data passes through untouched. GUI thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/error.h"
#include "platform/native/controls.h"
#include "register/cards/xml_snippet.h"

namespace reg {

inline constexpr const char* kIngenicoRbaControl = "TIngenicoRBAX";

class TIngenicoRBAX : public platform::native::NativeControl {
public:
    using NativeControl::NativeControl;
    // Sends the request text to the pinpad and answers the reply text once the pinpad has
    // finished; a failure raises platform::Error. The register always passes the flag 0.
    virtual QString ProcessRequest(const QString& request, std::int16_t flag) = 0;
};

// The shipped control: not installed; every call raises "<name> is not installed".
class NotInstalledIngenicoRBAX final : public TIngenicoRBAX {
public:
    using TIngenicoRBAX::TIngenicoRBAX;
    bool installed() const override { return false; }
    QString ProcessRequest(const QString&, std::int16_t) override {
        fail_not_installed();
        throw platform::Error(last_error());
    }
};

class TDSIIngenicoRbaxForm {
public:
    // Takes the control from the control registry; the shipped one raises platform::Error
    // "Ingenico RBA control not installed".
    TDSIIngenicoRbaxForm();
    TDSIIngenicoRbaxForm(const TDSIIngenicoRbaxForm&) = delete;
    TDSIIngenicoRbaxForm& operator=(const TDSIIngenicoRbaxForm&) = delete;

    // Each sends one request and answers the reply document. Any failure while the request is
    // written, sent or its answer read gives an empty document (the root "XMLSnippet" without
    // children), so every field reads empty and the status is no error.
    DSIClientX::XMLSnippet SendInit();
    // A sale for 0 or more, a return below 0.
    DSIClientX::XMLSnippet CreditTransaction(double amount);
    DSIClientX::XMLSnippet DebitTransaction(double amount);

    // Fills Track2, TranType, CmdStatus, ReturnCode, TextResponse, PINBlock and DervdKey of the
    // record, in this order; its other fields stay. A missing element reads as the empty text.
    void ReadResponse(TResponseRecord& record, const DSIClientX::XMLSnippet& response) const;
    std::string GetTrack2(const DSIClientX::XMLSnippet& response) const;
    std::string GetTranType(const DSIClientX::XMLSnippet& response) const;
    std::string GetCmdStatus(const DSIClientX::XMLSnippet& response) const;
    std::string GetReturnCode(const DSIClientX::XMLSnippet& response) const;
    std::string GetTextResponse(const DSIClientX::XMLSnippet& response) const;
    std::string GetPINBlock(const DSIClientX::XMLSnippet& response) const;
    std::string GetDervdKey(const DSIClientX::XMLSnippet& response) const;

    std::shared_ptr<TIngenicoRBAX> IngenicoRBAX1;
    std::int32_t ComPort = 0;             // the pinpad's serial port (the terminal's pp_port)
    std::string IdlePrompt = "Thank You"; // shown by the pinpad while idle (sent with Init)
    std::string TranType1;                // the card types the pinpad offers (sent with Init)
    std::string TranType2;
    std::string TranType3;
    std::string TranType4;

private:
    DSIClientX::XMLSnippet transaction(const char* tranType, double amount);
    // Sends the request built by `build` under a RequestStream root.
    template <class Build> DSIClientX::XMLSnippet send(Build&& build);
};

} // namespace reg
