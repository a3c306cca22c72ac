#include "storetally/filter_group.h"

#include <QCheckBox>
#include <QKeyEvent>

#include "platform/ui/edit_mask.h"

namespace storetally {

bool drops_key(int code) {
    return code >= 32 && (code < '0' || code > '9');
}

TFilterGroupInfo::TFilterGroupInfo(QCheckBox* check_box, QWidget* next_panel, platform::ui::MaskEdit* hi_edit,
                                   platform::ui::MaskEdit* lo_edit)
    : QObject(check_box), check_box_(check_box), next_panel_(next_panel), hi_edit_(hi_edit),
      lo_edit_(lo_edit) {
    if (check_box_) {
        check_box_->setText({});
        check_box_->setChecked(false);
        if (QWidget* panel = check_box_->parentWidget()) panel->show();
    }
    writeLoText({});
    writeHiText({});
}

void TFilterGroupInfo::writeName(const std::string& name) {
    name_ = name;
    if (check_box_) check_box_->setText(QString::fromStdString(name));
}

void TFilterGroupInfo::writeEditMask(const std::string& mask) {
    if (lo_edit_) lo_edit_->SetEditMask(mask);
    if (hi_edit_) hi_edit_->SetEditMask(mask);
}

void TFilterGroupInfo::writeMaxLength(int length) {
    if (lo_edit_) lo_edit_->setMaxLength(length);
    if (hi_edit_) hi_edit_->setMaxLength(length);
}

std::string TFilterGroupInfo::readLoText() const {
    return lo_edit_ ? lo_edit_->Text() : std::string();
}
void TFilterGroupInfo::writeLoText(const std::string& text) {
    if (lo_edit_) lo_edit_->SetText(text);
}
std::string TFilterGroupInfo::readHiText() const {
    return hi_edit_ ? hi_edit_->Text() : std::string();
}
void TFilterGroupInfo::writeHiText(const std::string& text) {
    if (hi_edit_) hi_edit_->SetText(text);
}

bool TFilterGroupInfo::readChecked() const {
    if (!check_box_) return false;
    return check_box_->isHidden() || check_box_->isChecked();
}

void TFilterGroupInfo::writeChecked(bool checked) {
    if (!check_box_ || check_box_->isHidden() || !check_box_->isEnabled()) return;
    check_box_->setChecked(checked);
    Q_EMIT check_box_->clicked(checked);
}

void TFilterGroupInfo::WriteKeyPress() {
    if (lo_edit_) lo_edit_->installEventFilter(this);
    if (hi_edit_) hi_edit_->installEventFilter(this);
}

bool TFilterGroupInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() == 1 && drops_key(text.at(0).unicode())) return true;
    }
    return QObject::eventFilter(watched, event);
}

int TFilterGroupInfo::LastField(int restored_height) {
    if (!next_panel_) return restored_height;
    next_panel_->hide();
    return next_panel_->y() + 2;
}

} // namespace storetally
