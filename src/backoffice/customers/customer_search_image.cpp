// The customer form's Custom Data lists (SEARCH00.DBF .. SEARCH09.DBF behind the ten search
// fields) and the Image tab (a picture file of the images folder named by IMAGE).
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "backoffice/customers/custom_data_combo.h"
#include "backoffice/customers/customer_form.h"
#include "backoffice/groups/matrix_list_form.h"
#include "backoffice/groups/picture_files.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace pf = picture_files;

namespace {

// Pads one digit with a zero, so 7 gives "07" and 12 stays "12". The search field and table names
// are built from this, so they depend on the fixed width.
std::string two_digits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The image edit's double click, handed to the form.
class DoubleClickFilter : public QObject {
public:
    // The parent owns the filter and deletes it, so the callback may safely refer to that parent
    // but not to anything with a shorter life.
    DoubleClickFilter(QObject* parent, std::function<void()> on_double_click)
        : QObject(parent), on_double_click_(std::move(on_double_click)) {}
    // Returning true ends the event here, so the edit does not also apply its own double-click
    // handling. All other events go on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            on_double_click_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> on_double_click_;
};

// Strips every trailing slash or backslash but leaves at least one character, so "pics//" becomes
// "pics" while "/" stays "/". Folder names can then be compared as text and joined with a single
// "/".
std::string without_trailing_slash(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

} // namespace

// ---- Custom Data ----

void TFrmCustman::build_custom_data_tab() {
    auto* grid = qobject_cast<QGridLayout*>(tsCustomData->layout());
    Button4 = new pu::Button(tsCustomData, "Button4", "List Maintenance");
    // Stays disabled until SetupSearchLists finds the list definition file.
    Button4->setEnabled(false);
    if (grid) grid->addWidget(Button4, 5, 1, Qt::AlignLeft);
    SearchMenu = new QMenu(this);
    SearchMenu->setObjectName("SearchMenu");
    for (int tag = 0; tag < 10; ++tag) {
        QAction* entry = SearchMenu->addAction(QString("Custom Data %1").arg(tag + 1));
        // The name holds the zero-based tag while the caption counts from one: tag 3 gives
        // "Search031" and "Custom Data 4".
        entry->setObjectName(QString::fromStdString("Search0" + std::to_string(tag) + "1"));
        entry->setData(tag);
        // The tag is captured by value because the handler runs long after the loop variable is
        // gone.
        connect(entry, &QAction::triggered, this, [this, tag] { Search001Click(tag); });
        SearchEntry[tag] = entry;
    }
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

// Needs an open Table1 and the controls made by build_custom_data_tab. Without a SEARCH00 field
// nothing is hooked or loaded. The closing DataSource1DataChange redisplays the current record
// once the lists are in place.
void TFrmCustman::SetupSearchLists() {
    if (!Table1->Active() || !Table1->FindField("SEARCH00")) return;
    for (int n = 0; n < 10; ++n) {
        pd::Field* field = Table1->FindField("SEARCH" + two_digits(n));
        if (!field) continue;
        // These two hooks translate between the stored code and the shown description. They
        // capture the form, so they must not be called after it is destroyed.
        field->OnGetText = [this](pd::Field& f, std::string& text, bool) { Table1SearchGetText(f, text); };
        field->OnSetText = [this](pd::Field& f, std::string_view text) { Table1SearchSetText(f, text); };
    }
    for (int n = 0; n < 10; ++n) {
        QLabel* label = LabelOf(DBEditCustom[n]);
        // isHidden reports only an explicit hide. isVisible would also be false while the tab is
        // not the current one, and would drop entries that belong in the menu.
        const bool shown = label && !label->isHidden() && !DBEditCustom[n]->isHidden();
        SearchEntry[n]->setVisible(shown);
        if (label) SearchEntry[n]->setText(label->text());
    }
    // The definition file of the first list decides for all ten: without it no list is loaded and
    // the maintenance button stays disabled.
    const bool lists = platform::fs::file_exists(platform::fs::join(env_.setup->DataDir, "SEARCH00.def"));
    Button4->setEnabled(lists);
    if (lists)
        for (int n = 0; n < 10; ++n) LoadSearchList(n);
    DataSource1DataChange();
}

// Rebuilds one combo and its SearchCodes entry in step: item i of the combo is the description of
// code i. The two text hooks rely on that pairing, so anything that changes one must change the
// other.
void TFrmCustman::LoadSearchList(int list) {
    if (list < 0 || list > 9) return;
    // One table object serves all ten lists. It is created on first use and closed before it is
    // pointed at another file.
    if (!TableSearch) TableSearch = std::make_unique<TOrvantaTable>(*env_.setup, *env_.clock);
    TOrvantaTable& table = *TableSearch;
    CustomDataCombo& combo = *DBEditCustom[list];
    try {
        table.Close();
        table.SetDatabaseName(env_.setup->DataDir);
        table.SetTableName("SEARCH" + two_digits(list) + ".DBF");
        table.SetIndexName("");
        TableCreationContext context{*env_.clock, ui(), {}};
        if (CheckTableAvailable(&table, false, env_.setup->winprog, context)) {
            table.Open();
            // Selected only once the table is open, so that the rows are read in code order.
            table.SetIndexName("CODE");
        }
    } catch (const std::exception&) {
        // A list that does not open stays as it was.
    }
    // Nothing has been cleared up to here, so a list that cannot be opened keeps its earlier items
    // and codes.
    if (!table.Active()) return;
    // Both values are taken before Clear, which would lose the text the user is in the middle of
    // typing.
    const QString shown = combo.currentText();
    const bool typed = combo.Modified();
    combo.Clear();
    SearchCodes[list].clear();
    try {
        pd::Field& code = table.FieldByName("CODE");
        pd::Field* desc = table.FindField("DESC");
        for (table.First(); !table.Eof(); table.Next()) {
            const std::string value = code.AsString();
            std::string text = desc && !desc->IsNull() ? desc->AsString() : std::string();
            // A row whose DESC is missing, null or empty shows its code instead.
            if (text.empty()) text = value;
            SearchCodes[list].push_back(value);
            combo.AddItem(text);
        }
    } catch (const std::exception&) {
        // The list ends at the row that failed.
    }
    try {
        table.Close();
    } catch (const std::exception&) {
    }
    // Text typed but not yet stored is put back as it was. Otherwise the combo shows its field
    // again, now against the new list.
    if (typed)
        combo.setEditText(shown);
    else
        combo.ShowField();
}

// Turns a stored code into its description for display. With code "A1" listed as "Red", a field
// holding "A1" shows "Red". A value found in no list is shown as stored, and null gives empty
// text.
void TFrmCustman::Table1SearchGetText(pd::Field& field, std::string& text) {
    text.clear();
    if (field.IsNull()) return;
    const std::string value = field.AsString();
    if (value.empty()) return;
    text = value;
    pd::Field* first = Table1->FindField("SEARCH00");
    // The list number is the field's distance from SEARCH00: with SEARCH00 at index 40, the field
    // at 43 uses list 3. The ten fields must therefore stand next to each other and in order in
    // the table.
    const int list = first ? field.Index() - first->Index() : -1;
    if (list < 0 || list > 9) return;
    const std::vector<std::string>& codes = SearchCodes[list];
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (platform::same_text(codes[i], value)) {
            // The codes may outnumber the combo's items. A code without an item keeps the raw
            // value.
            if (static_cast<int>(i) < DBEditCustom[list]->ItemCount()) text = DBEditCustom[list]->Items(static_cast<int>(i));
            return;
        }
}

// The reverse of Table1SearchGetText: a description picked or typed is stored as its code. Empty
// text stores null.
void TFrmCustman::Table1SearchSetText(pd::Field& field, std::string_view text) {
    if (text.empty()) return field.Clear();
    pd::Field* first = Table1->FindField("SEARCH00");
    const int list = first ? field.Index() - first->Index() : -1;
    if (list >= 0 && list <= 9) {
        const CustomDataCombo& combo = *DBEditCustom[list];
        const std::vector<std::string>& codes = SearchCodes[list];
        // Searches from the end, so the last of several equal descriptions wins: items "Red",
        // "Blue", "Red" with codes A, B, C store C for "Red". The smaller of the two sizes keeps
        // the index valid in both.
        for (int i = std::min<int>(combo.ItemCount(), static_cast<int>(codes.size())) - 1; i >= 0; --i)
            if (platform::same_text(combo.Items(i), text)) return field.SetAsString(codes[static_cast<std::size_t>(i)]);
    }
    // Text that matches no description is stored as typed, which lets the user enter a code
    // directly or a value outside the list.
    field.SetAsString(text);
}

void TFrmCustman::Button4Click() {
    SearchMenu->popup(Button4->mapToGlobal(Button4->rect().topRight()));
}

void TFrmCustman::Search001Click(int tag) {
    if (tag < 0 || tag > 9) return;
    // The texts are loaded at the first use of the menu and kept for later calls.
    if (!ListTexts) {
        ListTexts = std::make_unique<MatrixListTexts>();
        TFrmMatrix_Listman::LoadLanguageTexts(*ListTexts, *env_.setup, "");
    }
    const std::string caption = SearchEntry[tag]->text().toStdString();
    MaintenanceEnv env = env_;
    {
        // The inner block destroys the maintenance form before the list is read again. The reload
        // follows even when no form was created.
        std::unique_ptr<TFrmMatrix_Listman> form = CreateCustomerSearchList(env, *ListTexts, tag, caption, this);
        if (form) form->ShowModal(ui());
    }
    LoadSearchList(tag);
    DataSource1DataChange();
}

// ---- Image ----

void TFrmCustman::build_image_tab() {
    // Created without a parent; addTab below hands it to the page control, which then owns it.
    tsImage = new QWidget;
    tsImage->setObjectName("tsImage");
    auto* grid = new QGridLayout(tsImage);
    DBEdit_ImageName = new pu::DBEdit(tsImage, "DBEdit_ImageName");
    DBEdit_ImageName->SetDataSource(&DataSource1);
    DBEdit_ImageName->SetDataField("IMAGE");
    DBEdit_ImageName->setToolTip("Double-click or Alt+Enter to choose a picture of the images folder");
    add_row(*grid, 0, 0, DBEdit_ImageName, "Image File:");
    Button9 = new pu::Button(tsImage, "Button9", "Delete");
    grid->addWidget(Button9, 0, 2, Qt::AlignLeft);
    ImageFrame = new QFrame(tsImage);
    ImageFrame->setObjectName("ImageFrame");
    static_cast<QFrame*>(ImageFrame)->setFrameShape(QFrame::Box);
    Image1 = new QLabel(ImageFrame);
    Image1->setObjectName("Image1");
    // The label stretches its pixmap to its own size, so LoadImageFile only has to compute a
    // geometry and can pass the picture unscaled.
    Image1->setScaledContents(true);
    grid->addWidget(ImageFrame, 1, 1, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);
    PageControl1->addTab(tsImage, "Image");
    // Hidden until SetupImageTab finds an IMAGE field in the open table.
    PageControl1->setTabVisible(PageControl1->indexOf(tsImage), false);
    state_controls_.push_back(DBEdit_ImageName);
    DBEdit_ImageName->installEventFilter(new DoubleClickFilter(this, [this] { DBEdit_ImageNameDblClick(); }));
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    // Draws the blank square, which also gives the frame its first fixed size.
    LoadImageFile("");
}

void TFrmCustman::SetupImageTab() {
    pd::Field* image = Table1->Active() ? Table1->FindField("IMAGE") : nullptr;
    PageControl1->setTabVisible(PageControl1->indexOf(tsImage), image != nullptr);
    if (!image) {
        // Unbinds the edit, so it does not keep asking for a field the table lacks.
        DBEdit_ImageName->SetDataField("");
        return;
    }
    image->OnSetText = [this](pd::Field& f, std::string_view text) { Table1ImageSetText(f, text); };
    // A handler already on the field is kept and runs first, before the picture is redrawn.
    auto before = image->OnChange;
    image->OnChange = [this, before](pd::Field& f) {
        if (before) before(f);
        Table1ImageChange();
    };
}

// Resolved anew on each call and returned without a trailing slash; callers add "/" themselves
// when they build a file path.
std::string TFrmCustman::ImagesFolder() const {
    return without_trailing_slash(platform::fs::resolve(ImagesDir));
}

// Without an IMAGE field the frame is left untouched. An empty table, a blank value, a value that
// is not a bare name or a file that is not there gives the blank square.
void TFrmCustman::ShowCustomerImage() {
    pd::Field* image = Table1 && Table1->Active() ? Table1->FindField("IMAGE") : nullptr;
    if (!image) return;
    const std::string value = Table1->IsEmpty() ? std::string() : platform::trim(image->AsString());
    // Only a bare name of the images folder is ever shown.
    if (value.empty() || !pf::IsBareImageName(value)) return LoadImageFile("");
    const std::string path = pf::InImageFolder(ImagesFolder() + "/", value);
    LoadImageFile(platform::fs::file_exists(path) ? path : std::string());
}

// Takes a bare name, looked up in the images folder, or a path, which is resolved as given. An
// empty, unresolvable or absent file blanks the frame quietly; only a file that exists but cannot
// be decoded raises a message.
void TFrmCustman::LoadImageFile(const std::string& given) {
    const int side = kImageFrameSize - 2;
    auto blank = [&] {
        QPixmap empty(side, side);
        empty.fill(palette().color(QPalette::Window));
        // The frame is two pixels larger than the blank area and the label sits at 1,1, which
        // leaves the box outline visible all round.
        ImageFrame->setFixedSize(empty.width() + 2, empty.height() + 2);
        Image1->setGeometry(1, 1, empty.width(), empty.height());
        Image1->setPixmap(empty);
    };
    std::string path = given;
    if (path.empty()) return blank();
    // No slash, backslash or colon means a plain file name, and only then is the images folder put
    // in front.
    if (path.find('\\') == std::string::npos && path.find(':') == std::string::npos &&
        path.find('/') == std::string::npos) {
        if (!pf::IsBareImageName(path)) return blank();
        path = pf::InImageFolder(ImagesFolder() + "/", path);
    }
    std::string native;
    try {
        native = platform::fs::resolve(path);
    } catch (const std::exception&) {
        return blank();
    }
    if (!platform::fs::file_exists(native)) return blank();
    QImageReader reader(QString::fromStdString(native));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        // Blanked before the message, so the previous customer's picture is not left standing
        // behind it.
        blank();
        ui().error("Error", "Cannot read the picture " + given + ": " + reader.errorString().toStdString());
        return;
    }
    int width = side, height = side;
    // An oversized picture is shrunk by its longer side, keeping its proportions: if side were
    // 200, an 800 by 400 picture would get scale 0.25 and become 200 by 100. One within the limit
    // both ways takes the full square set above.
    if (picture.width() > kImageFrameSize || picture.height() > kImageFrameSize) {
        const double scale = picture.height() > picture.width() ? double(side) / picture.height()
                                                                : double(side) / picture.width();
        width = static_cast<int>(std::lround(picture.width() * scale));
        height = static_cast<int>(std::lround(picture.height() * scale));
    }
    ImageFrame->setFixedSize(width, height);
    Image1->setGeometry(0, 0, width, height);
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void TFrmCustman::DBEdit_ImageNameDblClick() {
    if (!DBEdit_ImageName || DBEdit_ImageName->ReadOnly() || !DBEdit_ImageName->CanModify()) return;
    pu::FileDialogRequest request;
    request.mode = pu::FileDialogMode::Open;
    request.title = "Open";
    request.initial_dir = ImagesFolder();
    request.filter = "Pictures|*.jpg;*.jpeg;*.bmp;*.png|All Files|*.*";
    request.must_exist = true;
    std::optional<std::string> chosen;
    try {
        chosen = ui().file_dialog(request);
    } catch (const std::exception& e) {
        ui().error("Error", e.what());
        return;
    }
    // A cancelled dialog leaves the record alone and does not start an edit.
    if (!chosen || chosen->empty()) return;
    // The field can be written only while the record is being edited or inserted. SetText then
    // passes the full path through Table1ImageSetText, which reduces it to a file name.
    if (!Inserting() && !Editing()) Table1->Edit();
    Table1->FieldByName("IMAGE").SetText(*chosen);
}

void TFrmCustman::DBEdit_ImageNameKeyDown(int& key, pu::ShiftState shift) {
    if (key == pu::vk::Return && shift == pu::shift::Alt) {
        // Zeroing the key marks it as handled, so Alt+Enter has no further effect in the edit.
        key = 0;
        DBEdit_ImageNameDblClick();
    }
}

void TFrmCustman::DBEdit_ImageNameKeyPress(char& key) {
    if (key != '\r') return;
    key = 0;
    // What was typed is stored, as leaving the edit would store it.
    try {
        DBEdit_ImageName->UpdateRecord();
    } catch (const std::exception& e) {
        ui().error("Error", e.what());
    }
}

// Stores a bare file name whatever form the input takes: a path into the images folder ending in
// "cat.png" stores "cat.png". Clearing first means every early return leaves the field null.
void TFrmCustman::Table1ImageSetText(pd::Field& field, std::string_view given) {
    field.Clear();
    const std::string text = platform::trim(given);
    if (text.empty()) return;
    const std::string images = ImagesFolder();
    const std::string folder = platform::fs::ExtractFilePath(text);
    const std::string name = platform::fs::ExtractFileName(text);
    if (!pf::IsBareImageName(name)) return;
    bool elsewhere = false;
    if (!folder.empty()) {
        std::string native;
        try {
            native = without_trailing_slash(platform::fs::resolve(folder));
        } catch (const std::exception&) {
            return;
        }
        // The text comparison settles the usual case; same_location also accepts another spelling
        // of the same folder.
        elsewhere = !platform::same_text(native, images) && !platform::fs::same_location(native, images);
    }
    if (elsewhere) {
        if (!platform::fs::file_exists(platform::fs::resolve(text))) return;
        LoadImageFile(text);
    }
    field.SetAsString(name);
    // A name is kept only if the images folder holds that file; otherwise the field ends up null.
    if (!platform::fs::file_exists(pf::InImageFolder(images + "/", name))) field.Clear();
}

void TFrmCustman::Table1ImageChange() {
    ShowCustomerImage();
}

void TFrmCustman::Button9Click() {
    if (!DBEdit_ImageName || DBEdit_ImageName->ReadOnly() || !Table1->Active() || Table1->IsEmpty()) return;
    pd::Field* image = Table1->FindField("IMAGE");
    if (!image) return;
    const std::string name = platform::trim(DBEdit_ImageName->text().toStdString());
    const std::string images = ImagesFolder();
    if (pf::IsBareImageName(name) && platform::fs::file_exists(pf::InImageFolder(images + "/", name))) {
        // A picture another customer still names stays on disk.
        const std::string code = Table1->FieldByName("CODE").AsString();
        bool named_elsewhere = false;
        // A second table object does the scan, so the form's own table stays on the current
        // customer. If opening it or finding a field throws, neither the file nor the record has
        // been changed yet.
        pd::Table look;
        look.SetDatabaseName(CustomerDataDir);
        look.SetTableName(Table1->TableName());
        look.Open();
        pd::Field& look_code = look.FieldByName("CODE");
        pd::Field& look_image = look.FieldByName("IMAGE");
        // The current customer's own row does not count as another user of the picture, and the
        // scan stops at the first other row that names it.
        for (look.First(); !look.Eof() && !named_elsewhere; look.Next())
            named_elsewhere = look_code.AsString() != code && platform::same_text(platform::trim(look_image.AsString()), name);
        look.Close();
        if (!named_elsewhere) platform::fs::remove_file(pf::InImageFolder(images + "/", name));
    }
    if (!Inserting() && !Editing()) Table1->Edit();
    image->Clear();
    // With IMAGE now null this draws the blank square.
    ShowCustomerImage();
}

} // namespace bo
