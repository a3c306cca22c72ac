// The sale's age verification record (see age_check.h).
#include "register/core/age_check.h"

#include <exception>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_table.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// One value as a comma-delimited list writes it: quoted (inner quotes doubled) when it
// holds a blank, a comma or a quotation mark.
std::string list_value(std::string_view value) {
    if (value.find_first_of(" ,\"") == std::string_view::npos) return std::string(value);
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

bool IsAgeCheckOn(const RegisterContext& context) {
    return StoreNumber(context, shared::StoreTagField::age_of_majority) != 0 &&
           StoreNumber(context, shared::StoreTagField::age_of_check) != 0;
}

bool AllowUser99(const RegisterContext& context) {
    return StoreNumber(context, shared::StoreTagField::allow_user_99) != 0;
}

std::string AgeCheckRecordLine(RegisterContext& context) {
    std::string posnum;
    std::int64_t terminal = 0;
    if (context.Transaction) {
        const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
        posnum = header.text("posnum");
        terminal = header.integer("terminal");
    }
    const platform::TDateTime now = context.clock().now();
    const TAgeCheckInfo& answer = context.Sale.ageCheck;
    const std::vector<std::string> values{
        "266",
        posnum,
        platform::format_date_time("yyyymmdd", now),
        platform::format_date_time("hhnn", now),
        std::to_string(StoreNumber(context, shared::StoreTagField::store_num)),
        std::to_string(terminal),
        std::to_string(answer.AgeCode),
        std::to_string(answer.GenderCode),
    };
    std::string line;
    for (const std::string& value : values) {
        if (!line.empty()) line += ',';
        line += list_value(value);
    }
    return line;
}

void WriteAgeCheckRecord(RegisterContext& context) {
    try {
        const std::string path =
            path_join(table_directory(context.settings(), TableDirectory::Alternate), kAgeCheckFileName);
        platform::fs::append_file(path, AgeCheckRecordLine(context) + "\r\n");
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Age Info except: ") + e.what());
    }
}

void WriteAgeCheckRecordIfComplete(RegisterContext& context) {
    if (context.Sale.ageCheck.IsComplete()) WriteAgeCheckRecord(context);
}

} // namespace reg
