// Driving forms from code: finding controls, synthetic keys and clicks, shown texts, pictures.
#include "platform/ui/form_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTableView>

namespace platform::ui {

QWidget& find_control(const QWidget& root, const std::string& name) {
    const QString qname = QString::fromStdString(name);
    if (root.objectName() == qname) return const_cast<QWidget&>(root);
    if (auto* w = root.findChild<QWidget*>(qname)) return *w;
    throw Error("Form '" + root.objectName().toStdString() + "' has no control named '" + name + "'");
}

void set_focus(QWidget& target) {
    QWidget* window = target.window();
    if (!window->isVisible()) window->show();
    QApplication::setActiveWindow(window);
    target.setFocus(Qt::OtherFocusReason);
}

void click_cell(QTableView& view, int row, int col, ShiftState shift) {
    if (!view.window()->isVisible()) view.window()->show();
    const QModelIndex index = view.model() ? view.model()->index(row, col) : QModelIndex();
    if (!index.isValid()) return;
    const QRect rect = view.visualRect(index);
    if (!rect.isValid()) return;
    const QPointF local = rect.center();
    const QPointF global = view.viewport()->mapToGlobal(local);
    const Qt::KeyboardModifiers modifiers = qt_from_shift(shift);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(view.viewport(), &release);
}

QWidget& key_receiver(QWidget& target) {
    if (target.isWindow() && target.focusWidget()) return *target.focusWidget();
    return target;
}

bool press_key(QWidget& target, int vk_key, ShiftState shift) {
    QWidget& receiver = key_receiver(target);
    const Qt::Key key = qt_from_vk(vk_key);
    const Qt::KeyboardModifiers modifiers = qt_from_shift(shift);
    QString text;
    const bool plain = !(shift & (shift::Ctrl | shift::Alt));
    if (plain && ((vk_key >= '0' && vk_key <= '9') || vk_key == vk::Space)) text = QChar(vk_key);
    if (plain && vk_key >= 'A' && vk_key <= 'Z')
        text = (shift & shift::Shift) ? QChar(vk_key) : QChar(vk_key).toLower();
    if (vk_key == vk::Return) text = QStringLiteral("\r");
    if (vk_key == vk::Escape) text = QChar(0x1B);
    if (vk_key == vk::Back) text = QChar(0x08);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&receiver, &press);
    const bool accepted = press.isAccepted();
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&key_receiver(target), &release);
    return accepted;
}

void type_text(QWidget& target, const std::string& text) {
    for (const QChar ch : QString::fromStdString(text)) {
        const QChar upper = ch.toUpper();
        const int key =
            upper.unicode() < 0x80 && upper.isLetterOrNumber() ? upper.unicode() : int(Qt::Key_unknown);
        const Qt::KeyboardModifiers modifiers = ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, ch == ' ' ? Qt::Key_Space : key, modifiers, QString(ch));
        QCoreApplication::sendEvent(&key_receiver(target), &press);
        QKeyEvent release(QEvent::KeyRelease, ch == ' ' ? Qt::Key_Space : key, modifiers, QString(ch));
        QCoreApplication::sendEvent(&key_receiver(target), &release);
    }
}

void click(QAbstractButton& button) {
    if (button.isEnabled()) button.click();
}

std::string shown_text(const QWidget& control) {
    if (auto* e = qobject_cast<const QLineEdit*>(&control)) return e->text().toStdString();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(&control)) return m->toPlainText().toStdString();
    if (auto* l = qobject_cast<const QLabel*>(&control)) return l->text().toStdString();
    if (auto* c = qobject_cast<const QComboBox*>(&control)) return c->currentText().toStdString();
    if (auto* b = qobject_cast<const QAbstractButton*>(&control)) return b->text().toStdString();
    if (auto* g = qobject_cast<const QGroupBox*>(&control)) return g->title().toStdString();
    return {};
}

bool render_png(QWidget& widget, const std::string& path) {
    if (!widget.testAttribute(Qt::WA_WState_Polished)) widget.ensurePolished();
    if (QLayout* layout = widget.layout()) layout->activate();
    const QPixmap picture = widget.grab();
    return !picture.isNull() && picture.save(QString::fromStdString(path), "PNG");
}

std::string save_picture_if_asked(QWidget& widget) {
    const QString folder = qEnvironmentVariable("SUITE_FORM_PICTURES");
    if (folder.isEmpty()) return {};
    const QString name = widget.objectName().isEmpty() ? QStringLiteral("form") : widget.objectName();
    const std::string path = (folder + QLatin1Char('/') + name + QStringLiteral(".png")).toStdString();
    return render_png(widget, path) ? path : std::string();
}

} // namespace platform::ui
