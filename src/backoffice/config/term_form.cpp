// The terminal configuration form, its terminal nodes and pages, and the add dialog.
#include "backoffice/config/term_form.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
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
#include <span>
#include <utility>
#include <vector>

#include "backoffice/config/control_values.h"
#include "backoffice/config/language_list.h"
#include "backoffice/config/printer_form.h"
#include "backoffice/config/save_failure.h"
#include "backoffice/config/settings_frame.h"
#include "backoffice/config/split_control.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/text/fixed_text.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/holders.h"
#include "shared/settings/printers.h"
#include "shared/settings/settings_update.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace {

// Shows one terminal's settings at a time in a tree of terminals and pages, and moves values
// between shared controls and that terminal's record files. Showing a node calls SwitchTo, which
// offers to save the terminal being left, opens the new one's records and fills the pages.
// RecordKind says which record a page works on. Edits clear one of four clean flags, unless the
// loading flag is up because code is filling the controls. A save takes the controls into the
// record first and posts it afterwards; copy and paste use the same store and load methods on
// clipboard records, with full set to 0.
bool called_from_menu_flag = false;

// Strips a whole run of slashes of either kind, so D:\POS\/ gives D:\POS. Empty text stays empty.
std::string without_trailing_backslash(std::string dir) {
    while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    return dir;
}
std::string directory_key(const std::string& dir) {
    return platform::upper_text(without_trailing_backslash(platform::trim(dir)));
}
// Padded to two places, so 7 becomes " 7" and 12 stays "12". The add dialog compares these texts
// and puts them in its list, so a number must be formatted here before it is looked up.
std::string number_key(int number) {
    return platform::format_bo("%2d", {std::int64_t{number}});
}
bool exists(const std::string& dir, const char* file) {
    return platform::fs::file_exists(platform::fs::join(dir, file));
}

} // namespace

// Works out the size and position of one page image and advances the caller's position: line is
// the next free row on the sheet and page the sheet counter, both read and updated. A caller
// starts a new sheet when the counter has moved, so the same two variables have to be passed for a
// whole print run.
PagePlacement PlacePageImage(int image_width, int image_height, int page_width, int page_height, int& line,
                             int& page, PrintScale scale, int screen_dpi, int printer_dpi) {
    PagePlacement out;
    switch (scale) {
    // Keeps the size seen on the screen: an image 960 wide at 96 dots per inch becomes 960 * 600 /
    // 96 = 6000 on a 600 dpi printer. An unknown screen resolution (0 or less) keeps the pixel
    // size and avoids a division by zero.
    case PrintScale::Proportional:
        out.width = screen_dpi > 0 ? image_width * printer_dpi / screen_dpi : image_width;
        out.height = screen_dpi > 0 ? image_height * printer_dpi / screen_dpi : image_height;
        break;
    // The height is tried as the limit first, then the width. For an 800 x 600 image on a 1000 x
    // 1400 page, the full height would need a width of 800 * 1400 / 600 = 1866, which is too wide,
    // so the width becomes 1000 and the height 600 * 1000 / 800 = 750.
    case PrintScale::FitToPage:
        out.width = image_height > 0 ? image_width * page_height / image_height : page_width;
        if (out.width < page_width) {
            out.height = page_height;
        } else {
            out.width = page_width;
            out.height = image_width > 0 ? image_height * page_width / image_width : 0;
        }
        break;
    case PrintScale::None:
        out.width = image_width;
        out.height = image_height;
        break;
    }
    // An image that does not fit in the rest of the sheet moves whole to the top of the next one.
    // On a page 1400 high with line at 750, another 750 would reach 1500, so page goes up by one
    // and line restarts at 0; ending exactly at 1400 still fits.
    if (page_height < line + out.height) {
        ++page;
        line = 0;
    }
    out.page = page;
    out.y = line;
    line += out.height;
    return out;
}

// --- the node classes ---

namespace term {

// A node starts out as its own TerminalRoot, which is how the other methods recognise a terminal
// node. Populate points the pages below it to the terminal instead, and from then on they take the
// page branch in LoadPages, SavePages and PrintPages.
TTermRootData::TTermRootData(const std::string& caption, QWidget* page_control, TTerm_frm& form)
    : TTreeNodeData(caption, page_control), form_(form) {
    PageName = "Root Page";
    TerminalRoot = this;
    XmlDocument = std::make_unique<QDomDocument>();
}

TTermRootData::~TTermRootData() = default;

std::vector<TTermRootData*> TTermRootData::pages() const {
    return ChildDataOf<TTermRootData>();
}

// Builds the pages of a terminal node; for a node that is not its own root it does nothing. Name,
// root and number are set before AddChild, because a page's own Populate looks up its control rows
// by PageName. The four printer pages share the name PrinterP1 and therefore one set of controls.
void TTermRootData::Populate() {
    if (TerminalRoot != this) return;
    Bindings = form_.PageRows(PageName);
    struct Page {
        TTermRootData* data;
        const char* name;
    };
    QWidget* book = PageControl;
    const Page list[] = {{new TPage1bData("Miscellaneous", book, form_), "Page1b"},
                         {new TPage2Data("Receipt Configuration", book, form_), "Page2"},
                         {new TPage7Data("Credit/Debit", book, form_), "Page7"},
                         {new TPage4Data("Cash Drawer", book, form_), "Page4"},
                         {new TPage5Data("Scanner", book, form_), "Page5"},
                         {new TPage5bData("Card Reader - MSR", book, form_), "Page5b"},
                         {new TPage5cData("Check Reader - MICR", book, form_), "Page5c"},
                         {new TPage6Data("Customer Display", book, form_), "Page6"},
                         {new TPage3Data("Handheld", book, form_), "Page3"},
                         {new TPage8Data("Scale", book, form_), "Page8"},
                         {new TTermSys1Data("Local Directories", book, form_), "SystagP1"},
                         {new TTermPrn2Data("Primary Printer", book, form_), "PrinterP1"},
                         {new TTermPrn1Data("Secondary Printer", book, form_), "PrinterP1"},
                         {new TTermPrn3Data("Remote Printer", book, form_), "PrinterP1"},
                         {new TTermPrn4Data("Barcode Printer", book, form_), "PrinterP1"},
                         {new TUnifiedPOSData("UnifiedPOS", book, form_), "UnifiedPOSPage"},
                         {new TKitchenVideoData("Kitchen Video", book, form_), "KitchenVideoPage"},
                         {new TDVRData("DVR", book, form_), "DVRPage"}};
    for (const Page& page : list) {
        page.data->PageName = page.name;
        page.data->TerminalRoot = this;
        page.data->TerminalNumber = TerminalNumber;
        AddChild(page.data);
    }
}

// CopyIndex is the page flag that tells whether the clipboard holds this page. RecordKind picks
// the record: 0 the terminal record, 1 the printers, 2 the system record, 3 a page that takes no
// part in copy and paste.
#define BO_PAGE_POPULATE(Name, copy_index, kind)                                                             \
    void Name::Populate() {                                                                                  \
        CopyIndex = copy_index;                                                                              \
        RecordKind = kind;                                                                                   \
        Bindings = form_.PageRows(PageName);                                                                 \
    }
BO_PAGE_POPULATE(TPage1bData, 2, 0)
BO_PAGE_POPULATE(TPage2Data, 9, 0)
BO_PAGE_POPULATE(TPage7Data, 7, 0)
BO_PAGE_POPULATE(TPage4Data, 4, 0)
BO_PAGE_POPULATE(TPage5Data, 5, 0)
BO_PAGE_POPULATE(TPage5bData, 0, 0)
BO_PAGE_POPULATE(TPage5cData, 0, 0)
BO_PAGE_POPULATE(TPage6Data, 6, 0)
BO_PAGE_POPULATE(TPage3Data, 3, 0)
BO_PAGE_POPULATE(TPage8Data, 8, 0)
BO_PAGE_POPULATE(TTermSys1Data, 11, 2)
BO_PAGE_POPULATE(TUnifiedPOSData, 15, 3)
BO_PAGE_POPULATE(TKitchenVideoData, 16, 3)
BO_PAGE_POPULATE(TDVRData, 17, 3)
#undef BO_PAGE_POPULATE

void TTermPrnData::Populate() {
    // The class decides which printer slot the page edits, and the slots do not follow the order
    // in the tree: Primary Printer works on slot 1, Secondary on 0, Remote on 2 and Barcode on 3.
    // No bindings are set here, since ShowPage and HidePage move the printer values by hand.
    RecordKind = 1;
    if (dynamic_cast<TTermPrn2Data*>(this)) {
        CopyIndex = 11;
        PrinterIndex = 1;
    } else if (dynamic_cast<TTermPrn1Data*>(this)) {
        CopyIndex = 10;
        PrinterIndex = 0;
    } else if (dynamic_cast<TTermPrn3Data*>(this)) {
        CopyIndex = 12;
        PrinterIndex = 2;
    } else {
        CopyIndex = 13;
        PrinterIndex = 3;
    }
}

// The terminal is switched first, so that its records are open and the controls filled before the
// page comes to the front. Moving between pages of the same terminal costs nothing, as SwitchTo
// returns at once.
void TTermRootData::ShowPage() {
    form_.SwitchTo(*TerminalRoot);
    TTreeNodeData::ShowPage();
}

// The printer pages share their controls, so a page may read or fill them only while its node is
// the current one. The printer and directory pages ask this before they touch the controls on a
// store or load.
bool TTermRootData::Selected() const {
    return TreeView && Node && TreeView->currentItem() == Node;
}

namespace {

// TempRecord is set from a TTess_Conf_readwrite pointer, so the untyped pointer has to be turned
// back into exactly that type. The callers then use dynamic_cast to reach the real record class,
// which gives null for a record of another kind.
shared::TTess_Conf_readwrite* temp_record(void* temp) {
    return static_cast<shared::TTess_Conf_readwrite*>(temp);
}

// The entries of one printer slot that the printer pages move between record sets: output
// destination, the three numbers and page breaks; the definition name and the IBM flag; the
// thirty codes. The bytes between them are left as they are.
void copy_printer_slot(shared::TPRINTRS& from, shared::TPRINTRS& to, int slot) {
    // A slot outside the record leaves the target untouched.
    if (slot < 0 || slot >= shared::kPrintrsSlots) return;
    const std::span<const std::uint8_t> source = std::as_const(from).image();
    const std::span<std::uint8_t> target = to.image();
    // The ranges are offsets within a slot, with the end not included, and base moves them to the
    // chosen slot. The last one is the codes: thirty of 11 bytes are 330 bytes, from 139 up to
    // 469. A range is copied only if it fits whole in both images.
    const std::size_t base = static_cast<std::size_t>(slot) * shared::kPrintrsSlotBytes;
    const std::pair<std::size_t, std::size_t> ranges[] = {{0, 87}, {108, 131}, {139, 469}};
    for (const auto& [begin, end] : ranges)
        if (base + end <= source.size() && base + end <= target.size())
            std::memcpy(target.data() + base + begin, source.data() + base + begin, end - begin);
}

// The order is that of the boxes on the Local Directories page: ShowPage pairs entry i with box i,
// and HidePage writes boxes 0 to 4 back by position. Changing the order here means changing the
// boxes and HidePage with it.
constexpr shared::SysTagField kDirectoryFields[] = {
    shared::SysTagField::program_directory, shared::SysTagField::data_directory,
    shared::SysTagField::windows_program_directory, shared::SysTagField::alternate_program_directory,
    shared::SysTagField::alternate_data_directory};

// The fields of the Local Directories page, moved whole between system records.
void copy_directories(const shared::TSysTag& from, shared::TSysTag& to) {
    using S = shared::SysTagField;
    // The fields are copied as raw bytes at their full width, so nothing is trimmed or reformatted
    // on the way. The two standard directories are in the list because HidePage keeps them equal
    // to the program and data directories, and a copy must not separate them.
    const std::span<const std::uint8_t> source = from.image();
    const std::span<std::uint8_t> target = to.image();
    for (S field : {S::program_directory, S::data_directory, S::standard_program_directory,
                    S::standard_data_directory, S::windows_program_directory, S::alternate_program_directory,
                    S::alternate_data_directory, S::multi_user}) {
        const platform::BinaryField& f = shared::systag_field(field);
        if (f.offset + f.size() <= source.size() && f.offset + f.size() <= target.size())
            std::memcpy(target.data() + f.offset, source.data() + f.offset, f.size());
    }
}

} // namespace

// --- the printer pages ---

void TTermPrnData::ShowPage() {
    // Works in two ways. With TempRecord empty, the page is brought up and filled from the working
    // printers; with TempRecord set, as during a load or paste, only the controls are filled, from
    // that record.
    shared::TPRINTRS* record = nullptr;
    if (!TempRecord) {
        TTermRootData::ShowPage();
        record = form_.Printers();
    } else {
        record = dynamic_cast<shared::TPRINTRS*>(temp_record(TempRecord));
    }
    if (!record) return;
    const bool was_loading = form_.Loading();
    // The flag is raised only when the values come from the working record, as showing what is
    // already there is no edit. A pasted record differs from it, and the Edit1Change below must
    // then be able to mark the printers as changed.
    if (record == form_.Printers() && !was_loading) form_.SetLoading(true);
    TermPrinterPage& p = form_.PrinterPage;
    p.PrinterP1Caption->setText(QString::fromStdString(Caption));
    const QString name = QString::fromStdString(record->readPrinterName(PrinterIndex));
    const int found = p.ComboBox1->findText(name, Qt::MatchExactly);
    // With no exact match found is -1, which deselects the list, and the name is put in the edit
    // part instead. A record that names a printer without a definition therefore still shows that
    // name.
    p.ComboBox1->setCurrentIndex(found);
    if (found < 0) p.ComboBox1->setEditText(name);
    p.Edit1->SetText(record->readOutputTo(PrinterIndex));
    p.Edit2->SetText(std::to_string(record->readLinesPerPage(PrinterIndex)));
    p.Edit3->SetText(std::to_string(record->readCharsPerLine(PrinterIndex)));
    p.Edit4->SetText(std::to_string(record->readTextLinesPerPage(PrinterIndex)));
    SetCheck(*p.CheckBox1, record->readPageBreaks(PrinterIndex));
    // While the flag is up this does no more than the pre-authorisation check; otherwise it clears
    // the printers' clean flag.
    form_.Edit1Change();
    form_.SetLoading(was_loading);
}

void TTermPrnData::HidePage() {
    shared::TPRINTRS* record =
        TempRecord ? dynamic_cast<shared::TPRINTRS*>(temp_record(TempRecord)) : form_.Printers();
    if (!record) return;
    // Leaving an unchanged page writes nothing, so just looking at a printer does not alter the
    // working record. A store to a given record skips this test, because a copy has to be made
    // whether or not anything was edited.
    if (!TempRecord && form_.PrintersClean()) return;
    TermPrinterPage& p = form_.PrinterPage;
    const int index = p.ComboBox1->currentIndex();
    // The box is editable, so a list index can remain while other text has been typed over it.
    // Index and text must agree before the definition's codes are taken; a typed name is stored
    // alone and the slot keeps its codes and IBM flag.
    const bool chosen = index >= 0 && p.ComboBox1->itemText(index) == p.ComboBox1->currentText();
    record->writePrinterName(PrinterIndex, p.ComboBox1->currentText().toStdString());
    const std::vector<TPrinterCodeObj>& codes = form_.PrinterCodes();
    // The list index is used directly as an index into the codes. That holds because
    // load_printer_codes adds to both in the same order.
    if (chosen && static_cast<std::size_t>(index) < codes.size()) {
        const TPrinterCodeObj& definition = codes[static_cast<std::size_t>(index)];
        record->writeIbmCharset(PrinterIndex, definition.ibm != 0);
        for (int k = 0; k < shared::kPrintrsCodes; ++k) {
            std::uint8_t* slot = record->CodePtr(PrinterIndex, k);
            if (!slot) continue;
            // A zero-terminated text in its 11-byte slot.
            const char* code = definition.codes[static_cast<std::size_t>(k)].data();
            // Cleared first, so that a short code leaves no tail of a longer one behind. At most
            // 10 of the 11 bytes are then filled, which keeps the last one zero.
            std::memset(slot, 0, shared::kPrintrsCodeBytes);
            std::memcpy(slot, code, strnlen(code, shared::kPrintrsCodeBytes - 1));
        }
    }
    record->writeOutputTo(PrinterIndex, p.Edit1->Text());
    record->writeLinesPerPage(PrinterIndex, static_cast<std::int16_t>(GetEditInt(*p.Edit2)));
    record->writeCharsPerLine(PrinterIndex, static_cast<std::int16_t>(GetEditInt(*p.Edit3)));
    record->writeTextLinesPerPage(PrinterIndex, static_cast<std::int16_t>(GetEditInt(*p.Edit4)));
    record->writePageBreaks(PrinterIndex, GetCheck(*p.CheckBox1));
}

// full is 1 when saving to the working record and 0 when copying to the clipboard, which also
// raises the page flag. TempRecord is set around HidePage to send its writes to the given record,
// and has to be cleared again, or later calls would still go there. On a save, a printer page that
// is not shown writes nothing here.
void TTermPrnData::StoreToRecord(shared::TTess_Conf_readwrite& record, int full) {
    auto* printers = dynamic_cast<shared::TPRINTRS*>(&record);
    if (!printers) return;
    TempRecord = &record;
    if (!full) form_.SetPageFlag(CopyIndex);
    // A copy takes the whole slot; the shown printer's controls then go over it, so that its
    // IBM flag and codes come along when no definition is chosen.
    if (!full && form_.Printers()) copy_printer_slot(*form_.Printers(), *printers, PrinterIndex);
    if (Selected()) HidePage();
    TempRecord = nullptr;
}

void TTermPrnData::LoadFromRecord(shared::TTess_Conf_readwrite& record, int full) {
    auto* printers = dynamic_cast<shared::TPRINTRS*>(&record);
    if (!printers) return;
    // A paste does nothing for a page that was not copied, since its slot in the clipboard record
    // holds no settings of use.
    if (!full && !form_.PageFlag(CopyIndex)) return;
    TempRecord = &record;
    // A paste takes the whole slot into the working record, the shown one too (its IBM flag
    // and codes are not among the controls).
    if (!full && form_.Printers()) copy_printer_slot(*printers, *form_.Printers(), PrinterIndex);
    if (Selected()) ShowPage(); // a paste leaves the loading flag clear: it marks the printers changed
    TempRecord = nullptr;
}

// --- Local Directories ---

void TTermSys1Data::ShowPage() {
    // Follows the printer page: the working record is shown under the loading flag, while a record
    // given through TempRecord fills the controls without raising it.
    shared::TSysTag* record = nullptr;
    if (!TempRecord) {
        TTermRootData::ShowPage();
        record = form_.SysTag();
    } else {
        record = dynamic_cast<shared::TSysTag*>(temp_record(TempRecord));
    }
    if (!record) return;
    const bool was_loading = form_.Loading();
    if (record == form_.SysTag() && !was_loading) form_.SetLoading(true);
    TermLocalDirsPage& p = form_.LocalDirsPage;
    p.SystagP1Caption->setText(QString::fromStdString(Caption));
    const std::span<const std::uint8_t> image = std::as_const(*record).image();
    // Each box is filled from the full width of its field in the record image, with
    // kDirectoryFields giving the field for the box.
    for (std::size_t i = 0; i < p.Boxes.size(); ++i) {
        const platform::BinaryField& f = shared::systag_field(kDirectoryFields[i]);
        p.Boxes[i]->SetText(platform::read_fixed_text(image.subspan(f.offset, f.size())));
    }
    // The multi-user switch remembers the text it showed: untouched, it is written back as read.
    ShowBindings(Bindings, image, true);
    // For a pasted record the loading flag is down, so this call marks the system part as changed.
    // For the working record it has no such effect.
    form_.Edit5Change();
    form_.SetLoading(was_loading);
}

void TTermSys1Data::HidePage() {
    shared::TSysTag* record =
        TempRecord ? dynamic_cast<shared::TSysTag*>(temp_record(TempRecord)) : form_.SysTag();
    if (!record) return;
    // An unchanged page is left without writing, unless a store has named its own target in
    // TempRecord.
    if (!TempRecord && form_.SystemClean()) return;
    TermLocalDirsPage& p = form_.LocalDirsPage;
    const std::string program = platform::trim(p.Boxes[0]->Text());
    const std::string data = platform::trim(p.Boxes[1]->Text());
    // One box feeds two fields: the program directory is also written as the standard program
    // directory, and the data directory as the standard data directory. Changing one of a pair
    // alone would leave the record with two different answers.
    record->writeprogram_directory(program);
    record->writestandard_program_directory(program);
    record->writedata_directory(data);
    record->writestandard_data_directory(data);
    record->writewindows_program_directory(platform::trim(p.Boxes[2]->Text()));
    record->writealternate_program_directory(platform::trim(p.Boxes[3]->Text()));
    record->writealternate_data_directory(platform::trim(p.Boxes[4]->Text()));
    const std::span<std::uint8_t> image = record->image();
    TakeBindings(Bindings, image, true);
}

// The shown page stores what its controls hold, including edits not yet in the working record. A
// page that is not shown has no live controls to read, so a copy takes its fields from the working
// record; on a save they are there already.
void TTermSys1Data::StoreToRecord(shared::TTess_Conf_readwrite& record, int full) {
    auto* system = dynamic_cast<shared::TSysTag*>(&record);
    if (!system) return;
    TempRecord = &record;
    if (!full) form_.SetPageFlag(CopyIndex);
    if (Selected())
        HidePage();
    else if (!full && form_.SysTag())
        copy_directories(*form_.SysTag(), *system);
    TempRecord = nullptr;
}

void TTermSys1Data::LoadFromRecord(shared::TTess_Conf_readwrite& record, int full) {
    auto* system = dynamic_cast<shared::TSysTag*>(&record);
    if (!system) return;
    if (!full && !form_.PageFlag(CopyIndex)) return;
    TempRecord = &record;
    // Pasting to the shown page fills its controls and leaves the working record alone for now.
    // ShowPage clears the system part's clean flag through Edit5Change, which is what lets
    // HidePage carry the values into the record later. A page that is not shown gets the fields in
    // the working record directly.
    if (Selected())
        ShowPage();
    else if (!full && form_.SysTag())
        copy_directories(*system, *form_.SysTag());
    TempRecord = nullptr;
}

// --- UnifiedPOS ---

std::string TUnifiedPOSData::XmlFileName() const {
    // Each terminal has its own document, kept in the terminal's directory beside its record
    // files.
    return platform::fs::join(TerminalRoot ? TerminalRoot->Directory : std::string(), "Terminal.xml");
}

void TUnifiedPOSData::LoadPages() {
    TermUnifiedPosPage& p = form_.UnifiedPosPage;
    // Adding items and setting their check marks must not count as edits, so the loading flag
    // stays up until the lists are complete. It then returns to its former value, because SwitchTo
    // may already have raised it.
    const bool was_loading = form_.Loading();
    form_.SetLoading(true);
    // Another terminal's devices never stay in the lists.
    p.unifiedPOSLineDisplayList->clear();
    p.unifiedPOSMSRList->clear();
    XmlDocument->clear();
    std::string bytes;
    bool opened = false;
    try {
        const std::string path = XmlFileName();
        // A missing file is not an error: both lists simply stay empty. The same goes for a file
        // that cannot be read or does not parse.
        if (platform::fs::file_exists(path)) {
            bytes = platform::fs::read_file(path);
            opened = true;
        }
    } catch (const std::exception&) {
        opened = false;
    }
    if (opened && XmlDocument->setContent(QByteArray::fromStdString(bytes))) {
        const std::pair<const char*, QListWidget*> kinds[] = {{"line_display", p.unifiedPOSLineDisplayList},
                                                              {"msr", p.unifiedPOSMSRList}};
        // The line displays are read before the card readers, so an error among the displays
        // leaves the second list empty.
        for (const auto& [kind, list] : kinds) {
            std::vector<UnifiedPosDevice> devices;
            const bool whole = ReadUnifiedPosDevices(*XmlDocument, kind, devices);
            for (const UnifiedPosDevice& device : devices) {
                auto* item = new QListWidgetItem(QString::fromStdString(device.name), list);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(device.enabled ? Qt::Checked : Qt::Unchecked);
            }
            if (!whole) break; // an error ends the load; the items read so far stay
        }
    }
    XmlDocument->clear();
    form_.SetLoading(was_loading);
}

void TUnifiedPOSData::SavePages() {
    // Only an existing file that parses is changed, and only its devices' switches; it is
    // replaced whole, so a reader never sees half of it.
    const std::string path = XmlFileName();
    try {
        if (!platform::fs::file_exists(path)) return;
        const QByteArray bytes = QByteArray::fromStdString(platform::fs::read_file(path));
        // The document is parsed only to see that it is well formed and is cleared straight away.
        // The change is made on the bytes themselves, which avoids writing the file back in
        // another layout.
        if (!XmlDocument->setContent(bytes)) return;
        XmlDocument->clear();
        TermUnifiedPosPage& p = form_.UnifiedPosPage;
        // The callback answers for one device: 1 when it is checked in its list, 0 when it is not,
        // and -1 when the list does not hold it. Names are compared without regard to case, and
        // the first match decides.
        const QByteArray changed = SetUnifiedPosSwitches(bytes, [&p](const char* kind, const QString& name) {
            QListWidget* list =
                std::strcmp(kind, "msr") == 0 ? p.unifiedPOSMSRList : p.unifiedPOSLineDisplayList;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
                    return list->item(i)->checkState() == Qt::Checked ? 1 : 0;
            return -1;
        });
        // An empty result or one equal to the old bytes writes nothing, so a save that alters no
        // switch leaves the file alone.
        if (changed.isEmpty() || changed == bytes) return;
        platform::fs::write_file_atomic(path, std::string_view(changed.constData(), changed.size()));
    } catch (const std::exception&) {
        // Left as it was.
    }
}

// --- DVR ---

void TDVRData::ShowPage() {
    // The visibility is set last, once the terminal is open and its values are in the controls.
    TTermRootData::ShowPage();
    ApplyDvrVisibility(form_.DvrPage);
}

// Checks that a record is of the kind the page works on, so a wrong one is ignored by the store
// and load methods. The terminal node later casts to TTermTag by reference, which would throw
// std::bad_cast for another type, so this test must come first.
bool TTermRootData::accepts(shared::TTess_Conf_readwrite& record) const {
    switch (RecordKind) {
    case 0:
        return dynamic_cast<shared::TTermTag*>(&record) != nullptr;
    case 1:
        return dynamic_cast<shared::TPRINTRS*>(&record) != nullptr;
    case 2:
        return dynamic_cast<shared::TSysTag*>(&record) != nullptr;
    default:
        // The kitchen video and DVR pages keep their settings in the terminal record; the
        // UnifiedPOS page's document is not a record.
        return dynamic_cast<shared::TTermTag*>(&record) != nullptr &&
               !dynamic_cast<const TUnifiedPOSData*>(this);
    }
}

// The record a page edits in the open terminal. Kinds 0 and 3 both use the terminal record. The
// result can be null while no terminal is open, which LoadPages and SavePages check.
shared::TTess_Conf_readwrite* TTermRootData::working_record() {
    switch (RecordKind) {
    case 1:
        return form_.Printers();
    case 2:
        return form_.SysTag();
    default:
        return form_.Term();
    }
}

// Moves the page's controls into the record through its bindings. full is 1 for a save and 0 for a
// copy to the clipboard.
void TTermRootData::StoreToRecord(shared::TTess_Conf_readwrite& record, int full) {
    if (!accepts(record)) return;
    const std::span<std::uint8_t> image = record.image();
    TakeBindings(Bindings, image, full);
    // The terminal node stores its number on every store, the clipboard's included.
    if (TerminalRoot == this)
        dynamic_cast<shared::TTermTag&>(record).writeterminal_num(static_cast<std::int16_t>(TerminalNumber));
    // Marks the page as copied. SetPageFlag also enables the paste commands, so they become
    // available with the first page copied.
    if (!full) form_.SetPageFlag(CopyIndex);
}

void TTermRootData::LoadFromRecord(shared::TTess_Conf_readwrite& record, int full) {
    if (!accepts(record)) return;
    if (!full && !form_.PageFlag(CopyIndex)) return;
    // Filling the controls sets off their change handlers, which the flag keeps quiet. A paste is
    // therefore not noticed here, and the paste commands call mark_pasted themselves afterwards.
    const bool was_loading = form_.Loading();
    form_.SetLoading(true);
    const std::span<std::uint8_t> image = record.image();
    ShowBindings(Bindings, image, full);
    if (TerminalRoot == this) {
        // The record's own number in the caption strip (a full load only), and this terminal's
        // receipt number, whatever was pasted.
        if (full)
            form_.PageCaption->SetCaption(platform::format_bo(
                "Terminal #: %d",
                {std::int64_t{dynamic_cast<shared::TTermTag&>(record).readterminal_num()}}));
        if (form_.PosNum()) SetEditInt(*form_.RootPage.Edit10, form_.PosNum()->readPosNum());
    }
    form_.SetLoading(was_loading);
}

void TTermRootData::ControlChanged(QWidget* control) {
    MarkBindingsChanged(Bindings, control);
}

// A page loads just itself. A terminal node loads its own controls from the terminal record and
// then asks its pages, each of which picks its record by kind; a page whose record is not open is
// passed over.
void TTermRootData::LoadPages() {
    if (TerminalRoot != this) {
        if (shared::TTess_Conf_readwrite* record = working_record()) LoadFromRecord(*record, 1);
        return;
    }
    if (form_.Term()) LoadFromRecord(*form_.Term(), 1);
    for (TTermRootData* page : pages())
        page->LoadPages();
}

// On a terminal node this covers only the pages kept with the terminal record, kinds 0 and 3.
// Printers and system directories have their own clean flags and questions, so they are saved
// through SavePrinterPages and SaveSystemPages. Nothing reaches the terminal record file yet; the
// caller posts the record.
void TTermRootData::SavePages() {
    if (TerminalRoot != this) {
        if (shared::TTess_Conf_readwrite* record = working_record()) StoreToRecord(*record, 1);
        return;
    }
    if (!form_.Term()) return;
    StoreToRecord(*form_.Term(), 1);
    for (TTermRootData* page : pages())
        if (page->RecordKind == 0 || page->RecordKind == 3) page->SavePages();
}

// Brings the shown printer's controls into the working printers record. Posting it is left to the
// caller, which does so right after.
void TTermRootData::SavePrinterPages() {
    for (TTermRootData* page : pages())
        if (page->RecordKind == 1) page->SavePages();
}

void TTermRootData::SaveSystemPages() {
    for (TTermRootData* page : pages())
        if (page->RecordKind == 2) page->SavePages();
}

// Takes the number from the terminal page's box into the open record; the caller posts it. Without
// an open record nothing happens.
void TTermRootData::SaveReceiptNumber() {
    if (!form_.PosNum()) return;
    form_.PosNum()->writePosNum(GetEditInt(*form_.RootPage.Edit10));
}

// Each kind goes into its own clipboard record. Pages of kind 3 are passed over, so kitchen video,
// DVR and UnifiedPOS settings are not copied. The 0 makes it a copy, which raises the page flags
// that a paste looks for.
void TTermRootData::CopyAllPages() {
    StoreToRecord(form_.ClipTerm(), 0);
    for (TTermRootData* page : pages()) {
        if (page->RecordKind == 0) page->StoreToRecord(form_.ClipTerm(), 0);
        if (page->RecordKind == 1) page->StoreToRecord(form_.ClipPrinters(), 0);
        if (page->RecordKind == 2) page->StoreToRecord(form_.ClipSys(), 0);
    }
}

// The mirror of CopyAllPages. Each page tests its own flag in LoadFromRecord, so pages that were
// not copied keep their values. Marking the changes is the caller's task.
void TTermRootData::PasteAllPages() {
    LoadFromRecord(form_.ClipTerm(), 0);
    for (TTermRootData* page : pages()) {
        if (page->RecordKind == 0) page->LoadFromRecord(form_.ClipTerm(), 0);
        if (page->RecordKind == 1) page->LoadFromRecord(form_.ClipPrinters(), 0);
        if (page->RecordKind == 2) page->LoadFromRecord(form_.ClipSys(), 0);
    }
}

// Prints a picture of the page area as it looks now, so the wanted page has to be in front before
// the call.
void TTermRootData::PaintPageToPrinter(int& line, QPrinter& printer, QPainter& canvas, int& page) {
    QWidget* book = PageControl;
    if (!book) return;
    const QImage image = book->grab().toImage();
    const QRect area = canvas.viewport();
    const int before = page;
    const PagePlacement at = PlacePageImage(image.width(), image.height(), area.width(), area.height(), line,
                                            page, form_.Scale, book->logicalDpiY(), printer.resolution());
    // A new sheet is started only when PlacePageImage moved the counter, so several small pages
    // can share one sheet.
    if (at.page != before) printer.newPage();
    canvas.drawImage(QRect(0, at.y, at.width, at.height), image);
}

void TTermRootData::PrintPages(int& line, QPrinter& printer, QPainter& canvas, int& page) {
    if (TerminalRoot != this) {
        if (dynamic_cast<TTermSys1Data*>(this)) return; // the Local Directories page prints nothing
        // The printer pages share controls, so each has to be filled again before its picture is
        // taken. The other pages were filled when the terminal was loaded and just need to come to
        // the front.
        if (dynamic_cast<TTermPrnData*>(this)) ShowPage();
        TTreeNodeData::ShowPage();
        PaintPageToPrinter(line, printer, canvas, page);
        return;
    }
    QTreeWidgetItem* selected = TreeView ? TreeView->currentItem() : nullptr;
    // The printer pages refill the shared controls while printing: a changed printer shown
    // now goes into the working record first, so that showing it again afterwards keeps it.
    if (auto* shown = dynamic_cast<TTermPrnData*>(DataOf(selected))) shown->HidePage();
    TTreeNodeData::ShowPage();
    // The terminal's own page starts at the top of the sheet. The child pages continue from
    // wherever line then stands.
    line = 0;
    PaintPageToPrinter(line, printer, canvas, page);
    for (TTermRootData* child : pages())
        child->PrintPages(line, printer, canvas, page);
    // Printing brought other pages to the front and refilled the printer controls. Selecting an
    // item that is already current sends no change signal in Qt, so the page is also shown by a
    // direct call.
    if (TreeView && selected) {
        TreeView->setCurrentItem(selected);
        if (TTreeNodeData* data = DataOf(selected)) data->ShowPage();
    }
}

} // namespace term

// --- the add dialog ---

TTerm_frmAdd1::TTerm_frmAdd1(platform::ui::UiService& ui, QWidget* parent)
    : platform::ui::Form(parent, "TTerm_frmAdd1"), ui_(ui) {
    SetCaption("Add Terminal #:");
    auto* layout = new QFormLayout(this);
    CountPanel = new platform::ui::Panel(this, "CountPanel");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    Edit1 = new platform::ui::Edit(this, "Edit1");
    Edit2 = new platform::ui::Edit(this, "Edit2");
    layout->addRow(QStringLiteral("Current #:"), CountPanel);
    layout->addRow(QStringLiteral("Terminal #"), ComboBox1);
    layout->addRow(QStringLiteral("Networks Sales Directory:"), Edit1);
    layout->addRow(QStringLiteral("Local Sales Directory:"), Edit2);
    auto* ok = new platform::ui::Button(this, "BitBtn1", "Ok");
    auto* cancel = new platform::ui::Button(this, "BitBtn2", "Cancel");
    layout->addRow(ok, cancel);
    // The dialog closes with OK only once OkChecks accepts the input. When it returns false the
    // dialog stays open, possibly with a box newly filled in.
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        if (OkChecks()) SetModalResult(platform::ui::ModalResult::OK);
    });
    QObject::connect(cancel, &QPushButton::clicked, this,
                     [this] { SetModalResult(platform::ui::ModalResult::Cancel); });
    Edit1->OnDblClick = [this] { DirectoryDblClick(*Edit1); };
    Edit2->OnDblClick = [this] { DirectoryDblClick(*Edit2); };
}

// Has to run before the dialog is shown: it resets the boxes, keeps the list used for the
// duplicate checks and offers the numbers that are free. With terminals 1 and 2 in use, the list
// starts at " 3" and that entry is selected. When all numbers are taken the list is empty.
void TTerm_frmAdd1::Prepare(std::vector<Existing> existing) {
    existing_ = std::move(existing);
    CountPanel->SetCaption(std::to_string(existing_.size()));
    Edit1->SetText("");
    Edit2->SetText("");
    ComboBox1->clear();
    for (int n = 1; n <= kTerminalCount; ++n) {
        const std::string key = number_key(n);
        if (std::none_of(existing_.begin(), existing_.end(), [&](const Existing& e) { return e.key == key; }))
            ComboBox1->addItem(QString::fromStdString(key));
    }
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    else
        ComboBox1->setEditText(QString());
    Focused = ComboBox1;
}

// Returns true only when the number and both directories are in place. An empty directory is
// filled from the other one and the result is still false, so the user sees the suggestion and
// confirms it with a second OK.
bool TTerm_frmAdd1::OkChecks() {
    const QString typed = ComboBox1->currentText();
    // A typed number is turned into the list's format before it is looked up: "5" is found as "
    // 5". Text that is no number counts as 0, which is not in the list as it starts at 1, and so
    // gives the same warning as a number already in use.
    if (ComboBox1->currentIndex() < 0 || ComboBox1->itemText(ComboBox1->currentIndex()) != typed) {
        const int number = TryStrToInt(platform::trim(typed.toStdString())).value_or(0);
        const int found = ComboBox1->findText(QString::fromStdString(number_key(number)));
        if (found < 0) {
            ui_.warning("Warning", "Invalid or Duplicate Terminal #");
            Focused = ComboBox1;
            if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
            return false;
        }
        ComboBox1->setCurrentIndex(found);
    }
    // The network directory is compared by key, so a different case or a trailing slash does not
    // hide a duplicate.
    const std::string network = directory_key(Edit1->Text());
    if (!network.empty()) {
        for (const Existing& e : existing_) {
            if (e.directory == network) {
                ui_.warning("Warning", "Directory Already Assigned to a Terminal");
                Focused = Edit1;
                return false;
            }
        }
    } else {
        // The local directory is offered as the network directory. It has not been checked for
        // duplicates at this point; that happens on the next OK, when it is read from the network
        // box.
        if (!Edit2->Text().empty()) Edit1->SetText(Edit2->Text());
        Focused = Edit1;
        return false;
    }
    if (Edit2->Text().empty()) {
        Edit2->SetText(Edit1->Text());
        Focused = Edit2;
        return false;
    }
    return true;
}

void TTerm_frmAdd1::DirectoryDblClick(platform::ui::Edit& box) {
    // A folder is chosen: the folder mode of the file dialog.
    platform::ui::FileDialogRequest request;
    request.mode = platform::ui::FileDialogMode::Folder;
    request.initial_dir = box.Text();
    if (const auto chosen = ui_.file_dialog(request)) {
        std::string path = *chosen;
        // Dots are removed before the slash, because a folder may come back as D:\POS\. and has to
        // end up as D:\POS. A cancelled dialog leaves the box as it was.
        while (!path.empty() && path.back() == '.')
            path.pop_back();
        if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
        box.SetText(path);
    }
}

// --- the form ---

void TTerm_frm::SetCalledFromMenu(bool value) {
    // One flag for the whole program, not for a form. The constructor reads it to decide on the
    // set-up check, so it has to be set before the form is created.
    called_from_menu_flag = value;
}
bool TTerm_frm::CalledFromMenu() {
    return called_from_menu_flag;
}

TTerm_frm::TTerm_frm(shared::SetupContext& ctx, platform::ui::UiService& ui,
                     platform::report::TPrinter* printer, QWidget* parent, bool called_from_menu)
    : platform::ui::Form(parent, "TTerm_frm"), ctx_(ctx), ui_(ui), printer_(printer),
      split_(std::make_unique<TSplitControl>(this)) {
    // This argument is separate from the CalledFromMenu flag and governs lifetime. When it is true
    // Qt deletes the form on closing, so the form must have been created with new.
    if (called_from_menu) setAttribute(Qt::WA_DeleteOnClose);
    // 1. Opened other than by the menu: the set-up check first.
    if (!CalledFromMenu()) shared::TestSetup(ctx_, ui_);
    SetCaption("TERMINAL Configuration");
    // The steps below use the panels, tree and page controls, which exist only after this call.
    build_controls();
    // 2. The clipboard records, empty and without files.
    clip_term_ = std::make_unique<shared::TTermTag>("", "");
    clip_printers_ = std::make_unique<shared::TPRINTRS>("", "");
    clip_sys_ = std::make_unique<shared::TSysTag>("", "");
    // Nothing has been copied yet, so a paste would find no page to take.
    page_flags_.fill(0);
    // 3, 4.
    TitlePanel->SetCaption(Caption());
    system_ = std::make_unique<shared::TSystem>(ctx_.DataDir);
    // 5. The printer definitions, rebuilt from their layout once when they cannot be opened.
    printers_table_ = std::make_unique<platform::data::Table>();
    printers_table_->SetDatabaseName(ctx_.DataDir);
    printers_table_->SetTableName("Printers");
    printers_table_->SetIndexName("NAME");
    try {
        printers_table_->Open();
        printers_open_ = true;
    } catch (const std::exception&) {
        // If the second try fails as well, the form still opens. printers_open_ then stays false,
        // and both load_printer_codes and the printer configuration command check it before they
        // touch the table.
        try {
            TableCreationContext creation{platform::system_clock(), ui_, ctx_.current_dir()};
            CreateTableFromDef("Printers", ctx_.DataDir, ctx_.winprog, creation);
            printers_table_->Open();
            printers_open_ = true;
        } catch (const std::exception&) {
            printers_open_ = false; // the printer list stays empty
        }
    }
    // 6.
    report_header_ = ctx_.SysCompanyName + "     Date: " +
                     platform::format_date_time(ctx_.ShortDateFormat, platform::system_clock().now());
    // 7, 8.
    store_ = std::make_unique<shared::TStore>(ctx_.winprog, ctx_.DataDir);
    // The receipt number box appears only for the value 1 of this store setting; otherwise the box
    // and its label are hidden.
    const bool terminal_numbers = store_->StoreTag().readtrans_num_location() == 1;
    RootPage.Edit10->setVisible(terminal_numbers);
    RootPage.Edit10Label->setVisible(terminal_numbers);
    FillLanguageList(*RootPage.ComboBox2Pag1, ctx_.DataDir);
    PrinterNameList->clear();
    // 9. The terminals, each directory once.
    root_data_ = std::make_unique<TTreeNodeData>("Root", TreePanel);
    root_data_->TreeView = TreeView1;
    std::vector<std::string> seen;
    shared::TStoreTag& record = store_->StoreTag();
    for (int n = 1; n <= kTerminalCount; ++n) {
        // The store record keeps the directories in two lists. Terminals 1 to 15 use their own
        // number in the first, while 16 and up count from 0 in the second, so terminal 20 is entry
        // 4. Adding and deleting a terminal must use the same split.
        const std::string stored = n <= 15 ? record.readTerminalDirs(n) : record.readTerminalDirsMore(n - 16);
        // A blank directory means that the number is not in use.
        if (platform::trim(stored).empty()) continue;
        const std::string key = directory_key(stored);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        add_terminal_node(n, n <= 15 ? without_trailing_backslash(stored) : stored);
    }
    // 10.
    const std::vector<term::TTermRootData*> terminals = Terminals();
    if (terminals.size() == 1) terminals.front()->Node->setExpanded(true);
    if (terminals.empty()) {
        Mnu1Refresh1->setEnabled(false);
        Mnu1Print1->setEnabled(false);
        Mnu1Delete1->setEnabled(false);
    } else {
        TreeView1->setCurrentItem(terminals.front()->Node);
        // Normally the selection has already shown the terminal, and current_ is set. If not, it
        // is shown here, so that the form does not open with a terminal selected but no records
        // behind it.
        if (!current_) terminals.front()->ShowPage();
    }
    // 11.
    loading_ = false;
    // Once the questions are answered the form is freed (Close and the window's close alike).
    OnClose = [](platform::ui::CloseAction& action) { action = platform::ui::CloseAction::Free; };
    OnCloseQuery = [this](bool& can_close) { can_close = query_close(); };
}

TTerm_frm::~TTerm_frm() {
    // No node is current while the tree empties: no terminal is switched to on the way out.
    TreeView1->setCurrentItem(nullptr);
    current_ = nullptr;
    // The node objects go while the widgets they point to still exist. Qt deletes the child
    // widgets later, in the base class destructor.
    root_data_.reset();
    if (printers_table_ && printers_open_) printers_table_->Close();
}

// Number and directory are set before the node joins the tree, since Populate passes the number on
// to the pages. The three commands are enabled again here because they are switched off whenever
// no terminal is left.
term::TTermRootData* TTerm_frm::add_terminal_node(int number, const std::string& directory) {
    auto* node =
        new term::TTermRootData(platform::format_bo("Terminal %d", {std::int64_t{number}}), Notebook1, *this);
    node->TerminalNumber = number;
    node->Directory = directory;
    root_data_->AddChild(node);
    Mnu1Refresh1->setEnabled(true);
    Mnu1Print1->setEnabled(true);
    Mnu1Delete1->setEnabled(true);
    return node;
}

void TTerm_frm::build_controls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    MainMenu1 = new QMenuBar(this);
    outer->setMenuBar(MainMenu1);
    auto action = [this](QMenu* menu, const char* caption, auto handler) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        QObject::connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    Mnu1Add1 = action(file, "New", [this] { Mnu1Add1Click(); });
    Mnu1Refresh1 = action(file, "Refresh", [this] { DisplayTerminal(); });
    Mnu1Save1 = action(file, "Save", [this] { SaveTerminal(); });
    Mnu1Print1 = action(file, "Print", [this] { PrintTerminal(); });
    Mnu1Delete1 = action(file, "Delete", [this] { Mnu1Delete1Click(); });
    Mnu1PrinterConfiguration1 =
        action(file, "Printer Configuration", [this] { Mnu1PrinterConfiguration1Click(); });
    file->addSeparator();
    Mnu1Exit1 = action(file, "Close", [this] { Close(); });
    QMenu* edit = MainMenu1->addMenu(QStringLiteral("&Edit"));
    Mnu1Copy1 = action(edit, "Copy", [this] { Copy1Click(); });
    QMenu* paste = edit->addMenu(QStringLiteral("Paste"));
    Mnu1Paste1 = paste->menuAction();
    Mnu1PasteCurr1 = action(paste, "Paste This Page", [this] { PasteThisPageClick(); });
    Mnu1PasteAll1 = action(paste, "Paste All Pages", [this] { PasteAllPagesClick(); });
    PopupMenu1 = new QMenu(this);
    Pop1Copy1 = action(PopupMenu1, "Copy", [this] { Copy1Click(); });
    QMenu* popup_paste = PopupMenu1->addMenu(QStringLiteral("Paste"));
    Pop1Paste1 = popup_paste->menuAction();
    Pop1PastePage1 = action(popup_paste, "Paste Page", [this] { PasteThisPageClick(); });
    Pop1PasteAll1 = action(popup_paste, "Paste All", [this] { PasteAllPagesClick(); });
    // Save waits for the first change, in update_save, and paste for the first copy, in
    // SetPageFlag.
    Mnu1Save1->setEnabled(false);
    Mnu1Paste1->setEnabled(false);
    Pop1Paste1->setEnabled(false);

    const SettingsFrameBody body = MakeSettingsFrameBody(this, *outer, "PageCaption", "Notebook1");
    TreePanel = body.side.tree_panel;
    TreeView1 = body.side.tree;
    SplitPanel = body.side.split_panel;
    TitlePanel = body.title;
    PageCaption = body.caption;
    Notebook1 = body.pages;

    // Creates one page of the stack under the given name. The names have to match those given in
    // TTermRootData::Populate, which uses them to find a page's control rows.
    auto page = [this](const char* name) {
        auto* w = new QWidget(Notebook1);
        w->setObjectName(QString::fromLatin1(name));
        Notebook1->addWidget(w);
        return w;
    };
    // Added first, so the stack shows this empty page until a terminal's page is brought up.
    // Deleting the last terminal looks it up by this name to return to it.
    page("Blank Page");
    RootPage = BuildTermRootPage(*this, page("Root Page"), page_rows_["Root Page"]);
    MiscPage = BuildTermMiscPage(*this, page("Page1b"), page_rows_["Page1b"]);
    ReceiptPage = BuildTermReceiptPage(*this, page("Page2"), page_rows_["Page2"]);
    CreditPage = BuildTermCreditPage(*this, page("Page7"), page_rows_["Page7"]);
    // This page is given the miscellaneous and receipt pages, so those two have to be built before
    // it.
    DrawerPage = BuildTermDrawerPage(*this, page("Page4"), page_rows_["Page4"], MiscPage, ReceiptPage);
    ScannerPage = BuildTermScannerPage(*this, page("Page5"), page_rows_["Page5"]);
    MsrPage = BuildTermMsrPage(*this, page("Page5b"), page_rows_["Page5b"]);
    MicrPage = BuildTermMicrPage(*this, page("Page5c"), page_rows_["Page5c"]);
    DisplayPage = BuildTermDisplayPage(*this, page("Page6"), page_rows_["Page6"]);
    HandheldPage = BuildTermHandheldPage(*this, page("Page3"), page_rows_["Page3"]);
    ScalePage = BuildTermScalePage(*this, page("Page8"), page_rows_["Page8"]);
    LocalDirsPage = BuildTermLocalDirsPage(*this, page("SystagP1"), page_rows_["SystagP1"]);
    DirectoryBoxes = LocalDirsPage.Boxes;
    PrinterPage = BuildTermPrinterPage(*this, page("PrinterP1"));
    // The list that load_printer_codes fills is the very box on the printer page, which is why an
    // index in that box can be used for the codes.
    PrinterNameList = PrinterPage.ComboBox1;
    UnifiedPosPage = BuildTermUnifiedPosPage(*this, page("UnifiedPOSPage"));
    KitchenVideoPage =
        BuildTermKitchenVideoPage(*this, page("KitchenVideoPage"), page_rows_["KitchenVideoPage"]);
    DvrPage = BuildTermDvrPage(*this, page("DVRPage"), page_rows_["DVRPage"]);

    wiring_ = new SettingsFrameWiring(this, TreeView1, PopupMenu1, SplitPanel, TreePanel, split_.get(),
                                      {Notebook1, TitlePanel, PageCaption});
}

// A page without rows, such as a printer page or the UnifiedPOS page, gets a shared empty list.
// That list is static, so the returned reference stays valid.
const std::vector<TermBinding>& TTerm_frm::PageRows(const std::string& page_name) const {
    static const std::vector<TermBinding> none;
    const auto found = page_rows_.find(page_name);
    return found == page_rows_.end() ? none : found->second;
}

// Goes to a page by selecting its node rather than by switching the stack, so that tree and page
// stay in step. PrinterP1 is the name of four pages and selects the first one found. An unknown
// name changes nothing.
void TTerm_frm::ShowNotebookPage(const std::string& page_name) {
    if (!current_) return;
    for (term::TTermRootData* page : current_->pages())
        if (page->PageName == page_name && page->Node) {
            TreeView1->setCurrentItem(page->Node);
            return;
        }
}

std::vector<term::TTermRootData*> TTerm_frm::Terminals() const {
    std::vector<term::TTermRootData*> list;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (auto* node =
                dynamic_cast<term::TTermRootData*>(TTreeNodeData::DataOf(TreeView1->topLevelItem(i))))
            list.push_back(node);
    return list;
}

// Null while no terminal is open, so a caller must either check it or know that current_ is set.
shared::TTermTag* TTerm_frm::Term() {
    return terminal_ ? &terminal_->TermTag() : nullptr;
}
shared::TPRINTRS* TTerm_frm::Printers() {
    return printers_ ? &printers_->Printers() : nullptr;
}

bool TTerm_frm::ask(const std::string& text) {
    return ui_.confirm("Confirm", text, {platform::ui::ModalResult::OK, platform::ui::ModalResult::Cancel}) ==
           platform::ui::ModalResult::OK;
}

// --- change tracking ---

void TTerm_frm::update_save() {
    // Save is available as soon as one part is changed. The parts are 0 for the terminal record, 1
    // for the printers, 2 for the system directories and 3 for the receipt number.
    Mnu1Save1->setEnabled(!(clean_[0] && clean_[1] && clean_[2] && clean_[3]));
}
void TTerm_frm::set_clean(int part, bool clean) {
    clean_[static_cast<std::size_t>(part)] = clean;
    update_save();
}
void TTerm_frm::MarkAllClean() {
    clean_.fill(true);
    update_save();
}

namespace {
// The control does not say which page it belongs to, so the terminal node and all its pages are
// told, and the bindings sort out whose it is. A change reported without a control, as after a
// paste, marks no single field.
void note_change(term::TTermRootData* terminal, QWidget* control) {
    if (!terminal || !control) return;
    terminal->ControlChanged(control);
    for (term::TTermRootData* page : terminal->pages())
        page->ControlChanged(control);
}
} // namespace

// This and the three handlers below differ only in the part they mark: 0, 1, 2 and 3 in that
// order. The markup check comes before the loading test, so it also runs while values are being
// filled in. The control is noted so that its binding counts as changed.
void TTerm_frm::AAControlChange(QWidget* control) {
    CheckPreAuthMarkup(*this, CreditPage);
    if (loading_) return;
    note_change(current_, control);
    set_clean(0, false);
}
void TTerm_frm::Edit1Change(QWidget* control) {
    CheckPreAuthMarkup(*this, CreditPage);
    if (loading_) return;
    note_change(current_, control);
    set_clean(1, false);
}
void TTerm_frm::Edit5Change(QWidget* control) {
    CheckPreAuthMarkup(*this, CreditPage);
    if (loading_) return;
    note_change(current_, control);
    set_clean(2, false);
}
void TTerm_frm::Edit10Change(QWidget* control) {
    CheckPreAuthMarkup(*this, CreditPage);
    if (loading_) return;
    note_change(current_, control);
    set_clean(3, false);
}

// An index outside the range reads as not copied, and SetPageFlag ignores such an index.
int TTerm_frm::PageFlag(int index) const {
    return index >= 0 && index < kPageFlagCount ? page_flags_[static_cast<std::size_t>(index)] : 0;
}

void TTerm_frm::SetPageFlag(int index, int value) {
    if (index < 0 || index >= kPageFlagCount) return;
    page_flags_[static_cast<std::size_t>(index)] = value;
    // Setting a flag enables the paste commands, but clearing one does not disable them, as other
    // pages may still be on the clipboard.
    if (value != 0) {
        Mnu1Paste1->setEnabled(true);
        Pop1Paste1->setEnabled(true);
        Mnu1PasteCurr1->setEnabled(true);
        Mnu1PasteAll1->setEnabled(true);
    }
}

// --- switching terminals ---

void TTerm_frm::leave_current() {
    // Asks for each changed part separately and then releases its record, saved or not, so a
    // declined change is dropped. The controls must still hold the old terminal's values here,
    // because the save methods read them. The clean flags are not reset; SwitchTo does that once
    // the new terminal is loaded.
    term::TTermRootData* old = current_;
    if (!old) return;
    const std::int64_t number = old->TerminalNumber;
    if (!clean_[0] && ask(platform::format_bo("Save Terminal #:%d", {number}))) {
        old->SavePages();
        PostSettingsRecord(*Term(), ui_);
    }
    terminal_.reset();
    if (!clean_[2] && ask(platform::format_bo("Save Terminal #:%d System Directories", {number}))) {
        old->SaveSystemPages();
        PostSettingsRecord(*systag_, ui_);
    }
    systag_.reset();
    if (!clean_[1] && ask(platform::format_bo("Save Terminal #:%d Printers", {number}))) {
        old->SavePrinterPages();
        PostSettingsRecord(*Printers(), ui_);
    }
    printers_.reset();
    if (!clean_[3] && ask("Save Next Receipt Number")) {
        old->SaveReceiptNumber();
        PostSettingsRecord(*posnum_, ui_);
    }
    posnum_.reset();
    current_ = nullptr;
}

void TTerm_frm::open_records(term::TTermRootData& terminal, bool create_missing) {
    const std::string& dir = terminal.Directory;
    const std::int64_t number = terminal.TerminalNumber;
    bool dir_ok = platform::fs::directory_exists(dir);
    // With create_missing, the directory and the files that are not there yet are made before the
    // records are opened. If the directory cannot be made dir_ok stays false and no new file is
    // written.
    if (create_missing) {
        if (!dir_ok) dir_ok = platform::fs::make_directory(dir, platform::fs::OnFailure::Report);
        if (dir_ok && !exists(dir, "Termtag.dat")) {
            shared::TTermTag fresh(dir, "Termtag.dat");
            fresh.writecomments(platform::format_bo("Terminal #%d", {number}));
            fresh.writeterminal_num(static_cast<std::int16_t>(number));
            fresh.writecurrent_sale_directory(dir);
            PostSettingsRecord(fresh, ui_);
        }
    }
    terminal_ = std::make_unique<shared::TTerminal>(ctx_.winprog, dir);
    shared::TTermTag& record = terminal_->TermTag();
    record.writeio_port(0);
    // The number in the tree wins over the one in the file. If the directory of terminal 3 is
    // assigned to terminal 5, its record is corrected to 5 and posted at once.
    if (record.readterminal_num() != number) {
        record.writeterminal_num(static_cast<std::int16_t>(number));
        PostSettingsRecord(record, ui_);
    }
    if (create_missing && dir_ok && !exists(dir, shared::kPrintrsFileName)) {
        shared::TPRINTRS fresh(dir, shared::kPrintrsFileName);
        fresh.writeOutputTo(0, "");
        PostSettingsRecord(fresh, ui_);
    }
    printers_ = std::make_unique<shared::TPOSPrinters>(ctx_.winprog, dir);
    if (create_missing && dir_ok && !exists(dir, shared::kPosNumFileName)) {
        shared::TPOSNUMtype fresh(dir, shared::kPosNumFileName);
        // Gives each terminal its own block of receipt numbers: terminal 7 starts at 7 * 100000 +
        // 1 = 700001, and terminal 8 at 800001.
        fresh.writePosNum(static_cast<std::int32_t>(number * 100000 + 1));
        PostSettingsRecord(fresh, ui_);
    }
    posnum_ = std::make_unique<shared::TPOSNUMtype>(dir, shared::kPosNumFileName);
    // As with the other files, a missing one is written before the object that works on it is
    // created.
    if (create_missing && dir_ok && !exists(dir, "Systag.dat")) {
        shared::TSysTag fresh(dir, "Systag.dat");
        PostSettingsRecord(fresh, ui_);
    }
    systag_ = std::make_unique<shared::TSysTag>(dir, "Systag.dat");
}

void TTerm_frm::SwitchTo(term::TTermRootData& terminal) {
    if (current_ == &terminal) return;
    // Missing files are created only when moving from one terminal to another. The first terminal
    // shown, also the first one after a deletion, is opened with whatever its directory holds.
    const bool first = current_ == nullptr;
    // Must come before current_ changes and before new records are opened, as it saves the old
    // terminal from the controls and the records that are still open.
    leave_current();
    current_ = &terminal;
    open_records(terminal, !first);
    // The after-open steps.
    load_printer_codes();
    // The printer definitions are loaded before this, so that a printer page can find its name in
    // the list while it is being filled.
    const bool was_loading = loading_;
    loading_ = true;
    terminal.LoadPages();
    loading_ = was_loading;
    // Filling the controls may have touched the flags, but a terminal that was just loaded has
    // nothing to save.
    MarkAllClean();
}

// --- menus ---

void TTerm_frm::SaveTerminal() {
    // Saves the changed parts one by one without asking. A part becomes clean only if its post
    // succeeded, so after a failure it stays marked and Save stays available.
    if (!current_) return;
    bool others_changes = false;
    if (!clean_[0]) {
        current_->SavePages();
        // The post writes only the fields changed here onto the record as the file holds it
        // now (the register changes some of its fields too).
        const std::span<const std::uint8_t> image = Term()->image();
        // Keeps the record as built from the controls, because the post may merge in values that
        // others wrote to the file. If the image differs afterwards, the pages show old values and
        // are loaded again below.
        const std::vector<std::uint8_t> built(image.begin(), image.end());
        if (PostSettingsRecord(*Term(), ui_)) {
            set_clean(0, true);
            if (!Term()->LastConflicts().empty())
                ui_.warning("Terminal Configuration",
                            shared::settings_conflict_text(Term()->LastConflicts(), Term()->file_name()));
            const std::span<const std::uint8_t> now = Term()->image();
            others_changes = !std::equal(now.begin(), now.end(), built.begin(), built.end());
        }
    }
    if (!clean_[1]) {
        current_->SavePrinterPages();
        if (PostSettingsRecord(*Printers(), ui_)) set_clean(1, true);
    }
    if (!clean_[2]) {
        current_->SaveSystemPages();
        if (PostSettingsRecord(*systag_, ui_)) set_clean(2, true);
    }
    if (!clean_[3]) {
        current_->SaveReceiptNumber();
        if (PostSettingsRecord(*posnum_, ui_)) set_clean(3, true);
    }
    if (!others_changes) return;
    // The pages show the terminal record as written, so that the next save starts from it.
    const std::array<bool, 4> clean = clean_;
    loading_ = true;
    current_->LoadPages();
    loading_ = false;
    clean_ = clean;
    update_save();
}

void TTerm_frm::DisplayTerminal() {
    if (!current_) return;
    // Unsaved edits in these three records are dropped without a question. The loading flag covers
    // the refill, so it does not count as a new edit.
    Term()->Refresh();
    Printers()->Refresh();
    systag_->Refresh();
    loading_ = true;
    current_->LoadPages();
    loading_ = false;
    set_clean(0, true);
    set_clean(1, true);
    set_clean(2, true);
}

bool TTerm_frm::query_close() {
    // A negative Tag property closes the form without questions; a form without that property
    // reads as 0 and asks. Answering Cancel to a question means not saving that part, and does not
    // keep the form open, since the result is true on every path.
    if (property("Tag").toInt() < 0 || !current_) return true;
    const std::int64_t number = current_->TerminalNumber;
    if (!clean_[0] && ask(platform::format_bo("Save Terminal #:%d", {number}))) SaveTerminal();
    if (!clean_[2] && ask(platform::format_bo("Save Terminal #:%d System Directories", {number}))) {
        current_->SaveSystemPages();
        if (PostSettingsRecord(*systag_, ui_)) set_clean(2, true);
    }
    if (!clean_[1] && ask(platform::format_bo("Save Terminal #:%d Printers", {number}))) {
        current_->SavePrinterPages();
        if (PostSettingsRecord(*Printers(), ui_)) set_clean(1, true);
    }
    if (!clean_[3] && ask("Save Next Receipt Number")) {
        current_->SaveReceiptNumber();
        if (PostSettingsRecord(*posnum_, ui_)) set_clean(3, true);
    }
    return true;
}

void TTerm_frm::PrintTerminal() {
    if (!ask("Print Terminal Configuration?")) return;
    const std::string title =
        current_ ? platform::format_bo("POS Terminal # %d - %s",
                                       {std::int64_t{current_->TerminalNumber}, current_->Directory})
                 : std::string("POS Terminal");
    const SettingsPrint print = OpenSettingsPrint(printer_, ui_, QString::fromStdString(title));
    // Without a printer page there is nothing to draw on, so the command ends here.
    if (!print.page) return;
    QPrinter* page = print.page.get();
    QPainter canvas(page);
    QFont font(QStringLiteral("System"), 10);
    font.setFixedPitch(true);
    canvas.setFont(font);
    int line = 0;
    int sheet = 0;
    if (current_) current_->PrintPages(line, *page, canvas, sheet);
    // The painter is ended while the printer it draws on still exists, which finishes the job.
    canvas.end();
}

void TTerm_frm::Mnu1Delete1Click() {
    if (!current_) return;
    term::TTermRootData* doomed = current_;
    if (!ask(platform::format_bo("Delete Terminal #:%d", {std::int64_t{doomed->TerminalNumber}}))) return;
    shared::TStoreTag& record = store_->StoreTag();
    // The store record is read again first, so that the entry is cleared in its present state and
    // not in the one from when the form opened.
    record.Refresh();
    const int n = doomed->TerminalNumber;
    // Only the directory entry in the store record is emptied, with the same split of numbers as
    // in the constructor. The terminal's directory and its files are not touched.
    if (n <= 15)
        record.writeTerminalDirs(n, "");
    else
        record.writeTerminalDirsMore(n - 16, "");
    PostSettingsRecord(record, ui_);
    // The records are released without the save questions, as there is no point in saving a
    // terminal that is being removed. With current_ empty, a later SwitchTo does not ask about it
    // either.
    terminal_.reset();
    printers_.reset();
    systag_.reset();
    posnum_.reset();
    current_ = nullptr;
    MarkAllClean();
    // Nothing stays selected, so no page of the removed terminal is shown or hidden while
    // its nodes go.
    TreeView1->setCurrentItem(nullptr);
    // The tree item is fetched before its data object is deleted. Its pointer to that object is
    // cleared first, so that anything the tree reports while the item goes finds no data instead
    // of a deleted object.
    QTreeWidgetItem* node = doomed->Node;
    node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(nullptr)));
    delete doomed;
    delete node;
    if (Terminals().empty()) {
        if (auto* blank = Notebook1->findChild<QWidget*>(QStringLiteral("Blank Page")))
            Notebook1->setCurrentWidget(blank);
        PageCaption->SetCaption("");
        Mnu1Refresh1->setEnabled(false);
        Mnu1Print1->setEnabled(false);
        Mnu1Delete1->setEnabled(false);
    }
}

std::optional<AddedTerminal> TTerm_frm::ExecuteAddTerminal() {
    TTerm_frmAdd1 dialog(ui_, this);
    std::vector<TTerm_frmAdd1::Existing> existing;
    // The same key functions as in the dialog are used, otherwise its comparisons would miss a
    // number or directory in use.
    for (term::TTermRootData* t : Terminals())
        existing.push_back({number_key(t->TerminalNumber), directory_key(t->Directory)});
    dialog.Prepare(std::move(existing));
    // When RunAddDialog is set it takes the place of the modal dialog and supplies the result
    // itself. The dialog has been prepared by then, so both ways start from the same contents.
    if (RunAddDialog) return RunAddDialog(dialog);
    dialog.ComboBox1->setFocus();
    if (dialog.ShowModal(ui_) != platform::ui::ModalResult::OK) return std::nullopt;
    AddedTerminal out;
    out.number = TryStrToInt(platform::trim(dialog.ComboBox1->currentText().toStdString())).value_or(0);
    out.network_dir = dialog.Edit1->Text();
    out.local_dir = dialog.Edit2->Text();
    return out;
}

void TTerm_frm::Mnu1Add1Click() {
    const std::optional<AddedTerminal> added = ExecuteAddTerminal();
    // Also stops a number that could not be read, which arrives as 0.
    if (!added || added->number < 1 || added->number > kTerminalCount) return;
    const std::string dir = added->network_dir;
    if (!platform::fs::directory_exists(dir))
        platform::fs::make_directory(dir, platform::fs::OnFailure::Report);
    const std::string updates = platform::fs::join(dir, "Updates");
    if (platform::fs::directory_exists(dir) && !platform::fs::directory_exists(updates))
        platform::fs::make_directory(updates, platform::fs::OnFailure::Report);
    // Checked again after the attempt to create it. If the directory is still not there, neither
    // record is written and no node is added.
    if (!platform::fs::directory_exists(dir)) return;
    const std::int64_t number = added->number;
    shared::TTermTag record(dir, "Termtag.dat");
    record.writecomments(platform::format_bo("Terminal #%d", {number}));
    record.writeterminal_num(static_cast<std::int16_t>(number));
    // The terminal record holds the local directory, while the store record below gets the network
    // directory, which is where the terminal's files are looked for.
    record.writecurrent_sale_directory(added->local_dir);
    PostSettingsRecord(record, ui_);
    shared::TStoreTag& store = store_->StoreTag();
    store.Refresh();
    if (number <= 15)
        store.writeTerminalDirs(static_cast<int>(number), dir.substr(0, 50));
    else
        store.writeTerminalDirsMore(static_cast<int>(number - 16), dir.substr(0, 30));
    PostSettingsRecord(store, ui_);
    add_terminal_node(added->number, without_trailing_backslash(dir));
}

void TTerm_frm::Mnu1PrinterConfiguration1Click() {
    // Without the definitions table there is nothing to edit, so the command does nothing.
    if (!printers_open_) return;
    printers_table_->First();
    TTerm_FrmPrn form(*printers_table_, ui_, this);
    if (RunPrinterForm)
        RunPrinterForm(form);
    else
        form.Execute();
    // Definitions may have been added, renamed or changed in that form, so the list and codes are
    // read again.
    ReActivate();
}

void TTerm_frm::load_printer_codes() {
    // The text is kept because clearing the list also empties the box; it is looked up again at
    // the end.
    const QString selected = PrinterNameList->currentText();
    printer_codes_.clear();
    PrinterNameList->clear();
    if (!printers_open_) return;
    for (printers_table_->First(); !printers_table_->Eof(); printers_table_->Next()) {
        TPrinterCodeObj entry;
        entry.ibm =
            platform::upper_text(platform::trim(printers_table_->FieldByName("IBM").AsString())) == "Y";
        for (int i = 0; i < 30; ++i) {
            // The codes sit in numbered columns with two digits, from CODES00 to CODES29, and
            // column i becomes code i of the entry.
            const std::string code =
                printers_table_->FieldByName(platform::format_bo("CODES%2.2d", {std::int64_t{i}})).AsString();
            std::strncpy(entry.codes[static_cast<std::size_t>(i)].data(), code.c_str(), 10);
        }
        // Entry and list item are added together, so the same index means the same printer in
        // both. HidePage depends on this; sorting or filtering only one of them would give a
        // printer the codes of another.
        printer_codes_.push_back(entry);
        PrinterNameList->addItem(
            QString::fromStdString(platform::trim(printers_table_->FieldByName("NAME").AsString())));
    }
    const int found = PrinterNameList->findText(selected, Qt::MatchExactly);
    PrinterNameList->setCurrentIndex(found);
    // A typed name that is not a definition stays in the box.
    if (found < 0) PrinterNameList->setEditText(selected);
}

void TTerm_frm::ReActivate() {
    load_printer_codes();
    // Reports a change of the printers, so that the next save stores the chosen definition's codes
    // anew.
    Edit1Change();
}

void TTerm_frm::Copy1Click() {
    if (current_) current_->CopyAllPages();
}

// Clears the clean flag that belongs to a record kind, through the same handlers that the controls
// use. No control is passed, since a paste concerns whole pages.
void TTerm_frm::mark_pasted(int kind) {
    if (kind == 0) AAControlChange();
    if (kind == 1) Edit1Change();
    if (kind == 2) Edit5Change();
}

void TTerm_frm::PasteThisPageClick() {
    auto* page = dynamic_cast<term::TTermRootData*>(TTreeNodeData::DataOf(TreeView1->currentItem()));
    // Nothing is pasted for a page of kind 3, which has no clipboard record, or for one whose flag
    // shows that it was not copied. The terminal node itself counts as a page here.
    if (!page || !current_ || page->RecordKind == 3 || !PageFlag(page->CopyIndex)) return;
    shared::TTess_Conf_readwrite* clip =
        page->RecordKind == 1   ? static_cast<shared::TTess_Conf_readwrite*>(clip_printers_.get())
        : page->RecordKind == 2 ? static_cast<shared::TTess_Conf_readwrite*>(clip_sys_.get())
                                : clip_term_.get();
    page->LoadFromRecord(*clip, 0);
    mark_pasted(page->RecordKind);
}

void TTerm_frm::PasteAllPagesClick() {
    if (!current_) return;
    current_->PasteAllPages();
    // Collects the kinds that really received something, so that each part is marked once however
    // many pages were pasted, and a kind without copied pages keeps its clean flag.
    bool kinds[3] = {PageFlag(current_->CopyIndex) != 0, false, false};
    for (term::TTermRootData* page : current_->pages())
        if (page->RecordKind < 3 && PageFlag(page->CopyIndex)) kinds[page->RecordKind] = true;
    for (int kind = 0; kind < 3; ++kind)
        if (kinds[kind]) mark_pasted(kind);
}

void TTerm_frm::DirectoryBoxDblClick(platform::ui::Edit& box) {
    if (box.isReadOnly()) return;
    platform::ui::FileDialogRequest request;
    request.mode = platform::ui::FileDialogMode::Folder;
    request.initial_dir = box.Text();
    if (const auto chosen = ui_.file_dialog(request)) {
        box.SetText(platform::upper_text(without_trailing_backslash(*chosen)));
        // Reports the change together with its box, so that the system directories are marked for
        // saving.
        Edit5Change(&box);
    }
}

} // namespace bo
