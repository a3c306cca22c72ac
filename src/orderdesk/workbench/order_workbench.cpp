#include "orderdesk/workbench/order_workbench.h"

#include <cstdio>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "shared/settings/sys_file.h"

namespace orderdesk {

bool UsableAlternateDir(const std::string& dir) {
    return !dir.empty() && dir.find("..") == std::string::npos && platform::fs::directory_exists(dir);
}

std::string WorkbenchTitle(const std::string& product_title) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%-45s %s", product_title.c_str(), kOrderTitle);
    return buffer;
}

OptionalOrderFields DetectOptionalFields(const std::function<bool(std::string_view)>& has_field) {
    OptionalOrderFields fields;
    fields.VendAddr03 = has_field("VendAddr03");
    fields.VendTerms2 = has_field("VendTerms2");
    fields.memo00 = has_field("memo00");
    fields.memo02 = has_field("memo02");
    fields.NoPrntCost = has_field("NoPrntCost");
    return fields;
}

OrderWorkbench::OrderWorkbench(WorkbenchDirs dirs)
    : dirs_(std::move(dirs)), numbers_(platform::fs::join(dirs_.current_dir, kPoNumberFileName)) {}

void OrderWorkbench::Load(const std::string& product_title) {
    settings_ = LoadOrderSettings({dirs_.data_dir, dirs_.system_ini, dirs_.current_dir, dirs_.head_office});

    shared::TmyIniFile local(platform::fs::join(dirs_.current_dir, "orderdesk_local.ini"));
    file_path_ = local.ReadString("orderdesk", "FILE_PATH", "");
    const std::string alt = platform::trim(local.ReadString("orderdesk", "AlternatePluSearchPath", ""));
    alt_plu_path_ = UsableAlternateDir(alt) ? alt : std::string();

    const std::string legend_path = platform::fs::join(dirs_.current_dir, "legend_PO.txt");
    legend_ = platform::fs::file_exists(legend_path) ? platform::fs::read_file(legend_path) : std::string();

    pdf_dir_ = platform::fs::join(dirs_.current_dir, "Purchase Orders");
    if (!platform::fs::directory_exists(pdf_dir_)) {
        try {
            platform::fs::make_directory(pdf_dir_, platform::fs::OnFailure::Throw);
        } catch (const std::exception&) {
            pdf_dir_.clear(); // the PDF output then has no folder of its own
        }
    }

    shared::TmyIniFile desk(platform::fs::join(dirs_.program_dir, "storedesk.INI"));
    client_ = platform::trim(desk.ReadString("CLIENT", "NAME", ""));
    const std::string upper = platform::upper_cp1252(client_);
    brantel_ = upper == "BRANTEL";
    casavel_ = upper == "CASAVEL";

    title_ = WorkbenchTitle(product_title);

    if (const auto stored = numbers_.Read()) start_number_ = stored->number;
}

std::vector<std::string> OrderWorkbench::OrderListColumns() const {
    std::vector<std::string> columns = {"PONUM", "VENDOR", "DATE", "STATUS"};
    if (dirs_.head_office) {
        columns.push_back("STORE_");
        columns.push_back("TYPE");
    } else {
        columns.push_back("SOURCE");
    }
    return columns;
}

bool OrderWorkbench::StoreLastPoNumber(const std::string& shown, const std::string& entered) {
    if (platform::trim(entered) == platform::trim(shown)) return true;
    if (!PoNumericSuffix(entered)) return false;
    if (numbers_.InUse()) numbers_.WriteAfter(entered);
    return true;
}

CloseOutcome OrderWorkbench::Close() {
    switch (page_) {
    case WorkbenchPage::Viewing:
        page_ = WorkbenchPage::Opening;
        return CloseOutcome::ToOpening;
    case WorkbenchPage::AutoGenerate:
        page_ = WorkbenchPage::Opening;
        return CloseOutcome::ToList;
    case WorkbenchPage::Opening:
        break;
    }
    return CloseOutcome::End;
}

} // namespace orderdesk
