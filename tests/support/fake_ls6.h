// A fake LS6 kitchen display control for the tests of the eNet kitchen display link: it
// records every call as one line ("KmAddStation 5 10.0.0.9 9100") and answers KsGetStatus with
// `status`. With `connectOnRun`, KmRun posts the station's connected event to the Qt event
// queue, so it arrives only when the waiting side processes its events.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "register/devices/ls6_control.h"

namespace testsupport {

// Apart from installed, each override builds its line and hands it to note, which appends it to
// calls and returns the answer. The public fields steer the behaviour and are read at the time of
// the call, so a test can change them between two calls.
class FakeLs6 : public reg::Ls6Control {
public:
    FakeLs6() : Ls6Control(reg::kLs6Control) {}
    bool installed() const override { return true; }

    int KsGetStatus(std::int16_t station) override {
        // The answer is status, so by default this returns 0 while the other recorded calls return
        // 1.
        return note("KsGetStatus " + std::to_string(station), status);
    }
    int KmAddStation(std::int16_t station, const std::string& address, std::int16_t port) override {
        return note("KmAddStation " + std::to_string(station) + " " + address + " " + std::to_string(port));
    }
    int KmRun() override {
        // The event is queued before the KmRun line is recorded, yet it cannot arrive earlier
        // because delivery waits for the event loop. The lambda reads stationAddress on delivery,
        // so a value changed after KmRun is the one reported. Each KmRun with the flag set queues
        // one more event.
        if (connectOnRun)
            QMetaObject::invokeMethod(
                &receiver_, [this] { FireKsConnected(stationAddress); }, Qt::QueuedConnection);
        return note("KmRun");
    }
    int KmRemoveStation(std::int16_t station) override {
        return note("KmRemoveStation " + std::to_string(station));
    }
    int KmClose() override { return note("KmClose"); }
    int KitchenDrawScreen(std::int16_t station) override {
        return note("KitchenDrawScreen " + std::to_string(station));
    }
    int KsDisplayStringAtStatusLine(std::int16_t station, std::int16_t column, const std::string& text,
                                    int attribute, int last) override {
        // The brackets keep empty text and blanks at either end visible: station 5, column 0, text
        // "Hi", attribute 0 and last 1 end in "5 0 [Hi] 0 1".
        return note("KsDisplayStringAtStatusLine " + std::to_string(station) + " " + std::to_string(column) +
                    " [" + text + "] " + std::to_string(attribute) + " " + std::to_string(last));
    }
    int KitchenSetFocusToFirst(std::int16_t station) override {
        // The focus, delete and restore calls are recorded under short words, so calls_starting
        // needs "first" here and finds nothing for the member's name.
        return note("first " + std::to_string(station));
    }
    int KitchenSetFocusMoveNext(std::int16_t station) override {
        return note("next " + std::to_string(station));
    }
    int KitchenSetFocusMovePrev(std::int16_t station) override {
        return note("prev " + std::to_string(station));
    }
    int KitchenDeleteCurrentOrder(std::int16_t station) override {
        return note("delete " + std::to_string(station));
    }
    int KitchenRestoreDelOrder(std::int16_t station) override {
        return note("restore " + std::to_string(station));
    }
    int KitchenAddNewOrder(std::int16_t station, const std::string& order) override {
        return note("KitchenAddNewOrder " + std::to_string(station) + " " + order);
    }
    int KitchenAddOrderItem(std::int16_t station, const std::string& order, int attribute,
                            const std::string& description, int quantity) override {
        // Thrown before note, so a failed item leaves no line in calls. New orders and modifiers
        // still succeed while the flag is set.
        if (failItems) throw std::runtime_error("station " + std::to_string(station) + " went away");
        return note("KitchenAddOrderItem " + std::to_string(station) + " " + order + " " +
                    std::to_string(attribute) + " " + description + " " + std::to_string(quantity));
    }
    int KitchenAddModifier(std::int16_t station, const std::string& order, int attribute,
                           const std::string& description, int quantity) override {
        return note("KitchenAddModifier " + std::to_string(station) + " " + order + " " +
                    std::to_string(attribute) + " " + description + " " + std::to_string(quantity));
    }

    // The calls whose line starts with prefix.
    std::vector<std::string> calls_starting(const std::string& prefix) const {
        std::vector<std::string> out;
        // This is a plain prefix test: "KmAddStation 1" also matches station 10, so end the prefix
        // with a blank to pick one station.
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }

    std::vector<std::string> calls;
    int status = 0;
    bool connectOnRun = false;
    // KitchenAddOrderItem raises, as a control whose station is lost.
    bool failItems = false;
    // The address the connected event reports. KmAddStation does not update it, so a test that
    // adds a station at another address sets it here too.
    std::string stationAddress = "10.0.0.9";

private:
    int note(std::string call, int answer = 1) {
        calls.push_back(std::move(call));
        return answer;
    }
    // The posted connected event goes with the fake.
    QObject receiver_;
};

} // namespace testsupport
