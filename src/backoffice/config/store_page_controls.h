// The controls of the store form's setting pages and their binding rows: each control is laid
// out in the page's columns, wired to a change handler of the form, and a control that moves a
// field of the store record gets a binding row over that field.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/config/control_values.h"
#include "backoffice/config/store_form.h"
#include "backoffice/config/store_page_columns.h"
#include "backoffice/config/term_binding.h"
#include "platform/ui/controls.h"
#include "shared/settings/storetag.h"

namespace bo {

// `Pages` is the page set the controls belong to: while its `Filling` is true (the pages
// being filled from the record) a control's change is not passed on to the form.
template <class Pages> class StorePageControls : public StorePageColumns {
public:
    using Change = void (TStor_frm::*)(QWidget*);

    StorePageControls(TStor_frm& form, Pages& pages, QWidget* page, StorePageStyle style,
                      std::vector<TermBinding>& rows)
        : StorePageColumns(page, style), form_(form), pages_(pages), rows_(&rows) {}
    // Where the rows made from now on go.
    void set_rows(std::vector<TermBinding>& rows) { rows_ = &rows; }

    // Controls wired to a change handler of the form (the store settings' Edit3Change unless told).
    QCheckBox* check(const char* name, const char* caption, Change change = nullptr) {
        auto* box = new QCheckBox(QString::fromUtf8(caption));
        box->setObjectName(QString::fromLatin1(name));
        place(nullptr, box);
        wire(box, change, &QCheckBox::toggled);
        return box;
    }
    QComboBox* choice(const char* name, const char* caption, std::initializer_list<const char*> items,
                      Change change = nullptr) {
        auto* box = new platform::ui::ComboBox(nullptr, name);
        for (const char* item : items)
            box->addItem(QString::fromUtf8(item));
        place(caption, box);
        wire(box, change, QOverload<int>::of(&QComboBox::currentIndexChanged));
        return box;
    }
    platform::ui::Edit* edit(const char* name, const char* caption, int max_length = 0,
                             Change change = nullptr) {
        auto* box = new platform::ui::Edit(nullptr, name);
        if (max_length > 0) box->setMaxLength(max_length);
        place(caption, box);
        wire(box, change, &QLineEdit::textChanged);
        return box;
    }
    template <class W, class Signal> void wire(W* box, Change change, Signal signal) {
        if (!change) change = &TStor_frm::Edit3Change;
        QObject::connect(box, signal, &form_,
                         [form = &form_, pages = &pages_, box, change, before = before_change_] {
                             if (pages->Filling) return;
                             if (before) before(change, box);
                             (form->*change)(box);
                         });
    }

    // Rows.
    TermBinding& row(QWidget* control, std::size_t offset, std::size_t size,
                     std::function<void(const std::uint8_t*)> show, std::function<void(std::uint8_t*)> take) {
        rows_->push_back(Binding(control, offset, size, std::move(show), std::move(take)));
        return rows_->back();
    }
    // One element of a store field (entry -1: the whole field).
    TermBinding& field_row(QWidget* control, shared::StoreTagField id, int entry,
                           std::function<void(const std::uint8_t*)> show,
                           std::function<void(std::uint8_t*)> take) {
        rows_->push_back(FieldBinding(control, shared::storetag_field(id), entry, std::move(show), std::move(take)));
        return rows_->back();
    }
    // A single or double shown with SetEditFloat (decimals 0: "%g"), cut to `shown`.
    platform::ui::Edit* real(const char* name, const char* caption, shared::StoreTagField id, int shown,
                             int decimals, int max_length = 0) {
        platform::ui::Edit* box = edit(name, caption, max_length);
        if (shared::storetag_field(id).width == 4)
            field_row(
                box, id, -1,
                [box, shown, decimals](const std::uint8_t* b) {
                    SetEditFloat(*box, shown, decimals, FloatAt(b));
                },
                [box](std::uint8_t* b) {
                    const float v = static_cast<float>(GetEditFloat(*box));
                    std::memcpy(b, &v, sizeof v);
                });
        else
            field_row(
                box, id, -1,
                [box, shown, decimals](const std::uint8_t* b) {
                    SetEditFloat(*box, shown, decimals, DoubleAt(b));
                },
                [box](std::uint8_t* b) {
                    const double v = GetEditFloat(*box);
                    std::memcpy(b, &v, sizeof v);
                });
        return box;
    }
    // A text of at most `chars` characters (the box takes at most `max_length`, 0: chars).
    platform::ui::Edit* text(const char* name, const char* caption, shared::StoreTagField id,
                             std::size_t chars, int max_length = 0) {
        const std::size_t size = shared::storetag_field(id).size();
        platform::ui::Edit* box = edit(name, caption, max_length > 0 ? max_length : static_cast<int>(chars));
        field_row(
            box, id, -1, [box, size](const std::uint8_t* b) { box->SetText(FieldTextAt(b, size)); },
            [box, size, chars](std::uint8_t* b) { PutFieldText(b, size, chars, box->Text()); });
        return box;
    }

protected:
    TStor_frm& form_;
    Pages& pages_;
    std::vector<TermBinding>* rows_;
    // Runs before the handler of each change passed on (none: nothing more).
    std::function<void(Change, QWidget*)> before_change_;
};

} // namespace bo
