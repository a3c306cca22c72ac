/*
 * Builds XML requests for an Ingenico RBA pinpad, passes them to the native control and picks the
 * fields out of its replies. The initialising and transaction calls differ only in the children
 * they write; both go through one sending routine, which owns the document root, the call and the
 * handling of errors. The caller sets the port, prompt and card types as members beforehand, since
 * they are read when a request is built. The reply comes back as a document, which ReadResponse or
 * a single getter then turns into text.
 */
#include "register/tender/ingenico_rba_form.h"

#include <QDomElement>

#include <cmath>
#include <exception>
#include <utility>

#include "platform/text/format.h"

namespace reg {

namespace {

using DSIClientX::ChildNode;
using DSIClientX::SetNodeText;
using DSIClientX::XMLSnippet;

// Reading does not use ChildNode as this does: child_text looks the element up with
// firstChildElement, so an absent one reads as empty text and is not added to the reply.
void write_child(const QDomElement& parent, const char* name, const std::string& text) {
    SetNodeText(ChildNode(parent, QString::fromLatin1(name)), QString::fromStdString(text));
}

// The text of the root's direct child `name`; empty when there is none (the reply is not
// changed).
std::string child_text(const XMLSnippet& response, const char* name) {
    return response.GetRootNode().firstChildElement(QString::fromLatin1(name)).text().toStdString();
}

// "0.00": two decimals and a period; an amount that rounds to zero has no minus sign.
std::string money_text(double amount) {
    std::string text = platform::format_c("%.2f", amount);
    if (text == "-0.00") text.erase(0, 1);
    return text;
}

} // namespace

TDSIIngenicoRbaxForm::TDSIIngenicoRbaxForm()
    : IngenicoRBAX1(platform::native::ControlRegistry::get<TIngenicoRBAX, NotInstalledIngenicoRBAX>(
          kIngenicoRbaControl)) {
    // The registry hands out a control even when none is installed, so it is asked here; throwing
    // from the constructor means no form exists with a control that cannot answer.
    if (!IngenicoRBAX1->installed()) throw platform::Error("Ingenico RBA control not installed");
}

// `build` runs inside the guard, so an error while the children are written ends in the same empty
// document as a failed call or an unreadable reply. Callers cannot tell these cases apart.
template <class Build> XMLSnippet TDSIIngenicoRbaxForm::send(Build&& build) {
    try {
        XMLSnippet request;
        request.SetRootNode(QStringLiteral("RequestStream"));
        build(request.GetRootNode());
        XMLSnippet response;
        response.SetXML(IngenicoRBAX1->ProcessRequest(request.GetXML(), 0));
        // Request and response are local to each call, so nothing of an earlier exchange can reach
        // the next one.
        return response;
    } catch (const platform::FatalExitRequested&) {
        // This handler must stay ahead of the general one, so that a fatal exit is passed on and
        // not turned into an empty answer.
        throw;
    } catch (const std::exception&) {
        // The callers judge the empty answer: no status, no card type, so no card goes on.
        return XMLSnippet();
    }
}

XMLSnippet TDSIIngenicoRbaxForm::SendInit() {
    return send([this](const QDomElement& root) {
        write_child(root, "ComPort", std::to_string(ComPort));
        write_child(root, "Command", "Init");
        write_child(root, "IdlePrompt", IdlePrompt);
        write_child(root, "TranType1", TranType1);
        write_child(root, "TranType2", TranType2);
        write_child(root, "TranType3", TranType3);
        write_child(root, "TranType4", TranType4);
    });
}

XMLSnippet TDSIIngenicoRbaxForm::transaction(const char* tranType, double amount) {
    return send([this, tranType, amount](const QDomElement& root) {
        write_child(root, "ComPort", std::to_string(ComPort));
        write_child(root, "Command", "DoTransaction");
        // The sign travels in TranCode, not in the amount: -12.5 is sent as Purchase "12.50" with
        // "Return", and 0 as "0.00" with "Sale".
        write_child(ChildNode(root, QStringLiteral("Amount")), "Purchase", money_text(std::fabs(amount)));
        write_child(root, "TranType", tranType);
        write_child(root, "TranCode", amount >= 0 ? "Sale" : "Return");
    });
}

XMLSnippet TDSIIngenicoRbaxForm::CreditTransaction(double amount) {
    return transaction("Credit", amount);
}

XMLSnippet TDSIIngenicoRbaxForm::DebitTransaction(double amount) {
    return transaction("Debit", amount);
}

// Each listed field is overwritten even when the reply lacks it, so a record used again keeps no
// old track or PIN data from an earlier answer in these fields.
void TDSIIngenicoRbaxForm::ReadResponse(TResponseRecord& record, const XMLSnippet& response) const {
    record.Track2 = GetTrack2(response);
    record.TranType = GetTranType(response);
    record.CmdStatus = GetCmdStatus(response);
    record.ReturnCode = GetReturnCode(response);
    record.TextResponse = GetTextResponse(response);
    record.PINBlock = GetPINBlock(response);
    record.DervdKey = GetDervdKey(response);
}

std::string TDSIIngenicoRbaxForm::GetTrack2(const XMLSnippet& response) const {
    return child_text(response, "Track2");
}
std::string TDSIIngenicoRbaxForm::GetTranType(const XMLSnippet& response) const {
    return child_text(response, "TranType");
}
std::string TDSIIngenicoRbaxForm::GetCmdStatus(const XMLSnippet& response) const {
    // An empty status can mean a failed exchange or a reply without this element, so it must not
    // be taken as approval.
    return child_text(response, "CmdStatus");
}
std::string TDSIIngenicoRbaxForm::GetReturnCode(const XMLSnippet& response) const {
    return child_text(response, "ReturnCode");
}
std::string TDSIIngenicoRbaxForm::GetTextResponse(const XMLSnippet& response) const {
    return child_text(response, "TextResponse");
}
std::string TDSIIngenicoRbaxForm::GetPINBlock(const XMLSnippet& response) const {
    return child_text(response, "PINBlock");
}
std::string TDSIIngenicoRbaxForm::GetDervdKey(const XMLSnippet& response) const {
    return child_text(response, "DervdKey");
}

} // namespace reg
