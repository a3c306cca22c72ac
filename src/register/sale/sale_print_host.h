// The printing host's text lines, answered by the sale: what printing adds to the open sale
// (card results, printed text files, the screen copy read back) goes in through
// BuildDetailLine, AddTextLine and LoadScreenCopyIntoSale; the sale's customer is reloaded by
// the guarded customer load of register/customers.
#pragma once

#include <string_view>

#include "register/customers/customer_host.h"

namespace reg {

class RegisterContext;

class SalePrintHost : public CustomerPrintHost {
public:
    explicit SalePrintHost(RegisterContext& context) : CustomerPrintHost(context) {}
    void BuildDetailLine(std::string_view text, double amount, std::string_view tag) override;
    void AddTextLine(std::string_view text) override;
    // The sale's item look-up without serial entry (it yields while a dialog is open); 1 when
    // found, else 0.
    int load_product(std::string_view code) override;
    // The service area (table number) of the open sale (SaleServiceArea).
    int service_area_table() override;
    // The header reload of a browsed or recalled held sale: the sale's LoadHeaderTotals.
    void LoadHeaderTotals(RegisterContext& context) override;
    // The department record of that code (the department file positioned on it): its NAME,
    // TYPE and, where the file has it, ACCUM_SR.
    bool FindDepartment(std::string_view code, Department& out) override;
    // The card-slip lines ("X$") of the screen copy SCREEN.PRN read back into the sale as text
    // lines (LoadScreenFileLines); the rest of the printed receipt stays out of the sale.
    void LoadScreenCopyIntoSale(RegisterContext& context) override;
    // A line of the screen copy for the second receipt window (AddReceiptPanel2Line).
    void AddSecondPanelLine(std::string_view text) override;
    // A kit line's ticket from its item's template: printing's PrintTemplateTicket.
    void PrintTemplateTicket(std::string_view template_path, std::string_view item_code,
                             std::string_view barcode_data, int line) override;
};

// Gives the context its printing host, a SalePrintHost.
void InstallSalePrintHost(RegisterContext& context);

} // namespace reg
