// The customer panel of the sale screen (context.CustomerPanel): the customer's name and
// code, address or ship-to address, status or membership expiry, rental warnings, balance,
// credit limit, points, price type and e-mail, and the customer's picture. Three layouts,
// chosen by the client edition: the membership layout (Quillan), the business-name layout
// (a client name holding "pellbrook general hospital") and the standard one.
//
// Pairs 0 to 5 and the reward pair 7 show a label and a value; a pair is hidden until set.
// Line 6 is also where the rental summary and the tobacco purchases go.
//
// Every change goes both into the model and onto the main form: left line n into the label
// scr_pos_(10+n)_40, pair n into scr_pos_(10+n)_60 / scr_pos_(10+n)_70 (the reward pair into
// row 16's), the e-mail into lblCustEmail and the picture into Image_Customer_Image. A filled
// panel is also written to the diagnostic log as the labels show it ("customer panel:", then
// each shown label with a text as name=text;).
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The price type's letters: 1 to 26 "A" to "Z", 33 to 58 "aa" to "zz"; empty for none.
std::string PriceTypeLetters(int price_type);

// Fills the panel in the client's layout; errors are shown in a message box, the panel
// staying as far as it was filled.
void ShowCustomerPanel(RegisterContext& context);

// Mode 1 empties the seven left lines, mode 2 hides pairs 0 to 5, mode 3 (and any other)
// does both, hides the reward pair and clears the picture unless it is still current (an
// open, unfinished sale with a loaded customer whose record names a picture).
void ClearCustomerPanel(RegisterContext& context, int mode);

// Left line 0 to 6 gets the text; other numbers do nothing.
void SetCustomerLine(RegisterContext& context, int line, std::string_view text);

// Pairs 0 to 5: the label followed by ":" and the value, both shown. Pair 7, with the store's
// reward program: "Reward:" and the sale's customer reward ("0.00"), both shown; otherwise
// nothing. Other numbers do nothing.
void SetCustomerPair(RegisterContext& context, int pair, std::string_view label, std::string_view value = {});

// The folder of customer pictures: the parent of the data directory (the register's own one
// in offline mode 3, else the Windows data directory when set), with "IMAGES\".
std::string CustomerImagesFolder(RegisterContext& context);

// Shows the picture file (a bare name is read from the images folder), or clears the
// picture for an empty path or a missing file. A picture already shown is not read again.
void ShowCustomerImage(RegisterContext& context, std::string_view path);

} // namespace reg
