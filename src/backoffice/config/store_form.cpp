// The store configuration form, its store node and pages, and the saves of its records.
#include "backoffice/config/store_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <map>
#include <span>

#include "backoffice/config/control_values.h"
#include "backoffice/config/membership_letters.h"
#include "backoffice/config/save_failure.h"
#include "backoffice/config/settings_frame.h"
#include "backoffice/config/split_control.h"
#include "backoffice/config/store_change_lines.h"
#include "backoffice/config/store_customer_pages.h"
#include "backoffice/config/store_form_rules.h"
#include "backoffice/config/store_message_option_pages.h"
#include "backoffice/config/store_tax_tender_pages.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "backoffice/language/main_services.h"
#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/acctag.h"
#include "shared/settings/appltag.h"
#include "shared/settings/holders.h"
#include "shared/settings/printers.h"
#include "shared/settings/settings_update.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/next_customer_number.h"

namespace bo {

namespace {

// Process-wide and one-way: SetCalledFromMenu only ever turns it on, and the form constructor
// reads it to decide whether the setup test has to run.
bool called_from_menu_flag = false;

// Removes every trailing separator of either kind, so "D:\DATA\\" gives "D:\DATA". The last
// remaining character is never removed: a lone "\" stays a path, and an empty string comes back
// unchanged.
std::string without_trailing_backslash(std::string dir) {
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    return dir;
}

// The month names of the first fiscal month list: always English, whatever the locale.
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Enter on a drop-down list opens it.
class DropDownOnEnter : public QObject {
public:
    // The form is the Qt parent, so it deletes the filter. One instance can therefore serve
    // several boxes without an owner of its own.
    DropDownOnEnter(TStor_frm& form) : QObject(&form), form_(form) {}

protected:
    // Returning true consumes the key press, so the box never handles the Enter that opened its
    // list. Other keys, and watched objects that are not combo boxes, go on to the base filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            if (auto* box = qobject_cast<QComboBox*>(watched))
                return form_.ComboBox2KeyDown(*box, static_cast<QKeyEvent*>(event)->key());
        return QObject::eventFilter(watched, event);
    }

private:
    TStor_frm& form_;
};

} // namespace

// --- the company identity ---

StoreIdentity::StoreIdentity(const std::string& directory)
    : record_(std::make_unique<shared::TSysTag>(directory, shared::TermFile)) {}
StoreIdentity::~StoreIdentity() = default;

// Lines are numbered from 1: the company name, then the two address lines. Any other number reads
// as empty here and is ignored by SetLine, so a caller may loop past the end.
std::string StoreIdentity::Line(int n) const {
    switch (n) {
    case 1:
        return record_->readcompany_name();
    case 2:
        return record_->readaddress1();
    case 3:
        return record_->readaddress2();
    default:
        return {};
    }
}

void StoreIdentity::SetLine(int n, const std::string& text) {
    switch (n) {
    case 1:
        record_->writecompany_name(text);
        break;
    case 2:
        record_->writeaddress1(text);
        break;
    case 3:
        record_->writeaddress2(text);
        break;
    default:
        break;
    }
}

// --- the store node and its pages ---

namespace store {

// One class serves both as the store node and as the base of its pages. A new node is its own
// StoreRoot, and Populate points the pages at the store node instead. The test "StoreRoot == this"
// elsewhere therefore means "this is the store node", which alone loops over pages and posts the
// record.
TStoreRootData::TStoreRootData(const std::string& caption, QWidget* notebook, TStor_frm& form)
    : TTreeNodeData(caption, notebook), form_(form) {
    PageName = "Page1";
    StoreRoot = this;
    StoreNumber = 0;
    CopyGroup = 1;
    // Opened from the current directory, not from the store's. NextCustomerNumberPath takes the
    // data directory from it.
    SysTag = std::make_unique<shared::TSysTag>(form.Setup().current_dir(), shared::TermFile);
}

TStoreRootData::~TStoreRootData() = default;

std::vector<TStoreRootData*> TStoreRootData::pages() const {
    return ChildDataOf<TStoreRootData>();
}

// Only the store node creates pages. The names given here must match the widget names made in
// build_controls, because NotebookPage finds a page by its object name.
void TStoreRootData::Populate() {
    if (StoreRoot != this) return;
    struct Page {
        TStoreRootData* data;
        const char* name;
    };
    QWidget* book = PageControl;
    const bool head_office = form_.Setup().SysHeadOffice;
    std::vector<Page> list = {{new TStrPage2Data("Tax Tables", book, form_), "Page2"},
                              {new TStrPage3Data("Tender Types", book, form_), "Page3"},
                              {new TStrPage4Data("Tender Authorization", book, form_), "Page4"},
                              {new TStrPage5Data("String Prefixes", book, form_), "Page5"},
                              {new TStrPage6Data("Cashier String Prefixes", book, form_), "Page6"},
                              {new TStrPage7Data("Sales Receipt messages", book, form_), "Page7"},
                              {new TStrPage8Data("Misc Receipt messages", book, form_), "Page8"},
                              {new TStrPage9Data("Terminal Directory Maintenance", book, form_), "Page9"},
                              {new TStrPage11Data("Security", book, form_), "Page11"},
                              {new TStrPage12Data("Misc Options Page 1", book, form_), "Page12"},
                              {new TStrPage13Data("Misc Options Page 2", book, form_), "Page13"},
                              {new TStrPage14Data("Misc Options Page 3", book, form_), "Page14"},
                              {new TStrACCPageData("Accounts Receivable Options", book, form_), "ACCPage"},
                              {new TStrPage15Data("Customer Options", book, form_), "Page15"}};
    // Without these two nodes their pages are not loaded, saved, copied or printed, since all of
    // that runs over the child nodes. The widgets themselves still exist in the notebook.
    if (!head_office) {
        list.push_back({new TStrPage16Data("Transfer To Head Office", book, form_), "Page16"});
        list.push_back({new TStrPage17Data("Gift Cards", book, form_), "GiftCards"});
    }
    list.push_back({new TStrPage17bData("Staff Options", book, form_), "Page17"});
    for (const Page& page : list) {
        page.data->PageName = page.name;
        // Replaces the self reference set by the constructor. A page that kept it would take
        // itself for the store node, and its Save would post the record on its own.
        page.data->StoreRoot = this;
        page.data->StoreNumber = StoreNumber;
        AddChild(page.data);
    }
}

// The first page shown opens the store's records and loads every control. After that the form has
// a current store, and this only switches the page.
void TStoreRootData::ShowPage() {
    if (!form_.Current() && StoreRoot) form_.MakeCurrent(*StoreRoot);
    TTreeNodeData::ShowPage();
}

// Nothing happens before MakeCurrent has opened the record. The store node fills its own controls
// and then asks each page to do the same. A page stops after its own, as the recursion is one
// level deep. The 1 marks a load from the store's own record, which skips the copy flag test.
void TStoreRootData::Load() {
    shared::TStoreTag* record = form_.StoreRecordOpen();
    if (!record) return;
    RecordToControls(*record, 1);
    if (StoreRoot != this) return;
    for (TStoreRootData* page : pages())
        page->Load();
}

// Runs in two roles. On a page it only moves the controls into the shared record and reports
// whether that went well. On the store node it does the same, gathers all pages, and then posts
// the record once, so the file never receives a half-filled set of pages.
bool TStoreRootData::Save() {
    shared::TStoreTag* record = form_.StoreRecordOpen();
    if (!record) return false;
    // ControlsToRecord has no return value and reports a failed side file through this member. It
    // is cleared first so that an earlier failure does not spoil this save.
    write_failed_ = false;
    // The record as it was read or last written: what this save changes is told the registers.
    const std::vector<std::uint8_t> before(record->image().begin(), record->image().end());
    ControlsToRecord(*record, 1);
    bool written = !write_failed_;
    if (StoreRoot != this) return written;
    // The call stands left of the && on purpose: with the operands swapped, the first failure
    // would stop the later pages from putting their values into the record.
    for (TStoreRootData* page : pages())
        written = page->Save() && written;
    // The post writes only the fields changed here onto the record as the file holds it now.
    const std::vector<std::uint8_t> built(record->image().begin(), record->image().end());
    // After a failed post the form is not told and no lines go to the registers, so they never
    // hear of values the file did not take. The false result keeps the store's changed flag set.
    if (!PostSettingsRecord(*record, form_.Ui())) return false;
    form_.StoreRecordPosted(built);
    // Takes three states: the image before this save, the image built from the controls, and the
    // record as it stands after the post.
    SendStoreSettingsLines(form_.Setup(), form_.GetClock(), form_.Ui(), before, built, *record);
    return written;
}

// The span covers the record's own bytes, so the binding rows write straight into the record and
// nothing has to be copied back.
void TStoreRootData::rows_to_record(shared::TStoreTag& record, int full) {
    const std::span<std::uint8_t> image = record.image();
    TakeBindings(Bindings, image, full);
}

void TStoreRootData::record_to_rows(shared::TStoreTag& record, int full) {
    const std::span<std::uint8_t> image = record.image();
    ShowBindings(Bindings, image, full);
}

// The value of full separates the two uses: 1 fills the store's record for a save, 0 fills the
// clipboard record for a copy. Only a save writes the customer number file, and only a copy marks
// the group as available for pasting.
void TStoreRootData::ControlsToRecord(shared::TStoreTag& record, int full) {
    rows_to_record(record, full);
    if (StoreRoot == this) {
        // The store's number goes with every store of the page; the next customer number is a
        // file of its own, written by a save only (a copy writes no file).
        record.writestore_num(static_cast<std::int16_t>(StoreNumber));
        // A failed write does not stop the save. The store record is still posted, but Save
        // returns false, so the changed flag stays and the user can save again.
        if (full && form_.edNextCustomerNum && !SaveNextCustomerNumber(*form_.edNextCustomerNum))
            write_failed_ = true;
    }
    // RecordToControls tests this flag before a paste. Without it the paste would be skipped for
    // this group although the clipboard holds its values.
    if (!full) form_.SetCopyFlag(CopyGroup, 1);
}

// With full at 0 this is a paste, and a group that was never copied leaves the controls alone.
// Otherwise the empty clipboard record would overwrite them.
void TStoreRootData::RecordToControls(shared::TStoreTag& record, int full) {
    if (!full && !form_.GetCopyFlag(CopyGroup)) return;
    record_to_rows(record, full);
    if (StoreRoot != this) return;
    if (full) {
        // What identifies one store: loaded from its own records only, never pasted.
        StoreNumber = record.readstore_num();
        // Filling the box can fire Edit4Change, which sets the same number and caption again. The
        // loading flag of the form keeps this from marking binding rows, and the loading callers
        // put the changed flags right afterwards.
        SetEditInt(*form_.Edit4, StoreNumber);
        SetCaption(platform::format_bo("Store %d", {std::int64_t{StoreNumber}}));
        form_.Panel5->SetCaption(GetCaption());
        if (form_.ReceiptNumber()) SetEditInt(*form_.Edit1, form_.ReceiptNumber()->readPosNum());
        // The stored value 2 means ticked; any other value shows the box unticked.
        if (form_.Application()) SetCheck(*form_.CheckBox1, form_.Application()->readmulti_store() == 2);
        if (form_.edNextCustomerNum) LoadNextCustomerNumber(*form_.edNextCustomerNum);
    }
}

// The receipt number box belongs to the store node's page, so a call on any other page leaves the
// record untouched.
void TStoreRootData::SaveReceiptNumberFields(shared::TPOSNUMtype& record) {
    if (StoreRoot != this) return;
    record.writePosNum(GetEditInt(*form_.Edit1));
}

// Zero and negative numbers show as an empty box: 125 gives "125", 0 gives "".
// LoadNextCustomerNumber relies on this to show a missing number as blank.
std::string TStoreRootData::NumberText(std::int32_t number) {
    return number > 0 ? std::to_string(number) : std::string();
}

// Needs the store record as well as the application record, because the defaults include the first
// terminal directory, cut to 70 characters. False leaves the record's changed flag set.
bool TStoreRootData::SaveApplicationRecord() {
    shared::TInventTag* record = form_.Application();
    shared::TStoreTag* store = form_.StoreRecordOpen();
    if (!record || !store) return false;
    shared::write_store_save_defaults(*record, store->readTerminalDirs(0).substr(0, 70),
                                      GetCheck(*form_.CheckBox1) != 0);
    // The pages write after the defaults, so where both set the same field the page's value is the
    // one posted.
    for (TStoreRootData* page : pages())
        page->SaveApplicationFields(*record);
    return PostSettingsRecord(*record, form_.Ui());
}

// The box is read directly and not through a binding row, which is why Edit1Change only sets a
// flag and marks no row.
bool TStoreRootData::SaveReceiptNumber() {
    shared::TPOSNUMtype* record = form_.ReceiptNumber();
    if (!record) return false;
    SaveReceiptNumberFields(*record);
    return PostSettingsRecord(*record, form_.Ui());
}

// The pages put their lines into the identity object first, and the post follows. If the post
// fails, the setup context keeps the old lines, so reports do not show an identity that was not
// stored.
bool TStoreRootData::SaveIdentityRecord() {
    StoreIdentity* identity = form_.Identity();
    if (!identity) return false;
    for (TStoreRootData* page : pages())
        page->SaveIdentityFields(*identity);
    if (!PostSettingsRecord(identity->Record(), form_.Ui())) return false;
    // This program's reports take the new lines at once.
    shared::SetupContext& ctx = form_.Setup();
    // Read back from the record and not from the controls, so the context holds the text exactly
    // as the record keeps it.
    ctx.SysCompanyName = identity->Record().readcompany_name();
    ctx.SysAddress1 = identity->Record().readaddress1();
    ctx.SysAddress2 = identity->Record().readaddress2();
    return true;
}

// Each page is asked, and those with receivables fields fill them in. The record is posted once,
// after the last page, so the pages' fields reach the file together.
bool TStoreRootData::SaveReceivablesRecord() {
    shared::TACCTag* record = form_.Receivables();
    if (!record) return false;
    for (TStoreRootData* page : pages())
        page->SaveReceivablesFields(*record);
    return PostSettingsRecord(*record, form_.Ui());
}

bool TStoreRootData::SaveCustomerTexts() {
    TI_CUSTAGtype* record = form_.CustomerTexts();
    if (!record) return false;
    for (TStoreRootData* page : pages())
        page->SaveCustomerTextFields(*record);
    return PostSettingsRecord(*record, form_.Ui());
}

// Having no variables object counts as success: there is nothing to write, and a false result
// would keep the flag set and repeat the question on closing.
bool TStoreRootData::SaveSystemVariables() {
    T_SysVarstype* variables = form_.SystemVariables();
    if (!variables) return true;
    for (TStoreRootData* page : pages())
        page->SaveSystemVariableFields(*variables);
    // This object reports failure by exception, unlike the posted records. It is caught here,
    // shown, and turned into the same false result, so that the remaining records of a save are
    // still written.
    try {
        variables->Save();
        return true;
    } catch (const std::exception& e) {
        form_.Ui().error("Error", SaveFailedText("SYSVARS.DBF") + "\n" + e.what());
        return false;
    }
}

// Works like the system variables: a missing object is a success, and a write error is shown with
// the object's file name and returned as false.
bool TStoreRootData::SaveMembershipLetters() {
    Tw_MemLtrtype* letters = form_.MembershipLetters();
    if (!letters) return true;
    for (TStoreRootData* page : pages())
        page->SaveMembershipFields(*letters);
    try {
        letters->Write();
        return true;
    } catch (const std::exception& e) {
        form_.Ui().error("Error", SaveFailedText(letters->FileName()) + "\n" + e.what());
        return false;
    }
}

// May be called on any node, since it climbs to the store node first. The 0 makes each node write
// to the clipboard record, touch no file and set its copy flag.
void TStoreRootData::CopyAllPages() {
    TStoreRootData* root = StoreRoot ? StoreRoot : this;
    root->ControlsToRecord(form_.Clipboard(), 0);
    for (TStoreRootData* page : root->pages())
        page->ControlsToRecord(form_.Clipboard(), 0);
}

// The mirror of CopyAllPages. Each node tests its own copy group, and because full is 0 the store
// number, receipt number and next customer number of the target stay as they are.
void TStoreRootData::PasteAllPages() {
    TStoreRootData* root = StoreRoot ? StoreRoot : this;
    root->RecordToControls(form_.Clipboard(), 0);
    for (TStoreRootData* page : root->pages())
        page->RecordToControls(form_.Clipboard(), 0);
}

// Prints a picture of the widget, not its values. The line and sheet references carry the position
// from one page to the next, so several pages can follow one another on a sheet.
void TStoreRootData::PrintPageImage(int& line, QPrinter& printer, QPainter& canvas, int& sheet) {
    auto* book = qobject_cast<QStackedWidget*>(PageControl);
    if (!book) return;
    // The page as it is shown now (a masked box prints masked).
    QWidget* shown = book->currentWidget();
    const QImage image = (shown ? shown : static_cast<QWidget*>(book))->grab().toImage();
    const QRect area = canvas.viewport();
    // Kept because the placement may move on to another sheet. A printer page is started only when
    // the returned page differs from this one, so a picture that still fits shares the sheet.
    const int before = sheet;
    const PagePlacement at = PlacePageImage(image.width(), image.height(), area.width(), area.height(), line,
                                            sheet, form_.Scale, book->logicalDpiY(), printer.resolution());
    if (at.page != before) printer.newPage();
    canvas.drawImage(QRect(0, at.y, at.width, at.height), image);
    // Records where each picture went, by page name. PrintTerminal empties the list at the start
    // of a job.
    form_.LastPrint.push_back({PageName, at});
}

// A page must be on display before it can be grabbed, so each one shows itself and then prints.
// The store node prints itself first, then its pages, and finally brings back what the user was
// looking at.
void TStoreRootData::Print(int& line, QPrinter& printer, QPainter& canvas, int& sheet) {
    if (StoreRoot != this) {
        // The qualified call skips the override above, so printing switches the display without
        // ever opening a store's records.
        TTreeNodeData::ShowPage();
        PrintPageImage(line, printer, canvas, sheet);
        return;
    }
    // Remembered before the first page switch, as the display changes with each page printed. Null
    // without a tree or a selected item, in which case nothing is restored.
    QTreeWidgetItem* selected = TreeView ? TreeView->currentItem() : nullptr;
    TTreeNodeData::ShowPage();
    line = 0;
    PrintPageImage(line, printer, canvas, sheet);
    for (TStoreRootData* page : pages())
        page->Print(line, printer, canvas, sheet);
    if (TreeView && selected) {
        TreeView->setCurrentItem(selected);
        // Selecting the tree item alone is not relied on to switch the notebook, so the page is
        // shown explicitly as well.
        if (TTreeNodeData* data = DataOf(selected)) data->ShowPage();
    }
}

// The data directory of the system record wins; when it is blank after trimming, the form's own
// data directory is used. Loading and saving both come through here, so they always address the
// same file.
std::string TStoreRootData::NextCustomerNumberPath() const {
    std::string data = SysTag ? platform::trim(SysTag->readdata_directory()) : std::string();
    if (data.empty()) data = form_.DataDirectory();
    return platform::fs::join(without_trailing_backslash(data), kNextCustomerNumberFileName);
}

// A read error is shown and leaves the number unset. It then counts as 0, so the box ends up empty
// and never keeps the number shown before.
void TStoreRootData::LoadNextCustomerNumber(QLineEdit& box) {
    NextCustomerNumberFile file(NextCustomerNumberPath(), form_.GetClock());
    std::optional<std::int32_t> number;
    try {
        number = file.Read();
    } catch (const platform::Error& e) {
        form_.Ui().error("Error", e.what());
    }
    box.setText(QString::fromStdString(NumberText(number.value_or(0))));
}

// The error is shown here; the false result only tells ControlsToRecord to mark the save as
// failed.
bool TStoreRootData::SaveNextCustomerNumber(QLineEdit& box) {
    NextCustomerNumberFile file(NextCustomerNumberPath(), form_.GetClock());
    try {
        file.Write(GetEditInt(box));
        return true;
    } catch (const platform::Error& e) {
        form_.Ui().error("Error", e.what());
        return false;
    }
}

// Marks the rows of this node that are bound to the control; a control without a row here changes
// nothing. The form offers each change to the store node and all pages, so no caller needs to know
// which page owns a control.
void TStoreRootData::ControlChanged(QWidget* control) {
    MarkBindingsChanged(Bindings, control);
}

} // namespace store

// --- the form ---

void TStor_frm::SetCalledFromMenu(bool value) {
    // Once set by the menu it stays set.
    if (value) called_from_menu_flag = true;
}
bool TStor_frm::CalledFromMenu() {
    return called_from_menu_flag;
}

// The parameter called_from_menu only decides whether the window deletes itself on closing. The
// setup test further down is governed by the process-wide flag, which is set separately.
TStor_frm::TStor_frm(shared::SetupContext& ctx, platform::ui::UiService& ui, platform::Clock& clock,
                     platform::report::TPrinter* printer, QWidget* parent, bool called_from_menu,
                     ActualCostRecalcRoutine actual_cost_recalc)
    : platform::ui::Form(parent, "TStor_frm"), ActualCostRecalc(std::move(actual_cost_recalc)), ctx_(ctx), ui_(ui),
      clock_(clock), printer_(printer) {
    // Tests the member and not the parameter, since the parameter has already been moved from.
    // Throwing here means no form exists without the routine.
    if (!ActualCostRecalc) throw std::invalid_argument("the store form needs its actual cost recalculation");
    if (called_from_menu) setAttribute(Qt::WA_DeleteOnClose);
    // 1, 2.
    setProperty("Tag", 0);
    SetCaption("Store Configuration");
    KeyPreview = true;
    // A maximised child of the main window.
    OnShow = [this] {
        if (QMdiSubWindow* sub = MdiWindow(); sub && !sub->isMaximized()) sub->showMaximized();
    };
    // Must exist before build_controls, which hands it to the frame wiring.
    split_ = std::make_unique<TSplitControl>(this);
    build_controls();
    // Needs Panel2 and the tree, both made by build_controls just before.
    root_data_ = std::make_unique<TTreeNodeData>("Root", Panel2);
    root_data_->TreeView = TreeView;
    // 3. The clipboard record belongs to no file.
    clipboard_ = std::make_unique<shared::TStoreTag>("", "");
    // No group has been copied yet, so a paste does nothing until a copy sets a flag.
    copy_flags_.fill(0);
    changed_.fill(true);
    // 4.
    if (!CalledFromMenu()) shared::TestSetup(ctx_, ui_);
    // 5, 6.
    TitlePanel->SetCaption(Caption());
    // Copied only after the setup test, which works on the same context. The record objects below
    // are built with these paths.
    data_dir_ = ctx_.DataDir;
    program_dir_ = ctx_.winprog;
    // 7.
    receivables_ = std::make_unique<shared::TRECVBLE>(program_dir_, data_dir_);
    customer_texts_ =
        std::make_unique<TI_CUSTAGtype>(ctx_, data_dir_, lang_file_name("I_CUSMAN", ctx_.Lang_Ext));
    sysvars_ = std::make_unique<T_SysVarstype>(ctx_, clock_);
    membership_ = std::make_unique<Tw_MemLtrtype>(data_dir_, kMembershipLetterFileName);
    // 9.
    fill_lists();
    // 10.
    artypes_ = std::make_unique<platform::data::Table>();
    artypes_->SetDatabaseName(data_dir_);
    artypes_->SetTableName("artypes");
    // Its grid is typed into: the save locks the row.
    artypes_->SetEditLocking(platform::data::EditLocking::AtPost);
    // The grids, lists and field rules (their A/R types grid shows the table above).
    Rules = std::make_unique<StoreFormRules>(*this);
    Rules->SetUp();
    // 11.
    bool dir_ok = platform::fs::directory_exists(data_dir_);
    // A missing directory is created only when a name is set. If it cannot be created, dir_ok
    // stays false and the starting record below is not attempted.
    if (!dir_ok && !data_dir_.empty())
        dir_ok = platform::fs::make_directory(data_dir_, platform::fs::OnFailure::Report);
    if (dir_ok && !platform::fs::file_exists(platform::fs::join(data_dir_, "StoreTag.Dat"))) {
        // Written only when the directory has no StoreTag.Dat; an existing file is left alone. It
        // gives the store node a record to open.
        shared::TStoreTag fresh(data_dir_, "StoreTag.Dat");
        fresh.writecomments("New Store");
        fresh.writestore_num(0);
        PostSettingsRecord(fresh, ui_);
    }
    // 12.
    store_node_ = new store::TStoreRootData("Store", NotebookView, *this);
    store_node_->StoreNumber = 0;
    store_node_->StoreDirectory = without_trailing_backslash(data_dir_);
    root_data_->AddChild(store_node_);
    // The binding rows go to the pages below the store node, so the node has to be in the tree by
    // now. They must also be in place before the first page is shown, because showing it loads the
    // controls through these rows.
    GeneralPages->Bind(*store_node_);
    MessagePages->Bind(*store_node_);
    CustomerPages->Bind(*store_node_);
    // 13.
    if (TreeView->topLevelItemCount() == 0) {
        Mnu1Refresh1->setEnabled(false);
        Mnu1Print1->setEnabled(false);
        Mnu1Delete1->setEnabled(false);
    } else {
        TreeView->setCurrentItem(TreeView->topLevelItem(0));
        // Selecting the first item may already have shown the page and made the store current. The
        // explicit call covers the case where it did not.
        if (!current_) store_node_->ShowPage();
        TreeView->topLevelItem(0)->setExpanded(true);
    }
    // 14.
    for (QWidget* w : std::initializer_list<QWidget*>{gbxSupportCashRounding, chkbxSupportCashRounding,
                                                      lblCashRoundingProductCode, edCashRoundingProductCode})
        w->setEnabled(true);
    OnClose = [](platform::ui::CloseAction& action) { action = platform::ui::CloseAction::Free; };
    OnCloseQuery = [this](bool& can_close) { can_close = query_close(); };
}

TStor_frm::~TStor_frm() {
    // The rules work on this form and its controls, so they go first, while both are whole.
    // Edit3Change checks for null and can still run afterwards.
    Rules.reset();
    // No node is current while the tree empties.
    TreeView->setCurrentItem(nullptr);
    // Cleared before the nodes are destroyed: change handlers that fire meanwhile find null here
    // and in store_node_, and so do not reach a node that is going away.
    current_ = nullptr;
    store_node_ = nullptr;
    root_data_.reset();
    try {
        if (artypes_ && artypes_->Active()) artypes_->Close();
    } catch (const std::exception&) {
        // Closing cannot be reported from here; the table's own destructor releases the rest.
    }
}

// Runs before any store is current, so it reads the tax names through a temporary store object
// that closes with this function.
void TStor_frm::fill_lists() {
    shared::TStore temp(program_dir_, data_dir_);
    shared::TStoreTag& record = temp.StoreTag();
    for (QComboBox* box : {ComboBox16, ComboBox17}) {
        box->clear();
        // The shown numbers run from 1 to 10 while the record counts from 0: item index 2 reads "3
        // - " followed by the name at readtax_desc1(2).
        for (int n = 1; n <= 10; ++n)
            box->addItem(QString::fromStdString(std::to_string(n) + " - " + record.readtax_desc1(n - 1)));
    }
    ComboBox8->clear();
    for (const char* month : kMonthNames)
        ComboBox8->addItem(QString::fromLatin1(month));
    ComboBox8->setCurrentIndex(0);
}

// Looks at direct children only, so a control nested inside a page cannot be mistaken for a page
// of the same name. Returns null for an unknown name.
QWidget* TStor_frm::NotebookPage(const std::string& name) const {
    return NotebookView->findChild<QWidget*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
}

// The order matters: the frame supplies the notebook, the notebook gets its pages, the form's own
// controls go onto them, and only then are the page objects built, which lay those controls out.
// The change handlers are connected after that.
void TStor_frm::build_controls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    MainMenu1 = new QMenuBar(this);
    outer->setMenuBar(MainMenu1);
    // The form is the context object of each connection, so a menu handler is disconnected when
    // the form is destroyed.
    auto action = [this](QMenu* menu, const char* caption, auto handler) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        QObject::connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    Mnu1File1 = file->menuAction();
    Mnu1Add1 = action(file, "New", [] {});
    Mnu1Refresh1 = action(file, "Refresh", [this] { DisplayTerminal(); });
    Mnu1Save1 = action(file, "Save", [this] { SaveTerminal(); });
    Mnu1Print1 = action(file, "Print", [this] { PrintTerminal(); });
    Mnu1Delete1 = action(file, "Delete", [] {});
    file->addSeparator();
    Mnu1Exit1 = action(file, "Close", [this] { Close(); });
    Mnu1Add1->setVisible(false);
    Mnu1Add1->setEnabled(false);
    Mnu1Delete1->setVisible(false);
    Mnu1Delete1->setEnabled(false);
    // The copy and paste commands are kept but not offered: the Edit menu is hidden and the
    // popup menu is attached to no control.
    QMenu* edit = MainMenu1->addMenu(QStringLiteral("&Edit"));
    Mnu1Edit1 = edit->menuAction();
    Mnu1Copy1 = action(edit, "Copy", [this] { Copy1Click(); });
    QMenu* paste = edit->addMenu(QStringLiteral("Paste"));
    Mnu1Paste1 = paste->menuAction();
    Mnu1PasteCurr1 = action(paste, "Paste This Page", [this] { PasteThisPageClick(); });
    Mnu1PasteAll1 = action(paste, "Paste All Pages", [this] { PasteAllPagesClick(); });
    Mnu1Edit1->setVisible(false);
    Mnu1Paste1->setEnabled(false);
    PopupMenu1 = new QMenu(this);
    Pop1Copy1 = action(PopupMenu1, "Copy", [this] { Copy1Click(); });
    QMenu* popup_paste = PopupMenu1->addMenu(QStringLiteral("Paste"));
    Pop1Paste1 = popup_paste->menuAction();
    Pop1PastePage1 = action(popup_paste, "Paste Page", [this] { PasteThisPageClick(); });
    Pop1PasteAll1 = action(popup_paste, "Paste All", [this] { PasteAllPagesClick(); });
    Pop1Paste1->setEnabled(false);

    const SettingsFrameBody body = MakeSettingsFrameBody(this, *outer, "Panel5", "NotebookView");
    Panel2 = body.side.tree_panel;
    TreeView = body.side.tree;
    SplitPanel = body.side.split_panel;
    TitlePanel = body.title;
    Panel5 = body.caption;
    NotebookView = body.pages;

    std::map<std::string, QFormLayout*> layouts;
    // All pages are created whatever the mode; Populate decides which of them get a node in the
    // tree.
    for (const char* name :
         {"Page1", "Page2", "Page3", "Page4", "Page5", "Page6", "Page7", "Page8", "Page9", "Page11", "Page12",
          "Page13", "Page14", "ACCPage", "Page15", "Page16", "GiftCards", "Page17"}) {
        auto* page = new QWidget(NotebookView);
        page->setObjectName(QString::fromLatin1(name));
        layouts[name] = new QFormLayout(page);
        NotebookView->addWidget(page);
    }
    QWidget* page1 = NotebookPage("Page1");
    Edit4 = new platform::ui::Edit(page1, "Edit4");
    Edit1 = new platform::ui::Edit(page1, "Edit1");
    CheckBox1 = new QCheckBox(QStringLiteral("Process Multiple Stores:"), page1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setLayoutDirection(Qt::RightToLeft);
    edNextCustomerNum = new platform::ui::Edit(page1, "edNextCustomerNum");
    ComboBox16 = new QComboBox(page1);
    ComboBox16->setObjectName(QStringLiteral("ComboBox16"));
    ComboBox17 = new QComboBox(page1);
    ComboBox17->setObjectName(QStringLiteral("ComboBox17"));
    // The store page lays these out with its own controls.
    GeneralPages = std::make_unique<StoreGeneralPages>(*this);
    QWidget* page8 = NotebookPage("Page8");
    ComboBox8 = new QComboBox(page8);
    ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
    QWidget* page14 = NotebookPage("Page14");
    gbxSupportCashRounding = new QGroupBox(QStringLiteral("Cash Rounding"), page14);
    gbxSupportCashRounding->setObjectName(QStringLiteral("gbxSupportCashRounding"));
    auto* rounding = new QFormLayout(gbxSupportCashRounding);
    chkbxSupportCashRounding = new QCheckBox(QStringLiteral("Support Cash Rounding"), gbxSupportCashRounding);
    chkbxSupportCashRounding->setObjectName(QStringLiteral("chkbxSupportCashRounding"));
    lblCashRoundingProductCode = new QLabel(QStringLiteral("Product Code:"), gbxSupportCashRounding);
    lblCashRoundingProductCode->setObjectName(QStringLiteral("lblCashRoundingProductCode"));
    edCashRoundingProductCode = new platform::ui::Edit(gbxSupportCashRounding, "edCashRoundingProductCode");
    rounding->addRow(chkbxSupportCashRounding);
    rounding->addRow(lblCashRoundingProductCode, edCashRoundingProductCode);
    layouts["Page14"]->addRow(gbxSupportCashRounding);
    // The prefix, message, directory, security and option pages (they take ComboBox8 and the
    // cash rounding group into their layouts).
    MessagePages = std::make_unique<StoreMessagePages>(*this);
    CustomerPages = std::make_unique<StoreCustomerPages>(*this);
    // The "Membership Letters" group loads and saves through the form's settings object.
    CustomerPages->MembershipLetters = [this] { return MembershipLetters(); };

    // The form's own controls report their changes.
    QObject::connect(Edit4, &QLineEdit::textChanged, this, [this] { Edit4Change(); });
    QObject::connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(Edit1); });
    // Uses clicked, which setChecked does not emit, so only the user's own click counts. The
    // textChanged signals around it also fire when a load fills the box, which is why loads need
    // the loading flag.
    QObject::connect(CheckBox1, &QCheckBox::clicked, this, [this] { Edit2Change(CheckBox1); });
    QObject::connect(edNextCustomerNum, &QLineEdit::textChanged, this,
                     [this] { Edit3Change(edNextCustomerNum); });
    auto* enter = new DropDownOnEnter(*this);
    for (QComboBox* box : {ComboBox16, ComboBox17})
        box->installEventFilter(enter);

    // The tree's right button selects the node under the mouse and opens nothing: the popup
    // menu is attached to no control.
    wiring_ = new SettingsFrameWiring(this, TreeView, PopupMenu1, SplitPanel, Panel2, split_.get(), {});
    wiring_->OpenPopup = [](QMenu&, const QPoint&) {};
}

// The result tells the event filter whether the key was used. Both the main Enter key and the one
// on the number pad open the list.
bool TStor_frm::ComboBox2KeyDown(QComboBox& box, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    box.showPopup();
    return true;
}

// --- records ---

shared::TStoreTag* TStor_frm::StoreRecordOpen() {
    // Null until MakeCurrent has run. The loads and saves test for this and do nothing without an
    // open record.
    return store_ ? &store_->StoreTag() : nullptr;
}
shared::TInventTag* TStor_frm::Application() {
    return invent_ ? &invent_->tag() : nullptr;
}
shared::TACCTag* TStor_frm::Receivables() {
    return receivables_ ? &receivables_->AccTag() : nullptr;
}

// The first store to be shown stays current until the form is destroyed; later calls return at
// once. The records must be opened before Load, because the nodes fetch them through the form.
void TStor_frm::MakeCurrent(store::TStoreRootData& store) {
    if (current_) return;
    current_ = &store;
    const std::string& dir = store.StoreDirectory;
    store_ = std::make_unique<shared::TStore>(program_dir_, dir);
    invent_ = std::make_unique<shared::TInvent>(program_dir_, dir);
    posnum_ = std::make_unique<shared::TPOSNUMtype>(dir, shared::kPosNumFileName);
    identity_ = std::make_unique<StoreIdentity>(ctx_.current_dir());
    // Filling the controls fires their change handlers. The flag keeps these from marking binding
    // rows, and the flags they still set are cleared below, so the form starts out unchanged.
    loading_ = true;
    store.Load();
    loading_ = false;
    changed_.fill(false);
}

// --- change tracking ---

void TStor_frm::SetChanged(StoreRecord record, bool value) {
    changed_[static_cast<std::size_t>(record)] = value;
}
bool TStor_frm::AnyChanged() const {
    for (bool c : changed_)
        if (c) return true;
    return false;
}

namespace {
// Passes a change to the store node and to every page. During a load nothing is marked: a row
// counted as edited would be taken from its control at the next save, even where the control
// cannot show the stored value.
void note_change(store::TStoreRootData* store, QWidget* control, bool loading) {
    if (!store || !control || loading) return;
    store->ControlChanged(control);
    for (store::TStoreRootData* page : store->pages())
        page->ControlChanged(control);
}
} // namespace

// The tax code check runs first and also during loads. The store flag is set during loads too, so
// code that loads the pages has to restore the flags itself.
void TStor_frm::Edit3Change(QWidget* control) {
    if (Rules) Rules->TaxCodeOverrideCheck(control);
    note_change(current_, control, loading_);
    SetChanged(StoreRecord::Store, true);
}
void TStor_frm::AAControlChange(QWidget* control) {
    Edit3Change(control);
}
void TStor_frm::tenderTableAfterEdit(QWidget* control) {
    Edit3Change(control);
}
void TStor_frm::chkbxSupportCustomerRewardProgramClick(QWidget* control) {
    Edit3Change(control);
}
// A change in row 1 marks two records, so that a save writes the application record along with the
// store record. The other rows concern the store record only.
void TStor_frm::StringGrid1SetEditText(QWidget* grid, int, int row, const std::string&) {
    Edit3Change(grid);
    if (row == 1) SetChanged(StoreRecord::Application, true);
}
// Marks the binding rows like Edit3Change but flags the application record, without the tax code
// check.
void TStor_frm::Edit2Change(QWidget* control) {
    note_change(current_, control, loading_);
    SetChanged(StoreRecord::Application, true);
}
void TStor_frm::Edit1Change(QWidget*) {
    SetChanged(StoreRecord::ReceiptNumber, true);
}
void TStor_frm::MemoGrp15M1Change(QWidget*) {
    SetChanged(StoreRecord::Identity, true);
}
void TStor_frm::Edit3P14Change(QWidget*) {
    SetChanged(StoreRecord::Receivables, true);
}
void TStor_frm::EditCustom01Change(QWidget*) {
    SetChanged(StoreRecord::CustomerTexts, true);
}
void TStor_frm::EditSysVarChange(QWidget*) {
    SetChanged(StoreRecord::SystemVariables, true);
}
void TStor_frm::EditGr31E1Change(QWidget*) {
    SetChanged(StoreRecord::Membership, true);
}

// Keeps the node in step while the user types, since a save writes the node's number and not the
// box. Text that is no number counts as 0: " 12 " gives 12, "abc" gives 0.
void TStor_frm::Edit4Change() {
    // The box is connected before the store node exists and can still change while the form is
    // being destroyed.
    if (store_node_) {
        store_node_->StoreNumber = TryStrToInt(platform::trim(Edit4->Text())).value_or(0);
        store_node_->SetCaption(platform::format_bo("Store %d", {std::int64_t{store_node_->StoreNumber}}));
        Panel5->SetCaption(store_node_->GetCaption());
    }
    Edit3Change(Edit4);
}

// A group outside the table is ignored. Setting any flag enables both paste menus; setting one
// back to 0 does not disable them.
void TStor_frm::SetCopyFlag(int group, int value) {
    if (group < 0 || group >= kStoreCopyFlags) return;
    copy_flags_[static_cast<std::size_t>(group)] = value;
    if (value != 0) {
        Mnu1Paste1->setEnabled(true);
        Pop1Paste1->setEnabled(true);
    }
}

// A group outside the table reads as never copied, so a paste for it does nothing.
int TStor_frm::GetCopyFlag(int group) const {
    if (group < 0 || group >= kStoreCopyFlags) return 0;
    return copy_flags_[static_cast<std::size_t>(group)];
}

// --- menus ---

store::TStoreRootData* TStor_frm::selected_node() const {
    // Null when the selected item's data is not a store node or one of its pages; the paste
    // command tests for that.
    return dynamic_cast<store::TStoreRootData*>(TTreeNodeData::DataOf(TreeView->currentItem()));
}

void TStor_frm::Copy1Click() {
    if (current_) current_->CopyAllPages();
}

// Pastes into the selected node alone. With the store node selected, its pages are not touched, as
// only PasteAllPages loops over them.
void TStor_frm::PasteThisPageClick() {
    store::TStoreRootData* node = selected_node();
    if (!node || !current_) return;
    node->RecordToControls(*clipboard_, 0);
}

void TStor_frm::PasteAllPagesClick() {
    if (current_) current_->PasteAllPages();
}

// Shows the store record again, which replaces what was typed into its controls and not saved.
// That is why the store flag can be cleared at the end.
void TStor_frm::DisplayTerminal() {
    if (!current_) return;
    // The page loads run the change handlers; only the store settings flag is cleared, the
    // other records keep the state they had.
    const std::array<bool, kStoreRecordKinds> before = changed_;
    loading_ = true;
    current_->Load();
    loading_ = false;
    changed_ = before;
    SetChanged(StoreRecord::Store, false);
}

// True means the record was written, and callers store the negated result as the changed flag.
// Without a current store nothing can be written, so the answer is false.
bool TStor_frm::save_record(StoreRecord record) {
    if (!current_) return false;
    switch (record) {
    case StoreRecord::Store:
        return current_->Save();
    case StoreRecord::Application:
        return current_->SaveApplicationRecord();
    case StoreRecord::ReceiptNumber:
        return current_->SaveReceiptNumber();
    case StoreRecord::Identity:
        return current_->SaveIdentityRecord();
    case StoreRecord::Receivables:
        return current_->SaveReceivablesRecord();
    case StoreRecord::CustomerTexts:
        return current_->SaveCustomerTexts();
    case StoreRecord::SystemVariables:
        return current_->SaveSystemVariables();
    case StoreRecord::Membership:
        return current_->SaveMembershipLetters();
    }
    return false;
}

// Called by Save right after a successful post, with the image as the controls built it. If the
// record now differs, the post merged in changes made elsewhere. The reload is only requested
// here: loading at once would overwrite controls whose own records are still waiting to be saved.
void TStor_frm::StoreRecordPosted(const std::vector<std::uint8_t>& built) {
    shared::TStoreTag* record = StoreRecordOpen();
    if (!record) return;
    const std::vector<shared::SettingsFieldConflict>& conflicts = record->LastConflicts();
    // A field changed both here and in the file is reported to the user as a conflict, separately
    // from the reload.
    if (!conflicts.empty())
        ui_.warning("Store Configuration", shared::settings_conflict_text(conflicts, record->file_name()));
    const std::span<const std::uint8_t> now = record->image();
    if (!std::equal(now.begin(), now.end(), built.begin(), built.end())) reload_pages_ = true;
}

void TStor_frm::SaveTerminal() {
    if (!current_) return;
    reload_pages_ = false;
    // The store record always; then each changed record in order. A record not written keeps
    // its flag (its error was shown).
    SetChanged(StoreRecord::Store, !save_record(StoreRecord::Store));
    // Starts at 1 because kind 0 is the store record, saved just above. With the application and
    // receivables flags set, exactly those two are written, and one that fails keeps its flag for
    // the next save or the question on closing.
    for (int kind = 1; kind < kStoreRecordKinds; ++kind) {
        const auto record = static_cast<StoreRecord>(kind);
        if (Changed(record)) SetChanged(record, !save_record(record));
    }
    if (!reload_pages_) return;
    // The store record now holds other programs' changes too: the pages show it as written,
    // so that the next save starts from it. The flags stay as the saves left them.
    reload_pages_ = false;
    // The reload fires the change handlers, which would set flags again. Putting the copy back
    // means that a record that failed to save still counts as changed, and one that was saved does
    // not.
    const std::array<bool, kStoreRecordKinds> after = changed_;
    loading_ = true;
    current_->Load();
    loading_ = false;
    changed_ = after;
}

// The texts are picked by the record's number, so they must stay in the order of StoreRecord. For
// store 3 the receivables record asks "Save Store #:3 A/R Info".
std::string TStor_frm::question(StoreRecord record) const {
    static constexpr const char* texts[kStoreRecordKinds] = {"Save Store #:%d",
                                                             "Save Store #:%d Appltag",
                                                             "Save Store #:%d Next Receipt Number",
                                                             "Save Store #:%d Company Identity",
                                                             "Save Store #:%d A/R Info",
                                                             "Save Store #:%d Customer Language Info",
                                                             "Save Store #:%d System Variable Info",
                                                             "Save Store #:%d Membership Info"};
    const std::int64_t number = current_ ? current_->StoreNumber : 0;
    return platform::format_bo(texts[static_cast<std::size_t>(record)], {number});
}

// Only OK counts as yes; any other answer is a no.
bool TStor_frm::ask(const std::string& text) {
    return ui_.confirm("Confirm", text, {platform::ui::ModalResult::OK, platform::ui::ModalResult::Cancel}) ==
           platform::ui::ModalResult::OK;
}

// Every path returns true, so a Cancel declines the saving of one record and does not keep the
// window open. A negative Tag or no current store skips the questions altogether.
bool TStor_frm::query_close() {
    if (property("Tag").toInt() < 0 || !current_) return true;
    for (int kind = 0; kind < kStoreRecordKinds; ++kind) {
        const auto record = static_cast<StoreRecord>(kind);
        if (!Changed(record)) continue;
        // Declining moves on to the next changed record. If the store question is declined and the
        // receivables one accepted, only the receivables record is written.
        if (!ask(question(record))) continue;
        if (record == StoreRecord::Store) {
            // Saves the store record and all other changed records together, so asking about them
            // afterwards would be pointless.
            SaveTerminal();
            // The whole save answered every record: nothing more is asked.
            break;
        }
        SetChanged(record, !save_record(record));
    }
    return true;
}

// Ends without printing when the user declines or when no printer page could be opened.
void TStor_frm::PrintTerminal() {
    if (!ask("Print Store Configuration?")) return;
    const SettingsPrint print = OpenSettingsPrint(printer_, ui_, QStringLiteral("Store Configuration"));
    if (!print.page) return;
    QPrinter* page = print.page.get();
    LastPrint.clear();
    QPainter canvas(page);
    // Both are passed by reference through the store node and all pages, so the first picture
    // starts at the top of the first sheet and each later one continues from there.
    int line = 0;
    int sheet = 0;
    if (current_) current_->Print(line, *page, canvas, sheet);
    // Ends the painting, and with it the print document, while the printer object still exists.
    canvas.end();
}

} // namespace bo
