// XML language files: element names from English texts, look-up-or-add, merge on save, and
// the translation of a form's controls.
#include "shared/setup/xml_language.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "shared/settings/sys_text.h"

namespace shared {

namespace fs = platform::fs;

namespace {

QString escape_code_point(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "_x%04X_", static_cast<unsigned>(cp));
    return QString::fromLatin1(buffer);
}

bool is_text_element(const QDomNode& node) {
    if (!node.isElement()) return false;
    const QDomNodeList children = node.childNodes();
    return children.count() == 1 && (children.at(0).isText() || children.at(0).isCDATASection());
}

void set_text(QDomElement element, const QString& text) {
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    element.appendChild(element.ownerDocument().createTextNode(text));
}

// Parses the XML bytes of file into doc; FormatError naming the file, line and column when
// they are not well-formed.
void parse_into(QDomDocument& doc, const std::string& bytes, const std::string& file) {
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(QByteArray::fromStdString(bytes), &message, &line, &column))
        throw platform::FormatError("language file '" + file + "' is not well-formed XML (line " +
                                    std::to_string(line) + ", column " + std::to_string(column) +
                                    "): " + message.toStdString());
}

} // namespace

// --- TXMLLanguageBase ---

TXMLLanguageBase::TXMLLanguageBase(const SetupContext& ctx, QObject* owner) : QObject(owner) {
    Initalize();
    construct(ctx);
}

TXMLLanguageBase::TXMLLanguageBase(const SetupContext& ctx, std::string lang_file_name, QObject* owner)
    : QObject(owner) {
    Initalize();
    FLangFilename = std::move(lang_file_name);
    construct(ctx);
}

void TXMLLanguageBase::construct(const SetupContext& ctx) {
    data_directory_ = ctx.DataDir;
    SetLangFileExt(ctx.Lang_Ext);
    FLangFolder = SysAddBackSlash(ctx.DataDir) + "Language";
    try {
        LoadFromFile();
    } catch (const platform::Error&) {
        XMLDocFilenameError(); // the object stays usable with an empty document
    }
}

TXMLLanguageBase::~TXMLLanguageBase() {
    if (!FAutoSave) return;
    try {
        SaveToFile();
    } catch (const std::exception&) {
        // a malformed file on disk, a folder that cannot be written: nothing is saved
    }
}

void TXMLLanguageBase::Initalize() {
    XMLDocFilenameError();
    FTranslatedText.clear();
    FAutoSave = true;
}

void TXMLLanguageBase::SetLangFileExt(std::string_view ext) {
    FLangFileExt = (!ext.empty() && ext.front() == '.') ? std::string(ext) : "." + std::string(ext);
}

std::string TXMLLanguageBase::GetFullLangFilename() {
    try {
        if (!fs::directory_exists(FLangFolder)) fs::make_directory(FLangFolder);
    } catch (const platform::FileError&) {
        // The name is still the answer; a save to it reports the missing folder.
    }
    return FLangFolder + "\\" + FLangFilename + FLangFileExt;
}

QDomElement TXMLLanguageBase::GetRootNode() const {
    return FLangXMLDoc.documentElement();
}

QDomElement TXMLLanguageBase::GetLanguageNode() {
    QDomElement root = GetRootNode();
    if (root.isNull()) {
        root = FLangXMLDoc.createElement("Configuration");
        FLangXMLDoc.appendChild(root);
    }
    QDomElement language = root.firstChildElement("Language");
    if (language.isNull()) {
        language = FLangXMLDoc.createElement("Language");
        root.appendChild(language);
    }
    return language;
}

void TXMLLanguageBase::LoadFromFile() {
    if (FLangFilename.empty()) {
        XMLDocFilenameError();
        return;
    }
    const std::string file = GetFullLangFilename();
    try {
        if (!fs::file_exists(file)) {
            XMLDocFilenameError();
            return;
        }
        QDomDocument doc;
        parse_into(doc, fs::read_file(file), file);
        if (doc.documentElement().isNull()) {
            XMLDocFilenameError();
            return;
        }
        FLangXMLDoc = doc;
    } catch (const std::exception&) {
        XMLDocFilenameError(); // missing, unreadable or malformed: English texts from now on
    }
}

void TXMLLanguageBase::XMLDocFilenameError() {
    FLangXMLDoc = QDomDocument();
    FLangXMLDoc.appendChild(
        FLangXMLDoc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"utf-8\""));
    FLangXMLDoc.appendChild(FLangXMLDoc.createElement("Configuration"));
}

std::string TXMLLanguageBase::TextToNodeName(std::string_view text) {
    if (text.empty()) return {};
    QString in = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString out;
    if (in.front().unicode() >= '0' && in.front().unicode() <= '9') {
        out = QStringLiteral("_x003") + in.front() + QStringLiteral("_");
        in.remove(0, 1);
    }
    // Every character that is not a word character (letter, digit, "_"; in Unicode terms, so
    // accented letters count as letters).
    static const QRegularExpression non_word(QStringLiteral("[^\\w]"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    qsizetype last = 0;
    auto it = non_word.globalMatch(in);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += in.mid(last, m.capturedStart() - last);
        const QList<uint> cps = m.captured(0).toUcs4();
        out += escape_code_point(cps.isEmpty() ? 0 : cps.front());
        last = m.capturedEnd();
    }
    out += in.mid(last);
    return out.toStdString();
}

std::string TXMLLanguageBase::Load(std::string_view node_name, std::string_view default_text) {
    std::string result(default_text);
    if (node_name.empty()) return result;
    QDomElement language = GetLanguageNode();
    const QDomElement node =
        language.firstChildElement(QString::fromUtf8(node_name.data(), node_name.size()));
    const bool handed_out =
        std::any_of(FTranslatedText.begin(), FTranslatedText.end(),
                    [&](const std::string& t) { return platform::same_text(t, default_text); });
    if (!handed_out) {
        if (!node.isNull()) {
            result = node.text().toStdString();
        } else {
            QDomElement added =
                FLangXMLDoc.createElement(QString::fromUtf8(node_name.data(), node_name.size()));
            added.appendChild(
                FLangXMLDoc.createTextNode(QString::fromUtf8(default_text.data(), default_text.size())));
            language.appendChild(added);
        }
        FTranslatedText.push_back(result);
    } else if (!node.isNull()) {
        result = node.text().toStdString();
    }
    return result;
}

std::string TXMLLanguageBase::Load(std::string_view text) {
    return Load(TextToNodeName(text), text);
}

void TXMLLanguageBase::LoadAll(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        Load(t);
}

QStringList& TXMLLanguageBase::Load(QStringList& list) {
    for (QString& line : list)
        line = QString::fromStdString(Load(line.toStdString()));
    return list;
}

QStringList& TXMLLanguageBase::Load(QStringList& list, const std::vector<std::string>& english) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::string source = static_cast<std::size_t>(i) < english.size()
                                       ? english[static_cast<std::size_t>(i)]
                                       : list[i].toStdString();
        list[i] = QString::fromStdString(Load(source));
    }
    return list;
}

void TXMLLanguageBase::CopyXMLNode(const QDomNode& source, QDomNode destination) {
    for (QDomNode child = source.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement()) continue; // texts are copied with their element
        QDomElement target = destination.firstChildElement(child.nodeName());
        if (target.isNull()) {
            target = destination.ownerDocument().createElement(child.nodeName());
            destination.appendChild(target);
        }
        if (is_text_element(child)) set_text(target, child.toElement().text());
        CopyXMLNode(child, target);
    }
}

void TXMLLanguageBase::SaveToFile() {
    if (FLangFilename.empty() || !GetRootNode().hasChildNodes()) return;
    const std::string file = GetFullLangFilename();
    if (fs::file_exists(file)) {
        QDomDocument on_disk;
        parse_into(on_disk, fs::read_file(file), file); // a malformed file stops the save here
        CopyXMLNode(GetRootNode(), on_disk.documentElement());
        fs::write_file_atomic(file, on_disk.toByteArray(2).toStdString());
    } else {
        fs::write_file_atomic(file, FLangXMLDoc.toByteArray(2).toStdString());
    }
}

std::string TXMLLanguageBase::ConvertOldIniFileFormat(std::string_view settings_file_name) {
    const std::string given(settings_file_name);
    try {
        const std::string language_name = fs::ChangeFileExt(given, FLangFileExt);
        if (fs::file_exists(fs::join(data_directory_, language_name))) return language_name;
        if (fs::file_exists(fs::join(data_directory_, given)) &&
            fs::copy_file(fs::join(data_directory_, given), fs::join(data_directory_, language_name), true))
            return language_name;
    } catch (const platform::FileError&) {
        // The old file cannot be copied to its new name: the old name stays in use.
    }
    return given;
}

// --- TXMLLanguage ---

QString TXMLLanguage::tr_text(const QString& text) {
    return QString::fromStdString(TXMLLanguageBase::Load(text.toStdString()));
}

void TXMLLanguage::LoadForm(QWidget* form) {
    if (form) form->setWindowTitle(tr_text(form->windowTitle()));
}

void TXMLLanguage::Load(QAbstractButton* button) {
    if (!button) return;
    button->setText(tr_text(button->text()));
    if (qobject_cast<QToolButton*>(button) && !button->toolTip().isEmpty())
        button->setToolTip(tr_text(button->toolTip()));
}

void TXMLLanguage::Load(QLabel* label) {
    if (label) label->setText(tr_text(label->text()));
}

void TXMLLanguage::Load(QGroupBox* box) {
    if (box) box->setTitle(tr_text(box->title()));
}

void TXMLLanguage::Load(QTabWidget* pages) {
    if (!pages) return;
    for (int i = 0; i < pages->count(); ++i)
        pages->setTabText(i, tr_text(pages->tabText(i)));
}

void TXMLLanguage::Load(QTabBar* tabs) {
    if (!tabs) return;
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabText(i, tr_text(tabs->tabText(i)));
}

void TXMLLanguage::Load(QComboBox* combo) {
    if (!combo) return;
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, tr_text(combo->itemText(i)));
}

void TXMLLanguage::Load(QMenu* menu) {
    if (!menu) return;
    if (!menu->title().isEmpty()) menu->setTitle(tr_text(menu->title()));
    for (QAction* action : menu->actions())
        Load(action, true);
}

void TXMLLanguage::Load(QAction* action, bool recurse) {
    if (!action) return;
    if (!action->isSeparator() && action->text() != QStringLiteral("-"))
        action->setText(tr_text(action->text()));
    if (recurse && action->menu()) Load(action->menu());
}

void TXMLLanguage::Load(platform::ui::Panel* panel) {
    if (panel) panel->SetCaption(TXMLLanguageBase::Load(panel->Caption()));
}

void TXMLLanguage::Load(platform::ui::RadioGroup* group) {
    if (!group) return;
    group->setTitle(tr_text(group->title()));
    for (int i = 0; i < group->ItemCount(); ++i)
        if (QAbstractButton* item = group->Button(i)) item->setText(tr_text(item->text()));
}

void TXMLLanguage::Load(platform::ui::StatusBar* bar) {
    if (!bar) return;
    for (int i = 0; i < bar->PanelCount(); ++i)
        bar->SetPanelText(i, TXMLLanguageBase::Load(bar->PanelText(i)));
}

void TXMLLanguage::Load(platform::ui::DBNavigator* navigator) {
    if (!navigator) return;
    // Hints only: the buttons' texts are the glyphs that stand for their pictures.
    std::vector<std::string> hints;
    for (int i = 0; i < platform::ui::kNavigateButtonCount; ++i)
        hints.push_back(
            TXMLLanguageBase::Load(navigator->Hint(static_cast<platform::ui::NavigateButton>(i))));
    navigator->SetHints(hints);
}

void TXMLLanguage::Load(platform::ui::DBGrid* grid) {
    if (!grid) return;
    std::vector<platform::ui::DBGrid::Column> columns = grid->Columns();
    if (columns.empty()) return;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::string title = columns[i].title;
        if (title.empty()) {
            const QTableWidgetItem* header = grid->horizontalHeaderItem(static_cast<int>(i));
            if (header) title = header->text().toStdString();
        }
        if (!title.empty()) columns[i].title = TXMLLanguageBase::Load(title);
    }
    grid->SetColumns(std::move(columns));
}

void TXMLLanguage::Load(platform::data::Field* field) {
    if (field) field->SetDisplayLabel(TXMLLanguageBase::Load(field->DisplayLabel()));
}

bool TXMLLanguage::translate_kind(QObject* component) {
    namespace ui = platform::ui;
    for (const ComponentTranslator& translator : translators_)
        if (translator(*component, *this)) return true;
    // Controls that show data are never translated: their texts are values, not captions.
    if (dynamic_cast<ui::DBText*>(component) || dynamic_cast<ui::DBImage*>(component) ||
        dynamic_cast<ui::DBRadioGroup*>(component) || dynamic_cast<ui::DBLookupComboBox*>(component))
        return true;
    QWidget* widget = qobject_cast<QWidget*>(component);
    if (widget && widget->isWindow() && !qobject_cast<QMenu*>(widget)) {
        LoadForm(widget);
        return true;
    }
    if (auto* navigator = dynamic_cast<ui::DBNavigator*>(component)) {
        Load(navigator);
        return true;
    }
    if (auto* panel = dynamic_cast<ui::Panel*>(component)) {
        Load(panel);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(component)) {
        Load(button);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(component)) {
        Load(label);
        return true;
    }
    if (auto* group = dynamic_cast<ui::RadioGroup*>(component)) {
        Load(group);
        return true;
    }
    if (auto* box = qobject_cast<QGroupBox*>(component)) {
        Load(box);
        return true;
    }
    // A tab sheet: a page of a tab widget (held by the widget's page stack).
    if (widget && widget->parentWidget() && qobject_cast<QStackedWidget*>(widget->parentWidget())) {
        if (auto* pages = qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget())) {
            const int index = pages->indexOf(widget);
            if (index >= 0) pages->setTabText(index, tr_text(pages->tabText(index)));
            return true;
        }
    }
    if (auto* pages = qobject_cast<QTabWidget*>(component)) {
        Load(pages);
        return true;
    }
    if (auto* tabs = qobject_cast<QTabBar*>(component)) {
        if (!qobject_cast<QTabWidget*>(tabs->parentWidget())) Load(tabs); // a tab widget's own bar is done
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(component)) {
        Load(combo); // shown texts only: a combo box of ours keeps its item values apart
        return true;
    }
    if (auto* menu = qobject_cast<QMenu*>(component)) {
        Load(menu);
        return true;
    }
    if (auto* action = qobject_cast<QAction*>(component)) {
        Load(action, true);
        return true;
    }
    if (auto* bar = dynamic_cast<ui::StatusBar*>(component)) {
        Load(bar);
        return true;
    }
    if (auto* grid = dynamic_cast<ui::DBGrid*>(component)) {
        Load(grid);
        return true;
    }
    return false;
}

void TXMLLanguage::Load(QObject* component) {
    if (!component || component->objectName().isEmpty()) return;
    if (std::find(FExcludedComponents.begin(), FExcludedComponents.end(), component) !=
        FExcludedComponents.end())
        return;
    try {
        translate_kind(component);
    } catch (const platform::Error&) {
        // one control that fails does not stop the others
    }
    if (dynamic_cast<platform::ui::DBNavigator*>(component)) return; // its buttons are done
    const QObjectList children = component->children();
    for (QObject* child : children)
        Load(child);
}

} // namespace shared
