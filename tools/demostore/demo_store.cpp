// The demo store builder (see demo_store.h).
#include "demo_store.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/language_block.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "shared/layouts/layout_file.h"
#include "shared/layouts/tablesmith.h"
#include "shared/security/password_check.h"
#include "shared/settings/appltag.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"

namespace demostore {
namespace {

namespace fs = std::filesystem;

// The longest store folder whose paths fit the records: the store record's terminal
// directories hold 50 characters ("<DIR>/term1"), the system record's directories 70.
constexpr std::size_t kMaxStoreFolderChars = 50 - std::char_traits<char>::length("/term1");

struct DemoDepartment {
    int code;
    const char* name;
    const char* tax_code;
    bool scale;
};

const DemoDepartment kDepartments[] = {
    {1, "GROCERY", "3", false},   {2, "PRODUCE", "3", true},    {3, "DAIRY", "3", false},
    {4, "BEVERAGES", "1", false}, {5, "HOUSEHOLD", "1", false},
};

struct DemoItem {
    const char* code;
    const char* alternate; // second code the item rings by ("" for none)
    const char* description;
    int department;
    double price;
    const char* tax_code; // "1" both taxes, "3" untaxed
    double deposit;       // bottle deposit per unit
    int kit;              // kit kind (0: not a kit)
};

const DemoItem kItems[] = {
    {"1001", "", "WHITE BREAD", 1, 2.49, "3", 0.0, 0},
    {"1002", "", "RICE 2KG", 1, 5.99, "3", 0.0, 0},
    {"1003", "", "CHOCOLATE BAR", 1, 1.25, "1", 0.0, 0},
    {"1004", "", "COFFEE 300G", 1, 8.49, "3", 0.0, 0},
    {"1005", "", "PASTA 900G", 1, 2.19, "3", 0.0, 0},
    {"2001", "", "BANANAS /KG", 2, 1.52, "3", 0.0, 0},
    {"2002", "", "APPLES /KG", 2, 3.29, "3", 0.0, 0},
    {"2003", "", "CARROTS 2LB", 2, 1.99, "3", 0.0, 0},
    {"3001", "", "MILK 2L", 3, 4.79, "3", 0.0, 0},
    {"3002", "", "BUTTER 454G", 3, 5.49, "3", 0.0, 0},
    {"3003", "", "YOGURT 650G", 3, 3.99, "3", 0.0, 0},
    {"4001", "712345678904", "COLA 355ML", 4, 1.00, "1", 0.10, 0},
    {"4002", "", "WATER 500ML", 4, 0.89, "1", 0.10, 0},
    {"4003", "", "ORANGE JUICE 1L", 4, 3.49, "3", 0.0, 0},
    {"5001", "", "PAPER TOWELS", 5, 4.99, "1", 0.0, 0},
    {"5002", "", "DISH SOAP", 5, 2.99, "1", 0.0, 0},
    {"5003", "", "BATTERIES AA 4", 5, 6.49, "1", 0.0, 0},
    {"5900", "", "PICNIC KIT", 5, 9.99, "1", 0.0, 1},
};

struct DemoKitLine {
    const char* kit;
    const char* component;
    double quantity;
};

const DemoKitLine kKitLines[] = {
    {"5900", "4001", 2.0},
    {"5900", "1003", 1.0},
};

// The two taxes and their rates per tax code (code 1: both taxes, code 2: the first only,
// code 3: neither).
struct DemoTax {
    const char* name;
    double rates[3];
};

const DemoTax kTaxes[] = {
    {"GST", {5.0, 5.0, 0.0}},
    {"PST", {7.0, 0.0, 0.0}},
};

std::string join(const std::string& directory, const char* name) {
    return directory + "/" + name;
}

// The xBase column name of element `element` of layout field `field`.
std::string column(const shared::Layout& layout, std::string_view field, int element = 0) {
    const int index = layout.find_field(field);
    if (index < 0) throw platform::Error("the layout " + layout.path + " has no field " + std::string(field));
    const shared::LayoutField& f = layout.fields[static_cast<std::size_t>(index)];
    return layout.table_fields[static_cast<std::size_t>(f.first_table_field + element)].name;
}

// A table of the data directory, with its layout for column names.
class DemoTable {
public:
    DemoTable(const std::string& directory, const char* name, platform::Clock* clock) : table_(clock) {
        shared::LayoutResult parsed = shared::read_layout(directory + "/" + name + ".DEF");
        if (!parsed) throw platform::Error(parsed.error().message());
        layout_ = parsed.layout();
        table_.SetDatabaseName(directory);
        table_.SetTableName(std::string(name) + ".DBF");
        table_.Open();
    }
    ~DemoTable() { table_.Close(); }
    void append() { table_.Append(); }
    void post() { table_.Post(); }
    platform::data::Field& field(std::string_view name, int element = 0) {
        return table_.FieldByName(column(layout_, name, element));
    }

private:
    platform::data::Table table_;
    shared::Layout layout_;
};

void write_system_record(const std::string& term, const std::string& data, const std::string& programs) {
    shared::TSysTag sys(term, "systag.dat");
    sys.writecompany_name("DEMO STORE");
    sys.writeaddress1("1 MAIN STREET");
    sys.writeaddress2("SPRINGFIELD");
    sys.writeprogram_directory(programs);
    sys.writestandard_program_directory(programs);
    sys.writealternate_program_directory(programs);
    sys.writedata_directory(data);
    sys.writestandard_data_directory(data);
    sys.writealternate_data_directory(data);
    // Both terminals open the store's tables: they are shared.
    sys.writemulti_user("Y");
    sys.writeDBF_TYPE("DB");
    if (!sys.Post()) throw platform::Error("cannot write " + term + "/systag.dat");
}

void write_terminal_record(const std::string& term, int number) {
    shared::TTermTag tag(term, "termtag.dat");
    tag.writeterminal_num(static_cast<std::int16_t>(number));
    tag.writedflt_dept(1);
    tag.writelanguage_descriptor("ENG");
    tag.writeelectronic_journal(true);
    // The open-sale mirror CURRENT.DAT in the working directory: the field holds 40
    // characters, too few for most absolute paths, and the register runs in that directory.
    tag.writecurrent_sale_directory(".");
    tag.writeselect_sale(true);
    tag.writeselect_sale_name("SALE");
    tag.writeselect_no_sale(true);
    tag.writeselect_no_sale_name("NO SALE");
    if (!tag.Post()) throw platform::Error("cannot write " + term + "/termtag.dat");
}

void write_store_record(const std::string& data, const std::vector<std::string>& terminals) {
    shared::TStoreTag store(data, "storetag.dat");
    store.writestore_num(1);
    for (std::size_t n = 0; n < std::size(kTaxes); ++n) {
        store.writetax_name(static_cast<int>(n), kTaxes[n].name);
        for (int code = 1; code <= 3; ++code)
            store.writetax_rate(static_cast<int>(n), code - 1, static_cast<float>(kTaxes[n].rates[code - 1]));
    }
    for (std::size_t n = 0; n < terminals.size(); ++n)
        store.writeTerminalDirs(static_cast<int>(n), terminals[n]);
    if (!store.Post()) throw platform::Error("cannot write " + data + "/storetag.dat");
}

void write_application_record(const std::string& data) {
    shared::TInventTag appl(data, "appltag.dat");
    shared::write_store_save_defaults(appl, "", false);
    if (!appl.Post()) throw platform::Error("cannot write " + data + "/appltag.dat");
}

// The receipt printer's control sequences, numbered as the register sends them, in the
// common receipt-printer command set (each stored as its length and its bytes).
void write_receipt_sequences(std::span<std::uint8_t> record) {
    using namespace std::string_view_literals;
    const std::pair<int, std::string_view> sequences[] = {
        {1, "\x1b@"sv},              // initialise
        {2, "\x1bM\x00"sv},          // 10 pitch (font A)
        {3, "\x1bM\x01"sv},          // 12 pitch (font B)
        {4, "\x1bM\x01"sv},          // 17 pitch (font B)
        {5, "\x1b!\x20"sv},          // double width on
        {6, "\x1b!\x00"sv},          // double width off
        {7, "\x0c"sv},               // form feed
        {9, "\x1b\x45\x01"sv},       // bold on
        {10, "\x1b\x45\x00"sv},      // bold off
        {11, "\x1bp\x00\x19\xfa"sv}, // open drawer 1
        {12, "\x1bp\x01\x19\xfa"sv}, // open drawer 2
        {13, "\x1b\x32"sv},          // 6 lines per inch
        {14, "\x1b\x30"sv},          // 8 lines per inch
        {15, "\x1dV\x01"sv},         // cutter (partial cut)
    };
    for (const auto& [code, bytes] : sequences) {
        std::string stored(1, static_cast<char>(bytes.size()));
        stored += bytes;
        platform::write_bytes(record, reg::printer_field("control_sequences"), stored,
                              static_cast<std::size_t>(code));
    }
}

// printers.dat: the receipt printer (slot 2), the slip printer (slot 1), the remote printer
// (slot 3) and the extended printer (slot 4), each a file in the terminal's directory.
void write_printers(const std::string& term) {
    std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
    const char* devices[4] = {"SLIP.PRN", "RECEIPT.PRN", "REMOTE.PRN", "EXTENDED.PRN"};
    for (int slot = 0; slot < 4; ++slot) {
        std::span<std::uint8_t> record(bytes.data() + slot * reg::kPrinterRecordBytes,
                                       reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), devices[slot]);
        platform::write_int(record, reg::printer_field("lines_per_page"), 66);
        platform::write_int(record, reg::printer_field("chars_per_line"), 40);
        platform::write_int(record, reg::printer_field("text_lines_per_page"), 60);
        platform::write_text(record, reg::printer_field("model_name"), "TEXT FILE");
        platform::write_text(record, reg::printer_field("ibm_flag"), "Y");
        // Sequence 8: the line end.
        platform::write_bytes(record, reg::printer_field("control_sequences"), std::string("\x02\r\n", 3),
                              reg::kSequenceCrLf);
        if (slot == 1) write_receipt_sequences(record);
    }
    platform::fs::write_file(join(term, reg::kPrintersFileName),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void write_ini(const std::string& term) {
    platform::IniFile ini(join(term, "tillpoint.INI"));
    ini.WriteString("receipt_printer", "casual_init", "no");
    ini.WriteString("pinpad", "AllowPinpadAbort", "yes");
    ini.WriteString("CUSTOMER_SEARCH", "auto", "PREVIOUS");
}

// Terminal.xml: the terminal's UnifiedPOS devices; the demo terminals have none enabled.
void write_device_settings(const std::string& term) {
    platform::fs::write_file(join(term, "Terminal.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                         "<terminal>\r\n"
                                                         "  <unifiedpos>\r\n"
                                                         "    <msr><devices/></msr>\r\n"
                                                         "    <line_display><devices/></line_display>\r\n"
                                                         "  </unifiedpos>\r\n"
                                                         "</terminal>\r\n");
}

// The register's language blocks of the data directory, at their record sizes. Their texts
// are empty for now: the register shows its built-in captions where a text is empty.
void write_language_blocks(const std::string& data) {
    platform::fs::write_file(join(data, reg::language_file_name("ENG").c_str()),
                             std::string(reg::kLanguageBlockBytes, '\0'));
    platform::fs::write_file(join(data, reg::kCusmanFileName), std::string(reg::kCusmanTextBytes, '\0'));
}

void fill_tables(const std::string& data, platform::Clock& clock, const BuildOptions& options) {
    {
        DemoTable dept(data, "DEPT", &clock);
        for (const DemoDepartment& d : kDepartments) {
            dept.append();
            dept.field("CODE").SetAsInteger(d.code);
            dept.field("NAME").SetAsString(d.name);
            dept.field("TAXCODE").SetAsString(d.tax_code);
            dept.field("SCALE").SetAsInteger(d.scale ? 1 : 0);
            dept.post();
        }
    }
    {
        DemoTable plu(data, "PLU", &clock);
        for (const DemoItem& i : kItems) {
            plu.append();
            plu.field("CODE").SetAsString(i.code);
            plu.field("PLU_NUM").SetAsString(i.alternate);
            plu.field("DESC").SetAsString(i.description);
            plu.field("DEPT").SetAsInteger(i.department);
            plu.field("PRICE").SetAsFloat(i.price);
            plu.field("TAX_CODE").SetAsString(i.tax_code);
            plu.field("BOTTLE_DEP").SetAsFloat(i.deposit);
            plu.field("KIT?").SetAsInteger(i.kit);
            plu.post();
        }
    }
    {
        DemoTable kits(data, "KITDETS", &clock);
        for (const DemoKitLine& k : kKitLines) {
            kits.append();
            kits.field("KITCODE").SetAsString(k.kit);
            kits.field("CODE").SetAsString(k.component);
            kits.field("QTY").SetAsFloat(k.quantity);
            kits.post();
        }
    }
    {
        const shared::PasswordHashLimits limits = options.minimum_hash_limits
                                                      ? shared::PasswordHashLimits::minimum()
                                                      : shared::PasswordHashLimits::interactive();
        const platform::TDateTime now = clock.now();
        DemoTable users(data, "USER", &clock);
        for (const DemoUser& u : demo_users()) {
            users.append();
            users.field("USER").SetAsInteger(u.number);
            users.field("NAME").SetAsString(u.name);
            users.field("PASSWORD").SetAsString(shared::make_modern_password(u.password, limits));
            users.field("SECURITY", 0).SetAsInteger(u.clerk);
            users.field("SECURITY", 1).SetAsInteger(u.cashier);
            users.field("SECURITY", 2).SetAsInteger(u.manager);
            users.field("SECURITY", 4).SetAsInteger(u.level);
            users.field("DRAWER").SetAsInteger(u.cashier_flag ? 1 : 0);
            users.field("CASHIER").SetAsInteger(u.cashier_flag ? 1 : 0);
            users.field("ENABLED").SetAsBoolean(true);
            users.field("DT_CREATE").SetAsDate(now);
            users.field("TM_CREATE").SetAsString(platform::format_date_time("hhnnss", now));
            users.field("ID_NAME").SetAsString(u.name);
            users.post();
        }
    }
}

// Whether a folder can be written: a probe file made and removed.
bool writable(const std::string& directory) {
    const std::string probe = join(directory, ".demostore-probe");
    try {
        platform::fs::write_file(probe, "");
    } catch (const std::exception&) {
        return false;
    }
    platform::fs::remove_file(probe);
    return true;
}

BuildResult refuse(std::string message) {
    return BuildResult{false, std::move(message)};
}

} // namespace

const std::vector<DemoUser>& demo_users() {
    static const std::vector<DemoUser> users = {
        {1, "MANAGER", "manager1", 9, 9, 9, 9, true},
        {2, "CASHIER", "cashier2", 1, 1, 0, 5, true},
        {3, "CLERK", "clerk3", 1, 0, 0, 1, false},
    };
    return users;
}

BuildResult build_demo_store(const std::string& directory_in, const BuildOptions& options) {
    std::error_code ec;
    const std::string directory = fs::absolute(directory_in, ec).lexically_normal().string();
    if (ec) return refuse("cannot use the folder " + directory_in + ": " + ec.message());
    if (directory.size() > kMaxStoreFolderChars)
        return refuse("the folder " + directory + " has too long a path for the settings records (at most " +
                      std::to_string(kMaxStoreFolderChars) + " characters)");

    if (fs::exists(directory, ec)) {
        if (!fs::is_directory(directory, ec)) return refuse(directory + " exists and is not a folder");
        const bool ours = fs::exists(join(directory, kMarkerName), ec);
        const bool empty = fs::is_empty(directory, ec);
        if (ec) return refuse("cannot read the folder " + directory + ": " + ec.message());
        if (!empty && !ours)
            return refuse("the folder " + directory +
                          " is not empty and was not made by demostore; it is left untouched");
        if (ours && !options.force)
            return refuse("the folder " + directory +
                          " already holds a demo store; use --force to build it again");
        if (!writable(directory)) return refuse("cannot write to the folder " + directory);
        if (ours) {
            for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec))
                if (entry.path().filename() != kMarkerName) fs::remove_all(entry.path(), ec);
            if (ec) return refuse("cannot clear the folder " + directory + ": " + ec.message());
        }
    } else {
        fs::create_directories(directory, ec);
        if (ec) return refuse("cannot write to the folder " + directory + ": " + ec.message());
    }

    std::unique_ptr<platform::SystemClock> system_clock;
    platform::Clock* clock = options.clock;
    if (!clock) {
        system_clock = std::make_unique<platform::SystemClock>();
        clock = system_clock.get();
    }

    const std::string data = join(directory, "data");
    const std::string programs = join(directory, "programs");
    const std::vector<std::string> terminals = {join(directory, "term1"), join(directory, "term2")};
    try {
        platform::fs::write_file(join(directory, kMarkerName), "demo store\n");
        for (const std::string& d : {data, programs})
            platform::fs::make_directory(d, platform::fs::OnFailure::Throw);

        const std::string schema =
            options.schema_directory.empty() ? SUITE_SCHEMA_DIR : options.schema_directory;
        const shared::InstallReport installed = shared::install_layouts(schema, data);
        if (!installed.ok) return refuse(installed.message);
        shared::TablesmithOptions smith;
        smith.marker_directory = data;
        smith.clock = clock;
        for (const shared::BuildReport& report : shared::build_all(data, smith))
            if (report.status == shared::BuildStatus::Failed) return refuse(report.message);

        write_store_record(data, terminals);
        write_application_record(data);
        fill_tables(data, *clock, options);
        write_language_blocks(data);

        for (std::size_t n = 0; n < terminals.size(); ++n) {
            const std::string& term = terminals[n];
            platform::fs::make_directory(term, platform::fs::OnFailure::Throw);
            write_system_record(term, data, programs);
            write_terminal_record(term, static_cast<int>(n + 1));
            write_printers(term);
            write_ini(term);
            write_device_settings(term);
        }
    } catch (const std::exception& error) {
        return refuse("building the demo store in " + directory + " failed: " + error.what());
    }
    return BuildResult{true, "demo store built in " + directory};
}

int run_demostore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BuildOptions options;
    std::string directory;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            options.force = true;
        } else if (args[i] == "--schema" && i + 1 < args.size()) {
            options.schema_directory = args[++i];
        } else if (!args[i].empty() && args[i][0] != '-' && directory.empty()) {
            directory = args[i];
        } else {
            directory.clear();
            break;
        }
    }
    if (directory.empty()) {
        err << "usage: demostore [--force] [--schema <dir>] DIR\n";
        return 2;
    }
    const BuildResult result = build_demo_store(directory, options);
    (result.ok ? out : err) << result.message << "\n";
    return result.ok ? 0 : 1;
}

} // namespace demostore
