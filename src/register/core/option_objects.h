// The option objects of the main form, each filled from one section of tillpoint.INI by its
// Read: the receipt panel's date and time, the receipt e-mail account, the Givex host account,
// the receipt printer's casual initialisation and the kitchen printer's dialect.
//
// The SMTP password and the Givex PIN are SecretText: they reach the e-mail sender and the
// Givex requests through reveal() and have no other way out (no stream operator, no
// conversion), so they are never logged or shown.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace reg {

class RegisterOptionReader;

// A secret option value. Printing it (in a test's failure message, say) prints "***".
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string value) : value_(std::move(value)) {}

    // For the one component that needs the value.
    const std::string& reveal() const { return value_; }
    bool empty() const { return value_.empty(); }
    bool operator==(const SecretText&) const = default;

private:
    std::string value_;
};

inline void PrintTo(const SecretText&, std::ostream* os) { *os << "***"; }

// [PANEL_RECEIPT]: when off, the receipt headers print the date (time) field empty. The
// column widths of screen-style receipt lines (LEFT_COLUMN_CHARACTER_WIDTH,
// RIGHT_COLUMN_CHARACTER_WIDTH), and those of the second receipt panel ([PANEL_RECEIPT_2]);
// 0 when missing or no number.
struct TPanelReceiptOptions {
    bool ShowDate = false;
    bool ShowTime = false;
    int LeftColumnWidth = 0;
    int RightColumnWidth = 0;
    int SecondLeftColumnWidth = 0;
    int SecondRightColumnWidth = 0;
    void Read(const RegisterOptionReader& reader);
};

// [EMAIL]: the receipt sent by e-mail after a completed sale, and the account it goes through.
struct TEmailOptions {
    bool SupportSendReceiptByEmail = false;
    std::string SmtpHost;
    std::string SmtpUserName;
    SecretText SmtpPassword;
    std::string FromAddress;
    void Read(const RegisterOptionReader& reader);
};

// [GIVEX]: each value that is not empty replaces the store's Givex value for the register's
// gift-card requests.
struct TGivexOptions {
    std::string HostAddress;
    std::string HostPort;
    std::string UserId;
    SecretText Pin;
    void Read(const RegisterOptionReader& reader);
};

// [receipt_printer] casual_init: the printer's initialisation and mode sequences are sent again
// after every printed line. Reading only ever turns it on.
struct TReceiptPrinterEx {
    bool CasualInit = false;
    void Read(const RegisterOptionReader& reader);
};

// [remote_printer] directive: the kitchen printer's dialect for item barcodes.
struct TRemotePrinterEx {
    std::string Directive;
    void Read(const RegisterOptionReader& reader);
    // The directive trimmed and lower-cased equals name ("bixolon", "epson").
    bool DirectiveIs(std::string_view name) const;
};

} // namespace reg
