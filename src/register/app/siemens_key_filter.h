// The key filter of the Siemens keyboard: its extra keys report keyboard scan codes that the
// register reads as the function keys F13 to F24 (some with Alt). The filter turns a key press
// carrying one of those scan codes into a press and release of its function key, sent to the
// same receiver, and swallows the original; every other key passes.
//
// Scan codes (keyboard set 1) and the native scan codes this platform's key events carry for
// them (the Linux input layer's key number + 8, as X11 and the evdev/libinput back ends report):
//
//   set 1  native  key sent          set 1  native  key sent
//   3B     67      F19               43     75      F15
//   3C     68      F15 + Alt         4A     82      F14
//   3D     69      F17               66     193     F22
//   3E     70      F21               69     196     F23
//   3F     71      F16               6A     197     F24
//   40     72      F20               6B     198     F13 + Alt
//   41     73      F18               6C     199     F14 + Alt
//   42     74      F13
#pragma once

#include <QObject>

#include <string>

class QWidget;

namespace reg {

// The register's working directory file whose presence switches the filter on.
inline constexpr const char* kSiemensKeyMarker = "SEIMENS.KEY";

struct SiemensKey {
    int scanCode;   // keyboard set 1
    int nativeCode; // what QKeyEvent::nativeScanCode() reports
    int qtKey;      // the function key sent
    bool alt;
};

// The table above; null when the native code is none of its keys.
const SiemensKey* FindSiemensKey(unsigned native_code);

class SiemensKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool sending_ = false;
};

// Installs the filter on the application when <directory>/SEIMENS.KEY exists; answers the
// filter (owned by the application) or null.
SiemensKeyFilter* InstallSiemensKeyFilter(const std::string& directory);

} // namespace reg
