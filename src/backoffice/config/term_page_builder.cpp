// The layout and binding rows of the terminal settings pages.
#include "backoffice/config/term_page_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdio>
#include <span>
#include <string>

#include "backoffice/config/control_values.h"
#include "backoffice/config/term_form.h"
#include "platform/binary/record_image.h"
#include "platform/text/fixed_text.h"
#include "platform/ui/controls.h"

namespace bo {

// Lays out a settings page from top to bottom in the order of the calls, and pairs its bound
// controls with a row that moves bytes between record and control. A factory method makes the
// control, add() puts it on a line and its signal is wired to the form's AAControlChange; the
// field overloads then append a row whose `show` fills the control and whose `take` writes it
// back. Placement depends on state left by earlier calls: the open group, the current form layout,
// the last line and a pending beside(). The form and the row vector are held by reference, so both
// must outlive the builder.
TermPageBuilder::TermPageBuilder(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows)
    : form_(form), rows_(rows) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    panel_ = new QWidget(scroll);
    column_ = new QVBoxLayout(panel_);
    column_->addStretch(1); // rows and groups go above it, at their own height
    scroll->setWidget(panel_);
}

// The layout's last item is the stretch, so inserting at count() - 1 puts the box above it and
// below what is already there. Forgetting the last line keeps a beside() from placing a control on
// a line of the previous group.
void TermPageBuilder::group(const char* title) {
    auto* box = new QGroupBox(QString::fromUtf8(title), panel_);
    column_->insertWidget(column_->count() - 1, box);
    group_ = box;
    form_layout_ = new QFormLayout(box);
    last_line_ = nullptr;
}

// Clearing the form layout makes target() start a new one for the next row, so ungrouped rows land
// below the group just closed and not in the ungrouped layout before it.
void TermPageBuilder::end_group() {
    group_ = nullptr;
    form_layout_ = nullptr;
    last_line_ = nullptr;
}

// Ungrouped rows get their form layout here on first use; inside a group the layout already
// exists.
QFormLayout& TermPageBuilder::target() {
    if (!form_layout_) {
        auto* layout = new QFormLayout;
        column_->insertLayout(column_->count() - 1, layout);
        form_layout_ = layout;
    }
    return *form_layout_;
}

void TermPageBuilder::add(const char* caption, QWidget* control) {
    // Controls arrive without a parent. They go to the open group box, or to the scrolling panel
    // when no group is open.
    QWidget* owner = group_ ? group_ : panel_;
    control->setParent(owner);
    QLabel* label = nullptr;
    // A null or empty caption makes no label and leaves last_label_ at the label of an earlier
    // control.
    if (caption && *caption) {
        label = new QLabel(QString::fromUtf8(caption), owner);
        label->setBuddy(control);
        last_label_ = label;
    }
    // Without a previous line, as at the start of a group, a pending beside() has no effect and
    // the control opens its own line.
    if (beside_ && last_line_) {
        // Before the line's closing stretch.
        if (label) last_line_->insertWidget(last_line_->count() - 1, label);
        // count() is taken again because the label has just moved the stretch: [A, stretch] takes
        // the label at 1, then the control at 2, giving [A, label, control, stretch].
        last_line_->insertWidget(last_line_->count() - 1, control);
    } else {
        auto* line = new QHBoxLayout;
        line->addWidget(control);
        line->addStretch(1);
        if (label)
            target().addRow(label, line);
        else
            target().addRow(line);
        last_line_ = line;
    }
    // A beside() request covers one control; the next one starts a new line unless it is asked for
    // again.
    beside_ = false;
}

void TermPageBuilder::place(const char* caption, QWidget* control) {
    add(caption, control);
}

// The caption is the box's own text, so add() gets none and last_label() does not change.
QCheckBox* TermPageBuilder::check(const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption));
    box->setObjectName(QString::fromLatin1(name));
    add(nullptr, box);
    QObject::connect(box, &QCheckBox::toggled, &form_, [form = &form_, box] { form->AAControlChange(box); });
    return box;
}

QComboBox* TermPageBuilder::choice(const char* name, const char* caption,
                                   std::initializer_list<const char*> items) {
    auto* box = new platform::ui::ComboBox(nullptr, name);
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    add(caption, box);
    // Connected after the items are added: filling an empty list selects its first item, which
    // would otherwise be reported as a change.
    QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_,
                     [form = &form_, box] { form->AAControlChange(box); });
    return box;
}

platform::ui::Edit* TermPageBuilder::edit(const char* name, const char* caption, int max_length) {
    auto* box = new platform::ui::Edit(nullptr, name);
    if (max_length > 0) box->setMaxLength(max_length);
    add(caption, box);
    QObject::connect(box, &QLineEdit::textChanged, &form_,
                     [form = &form_, box] { form->AAControlChange(box); });
    return box;
}

TermBinding& TermPageBuilder::row(QWidget* control, shared::TermTagField field,
                                  std::function<void(const std::uint8_t*)> show,
                                  std::function<void(std::uint8_t*)> take) {
    rows_.push_back(FieldBinding(control, shared::termtag_field(field), -1, std::move(show), std::move(take)));
    // The reference points into the vector and is invalid after the next row is appended, so a
    // caller that adjusts the row must do so at once.
    return rows_.back();
}

// The form is told of `row_control`, not of the control that changed. Check boxes and combo boxes
// are handled; another kind of control is left unconnected.
void TermPageBuilder::watch(QWidget* control, QWidget* row_control) {
    if (auto* box = qobject_cast<QCheckBox*>(control))
        QObject::connect(box, &QCheckBox::toggled, &form_,
                         [form = &form_, row_control] { form->AAControlChange(row_control); });
    else if (auto* list = qobject_cast<QComboBox*>(control))
        QObject::connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_,
                         [form = &form_, row_control] { form->AAControlChange(row_control); });
}

QCheckBox* TermPageBuilder::check(const char* name, const char* caption, shared::TermTagField field) {
    QCheckBox* box = check(name, caption);
    check_row(box, field);
    return box;
}

void TermPageBuilder::check_row(QCheckBox* box, shared::TermTagField field) {
    row(
        box, field, [box](const std::uint8_t* b) { SetCheck(*box, b[0]); },
        [box](std::uint8_t* b) { b[0] = GetCheck(*box); });
}

// The item's position is the stored value, so new items belong at the end: inserting one earlier
// changes the meaning of records already written.
QComboBox* TermPageBuilder::choice(const char* name, const char* caption, shared::TermTagField field,
                                   std::initializer_list<const char*> items, std::uint8_t none) {
    QComboBox* box = choice(name, caption, items);
    // With three items, a byte of 2 selects the last one, while 3 or 255 gives index -1. Taking
    // that state writes `none`, which by default is 255 again.
    row(
        box, field, [box](const std::uint8_t* b) { box->setCurrentIndex(b[0] < box->count() ? b[0] : -1); },
        [box, none](std::uint8_t* b) {
            const int index = box->currentIndex();
            b[0] = index < 0 ? none : static_cast<std::uint8_t>(index);
        });
    return box;
}

platform::ui::Edit* TermPageBuilder::number(const char* name, const char* caption, shared::TermTagField field,
                                            int max_length) {
    platform::ui::Edit* box = edit(name, caption, max_length);
    // The field's width picks the conversion. Two bytes are read as a signed number, so FF FF
    // reaches the box as -1 and -1 is written as FF FF; any other width moves a single byte, which
    // is why 32-bit fields need a row of their own.
    if (shared::termtag_field(field).width == 2)
        row(
            box, field,
            [box](const std::uint8_t* b) {
                SetEditInt(*box, static_cast<std::int16_t>(platform::get_u16le(b)));
            },
            [box](std::uint8_t* b) { platform::put_u16le(b, static_cast<std::uint16_t>(GetEditInt(*box))); });
    else
        row(
            box, field, [box](const std::uint8_t* b) { SetEditShortInt(*box, b[0]); },
            [box](std::uint8_t* b) { b[0] = GetEditByte(*box); });
    return box;
}

platform::ui::Edit* TermPageBuilder::text(const char* name, const char* caption, shared::TermTagField field,
                                          int max_length, int entry) {
    platform::ui::Edit* box = edit(name, caption, max_length);
    const platform::BinaryField& f = shared::termtag_field(field);
    // A single entry spans one element, otherwise the text spans the whole field. The converters
    // count from the start of the row's bytes, which entry_row moves to the chosen element.
    const std::size_t size = entry >= 0 ? f.width : f.size();
    entry_row(
        box, field, entry,
        [box, size](const std::uint8_t* b) {
            box->SetText(platform::read_fixed_text(std::span<const std::uint8_t>(b, size)));
        },
        [box, size](std::uint8_t* b) {
            platform::write_fixed_text(std::span<std::uint8_t>(b, size), box->Text());
        });
    return box;
}

platform::ui::Edit* TermPageBuilder::digits(const char* name, const char* caption, shared::TermTagField field,
                                            int max_length) {
    platform::ui::Edit* box = number(name, caption, field, max_length);
    box->OnKeyPress = [](char& key) { DigitsOnlyKey(key); };
    return box;
}

platform::ui::Edit* TermPageBuilder::byte_value(const char* name, const char* caption,
                                                shared::TermTagField field, int entry) {
    platform::ui::Edit* box = edit(name, caption);
    entry_row(
        box, field, entry, [box](const std::uint8_t* b) { box->SetText(std::to_string(b[0])); },
        [box](std::uint8_t* b) { b[0] = GetEditByte(*box); });
    return box;
}

platform::ui::Edit* TermPageBuilder::command(const char* name, const char* caption,
                                             shared::TermTagField field, int entry) {
    platform::ui::Edit* box = edit(name, caption);
    // For an element 7 bytes wide the capacity is 6, so the count and the list together stay
    // inside the element.
    const std::size_t capacity = shared::termtag_field(field).width - 1; // after the count byte
    entry_row(
        box, field, entry, [box](const std::uint8_t* b) { SetEditByteList(*box, b); },
        [box, capacity](std::uint8_t* b) { GetEditByteList(b, capacity, *box); });
    return box;
}

void TermPageBuilder::editable(QComboBox* box, int max_length) {
    // This has to come first: a combo box has no line edit until it is editable.
    box->setEditable(true);
    if (max_length > 0) {
        // Limits what is typed only: a longer item ("Default") is still shown whole.
        QLineEdit* line = box->lineEdit();
        // textEdited is emitted for the user's edits and not by setText, so cutting the text here
        // does not trigger this handler again.
        QObject::connect(line, &QLineEdit::textEdited, line, [line, max_length](const QString& text) {
            if (text.size() > max_length) line->setText(text.left(max_length));
        });
    }
    // Picking an item can change both the index and the text, so one pick may reach
    // AAControlChange twice.
    QObject::connect(box, &QComboBox::editTextChanged, &form_,
                     [form = &form_, box] { form->AAControlChange(box); });
}

QComboBox* TermPageBuilder::editable_choice(const char* name, const char* caption,
                                            std::initializer_list<const char*> items, int max_length) {
    QComboBox* box = choice(name, caption, items);
    editable(box, max_length);
    return box;
}

QComboBox* TermPageBuilder::port(const char* name, const char* caption, shared::TermTagField field) {
    return choice(name, caption, field,
                  {"NONE", "COM1", "COM2", "COM3", "COM4", "COM5 (Address)", "COM6 (Address)",
                   "COM7 (Address)", "COM8 (Address)", "COM9 (Address)", "COM10 (Address)", "COM11 (Address)",
                   "COM12 (Address)"});
}

QComboBox* TermPageBuilder::address(const char* name, const char* caption, shared::TermTagField field) {
    QComboBox* box = editable_choice(name, caption,
                                     {"Default", "03F8", "02F8", "03E8", "02E8", "03E0", "02E0", "0220",
                                      "0228", "0240", "0248", "0260", "0268"},
                                     4);
    row(
        box, field,
        [box](const std::uint8_t* b) {
            const std::uint16_t value = platform::get_u16le(b);
            SetComboHex(*box, value);
            // Index 0 is "Default", which is right for a stored 0 alone. Index 0 with another
            // value, such as 0300, means the list has no such item, and the address is shown as
            // typed text.
            if (box->currentIndex() != 0 || value == 0) return;
            // Four hexadecimal digits and the terminator take 5 bytes, the most a 16-bit value
            // needs.
            char text[8];
            std::snprintf(text, sizeof text, "%4.4x", static_cast<unsigned>(value));
            // The selection is dropped before the text is set, because setCurrentIndex(-1) also
            // clears the edit line.
            box->setCurrentIndex(-1);
            box->setEditText(QString::fromLatin1(text));
        },
        [box](std::uint8_t* b) { platform::put_u16le(b, GetComboHex(*box)); });
    return box;
}

QComboBox* TermPageBuilder::irq(const char* name, const char* caption, shared::TermTagField field) {
    return choice(
        name, caption, field,
        {"DEFAULT", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"});
}

QComboBox* TermPageBuilder::baud(const char* name, const char* caption, shared::TermTagField field) {
    QComboBox* box = choice(name, caption, {"110", "300", "600", "1200", "2400", "4800", "9600", "19200"});
    row(
        box, field,
        [box](const std::uint8_t* b) {
            const auto rate = static_cast<std::int32_t>(platform::get_u32le(b));
            // Rates are matched by their text, not by position, so this list can be reordered
            // without affecting stored records. findText gives -1 for a rate that is not listed.
            box->setCurrentIndex(box->findText(QString::number(rate), Qt::MatchExactly));
        },
        [box](std::uint8_t* b) {
            // With no item selected the text is empty and 0 is stored.
            const std::int32_t rate = TryStrToInt(box->currentText().toStdString()).value_or(0);
            platform::put_u32le(b, static_cast<std::uint32_t>(rate));
        });
    return box;
}

QComboBox* TermPageBuilder::parity(const char* name, const char* caption, shared::TermTagField field) {
    return choice(name, caption, field, {"NONE", "ODD", "EVEN"});
}

// Controls appear in this fixed order. An entry without a name is skipped, so its default field
// value is never bound and its pointer in the result stays null.
TermSerialBlock TermPageBuilder::serial(const TermSerialNames& c, const char* address_caption) {
    TermSerialBlock block;
    if (c.address.name) block.Address = address(c.address.name, address_caption, c.address.field);
    if (c.irq.name) block.Irq = irq(c.irq.name, "IRQ:", c.irq.field);
    if (c.baud.name) block.Baud = baud(c.baud.name, "Baud Rate:", c.baud.field);
    if (c.parity.name) block.Parity = parity(c.parity.name, "Parity:", c.parity.field);
    if (c.data_bits.name) block.DataBits = number(c.data_bits.name, "Data Bits:", c.data_bits.field);
    if (c.stop_bits.name) block.StopBits = number(c.stop_bits.name, "Stop Bits:", c.stop_bits.field);
    return block;
}

TermBinding& TermPageBuilder::entry_row(QWidget* control, shared::TermTagField field, int entry,
                                        std::function<void(const std::uint8_t*)> show,
                                        std::function<void(std::uint8_t*)> take) {
    TermBinding& binding = row(control, field, std::move(show), std::move(take));
    if (entry >= 0) {
        const platform::BinaryField& f = shared::termtag_field(field);
        // Narrows the row from the whole field to one element: with the field at offset 100 and
        // elements 8 bytes wide, entry 2 covers 116 to 123. The entry must be lower than the
        // field's number of elements.
        binding.offset = f.offset + static_cast<std::size_t>(entry) * f.width;
        binding.size = f.width;
    }
    return binding;
}

} // namespace bo
