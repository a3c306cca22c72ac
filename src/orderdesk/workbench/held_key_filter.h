// Keeps a held Enter from repeating a command: the auto-repeated Enter presses of a box are
// dropped, so that a key held down (or left down by a remote-control tool) does not add the
// same item again and again through the code search and "Add". Each real press still acts.
#pragma once

#include <QObject>

namespace orderdesk {

class HeldEnterFilter : public QObject {
public:
    using QObject::QObject;
    // Installs one filter, owned by the widget, on it.
    static void Install(QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace orderdesk
