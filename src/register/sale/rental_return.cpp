// The rental return form over the main form's item files.
#include "register/sale/rental_return.h"

#include <QLabel>

#include <cstdio>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "register/core/dialog_look.h"
#include "register/core/form_predicates.h"
#include "register/core/keyboard_record.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/table_fields.h"
#include "register/customers/customer_check.h"
#include "register/customers/item_label.h"
#include "register/customers/rentals.h"
#include "register/data/data_context.h"
#include "register/data/record_view.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"

namespace reg {

namespace {

namespace ui = platform::ui;

// Shows one item at a time in six read-only rows and lets the clerk return it or print its label.
// ShowRentalReturn builds the form and runs it modally; Run binds the captions and the item order,
// opens the code box and makes the first look-up. After that, typed codes, scans and steps move
// the shared item record, and ShowItem refills the rows from it. Status and customer are not in
// the item record: each is looked up in the rentals table by the current item's code.
constexpr int kFormWidth = 560;
constexpr int kFormHeight = 260;
constexpr int kRowCount = 6;
// Value widths of the rows in widths of "_": code, description, then the other four.
constexpr int kRowWidths[kRowCount] = {16, 33, 23, 23, 23, 23};
// The row of each field.
enum Row { CodeRow = 0, DescRow, StatusRow, CustomerRow, DeptRow, CostRow };

QString qt_text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::string field_text(const platform::data::DataSet& table, std::string_view name) {
    const platform::data::Field* field = table.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}

} // namespace

// The value rows and the buttons refuse the focus, so the keyboard stays with the code box. The
// buttons are created inside the MakeButtonPanel callback and must exist before WireClick and
// LayoutFields use them.
TRentalReturnForm::TRentalReturnForm(RegisterContext& context, QWidget* owner)
    : ItemCardForm(context, owner, "RentalReturnForm", kRentalReturnLatches) {
    static const char* const kEditNames[kRowCount] = {"DBEditCode",     "DBEditDesc", "DBEditStatus",
                                                      "DBEditCustomer", "DBEditDept", "DBEditCost"};
    for (int r = 0; r < kRowCount; ++r) {
        Rows[r].edit = new ui::Edit(Panel2, kEditNames[r]);
        Rows[r].edit->setReadOnly(true);
        Rows[r].edit->setFocusPolicy(Qt::NoFocus);
        Rows[r].label = new QLabel(Panel2);
        Rows[r].label->setObjectName(QString("Label") + kEditNames[r]);
        Rows[r].label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    MakeButtonPanel([this] {
        bbtnReturn = new ui::Button(Panel1, "bbtnReturn", "Return");
        bbtnLabel = new ui::Button(Panel1, "bbtnLabel", "Label");
        for (ui::Button* button : {BitBtn2, bbtnReturn, bbtnLabel})
            button->setFocusPolicy(Qt::NoFocus);
    });
    resize(kFormWidth, kFormHeight);

    WireClick(bbtnReturn, [this] { bbtnReturnClick(); });
    WireClick(bbtnLabel, [this] { bbtnLabelClick(); });
    LayoutFields();
}

// ---- Layout ----

void TRentalReturnForm::ApplyFont() {
    TakeMainFormColourAndFont(context_, *this);
    LayoutFields();
}

// Places everything in units of the font's character width w and row height h, so it has to run
// again after a font or size change. With w = 8 a caption is 115 wide, its value starts at 120 and
// the description is 33 * 8 = 264 wide. The form grows when the rows and the footer need more
// height but is not shrunk here. At a width of 560 the buttons start at 115, 230 and 345.
void TRentalReturnForm::LayoutFields() {
    const auto [w, h, top] = PlaceCodeRow();
    int y = top + h;
    for (int r = 0; r < kRowCount; ++r) {
        Rows[r].label->setGeometry(0, y, 15 * w - 5, h);
        Rows[r].edit->setGeometry(15 * w, y, kRowWidths[r] * w, h);
        y += h;
    }
    Panel2->setGeometry(0, 0, width(), y + 2);

    const int wanted_height = Panel2->height() + FooterHeight();
    if (height() < wanted_height) resize(width(), wanted_height);
    PlaceFooter();
    bbtnLabel->setGeometry(width() / 2 - 165, 8, 100, 25);
    bbtnReturn->setGeometry(width() / 2 - 50, 8, 100, 25);
    BitBtn2->setGeometry(width() / 2 + 65, 8, 100, 25);
}

// ---- Binding ----

void TRentalReturnForm::BindFields() {
    using namespace item_form_text;
    HasComments = item_has("COMMENTS");
    const std::string captions[kRowCount] = {
        ItemFormText(CodeLabel), "Description:",         "Status:", "Customer:",
        ItemFormText(DeptLabel), ItemFormText(CostLabel)};
    for (int r = 0; r < kRowCount; ++r)
        Rows[r].label->setText(qt_text(add_colon(captions[r])));
    // Only the value "0" hides the cost; a missing option reads as an empty text and leaves it
    // shown. ShowItem fills the row even while it is hidden.
    ShowCost = RegisterOptionReader(context_.data()).Text("PLUSEARCH", "SHOW_COST", "") != "0";
    Rows[CostRow].edit->setVisible(ShowCost);
    Rows[CostRow].label->setVisible(ShowCost);
    // Puts the item file on its first item in code order, which is what Run shows when the form
    // opens without a code.
    first_in_code_order();
}

// ---- Running ----

void TRentalReturnForm::Run(std::string_view entered) {
    BindFields();
    LayoutFields();
    std::vector<int> exit_keys;
    for (int function : kRentalReturnExitFunctions)
        exit_keys.push_back(context_.KeyboardLayout.FunctionKeyFirst(function));
    exit_keys.push_back(kRentalReturnScanExitKey);
    OpenCodeBox(entered, exit_keys);
    if (!Edit1->Text().empty()) {
        // The box holds UTF-8 while the item file is searched in code page 1252, so the text is
        // converted on the way in and back again on the way out.
        std::string wanted = platform::utf8_to_cp1252(Edit1->Text());
        FindItem(wanted);
        Edit1->SetText(platform::cp1252_to_utf8(wanted));
    } else {
        ShowItem();
    }
    ShowCodeBoxModal();
}

// ---- Keys ----

void TRentalReturnForm::TakeScannedCode(std::string code, int tag) {
    // The search works on a copy, because a match may be on an alternate number and leave another
    // code in it. Without a match the scanned code itself goes into the box, so the clerk sees
    // what was read.
    std::string found = code;
    const bool matched = seek_cascade(found);
    reselect_tag(tag, matched ? found : CurrentCode());
    Edit1->SetText(platform::cp1252_to_utf8(matched ? found : code));
    // The Enter that ends the scan: the field looks the code up as typed.
    int enter = ui::vk::Return;
    Edit1KeyDown(enter, {});
}

// ---- Buttons ----

void TRentalReturnForm::bbtnReturnClick() {
    // The quantity of -1 tells RentalUpdate that this is a return. The rows are only blanked, not
    // read again, so the new status appears once the item is next shown.
    RentalUpdate(context_, CurrentCode(), platform::trim(SaleCustomerCode(context_)), -1.0);
    ClearRows();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TRentalReturnForm::bbtnLabelClick() {
    PrintItemLabel(context_, CurrentCode());
}

// ---- The shown item ----

void TRentalReturnForm::ClearRows() {
    for (RentalReturnRow& row : Rows)
        row.edit->SetText("");
}

void TRentalReturnForm::ShowMovedItem() {
    ShowItem();
}

void TRentalReturnForm::ShowItem() {
    Rows[CodeRow].edit->SetText(CurrentCode());
    Rows[DescRow].edit->SetText(item_text("DESC"));
    Rows[StatusRow].edit->SetText(BP_DataSetPLUCOMMENTSGetText());
    Rows[CustomerRow].edit->SetText(BP_DataSetPLUPLU_NUMGetText());
    Rows[DeptRow].edit->SetText(BP_DataSetPLUDEPTGetText());
    Rows[CostRow].edit->SetText(BP_DataSetPLUA_PRICEGetText());
}

// Gives the status of the item's open rental (O) if there is one, otherwise the status of the last
// rental row with this code. It is empty when the item file has no COMMENTS field, rentals are not
// in use or the code has no rental row.
std::string TRentalReturnForm::BP_DataSetPLUCOMMENTSGetText() {
    if (!HasComments || !RentalsInUse(context_)) return {};
    const std::string code = CurrentCode();
    if (code.empty()) return {};
    RegisterDataContext& data = context_.data();
    const bool alternate = data.alternate_dirs();
    const bool windows = data.windows_dirs();
    // The directory mode belongs to the shared data context. It is switched only for this open and
    // put back at once, before any of the early returns below, so that later opens use the
    // caller's directories.
    data.set_data_dir_mode(false, false);
    TRENTALS_DBF rentals(context_.layer(), "RENTALS", "CODE");
    data.set_data_dir_mode(alternate, windows);
    if (!rentals.IsOpen() || rentals.STATUS() == nullptr) return {};
    BpLayer& layer = context_.layer();
    const std::span<std::uint8_t> record = rentals.record();
    RecordView view = layer.view(rentals.handle, record);
    // Clearing the record blanks everything but the code set next, so the search is not steered by
    // leftover bytes. It may land on a higher code, which the loop condition below rejects.
    layer.bp_clear_record(rentals.handle, record);
    view.set_text("CODE", code);
    if (layer.bp_seek_near(rentals.handle, record) != 1) return {};
    std::string status;
    while (trimmed_right(view.text("CODE")) == code) {
        status = trimmed_right(view.text("STATUS"));
        if (status == "O") break;
        if (layer.bp_next(rentals.handle, record) != 1 || layer.bp_last_status() == kBpAtEnd) break;
    }
    return status;
}

// Finds the customer of the item's first open rental and adds the name when the customer record
// exists, in the form "C17 - first last". If the customer is not found, or that look-up raises,
// the bare code is still returned. Without an open rental the text is empty.
std::string TRentalReturnForm::BP_DataSetPLUPLU_NUMGetText() {
    const std::string code = CurrentCode();
    if (code.empty()) return {};
    std::string text;
    try {
        TTableRentals rentals(context_.settings());
        rentals.EnsureActive();
        rentals.SetIndexName("code");
        rentals.FindNearest({code, std::string()});
        // Rows of one code lie together in this index, so the walk ends at the first row with
        // another code.
        while (!rentals.Eof() && field_text(rentals, "code") == code) {
            if (field_text(rentals, "status") == "O") {
                text = field_text(rentals, "custcode");
                break;
            }
            rentals.Next();
        }
        rentals.Close();
        if (text.empty()) return text;
        TTableCustomer customers(context_.settings());
        if (customers.FindKey(text) && field_text(customers, "code") == text)
            text += " - " + field_text(customers, "firstname") + " " + field_text(customers, "lastname");
        customers.Close();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("Rental customer except ") + e.what());
    }
    return text;
}

// Reads COST from the item record, not a price: 3.5 gives "3.50". It is empty when the item file
// is not open or has no such field.
std::string TRentalReturnForm::BP_DataSetPLUA_PRICEGetText() const {
    RecordHandle& items = context_.Handles.items;
    if (items.handle < 0) return {};
    RecordView view = context_.layer().view(items.handle, items.buffer);
    if (!view.has_field("COST")) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", view.number("COST"));
    return text;
}

// ---- Opening ----

int TRentalReturnForm::ShowRentalReturn(RegisterContext& context, std::string_view entered) {
    // The form lives inside the callback, so it is gone before RunOnMainItemFile puts the item
    // file's tag and record back.
    return RunOnMainItemFile(context, [&] {
        TRentalReturnForm form(context, context.prompts().host().MainForm());
        form.ApplyFont();
        form.PlaceBesideMainForm(kRentalReturnTouchSection, [&form] { form.LayoutFields(); });
        form.Run(entered);
    });
}

} // namespace reg
