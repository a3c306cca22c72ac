// The item list of the main window: building it from an order, walking it into an order or
// the hand-held table, the hand-held file and clipboard imports, the vendor fill and the
// merge into an existing line.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backoffice/language/import_file_form.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/reorder/qty_sold_dialog.h"
#include "orderdesk/workbench/held_key_filter.h"
#include "orderdesk/workbench/item_entry.h"
#include "orderdesk/workbench/item_list.h"
#include "orderdesk/workbench/order_costing.h"
#include "orderdesk/workbench/order_line_grid.h"
#include "orderdesk/workbench/order_screen_layout.h"
#include "orderdesk/workbench/order_settings.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/termtag.h"
#include "shared/tables/query_classes.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pd = platform::data;
namespace ui = platform::ui;

namespace {
constexpr const char* kImportTitle = "Import Text File";
constexpr const char* kPasteCaption = "Paste From Clipboard";
constexpr const char* kVendorFillLabel = "Vendor Fill";
constexpr const char* kTerminalFile = "Terminal.sys";

bool header_editing(pd::DataSet* header) {
    return header && header->Active() &&
           (header->State() == pd::DataSetState::Edit || header->State() == pd::DataSetState::Insert);
}
std::string text_field(pd::DataSet& set, const char* name) {
    const pd::Field* field = set.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}
// A relative import file name lies in the start directory, where Terminal.sys is.
std::string import_path(const std::string& directory, const std::string& name) {
    // A leading slash or backslash, or a colon as second character, makes a name absolute:
    // C:\in\scan.txt is kept, while scan.txt is put under the directory.
    const bool absolute = name.starts_with('/') || name.starts_with('\\') || (name.size() >= 2 && name[1] == ':');
    return platform::fs::resolve(absolute ? name : platform::fs::join(directory, name));
}
// The terminal's import device read again from Terminal.sys (none: import switched off).
void reload_import_device(OrderSettings& s, const std::string& start) {
    // Switched off and emptied first, so that both early returns below leave import disabled, with
    // no device settings from an earlier read.
    s.import_text_file = false;
    s.import_device = {};
    if (!platform::fs::file_exists(platform::fs::join(start, kTerminalFile))) return;
    shared::TTermTag term(start, kTerminalFile);
    if (platform::trim(term.readio_setup2(0)).empty()) return;
    s.import_text_file = true;
    s.import_device = ReadImportDevice(term);
}
} // namespace

void TForm1::BindItemList() {
    if (auto* button = qobject_cast<QPushButton*>(OrderWidget(OrderControl::Import)))
        connect(button, &QPushButton::clicked, this, [this] { DMImportFile1Click(); });
    if (QAction* entry = OrderAction(OrderControl::MenuImportTextFile))
        connect(entry, &QAction::triggered, this, [this] { DMImportFile1Click(); });
    auto* paste = new QAction(kPasteCaption, DBGrid2);
    paste->setObjectName("DBGrid2PopupMenuPasteFromClpbrd");
    connect(paste, &QAction::triggered, this, [this] { DBGrid2PopupMenuPasteFromClpbrdClick(); });
    DBGrid2->addAction(paste);
    PasteFromClipboard1 = MainMenu3File->addAction(kPasteCaption);
    PasteFromClipboard1->setObjectName("PasteFromClipboard1");
    connect(PasteFromClipboard1, &QAction::triggered, this, [this] { DBGrid2PopupMenuPasteFromClpbrdClick(); });
    // A held Enter in the code or quantity box does not repeat the search and "Add".
    HeldEnterFilter::Install(Edit1);
    HeldEnterFilter::Install(Edit3);
}

void TForm1::BindItemListHooks() {
    OrderScreenHooks& hooks = workbench_->ScreenHooks();
    hooks.BuildItemList = [this](int kind) { BuildItemList(kind); };
    hooks.ImportItemList = [this] { ImportItemListIntoOrder(); };
}

// Fills ItemList from the current order; without an open, non-empty order table the old list
// stays. Kind 2 marks the pending list as a back order, kind 1 leaves the mark alone, and other
// kinds, such as -1, mark it as a clone.
void TForm1::BuildItemList(int kind) {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    ItemListSource source;
    source.ponum = text_field(*TablePORDERS, "PONUM");
    source.vendor = text_field(*TablePORDERS, "VENDOR");
    const pd::Field* posted = TablePORDERS->FindField("POSTED_");
    source.posted = posted && !posted->IsNull() && posted->AsBoolean();
    source.status = static_cast<int>(TablePORDERS->FieldByName("STATUS").AsInteger());
    pd::Table* lines = workbench_->Table(WorkbenchTable::SavedLines);
    source.lines = lines;
    source.current_line = lines;
    // For kind -1 the saved lines are limited to this order. The range's one key is the order
    // number, so the PONUM index must be set before it.
    if (kind == -1 && lines && lines->Active()) {
        try {
            lines->SetIndexName("PONUM");
            lines->SetRange({pd::FieldValue{source.ponum}}, {pd::FieldValue{source.ponum}});
        } catch (const std::exception&) {
            // The walk below still takes only this order's lines.
        }
    }
    ::orderdesk::BuildItemList(kind, source, ItemList);
    // What the lines are for when the new order imports them.
    if (kind != 1) pending_list_mark_ = kind == 2 ? ItemListCommand::BackOrder : ItemListCommand::Clone;
}

// Prepares the callbacks for the free function of the same name, which does the walk. Returns its
// result, or 0 for an empty list. An empty action means SelItemListDataSetFilterRecord handles the
// rows.
int TForm1::RunItemList(int mode, const ItemListAction& action) {
    if (ItemList.empty()) return 0;
    // The focus is taken away so that the focused editor gets its focus-out event before the walk
    // changes data. Refocus gives it back at the end, after an exception too.
    QWidget* focused = QApplication::focusWidget();
    if (focused) focused->clearFocus();
    ItemListWalk walk;
    walk.set_vendor = [this](const std::string& vendor) {
        if (!TablePORDERS || !TablePORDERS->Active()) return;
        // Edit is called only when the header is not yet being changed, so a header in insert
        // state keeps its new row. TYPE 1 goes with a vendor here as in CreateStoreOrdersByVendor.
        if (!header_editing(TablePORDERS)) TablePORDERS->Edit();
        TablePORDERS->FieldByName("TYPE").SetAsInteger(1);
        TablePORDERS->FieldByName("VENDOR").SetText(vendor);
    };
    walk.header_editing = [this] { return header_editing(TablePORDERS); };
    walk.hourglass = [this](bool on) { SetHourglass(on); };
    // Puts the import table on CODE for the walk and returns the step that undoes it. With no open
    // import table the returned function is empty and must not be called.
    walk.switch_import_index = [this]() -> std::function<void()> {
        pd::Table* table = ImportPOTable ? dynamic_cast<pd::Table*>(ImportPOTable) : nullptr;
        if (!table || !table->Active()) return {};
        const std::string index = table->IndexName();
        table->SetIndexName("CODE");
        table->DisableControls();
        // The undo outlives this lambda, so it holds copies of the pointer and the old index name.
        // The index is restored only if the table is still open.
        return [table, index] {
            table->EnableControls();
            if (table->Active()) table->SetIndexName(index);
        };
    };
    const ItemListAction default_action = [this](pd::DataSet& list, bool&) { SelItemListDataSetFilterRecord(list); };
    struct Refocus {
        QWidget* widget;
        ~Refocus() {
            if (widget && widget->isVisible()) widget->setFocus();
        }
    } refocus{focused};
    return ::orderdesk::RunItemList(ItemList, mode, SelItemListDataSet, action ? action : default_action, walk);
}

// Runs the list under the mark that BuildItemList kept for it, and puts the earlier mark back on
// leaving.
void TForm1::ImportItemListIntoOrder() {
    const ItemListCommand previous = ItemListMark;
    ItemListMark = pending_list_mark_;
    struct Unmark {
        TForm1& form;
        ItemListCommand previous;
        ~Unmark() { form.ItemListMark = previous; }
    } unmark{*this, previous};
    try {
        RunItemList(0);
        // The walk's set_vendor can leave the header in edit state, so it is posted here; after an
        // error the pending header change is cancelled instead.
        if (header_editing(TablePORDERS)) TablePORDERS->Post();
    } catch (const std::exception& error) {
        if (header_editing(TablePORDERS)) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
    }
    // The lines are in the order now: a later new order does not take them again.
    ItemList.clear();
}

// Returns no value when import is off or the layout is not accepted, and an empty list when no
// record was usable. Otherwise a column line comes first, followed by one entry per usable record.
std::optional<std::vector<std::string>> TForm1::ReadHandHeldFile() {
    // The settings as Terminal.sys holds them now.
    OrderSettings& settings = workbench_->Options();
    const std::string start = workbench_->Dirs().current_dir;
    reload_import_device(settings, start);
    if (!settings.import_text_file) return std::nullopt;
    const ImportDevice& device = settings.import_device;
    const std::string file = import_path(start, platform::trim(device.io_setup2));
    const std::string program = platform::trim(device.cc_auxinfo);
    if (!program.empty()) {
        // Started with the file name as its one argument and not waited for; one that cannot
        // start is logged and the file read as it is.
        try {
            platform::native::ProcessLauncher* launcher = services_.launcher;
            // A launcher from the services comes first. Otherwise one is built on first use and
            // kept in own_launcher_, so later imports do not read the INI file again.
            if (!launcher) {
                if (!own_launcher_) {
                    // Names with a path start only through the [Programs] map of the
                    // installation's INI file.
                    const platform::IniFile ini(platform::fs::join(services_.setup.winprog, "storedesk.ini"));
                    own_launcher_ = std::make_shared<platform::native::QtProcessLauncher>(
                        platform::native::ProgramResolver::from_ini(services_.setup.winprog, ini), services_.clock,
                        services_.ui);
                }
                launcher = own_launcher_.get();
            }
            launcher->start_detached(program, {file});
        } catch (const std::exception& error) {
            if (services_.log) services_.log(std::string("Import Text File: ") + program + ": " + error.what());
        }
    }
    bo::Ti_flord1Form reader(services_.setup, bo::kImportDlgLanguageFile, this);
    reader.setWindowTitle(QString::fromUtf8(kImportTitle));
    reader.FileName = file;
    // The device's port and bit settings serve as file layout options here: io_port gives the
    // layout kind, and the data and stop bits go to CodeDropFirst and CodeDropLast.
    reader.LayoutKind = device.io_port;
    reader.SetLayoutBytes(device.io_location);
    reader.KeepLeadingZeros = settings.allow_leading_zeroes;
    reader.CodeDropFirst = device.io_data_bits;
    reader.CodeDropLast = device.io_stop_bits;
    if (!reader.ShowLayout(services_.ui)) return std::nullopt;
    // The callers look for {CODE} in this first entry. The entries below have to follow its column
    // order: code, tab, quantity.
    std::vector<std::string> list{"{CODE}\t{QTY}"};
    while (reader.IsOpen() && !reader.AtImportEnd()) {
        try {
            const std::string code = platform::trim(reader.GetItemCode());
            // A blank code has nothing to import, and a tab inside a code would shift the quantity
            // into the wrong column, so such records are left out.
            if (!code.empty() && code.find(kItemListTab) == std::string::npos)
                list.push_back(code + kItemListTab + ItemListQuantity(ItemListNumber(platform::trim(reader.GetQuantity()))));
        } catch (const std::exception& error) {
            if (services_.log) services_.log(std::string("Import Text File: ") + error.what()); // record skipped
        }
        services_.ui.pump_events(0);
        // Stands after the catch, so a record that threw is stepped over. Inside the try block the
        // exception would skip this call, and the same record would be read again.
        reader.ReadNextRecord();
    }
    reader.CloseImportFile();
    if (list.size() < 2) list.clear();
    return list;
}

void TForm1::DMImportFile1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    // ReadHandHeldFile pumps events, so the buttons are disabled for the duration. Done enables
    // them and restores the mark on each way out, the early return included.
    EnableButtons(false, false);
    const ItemListCommand previous = ItemListMark;
    ItemListMark = ItemListCommand::ImportText;
    struct Done {
        TForm1& form;
        ItemListCommand previous;
        ~Done() {
            form.ItemListMark = previous;
            form.EnableButtons(true, false);
        }
    } done{*this, previous};
    try {
        // Both line tables are brought back to browse mode before the walk, so that no half-made
        // row edit is open under it.
        if (pd::Table* working = workbench_->Table(WorkbenchTable::Working); working && working->Active())
            working->CheckBrowseMode();
        if (pd::Table* lines = workbench_->Table(WorkbenchTable::SavedLines); lines && lines->Active())
            lines->CheckBrowseMode();
        std::optional<std::vector<std::string>> list = ReadHandHeldFile();
        if (!list) return;
        ItemList = std::move(*list);
        if (!ItemList.empty() && ItemList.front().find("{CODE}") != std::string::npos) {
            RunItemList(0);
            workbench_->RebuildLinesAndTotals();
        }
    } catch (const std::exception& error) {
        services_.ui.error(kImportTitle, error.what());
    }
}

// The clipboard text must have {CODE} in its first list entry. ItemList is replaced even when the
// text turns out unusable, and is then left empty.
void TForm1::DBGrid2PopupMenuPasteFromClpbrdClick() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || clipboard->text().isEmpty()) return;
    ItemList = ItemListFromText(clipboard->text().toStdString());
    if (ItemList.empty() || ItemList.front().find("{CODE}") == std::string::npos) {
        ItemList.clear(); // text without a column line is not imported
        return;
    }
    // Pasted lines are imported lines: their quantities add to the order's.
    const ItemListCommand previous = ItemListMark;
    ItemListMark = ItemListCommand::ImportText;
    try {
        RunItemList(0);
        workbench_->RebuildLinesAndTotals();
    } catch (const std::exception& error) {
        services_.ui.error(kPasteCaption, error.what());
    }
    ItemListMark = previous;
}

void TForm1::VendorFillSingleStore() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    const std::string vendor = text_field(*TablePORDERS, "VENDOR");
    if (vendor.empty()) return;
    // The loop below pumps events, so the window is disabled against input during the fill. Done
    // enables it and resets the period's dates to 0, also when the dialog is cancelled.
    setEnabled(false);
    QtySoldPeriod& period = workbench_->QtySold();
    struct Done {
        TForm1& form;
        QtySoldPeriod& period;
        ~Done() {
            form.PanelProgress->hide();
            period.StartDate = period.EndDate = 0;
            form.setEnabled(true);
        }
    } done{*this, period};
    // The dialog is shown only when QTY_SOLD is visible and the line grid exists. It starts from
    // the stored options, which are saved again after OK.
    if (workbench_->Options().Visible("QTY_SOLD") && line_grid_) {
        const VendorFillOptions options = line_grid_->LoadVendorFillOptions();
        period.ByDate = options.by_date;
        period.All = options.all;
        TFormQtySoldSinceDate dialog(*workbench_, services_.clock, services_.ui, this);
        if (dialog.Execute() != ui::ModalResult::OK) return;
        line_grid_->SaveVendorFillOptions(VendorFillOptions{period.ByDate, period.All});
        if (period.ByDate) workbench_->LoadSales(services_.setup, services_.clock, period.StartDate, period.EndDate);
    }
    try {
        bo::TQryPlu query(services_.setup, services_.clock);
        const auto count = query.SelectByVendor(vendor);
        LabelProgress->setText(kVendorFillLabel);
        ProgressBar1->setRange(0, static_cast<int>(count));
        ProgressBar1->setValue(0);
        PanelProgress->show();
        for (query.First(); !query.Eof(); query.Next()) {
            services_.ui.pump_events(0);
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            // FillCode carries the item into Button1Click, which gets no code as an argument. It
            // is cleared after the loop and in the handler, so the last code does not stay behind.
            FillCode = text_field(query, "CODE");
            if (!FillCode.empty()) Button1Click(false);
        }
        FillCode.clear();
        query.Close();
    } catch (const std::exception& error) {
        FillCode.clear();
        services_.ui.error(kOrderTitle, error.what());
    }
    PostRefresh();
}

// Changes the quantity of a line already on the order, by adding or replacing. False covers a
// closed table, another answer, no such line and an error; the entry boxes then keep their text.
bool TForm1::MergeIntoExistingLine(const std::string& code, double quantity) {
    pd::Table* lines = workbench_ ? workbench_->Table(WorkbenchTable::SavedLines) : nullptr;
    if (!lines || !lines->Active()) return false;
    const int answer = AskAddReplace();
    if (answer != 1 && answer != 2) return false;
    try {
        if (pd::Table* working = workbench_->Table(WorkbenchTable::Working); working && working->Active())
            working->CheckBrowseMode();
        // Edit below works on the current row, so this search must come first and leave the saved
        // lines on the matching row.
        if (!workbench_->SavedLines().Line_Exists(text_field(*TablePORDERS, "PONUM"), code)) return false;
        lines->Edit();
        pd::Field& ordered = lines->FieldByName("ORDERED");
        // With 4 on order and 3 entered, answer 1 gives 7 and answer 2 gives 3.
        ordered.SetAsFloat(answer == 1 ? ordered.AsFloat() + quantity : quantity);
        OrderCosting& costing = workbench_->Costing();
        // Discount and cost are worked out from the line itself, so ORDERED must be set before
        // them. The discount is stored with its sign reversed: 5.00 becomes -5.00.
        lines->FieldByName("DISCOUNT").SetAsFloat(-costing.LineDiscount(*lines));
        lines->FieldByName("NET_COST").SetAsFloat(costing.LineActualCost(*lines));
        lines->Post();
    } catch (const std::exception& error) {
        // The error may come before Edit, from the search for example, when there is nothing to
        // cancel.
        if (lines->State() != pd::DataSetState::Browse) lines->Cancel();
        services_.ui.error(kOrderTitle, error.what());
        return false;
    }
    workbench_->RebuildLinesAndTotals();
    Edit1->clear();
    Edit3->clear();
    return true;
}

// Makes Enter move the focus on as Tab does. The key is set to 0 to mark it as used; other keys
// pass unchanged.
void TForm1::StdKeyPress(char& key) {
    if (key != '\r') return;
    key = 0;
    focusNextChild();
}

} // namespace orderdesk
