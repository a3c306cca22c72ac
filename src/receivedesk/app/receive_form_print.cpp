// The receipt page's "Print": the full-page print the options choose, over the current
// header and its lines in RECDET.DBF, the items of PLU.DBF, the store table and the form's
// vendor table; and the item list commands.
#include <memory>

#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/app/receipt_print.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace data = platform::data;

namespace {

// Collects what a printed receipt needs into one ReceiptPrintSource and hands it to the print that
// MakeReceiptPrint builds. The header and lines are read up front, while items, stores and vendors
// are passed as lookup functions. The item lookup owns its tables, the store lookup opens its
// table on each call, and the vendor lookup borrows the form's. The item list command is separate:
// it sets up a report engine for each run.
constexpr const char* kPrintCaption = "Print";

// Tells two kinds of absence apart: no value when the column does not exist, 0 when it exists but
// is null. The delivery date test in PrintFullPageReceipt rests on this.
std::optional<double> date_of(data::DataSet& set, const char* name) {
    data::Field* field = set.FindField(name);
    if (!field) return std::nullopt;
    return field->IsNull() ? 0 : field->AsDateTime();
}

ReceiptPrintAddress address_of(data::DataSet& set, const char* name_field, const char* const (&lines)[4]) {
    ReceiptPrintAddress address;
    address.name = LayoutText(set, name_field);
    for (int i = 0; i < 4; ++i)
        address.lines[i] = LayoutText(set, lines[i]);
    return address;
}

// The items of PLU.DBF with the store's tax rates.
struct PrintItems {
    PrintItems(const shared::SetupContext& setup, platform::Clock& clock)
        : table(setup, clock), fields(&table, &table) {
        const shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        // Loaded once here, so that a lookup for each printed line does not read the store's tax
        // data again.
        fields.LoadTaxInfo(&store);
    }
    // Hands back a copy, so the result stays valid when the next lookup moves the table. A code
    // that is not found returns the item just as it was constructed.
    ReceiptPrintItem find(const std::string& code) {
        ReceiptPrintItem item;
        try {
            if (!table.FindRecordByCode(code)) return item;
            item.exists = true;
            item.desc = LayoutText(table, "DESC");
            item.size = LayoutText(table, "SIZE");
            item.vendcode1 = LayoutText(table, "VENDCODE1");
            item.style = LayoutText(table, "STYLE_");
            item.size_code = LayoutText(table, "COMPCODE00");
            item.colour_code = LayoutText(table, "COMPCODE01");
            item.price = LayoutNumber(table, "PRICE");
            item.bottle_dep = LayoutNumber(table, "BOTTLE_DEP");
            // The starting value is the item's own deposit; the tag-along test below may replace
            // it.
            item.included_deposit = item.bottle_dep;
            item.cost_includes_tax = fields.COST__TAX().AsBoolean();
            item.cost_includes_deposit = fields.COST__BTTL().AsBoolean();
            item.uom_conv = static_cast<int>(LayoutNumber(table, "UOM_CONV"));
            // GetItemTaxRate counts the taxes from 1 to 4 and the array from 0, so tax 1 lands in
            // rates[0].
            for (int n = 1; n <= 4; ++n)
                item.rates[n - 1] = fields.GetItemTaxRate(nullptr, n);
            // A deposit of 0 on the item: the price of its tag-along item in the deposit
            // department.
            const std::string tagalong = LayoutText(table, "TAGALONG");
            // Must stay last, because finding the tag-along moves the table off the item. With a
            // deposit of 0 and a tag-along priced 0.60 in the deposit department, included_deposit
            // becomes 0.60 and bottle_dep stays 0. Rounding makes 0.004 count as no deposit. If
            // any test fails, the item's own deposit stands.
            if (bo::RoundToCents(item.bottle_dep) == 0 && !tagalong.empty() && fields.DepositDept > 0 &&
                table.FindRecordByCode(tagalong) &&
                static_cast<int>(LayoutNumber(table, "DEPT")) == fields.DepositDept)
                item.included_deposit = LayoutNumber(table, "PRICE");
        } catch (const std::exception&) {
            // An item table that cannot be read holds no item.
        }
        return item;
    }
    // Has to be declared before fields, which is built with its address: members are constructed
    // in order of declaration and destroyed in reverse.
    bo::TTablePlu table;
    bo::TPLU_Tablefields fields;
};

// The lines of a receipt in RECDET.DBF, in the order of the index "IDNUM".
std::vector<ReceiptPrintLine> read_lines(const shared::SetupContext& setup, platform::Clock& clock,
                                         const std::string& idnum) {
    std::vector<ReceiptPrintLine> lines;
    // A table object of its own, so reading the lines does not move the position, range or index
    // of the form's tables.
    bo::TOrvantaTable table(setup, clock);
    table.SetTableName("RECDET.DBF");
    table.SetIndexName("IDNUM");
    table.Open();
    table.SetRange({data::FieldValue{idnum}}, {data::FieldValue{idnum}});
    for (table.First(); !table.Eof(); table.Next()) {
        // Skips instead of stopping, so a foreign row among the receipt's lines does not cut the
        // list short.
        if (LayoutText(table, "IDNUM") != idnum) continue; // a longer number with the same start
        ReceiptPrintLine line;
        line.code = LayoutText(table, "CODE");
        line.xfer_qty = LayoutNumber(table, "XFER_QTY");
        line.received = LayoutNumber(table, "RECEIVED");
        line.unp_rcpt = LayoutNumber(table, "UNP_RCPT");
        line.unit_cost = LayoutNumber(table, "UNIT_COST");
        line.actual_cost = LayoutNumber(table, "ACTUALCOST");
        line.disc_perc = LayoutNumber(table, "DISC_PERC");
        lines.push_back(std::move(line));
    }
    table.Close();
    return lines;
}

} // namespace

void TForm1::ButtonPrintClick() {
    DMPrintOrder1Click();
}

// Does nothing when there is no current header, which is the case when the table is missing,
// closed or empty. Errors from any table read here end in the message box below.
void TForm1::PrintFullPageReceipt() {
    if (!TableMaster || !TableMaster->Active() || (TableMaster->Eof() && TableMaster->Bof())) return;
    shared::SetupContext& setup = services_.setup;
    platform::Clock& clock = services_.clock;
    try {
        data::DataSet& master = *TableMaster;
        ReceiptPrintSource source;
        ReceiptPrintHeader& h = source.header;
        h.idnum = LayoutText(master, "IDNUM");
        h.store = static_cast<int>(LayoutNumber(master, "STORE_"));
        h.fstore = static_cast<int>(LayoutNumber(master, "FSTORE_"));
        // Here a missing column and a null date both become 0, unlike the two dates below.
        h.jdate = date_of(master, "JDATE").value_or(0);
        h.type = static_cast<int>(LayoutNumber(master, "TYPE"));
        h.status = static_cast<int>(LayoutNumber(master, "STATUS"));
        h.invoice = LayoutText(master, "INVOICE_");
        h.vendor = LayoutText(master, "VENDOR");
        h.notes = {LayoutText(master, "notes00"), LayoutText(master, "notes01"), LayoutText(master, "notes02")};
        h.ship_date = date_of(master, "SHIP_DATE");
        h.delv_date = date_of(master, "DELV_DATE");
        // Tests for the column, not for a date: a null delivery date reads as 0, which counts as
        // present and keeps the ship date. Without the column the ship date is dropped as well.
        if (!h.delv_date) h.ship_date.reset();
        // The comment caption: the receipt description box's text.
        source.description = ReceiptDescription();
        source.lines = read_lines(setup, clock, h.idnum);

        // Shared ownership keeps the item table open for as long as the lookup exists, after
        // source has been moved into the print. Copies of the lambda use the same table.
        auto items = std::make_shared<PrintItems>(setup, clock);
        source.item = [items](const std::string& code) { return items->find(code); };
        // The captured references lead to the form's services and not to locals of this block. An
        // unknown store number gives no address.
        source.store = [&setup, &clock](int number) -> std::optional<ReceiptPrintAddress> {
            bo::TOrvantaTable stores(setup, clock);
            stores.SetTableName("STORES.DBF");
            stores.Open();
            std::optional<ReceiptPrintAddress> found;
            if (stores.Locate("STORE_", {data::FieldValue(std::int64_t{number})}))
                found = address_of(stores, "NAME", {"ADDRESS00", "ADDRESS01", "ADDRESS02", "ADDRESS03"});
            stores.Close();
            return found;
        };
        // Borrowed, not owned, and may be null. The lookup does not search: it answers for the
        // vendor the form's table stands on at that moment and gives no address for any other
        // code.
        bo::TTableVendor* vendors = vendor_table_.get();
        source.vendor = [vendors](const std::string& code) -> std::optional<ReceiptPrintAddress> {
            if (!vendors || !vendors->Active() || (vendors->Eof() && vendors->Bof())) return std::nullopt;
            if (LayoutText(*vendors, "CODE") != code) return std::nullopt;
            return address_of(*vendors, "NAME", {"ADDRESS1", "ADDRESS2", "ADDRESS3", "ADDRESS4"});
        };
        source.company = {setup.SysCompanyName, setup.SysAddress1, setup.SysAddress2, setup.SysAddress3,
                          setup.SysAddress4};
        source.options = options_;
        source.alt_code_shown = options_.Visible(LineColumn::AltCode);
        source.casavel = IsCasavelEdition();
        source.tax1_name = shared::TStoreTag(setup.DataDir, "STORETAG.DAT").readtax_name(0);
        source.xfer = XferLang.get();

        // source is moved away here, so neither it nor h, which refers into it, may be read after
        // this line.
        std::unique_ptr<TReceiptPrintForm> print = MakeReceiptPrint(setup, std::move(source));
        print->Start(services_.ui);
    } catch (const std::exception& error) {
        services_.ui.error(kPrintCaption, error.what());
    }
}

// A new engine for each call means no choices carry over from the list before. False comes back
// both when RunReport returns it and when an error was raised; a message is shown here for the
// error alone.
bool TForm1::RunItemList(int mode, const TFormCustList2Inputs& choices) {
    try {
        TFormCustList2 engine(services_.setup, services_.clock, services_.ui);
        // The choices and the reporting service have to be in place before RunReport starts.
        engine.Inputs = choices;
        engine.Reporting = services_.reporting;
        return engine.RunReport(mode);
    } catch (const std::exception& error) {
        services_.ui.error("Error", error.what());
        return false;
    }
}

} // namespace receivedesk
