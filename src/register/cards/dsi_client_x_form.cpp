/*
 * Builds the XML requests for card, debit, prepaid and loyalty payments, hands them to the
 * DSIClientX control and reads its XML replies. The constructor loads the merchant settings from
 * Terminal.xml, and the request builders draw on them afterwards. Each payment family fills one
 * TStream/Transaction document, starting with InitTransaction, then adds its own elements and
 * sends it. The sending methods return the reply unjudged, so a caller has to run one of the Check
 * methods, which report a refusal by throwing. Canadian debit takes its own path: it logs failures
 * and carries a sequence number from each reply into the next request.
 */
#include "register/cards/dsi_client_x_form.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/data/settings_files.h"
#include "register/devices/unified_pos.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using DSIClientX::ChildNode;
using DSIClientX::SetNodeText;
using DSIClientX::XMLSnippet;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Writes the text of parent's child `name`, creating the child or replacing its text in place.
void write_child(QDomElement parent, const char* name, const std::string& text) {
    // A QDomElement is a handle on a node of its document, so passing it by value still writes
    // into the request itself.
    SetNodeText(ChildNode(std::move(parent), QString::fromLatin1(name)), q(text));
}

// The text of the element down the path of child names from the reply's root; a missing
// element on the way gives the empty text (the reply is not changed).
std::string reply_text(const XMLSnippet& reply, std::initializer_list<const char*> path) {
    // In Qt a null element answers a null child and an empty text, so the walk needs no test at
    // each step.
    QDomElement element = reply.GetRootNode();
    for (const char* name : path)
        element = element.firstChildElement(QString::fromLatin1(name));
    return element.text().toStdString();
}

// A decimal number as the whole text ("12.50"), else 0.
double number_or_zero(const std::string& text) {
    // from_chars ignores the locale and takes neither a leading space nor a plus sign, so " 5" and
    // "+5" give 0, as does "12.50 USD" because the end is not reached. It does accept "inf" and
    // "nan", which the isfinite test turns into 0.
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end || !std::isfinite(value)) return 0;
    return value;
}

// A decimal integer as the whole text ("3", "+3", "-3"), else `fallback`.
std::int32_t integer_or(const std::string& text, std::int32_t fallback) {
    std::string_view digits = text;
    // The plus sign is removed by hand because from_chars refuses it. A lone "+" leaves no digits
    // and gives the fallback, and so does a number too large for 32 bits, such as "3000000000".
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || last != end) return fallback;
    return value;
}

// "0.00": two decimals, a period, no thousands separator; a value that rounds to zero has no
// minus sign.
std::string money_text(double amount) {
    std::string text = platform::format_c("%.2f", amount);
    // An amount of -0.004 prints as "-0.00" and loses its first character here. A real negative
    // such as -2.5 keeps its sign as "-2.50".
    if (text == "-0.00") text.erase(0, 1);
    return text;
}

// The texts of the element's child elements, in document order.
std::vector<std::string> child_texts(const QDomElement& element) {
    std::vector<std::string> texts;
    // Only elements are visited, so comments and white space between them add no entries. An empty
    // child element still adds an empty text.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        texts.push_back(child.text().toStdString());
    return texts;
}

std::string lower_ascii(std::string text) {
    // Only A to Z are changed, so the comparisons with fixed words do not depend on the locale and
    // the bytes of UTF-8 characters stay as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// One guarded read of a check: a failure logs `label` and the message and leaves the value
// empty.
template <class Read> std::string guarded_read(RegisterContext& context, const char* label, Read&& read) {
    try {
        // The request to end the program is passed on first, so the general handler below cannot
        // turn it into an empty value.
        return read();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string(label) + e.what());
        return {};
    }
}

// The element a later step writes into; a step before it that failed left it null.
QDomElement present(const QDomElement& element, const char* name) {
    // Throwing here puts the missing element into the log of the step that needed it. Qt would
    // accept writes to a null element without any sign that they were lost.
    if (element.isNull()) throw platform::Error(std::string("the request has no ") + name + " element");
    return element;
}

} // namespace

// ---- Construction, settings and the control ----

TDSIClientXForm::TDSIClientXForm(RegisterContext& context, std::string directory)
    : dSICLientX(
          platform::native::ControlRegistry::get<TDSICLientX, NotInstalledDSICLientX>(kDSIClientXControl)),
      context_(context), directory_(std::move(directory)) {
    // Tested before any settings are read: without the control no form comes into being, and its
    // destructor does not run either.
    if (!dSICLientX->installed()) throw platform::Error("DSIClientX control not installed");
    try {
        LoadSettings();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // Loading stops at its first failure; what was read stays and the form is usable.
    }
}

TDSIClientXForm::~TDSIClientXForm() {
    // Releasing the document is wrapped because an exception that leaves a destructor ends the
    // program. Known exceptions are logged and others dropped.
    try {
        SettingsDocument.reset();
        LogDiagnostic(context_, "XMLSettings released");
    } catch (const std::exception& e) {
        LogDiagnostic(context_, std::string("XMLSettings release Except: ") + e.what());
    } catch (...) {
    }
    try {
        SettingsDocument = nullptr;
        LogDiagnostic(context_, "XMLSettings set NULL");
    } catch (const std::exception& e) {
        LogDiagnostic(context_, std::string("XMLSettings set NULL Except: ") + e.what());
    } catch (...) {
    }
    LogDiagnostic(context_, "DSI destruct success");
}

std::string TDSIClientXForm::file_path(const char* name) const {
    return platform::fs::join(directory_, name);
}

// Reads the settings in stages, and the order decides what is left after a failure: the
// constructor absorbs the exception and keeps the members set so far. A missing file or an
// inactive section returns early without an error, while an unreadable document or a missing
// active attribute throws.
void TDSIClientXForm::LoadSettings() {
    const std::string path = file_path(kTerminalXmlFile);
    if (!platform::fs::file_exists(path)) {
        // No file chooser here: a clerk never picks the merchant settings in the middle of a sale.
        std::string shown = path;
        try {
            shown = platform::fs::resolve(path);
        } catch (const platform::Error&) {
            // A drive that is not mapped: the path as built.
        }
        LogDiagnostic(context_, "Terminal.xml not found: " + shown);
        return;
    }
    auto document = std::make_shared<QDomDocument>();
    QString message;
    int line = 0;
    int column = 0;
    // The path, line and column go into the message because the parser's own text does not say
    // which file it was reading.
    if (!document->setContent(QByteArray::fromStdString(platform::fs::read_file(path)), &message, &line,
                              &column))
        throw platform::FormatError(path + ": " + message.toStdString() + " (line " + std::to_string(line) +
                                    ", column " + std::to_string(column) + ")");
    // Set only after the parse succeeded, so a broken file never becomes the settings document.
    SettingsDocument = document;

    QDomElement mercury =
        ChildNode(ChildNode(document->documentElement(), QStringLiteral("payment_processors")),
                  QStringLiteral("mercury_payment_systems"));
    // A missing attribute counts as a damaged file and throws. An attribute that is present but
    // not true is a valid way to switch the section off, and then the hosts and merchant numbers
    // stay unread.
    if (!mercury.hasAttribute(QStringLiteral("active")))
        throw platform::Error(path + ": mercury_payment_systems has no active attribute");
    if (!unifiedpos_text_is_true(mercury.attribute(QStringLiteral("active")).toStdString())) return;

    Settings.Hosts = child_texts(ChildNode(mercury, QStringLiteral("hosts")));
    // The control gets its host list while the settings load, ahead of any transaction the form
    // sends. The reply is not looked at, but an exception ends the loading at this point.
    ServerIPConfig(Settings.Hosts, 0);

    try {
        Settings.PrepaidHosts = child_texts(ChildNode(mercury, QStringLiteral("prepaidhosts")));
        Settings.PrepaidIpPort = ChildNode(mercury, QStringLiteral("prepaid_ip_port")).text().toStdString();
        // The default is filled in here, once, so AddIpPort and AddLoyaltyOptions can write the
        // member without a test of their own.
        if (Settings.PrepaidIpPort.empty()) Settings.PrepaidIpPort = "9100";
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // The prepaid part is optional: what was read stays.
    }

    QDomElement credit = ChildNode(mercury, QStringLiteral("credit"));
    Settings.Credit.MerchantId = ChildNode(credit, QStringLiteral("merchant_id")).text().toStdString();
    // PIN debit sends this member, while credit, prepaid and loyalty requests read
    // Settings.Credit.MerchantId. Both start equal, but a later change to one does not reach the
    // other.
    MerchantId = Settings.Credit.MerchantId;

    QDomElement cadDebit = ChildNode(mercury, QStringLiteral("cad_debit"));
    Settings.CadDebit.MerchantId = ChildNode(cadDebit, QStringLiteral("merchant_id")).text().toStdString();
    Settings.CadDebit.PinPadType = ChildNode(cadDebit, QStringLiteral("pinPadType")).text().toStdString();
    // The text must be a bare number: "3" gives port 3, while "COM3" or an empty element gives
    // port 1.
    Settings.CadDebit.ComPortNum =
        integer_or(ChildNode(cadDebit, QStringLiteral("com_port_num")).text().toStdString(), 1);

    // The number comes from its own file, not from Terminal.xml, because
    // ProcessCanadianTransaction rewrites it after an exchange.
    Settings.CadDebit.SequenceNo = LoadSequenceNo();
}

// The control takes all hosts as one text, so the hosts "h1" and "h2" go out as "h1;h2". An empty
// list sends an empty text.
XMLSnippet TDSIClientXForm::ServerIPConfig(const std::vector<std::string>& hosts, std::int16_t option) {
    QStringList joined;
    for (const std::string& host : hosts)
        joined.append(q(host));
    XMLSnippet reply;
    reply.SetXML(dSICLientX->ServerIPConfig(joined.join(QLatin1Char(';')), option));
    return reply;
}

// Credit, PIN debit, prepaid and loyalty requests all leave through here. A failure of the control
// passes straight to the caller, unlike in ProcessCanadianTransaction, which logs it and answers
// an empty reply.
XMLSnippet TDSIClientXForm::ProcessTransaction(const QString& request, std::int16_t option,
                                               const QString& text1, const QString& text2) {
    XMLSnippet reply;
    reply.SetXML(dSICLientX->ProcessTransaction(request, option, text1, text2));
    return reply;
}

// ---- Requests ----

std::string TDSIClientXForm::lane_id() const {
    const RegisterSettings& settings = context_.settings();
    const std::int64_t terminal =
        settings.number(settings.terminal_block(), shared::termtag_field(shared::TermTagField::terminal_num));
    // The sign is set apart because the width of %03lld counts it: -7 would print as "-07". Taking
    // the absolute value first gives "-007", terminal 7 gives "007", and 1234 is not cut.
    const std::string digits = platform::format_c("%03lld", static_cast<long long>(std::llabs(terminal)));
    return terminal < 0 ? "-" + digits : digits;
}

// Starts every request and has to run first, since the other builders look up the Transaction
// element created here and add to it. Elements appear in the order they are written. The caller
// passes the merchant number because the payment families use different ones.
void TDSIClientXForm::InitTransaction(XMLSnippet& request, const std::string& merchantId,
                                      const std::string& operatorId, const std::string& tranType,
                                      const std::string& tranCode, const std::string& invoiceNo) const {
    request.SetRootNode(QStringLiteral("TStream"));
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    write_child(transaction, "MerchantID", merchantId);
    write_child(transaction, "Memo", GetMemo());
    write_child(transaction, "OperatorID", operatorId);
    write_child(transaction, "TranType", tranType);
    write_child(transaction, "TranCode", tranCode);
    write_child(transaction, "InvoiceNo", invoiceNo);
    // The invoice number also serves as the reference number at first. A void replaces it later
    // through AddVoidReference.
    write_child(transaction, "RefNo", invoiceNo);
    write_child(transaction, "LaneID", lane_id());
}

// The sign is dropped, so a return passed as -12.5 is sent as "12.50", and only the TranCode tells
// a return from a sale.
void TDSIClientXForm::AddTrack2Account(XMLSnippet& request, const std::string& track2, double amount) const {
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    write_child(ChildNode(transaction, QStringLiteral("Account")), "Track2", track2);
    write_child(ChildNode(transaction, QStringLiteral("Amount")), "Purchase", money_text(std::fabs(amount)));
}

// The keyed counterpart of AddTrack2Account, with number and expiry in place of the track. Prepaid
// and loyalty requests use it too and pass an empty expiry, which still writes an empty ExpDate
// element.
void TDSIClientXForm::AddManualAccount(XMLSnippet& request, const std::string& acctNo,
                                       const std::string& expDate, double amount) const {
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    QDomElement account = ChildNode(transaction, QStringLiteral("Account"));
    write_child(account, "AcctNo", acctNo);
    write_child(account, "ExpDate", expDate);
    write_child(ChildNode(transaction, QStringLiteral("Amount")), "Purchase", money_text(std::fabs(amount)));
}

// ---- Judging a reply ----

void TDSIClientXForm::CheckCmdResponse(const XMLSnippet& reply) const {
    // Stays null when the root cannot be read. Every field below then reads as empty, and the
    // method ends in "No command response" instead of passing.
    QDomElement response;
    try {
        response = reply.GetRootNode().firstChildElement(QStringLiteral("CmdResponse"));
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        LogDiagnostic(context_, std::string("CheckCmdResponse GetRootNode except: ") + e.what());
    }
    // Reads one field of the CmdResponse found above. The reference capture is fine because the
    // lambda is used only while this method runs.
    auto child = [&response](const char* name) {
        return response.firstChildElement(QString::fromLatin1(name)).text().toStdString();
    };
    const std::string status =
        guarded_read(context_, "CheckCmdResponse CmdStatus: ", [&] { return child("CmdStatus"); });
    const std::string text = guarded_read(
        context_, "CheckCmdResponse TextResponse except: ", [&] { return child("TextResponse"); });
    const std::string returnCode =
        guarded_read(context_, "CheckCmdResponse ReturnCode: ", [&] { return child("DSIXReturnCode"); });
    const std::string bankCode = guarded_read(
        context_, "CheckCmdResponse BankRespCode except: ", [&] { return child("BankRespCode"); });
    const std::string isoCode =
        guarded_read(context_, "CheckCmdResponse ISORespCode except: ", [&] { return child("ISORespCode"); });

    // Code and text are joined for the clerk and the log, as in "003051 - " followed by the
    // reply's text. A missing part leaves its side of the dash empty.
    const std::string message = returnCode + " - " + text;
    const std::string lowered = lower_ascii(status);
    // An empty or missing status is no approval: the card layer counts a return as approved.
    if (lowered.empty()) throw DSIClientX::EUnknownMpxError("No command response");
    if (lowered == "approved") return;
    if (lowered == "declined") throw DSIClientX::EDeclined(message);
    if (lowered == "encryption error") throw DSIClientX::EEncryptionError("Encryption Error");
    // An error status is split by its return code: "003051" becomes ENoConnection, so callers can
    // treat a lost connection apart from other errors.
    if (lowered == "error") {
        if (returnCode == "003051") throw DSIClientX::ENoConnection(message);
        throw DSIClientX::EUnknownMpxError(message);
    }
    // These two codes are compared only when the status is none of the words tested above. A
    // declined reply that carries bank code 898 has already been raised as EDeclined.
    if (lower_ascii(bankCode) == "898") throw DSIClientX::EBankRespCode898("Bank Response 898");
    if (isoCode == "63") throw DSIClientX::EISORespCode63("ISO Response 63");
}

// Recognises a decline that wants a phone call. All three parts must match, as substrings and
// without regard to case: the text "CALL CENTER" with status "Declined" and return code "000000"
// raises EReferralResponse. With any other return code the method returns and leaves the decline
// to CheckCmdResponse.
void TDSIClientXForm::CheckTextResponse(const XMLSnippet& reply) const {
    const std::string text = lower_ascii(guarded_read(
        context_, "CheckTextResponse ExtracText except: ", [&] { return GetTextResponse(reply); }));
    const std::string status = lower_ascii(guarded_read(
        context_, "CheckTextResponse ExtractCmdStatus except: ", [&] { return GetCmdStatus(reply); }));
    const std::string returnCode = lower_ascii(guarded_read(
        context_, "CheckTextResponse ExtractReturnCode except: ", [&] { return GetDSIXReturnCode(reply); }));
    if (contains(text, "call") && contains(status, "declined") && contains(returnCode, "000000"))
        throw DSIClientX::EReferralResponse("");
}

// Demands an authorization code. A reply without one raises a plain platform::Error rather than
// one of the DSIClientX classes, so handlers for those classes do not catch it.
void TDSIClientXForm::CheckTranResponse(const XMLSnippet& reply) const {
    QDomElement tranResponse;
    try {
        tranResponse = reply.GetRootNode().firstChildElement(QStringLiteral("TranResponse"));
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        LogDiagnostic(context_, std::string("CheckTranResponse TranResponse except: ") + e.what());
    }
    const std::string authCode = guarded_read(context_, "CheckTranResponse AuthCode except: ", [&] {
        return tranResponse.firstChildElement(QStringLiteral("AuthCode")).text().toStdString();
    });
    if (authCode.empty()) {
        LogDiagnostic(context_, "No Auth Code Returned Except");
        throw platform::Error("No Auth Code Returned");
    }
}

void TDSIClientXForm::CheckAllResponses(const XMLSnippet& reply) const {
    // The text check must come first. A referral is also a declined reply, and CheckCmdResponse
    // would raise it as EDeclined before the request to call was noticed.
    CheckTextResponse(reply);
    CheckCmdResponse(reply);
    CheckTranResponse(reply);
}

// The same checks in the same order, for replies where a missing AuthCode is no failure.
void TDSIClientXForm::CheckResponsesWithoutAuthCode(const XMLSnippet& reply) const {
    CheckTextResponse(reply);
    CheckCmdResponse(reply);
}

// ---- Reply accessors ----

std::string TDSIClientXForm::GetCmdStatus(const XMLSnippet& reply) const {
    // This accessor and those after it only read. A missing element gives an empty text, so they
    // can be used on a reply that failed its checks.
    return reply_text(reply, {"CmdResponse", "CmdStatus"});
}
std::string TDSIClientXForm::GetTextResponse(const XMLSnippet& reply) const {
    return reply_text(reply, {"CmdResponse", "TextResponse"});
}
std::string TDSIClientXForm::GetDSIXReturnCode(const XMLSnippet& reply) const {
    return reply_text(reply, {"CmdResponse", "DSIXReturnCode"});
}
std::string TDSIClientXForm::GetTrack2(const XMLSnippet& reply) const {
    return reply_text(reply, {"CmdResponse", "Track2"});
}
std::string TDSIClientXForm::GetAuthCode(const XMLSnippet& reply) const {
    return reply_text(reply, {"TranResponse", "AuthCode"});
}
std::string TDSIClientXForm::GetRefNo(const XMLSnippet& reply) const {
    return reply_text(reply, {"TranResponse", "RefNo"});
}
std::string TDSIClientXForm::GetAcqRefData(const XMLSnippet& reply) const {
    return reply_text(reply, {"TranResponse", "AcqRefData"});
}
std::string TDSIClientXForm::GetAcctNo(const XMLSnippet& reply) const {
    return reply_text(reply, {"TranResponse", "AcctNo"});
}
std::string TDSIClientXForm::GetInvoiceNo(const XMLSnippet& reply) const {
    return reply_text(reply, {"TranResponse", "InvoiceNo"});
}
std::string TDSIClientXForm::GetLanguage(const XMLSnippet& reply) const {
    return reply_text(reply, {"TranResponse", "Language"});
}
bool TDSIClientXForm::IsFrench(const XMLSnippet& reply) const {
    // The match is exact, including case: "french" or an empty language counts as not French.
    return GetLanguage(reply) == "French";
}
double TDSIClientXForm::GetAuthorizedAmount(const XMLSnippet& reply) const {
    // An absent or unreadable amount also gives 0, so this value alone cannot tell a missing
    // Authorize element from an authorized zero.
    return number_or_zero(reply_text(reply, {"TranResponse", "Amount", "Authorize"}));
}
double TDSIClientXForm::GetGratuity(const XMLSnippet& reply) const {
    return number_or_zero(reply_text(reply, {"TranResponse", "Amount", "Gratuity"}));
}
double TDSIClientXForm::GetBalance(const XMLSnippet& reply) const {
    return number_or_zero(reply_text(reply, {"TranResponse", "Amount", "Balance"}));
}
double TDSIClientXForm::GetTotalPointsBalance(const XMLSnippet& reply) const {
    return number_or_zero(reply_text(reply, {"TranResponse", "TotalPointsBalance"}));
}

std::string TDSIClientXForm::GetPrintData(const XMLSnippet& reply) const {
    std::string lines;
    // Each child of PrintData is one receipt line and gets its own CR LF, the last one included. A
    // reply without PrintData gives an empty text.
    for (const std::string& line :
         child_texts(reply.GetRootNode().firstChildElement(QStringLiteral("PrintData"))))
        lines += line + "\r\n";
    return lines;
}

// ---- Memo, sequence-number file and PIN debit ----

std::string TDSIClientXForm::GetVersion() const {
    return "Version " + ProgramVersionText();
}

// InitTransaction writes this text into the Memo of every request, so each one names the program
// version that sent it.
std::string TDSIClientXForm::GetMemo() const {
    return "Orvanta Tallyhall " + GetVersion();
}

std::string TDSIClientXForm::LoadSequenceNo() const {
    const std::string path = file_path(kCadDebitSequenceFile);
    if (!platform::fs::file_exists(path)) return kDefaultCadDebitSequenceNo;
    const std::string bytes = platform::fs::read_file(path);
    // Only the first line counts. When the file has no line break, find_first_of answers npos and
    // substr takes the whole content, so "0012" and "0012" followed by CR LF read alike.
    const std::string first = platform::cp1252_to_utf8(bytes.substr(0, bytes.find_first_of("\r\n")));
    return first.empty() ? std::string(kDefaultCadDebitSequenceNo) : first;
}

void TDSIClientXForm::SaveSettings(const std::string& sequenceNo) const {
    // The atomic write avoids leaving a half-written number behind if the program stops midway.
    // The closing CR LF is what LoadSequenceNo cuts off again.
    platform::fs::write_file_atomic(file_path(kCadDebitSequenceFile),
                                    platform::utf8_to_cp1252(sequenceNo) + "\r\n");
}

// Builds a PIN debit from the header, the track, the amount and the encrypted PIN with its key
// data. The amount is written with the sign it arrives with, because AddTrack2Account and its
// absolute value are not used here.
XMLSnippet TDSIClientXForm::pin_debit(const char* tranCode, double purchase, const std::string& invoiceNo,
                                      const std::string& operatorId, const std::string& track2,
                                      const std::string& pinBlock, const std::string& dervdKey) {
    XMLSnippet request;
    InitTransaction(request, MerchantId, operatorId, "Debit", tranCode, invoiceNo);
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    write_child(ChildNode(transaction, QStringLiteral("Account")), "Track2", track2);
    write_child(ChildNode(transaction, QStringLiteral("Amount")), "Purchase", money_text(purchase));
    QDomElement pin = ChildNode(transaction, QStringLiteral("PIN"));
    write_child(pin, "PINBlock", pinBlock);
    write_child(pin, "DervdKey", dervdKey);
    return ProcessTransaction(request.GetXML(), 0, QString(), QString());
}

XMLSnippet TDSIClientXForm::DebitSale(double amount, const std::string& invoiceNo,
                                      const std::string& operatorId, const std::string& track2,
                                      const std::string& pinBlock, const std::string& dervdKey) {
    return pin_debit("Sale", amount, invoiceNo, operatorId, track2, pinBlock, dervdKey);
}

XMLSnippet TDSIClientXForm::DebitReturn(double amount, const std::string& invoiceNo,
                                        const std::string& operatorId, const std::string& track2,
                                        const std::string& pinBlock, const std::string& dervdKey) {
    // pin_debit keeps the sign, so the negative amount of a return is made positive here: -20 goes
    // out as "20.00" with TranCode Return.
    return pin_debit("Return", std::fabs(amount), invoiceNo, operatorId, track2, pinBlock, dervdKey);
}

// ---- Credit ----

namespace {

// What a credit request carries besides its header and purchase amount.
struct CreditParts {
    // The pointers below borrow the caller's strings and mark by null which parts are absent. A
    // CreditParts must therefore not outlive the call that fills it; the callers build it as a
    // temporary argument, which lasts until send_credit returns.
    std::string tranCode;
    const std::string* track2 = nullptr; // swiped; otherwise acctNo and expDate (keyed)
    const std::string* acctNo = nullptr;
    const std::string* expDate = nullptr;
    std::optional<double> authorize = std::nullopt;
    // Written only together with authorize, so setting the gratuity alone has no effect.
    std::optional<double> gratuity = std::nullopt;
    const std::string* authCode = nullptr;
    // Written only when authCode is set as well, since both go into the same TranInfo element.
    const std::string* acqRefData = nullptr;
};

// The common route of all credit requests: header, account with purchase amount, then the optional
// parts. When track2 is null, acctNo and expDate must both be set, because they are dereferenced
// without a test.
XMLSnippet send_credit(TDSIClientXForm& form, const CreditParts& parts, double purchase,
                       const std::string& invoiceNo, const std::string& operatorId) {
    XMLSnippet request;
    form.InitTransaction(request, form.Settings.Credit.MerchantId, operatorId, "Credit", parts.tranCode,
                         invoiceNo);
    if (parts.track2)
        form.AddTrack2Account(request, *parts.track2, purchase);
    else
        form.AddManualAccount(request, *parts.acctNo, *parts.expDate, purchase);
    // ChildNode finds the Transaction that InitTransaction created, so the optional parts join the
    // same element.
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    if (parts.authorize) {
        // Into the Amount that holds Purchase, after it.
        QDomElement amount = ChildNode(transaction, QStringLiteral("Amount"));
        write_child(amount, "Authorize", money_text(*parts.authorize));
        if (parts.gratuity) write_child(amount, "Gratuity", money_text(*parts.gratuity));
    }
    // TranInfo is created only for requests that refer to an earlier authorization. A plain sale
    // or return carries no such element.
    if (parts.authCode) {
        QDomElement tranInfo = ChildNode(transaction, QStringLiteral("TranInfo"));
        write_child(tranInfo, "AuthCode", *parts.authCode);
        if (parts.acqRefData) write_child(tranInfo, "AcqRefData", *parts.acqRefData);
    }
    return form.ProcessTransaction(request.GetXML(), 0, QString(), QString());
}

} // namespace

XMLSnippet TDSIClientXForm::CreditSale(const std::string& acctNo, const std::string& expDate, double amount,
                                       const std::string& invoiceNo, const std::string& operatorId) {
    // Designated initializers have to follow the order in which CreditParts declares its members,
    // so a new member must keep the calls below in step.
    return send_credit(*this, {.tranCode = "Sale", .acctNo = &acctNo, .expDate = &expDate}, amount, invoiceNo,
                       operatorId);
}

XMLSnippet TDSIClientXForm::CreditSaleTrack2(const std::string& track2, double amount,
                                             const std::string& invoiceNo, const std::string& operatorId) {
    return send_credit(*this, {.tranCode = "Sale", .track2 = &track2}, amount, invoiceNo, operatorId);
}

XMLSnippet TDSIClientXForm::CreditReturn(const std::string& acctNo, const std::string& expDate, double amount,
                                         const std::string& invoiceNo, const std::string& operatorId) {
    // A negative amount may be passed, since AddManualAccount writes its absolute value.
    return send_credit(*this, {.tranCode = "Return", .acctNo = &acctNo, .expDate = &expDate}, amount,
                       invoiceNo, operatorId);
}

XMLSnippet TDSIClientXForm::CreditReturnTrack2(const std::string& track2, double amount,
                                               const std::string& invoiceNo, const std::string& operatorId) {
    return send_credit(*this, {.tranCode = "Return", .track2 = &track2}, amount, invoiceNo, operatorId);
}

// The transaction code comes from the caller here, so one method serves every keyed request that
// has to quote an authorization code. No AcqRefData is sent along.
XMLSnippet TDSIClientXForm::CreditWithAuthCode(const std::string& acctNo, const std::string& expDate,
                                               double amount, const std::string& invoiceNo,
                                               const std::string& operatorId, const std::string& authCode,
                                               const std::string& tranCode) {
    return send_credit(*this,
                       {.tranCode = tranCode, .acctNo = &acctNo, .expDate = &expDate, .authCode = &authCode},
                       amount, invoiceNo, operatorId);
}

XMLSnippet TDSIClientXForm::CreditWithAuthCodeTrack2(const std::string& track2, double amount,
                                                     const std::string& invoiceNo,
                                                     const std::string& operatorId,
                                                     const std::string& authCode,
                                                     const std::string& tranCode) {
    return send_credit(*this, {.tranCode = tranCode, .track2 = &track2, .authCode = &authCode}, amount,
                       invoiceNo, operatorId);
}

// Purchase and authorized amount are separate, so more can be authorized than is bought: 50 and 60
// go out as Purchase "50.00" and Authorize "60.00". Only the purchase loses its sign on the way.
XMLSnippet TDSIClientXForm::CreditPreAuth(const std::string& acctNo, const std::string& expDate,
                                          double purchase, double authorize, const std::string& invoiceNo,
                                          const std::string& operatorId) {
    return send_credit(
        *this, {.tranCode = "PreAuth", .acctNo = &acctNo, .expDate = &expDate, .authorize = authorize},
        purchase, invoiceNo, operatorId);
}

XMLSnippet TDSIClientXForm::CreditPreAuthTrack2(const std::string& track2, double purchase, double authorize,
                                                const std::string& invoiceNo, const std::string& operatorId) {
    return send_credit(*this, {.tranCode = "PreAuth", .track2 = &track2, .authorize = authorize}, purchase,
                       invoiceNo, operatorId);
}

// Completes an earlier PreAuth, and it is the one credit request that sends the gratuity and
// AcqRefData. AuthCode and AcqRefData have to be those of the PreAuth reply, which GetAuthCode and
// GetAcqRefData read.
XMLSnippet TDSIClientXForm::CreditPreAuthCapture(const std::string& acctNo, const std::string& expDate,
                                                 double purchase, double authorize, double gratuity,
                                                 const std::string& invoiceNo, const std::string& operatorId,
                                                 const std::string& authCode, const std::string& acqRefData) {
    return send_credit(*this,
                       {.tranCode = "PreAuthCapture",
                        .acctNo = &acctNo,
                        .expDate = &expDate,
                        .authorize = authorize,
                        .gratuity = gratuity,
                        .authCode = &authCode,
                        .acqRefData = &acqRefData},
                       purchase, invoiceNo, operatorId);
}

// ---- Canadian debit ----

void TDSIClientXForm::InitCADDebitHeader(XMLSnippet& request, const std::string& operatorId,
                                         const std::string& tranCode, const std::string& invoiceNo) {
    // Uses the merchant number of the cad_debit section, not the credit one that the other
    // families send.
    InitTransaction(request, Settings.CadDebit.MerchantId, operatorId, "Debit", tranCode, invoiceNo);
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    const std::string& padType = Settings.CadDebit.PinPadType;
    // The default is applied when the request is written, so Settings keeps the empty text as it
    // was read.
    write_child(transaction, "PadType", padType.empty() ? std::string("Mercury1") : padType);
    write_child(transaction, "CardType", "DEBIT");
    write_child(transaction, "ComPort", std::to_string(Settings.CadDebit.ComPortNum));
    // The number loaded at start or taken from the latest reply. ProcessCanadianTransaction has to
    // store each new one before the next header is built.
    write_child(transaction, "SequenceNo", Settings.CadDebit.SequenceNo);
}

void TDSIClientXForm::InitCADDebitComPort(XMLSnippet& request, const std::string& operatorId,
                                          const std::string& tranCode, const std::string& invoiceNo,
                                          int comPort) {
    LogDiagnostic(context_, "2 of 3 init debit");
    // Not wrapped in a logged step of its own. A failure here leaves this method and is logged by
    // the step in cad_debit, so the port below is not written in that case.
    InitCADDebitHeader(request, operatorId, tranCode, invoiceNo);
    QDomElement transaction;
    // Each step is logged on its own and the method goes on after a failure. The element then
    // stays null, and present() turns the next step into a logged failure as well.
    LoggedStep(context_, "2 of 3 transaction non re-throw except: ", [&] {
        transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    });
    // The caller's port replaces com_port_num in place.
    LoggedStep(context_, "2 of 3 ComPort non re-throw except: ", [&] {
        write_child(present(transaction, "Transaction"), "ComPort", std::to_string(comPort));
    });
}

// Adds the Amount to the header and port. The amount keeps its sign here, so CADDebitReturn makes
// it positive before the call.
void TDSIClientXForm::InitCADDebitTransaction(XMLSnippet& request, const std::string& operatorId,
                                              const std::string& tranCode, const std::string& invoiceNo,
                                              double amount, int comPort, bool gratuityPrompt) {
    LogDiagnostic(context_, "1 of 3 init debit");
    InitCADDebitComPort(request, operatorId, tranCode, invoiceNo, comPort);
    QDomElement transaction;
    LoggedStep(context_, "1 of 3 init debit Transaction node non re-throw except: ", [&] {
        transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    });
    QDomElement amountNode;
    LoggedStep(context_, "1 of 3 init debit Amount node non re-throw except: ", [&] {
        amountNode = ChildNode(present(transaction, "Transaction"), QStringLiteral("Amount"));
    });
    LoggedStep(context_, "1 of 3 init debit Purchase non re-throw except: ", [&] {
        write_child(present(amountNode, "Amount"), "Purchase", money_text(amount));
    });
    if (gratuityPrompt)
        LoggedStep(context_, "1 of 3 init debit Gratuity non re-throw except: ", [&] {
            // The word stands where a sum would otherwise go, and the element is left out
            // altogether when no gratuity prompt is wanted.
            write_child(present(amountNode, "Amount"), "Gratuity", "Prompt");
        });
}

// Sends a Canadian debit and moves the sequence number on. A failed exchange is not thrown but
// answered as an empty reply, so the caller has to run the checks: CheckCmdResponse finds no
// status in it and raises "No command response".
XMLSnippet TDSIClientXForm::ProcessCanadianTransaction(const QString& request, std::int16_t option,
                                                       const QString& text1, const QString& text2) {
    LogDiagnostic(context_, "Debit send request ClientX: ");
    XMLSnippet reply;
    if (!LoggedStep(context_, "ClientX ProcessCanadianTransaction Except non re-throw: ", [&] {
            // The control's answer is parsed inside the same step, so an unreadable reply is
            // handled like a failed call and replaced by an empty one.
            reply.SetXML(dSICLientX->ProcessCanadianTransaction(request, option, text1, text2));
        }))
        reply = XMLSnippet();
    LogDiagnostic(context_, "Debit response ClientX: ");
    QDomElement cmdResponse;
    LoggedStep(context_, "cmdResponseNode Except non re-throw: ", [&] {
        // Taken from the reply whatever its status, so a declined transaction that brings a
        // sequence number moves the count on too.
        cmdResponse = reply.GetRootNode().firstChildElement(QStringLiteral("CmdResponse"));
    });
    std::string sequenceNo;
    LoggedStep(context_, "SequenceNo Except non re-throw: ", [&] {
        sequenceNo = cmdResponse.firstChildElement(QStringLiteral("SequenceNo")).text().toStdString();
    });
    // A reply without a number (a failed exchange) keeps the current one: saving it empty would
    // start the next form again at the first number and send a number twice.
    if (!sequenceNo.empty()) {
        // The member is set before the file is written. If saving fails, this form still goes on
        // with the new number, and only a form made later would read the old one.
        Settings.CadDebit.SequenceNo = sequenceNo;
        LoggedStep(context_,
                   "SaveSettings Except non re-throw: ", [&] { SaveSettings(Settings.CadDebit.SequenceNo); });
    }
    return reply;
}

// The shared course of sale and return: build, send, answer. The four texts are log labels, so the
// log shows which of the two ran and where it failed.
XMLSnippet TDSIClientXForm::cad_debit(const char* tranCode, double amount, const std::string& invoiceNo,
                                      const std::string& operatorId, int comPort, bool gratuityPrompt,
                                      const char* initFailed, const char* sending, const char* sendFailed,
                                      const char* answered) {
    XMLSnippet request;
    // A request that could not be built whole is sent as far as it got.
    LoggedStep(context_, initFailed, [&] {
        InitCADDebitTransaction(request, operatorId, tranCode, invoiceNo, amount, comPort, gratuityPrompt);
    });
    LogDiagnostic(context_, sending);
    XMLSnippet reply;
    // A second guard around a method that already guards its main steps. It also covers GetXML,
    // which runs before that method is entered, and a failure there gives an empty reply as well.
    if (!LoggedStep(context_, sendFailed,
                    [&] { reply = ProcessCanadianTransaction(request.GetXML(), 0, QString(), QString()); }))
        reply = XMLSnippet();
    LogDiagnostic(context_, answered);
    return reply;
}

XMLSnippet TDSIClientXForm::CADDebitSale(double amount, const std::string& invoiceNo,
                                         const std::string& operatorId, int comPort, bool gratuityPrompt) {
    // The amount is passed on with its sign, whereas the return below takes the absolute value.
    return cad_debit(
        "Sale", amount, invoiceNo, operatorId, comPort, gratuityPrompt,
        "InitCADDebitTransaction except non re-throw: ", "this->ProcessCanadianTransaction request: ",
        "Except non re-throw this->ProcessCanadianTransaction: ",
        "this->ProcessCanadianTransaction response: ");
}

XMLSnippet TDSIClientXForm::CADDebitReturn(double amount, const std::string& invoiceNo,
                                           const std::string& operatorId, int comPort) {
    // A return never asks for a gratuity, hence the fixed false.
    return cad_debit("Return", std::fabs(amount), invoiceNo, operatorId, comPort, false,
                     "Debit return init except non re-throw: ", "Debit return send request: ",
                     "Debit return Except non re-throw: ", "Debit return response: ");
}

// ---- Prepaid gift cards ----

namespace {

// Prepaid requests are keyed, with an empty expiry, and use the credit merchant number. The two
// void arguments belong together: when voidedRefNo is given, voidedAuthCode is dereferenced
// without a test and must not be null.
XMLSnippet send_prepaid(TDSIClientXForm& form, const char* tranCode, const std::string& acctNo, double amount,
                        const std::string& invoiceNo, const std::string& operatorId,
                        const std::string* voidedRefNo = nullptr,
                        const std::string* voidedAuthCode = nullptr) {
    XMLSnippet request;
    form.InitTransaction(request, form.Settings.Credit.MerchantId, operatorId, "PrePaid", tranCode,
                         invoiceNo);
    form.AddManualAccount(request, acctNo, std::string(), amount);
    form.AddIpPort(request);
    // Has to follow InitTransaction, which writes the invoice number into RefNo. In the other
    // order the voided transaction's reference would be overwritten.
    if (voidedRefNo) form.AddVoidReference(request, *voidedRefNo, *voidedAuthCode);
    return form.ProcessTransaction(request.GetXML(), 0, QString(), QString());
}

} // namespace

void TDSIClientXForm::AddIpPort(XMLSnippet& request) const {
    // Prepaid requests carry their own port in the request, taken from prepaid_ip_port.
    write_child(ChildNode(request.GetRootNode(), QStringLiteral("Transaction")), "IpPort",
                Settings.PrepaidIpPort);
}

void TDSIClientXForm::AddVoidReference(XMLSnippet& request, const std::string& refNo,
                                       const std::string& authCode) const {
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    // Replaces the RefNo already present instead of adding a second one, while InvoiceNo keeps the
    // number of the current sale.
    write_child(transaction, "RefNo", refNo);
    write_child(transaction, "AuthCode", authCode);
}

XMLSnippet TDSIClientXForm::PrePaidBalance(const std::string& acctNo, const std::string&, double,
                                           const std::string& invoiceNo, const std::string& operatorId) {
    // A balance request moves no money: the amount argument is ignored and Purchase goes out as
    // "0.00". The unnamed text parameter is not used in any of the prepaid methods.
    return send_prepaid(*this, "Balance", acctNo, 0, invoiceNo, operatorId);
}

XMLSnippet TDSIClientXForm::PrePaidIssue(const std::string& acctNo, const std::string&, double amount,
                                         const std::string& invoiceNo, const std::string& operatorId) {
    return send_prepaid(*this, "Issue", acctNo, amount, invoiceNo, operatorId);
}

XMLSnippet TDSIClientXForm::PrePaidReload(const std::string& acctNo, const std::string&, double amount,
                                          const std::string& invoiceNo, const std::string& operatorId) {
    return send_prepaid(*this, "Reload", acctNo, amount, invoiceNo, operatorId);
}

XMLSnippet TDSIClientXForm::PrePaidNoNSFSale(const std::string& acctNo, const std::string&, double amount,
                                             const std::string& invoiceNo, const std::string& operatorId) {
    // The balance can cover less than was asked for, so the caller should take the amount from
    // GetAuthorizedAmount rather than assume the full sum.
    return send_prepaid(*this, "NoNSFSale", acctNo, amount, invoiceNo, operatorId);
}

XMLSnippet TDSIClientXForm::PrePaidVoidIssue(const std::string& acctNo, const std::string&, double amount,
                                             const std::string& invoiceNo, const std::string& operatorId,
                                             const std::string& refNo, const std::string& authCode) {
    // A void needs the RefNo and AuthCode of the issue it cancels. The pointers refer to the
    // caller's strings and are used only during this call.
    return send_prepaid(*this, "VoidIssue", acctNo, amount, invoiceNo, operatorId, &refNo, &authCode);
}

XMLSnippet TDSIClientXForm::PrePaidVoidReload(const std::string& acctNo, const std::string&, double amount,
                                              const std::string& invoiceNo, const std::string& operatorId,
                                              const std::string& refNo, const std::string& authCode) {
    return send_prepaid(*this, "VoidReload", acctNo, amount, invoiceNo, operatorId, &refNo, &authCode);
}

XMLSnippet TDSIClientXForm::PrePaidVoidSale(const std::string& acctNo, const std::string&, double amount,
                                            const std::string& invoiceNo, const std::string& operatorId,
                                            const std::string& refNo, const std::string& authCode) {
    return send_prepaid(*this, "VoidSale", acctNo, amount, invoiceNo, operatorId, &refNo, &authCode);
}

// ---- Loyalty points ----

namespace {

// Up to 15 significant digits, no trailing zeros, a period ("0", "250", "12.5").
std::string general_number(double value) {
    // Comparing with 0 also catches negative zero, so no sign can appear in front of "0".
    return value == 0 ? std::string("0") : platform::float_to_str(value);
}

// Loyalty requests always carry one item: the points, no units, a price of "0.00", promotion 1 and
// an empty description. Purchase and points are separate arguments because they are formatted
// differently.
XMLSnippet send_loyalty(TDSIClientXForm& form, const char* tranCode, const std::string& acctNo,
                        double purchase, double points, const std::string& invoiceNo,
                        const std::string& operatorId) {
    XMLSnippet request;
    form.InitTransaction(request, form.Settings.Credit.MerchantId, operatorId, "Loyalty", tranCode,
                         invoiceNo);
    form.AddManualAccount(request, acctNo, std::string(), purchase);
    form.AddLoyaltyOptions(request);
    form.AddLoyaltyItems(request, points, 0, 0, 1, std::string());
    return form.ProcessTransaction(request.GetXML(), 0, QString(), QString());
}

} // namespace

void TDSIClientXForm::AddLoyaltyOptions(XMLSnippet& request) const {
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    // Loyalty has no port setting of its own and shares the prepaid one.
    write_child(transaction, "IpPort", Settings.PrepaidIpPort);
    write_child(transaction, "Duplicate", "Override");
}

void TDSIClientXForm::AddLoyaltyItems(XMLSnippet& request, double points, double units, double price,
                                      int promoId, const std::string& desc) const {
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    write_child(transaction, "Format", "1");
    QDomElement items = ChildNode(transaction, QStringLiteral("Items"));
    // Points and units are written as plain numbers and the price as money, so 250 points read
    // "250" while a price of 250 would read "250.00".
    write_child(items, "Points", general_number(points));
    write_child(items, "Units", general_number(units));
    write_child(items, "Price", money_text(price));
    write_child(items, "PromoID", std::to_string(promoId));
    write_child(items, "Desc", desc);
}

XMLSnippet TDSIClientXForm::LoyaltyBalance(const std::string& acctNo, const std::string&, double,
                                           const std::string& invoiceNo, const std::string& operatorId) {
    // Asks with zero purchase and zero points, whatever amount the caller passes. The answer is
    // read with GetTotalPointsBalance.
    return send_loyalty(*this, "Balance", acctNo, 0, 0, invoiceNo, operatorId);
}

XMLSnippet TDSIClientXForm::LoyaltySubtract(const std::string& acctNo, const std::string&, double amount,
                                            const std::string& invoiceNo, const std::string& operatorId) {
    // One amount fills both fields: 25 goes out as Purchase "25.00" and Points "25". Only Purchase
    // loses its sign, so the amount should be passed as a positive number.
    return send_loyalty(*this, "Subtract", acctNo, amount, amount, invoiceNo, operatorId);
}

} // namespace reg
