// The language list of the terminal set-up forms.
#include "backoffice/config/language_list.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <array>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"

namespace bo {

namespace {
// The entries include the dot and are in upper case because they are compared with the extension
// of an already upper-cased name.
constexpr std::array<const char*, 13> kSkipped = {".BAT", ".COM", ".DAT", ".DBF", ".DEF", ".DLL", ".DPL",
                                                  ".EXE", ".INI", ".LOG", ".MDX", ".PRN", ".ZIP"};
}

std::vector<std::string> LanguageFileCodes(std::string_view data_dir) {
    std::vector<std::string> codes;
    std::vector<std::string> names;
    try {
        names = platform::fs::list_directory(data_dir);
    } catch (const std::exception&) {
        // A directory that cannot be listed gives no codes, so FillLanguageList still builds a
        // list with just the empty entry.
        return codes;
    }
    for (const std::string& name : names) {
        const std::string upper = platform::upper_text(name);
        if (upper.size() < 2 || upper.compare(0, 2, "I_") != 0) continue;
        const std::string ext = platform::fs::ExtractFileExt(upper);
        if (ext.size() < 2) continue;
        if (std::find(kSkipped.begin(), kSkipped.end(), ext) != kSkipped.end()) continue;
        // At most three characters after the dot count: I_MAIN.ENG gives ENG, and I_MAIN.FREN
        // gives FRE.
        const std::string code = ext.substr(1, 3);
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
    return codes;
}

void FillLanguageList(QComboBox& box, std::string_view data_dir) {
    box.clear();
    box.addItem(QString());
    for (const std::string& code : LanguageFileCodes(data_dir))
        box.addItem(QString::fromStdString(code));
}

std::string LanguageListChoice(const QComboBox& box) {
    std::string text =
        box.currentIndex() >= 0 ? box.itemText(box.currentIndex()).toStdString() : std::string();
    // An editable box keeps its current index while the user types. With ENG selected and FRA
    // typed over it, the texts differ and FRA is returned.
    if (box.currentIndex() < 0 || (box.isEditable() && box.currentText() != box.itemText(box.currentIndex())))
        text = box.currentText().toStdString();
    return std::string(platform::utf8_prefix(text, 3));
}

void ShowLanguageChoice(QComboBox& box, std::string_view code) {
    // The entries are upper case and the search is case-sensitive, so " eng " must become ENG
    // first. An empty code finds the empty entry.
    const QString wanted = QString::fromStdString(platform::upper_text(platform::trim(code)));
    const int index = box.findText(wanted, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index >= 0) {
        box.setCurrentIndex(index);
        return;
    }
    // Clearing the selection also clears the edit text, so the code is written afterwards, as it
    // was passed in.
    box.setCurrentIndex(-1);
    if (box.isEditable()) box.setEditText(QString::fromStdString(std::string(code)));
}

} // namespace bo
