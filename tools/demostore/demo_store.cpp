// The demo store builder (see demo_store.h).
#include "demo_store.h"

#include "demo_scheduler.h"

#include "demo_labels.h"
#include "demo_layouts.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/key_data.h"
#include "register/core/language_block.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/signin/secure_captions.h"
#include "shared/feed/feed_files.h"
#include "shared/layouts/layout_file.h"
#include "shared/layouts/tablesmith.h"
#include "shared/security/password_check.h"
#include "shared/settings/acctag.h"
#include "shared/settings/appltag.h"
#include "shared/settings/storetag.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "shared/settings/termtag_layout.h"

namespace demostore {
namespace {

namespace fs = std::filesystem;

// The longest store folder whose paths fit the records: the store record's terminal
// directories hold 50 characters ("<DIR>/term1"), the system record's directories 70.
// Files of a terminal's directory and of the data directory that no register header names.
constexpr const char* kHeldSalesFileName = "ONHOLD.DAT";
constexpr const char* kJournalFileName = "JOURNAL.DAT";
constexpr const char* kRegisterNumberFileName = "POSNUM.DAT";

constexpr std::size_t kMaxStoreFolderChars = 50 - std::char_traits<char>::length("/term1");

struct DemoDepartment {
    int code;
    const char* name;
    const char* tax_code;
    bool scale;
};

const DemoDepartment kDepartments[] = {
    {1, "GROCERY", "3", false},   {2, "PRODUCE", "3", true},    {3, "DAIRY", "3", false},
    {4, "BEVERAGES", "1", false}, {5, "HOUSEHOLD", "1", false}, {kDepositDepartment, "DEPOSITS", "3", false},
};

// The target gross margin of each demo department (DEPT.DBF TARGETGM): a new item's Summary
// page prices it from its cost, PRODUCE at 40 % (a cost of 6.00 gives 10.00).
double demo_target_margin(int department) {
    switch (department) {
    case 1: return 30;
    case 2: return 40;
    case 3: return 25;
    case 4: return 35;
    case 5: return 45;
    default: return 0;
    }
}

// Item kinds of the TYPE field that the demo uses.
constexpr int kPlainItem = 0;
constexpr int kWeighedItem = 6; // priced per unit of weight; the weight is keyed or read

struct DemoItem {
    const char* code;
    const char* alternate; // second code the item rings by ("" for none)
    const char* description;
    int department;
    double price;
    const char* tax_code; // "1" both taxes, "3" untaxed
    double deposit;       // bottle deposit per unit, charged with the item
    int kind;             // kPlainItem or kWeighedItem
    int kit;              // kit kind (0: not a kit)
};

const DemoItem kItems[] = {
    {"1001", "", "WHITE BREAD", 1, 2.49, "3", 0.0, kPlainItem, 0},
    {"1002", "", "RICE 2KG", 1, 5.99, "3", 0.0, kPlainItem, 0},
    {"1003", "", "CHOCOLATE BAR", 1, 1.25, "1", 0.0, kPlainItem, 0},
    {"1004", "", "COFFEE 300G", 1, 8.49, "3", 0.0, kPlainItem, 0},
    {"1005", "", "PASTA 900G", 1, 2.19, "3", 0.0, kPlainItem, 0},
    {"1006", "", "CEREAL 500G", 1, 4.29, "3", 0.0, kPlainItem, 0},
    {"1007", "", "POTATO CHIPS", 1, 3.49, "1", 0.0, kPlainItem, 0},
    {"1008", "", "CANNED SOUP", 1, 1.79, "3", 0.0, kPlainItem, 0},
    {"1009", "", "PEANUT BUTTER", 1, 4.59, "3", 0.0, kPlainItem, 0},
    {"2001", "", "BANANAS /KG", 2, 1.52, "3", 0.0, kWeighedItem, 0},
    {"2002", "", "APPLES /KG", 2, 3.29, "3", 0.0, kWeighedItem, 0},
    {"2003", "", "CARROTS 2LB", 2, 1.99, "3", 0.0, kPlainItem, 0},
    {"2004", "", "LETTUCE", 2, 1.89, "3", 0.0, kPlainItem, 0},
    {"2005", "", "TOMATOES /KG", 2, 4.39, "3", 0.0, kWeighedItem, 0},
    {"3001", "", "MILK 2L", 3, 4.79, "3", 0.0, kPlainItem, 0},
    {"3002", "", "BUTTER 454G", 3, 5.49, "3", 0.0, kPlainItem, 0},
    {"3003", "", "YOGURT 650G", 3, 3.99, "3", 0.0, kPlainItem, 0},
    {"3004", "", "CHEDDAR 400G", 3, 6.99, "3", 0.0, kPlainItem, 0},
    {"3005", "", "EGGS 12", 3, 3.89, "3", 0.0, kPlainItem, 0},
    {"4001", "712345678904", "COLA 355ML", 4, 1.00, "1", 0.10, kPlainItem, 0},
    {"4002", "", "WATER 500ML", 4, 0.89, "1", 0.10, kPlainItem, 0},
    {"4003", "", "ORANGE JUICE 1L", 4, 3.49, "3", 0.0, kPlainItem, 0},
    {"4004", "", "GINGER ALE 2L", 4, 2.29, "1", 0.10, kPlainItem, 0},
    {"4005", "", "ICED TEA 1L", 4, 2.49, "1", 0.0, kPlainItem, 0},
    {"5001", "", "PAPER TOWELS", 5, 4.99, "1", 0.0, kPlainItem, 0},
    {"5002", "", "DISH SOAP", 5, 2.99, "1", 0.0, kPlainItem, 0},
    {"5003", "", "BATTERIES AA 4", 5, 6.49, "1", 0.0, kPlainItem, 0},
    {"5004", "", "LIGHT BULB", 5, 3.99, "1", 0.0, kPlainItem, 0},
    {"5005", "", "TRASH BAGS 20", 5, 5.79, "1", 0.0, kPlainItem, 0},
    {"5900", "", "PICNIC KIT", 5, 9.99, "1", 0.0, kPlainItem, 1},
    {kMembershipItemCode, "", "MEMBERSHIP 1 YEAR", 5, 25.00, "3", 0.0, kPlainItem, 0},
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

// The register's customer form (field code, row): names, the four address lines, phone,
// e-mail and the exemption numbers of the two taxes.
constexpr std::pair<int, int> kCustomerFormRows[] = {
    {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {17, 8}, {12, 9}, {13, 10},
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

// The system record of a register's folder: the store's shared data directory, and the
// register's own tables in `tables` (the shared directory for an online register).
void write_system_record(const std::string& term, const std::string& data, const std::string& programs,
                         const std::string& tables) {
    shared::TSysTag sys(term, "systag.dat");
    sys.writecompany_name("DEMO STORE");
    sys.writeaddress1("1 MAIN STREET");
    sys.writeaddress2("SPRINGFIELD");
    sys.writeprogram_directory(programs);
    sys.writestandard_program_directory(programs);
    sys.writealternate_program_directory(programs);
    sys.writedata_directory(data);
    sys.writestandard_data_directory(data);
    sys.writealternate_data_directory(tables);
    // Every terminal opens the store's shared tables (customers, orders, the transaction index).
    sys.writemulti_user("Y");
    sys.writeDBF_TYPE("DB");
    if (!sys.Post()) throw platform::Error("cannot write " + term + "/systag.dat");
}

// A device's control code in the terminal record: a length byte and up to six code bytes.
void write_device_code(shared::TTermTag& tag, shared::TermTagField field, int index, std::string_view code) {
    const std::size_t at = shared::termtag_field(field).offset + static_cast<std::size_t>(index) * 7;
    const std::span<std::uint8_t> image = tag.image();
    image[at] = static_cast<std::uint8_t>(code.size());
    std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at) + 1);
}

void write_terminal_record(const std::string& term, int number, bool linked) {
    shared::TTermTag tag(term, "termtag.dat");
    tag.writeterminal_num(static_cast<std::int16_t>(number));
    // A linked register posts its sales and takes its feed after every sale.
    if (linked)
        platform::write_int(tag.image(), shared::termtag_field(shared::TermTagField::auto_upload_count),
                            kLinkedUploadCount);
    tag.writedflt_dept(1);
    tag.writelanguage_descriptor("ENG");
    tag.writeelectronic_journal(true);
    // The receipt printer cuts the paper after each receipt.
    tag.writeauto_cutter(true);
    // The primary printer (RECEIPT.PRN, 40 columns) is a receipt printer: its receipt carries
    // the store's name and address, and each line is printed with the text the sale screen's
    // receipt list shows. Type 0 would print an 80-column page invoice instead.
    tag.writesi_paper_type(1);
    // The receipt is printed whole when the sale ends; a voided item still leaves its
    // reversing line in the sale, so the receipt and the journal show the void.
    tag.writeprint_mode(1);
    tag.writeAlwaysRecordVoidLine(true);
    // Item lines show the description, then the code with price, quantity and amount.
    tag.writereceipt_format(3);
    // The open-sale mirror CURRENT.DAT in the working directory: the field holds 40
    // characters, too few for most absolute paths, and the register runs in that directory.
    tag.writecurrent_sale_directory(".");
    tag.writeselect_sale(true);
    tag.writeselect_sale_name("SALE");
    tag.writeselect_no_sale(true);
    tag.writeselect_no_sale_name("NO SALE");
    // Weighed items are priced per kilogram; without a scale their weight is keyed in.
    tag.writescale_uom(2);
    if (number == kScaleTerminal) {
        tag.writesc_type(kScaleType);
        tag.writesc_port(kScalePort);
        tag.writesc_baud(kScaleBaud);
        tag.writesc_parity(0);
        tag.writesc_data_bits(8);
        tag.writesc_stop_bits(1);
    }
    if (number == kPoleDisplayTerminal) {
        // A customer display of 2 rows of 20 characters on COM7: ESC @ resets it, each row is
        // written between its row code and a CR, and ESC S with the row number selects the
        // second row.
        tag.writead_port(kPoleDisplayPort);
        tag.writead_baud(9600);
        tag.writead_parity(0);
        tag.writead_data_bits(8);
        tag.writead_stop_bits(1);
        tag.writead_height(2);
        tag.writead_width(20);
        tag.writead_PeriodIsChar(true);
        const std::pair<int, std::string_view> codes[] = {{0, "\x1b@"}, {2, "\x1bS"}, {3, "<1>"}, {4, "<2>"}, {6, "\r"}};
        for (const auto& [index, code] : codes)
            write_device_code(tag, shared::TermTagField::ad_control, index, code);
    }
    // The receipt shows an item's bottle deposit on a line of its own.
    tag.writeShowBottleDepositDetails(true);
    // An item code that is not on file asks whether to add it (message 106 of MESSAGES):
    // Yes opens the item quick add form on the code.
    tag.writealert_plu_does_not_exist(1);
    // A serial barcode scanner on COM4 (9600 baud, 8 data bits, no parity, 1 stop bit): a scan
    // ended by CR rings like a code typed at the prompt. A till whose COM4 has no device, or
    // names none, starts as it would without one and takes no scans.
    tag.writebc_reader_port(kDemoScannerPort);
    tag.writebc_baud(9600);
    tag.writebc_parity(0);
    tag.writebc_data_bits(8);
    tag.writebc_stop_bits(1);
    if (!tag.Post()) throw platform::Error("cannot write " + term + "/termtag.dat");
}

struct DemoTender {
    int pay_type;
    const char* name;      // at most 5 characters
    float maximum;         // the largest amount typed for the tender
    const char* card_code; // the card character (pay_cc_code): the first digit of its cards
};

const DemoTender kTenders[] = {
    {kCashTender, "CASH", 5000.0f, ""},        {kChequeTender, "CHECK", 5000.0f, ""},
    {kCardTender, "CARD", 5000.0f, ""},        {kVisaTender, "VISA", 5000.0f, kVisaCardCharacter},
    {kGiftCardTender, "GIFT", 5000.0f, ""},    {kAccountTender, "ACCT", 5000.0f, ""},
};

// The gift-card host of the store record that keeps the cards in the store's own GIFTCARD.DBF.
constexpr std::int8_t kHouseGiftCardHost = 4;

void write_store_record(const std::string& data, const std::string& poll,
                        const std::vector<std::string>& terminals) {
    shared::TStoreTag store(data, "storetag.dat");
    store.writestore_num(kStoreNumber);
    // The store's location, as storedesk's store page saves it: the register then gives a
    // department's discount to plain-priced items only and lists allocated stock as taken.
    store.writelocation(true);
    for (std::size_t n = 0; n < std::size(kTaxes); ++n) {
        store.writetax_name(static_cast<int>(n), kTaxes[n].name);
        for (int code = 1; code <= 3; ++code)
            store.writetax_rate(static_cast<int>(n), code - 1, static_cast<float>(kTaxes[n].rates[code - 1]));
    }
    // The tax codes' descriptions, as the store configuration's "Tax Tables" and coupon tax
    // code lists show them.
    const char* kTaxCodeNames[] = {"GST+PST", "GST ONLY", "NO TAX"};
    for (int code = 1; code <= 3; ++code)
        store.writetax_desc1(code - 1, kTaxCodeNames[code - 1]);
    // Entry n is the directory of terminal n; entry 0 is the combined poll directory, where
    // the store's daily journal files are kept.
    store.writeTerminalDirs(0, poll);
    for (std::size_t n = 0; n < terminals.size(); ++n)
        store.writeTerminalDirs(static_cast<int>(n + 1), terminals[n]);
    // The security levels the store configuration's "Security" page shows: the set-up and
    // maintenance functions want a manager's level (the sign-in levels of the register and the
    // store summary, elements 0 and 2, stay open).
    for (const auto& [element, level] : {std::pair{1, 3}, std::pair{8, 5}, std::pair{12, 9}, std::pair{17, 9},
                                         std::pair{19, 9}, std::pair{20, 9}})
        store.writeprogram_SecLev(element, static_cast<std::int8_t>(level));
    for (const DemoTender& t : kTenders) {
        store.writepay_type(t.pay_type - 1, t.name);
        store.writetender_maximum(t.pay_type - 1, t.maximum);
        store.writepay_cc_code(t.pay_type - 1, t.card_code);
    }
    store.writecash_type(static_cast<std::int8_t>(kCashTender));
    store.writecheque_type(static_cast<std::int8_t>(kChequeTender));
    store.writepay_open_drawer(kCashTender - 1, 1);
    store.writepay_open_drawer(kChequeTender - 1, 1);
    // Deposits are summed and posted under their own department.
    store.writebottle_deposit_dept(static_cast<std::int16_t>(kDepositDepartment));
    store.writesupport_kit_handling(true);
    store.writeGC_host(kHouseGiftCardHost);
    store.writegiftcard_type(static_cast<std::int8_t>(kGiftCardTender));
    store.writeon_acct_type(static_cast<std::int8_t>(kAccountTender));
    // Layaways and special orders are taken. The coupon keys' lines: what the receipt and the
    // sale screen show beside the amount.
    store.writesupport_layaways(true);
    store.writesupport_special_orders(true);
    store.writecoupon1_desc("STORE COUPON");
    store.writecoupon2_desc("MANUFACTURER COUPON");
    // The receipt leaves out the two unused taxes.
    store.writetax_suppress_zero(2, true);
    store.writetax_suppress_zero(3, true);
    // A coupon takes its share off both taxes, as an item of tax code 1 would.
    store.writecoupon1_tax_code(1);
    store.writecoupon2_tax_code(1);
    // The register's customer form: the row of each customer field it shows.
    for (const auto& [field, row] : kCustomerFormRows)
        store.writecust_fieldpos(field - 1, static_cast<std::int8_t>(row));
    // A loyalty programme: a point is worth one cent, 1 point per dollar, redeemed in 100s. A
    // sale earns its base times the percentage over 100 in points: 100 gives a point a dollar.
    store.writePoints_Loyalty_program(true);
    for (const auto& [field, value] : {std::pair{shared::StoreTagField::points_single_point_value, 0.01},
                                       std::pair{shared::StoreTagField::points_percentage, 100.0}}) {
        // Kept in place in the record (no accessor of their own).
        std::memcpy(store.image().data() + shared::storetag_field(field).offset, &value, sizeof value);
    }
    store.writepoints_redemption_multiple(100);
    // Purchases from the demo vendor are priced in US dollars, 1.25 of the store's currency
    // each ("Recalculate Costs" converts the items' alternate costs with it).
    store.writepurch_exchange_desc("USD");
    store.writepurch_exchange_rate(1.25);
    if (!store.Post()) throw platform::Error("cannot write " + data + "/storetag.dat");
    // The receivables settings: the next batch and the three transaction types.
    shared::TACCTag receivables(data);
    receivables.writeNextBatch(1);
    receivables.writeInvoiceType(1);
    receivables.writeCreditNoteType(2);
    receivables.writeReceiptType(3);
    if (!receivables.Post()) throw platform::Error("cannot write " + data + "/AccTag.Dat");
}

void write_application_record(const std::string& data, const std::string& poll) {
    shared::TInventTag appl(data, "appltag.dat");
    shared::write_store_save_defaults(appl, poll, false);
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
    // The caption of the tender line of a refund or a paid out ("PAID : CASH : 1.40").
    ini.WriteString("PAID_OUT", "CaptionTender", "PAID");
}

// Terminal.xml: the terminal's UnifiedPOS devices, switched on and off on the back office's
// terminal form ("UnifiedPOS" page). The pole display is on but drives nothing (the register
// drives only the Sharp UP-X500 devices, which are off: the demo terminals have none).
void write_device_settings(const std::string& term) {
    platform::fs::write_file(join(term, "Terminal.xml"),
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<terminal>\r\n"
                             "  <unifiedpos>\r\n"
                             "    <msr>\r\n"
                             "      <devices>\r\n"
                             "        <device name=\"Sharp UP-X500\" enabled=\"False\"/>\r\n"
                             "      </devices>\r\n"
                             "    </msr>\r\n"
                             "    <line_display>\r\n"
                             "      <devices>\r\n"
                             "        <device name=\"Pole Display\" enabled=\"True\"/>\r\n"
                             "        <device name=\"Sharp UP-X500\" enabled=\"False\"/>\r\n"
                             "      </devices>\r\n"
                             "    </line_display>\r\n"
                             "  </unifiedpos>\r\n"
                             "</terminal>\r\n");
}

// An empty record file made by the register's own file classes.
void make_record_file(reg::RecordFiles& records, const std::string& path) {
    const int slot = records.recfile_open(path, 1, true, false, false);
    if (slot < 0) throw platform::Error("cannot make " + path);
    records.recfile_close(slot);
}

// The store's files of a terminal in its store record entry `term`: the change feed folder
// with an empty feed, and for a linked register the store's copy of its sales (no records).
void write_store_terminal_files(const std::string& term, bool linked, platform::Clock& clock) {
    platform::fs::make_directory(term, platform::fs::OnFailure::Throw);
    if (linked) {
        platform::ui::ScriptedUi quiet;
        reg::RegisterDataContext context(clock, quiet, term);
        reg::RecordFiles records(context);
        make_record_file(records, join(term, reg::kSalesFileName));
    }
    const shared::FeedFiles feed(term, shared::kItemFeedExtension);
    platform::fs::make_directory(feed.folder, platform::fs::OnFailure::Throw);
    platform::fs::write_file(feed.feed, "");
}

// The files a terminal's register opens at start-up and posts into, each made by the
// register's own file classes, empty: the terminal totals and grand totals (zeros), the sales,
// held-sales and key-data record files (no records) and the electronic journal, in the
// register's folder `folder`. An online register's folder is its store record entry `term`; a
// linked register keeps them in its own folder (its totals there, as its start-up takes them).
void write_terminal_files(const std::string& folder, const std::string& term, int number,
                          platform::Clock& clock) {
    platform::ui::ScriptedUi quiet;
    reg::RegisterDataContext context(clock, quiet, folder);
    reg::RegisterSettings settings(context);
    context.set_data_dir_mode(true, false); // the register's own tables, as it runs
    if (!settings.read_system_tag() || !settings.store_tag())
        throw platform::Error("cannot read the settings records of " + folder);
    if (settings.terminal_directory(number) != term)
        throw platform::Error("the store record does not name " + term + " as terminal " +
                              std::to_string(number));
    const platform::BinaryField& link_mode =
        shared::storetag_field(shared::StoreTagField::support_network_offline);
    const bool linked = settings.number(settings.store_block(), link_mode) != 0;
    if (linked) context.set_totals_local();

    reg::TotalsFiles totals(settings);
    if (!totals.open_totals(number) || totals.write_grand_totals(true) != reg::kTotalsWritten)
        throw platform::Error("cannot make the totals files in " + folder);
    totals.close_totals();

    reg::RecordFiles records(context);
    for (const char* name : {reg::kSalesFileName, kHeldSalesFileName, reg::kKeyDataFileName})
        make_record_file(records, join(folder, name));
    platform::fs::write_file(join(folder, kJournalFileName), "");
}

// The store record of a linked register's own tables: real-time updating of items and
// customers, stock changes relayed to the other terminals, feed passes of 25 lines.
void link_store_record(const std::string& tables) {
    shared::TStoreTag store(tables, "storetag.dat");
    if (!store.Valid()) throw platform::Error("cannot read " + tables + "/storetag.dat");
    for (const auto& [field, value] :
         {std::pair{shared::StoreTagField::support_network_offline, kLinkedLinkMode},
          std::pair{shared::StoreTagField::offline_update_onhands, 1},
          std::pair{shared::StoreTagField::offline_update_iterations, kLinkedFeedBatch}})
        platform::write_int(store.image(), shared::storetag_field(field), value);
    if (!store.Post()) throw platform::Error("cannot write " + tables + "/storetag.dat");
}

// POSNUM.DAT of the data directory: the next register number, 1.
void write_register_number(const std::string& data) {
    const platform::BinaryField next{"next", 0, 4, platform::FieldKind::Int32};
    std::vector<std::uint8_t> bytes(next.size(), 0);
    platform::write_int(std::span<std::uint8_t>(bytes), next, 1);
    platform::fs::write_file(join(data, kRegisterNumberFileName),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// English texts of the register's language block (I_REG.ENG) for the sign-in, the entry
// prompts, the sale's captions and the receipt: position, room (bytes up to the next text,
// the terminating zero included) and text. Positions not listed stay empty; the register
// shows its own English default where it has one.
struct DemoText {
    std::size_t position;
    std::size_t room;
    const char* text;
};

const DemoText kRegisterTexts[] = {
    // Receipt heading and closing.
    {9, 9, "CLERK"},
    {18, 9, "CASHIER"},
    {109, 16, "SUBTOTAL"},
    {125, 8, "TOTAL"},
    {173, 32, "TENDERED"},
    {237, 16, "CHANGE"},
    {3805, 27, "ITEMS"},
    {4264, 26, "BOTTLE DEPOSIT"},
    // The words of the journal entries that the back office's journal viewer looks for.
    {1379, 27, "CANCELLED SALE"},
    {2201, 16, "VOID SALE"},
    {2217, 16, "ON HOLD"},
    // The banners between dashes: a copy's (reprints), and the training cashier's (99).
    {349, 16, "TRAINING MODE"},
    {365, 16, "COPY"},
    // Sign-in.
    {445, 9, "Cashier"},
    {454, 9, "Clerk"},
    {2132, 11, "Password"},
    {1875, 32, "Supervisor"},
    // The entry prompt: idle, during a sale, the alternative prompt.
    {2927, 31, "Enter item code"},
    {2958, 31, "Item code or quantity"},
    {2989, 31, "Item code or tender"},
    {2143, 21, "Department"},
    {2164, 32, "Department"},
    {2233, 11, "Item Code"},
    {2244, 11, "Item Code"},
    {2298, 32, "Price"},
    // Asked before an unknown item or customer is added.
    {1422, 24, "Not found. Add it?"},
    // The customer form: its caption, the customer's name and code, the address and phone
    // labels.
    {1406, 16, "Customer Name"},
    {1446, 27, "Customer"},
    {1473, 16, "Customer Code"},
    {1521, 16, "Address"},
    {1537, 16, "Phone"},
    // The sale's amounts and tenders on screen.
    {485, 22, "Subtotal"},
    {540, 11, "Amount Due"},
    {551, 22, "Change"},
    {573, 32, "Tendered"},
    {608, 7, "Refund"},
    {633, 5, "Void"},
    // Weights.
    {3591, 3, "lb"},
    {3594, 3, "kg"},
    {3597, 32, "Place item on scale"},
    // Cheques and cards.
    {2058, 16, "Expiry (MMYY)"},
    {2074, 16, "Licence #"},
    {2090, 16, "Province"},
    {2342, 32, "Account #"},
    // The terminal summary's lines that take register texts.
    {1649, 16, "Taxable Sales"},
    {1665, 18, "Non-Taxable Sales"},
    {2255, 16, "No Sale"},
    {3753, 11, "Comp. S/O"},
    {4104, 18, "Gift Certificates"},
    {4161, 16, "Gross Sales"},
    // Start-up, messages and shut-down.
    {638, 16, "Loading..."},
    {654, 16, "Closing..."},
    {1792, 21, "Printing..."},
    {1813, 31, "Exit the register?"},
    {3891, 16, "CANNOT OPEN"},
    {3907, 9, "FILE"},
    {3916, 32, "Working offline"},
    // Every other text the register reads: the prompts of the discounts, the coupon and the
    // side transactions, the screen's payment and customer labels, the receipt's and invoice's
    // labels, titles and points lines, the price type names and the report captions.
    {0, 9, "TRANS #"},
    {27, 41, "QTY  DESCRIPTION                 AMOUNT"},
    {68, 41, "---  -----------                 ------"},
    {141, 16, "Prior Payments"},
    {157, 16, "Balance"},
    {205, 16, "EXTRA TENDER"},
    {221, 16, "TOTAL TENDERED"},
    {253, 16, "Card #"},
    {269, 16, "Expiry"},
    {285, 32, "Licence #"},
    {317, 16, "CUSTOMER #"},
    {333, 16, "SIGNATURE"},
    {463, 22, "TOTAL"},
    {507, 11, "FS Balance"},
    {518, 11, "Adjustment"},
    {529, 11, "Tendered"},
    {615, 9, "Layaway"},
    {624, 9, "S/O"},
    {670, 11, "SALE"},
    {681, 52, "INVOICE"},
    {733, 52, "LAYAWAY"},
    {785, 52, "LAYAWAY PAYMENT"},
    {837, 52, "LAYAWAY CANCELLED"},
    {889, 52, "LAYAWAY COMPLETED"},
    {941, 52, "SPECIAL ORDER"},
    {993, 52, "SPECIAL ORDER PAYMENT"},
    {1045, 52, "SPECIAL ORDER CANCELLED"},
    {1097, 52, "RECEIVED ON ACCOUNT"},
    {1149, 52, "NO SALE"},
    {1201, 41, "PAID OUT"},
    {1242, 11, "FLOAT IN"},
    {1253, 41, "FLOAT IN"},
    {1294, 11, "FLOAT OUT"},
    {1305, 41, "FLOAT OUT"},
    {1346, 60, "ON HOLD"},
    {2106, 26, "Birth Date"},
    {2374, 33, "for"},
    {2407, 26, "Line Discount"},
    {2433, 26, "Discount"},
    {2459, 26, "Subtotal Discount"},
    {2485, 26, "Subtotal Discount"},
    {2511, 26, "Coupon Amount"},
    {2537, 26, "Manual Tax"},
    {2563, 26, "Float In"},
    {2589, 26, "Float In Amount"},
    {2615, 26, "Float Out"},
    {2641, 26, "Float Out Amount"},
    {2667, 26, "Received On Account"},
    {2693, 26, "Payment Amount"},
    {2719, 26, "Paid Out 1"},
    {2745, 26, "Paid Out Amount"},
    {2771, 11, "FS Elig."},
    {2782, 32, "FS Tax Forgiven"},
    {2814, 42, "Credit Balance"},
    {2856, 21, "Balance Owing"},
    {2877, 41, "Thank you for shopping with us"},
    {2918, 3, "1"},
    {2921, 3, "2"},
    {2924, 3, "B"},
    {3051, 9, "A-Price"},
    {3060, 9, "B-Price"},
    {3069, 9, "C-Price"},
    {3078, 439, "None"},
    {3517, 11, "Balance"},
    {3528, 11, "Limit"},
    {3539, 26, "Over credit limit"},
    {3565, 26, "Frequent Shopper Discount"},
    {3634, 57, "Scale error"},
    {3691, 31, "Insert the form"},
    {3722, 31, "Remove the form"},
    {3764, 41, "S/O DONE"},
    {3832, 59, "VOID"},
    {3967, 16, "Account #"},
    {3983, 51, "Cheque refused: negative file"},
    {4034, 11, "SUMMARY"},
    {4045, 11, "CLERK RPT"},
    {4056, 11, "CASH. RPT"},
    {4067, 37, "ID #"},
    {4125, 36, "GIFT CERTIFICATE"},
    {4201, 9, "D-Price"},
    {4210, 9, "E-Price"},
    {4219, 9, "F-Price"},
    {4228, 9, "G-Price"},
    {4237, 9, "H-Price"},
    {4246, 9, "I-Price"},
    {4255, 9, "J-Price"},
    {4290, 11, "REFUND"},
    {4301, 11, "RETURN"},
    {4312, 11, "EXCHANGE"},
    {4323, 65, "BUY-BACK"},
    {4388, 16, "Original Rcpt#"},
    {4404, 11, "Air Miles"},
    {4415, 26, "Preset Discount 1"},
    {4441, 26, "Preset Discount 2"},
    {4467, 26, "Preset Discount 3"},
    {4493, 26, "Preset Discount 4"},
    {4519, 26, "Preset Discount 5"},
    {4545, 16, "Original Clerk#"},
    {4561, 11, "Pts Earned"},
    {4572, 115, "Points Balance"},
    {4687, 26, "Cashiers"},
    {4713, 26, "Clerks"},
    {4739, 16, "Original Amount"},
    {4755, 16, "Points"},
    {4771, 26, "Manual Weight"},
    {4797, 26, "Clerk Points"},
    {4823, 26, "Clerk Points"},
    {4849, 16, "Quotation"},
    {4865, 215, "Gift Receipt"},
    {5080, 52, "PAID OUT 2"},
    {5132, 52, "PAID OUT 3"},
    {5184, 52, "PAID OUT 4"},
    {5236, 41, "PAID OUT 5"},
    {5277, 26, "Paid Out 2"},
    {5303, 26, "Paid Out 3"},
    {5329, 26, "Paid Out 4"},
    {5355, 26, "Paid Out 5"},
    {5381, 26, "Paid Out 2 Amount"},
    {5407, 26, "Paid Out 3 Amount"},
    {5433, 26, "Paid Out 4 Amount"},
    {5459, 26, "Paid Out 5 Amount"},
    {5485, 37, "REPRINT"},
    {5522, 21, "SHIP TO"},
    {5543, 81, "BILL TO"},
    {5624, 120, "Gift Card"},
    {5744, 60, "Price Type"},
};

// The customer form's labels (I_CUSMAN.ENG), shared by the register's customer form and the
// back office's customer maintenance.
const DemoText kCustomerTexts[] = {
    {31, 21, "Customer Code"},
    {73, 21, "Last Name"},
    {94, 21, "First Name"},
    {157, 21, "Fax"},
    {178, 21, "Status"},
    {199, 21, "Contact 1"},
    {220, 21, "Contact 2"},
    {241, 21, "Tax1 Exemption #"},
    {262, 21, "Tax2 Exemption #"},
    {887, 21, "Price Type"},
    {1024, 21, "Club Member"},
    {1045, 26, "Cheques Allowed"},
    {1071, 21, "Category"},
    {1092, 21, "E-Mail Address"},
    {2112, 26, "Birth Date"},
    // Custom fields 1 and 2 of the customer form, the first printed on the receipt.
    {1113, 21, "Loyalty Card #"},
    {1134, 21, "Anniversary"},
    {1323, 11, "YNNNNNNNNN"},
};

// The item texts (I_PLUMAN.ENG) of the register's price inquiry and item look-ups: field
// labels, the names of the seven pricing types, the buttons and captions.
const DemoText kItemTexts[] = {
    {31, 13, "Item Code"},
    {44, 13, "Department"},
    {57, 13, "Cost"},
    {70, 13, "On Hand"},
    {83, 9, "UPC"},
    {92, 9, "Desc."},
    {101, 32, "Pricing"},
    {133, 26, "Normal Pricing"},
    {159, 16, "Price"},
    {175, 42, "Mix & Match Pricing"},
    {217, 100, "Split Pricing"},
    {317, 26, "Tiered Stepwise Pricing"},
    {343, 26, "Global Stepwise Pricing"},
    {369, 16, "Cancel"},
    {895, 26, "Normal With Prompt"},
    {921, 64, "Discountable"},
    {985, 74, "Scale Pricing"},
    {1059, 43, "Allocated"},
    {1102, 282, "Category"},
    {1384, 189, "Style"},
    {1573, 257, "Vendor"},
    {1830, 16, "Status"},
    {1846, 11, "Active"},
    {1857, 16, "Inactive"},
    {2100, 32, "Available"},
    {3218, 16, "OK"},
    {3357, 32, "Description 2"},
    {3567, 24, "Comments"},
    {3591, 26, "Item Information"},
    {3617, 26, "Info"},
};
constexpr std::size_t kItemTextFileBytes = 3643;

// The daily banking texts (I_BANK.ENG) of the back office's banking window and report.
const DemoText kBankingTexts[] = {
    {0, 21, "Daily Banking"},
    {21, 11, "Store"},
    {32, 11, "Date"},
    {43, 11, "Cashier"},
    {54, 11, "Time"},
    {65, 7, "From"},
    {72, 7, "To"},
    {79, 9, "Tender"},
    {88, 9, "Counted"},
    {97, 9, "Expected"},
    {106, 11, "Over/Short"},
    {117, 8, "Totals"},
    {125, 17, "Float In"},
    {142, 17, "Float Out"},
    {159, 17, "Taxable"},
    {176, 17, "Sales Total"},
    {193, 17, "On Account"},
    {210, 17, "Paid Out"},
    {227, 17, "S/O Payment"},
    {244, 17, "Layaway Payment"},
    {261, 26, "Layaway"},
    {287, 26, "Layaway Complete"},
    {313, 26, "Layaway Cancel"},
    {339, 133, "Special Order"},
    {472, 22, "Print before closing?"},
    {494, 4, "$"},
    {498, 11, "Close"},
    {509, 176, "Close"},
    {685, 104, "Daily Banking Report"},
    {789, 241, "Summary"},
    {1030, 18, "Department"},
    {1048, 11, "Exchange"},
    {1059, 26, "S/O Complete"},
    {1085, 32, "Calculator"},
    {1117, 11, "Terminal"},
    {1128, 18, "Gift"},
};
constexpr std::size_t kBankingTextFileBytes = 1146;

// The customer language file as the back office keeps it; the register reads its first part.
constexpr std::size_t kCustomerTextFileBytes = 2276;

// A language block of `size` bytes holding the texts.
std::vector<std::uint8_t> language_block(std::size_t size, std::span<const DemoText> texts) {
    std::vector<std::uint8_t> block(size, 0);
    for (const DemoText& t : texts) {
        if (std::strlen(t.text) >= t.room || t.position + t.room > block.size())
            throw platform::Error(std::string("the language text \"") + t.text + "\" does not fit at " +
                                  std::to_string(t.position));
        platform::write_text(std::span<std::uint8_t>(block),
                             platform::BinaryField{"text", t.position, t.room, platform::FieldKind::Text},
                             t.text);
    }
    return block;
}

// The card authorization form's texts (AUTH.ENG, shared with the card slips): its caption
// (" CARD AUTH #"), the headline word ("VISA AMOUNT : 14.48"), the floor-limit line, the
// approval and the question before a card tender goes on without an authorization number.
const DemoText kAuthTexts[] = {
    {48, 16, "AUTH #"},       {682, 16, "DECLINED"},
    {762, 16, "AMOUNT"},      {842, 9, "CHEQUE"},
    {851, 9, "CARD"},         {860, 9, "DEBIT"},
    {869, 11, "Over"},        {880, 21, "Under"},
    {901, 16, "floor limit"}, {917, 26, "One card tender a sale"},
    {943, 26, "APPROVED"},    {969, 47, "Proceed without an authorization number?"},
    {1075, 16, "REF #"},
};
constexpr std::size_t kAuthTextFileBytes = 1585;

// The tare table window's texts (I_TARMAN.ENG): its caption and the labels of the tare
// number and its weight; the navigator hints and the rest keep the window's own.
constexpr DemoText kTareTexts[] = {
    {0, 31, "Tare Table Maintenance"},
    {31, 13, "Tare #:"},
    {44, 13, "Weight:"},
};
constexpr std::size_t kTareTextFileBytes = 562;

// The language blocks of the data directory at their record sizes: I_REG.ENG, I_CUSMAN.ENG,
// I_PLUMAN.ENG, I_BANK.ENG, AUTH.ENG and I_TARMAN.ENG with the texts above.
void write_language_blocks(const std::string& data) {
    const std::vector<std::uint8_t> block = language_block(reg::kLanguageBlockBytes, kRegisterTexts);
    platform::fs::write_file(join(data, reg::language_file_name("ENG").c_str()),
                             std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
    static_assert(kCustomerTextFileBytes >= reg::kCusmanTextBytes);
    const std::vector<std::uint8_t> customer = language_block(kCustomerTextFileBytes, kCustomerTexts);
    platform::fs::write_file(join(data, reg::kCusmanFileName),
                             std::string_view(reinterpret_cast<const char*>(customer.data()), customer.size()));
    for (const auto& [name, size, texts] :
         {std::tuple{"I_PLUMAN.ENG", kItemTextFileBytes, std::span<const DemoText>(kItemTexts)},
          std::tuple{"I_BANK.ENG", kBankingTextFileBytes, std::span<const DemoText>(kBankingTexts)},
          std::tuple{"AUTH.ENG", kAuthTextFileBytes, std::span<const DemoText>(kAuthTexts)},
          std::tuple{"I_TARMAN.ENG", kTareTextFileBytes, std::span<const DemoText>(kTareTexts)}}) {
        const std::vector<std::uint8_t> file = language_block(size, texts);
        platform::fs::write_file(join(data, name),
                                 std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    }
    // The sign-in page's captions.
    const std::vector<std::uint8_t> secure = reg::secure_captions_block({"User No.:", "Password:"});
    platform::fs::write_file(join(data, "SECURE.ENG"),
                             std::string_view(reinterpret_cast<const char*>(secure.data()), secure.size()));
}

// The loyalty demo: C1's points, the promotion list PROMOS.DAT (its text, the prepaid
// product, the discount product) and one customer discount (CustDisc.DBF).
void fill_loyalty_demo(const std::string& data, platform::Clock& clock) {
    {
        platform::data::Table customers(&clock);
        customers.SetDatabaseName(data);
        customers.SetTableName("CUSTOMER.DBF");
        customers.Open();
        if (customers.Locate("CODE", {std::string(kAccountCustomerCode)})) {
            customers.Edit();
            // A club member: the sales on C1 earn points.
            customers.FieldByName("MEMBER").SetAsBoolean(true);
            customers.FieldByName("PTS_AWRD").SetAsFloat(120);
            customers.FieldByName("PTS_REDM").SetAsFloat(20);
            customers.FieldByName("PTS_BAL").SetAsFloat(100);
            customers.Post();
        }
    }
    platform::fs::write_file(join(data, "PROMOS.DAT"), "Coffee club: prepaid coffee,1004,1003\r\n"
                                                       "Bread card: prepaid bread,1001,1005\r\n");
    DemoTable discounts(data, "CUSTDISC", &clock);
    discounts.append();
    discounts.field("CUSTCODE").SetAsString(kAccountCustomerCode);
    discounts.field("CODE").SetAsString("1004");
    discounts.field("DISC").SetAsFloat(10);
    discounts.post();
}

// The store's membership information files: what a sale of membership puts on its customer's
// record (custinfo.ini), and what an expired membership puts there (custinfo.EXP). Line 1 holds
// customer fields (the status and the member mark), line 2 the points-and-dates fields.
void write_membership_files(const std::string& data) {
    platform::fs::write_file(join(data, "custinfo.ini"), std::string("E") + kMembershipStatus + ",WY\r\n9Y\r\n");
    platform::fs::write_file(join(data, "custinfo.EXP"), "EMEMBERSHIP EXPIRED,WN\r\n9N\r\n");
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
            dept.field("TARGETGM").SetAsFloat(demo_target_margin(d.code));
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
            plu.field("TYPE").SetAsInteger(i.kind);
            // Not enforced: a weighed item takes a keyed weight where no scale answers; the one
            // enforced item is weighed at the scale as it rings.
            plu.field("ENFORCED").SetAsBoolean(std::string_view(i.code) == kScaleWeighedItemCode);
            plu.field("KIT?").SetAsInteger(i.kit);
            // A kit's receipt line lists its components.
            plu.field("KITPRINT").SetAsBoolean(i.kit != 0);
            if (std::string_view(i.code) == kMembershipItemCode) plu.field("MEMBERSHIP").SetAsInteger(1);
            // Two items bought from the demo vendor V100, to be added to its purchase order.
            if (std::string_view(i.code) == "1003" || std::string_view(i.code) == "1004") {
                plu.field("VENDOR").SetAsString("V100");
                plu.field("VENDCODE1").SetAsString(std::string("AC-") + i.code);
                // Their costs in the vendor's currency: the bar singly, the coffee by the case of 12.
                const bool by_case = std::string_view(i.code) == "1004";
                plu.field("ALT_COST").SetAsFloat(by_case ? 48.0 : 0.8);
                plu.field("O_CASES").SetAsBoolean(by_case);
                plu.field("O_UNITS").SetAsFloat(by_case ? 12 : 0);
                plu.field("FREIGHT").SetAsFloat(by_case ? 0.1 : 0.05);
                // The case's freight (0.10 a unit): a case line takes it, and posting one
                // gives the unit freight back as it was.
                if (by_case) plu.field("O_FREIGHT").SetAsFloat(0.1 * 12);
            }
            plu.post();
        }
    }
    {
        // Every item's row in each store of STORES, nothing on hand.
        DemoTable by_store(data, "PLUSTORE", &clock);
        for (const DemoItem& i : kItems) {
            for (const int number : {kStoreNumber, kSecondStoreNumber}) {
                by_store.append();
                by_store.field("CODE").SetAsString(i.code);
                by_store.field("STORE#").SetAsInteger(number);
                by_store.field("OH_QTY").SetAsFloat(0.0);
                by_store.post();
            }
        }
    }
    {
        // The house gift card, activated yesterday and redeemable since.
        const platform::TDateTime yesterday = platform::date_of(clock.now()) - 1;
        DemoTable cards(data, "GIFTCARD", &clock);
        cards.append();
        cards.field("CARDNUM").SetAsString(kGiftCardNumber);
        cards.field("BALANCE").SetAsFloat(kGiftCardBalance);
        cards.field("DATE_ACT").SetAsDate(yesterday);
        cards.field("DATE_EFF").SetAsDate(yesterday);
        cards.field("STORE_ACT").SetAsInteger(kStoreNumber);
        cards.post();
    }
    {
        DemoTable customers(data, "CUSTOMER", &clock);
        for (const DemoCustomer& c : demo_customers()) {
            customers.append();
            customers.field("CODE").SetAsString(c.code);
            customers.field("STORE#").SetAsInteger(kStoreNumber);
            customers.field("LASTNAME").SetAsString(c.last_name);
            customers.field("FIRSTNAME").SetAsString(c.first_name);
            customers.field("ADDRESS", 0).SetAsString(c.address);
            customers.field("ADDRESS", 1).SetAsString("SPRINGFIELD");
            customers.field("PHONE").SetAsString(c.phone);
            customers.field("BALANCE").SetAsFloat(c.balance);
            customers.field("LIMIT").SetAsFloat(c.limit);
            customers.field("GSTEXEMPT").SetAsString(c.tax1_exemption);
            // The account customer keeps a balance: the statement run's customers.
            customers.field("MAINTAIN").SetAsBoolean(std::string_view(c.code) == kAccountCustomerCode);
            customers.post();
        }
    }
    fill_loyalty_demo(data, clock);
    write_membership_files(data);
    {
        // The receivables transaction types the demo's A/R settings name (1, 2 and 3).
        DemoTable types(data, "ARTYPES", &clock);
        const struct {
            int code;
            const char* name;
            const char* abbreviation;
            int credit, receipt;
        } kArTypes[] = {{1, "INVOICE", "INV", 0, 0}, {2, "CREDIT NOTE", "CRN", 1, 0}, {3, "RECEIPT", "RCT", 1, 1}};
        for (const auto& t : kArTypes) {
            types.append();
            types.field("TYPECODE").SetAsInteger(t.code);
            types.field("NAME").SetAsString(t.name);
            types.field("ABR_NAME").SetAsString(t.abbreviation);
            types.field("AR_TYPE").SetAsInteger(t.credit);
            types.field("ENTRY_TYPE").SetAsInteger(t.receipt);
            types.post();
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
        // The question asked for an item code that is not on file.
        DemoTable messages(data, "MESSAGES", &clock);
        messages.append();
        messages.field("CODE").SetAsString("106");
        messages.field("LINE1").SetAsString("ITEM NOT ON FILE");
        messages.field("LINE2").SetAsString("Add it to the item file now?");
        messages.post();
        // The warnings before an order with payments is cancelled (300 special orders, 400
        // layaways), after the amount paid.
        for (const auto& [code, kind] : {std::pair{"300", "SPECIAL ORDER"}, std::pair{"400", "LAYAWAY"}}) {
            messages.append();
            messages.field("CODE").SetAsString(code);
            messages.field("LINE1").SetAsString(std::string("PAID ON THIS ") + kind);
            messages.field("LINE2").SetAsString("is given back once it is cancelled");
            messages.post();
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
            if (options.password_age_days > 0) {
                const platform::TDateTime changed = now - options.password_age_days;
                users.field("DT_PWRESET").SetAsDate(changed);
                users.field("TM_PWRESET").SetAsString(platform::format_date_time("hhnnss", changed));
            }
            users.post();
        }
    }
}

// The item quick add form's layout (I_PLUMN.INI): a row for each field a save carries into
// the register's own item record, and the tax code; a new item starts in the grocery
// department with its tax code. Each row is caption, field, width and a fourth item.
const std::pair<const char*, const char*> kQuickAddRows[] = {
    {"QuickAdd1", "Item Code,CODE,16,"},       {"QuickAdd2", "Alternate Code,PLU_NUM,16,"},
    {"QuickAdd3", "Description,DESC,30,"},     {"QuickAdd4", "Price,PRICE,9,"},
    {"QuickAdd5", "Department,DEPT,4,"},       {"QuickAdd6", "Tax Code,TAX_CODE,4,"},
    {"QuickAdd7", "On Hand,OH_QTY,11,"},       {"QuickAdd8", "Price Type,TYPE,2,"},
};
const std::pair<const char*, const char*> kQuickAddDefaults[] = {
    {"tillpoint_DEFAULTS1", "DEPT,1,INTEGER"},
    {"tillpoint_DEFAULTS2", "TAX_CODE,3,ALPHA"},
};

void write_quick_add_layout(const std::string& data) {
    platform::IniFile ini(join(data, "I_PLUMN.INI"));
    ini.WriteString("I_PLUMN", "QuickAddCount", std::to_string(std::size(kQuickAddRows)));
    for (const auto& [key, row] : kQuickAddRows)
        ini.WriteString("I_PLUMN", key, row);
    ini.WriteString("tillpoint_DEFAULTS", "tillpoint_DEFAULTS_COUNT", std::to_string(std::size(kQuickAddDefaults)));
    for (const auto& [key, value] : kQuickAddDefaults)
        ini.WriteString("tillpoint_DEFAULTS", key, value);
}

// The sales summary's report layout: two report orders (store then clerk; date).
void write_sales_summary_layout(const std::string& data) {
    platform::IniFile ini(join(data, "salesdigest.INI"));
    ini.WriteString("salesdigest", "BreakoutCount", "2");
    ini.WriteString("salesdigest", "Breakout1", "Store and Clerk");
    ini.WriteString("salesdigest", "Breakout2", "Date");
    ini.WriteString("salesdigest01", "FieldCount", "2");
    ini.WriteString("salesdigest01", "Field1", "Store,STORE_");
    ini.WriteString("salesdigest01", "Field2", "Clerk,CLERK_");
    ini.WriteString("salesdigest02", "FieldCount", "1");
    ini.WriteString("salesdigest02", "Field1", "Date,JDATE");

    // The last choices, in the work directory (the alternate data directory, the data folder
    // here): every tender box on for both orders, so that the first View shows the sales.
    platform::IniFile choices(join(data, "DEFAULT.EXQ"));
    choices.WriteString("salesdigest", "C1", "0");
    for (const char* order : {"salesdigest01", "salesdigest02"})
        for (int tag = 0; tag < 12; ++tag)
            choices.WriteString(order, platform::format_c("TenderTypeChkBx%.2d", tag), "1");

    // The report definition of the unattended run "salesdigest daily ...", also in the work
    // directory: the first report order; its other keys default to checked.
    platform::IniFile daily(join(data, "daily.ini"));
    daily.WriteString("salesdigest", "C1", "0");
}

// The demo's sample sales: a dozen invoices over yesterday and today, two stores and the
// transaction types sale (0), refund (1), received on account (6) and paid out (32). The
// invoice numbers run from 1001 in this order, the times from 10:11; the tax is all GST.
// The sales and the refund of store 1 yesterday, which its past day's journal shows, name
// the item they rang and its quantity (at the item's price, the taxable amount).
struct SampleSale {
    int day; // 0 today, 1 yesterday
    int store, terminal, clerk, type;
    double taxable, tax;
    int tender; // 1..12
    const char* item; // "" for the others
    int quantity;
};

constexpr int kSaleType = 0;
constexpr int kRefundType = 1;

const SampleSale kSampleSales[] = {
    {1, 1, 1, 1, kSaleType, 12.50, 0.63, kCashTender, "1003", 10},
    {1, 1, 1, 2, kSaleType, 8.00, 0.40, kCardTender, "4001", 8},
    {1, 1, 2, 3, kRefundType, -4.00, -0.20, kCashTender, "4001", -4},
    {1, 2, 1, 1, kSaleType, 20.00, 1.00, kVisaTender, "", 0},
    {1, 2, 1, 2, 6, 15.00, 0.00, kChequeTender, "", 0},
    {1, 2, 2, 3, 32, 5.00, 0.00, kCashTender, "", 0},
    {0, 1, 1, 1, kSaleType, 30.00, 1.50, kCashTender, "", 0},
    {0, 1, 2, 2, kSaleType, 6.75, 0.34, kCardTender, "", 0},
    {0, 1, 1, 3, 6, 10.00, 0.00, kCashTender, "", 0},
    {0, 2, 1, 1, kRefundType, -2.50, -0.13, kCashTender, "", 0},
    {0, 2, 2, 2, kSaleType, 44.00, 2.20, kVisaTender, "", 0},
    {0, 2, 1, 3, 32, 7.25, 0.00, kCashTender, "", 0},
};

constexpr int kFirstSampleInvoice = 1001;

std::string sample_sale_time(int invoice) {
    return "10:" + std::to_string(10 + invoice % 50);
}

void fill_invoice_summaries(const std::string& data, platform::Clock& clock) {
    const platform::TDateTime today = platform::date_of(clock.now());
    DemoTable sales(data, "SALESDIGEST", &clock);
    int number = kFirstSampleInvoice - 1;
    for (const SampleSale& r : kSampleSales) {
        const double total = r.taxable + r.tax;
        sales.append();
        sales.field("POSNUM").SetAsString(std::to_string(++number));
        sales.field("JDATE").SetAsDate(today - r.day);
        // The register keeps the time as hhmmss.
        std::string time = sample_sale_time(number);
        time.erase(std::remove(time.begin(), time.end(), ':'), time.end());
        sales.field("TIME").SetAsString(time + "00");
        sales.field("STORE#").SetAsInteger(r.store);
        sales.field("TERMINAL#").SetAsInteger(r.terminal);
        sales.field("CLERK#").SetAsInteger(r.clerk);
        sales.field("CASHIER#").SetAsInteger(r.clerk);
        sales.field("TYPE").SetAsInteger(r.type);
        sales.field("SUB").SetAsFloat(r.taxable);
        sales.field("TAXABLE").SetAsFloat(r.taxable);
        sales.field("TAX1").SetAsFloat(r.tax);
        sales.field("TOTAL").SetAsFloat(total);
        sales.field("PAYAMOUNT", r.tender - 1).SetAsFloat(total);
        sales.field("QTY").SetAsFloat(1);
        // Two sales of the account customer, for the customer form's "Sales History".
        if (number == kFirstSampleInvoice || number == kFirstSampleInvoice + 6)
            sales.field("CUSTCODE").SetAsString(kAccountCustomerCode);
        sales.post();
    }
}

// The transaction summary's report orders (salesdigest1.INI): by date and receipt, the one the
// customer form's "Sales History" chooses, and by store and clerk.
void write_transaction_summary_layout(const std::string& data) {
    platform::IniFile ini(join(data, "salesdigest1.INI"));
    ini.WriteString("SIVDETAIL", "BreakoutCount", "2");
    ini.WriteString("SIVDETAIL", "Breakout1", "Date/Receipt#");
    ini.WriteString("SIVDETAIL", "Breakout2", "Store/Clerk");
    ini.WriteString("SIVDETAIL01", "FieldCount", "2");
    ini.WriteString("SIVDETAIL01", "Field1", "Date,JDATE");
    ini.WriteString("SIVDETAIL01", "Field2", "Receipt#,POSNUM");
    ini.WriteString("SIVDETAIL02", "FieldCount", "2");
    ini.WriteString("SIVDETAIL02", "Field1", "Store,STORE_");
    ini.WriteString("SIVDETAIL02", "Field2", "Clerk,CLERK_");
}

// The account customer's sales profile and the customer sales analysis's report orders
// (CUSTSAL1.INI), for the customer form's "Sales Analysis": an item line and a department sale.
void fill_customer_profile(const std::string& data, platform::Clock& clock) {
    const platform::TDateTime today = platform::date_of(clock.now());
    DemoTable profile(data, "PROFILE", &clock);
    const struct {
        const char* code;
        int dept;
        double qty, amount;
    } lines[] = {{"1001", 1, 2, 4.98}, {"", 1, 1, 3.50}};
    for (const auto& line : lines) {
        profile.append();
        profile.field("STORE#").SetAsInteger(1);
        profile.field("JDATE").SetAsDate(today - 1);
        profile.field("CUST_ID").SetAsString(kAccountCustomerCode);
        profile.field("CODE").SetAsString(line.code);
        profile.field("DEPT").SetAsInteger(line.dept);
        profile.field("QTY").SetAsFloat(line.qty);
        profile.field("AMOUNT").SetAsFloat(line.amount);
        profile.field("TYPE").SetAsInteger(0);
        profile.post();
    }
    platform::IniFile ini(join(data, "CUSTSAL1.INI"));
    ini.WriteString("CustSala", "BreakoutCount", "2");
    ini.WriteString("CustSala", "Breakout1", "Customer/Department/Product");
    ini.WriteString("CustSala", "Breakout2", "Department/Product");
    ini.WriteString("CustSala01", "FieldCount", "3");
    ini.WriteString("CustSala01", "Field1", "Customer,CUST_ID");
    ini.WriteString("CustSala01", "Field2", "Department,DEPT");
    ini.WriteString("CustSala01", "Field3", "Product,CODE");
    ini.WriteString("CustSala02", "FieldCount", "2");
    ini.WriteString("CustSala02", "Field1", "Department,DEPT");
    ini.WriteString("CustSala02", "Field2", "Product,CODE");
}

// The store's journal of yesterday in the combined poll directory, as the end-of-day program
// leaves it from the registers' JOURNAL.DAT: each sale and refund of store 1 as its register
// prints it, under the day's name J<yymmdd>.001.
std::string centred(std::string_view text, std::size_t width) {
    const std::size_t blanks = text.size() < width ? (width - text.size()) / 2 : 0;
    return std::string(blanks, ' ') + std::string(text);
}

std::string amount_line(std::string_view label, double amount) {
    return platform::format_c("%27s%10.2f", std::string(label).c_str(), amount);
}

void write_past_journal(const std::string& poll, platform::Clock& clock) {
    const platform::TDateTime day = platform::date_of(clock.now()) - 1;
    auto tender_name = [](int pay_type) {
        for (const DemoTender& t : kTenders)
            if (t.pay_type == pay_type) return std::string(t.name);
        return std::string();
    };
    auto item_of = [](std::string_view code) -> const DemoItem& {
        for (const DemoItem& item : kItems)
            if (code == item.code) return item;
        throw platform::Error("the sample sales name an item the demo store does not have: " + std::string(code));
    };
    std::vector<std::string> lines;
    int number = kFirstSampleInvoice - 1;
    for (const SampleSale& r : kSampleSales) {
        ++number;
        if (r.day != 1 || r.store != kStoreNumber || *r.item == '\0') continue;
        const DemoItem& item = item_of(r.item);
        const std::string clerk = demo_users().at(static_cast<std::size_t>(r.clerk - 1)).name;
        const std::string tender = tender_name(r.tender);
        const double total = r.taxable + r.tax;
        for (const char* text : {"DEMO STORE", "1 MAIN STREET", "SPRINGFIELD"})
            lines.push_back(centred(text, 40));
        lines.emplace_back();
        lines.push_back(platform::format_date_time("mmm dd/yyyy", day) + "  " + sample_sale_time(number) + ":00  #" +
                        std::to_string(number) + "  " + std::to_string(r.terminal));
        lines.push_back("CLERK: " + clerk + "  CASHIER: " + clerk);
        lines.emplace_back();
        lines.push_back(platform::format_c("%-35s", item.description));
        lines.push_back(platform::format_c("%-12s%8.2f%8d%9.2f   ", item.code, item.price, r.quantity,
                                           item.price * r.quantity));
        lines.push_back(platform::format_c(" %-30s%6.2f", (tender + " Tendered").c_str(), total));
        lines.push_back(std::string(27, ' ') + "----------");
        lines.push_back(amount_line("SUBTOTAL:", r.taxable));
        lines.push_back(amount_line("GST:", r.tax));
        lines.push_back(amount_line("PST:", 0.0));
        lines.push_back(std::string(27, ' ') + "----------");
        lines.push_back(amount_line("TOTAL:", total));
        lines.push_back(platform::format_c("   TENDERED :%14s%10.2f", (tender + " :").c_str(), total));
        lines.push_back(amount_line("CHANGE:", 0.0));
        lines.emplace_back();
        lines.emplace_back();
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    platform::fs::make_directory(poll, platform::fs::OnFailure::Throw);
    platform::fs::write_file(join(poll, past_journal_name(day).c_str()), text);
}

// Two vendors (the second billed in the alternate currency), an open and a printed purchase
// order with two lines each, and the purchase-order program's PORDERS.INI (with the vendor's
// fax line on the first alternate purchase order layout).
// The sales history of the demo item 1003 (bought from V100) in SALES.DBF, for the item's
// monthly and weekly sales: this week, last month and a year ago, in both stores.
void fill_item_sales(const std::string& data, platform::Clock& clock) {
    const platform::TDateTime today = platform::date_of(clock.now());
    const struct {
        int days_ago;
        int store;
        double qty;
        double value;
    } rows[] = {{2, kStoreNumber, 3, 11.97}, {33, kStoreNumber, 5, 19.95}, {33, kSecondStoreNumber, 2, 7.98},
                {364, kStoreNumber, 4, 15.96}};
    DemoTable sales(data, "SALES", &clock);
    for (const auto& r : rows) {
        sales.append();
        sales.field("CODE").SetAsString("1003");
        sales.field("JDATE").SetAsDate(today - r.days_ago);
        sales.field("STORE#").SetAsInteger(r.store);
        sales.field("QTY").SetAsFloat(r.qty);
        sales.field("AMOUNT").SetAsFloat(r.value);
        sales.field("VALUE").SetAsFloat(r.value);
        sales.post();
    }
}

void fill_purchase_orders(const std::string& data, platform::Clock& clock) {
    {
        DemoTable vendors(data, "VENDOR", &clock);
        const struct {
            const char* code;
            const char* name;
            bool alternate;
            const char* fax; // the alternate purchase order layout's fax line
            const char* address;
        } rows[] = {{"V100", "Acme Foods", false, "555-0100", "1 Market Street"},
                    {"V200", "Northern Imports", true, "555-0200", "9 Harbour Road"}};
        for (const auto& v : rows) {
            vendors.append();
            vendors.field("CODE").SetAsString(v.code);
            vendors.field("NAME").SetAsString(v.name);
            vendors.field("FAX").SetAsString(v.fax);
            vendors.field("ADDRESS1").SetAsString(v.address);
            vendors.field("TERMS").SetAsString("Net 30");
            vendors.field("ALT_FLAG").SetAsBoolean(v.alternate);
            // The vendor's minimum order amount, shown against each store's amount of a
            // multi-store order.
            if (std::string_view(v.code) == "V100") vendors.field("MINORDAMT").SetAsFloat(100.0);
            // Vendor Maintenance: Acme gives 10 % by item ("Apply to PLU" after F3).
            vendors.field("DISC_PERC").SetAsFloat(v.alternate ? 0 : 10);
            vendors.field("DISCMETHOD").SetAsInteger(v.alternate ? 0 : 1);
            vendors.field("CONTACT").SetAsString(v.alternate ? "Nora North" : "Adam Acme");
            vendors.post();
        }
    }
    const platform::TDateTime today = platform::date_of(clock.now());
    const struct {
        const char* ponum;
        const char* vendor;
        int status; // 0 open, 1 printed
    } orders[] = {{"PO-00001", "V100", 0}, {"PO-00002", "V200", 1}};
    {
        DemoTable headers(data, "PORDERS", &clock);
        for (const auto& o : orders) {
            headers.append();
            headers.field("PONUM").SetAsString(o.ponum);
            headers.field("SOURCE").SetAsInteger(1);
            headers.field("STATUS").SetAsInteger(o.status);
            headers.field("TYPE").SetAsInteger(1); // a vendor's order, as the program makes one
            headers.field("EMPLOYEE#").SetAsInteger(1);
            headers.field("VENDOR").SetAsString(o.vendor);
            headers.field("DATE").SetAsDate(today - 1);
            headers.field("STORE#").SetAsInteger(1);
            headers.field("TTL_COST").SetAsFloat(2 * 12 * 1.10 + 6 * 0.75);
            headers.field("ORDER_TTL").SetAsFloat(2 * 12 * 1.10 + 6 * 0.75);
            headers.post();
        }
    }
    {
        DemoTable lines(data, "PDETAILS", &clock);
        int sequence = 0;
        for (const auto& o : orders) {
            const struct {
                const DemoItem& item;
                double quantity, cost;
            } rows[] = {{kItems[0], 24, 1.10}, {kItems[1], 6, 0.75}};
            for (const auto& r : rows) {
                lines.append();
                lines.field("PONUM").SetAsString(o.ponum);
                lines.field("CODE").SetAsString(r.item.code);
                lines.field("DESC").SetAsString(r.item.description);
                lines.field("ORDERED").SetAsFloat(r.quantity);
                lines.field("UNIT_COST").SetAsFloat(r.cost);
                lines.field("DEPT").SetAsInteger(r.item.department);
                lines.field("TAX_CODE").SetAsString(r.item.tax_code);
                lines.field("NEXT_REC#").SetAsInteger(++sequence);
                lines.post();
            }
        }
    }
    platform::IniFile ini(join(data, "PORDERS.INI"));
    ini.WriteString("PORDERS", "BILLTO_1", "Demo Store");
    ini.WriteString("PORDERS", "BILLTO_2", "1 Demo Street");
    // The Electronic Order Desk files: the order export the request button appends to and the
    // vendor's confirmation it reads back.
    ini.WriteString("PORDERS", "File2", join(data, "EODORDER.TXT"));
    ini.WriteString("PORDERS", "File1", join(data, "EODCONF.TXT"));
    ini.WriteString("VisibleFields", "CODE", "1");
    ini.WriteString("VisibleFields", "DESC", "1");
    ini.WriteString("VisibleFields", "UNIT_COST", "1");
    ini.WriteString("VisibleFields", "OH_QTY", "1");
    ini.WriteString("VisibleFields", "PrintFaxNumber", "1"); // the first alternate layout's fax line
}

// The purchase-order program's reorder definition (i_reord2.INI): filters by vendor,
// department and sales date, and two order types, one order for all items or one per vendor,
// for its "Auto Generate" page. The report reads the working table of candidates (TMPPLU), so
// that only the items the chosen method finds short are suggested.
void write_reorder_definition(const std::string& data) {
    platform::fs::write_file(join(data, "i_reord2.INI"),
               "[i_reord2]\r\nTITLE=Reorder\r\nFilterCount=3\r\nFilter1=Vendor,VENDOR,10\r\n"
               "Filter2=Department,DEPT,4,NUM\r\nFilter3=Sales Date,jdate,10,DATE\r\n"
               "TableCount=1\r\nTable1=P:TMPPLU\r\nBreakoutCount=2\r\nBreakout1=\r\nBreakout2=\r\n"
               "OutputCount=3\r\nOUTPUT1=Code,P:CODE,16\r\nOUTPUT2=Description,P:DESC,20\r\n"
               "OUTPUT3=Qty,(QTY),8,TOTAL\r\n"
               "[i_reord201]\r\nFieldCount=1\r\nField1=Item,CODE\r\nDetailed=1\r\n"
               "[i_reord202]\r\nFieldCount=2\r\nField1=Vendor,VENDOR\r\nField2=Item,CODE\r\nDetailed=1\r\n");
}

// Open customer special orders for the purchase-order program's "Store Orders By Vendor":
// the vendor's coffee on two orders (3 and 4) and the item 1002 of no vendor; a posted one
// that is not ordered again.
void fill_special_orders(const std::string& data, platform::Clock& clock) {
    const platform::TDateTime today = platform::date_of(clock.now());
    struct Line {
        const char* sonum;
        const char* code;
        double qty;
    };
    const std::tuple<const char*, bool, int> orders[] = {{"S0001", false, 3}, {"S0002", false, 1}, {"S0003", true, 9}};
    const Line lines[] = {{"S0001", "1004", 3}, {"S0001", "1002", 2}, {"S0002", "1004", 4}, {"S0003", "1003", 5}};
    DemoTable headers(data, "SORDERS", &clock);
    for (const auto& [sonum, posted, age] : orders) {
        headers.append();
        headers.field("SONUM").SetAsString(sonum);
        headers.field("POSTED#").SetAsBoolean(posted);
        headers.field("DATE").SetAsDate(today - age);
        headers.post();
    }
    DemoTable details(data, "SDETAILS", &clock);
    for (const Line& l : lines) {
        details.append();
        details.field("SONUM").SetAsString(l.sonum);
        details.field("CODE").SetAsString(l.code);
        details.field("ORDER_QTY").SetAsFloat(l.qty);
        details.field("O_UNITS").SetAsFloat(1);
        details.post();
    }
}

// The receiving program's item list (ITEMLIST.INI, section ITEMLIST): the items filtered by
// vendor and department, listed by product or by department, for its "Auto Generate" tab.
void write_item_list_definition(const std::string& data) {
    platform::IniFile ini(join(data, "ITEMLIST.INI"));
    const std::pair<const char*, const char*> keys[] = {
        {"TITLE", "Item List"},           {"TableCount", "1"},
        {"Table1", "1:PLU"},              {"FilterCount", "2"},
        {"Filter1", "Vendor,VENDOR,10"},  {"Filter2", "Department,DEPT,4,NUM"},
        {"BreakoutCount", "2"},           {"Breakout1", "Product"},
        {"Breakout2", "Dept/Product"},    {"OutputCount", "3"},
        {"OUTPUT1", "Code,P:CODE,12"},    {"OUTPUT2", "Description,P:DESC,30"},
        {"OUTPUT3", "Vendor,P:VENDOR,10"}};
    for (const auto& [key, value] : keys)
        ini.WriteString("ITEMLIST", key, value);
    ini.WriteString("ITEMLIST01", "FieldCount", "1");
    ini.WriteString("ITEMLIST01", "Field1", "Product,CODE");
    ini.WriteString("ITEMLIST01", "Detailed", "1");
    ini.WriteString("ITEMLIST02", "FieldCount", "2");
    ini.WriteString("ITEMLIST02", "Field1", "Department,DEPT");
    ini.WriteString("ITEMLIST02", "Field2", "Product,CODE");
    ini.WriteString("ITEMLIST02", "Detailed", "1");
}

// The families: "SNACKS" sells at one price under normal pricing and has no members yet (the
// family window's "Add Item" gives it items, "Apply Pricing To All Items" prices them);
// "BULK" is a split-pricing family, three for 5.00.
void fill_families(const std::string& data, platform::Clock& clock) {
    DemoTable family(data, "FAMILY", &clock);
    family.append();
    family.field("CODE").SetAsString("SNACKS");
    family.field("DESC").SetAsString("Snacks");
    family.field("TYPE").SetAsInteger(0);
    family.field("PRICE").SetAsFloat(1.99);
    family.post();
    family.append();
    family.field("CODE").SetAsString("BULK");
    family.field("DESC").SetAsString("Bulk foods");
    family.field("TYPE").SetAsInteger(2);
    family.field("PRICE").SetAsFloat(1.99);
    family.field("BASE_QTY").SetAsInteger(3);
    family.field("BASE_PRICE").SetAsFloat(5);
    family.field("UNIT_PRICE").SetAsFloat(1.99);
    family.post();
}

// The mix-and-match groups: 5 is split pricing, three for 1.99 (then 0.70 each, Method-2),
// without members yet (the window's "Add Item" gives it items); 6 is tiered stepwise pricing
// (two at 1.50 each, five at 1.25 each).
void fill_mix_groups(const std::string& data, platform::Clock& clock) {
    DemoTable groups(data, "MIXMATCH", &clock);
    groups.append();
    groups.field("CODE").SetAsInteger(5);
    groups.field("DESC").SetAsString("Three for 1.99");
    groups.field("TYPE").SetAsInteger(0);
    groups.field("METHOD").SetAsInteger(1);
    groups.field("BASE_QTY").SetAsInteger(3);
    groups.field("BASE_PRICE").SetAsFloat(1.99);
    groups.field("UNIT_PRICE").SetAsFloat(0.70);
    groups.post();
    groups.append();
    groups.field("CODE").SetAsInteger(6);
    groups.field("DESC").SetAsString("Buy more, pay less");
    groups.field("TYPE").SetAsInteger(1);
    groups.field("METHOD").SetAsInteger(0);
    groups.field("COST").SetAsFloat(1.00);
    groups.field("PRICE").SetAsFloat(1.75);
    groups.field("CALC_TYPE").SetAsInteger(0);
    const std::pair<int, double> steps[] = {{2, 1.50}, {5, 1.25}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        groups.field("STEP_QTY", static_cast<int>(i)).SetAsInteger(steps[i].first);
        groups.field("STEP_PRICE", static_cast<int>(i)).SetAsFloat(steps[i].second);
    }
    groups.post();
}

// The style files: three sizes and two colours, the matrix "TEE" whose X axis lists the
// colours and whose Y axis lists the sizes, the style "S00001" of the vendor V100 on it (its
// items are made on the style window's Analysis page) and the "STYLE" counter proposing the
// next style's code.
void fill_styles(const std::string& data, platform::Clock& clock) {
    const std::pair<const char*, const char*> sizes[] = {{"S", "Small"}, {"M", "Medium"}, {"L", "Large"}};
    {
        DemoTable size(data, "SIZE", &clock);
        for (const auto& [code, desc] : sizes) {
            size.append();
            size.field("CODE").SetAsString(code);
            size.field("DESC").SetAsString(desc);
            size.post();
        }
    }
    {
        DemoTable matrix(data, "MATRIX", &clock);
        matrix.append();
        matrix.field("CODE").SetAsString("TEE");
        matrix.field("DESC").SetAsString("T-Shirt");
        matrix.field("BASELEN").SetAsInteger(6);
        matrix.field("XCOMPLEN").SetAsInteger(3);
        matrix.field("XCOMPDESC").SetAsString("Colour");
        matrix.field("YCOMPLEN").SetAsInteger(1);
        matrix.field("YCOMPDESC").SetAsString("Size");
        matrix.field("Z3COMPDESC").SetAsString("CS0");
        matrix.post();
    }
    const std::pair<const char*, const char*> colours[] = {{"BLK", "Black"}, {"WHT", "White"}};
    {
        DemoTable colour(data, "COLOUR", &clock);
        for (const auto& [code, desc] : colours) {
            colour.append();
            colour.field("CODE").SetAsString(code);
            colour.field("DESC").SetAsString(desc);
            colour.post();
        }
    }
    {
        DemoTable axis(data, "MATRIX2", &clock);
        int x_position = 0;
        for (const auto& colour : colours) {
            axis.append();
            axis.field("CODE").SetAsString("TEE");
            axis.field("BASETYPE").SetAsInteger(100 + x_position++);
            axis.field("COMPCODE").SetAsString(colour.first);
            axis.post();
        }
        int position = 0;
        for (const auto& size : sizes) {
            axis.append();
            axis.field("CODE").SetAsString("TEE");
            axis.field("BASETYPE").SetAsInteger(200 + position++);
            axis.field("COMPCODE").SetAsString(size.first);
            axis.post();
        }
    }
    {
        DemoTable style(data, "STYLE", &clock);
        style.append();
        style.field("CODE").SetAsString("S00001");
        style.field("DESC").SetAsString("Demo Tee");
        style.field("MATRX_CODE").SetAsString("TEE");
        style.field("DEPT").SetAsInteger(kDepartments[0].code);
        style.field("PRICE").SetAsFloat(12.99);
        style.field("COST").SetAsFloat(6.5);
        style.field("VENDOR").SetAsString("V100");
        style.post();
    }
    {
        DemoTable vars(data, "SYSVARS", &clock);
        vars.append();
        vars.field("VARCODE").SetAsString("STYLE");
        vars.field("STRING").SetAsString("S00002");
        vars.post();
    }
}

// The receiving program's tables: two stores, the route from the north store, the "RECEIPTS"
// counter, an open purchase-order receipt of three lines and a posted one of one line.
// The account customer's receivables: three posted invoices and three posted receipts that
// make its balance (the last invoice and the last receipt, 20.00 each, cancel out: the
// account matching's pair), and the statement settings naming the store's PDF folder.
void fill_account_lines(const std::string& directory, const std::string& data, platform::Clock& clock) {
    struct DemoArLine {
        int days_ago;
        int dr_cr; // 0 invoice (charge), 1 receipt (payment)
        const char* reference;
        const char* narrative;
        double amount, tax, total;
    };
    const DemoArLine lines[] = {
        {40, 0, "INV1001", "INVOICE", 55.05, 4.95, 60.00},
        {30, 1, "RCT2001", "RECEIPT", 0, 0, 50.00},
        {20, 0, "INV1002", "INVOICE", 36.70, 3.30, 40.00},
        {10, 1, "RCT2002", "RECEIPT", 0, 0, 25.00},
        {5, 0, "INV1003", "INVOICE", 18.35, 1.65, 20.00},
        {3, 1, "RCT2003", "RECEIPT", 0, 0, 20.00},
    };
    const platform::TDateTime today = platform::date_of(clock.now());
    DemoTable ar(data, "AR", &clock);
    for (const DemoArLine& l : lines) {
        ar.append();
        ar.field("CUSTCODE").SetAsString(kAccountCustomerCode);
        ar.field("JDATE").SetAsDate(today - l.days_ago);
        ar.field("TRANSTYPE").SetAsInteger(l.dr_cr == 0 ? 1 : 2);
        ar.field("BATCH#").SetAsInteger(1);
        ar.field("DR_CR").SetAsInteger(l.dr_cr);
        ar.field("NARRATIVE").SetAsString(l.narrative);
        ar.field("REFERENCE").SetAsString(l.reference);
        ar.field("AMOUNT").SetAsFloat(l.amount);
        ar.field("TAXAMTS", 0).SetAsFloat(l.tax);
        ar.field("TOTAMT").SetAsFloat(l.total);
        ar.field("POSTED_AR").SetAsBoolean(true);
        ar.field("HISTORY").SetAsBoolean(false);
        ar.post();
    }
    platform::IniFile ini(join(data, "ArStatement.ini"));
    ini.WriteString("general", "PdfDir", join(directory, "statements"));
}

// The customer form's Custom Data list of the second custom field ("Anniversary":
// DIR/data/SEARCH01.DBF), C1's picture DIR/IMAGES/C1.BMP (264 x 132, shown in a 130 x 65
// frame on the Image tab) and C1's e-mail address.
void fill_customer_lists_and_picture(const std::string& directory, const std::string& data, platform::Clock& clock) {
    {
        DemoTable seasons(data, "SEARCH01", &clock);
        const std::pair<const char*, const char*> rows[] = {
            {"SPR", "Spring"}, {"SUM", "Summer"}, {"FAL", "Fall"}, {"WIN", "Winter"}};
        for (const auto& [code, desc] : rows) {
            seasons.append();
            seasons.field("CODE").SetAsString(code);
            seasons.field("DESC").SetAsString(desc);
            seasons.post();
        }
    }
    // A 24-bit bitmap: a green field with a white band.
    constexpr int width = 264, height = 132, row_bytes = width * 3;
    std::string bmp(54, '\0');
    auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 54 + row_bytes * height);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, row_bytes * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool band = y > height / 3 && y < 2 * height / 3;
            bmp += band ? "\xff\xff\xff" : "\x30\x90\x30";
        }
    const std::string images = join(directory, "IMAGES");
    platform::fs::make_directory(images, platform::fs::OnFailure::Throw);
    platform::fs::write_file(join(images, "C1.BMP"), bmp);
    platform::data::Table customers(&clock);
    customers.SetDatabaseName(data);
    customers.SetTableName("CUSTOMER.DBF");
    customers.Open();
    if (customers.Locate("CODE", {std::string(kAccountCustomerCode)})) {
        customers.Edit();
        customers.FieldByName("IMAGE").SetAsString("C1.BMP");
        customers.FieldByName("EMAIL").SetAsString(kAccountCustomerEmail);
        customers.FieldByName("SEARCH01").SetAsString("SUM");
        customers.Post();
    }
}

void fill_receipts(const std::string& data, platform::Clock& clock) {
    {
        DemoTable stores(data, "STORES", &clock);
        const std::pair<int, const char*> rows[] = {{1, "Demo Store"}, {2, "Demo North"}};
        for (const auto& [number, name] : rows) {
            stores.append();
            stores.field("STORE#").SetAsInteger(number);
            stores.field("NAME").SetAsString(name);
            stores.post();
        }
    }
    {
        // Goods from the north store leave on Mondays and arrive on Wednesdays: the route that
        // dates a customer transfer from it.
        DemoTable routes(data, "SHIPDATE", &clock);
        routes.append();
        routes.field("FSTORE#").SetAsInteger(2);
        routes.field("STORE#").SetAsInteger(1);
        routes.field("SDAY").SetAsInteger(2);
        routes.field("DDAY").SetAsInteger(4);
        routes.post();
    }
    {
        DemoTable vars(data, "SYSVARS", &clock);
        vars.append();
        vars.field("VARCODE").SetAsString("RECEIPTS");
        vars.field("STRING").SetAsString("000003");
        vars.field("INTEGER").SetAsInteger(3);
        vars.post();
    }
    const platform::TDateTime today = platform::date_of(clock.now());
    const struct {
        const char* idnum;
        int status; // 0 open, 1 posted
        int lines;
    } receipts[] = {{"000001", 0, 3}, {"000002", 1, 1}};
    {
        DemoTable headers(data, "RECHEAD", &clock);
        for (const auto& r : receipts) {
            headers.append();
            headers.field("IDNUM").SetAsString(r.idnum);
            headers.field("STORE#").SetAsInteger(1);
            headers.field("FSTORE#").SetAsInteger(0);
            headers.field("JDATE").SetAsDate(today - 1);
            headers.field("POSTED#").SetAsBoolean(r.status == 1);
            headers.field("SOURCE").SetAsInteger(0);
            headers.field("TYPE").SetAsInteger(1);
            headers.field("STATUS").SetAsInteger(r.status);
            headers.field("RCPT_TYPE").SetAsInteger(1);
            headers.field("INVOICE#").SetAsString("PO-00001");
            headers.field("DESC").SetAsString(r.status == 1 ? "Posted delivery" : "Acme delivery");
            headers.post();
        }
    }
    {
        DemoTable lines(data, "RECDET", &clock);
        for (const auto& r : receipts) {
            for (int i = 0; i < r.lines; ++i) {
                const DemoItem& item = kItems[static_cast<std::size_t>(i)];
                lines.append();
                lines.field("IDNUM").SetAsString(r.idnum);
                lines.field("CODE").SetAsString(item.code);
                lines.field("XFER_QTY").SetAsFloat(12);
                lines.field("RECEIVED").SetAsFloat(r.status == 1 ? 12 : 0);
                // The open delivery has been counted, not posted yet.
                lines.field("UNP_RCPT").SetAsFloat(r.status == 1 ? 0 : 12);
                lines.field("UNIT_COST").SetAsFloat(1.10);
                // The selling price as the line carries it (its labels print it).
                lines.field("PRICE").SetAsFloat(item.price);
                lines.field("POSTED#").SetAsBoolean(r.status == 1);
                lines.field("DESC").SetAsString(item.description);
                lines.post();
            }
        }
    }
}

// The back-office station's menu records (section MMENU of the system INI): the main-menu
// root "2" with five menus at keys 32 to 36, their entries at 32 x key + i. System (About
// and Exit) is open to every user, level 0; Setup, Groups and Items ask for level 6 (the demo
// manager has 9), Reports for level 1, its Sales Analysis for level 6. A submenu record ends
// with its number of entries.
const std::pair<const char*, const char*> kMenuRecords[] = {
    {"1", "S,1Speed Buttons,3SpeedButtons,40"},
    {"2", "M,1Main Menu,3MainMenu,45"},
    {"32", "M,1System,20,3SubMenu,42"},
    {"1024", "M,1About,20,319"},
    {"1025", "M,1Exit,20,321"},
    {"33", "M,1Setup,26,3SubMenu,418"},
    {"1056", "M,1Store,26,322"},
    {"1057", "M,1Terminal,26,323"},
    {"1058", "M,1SYSTEM Configuration,26,325"},
    {"1059", "M,1Users,26,338"},
    {"1060", "M,1Manager Terminal,26,350"},
    {"1061", "M,1Stores,26,352"},
    {"1062", "M,1Territories,26,353"},
    {"1063", "M,1Daily Banking,26,327"},
    {"1064", "M,1Screen Setup,26,3Exe,5termsetup"},
    {"1065", "M,1Store Close,26,328"},
    {"1066", "M,1Poll File Definition,26,329"},
    {"1067", "M,1Electronic Journal,26,340"},
    {"1068", "M,1Stock Receipts,26,3Exe,5receivedesk"},
    {"1069", "M,1Style Matrices,26,355"},
    {"1070", "M,1Sizes,26,358"},
    {"1071", "M,1Colours,26,359"},
    {"1072", "M,1Widths,26,360"},
    {"1073", "M,1History Clearing,26,343"},
    {"34", "M,1Reports,21,3SubMenu,43"},
    {"1088", "M,1Store Summary,21,3Exe,5storetally"},
    {"1089", "M,1Sales Analysis,26,3Exe,5salesdigest"},
    {"1090", "M,1Statement Printing,26,345"},
    {"35", "M,1Groups,26,3SubMenu,413"},
    {"1120", "M,1Departments,26,331"},
    {"1121", "M,1Sub-Departments,26,349"},
    {"1122", "M,1Categories,26,332"},
    {"1123", "M,1Air Miles,26,357"},
    {"1124", "M,1Tare Table,26,336"},
    {"1125", "M,1Negative Check File,26,341"},
    {"1126", "M,1Key Data Jobs,26,342"},
    {"1127", "M,1Units of Measure,26,351"},
    {"1128", "M,1Clerk Commissions,26,354"},
    {"1129", "M,1Discount Tables,26,346"},
    {"1130", "M,1Family Maintenance,26,347"},
    {"1131", "M,1Mix and Match,26,333"},
    {"1132", "M,1Vendors,26,337"},
    {"36", "M,1Items,26,3SubMenu,45"},
    {"1152", "M,1PLU Maintenance,26,330"},
    {"1153", "M,1Styles,26,348"},
    {"1154", "M,1Purchase Orders,26,3Exe,5orderdesk"},
    {"1155", "M,1Customers,26,339"},
    {"1156", "M,1Account Matching,26,3Exe,5matchdesk"},
};

// The system INI of the data directory: the program's name, the login window's title and
// the menu records.
void write_system_ini(const std::string& data) {
    platform::IniFile ini(join(data, kSystemIniName));
    ini.WriteString("String", "ProgName", "Orvanta POS");
    ini.WriteString("String", "LoginName", "Orvanta POS Login");
    ini.WriteString("PORDERS", "EODEnable", "1"); // the purchase orders' Electronic Order Desk export
    for (const auto& [key, record] : kMenuRecords)
        ini.WriteString("MMENU", key, record);
}

// The companion programs of this build that are there, by name.
std::vector<std::pair<std::string, std::string>> companion_programs() {
    std::vector<std::pair<std::string, std::string>> programs;
    std::string_view rest = SUITE_COMPANION_PROGRAMS;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string path(entry.substr(equals + 1));
        if (::access(path.c_str(), X_OK) == 0) programs.emplace_back(std::string(entry.substr(0, equals)), path);
    }
    return programs;
}

// The back-office station: its start directory with the system record naming the program and
// data directories and the station's terminal record (language, no card reader), and the
// back office's options in the program directory, where it reads them. The record's alternate
// program directory is the first register's folder, whose screen layout termsetup edits.
void write_back_office_station(const std::string& office, const std::string& data,
                               const std::string& programs, const std::string& register_folder) {
    platform::fs::make_directory(office, platform::fs::OnFailure::Throw);
    shared::TSysTag sys(office, "SysTag.Dat");
    sys.writecompany_name("DEMO STORE");
    sys.writeaddress1("1 MAIN STREET");
    sys.writeaddress2("SPRINGFIELD");
    sys.writeprogram_directory(programs);
    sys.writestandard_program_directory(programs);
    sys.writewindows_program_directory(programs);
    sys.writealternate_program_directory(register_folder);
    sys.writedata_directory(data);
    sys.writestandard_data_directory(data);
    sys.writealternate_data_directory(data);
    sys.writemulti_user("Y");
    if (!sys.Post()) throw platform::Error("cannot write " + office + "/SysTag.Dat");
    shared::TTermTag station(office, "Terminal.sys");
    station.writelanguage_descriptor("ENG");
    // The hand-held import: HANDHELD.TXT of the station, two lines per item (code, then
    // quantity), read by the purchase-order program's "Import".
    station.writeio_setup2(0, "HANDHELD.TXT");
    station.writeio_port(2);
    station.BuffPtr()[364 + 7] = 1; // the code's field
    station.BuffPtr()[364 + 8] = 2; // the quantity's field
    if (!station.Post()) throw platform::Error("cannot write " + office + "/Terminal.sys");
    platform::fs::write_file(join(office, "HANDHELD.TXT"), "1001\r\n6\r\n1004\r\n4\r\n");
    platform::IniFile options(join(programs, "storedesk.INI"));
    options.WriteString("CLIENT", "NAME", "Demo Store");
    options.WriteString("DIAGNOSTIC", "LOGFILE", "no");
    // The menu starts the companions by name; an installed store has them in its program
    // folder, the demo store names this build's programs in the launcher's map.
    for (const auto& [name, path] : companion_programs())
        options.WriteString("Programs", name, path);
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

std::string own_folder(const std::string& store, int terminal) {
    return store + "/" + kOwnFolderPrefix + std::to_string(terminal);
}

BuildResult refuse(std::string message) {
    return BuildResult{false, std::move(message)};
}

} // namespace

const std::vector<DemoCustomer>& demo_customers() {
    static const std::vector<DemoCustomer> customers = {
        {kAccountCustomerCode, kAccountCustomerLastName, kAccountCustomerFirstName, "12 ELM STREET", "555-0101",
         kAccountCustomerBalance, kAccountCustomerLimit, ""},
        {kPlainCustomerCode, "BROWN", "PAUL", "7 OAK AVENUE", "555-0102", 0.0, 0.0, ""},
        {kExemptCustomerCode, "NORTH SCHOOL", "", "40 SCHOOL ROAD", "555-0103", 0.0, 0.0, kExemptCustomerNumber},
    };
    return customers;
}

const std::vector<DemoUser>& demo_users() {
    static const std::vector<DemoUser> users = {
        {1, "MANAGER", "manager1", 9, 9, 9, 9, true},
        {2, "CASHIER", "cashier2", 1, 1, 0, 5, true},
        {3, "CLERK", "clerk3", 1, 0, 0, 1, false},
        // A clerk whose password is digits: signed in with the touch menu's numeric pad alone.
        {4, "FLOOR", "4444", 1, 0, 0, 1, false},
    };
    return users;
}

bool is_linked_terminal(int terminal) {
    return std::find(std::begin(kLinkedTerminals), std::end(kLinkedTerminals), terminal) !=
           std::end(kLinkedTerminals);
}

std::string register_folder(const std::string& store, int terminal) {
    const std::string own = own_folder(store, terminal);
    if (platform::fs::file_exists(join(own, "systag.dat"))) return own;
    return store + "/term" + std::to_string(terminal);
}

std::string past_journal_name(platform::TDateTime day) {
    return "J" + platform::format_date_time("yymmdd", day) + platform::format_c(".%03d", kStoreNumber);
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
    const std::string poll = join(directory, kPollFolderName);
    std::vector<std::string> terminals;
    for (int n = 1; n <= kTerminalCount; ++n)
        terminals.push_back(directory + "/term" + std::to_string(n));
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

        write_store_record(data, poll, terminals);
        // The next customer number (the demo customers are C1 to C3), shown and set by the
        // store configuration's "Next Customer #:".
        platform::fs::write_file(join(data, "NextCustomerNum.dat"), "4\r\n");
        write_application_record(data, poll);
        fill_tables(data, *clock, options);
        fill_invoice_summaries(data, *clock);
        write_past_journal(poll, *clock);
        write_sales_summary_layout(data);
        write_transaction_summary_layout(data);
        fill_customer_profile(data, *clock);
        write_quick_add_layout(data);
        fill_purchase_orders(data, *clock);
        fill_item_sales(data, *clock);
        fill_receipts(data, *clock);
        fill_account_lines(directory, data, *clock);
        fill_customer_lists_and_picture(directory, data, *clock);
        write_item_list_definition(data);
        write_reorder_definition(data);
        fill_special_orders(data, *clock);
        fill_styles(data, *clock);
        fill_families(data, *clock);
        fill_mix_groups(data, *clock);
        write_language_blocks(data);
        write_register_number(data);
        write_system_ini(data);
        write_back_office_station(join(directory, kOfficeFolderName), data, programs, terminals.front());
        write_demo_labels(data, join(directory, kOfficeFolderName));
        // The office's own printers (the store summary prints to printer 2): files in its folder.
        write_printers(join(directory, kOfficeFolderName));
        std::string salesdigest;
        for (const auto& [name, path] : companion_programs())
            if (name == "salesdigest") salesdigest = path;
        write_demo_scheduler(directory, join(directory, kOfficeFolderName), programs, salesdigest);

        // The linked registers' own tables are copies of the store's data directory as it now
        // stands, each linked by its own store record.
        for (std::size_t n = 0; n < terminals.size(); ++n) {
            const int number = static_cast<int>(n + 1);
            if (!options.linked || !is_linked_terminal(number)) continue;
            const std::string tables = join(own_folder(directory, number), kOwnTablesFolderName);
            fs::create_directories(own_folder(directory, number));
            fs::copy(data, tables, fs::copy_options::recursive);
            link_store_record(tables);
            // The register looks pictures up in IMAGES beside its tables.
            const std::string images = join(directory, "IMAGES");
            if (fs::is_directory(images))
                fs::copy(images, join(own_folder(directory, number), "IMAGES"), fs::copy_options::recursive);
        }
        for (std::size_t n = 0; n < terminals.size(); ++n) {
            const int number = static_cast<int>(n + 1);
            const bool linked = options.linked && is_linked_terminal(number);
            const std::string& term = terminals[n];
            const std::string folder = linked ? own_folder(directory, number) : term;
            write_store_terminal_files(term, linked, *clock);
            // The terminal's folder keeps the linked register's system and terminal records too,
            // as the office's terminal set-up keeps them there: they name its own tables, by
            // which the office knows that the register works under their store record.
            if (linked) {
                write_system_record(term, data, programs, join(folder, kOwnTablesFolderName));
                write_terminal_record(term, number, true);
            }
            write_system_record(folder, data, programs, linked ? join(folder, kOwnTablesFolderName) : data);
            write_terminal_record(folder, number, linked);
            write_printers(folder);
            write_ini(folder);
            write_demo_layouts(folder);
            write_device_settings(folder);
            write_terminal_files(folder, term, number, *clock);
        }
        if (!options.card_terminal.empty() && !set_up_card_terminal(directory, options.card_terminal))
            throw platform::Error("no card terminal of the kind " + options.card_terminal);
    } catch (const std::exception& error) {
        return refuse("building the demo store in " + directory + " failed: " + error.what());
    }
    std::string built = "demo store built in " + directory;
    if (options.linked) {
        built += "; terminals";
        for (int number : kLinkedTerminals)
            built += " " + std::to_string(number);
        built += " are linked registers: each runs in " + directory + "/" + kOwnFolderPrefix +
                 "<n> on tables of its own";
    }
    if (!options.card_terminal.empty())
        built += "; terminal 1 authorizes its card tenders (" + options.card_terminal + ")";
    return BuildResult{true, built};
}

const std::vector<std::string>& card_terminal_kinds() {
    static const std::vector<std::string> kinds = {"softpay", "paymentech", "telium", "manual"};
    return kinds;
}

bool set_up_card_terminal(const std::string& directory, const std::string& kind) {
    // The authorization types of the terminal record (network_service).
    const std::pair<const char*, std::int8_t> kTypes[] = {
        {"softpay", '`'}, {"paymentech", 'b'}, {"telium", 'c'}, {"manual", 1}};
    std::int8_t type = 0;
    for (const auto& [name, code] : kTypes)
        if (kind == name) type = code;
    if (type == 0) return false;
    const bool semi = kind != "manual";
    const std::string term = join(directory, "term1");
    shared::TTermTag tag(term, "termtag.dat");
    tag.writenetwork_service(type);
    if (semi) {
        tag.writepp_port(1);
        tag.writepp_baud(9600);
        tag.writepp_parity(0);
        tag.writepp_data_bits(8);
        tag.writepp_stop_bits(1);
        // The model names the SoftPay terminal's test; a Telium terminal without a network
        // address (the second text) is on the pinpad port.
        if (kind != "telium") tag.writecc_auxinfo(0, "vx810");
    }
    if (!tag.Post()) throw platform::Error("cannot write " + term + "/termtag.dat");
    shared::TStoreTag store(join(directory, "data"), "storetag.dat");
    for (const auto& [tender, plan] : {std::pair{kVisaTender, "1"}, std::pair{kCardTender, "2"}}) {
        store.writenetwork_option(tender - 1, static_cast<std::int8_t>(semi ? 2 : 1));
        store.writefloor_limit(tender - 1, 0.0f);
        store.writenetwork_pay_code(tender - 1, plan);
    }
    if (!store.Post()) throw platform::Error("cannot write " + directory + "/data/storetag.dat");
    return true;
}

int run_demostore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BuildOptions options;
    std::string directory;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            options.force = true;
        } else if (args[i] == "--linked") {
            options.linked = true;
        } else if (args[i] == "--schema" && i + 1 < args.size()) {
            options.schema_directory = args[++i];
        } else if (args[i] == "--password-age" && i + 1 < args.size()) {
            const std::string& days = args[++i];
            if (days.empty() || days.size() > 5 || days.find_first_not_of("0123456789") != std::string::npos) {
                directory.clear();
                break;
            }
            options.password_age_days = std::stoi(days);
        } else if (args[i] == "--card-terminal" && i + 1 < args.size()) {
            const std::string& kind = args[++i];
            const auto& kinds = card_terminal_kinds();
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
                directory.clear();
                break;
            }
            options.card_terminal = kind;
        } else if (!args[i].empty() && args[i][0] != '-' && directory.empty()) {
            directory = args[i];
        } else {
            directory.clear();
            break;
        }
    }
    if (directory.empty()) {
        err << "usage: demostore [--force] [--linked] [--schema <dir>] [--password-age DAYS]\n"
               "                 [--card-terminal KIND] DIR\n"
               "  --force             build again in a folder that already holds a demo store\n"
               "  --linked            terminals 3 and 4 as linked registers with tables of their own\n"
               "                      (each runs in DIR/own3, DIR/own4; DIR/term3, DIR/term4 keep\n"
               "                      the store's copy of their sales and their change feed)\n"
               "  --schema <dir>      the table layouts (default: the source tree's schema/)\n"
               "  --password-age DAYS date the demo users' last password change DAYS days back\n"
               "  --card-terminal KIND terminal 1 authorizes CARD and VISA: softpay, paymentech or\n"
               "                      telium (a terminal on the pinpad port COM1), manual (the\n"
               "                      card driver; the clerk keys the authorization number)\n";
        return 2;
    }
    const BuildResult result = build_demo_store(directory, options);
    (result.ok ? out : err) << result.message << "\n";
    return result.ok ? 0 : 1;
}

} // namespace demostore
