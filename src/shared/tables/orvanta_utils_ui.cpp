// The shared helpers for controls: captions of every kind of control, field labels, lists of
// captions, grid columns, finding check boxes and edits by position, and form placement.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>

#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "shared/tables/orvanta_utils.h"

namespace bo {
namespace {

// The tab widget whose page `page` is, or null.
QTabWidget* tabs_of(QWidget* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

void set_text(QWidget* control, const QString& text) {
    if (auto* form = qobject_cast<platform::ui::Form*>(control))
        form->setWindowTitle(text);
    else if (auto* panel = qobject_cast<platform::ui::Panel*>(control))
        panel->SetCaption(text.toStdString());
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        box->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (QTabWidget* tabs = tabs_of(control))
        tabs->setTabText(tabs->indexOf(control), text);
    else if (control->isWindow())
        control->setWindowTitle(text);
}

template <class T> QWidget* nth_direct_child(QWidget* parent, int seq) {
    if (!parent || seq < 0) return nullptr;
    int n = 0;
    for (QObject* child : parent->children()) {
        auto* control = qobject_cast<T*>(child);
        if (!control) continue;
        if (n++ == seq) return control;
    }
    return nullptr;
}

} // namespace

void TOrvantaUtils::SetCaption(QWidget* aControl, std::string_view aStr) {
    if (aControl && isValidCaptionLength(aStr))
        set_text(aControl, QString::fromUtf8(aStr.data(), aStr.size()));
}

void TOrvantaUtils::SetCaption(QAction* aMenuItem, std::string_view aStr) {
    if (aMenuItem && isValidCaptionLength(aStr))
        aMenuItem->setText(QString::fromUtf8(aStr.data(), aStr.size()));
}

void TOrvantaUtils::SetCaption(platform::data::Field* aField, std::string_view aStr) {
    if (aField && isValidCaptionLength(aStr)) aField->SetDisplayLabel(std::string(aStr));
}

void TOrvantaUtils::SetCaption(QStringList& aStrList, int aIdx, std::string_view aStr) {
    if (aIdx >= 0 && aIdx < aStrList.size() && !platform::trim(aStr).empty())
        aStrList[aIdx] = QString::fromUtf8(aStr.data(), aStr.size());
}

void TOrvantaUtils::SetCaption(std::vector<std::string>& aStrList, int aIdx, std::string_view aStr) {
    if (aIdx >= 0 && aIdx < static_cast<int>(aStrList.size()) && !platform::trim(aStr).empty())
        aStrList[aIdx] = std::string(aStr);
}

std::string TOrvantaUtils::SetCaption(std::string_view aOrig, std::string_view aStr) {
    return std::string(aStr.empty() ? aOrig : aStr);
}

void TOrvantaUtils::ClearLabelCaptions(const std::vector<QWidget*>& aList) {
    for (QWidget* control : aList)
        if (control) set_text(control, QString());
}

QWidget* TOrvantaUtils::FindCheckBoxBySequence(QWidget* aPnl, int aSeq) {
    return nth_direct_child<QCheckBox>(aPnl, aSeq);
}

QWidget* TOrvantaUtils::FindEditBySequence(QWidget* aPnl, int aSeq) {
    return nth_direct_child<QLineEdit>(aPnl, aSeq);
}

void TOrvantaUtils::CenterForm(QWidget* aForm) {
    if (!aForm) return;
    QScreen* screen = aForm->screen() ? aForm->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    aForm->move((screen->geometry().width() - aForm->width()) / 2, aForm->y());
}

void TOrvantaUtils::AdaptVerticalProperties(QWidget* aResult, const QWidget* aMaster) {
    if (!aResult || !aMaster) return;
    aResult->setGeometry(aMaster->x(), aResult->y(), aMaster->width(), aResult->height());
}

void TOrvantaUtils::VisibleByEnabled(QWidget* aControl) {
    if (aControl) aControl->setVisible(aControl->isEnabled());
}

// The grid's column struct has no colour of its own: a new column shows in the grid's
// window colour, as the class library's added column is painted.
int TOrvantaUtils::DBGridAddColumn(platform::ui::DBGrid* Grid, std::string_view FieldName, bool ReadOnly) {
    if (!Grid || FieldName.empty()) return -1;
    std::vector<platform::ui::DBGrid::Column> columns = Grid->Columns();
    platform::ui::DBGrid::Column column;
    column.field_name = std::string(FieldName);
    column.read_only = ReadOnly;
    columns.push_back(column);
    Grid->SetColumns(columns);
    return static_cast<int>(columns.size()) - 1;
}

} // namespace bo
