// The UnifiedPOS devices of a Sharp UP-X500 terminal: its magnetic stripe reader (MSR), used as
// a keyboard wedge, and its customer line display. "Terminal.xml" of the register's working
// directory names the enabled devices; only those named "Sharp UP-X500" are acted on.
//
// The maker's wrapper controls lie outside the suite: each is a C++ interface here, obtained
// through platform::native::ControlRegistry under its component name; the implementation the
// suite ships reports "<name> is not installed". A failed control call raises platform::Error
// with the control's message to the caller. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/controls.h"

namespace reg {

class RegisterContext;

// The only device name acted on.
inline constexpr const char* kSharpUpx500 = "Sharp UP-X500";
inline constexpr const char* kSharpMsrControl = "TSharpUPX500MSR";
inline constexpr const char* kSharpLineDisplayControl = "TSharpUPX500LineDisplay";

class SharpUpx500Msr : public platform::native::NativeControl {
public:
    using NativeControl::NativeControl;
    // Each answers false (with last_error) when it failed.
    virtual bool EnableDevice() = 0;
    virtual bool DisableDevice() = 0;
    // Types the card's tracks, sentinels included, as keys into the application.
    virtual bool EmulateKeyboardWedge() = 0;

    // The data event (a card was read), raised by the control on the GUI thread.
    std::function<void()> OnDataEvent;
    void FireDataEvent() {
        if (OnDataEvent) OnDataEvent();
    }
};

class SharpUpx500LineDisplay : public platform::native::NativeControl {
public:
    using NativeControl::NativeControl;
    virtual bool EnableDevice() = 0;
    virtual bool DisableDevice() = 0;
    virtual bool DisplayTextAt(int row, int column, const std::string& text, int attribute) = 0;
    virtual bool DisplayTextRightJustified(int row, const std::string& text, int attribute) = 0;
    virtual bool ClearText() = 0;
};

// The shipped controls: not installed, every call fails.
class NotInstalledSharpUpx500Msr final : public SharpUpx500Msr {
public:
    using SharpUpx500Msr::SharpUpx500Msr;
    bool installed() const override { return false; }
    bool EnableDevice() override { return fail_not_installed(); }
    bool DisableDevice() override { return fail_not_installed(); }
    bool EmulateKeyboardWedge() override { return fail_not_installed(); }
};

class NotInstalledSharpUpx500LineDisplay final : public SharpUpx500LineDisplay {
public:
    using SharpUpx500LineDisplay::SharpUpx500LineDisplay;
    bool installed() const override { return false; }
    bool EnableDevice() override { return fail_not_installed(); }
    bool DisableDevice() override { return fail_not_installed(); }
    bool DisplayTextAt(int, int, const std::string&, int) override { return fail_not_installed(); }
    bool DisplayTextRightJustified(int, const std::string&, int) override { return fail_not_installed(); }
    bool ClearText() override { return fail_not_installed(); }
};

// The class library's text-to-boolean of an attribute: "true" in any case or a non-zero
// number is true; anything else ("yes", "false", "0", empty) false.
bool unifiedpos_text_is_true(std::string_view text);

class TUnifiedPOSDataModule {
public:
    // Takes the two controls from the control registry; reads and enables nothing yet.
    explicit TUnifiedPOSDataModule(RegisterContext& context);
    // Disables the devices; failures are swallowed here.
    ~TUnifiedPOSDataModule();
    TUnifiedPOSDataModule(const TUnifiedPOSDataModule&) = delete;
    TUnifiedPOSDataModule& operator=(const TUnifiedPOSDataModule&) = delete;

    // LoadDevices, then EnableDevices.
    void DataModuleCreate();
    // Reads the enabled device names of "Terminal.xml"; a missing or malformed file shows one
    // error box titled "Terminal.xml" with its message, and the lists keep what was read.
    void LoadDevices();
    // Appends the name of every child element of unifiedpos/<kind>/devices whose enabled
    // attribute is true (an element without name is left out). Throws platform::Error.
    void ReadDeviceNames(const std::string& kind, std::vector<std::string>& list);
    void EnableDevices();
    void DisableDevices();
    void DisplayTextAt(int row, const std::string& text);
    void DisplayTextRightJustified(int row, const std::string& text);
    void ClearText();
    // The MSR's data event: the control types the card, the keyboard-wedge capture reads it.
    void sharpUPX500MSRDataEvent();

    std::shared_ptr<SharpUpx500Msr> sharpUPX500MSR;
    std::shared_ptr<SharpUpx500LineDisplay> sharpUPX500LineDisplay;
    std::vector<std::string> MsrDevices;
    std::vector<std::string> LineDisplayDevices;

private:
    RegisterContext& context_;
    std::string document_; // the loaded Terminal.xml
};

// Creates the data module with the main form (context.UnifiedPOS) and runs its creation.
TUnifiedPOSDataModule& unifiedpos_create(RegisterContext& context);

} // namespace reg
