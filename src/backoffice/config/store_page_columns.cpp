/*
 * Builds the scrolled panel on which the store form's pages lay out their controls. The
 * constructor hangs the panel in the page's form layout and opens the first column, so rows can be
 * added at once. place() puts a control into the current form layout and makes one when there is
 * none; column() and end_group() drop that layout, so the next row starts a new one.
 */
#include "backoffice/config/store_page_columns.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstring>

namespace bo {

StorePageColumns::StorePageColumns(QWidget* page, StorePageStyle style) : style_(style) {
    auto* layout = qobject_cast<QFormLayout*>(page->layout());
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    if (layout && style_.panel_first)
        layout->insertRow(0, scroll);
    else if (layout)
        layout->addRow(scroll);
    else
        (new QVBoxLayout(page))->addWidget(scroll);
    panel_ = new QWidget(scroll);
    columns_ = new QHBoxLayout(panel_);
    scroll->setWidget(panel_);
    column();
}

void StorePageColumns::column() {
    column_ = new QVBoxLayout;
    columns_->addLayout(column_, 1);
    // The stretch stays the column's last item: groups and rows are inserted at count() - 1, just
    // above it, which packs them at the top.
    column_->addStretch(1);
    end_group();
}

QGroupBox* StorePageColumns::group(const char* title, const char* name) {
    auto* box = new QGroupBox(QString::fromUtf8(title), panel_);
    if (name) box->setObjectName(QString::fromLatin1(name));
    column_->insertWidget(column_->count() - 1, box);
    group_ = box;
    form_layout_ = new QFormLayout(box);
    return box;
}

void StorePageColumns::end_group() {
    group_ = nullptr;
    form_layout_ = nullptr;
}

QWidget* StorePageColumns::owner() const { return group_ ? group_ : panel_; }

QLabel* StorePageColumns::place(const char* caption, QWidget* control) {
    QWidget* parent = owner();
    control->setParent(parent);
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control))
        control->setMaximumWidth(style_.box_width);
    if (auto* list = qobject_cast<QComboBox*>(control); list && style_.narrow_lists) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(10);
    }
    if (!form_layout_) {
        form_layout_ = new QFormLayout;
        column_->insertLayout(column_->count() - 1, form_layout_);
    }
    if (caption && *caption) {
        auto* label = new QLabel(QString::fromUtf8(caption), parent);
        // A caption with its own line break keeps it.
        if (style_.wrap_captions) label->setWordWrap(std::strchr(caption, '\n') == nullptr);
        label->setBuddy(control);
        form_layout_->addRow(label, control);
        return label;
    }
    form_layout_->addRow(control);
    return nullptr;
}

void StorePageColumns::place_wide(QWidget* control, const char* title) {
    // Without a title the control joins the open group, if there is one. With a title a new group
    // replaces the open one and is closed again, so later rows belong to no group.
    if (title) group(title);
    place(nullptr, control);
    if (title) end_group();
}

} // namespace bo
