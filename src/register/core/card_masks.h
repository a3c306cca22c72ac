// Card-number masks of the gift-card hosts and the in-place mask of the pending card-receipt
// copy. Positions in the comments count from 1. The mask routines return a text of the same
// length as their input and never throw.
#pragma once

#include <string>
#include <string_view>

namespace reg {

// Middle mask: characters 7 to 11 (as far as the text reaches) and then the last character
// become "*"; the first six stay. An empty text is returned unchanged.
std::string MaskGivexCard(std::string_view card);
std::string MaskEigenCard(std::string_view card);

// Keep-ends mask: a text longer than the host's limit becomes all "*", then a text of 15 or
// more characters shows its first six and last four, a shorter one its last length/2.
// Mercury prepaid cards: limit 1. The store's own gift cards and ITC cards: limit 4.
std::string MaskMercuryCard(std::string_view card);
std::string MaskHouseCard(std::string_view card);
std::string MaskItcCard(std::string_view card);

// The pending card-receipt copy, in the register's current directory.
inline constexpr std::string_view kCardReceiptCopyFile = "$ccrcpt.prn";

// Masks the card number on every line of the receipt copy labelled "Card Number :" or
// "Numero Carte :": from the line's first digit p, characters p + 4 to length - 4 become "*".
// A missing file is left alone; a file without such a line (or whose labelled lines need no
// change) is not rewritten. The file is replaced whole; a file error (platform::FileError)
// reaches the caller.
void MaskCardReceiptCopy(std::string_view path = kCardReceiptCopyFile);

// The receipt-line mask of one line, whether or not it carries a label.
std::string MaskReceiptCardLine(std::string_view line);

} // namespace reg
