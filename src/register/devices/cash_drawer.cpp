// The cash drawer routines: which drawer the sale opens and how it is kicked.
#include "register/devices/cash_drawer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/devices/serial_devices.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

constexpr int kPrinterDrawer1 = 11;
constexpr int kPrinterDrawer2 = 12;

// The drawer the next opening is for: the transaction's, else the default one.
int chosen_drawer(const RegisterContext& context) {
    return context.TransactionDrawer != 0 ? context.TransactionDrawer : context.DefaultDrawer;
}

bool serial_drawer(const RegisterContext& context, int drawer) {
    if (drawer == 1 && TerminalNumber(context, TermTagField::cd_port) != 0) return true;
    if (drawer == 2 && TerminalNumber(context, TermTagField::cd2_port) != 0) return true;
    if (TerminalNumber(context, TermTagField::io_port) == 0) return false;
    if (drawer == 1) return TerminalNumber(context, TermTagField::io_location, kIoLocationDrawer1) != 0;
    if (drawer == 2) return TerminalNumber(context, TermTagField::io_location, kIoLocationDrawer2) != 0;
    return false;
}

// The header's tendered amount of a pay type (0 without a sale buffer).
double header_payment(const RegisterContext& context, int pay_type) {
    if (!context.Transaction || pay_type < 1 || pay_type > kMaxTenders) return 0.0;
    return std::as_const(*context.Transaction)
        .header()
        .real("payamoun", static_cast<std::size_t>(pay_type - 1));
}

} // namespace

int serial_drawer_command(RegisterContext& context, int mode) {
    if (!context.Devices) return -1;
    if (mode == 0) {
        int drawer = chosen_drawer(context);
        if (drawer != 1 && drawer != 2) drawer = 1;
        return context.Devices->serial_drawer_kick(0, drawer);
    }
    if (mode == 1) return context.Devices->serial_drawer_kick(1, 0);
    return -1;
}

int drawer_open(RegisterContext& context) {
    context.LogDiagnostic("drawer_open()");
    const int drawer = chosen_drawer(context);
    if (serial_drawer(context, drawer)) {
        context.LogDiagnostic("serial drawer open");
        serial_drawer_command(context, 0);
    } else {
        context.LogDiagnostic("printer drawer");
        const int slot = context.PrinterSlotPrimary;
        if (drawer == 1 || drawer == 2) {
            context.LogDiagnostic("printer drawer " + std::to_string(drawer) +
                                  " open on: " + std::to_string(slot));
            ReopenPrimaryPrinter(context, slot, drawer == 1 ? kPrinterDrawer1 : kPrinterDrawer2);
        }
    }
    context.LogDiagnostic("end drawer_open");
    return 0;
}

int drawer_open_maybe(RegisterContext& context) {
    context.LogDiagnostic("drawer_open_maybe()");
    context.TransactionDrawer = 0;
    const WorkingTotals& totals = context.Sale.totals;
    const int cash = static_cast<int>(StoreNumber(context, StoreTagField::cash_type));
    const int pay_types = std::clamp(context.Tenders.count, 0, kMaxTenders);
    int entry = 0;
    for (int p = 1; p <= pay_types && entry == 0; ++p) {
        const auto setting = StoreNumber(context, StoreTagField::pay_open_drawer, p - 1);
        if (setting == 0) continue;
        const bool tendered = totals.tendered[static_cast<std::size_t>(p - 1)] != 0.0;
        const bool cash_with_change =
            p == cash && totals.cashChange != 0.0 && header_payment(context, p) != 0.0;
        if (tendered || cash_with_change) entry = static_cast<int>(setting);
    }
    if (entry != 0) {
        if (entry == 2) {
            context.LogDiagnostic("set to default drawer #1");
            context.TransactionDrawer = 1;
        } else if (entry == 3) {
            context.LogDiagnostic("set to default drawer #2");
            context.TransactionDrawer = 2;
        } else {
            context.LogDiagnostic("set to default drawer #3");
            context.TransactionDrawer = 0;
        }
        drawer_open(context);
    }
    context.TransactionDrawer = 0;
    return 0;
}

} // namespace reg
