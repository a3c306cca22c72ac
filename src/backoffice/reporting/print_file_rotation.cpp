/*
 * Shifts the numbered generations from the oldest to the newest, so each rename finds its target
 * name free; a step that throws stops the chain before any newer file moves.
 */
#include "backoffice/reporting/print_file_rotation.h"

#include "platform/fs/files.h"
#include "platform/fs/paths.h"

namespace bo {

void RotatePrintFiles(const std::string& prn_path) {
    namespace fs = platform::fs;
    const auto generation = [&](int n) { return fs::ChangeFileExt(prn_path, ".LA" + std::to_string(n)); };
    if (fs::file_exists(generation(4))) fs::remove_file(generation(4), fs::OnFailure::Throw);
    // With .LA0 and .LA1 present, .LA1 becomes .LA2 first and then .LA0 becomes .LA1.
    for (int n = 3; n >= 0; --n)
        if (fs::file_exists(generation(n)))
            fs::rename_file(generation(n), generation(n + 1), fs::OnFailure::Throw);
    if (fs::file_exists(prn_path)) fs::rename_file(prn_path, generation(0), fs::OnFailure::Throw);
}

} // namespace bo
