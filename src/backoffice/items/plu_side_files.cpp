// The item window's side files: the item's note, the four slot pictures and the Image page,
// the ingredients and nutrition facts, and the key filters of their controls.
#include "backoffice/items/plu_side_files.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "backoffice/groups/picture_files.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/main_services.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form.h"
#include "shared/settings/setup_context.h"

namespace bo {

namespace fs = platform::fs;
namespace pd = platform::data;
namespace pu = platform::ui;
namespace pf = picture_files;

// Keeps the files that go with an item in step with the window: its note, slot pictures,
// ingredients and nutrition facts. CreateMemoObjects builds the controls first, then the two file
// objects that read and fill them, and last the link that redraws the Image page when the field
// IMAGE changes. File names are built from the code of the current Table1 record, and a code unfit
// for a file name stops the load or save. Pictures are stored as files, with only their names in
// the table's IMAGE fields. Button handlers run through a wrapper that reports exceptions to the
// user.
const std::array<NutriFactLine, kNutriFactLines> kNutriFactLayout{{
    {"edServingSize", "Serving Size", NutriKeys::AlphaNumeric},
    {"edServingsPerContainer", "Servings Per Container", NutriKeys::AlphaNumeric},
    {"edCalories", "Calories", NutriKeys::Integer},
    {"edCaloriesFromFat", "Calories From Fat", NutriKeys::Integer},
    {"edTotalFat", "Total Fat", NutriKeys::Decimal},
    {"edTotalFatPerc", "Total Fat %", NutriKeys::Integer},
    {"edSaturatedFat", "Saturated Fat", NutriKeys::Decimal},
    {"edSaturatedFatPerc", "Saturated Fat %", NutriKeys::Integer},
    {"edCholesterol", "Cholesterol", NutriKeys::Integer},
    {"edCholesterolPerc", "Cholesterol %", NutriKeys::Integer},
    {"edSodium", "Sodium", NutriKeys::Integer},
    {"edSodiumPerc", "Sodium %", NutriKeys::Integer},
    {"edTotCarbohydrate", "Tot. Carbohydrate", NutriKeys::Integer},
    {"edTotCarbohydratePerc", "Tot. Carbohydrate %", NutriKeys::Integer},
    {"edDietaryFibre", "Dietary Fibre", NutriKeys::Decimal},
    {"edDietaryFibrePerc", "Dietary Fibre %", NutriKeys::Integer},
    {"edSugar", "Sugar", NutriKeys::Integer},
    {"edIron", "Iron", NutriKeys::Integer},
    {"edRiboflavin", "Riboflavin", NutriKeys::Integer},
    {"edThiamin", "Thiamin", NutriKeys::Integer},
    {"edCalcium", "Calcium", NutriKeys::Integer},
    {"edVitaminA", "Vitamin A", NutriKeys::Integer},
    {"edVitaminC", "Vitamin C", NutriKeys::Integer},
    {"edProtein", "Protein", NutriKeys::Decimal},
    {"edNiacin", "Niacin", NutriKeys::Integer},
    {"edTrans", "Trans Fat", NutriKeys::Decimal},
}};

namespace {

constexpr const char* kSlotPictureFilter =
    "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";
constexpr const char* kImageSheetFilter = "*.bmp,*.jpg|*.bmp;*.jpg|All Files|*.*";
constexpr const char* kMetafileText = "This picture format is not supported here";
constexpr std::size_t kImageHeadingText = 2253;
constexpr int kDeleteTries = 10;
constexpr int kServingTextLength = 50;

// A missing table, a closed one and one without a code field all give empty text, which the
// callers take as no item. The code is trimmed, so padding never reaches a file name.
std::string code_of(const pd::DataSet* table) {
    if (!table || !table->Active()) return {};
    const pd::Field* code = table->FindField("code");
    return code ? platform::trim(code->AsString()) : std::string();
}

// The first slot has no number in its field name: slot 1 gives IMAGE, slot 3 gives IMAGE3.
std::string slot_field(int slot) {
    return slot == 1 ? std::string("IMAGE") : "IMAGE" + std::to_string(slot);
}

bool is_metafile(std::string_view path) {
    const std::string ext = platform::upper_text(fs::ExtractFileExt(path));
    return ext == ".EMF" || ext == ".WMF";
}

std::string without_trailing_separator(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') &&
           folder[folder.size() - 2] != ':')
        folder.pop_back();
    return folder;
}

// A path that cannot be resolved comes back empty instead of throwing. PastePicture takes that as
// a reason to stop.
std::string native_or_empty(std::string_view path) {
    try {
        return fs::resolve(path);
    } catch (const std::exception&) {
        return {};
    }
}

// Text is UTF-8 in memory and Windows-1252 on disk; read_lines does the reverse conversion, so the
// two must change together.
void write_lines(const std::string& path, const std::vector<std::string>& lines) {
    fs::write_file_atomic(path, platform::utf8_to_cp1252(platform::join_text_lines(lines)));
}

std::vector<std::string> read_lines(const std::string& path) {
    return platform::split_text_lines(platform::cp1252_to_utf8(fs::read_file(path)));
}

// Runs a button's work; a failure is shown to the user.
template <class Fn> void reporting(Fn&& fn) {
    // Qt does not support exceptions leaving a slot or an event handler, so they have to end here.
    try {
        fn();
    } catch (const std::exception& e) {
        pu::report_error(e);
    }
}

// The mouse and key events of the side-file controls the controls do not handle themselves.
class SideFileEvents final : public QObject {
public:
    explicit SideFileEvents(TFrmPLUman& form) : form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The press on a picture is remembered before its context menu opens, because the Paste
        // action itself carries no slot number. Returning false lets the label still receive the
        // press.
        if (event->type() == QEvent::MouseButtonPress) {
            for (int slot = 1; slot <= 4; ++slot)
                if (watched == form_.TabSheet1Image(slot)) form_.SetPressedPictureSlot(slot);
            return false;
        }
        if (watched == form_.DBEdit_ImageName) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                reporting([this] { form_.DBEdit_ImageNameDblClick(); });
                return true;
            }
            if (event->type() == QEvent::KeyPress) {
                const auto& key_event = static_cast<const QKeyEvent&>(*event);
                // The handlers report a used key by setting it to 0, so both key and c are local
                // copies that are tested after the call. Enter is used up in the key-down step and
                // never reaches the character step.
                int key = pu::vk_of(key_event);
                bool consumed = false;
                if (key != 0) {
                    reporting([&] { form_.DBEdit_ImageNameKeyDown(key, pu::shift_of(key_event)); });
                    consumed = key == 0;
                }
                if (!consumed && !key_event.text().isEmpty()) {
                    // A character with no Latin-1 equivalent converts to 0 and therefore counts as
                    // consumed too.
                    char c = key_event.text().at(0).toLatin1();
                    form_.DBEdit_ImageNameKeyPress(c);
                    consumed = c == 0;
                }
                return consumed;
            }
            return false;
        }
        if (watched == form_.mmoIngredient && event->type() == QEvent::KeyPress) {
            const auto& key_event = static_cast<const QKeyEvent&>(*event);
            // Keys that produce no single character, such as the arrows, go straight to the memo
            // without being filtered.
            if (key_event.text().size() != 1) return false;
            char c = key_event.text().at(0).toLatin1();
            form_.mmoIngredientKeyPress(c);
            return c == 0;
        }
        return false;
    }

private:
    TFrmPLUman& form_;
};

// Follows the field IMAGE of the item data source.
class ImageFieldLink final : public pd::DataLink {
public:
    ImageFieldLink(TFrmPLUman& form, pd::DataSource& source) : form_(form), source_(&source) {
        source.add_link(this);
    }
    // The link is taken off the source only if the source still exists; source_destroyed has
    // otherwise set the pointer to null.
    ~ImageFieldLink() override {
        if (source_) source_->remove_link(this);
    }
    // A notification that names no field is ignored here, so the Image page is redrawn by this
    // link only when IMAGE itself is reported.
    void record_changed(pd::Field* field) override {
        if (field && platform::same_text(field->FieldName(), "IMAGE")) form_.Table1ImageChange();
    }
    void source_destroyed() override { source_ = nullptr; }

private:
    TFrmPLUman& form_;
    pd::DataSource* source_;
};

QLabel* picture_label(QWidget* parent, const std::string& name, int width, int height) {
    // The label has a fixed size and scales its contents, so a picture of any size fills the box
    // without changing the page layout.
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromStdString(name));
    label->setFixedSize(width, height);
    label->setScaledContents(true);
    pf::ClearPicture(*label);
    return label;
}

// Finds a vertical layout to add to. A page without a layout gets one, a page with a vertical
// layout has it reused, and a page laid out another way gets a new holder widget inside its own
// layout, because a widget can have only one layout.
QVBoxLayout* column_of(QWidget* page) {
    if (!page->layout()) new QVBoxLayout(page);
    auto* box = qobject_cast<QVBoxLayout*>(page->layout());
    if (box) return box;
    auto* holder = new QWidget(page);
    page->layout()->addWidget(holder);
    return new QVBoxLayout(holder);
}

} // namespace

// ---- memo helpers ----

bool IsSideFileCode(std::string_view code) {
    // The code becomes part of a file name, so separators, a colon and a double dot are refused
    // along with empty text. 1002 passes; 12/5 and a..b do not.
    if (code.empty()) return false;
    if (code.find_first_of("\\/:") != std::string_view::npos) return false;
    return code.find("..") == std::string_view::npos;
}

// Splits the text so that a final line break adds no extra line: "a\nb\n" gives a and b, while
// "a\n\n" gives a and one empty line. An empty memo gives no lines at all, which SaveNotes relies
// on to recognise it.
std::vector<std::string> MemoLines(const QPlainTextEdit& memo) {
    const std::string text = memo.toPlainText().toStdString();
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (start == text.size()) break; // a last line break ends the last line
    }
    return lines;
}

// Breaks are put between the lines only, so the memo does not end with an additional blank line.
void SetMemoLines(QPlainTextEdit& memo, const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    memo.setPlainText(QString::fromStdString(text));
}

// ---- TIngredients and TNutriFacts ----

std::string TIngredients::GetFolder() const {
    return fs::join(DataDir, "Ingredients");
}

// The list and the memo are emptied before the code is checked, so an item without a usable code
// shows nothing instead of the previous item's ingredients.
void TIngredients::Load() {
    Lines.clear();
    if (MemoControl) MemoControl->clear();
    if (!IsSideFileCode(code_of(Table))) return;
    TPluIngredientFile::Load();
    if (MemoControl) SetMemoLines(*MemoControl, Lines);
}

void TIngredients::Save() {
    if (!IsSideFileCode(code_of(Table))) return;
    std::vector<std::string> lines = MemoControl ? MemoLines(*MemoControl) : Lines;
    // Memo points to a local list for the length of the base class's Save. It is reset on the
    // normal path and on the exception path, since the list is gone once this method returns.
    Memo = &lines;
    try {
        TPluIngredientFile::Save();
    } catch (...) {
        Memo = nullptr;
        throw;
    }
    Memo = nullptr;
}

std::string TNutriFacts::GetFolder() const {
    return fs::join(DataDir, "NutriFacts");
}

// A null control still adds an empty line, so every later fact keeps its position in the list.
void TNutriFacts::ReadControls() {
    Lines.clear();
    for (const pu::Edit* edit : Controls)
        Lines.push_back(edit ? edit->Text() : std::string());
}

void TNutriFacts::Load() {
    Lines.clear();
    if (!IsSideFileCode(code_of(Table))) return;
    TPluNutriFactsFile::Load();
}

void TNutriFacts::Save() {
    if (!IsSideFileCode(code_of(Table))) return;
    // Each fact is known by its line number alone, so the list is filled up with empty lines, or
    // cut, to the fixed count before it is written.
    Lines.resize(kNutriFactLines);
    TPluNutriFactsFile::Save();
}

// ---- the form's controls ----

void TFrmPLUman::build_side_file_controls() {
    // Notes page.
    {
        // Cancel has no undo of its own: it loads the note again from its file, which replaces
        // whatever was typed.
        auto* group = new QGroupBox(QStringLiteral("Memo/Overview"), NotesSheet);
        group->setObjectName("GroupBoxMemoOverview");
        auto* box = new QVBoxLayout(group);
        mmoOverview = new QPlainTextEdit(group);
        mmoOverview->setObjectName("mmoOverview");
        box->addWidget(mmoOverview);
        auto* buttons = new QHBoxLayout;
        bbtnNotesSave = new pu::Button(group, "bbtnNotesSave", "Save");
        bbtnNotesCancel = new pu::Button(group, "bbtnNotesCancel", "Cancel");
        buttons->addWidget(bbtnNotesSave);
        buttons->addWidget(bbtnNotesCancel);
        box->addLayout(buttons);
        column_of(NotesSheet)->addWidget(group);
        connect(bbtnNotesSave, &QPushButton::clicked, this, [this] { reporting([this] { SaveNotes(); }); });
        connect(bbtnNotesCancel, &QPushButton::clicked, this, [this] { reporting([this] { LoadNotes(); }); });
    }
    // installEventFilter does not take ownership and the filter has no parent, so the shared
    // pointer kept in the form is what holds it alive while the controls use it.
    auto events = std::make_shared<SideFileEvents>(*this);
    side_file_keys_ = events;
    // Page 1's slots and the Summary page's picture.
    {
        const pf::PanelSize size = pf::PicturePanelSize(setup());
        auto* holder = new QWidget(TabSheet(1));
        holder->setObjectName("PanelSlotPictures");
        auto* row = new QHBoxLayout(holder);
        for (int slot = 1; slot <= 4; ++slot) {
            // Slots are numbered 1 to 4 for names and fields but 0 to 3 in the arrays.
            const auto i = static_cast<std::size_t>(slot - 1);
            auto* cell = new QWidget(holder);
            auto* column = new QVBoxLayout(cell);
            QLabel* label =
                picture_label(cell, "TabSheet1Image" + std::to_string(slot), size.width, size.height);
            auto* paste = new QAction(QStringLiteral("Paste"), label);
            paste->setObjectName("PastePicture");
            label->addAction(paste);
            label->setContextMenuPolicy(Qt::ActionsContextMenu);
            // PastePicture catches its own exceptions and logs them, so it is connected without
            // the reporting wrapper.
            connect(paste, &QAction::triggered, this, [this] { PastePicture(); });
            label->installEventFilter(events.get());
            TabSheet1Images[i] = label;
            UpdatePictureButtons[i] =
                new pu::Button(cell, "bbtnUpdatePicture" + std::to_string(slot), "Update");
            ClearPictureButtons[i] = new pu::Button(cell, "bbtnClearPicture" + std::to_string(slot), "Clear");
            // The slot number is captured by value, so each button keeps its own slot after the
            // loop has moved on.
            connect(UpdatePictureButtons[i], &QPushButton::clicked, this,
                    [this, slot] { reporting([this, slot] { UpdatePicture(slot); }); });
            connect(ClearPictureButtons[i], &QPushButton::clicked, this,
                    [this, slot] { reporting([this, slot] { ClearPicture(slot); }); });
            column->addWidget(label);
            column->addWidget(UpdatePictureButtons[i]);
            column->addWidget(ClearPictureButtons[i]);
            row->addWidget(cell);
        }
        column_of(TabSheet(1))->addWidget(holder);
        SummaryImage = picture_label(SummarySheet, "SummaryImage", size.width, size.height);
        column_of(SummarySheet)->addWidget(SummaryImage);
    }
    // Image page.
    {
        QWidget* page = ImageSheet();
        const pf::PanelSize size = pf::PicturePanelSize(setup());
        // The edit is looked up by name among the form's existing children and may be absent,
        // which is why its users test the pointer first.
        DBEdit_ImageName = findChild<pu::DBEdit*>("DBEdit_ImageName");
        if (DBEdit_ImageName) DBEdit_ImageName->installEventFilter(events.get());
        Image_Product_Image = picture_label(page, "Image_Product_Image", size.width - 2, size.height - 2);
        Image2 = picture_label(page, "Image2", pf::kThumbnailSize, pf::kThumbnailSize);
        Button1 = captioned_button(page, "Button1", "Resize");
        Button2 = captioned_button(page, "Button2", "Delete");
        for (QWidget* w : std::initializer_list<QWidget*>{Image_Product_Image, Image2, Button1, Button2})
            column_of(page)->addWidget(w);
        connect(Button1, &QPushButton::clicked, this, [this] { reporting([this] { Button1Click(); }); });
        connect(Button2, &QPushButton::clicked, this, [this] { reporting([this] { Button2Click(); }); });
    }
    // Ingredient page.
    {
        QWidget* page = IngredientsSheet;
        auto* ingredients = new QGroupBox(QStringLiteral("Ingredients"), page);
        ingredients->setObjectName("GroupBoxIngredients");
        auto* memo_box = new QVBoxLayout(ingredients);
        mmoIngredient = new QPlainTextEdit(ingredients);
        mmoIngredient->setObjectName("mmoIngredient");
        mmoIngredient->installEventFilter(events.get());
        memo_box->addWidget(mmoIngredient);
        auto* facts = new QGroupBox(QStringLiteral("Nutri Facts"), page);
        facts->setObjectName("GroupBoxNutriFacts");
        auto* form = new QFormLayout(facts);
        NutriFactsEdits.clear();
        // The order of the layout table sets the order of the edits, and through ReadControls and
        // RefreshIngredients the order of the lines in the file. Moving a row would make existing
        // files show their values under the wrong caption.
        for (const NutriFactLine& line : kNutriFactLayout) {
            auto* edit = new pu::Edit(facts, line.control);
            // Only the two serving texts are free text and get a length limit; the other edits are
            // restricted by their key filters.
            if (line.keys == NutriKeys::AlphaNumeric) edit->setMaxLength(kServingTextLength);
            const NutriKeys keys = line.keys;
            // Tab and Enter move on; every other key goes through the edit's filter.
            const NutriFactsKind kind = keys == NutriKeys::AlphaNumeric ? NutriFactsKind::AlphaNumeric
                                        : keys == NutriKeys::Decimal    ? NutriFactsKind::Decimal
                                                                        : NutriFactsKind::Integer;
            edit->OnKeyPress = [this, edit, kind](char& key) { edNutriFactsKeyPress(edit, kind, key); };
            form->addRow(QString::fromUtf8(line.label), edit);
            NutriFactsEdits.push_back(edit);
        }
        bbtnIngredientSave = new pu::Button(page, "bbtnIngredientSave", "Save");
        bbtnIngredientCancel = new pu::Button(page, "bbtnIngredientCancel", "Cancel");
        for (QWidget* w :
             std::initializer_list<QWidget*>{ingredients, facts, bbtnIngredientSave, bbtnIngredientCancel})
            column_of(page)->addWidget(w);
        connect(bbtnIngredientSave, &QPushButton::clicked, this,
                [this] { reporting([this] { bbtnIngredientSaveClick(); }); });
        connect(bbtnIngredientCancel, &QPushButton::clicked, this,
                [this] { reporting([this] { bbtnIngredientCancelClick(); }); });
    }
}

void TFrmPLUman::CreateMemoObjects() {
    // A reader of the computer name that was set beforehand is kept; the default is filled in only
    // when there is none.
    if (!ComputerName) ComputerName = [] { return MainServices::ReadComputerName(); };
    // The controls must exist first, because the file objects below take the ingredient memo and a
    // copy of the list of edits. Built the other way round, they would hold a null memo and an
    // empty list.
    build_side_file_controls();
    ingredients_ = std::make_shared<TIngredients>();
    ingredients_->DataDir = setup().DataDir;
    ingredients_->Table = Table1;
    ingredients_->MemoControl = mmoIngredient;
    nutri_facts_ = std::make_shared<TNutriFacts>();
    nutri_facts_->DataDir = setup().DataDir;
    nutri_facts_->Table = Table1;
    nutri_facts_->Controls = NutriFactsEdits;
    for (const std::string& folder : {ingredients_->GetFolder(), nutri_facts_->GetFolder()})
        if (!fs::directory_exists(folder)) fs::make_directory(folder, fs::OnFailure::Report);
    pf::PrepareImageFolder(setup().DataDir);
    // Linked last, since a change of IMAGE draws into the picture labels created above.
    image_link_ = std::make_shared<ImageFieldLink>(*this, DataSource1);
}

// Gives the trimmed code only when it can be part of a file name, and otherwise empty text, on
// which the picture methods stop before touching a file.
std::string TFrmPLUman::side_file_code() const {
    const std::string code = code_of(Table1);
    return IsSideFileCode(code) ? code : std::string();
}

bool TFrmPLUman::editing_item() const {
    return Table1 && Table1->Active() &&
           (Table1->State() == pd::DataSetState::Edit || Table1->State() == pd::DataSetState::Insert);
}

// ---- notes ----

std::string TFrmPLUman::NotesFileName(std::string_view code) const {
    // The file belongs to the given code, or to the current record when that code is blank: 1002
    // gives P_1002.mmo in the notes folder. Empty text means there is no usable name, and callers
    // must test for it.
    if (!Table1 || !Table1->Active()) return {};
    std::string item = platform::trim(code);
    if (item.empty()) item = code_of(Table1);
    if (!IsSideFileCode(item)) return {};
    return fs::join(notes_dir_, "P_" + item + ".mmo");
}

void TFrmPLUman::LoadNotes() {
    if (!options_.LoadMemo) return; // the memo keeps what it shows
    mmoOverview->clear();
    // The code is noted before the file is looked for, so an item that has no note yet also counts
    // as loaded. SaveNotes compares against it.
    notes_loaded_for_ = code_of(Table1);
    const std::string name = NotesFileName();
    if (name.empty() || !fs::file_exists(name)) return;
    SetMemoLines(*mmoOverview, read_lines(name));
}

void TFrmPLUman::SaveNotes() {
    const std::string code = code_of(Table1);
    WriteDiagnosticLog("save notes memo for: " + code);
    const std::string name = NotesFileName();
    if (name.empty()) return;
    const std::vector<std::string> lines = MemoLines(*mmoOverview);
    // Any text is written at once, whether or not the item's note was loaded before; the further
    // checks concern only an empty memo.
    if (!lines.empty()) {
        write_lines(name, lines);
        return;
    }
    // An empty memo replaces the note only when it was loaded for this item.
    if (!notes_loaded_for_ || *notes_loaded_for_ != code) return;
    // For this client the emptied note stays as a file without lines; for the others the file is
    // deleted.
    if (services().isClientBrantel())
        write_lines(name, {});
    else
        DeleteNotesFile();
}

void TFrmPLUman::DeleteNotesFile() {
    const std::string name = NotesFileName();
    if (name.empty()) return;
    // Tries up to ten times without a pause and ends as soon as the file is absent or removed.
    // After the last failure it returns silently, so the caller cannot tell that the file is still
    // there.
    for (int attempt = 0; attempt < kDeleteTries; ++attempt)
        if (!fs::file_exists(name) || fs::remove_file(name)) return;
}

void TFrmPLUman::DeleteItemNotes() {
    DeleteNotesFile();
}

void TFrmPLUman::RefreshItemNote() {
    LoadNotes();
}

// ---- slot pictures ----

std::string TFrmPLUman::SlotPictureFolder() const {
    return pf::ImageFolderOf(setup().winprog);
}

void TFrmPLUman::set_slot_field(int slot, const std::string& name) {
    // A table without the slot's field is skipped quietly, so callers need not know which IMAGE
    // fields exist.
    if (pd::Field* field = Table1->FindField(slot_field(slot))) field->SetAsString(name);
}

void TFrmPLUman::LoadPictures() {
    if (!Table1 || !Table1->Active()) return;
    const std::string folder = SlotPictureFolder();
    // Three cases are kept apart: a missing field leaves the label as it is, an empty name or a
    // missing file clears it, and a file that exists but cannot be shown is written to the log.
    auto load = [&](QLabel& label, const pd::Field* field) {
        if (!field) return;
        const std::string value = platform::trim(field->AsString());
        if (value.empty()) {
            pf::ClearPicture(label);
            return;
        }
        const std::string path = fs::join(folder, value);
        if (!fs::file_exists(path)) {
            pf::ClearPicture(label);
            return;
        }
        if (!pf::ShowPictureFile(label, path)) WriteDiagnosticLog("picture cannot be read: " + path);
    };
    for (int slot = 1; slot <= 4; ++slot) {
        // A slot whose loading is switched off keeps the picture it shows, even when the record
        // has changed.
        if (!options_.LoadImages[static_cast<std::size_t>(slot - 1)]) continue;
        const pd::Field* field = Table1->FindField(slot_field(slot));
        // The Summary page mirrors slot 1, so both labels are loaded from the same field and
        // depend on the same option.
        if (slot == 1) load(*SummaryImage, field);
        load(*TabSheet1Image(slot), field);
    }
}

void TFrmPLUman::UpdatePicture(int slot) {
    if (slot < 1 || slot > 4) return;
    const std::string main_ini = services().MainIniPath();
    const std::string last =
        fs::file_exists(main_ini)
            ? platform::IniFile(main_ini).ReadString("PLU_MAINTENANCE", "LastPicturePath", "")
            : std::string();
    pu::FileDialogRequest request;
    request.mode = pu::FileDialogMode::Save;
    request.title = "Save Picture As";
    request.filter = kSlotPictureFilter;
    request.initial_dir = last.empty() ? SlotPictureFolder() : last;
    const std::optional<std::string> chosen = ui().file_dialog(request);
    if (!chosen || chosen->empty()) return;
    // The folder is remembered as soon as a file is chosen, even if the item turns out not to be
    // in edit. This is done only when the settings file already exists, so none is created here.
    if (fs::file_exists(main_ini))
        platform::IniFile(main_ini).WriteString("PLU_MAINTENANCE", "LastPicturePath",
                                                without_trailing_separator(fs::ExtractFilePath(*chosen)));
    if (!editing_item()) return;
    const std::string code = side_file_code();
    if (code.empty() || !fs::file_exists(*chosen)) return;
    if (is_metafile(*chosen)) {
        ui().show_message(kMetafileText);
        return;
    }
    QLabel& label = *TabSheet1Image(slot);
    // Showing the picture also tests that it can be read, and it happens before anything is copied
    // or the field is changed.
    if (!pf::ShowPictureFile(label, *chosen)) {
        ui().show_message(kMetafileText);
        return;
    }
    // The stored name comes from the item and not from the chosen file: for code 1002 a .jpg
    // becomes 1002.jpg in slot 1 and 1002_3.jpg in slot 3.
    const std::string name =
        code + (slot == 1 ? "" : "_" + std::to_string(slot)) + fs::ExtractFileExt(*chosen);
    const std::string folder = SlotPictureFolder();
    if (!fs::directory_exists(folder)) fs::make_directory(folder, fs::OnFailure::Throw);
    const std::string target = fs::join(folder, name);
    // When the user picks the file already stored for this slot, source and target are the same
    // and the copy onto itself is skipped. Otherwise an existing target is overwritten.
    if (native_or_empty(*chosen) != native_or_empty(target))
        fs::copy_file(*chosen, target, true, fs::OnFailure::Throw);
    // The field is set only after the copy has succeeded, since a failed copy throws and leaves
    // the old name in the record.
    set_slot_field(slot, name);
    pf::ShowPictureFile(label, target);
    if (slot == 1) pf::ShowPictureFile(*SummaryImage, target);
}

void TFrmPLUman::ClearPicture(int slot) {
    if (slot < 1 || slot > 4) return;
    std::string delete_text = LangTexts() ? LangTexts()->delete_() : std::string();
    if (delete_text.empty()) delete_text = "Delete";
    std::string heading = LangTexts() ? LangTexts()->text_at(kImageHeadingText) : std::string();
    if (heading.empty()) heading = "Image";
    if (ui().message_dlg(delete_text + " " + heading + "?", pu::DialogType::Confirmation,
                         pu::buttons::YesNo) != pu::ModalResult::Yes)
        return;
    // The question is asked first, but the answer takes effect only on a record in Edit; a record
    // being inserted is left unchanged.
    if (!Table1 || !Table1->Active() || Table1->State() != pd::DataSetState::Edit) return;
    pf::ClearPicture(*TabSheet1Image(slot));
    // Slot 1 is the field IMAGE, which the Summary and Image pages show as well, so their labels
    // are emptied with it.
    if (slot == 1) {
        pf::ClearPicture(*SummaryImage);
        pf::ClearPicture(*Image_Product_Image);
        pf::ClearPicture(*Image2);
    }
    // Only the name in the record is removed; the picture file stays in its folder.
    set_slot_field(slot, "");
}

void TFrmPLUman::PastePicture() {
    // pressed_slot_ comes from the last mouse press on a slot picture. A value outside 1 to 4
    // means no slot was pressed, and nothing is pasted.
    if (!editing_item() || pressed_slot_ < 1 || pressed_slot_ > 4) return;
    try {
        const QImage picture = QGuiApplication::clipboard()->image();
        if (picture.isNull()) return;
        const std::string code = side_file_code();
        if (code.empty()) return;
        const int slot = pressed_slot_;
        const std::string name = code + "_" + (slot == 1 ? std::string() : std::to_string(slot)) + ".jpg";
        const std::string folder = SlotPictureFolder();
        if (!fs::directory_exists(folder)) fs::make_directory(folder, fs::OnFailure::Throw);
        const std::string target = native_or_empty(fs::join(folder, name));
        // The field and the labels change only once the JPEG has been saved, so the record does
        // not name a file that could not be written.
        if (target.empty() || !picture.save(QString::fromStdString(target), "JPG")) return;
        pf::ShowPictureFile(*TabSheet1Image(slot), target);
        if (slot == 1) pf::ShowPictureFile(*SummaryImage, target);
        set_slot_field(slot, name);
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("paste picture except: ") + e.what());
    }
}

void TFrmPLUman::RefreshPictures() {
    LoadPictures();
    ShowImageSheetPicture();
}

// ---- Image page ----

void TFrmPLUman::Table1ImageSetText(pd::Field& f, std::string_view text) {
    // The field is emptied first, so blank text, a metafile or a picture that could not be taken
    // over all end with no picture name instead of the old one.
    f.SetAsString("");
    const std::string entry = platform::trim(text);
    if (entry.empty()) return;
    if (is_metafile(entry)) {
        ui().show_message(kMetafileText);
        return;
    }
    // What is stored is the name returned by the helper, not the path that was entered.
    const std::string name = pf::TakePictureIntoFolder(entry, image_dir_);
    if (!name.empty()) f.SetAsString(name);
}

void TFrmPLUman::Table1ImageChange() {
    ShowImageSheetPicture();
}

void TFrmPLUman::ShowImageSheetPicture() {
    if (!Image_Product_Image || !HasItemField("IMAGE")) return;
    const std::string value = platform::trim(Table1->FieldByName("IMAGE").AsString());
    if (value.empty()) {
        pf::ClearPicture(*Image_Product_Image);
        pf::ClearPicture(*Image2);
        return;
    }
    const std::string path = pf::ShownPicturePath(value, image_dir_);
    const std::string bare = fs::ExtractFileName(value);
    // A thumbnail is looked for only when the file part of the value is a plain image name;
    // otherwise the path stays empty and the small picture is cleared below.
    const std::string thumbnail =
        pf::IsBareImageName(bare) ? pf::InImageFolder(image_dir_, pf::ThumbnailNameOf(bare)) : std::string();
    const bool shown = pf::ShowPictureFile(*Image_Product_Image, path);
    // A missing thumbnail is made from the large picture, but only if that one could be shown. It
    // has to happen before Image2 is loaded, which reads the file just made.
    if (shown && !thumbnail.empty() && !fs::file_exists(thumbnail)) pf::MakeThumbnail(path, thumbnail);
    if (thumbnail.empty())
        pf::ClearPicture(*Image2);
    else
        pf::ShowPictureFile(*Image2, thumbnail);
}

void TFrmPLUman::DBEdit_ImageNameDblClick() {
    if (!HasItemField("IMAGE")) return;
    pu::FileDialogRequest request;
    request.mode = pu::FileDialogMode::Open;
    request.title = "Select Image File";
    request.filter = kImageSheetFilter;
    request.initial_dir = last_picture_folder_;
    const std::optional<std::string> chosen = ui().file_dialog(request);
    if (!chosen || chosen->empty()) return;
    // This folder is kept in the form for the next selection, apart from the one UpdatePicture
    // stores in the settings file.
    last_picture_folder_ = fs::ExtractFilePath(*chosen);
    // A record that is only being browsed is put into Edit before the field is written; one
    // already in edit or insert stays in its state.
    if (Table1->State() == pd::DataSetState::Browse) Table1->Edit();
    // The path is handed over as text, like a name typed by the user, whereas Button2Click sets
    // the field's value directly.
    Table1->FieldByName("IMAGE").SetText(*chosen);
}

void TFrmPLUman::DBEdit_ImageNameKeyDown(int& key, pu::ShiftState shift) {
    if (key != pu::vk::Return) return;
    if (shift & pu::shift::Alt) {
        // The key is zeroed before the dialog opens. The event filter tests it after the call, so
        // Alt+Enter counts as used even if the dialog's work throws.
        key = 0;
        DBEdit_ImageNameDblClick();
        return;
    }
    // Enter commits the typed name, as leaving the edit does.
    key = 0;
    if (DBEdit_ImageName) DBEdit_ImageName->UpdateRecord();
}

void TFrmPLUman::DBEdit_ImageNameKeyPress(char& key) {
    // Drops the carriage return character, so Enter adds nothing to the name.
    if (key == '\r') key = 0;
}

void TFrmPLUman::Button1Click() {
    if (!DBEdit_ImageName || DBEdit_ImageName->isReadOnly() || !HasItemField("IMAGE")) return;
    // Without a picture on show there is nothing to resize.
    if (Image_Product_Image->pixmap().isNull()) return;
    const std::string name = platform::trim(Table1->FieldByName("IMAGE").AsString());
    // Only a plain name inside the picture folder may be resized; any other value gets a message
    // and its file is left unchanged.
    if (!pf::IsBareImageName(name)) {
        ui().show_message(pf::NotInImageFolderText(name));
        return;
    }
    // The target size is that of the label, so the file is fitted to the box in which the page
    // shows it.
    pf::ResizePictureFile(name, image_dir_, Image_Product_Image->width(), Image_Product_Image->height());
    ShowImageSheetPicture();
}

void TFrmPLUman::Button2Click() {
    if (!DBEdit_ImageName || DBEdit_ImageName->isReadOnly() || !HasItemField("IMAGE")) return;
    const std::string name = platform::trim(Table1->FieldByName("IMAGE").AsString());
    if (name.empty()) return;
    // The files go first and the field second. If the deletion is refused, the method ends with a
    // message and the record keeps its picture name.
    if (!pf::DeletePictureFiles(name, image_dir_)) {
        ui().show_message(pf::NotInImageFolderText(name));
        return;
    }
    if (Table1->State() == pd::DataSetState::Browse) Table1->Edit();
    Table1->FieldByName("IMAGE").SetAsString("");
}

// ---- ingredients and nutrition facts ----

void TFrmPLUman::RefreshIngredients() {
    if (!ingredients_ || !nutri_facts_) return;
    // Both objects keep their own table pointer, so the form's current one is passed on before
    // each load and save.
    ingredients_->Table = Table1;
    nutri_facts_->Table = Table1;
    ingredients_->Load();
    // All edits are cleared before the file is read, so a file with fewer lines leaves the
    // remaining facts blank instead of showing those of the previous item.
    for (pu::Edit* edit : NutriFactsEdits)
        edit->clear();
    nutri_facts_->Load();
    // The smaller count guards both sides: surplus lines in the file are ignored, and missing ones
    // leave their edits empty.
    const std::size_t count = std::min(nutri_facts_->Lines.size(), NutriFactsEdits.size());
    for (std::size_t i = 0; i < count; ++i)
        NutriFactsEdits[i]->SetText(nutri_facts_->Lines[i]);
}

void TFrmPLUman::bbtnIngredientSaveClick() {
    if (!ingredients_ || !nutri_facts_) return;
    ingredients_->Table = Table1;
    nutri_facts_->Table = Table1;
    ingredients_->Save();
    // Save writes the list and not the controls, so the edits must be read into it first.
    nutri_facts_->ReadControls();
    nutri_facts_->Save();
    // The scale file is updated last, after both side files are written; an exception in either
    // save skips it.
    if (Table1 && Table1->Active()) UpdateScaleFile(*Table1);
}

void TFrmPLUman::bbtnIngredientCancelClick() {
    // Loading from the files again discards all unsaved changes in the memo and the edits.
    RefreshIngredients();
}

void TFrmPLUman::mmoIngredientKeyPress(char& key) {
    // A comma is turned into 0, which the event filter takes as used, so it does not reach the
    // memo.
    if (key == ',') key = 0;
}

// The three filters return the key if it is allowed and 0 if it is to be dropped. This one lets
// everything through except the comma.
char TFrmPLUman::FilterNutriFactsAlphaNumeric(char key) {
    return key == ',' ? '\0' : key;
}

// Digits, the point and backspace (8) pass, so 5 and . come back unchanged while a comma or a
// letter gives 0. It looks at one key at a time and does not count the points already entered.
char TFrmPLUman::FilterNutriFactsDecimal(char key) {
    const bool digit = key >= '0' && key <= '9';
    return digit || key == '.' || key == 8 || key == 16 ? key : '\0';
}

// Same rule as the decimal filter without the point, so . gives 0 here.
char TFrmPLUman::FilterNutriFactsInteger(char key) {
    const bool digit = key >= '0' && key <= '9';
    return digit || key == 8 || key == 16 ? key : '\0';
}

} // namespace bo
