// The received-on-account request: another program on the terminal drops "roa.dat" into the
// register's working directory; its first line "customer,order,amount" asks for a payment on
// the customer's account for that order. The main form's idle handler (TForm1::ApplicationIdle)
// turns it into a received-on-account sale.
#pragma once

#include <string>
#include <string_view>

namespace reg {

inline constexpr const char* kRoaRequestFile = "roa.dat";

struct TRoaRequestInfo {
    TRoaRequestInfo() = default;
    std::string CustomerCode;
    std::string OrderNumber;
    double Amount = 0.0;
};

// The first line split: the customer code up to the first comma, the order number up to the
// next, the rest with every comma removed as the amount ("." decimal point; 0 when it is not a
// number). Missing fields are empty.
TRoaRequestInfo ParseRoaRequestLine(std::string_view line);

// False, the request unchanged, when the file does not exist; else the first line (empty when
// the file has none) read into the request and true.
bool ReadRoaRequest(TRoaRequestInfo& request, const std::string& path);

} // namespace reg
