// The inventory and price check over the register's item file.
#include "register/customers/inventory_check.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/client_switches.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/language_block.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/text_routines_core.h"
#include "register/core/touch_layout.h"
#include "register/core/dialog_look.h"
#include "register/customers/code_trimming.h"
#include "register/customers/customer_check.h"
#include "register/customers/customer_host.h"
#include "register/customers/lookup_dialog_parts.h"
#include "register/data/bp_dataset.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;
using Column = ui::DBGrid::Column;

constexpr int kFormWidth = 627;
constexpr int kFormHeight = 430;

// Language texts of the item-maintenance block.
constexpr std::size_t kTextCode = 31, kTextDept = 44, kTextCost = 57, kTextOnHand = 70, kTextDesc = 92,
                      kTextPrice = 159, kTextDiscable = 921, kTextAllocated = 1059, kTextCategory = 1102,
                      kTextStyle = 1384, kTextVendor = 1573, kTextStatus = 1830, kTextStatus0 = 1846,
                      kTextStatus1 = 1857, kTextAvailable = 2100, kTextOk = 3218, kTextDesc2 = 3357,
                      kTextComments = 3567, kTextCaption = 3591, kTextInfo = 3617;

// One way to look an item up. name is matched against the caller's upper-cased search name, text
// is the label's offset in the language block, caption stands in when that text is empty, and
// column becomes SearchField. The two names can differ: "STYLE#" is asked for, "STYLE" is kept.
struct SearchKind {
    const char* name;
    std::size_t text;
    const char* caption;
    const char* column;
};
// A search name that is not in this table leaves SearchField empty: Search then does nothing, and
// the record filter falls back to DESC.
constexpr SearchKind kKinds[] = {
    {"CODE", kTextCode, "Product Code:", "CODE"},       {"DESC", kTextDesc, "Description:", "DESC"},
    {"DEPT", kTextDept, "Department:", "DEPT"},         {"VENDOR", kTextVendor, "Vendor:", "VENDOR"},
    {"CATEGORY", kTextCategory, "Category:", "CATEGORY"}, {"STYLE#", kTextStyle, "Style:", "STYLE"},
    {"DESC2", kTextDesc2, "Desc2:", "DESC2"},           {"COMMENTS", kTextComments, "Comments:", "COMMENTS"},
};

// The computed AVAILABLE column is read beside a field the grid shows nowhere else.
constexpr const char* kAvailableAnchor = "AVG_COST";

// Tried in this order after CODE by find_item_code; the first exact match wins.
constexpr const char* kAlternateNumbers[] = {"PLU_NUM", "PLU_NUM2", "PLU_NUM3", "PLU_NUM4", "PLU_NUM5"};


// The data set's field name of a layout field: cut to 10 characters, every character other
// than a letter or digit made "_".
std::string dataset_name(std::string_view layout_name) {
    // The cut comes before the replacement. "STYLE#" becomes "STYLE_" and "C-PRICE" becomes
    // "C_PRICE", so the grid column for the style must be named "STYLE_" to find its field.
    std::string name(layout_name.substr(0, std::min<std::size_t>(10, layout_name.size())));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::string money(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// %g drops trailing zeros, so a quantity of 12.0 shows as 12 and 2.50 as 2.5. It keeps six
// significant digits.
std::string general(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Runs a step whose failure must not end the dialog and answers whether it succeeded. The handler
// for FatalExitRequested stands first so that the general one cannot take it: a requested exit
// still has to reach the caller.
bool swallowed(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// source_ is built from the raw pointer of dataset_, so dataset_ has to be constructed first. The
// timer calls back into this form, which is why FormDestroy hands it on together with the grid and
// the data set.
TJ_invchkForm::TJ_invchkForm(RegisterContext& context, QWidget* owner)
    : ui::Form(owner, "J_invchkForm"), context_(context),
      dataset_(std::make_unique<TBP_DataSet>(context.layer())),
      source_(std::make_unique<platform::data::DataSource>(dataset_.get())),
      timer_(std::make_unique<LookupTypingTimer>(*this, [this] { TimerBitBtn1ClickTimer(); })) {
    KeyPreview = true;
    Panel1 = new ui::Panel(this, "Panel1");
    Label1 = new QLabel(Panel1);
    Label1->setObjectName("Label1");
    Edit1 = new ui::Edit(Panel1, "Edit1");
    DBGrid1 = new ui::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(source_.get());
    // SetupGrid fills column_texts_, keyed by field name. A column without an entry there shows
    // its stored text, converted from cp1252 for Qt.
    DBGrid1->OnGetText = [this](const platform::data::Field& field) {
        const auto text = column_texts_.find(field.FieldName());
        return text != column_texts_.end() ? text->second(field) : platform::cp1252_to_utf8(field.AsString());
    };
    Panel2 = new ui::Panel(this, "Panel2");
    BitBtn1 = new ui::Button(Panel2, "BitBtn1", "OK");
    BitBtn1->setDefault(true);
    BitBtn2 = new ui::Button(Panel2, "BitBtn2", "Cancel", ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    BitBtn3 = new ui::Button(Panel2, "BitBtn3", "Info");
    BitBtn3->setToolTip("Product Enquiry");
    PanelTouchScr = new ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->hide();
    StatusBar1 = new ui::StatusBar(this, "StatusBar1");
    resize(kFormWidth, kFormHeight);

    // Qt emits textChanged for text set by the program as well. Code that fills Edit1 itself
    // clears change_attached_ around the call, so only the user's typing reaches Edit1Change.
    QObject::connect(Edit1, &QLineEdit::textChanged, this, [this] {
        if (change_attached_) Edit1Change();
    });
    Edit1->OnKeyDown = [this](int& key, ui::ShiftState shift) { Edit1KeyDown(key, shift); };
    QObject::connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    QObject::connect(BitBtn3, &QAbstractButton::clicked, this, [this] { BitBtn3Click(); });
    QObject::connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    OnDestroy = [this] { FormDestroy(); };

    // The language texts, the log line and the prompt field that maps keys and receives the
    // scanner's reads.
    texts_ = context.settings().load_language_block(kItemTextBytes, "I_PLUMAN",
                                                    form_language_code(context.settings()));
    context.LogDiagnostic("prompt invent");
    field_ = std::make_unique<T_atget_field>(context.prompts(), Panel1, PromptBuffer{}, "", "");
    // The prompt field has its own edit; its keys take the same path as the form's, so a key
    // arriving there is handled alike.
    if (field_->Edit()) field_->Edit()->OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    if (field_->Panel()) field_->Panel()->hide();
    lay_out();
}

TJ_invchkForm::~TJ_invchkForm() {
    // The destroy event runs here, while the form's members still exist; the base form must
    // not run it again after them.
    OnDestroy = nullptr;
    FormDestroy();
}

// Reads the zero-terminated text that starts at a byte offset of the language block. The length is
// bounded by the end of the block, and an offset beyond it gives an empty text, for which most
// callers put in a built-in English one. The result is still cp1252.
std::string TJ_invchkForm::ItemText(std::size_t offset) const {
    if (offset >= texts_.size()) return {};
    const auto* start = reinterpret_cast<const char*>(texts_.data() + offset);
    return std::string(start, strnlen(start, texts_.size() - offset));
}

LookupFrame TJ_invchkForm::frame() {
    return {*this, *Panel1, *Label1, *Edit1, *DBGrid1, *Panel2, *PanelTouchScr, *StatusBar1};
}

// The shared layout goes first because it answers the label height that Edit1 takes over. The
// buttons are placed around the middle: at a width of 627 they start at 148, 263 and 378, each 100
// wide with gaps of 15.
void TJ_invchkForm::lay_out() {
    const int label_height = LayOutLookupFrame(frame());
    Edit1->move(Label1->x() + Label1->width() + 4, 4);
    Edit1->resize(std::max(Edit1->width(), 200), label_height);
    BitBtn1->setGeometry(width() / 2 - 165, 8, 100, 25);
    BitBtn2->setGeometry(width() / 2 - 50, 8, 100, 25);
    BitBtn3->setGeometry(width() / 2 + 65, 8, 100, 25);
}

// Fitting to the main form can change the sizes lay_out works from, so the edit and the buttons
// are placed again afterwards. It also serves as the touch keypad's callback.
void TJ_invchkForm::ApplyFont() {
    FitLookupToMainForm(context_, frame());
    lay_out();
}

// Keeps a pointer to the caller's record, not a copy, so the record must live until Execute
// returns. layout_has and the seeks depend on the handle set here.
void TJ_invchkForm::BindRecord(int handle, BpRecord& record) {
    handle_ = handle;
    record_ = &record;
}

bool TJ_invchkForm::layout_has(std::string_view field) const {
    return handle_ >= 0 && context_.layer().bp_find_field(handle_, field) >= 0;
}

// Turns a search column into the name used in the item file's layout. A file without DESC2 or
// COMMENTS is searched by DESC instead, so such a search still has a field to work on.
std::string TJ_invchkForm::record_field(const std::string& column) const {
    if (column == "STYLE") return "STYLE#";
    if ((column == "DESC2" || column == "COMMENTS") && !layout_has(column)) return "DESC";
    return column;
}

// Text of the current record, in cp1252. A closed data set and a field the file lacks both give an
// empty text, so callers need no check of their own.
std::string TJ_invchkForm::value(const char* field) const {
    if (!dataset_->Active()) return {};
    const platform::data::Field* f = dataset_->FindField(dataset_name(field));
    return f ? f->AsString() : std::string();
}

// Gives 0 for a closed data set or an absent field. The filters rest on this: an item file without
// STATUS has all its items read as status 0, that is active.
double TJ_invchkForm::number(const char* field) const {
    if (!dataset_->Active()) return 0.0;
    const platform::data::Field* f = dataset_->FindField(dataset_name(field));
    return f ? f->AsFloat() : 0.0;
}

void TJ_invchkForm::SelectSearchField(const std::string& name) {
    SearchField.clear();
    for (const SearchKind& kind : kKinds) {
        if (name != kind.name) continue;
        const std::string text = ItemText(kind.text);
        // The built-in captions already end in a colon; only the language text needs one added.
        const std::string caption = text.empty() ? kind.caption : add_colon(text);
        Label1->setText(QString::fromStdString(platform::cp1252_to_utf8(caption)));
        SearchField = kind.column;
        // These two flags make SetupGrid show the searched column even when the options would
        // leave it out, so this method has to run before SetupGrid.
        ShowDesc2Column = SearchField == "DESC2";
        ShowCommentsColumn = SearchField == "COMMENTS";
        return;
    }
}

// Builds the columns from Options, SearchField and the bound handle, then opens the data set.
// Execute must therefore have set all three before calling it.
void TJ_invchkForm::SetupGrid() {
    const auto text_or = [this](std::size_t offset, const char* fallback) {
        const std::string text = ItemText(offset);
        return platform::cp1252_to_utf8(text.empty() ? std::string(fallback) : text);
    };
    SetCaption(text_or(kTextCaption, "Select An Inventory Item"));
    BitBtn1->setText(QString::fromStdString(text_or(kTextOk, "OK")));
    BitBtn2->setText(QString::fromStdString(cancel_caption_));
    BitBtn3->setText(QString::fromStdString(text_or(kTextInfo, "Info")));

    // The data set is closed before it is given the handle, so records of an earlier run are not
    // shown under the new columns.
    dataset_->Close();
    dataset_->BpHandle = handle_;
    // A column title: the language text, or the column's field name when it is empty.
    const auto title = [this](std::size_t offset, const char* field) {
        const std::string text = ItemText(offset);
        return platform::cp1252_to_utf8(text.empty() ? std::string(field) : text);
    };
    using Text = std::function<std::string(const platform::data::Field&)>;
    // A null text means the column gets no entry in column_texts_ and shows its stored value. The
    // field must be named as in the data set, for example "STYLE_".
    struct Shown {
        std::string field, title;
        int width;
        Text text;
    };
    const Text dept = [this](const platform::data::Field&) { return BP_DataSet1DEPTGetText(); };
    const Text price = [this](const platform::data::Field&) { return BP_DataSet1PRICEGetText(); };
    const Text as_stored = [](const platform::data::Field& f) { return platform::cp1252_to_utf8(f.AsString()); };
    std::vector<Shown> shown;
    // This client gets a fixed set of columns, whatever the quantity, cost and description options
    // say.
    if (IsClientCasavel(context_)) {
        shown = {{"CODE", title(kTextCode, "CODE"), 0, as_stored},
                 {"DESC", title(kTextDesc, "DESC"), 33, as_stored},
                 {"DEPT", title(kTextDept, "DEPT"), 33, dept},
                 {"PRICE", title(kTextPrice, "PRICE"), 0, price},
                 {"STATUS", title(kTextStatus, "STATUS"), 0,
                  [this](const platform::data::Field&) { return platform::cp1252_to_utf8(StatusGetText()); }},
                 {"OH_QTY", title(kTextOnHand, "OH_QTY"), 6, nullptr},
                 {"COMPCODE00", "COMPCODE", 0, as_stored}};
    } else {
        // Besides the three quantity columns, this also decides whether a searched department,
        // category or style gets a column. A searched vendor is shown without it.
        const bool q = Options.showQuantities;
        shown.push_back({"CODE", title(kTextCode, "CODE"), 0, as_stored});
        shown.push_back({"PLU_NUM", "UPC Code", 0, as_stored});
        if (q && SearchField == "DEPT") shown.push_back({"DEPT", title(kTextDept, "DEPT"), 33, dept});
        if (q && SearchField == "CATEGORY") shown.push_back({"CATEGORY", title(kTextCategory, "CATEGORY"), 0, nullptr});
        if (SearchField == "VENDOR") shown.push_back({"VENDOR", title(kTextVendor, "VENDOR"), 0, as_stored});
        if (q && SearchField == "STYLE") shown.push_back({"STYLE_", title(kTextStyle, "STYLE"), 0, as_stored});
        shown.push_back({"DESC", title(kTextDesc, "DESC"), 33, as_stored});
        if (layout_has("DESC2") && (Options.showDesc2 || ShowDesc2Column))
            shown.push_back({"DESC2", title(kTextDesc2, "DESC2"), 20, as_stored});
        if (layout_has("COMMENTS") && ShowCommentsColumn)
            shown.push_back({"COMMENTS", title(kTextComments, "COMMENTS"), 20, as_stored});
        shown.push_back({"PRICE", title(kTextPrice, "PRICE"), 0, price});
        shown.push_back({"DISCABLE", title(kTextDiscable, "DISCABLE"), 0,
                         [](const platform::data::Field& f) { return f.AsInteger() != 0 ? "True" : "False"; }});
        if (q) {
            shown.push_back({"OH_QTY", title(kTextOnHand, "OH_QTY"), 6,
                             [](const platform::data::Field& f) { return general(f.AsFloat()); }});
            shown.push_back({"ALLOC_QTY", title(kTextAllocated, "ALLOC_QTY"), 6,
                             [this](const platform::data::Field&) { return general(AllocatedQuantity()); }});
            shown.push_back({kAvailableAnchor, title(kTextAvailable, "AVAILABLE"), 6,
                             [this](const platform::data::Field&) { return BP_DataSet1AVAILABLEGetText(); }});
        }
        const RegisterOptionReader options(context_.data());
        if (options.Bool("plusearch", "SHOW_SIZE", "NO")) shown.push_back({"SIZE", "Size", 0, as_stored});
        if (Options.showCost)
            shown.push_back({"COST", title(kTextCost, "COST"), 0,
                             [](const platform::data::Field& f) { return money(f.AsFloat()); }});
        if (options.Bool("plusearch", "SHOW_COMPCODE00", "NO"))
            shown.push_back({"COMPCODE00", "Size", 0, as_stored});
    }
    std::vector<Column> columns;
    // Formatters of an earlier run must not stay behind for fields that are now plain. Since the
    // map is keyed by field name, two columns over one field would share a formatter, which is why
    // AVAILABLE sits on a field of its own.
    column_texts_.clear();
    for (Shown& c : shown) {
        Column column;
        column.field_name = c.field;
        column.title = c.title;
        column.width = c.width;
        column.read_only = true;
        columns.push_back(std::move(column));
        if (c.text) column_texts_[c.field] = std::move(c.text);
    }
    DBGrid1->SetColumns(std::move(columns));
    // When the item file cannot be opened the dialog still appears, with no records behind it. The
    // later steps test Active() for this reason.
    swallowed([this] { dataset_->Open(); });
    if (dataset_->Active()) dataset_->First();
}

double TJ_invchkForm::AllocatedQuantity() const {
    return number(Options.storeLayout == 0 ? "OH_QTY" : "ALLOC_QTY");
}

// With 12 on hand and 5 in ALLOC_QTY the column shows 7. A negative difference is shown as it is.
std::string TJ_invchkForm::BP_DataSet1AVAILABLEGetText() const {
    return general(number("OH_QTY") - AllocatedQuantity());
}

// Picks the price field from the store layout and the price level. In layout 1, level 3 gives 'A'
// + 2, so "C-PRICE"; a level outside 1 to 10 keeps PRICE. Layout 0 takes PRICE_A whatever the
// level, and other layouts use PRICE.
std::string TJ_invchkForm::BP_DataSet1PRICEGetText() const {
    std::string level_field = "PRICE";
    if (Options.storeLayout == 1 && Options.priceLevel >= 1 && Options.priceLevel <= 10)
        level_field = std::string(1, static_cast<char>('A' + Options.priceLevel - 1)) + "-PRICE";
    else if (Options.storeLayout == 0)
        level_field = "PRICE_A";
    if (level_field == "PRICE") return money(number("PRICE"));
    const double level_price = number(level_field.c_str());
    // The level price counts only when it is not zero after rounding and the item's DISCABLE is
    // set; otherwise the customer sees the plain PRICE. A level price of 0 thus means none was
    // entered.
    if (round_cents(level_price) != 0.0 && number("DISCABLE") != 0.0) return money(level_price);
    return money(number("PRICE"));
}

// Shows the department's caption from the main form's table, opening the table if needed. If that
// fails the number itself is shown, so one unreadable table does not stop the grid from painting.
// The DEPT search of the filter compares with this same text.
std::string TJ_invchkForm::BP_DataSet1DEPTGetText() const {
    const int dept = static_cast<int>(number("DEPT"));
    try {
        TTableDept& departments = main_form_tables(context_).Departments;
        departments.EnsureActive();
        return departments.CaptionOf(dept);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        return std::to_string(dept);
    }
}

std::string TJ_invchkForm::StatusGetText() const {
    const int status = static_cast<int>(number("STATUS"));
    return status == 0 ? ItemText(kTextStatus0) : status == 1 ? ItemText(kTextStatus1) : std::string();
}

// Used for Casavel outside filter mode, where the text moves the cursor and does not narrow the
// list.
bool TJ_invchkForm::ActiveItemFilter() const {
    return number("STATUS") == 0.0;
}

// Decides in filter mode whether the current record is listed. Status and department are tested
// before the text, so they also hold while nothing has been typed. SearchText must already be
// upper-cased, as Search does; the stored values are upper-cased here.
bool TJ_invchkForm::BP_DataSet1FilterRecord() const {
    if (number("STATUS") >= 1.0) return false;
    // A department of 0 or less sets no limit.
    if (Options.department >= 1 && static_cast<int>(number("DEPT")) != Options.department) return false;
    if (SearchText.empty()) return true;
    const auto holds = [this](const std::string& text) {
        return platform::upper_cp1252(text).find(SearchText) != std::string::npos;
    };
    const std::string field = SearchField.empty() ? "DESC" : SearchField;
    // A description search also looks into DESC2 and COMMENTS where the file has them, so an item
    // can be listed for a word its description does not show.
    if (field == "DESC")
        return holds(value("DESC")) || (layout_has("DESC2") && holds(value("DESC2"))) ||
               (layout_has("COMMENTS") && holds(value("COMMENTS")));
    // The vendor must match in full, unlike the other columns, where the text may stand anywhere:
    // "AB" finds the description "CABLE" but not the vendor "ABC".
    if (field == "VENDOR") return platform::upper_cp1252(value("VENDOR")) == SearchText;
    if (field == "DEPT") return holds(BP_DataSet1DEPTGetText());
    return holds(value(record_field(field).c_str()));
}

// Answers the item's CODE for a code or one of its alternate numbers, or an empty text. It leaves
// the CODE tag selected on every path that returns: move_grid_to_code relies on that, and a caller
// that needs the former order must save and restore it.
std::string TJ_invchkForm::find_item_code(const std::string& text) {
    BpLayer& layer = context_.layer();
    BpRecord rec = layer.bp_alloc_record(handle_);
    RecordView view = layer.view(handle_, rec);
    const std::string utf8 = platform::cp1252_to_utf8(text);
    const auto seek = [&](const char* field) {
        // The record is emptied before each seek because the previous one left the found item's
        // fields in it.
        layer.bp_clear_record(handle_, rec);
        view.set_text(field, utf8);
        // A near seek may stop at a neighbouring key, so the field is compared with the text: a
        // search for "100" that lands on "1005" is not a match.
        return layer.bp_seek_near(handle_, rec) == 1 && view.text(field) == utf8;
    };
    std::string found;
    layer.bp_select_tag(handle_, "CODE");
    if (seek("CODE")) return text;
    for (const char* number : kAlternateNumbers) {
        // An item file may lack some of these fields, or have one without an index; either way
        // there is nothing to seek on.
        if (!layout_has(number) || layer.bp_tag_index(handle_, number) < 0) continue;
        layer.bp_select_tag(handle_, number);
        if (seek(number)) {
            found = platform::utf8_to_cp1252(view.text("CODE"));
            break;
        }
    }
    layer.bp_select_tag(handle_, "CODE");
    return found;
}

// Looks at the item nearest to the text in code order and answers whether its status is above 0.
// When the seek finds nothing the answer is false, so the search goes ahead. The current index is
// put back, because the grid's search that follows depends on it.
bool TJ_invchkForm::nearest_code_inactive(const std::string& text) {
    BpLayer& layer = context_.layer();
    const int saved = layer.bp_current_tag(handle_);
    BpRecord rec = layer.bp_alloc_record(handle_);
    RecordView view = layer.view(handle_, rec);
    layer.bp_select_tag(handle_, "CODE");
    view.set_text("CODE", platform::cp1252_to_utf8(text));
    const bool inactive = layer.bp_seek_near(handle_, rec) == 1 && view.number("STATUS") > 0;
    if (saved >= 0 && layer.bp_current_tag(handle_) != saved) layer.bp_select_index(handle_, saved);
    return inactive;
}

// Positions the data set through the index selected on the shared handle, so CODE must be
// selected. Both callers run find_item_code just before.
void TJ_invchkForm::move_grid_to_code(const std::string& code) {
    dataset_->SetKey();
    if (platform::data::Field* key = dataset_->FindField("CODE")) key->SetAsString(code);
    dataset_->GotoNearest();
}

void TJ_invchkForm::Search(const std::string& typed) {
    // Without a search column or an open data set there is nothing to look in.
    if (SearchField.empty() || !dataset_->Active()) return;
    std::string text = typed;
    if (SearchField == "CODE") normalize_code(context_, text);
    RunLookupSearch(*dataset_, [&] {
        // In filter mode the list is narrowed: reopening sends the records through
        // BP_DataSet1FilterRecord with the new text. Otherwise the whole list stays and the cursor
        // moves to the nearest item.
        if (Options.filterMode) {
            SearchText = platform::upper_cp1252(text);
            swallowed([this] {
                dataset_->Close();
                dataset_->Open();
                dataset_->First();
            });
        } else {
            bool inactive = false;
            // Casavel: a text whose nearest item by code is inactive is ignored. The item file
            // is the register's plu.dbf, read here through the record layer, which holds it.
            if (IsClientCasavel(context_)) inactive = nearest_code_inactive(text);
            // For an ignored text the cursor and SearchText stay as they were.
            if (!inactive) {
                SearchText = text;
                if (SearchField == "CODE") {
                    const std::string code = find_item_code(text);
                    // An alternate number leads to its item's code. A text that matches no item
                    // exactly, such as the first digits of a code, still moves the cursor to the
                    // nearest one.
                    move_grid_to_code(code.empty() ? text : code);
                } else {
                    // Seeks in the index Execute selected for this search name, so that index must
                    // still be current here.
                    dataset_->SetKey();
                    if (platform::data::Field* key = dataset_->FindField(dataset_name(record_field(SearchField))))
                        key->SetAsString(text);
                    dataset_->GotoNearest();
                }
            }
        }
    });
}

// Runs the dialog once. It answers 0 with the chosen item in record, or -1 for any other close.
// The file's index is switched for the search and put back at the end, since the handle belongs to
// the caller.
int TJ_invchkForm::Execute(int handle, BpRecord& record, const InventoryCheckOptions& options) {
    Options = options;
    BpLayer& layer = context_.layer();
    saved_tag_ = layer.bp_current_tag(handle);
    std::string tag = platform::upper_cp1252(options.searchName);
    // Searches by DESC2 or COMMENTS run in description order.
    if (tag == "DESC2" || tag == "COMMENTS") tag = "DESC";
    const int wanted = layer.bp_tag_index(handle, tag);
    // A search name without an index of its own leaves the file in its current order.
    if (wanted >= 0 && wanted != saved_tag_) layer.bp_select_index(handle, wanted);
    // The handle must be bound before the grid is set up, because the choice of columns asks the
    // file's layout for its fields.
    BindRecord(handle, record);
    // With an empty text the filter lets all active items of the department through when the data
    // set is first opened.
    SearchText.clear();
    if (Options.filterMode) {
        dataset_->OnFilterRecord = [this](platform::data::DataSet&, bool& accept) {
            accept = BP_DataSet1FilterRecord();
        };
        dataset_->SetFiltered(true);
    } else if (IsClientCasavel(context_)) {
        dataset_->OnFilterRecord = [this](platform::data::DataSet&, bool& accept) { accept = ActiveItemFilter(); };
        dataset_->SetFiltered(true);
    }
    SelectSearchField(platform::upper_cp1252(options.searchName));
    const QFontMetrics metrics(font());
    // The caption has only now been chosen, after the form was laid out, so the label is widened
    // to it and the edit moved clear of it.
    Label1->resize(metrics.horizontalAdvance(Label1->text()) + 5, Label1->height());
    Edit1->move(Label1->x() + Label1->width() + 4, Edit1->y());

    // Setting the first text must not count as typing; it would start the timer and a second
    // search. The text is searched directly below, once the grid is open.
    change_attached_ = false;
    Edit1->SetText(platform::cp1252_to_utf8(options.text));
    SetupGrid();
    if (!Edit1->Text().empty()) Search(platform::utf8_to_cp1252(Edit1->Text()));
    Typed = false;
    change_attached_ = true;

    Edit1->setFocus(Qt::OtherFocusReason);
    const ui::ModalResult result = ShowModal(context_.ui());
    // A tick still pending would otherwise act as a press on a dialog that is already closed.
    timer_->Stop();
    if (result == ui::ModalResult::OK && dataset_->Active()) {
        // The choice is read before CloseData, after which value() gives only empty texts.
        ChosenCode = value("CODE");
        dataset_->Refresh();
        // The record is copied only when both buffers have the same size, so the copy cannot run
        // past the caller's.
        if (record_ && dataset_->BpRecord().size() == record_->size())
            std::copy(dataset_->BpRecord().begin(), dataset_->BpRecord().end(), record_->begin());
    }
    CloseData();
    if (saved_tag_ >= 0 && layer.bp_current_tag(handle) != saved_tag_) layer.bp_select_index(handle, saved_tag_);
    return result == ui::ModalResult::OK ? 0 : -1;
}

void TJ_invchkForm::CloseData() {
    dataset_->Close();
}

void TJ_invchkForm::FormDestroy() {
    CloseLookupData(destroyed_, *timer_, *DBGrid1, *dataset_);
}

// Runs for each change the user makes. For a code search the text is normalised at once, except
// while it ends in a space. The search itself waits for the timer, which each change starts anew.
void TJ_invchkForm::Edit1Change() {
    Typed = true;
    const std::string text = platform::utf8_to_cp1252(Edit1->Text());
    if (SearchField == "CODE" && !text.empty() && text.back() != ' ') {
        std::string trimmed = text;
        normalize_code(context_, trimmed);
        if (trimmed != text) {
            // Without this, writing the normalised text back would call this handler again from
            // within itself.
            change_attached_ = false;
            Edit1->SetText(platform::cp1252_to_utf8(trimmed));
            change_attached_ = true;
        }
    }
    timer_->Restart();
}

void TJ_invchkForm::TimerBitBtn1ClickTimer() {
    timer_->Stop();
    // Passing the edit as the sender lets SearchTypedEntry tell a pause in typing from a press on
    // OK.
    BitBtn1Click(Edit1);
}

// Shared by the OK button, the typing timer and a double click. When SearchTypedEntry answers true
// the call was used up and the dialog stays open; otherwise the current item is accepted.
void TJ_invchkForm::BitBtn1Click(const QObject* sender) {
    if (SearchTypedEntry(Typed, *timer_, *Edit1, sender, [this](const std::string& text) { Search(text); }))
        return;
    SetModalResult(ui::ModalResult::OK);
}

void TJ_invchkForm::BitBtn3Click() {
    if (Options.info) Options.info();
}

void TJ_invchkForm::DBGrid1DblClick() {
    BitBtn1Click(BitBtn1);
}

// Execute puts the focus in the edit, so keys meant for the list arrive here and are passed on to
// the grid.
void TJ_invchkForm::Edit1KeyDown(int& key, ui::ShiftState shift) {
    ForwardGridKey(key, shift, *DBGrid1);
}

// Handles the function key for Info and the scanner's reads; a key already used up arrives as 0.
// Even a key that does nothing here restarts the clerk timeout.
void TJ_invchkForm::FormKeyDown(int& key, ui::ShiftState shift) {
    if (key == 0) return;
    context_.prompts().host().RestartClerkTimeout();
    // A hidden Info button switches off its key too, and an infoKey of 0 means no key is assigned.
    if (!BitBtn3->isHidden() && Options.infoKey != 0 && field_->MapKey(key, shift) == Options.infoKey) {
        BitBtn3Click();
        return;
    }
    if (key != kScannerReadKey || handle_ < 0 || !dataset_->Active()) return;
    BpLayer& layer = context_.layer();
    // find_item_code changes the index of the file the grid is reading, so the current one is kept
    // for both outcomes below.
    const int saved = layer.bp_current_tag(handle_);
    std::string scanned = context_.prompts().scan_buffer;
    normalize_code(context_, scanned);
    const std::int64_t port = context_.settings().number(context_.settings().terminal_block(),
                                                         shared::termtag_field(shared::TermTagField::sc_port));
    // The extra cleaning applies only when the terminal has a scanner port set.
    if (port > 0) scanned = CleanScannedInput(context_, scanned);

    std::string entry = scanned;
    const std::string code = find_item_code(scanned);
    if (!code.empty()) {
        move_grid_to_code(code);
        // The place is marked while the CODE index is still selected. After the search's own index
        // is back, the bookmark returns the cursor to the scanned item.
        const platform::data::Bookmark found = dataset_->GetBookmark();
        // The edit shows the found item's value in the searched column: in a description search,
        // scanning a code puts the item's description there. An unknown code is shown as scanned.
        if (!SearchField.empty()) entry = value(record_field(SearchField).c_str());
        if (saved >= 0 && saved != layer.bp_current_tag(handle_)) layer.bp_select_index(handle_, saved);
        swallowed([&] { dataset_->GotoBookmark(found); });
    } else if (saved >= 0 && saved != layer.bp_current_tag(handle_)) {
        layer.bp_select_index(handle_, saved);
    }
    // The grid already stands on the item, so the new text must not set off a typed search.
    change_attached_ = false;
    Edit1->SetText(platform::cp1252_to_utf8(entry));
    change_attached_ = true;
}

void TJ_invchkForm::SpeedButton0Click(int tag) {
    LookupTouchKey(PanelTouchScr, tag, context_.DialogKeypadLatches.of(kInventoryCheckLatches), *Edit1);
}

// Shows the dialog and then has the host load the choice. The form lives in an inner block so that
// it is gone before the messages are processed and the product is loaded; the chosen code is
// copied out first.
int inventory_check(RegisterContext& context, int handle, BpRecord& record, const InventoryCheckOptions& options) {
    CustomerHost& host = customer_host(context);
    std::string chosen;
    int result = -1;
    {
        TJ_invchkForm form(context, context.prompts().host().MainForm());
        form.ApplyFont();
        // With no Info action given the button is hidden, which also turns off its function key in
        // FormKeyDown.
        form.BitBtn3->setHidden(!options.info);
        // The main form now refers to a prompt field owned by this dialog, so the handler is
        // cleared on the normal and on the failing path before the dialog is destroyed.
        context.form().SetDialogKeyHandler(&form.PromptField());
        AddLookupTouchKeypad(
            context, form, *form.PanelTouchScr, *form.Panel2, kInventoryCheckTouchSection,
            [&form](int tag) { form.SpeedButton0Click(tag); }, [&form] { form.ApplyFont(); });
        host.SetDialogOpen(true);
        try {
            result = form.Execute(handle, record, options);
        } catch (...) {
            context.form().ClearDialogKeyHandler(&form.PromptField());
            host.SetDialogOpen(false);
            throw;
        }
        context.form().ClearDialogKeyHandler(&form.PromptField());
        if (result == 0) chosen = form.ChosenCode;
    }
    atget_process_messages(context.prompts());
    host.SetDialogOpen(false);
    context.LogDiagnostic("product search LP");
    // Called after Cancel as well, then with an empty code. When Execute throws, this is not
    // reached.
    host.load_product(chosen);
    return result;
}

// False when there is no user file, no current user record or a user number of 0; otherwise the
// clerk needs at least level 1 in the supervisor slot.
bool SignedInClerkSeesCost(const RegisterContext& context) {
    Jenter& jenter = context.jenter();
    if (jenter.user_file() < 0) return false;
    BpRecord& current = jenter.current_user_record();
    if (current.empty() || jenter.user_number(current) == 0) return false;
    return jenter.security_level(current, kSupervisorSecuritySlot) >= 1;
}

// "1" shows and "0" hides the column for everyone. Any other setting, including the empty default,
// leaves it to the signed-in clerk's security level.
bool ProductSearchColumnShown(const RegisterContext& context, std::string_view value) {
    if (value == "1") return true;
    if (value == "0") return false;
    return SignedInClerkSeesCost(context);
}

// Opens the product search over the register's item file. It answers true with the chosen item's
// code in cp1252; when the file is not open or the dialog is left without a choice it answers
// false and leaves code as it was.
bool ProductSearchList(RegisterContext& context, std::string_view search_name, std::string_view entry,
                       bool filter_mode, std::string& code, int department) {
    RecordHandle& items = context.Handles.items;
    if (items.handle < 0) {
        context.LogDiagnostic("ProductSearchList: item file not open");
        return false;
    }
    const RegisterOptionReader reader(context.data());
    InventoryCheckOptions options;
    options.text = std::string(entry);
    options.searchName = std::string(search_name);
    options.storeLayout = static_cast<int>(context.settings().number(
        context.settings().store_block(), shared::storetag_field(shared::StoreTagField::location)));
    // The action refers to the context, which must outlive the dialog; the modal call below ends
    // before this function returns.
    options.info = [&context] { customer_host(context).show_product_inquiry(); };
    options.infoKey = KeyCodeForFunction(context, kEnquiryFunction);
    options.showQuantities = ProductSearchColumnShown(context, reader.Text("PLUSEARCH", "SHOW_OHQTY", ""));
    options.showCost = ProductSearchColumnShown(context, reader.Text("PLUSEARCH", "SHOW_COST", ""));
    const std::string desc2 = reader.Text("PLUSEARCH", "SHOW_DESC2", "");
    options.showDesc2 = desc2 == "1" || option_bool(desc2);
    options.filterMode = filter_mode;
    options.priceLevel = context.Sale.priceLevel;
    options.department = department;
    if (inventory_check(context, items.handle, items.buffer, options) != 0) return false;
    // Execute has copied the chosen record into this shared buffer, so the code is read from
    // there.
    code = platform::utf8_to_cp1252(context.layer().view(items.handle, items.buffer).text("CODE"));
    return true;
}

} // namespace reg
