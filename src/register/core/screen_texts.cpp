// The window's caption from specs.dat, the scale panel's tare text and the
// emptying of panels' labels.
#include "register/core/screen_texts.h"

#include <QLabel>
#include <QWidget>

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

void CaptionFromSpecsFile(RegisterContext& context, std::string_view control) {
    const std::string path = context.data().local_file(kSpecsFileName);
    std::vector<std::string> lines;
    try {
        if (!platform::fs::file_exists(path)) return;
        lines = platform::split_text_lines(platform::cp1252_to_utf8(platform::fs::read_file(path)));
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("CaptionFromSpecsFile except: ") + e.what());
        return;
    }
    if (lines.empty()) return;
    if (control.empty())
        context.form().SetWindowCaption(lines.front());
    else
        context.form().SetCellText(control, lines.front());
}

void ShowTareLabel(RegisterContext& context, double tare) {
    MainFormServices& form = context.form();
    if (!form.CellVisible(kScalePanelCell)) return;
    std::string text;
    const bool shown = tare > 0;
    if (shown) {
        RegisterSettings& settings = context.settings();
        const bool pounds = settings.number(settings.terminal_block(),
                                            shared::termtag_field(shared::TermTagField::scale_uom)) == 1;
        text = "Tare = " + platform::float_to_str(tare) + " " + (pounds ? "lb" : "kg");
    }
    const int size = form.CellVisible(kScaleWeightLabelCell)
                         ? static_cast<int>(form.CellFontSize(kScaleWeightLabelCell) * 0.8)
                         : form.CellFontSize(kScalePanelCell);
    form.SetCellFontSize(kTareLabelCell, size);
    form.SetCellVisible(kTareLabelCell, shown);
    form.SetCellText(kTareLabelCell, text);
}

int ClearPlainLabels(QWidget& container) {
    int children = 0;
    for (QObject* child : container.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr) continue;
        ++children;
        if (typeid(*widget) == typeid(QLabel)) static_cast<QLabel*>(widget)->clear();
    }
    return children;
}

int ClearLabelsOf(RegisterContext& context, std::string_view container) {
    return context.form().ClearLabelsOf(container);
}

void ClearProductInfoLabels(RegisterContext& context) {
    ClearLabelsOf(context, kProductInfoPanelCell);
}

} // namespace reg
