// Test helper: another program (a register) changing fields of a settings record while a
// set-up form has it open, under the record's lock as the registers change it.
// Usage: record_changer <store|terminal> <record path> <field> <value> [<field> <value>...]
// Text fields take the value as text, the others as a number. Prints "DONE" (or "ERROR
// <reason>" and exits 2).
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "shared/settings/settings_update.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

int main(int argc, char** argv) {
    if (argc < 5 || argc % 2 != 1) {
        std::cerr << "usage: " << argv[0] << " store|terminal path field value [field value...]\n";
        return 2;
    }
    try {
        const bool store = std::string(argv[1]) == "store";
        const platform::BinaryLayout& layout = store ? shared::storetag_layout() : shared::termtag_layout();
        shared::update_settings_file(argv[2], layout.record_size(), [&](std::vector<std::uint8_t>& record) {
            for (int n = 3; n + 1 < argc; n += 2) {
                const platform::BinaryField& field = layout.field(argv[n]);
                if (field.kind == platform::FieldKind::Text)
                    platform::write_text(record, field, argv[n + 1]);
                else if (field.kind == platform::FieldKind::Float ||
                         field.kind == platform::FieldKind::Double)
                    platform::write_real(record, field, std::atof(argv[n + 1]));
                else
                    platform::write_int(record, field, std::atoll(argv[n + 1]));
            }
            return true;
        });
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
