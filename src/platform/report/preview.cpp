// The registry of the preview interface, and the kit's own interface over its window.
#include "platform/report/preview.h"

#include "platform/report/preview_window.h"
#include "platform/ui/ui_service.h"

namespace platform::report {

namespace {

class KitPreview final : public PreviewInterface {
public:
    ui::Form* Show(std::shared_ptr<const PreparedReport> pages) override {
        auto* window = new ReportPreviewWindow(std::move(pages));
        window->Show();
        return window;
    }

    ui::ModalResult ShowModal(std::shared_ptr<const PreparedReport> pages, ui::UiService& ui) override {
        return run_modal(std::move(pages), ui, nullptr);
    }
    ui::ModalResult ShowModalWithPrinter(std::shared_ptr<const PreparedReport> pages, ui::UiService& ui,
                                         TPrinter& printer) override {
        return run_modal(std::move(pages), ui, &printer);
    }

private:
    static ui::ModalResult run_modal(std::shared_ptr<const PreparedReport> pages, ui::UiService& ui,
                                     TPrinter* printer) {
        const std::unique_ptr<ReportPreviewWindow> window =
            std::make_unique<ReportPreviewWindow>(std::move(pages));
        window->Printer = printer;
        return window->ShowModal(ui);
    }
};

// The interface a program registered at start-up (none: the kit's own).
std::shared_ptr<PreviewInterface>& registered_interface() {
    static std::shared_ptr<PreviewInterface> registered;
    return registered;
}

} // namespace

ui::ModalResult PreviewInterface::ShowModalWithPrinter(std::shared_ptr<const PreparedReport> pages,
                                                       ui::UiService& ui, TPrinter& /*printer*/) {
    return ShowModal(std::move(pages), ui);
}

PreviewInterface& preview_interface() {
    if (const std::shared_ptr<PreviewInterface>& registered = registered_interface()) return *registered;
    static KitPreview kit;
    return kit;
}

std::shared_ptr<PreviewInterface> register_preview_interface(std::shared_ptr<PreviewInterface> preview) {
    std::shared_ptr<PreviewInterface> previous = std::move(registered_interface());
    registered_interface() = std::move(preview);
    return previous;
}

} // namespace platform::report
