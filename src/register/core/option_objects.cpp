// The option objects' readers: one section of tillpoint.INI each, by the bool and text rules.
#include "register/core/option_objects.h"

#include <cstdlib>

#include "platform/text/strings.h"
#include "register/core/register_options.h"

namespace reg {

// Copies settings from the caller's reader into plain option fields, one Read per object. The
// objects keep no link to the reader, so a changed setting shows only after another Read. Secret
// values are wrapped in SecretText in the same statement that reads them.
void TPanelReceiptOptions::Read(const RegisterOptionReader& reader) {
    ShowDate = reader.Bool("PANEL_RECEIPT", "SHOW_DATE", "YES");
    ShowTime = reader.Bool("PANEL_RECEIPT", "SHOW_TIME", "YES");
    // atoi takes the leading number and ignores what follows: "40 chars" gives 40, while "wide"
    // gives 0. No range is checked here.
    auto width = [&](std::string_view section, std::string_view key) {
        return std::atoi(reader.Text(section, key, "0").c_str());
    };
    LeftColumnWidth = width("PANEL_RECEIPT", "LEFT_COLUMN_CHARACTER_WIDTH");
    RightColumnWidth = width("PANEL_RECEIPT", "RIGHT_COLUMN_CHARACTER_WIDTH");
    SecondLeftColumnWidth = width("PANEL_RECEIPT_2", "LEFT_COLUMN_CHARACTER_WIDTH");
    SecondRightColumnWidth = width("PANEL_RECEIPT_2", "RIGHT_COLUMN_CHARACTER_WIDTH");
}

void TEmailOptions::Read(const RegisterOptionReader& reader) {
    SupportSendReceiptByEmail = reader.Bool("EMAIL", "SupportSendReceiptByEmail", "NO");
    SmtpHost = reader.Text("EMAIL", "EMAIL_SMTP_HOST", "");
    SmtpUserName = reader.Text("EMAIL", "EMAIL_SMTP_USERNAME", "");
    SmtpPassword = SecretText(reader.Text("EMAIL", "EMAIL_SMTP_PASSWORD", ""));
    FromAddress = reader.Text("EMAIL", "EMAIL_FROM_ADDRESS", "");
}

void TGivexOptions::Read(const RegisterOptionReader& reader) {
    HostAddress = reader.Text("GIVEX", "GIVEX_HOST_ADDRESS", "");
    HostPort = reader.Text("GIVEX", "GIVEX_HOST_PORT", "");
    UserId = reader.Text("GIVEX", "GIVEX_USER_ID", "");
    Pin = SecretText(reader.Text("GIVEX", "GIVEX_PIN", ""));
}

void TReceiptPrinterEx::Read(const RegisterOptionReader& reader) {
    if (reader.Bool("receipt_printer", "casual_init", "no")) CasualInit = true;
}

void TRemotePrinterEx::Read(const RegisterOptionReader& reader) {
    Directive = reader.Text("remote_printer", "directive", "");
}

bool TRemotePrinterEx::DirectiveIs(std::string_view name) const {
    // Just the stored text is normalised, at comparison time, so Directive itself keeps the text
    // the reader gave. The name must come lower-cased and trimmed: "Epson" would match no
    // directive.
    return platform::lower_text(platform::trim(Directive)) == name;
}

} // namespace reg
