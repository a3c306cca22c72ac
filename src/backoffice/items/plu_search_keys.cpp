// The item window's search panel (index list, incremental and complex search), its keys, the
// not-found dialog, the resize rule, the nutrition-fact key routing and the quick-add Esc rule.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/prod_list_form.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/query_classes.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

bool zero_stripped_index(const std::string& index_name) {
    const std::string upper = platform::upper_text(index_name);
    return upper == "CODE" || upper == "PLU_NUM";
}

std::string without_leading_zeros(const std::string& text) {
    const auto first = text.find_first_not_of('0');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Whether the field's text, upper-cased, holds upper_text. Plain ASCII (what item codes and
// most descriptions are) is upper-cased into `scratch`, which keeps its room between calls;
// other text goes through the cp1252 map.
bool contains_text(const pd::Field* f, const std::string& upper_text, std::string& scratch) {
    if (!f || f->IsNull()) return false;
    const std::string value = f->AsString();
    scratch.resize(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) return platform::upper_text(value).find(upper_text) != std::string::npos;
        scratch[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    }
    return scratch.find(upper_text) != std::string::npos;
}

int tag_of(const QObject* o) {
    return o ? o->property("Tag").toInt() : 0;
}

// Runs a function after every resize of the watched widget.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QWidget* watched, std::function<void()> on_resize)
        : QObject(watched), on_resize_(std::move(on_resize)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) on_resize_();
        return false;
    }

private:
    std::function<void()> on_resize_;
};

} // namespace

void TFrmPLUman::install_search_and_keys() {
    // The window's own search replaces the pattern's immediate one.
    disconnect(ComboBox2, nullptr, this, nullptr);
    disconnect(Edit2, nullptr, this, nullptr);
    connect(ComboBox2, &QComboBox::activated, this, [this](int) { ComboBox2Change(true); });
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString&) { Edit2Change(true); });
    connect(TimerEdit2Change, &QTimer::timeout, this, [this] { TimerEdit2ChangeTimer(true); });
    Edit2->OnKeyPress = [this](char& key) { Edit2KeyPress(key); };
    UseOwnerDraw(*ComboBox2);

    auto* complex = new QLabel("Complex Search", Panel3);
    complex->setObjectName("Label11");
    Edit3 = new pu::Edit(Panel3, "Edit3");
    Panel3->layout()->addWidget(complex);
    Panel3->layout()->addWidget(Edit3);
    connect(Edit3, &QLineEdit::textChanged, this, [this](const QString&) {
        search_read_ = false; // AcceptItem takes the new text up
        Edit3Change();
    });

    // The on-hand and allocated quantities of Page 4.
    auto quantity = [this](const char* name, const char* caption, const char* field) {
        auto* label = new QLabel(QString::fromUtf8(caption), TabSheet(4));
        label->setObjectName(QString("Label") + name);
        auto* edit = new pu::DBEdit(TabSheet(4), name);
        TabSheet(4)->layout()->addWidget(label);
        TabSheet(4)->layout()->addWidget(edit);
        captions_.emplace_back(edit, label);
        bind_to(edit, field);
        return edit;
    };
    DBEditOnHand = quantity("DBEditOnHand", "On Hand:", "OH_QTY");
    DBEditP1E8 = quantity("DBEditP1E8", "Allocated:", "ALLOC_QTY");

    OnKeyDown = [this](int& key, pu::ShiftState shift) { FormKeyDown(key, shift); };
    new ResizeWatch(this, [this] {
        if (!destroyed_) FormResize();
    });
    DataSource1.OnStateChange = [this](pd::DataSource&) { DataSource1StateChange(); };
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int) { ListBox1Click(); });
    connect(ListBox2, &QListWidget::currentRowChanged, this, [this](int) { ListBox2Click(); });
}

// --- Index list ---

void TFrmPLUman::BuildIndexList() {
    BuildIndexList(Table1);
}

void TFrmPLUman::BuildIndexList(TOrvantaTable* table) {
    ComboBox2->Clear();
    if (!table || !table->Active()) return;
    for (const std::string& name : table->IndexNames()) {
        pd::Field* f = table->FindField(index_expression_field(table->IndexExpression(name)));
        if (!f) continue;
        ComboBox2->AddItem(name, std::make_unique<ActiveIndexItem>(f->DisplayLabel(), name, f));
    }
}

void TFrmPLUman::SelectCurrentIndex() {
    ComboBox2Change(false);
}

void TFrmPLUman::ComboBox2Change(bool from_user) {
    if (!Table1 || !Table1->Active()) return;
    const int i = ComboBox2->ItemIndex();
    const std::string selected = i < 0 ? std::string() : ComboBox2->Items(i);
    const std::string current = Table1->IndexName();
    if (!from_user) {
        if (platform::upper_text(selected) != platform::upper_text(current))
            for (int n = 0; n < ComboBox2->ItemCount(); ++n)
                if (platform::upper_text(ComboBox2->Items(n)) == platform::upper_text(current))
                    ComboBox2->SetItemIndex(n);
        return;
    }
    if (building_ || i < 0 || platform::upper_text(selected) == platform::upper_text(current)) return;
    Table1->DisableControls();
    try {
        Table1->SetIndexName(selected);
    } catch (...) {
        Table1->EnableControls();
        throw;
    }
    Table1->EnableControls();
}

// --- Incremental search ---

void TFrmPLUman::Edit2Change(bool typed) {
    if (!typed) return refresh_search_text();
    TimerEdit2Change->stop();
    TimerEdit2Change->start();
}

void TFrmPLUman::refresh_search_text() {
    if (QApplication::focusWidget() == Edit2 || ComboBox2->ItemCount() == 0) return;
    if (!Table1 || !Table1->Active()) return;
    const int i = ComboBox2->ItemIndex();
    auto* entry = i < 0 ? nullptr : static_cast<ActiveIndexItem*>(ComboBox2->Objects(i));
    if (!entry || !entry->Index.Field) return;
    const QSignalBlocker quiet(Edit2);
    Edit2->SetText(Table1->IsEmpty() ? std::string() : entry->Index.Field->AsString());
}

void TFrmPLUman::TimerEdit2ChangeTimer(bool sender) {
    TimerEdit2Change->stop();
    if (!sender) return refresh_search_text();
    if (building_ || !Table1 || !Table1->Active()) return;
    const int i = ComboBox2->ItemIndex();
    auto* entry = i < 0 ? nullptr : static_cast<ActiveIndexItem*>(ComboBox2->Objects(i));
    if (!entry || !entry->Index.Field) return;
    std::string text = Edit2->Text();
    if (zero_stripped_index(Table1->IndexName()) && !leading_zeros_ && !text.empty() && text.front() == '0')
        text = without_leading_zeros(text);
    GotoNearestKey(*Table1, *entry->Index.Field, text, searching_);
}

void TFrmPLUman::Edit2KeyPress(char& key) {
    if (key != '\r' && key != '\n') return;
    const int i = ComboBox2->ItemIndex();
    const std::string index = i < 0 ? std::string() : platform::upper_text(ComboBox2->Items(i));
    std::string text = Edit2->Text();
    if (zero_stripped_index(index) && !leading_zeros_ && !text.empty() && text.front() == '0') {
        text = without_leading_zeros(text);
        const QSignalBlocker quiet(Edit2);
        Edit2->SetText(text);
    }
    TimerEdit2ChangeTimer(true);
    auto found_differs = [&](const char* field) {
        const pd::Field* f = Table1 && Table1->Active() ? Table1->FindField(field) : nullptr;
        const std::string found = f && !Table1->IsEmpty() ? platform::trim(f->AsString()) : std::string();
        return found != platform::trim(text);
    };
    if (index == "PLU_NUM" && found_differs("PLU_NUM")) {
        NotFoundDialog("Item Not Found", pu::DialogType::Warning, {pu::ModalResult::Cancel});
    } else if (index == "CODE" && found_differs("CODE")) {
        if (NotFoundDialog("Item Not Found", pu::DialogType::Warning,
                           {pu::ModalResult::OK, pu::ModalResult::Cancel}) == pu::ModalResult::OK) {
            Table1->Append();
            Table1->FieldByName("CODE").SetAsString(text);
            DBGridProdListDblClick();
        }
    }
    key = 0;
    Edit2->selectAll();
}

pu::ModalResult TFrmPLUman::NotFoundDialog(const std::string& message, pu::DialogType type,
                                           const std::vector<pu::ModalResult>& buttons) {
    QDialog dialog(this);
    dialog.setObjectName("NotFoundDialog");
    dialog.setWindowTitle(QString::fromUtf8(pu::to_string(type)));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QString::fromStdString(message), &dialog);
    text->setObjectName("Message");
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    QPushButton* add = nullptr;
    for (pu::ModalResult b : buttons) {
        const bool ok = b == pu::ModalResult::OK;
        const bool cancel = b == pu::ModalResult::Cancel;
        auto* button = new QPushButton(QString::fromStdString(ok       ? texts_.Add
                                                              : cancel ? texts_.Abort
                                                                       : pu::to_string(b)),
                                       &dialog);
        button->setObjectName(ok ? "OK" : cancel ? "Cancel" : pu::to_string(b));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, &dialog, [&dialog, b] { dialog.done(static_cast<int>(b)); });
        if (ok) add = button;
    }
    // "Add" comes second in the tab order.
    if (add && row->count() > 1)
        if (auto* first = row->itemAt(0)->widget(); first && first != add) QWidget::setTabOrder(first, add);
    try {
        return ui().run_modal(dialog);
    } catch (const std::exception&) {
        return pu::ModalResult::Cancel;
    }
}

// --- Complex search ---

void TFrmPLUman::Edit3Change() {
    if (!Table1 || !Table1->Active()) return;
    Table1->OnFilterRecord = [this](pd::DataSet& set, bool& accept) { accept = AcceptItem(set); };
    if (Table1->Filtered()) Table1->SetFiltered(false);
    Table1->SetFiltered(true);
}

bool TFrmPLUman::AcceptItem(const pd::DataSet& set) {
    // The edit's text is read again after each change of it (its textChanged clears
    // search_read_) and upper-cased then, not for every record.
    if (!search_read_) {
        search_upper_ = platform::upper_text(Edit3 ? Edit3->text().toStdString() : std::string());
        search_read_ = true;
    }
    const std::string& text = search_upper_;
    if (text.empty()) return PassesProductFilters(set);
    static constexpr const char* kSearched[3] = {"DESC", "DESC2", "CODE"};
    const auto field = [&](int k) -> const pd::Field* {
        const int at = search_set_ == &set ? search_fields_[k] : -1;
        if (at >= 0 && at < set.FieldCount() && platform::same_text(set.Fields(at).FieldName(), kSearched[k]))
            return &set.Fields(at);
        const pd::Field* f = set.FindField(kSearched[k]);
        if (search_set_ != &set) {
            search_set_ = &set;
            std::fill(std::begin(search_fields_), std::end(search_fields_), -1);
        }
        search_fields_[k] = f ? f->Index() : -1;
        return f;
    };
    std::string& scratch = search_scratch_;
    const bool found = contains_text(field(0), text, scratch) || contains_text(field(1), text, scratch) ||
                       contains_text(field(2), text, scratch);
    return found && PassesProductFilters(set);
}

// --- Keys ---

bool TFrmPLUman::CanNavigateByKey(const QWidget* focused) const {
    // A combo's or grid's inner part counts as the combo or grid.
    for (const QWidget* w :
         {focused, focused ? static_cast<const QWidget*>(focused->parentWidget()) : nullptr}) {
        if (!w) continue;
        if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QListWidget*>(w) ||
            qobject_cast<const QTabWidget*>(w) || dynamic_cast<const pu::DBGrid*>(w) ||
            dynamic_cast<const pu::StringGrid*>(w))
            return false;
    }
    return Browsing();
}

void TFrmPLUman::FormKeyDown(int& key, pu::ShiftState shift) {
    WriteDiagnosticLog("xx form key down");
    if (!Table1 || !Table1->Active()) return;
    switch (key) {
    case pu::vk::Menu:
        key = 0;
        return;
    case pu::vk::Escape:
        key = 0;
        if (PageControl2->currentWidget() == TabSheet11) {
            try {
                PageControl2->setCurrentWidget(TabSheet10);
            } catch (const std::exception&) {
                // The record view stays as it is.
            }
            Panel3->setVisible(true);
        } else if (PageControl2->currentWidget() == TabSheet12) {
            try {
                quick_add_escape();
            } catch (const std::exception& e) {
                ui().show_message(e.what());
            }
        } else {
            record_view_escape();
        }
        return;
    case pu::vk::Prior:
    case pu::vk::Next:
    case pu::vk::End:
    case pu::vk::Home:
        if (!CanNavigateByKey(QApplication::focusWidget())) return;
        if (key == pu::vk::Prior) Table1->Prior();
        if (key == pu::vk::Next) Table1->Next();
        if (key == pu::vk::End) Table1->Last();
        if (key == pu::vk::Home) Table1->First();
        key = 0;
        return;
    case pu::vk::F2:
        key = 0;
        if (shift == pu::shift::Alt)
            CopyRecord();
        else if (Inserting() || Editing())
            Table1->Post();
        else
            Table1->Insert();
        return;
    case pu::vk::F3:
        key = 0;
        if (Inserting() || Editing())
            Table1->Post();
        else
            Table1->Edit();
        return;
    case pu::vk::F4:
        key = 0;
        if (shift == pu::shift::None) AskDelete(); // browse state with a record only
        return;
    case pu::vk::F6: {
        key = 0;
        const int count = ComboBox2->ItemCount();
        if (count < 2) return;
        ComboBox2->SetItemIndex((ComboBox2->ItemIndex() + 1) % count);
        ComboBox2Change(true);
        return;
    }
    case pu::vk::F7:
        if (PageControl2->currentWidget() == TabSheet10) {
            key = 0;
            Button6Click(); // the "Table" button: the product list
        }
        return;
    default:
        return;
    }
}

void TFrmPLUman::record_view_escape() {
    if (Browsing()) {
        Close();
        return;
    }
    if (tag_of(PageControl2) != 1) {
        Table1->Cancel();
        return;
    }
    pu::ModalResult answer = pu::ModalResult::No;
    if (!change_lists_.empty()) answer = ui().confirm("Confirm", "Save Changes", pu::buttons::YesNoCancel);
    if (answer == pu::ModalResult::Yes)
        Table1->Post();
    else
        Table1->Cancel();
    if (answer != pu::ModalResult::Cancel) Button6Click();
}

void TFrmPLUman::quick_add_escape() {
    if (Inserting() || Editing()) {
        pd::Field* code_field = Table1->FindField("CODE");
        const std::string code = code_field && !code_field->IsNull() ? code_field->AsString() : std::string();
        if (platform::trim(code).empty()) {
            Table1->Cancel();
        } else if (change_lists_.empty() || tag_of(TabSheet12) != 1) {
            // Only a new record's code goes back to the counter: a stored item keeps its code,
            // and stepping back to it would hand that code out again.
            const bool was_new = Inserting();
            Table1->Cancel();
            if (was_new) StepBackAutomaticCode(code);
        } else if (ui().confirm("Confirm", "Save Changes", pu::buttons::YesNo) == pu::ModalResult::Yes) {
            Table1->Post();
        } else {
            Table1->Cancel();
        }
    }
    const int tag = tag_of(TabSheet12);
    if (tag == 0) PageControl2->setCurrentWidget(TabSheet10);
    if (tag == 1) PageControl2->setCurrentWidget(TabSheet11);
    Panel3->setVisible(true);
}

void TFrmPLUman::StepBackAutomaticCode(const std::string& abandoned_code) {
    // The counter goes back to the abandoned code only while it still holds that code's
    // successor (checked under the counter row's lock), so a code another workstation took
    // meanwhile is never handed out twice.
    TAutoProductCode abandoned;
    abandoned.Code = platform::trim(abandoned_code);
    abandoned.Successor =
        TSysVars_Tablefields::FormatNextCode(abandoned.Code, static_cast<int>(abandoned.Code.size()));
    abandoned.HandedOut = true;
    StepBackAutoProductCode(abandoned);
}

void TFrmPLUman::FormResize() {
    Panel3->move(width() - Panel3->width() - 10, Panel3->y());
    if (auto* sales = findChild<QWidget*>("lblSalesHistory"))
        if (auto* anchor = findChild<QWidget*>("Label79")) sales->move(sales->x(), anchor->y());
    if (auto* history = findChild<QWidget*>("SheetVerdellSalesHistory"))
        if (auto* weekly = findChild<QWidget*>("SheetVerdellWeekly"))
            history->setGeometry(history->x(), weekly->y(), history->width(), weekly->height());
    if (Table1 && Table1->Active()) PageControl1Change();
    update();
}

// --- Nutrition-fact edits ---

void TFrmPLUman::edNutriFactsKeyPress(QWidget* edit, NutriFactsKind kind, char& key) {
    if (key == '\t' || key == '\r') {
        key = 0;
        if (edit) {
            QWidget* next = edit->nextInFocusChain();
            if (next) next->setFocus(Qt::TabFocusReason);
        }
        return;
    }
    switch (kind) {
    case NutriFactsKind::AlphaNumeric:
        key = FilterNutriFactsAlphaNumeric(key);
        break;
    case NutriFactsKind::Decimal:
        key = FilterNutriFactsDecimal(key);
        break;
    case NutriFactsKind::Integer:
        key = FilterNutriFactsInteger(key);
        break;
    }
}

} // namespace bo
