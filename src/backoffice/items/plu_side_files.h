// The item's text side files as the item window shows them: the ingredients memo and the 26
// nutrition edits, over the per-item memo files of the table layer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/tables/plu_memo_file.h"

class QPlainTextEdit;

namespace platform::ui {
class Edit;
}

namespace bo {

// Whether an item code may name a side file: not empty, and no "\", "/", ":" or "..", so a
// code read from the shared table never reaches a file outside its folder.
bool IsSideFileCode(std::string_view code);

// The memo's lines (a last empty line of the text is no line) and the text of lines.
std::vector<std::string> MemoLines(const QPlainTextEdit& memo);
void SetMemoLines(QPlainTextEdit& memo, const std::vector<std::string>& lines);

// The lines of a nutrition-facts file, in file order.
enum class NutriKeys { AlphaNumeric, Decimal, Integer };
struct NutriFactLine {
    const char* control;
    const char* label;
    NutriKeys keys;
};
inline constexpr std::size_t kNutriFactLines = 26;
extern const std::array<NutriFactLine, kNutriFactLines> kNutriFactLayout;

// The ingredients file ("Ingredients\P_<code>.ing" of the data directory) mirrored by the
// ingredients memo. A code that cannot name a side file loads nothing and saves nothing.
class TIngredients : public TPluIngredientFile {
public:
    std::string DataDir;                   // the data directory of the system settings
    QPlainTextEdit* MemoControl = nullptr; // the ingredients memo
    std::string GetFolder() const override;
    void Load();
    void Save();
};

// The nutrition-facts file ("NutriFacts\P_<code>.ntf"): always the 26 lines of the edits.
class TNutriFacts : public TPluNutriFactsFile {
public:
    std::string DataDir;
    std::vector<platform::ui::Edit*> Controls; // the 26 edits in file order
    std::string GetFolder() const override;
    // Lines := the texts of the edits in file order.
    void ReadControls();
    void Load();
    void Save();
};

} // namespace bo
