// What the Mercury flow tests share: a sale over a temporary directory with the item files (a
// tips product of its own department), Terminal.xml in the working directory, a stand-in
// DSIClientX control answering scripted reply documents (or raising), the stand-in RBA control,
// the main form's Datacap form handed to the flows, and readers of the requests sent.
#pragma once

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../sale/item_input_fixture.h"
#include "ingenico_rba_fake.h"
#include "platform/core/error.h"
#include "platform/native/controls.h"
#include "register/cards/dsi_client_x_form.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/diagnostic_log.h"
#include "register/tender/mercury_flows.h"
#include "register/tender/tender_features.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

// The DSIClientX control: records each request's name and text, runs onCall, then raises
// `failure` when set, else answers the next scripted reply (an approved one when none is left).
class mercury_FakeDsi : public reg::TDSICLientX {
public:
    struct Call {
        std::string name;
        QString text;
    };
    mercury_FakeDsi() : TDSICLientX(reg::kDSIClientXControl) {}
    bool installed() const override { return true; }
    // The host list needs no scripted reply.
    QString ServerIPConfig(const QString& hosts, std::int16_t) override {
        calls.push_back({"ServerIPConfig", hosts});
        return QStringLiteral("<RStream/>");
    }
    QString ProcessTransaction(const QString& request, std::int16_t, const QString&,
                               const QString&) override {
        return answer("ProcessTransaction", request);
    }
    QString ProcessCanadianTransaction(const QString& request, std::int16_t, const QString&,
                                       const QString&) override {
        return answer("ProcessCanadianTransaction", request);
    }

    std::vector<Call> calls;
    std::deque<QString> replies;
    std::string failure;
    std::function<void()> onCall;

private:
    QString answer(const char* name, const QString& text) {
        calls.push_back({name, text});
        if (onCall) onCall();
        if (!failure.empty()) throw platform::Error(failure);
        if (replies.empty())
            return QStringLiteral("<RStream><CmdResponse><CmdStatus>Approved</CmdStatus></CmdResponse>"
                                  "<TranResponse><AuthCode>A1</AuthCode></TranResponse></RStream>");
        QString reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

// The text of the element at a slash-separated path below the document's root ("" when absent).
inline std::string mercury_field(const QString& document, const std::string& path) {
    QDomDocument doc;
    doc.setContent(document);
    QDomElement element = doc.documentElement();
    for (const QString& name : QString::fromStdString(path).split(QLatin1Char('/')))
        element = element.firstChildElement(name);
    return element.text().toStdString();
}

// A Datacap reply: the command response's status, text and further elements, then the
// transaction response's elements, then further elements of the root (PrintData).
inline QString mercury_reply(const std::string& status, const std::string& text,
                             const std::string& cmd_extra = {}, const std::string& tran = {},
                             const std::string& root_extra = {}) {
    return QString::fromStdString("<RStream><CmdResponse><CmdStatus>" + status +
                                  "</CmdStatus><TextResponse>" + text + "</TextResponse>" + cmd_extra +
                                  "</CmdResponse><TranResponse>" + tran + "</TranResponse>" + root_extra +
                                  "</RStream>");
}

// An approved credit or debit answer with the authorization code A1234, the reference data,
// the authorized amount and the print data lines.
inline QString mercury_approved(const std::string& authorize, const std::string& extra = {}) {
    return mercury_reply("Approved", "AP*", {},
                         "<AuthCode>A1234</AuthCode><AcqRefData> KAb01 </AcqRefData><Amount><Authorize>" +
                             authorize + "</Authorize>" + extra + "</Amount>");
}

inline const char* const kMercuryTrack = ";4500123412341234=2812101123?9";

class mercury_Test : public input_Test {
protected:
    void SetUp() override {
        input_Test::SetUp();
        reg::SetDiagnosticLog(context, true);
        add_department("10", 0);
        add_department("77", 0);
        add_item("TIP", 0.0, [](reg::RecordView& v) { v.set_text("DEPT", "77"); });
        fx.set_store_text(shared::StoreTagField::tips_product_code, "TIP");
        testsupport::write_text_file(
            fx.term + "/Terminal.xml",
            "<?xml version=\"1.0\"?>\n<terminal><payment_processors><mercury_payment_systems active=\"true\">"
            "<credit><merchant_id>CREDIT01</merchant_id></credit><cad_debit><merchant_id>DEBIT01</"
            "merchant_id>"
            "<pinPadType>" +
                padType +
                "</pinPadType><com_port_num>3</com_port_num></cad_debit>"
                "</mercury_payment_systems></payment_processors></terminal>\n");
        terminal(shared::TermTagField::pp_port, 3);
        service('^');
        form = std::make_unique<reg::TDSIClientXForm>(context, fx.term);
        reg::mercury_state(context).CardPaymentForm = form.get();
        dsi->calls.clear();
        context.Transaction->header().set_text("posnum", "104233");
        context.Transaction->header().set_integer("clerk", 12);
        context.Sale.open = true;
        context.Clerk = 12;
    }
    void TearDown() override {
        reg::mercury_state(context).CardPaymentForm = nullptr;
        form.reset();
    }

    void service(int code) { terminal(shared::TermTagField::network_service, code); }
    void flag(shared::TermTagField field, bool on) { terminal(field, on ? 1 : 0); }

    // A card request of function 33 or 37 for the sale: sequence 104233 and the cents.
    static reg::CardAuthBlock request(std::int32_t function, std::int32_t cents) {
        reg::CardAuthBlock block;
        block.SetRequestType(reg::kCardRequestType);
        block.SetFunction(function);
        block.SetTransactionNumber(104233);
        block.SetAmount(cents);
        return block;
    }
    static reg::CardAuthBlock keyed(std::int32_t cents) {
        reg::CardAuthBlock block = request(33, cents);
        block.SetCardNumber("5500111122223333");
        block.SetExpiry("0429");
        return block;
    }
    static reg::CardAuthBlock swiped(std::int32_t cents) {
        reg::CardAuthBlock block = request(33, cents);
        block.SetTrack(kMercuryTrack);
        block.SetSwiped(true);
        return block;
    }
    std::string sent(std::size_t index, const std::string& path) const {
        return mercury_field(dsi->calls.at(index).text, path);
    }
    std::int64_t ticks() const { return fx.clock.ticks_ms(); }

    std::string padType = "Mercury1";
    std::shared_ptr<mercury_FakeDsi> dsi = std::make_shared<mercury_FakeDsi>();
    platform::native::ScopedControl dsiGuard{reg::kDSIClientXControl, dsi};
    std::shared_ptr<tendertest::RbaFakeControl> rba = std::make_shared<tendertest::RbaFakeControl>();
    platform::native::ScopedControl rbaGuard{reg::kIngenicoRbaControl, rba};
    std::unique_ptr<reg::TDSIClientXForm> form;
};

// An RBA pinpad answer: the status, the card type chosen, the track and text.
inline QString mercury_rba_reply(const std::string& status, const std::string& tran_type,
                                 const std::string& text = "OK") {
    return QString::fromStdString(
        "<ResponseStream><CmdStatus>" + status + "</CmdStatus><TranType>" + tran_type +
        "</TranType><Track2>" + kMercuryTrack + "</Track2><TextResponse>" + text +
        "</TextResponse><PINBlock>PB01</PINBlock><DervdKey>DK01</DervdKey></ResponseStream>");
}

} // namespace
