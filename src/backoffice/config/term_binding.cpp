// Moving a page's binding rows between their controls and the record image.
#include "backoffice/config/term_binding.h"

#include <cstring>

namespace bo {

void ShowBindings(std::vector<TermBinding>& rows, std::span<const std::uint8_t> image, bool full) {
    for (TermBinding& row : rows) {
        if (!full && !row.copy) continue;
        if (row.offset + row.size > image.size()) continue;
        const std::uint8_t* bytes = image.data() + row.offset;
        row.raw.assign(bytes, bytes + row.size);
        if (row.show) row.show(bytes);
        row.changed = !full; // a pasted value counts as a change
    }
}

void TakeBindings(std::vector<TermBinding>& rows, std::span<std::uint8_t> image, bool full) {
    for (TermBinding& row : rows) {
        if (!full && !row.copy) continue;
        if (row.offset + row.size > image.size()) continue;
        std::uint8_t* bytes = image.data() + row.offset;
        if (row.changed || row.raw.size() != row.size || (row.force_take && row.force_take())) {
            if (row.take) row.take(bytes);
        } else {
            std::memcpy(bytes, row.raw.data(), row.size);
        }
    }
}

void MarkBindingsChanged(std::vector<TermBinding>& rows, const QWidget* control) {
    for (TermBinding& row : rows)
        if (row.control == control) row.changed = true;
}

} // namespace bo
