// Report previews. Every preview goes through the registered preview interface: the kit's
// own window by default; a program may register its own window instead at start-up.
#pragma once

#include <memory>

#include "platform/report/page_image.h"

namespace platform::ui {
class UiService;
class Form;
enum class ModalResult : int;
} // namespace platform::ui

namespace platform::report {

class TPrinter;

class PreviewInterface {
public:
    virtual ~PreviewInterface() = default;
    // Creates a preview window for the pages, shows it without waiting and answers it (the
    // window frees itself when closed).
    virtual ui::Form* Show(std::shared_ptr<const PreparedReport> pages) = 0;
    // The same, run modally through ui until it closes.
    virtual ui::ModalResult ShowModal(std::shared_ptr<const PreparedReport> pages, ui::UiService& ui) = 0;
    // The same for a program's printer object (not owned), which the window's print starts
    // from; by default the printer is not used.
    virtual ui::ModalResult ShowModalWithPrinter(std::shared_ptr<const PreparedReport> pages,
                                                 ui::UiService& ui, TPrinter& printer);
};

// The interface previews use; the kit's own when none is registered.
PreviewInterface& preview_interface();
// Registers an interface (nullptr: back to the kit's own) and answers the previous one.
std::shared_ptr<PreviewInterface> register_preview_interface(std::shared_ptr<PreviewInterface> preview);

} // namespace platform::report
