// The customer look-up dialog over the customer record file.
#include "register/customers/customer_check.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/screen_options.h"
#include "register/core/touch_layout.h"
#include "register/core/dialog_look.h"
#include "register/customers/lookup_dialog_parts.h"
#include "register/data/bp_dataset.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"

namespace reg {

namespace {

namespace ui = platform::ui;

constexpr int kFormWidth = 828;
constexpr int kFormHeight = 398;

// The replaceable captions, kept for every later opening.
struct Captions {
    std::string name = "Customer Name";
    std::string code = "Customer Code";
};
Captions& captions() {
    static Captions kept;
    return kept;
}
constexpr const char* kPhoneCaption = "Phone#";
constexpr const char* kBusinessCaption = "Business Name";
constexpr const char* kDialogCaption = "Select a Customer";

struct Kind {
    const char* name;
    const char* field;
    int max_length;
};
constexpr Kind kKinds[] = {{"CODE", "CODE", 15}, {"NAME", "LASTNAME", 30}, {"PHONE", "PHONE", 15},
                           {"BUS_NAME", "BUS_NAME", 60}};

const Kind* kind_of(std::string_view name) {
    for (const Kind& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}


std::string lower_ascii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string cut(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, std::min(text.size(), n)));
}

// The tag of a search kind: its own name, or for NAME the last-name tag of files that call it
// so.
int tag_of_kind(const BpLayer& layer, int handle, std::string_view kind) {
    int tag = layer.bp_tag_index(handle, kind);
    if (tag < 0 && kind == "NAME") tag = layer.bp_tag_index(handle, "LASTNAME");
    return tag;
}

} // namespace

std::string add_colon(const std::string& text) {
    if (text.empty() || text.back() == ':') return text;
    return text + ":";
}

void set_customer_check_captions(std::string_view name_caption, std::string_view code_caption) {
    if (!name_caption.empty()) captions().name = cut(name_caption, kCustomerCheckCaptionChars);
    if (!code_caption.empty()) captions().code = cut(code_caption, kCustomerCheckCaptionChars);
}

TJ_cuschkForm::TJ_cuschkForm(RegisterContext& context, QWidget* owner)
    : ui::Form(owner, "J_cuschkForm"), context_(context),
      dataset_(std::make_unique<TBP_DataSet>(context.layer())),
      source_(std::make_unique<platform::data::DataSource>(dataset_.get())),
      timer_(std::make_unique<LookupTypingTimer>(*this, [this] { TimerBitBtn1ClickTimer(); })) {
    SetCaption(kDialogCaption);
    KeyPreview = true;
    Panel1 = new ui::Panel(this, "Panel1");
    Label1 = new QLabel(Panel1);
    Label1->setObjectName("Label1");
    Edit1 = new ui::Edit(Panel1, "Edit1");
    DBGrid1 = new ui::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(source_.get());
    // The name column shows the full name of its row.
    DBGrid1->OnGetText = [this](const platform::data::Field& field) {
        return platform::upper_cp1252(field.FieldName()) == "LASTNAME" ? BP_DataSet1NAMEGetText() : field.AsString();
    };
    Panel2 = new ui::Panel(this, "Panel2");
    BitBtn1 = new ui::Button(Panel2, "BitBtn1", "OK");
    BitBtn1->setDefault(true);
    BitBtn2 = new ui::Button(Panel2, "BitBtn2", "Cancel", ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    PanelTouchScr = new ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->hide();
    StatusBar1 = new ui::StatusBar(this, "StatusBar1");
    resize(kFormWidth, kFormHeight);

    QObject::connect(Edit1, &QLineEdit::textChanged, this, [this] {
        if (change_attached_) Edit1Change();
    });
    Edit1->OnKeyDown = [this](int& key, ui::ShiftState shift) { Edit1KeyDown(key, shift); };
    Edit1->OnKeyPress = [this](char& key) { Edit1KeyPress(key); };
    QObject::connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    QObject::connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    OnDestroy = [this] { FormDestroy(); };

    dataset_->OnFilterRecord = [this](platform::data::DataSet&, bool& accept) {
        accept = BP_DataSet1FilterRecord();
    };
    lay_out();
}

TJ_cuschkForm::~TJ_cuschkForm() {
    // The destroy event runs here, while the form's members still exist; the base form must
    // not run it again after them.
    OnDestroy = nullptr;
    FormDestroy();
}

LookupFrame TJ_cuschkForm::frame() {
    return {*this, *Panel1, *Label1, *Edit1, *DBGrid1, *Panel2, *PanelTouchScr, *StatusBar1};
}

void TJ_cuschkForm::lay_out() {
    const int label_height = LayOutLookupFrame(frame());
    Edit1->move(Label1->x() + Label1->width() + 5, 4);
    Edit1->resize(Edit1->width(), label_height);
    BitBtn1->setGeometry(width() / 2 - 110, 8, 100, 25);
    BitBtn2->setGeometry(width() / 2 + 10, 8, 100, 25);
}

void TJ_cuschkForm::ApplyFont() {
    FitLookupToMainForm(context_, frame());
    lay_out();
}

void TJ_cuschkForm::BindRecord(int handle, BpRecord& record) {
    handle_ = handle;
    record_ = &record;
}

void TJ_cuschkForm::SelectSearchField(const std::string& wanted, int tag) {
    BpLayer& layer = context_.layer();
    std::string kind = wanted;
    if (tag == -1) tag = tag_of_kind(layer, handle_, kind);
    if (tag < 0) {
        kind = "CODE";
        tag = 0;
    }
    if (layer.bp_current_tag(handle_) != tag) layer.bp_select_index(handle_, tag);
    const Kind* k = kind_of(kind);
    KeyField = k ? k->field : "";
    if (!k) return;
    std::string caption = k->name == std::string_view("CODE")   ? captions().code
                          : k->name == std::string_view("NAME") ? captions().name
                          : k->name == std::string_view("PHONE") ? kPhoneCaption
                                                                 : kBusinessCaption;
    Label1->setText(QString::fromStdString(platform::cp1252_to_utf8(add_colon(caption))));
    Edit1->setMaxLength(k->max_length);
    const QFontMetrics metrics(font());
    Edit1->resize(k->max_length * metrics.horizontalAdvance(QLatin1Char('_')) + 4, Edit1->height());
}

void TJ_cuschkForm::SetupGrid() {
    SetCaption(kDialogCaption);
    dataset_->Close();
    dataset_->BpHandle = handle_;
    DBGrid1->SetColumns({{"CODE", platform::cp1252_to_utf8(captions().code), 15, true},
                         {"LASTNAME", platform::cp1252_to_utf8(captions().name), 25, true},
                         {"BUS_NAME", kBusinessCaption, 53, true},
                         {"PHONE", kPhoneCaption, 14, true}});
    dataset_->Open();
    if (platform::data::Field* first = dataset_->FindField("FIRSTNAME")) first->SetVisible(false);
    dataset_->First();
}

std::string TJ_cuschkForm::current_value(const char* field) const {
    if (!dataset_->Active()) return {};
    const platform::data::Field* f = dataset_->FindField(field);
    return f ? f->AsString() : std::string();
}

std::string TJ_cuschkForm::BP_DataSet1NAMEGetText() const {
    const std::string first = current_value("FIRSTNAME");
    const std::string last = current_value("LASTNAME");
    if (!first.empty() && !last.empty()) return first + " " + last;
    return first.empty() ? last : first;
}

bool TJ_cuschkForm::BP_DataSet1FilterRecord() const {
    if (!FilterMode || SearchText.empty()) return true;
    const auto holds = [this](const std::string& value) {
        return platform::upper_cp1252(value).find(SearchText) != std::string::npos;
    };
    return holds(BP_DataSet1NAMEGetText()) || holds(current_value("CODE")) || holds(current_value("PHONE")) ||
           holds(current_value("BUS_NAME"));
}

void TJ_cuschkForm::Search(const std::string& text) {
    if (KeyField.empty() || !dataset_->Active()) return;
    RunLookupSearch(*dataset_, [&] {
        if (FilterMode) {
            SearchText = platform::upper_cp1252(text);
            try {
                dataset_->Close();
                dataset_->Open();
                dataset_->First();
            } catch (const platform::FatalExitRequested&) {
                throw;
            } catch (const std::exception&) {
                // The grid stays as the data set left it.
            }
        } else {
            SearchText = text;
            dataset_->SetKey();
            if (platform::data::Field* key = dataset_->FindField(KeyField)) key->SetAsString(text);
            dataset_->GotoNearest();
        }
    });
}

int TJ_cuschkForm::Execute(int handle, BpRecord& record, const std::string& text, const std::string& search_name,
                           bool filter_mode) {
    FilterMode = filter_mode;
    SearchName = search_name;
    BindRecord(handle, record);
    const std::string kind = platform::upper_cp1252(search_name);
    SelectSearchField(kind, tag_of_kind(context_.layer(), handle, kind));
    if (FilterMode) dataset_->SetFiltered(true);
    const QFontMetrics metrics(font());
    Label1->resize(15 * metrics.horizontalAdvance(QLatin1Char('_')) + 4, Label1->height());
    Edit1->move(Label1->x() + Label1->width() + 5, Edit1->y());

    change_attached_ = false;
    Edit1->SetText(platform::cp1252_to_utf8(text));
    SetupGrid();
    if (!Edit1->Text().empty()) Search(platform::utf8_to_cp1252(Edit1->Text()));
    Typed = false;
    change_attached_ = true;

    const ui::ModalResult result = ShowModalWithPrevious();
    if (result == ui::ModalResult::OK && dataset_->Active()) {
        dataset_->Refresh();
        if (record_ && dataset_->BpRecord().size() == record_->size())
            std::copy(dataset_->BpRecord().begin(), dataset_->BpRecord().end(), record_->begin());
    }
    timer_->Stop();
    CloseData();
    return result == ui::ModalResult::OK ? 0 : -1;
}

void TJ_cuschkForm::FillPreviousSearch() {
    if (!IsPreviousCustomerSearch(context_)) return;
    const PrevCustomerInfo& previous = context_.Sale.previousCustomer;
    const std::string kind = lower_ascii(SearchName);
    const std::string* value = kind == "code"    ? &previous.code
                               : kind == "name"  ? &previous.lastName
                               : kind == "phone" ? &previous.phone
                                                 : nullptr;
    if (value) Edit1->SetText(platform::cp1252_to_utf8(*value));
}

ui::ModalResult TJ_cuschkForm::ShowModalWithPrevious() {
    FillPreviousSearch();
    Edit1->setFocus(Qt::OtherFocusReason);
    return ShowModal(context_.ui());
}

void TJ_cuschkForm::CloseData() {
    dataset_->Close();
}

void TJ_cuschkForm::FormDestroy() {
    CloseLookupData(destroyed_, *timer_, *DBGrid1, *dataset_);
}

void TJ_cuschkForm::Edit1Change() {
    Typed = true;
    if (!Edit1->Text().empty()) timer_->Restart();
}

void TJ_cuschkForm::TimerBitBtn1ClickTimer() {
    timer_->Stop();
    BitBtn1Click(Edit1);
}

void TJ_cuschkForm::BitBtn1Click(const QObject* sender) {
    if (SearchTypedEntry(Typed, *timer_, *Edit1, sender, [this](const std::string& text) { Search(text); }))
        return;
    const std::string code = current_value("CODE");
    if (code.empty() && dataset_->IsEmpty()) return;
    TTableCustomer& customers = main_form_tables(context_).Customers;
    try {
        customers.EnsureActive();
        if (customers.FindKey(code)) SetModalResult(ui::ModalResult::OK);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("cuschk except: ") + e.what());
    }
}

void TJ_cuschkForm::DBGrid1DblClick() {
    BitBtn1Click(BitBtn1);
}

void TJ_cuschkForm::Edit1KeyDown(int& key, ui::ShiftState shift) {
    ForwardGridKey(key, shift, *DBGrid1);
}

void TJ_cuschkForm::Edit1KeyPress(char& key) {
    if (key != '?') return;
    const std::string text = platform::utf8_to_cp1252(Edit1->Text());
    const std::size_t percent = text.find('%');
    if (percent == std::string::npos) return;
    key = 0;
    Edit1->SetText(platform::cp1252_to_utf8(text.substr(percent + 1, 10)));
}

void TJ_cuschkForm::FormKeyDown(int& key, ui::ShiftState shift) {
    if (key == 0) return;
    const int code = translate_key(context_.prompts(), key, shift);
    if (code == 0) return;
    const int function = key_to_function(context_, code);
    const char* wanted = function == kSearchCustomerCodeFunction    ? "CODE"
                         : function == kSearchCustomerNameFunction  ? "NAME"
                         : function == kSearchCustomerPhoneFunction ? "PHONE"
                                                                    : nullptr;
    if (!wanted || handle_ < 0) return;
    BpLayer& layer = context_.layer();
    const int tag = tag_of_kind(layer, handle_, wanted);
    if (tag == layer.bp_current_tag(handle_)) return;
    const std::string value = current_value(kind_of(wanted)->field);
    SelectSearchField(wanted, tag);
    dataset_->Close();
    dataset_->Open();
    dataset_->First();
    change_attached_ = false;
    Edit1->SetText(platform::cp1252_to_utf8(value));
    change_attached_ = true;
    Search(value);
    Typed = false;
    Edit1->selectAll();
}

void TJ_cuschkForm::SpeedButton0Click(int tag) {
    LookupTouchKey(PanelTouchScr, tag, context_.DialogKeypadLatches.of(kCustomerCheckLatches), *Edit1);
}

int customer_check(RegisterContext& context, int handle, BpRecord& record, const std::string& text,
                   const std::string& search_name, bool filter_mode) {
    TJ_cuschkForm form(context, context.prompts().host().MainForm());
    form.ApplyFont();
    AddLookupTouchKeypad(
        context, form, *form.PanelTouchScr, *form.Panel2, kCustomerCheckTouchSection,
        [&form](int tag) { form.SpeedButton0Click(tag); }, [&form] { form.ApplyFont(); });
    return form.Execute(handle, record, text, search_name, filter_mode);
}

} // namespace reg
