#include "register/core/summary_texts.h"

#include <cstring>
#include <new>
#include <span>
#include <string>

#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"

namespace reg {

std::uint8_t* load_summary_texts(RegisterContext& context, std::string_view file_name) {
    if (!context.SummaryTextBlock) {
        context.SummaryTextBlock.reset(new (std::nothrow) std::uint8_t[kSummaryTextBlockBytes]);
        if (!context.SummaryTextBlock) return nullptr;
        std::memset(context.SummaryTextBlock.get(), 0, kSummaryTextBlockBytes);
    }
    const std::string name(file_name.substr(0, kSummaryTextFileNameChars));
    const RegisterSettings& settings = context.settings();
    if (context.SummaryTextFolder == kSummaryFolderNotChosen) {
        if (platform::fs::file_exists(settings.data_path(name)))
            context.SummaryTextFolder = kSummaryFolderData;
        else if (platform::fs::file_exists(settings.local_path(name)))
            context.SummaryTextFolder = kSummaryFolderRegister;
        else
            context.SummaryTextFolder = kSummaryFolderData;
    }
    const std::string path = context.SummaryTextFolder == kSummaryFolderRegister ? settings.local_path(name)
                                                                                  : settings.data_path(name);
    std::span<std::uint8_t> block(context.SummaryTextBlock.get(), kSummaryTextBlockBytes);
    if (platform::fs::file_exists(path)) {
        load_tag_file(path, block);
    } else {
        // A missing file is not made: its texts are all empty.
        std::memset(block.data(), 0, block.size());
    }
    return block.data();
}

void free_summary_texts(RegisterContext& context) {
    context.SummaryTextBlock.reset();
}

} // namespace reg
