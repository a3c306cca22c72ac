// The XML language files: one small XML file per form (or group of forms) and language in
// the folder "Language" of the data directory, keyed by the English text turned into an
// element name. Look-ups add the English texts the file lacks; freeing the object merges
// what it holds into the file on disk. TXMLLanguage translates a form's controls.
//
// File "<data directory>\Language\<file name>.<language code>", UTF-8:
//   <?xml version="1.0" encoding="utf-8"?>
//   <Configuration>                      (a loaded file's own root element is kept)
//     <Language>
//       <Print_x002E__x002E__x002E_>Imprimer...</Print_x002E__x002E__x002E_>
//       ...                              one element per English text: name = the escaped
//     </Language>                        text (TextToNodeName), text = the translation
//   </Configuration>
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/settings/setup_context.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QTabBar;
class QTabWidget;
class QWidget;

namespace platform::data {
class Field;
}

namespace platform::ui {
class DBGrid;
class DBNavigator;
class Panel;
class RadioGroup;
class StatusBar;
} // namespace platform::ui

namespace shared {

class TXMLLanguageBase : public QObject {
public:
    // An object without a file: look-ups answer the English texts and nothing is written.
    explicit TXMLLanguageBase(const SetupContext& ctx, QObject* owner = nullptr);
    // The file lang_file_name + "." + ctx.Lang_Ext in ctx.DataDir\Language, loaded now. A
    // missing or malformed file gives an empty document (a malformed one is never written).
    // ctx is the context the set-up loader filled; the object keeps no reference to it.
    TXMLLanguageBase(const SetupContext& ctx, std::string lang_file_name, QObject* owner = nullptr);
    // With AutoSave: SaveToFile, its errors dropped.
    ~TXMLLanguageBase() override;

    // The element name of an English text: a leading digit d becomes "_x003d_"; every ASCII
    // character other than a letter, digit or "_" becomes "_x" + its code in four upper-case
    // hexadecimal digits + "_" (a blank is "_x0020_"). Letters and digits outside ASCII
    // (accented letters) stay as they are; other characters outside ASCII (symbols,
    // punctuation, spaces) are escaped by their code point the same way, so the element
    // name stays valid XML. Empty for an empty text.
    static std::string TextToNodeName(std::string_view text);

    // The translation under element node_name of the Language element, default_text when
    // there is none. An English text this object has not handed out before (compared
    // without regard to case) is added with itself as text when missing; a text handed out
    // before (a control met twice) is never added again.
    std::string Load(std::string_view node_name, std::string_view default_text);
    // Load(TextToNodeName(text), text).
    std::string Load(std::string_view text);
    // Makes the texts known to the file (results dropped).
    void LoadAll(const std::vector<std::string>& texts);
    // Every line replaced by its translation.
    QStringList& Load(QStringList& list);
    // Line i becomes the translation of english[i] where there is one, else of line i.
    QStringList& Load(QStringList& list, const std::vector<std::string>& english);
    std::string Translations(std::string_view text) { return Load(text); }

    // Loads the file (or an empty document without a file name).
    void LoadFromFile();
    // Resets the document to an empty one: the UTF-8 declaration and <Configuration/>.
    void XMLDocFilenameError();
    // Merges the document into the file: elements only on disk stay, texts in memory replace
    // those on disk. Nothing happens without a file name or when the root has no children.
    // Throws platform::FormatError when the file on disk is not well-formed XML (it is left
    // as it is) and platform::FileError when it cannot be read or written.
    void SaveToFile();
    // Copies the element children of source into destination by name, recursively; a text
    // element's text replaces the destination's.
    static void CopyXMLNode(const QDomNode& source, QDomNode destination);

    // The per-language copy of an INI settings file of the data directory: the name with the
    // language extension when that file exists or can be copied from the given one (which
    // replaces it); otherwise the given name. Errors are dropped.
    std::string ConvertOldIniFileFormat(std::string_view settings_file_name);

    void SetLangFileExt(std::string_view ext);
    // LangFolder\LangFilename + LangFileExt; creates the folder when missing (errors dropped).
    std::string GetFullLangFilename();
    QDomElement GetRootNode() const;
    // The root's child "Language", created when missing.
    QDomElement GetLanguageNode();

    QDomDocument& LangXMLDoc() { return FLangXMLDoc; }
    const std::string& LangFilename() const { return FLangFilename; }
    void SetLangFilename(std::string name) { FLangFilename = std::move(name); }
    const std::string& LangFolder() const { return FLangFolder; }
    void SetLangFolder(std::string folder) { FLangFolder = std::move(folder); }
    const std::string& LangFileExt() const { return FLangFileExt; }
    const std::vector<std::string>& TranslatedText() const { return FTranslatedText; }
    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool on) { FAutoSave = on; }

protected:
    void Initalize();

private:
    void construct(const SetupContext& ctx);

    QDomDocument FLangXMLDoc;
    std::string FLangFilename;
    std::string FLangFolder;
    std::string FLangFileExt;
    std::vector<std::string> FTranslatedText;
    bool FAutoSave = false;
    std::string data_directory_;
};

// Translates a form's controls through the language file: a component walk over the
// QObject tree (Load(QObject*)) and one Load per kind of control.
class TXMLLanguage : public TXMLLanguageBase {
public:
    // Handles the kinds of control this class does not know (the report engine's titles,
    // labels and system-data fields): answers true when it translated the component. Each
    // text goes through language.Load(text).
    using ComponentTranslator = std::function<bool(QObject& component, TXMLLanguage& language)>;

    using TXMLLanguageBase::Load;
    using TXMLLanguageBase::TXMLLanguageBase;

    // The component walk: an excluded component, or one without an objectName, is skipped
    // together with everything it owns. Otherwise the component is translated by the first
    // kind it belongs to (translators added first; then window title of a form, navigator,
    // panel caption, button caption (a tool button's hint too), label, radio group, group
    // box title, tab sheet, tab widget pages, tab bar tabs, combo box items, menu title and
    // items, action caption, status bar panels, grid column titles), then the walk goes on
    // with its children in order. Controls that show data (data labels, images, data radio
    // groups, look-up combo boxes) keep their texts. Errors of one component are dropped.
    void Load(QObject* component);
    // A form's (window's) caption.
    void LoadForm(QWidget* form);
    void Load(QAbstractButton* button);
    void Load(QLabel* label);
    void Load(QGroupBox* box);
    void Load(QTabWidget* pages);
    void Load(QTabBar* tabs);
    void Load(QComboBox* combo);
    void Load(QMenu* menu);
    // A menu item's caption (a separator is left alone); with recurse, its sub-menu too.
    void Load(QAction* action, bool recurse);
    void Load(platform::ui::Panel* panel);
    // Caption and every item.
    void Load(platform::ui::RadioGroup* group);
    // Every panel's text.
    void Load(platform::ui::StatusBar* bar);
    // Each navigator button's hint (their texts are glyphs standing for pictures).
    void Load(platform::ui::DBNavigator* navigator);
    // The titles of the columns the grid shows (a column without a title gets its heading
    // translated as its title); nothing while the grid shows no columns.
    void Load(platform::ui::DBGrid* grid);
    // A data field's display label (the heading grids and messages show for it).
    void Load(platform::data::Field* field);

    // The hook through which later libraries (the report engine) translate their controls.
    void add_translator(ComponentTranslator translator) { translators_.push_back(std::move(translator)); }

    std::vector<QObject*>& ExcludedComponents() { return FExcludedComponents; }

private:
    QString tr_text(const QString& text);
    bool translate_kind(QObject* component);

    std::vector<QObject*> FExcludedComponents;
    std::vector<ComponentTranslator> translators_;
};

} // namespace shared
