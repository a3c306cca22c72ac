// A binding row: one control of a settings page and the bytes of its field in the page's
// record. A row remembers the raw bytes it loaded, and a row whose control has not changed
// since writes those bytes back unchanged, so a value the control cannot show is never
// rewritten by a save or a copy. The terminal and the store editors both move their pages'
// values through these rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/binary/record_image.h"

class QWidget;

namespace bo {

// One control of a page and the bytes of its field in the page's record.
struct TermBinding {
    QWidget* control = nullptr;
    std::size_t offset = 0; // first byte of the field in the record image
    std::size_t size = 0;
    std::function<void(const std::uint8_t*)> show; // the field's bytes into the control
    std::function<void(std::uint8_t*)> take;       // the control's state into the field's bytes
    bool copy = true;                              // takes part in Copy and Paste
    // While this answers true the control's state is stored even when it did not change (a
    // value that another control's rule cleared on loading).
    std::function<bool()> force_take;
    // The bytes last loaded, and whether the control changed since (by the user or a paste).
    std::vector<std::uint8_t> raw;
    bool changed = false;
};

// A row over `size` bytes of the record from `offset`.
TermBinding Binding(QWidget* control, std::size_t offset, std::size_t size,
                    std::function<void(const std::uint8_t*)> show, std::function<void(std::uint8_t*)> take);
// A row over the bytes of a record field: its element `entry` (0 and up), or the whole field
// (entry -1).
TermBinding FieldBinding(QWidget* control, const platform::BinaryField& field, int entry,
                         std::function<void(const std::uint8_t*)> show, std::function<void(std::uint8_t*)> take);

// The record's bytes into the rows' controls; each row remembers the bytes it loaded. A full
// load shows every row and leaves them unchanged; a paste (`full` false) shows only the rows
// that take part in Copy and Paste and counts each as changed. A row beyond the image is passed over.
void ShowBindings(std::vector<TermBinding>& rows, std::span<const std::uint8_t> image, bool full);
// The rows' controls into the record: a row that changed, that has no loaded bytes of its size,
// or whose force_take answers true, takes its control's state; any other writes back the bytes
// it loaded. Without `full` only the rows that take part in Copy and Paste are stored.
void TakeBindings(std::vector<TermBinding>& rows, std::span<std::uint8_t> image, bool full);
// Marks the rows of `control` as changed.
void MarkBindingsChanged(std::vector<TermBinding>& rows, const QWidget* control);

} // namespace bo
