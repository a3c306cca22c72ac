// The register language block: the prompts, captions and printed labels of one language, a
// 5804-byte binary file "I_REG." plus the language code, read once into a block and kept for
// the run. Texts are zero-terminated at fixed positions; a missing file, or the part of the
// block beyond a shorter file, reads as zeros (empty texts).
//
// File name: "I_REG." and the terminal's language descriptor (up to 4 characters) when it is
// set, else "I_REG.E40"; a descriptor beginning "FR" in any case also switches the register's
// date texts to French.
// Folder, chosen on the first load and kept for the run: the data folder when the file is
// there, else the program folder when it is there, else the data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterSettings;

inline constexpr std::size_t kLanguageBlockBytes = 5804;

// The file name for a terminal's language descriptor (its first 4 characters).
std::string language_file_name(std::string_view descriptor);
// The descriptor asks for French date texts.
bool french_language_descriptor(std::string_view descriptor);
// The language code of the forms' own language files ("I_PLUMAN.ENG", "I_CUSMAN.FR", ...): the
// terminal's language descriptor, "ENG" when it is empty.
std::string form_language_code(const RegisterSettings& settings);

// Pads the block's fixed-width texts with blanks to full width and terminates each: the
// fourteen 30-character texts at 1844 and 3114 + 31k (k = 0..12) and the four 8-character
// texts at 3051, 3060, 3069 and 3078. A longer text is cut to the width. A block too small
// for a text is left alone there.
void pad_language_texts(std::span<std::uint8_t> block);

class LanguageBlock {
public:
    // Positions of the texts the register reads.
    enum Position : std::size_t {
        CashierListShortTitle = 445,
        ClerkListShortTitle = 454,
        ChangeCaption = 551,
        RefundCaption = 608,
        VoidCaption = 633,
        LoadingText = 638,
        ClosingText = 654,
        PhonePrompt = 1537,
        ExitQuestion = 1813,
        SupervisorPrompt = 1875,
        PasswordPrompt = 2132,
        DepartmentCaption = 2143,
        MultiplyUnitText = 2374,
        IdleCaption = 2927,
        SaleCaption = 2958,
        AlternativeCaption = 2989,
        WeightUnitPounds = 3591, // unit text 1 of weights (the terminal's scale_uom 1)
        WeightUnitOther = 3594,  // unit text 2 (scale_uom 2, kilograms)
        ScaleCaption = 3597,
        FourthPromptText = 3660,
        FileErrorLead = 3891,
        FileErrorTrail = 3907,
        OfflineMessage = 3916,
        OriginalReceiptLabel = 4388,
        ClerkLabel = 4545,
        CashierListTitle = 4687,
        ClerkListTitle = 4713,
        AmountLabel = 4739,
        PointsLabel = 4755,
    };
    // The fixed-width texts that pad_language_texts pads.
    static constexpr std::size_t kWideTextFirst = 1844;
    static constexpr std::size_t kWideTextTable = 3114; // 13 texts, 31 bytes apart
    static constexpr std::size_t kWideTextWidth = 30;
    static constexpr std::size_t kNarrowTexts[4] = {3051, 3060, 3069, 3078};
    static constexpr std::size_t kNarrowTextWidth = 8;

    // Clears the block and reads up to 5804 bytes of `file_name` from the folder chosen on
    // the first load (see above). Answers the block: the same one on every call.
    std::uint8_t* LoadLanguageBlock(const RegisterSettings& settings, std::string_view file_name);
    // Releases the block (at shutdown); texts read empty afterwards.
    void FreeLanguageBlock();

    bool loaded() const { return !block_.empty(); }
    std::span<const std::uint8_t> bytes() const { return block_; }
    std::span<std::uint8_t> bytes() { return block_; }
    // The folder chosen by the first load (none before it).
    const std::optional<std::string>& folder() const { return folder_; }
    // The path read by the last load.
    const std::string& path() const { return path_; }

    // The text at a position: up to its zero byte or the block's end, never beyond.
    std::string TextAt(std::size_t position) const;
    std::uint8_t ByteAt(std::size_t position) const {
        return position < block_.size() ? block_[position] : 0;
    }
    std::string Text(Position position) const { return TextAt(position); }
    // The 30-character text k (0..12) of the table at 3114.
    std::string WideText(int k) const { return TextAt(kWideTextTable + 31 * static_cast<std::size_t>(k)); }
    // Any of the three input-line prompt captions or the fourth prompt text is set.
    bool PromptTextsPresent() const;

private:
    std::vector<std::uint8_t> block_;
    std::optional<std::string> folder_;
    std::string path_;
};

} // namespace reg
