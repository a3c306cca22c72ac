// The small store that the start-up and shut-down tests start the register on: multi-user
// customer files, the tables the start-up opens, the diagnostic log on, the terminal's own
// directories and four printers writing to files of the working directory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace testsupport {

inline void prepare_start_up_store(RegisterFixture& fx, reg::RegisterContext& context) {
    fx.set_system_text(shared::SysTagField::multi_user, "Y");
    fx.make_tables({"CUSTOMER"}, fx.sharedData);
    fx.make_tables(
        {"CUSTOMER", "SNTEMP", "USER", "PLU", "PLUSTORE", "STORES", "DEPT", "DISCTABL", "MESSAGES"});
    fx.set_option("Diagnostic", "LogFile", "yes");
    context.Options.DiagnosticLog = true;
    fx.set_store_text(shared::StoreTagField::TerminalDirs, fx.term);
    fx.set_store_number(shared::StoreTagField::program_SecLev, 3);
    fx.set_terminal_text(shared::TermTagField::current_sale_directory, fx.term);
    std::vector<std::uint8_t> printers(reg::kPrintersFileBytes, 0);
    for (int slot = 1; slot <= 4; ++slot) {
        std::span<std::uint8_t> record(printers.data() + reg::kPrinterRecordBytes * (slot - 1),
                                       reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), "p" + std::to_string(slot) + ".prn");
    }
    fx.write_file(fx.term, "printers.dat", printers);
}

} // namespace testsupport
