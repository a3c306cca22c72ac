// What the report helpers share within one program: the set-up (language texts), the main
// window, the program's printer, the preview's default copies, the one open explicit preview
// and the program-wide text-export hook. The program owns one and hands it to the previews.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace shared {
struct SetupContext;
}
namespace platform::report {
class TPrinter;
}

namespace bo {

class TMyPrevForm;

// A procedure that exports the previewed report as text, with the object that registered it.
struct TextExportHook {
    QObject* owner = nullptr;
    std::function<void(QObject* owner)> procedure;
    explicit operator bool() const { return static_cast<bool>(procedure); }
};

struct ReportingContext {
    explicit ReportingContext(const shared::SetupContext& setup_context) : setup(setup_context) {}

    const shared::SetupContext& setup;
    // The program's main window: owner of the explicit preview, minimized by the preview's
    // minimize command. May be null.
    QWidget* main_window = nullptr;
    // The program's printer object the previews print on (null: the system's default).
    platform::report::TPrinter* printer = nullptr;
    // The copies the print dialog of the report preview starts with.
    int NumberOfCopies = 1;
    // The screen width the explicit preview chooses its first zoom by (0: the primary
    // screen's).
    int screen_width = 0;

    // The one open explicit preview (set by ShowReportPreview, cleared when it closes).
    TMyPrevForm* open_preview = nullptr;
    TextExportHook text_export;
};

// Registers or clears the text-export hook; an open explicit preview shows or hides its
// "Text File" button at once.
void register_text_export_hook(ReportingContext& context, QObject* owner,
                               std::function<void(QObject*)> procedure);
void clear_text_export_hook(ReportingContext& context);

} // namespace bo
