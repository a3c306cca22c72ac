// The Datacap DSIClientX control as the register calls it, the outcomes of its replies as
// exceptions, and the Mercury settings that Terminal.xml gives the payment form.
//
// The control lies outside the suite: it is a C++ interface here, obtained through
// platform::native::ControlRegistry under kDSIClientXControl. The implementation the suite
// ships is not installed, so the payment form cannot be made without a replacement (tests put
// a fake there). Texts handed to the control and its replies are whole XML documents.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/native/controls.h"

namespace reg {

inline constexpr const char* kDSIClientXControl = "TDSICLientX";

class TDSICLientX : public platform::native::NativeControl {
public:
    using NativeControl::NativeControl;
    // Each answers the control's reply text; a failure of the control raises platform::Error.
    // `option` and the two texts are the control's own (the register passes 0 and two empty
    // texts).
    virtual QString ServerIPConfig(const QString& hosts, std::int16_t option) = 0;
    virtual QString ProcessTransaction(const QString& request, std::int16_t option, const QString& text1,
                                       const QString& text2) = 0;
    virtual QString ProcessCanadianTransaction(const QString& request, std::int16_t option,
                                               const QString& text1, const QString& text2) = 0;
};

// The shipped control: not installed; every call raises "<name> is not installed".
class NotInstalledDSICLientX final : public TDSICLientX {
public:
    using TDSICLientX::TDSICLientX;
    bool installed() const override { return false; }
    QString ServerIPConfig(const QString&, std::int16_t) override { fail(); }
    QString ProcessTransaction(const QString&, std::int16_t, const QString&, const QString&) override {
        fail();
    }
    QString ProcessCanadianTransaction(const QString&, std::int16_t, const QString&,
                                       const QString&) override {
        fail();
    }

private:
    [[noreturn]] void fail() {
        fail_not_installed();
        throw platform::Error(last_error());
    }
};

namespace DSIClientX {

// Outcomes of a reply. Callers catch them by class; each carries its message.
class EDeclined : public platform::Error {
public:
    using Error::Error;
};
class EEncryptionError : public platform::Error {
public:
    using Error::Error;
};
class ENoConnection : public platform::Error {
public:
    using Error::Error;
};
class EUnknownMpxError : public platform::Error {
public:
    using Error::Error;
};
class EBankRespCode898 : public platform::Error {
public:
    using Error::Error;
};
class EISORespCode63 : public platform::Error {
public:
    using Error::Error;
};
// A declined reply that asks the clerk to call; always raised with an empty message.
class EReferralResponse : public platform::Error {
public:
    using Error::Error;
};

// payment_processors/mercury_payment_systems of Terminal.xml (UTF-8 texts, as they stand).
struct Settings {
    std::vector<std::string> Hosts;        // the children of hosts, in document order
    std::vector<std::string> PrepaidHosts; // the children of prepaidhosts
    std::string PrepaidIpPort;             // prepaid_ip_port, "9100" when empty
    struct Credit {
        std::string MerchantId; // credit/merchant_id
    } Credit;
    struct CadDebit {
        std::string MerchantId;      // cad_debit/merchant_id
        std::string PinPadType;      // cad_debit/pinPadType
        std::int32_t ComPortNum = 0; // cad_debit/com_port_num; 1 when empty or not a number
        std::string SequenceNo;      // the Canadian debit sequence-number file
    } CadDebit;
};

} // namespace DSIClientX

} // namespace reg
