// The order screen's prints: the purchase order in its layouts (and the first printing that
// turns an open order into a printed one), the staff copy, the receipt, the report, the
// printer choice, the line sort and the bindings of their buttons and menu entries.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <exception>

#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/workbench/order_printing.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/po_print_dispatch.h"
#include "orderdesk/workbench/receipt_report_dispatch.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"

namespace orderdesk {

namespace pd = platform::data;

namespace {

// Puts the order menus back and enables the buttons on every way out of a print.
struct PrintScope {
    TForm1& form;
    // Holds true when this scope itself took the menus out. A scope that leaves them alone, or
    // finds them already out, stores false, so the destructor does not merge menus that it did not
    // unmerge.
    bool menus;
    // The merged state is read before anything is unmerged, and the buttons go off first, so no
    // other print can be clicked while the menus change.
    PrintScope(TForm1& f, bool take_menus_out) : form(f), menus(take_menus_out && f.MainMenu3Merged()) {
        form.EnableButtons(false, true);
        if (menus) form.UnmergeMainMenu3();
    }
    // Runs on early returns and while an exception unwinds as well, so callers need no clean-up of
    // their own. The menus are back before the buttons become usable.
    ~PrintScope() {
        if (menus) form.MergeMainMenu3();
        form.EnableButtons(true, true);
    }
    // A copy would merge the menus and enable the buttons a second time when it is destroyed.
    PrintScope(const PrintScope&) = delete;
    PrintScope& operator=(const PrintScope&) = delete;
};

// The quantity basis of a print, with the lines and totals recomputed when it is set and when
// it is cleared (also after an error).
struct QuantityBasisScope {
    OrderWorkbench& bench;
    // The basis has to be set before the rebuild, because the rebuild computes the lines and
    // totals under whatever basis the costing holds at that moment.
    QuantityBasisScope(OrderWorkbench& b, LineQuantityMode mode) : bench(b) {
        bench.Costing().QuantityBasis = mode;
        bench.RebuildLinesAndTotals();
    }
    ~QuantityBasisScope() {
        // Set back outside the try, so the basis returns to Normal even if the rebuild below
        // fails. An exception that left this destructor would end the program, which is why the
        // rebuild's errors stop here.
        bench.Costing().QuantityBasis = LineQuantityMode::Normal;
        try {
            bench.RebuildLinesAndTotals();
        } catch (const std::exception&) {
            // the next rebuild puts the lines right
        }
    }
    QuantityBasisScope(const QuantityBasisScope&) = delete;
    QuantityBasisScope& operator=(const QuantityBasisScope&) = delete;
};

// Insert counts too, because a new order that was not posted is just as open as a changed one. The
// print commands call this after DMSave1Click to learn whether the save went through, and before a
// Post or Cancel that needs an open record.
bool editing(const pd::DataSet& data) {
    return data.State() == pd::DataSetState::Edit || data.State() == pd::DataSetState::Insert;
}

} // namespace

// Finds the controls by the object names in ControlInfo: buttons anywhere under the form, menu
// entries only under MainMenu3Order. A control that is not there gives null and is skipped, so the
// form works with part of them. The controls must exist before this runs, and a second run would
// connect them twice.
void TForm1::bind_print_commands() {
    const auto button = [this](OrderControl control) {
        return findChild<QPushButton*>(ControlInfo(control).name);
    };
    const auto entry = [this](OrderControl control) {
        return MainMenu3Order->findChild<QAction*>(ControlInfo(control).name);
    };
    // This button and the next share one slot. The flag travels on as outstanding to
    // PrintOrderByFormat: false here, true for the outstanding print.
    if (QPushButton* b = button(OrderControl::PrintPurchaseOrder))
        connect(b, &QPushButton::clicked, this, [this] { PrintPurchaseOrder1Click(false); });
    if (QPushButton* b = button(OrderControl::PrintOutstanding))
        connect(b, &QPushButton::clicked, this, [this] { PrintPurchaseOrder1Click(true); });
    if (QPushButton* b = button(OrderControl::PrintReceipt))
        connect(b, &QPushButton::clicked, this, [this] { DMPrintOrder1Click(); });
    if (QPushButton* b = button(OrderControl::PrintLabels))
        connect(b, &QPushButton::clicked, this, [this] { PrintLabels1Click(); });
    if (QAction* a = entry(OrderControl::MenuPrintPurchaseOrder))
        connect(a, &QAction::triggered, this, [this] { PrintPurchaseOrder1Click(false); });
    if (QAction* a = entry(OrderControl::MenuPrintReceipt))
        connect(a, &QAction::triggered, this, [this] { DMPrintOrder1Click(); });
    if (QAction* a = entry(OrderControl::MenuPurchaseOrderReport))
        connect(a, &QAction::triggered, this, [this] { DMReceivingReport1Click(); });
    if (PrintStaffCopy1) connect(PrintStaffCopy1, &QAction::triggered, this, [this] { MnuPrintStaffCopyClick(); });
    // The same command is offered in two menus. Each entry has its own object name, so a search by
    // name can tell them apart, and its menu owns it.
    DMPrintSetup1 = MainMenu3File->addAction("Printer Setup");
    DMPrintSetup1->setObjectName("DMPrintSetup1");
    connect(DMPrintSetup1, &QAction::triggered, this, [this] { DMPrintSetupClick(); });
    DMPrintSetup2 = MainMenu3Order->addAction("Printer Setup");
    DMPrintSetup2->setObjectName("DMPrintSetup2");
    connect(DMPrintSetup2, &QAction::triggered, this, [this] { DMPrintSetupClick(); });
    // Viewing is the parent and deletes the button with itself. The button starts hidden.
    SpeedButton3 = new QPushButton("Sort", Viewing);
    SpeedButton3->setObjectName("SpeedButton3");
    SpeedButton3->hide();
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
}

// Builds the context for one print and calls the function at once. The fallback reporting context
// lives on this stack frame, so the function must be done with the context when it returns.
// Without a workbench the function is not called, and whatever result the caller preset stays as
// it is.
void TForm1::run_print(const std::function<void(const OrderPrintContext&)>& print, bool save) {
    if (!workbench_) return;
    bo::ReportingContext fallback(services_.setup);
    fallback.printer = services_.printer;
    bo::ReportingContext& reporting = services_.reporting ? *services_.reporting : fallback;
    // With a shared reporting context this writes through the reference, so the window's printer
    // stays set there after the print.
    if (!reporting.printer) reporting.printer = services_.printer;
    OrderPrintContext context{services_.setup, reporting, services_.ui, services_.clock};
    (void)save;
    print(context);
}

// Gives an empty name when no orders table is open. The orderdesk:: prefix is needed because
// inside the class the plain name finds this member, which takes no arguments. The name depends on
// the clock, so a later call can give another one.
std::string TForm1::POExportFileName() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active()) return {};
    return orderdesk::POExportFileName(workbench_->PdfDir(), TablePORDERS->FieldByName("PONUM").AsString(),
                                       TablePORDERS->FieldByName("VENDOR").AsString(), services_.clock.now());
}

// Saves the order, prints it and, after the first successful print, marks it as printed. Each step
// returns early when its condition fails, so STATUS is reached only after PrintOrderByFormat has
// answered true. The guards declared on the way undo the button, menu and quantity changes
// whichever return is taken.
void TForm1::PrintPurchaseOrder1Click(bool outstanding) {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    pd::Table* working = workbench_->Table(WorkbenchTable::Working);
    pd::Table* lines = workbench_->Table(WorkbenchTable::SavedLines);
    // Takes only the buttons. The menus stay in during the save and are taken out in step 3, once
    // it is certain that there are lines to print.
    PrintScope scope(*this, false);
    // 1. The order saved.
    DMSave1Click();
    if (editing(*TablePORDERS)) return; // the save was refused (its error is shown)
    // 2. Nothing to print without working lines.
    if (!working || !working->Active() || working->IsEmpty()) return;
    // 3. The order menus out, the lines on their ordered quantities.
    const bool menus = MainMenu3Merged();
    if (menus) UnmergeMainMenu3();
    // Declared after the button scope and so destroyed before it: the menus are merged again
    // first, then the buttons come back.
    struct Menus {
        TForm1& form;
        bool back;
        ~Menus() {
            if (back) form.MergeMainMenu3();
        }
    } menus_back{*this, menus};
    const std::string ponum = platform::trim(TablePORDERS->FieldByName("PONUM").AsString());
    try {
        workbench_->FieldRules().CheckUnprocessedReceipts(ponum);
    } catch (const std::exception&) {
        // the note only informs
    }
    // 4. The layout: a POFORMAT without one prints nothing and changes nothing.
    const int format = workbench_->Settings().POFORMAT;
    // Layouts 0 to 3 are accepted, so 4 or -1 shows the error and ends here, before the lines are
    // recomputed. The client with its own layout passes with any number.
    if (!workbench_->isClientCasavelPO() && (format < 0 || format > 3)) {
        services_.ui.error(kOrderTitle, UnknownPrintFormatText(format));
        return;
    }
    // Stays false when run_print returns without calling the function, which then counts as not
    // printed.
    bool printed = false;
    try {
        // The scope ends with this try block. The basis is Normal again and the lines are rebuilt
        // before step 5 writes to the order.
        QuantityBasisScope basis(*workbench_, LineQuantityMode::Print);
        run_print(
            [&](const OrderPrintContext& base) {
                // The context arrives as const, so the PDF callback is added to a copy that lasts
                // for this print.
                OrderPrintContext context = base;
                // A failed PDF copy is reported and swallowed here. If the exception reached the
                // outer catch, the command would end there and the printed order would keep its
                // open status.
                context.pdf_copy = [this](platform::report::Report& report) {
                    try {
                        const std::string path = ReservePOExportFile(
                            workbench_->PdfDir(), TablePORDERS->FieldByName("PONUM").AsString(),
                            TablePORDERS->FieldByName("VENDOR").AsString(), services_.clock.now());
                        WritePOExportFile(report, path);
                    } catch (const std::exception& error) {
                        services_.ui.error(kOrderTitle, std::string("The PDF copy was not made: ") + error.what());
                    }
                };
                SetHourglass(false);
                printed = PrintOrderByFormat(*workbench_, context, outstanding);
                SetHourglass(true);
            },
            true);
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
        return;
    }
    // An error inside the print ends the command here.
    if (!printed) return;
    // 5. The first printing of an open order: its lines to the order file, STATUS 1.
    try {
        TablePORDERS->Edit(); // the order's lock; its record read again
        // STATUS is read after Edit and not before, so a printing finished elsewhere in the
        // meantime is seen. With 1 or more the edit is cancelled and no line is sent: a reprint
        // leaves the order as it is.
        if (TablePORDERS->FieldByName("STATUS").AsInteger() >= 1) {
            TablePORDERS->Cancel();
            return;
        }
        if (lines && lines->Active()) {
            // A line still being edited is stored before the walk starts, so the loop reads its
            // final values.
            if (editing(*lines)) lines->Post();
            for (lines->First(); !lines->Eof(); lines->Next())
                workbench_->SendOrderLine(*lines);
        }
        // Set after the lines are through. If sending one fails, the catch below cancels the edit,
        // STATUS keeps its old value and the next print goes through this step again.
        TablePORDERS->FieldByName("STATUS").SetAsInteger(1);
        TablePORDERS->Post();
    } catch (const std::exception& error) {
        // Post can fail and leave the record in edit state. Cancel then drops the new status and
        // gives up the edit.
        if (editing(*TablePORDERS)) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
        return;
    }
    // The layout depends on STATUS, which has just changed. By now the order is stored, so an
    // error here is shown and undoes nothing.
    try {
        workbench_->LayOutOrderScreen();
        ApplyOrderScreenLayout();
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
}

void TForm1::DirectPrintPurchaseOrder1Click() {
    if (!workbench_) return;
    // The flag holds for one print. The guard clears it on each way out, including the early
    // returns of PrintPurchaseOrder1Click and an exception.
    workbench_->SetDirectPrint(true);
    struct Clear {
        OrderWorkbench& bench;
        ~Clear() { bench.SetDirectPrint(false); }
    } clear{*workbench_};
    PrintPurchaseOrder1Click(false);
}

// Prints without saving the order first and without a quantity basis of its own, and does not
// write STATUS, so a staff copy does not turn an open order into a printed one.
void TForm1::MnuPrintStaffCopyClick() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    run_print(
        [this](const OrderPrintContext& context) {
            PositionVendorsOnOrder(*workbench_);
            PrintStandardPurchaseOrder(*workbench_, context, PurchaseOrderPrintKind::StaffCopy);
        },
        false);
    MergeMainMenu3();
}

// Uses two scopes: the first keeps the buttons off during the save, the second takes the menus out
// once the save has succeeded. After a refused save the menus have not been touched.
void TForm1::DMPrintOrder1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    PrintScope scope(*this, false);
    DMSave1Click();
    if (editing(*TablePORDERS)) return;
    PrintScope menus(*this, true);
    run_print(
        [this](const OrderPrintContext& context) {
            SetHourglass(false);
            PrintOrderReceipt(*workbench_, context);
            SetHourglass(true);
        },
        true);
}

void TForm1::DMReceivingReport1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    PrintScope scope(*this, false);
    pd::Table* working = workbench_->Table(WorkbenchTable::Working);
    // Read before the save, because the save and the rebuilds of the quantity scope can move the
    // working table. It is used at the end to return to the same line.
    const std::string code =
        working && working->Active() && !working->IsEmpty() ? working->FieldByName("CODE").AsString() : std::string();
    DMSave1Click();
    if (editing(*TablePORDERS)) return;
    PrintScope menus(*this, true);
    try {
        // The scope's closing rebuild ends on the first line, so the search for the remembered
        // code has to follow this try block.
        QuantityBasisScope basis(*workbench_, LineQuantityMode::Report);
        run_print(
            [this](const OrderPrintContext& context) {
                SetHourglass(false);
                PrintOrderReport(*workbench_, context);
                SetHourglass(true);
            },
            true);
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
    try {
        // A blank code means that there was no current line or that it had no code. The search is
        // skipped and the table stays where the rebuild left it.
        if (working && working->Active() && !platform::trim(code).empty())
            working->Locate("CODE", {pd::FieldValue{code}});
    } catch (const std::exception&) {
        // the line that was current may be gone
    }
}

// Lets the user pick a printer and maps the pick to a report printer. The list, name and index are
// taken before the dialog opens, because the dialog works on the same printer object and may
// change its current printer.
void TForm1::DMPrintSetupClick() {
    platform::report::TPrinter* printer =
        services_.printer ? services_.printer : (services_.reporting ? services_.reporting->printer : nullptr);
    if (!printer) return;
    const std::vector<std::string> before = printer->Printers();
    const std::string remembered = printer->PrinterName();
    const int remembered_index = printer->PrinterIndex();
    // The printer that was current is made current again (none when none was).
    const auto restore = [&] {
        try {
            // A negative index stands for no current printer. Otherwise the printer is chosen
            // again by name, which holds even if its place in the list has changed.
            if (remembered_index < 0)
                printer->SetPrinterIndex(-1);
            else
                printer->choose(remembered);
        } catch (const std::exception&) {
        }
    };
    platform::report::TPrinterSetupDialog dialog(*printer, this);
    if (!dialog.Execute(services_.ui)) {
        // Cancel: the printer that was current stays so.
        restore();
        return;
    }
    const std::string chosen = dialog.picked();
    if (chosen.empty()) return;
    // The pick is compared with the list from before the dialog, and the result is used as an
    // index. A negative result means no match.
    const int match = MatchReportPrinter(before, chosen);
    if (match >= 0) {
        printer->SetPrinterIndex(match);
    } else {
        // No report printer begins the chosen name: the report printer stays as it was.
        restore();
    }
}

void TForm1::SpeedButton3Click() {
    // TableOpen is false for a missing table as well as a closed one, so the pointer below can be
    // used without another test.
    if (!workbench_ || !workbench_->TableOpen(WorkbenchTable::Working)) return;
    try {
        ClearWorkingLineSort(*workbench_->Table(WorkbenchTable::Working));
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
}

// Collects the trimmed codes of the selected rows in the grid's order, leaving out blank ones.
// Rows holding "A1 ", "" and "B2" give A1 and B2. Two rows with the same code give it twice.
// Reading moves the working table, so its place is kept in a bookmark.
std::vector<std::string> TForm1::SelectedLineCodes() {
    std::vector<std::string> codes;
    if (!workbench_ || !DBGrid2 || !workbench_->TableOpen(WorkbenchTable::Working)) return codes;
    pd::Table& working = *workbench_->Table(WorkbenchTable::Working);
    const pd::Bookmark at = working.GetBookmark();
    for (const pd::Bookmark& row : DBGrid2->SelectedRows()) {
        // The try covers one row, so a row that cannot be read does not lose the codes of the
        // others.
        try {
            if (!working.BookmarkValid(row)) continue;
            working.GotoBookmark(row);
            const std::string code = platform::trim(working.FieldByName("CODE").AsString());
            if (!code.empty()) codes.push_back(code);
        } catch (const std::exception&) {
            // a row gone meanwhile is skipped
        }
    }
    try {
        // The row that was current may be gone. The table then stays on the last row read, and the
        // collected codes are still returned.
        if (working.BookmarkValid(at)) working.GotoBookmark(at);
    } catch (const std::exception&) {
    }
    return codes;
}

} // namespace orderdesk
