// Saving a settings record from an editor: the whole record posted; a file that was not
// written shows an error naming it and the record stays marked changed.
#pragma once

#include <string>

namespace platform::ui {
class UiService;
}
namespace shared {
class TTess_Conf_readwrite;
}

namespace bo {

// The error text of a failed save of `file_name`.
std::string SaveFailedText(const std::string& file_name);

// Posts the record. Written: `changed` becomes false and the answer is true. Not written:
// the error box (caption "Error", SaveFailedText of the record's file name), `changed` set
// true, answer false.
bool PostSettingsRecord(shared::TTess_Conf_readwrite& record, platform::ui::UiService& ui, bool& changed);
bool PostSettingsRecord(shared::TTess_Conf_readwrite& record, platform::ui::UiService& ui);

} // namespace bo
