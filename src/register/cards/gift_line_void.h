// The void of one gift-card line of the open sale: which lines of the receipt list's selection
// carry gift cards, whether the store's host can take their operation back, and the
// cancellation of that operation at the host.
#pragma once

#include <vector>

namespace reg {

class RegisterContext;
class GiftReversalHost;

// The gift-card text lines (tagged "GC" or "GR") of the selected line: the line itself when it
// is one, else the gift-card lines that directly follow the selected item line.
std::vector<int> SelectedGiftCardLines(const RegisterContext& context);

// TForm1::IsGiftCardLineSelected: the selected line is a gift-card line, an item line followed
// by gift-card lines, or the line of a gift-card item (the item's serial_ is 5).
bool IsGiftCardLineSelected(RegisterContext& context);

// TForm1::GiftCardLineVoidBlocked: a card of the selection whose host operation stands while
// the store's host library could not be loaded, so that its operation cannot be taken back.
bool GiftCardLineVoidBlocked(RegisterContext& context);

// TForm1::VoidGiftCardLine: every card operation that stands on the selection's lines is
// cancelled at the store's host (a loaded card has its value taken off again), as the void of
// the whole sale does for each line; a cancelled line's flag is cleared and its reference row
// deleted. True when nothing is left standing. host null: the card dialog's operations.
bool VoidGiftCardLine(RegisterContext& context, GiftReversalHost* host = nullptr);

} // namespace reg
