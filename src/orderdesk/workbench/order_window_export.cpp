// The order screen's request button: sending the order to the vendor's ordering system in one
// of the five formats, sending it again, or reading the vendor's confirmation back into the
// order; and the two Order menu entries that reset the request marks.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backoffice/language/import_text_reader.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/workbench/item_list.h"
#include "orderdesk/workbench/order_costing.h"
#include "orderdesk/workbench/order_file.h"
#include "orderdesk/workbench/order_line_grid.h"
#include "orderdesk/workbench/order_screen_layout.h"
#include "orderdesk/workbench/order_settings.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "orderdesk/workbench/reserve_qty_dlg.h"
#include "orderdesk/workbench/vendor_export.h"
#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"

namespace orderdesk {

namespace pd = platform::data;
namespace ui = platform::ui;

namespace {

constexpr const char* kResentQuestion = "Request has already been sent. Re-send?";
constexpr const char* kUnpostedFound = "Unposted Order Quantities Found";
constexpr const char* kNblOnlyOpen = "Only an open order can be sent to NBL";

// A trailing underscore is also tried as a hash sign, so "EXPORTED_" finds a column named
// "EXPORTED_" or, failing that, "EXPORTED#". The result is null when neither exists, and callers
// have to check it.
pd::Field* vx_flag_field(pd::DataSet& set, const char* name) {
    if (pd::Field* f = set.FindField(name)) return f;
    std::string other(name);
    if (!other.empty() && other.back() == '_') other.back() = '#';
    return set.FindField(other);
}
// A missing column, a null and a value that cannot be read as a boolean all count as false. For
// EXPORTED_ that means the order is treated as not yet sent.
bool vx_read_flag(pd::DataSet& set, const char* name) {
    const pd::Field* f = vx_flag_field(set, name);
    try {
        return f && !f->IsNull() && f->AsBoolean();
    } catch (const std::exception&) {
        return false;
    }
}
// Trimming here lets order numbers be compared with plain equality later, whatever padding the
// column carries. A missing column and a null both give an empty string.
std::string vx_text_of(pd::DataSet& set, const char* name) {
    const pd::Field* f = set.FindField(name);
    return f && !f->IsNull() ? platform::trim(f->AsString()) : std::string();
}
// Null and a missing column read as 0. Where that difference matters, vx_optional_number is used
// instead.
double vx_number_of(pd::DataSet& set, const char* name) {
    const pd::Field* f = set.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
QString vx_q(const std::string& text) { return QString::fromUtf8(text.c_str()); }
bool vx_editing(pd::DataSet& set) {
    return set.State() == pd::DataSetState::Edit || set.State() == pd::DataSetState::Insert;
}

// One order line's quantities as they were before a confirmation.
struct vx_LineBefore {
    std::string code;
    // Null has to stay distinct from 0 here: ApplyConfirmation moves a quantity only on lines
    // whose CONFIRMED is null, so a null put back as 0 would keep the line from being moved at the
    // next confirmation.
    std::optional<double> ordered, confirmed;
    double unit_cost = 0, o_cost = 0, o_units = 0;
    bool costchange = false;
};
std::optional<double> vx_optional_number(pd::DataSet& set, const char* name) {
    const pd::Field* f = set.FindField(name);
    if (!f || f->IsNull()) return std::nullopt;
    return f->AsFloat();
}
// The counterpart of vx_optional_number: an empty value clears the field instead of writing 0, and
// a column the table lacks is passed over.
void vx_put_optional(pd::DataSet& set, const char* name, const std::optional<double>& value) {
    pd::Field* f = set.FindField(name);
    if (!f) return;
    if (value)
        f->SetAsFloat(*value);
    else
        f->Clear();
}

} // namespace

void TForm1::BindVendorExport() {
    // The cast gives null when the screen has no such button, and then nothing is connected.
    if (auto* button = qobject_cast<QPushButton*>(OrderWidget(OrderControl::EodOutFile)))
        connect(button, &QPushButton::clicked, this, [this] { ButtonExportOrder1Click(); });
    // Hidden: nothing in the window shows them.
    MnuAllowResendRequest = MainMenu3Order->addAction("Allow Resend Request");
    MnuAllowResendRequest->setObjectName("MnuAllowResendRequest");
    MnuAllowResendRequest->setVisible(false);
    connect(MnuAllowResendRequest, &QAction::triggered, this, [this] { MnuAllowResendRequestClick(); });
    MnuAllowReconfirm = MainMenu3Order->addAction("Allow Reconfirm");
    MnuAllowReconfirm->setObjectName("MnuAllowReconfirm");
    MnuAllowReconfirm->setVisible(false);
    connect(MnuAllowReconfirm, &QAction::triggered, this, [this] { MnuAllowReconfirmClick(); });
}

void TForm1::BindVendorExportHooks() {
    // The second order-file writer, kept while the order screen stays open.
    workbench_->ScreenHooks().CreateExportWriter = [this] {
        // An existing writer is kept, so running the hook again does not replace it.
        // SendVendorRequest makes the same check and works even if the hook has not run.
        if (!export_writer_) export_writer_ = std::make_unique<TOrdersTxt>();
    };
}

void TForm1::FreeExportWriter() {
    export_writer_.reset();
}

// Posts the whole order record, so other edits pending on it are stored along with the mark. An
// edit already open is reused, not started again. False means that the order table has neither
// spelling of the column; a failing post throws and is left to the caller.
bool TForm1::SetOrderMark(const char* field, bool value) {
    pd::Field* f = vx_flag_field(*TablePORDERS, field);
    if (!f) return false;
    if (!vx_editing(*TablePORDERS)) TablePORDERS->Edit();
    f->SetAsBoolean(value);
    TablePORDERS->Post();
    return true;
}

// The single entry point for sending, re-sending and confirming. EXPORTED_ picks the path: while
// it is false the request is sent; once it is true, formats.Request() decides between an offer to
// send again and reading the vendor's reply. Errors thrown by any of these end in the catch below.
void TForm1::ButtonExportOrder1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    if (workbench_->Page() != WorkbenchPage::Viewing) return;
    if (!workbench_->Controls()[OrderControl::EodOutFile].shown) return;
    const ExportFormats formats = EnabledExportFormats(workbench_->Options());
    if (formats.Count() == 0) return;
    EnableButtons(false, true);
    // Declared before the try block, so its destructor runs after the catch handler and on every
    // way out, a cancelled dialog included. The details page is rebuilt first and the buttons come
    // back last.
    struct Done {
        TForm1& form;
        ~Done() {
            form.MMOrderDetails1Click(); // the details page rebuilt
            form.EnableButtons(true, true);
        }
    } done{*this};
    try {
        if (!vx_read_flag(*TablePORDERS, "EXPORTED_")) {
            SendVendorRequest();
        } else if (formats.Request()) {
            if (ShowMessageDlg(kResentQuestion, ui::DialogType::Confirmation, 0, ui::buttons::OKCancel) ==
                static_cast<int>(ui::ModalResult::OK))
                SendVendorRequest();
        } else {
            ReadConfirmation();
        }
    } catch (const std::exception& error) {
        // A failure between Edit and Post leaves the order record in edit state. It is cancelled
        // before the message, and before the details page is rebuilt, so that the half-made change
        // is not stored later.
        if (vx_editing(*TablePORDERS)) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
    }
}

// Returns the connection number, or -1 when the person cancels or there is nothing to choose. With
// a single enabled connection no dialog appears. Both sending and reading a confirmation start
// here, so both must treat a negative result as a quiet stop.
int TForm1::SelectConnection() {
    const ExportFormats formats = EnabledExportFormats(workbench_->Options());
    const int only = OnlyEnabledConnection(formats);
    if (only >= 0) return only;
    const auto choices = ConnectionChoices(formats);
    QDialog dialog(this);
    dialog.setObjectName("SelectConnection");
    dialog.setWindowTitle(vx_q(workbench_->Texts().Text("Select Connection")));
    auto* rows = new QVBoxLayout(&dialog);
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName("ComboBox1");
    // The connection number travels as the item's data because the list holds just the choices
    // offered: the second row need not be connection 1. The position in the box must not be
    // returned in its place.
    for (const auto& [index, name] : choices)
        combo->addItem(vx_q(name), index);
    if (!choices.empty()) combo->setCurrentIndex(0);
    rows->addWidget(combo);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(vx_q(workbench_->Texts().Text("Ok")), &dialog);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton(vx_q(workbench_->Texts().Text("Cancel")), &dialog);
    cancel->setObjectName("btnCancel");
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    rows->addLayout(buttons);
    if (services_.ui.run_modal(dialog) != ui::ModalResult::OK || choices.empty() || combo->currentIndex() < 0)
        return -1;
    return combo->currentData().toInt();
}

// NBL and PharmaClick write their own file first, through their own methods; the other three share
// the text writer, and their file is written further down from ItemList. EXPORTED_ is set as the
// last step, so an early return or an exception does not mark the order as sent here.
void TForm1::SendVendorRequest() {
    const int connection = SelectConnection();
    if (connection < 0) return;
    const OrderSettings& s = workbench_->Options();
    // Relies on the order of the connection constants: the text formats are numbered up to
    // kConnBDL, with NBL and PharmaClick above it. ReadConfirmation leans on the same order to
    // turn those two away.
    const bool text = connection <= kConnBDL;
    if (!export_writer_) export_writer_ = std::make_unique<TOrdersTxt>();
    TOrdersTxt& writer = *export_writer_;
    if (connection == kConnNBL) {
        if (!SendNBLRequest()) return;
    } else if (connection == kConnPharmaClick) {
        if (!SendPharmaClickRequest()) return;
    } else {
        const std::string& file = connection == kConnEOD ? s.File2 : connection == kConnLCD ? s.LCDFile2 : s.BDLFile2;
        // The writer outlives a single request, so separator and file name are set anew for each
        // text request; otherwise those of the previous connection would carry over. EOD is tab
        // separated, the others use commas.
        writer.Separator = connection == kConnEOD ? '\t' : ',';
        writer.SetFileName(ConfiguredPath(file, workbench_->Dirs().current_dir));
    }
    DMSave1Click();
    // A configured name with an asterisk is a pattern, not a file. It is split into the folder
    // where the dialog starts and the name used as its filter, and the chosen path then replaces
    // it in the writer.
    if (text && writer.FileName().find('*') != std::string::npos) {
        const FilePattern pattern = SplitFilePattern(writer.FileName());
        ui::FileDialogRequest request;
        request.mode = ui::FileDialogMode::Save;
        request.initial_dir = DialogFolder(pattern.folder, workbench_->Dirs().current_dir);
        request.filter = "Export|" + pattern.name;
        request.filter_index = 1;
        request.file_name = pattern.name;
        const std::optional<std::string> chosen = services_.ui.file_dialog(request);
        if (!chosen || chosen->empty() || !platform::fs::file_exists(*chosen)) return;
        writer.SetFileName(*chosen);
    }
    BuildItemList(-1);
    // The first entry of ItemList is not an order line, so a list of one has nothing to send. It
    // is emptied here because the list is a member and would otherwise still be filled at the next
    // use.
    if (ItemList.size() < 2) {
        ItemList.clear();
        return;
    }
    if (text && !writer.FileName().empty()) {
        // The vendor's item status table, looked for in the EOD directory.
        std::unique_ptr<pd::Table> status_table;
        const std::string folder = ConfiguredPath(s.File4, workbench_->Dirs().current_dir);
        const std::string item_file = folder.empty() ? std::string() : platform::fs::join(folder, "ITEM.DBF");
        // The status table is optional. Without a configured folder or without ITEM.DBF in it, the
        // pointer stays null and the order lines are written with no status table.
        if (!item_file.empty() && platform::fs::file_exists(platform::fs::resolve(item_file))) {
            status_table = std::make_unique<pd::Table>(&services_.clock);
            status_table->SetDatabaseName(platform::fs::resolve(folder));
            status_table->SetTableName("ITEM.DBF");
            status_table->Open();
        }
        // Holds a reference to the owning pointer and is declared after it, so the table is closed
        // before it is destroyed, also when writing a line throws.
        struct CloseStatus {
            std::unique_ptr<pd::Table>& table;
            ~CloseStatus() {
                if (table && table->Active()) {
                    table->SetFiltered(false);
                    table->Close();
                }
            }
        } close_status{status_table};
        // Declared after close_status and therefore destroyed first: the order file is closed
        // before the status table. The catch is needed because an exception leaving a destructor
        // would end the program.
        struct CloseWriter {
            TOrdersTxt& writer;
            ~CloseWriter() {
                try {
                    writer.SetActive(false);
                } catch (const std::exception&) {
                    // Closing a file that could not be written.
                }
            }
        } close_writer{writer};
        writer.SetActive(true);
        // EOD is the one format with a header line. It announces the number of lines without the
        // list's first entry: four entries in ItemList give a count of 3.
        if (connection == kConnEOD)
            writer.WriteLine(EodHeaderLine(vx_text_of(*TablePORDERS, "PONUM"), writer.Separator,
                                           static_cast<int>(ItemList.size() - 1)));
        // The Tag is set before the list is run, the same way ApplyConfirmation does it, so that
        // it holds the current connection while the rows are handled.
        SelItemListDataSet.Tag = connection;
        pd::Table* status = status_table.get();
        RunItemList(0, [this, connection, status, &writer](pd::DataSet& list, bool&) {
            if (!line_grid_) return;
            line_grid_->WriteSelectedItemOrderLine(list, connection, writer.Separator, status,
                                                   [&writer](const std::string& line) { writer.WriteLine(line); });
        });
    }
    ItemList.clear();
    SetOrderMark("EXPORTED_", true);
}

// Any value other than 0 counts, negative ones too. A working table that is missing or closed
// counts as having none. The cursor is not put back: it stays on the row found, or at the end.
bool TForm1::HasUnpostedQuantities() {
    pd::Table* working = workbench_->Table(WorkbenchTable::Working);
    if (!working || !working->Active()) return false;
    working->CheckBrowseMode();
    for (working->First(); !working->Eof(); working->Next())
        if (vx_number_of(*working, "UNP_RCPT") != 0) return true;
    return false;
}

// Asks for the target file and remembers its folder under folder_key for the next request. The
// order number is the suggested name. An empty result means cancelled, with neither the mark nor
// the stored folder changed.
std::optional<std::string> TForm1::AskRequestFile(const char* folder_key, const char* default_ext) {
    const std::string data = workbench_->Dirs().data_dir;
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.initial_dir = DialogFolder(ReadPordersKey(data, folder_key), workbench_->Dirs().current_dir);
    request.default_ext = default_ext;
    request.file_name = vx_text_of(*TablePORDERS, "PONUM");
    std::optional<std::string> chosen = services_.ui.file_dialog(request);
    if (!chosen || chosen->empty()) return std::nullopt;
    // An empty default_ext leaves the chosen name as typed, as PharmaClick requests do. The
    // pointer itself must not be null, since its first character is read.
    if (default_ext[0]) *chosen = ui::with_default_extension(*chosen, default_ext);
    // The mark is cleared before the file is written, so an order being sent again counts as
    // unsent if writing fails. SendVendorRequest sets it once the request is through.
    SetOrderMark("EXPORTED_", false);
    WritePordersKey(data, folder_key, platform::fs::ExtractFilePath(*chosen));
    return chosen;
}

// Both checks come before the file dialog, so a refused order keeps its EXPORTED_ mark and no file
// is touched. False tells SendVendorRequest to stop without saving or marking the order.
bool TForm1::SendNBLRequest() {
    if (HasUnpostedQuantities()) {
        ShowMessageDlg(kUnpostedFound, ui::DialogType::Warning, 0, ui::buttons::OK);
        return false;
    }
    // Only an open order's lines go out: a request of any other order would be an empty file
    // reported as sent.
    if (TablePORDERS->FieldByName("STATUS").AsInteger() != 0) {
        ShowMessageDlg(kNblOnlyOpen, ui::DialogType::Warning, 0, ui::buttons::OK);
        return false;
    }
    const std::optional<std::string> file = AskRequestFile(kNblInitialDirKey, "CSV");
    if (!file) return false;
    std::string bytes;
    long count = 0;
    pd::Table* working = workbench_->Table(WorkbenchTable::Working);
    if (working && working->Active()) {
        for (working->First(); !working->Eof(); working->Next()) {
            ++count;
            try {
                bytes += NblLine(vx_text_of(*working, "CODE"), vx_number_of(*working, "ORDERED")) + "\r\n";
            } catch (const std::exception&) {
                // The line is skipped.
            }
        }
    }
    // The content is gathered in memory and written in one call after the walk, so the file is not
    // touched while rows are still being read. A failed write throws past SendVendorRequest to the
    // button handler, and the order stays unmarked.
    platform::fs::write_file(*file, bytes);
    ShowSendRequestStatus(services_.ui, this, count);
    return true;
}

bool TForm1::SendPharmaClickRequest() {
    if (HasUnpostedQuantities()) {
        ShowMessageDlg(kUnpostedFound, ui::DialogType::Warning, 0, ui::buttons::OK);
        return false;
    }
    const std::optional<std::string> file = AskRequestFile(kPharmaClickInitialDirKey, "");
    if (!file) return false;
    std::string customer = platform::trim(ReadPordersKey(workbench_->Dirs().data_dir, kPharmaClickCustomerKey));
    // A customer key that is absent, empty or only spaces falls back to the default, because the
    // value is trimmed before the test.
    if (customer.empty()) customer = kDefaultPharmaClickCustomer;
    std::vector<PharmaClickLine> lines;
    pd::Table* working = workbench_->Table(WorkbenchTable::Working);
    if (working && working->Active()) {
        for (working->First(); !working->Eof(); working->Next()) {
            try {
                // The line is filled completely before it joins the list, so a row that throws
                // halfway adds nothing, and the number reported at the end matches the lines
                // handed to the writer.
                PharmaClickLine line;
                line.code = vx_text_of(*working, "CODE");
                line.vend_code = vx_text_of(*working, "VEND_CODE");
                line.ordered = vx_number_of(*working, "ORDERED");
                line.cases = vx_read_flag(*working, "O_CASES");
                lines.push_back(line);
            } catch (const std::exception&) {
                // The line is left out.
            }
        }
    }
    WritePharmaClickRequest(*file, customer, vx_text_of(*TablePORDERS, "PONUM"), lines);
    ShowSendRequestStatus(services_.ui, this, static_cast<long>(lines.size()));
    return true;
}

// Clears both marks in one edit and one post, so they change together. The next press of the
// request button then sends the order without the re-send question. An order that was not sent is
// left alone.
void TForm1::MnuAllowResendRequestClick() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    if (!vx_read_flag(*TablePORDERS, "EXPORTED_")) return;
    try {
        if (!vx_editing(*TablePORDERS)) TablePORDERS->Edit();
        if (pd::Field* f = vx_flag_field(*TablePORDERS, "EXPORTED_")) f->SetAsBoolean(false);
        if (pd::Field* f = vx_flag_field(*TablePORDERS, "CONFIRMD_")) f->SetAsBoolean(false);
        TablePORDERS->Post();
    } catch (const std::exception& error) {
        if (vx_editing(*TablePORDERS)) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
    }
    if (workbench_->Page() == WorkbenchPage::Viewing) MMOrderDetails1Click();
}

// Only the confirmation mark goes; EXPORTED_ stays, so the order still counts as sent. Lines whose
// CONFIRMED is already filled keep that quantity when a confirmation is read again, because
// ApplyConfirmation moves only lines where it is null.
void TForm1::MnuAllowReconfirmClick() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    if (!vx_read_flag(*TablePORDERS, "CONFIRMD_")) return;
    try {
        SetOrderMark("CONFIRMD_", false);
    } catch (const std::exception& error) {
        if (vx_editing(*TablePORDERS)) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
    }
    if (workbench_->Page() == WorkbenchPage::Viewing) MMOrderDetails1Click();
}

// Without allow_leading_zeroes all leading zeros go: "00123" becomes "123". With it, zeros are
// removed one at a time until the item table knows the code, so "00123" stops at "0123" if that
// exists. If no form is known the result is again "123". A code made only of zeros can end up
// empty.
std::string TForm1::StripLeadingZeros(const std::string& code) {
    std::string c = code;
    if (!workbench_->Options().allow_leading_zeroes) {
        while (!c.empty() && c.front() == '0')
            c.erase(0, 1);
        return c;
    }
    while (!c.empty() && c.front() == '0' && !workbench_->Items().CODE_Exists(c))
        c.erase(0, 1);
    return c;
}

// ---- the confirmation ----

void TForm1::ReadConfirmation() {
    for (WorkbenchTable which : {WorkbenchTable::Working, WorkbenchTable::SavedLines})
        if (pd::Table* t = workbench_->Table(which); t && t->Active()) t->CheckBrowseMode();
    const int connection = SelectConnection();
    if (connection < 0 || connection > kConnBDL) return;
    const OrderSettings& s = workbench_->Options();
    const std::string configured =
        connection == kConnEOD ? s.File1 : connection == kConnLCD ? s.LCDFile1 : s.BDLFile1;
    std::string file = ConfiguredPath(configured, workbench_->Dirs().current_dir);
    if (file.find('*') != std::string::npos) {
        const FilePattern pattern = SplitFilePattern(file);
        ui::FileDialogRequest request;
        request.mode = ui::FileDialogMode::Open;
        request.initial_dir = DialogFolder(pattern.folder, workbench_->Dirs().current_dir);
        request.filter = "Import|" + pattern.name;
        const std::optional<std::string> chosen = services_.ui.file_dialog(request);
        if (chosen && !chosen->empty()) {
            if (!platform::fs::file_exists(*chosen)) return;
            file = *chosen;
        }
    }
    bo::ImportTextReader reader;
    reader.FileName = file;
    reader.LayoutKind = bo::ImportCommaDelimited;
    reader.SkipLines = 0;
    reader.OpenImportFile();
    // Closes the import file on every way out of the method, the early returns and exceptions
    // included.
    struct CloseReader {
        bo::ImportTextReader& reader;
        ~CloseReader() { reader.CloseImportFile(); }
    } close_reader{reader};

    ItemList.clear();
    // The first entry is the template, not a line. That is why a list with fewer than two entries
    // is later taken as having no lines.
    ItemList.push_back(kConfirmationTemplate);
    const std::string ponum = vx_text_of(*TablePORDERS, "PONUM");
    const bool lcd = s.porders.LCDEnable;
    int found = 0, exceptions = 0, read = 0;
    {
        // The busy display lives in a block of its own so that it ends before the questions below
        // are shown, and also when reading throws.
        ShowBusy(true, workbench_->Texts().Text("Please Wait"));
        struct Unbusy {
            TForm1& form;
            ~Unbusy() { form.ShowBusy(false, {}); }
        } unbusy{*this};
        int expected = 0;
        std::vector<std::string> fields;
        // Keeps empty fields, since later code picks fields by position: "a,,b" gives "a", "" and
        // "b". An empty line gives one empty field.
        const auto split = [](const std::string& line, char separator) {
            std::vector<std::string> out;
            std::size_t start = 0;
            while (true) {
                const std::size_t at = line.find(separator, start);
                out.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
                if (at == std::string::npos) break;
                start = at + 1;
            }
            return out;
        };
        if (reader.IsOpen() && !reader.AtImportEnd()) {
            const std::string header = ConvertReplyHeader(reader.CurrentRecord(), connection);
            if (header.starts_with('H')) {
                const std::vector<std::string> h = split(header, '\t');
                const double n = h.size() > 1 ? ReplyNumber(h[1]) : 0;
                // The header's second field says how many lines follow. A missing, zero or
                // negative number gives 0, so no line is read and the warning below is shown.
                expected = n > 0 ? static_cast<int>(n) : 0;
                if (expected > 0) {
                    reader.ReadNextRecord();
                    fields = split(ConvertReplyLine(reader.CurrentRecord(), connection), '\t');
                }
            } else {
                // No header: the first line alone, split at commas.
                expected = 1;
                fields = split(reader.CurrentRecord(), ',');
            }
        }
        // Looks at fields by reference, so it sees each newly split line. A position beyond the
        // end gives an empty string, which lets short lines through without a range error.
        const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
        // Stops at the announced count or at the end of the file, whichever comes first. With a
        // header announcing 5 and only 3 lines present, 3 are read; lines beyond the count are
        // ignored.
        while (read < expected && reader.IsOpen() && !reader.AtImportEnd()) {
            ++read;
            const std::string kind = field(2);
            std::string code;
            // An XX line is looked up as an item only with LCDEnable on. If it gives no code, it
            // still goes into the list under the vendor's own code for EOD and BDL, but is not
            // counted in the question. CS and KE lines without a known item are dropped, though
            // they still count as read.
            if (kind == "CS" || kind == "KE" || (kind == "XX" && lcd))
                code = ResolveItemCode(StripLeadingZeros(platform::trim(field(1))));
            if (!code.empty()) {
                if (workbench_->SavedLines().Line_Exists(ponum, code))
                    ++found;
                else
                    ++exceptions;
                ItemList.push_back(ConfirmationListLine(code, field(3), field(4), kind));
            } else if (kind == "XX" && (connection == kConnEOD || connection == kConnBDL)) {
                ItemList.push_back(ConfirmationListLine(platform::trim(field(1)), field(3), field(4), kind));
            }
            // Lets the window handle events during a long file.
            services_.ui.pump_events(0);
            reader.ReadNextRecord();
            fields = split(ConvertReplyLine(reader.CurrentRecord(), connection), '\t');
        }
    }
    // A file that gave no line would otherwise empty every line's quantity.
    if (read == 0 || ItemList.size() < 2) {
        ItemList.clear();
        ShowMessageDlg("No confirmation lines were read from " + file, ui::DialogType::Warning, 0, ui::buttons::OK);
        return;
    }
    // The last point where nothing has been changed. Any answer but OK empties the list and leaves
    // the order's lines and marks alone.
    if (ShowMessageDlg(ConfirmationQuestion(found, exceptions), ui::DialogType::Confirmation, 0,
                       ui::buttons::OKCancel) != static_cast<int>(ui::ModalResult::OK)) {
        ItemList.clear();
        return;
    }
    ApplyConfirmation(connection);
    ItemList.clear();
    if (connection == kConnEOD) {
        // Reached only after the lines were changed successfully, and only for EOD. A failed move
        // is reported on the spot instead of thrown, so the order is still marked as confirmed.
        if (ShowMessageDlg(workbench_->Texts().Text("Delete") + ": " + configured, ui::DialogType::Confirmation, 0,
                           ui::buttons::OKCancel) == static_cast<int>(ui::ModalResult::OK)) {
            try {
                MoveToBackup(file);
            } catch (const std::exception& error) {
                services_.ui.error(kOrderTitle, error.what());
            }
        }
    }
    SetOrderMark("CONFIRMD_", true);
}

// Works on the saved lines in three steps: remember them, move the ordered quantities, then let
// the costing apply each entry of ItemList. If a step throws, the remembered state is put back and
// the exception goes on to the caller, which then skips the backup and the CONFIRMD_ mark.
void TForm1::ApplyConfirmation(int connection) {
    pd::Table& lines = *workbench_->Table(WorkbenchTable::SavedLines);
    const std::string ponum = vx_text_of(*TablePORDERS, "PONUM");
    // The order's lines as they were, to put back when any step fails: by code, and among
    // lines of one code by their order.
    std::map<std::string, std::vector<vx_LineBefore>> before;
    const auto remember = [&] {
        before.clear();
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (vx_text_of(lines, "PONUM") != ponum) continue;
            vx_LineBefore b;
            b.code = vx_text_of(lines, "CODE");
            b.ordered = vx_optional_number(lines, "ORDERED");
            b.confirmed = vx_optional_number(lines, "CONFIRMED");
            b.unit_cost = vx_number_of(lines, "UNIT_COST");
            b.o_cost = vx_number_of(lines, "O_COST");
            b.o_units = vx_number_of(lines, "O_UNITS");
            b.costchange = vx_read_flag(lines, "COSTCHANGE");
            // Lines of one code are kept in the order of the walk, which is how restore pairs them
            // up again: the second line of a code gets back the second remembered entry.
            before[b.code].push_back(b);
        }
    };
    const auto restore = [&] {
        // The failure may have come between Edit and Post, so the open edit is dropped before the
        // walk moves to another row.
        if (vx_editing(lines)) lines.Cancel();
        std::map<std::string, std::size_t> seen;
        bool deleted = true;
        while (deleted) {
            // A line the confirmation added is deleted; the walk starts again after it.
            deleted = false;
            seen.clear();
            for (lines.First(); !lines.Eof(); lines.Next()) {
                if (vx_text_of(lines, "PONUM") != ponum) continue;
                const std::string code = vx_text_of(lines, "CODE");
                const std::size_t n = seen[code]++;
                const auto it = before.find(code);
                // More lines of a code than were remembered means that the extra ones were added.
                // With two remembered for a code, the third has n = 2 and is deleted. Each pass
                // deletes at most one line, and the counts in seen start afresh; rewriting lines
                // already restored does no harm, as they get the same values.
                if (it == before.end() || n >= it->second.size()) {
                    lines.Delete();
                    deleted = true;
                    break;
                }
                const vx_LineBefore& b = it->second[n];
                lines.Edit();
                vx_put_optional(lines, "ORDERED", b.ordered);
                vx_put_optional(lines, "CONFIRMED", b.confirmed);
                lines.FieldByName("UNIT_COST").SetAsFloat(b.unit_cost);
                if (pd::Field* f = lines.FindField("O_COST")) f->SetAsFloat(b.o_cost);
                if (pd::Field* f = lines.FindField("O_UNITS")) f->SetAsFloat(b.o_units);
                if (pd::Field* f = lines.FindField("COSTCHANGE")) f->SetAsBoolean(b.costchange);
                OrderCosting& costing = workbench_->Costing();
                // These two amounts are not remembered but worked out again from the line, so they
                // must come after the quantities and costs have been put back.
                if (pd::Field* f = lines.FindField("ACTUALCOST")) f->SetAsFloat(costing.LineActualUnitCost(lines));
                if (pd::Field* f = lines.FindField("NET_COST")) f->SetAsFloat(costing.LineActualCost(lines));
                lines.Post();
            }
        }
    };
    remember();
    try {
        // What was ordered moves to CONFIRMED on the lines not yet confirmed.
        OrderCosting& costing = workbench_->Costing();
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (vx_text_of(lines, "PONUM") != ponum) continue;
            const pd::Field* confirmed = lines.FindField("CONFIRMED");
            // A filled CONFIRMED, even 0, means the line was moved before and is skipped; moving
            // it again would overwrite the first ordered quantity. On a fresh line with ORDERED
            // 12, CONFIRMED becomes 12 and ORDERED null. A null ORDERED gives CONFIRMED 0.
            if (!confirmed || !confirmed->IsNull()) continue;
            const double ordered = vx_number_of(lines, "ORDERED");
            lines.Edit();
            lines.FieldByName("CONFIRMED").SetAsFloat(ordered);
            lines.FieldByName("ORDERED").Clear();
            if (pd::Field* f = lines.FindField("ACTUALCOST")) f->SetAsFloat(costing.LineActualUnitCost(lines));
            if (pd::Field* f = lines.FindField("NET_COST")) f->SetAsFloat(costing.LineActualCost(lines));
            if (OnConfirmLineMoved) OnConfirmLineMoved(lines);
            lines.Post();
        }
        // The costing gets the order number before the list is run, so that it is in place when
        // the first entry is applied.
        costing.options.ponum = ponum;
        SelItemListDataSet.Tag = connection;
        RunItemList(0, [&costing](pd::DataSet& list, bool&) { costing.ApplySelectedItemLine(list); });
    } catch (const std::exception&) {
        // Cleared here because the caller's own clearing is skipped once the exception is passed
        // on.
        ItemList.clear();
        try {
            restore();
        } catch (const std::exception& error) {
            // A failing restore is shown separately and not thrown, so the rebuild below still
            // runs and the first error still reaches the button handler.
            services_.ui.error(kOrderTitle, error.what());
        }
        workbench_->RebuildLinesAndTotals();
        throw;
    }
    workbench_->RebuildLinesAndTotals();
}

} // namespace orderdesk
