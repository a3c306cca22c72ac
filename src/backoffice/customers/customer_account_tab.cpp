// The customer form's A/R tab: the statements the statement run saved for the customer, and
// the link to the charges matching program.
//
// The matching program (outside this suite) is told of the current customer through its INI
// file and two named messages. Where Windows would post to the window whose handle the
// program wrote under [General] AppHandle, the form posts through a PeerChannel
// (platform/native/peer_channel.h): the listener name is AppHandle's number written in
// decimal without leading zeros ("4711"), so the program picks any number it likes, writes it
// under AppHandle and listens under that name; it receives the message number of the name
// (platform/native/registered_messages.h) with both parameters 0. A name nobody listens on
// takes the post without effect, like a window that has gone.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "backoffice/customers/customer_form.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/desktop_open.h"
#include "platform/native/peer_channel.h"
#include "platform/native/process_launcher.h"
#include "platform/native/registered_messages.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

namespace {

constexpr const char* kPairdeskProgram = "pairdesk.exe";
constexpr const char* kPairdeskArgument = "custmaint";

// StrToIntDef(text, 0): an optional sign and digits, nothing else.
int number_or_zero(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

std::int64_t int64_or_zero(std::string_view text) {
    text = platform::trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

} // namespace

void TFrmCustman::build_ar_statements(QGridLayout& grid, int row) {
    gbxStatements = new QGroupBox("Statements", tsAR);
    gbxStatements->setObjectName("gbxStatements");
    auto* column = new QVBoxLayout(gbxStatements);
    lbxStatements = new QListWidget(gbxStatements);
    lbxStatements->setObjectName("lbxStatements");
    lbxStatements->setMinimumHeight(80);
    column->addWidget(lbxStatements, 1);
    bbtnViewStatement = new platform::ui::Button(gbxStatements, "bbtnViewStatement", "View");
    column->addWidget(bbtnViewStatement, 0, Qt::AlignLeft);
    connect(bbtnViewStatement, &QPushButton::clicked, this, [this] { bbtnViewStatementClick(); });
    connect(lbxStatements, &QListWidget::itemDoubleClicked, this, [this] { lbxStatementsDblClick(); });
    grid.addWidget(gbxStatements, row, 2, 2, 2);
    HideStatementList();
    gbxStatements->setVisible(false); // shown by the first "A/R Statement"

    gbxArDunmere = new QGroupBox(tsAR);
    gbxArDunmere->setObjectName("gbxArDunmere");
    auto* line = new QHBoxLayout(gbxArDunmere);
    bbtnPairdesk = new platform::ui::Button(gbxArDunmere, "bbtnPairdesk", "Charges Matching");
    line->addWidget(bbtnPairdesk);
    line->addStretch(1);
    connect(bbtnPairdesk, &QPushButton::clicked, this, [this] { bbtnPairdeskClick(); });
    grid.addWidget(gbxArDunmere, row + 1, 0, 1, 2, Qt::AlignTop);
    gbxArDunmere->setVisible(false);
}

void TFrmCustman::SetupAccountTab() {
    const bool dunmere = env_.services && env_.services->isClientDunmere();
    gbxArDunmere->setVisible(dunmere);
    if (env_.services) StatementPdfDir = env_.services->Options().StatementPdfDir;
}

void TFrmCustman::HideStatementList() {
    if (!lbxStatements) return;
    lbxStatements->clear();
    StatementPaths.clear();
    lbxStatements->setVisible(false);
    bbtnViewStatement->setVisible(false);
}

bool TFrmCustman::IsStatementOf(std::string_view file_name, std::string_view code) {
    if (code.empty() || file_name.size() <= code.size()) return false;
    return platform::same_text(file_name.substr(0, code.size()), code) && file_name[code.size()] == '~';
}

std::string TFrmCustman::StatementDateText(std::string_view file_name) {
    std::vector<std::string> segments(1);
    for (char c : file_name) {
        if (c == '.' || c == '~') {
            if (segments.size() == 5) break;
            segments.emplace_back();
        } else {
            segments.back() += c;
        }
    }
    if (segments.size() < 2 || segments[1].size() < 8) return {};
    const std::string& stamp = segments[1];
    const int year = number_or_zero(std::string_view(stamp).substr(0, 4));
    const int month = number_or_zero(std::string_view(stamp).substr(4, 2));
    const int day = number_or_zero(std::string_view(stamp).substr(6));
    platform::TDateTime date = 0;
    if (!platform::try_encode_date(year, month, day, date)) return {};
    return platform::format_date_time("mmm dd/yyyy", date);
}

void TFrmCustman::btnArStatementClick() {
    gbxStatements->setVisible(true);
    lbxStatements->setVisible(true);
    bbtnViewStatement->setVisible(true);
    lbxStatements->clear();
    StatementPaths.clear();
    std::string code;
    if (Table1 && Table1->Active() && !Table1->IsEmpty()) code = Table1->FieldByName("CODE").AsString();
    // With no statement folder the statement run writes nothing: nothing to list.
    if (code.empty() || StatementPdfDir.empty()) return;
    std::vector<std::string> names;
    try {
        const std::filesystem::path folder(platform::fs::resolve(StatementPdfDir));
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code kind;
            if (!it->is_regular_file(kind)) continue;
            const std::string name = it->path().filename().string();
            if (IsStatementOf(name, code)) names.push_back(name);
        }
    } catch (const std::exception&) {
        return; // a folder that cannot be reached lists nothing
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        lbxStatements->addItem(QString::fromStdString(StatementDateText(name)));
        StatementPaths.push_back(platform::fs::join(StatementPdfDir, name));
    }
}

void TFrmCustman::bbtnViewStatementClick() {
    const int row = lbxStatements->currentRow();
    if (row < 0 || row >= static_cast<int>(StatementPaths.size())) return;
    try {
        platform::native::open_document(platform::fs::resolve(StatementPaths[row]));
    } catch (const std::exception&) {
        // The desktop cannot open it: nothing is reported.
    }
}

void TFrmCustman::lbxStatementsDblClick() {
    bbtnViewStatementClick();
}

void TFrmCustman::bbtnPairdeskClick() {
    StartPairdesk();
}

std::string TFrmCustman::MatchIniName() const {
    return env_.services && env_.services->isClientDunmere() ? "pairdesk.ini" : "matchdesk.ini";
}

std::string TFrmCustman::MatchIniPath() const {
    return platform::fs::join(MatchIniFolder.empty() ? std::string(".") : MatchIniFolder, MatchIniName());
}

void TFrmCustman::WriteMatchCustomer() {
    std::string code;
    if (Table1 && Table1->Active() && !Table1->IsEmpty()) code = Table1->FieldByName("CODE").AsString();
    platform::IniFile(MatchIniPath()).WriteString("RemoteCaller", "CustCode", code);
}

std::int64_t TFrmCustman::ReadMatchAppHandle() const {
    try {
        const std::string path = MatchIniPath();
        return int64_or_zero(platform::IniFile(path).ReadString("General", "AppHandle", "0"));
    } catch (const std::exception&) {
        return 0;
    }
}

void TFrmCustman::StartPairdesk() {
    try {
        WriteMatchCustomer();
    } catch (const std::exception& e) {
        ui().error("Error", e.what());
    }
    if (!Launcher) return;
    try {
        Launcher->start_detached(kPairdeskProgram, {kPairdeskArgument});
    } catch (const std::exception&) {
        // A missing or failing program is not reported; the INI is written all the same.
    }
}

void TFrmCustman::NotifyMatchProgram(const char* message_name) {
    const std::int64_t handle = ReadMatchAppHandle();
    if (handle == 0) return;
    try {
        WriteMatchCustomer();
    } catch (const std::exception&) {
        return; // the program would read a stale code: no message without the code
    }
    platform::native::PeerChannel::post(std::to_string(handle), platform::native::registered_message(message_name),
                                        0, 0);
}

} // namespace bo
