// The LS6 control: the library that drives eNet kitchen display stations (order screens with a
// bump bar) through its station manager. The library lies outside the suite: this is the C++
// interface of the calls and events the register uses, obtained through
// platform::native::ControlRegistry under kLs6Control; the implementation the suite ships
// reports "TLS6 is not installed" and never connects. GUI thread only: the control raises its
// events while the application processes its messages.
//
// Station numbers, columns and ports are 16-bit numbers of the control; texts are UTF-8 here.
// Every operation answers the control's number (0 when the shipped control refused it, with
// last_error set).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/native/controls.h"

namespace reg {

inline constexpr const char* kLs6Control = "TLS6";

class Ls6Control : public platform::native::NativeControl {
public:
    using NativeControl::NativeControl;

    // ---- The station manager ----
    // Non-zero when the station is known to the manager and online.
    virtual int KsGetStatus(std::int16_t station) = 0;
    virtual int KmAddStation(std::int16_t station, const std::string& address, std::int16_t port) = 0;
    // Starts the manager; a station's connected event follows once it answers.
    virtual int KmRun() = 0;
    virtual int KmRemoveStation(std::int16_t station) = 0;
    virtual int KmClose() = 0;

    // ---- The station's order screen ----
    virtual int KitchenDrawScreen(std::int16_t station) = 0;
    virtual int KsDisplayStringAtStatusLine(std::int16_t station, std::int16_t column,
                                            const std::string& text, int attribute, int last) = 0;
    virtual int KitchenSetFocusToFirst(std::int16_t station) = 0;
    virtual int KitchenSetFocusMoveNext(std::int16_t station) = 0;
    virtual int KitchenSetFocusMovePrev(std::int16_t station) = 0;
    // Removes (bumps) the highlighted order; KitchenRestoreDelOrder brings back the last one.
    virtual int KitchenDeleteCurrentOrder(std::int16_t station) = 0;
    virtual int KitchenRestoreDelOrder(std::int16_t station) = 0;

    // ---- Orders (the kitchen order sender) ----
    // Non-zero when the station took the new order.
    virtual int KitchenAddNewOrder(std::int16_t station, const std::string& order) = 0;
    virtual int KitchenAddOrderItem(std::int16_t station, const std::string& order, int attribute,
                                    const std::string& description, int quantity) = 0;
    virtual int KitchenAddModifier(std::int16_t station, const std::string& order, int attribute,
                                   const std::string& description, int quantity) = 0;

    // ---- Events (the station's address first) ----
    std::function<void(const std::string& address)> OnKsConnected;
    std::function<void(const std::string& address)> OnKsDisconnected;
    // A bump-bar key, as its ASCII code.
    std::function<void(const std::string& address, int key)> OnKsReturnKey;
    std::function<void(const std::string& address, int status)> OnKSReturnKbStatus;
    std::function<void(const std::string& address, const std::string& text)> OnKsReturnString;
    std::function<void(const std::string& address)> OnKSReturnTimer;
    std::function<void(const std::string& address, int x, int y)> OnKSReturnTouchDown;
    std::function<void(const std::string& address, int x, int y)> OnKSReturnTouchUp;

    void FireKsConnected(const std::string& address) {
        if (OnKsConnected) OnKsConnected(address);
    }
    void FireKsDisconnected(const std::string& address) {
        if (OnKsDisconnected) OnKsDisconnected(address);
    }
    void FireKsReturnKey(const std::string& address, int key) {
        if (OnKsReturnKey) OnKsReturnKey(address, key);
    }
};

// The shipped control: not installed; every operation answers 0 and no event is raised.
class NotInstalledLs6 final : public Ls6Control {
public:
    using Ls6Control::Ls6Control;
    bool installed() const override { return false; }
    int KsGetStatus(std::int16_t) override { return refuse(); }
    int KmAddStation(std::int16_t, const std::string&, std::int16_t) override { return refuse(); }
    int KmRun() override { return refuse(); }
    int KmRemoveStation(std::int16_t) override { return refuse(); }
    int KmClose() override { return refuse(); }
    int KitchenDrawScreen(std::int16_t) override { return refuse(); }
    int KsDisplayStringAtStatusLine(std::int16_t, std::int16_t, const std::string&, int, int) override {
        return refuse();
    }
    int KitchenSetFocusToFirst(std::int16_t) override { return refuse(); }
    int KitchenSetFocusMoveNext(std::int16_t) override { return refuse(); }
    int KitchenSetFocusMovePrev(std::int16_t) override { return refuse(); }
    int KitchenDeleteCurrentOrder(std::int16_t) override { return refuse(); }
    int KitchenRestoreDelOrder(std::int16_t) override { return refuse(); }
    int KitchenAddNewOrder(std::int16_t, const std::string&) override { return refuse(); }
    int KitchenAddOrderItem(std::int16_t, const std::string&, int, const std::string&, int) override {
        return refuse();
    }
    int KitchenAddModifier(std::int16_t, const std::string&, int, const std::string&, int) override {
        return refuse();
    }

private:
    int refuse() {
        fail_not_installed();
        return 0;
    }
};

} // namespace reg
