// A stand-in Ingenico RBA control: records every request, answers the scripted replies in
// order and a plain success when the script is empty, or raises `failure` when it is set.
#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "register/tender/ingenico_rba_form.h"

namespace tendertest {

class RbaFakeControl : public reg::TIngenicoRBAX {
public:
    struct Call {
        QString request;
        std::int16_t flag = -1;
    };

    RbaFakeControl() : TIngenicoRBAX(reg::kIngenicoRbaControl) {}
    bool installed() const override { return true; }
    QString ProcessRequest(const QString& request, std::int16_t flag) override {
        calls.push_back({request, flag});
        if (!failure.empty()) throw platform::Error(failure);
        if (replies.empty())
            return QStringLiteral("<ResponseStream><CmdStatus>Success</CmdStatus></ResponseStream>");
        QString reply = std::move(replies.front());
        replies.pop_front();
        return reply;
    }

    std::vector<Call> calls;
    std::deque<QString> replies;
    // When set, every request is recorded and then raises platform::Error with this text.
    std::string failure;
};

} // namespace tendertest
