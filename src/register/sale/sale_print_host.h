// The printing host's text lines, answered by the sale: what printing adds to the open sale
// (card results, printed text files) goes in through BuildDetailLine and AddTextLine.
#pragma once

#include <string_view>

#include "register/print/print_host.h"

namespace reg {

class RegisterContext;

class SalePrintHost : public PrintHost {
public:
    explicit SalePrintHost(RegisterContext& context) : context_(context) {}
    void BuildDetailLine(std::string_view text, double amount, std::string_view tag) override;
    void AddTextLine(std::string_view text) override;
    // The sale's item look-up without serial entry (it yields while a dialog is open); 1 when
    // found, else 0.
    int load_product(std::string_view code) override;
    // The header reload of a browsed or recalled held sale: the sale's LoadHeaderTotals.
    void LoadHeaderTotals(RegisterContext& context) override;
    // The department record of that code (the department file positioned on it): its NAME,
    // TYPE and, where the file has it, ACCUM_SR.
    bool FindDepartment(std::string_view code, Department& out) override;

private:
    RegisterContext& context_;
};

// Gives the context a SalePrintHost when it has no printing host yet (register/app installs
// its own host, which should forward these members to the sale's routines).
void InstallSalePrintHost(RegisterContext& context);

} // namespace reg
