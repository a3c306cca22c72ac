// The terminal summary's language block: "I_SUMM.<language>", 1721 bytes of fixed-position
// texts, one block for the whole register (RegisterContext::SummaryTextBlock), loaded by the
// summary window when it opens and freed when it closes.
//
// The folder is chosen on the first load of the run and kept, also across a free: the data
// directory when the file is there, else the register's own directory when it is there, else
// the data directory. A file put later into the other folder is not looked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace reg {

class RegisterContext;

inline constexpr std::size_t kSummaryTextBlockBytes = 1721;
// The longest file name load_summary_texts takes; a longer one is cut.
inline constexpr std::size_t kSummaryTextFileNameChars = 15;

enum SummaryTextFolder : std::uint8_t {
    kSummaryFolderNotChosen = 0,
    kSummaryFolderRegister = 1,
    kSummaryFolderData = 2,
};

// Makes the block when there is none, chooses the folder when it is not chosen yet, and reads
// the file into the block (zero-filled first; a missing or short file leaves zeros). Answers
// the block (kSummaryTextBlockBytes bytes), or null when it cannot be made.
std::uint8_t* load_summary_texts(RegisterContext& context, std::string_view file_name);
// Frees the block; the next load makes a new one. The folder choice stays.
void free_summary_texts(RegisterContext& context);

} // namespace reg
