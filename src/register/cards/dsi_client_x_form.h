// TDSIClientXForm: the hidden payment form around the Datacap DSIClientX control, through which
// every Mercury card, prepaid, loyalty and PIN debit exchange goes. It reads the Mercury
// settings of Terminal.xml, points the control at the hosts, builds each request as an XML
// document, hands its text to the control and reads the reply, judging it through the
// exceptions of dsi_client_x.h.
//
// Terminal.xml (only this part is read; element and attribute names match exactly):
//   <any root>
//     <payment_processors>
//       <mercury_payment_systems active="true">   true in any case or a non-zero number
//         <hosts><h>host</h>...</hosts>            each child's text, whatever its name
//         <prepaidhosts>...</prepaidhosts>         the same
//         <prepaid_ip_port>9100</prepaid_ip_port>  "9100" when missing or empty
//         <credit><merchant_id/></credit>
//         <cad_debit><merchant_id/><pinPadType/><com_port_num/></cad_debit>
//
// ZuzCadDebitSeqNum.dat: the Canadian debit sequence number as one cp1252 line ended by CR LF;
// only the first line is read, and "0010010010" stands for a missing file or an empty line.
//
// Both files lie in the form's directory (the process's current directory unless one is
// given). Request and reply texts, card numbers, tracks, PIN blocks and keys are never logged.
// GUI thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "register/cards/dsi_client_x.h"
#include "register/cards/xml_snippet.h"

class QDomDocument;

namespace reg {

class RegisterContext;

inline constexpr const char* kTerminalXmlFile = "Terminal.xml";
inline constexpr const char* kCadDebitSequenceFile = "ZuzCadDebitSeqNum.dat";
inline constexpr const char* kDefaultCadDebitSequenceNo = "0010010010";

class TDSIClientXForm {
public:
    // Takes the control from the control registry (raising platform::Error "DSIClientX control
    // not installed" when it is the shipped one), then loads the settings; a failure while
    // loading leaves the settings read so far and is not passed on. `directory` holds
    // Terminal.xml and the sequence-number file; empty for the process's current directory.
    explicit TDSIClientXForm(RegisterContext& context, std::string directory = {});
    // Logs "XMLSettings released", "XMLSettings set NULL" and "DSI destruct success".
    ~TDSIClientXForm();
    TDSIClientXForm(const TDSIClientXForm&) = delete;
    TDSIClientXForm& operator=(const TDSIClientXForm&) = delete;

    // ---- Settings and the control ----
    // Reads Terminal.xml into the members and configures the control with Hosts. A missing
    // file logs "Terminal.xml not found: <path>" and reads nothing; other failures raise.
    void LoadSettings();
    // The hosts joined by ";" to the control's ServerIPConfig; its reply as a document.
    DSIClientX::XMLSnippet ServerIPConfig(const std::vector<std::string>& hosts, std::int16_t option);
    // The request text to the control's ProcessTransaction; its reply as a document. A control
    // failure or a reply that is not XML raises.
    DSIClientX::XMLSnippet ProcessTransaction(const QString& request, std::int16_t option,
                                              const QString& text1, const QString& text2);

    // ---- Requests ----
    // Makes TStream the request's root and writes Transaction with MerchantID, Memo,
    // OperatorID, TranType, TranCode, InvoiceNo, RefNo (the invoice again) and LaneID (the
    // terminal number, at least three digits).
    void InitTransaction(DSIClientX::XMLSnippet& request, const std::string& merchantId,
                         const std::string& operatorId, const std::string& tranType,
                         const std::string& tranCode, const std::string& invoiceNo) const;
    // Account/Track2, then Amount/Purchase (the absolute amount, "0.00").
    void AddTrack2Account(DSIClientX::XMLSnippet& request, const std::string& track2, double amount) const;
    // Account/AcctNo and Account/ExpDate, then Amount/Purchase (the absolute amount, "0.00").
    void AddManualAccount(DSIClientX::XMLSnippet& request, const std::string& acctNo,
                          const std::string& expDate, double amount) const;

    // ---- Judging a reply ----
    // Returns for the status "approved" (any case) or a status that calls for nothing; raises
    // EDeclined, EEncryptionError, ENoConnection, EUnknownMpxError, EBankRespCode898 or
    // EISORespCode63; a reply without a command status raises EUnknownMpxError
    // "No command response".
    void CheckCmdResponse(const DSIClientX::XMLSnippet& reply) const;
    // A declined status, a text response holding "call" and the return code "000000" (any
    // case, anywhere in each) raise EReferralResponse with an empty message.
    void CheckTextResponse(const DSIClientX::XMLSnippet& reply) const;
    // An empty TranResponse/AuthCode logs "No Auth Code Returned Except" and raises
    // platform::Error "No Auth Code Returned".
    void CheckTranResponse(const DSIClientX::XMLSnippet& reply) const;
    // CheckTextResponse, CheckCmdResponse, CheckTranResponse; the first exception ends it.
    void CheckAllResponses(const DSIClientX::XMLSnippet& reply) const;
    // CheckTextResponse, CheckCmdResponse (the PIN debit replies carry no authorization code).
    void CheckResponsesWithoutAuthCode(const DSIClientX::XMLSnippet& reply) const;

    // ---- Reply accessors: a missing element reads as the empty text, a number as 0 ----
    std::string GetCmdStatus(const DSIClientX::XMLSnippet& reply) const;      // CmdResponse/CmdStatus
    std::string GetTextResponse(const DSIClientX::XMLSnippet& reply) const;   // CmdResponse/TextResponse
    std::string GetDSIXReturnCode(const DSIClientX::XMLSnippet& reply) const; // CmdResponse/DSIXReturnCode
    std::string GetTrack2(const DSIClientX::XMLSnippet& reply) const;         // CmdResponse/Track2
    std::string GetAuthCode(const DSIClientX::XMLSnippet& reply) const;       // TranResponse/AuthCode
    std::string GetRefNo(const DSIClientX::XMLSnippet& reply) const;          // TranResponse/RefNo
    std::string GetAcqRefData(const DSIClientX::XMLSnippet& reply) const;     // TranResponse/AcqRefData
    std::string GetAcctNo(const DSIClientX::XMLSnippet& reply) const;         // TranResponse/AcctNo
    std::string GetInvoiceNo(const DSIClientX::XMLSnippet& reply) const;      // TranResponse/InvoiceNo
    std::string GetLanguage(const DSIClientX::XMLSnippet& reply) const;       // TranResponse/Language
    // TranResponse/Language is exactly "French".
    bool IsFrench(const DSIClientX::XMLSnippet& reply) const;
    double GetAuthorizedAmount(const DSIClientX::XMLSnippet& reply) const; // TranResponse/Amount/Authorize
    double GetGratuity(const DSIClientX::XMLSnippet& reply) const;         // TranResponse/Amount/Gratuity
    double GetBalance(const DSIClientX::XMLSnippet& reply) const;          // TranResponse/Amount/Balance
    double
    GetTotalPointsBalance(const DSIClientX::XMLSnippet& reply) const; // TranResponse/TotalPointsBalance
    // The texts of PrintData's child elements, each followed by CR LF.
    std::string GetPrintData(const DSIClientX::XMLSnippet& reply) const;

    // ---- Memo, sequence-number file and PIN debit ----
    // "Version 510"
    std::string GetVersion() const;
    // "Orvanta Tallyhall Version 510", the Memo of every request.
    std::string GetMemo() const;
    // The first line of the sequence-number file, or "0010010010" when the file is missing
    // or that line is empty. A read error raises.
    std::string LoadSequenceNo() const;
    // Writes the number and CR LF as the whole file (a new file renamed over the old one). A
    // write error raises.
    void SaveSettings(const std::string& sequenceNo) const;
    // The PIN debit sale (the amount as passed, with its sign) and return (its absolute
    // value): Transaction with MerchantID (MerchantId), Memo, OperatorID, TranType "Debit",
    // TranCode, InvoiceNo, RefNo, LaneID, Account/Track2, Amount/Purchase and
    // PIN/PINBlock + PIN/DervdKey; nothing else. Answers the control's reply.
    DSIClientX::XMLSnippet DebitSale(double amount, const std::string& invoiceNo,
                                     const std::string& operatorId, const std::string& track2,
                                     const std::string& pinBlock, const std::string& dervdKey);
    DSIClientX::XMLSnippet DebitReturn(double amount, const std::string& invoiceNo,
                                       const std::string& operatorId, const std::string& track2,
                                       const std::string& pinBlock, const std::string& dervdKey);

    // ---- Credit ----
    // Each writes the header with the credit merchant ID and TranType "Credit", the card
    // (AcctNo and ExpDate when keyed, Track2 when swiped), Amount/Purchase (the absolute
    // amount), then Amount/Authorize and Amount/Gratuity (as passed) where the operation has
    // them, then TranInfo/AuthCode and TranInfo/AcqRefData where it has them, and answers the
    // control's reply. Nothing is caught and nothing is logged.
    DSIClientX::XMLSnippet CreditSale(const std::string& acctNo, const std::string& expDate, double amount,
                                      const std::string& invoiceNo, const std::string& operatorId);
    DSIClientX::XMLSnippet CreditSaleTrack2(const std::string& track2, double amount,
                                            const std::string& invoiceNo, const std::string& operatorId);
    DSIClientX::XMLSnippet CreditReturn(const std::string& acctNo, const std::string& expDate, double amount,
                                        const std::string& invoiceNo, const std::string& operatorId);
    DSIClientX::XMLSnippet CreditReturnTrack2(const std::string& track2, double amount,
                                              const std::string& invoiceNo, const std::string& operatorId);
    // TranCode is the code given ("VoiceAuth", "Return").
    DSIClientX::XMLSnippet CreditWithAuthCode(const std::string& acctNo, const std::string& expDate,
                                              double amount, const std::string& invoiceNo,
                                              const std::string& operatorId, const std::string& authCode,
                                              const std::string& tranCode);
    DSIClientX::XMLSnippet CreditWithAuthCodeTrack2(const std::string& track2, double amount,
                                                    const std::string& invoiceNo,
                                                    const std::string& operatorId,
                                                    const std::string& authCode, const std::string& tranCode);
    DSIClientX::XMLSnippet CreditPreAuth(const std::string& acctNo, const std::string& expDate,
                                         double purchase, double authorize, const std::string& invoiceNo,
                                         const std::string& operatorId);
    DSIClientX::XMLSnippet CreditPreAuthTrack2(const std::string& track2, double purchase, double authorize,
                                               const std::string& invoiceNo, const std::string& operatorId);
    DSIClientX::XMLSnippet CreditPreAuthCapture(const std::string& acctNo, const std::string& expDate,
                                                double purchase, double authorize, double gratuity,
                                                const std::string& invoiceNo, const std::string& operatorId,
                                                const std::string& authCode, const std::string& acqRefData);

    // ---- Canadian debit: the pinpad on a serial port reads the card; no card data is sent ----
    // The whole request: logs "1 of 3 init debit", runs InitCADDebitComPort, then adds
    // Amount/Purchase (the amount with its sign) and, with `gratuityPrompt`, Amount/Gratuity
    // "Prompt". Failures of its own steps are logged and the building goes on; a failure of
    // the header reaches the caller.
    void InitCADDebitTransaction(DSIClientX::XMLSnippet& request, const std::string& operatorId,
                                 const std::string& tranCode, const std::string& invoiceNo, double amount,
                                 int comPort, bool gratuityPrompt);
    // Logs "2 of 3 init debit", runs InitCADDebitHeader, then writes the caller's port into
    // the existing ComPort.
    void InitCADDebitComPort(DSIClientX::XMLSnippet& request, const std::string& operatorId,
                             const std::string& tranCode, const std::string& invoiceNo, int comPort);
    // The header with the Canadian debit merchant ID and TranType "Debit", then PadType
    // (the pinpad type, "Mercury1" when empty), CardType "DEBIT", ComPort (com_port_num) and
    // SequenceNo.
    void InitCADDebitHeader(DSIClientX::XMLSnippet& request, const std::string& operatorId,
                            const std::string& tranCode, const std::string& invoiceNo);
    // The request to the control's ProcessCanadianTransaction. A reply's non-empty
    // CmdResponse/SequenceNo becomes Settings.CadDebit.SequenceNo and is saved at once; an
    // empty one (a failed exchange) leaves the number and the file as they were, so a number
    // is never sent twice. Every failure is logged; a failed exchange answers a new, empty
    // document.
    DSIClientX::XMLSnippet ProcessCanadianTransaction(const QString& request, std::int16_t option,
                                                      const QString& text1, const QString& text2);
    // A sale sends the amount with its sign, a return its absolute value and never asks for a
    // gratuity. Both log every failure and always answer a document (empty when the exchange
    // failed).
    DSIClientX::XMLSnippet CADDebitSale(double amount, const std::string& invoiceNo,
                                        const std::string& operatorId, int comPort, bool gratuityPrompt);
    DSIClientX::XMLSnippet CADDebitReturn(double amount, const std::string& invoiceNo,
                                          const std::string& operatorId, int comPort);

    // ---- Prepaid gift cards ----
    // Each writes the header with the credit merchant ID and TranType "PrePaid",
    // Account/AcctNo with an empty ExpDate (the expiry passed is ignored), Amount/Purchase (the
    // absolute amount; "0.00" for the balance) and IpPort; a void then writes the voided
    // transaction's reference into RefNo and its AuthCode last. Answers the control's reply;
    // failures reach the caller.
    DSIClientX::XMLSnippet PrePaidBalance(const std::string& acctNo, const std::string& expDate,
                                          double amount, const std::string& invoiceNo,
                                          const std::string& operatorId);
    DSIClientX::XMLSnippet PrePaidIssue(const std::string& acctNo, const std::string& expDate, double amount,
                                        const std::string& invoiceNo, const std::string& operatorId);
    DSIClientX::XMLSnippet PrePaidReload(const std::string& acctNo, const std::string& expDate, double amount,
                                         const std::string& invoiceNo, const std::string& operatorId);
    DSIClientX::XMLSnippet PrePaidNoNSFSale(const std::string& acctNo, const std::string& expDate,
                                            double amount, const std::string& invoiceNo,
                                            const std::string& operatorId);
    DSIClientX::XMLSnippet PrePaidVoidIssue(const std::string& acctNo, const std::string& expDate,
                                            double amount, const std::string& invoiceNo,
                                            const std::string& operatorId, const std::string& refNo,
                                            const std::string& authCode);
    DSIClientX::XMLSnippet PrePaidVoidReload(const std::string& acctNo, const std::string& expDate,
                                             double amount, const std::string& invoiceNo,
                                             const std::string& operatorId, const std::string& refNo,
                                             const std::string& authCode);
    DSIClientX::XMLSnippet PrePaidVoidSale(const std::string& acctNo, const std::string& expDate,
                                           double amount, const std::string& invoiceNo,
                                           const std::string& operatorId, const std::string& refNo,
                                           const std::string& authCode);
    // Transaction/IpPort: the prepaid IP port of Terminal.xml.
    void AddIpPort(DSIClientX::XMLSnippet& request) const;
    // The voided transaction's reference into the existing RefNo, then Transaction/AuthCode.
    void AddVoidReference(DSIClientX::XMLSnippet& request, const std::string& refNo,
                          const std::string& authCode) const;

    // ---- Loyalty points ----
    // Header with the credit merchant ID and TranType "Loyalty", Account (empty ExpDate),
    // Amount/Purchase (the absolute amount; "0.00" for the balance), IpPort, Duplicate
    // "Override", Format "1" and Items (Points: 0 for the balance, the amount with its sign
    // for the subtraction). Answers the control's reply; failures reach the caller.
    DSIClientX::XMLSnippet LoyaltyBalance(const std::string& acctNo, const std::string& expDate,
                                          double amount, const std::string& invoiceNo,
                                          const std::string& operatorId);
    DSIClientX::XMLSnippet LoyaltySubtract(const std::string& acctNo, const std::string& expDate,
                                           double amount, const std::string& invoiceNo,
                                           const std::string& operatorId);
    // Transaction/IpPort (the prepaid IP port) and Transaction/Duplicate "Override".
    void AddLoyaltyOptions(DSIClientX::XMLSnippet& request) const;
    // Transaction/Format "1", then Transaction/Items with Points and Units (up to 15
    // significant digits, no trailing zeros: 0, 250, 12.5), Price ("0.00"), PromoID and Desc.
    void AddLoyaltyItems(DSIClientX::XMLSnippet& request, double points, double units, double price,
                         int promoId, const std::string& desc) const;

    // ---- Components and members, in their order ----
    std::shared_ptr<TDSICLientX> dSICLientX;
    // The loaded Terminal.xml; empty when loading failed. Nothing reads it after loading.
    std::shared_ptr<QDomDocument> SettingsDocument;
    // The credit merchant ID, copied when the settings are read; the PIN debit requests send it.
    std::string MerchantId;
    DSIClientX::Settings Settings;

private:
    std::string file_path(const char* name) const;
    // The terminal number, at least three digits ("012").
    std::string lane_id() const;
    DSIClientX::XMLSnippet cad_debit(const char* tranCode, double amount, const std::string& invoiceNo,
                                     const std::string& operatorId, int comPort, bool gratuityPrompt,
                                     const char* initFailed, const char* sending, const char* sendFailed,
                                     const char* answered);
    DSIClientX::XMLSnippet pin_debit(const char* tranCode, double purchase, const std::string& invoiceNo,
                                     const std::string& operatorId, const std::string& track2,
                                     const std::string& pinBlock, const std::string& dervdKey);

    RegisterContext& context_;
    std::string directory_;
};

} // namespace reg
