// The neutral sale, tender and printing hosts (see fake_sale_hosts.h).
#include "fake_sale_hosts.h"

#include <memory>

namespace testsupport {

bool FakeSaleFeatures::PrintHeaderReceipt(reg::RegisterContext& context, reg::HeaderPrintTarget target) {
    // The target's name is part of the message, so the log shows which kind of header print was
    // asked for.
    reg::LogNotAvailable(context, std::string("print_header_receipt (") + reg::to_string(target) + ")");
    return false;
}

int FakeSaleFeatures::PrintTransaction(reg::RegisterContext& context, int, int) {
    reg::LogNotAvailable(context, "PrintTransaction");
    return 0;
}

void FakeSaleFeatures::PrintTotalsToScreenFile(reg::RegisterContext& context) {
    // The logged name differs from the member's, so a test searching the log has to look for
    // "PrintTotalsBlock".
    reg::LogNotAvailable(context, "PrintTotalsBlock");
}

void FakeTenderFeatures::UpdateOrderFromSale(reg::RegisterContext& context, int, double) {
    reg::LogNotAvailable(context, "UpdateOrderFromSale");
}

void FakeTenderFeatures::ClearTransaction(reg::RegisterContext& context) {
    reg::LogNotAvailable(context, "ClearTransaction");
}

void FakeTenderFeatures::CancelShift(reg::RegisterContext& context) {
    reg::LogNotAvailable(context, "CancelShift");
}

void InstallFakeSaleHosts(reg::RegisterContext& context) {
    // Each call puts three new hosts in place of those the context held. A test with its own host
    // therefore assigns it after this call, or it is replaced.
    context.SaleFeatureHost = std::make_shared<FakeSaleFeatures>();
    context.TenderFeatureHost = std::make_shared<FakeTenderFeatures>();
    context.PrintingHost = std::make_shared<FakePrintHost>();
}

} // namespace testsupport
