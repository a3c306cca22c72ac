// The printing host answered by the sale (see sale_print_host.h).
#include "register/sale/sale_print_host.h"

#include <memory>
#include <string>

#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/tender_facts.h"
#include "register/data/record_view.h"
#include "register/print/packing_slips.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/second_panels.h"

namespace reg {

// The reg:: qualifier is needed because inside the class the bare name finds this three-argument
// member first, which takes no context.
void SalePrintHost::BuildDetailLine(std::string_view text, double amount, std::string_view tag) {
    reg::BuildDetailLine(context_, text, amount, tag);
}

void SalePrintHost::AddTextLine(std::string_view text) {
    reg::AddTextLine(context_, text);
}

int SalePrintHost::load_product(std::string_view code) {
    std::string text(code);
    // Any answer other than 1 becomes 0, so a caller of the host sees only found or not found.
    return reg::load_product(context_, text, false, false, nullptr, 1.0) == 1 ? 1 : 0;
}

int SalePrintHost::service_area_table() {
    return SaleServiceArea(context_);
}

void SalePrintHost::PrintTemplateTicket(std::string_view template_path, std::string_view item_code,
                                        std::string_view barcode_data, int line) {
    reg::PrintTemplateTicket(context_, template_path, item_code, barcode_data, line);
}

void SalePrintHost::AddSecondPanelLine(std::string_view text) {
    AddReceiptPanel2Line(context_, text);
}

void SalePrintHost::LoadHeaderTotals(RegisterContext& context) {
    reg::LoadHeaderTotals(context);
}

bool SalePrintHost::FindDepartment(std::string_view code, Department& out) {
    // When the seek does not answer 1, out is left exactly as the caller passed it. The seek has
    // to come first, since the fields below are read from the department handle's buffer.
    if (SeekDepartment(context_, code) != 1) return false;
    RecordHandle& dept = context_.Handles.dept;
    const RecordView view = context_.layer().view(dept.handle, dept.buffer);
    out.name = view.text("NAME");
    out.type = static_cast<int>(view.number("TYPE"));
    out.hasAccumSr = view.has_field("ACCUM_SR");
    // ACCUM_SR is read only when the file has the field. Without it accumSr is false, and
    // hasAccumSr lets the caller tell that from a stored 0.
    out.accumSr = out.hasAccumSr && view.number("ACCUM_SR") != 0;
    return true;
}

void SalePrintHost::LoadScreenCopyIntoSale(RegisterContext& context) {
    // The screen copy holds the whole receipt; only its card-slip lines ("X$") belong in the sale.
    LoadScreenFileLines(context, true);
}

void InstallSalePrintHost(RegisterContext& context) {
    // A repeated call replaces the context's previous host with a new one.
    context.PrintingHost = std::make_shared<SalePrintHost>(context);
}

} // namespace reg
