// The database navigator's buttons, their enabled states and actions.
#include "platform/ui/db_navigator.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"

namespace platform::ui {

using data::DataSetState;

namespace {

struct ButtonLook {
    const char* name;
    const char* glyph;
    const char* hint;
};

constexpr ButtonLook kButtons[kNavigateButtonCount] = {
    {"First", "|<", "First record"},  {"Prior", "<", "Prior record"},
    {"Next", ">", "Next record"},     {"Last", ">|", "Last record"},
    {"Insert", "+", "Insert record"}, {"Delete", "-", "Delete record"},
    {"Edit", "^", "Edit record"},     {"Post", "\xE2\x9C\x93", "Post edit"},
    {"Cancel", "x", "Cancel edit"},   {"Refresh", "\xE2\x86\xBB", "Refresh data"},
};

} // namespace

DBNavigator::DBNavigator(QWidget* parent, const std::string& name) : QWidget(parent) {
    if (!name.empty()) setObjectName(QString::fromStdString(name));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kButtons[i].glyph), this);
        b->setObjectName(QString::fromLatin1(kButtons[i].name));
        b->setToolTip(QString::fromLatin1(kButtons[i].hint));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        layout->addWidget(b);
        buttons_[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { BtnClick(static_cast<NavigateButton>(i)); });
    }
    update_buttons();
}

DBNavigator::~DBNavigator() {
    if (source_) source_->remove_link(this);
}

void DBNavigator::SetDataSource(data::DataSource* source) {
    if (source_ == source) return;
    if (source_) source_->remove_link(this);
    source_ = source;
    if (source_) source_->add_link(this);
    update_buttons();
}

void DBNavigator::SetHints(const std::vector<std::string>& hints) {
    for (std::size_t i = 0; i < hints.size() && i < buttons_.size(); ++i)
        buttons_[i]->setToolTip(QString::fromStdString(hints[i]));
}

std::string DBNavigator::Hint(NavigateButton which) const {
    return Button(which)->toolTip().toStdString();
}

void DBNavigator::SetCaption(NavigateButton which, const std::string& caption) {
    Button(which)->setIcon(QIcon());
    Button(which)->setText(QString::fromStdString(caption));
}

std::string DBNavigator::Caption(NavigateButton which) const {
    return Button(which)->text().toStdString();
}

void DBNavigator::SetVisible(NavigateButton which, bool visible) {
    Button(which)->setVisible(visible);
}

void DBNavigator::BtnClick(NavigateButton which) {
    data::DataSet* ds = source_ ? source_->GetDataSet() : nullptr;
    if (!ds) return;
    try {
        if (BeforeAction) BeforeAction(which);
        switch (which) {
        case NavigateButton::First:
            ds->First();
            break;
        case NavigateButton::Prior:
            ds->Prior();
            break;
        case NavigateButton::Next:
            ds->Next();
            break;
        case NavigateButton::Last:
            ds->Last();
            break;
        case NavigateButton::Insert:
            ds->Insert();
            break;
        case NavigateButton::Delete:
            if (!ConfirmDelete ||
                ui().confirm("Confirm", "Delete record?", buttons::OKCancel) == ModalResult::OK)
                ds->Delete();
            break;
        case NavigateButton::Edit:
            ds->Edit();
            break;
        case NavigateButton::Post:
            ds->Post();
            break;
        case NavigateButton::Cancel:
            ds->Cancel();
            break;
        case NavigateButton::Refresh:
            ds->Refresh();
            break;
        }
        if (OnClick) OnClick(which);
    } catch (const std::exception& e) {
        report_error(e);
    }
}

void DBNavigator::active_changed(bool active) {
    update_buttons();
}

void DBNavigator::editing_changed(bool) {
    update_buttons();
}

void DBNavigator::record_changed(data::Field*) {
    update_buttons();
}

void DBNavigator::update_buttons() {
    data::DataSet* ds = source_ ? source_->GetDataSet() : nullptr;
    const DataSetState state = source_ ? source_->State() : DataSetState::Inactive;
    const bool active = ds && state != DataSetState::Inactive;
    const bool editing = state == DataSetState::Edit || state == DataSetState::Insert;
    const bool can_modify = active && ds->CanModify();
    auto set = [this](NavigateButton b, bool on) { Button(b)->setEnabled(on); };
    set(NavigateButton::First, active && !ds->Bof());
    set(NavigateButton::Prior, active && !ds->Bof());
    set(NavigateButton::Next, active && !ds->Eof());
    set(NavigateButton::Last, active && !ds->Eof());
    set(NavigateButton::Insert, can_modify && !editing);
    set(NavigateButton::Delete, can_modify && !(ds->Bof() && ds->Eof()));
    set(NavigateButton::Edit, can_modify && !editing);
    set(NavigateButton::Post, can_modify && editing);
    set(NavigateButton::Cancel, can_modify && editing);
    set(NavigateButton::Refresh, active && !editing);
}

void unbind_data_controls(QWidget& root) {
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (auto* c = dynamic_cast<DataControl*>(w))
            c->SetDataSource(nullptr);
        else if (auto* g = qobject_cast<DBGrid*>(w))
            g->SetDataSource(nullptr);
        else if (auto* n = qobject_cast<DBNavigator*>(w))
            n->SetDataSource(nullptr);
    }
}

void DBNavigator::source_destroyed() {
    source_ = nullptr;
}

} // namespace platform::ui
