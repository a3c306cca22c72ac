// Lays out the controls of one terminal settings page (caption and control rows, titled groups,
// controls side by side) and makes the binding row of each control that moves a field of the
// terminal record. Every control it makes reports its changes to the form (AAControlChange).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "shared/settings/termtag_layout.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace platform::ui {
class Edit;
}

namespace bo {

class TTerm_frm;
struct TermBinding;

// The controls of a serial settings block after its port (null where the block has none).
struct TermSerialBlock {
    QComboBox *Address = nullptr, *Irq = nullptr, *Baud = nullptr, *Parity = nullptr;
    platform::ui::Edit *DataBits = nullptr, *StopBits = nullptr;
};
// One control of the block: its name and field; no name, no control.
struct TermSerialControl {
    const char* name = nullptr;
    shared::TermTagField field{};
};
struct TermSerialNames {
    TermSerialControl address, irq, baud, parity, data_bits, stop_bits;
};

class TermPageBuilder {
public:
    // The controls go into a scrolling panel on `page`; the rows are appended to `rows`.
    TermPageBuilder(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);

    // The rows that follow go into a group box with this title, until end_group.
    void group(const char* title);
    void end_group();
    // The next control stands beside the previous one, on its line.
    void beside() { beside_ = true; }

    // Check box: 1 checked, 0 not; a non-zero byte checks it.
    QCheckBox* check(const char* name, const char* caption, shared::TermTagField field);
    // Choice list: the item's index in a byte; no selection stores `none`. A stored value
    // beyond the list loads as no selection.
    QComboBox* choice(const char* name, const char* caption, shared::TermTagField field,
                      std::initializer_list<const char*> items, std::uint8_t none = 255);
    // Number box: a 16-bit field with GetEditInt / SetEditInt, a byte field with GetEditByte /
    // SetEditShortInt (0 shows an empty box).
    platform::ui::Edit* number(const char* name, const char* caption, shared::TermTagField field,
                               int max_length = 0);
    // Text box: the text cut to the field's width less one, zero-terminated. `entry` picks one
    // element of a field that holds several texts.
    platform::ui::Edit* text(const char* name, const char* caption, shared::TermTagField field,
                             int max_length = 0, int entry = -1);
    // Number box that takes only digits and control keys.
    platform::ui::Edit* digits(const char* name, const char* caption, shared::TermTagField field,
                               int max_length = 3);
    // A byte written from a decimal number (its low 8 bits, 0 when empty or not a number) and
    // shown in decimal, 0 as "0".
    platform::ui::Edit* byte_value(const char* name, const char* caption, shared::TermTagField field,
                                   int entry = -1);
    // Command box: a counted byte list of at most six bytes ("027-112-000"), one element of the
    // field when `entry` is given.
    platform::ui::Edit* command(const char* name, const char* caption, shared::TermTagField field,
                                int entry = -1);

    // The controls of a serial settings block.
    // Port: "NONE", "COM1" to "COM12 (Address)", a byte 0 to 12.
    QComboBox* port(const char* name, const char* caption, shared::TermTagField field);
    // Address: an editable list of four hexadecimal digits into a 16-bit field; "Default" and
    // text that is not hexadecimal store 0; an address without an item shows as "%4.4x".
    QComboBox* address(const char* name, const char* caption, shared::TermTagField field);
    // IRQ: "DEFAULT", "0" to "15", stored as the item's index (n + 1 for IRQ n).
    QComboBox* irq(const char* name, const char* caption, shared::TermTagField field);
    // Baud rate: the chosen rate as a 32-bit number; a stored rate not in the list shows no item.
    QComboBox* baud(const char* name, const char* caption, shared::TermTagField field);
    // Parity: "NONE", "ODD", "EVEN", the index.
    QComboBox* parity(const char* name, const char* caption, shared::TermTagField field);
    // The block's controls after the port, captioned "Address (0=Dflt):" (or `address_caption`),
    // "IRQ:", "Baud Rate:", "Parity:", "Data Bits:" and "Stop Bits:".
    TermSerialBlock serial(const TermSerialNames& controls,
                           const char* address_caption = "Address (0=Dflt):");

    // Controls without a row of their own (bound elsewhere, or by a custom row).
    QCheckBox* check(const char* name, const char* caption);
    QComboBox* choice(const char* name, const char* caption, std::initializer_list<const char*> items);
    platform::ui::Edit* edit(const char* name, const char* caption, int max_length = 0);
    // Makes a list editable: its typed text reports its changes too; max_length limits what is
    // typed, not the items.
    void editable(QComboBox* box, int max_length = 0);
    // An editable list whose typed text reports its changes too.
    QComboBox* editable_choice(const char* name, const char* caption,
                               std::initializer_list<const char*> items, int max_length = 0);
    // A control made by the caller, with its caption (no change reporting).
    void place(const char* caption, QWidget* control);
    // The caption label of the last captioned control.
    QLabel* last_label() const { return last_label_; }

    // A check box row over a control made elsewhere (its changes already reported).
    void check_row(QCheckBox* box, shared::TermTagField field);
    // A row with its own conversions over the field's bytes.
    TermBinding& row(QWidget* control, shared::TermTagField field,
                     std::function<void(const std::uint8_t*)> show, std::function<void(std::uint8_t*)> take);
    // The same over one element of a field that holds several.
    TermBinding& entry_row(QWidget* control, shared::TermTagField field, int entry,
                           std::function<void(const std::uint8_t*)> show,
                           std::function<void(std::uint8_t*)> take);
    // Changes of `control` count as changes of the row whose control is `row_control`.
    void watch(QWidget* control, QWidget* row_control);

private:
    QFormLayout& target();
    void add(const char* caption, QWidget* control);

    TTerm_frm& form_;
    std::vector<TermBinding>& rows_;
    QWidget* panel_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QFormLayout* form_layout_ = nullptr;
    QWidget* group_ = nullptr;
    QHBoxLayout* last_line_ = nullptr;
    QLabel* last_label_ = nullptr;
    bool beside_ = false;
};

} // namespace bo
