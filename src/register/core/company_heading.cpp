// The company heading lines of printed forms.
#include "register/core/company_heading.h"

#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"

namespace reg {

void CompanyHeadingLines(const RegisterContext& context, std::vector<std::string>& lines) {
    using shared::SysTagField;
    const RegisterSettings& settings = context.settings();
    const auto text = [&](SysTagField field) {
        return settings.text(settings.system_block(), shared::systag_field(field));
    };
    lines.clear();
    lines.push_back(text(SysTagField::company_name));
    for (SysTagField field :
         {SysTagField::address1, SysTagField::address2, SysTagField::address3, SysTagField::address4}) {
        std::string line = text(field);
        if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(std::move(line));
    }
}

} // namespace reg
