// The record of the custom label queue: one accepted expiry date of an item, queued by the
// expiry date prompt and printed on the custom label printer when the sale is paid.
#pragma once

#include <string>
#include <utility>

namespace reg {

struct CustomLabel {
    CustomLabel(std::string item_code, std::string day, std::string month, std::string year,
                std::string transaction_number)
        : ItemCode(std::move(item_code)), Day(std::move(day)), Month(std::move(month)), Year(std::move(year)),
          TransactionNumber(std::move(transaction_number)) {}

    std::string ItemCode;
    std::string Day;   // the day as entered ("07")
    std::string Month; // two digits, "01" to "12"
    std::string Year;  // the year as entered
    std::string TransactionNumber;
    friend bool operator==(const CustomLabel&, const CustomLabel&) = default;
};

} // namespace reg
