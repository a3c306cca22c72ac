// Per-item ingredient and nutrition-fact files beside the item table.
#include "shared/tables/plu_memo_file.h"

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "shared/settings/systag.h"

namespace bo {
namespace {

std::string data_folder(const shared::TSysTag* systag, std::string_view sub) {
    return platform::fs::join(systag ? systag->readdata_directory() : std::string(), sub);
}

// A code becomes part of a file name: it must not step out of the folder.
void check_code(const std::string& code) {
    if (code.find('\\') != std::string::npos || code.find('/') != std::string::npos ||
        code.find("..") != std::string::npos)
        throw platform::Error("Item code '" + code +
                              "' cannot name an item file: it holds a path separator or \"..\"");
}

} // namespace

std::string TPluMemoFile::GetFolder() const {
    return data_folder(SysTag, "Ingredient");
}

std::string TPluMemoFile::MemoFileName(std::string_view code) const {
    if (!Table || !Table->Active()) return {};
    std::string item = platform::trim(code);
    if (item.empty()) item = platform::trim(Table->FieldByName("code").AsString());
    check_code(item);
    return platform::fs::join(GetFolder(), Prefix + item + Extension);
}

void TPluMemoFile::EnsureFolder() const {
    platform::fs::make_directory(GetFolder(), platform::fs::OnFailure::Throw);
}

void TPluMemoFile::Load() {
    if (Memo) Memo->clear();
    Lines.clear();
    const std::string name = MemoFileName();
    if (name.empty() || !platform::fs::file_exists(name)) return;
    Lines = platform::split_text_lines(platform::cp1252_to_utf8(platform::fs::read_file(name)));
    if (Memo) *Memo = Lines;
}

void TPluMemoFile::Save() {
    const std::string name = MemoFileName();
    if (name.empty()) return;
    if (Memo) Lines = *Memo;
    if (Lines.empty()) {
        platform::fs::remove_file(name);
        return;
    }
    std::string bytes;
    for (const std::string& line : Lines)
        bytes += platform::utf8_to_cp1252(line) + "\r\n";
    EnsureFolder();
    platform::fs::write_file_atomic(name, bytes);
}

void TPluMemoFile::DeleteMemoFile() {
    const std::string name = MemoFileName();
    if (name.empty()) return;
    for (int attempt = 0; attempt < 10; ++attempt)
        if (platform::fs::remove_file(name)) return;
}

TPluIngredientFile::TPluIngredientFile() {
    Prefix = "P_";
    Extension = ".ing";
}

std::string TPluIngredientFile::GetFolder() const {
    return data_folder(SysTag, "Ingredients");
}

TPluNutriFactsFile::TPluNutriFactsFile() {
    Prefix = "P_";
    Extension = ".ntf";
}

std::string TPluNutriFactsFile::GetFolder() const {
    return data_folder(SysTag, "NutriFacts");
}

} // namespace bo
