// The customer panel of the sale screen and its picture, as plain data: the seven left lines,
// the label/value pairs with their visibility, the e-mail line, the colours of line 6 and the
// picture shown with its path. register/customers fills it and writes it into the main form's
// labels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QImage;

namespace reg {

inline constexpr int kCustomerPanelLines = 7;
// Pairs 0 to 5, and the reward pair 7 (6 is not used).
inline constexpr int kCustomerPanelPairs = 8;
inline constexpr int kCustomerRewardPair = 7;

// One label/value pair (scr_pos_1n_60 / scr_pos_1n_70); hidden until set.
struct CustomerPanelPair {
    std::string label;
    std::string value;
    bool visible = false;
};

struct CustomerPanelModel {
    // Left lines 0 to 6 (scr_pos_10_40 ... scr_pos_16_40).
    std::array<std::string, kCustomerPanelLines> lines;
    std::array<CustomerPanelPair, kCustomerPanelPairs> pairs;
    std::string email; // lblCustEmail
    // Line 6's background (none: the panel's colour) and font colour, as 0x00BBGGRR.
    std::optional<std::uint32_t> line6Background;
    std::uint32_t line6FontColor = 0;
    // The picture shown (null: none) and the path it was read from (empty: none).
    std::shared_ptr<const QImage> picture;
    std::string picturePath;
    // The customer-rental flag: the customer load found a rental notice (fines or rentals
    // overdue) for the sale's customer.
    bool customerRental = false;
};

} // namespace reg
