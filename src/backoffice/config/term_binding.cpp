// Moving a page's binding rows between their controls and the record image.
#include "backoffice/config/term_binding.h"

#include <cstring>

namespace bo {

TermBinding Binding(QWidget* control, std::size_t offset, std::size_t size,
                    std::function<void(const std::uint8_t*)> show, std::function<void(std::uint8_t*)> take) {
    TermBinding binding;
    binding.control = control;
    binding.offset = offset;
    binding.size = size;
    binding.show = std::move(show);
    binding.take = std::move(take);
    return binding;
}

// For a field at offset 100 with width 2, entry 3 gives offset 106 and size 2, while entry -1
// gives offset 100 and the size of the whole field. The entry is not checked against the field's
// length here.
TermBinding FieldBinding(QWidget* control, const platform::BinaryField& field, int entry,
                         std::function<void(const std::uint8_t*)> show, std::function<void(std::uint8_t*)> take) {
    return Binding(control, field.offset + (entry > 0 ? static_cast<std::size_t>(entry) * field.width : 0),
                   entry >= 0 ? field.width : field.size(), std::move(show), std::move(take));
}

void ShowBindings(std::vector<TermBinding>& rows, std::span<const std::uint8_t> image, bool full) {
    for (TermBinding& row : rows) {
        if (!full && !row.copy) continue;
        if (row.offset + row.size > image.size()) continue;
        const std::uint8_t* bytes = image.data() + row.offset;
        row.raw.assign(bytes, bytes + row.size);
        if (row.show) row.show(bytes);
        // Set after show, so that a change mark raised while show fills the control does not
        // outlast a full load.
        row.changed = !full; // a pasted value counts as a change
    }
}

// Neither raw nor changed is touched here, so a changed row goes on taking its control's state
// until the next full ShowBindings.
void TakeBindings(std::vector<TermBinding>& rows, std::span<std::uint8_t> image, bool full) {
    for (TermBinding& row : rows) {
        if (!full && !row.copy) continue;
        if (row.offset + row.size > image.size()) continue;
        std::uint8_t* bytes = image.data() + row.offset;
        // A size mismatch means the row was never loaded, so there are no bytes to write back.
        if (row.changed || row.raw.size() != row.size || (row.force_take && row.force_take())) {
            if (row.take) row.take(bytes);
        } else {
            std::memcpy(bytes, row.raw.data(), row.size);
        }
    }
}

// Several rows may share one control, so the search does not stop at the first match.
void MarkBindingsChanged(std::vector<TermBinding>& rows, const QWidget* control) {
    for (TermBinding& row : rows)
        if (row.control == control) row.changed = true;
}

} // namespace bo
