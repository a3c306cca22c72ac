// The fake DSIClientX control and the fixture the payment form's tests share: a register
// context over a temporary data directory, Terminal.xml in its working directory, the form's
// diagnostic log switched on.
#pragma once

#include <gtest/gtest.h>

#include <QDomElement>

#include <cstdint>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/native/controls.h"
#include "register/cards/dsi_client_x_form.h"
#include "register/core/diagnostic_log.h"
#include "register_fixture.h"

namespace {

using reg::DSIClientX::XMLSnippet;

// The DSIClientX control: records every call, answers the scripted replies in order and an
// approved reply when the script is empty.
class DsiFakeControl : public reg::TDSICLientX {
public:
    struct Call {
        std::string name;
        QString text;
        std::int16_t option = -1;
        QString text1;
        QString text2;
    };

    DsiFakeControl() : TDSICLientX(reg::kDSIClientXControl) {}
    bool installed() const override { return true; }
    QString ServerIPConfig(const QString& hosts, std::int16_t option) override {
        return answer({"ServerIPConfig", hosts, option, {}, {}});
    }
    QString ProcessTransaction(const QString& request, std::int16_t option, const QString& text1,
                               const QString& text2) override {
        return answer({"ProcessTransaction", request, option, text1, text2});
    }
    QString ProcessCanadianTransaction(const QString& request, std::int16_t option, const QString& text1,
                                       const QString& text2) override {
        return answer({"ProcessCanadianTransaction", request, option, text1, text2});
    }

    std::vector<Call> calls;
    std::deque<QString> replies;
    // When set, every call is recorded and then raises platform::Error with this text.
    std::string failure;

private:
    QString answer(Call call) {
        calls.push_back(std::move(call));
        if (!failure.empty()) throw platform::Error(failure);
        if (replies.empty())
            return QStringLiteral(
                "<RStream><CmdResponse><CmdStatus>Approved</CmdStatus></CmdResponse></RStream>");
        QString reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

// Terminal.xml with the mercury_payment_systems element's attributes and content.
std::string dsi_terminal_xml(const std::string& attributes, const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<terminal><unifiedpos/><payment_processors>"
           "<mercury_payment_systems" +
           attributes + ">" + body + "</mercury_payment_systems></payment_processors></terminal>\n";
}

const std::string kDsiFullSettings =
    "<hosts><host>alpha</host><host>beta</host><other>gamma</other></hosts>"
    "<prepaidhosts><host>p1</host><host>p2</host></prepaidhosts>"
    "<prepaid_ip_port>9200</prepaid_ip_port>"
    "<credit><merchant_id>CREDIT01</merchant_id></credit>"
    "<cad_debit><merchant_id>DEBIT01</merchant_id><pinPadType>iPP320</pinPadType>"
    "<com_port_num>3</com_port_num></cad_debit>";

// The names of the element's child elements, in order.
inline std::vector<std::string> dsi_children(const QDomElement& element) {
    std::vector<std::string> names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names.push_back(child.tagName().toStdString());
    return names;
}

XMLSnippet dsi_snippet(const QString& text) {
    XMLSnippet snippet;
    snippet.SetXML(text);
    return snippet;
}

class DsiFormTest : public testsupport::RegisterContextTest {
protected:
    DsiFormTest() { reg::SetDiagnosticLog(context, true); }

    void write_terminal_xml(const std::string& text) {
        testsupport::write_text_file(fx.term + "/Terminal.xml", text);
    }
    std::unique_ptr<reg::TDSIClientXForm> make_form() {
        return std::make_unique<reg::TDSIClientXForm>(context, fx.term);
    }
    void set_terminal(std::int64_t number) {
        fx.set_terminal_number(shared::TermTagField::terminal_num, number);
        context.LoadSettingsRecords();
    }
    // The diagnostic log's lines (time stamp first), without their trailing blanks.
    std::vector<std::string> log_lines() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        std::vector<std::string> lines;
        if (!platform::fs::file_exists(path)) return lines;
        std::istringstream in(testsupport::read_whole_file(path));
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : log_lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::string sequence_file() const { return fx.term + "/ZuzCadDebitSeqNum.dat"; }

    std::shared_ptr<DsiFakeControl> control = std::make_shared<DsiFakeControl>();
    platform::native::ScopedControl controlGuard{reg::kDSIClientXControl, control};
};

} // namespace
