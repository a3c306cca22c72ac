// TForm1: the receipt page's layout by the receipt's status, the line grid's bold columns, the
// display texts of header and line fields, the vendor label and the small key helpers.
#include <QAction>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/keys.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/data/receiving_tables.h"
#include "receivedesk/data/xfer_lang.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace ui = platform::ui;
namespace data = platform::data;

namespace {

// A caption replaces the field's label only when it has 1 to 255 characters.
void set_caption(data::Field& field, const std::string& text) {
    bo::TOrvantaUtils::SetCaption(&field, text);
}

// The receiving language's text, else the English one translated.
std::string xfer_or(const std::string& language_text, const std::string& translated) {
    return language_text.empty() ? translated : language_text;
}

std::string trimmed(const data::Field& field) {
    return platform::trim(field.AsString());
}

} // namespace

// Gives 0 when the header table is missing, closed or empty, or has no STATUS field, so callers
// can ask at any time and such a page is laid out just as for a receipt of status 0.
int TForm1::header_status() const {
    if (!TableMaster || !TableMaster->Active() || TableMaster->IsEmpty()) return 0;
    data::Field* status = TableMaster->FindField("STATUS");
    return status ? static_cast<int>(status->AsInteger()) : 0;
}

// Only gathers the inputs; PlanDetailLayout decides the columns and apply_layout carries them out.
// The options go in by pointer, so the plan reads the form's current settings.
void TForm1::LayoutDetailGrid() {
    LayoutInputs inputs;
    inputs.status = header_status();
    inputs.casavel = IsCasavelEdition();
    inputs.options = &options_;
    // While the working lines are absent or closed this answers false for any name, so the plan
    // cannot count on a field that apply_layout would not find.
    inputs.has_field = [this](const std::string& name) {
        return work_lines_ && work_lines_->Active() && FindLayoutField(*work_lines_, name);
    };
    apply_layout(PlanDetailLayout(inputs));
}

// Takes the same path as LayoutDetailGrid but asks for the style layout and leaves has_field
// unset, so here the plan gets no word on which fields the working lines have.
void TForm1::LayoutStyleDetailGrid() {
    LayoutInputs inputs;
    inputs.status = header_status();
    inputs.style_layout = true;
    inputs.casavel = IsCasavelEdition();
    inputs.options = &options_;
    apply_layout(PlanDetailLayout(inputs));
}

// The pointer returned points into the vector: set what is needed through it before adding the
// next column, since growth may move the elements. With no grid or an empty field name nothing is
// added and the result is null, which callers must test.
ui::DBGrid::Column* TForm1::AddGridColumn(std::vector<ui::DBGrid::Column>& columns, const ui::DBGrid* grid,
                                          const std::string& field_name, bool read_only) {
    if (!grid || field_name.empty()) return nullptr;
    ui::DBGrid::Column column{field_name};
    column.read_only = read_only;
    column.color = grid->palette().color(QPalette::Base);
    // Compared in upper case, so "Desc" gets the 300 pixels too. A planned width is set separately
    // by apply_layout, in the column's width member.
    if (platform::upper_cp1252(field_name) == "DESC") column.pixel_width = 300;
    columns.push_back(std::move(column));
    return &columns.back();
}

void TForm1::apply_layout(const DetailLayout& layout) {
    std::vector<ui::DBGrid::Column> columns;
    // The columns are gathered in a local vector and reach the grid in a single SetColumns call
    // further down, after the fields have their widths and labels.
    for (const LayoutColumn& planned : layout.columns)
        if (ui::DBGrid::Column* column = AddGridColumn(columns, DBGrid2, planned.field, planned.read_only);
            column && planned.width > 0)
            column->width = planned.width;
    // Widths, labels and text handlers belong to the fields, so they can be set only while the
    // working lines are open. The grid's columns and the buttons are set either way. A planned
    // field that the lines lack is skipped.
    if (work_lines_ && work_lines_->Active()) {
        for (const LayoutColumn& planned : layout.columns)
            if (planned.width > 0)
                if (data::Field* field = FindLayoutField(*work_lines_, planned.field))
                    field->SetDisplayWidth(planned.width);
        for (const auto& [name, english] : layout.captions)
            if (data::Field* field = FindLayoutField(*work_lines_, name))
                field->SetDisplayLabel(Translate(english));
        // Text typed into these fields goes through TabledetailQTYSetText. The handler holds the
        // form's pointer, so the form must outlive the fields or the handler.
        for (const std::string& name : layout.set_text_fields)
            if (data::Field* field = FindLayoutField(*work_lines_, name))
                field->OnSetText = [this](data::Field& f, std::string_view text) {
                    TabledetailQTYSetText(f, text);
                };
    }
    DBGrid2->SetColumns(std::move(columns));

    // This one flag drives the page: an open receipt shows posting and code entry, any other shows
    // the four ButtonP11 buttons in their place.
    const bool open = layout.open;
    ButtonPost->setEnabled(open);
    ButtonPost->setVisible(open);
    PostReceipt1->setEnabled(open);
    PostReceipt1->setVisible(open);
    ButtonEODOut->hide();
    ButtonCloseOrder->hide();
    ButtonPrint->show();
    GroupCodeEntry->setVisible(open);
    for (QPushButton* button : {ButtonP11B4, ButtonP11B5, ButtonP11B6, ButtonP11B7})
        button->setVisible(!open);
    // Each layout empties the entry boxes, so anything typed there and not yet entered is lost
    // when the page is laid out again.
    for (ui::Edit* box : {EditCode, EditQty, EditSearch})
        box->clear();
    ImportFile1->setEnabled(open);
    PasteFromClipboard1->setEnabled(open);
    // With a plan that is not standard, CloseReceipt1 and the invoice box keep the state the
    // previous layout gave them.
    if (layout.standard) {
        CloseReceipt1->setVisible(!open);
        EditInvoice->SetReadOnly(!open);
        QPalette palette = EditInvoice->palette();
        palette.setColor(QPalette::Base,
                         open ? palette.color(QPalette::Window) : palette.color(QPalette::Button));
        EditInvoice->setPalette(palette);
        // Type 0 stands when there is no header record or no RCPT_TYPE field. The type picks the
        // caption, and an empty caption hides both the label and its box.
        int type = 0;
        if (TableMaster && TableMaster->Active() && !TableMaster->IsEmpty())
            if (data::Field* field = TableMaster->FindField("RCPT_TYPE"))
                type = static_cast<int>(field->AsInteger());
        const std::string caption = TableMASTERINVOICE_GetText(type, "");
        LabelInvoice->setText(QString::fromStdString(caption));
        LabelInvoice->setVisible(!caption.empty());
        EditInvoice->setVisible(!caption.empty());
    }
    // Must come after the visibility changes above, because the stacking skips hidden buttons.
    stack_buttons();
}

// Closes the gaps left by hidden buttons, in the order of the list. With three shown buttons 25
// pixels high the tops are 2, 29 and 56.
void TForm1::stack_buttons() {
    int top = 2;
    for (QPushButton* button : {ButtonPost, ButtonEODOut, ButtonCloseOrder, ButtonPrint, bbtnSendHeadOffice,
                                ButtonP11B4, ButtonP11B5, ButtonP11B6, ButtonP11B7}) {
        // isHidden tells whether the button itself was hidden. isVisible would also be false while
        // the page around it is not shown, and then no button would be placed.
        if (button->isHidden()) continue;
        button->move(2, top);
        top += button->height() + 2;
    }
}

bool TForm1::LineColumnBold(const std::string& field_name) const {
    return BoldLineColumn(field_name, options_);
}

// Bold is switched off as well as on, so a font passed in for one cell after another does not stay
// bold. An index outside the columns leaves the font as it came.
void TForm1::DBGrid2DrawColumnCell(int column, QFont& font) const {
    const auto& columns = DBGrid2->Columns();
    if (column < 0 || column >= static_cast<int>(columns.size())) return;
    font.setBold(LineColumnBold(columns[static_cast<std::size_t>(column)].field_name));
}

// The order matters: the grid lets go of the data source before it is destroyed, and gets the new
// one only after texts and captions are in place. Null leaves the grid without a source.
void TForm1::SetWorkingLines(data::DataSet* lines) {
    DBGrid2->SetDataSource(nullptr);
    DataSourceDetail.reset();
    work_lines_ = lines;
    if (!lines) return;
    DataSourceDetail = std::make_unique<data::DataSource>(lines);
    DataSourceDetail->OnDataChange = [this](data::DataSource&, data::Field* field) {
        DataSourceDetailDataChange(field);
    };
    // Lines that are still closed are attached without texts or captions; this method has to run
    // again after they open to set them.
    if (lines->Active()) {
        bind_line_texts(*lines);
        // The form's method is captured by value, so the handler stays valid after this method
        // returns. It ignores the flag argument, giving the same text in both cases, and replaces
        // a handler the field already had.
        const auto bind = [&](const char* name, std::string (TForm1::*text)(const data::Field&)) {
            if (data::Field* field = FindLayoutField(*lines, name))
                field->OnGetText = [this, text](data::Field& f, std::string& out, bool) {
                    out = (this->*text)(f);
                };
        };
        for (const char* name : {"UNIT_COST", "REC_COST", "ActualCost"})
            bind(name, &TForm1::DollarGetText);
        bind("DISC_PERC", &TForm1::PercentageGetText);
        bind("APPROVE", &TForm1::LineApproveGetText);
        // The line captions, the receiving language's where it has one.
        const auto caption = [&](const char* name, const std::string& text) {
            if (data::Field* field = FindLayoutField(*lines, name)) set_caption(*field, text);
        };
        caption("Vendor", Translate("Vendor"));
        if (options_.use_vendor_product_code) caption("ALT_CODE", Translate("Vendor Code"));
        caption("SIZE", Translate("Size"));
        caption("DESC", Translate("Description"));
        caption("Dept", Translate("Department"));
        caption("UNIT_COST", Translate("Unit Cost"));
        caption("reason", xfer_or(XferLang ? XferLang->ReasonText() : "", Translate("Reason")));
        caption("Ship_Qty", xfer_or(XferLang ? XferLang->ShipQtyText() : "", Translate("Ship QTY")));
        // No English fallback here: without the receiving language, or with an empty text from it,
        // the field keeps its label.
        if (XferLang) caption("custcode", XferLang->CustomerText());
    }
    DBGrid2->SetDataSource(DataSourceDetail.get());
}

void TForm1::SetupListDisplayTexts(data::Table& table) {
    // Each step on its own: a field the table lacks, or a failure, skips that step only.
    const auto step = [&](const char* name, const std::function<void(data::Field&)>& apply) {
        try {
            if (data::Field* field = FindLayoutField(table, name)) apply(*field);
        } catch (const std::exception&) {
        }
    };
    // Without the receiving language this gives an empty text, which set_caption passes over, so
    // the list keeps the fields' own labels.
    const auto language = [this](std::string (TL_XferLangtype::*text)() const) {
        return XferLang ? (XferLang.get()->*text)() : std::string();
    };
    // Builds a handler that holds only the form and the method, by value. It is called long after
    // this setup has returned, so it must not capture locals by reference.
    const auto texts = [this](std::string (TForm1::*text)(const data::Field&)) {
        return [this, text](data::Field& f, std::string& out, bool) { out = (this->*text)(f); };
    };
    for (const auto& [name, caption] : {std::pair{"ship_date", &TL_XferLangtype::ShipDateText},
                                        std::pair{"delv_date", &TL_XferLangtype::DeliveryDateText}})
        step(name, [&](data::Field& f) {
            set_caption(f, language(caption));
            f.OnGetText = texts(&TForm1::DateGetText);
        });
    // The 5 is added to the current width, so a second run over the same field objects widens them
    // again: 12 becomes 17, then 22. The store columns below get a fixed 25 instead.
    step("IDNUM", [](data::Field& f) { f.SetDisplayWidth(f.DisplayWidth() + 5); });
    step("SOURCE", [&](data::Field& f) {
        f.SetDisplayWidth(f.DisplayWidth() + 5);
        f.SetAlignment(data::Alignment::Center);
        set_caption(f, language(&TL_XferLangtype::SourceText));
        f.OnGetText = texts(&TForm1::SourceGetText);
    });
    for (const auto& [name, caption] : {std::pair{"store_", &TL_XferLangtype::StoreText},
                                        std::pair{"fstore_", &TL_XferLangtype::FromStoreText},
                                        std::pair{"shipvia", &TL_XferLangtype::ShipViaText}})
        step(name, [&](data::Field& f) {
            set_caption(f, language(caption));
            f.SetAlignment(data::Alignment::Left);
            f.SetDisplayWidth(25);
            f.OnGetText = texts(&TForm1::StoreGetText);
        });
    step("approve", [&](data::Field& f) {
        set_caption(f, language(&TL_XferLangtype::ApproveText));
        f.OnGetText = texts(&TForm1::HeaderApproveGetText);
    });
}

std::string TForm1::DollarGetText(const data::Field& field) {
    return DollarText(field.AsFloat());
}

std::string TForm1::PercentageGetText(const data::Field& field) {
    return PercentageText(field.AsFloat());
}

std::string TForm1::SourceGetText(const data::Field& field) {
    return SourceText(static_cast<int>(field.AsInteger()), XferLang.get());
}

// No value means that the store was not found or the table could not be read; an empty string
// means that it was found without a name. The table is opened on first use and kept, and after a
// failed opening the next call tries again.
std::optional<std::string> TForm1::store_name(int store) {
    try {
        if (!stores_table_) {
            stores_table_ = std::make_unique<bo::TOrvantaTable>(services_.setup, services_.clock);
            stores_table_->SetTableName("STORES.DBF");
        }
        if (!stores_table_->Active()) stores_table_->Open();
        if (!stores_table_->Locate("STORE_", {data::FieldValue(std::int64_t{store})})) return std::nullopt;
        data::Field* name = stores_table_->FindField("NAME");
        return name ? trimmed(*name) : std::string();
    } catch (const std::exception&) {
        return std::nullopt; // no store table: the number alone
    }
}

// The look-up is passed as a function, so the store table is read only if StoreText asks for the
// name. Null is passed as its own flag, apart from the number.
std::string TForm1::StoreGetText(const data::Field& field) {
    return StoreText(field.IsNull(), static_cast<int>(field.AsInteger()),
                     [this](int store) { return store_name(store); });
}

// A null date is never read; 0 goes along with the null flag in its place.
std::string TForm1::DateGetText(const data::Field& field) {
    return ShipDateText(field.IsNull(), field.IsNull() ? 0 : field.AsDateTime());
}

std::string TForm1::LineApproveGetText(const data::Field& field) {
    return services_.setup.Bool_Lang[field.AsBoolean() ? 1 : 0];
}

// The field's own value is not used. It only leads to its record's IDNUM, and the text says
// whether any line of that receipt is approved. Without an IDNUM field the answer is the text for
// false.
std::string TForm1::HeaderApproveGetText(const data::Field& field) {
    data::Field* idnum = field.dataset().FindField("IDNUM");
    if (!tran_det_) tran_det_ = std::make_unique<TTableTranDet>(services_.setup, services_.clock);
    const bool approved = idnum && tran_det_->AnyLineApproved(trimmed(*idnum));
    return services_.setup.Bool_Lang[approved ? 1 : 0];
}

// The label is hidden first, so each early return below leaves it hidden and no earlier receipt's
// vendor stays on the page.
void TForm1::ShowVendorName() {
    LabelVendor->hide();
    if (!TableMaster || !TableMaster->Active() || TableMaster->IsEmpty()) return;
    try {
        if (!vendor_table_)
            vendor_table_ = std::make_unique<bo::TTableVendor>(services_.setup, services_.clock);
        if (!vendor_table_->Active()) vendor_table_->Open();
        data::Field* type = TableMaster->FindField("RCPT_TYPE");
        // Types 0 and 1, and a header without the field, go on to the vendor; a type of 2 or more
        // shows none.
        if (type && type->AsInteger() > 1) return;
        data::Field* vendor = TableMaster->FindField("vendor");
        if (!vendor) return;
        const std::string code = trimmed(*vendor);
        if (!vendor_table_->FindRecordByCode(code)) return;
        data::Field* name = vendor_table_->FindField("NAME");
        LabelVendor->setText(
            QString::fromStdString(CodeNameText(code, name ? trimmed(*name) : std::string())));
        LabelVendor->show();
    } catch (const std::exception&) {
        LabelVendor->hide(); // no vendor table: no name to show
    }
}

// Moves on at Enter but leaves the key as it is, while EnterKeyPress sets it to 0.
void TForm1::dbedNotesKeyPress(QWidget* sender, char& key) {
    if (key == '\r' && sender) SelectNext(*sender, true);
}

// Serves a vendor name column: the code comes from the same record as the field, so the field's
// dataset must stand on the row being shown.
std::string TForm1::VendorNameGetText(const data::Field& field) {
    data::Field* code = field.dataset().FindField("code");
    return CodeNameText(code ? trimmed(*code) : std::string(), trimmed(field));
}

// Delete empties the bound field instead of the box's text. The source is put into edit state
// before the field is cleared, and a box without a source or dataset is left alone.
void TForm1::LookupKeyDown(ui::DBLookupComboBox& box, int& key) {
    if (key != ui::vk::Delete || !box.DataSource() || !box.DataSource()->GetDataSet()) return;
    box.DataSource()->Edit();
    if (data::Field* field = box.GetField()) field->Clear();
}

void TForm1::EnterKeyPress(QWidget* sender, char& key) {
    if (key != '\r' || !sender) return;
    // The sender may sit on a dialog of this form (the new-receipt dialog's look-ups).
    ui::Form* owner = ui::Form::of(sender);
    (owner ? *owner : static_cast<ui::Form&>(*this)).SelectNext(*sender, true);
    // The key is passed by reference, so after this the caller no longer sees an Enter to act on.
    key = 0;
}

} // namespace receivedesk
