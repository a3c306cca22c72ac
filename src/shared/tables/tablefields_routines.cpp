// Free routines of the field-accessor unit (see tablefields_routines.h).
#include "shared/tables/tablefields_routines.h"

#include <QLabel>
#include <QWidget>

#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/text/cp1252.h"
#include "platform/ui/db_controls.h"
#include "platform/xbase/dbf_collation.h"
#include "platform/xbase/dbf_table.h"

namespace bo {

namespace {

constexpr std::uint16_t ident(char low, char high) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(low) |
                                      (static_cast<unsigned char>(high) << 8));
}

constexpr std::uint16_t kByteOrder = ident('8', '7');
// The engine's default language driver: Windows ANSI (cp1252), compared in byte order.
constexpr std::uint8_t kDefaultLanguageDriver = 0x03;

std::uint16_t identifier_of_driver(std::uint8_t driver) {
    std::uint16_t id = platform::xbase::collation_identifier(driver);
    return id == 0 ? kByteOrder : id;
}

} // namespace

std::string high_sort_value_for_identifier(std::uint16_t identifier) {
    if (identifier == 0) identifier = 1;
    const char* bytes = "zz";
    switch (identifier) {
    case ident('c', ' '):
        bytes = "\xE5\xE5";
        break;
    case ident(' ', '1'):
        bytes = "\xC4\xC4";
        break;
    case ident('4', '3'):
    case ident('8', '6'):
        bytes = "\xA0\xA0";
        break;
    case ident('9', '3'):
    case ident('9', '4'):
    case ident('9', '5'):
        bytes = "\xC7\xC7";
        break;
    case ident('8', '7'):
        bytes = "\xFF\xFF";
        break;
    case ident('c', '9'):
        bytes = "\xAA\xAA";
        break;
    case ident(' ', 'D'):
        bytes = "\xE6\xE6";
        break;
    case ident('S', 'I'):
        bytes = "ZZ";
        break;
    default:
        break;
    }
    return platform::cp1252_to_utf8(bytes);
}

std::uint16_t table_collation_identifier(const platform::data::Table& table) {
    const platform::xbase::DbfTable* engine = table.engine();
    if (!engine)
        throw platform::data::DataError(table.describe() +
                                        ": the table is closed (reading its language driver)");
    return identifier_of_driver(engine->language_driver());
}

void GetHighSortValue(const platform::data::Table* table, std::string& out, CollationMemory& memory) {
    std::uint16_t id;
    if (table) {
        id = table_collation_identifier(*table);
        memory.identifier = id;
    } else if (memory.identifier != 0) {
        id = memory.identifier;
    } else {
        id = identifier_of_driver(kDefaultLanguageDriver);
    }
    out = high_sort_value_for_identifier(id);
}

bool AddMissingTableFields(platform::data::Table&) {
    return true;
}

void SetupDBControlField(QWidget* control, QLabel* label, const std::string& caption) {
    if (!control) return;
    platform::ui::setup_db_control_field(*control, label, caption);
}

std::string ConcatIfNotEmpty(const std::string& value, const std::string& fallback,
                             const std::string& suffix) {
    return value.empty() ? fallback : value + suffix;
}

} // namespace bo
