// Saving a settings record from an editor.
#include "backoffice/config/save_failure.h"

#include "platform/ui/ui_service.h"
#include "shared/settings/settings_record.h"

namespace bo {

std::string SaveFailedText(const std::string& file_name) {
    return "Could not save " + file_name + ". The changes are kept in this window.";
}

bool PostSettingsRecord(shared::TTess_Conf_readwrite& record, platform::ui::UiService& ui, bool& changed) {
    if (record.Post()) {
        changed = false;
        return true;
    }
    // Set here as well as cleared above, so a caller that passes in false still ends up with its
    // record marked changed.
    changed = true;
    ui.error("Error", SaveFailedText(record.file_name()));
    return false;
}

bool PostSettingsRecord(shared::TTess_Conf_readwrite& record, platform::ui::UiService& ui) {
    // The flag is a throwaway: callers of this overload learn the outcome from the return value
    // alone.
    bool changed = true;
    return PostSettingsRecord(record, ui, changed);
}

} // namespace bo
