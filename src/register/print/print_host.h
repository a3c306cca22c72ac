// What printing reaches in the register's higher folders (the sale), through one small
// interface: register/app sets the context's PrintingHost (the sale's SalePrintHost), tests a
// fake. Most members do nothing or run printing's own routine by default; the sale's reloads
// are the installed host's own. Calls into the key path and the main window go through
// MainFormServices instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

class PrintHost {
public:
    virtual ~PrintHost() = default;
    // The ticket of an item with a ticket template file, printed for a kit line (the
    // template's fields merged with the item code, the barcode data and the sale line).
    virtual void PrintTemplateTicket(std::string_view /*template_path*/, std::string_view /*item_code*/,
                                     std::string_view /*barcode_data*/, int /*line*/) {}

    // Adds a text line to the open sale: line type 5, the text as description (at most 30
    // characters), the amount as extended amount, quantity 0 and the tag.
    virtual void BuildDetailLine(std::string_view /*text*/, double /*amount*/, std::string_view /*tag*/) {}

    // Card slips. A text line of the sale (type 5, no amount, empty tag): by default the
    // detail line above.
    virtual void AddTextLine(std::string_view text) { BuildDetailLine(text, 0.0, ""); }
    // The card reader's own step before its pending copy prints (authorization types 14, 21).
    virtual void CardReaderStep() {}
    // The terminal's own receipt texts after a slip (the third block only when asked);
    // answers the line ends sent. By default PrintTerminalReceiptTexts.
    virtual int PrintTerminalClosingLines(RegisterContext& context, bool third_block);
    // The register's signature line: the slip's signature caption, " : " and "_" to 38
    // columns, not ended. By default PrintSignatureLine.
    virtual void PrintRegisterSignatureLine(RegisterContext& context, std::string_view caption);
    // Reloads the sale's customer before a print that shows it: the result of the guarded
    // customer load (1 found, 0 not, -1 the customer files cannot be opened).
    virtual int _load_customer() { return 0; }

    // Sale lines on receipts. The item look-up of the sale: 1 when the item of the code was
    // found and left in the main form's item record (context.Handles.items.buffer), 0 when
    // not, or while a dialog is open (it yields then).
    virtual int load_product(std::string_view /*code*/) { return 0; }
    // The department of that code in the register's department file: found, its NAME, and
    // whether the file has the ACCUM_SR field and it is set; its TYPE (2 and 3 mark hash
    // departments).
    struct Department {
        std::string name;
        bool hasAccumSr = false;
        bool accumSr = false;
        int type = 0;
    };
    virtual bool FindDepartment(std::string_view /*code*/, Department& /*out*/) { return false; }
    // The table the sale's service area attaches it to, shown on kitchen and remote tickets;
    // 0 when none (and without a host).
    virtual int service_area_table() { return 0; }
    // A line for the second receipt panel, shown when that panel is open.
    virtual void AddSecondPanelLine(std::string_view /*text*/) {}
    // The receipt being printed is a copy the tender step made by itself (a signature copy).
    virtual bool AutomaticCopy() { return false; }

    // Receipts. The screen copy reload and the header reload belong to the sale, whose host
    // (SalePrintHost) register/app installs. The closing text, the department files and the
    // additional messages print here.
    // Reads the card-slip lines of the screen copy back into the sale.
    virtual void LoadScreenCopyIntoSale(RegisterContext& context) = 0;
    // Prints the closing text of a finished transaction (language offset 2201 or 2217); by
    // default register/core's print_closing_text on the current slot and stream.
    virtual void PrintClosingText(RegisterContext& context, std::size_t language_offset);
    // The department files of the sale's lines (by default PrintDepartmentFiles), and the
    // store's additional-messages file (by default printed with print_text_file when
    // additional_messages_wanted answers true).
    virtual void PrintDepartmentMessages(RegisterContext& context);
    virtual void PrintAdditionalMessages(RegisterContext& context);
    // The points of the Mercury loyalty account kept from the hosted card service's answer
    // for the sale, for the points box: the points of this sale, the account's balance
    // before the sale and after it. False when there is no such answer. By default from the
    // loyalty answer the card dialog keeps in the context (GiftHostState).
    virtual bool MercuryLoyaltyPoints(RegisterContext& context, double (&points)[3]);

    // The header reload of a browsed or recalled held sale (TForm1::LoadHeaderTotals): the
    // header's totals into the working totals, the sale's customer and collector number.
    virtual void LoadHeaderTotals(RegisterContext& context) = 0;

    // The page invoice. The two-row column headings: the top and bottom text of every
    // heading of the language block's heading texts, each list at least ten entries (by
    // default SplitInvoiceHeadings). The totals line of a department group of the grouped
    // body, without its CR/LF (by default PrintListTotalLine of the page invoice's column
    // totals). The sale's
    // switch for the store's additional-messages file (by default the context's
    // AdditionalMessagesWanted, which the paid sale's end job sets).
    virtual void split_column_headings(RegisterContext& context, std::vector<std::string>& top,
                                       std::vector<std::string>& bottom);
    virtual void print_department_total_line(RegisterContext& context, std::string_view department);
    virtual bool additional_messages_wanted(RegisterContext& context);
    // The sale asks for the drawer to open before its invoice prints (false without a host).
    virtual bool open_drawer_before_printing(RegisterContext& /*context*/) { return false; }
};

// The context's host; a context without one is a wiring fault (std::logic_error).
PrintHost& print_host(RegisterContext& context);

} // namespace reg
