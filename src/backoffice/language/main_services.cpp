// The main window's services to the other back-office windows (see main_services.h).
#include "backoffice/language/main_services.h"

#include "backoffice/language/tidemoor.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSysInfo>

#include <algorithm>
#include <exception>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/log_file.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/systag.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/rounding.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/user_table.h"

namespace bo {

namespace {

// The whole value has to match, so "YES" is true while "y", "1" and "true" are false.
bool is_yes(std::string_view value) {
    return platform::lower_text(value) == "yes";
}

std::string in_directory(std::string_view directory, std::string_view name) {
    return shared::SysAddBackSlash(directory) + std::string(name);
}

} // namespace

// The list keeps bare pointers, so a window has to be taken out before it is destroyed; otherwise
// Items would hand out a dangling pointer.
void TListForms::AddForm(QWidget* form) {
    if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

void TListForms::RemoveForm(QWidget* form) {
    auto it = std::find(forms_.begin(), forms_.end(), form);
    if (it != forms_.end()) forms_.erase(it);
}

MainServices::MainServices(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui)
    : setup_(setup), clock_(clock), ui_(ui) {}

// Defaulted here and not in the header, because the header only forward-declares TTidemoor and
// TOrvantaLogFile, and unique_ptr needs the complete types to delete them.
MainServices::~MainServices() = default;

// The new object is loaded before it replaces the old one, so an exception while loading leaves
// the previous categories in place. After a successful call, references and pointers to the
// previous object are dangling.
TTidemoor& MainServices::CreateTidemoor() {
    auto created = std::make_unique<TTidemoor>();
    created->LoadCategories(MainIniPath());
    tidemoor_ = std::move(created);
    return *tidemoor_;
}

void MainServices::FreeTidemoor() {
    tidemoor_.reset();
}

std::string MainServices::MainIniPath() const {
    return in_directory(setup_.winprog, shared::BackOfficeIniName);
}

void MainServices::ReadMainIniOptions() {
    // Starting from the defaults keeps values of an earlier read from surviving when the file has
    // since gone.
    options_ = MainIniOptions{};
    const std::string path = MainIniPath();
    if (platform::fs::file_exists(path)) {
        const platform::IniFile ini(path);
        options_.ClientName = ini.ReadString("CLIENT", "NAME", "");
        options_.SummaryPage = ini.SectionExists("SUMMARY_PAGE");
        options_.SummaryPageCaption = ini.ReadString("SUMMARY_PAGE", "CAPTION", "");
        // The section test is needed because the key defaults to "yes", which would switch sales
        // data on without a summary page. ShowGrid has no such test: with the file present but the
        // section absent, it is true.
        options_.SalesData =
            options_.SummaryPage && is_yes(ini.ReadString("SUMMARY_PAGE", "SALESDATA", "yes"));
        options_.ShowGrid = is_yes(ini.ReadString("SUMMARY_PAGE", "ShowGrid", "yes"));
        options_.ShowInventoryHistory =
            is_yes(ini.ReadString("PLU_MAINTENANCE", "ShowInventoryHistory", "yes"));
        options_.SupportIngredients = is_yes(ini.ReadString("PLU_MAINTENANCE", "SupportIngredients", "no"));
        options_.SupportNutrifacts = is_yes(ini.ReadString("PLU_MAINTENANCE", "SupportNutrifacts", "no"));
        options_.LogFile = is_yes(ini.ReadString("DIAGNOSTIC", "LOGFILE", ""));
        long seconds = 0;
        if (!shared::ini_text_to_integer(ini.ReadString("DIAGNOSTIC", "TimeoutSeconds", "0"), seconds))
            seconds = 0;
        // Negative values become 0 and the upper limit is one year, 31,536,000 seconds, which fits
        // an int.
        options_.TimeoutSeconds = static_cast<int>(std::clamp<long>(seconds, 0, 24L * 3600 * 365));
    }
    // These two stand outside the file test: the PDF folder comes from another INI, and the sort
    // name supplies its own "CODE" when storedesk.INI is missing.
    options_.StatementPdfDir = ReadStatementPdfDir();
    options_.CategorySortBy = ReadCategorySortBy();
}

// Only the client name is lower-cased, so `part` must be passed in lower case. The match may lie
// anywhere in the name: "Dunmere North" contains "dunmere".
bool MainServices::client_contains(std::string_view part) const {
    return platform::lower_text(options_.ClientName).find(part) != std::string::npos;
}

bool MainServices::isClientZididede() const {
    return client_contains("zididede regional");
}
bool MainServices::isClientTidemoor() const {
    return client_contains("tide moor") || client_contains("tidemoor") || client_contains("tide_moor");
}
bool MainServices::isClientDunmere() const {
    return client_contains("dunmere");
}
bool MainServices::isClientBrantel() const {
    return client_contains("brantel");
}
bool MainServices::isClientGreywoldParks() const {
    return client_contains("greywold parks");
}
bool MainServices::isClientCasavel() const {
    return client_contains("casavel");
}
// The entire name must match here, unlike in the other switches: "Quillan" passes, "Quillan East"
// does not.
bool MainServices::isClientQuillan() const {
    return platform::lower_text(options_.ClientName) == "quillan";
}

bool MainServices::IsSecureLogin() {
    try {
        TTableUser users(setup_, clock_);
        return users.HasEnabledField();
    } catch (const std::exception&) {
        return false; // no user table: the plain sign-in
    }
}

// The INI is opened anew at each call, so an edited sort key takes effect without
// ReadMainIniOptions being run again.
std::string MainServices::read_sort_key(std::string_view key) const {
    const std::string path = MainIniPath();
    if (!platform::fs::file_exists(path)) return "CODE";
    return platform::IniFile(path).ReadString("PLU_MAINTENANCE", key, "CODE");
}

std::string MainServices::ReadCategorySortBy() const {
    return platform::trim(read_sort_key("CategorySortBy"));
}

// Compares with the name held in the options, not with the file, so a changed CategorySortBy
// counts only after the next ReadMainIniOptions.
bool MainServices::IsCategorySortBy(std::string_view name) const {
    return platform::lower_text(platform::trim(name)) ==
           platform::lower_text(platform::trim(options_.CategorySortBy));
}

std::string MainServices::GetVendorSortBy() const {
    return read_sort_key("VendorSortBy");
}
std::string MainServices::GetDeptSortBy() const {
    return read_sort_key("DeptSortBy");
}
std::string MainServices::GetSubDeptSortBy() const {
    return read_sort_key("SubDeptSortBy");
}

std::string MainServices::ReadStatementPdfDir() const {
    std::string data;
    try {
        data = setup_.get_systag().readdata_directory();
    } catch (const std::exception&) {
        // Giving an empty folder instead of passing the error on lets ReadMainIniOptions go on to
        // the category sort name.
        return {};
    }
    const std::string path = in_directory(data, "ArStatement.ini");
    if (data.empty() || !platform::fs::file_exists(path)) return {};
    return platform::IniFile(path).ReadString("general", "PdfDir", "");
}

std::string MainServices::ReadProgName() const {
    const std::string path = in_directory(setup_.DataDir, setup_.CompFile);
    // Without a CompFile the path would name just the data directory, hence the test for an empty
    // name.
    if (setup_.CompFile.empty() || !platform::fs::file_exists(path)) return {};
    return platform::IniFile(path).ReadString("string", "progname", "");
}

// A trailing backslash is dropped first so that the result has a single separator whether or not
// DataDir ends in one.
std::string MainServices::GetNotesDirectory() const {
    return shared::SysRemoveBackSlash(setup_.DataDir) + "\\NOTES";
}

bool MainServices::TermHistExists() const {
    return platform::fs::file_exists(in_directory(setup_.DataDir, "termhist.dbf"));
}

std::string MainServices::ReadComputerName() {
    std::string name = platform::trim(QSysInfo::machineHostName().toStdString());
    if (name.size() > 256) name.resize(256);
    return name;
}

void MainServices::FillMembershipSiteItems(QComboBox& box) {
    // Clearing first lets the box be filled again without doubled entries.
    box.clear();
    box.addItems({"N/A", "ALL PARKS", "TVD", "FNWL"});
}

void MainServices::FillMembershipTypeItems(QComboBox& box) {
    box.clear();
    box.addItems({"N/A", "INDIVIDUAL", "FAMILY"});
}

void MainServices::SetNavigatorCaptions(platform::ui::DBNavigator& navigator) {
    using platform::ui::NavigateButton;
    const std::pair<NavigateButton, const char*> captions[] = {{NavigateButton::Insert, "Add"},
                                                               {NavigateButton::Delete, "Del"},
                                                               {NavigateButton::Edit, "Edit"},
                                                               {NavigateButton::Post, "Sav"}};
    for (const auto& [button, caption] : captions) {
        // The navigator may have no such button, so the pointer is tested before its icon is
        // removed.
        if (QPushButton* b = navigator.Button(button)) b->setIcon(QIcon());
        navigator.SetCaption(button, caption);
    }
}

void MainServices::WriteDiagnosticLog(std::string_view text) {
    if (!options_.LogFile) return;
    // The log's directory is settled by the first line written; a later change of the current
    // directory does not move an open log.
    if (!diagnostic_log_)
        diagnostic_log_ = std::make_unique<shared::TOrvantaLogFile>(
            in_directory(setup_.current_dir(), "storedesk.txt"), clock_);
    diagnostic_log_->WriteLine(text);
}

void MainServices::ProbePluFields() {
    plu_fields_.fill(false);
    try {
        TTablePlu plu(setup_, clock_);
        plu.SetReadOnly(true);
        plu.Open();
        // Flag i belongs to name i of kPluOptionalFields; HasPluField relies on the same order.
        for (std::size_t i = 0; i < kPluOptionalFields.size(); ++i)
            plu_fields_[i] = plu.FindField(kPluOptionalFields[i]) != nullptr;
        plu.Close();
    } catch (const std::exception&) {
        // The error may come after some flags were set, so they are all cleared again.
        plu_fields_.fill(false); // no item table: none of its optional fields
    }
}

// Unknown names give false, and so does every name until ProbePluFields has run.
bool MainServices::HasPluField(std::string_view name) const {
    for (std::size_t i = 0; i < kPluOptionalFields.size(); ++i)
        if (platform::same_text(kPluOptionalFields[i], name)) return plu_fields_[i];
    return false;
}

RecalcOutcome MainServices::RecalcActualCosts(RecalcMode mode, QProgressBar* progress, double percent) {
    RecalcOutcome outcome;
    try {
        // The accessor finds each item's code in its own table, whose record then gives the
        // tax code and department of the tax look-up.
        TTablePlu items(setup_, clock_);
        TTableDept dept(setup_, clock_);
        items.SetIndexName("CODE");
        items.Open();
        dept.SetIndexName("CODE");
        dept.Open();
        TPLU_Tablefields fields(&items, &items);
        fields.LoadTaxInfo(store_);

        // The walk has its own table object, apart from `items`, so that looking up a code there
        // does not move the record being rewritten.
        TTablePlu walk(setup_, clock_);
        walk.Open();
        outcome.total = walk.RecordCount();
        if (progress) {
            // The progress bar takes an int, so a larger 64-bit count is capped, here and at each
            // step.
            progress->setRange(0, static_cast<int>(std::min<std::int64_t>(outcome.total, 0x7FFFFFFF)));
            progress->setValue(0);
        }
        std::int64_t visited = 0;
        const auto one_item = [&](void*, platform::data::DataSet&, bool&) {
            const double cost = walk.FieldByName("COST").AsFloat();
            walk.Edit();
            double actual = 0;
            double disc = 0;
            if (mode == RecalcMode::FromPercent) {
                disc = percent;
                // For example, COST 10.00 less 15 percent gives 8.50. Percent 0 copies COST
                // without rounding, so fractions of a cent are kept.
                actual = percent == 0 ? cost : RoundToCents(cost - cost * percent / 100.0);
            } else {
                // The look-up places `items` on the same code, and the tax rates are then taken
                // from that record. When the code is not found, `actual` stays 0 and so the
                // percentage below is 0 as well.
                if (fields.CODE_Exists(walk.FieldByName("CODE").AsString())) {
                    const double rate1 = fields.GetItemTaxRate(&dept, 1);
                    const double rate2 = fields.GetItemTaxRate(&dept, 2);
                    const double deposit = walk.FieldByName("BOTTLE_DEP").AsFloat();
                    // The deposit comes off before the taxes are divided out, and both rates are
                    // added together: COST 11.50, deposit 0.50 and two rates of 5 give 11.00 /
                    // 1.10 = 10.00.
                    actual = RoundToCents((cost - deposit) / (1.0 + rate1 / 100.0 + rate2 / 100.0));
                }
                // The deposit counts as part of the difference: 11.50 against 10.00 gives about
                // 13.04. A zero COST would divide by zero, and a zero actual cost would show as
                // 100 percent.
                disc = actual != 0 && cost != 0 ? (cost - actual) / cost * 100.0 : 0.0;
            }
            walk.FieldByName("ACTUALCOST").SetAsFloat(actual);
            walk.FieldByName("DISC_PERC").SetAsFloat(disc);
            walk.Post();
            // Counted after Post, so a record whose posting throws is not reported as changed.
            ++outcome.changed;
            ++visited;
            if (progress) progress->setValue(static_cast<int>(std::min<std::int64_t>(visited, 0x7FFFFFFF)));
            // Window events are handled here in the middle of the walk, between two records, so
            // handlers can run while the tables are still open.
            if (visited % 100 == 0) ui_.pump_events(0);
        };
        fields.do_Loop_Records(&walk, one_item, nullptr);
        // Reached only when the loop ends without an exception. After an error the flag stays
        // false, `changed` tells how many records were posted, and nothing here undoes them.
        outcome.completed = true;
        walk.Close();
    } catch (const std::exception& error) {
        ui_.show_message(error.what());
    }
    return outcome;
}

} // namespace bo
