/*
 * Finds the label batch file through the terminal settings and appends one line per call,
 * converting the text from UTF-8 to cp1252.
 */
#include "backoffice/items/label_batch.h"

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "shared/settings/termtag.h"

namespace bo {

std::string LabelBatchPath(std::string_view terminal_dir) {
    const shared::TTermTag term(terminal_dir, "Terminal.sys");
    // Trimmed, so a setting of blanks counts as no file name.
    std::string path = platform::trim(term.readio_setup2(0));
    if (path.empty()) throw platform::Error("Terminal.sys names no label batch file");
    return path;
}

void AppendLabelBatchFile(const std::string& path, std::string_view code, int labels) {
    if (!platform::fs::file_exists(path)) {
        const std::string folder = platform::fs::ExtractFilePath(path);
        if (!folder.empty() && !platform::fs::directory_exists(folder))
            platform::fs::make_directory(folder, platform::fs::OnFailure::Throw);
    }
    // The code goes in unquoted: code A12 with 3 labels gives "A12,3".
    const std::string line = std::string(code) + "," + std::to_string(labels) + "\r\n";
    platform::fs::append_file(path, platform::utf8_to_cp1252(line));
}

} // namespace bo
