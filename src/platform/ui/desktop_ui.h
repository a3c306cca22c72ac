// The desktop UI service: message boxes, input queries and modal dialogs shown with Qt Widgets.
#pragma once

#include "platform/ui/ui_service.h"

class QWidget;

namespace platform::ui {

// Boxes are parented to the given window, or to the active window when none is given.
// Texts are shown as plain text (never as rich text).
class DesktopUi final : public UiService {
public:
    explicit DesktopUi(QWidget* parent = nullptr) : parent_(parent) {}

    ModalResult show_box(const MessageBoxRequest& request) override;
    bool input_query(const std::string& caption, const std::string& prompt, std::string& value) override;
    void beep() override;
    ModalResult run_modal(QDialog& dialog) override;
    std::optional<std::string> file_dialog(const FileDialogRequest& request) override;

    // Maps a dialog's exec() result to a ModalResult: 0 (rejected) is Cancel, 1..10 are
    // the ModalResult numbers, anything else None.
    static ModalResult result_of_exec(int code);

private:
    QWidget* parent() const;
    QWidget* parent_;
};

} // namespace platform::ui
