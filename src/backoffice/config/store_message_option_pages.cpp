// The prefix, receipt message, terminal directory, security and option pages of the store form.
#include "backoffice/config/store_message_option_pages.h"
#include "backoffice/config/store_page_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <span>

#include "backoffice/config/control_values.h"
#include "platform/binary/record_image.h"
#include "platform/text/fixed_text.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/appltag.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/history_fields.h"

namespace bo {

// Builds nine pages of the store form and moves their values between the controls and the store
// record. Building a page makes its controls and collects binding rows (control, place in the
// record, how to show, how to take) in pending_; Bind then copies those rows to the page objects
// of a store node, whose RecordToControls and ControlsToRecord run them. Values of the application
// record, the company identity and the system variables share these pages but are loaded and saved
// by separate methods. Filling is on while a page is being loaded, and the change handlers stay
// silent then. The tables below tie each security grid row to an element of the level array.
const std::array<StoreSecurityRow, kStoreSecurityRows> kStoreSecurityGrid2 = {{
    {"Terminal Sales", 0},
    {"Reports", 1},
    {"Daily Banking", 2},
    {"Create Daily Sales Poll File", 3},
    {"Prepare For Polling", 4},
    {"PLU File Update", 5},
    {"Perform Daily Sales Update", 6},
    {"Poll File Definition", 7},
    {"PLU Maintenance", 8},
    {"Department Maintenance", 9},
    {"Mix & Match Maintenance", 10},
    {"Receipts Maintenance", 23},
    {"Physical Count Maintenance", 24},
    {"Tare Table Maintenance", 27},
}};
// Row 12 has no program: it shows no level and edits none.
const std::array<StoreSecurityRow, kStoreSecurityRows> kStoreSecurityGrid3 = {{
    {"Customer Maintenance", 11},
    {"User Maintenance", 12},
    {"Exit From Terminal Sales", 13},
    {"Exit To DOS", 14},
    {"Purchase Journal Maintenance", 15},
    {"History Clearing", 16},
    {"Define Custom Key Data Entry", 25},
    {"System Configuration", 17},
    {"Screen Colors Configuration", 18},
    {"Store Configuration", 19},
    {"Terminal Configuration", 20},
    {"", -1},
    {"Keyboard Configuration", 22},
    {"Language Configuration", 26},
}};

namespace {

using shared::StoreTagField;

const platform::BinaryField& msg_sfield(StoreTagField id) {
    return shared::storetag_field(id);
}
const platform::BinaryField& msg_afield(shared::ApplTagField id) {
    return shared::appltag_field(id);
}

// A key filter for boxes of digits and a decimal point.
void msg_digits_and_point(char& key) {
    // The point is let through first because DigitsOnlyKey would drop it.
    if (key == '.') return;
    DigitsOnlyKey(key);
}

// Lays the controls of one page out in columns of caption rows and titled groups, in a
// scrolling panel, and makes the binding row of each control that moves a field.
class MsgPageLayout : public StorePageControls<StoreMessagePages> {
public:
    // The rows go into the caller's vector, so this object is needed only while a page is being
    // built; the controls and rows outlive it.
    MsgPageLayout(TStor_frm& form, StoreMessagePages& pages, QWidget* page, std::vector<TermBinding>& rows)
        : StorePageControls(form, pages, page, {.box_width = 200, .wrap_captions = true}, rows) {
        // A change of an application setting is noted as one before the form hears of it.
        before_change_ = [form = &form, pages = &pages](Change change, QWidget* box) {
            // The handler's address tells the two kinds of settings apart: a control wired to
            // Edit2Change belongs to the application record. Its row is marked before the form is
            // told. Changes made while the form loads are not marked.
            if (change == &TStor_frm::Edit2Change && !form->Loading()) pages->ApplicationControlChanged(box);
        };
    }
    using StorePageControls::check;
    using StorePageControls::choice;

    // An entry of -1 binds the field as a whole; 0 or more picks one element of an array field, as
    // the six double width boxes do with 0 to 5.
    QCheckBox* check(const char* name, const char* caption, StoreTagField id, int entry = -1) {
        QCheckBox* box = check(name, caption);
        field_row(
            box, id, entry, [box](const std::uint8_t* b) { SetCheck(*box, b[0]); },
            [box](std::uint8_t* b) { b[0] = GetCheck(*box); });
        return box;
    }
    // A list whose item index is the byte; a byte beyond the list shows no item.
    QComboBox* choice(const char* name, const char* caption, StoreTagField id,
                      std::initializer_list<const char*> items) {
        // The item index is what is stored, so the order of the items is part of the data: moving
        // an item changes the meaning of stores already saved. No selection (-1) becomes byte 255,
        // which again shows as no selection.
        QComboBox* box = choice(name, caption, items);
        field_row(
            box, id, -1, [box](const std::uint8_t* b) { box->setCurrentIndex(b[0] < box->count() ? b[0] : -1); },
            [box](std::uint8_t* b) { b[0] = static_cast<std::uint8_t>(box->currentIndex()); });
        return box;
    }
    // A 16-bit or 32-bit integer; 0 shows an empty box, empty or not a number stores 0.
    platform::ui::Edit* number(const char* name, const char* caption, StoreTagField id, int max_length = 0) {
        // The field's own width chooses between the two forms. Both are read as signed numbers:
        // the 16-bit value 0xFFFF shows as -1, and -1 is written back as 0xFFFF.
        platform::ui::Edit* box = edit(name, caption, max_length);
        if (msg_sfield(id).width == 4)
            field_row(
                box, id, -1,
                [box](const std::uint8_t* b) { SetEditInt(*box, static_cast<std::int32_t>(platform::get_u32le(b))); },
                [box](std::uint8_t* b) { platform::put_u32le(b, static_cast<std::uint32_t>(GetEditInt(*box))); });
        else
            field_row(
                box, id, -1,
                [box](const std::uint8_t* b) { SetEditInt(*box, static_cast<std::int16_t>(platform::get_u16le(b))); },
                [box](std::uint8_t* b) { platform::put_u16le(b, static_cast<std::uint16_t>(GetEditInt(*box))); });
        return box;
    }
    // A byte shown signed (200 shows "-56") and stored as the low 8 bits of the integer.
    platform::ui::Edit* byte_box(const char* name, const char* caption, StoreTagField id) {
        platform::ui::Edit* box = edit(name, caption);
        field_row(
            box, id, -1, [box](const std::uint8_t* b) { SetEditShortInt(*box, b[0]); },
            [box](std::uint8_t* b) { b[0] = GetEditByte(*box); });
        return box;
    }
    // A memo over `lines` elements of a text array, starting at element `first` of the memo.
    void memo_row(QPlainTextEdit* memo, StoreTagField id, int lines, int first = 0) {
        // One memo can be spread over two array fields with two rows. The row with `first` 0
        // replaces the whole memo, so it has to be added, and thereby shown, before the one that
        // continues it.
        const platform::BinaryField& f = msg_sfield(id);
        const std::size_t width = f.width;
        field_row(
            memo, id, -1,
            [memo, width, lines, first](const std::uint8_t* b) {
                std::vector<std::string> shown = first > 0 ? StoreMessagePages::MemoLines(*memo)
                                                           : std::vector<std::string>{};
                // Brings the kept part to exactly `first` lines. With "A", "B" and an empty third
                // line the memo text ends in a line break and MemoLines returns two lines; without
                // the padding to 3 the second array would start one line too high.
                shown.resize(static_cast<std::size_t>(first));
                for (int i = 0; i < lines; ++i)
                    shown.push_back(FieldTextAt(b + static_cast<std::size_t>(i) * width, width));
                StoreMessagePages::SetMemoLines(*memo, shown);
            },
            [memo, width, lines, first](std::uint8_t* b) {
                const std::vector<std::string> typed = StoreMessagePages::MemoLines(*memo);
                // Array elements without a typed line are written as empty texts, so a deleted
                // line does not leave its old text in the record. At most width - 1 characters of
                // a line are taken.
                for (int i = 0; i < lines; ++i) {
                    const std::size_t at = static_cast<std::size_t>(first + i);
                    PutFieldText(b + static_cast<std::size_t>(i) * width, width, width - 1,
                                 at < typed.size() ? typed[at] : std::string());
                }
            });
    }
};

// A row over the application record (offsets of ApplTag.Dat).
TermBinding msg_app_row(QWidget* control, shared::ApplTagField id, std::function<void(const std::uint8_t*)> show,
                    std::function<void(std::uint8_t*)> take) {
    // The offset counts within the application record, so such a row may be run only over that
    // record's image. The rows are therefore kept in ApplicationRows8 and ApplicationRows12 and
    // not in pending_, from which Bind would give them to the store pages.
    TermBinding binding = FieldBinding(control, msg_afield(id), -1, std::move(show), std::move(take));
    binding.copy = false;
    return binding;
}
TermBinding msg_app_int16(platform::ui::Edit* box, shared::ApplTagField id) {
    return msg_app_row(
        box, id, [box](const std::uint8_t* b) { SetEditInt(*box, static_cast<std::int16_t>(platform::get_u16le(b))); },
        [box](std::uint8_t* b) { platform::put_u16le(b, static_cast<std::uint16_t>(GetEditInt(*box))); });
}
TermBinding msg_app_flag(QCheckBox* box, shared::ApplTagField id) {
    return msg_app_row(
        box, id, [box](const std::uint8_t* b) { SetCheck(*box, b[0]); },
        [box](std::uint8_t* b) { b[0] = GetCheck(*box); });
}
TermBinding msg_app_text(platform::ui::Edit* box, shared::ApplTagField id, std::size_t chars) {
    // The size of the field bounds what is read and filled, `chars` how much of the typed text is
    // taken; the two need not be equal.
    const std::size_t size = msg_afield(id).size();
    return msg_app_row(
        box, id, [box, size](const std::uint8_t* b) { box->SetText(FieldTextAt(b, size)); },
        [box, size, chars](std::uint8_t* b) { PutFieldText(b, size, chars, box->Text()); });
}

// A grid with its titles in row 0.
platform::ui::StringGrid* msg_make_grid(const char* name, int columns, int rows,
                                    std::initializer_list<const char*> titles) {
    // Made without a parent; the builders hand it to place_wide, which puts it on its page. The
    // header views are hidden because row 0 of the cells carries the titles.
    auto* grid = new platform::ui::StringGrid(nullptr, name);
    grid->SetSize(columns, rows);
    grid->SetFixed(1, 1);
    grid->SetEditing(true);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    int c = 0;
    for (const char* title : titles)
        grid->SetCells(c++, 0, title);
    return grid;
}
// A cell that shows a text but takes no typing.
void msg_read_only_cell(platform::ui::StringGrid* grid, int col, int row) {
    // A cell that was not given a text yet may have no item, and then nothing is locked. The
    // builders therefore put an empty text into the cell first. The flag stops typing, not
    // SetCells.
    if (QTableWidgetItem* item = grid->item(row, col)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

} // namespace

// --- the controls ---

StoreMessagePages::StoreMessagePages(TStor_frm& form) : form_(form) {
    // The form's notebook pages and the controls used from it (ComboBox8, the cash rounding group,
    // Edit18, CheckBoxOHADJ) have to be there before this runs: some are used without a test, and
    // for the last two a missing control means that no row is made.
    build_prefix_pages();
    build_receipt_pages();
    build_directory_security_pages();
    build_option_page1();
    build_option_page2();
    build_option_page3();
}

StoreMessagePages::~StoreMessagePages() = default;

// Splits at line breaks and does not count an empty last line: an empty memo gives no lines, "A"
// followed by a break gives one, and "A", an empty line, "B" gives three. Callers must therefore
// expect fewer lines than the memo shows.
std::vector<std::string> StoreMessagePages::MemoLines(const QPlainTextEdit& memo) {
    std::vector<std::string> lines;
    const std::string text = memo.toPlainText().toStdString();
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Replaces the whole text. The memo then signals a change, so a caller that is loading data has to
// have Filling on.
void StoreMessagePages::SetMemoLines(QPlainTextEdit& memo, const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    memo.setPlainText(QString::fromStdString(text));
}

// Tag holds the number of lines allowed, which MemoLineLimit of the form rules goes by. The height
// follows from the same number: 3 lines give 3 * 18 + 14 = 68 pixels. Tab moves to the next
// control and is not typed into the text.
QPlainTextEdit* StoreMessagePages::memo(const char* name, int lines, void (TStor_frm::*change)(QWidget*)) {
    auto* box = new QPlainTextEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("Tag", lines);
    box->setTabChangesFocus(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFixedHeight(lines * 18 + 14);
    box->setMinimumWidth(300);
    QObject::connect(box, &QPlainTextEdit::textChanged, &form_, [this, box, change] {
        // Filling is tested when the signal arrives, not when it is connected, so text put in by
        // SetMemoLines during a load is not reported as a change by the user.
        if (Filling) return;
        (form_.*change)(box);
    });
    return box;
}

// Looks for the control in both lists and marks the rows it finds. A control without an
// application row changes nothing. Application rows are marked here because they are not among the
// rows that Bind copies to the pages.
void StoreMessagePages::ApplicationControlChanged(QWidget* control) {
    for (std::vector<TermBinding>* rows : {&ApplicationRows8, &ApplicationRows12})
        for (TermBinding& row : *rows)
            if (row.control == control) row.changed = true;
}

void StoreMessagePages::build_prefix_pages() {
    auto prefix_grid = [this](const char* name, int columns, std::initializer_list<const char*> titles) {
        // Thirteen rows are the title row and 12 tenders; tender n stands in row n and is element
        // n - 1 in the record.
        platform::ui::StringGrid* grid = msg_make_grid(name, columns, 13, titles);
        // Replaces the one fixed column set by msg_make_grid: the number and the name are both for
        // reading only here.
        grid->SetFixed(2, 1);
        grid->setColumnWidth(0, 24);
        grid->setColumnWidth(1, 70);
        for (int c = 2; c < columns; ++c)
            grid->setColumnWidth(c, 150);
        for (int r = 1; r <= 12; ++r) {
            grid->SetCells(0, r, std::to_string(r));
            // Creates the cell's contents before the next line locks it; the names themselves come
            // later from RecordToPage of the two pages.
            grid->SetCells(1, r, "");
            msg_read_only_cell(grid, 1, r);
        }
        grid->setMinimumHeight(13 * 20 + 8);
        grid->setMinimumWidth(24 + 70 + 150 * (columns - 2) + 8);
        // Connected after the cells above were filled, so building the grid reports nothing. Later
        // writes by the program raise the same signal as typing, hence the test of Filling.
        QObject::connect(grid, &QTableWidget::itemChanged, &form_, [this, grid](QTableWidgetItem* item) {
            if (Filling || !item) return;
            form_.StringGrid1SetEditText(grid, item->column(), item->row(), item->text().toStdString());
        });
        return grid;
    };
    struct Prefix {
        int column;
        StoreTagField field;
    };
    // Makes one row for each cell, 12 for each column listed, all with the same grid as their
    // control. The grid, row and column are captured by value because the rows are run long after
    // this loop has ended.
    auto bind = [](MsgPageLayout& page, platform::ui::StringGrid* grid, std::initializer_list<Prefix> columns) {
        for (int r = 1; r <= 12; ++r) {
            for (const Prefix& p : columns) {
                const int col = p.column;
                page.field_row(
                    grid, p.field, r - 1,
                    [grid, r, col](const std::uint8_t* b) { grid->SetCells(col, r, FieldTextAt(b, 17)); },
                    [grid, r, col](std::uint8_t* b) { PutFieldText(b, 17, 16, grid->Cells(col, r)); });
            }
        }
    };
    MsgPageLayout page5(form_, *this, form_.NotebookPage("Page5"), pending_.page5);
    StringGrid10 = prefix_grid("StringGrid10", 5, {"#", "Name", "Tendered", "On Account", "Total"});
    page5.place_wide(StringGrid10, "PAYMENT TYPE POLL FILE STRING PREFIXES");
    bind(page5, StringGrid10,
         {{2, StoreTagField::PI_tender_string}, {3, StoreTagField::PI_roa_string}, {4, StoreTagField::PI_total_string}});
    MsgPageLayout page6(form_, *this, form_.NotebookPage("Page6"), pending_.page6);
    StringGrid11 = prefix_grid("StringGrid11", 3, {"#", "Name", "Cashier Totals"});
    page6.place_wide(StringGrid11, "PAYMENT TYPE POLL FILE STRING PREFIXES");
    bind(page6, StringGrid11, {{2, StoreTagField::PI_cashier_string}});
}

void StoreMessagePages::build_receipt_pages() {
    // "Sales Receipt messages".
    MsgPageLayout page(form_, *this, form_.NotebookPage("Page7"), pending_.page7);
    page.group("Sales Receipt/Invoice messages:");
    Memo1 = memo("Memo1", 6, &TStor_frm::Edit3Change);
    page.place(nullptr, Memo1);
    page.memo_row(Memo1, StoreTagField::si_message, 3, 0);
    page.memo_row(Memo1, StoreTagField::si_message_new, 3, 3);
    // The six boxes go with the six lines of the memo above; box n is element n - 1. The caption
    // is given once, on the first box.
    for (int i = 0; i < 6; ++i) {
        const std::string name = "CheckBoxGrp4B" + std::to_string(i + 1);
        page.check(name.c_str(), i == 0 ? "Double Width" : "", StoreTagField::double_width_message, i);
    }
    page.text("edAdditionalMessagesFileName", "Additional Messages File Name:",
              StoreTagField::additional_messages_filename, 12);
    page.text("edAdditionalMessagesDescription", "Additional Messages Description:",
              StoreTagField::additional_messages_description, 12);
    page.end_group();
    page.group("Sales Receipt/Invoice Header messages:");
    // No binding row is made for this memo, since its lines are not in the store record.
    // TStrPage7Data shows and saves them through the company identity, and the memo has a change
    // handler of its own.
    MemoGrp15M1 = memo("MemoGrp15M1", 3, &TStor_frm::MemoGrp15M1Change);
    page.place(nullptr, MemoGrp15M1);
    page.end_group();
    page.column();
    page.group("Layaway messages");
    Memo2 = memo("Memo2", 3, &TStor_frm::Edit3Change);
    page.place(nullptr, Memo2);
    page.memo_row(Memo2, StoreTagField::si_layaway_message, 3);
    page.number("EditGrp5E1", "Copies", StoreTagField::layaway_copies);
    page.check("CheckBoxGrp5B1", "Auto Reprint", StoreTagField::layaway_auto_reprint);
    page.end_group();
    page.group("Special Order messages");
    Memo3 = memo("Memo3", 3, &TStor_frm::Edit3Change);
    page.place(nullptr, Memo3);
    page.memo_row(Memo3, StoreTagField::si_special_message, 3);
    page.number("EditGrp6E1", "Copies", StoreTagField::special_copies);
    page.check("CheckBoxGrp6B1", "Auto Reprint", StoreTagField::special_auto_reprint);
    page.check("CheckBoxGrp6B2", "Auto Record Special Order Cancels", StoreTagField::special_auto_record_cancel);
    page.end_group();

    // "Misc Receipt messages".
    MsgPageLayout misc(form_, *this, form_.NotebookPage("Page8"), pending_.page8);
    misc.group("Messages for Frequent Shoppers");
    MemoGrp7M1 = memo("MemoGrp7M1", 4, &TStor_frm::Edit3Change);
    misc.place(nullptr, MemoGrp7M1);
    misc.memo_row(MemoGrp7M1, StoreTagField::si_frequent_shopper_message, 4);
    misc.end_group();
    misc.group("Messages for On Account Sales");
    MemoGrp8M1 = memo("MemoGrp8M1", 3, &TStor_frm::Edit3Change);
    misc.place(nullptr, MemoGrp8M1);
    misc.memo_row(MemoGrp8M1, StoreTagField::si_on_account_message, 3);
    misc.end_group();
    misc.group("Cash In Drawer Limit Exceeded Message");
    misc.text("EditGrp9E1", "", StoreTagField::cash_in_drawer_limit_message, 40);
    misc.end_group();
    misc.group("First Fiscal Month");
    // The list was made by the form and is placed and wired here, not created. The row names its
    // place and its size of one byte directly, as it uses only the first byte of the field.
    QComboBox* months = form_.ComboBox8;
    misc.place(nullptr, months);
    misc.wire(months, nullptr, QOverload<int>::of(&QComboBox::currentIndexChanged));
    // The month index in the first byte; an index beyond the list keeps the selection.
    misc.row(
        months, msg_sfield(StoreTagField::start_of_year).offset, 1,
        [months](const std::uint8_t* b) {
            if (b[0] < months->count()) months->setCurrentIndex(b[0]);
        },
        [months](std::uint8_t* b) { b[0] = static_cast<std::uint8_t>(months->currentIndex()); });
    misc.end_group();
    misc.number("edRandomMessageCycle", "Random Message Cycle", StoreTagField::random_message_cycle, 4);
    misc.column();
    using shared::ApplTagField;
    // Controls for application settings have to be made with Edit2Change. That handler is what
    // before_change_ recognises; with another one the row would not be marked as changed.
    auto app_edit = [&](const char* name, const char* caption, int max_length = 0) {
        return misc.edit(name, caption, max_length, &TStor_frm::Edit2Change);
    };
    misc.group("Suggested # of days to maintain history:");
    ApplicationRows8.push_back(msg_app_int16(app_edit("EditGrp11E1", "Sales Detail"), ApplTagField::sales_detail_days));
    ApplicationRows8.push_back(
        msg_app_int16(app_edit("EditGrp11E2", "Invoice Summary"), ApplTagField::invoice_summary_days));
    ApplicationRows8.push_back(
        msg_app_int16(app_edit("EditGrp11E3", "Purchase Journal"), ApplTagField::purchase_journal_days));
    misc.end_group();
    // Passing a handler in place of a field picks the plain form of check, which makes no store
    // row; the row for the application record is made around the returned box.
    ApplicationRows8.push_back(msg_app_flag(misc.check("CheckBox5", "Allow Leading Zeroes On PLU", &TStor_frm::Edit2Change),
                                        ApplTagField::allow_leading_zeroes));
    ApplicationRows8.push_back(
        msg_app_text(app_edit("EditPg8_202", "Last Sales Update:", 4), ApplTagField::last_sales_update, 4));
    ApplicationRows8.push_back(
        msg_app_flag(misc.check("CheckBox29", "Maintain Inventory Movement History", &TStor_frm::Edit2Change),
                 ApplTagField::movement_history));
    ApplicationRows8.push_back(
        msg_app_int16(app_edit("Edit203", "Default From Store #:"), ApplTagField::default_from_store));
    misc.group("PLU Transfer File Pathname");
    ApplicationRows8.push_back(msg_app_text(app_edit("EditGrp10E1", "", 70), ApplTagField::plu_transfer_file, 70));
    misc.end_group();
}

void StoreMessagePages::build_directory_security_pages() {
    // "Terminal Directory Maintenance".
    MsgPageLayout page(form_, *this, form_.NotebookPage("Page9"), pending_.page9);
    // Row 0 holds the titles, row 1 the combined poll directory and row n + 1 terminal n, so grid
    // row and array index differ by one.
    StringGrid1 = msg_make_grid("StringGrid1", 2, kStoreTerminalEntries + 1, {"Terminal #", "Sales File Directory"});
    StringGrid1->setColumnWidth(0, 150);
    StringGrid1->setColumnWidth(1, 250);
    // Both columns whole beside the scroll bar.
    StringGrid1->setFixedWidth(150 + 250 + 24);
    StringGrid1->setMinimumHeight(28 * 20);
    StringGrid1->setTabKeyNavigation(true);
    // A double click picks a folder: it does not open the cell's editor.
    StringGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::SelectedClicked);
    StringGrid1->SetCells(0, 1, "C Combine Poll");
    for (int n = 1; n <= 32; ++n)
        StringGrid1->SetCells(0, n + 1, "POS " + std::to_string(n));
    for (int j = 0; j < kStoreTerminalEntries; ++j) {
        StringGrid1->SetCells(1, j + 1, "");
        // The directories are split over two fields, with the first 16 in TerminalDirs. "POS 15"
        // is row 16, j = 15, the last of these; "POS 16" is row 17, j = 16, and becomes element 0
        // of TerminalDirsMore.
        const bool more = j >= 16;
        const platform::BinaryField& f = msg_sfield(more ? StoreTagField::TerminalDirsMore : StoreTagField::TerminalDirs);
        const std::size_t width = f.width;
        const int row = j + 1;
        platform::ui::StringGrid* grid = StringGrid1;
        // The place is worked out here from the field's offset and the index within the chosen
        // field; each row covers one directory of `width` bytes, of which at most width - 1 are
        // taken from the cell.
        page.row(
            grid, f.offset + static_cast<std::size_t>(more ? j - 16 : j) * width, width,
            [grid, row, width](const std::uint8_t* b) { grid->SetCells(1, row, FieldTextAt(b, width)); },
            [grid, row, width](std::uint8_t* b) { PutFieldText(b, width, width - 1, grid->Cells(1, row)); });
    }
    QObject::connect(StringGrid1, &QTableWidget::itemChanged, &form_, [this](QTableWidgetItem* item) {
        if (Filling || !item) return;
        form_.StringGrid1SetEditText(StringGrid1, item->column(), item->row(), item->text().toStdString());
    });
    // The column is ignored, so a double click on the terminal's name picks a folder as well.
    QObject::connect(StringGrid1, &QTableWidget::cellDoubleClicked, &form_,
                     [this](int row, int) { PickTerminalDirectory(row); });
    page.place_wide(StringGrid1);

    // "Security".
    MsgPageLayout security(form_, *this, form_.NotebookPage("Page11"), pending_.page11);
    // The element number, not the place in the grid, decides which byte is used: "Receipts
    // Maintenance" is row 12 but element 23. Rows may be moved in the tables, but a changed
    // element number would tie a program to another program's stored level.
    auto level_grid = [&](const char* name, const std::array<StoreSecurityRow, kStoreSecurityRows>& rows) {
        platform::ui::StringGrid* grid = msg_make_grid(name, 2, kStoreSecurityRows + 1, {"Program", "SecLev"});
        grid->setColumnWidth(0, 200);
        grid->setColumnWidth(1, 65);
        grid->setFixedWidth(200 + 65 + 8);
        grid->setMinimumHeight((kStoreSecurityRows + 1) * 20 + 8);
        for (int r = 1; r <= kStoreSecurityRows; ++r) {
            const StoreSecurityRow& entry = rows[static_cast<std::size_t>(r - 1)];
            grid->SetCells(0, r, entry.program);
            grid->SetCells(1, r, "");
            // A row without an element is locked and skipped before field_row, so no place in the
            // record is worked out from -1.
            if (entry.element < 0) {
                msg_read_only_cell(grid, 1, r);
                continue;
            }
            // The level is shown signed and its low 8 bits are stored: a byte of 200 shows as -56,
            // and typing -1 stores 255, typing 300 stores 44. Text that is not a number stores 0.
            security.field_row(
                grid, StoreTagField::program_SecLev, entry.element,
                [grid, r](const std::uint8_t* b) { grid->SetCells(1, r, std::to_string(static_cast<std::int8_t>(b[0]))); },
                [grid, r](std::uint8_t* b) {
                    b[0] = static_cast<std::uint8_t>(TryStrToInt(platform::trim(grid->Cells(1, r))).value_or(0) & 0xFF);
                });
        }
        QObject::connect(grid, &QTableWidget::itemChanged, &form_, [this, grid](QTableWidgetItem* item) {
            if (Filling || !item) return;
            form_.StringGrid1SetEditText(grid, item->column(), item->row(), item->text().toStdString());
        });
        return grid;
    };
    StringGrid2 = level_grid("StringGrid2", kStoreSecurityGrid2);
    security.place_wide(StringGrid2);
    security.column();
    StringGrid3 = level_grid("StringGrid3", kStoreSecurityGrid3);
    security.place_wide(StringGrid3);
}

// Row 0 (the titles) and rows beyond the entries are ignored. A cancelled dialog leaves the cell
// alone.
void StoreMessagePages::PickTerminalDirectory(int row) {
    if (row < 1 || row > kStoreTerminalEntries) return;
    platform::ui::FileDialogRequest request;
    request.mode = platform::ui::FileDialogMode::Folder;
    request.title = "Sales File Directory";
    request.initial_dir = StringGrid1->Cells(1, row);
    // The folder dialog may change the working directory of the process, which relative paths
    // elsewhere depend on. It is put back on the normal way and on the error way, in both cases
    // before anything else is done.
    const QString current = QDir::currentPath();
    std::optional<std::string> chosen;
    try {
        chosen = form_.Ui().file_dialog(request);
    } catch (const std::exception& e) {
        QDir::setCurrent(current);
        form_.Ui().error("Error", e.what());
        return;
    }
    QDir::setCurrent(current);
    if (!chosen) return;
    // Writing the cell raises itemChanged, so a picked folder reaches StringGrid1SetEditText in
    // the same way as a typed one and needs no change mark of its own.
    StringGrid1->SetCells(1, row, shared::RTrim(*chosen, "."));
}

void StoreMessagePages::build_option_page1() {
    MsgPageLayout page(form_, *this, form_.NotebookPage("Page12"), pending_.page12);
    page.group("Validation messages");
    MemoGrp12M1 = memo("MemoGrp12M1", 3, &TStor_frm::Edit3Change);
    page.place(nullptr, MemoGrp12M1);
    page.memo_row(MemoGrp12M1, StoreTagField::validation_message, 3);
    page.end_group();
    page.group("On Validation");
    page.number("EditGrp1E1", "Line Feeds Prior To:", StoreTagField::validation_line_feeds, 3);
    page.number("EditGrp1E2", "Margin:", StoreTagField::validation_margin, 3);
    page.check("CheckBoxGrp1C1", "Print Header", StoreTagField::validation_print_header);
    page.check("CheckBoxGrp1C2", "Print Card#/License#/Birth Date",
               StoreTagField::validation_print_cardnum_license_birthdate);
    page.check("CheckBoxGrp1C3", "Print Transaction Amount", StoreTagField::validation_print_trans_amount);
    page.check("CheckBoxGrp1C4", "Print Cheque Amount", StoreTagField::validation_print_cheque_amount);
    page.check("CheckBoxGrp1C5", "Suppress Blank Lines", StoreTagField::suppress_blanks_on_validation);
    page.end_group();
    page.group("Poll File Handling");
    page.text("EditGrp13E1", "Output Poll File Extension\n(default=DAT)", StoreTagField::OutputPollFileExtension, 3);
    // The two extensions look alike but live in different records: the output one is a store field
    // with a row in pending_, this one an application setting, hence Edit2Change and a row in
    // ApplicationRows12.
    platform::ui::Edit* input = page.edit("EditGrp13E2", "Input Poll File Extension\n(default=DAT)", 3,
                                          &TStor_frm::Edit2Change);
    ApplicationRows12.push_back(msg_app_text(input, shared::ApplTagField::input_poll_extension, 3));
    platform::ui::Edit* backups =
        page.number("Edit19", "Generations Of Backups", StoreTagField::generations_of_backups, 3);
    backups->OnKeyPress = [](char& key) { DigitsOnlyKey(key); };
    page.check("EditGrp13E3", "Support TCI Data Format", StoreTagField::support_tci_format);
    page.end_group();
    page.column();
    page.group("PLU Options");
    page.check("CheckBoxGrp14C2", "Auto PLU Create", StoreTagField::plu_create);
    page.check("CheckBoxGrp14C3", "Prompt On Zero Price PLUs", StoreTagField::prompt_zero_price_plu);
    page.check("CheckBoxGrp14C4", "Prompt For Confirmation", StoreTagField::plu_create_prompt);
    page.check("CheckBoxGrp14C5", "Update Price In PLU File", StoreTagField::update_zero_price_plu);
    page.check("CheckBoxGrp14C1", "Allow SKUs", StoreTagField::allow_skus);
    page.end_group();
    page.group("Purchasing");
    page.text("EditGrp28E1", "Alternate Currency", StoreTagField::purch_exchange_desc, 5);
    page.real("EditGrp28E2", "Exchange Rate", StoreTagField::purch_exchange_rate, 6, 2, 5);
    page.choice("EditGrp28cb2", "Auto Distribute Freight Charges", StoreTagField::auto_freight_dist,
                {"N/A", "By Quantity", "By Value"});
    page.check("EditGrp28cb1", "Average Cost Includes Freight?", StoreTagField::avgcost_include_freight);
    // Nothing is connected to the button here; what it does is in Button1Click of StoreFormRules.
    Button1 = new QPushButton(QStringLiteral("Recalculate Costs"));
    Button1->setObjectName(QStringLiteral("Button1"));
    page.place(nullptr, Button1);
    page.end_group();
    page.group("Coupon Handling ");
    page.check("EditGrp29E1", "Validated Coupon Handling", StoreTagField::coupon_validation);
    page.check("EditGrp29E2", "Allow Manual Override", StoreTagField::coupon_allow_manual);
    page.end_group();
    page.group("Current Terminal Summary Reports in Electonic Journal");
    page.choice("ComboBoxEJ_REP1", "", StoreTagField::EJ_clerk_report,
                {"None", "Clerk Summary Report", "Cashier Summary Report", "Both"});
    page.end_group();
    page.group("Actual Cost");
    // The position in the list is the stored value: 0 the discount of the PLU, 1 the global
    // percentage of the box below, 2 the subtraction of taxes and deposit.
    page.choice("cmbxActualCostDefinition", "Definition:", StoreTagField::actualcost_definition,
                {"PLU Cost Discount Percentage", "Global Cost Discount Percentage", "Subtract Taxes & Bottle Deposit"});
    // Made as a plain box with its own row, so that the value always shows two decimals: 12.5 is
    // shown as "12.50".
    platform::ui::Edit* percent = page.edit("edGlobalActualCostDiscPerc", "Global Percentage:", 6);
    percent->OnKeyPress = [](char& key) { msg_digits_and_point(key); };
    page.field_row(
        percent, StoreTagField::actualcost_global_disc_perc, -1,
        [percent](const std::uint8_t* b) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f", static_cast<double>(FloatAt(b)));
            percent->SetText(text);
        },
        [percent](std::uint8_t* b) {
            const float v = StrToSingleDef(platform::trim(percent->Text()));
            // The bytes are copied because the field may lie at any offset in the record image,
            // where writing through a float pointer would not be allowed.
            std::memcpy(b, &v, sizeof v);
        });
    page.end_group();
    gbxActualCostUpdate = page.group("Actual Cost Update");
    gbxActualCostUpdate->setObjectName(QStringLiteral("gbxActualCostUpdate"));
    bbtnActualCostUpdate = new QPushButton(QStringLiteral("Recalculate Actual Cost"));
    bbtnActualCostUpdate->setObjectName(QStringLiteral("bbtnActualCostUpdate"));
    page.place(nullptr, bbtnActualCostUpdate);
    pbActualCostUpdate = new QProgressBar;
    pbActualCostUpdate->setObjectName(QStringLiteral("pbActualCostUpdate"));
    pbActualCostUpdate->setValue(0);
    page.place(nullptr, pbActualCostUpdate);
    page.end_group();
}

void StoreMessagePages::build_option_page2() {
    MsgPageLayout page(form_, *this, form_.NotebookPage("Page13"), pending_.page13);
    page.real("Edit5", "On Account Re-Issue Threshold:", StoreTagField::on_acct_reissue_threshold, 16, 0, 16);
    page.real("Edit16", "Credit Note Re-Issue Threshold:", StoreTagField::credit_note_reissue_threshold, 16, 0, 16);
    page.real("Edit6", "Gift Certificate Re-Issue Threshold:", StoreTagField::gift_certificate_reissue_threshold, 16,
              0, 16);
    page.check("CheckBoxP13_2", "Print receipt on NO SALE?", StoreTagField::receipt_no_sale);
    page.check("CheckBoxP13_7", "Print receipt on SUMMARY REPORT?", StoreTagField::receipt_summary_report);
    page.check("CheckBoxP13_8", "Print receipt on CLERK REPORT?", StoreTagField::receipt_clerk_report);
    page.check("CheckBoxP13_9", "Print receipt on CASHIER REPORT?", StoreTagField::receipt_cashier_report);
    page.check("CheckBoxP13_17", "Layaway Search Exact Match Required?", StoreTagField::layaway_exact_match_required);
    page.check("CheckBoxP13_18", "Special Search Exact Match Required?", StoreTagField::special_exact_match_required);
    page.check("CheckBoxP13_19", "Warn On Hand Qty Going Negative?", StoreTagField::warn_on_hand_going_negative);
    page.check("CheckBoxP13_20", "Respect Zero Credit Limit?", StoreTagField::respect_zero_credit_limit);
    page.check("CheckBoxP13_21", "Disallow Mgr Override Credit Limit?",
               StoreTagField::disallow_mgr_override_credit_limit);
    page.choice("ComboBox1", "Terminal Sales Security Set By", StoreTagField::security_setting, {"Cashier", "Clerk"});
    page.check("CheckBoxP13_22", "Isolate Subtotal Discounts", StoreTagField::isolate_subtotal_discounts_regular);
    page.number("Edit8", "Subtotal Discount Dept#", StoreTagField::subtotal_discount_dept_regular, 3);
    // The deposit department: decimal text, written through the record's accessor.
    platform::ui::Edit* deposit = page.edit("Edit15", "Bottle Deposit Dept#", 3);
    page.field_row(
        deposit, StoreTagField::bottle_deposit_dept, -1,
        [deposit](const std::uint8_t* b) {
            const std::string text = FieldTextAt(b, 5);
            std::int16_t value = 0;
            // The whole text has to be a number. "12" gives 12; with "12A" the reading stops at
            // the letter before the end of the text, and the value counts as 0.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            SetEditInt(*deposit, ec == std::errc() && end == text.data() + text.size() ? value : 0);
        },
        [](std::uint8_t*) {});
    page.column();
    page.choice("ComboBox13", "Auto Discount Calculation:", StoreTagField::auto_discount_calculation, {"NET", "GROSS"});
    page.choice("ComboBox9", "Gross Margin Calculation:", StoreTagField::gross_margin_calculation, {"NET", "GROSS"});
    // The items stand in the opposite order to the two lists above: here 0 is GROSS and 1 is NET.
    // The order goes with the stored byte and must not be made uniform.
    page.choice("CheckBoxP13_15", "Subtotal Discount Based On:", StoreTagField::subtotal_discount_calculation,
                {"GROSS", "NET"});
    page.check("CheckBoxP13_24", "Customer Level Cheque Auth Required", StoreTagField::customer_level_cheque_auth_reqd);
    page.check("CheckBoxP13_32", "Two Decimal Places Implied?", StoreTagField::two_decimal_places_implied);
    page.check("CheckBoxP13_33", "Default DEPT Discountable", StoreTagField::default_dept_discountable);
    page.check("CheckBoxP13_25", "Auto Reprint Returns?", StoreTagField::return_copy);
    page.check("CheckBoxP13_26", "Auto Reprint Voids?", StoreTagField::void_copy);
    // Both lists are made without a field, since they share one byte. The single row further down
    // serves them both, and the two flags set below record which of them the user changed.
    ComboBox5Page13 = page.choice("ComboBox5Page13", "Primary Weighed Item UOM:", {"N/A", "LB", "KG"});
    ComboBox6Page13 = page.choice("ComboBox6Page13", "Secondary Weighed Item UOM:", {"N/A", "LB", "KG"});
    QObject::connect(ComboBox5Page13, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_, [this] {
        if (!Filling) UomPrimaryChanged = true;
    });
    QObject::connect(ComboBox6Page13, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_, [this] {
        if (!Filling) UomSecondaryChanged = true;
    });
    // One byte, two lists: a half whose list was not changed keeps its stored value.
    TermBinding& uom = page.field_row(
        nullptr, StoreTagField::Default_uom, -1,
        [this](const std::uint8_t* b) {
            UomLoaded = b[0];
            // Cleared at each load, so the flags tell about changes since the byte in UomLoaded
            // was read.
            UomPrimaryChanged = UomSecondaryChanged = false;
            // The low four bits are the primary unit and the high four the secondary one: 0x21
            // shows LB as primary and KG as secondary. A value beyond the list shows no item.
            const int low = b[0] & 0x0F, high = b[0] >> 4;
            ComboBox5Page13->setCurrentIndex(low < ComboBox5Page13->count() ? low : -1);
            ComboBox6Page13->setCurrentIndex(high < ComboBox6Page13->count() ? high : -1);
        },
        [this](std::uint8_t* b) {
            // Lets a value the list cannot show survive a save. With 0x51 loaded, the secondary 5
            // shows nothing; choosing KG as primary gives 2 + 16 * 5 = 82, which is 0x52. An empty
            // selection made by a change counts as 0.
            const int low = UomPrimaryChanged ? std::max(ComboBox5Page13->currentIndex(), 0) : UomLoaded & 0x0F;
            const int high = UomSecondaryChanged ? std::max(ComboBox6Page13->currentIndex(), 0) : UomLoaded >> 4;
            b[0] = static_cast<std::uint8_t>(low + 16 * high);
        });
    // With no control of its own, the row cannot be marked as changed by a control. This function
    // answers in its place.
    uom.force_take = [this] { return UomPrimaryChanged || UomSecondaryChanged; };
    page.check("chkbxPrintReceiptOnReprint", "Print Receipt on REPRINT?", StoreTagField::log_reprints);
    page.check("chkbxReceiptTimeInOut", "Print Receipt on TIME IN/TIME OUT?", StoreTagField::receipt_time_in_out);
    page.real("edMonthlyTobaccoLimit", "Monthly Tobacco Limit (grams):", StoreTagField::monthly_tobacco_limit, 16, 2, 9);
    page.byte_box("edAom", "Age of Majority:", StoreTagField::age_of_majority);
    page.byte_box("edAoc", "Age of Check:", StoreTagField::age_of_check);
    page.byte_box("edFloatInNumOfCopies", "Float In # of Copies:", StoreTagField::float_in_num_of_copies);
    page.byte_box("edFloatOutNumOfCopies", "Float Out # of Copies:", StoreTagField::float_out_num_of_copies);
    // Shown on the store page, stored here: the feed batch limit in place (16 bits) and the
    // relay of stock changes.
    if (auto* batch = form_.findChild<QLineEdit*>(QStringLiteral("Edit18"))) {
        page.field_row(
            batch, StoreTagField::offline_update_iterations, -1,
            [batch](const std::uint8_t* b) { SetEditInt(*batch, static_cast<std::int16_t>(platform::get_u16le(b))); },
            [batch](std::uint8_t* b) { platform::put_u16le(b, static_cast<std::uint16_t>(GetEditInt(*batch))); });
    }
    if (auto* relay = form_.findChild<QCheckBox*>(QStringLiteral("CheckBoxOHADJ"))) {
        page.field_row(
            relay, StoreTagField::offline_update_onhands, -1, [relay](const std::uint8_t* b) { SetCheck(*relay, b[0]); },
            [relay](std::uint8_t* b) { b[0] = GetCheck(*relay); });
    }
}

void StoreMessagePages::build_option_page3() {
    MsgPageLayout page(form_, *this, form_.NotebookPage("Page14"), pending_.page14);
    page.choice("ComboBox10", "Append X-Axis to PLU Description", StoreTagField::append_X_AXIS_DESC,
                {"No", "Code", "Description"});
    page.choice("ComboBox11", "Append Y-Axis to PLU Description", StoreTagField::append_Y_AXIS_DESC,
                {"No", "Code", "Description"});
    page.choice("ComboBox12", "Append Z-Axis to PLU Description", StoreTagField::append_Z_AXIS_DESC,
                {"No", "Code", "Description"});
    // The three "next" boxes have no binding row, since their values belong to the system
    // variables. TStrPage14Data fills and saves them, and their change handler is a separate one.
    Page14Edit4 = page.edit("Page14Edit4", "Next Style Code", 0, &TStor_frm::EditSysVarChange);
    Page14Edit5 = page.edit("Page14Edit5", "Next Product Code", 0, &TStor_frm::EditSysVarChange);
    Page14Edit6 = page.edit("Page14Edit6", "Next UPC #", 0, &TStor_frm::EditSysVarChange);
    page.check("Page14Edit7", "Enable Family Pricing", StoreTagField::support_family_pricing);
    page.choice("Page14ComboBox15", "Default Sale Event Activation Method", StoreTagField::Event_Activation,
                {"Manual", "Automatic"});
    page.text("EditFinesProductCode", "Product Code for Fines", StoreTagField::fines_product_code, 16);
    page.text("EditConditionalSaleEvent", "Conditional Sale Event", StoreTagField::conditional_sale_event, 6, 5);
    platform::ui::Edit* minimum = page.edit("editConditionalTransactionMinimum", "Conditional Transaction Minimum $");
    minimum->SetText("0.00");
    page.field_row(
        minimum, StoreTagField::transaction_minimum_eligible, -1,
        [minimum](const std::uint8_t* b) { minimum->SetText(ShortestNumberText(DoubleAt(b))); },
        [minimum](std::uint8_t* b) {
            // Stored as a double and copied byte by byte, because its place in the record image
            // need not be aligned.
            const double v = GetEditFloat(*minimum);
            std::memcpy(b, &v, sizeof v);
        });
    page.check("chkbxUniqueUPC1", "Unique UPC#1", StoreTagField::unique_upc1);
    page.column();
    page.text("edTipsProductCode", "Product Code for Tip", StoreTagField::tips_product_code, 16);
    page.text("edGiftReceiptEncryption", "Gift Receipt Encryption", StoreTagField::gift_receipt_encryption, 11);
    page.check("chkbxDisallowFractionalQuantities", "Disallow Fractional Quantities",
               StoreTagField::disallow_fractional_quantities);
    page.check("chkbxAllowTransSplitting", "Allow Transaction Splitting By Clerk", StoreTagField::allow_trans_splitting);
    page.text("edRepeatSeasonCode", "Repeat Season Code", StoreTagField::repeat_season_code, 10);
    page.check("chkbxSupportDeliScales", "Support Deli Scales", StoreTagField::support_deli_scales);
    page.group("Protect Customer Special Pricing During Sale Events");
    page.check("chkbxCustomerPriceOverrideSalePrice", "Enabled", StoreTagField::customer_price_override_Sale_price);
    page.end_group();
    // The cash rounding group is the form's own.
    page.place_wide(form_.gbxSupportCashRounding);
    QCheckBox* rounding = form_.chkbxSupportCashRounding;
    // The form made these controls, so they are not yet wired as those made by the page's own
    // functions are; without this call a change would not be reported.
    page.wire(rounding, nullptr, &QCheckBox::toggled);
    page.field_row(
        rounding, StoreTagField::support_cash_rounding, -1, [rounding](const std::uint8_t* b) { SetCheck(*rounding, b[0]); },
        [rounding](std::uint8_t* b) { b[0] = GetCheck(*rounding); });
    platform::ui::Edit* code = form_.edCashRoundingProductCode;
    // The field has 16 bytes and the row takes at most 15 characters, so the box is limited to
    // what can be stored.
    code->setMaxLength(15);
    page.wire(code, nullptr, &QLineEdit::textChanged);
    page.field_row(
        code, StoreTagField::cash_rounding_product_code, -1,
        [code](const std::uint8_t* b) { code->SetText(FieldTextAt(b, 16)); },
        [code](std::uint8_t* b) { PutFieldText(b, 16, 15, code->Text()); });
    page.group("Prescription");
    page.text("edPrescriptionProductCode", "Product Code", StoreTagField::prescription_product_code, 16);
    page.end_group();
}

// Copies the rows, so the marks of a store node's rows are its own while the controls are shared,
// and pending_ can serve further nodes. Rows are appended without a test for ones already there,
// so a node should be bound once.
void StoreMessagePages::Bind(store::TStoreRootData& store_node) {
    for (store::TStoreRootData* p : store_node.pages()) {
        std::vector<TermBinding>* rows = nullptr;
        if (p->PageName == "Page5") rows = &pending_.page5;
        if (p->PageName == "Page6") rows = &pending_.page6;
        if (p->PageName == "Page7") rows = &pending_.page7;
        if (p->PageName == "Page8") rows = &pending_.page8;
        if (p->PageName == "Page9") rows = &pending_.page9;
        if (p->PageName == "Page11") rows = &pending_.page11;
        if (p->PageName == "Page12") rows = &pending_.page12;
        if (p->PageName == "Page13") rows = &pending_.page13;
        if (p->PageName == "Page14") rows = &pending_.page14;
        // Pages whose name is not listed above are not built here and keep their bindings as they
        // are.
        if (!rows) continue;
        for (TermBinding& row : *rows)
            p->Bindings.push_back(row);
    }
}

// --- the pages ---

namespace store {

// The pages must have been built and stored in the form's MessagePages before any method below is
// used; the pointer is not tested.
StoreMessagePages& TStrRowsPageData::controls() {
    return *form_.MessagePages;
}

// The binding rows go first and PageToRecord second, so a page can add what its rows leave out, as
// page 13 does with the deposit department. With `full` 0 the call is a copy of one page, and the
// flag set at the end tells RecordToControls that this group can be pasted.
void TStrRowsPageData::ControlsToRecord(shared::TStoreTag& record, int full) {
    rows_to_record(record, full);
    PageToRecord(record, full);
    if (!full) form_.SetCopyFlag(CopyGroup, 1);
}

void TStrRowsPageData::RecordToControls(shared::TStoreTag& record, int full) {
    // A paste does nothing unless a page of the same group was copied before. A full load does not
    // look at the flag.
    if (!full && !form_.GetCopyFlag(CopyGroup)) return;
    StoreMessagePages& c = controls();
    // The former value is put back at the end rather than false, so a load that runs inside
    // another one does not switch the change handlers on too early.
    const bool filling = c.Filling;
    c.Filling = true;
    // Rows come before RecordToPage, so the page can put its own texts over or beside what the
    // rows have shown.
    record_to_rows(record, full);
    RecordToPage(record, full);
    c.Filling = filling;
    // A pasted page is a change of the store settings.
    if (!full) form_.Edit3Change();
}

void TStrRowsPageData::application_rows_to_controls(std::vector<TermBinding>& rows) {
    shared::TInventTag* record = form_.Application();
    // Without an application record the boxes keep what they show.
    if (!record) return;
    const std::span<std::uint8_t> image = record->image();
    ShowBindings(rows, image, true);
}

// Works on the image of the record that is passed in, which is the caller's, while the showing
// counterpart asks the form for its current one.
void TStrRowsPageData::application_rows_to_record(std::vector<TermBinding>& rows, shared::TInventTag& record) {
    const std::span<std::uint8_t> image = record.image();
    TakeBindings(rows, image, true);
}

// CopyGroup is the number of the copy flag used by both transfer methods. It is different for each
// page, here the page's own number, so a copied page can be pasted only into the same page of
// another store.
void TStrPage5Data::Populate() {
    CopyGroup = 5;
}
void TStrPage6Data::Populate() {
    CopyGroup = 6;
}
void TStrPage7Data::Populate() {
    CopyGroup = 7;
}
void TStrPage8Data::Populate() {
    CopyGroup = 8;
}
void TStrPage9Data::Populate() {
    CopyGroup = 9;
}
void TStrPage11Data::Populate() {
    CopyGroup = 11;
}
void TStrPage12Data::Populate() {
    CopyGroup = 12;
}
void TStrPage13Data::Populate() {
    CopyGroup = 13;
}
void TStrPage14Data::Populate() {
    CopyGroup = 14;
}

// The tender names, shown only (the tender page stores them).
void TStrPage5Data::RecordToPage(shared::TStoreTag& record, int) {
    // Grid row r shows tender r - 1. The call comes from RecordToControls with Filling on, so
    // writing the names is not taken for typing.
    for (int r = 1; r <= 12; ++r)
        controls().StringGrid10->SetCells(1, r, record.readpay_type(r - 1));
}
void TStrPage6Data::RecordToPage(shared::TStoreTag& record, int) {
    for (int r = 1; r <= 12; ++r)
        controls().StringGrid11->SetCells(1, r, record.readpay_type(r - 1));
}

void TStrPage7Data::RecordToPage(shared::TStoreTag&, int) {
    // The header lines are the company identity's, whatever record is loaded or pasted.
    StoreIdentity* identity = form_.Identity();
    // Without an identity the memo is left as it is.
    if (!identity) return;
    StoreMessagePages::SetMemoLines(*controls().MemoGrp15M1, {identity->Line(1), identity->Line(2), identity->Line(3)});
}

void TStrPage7Data::SaveIdentityFields(StoreIdentity& identity) {
    const std::vector<std::string> lines = StoreMessagePages::MemoLines(*controls().MemoGrp15M1);
    for (int n = 1; n <= 3; ++n)
        identity.SetLine(n, static_cast<std::size_t>(n) <= lines.size() ? lines[static_cast<std::size_t>(n - 1)]
                                                                        : std::string());
}

void TStrPage8Data::RecordToPage(shared::TStoreTag&, int) {
    // Always from the current application record, never from the record loaded or pasted.
    application_rows_to_controls(controls().ApplicationRows8);
}

void TStrPage8Data::SaveApplicationFields(shared::TInventTag& record) {
    application_rows_to_record(controls().ApplicationRows8, record);
}

void TStrPage9Data::SaveApplicationFields(shared::TInventTag& record) {
    // The combined poll directory, after the store's save defaults wrote terminal directory 0.
    record.writepolling_directory(controls().StringGrid1->Cells(1, 1).substr(0, 70));
}

void TStrPage12Data::RecordToPage(shared::TStoreTag&, int) {
    // The list for this page holds one row, the input poll file extension; the other boxes are
    // filled by the store rows before this.
    application_rows_to_controls(controls().ApplicationRows12);
}

void TStrPage12Data::SaveApplicationFields(shared::TInventTag& record) {
    application_rows_to_record(controls().ApplicationRows12, record);
}

// The rows show everything on this page, including the deposit box and the two unit lists, so
// nothing is left to add.
void TStrPage13Data::RecordToPage(shared::TStoreTag&, int) {}

void TStrPage13Data::PageToRecord(shared::TStoreTag& record, int) {
    // The deposit department goes through the record's own writer when its box changed.
    const std::size_t offset = shared::storetag_field(shared::StoreTagField::bottle_deposit_dept).offset;
    for (const TermBinding& row : Bindings)
        if (row.offset == offset && (row.changed || row.raw.size() != row.size)) {
            // The box has to be one that can be read as a line edit; its number is cut to 16 bits
            // for the writer.
            if (auto* box = qobject_cast<QLineEdit*>(row.control))
                record.writebottle_deposit_dept(static_cast<std::int16_t>(GetEditInt(*box)));
        }
}

void TStrPage14Data::RecordToPage(shared::TStoreTag&, int) {
    T_SysVarstype* variables = form_.SystemVariables();
    // Without system variables the three boxes keep their present text.
    if (!variables) return;
    StoreMessagePages& c = controls();
    c.Page14Edit4->SetText(variables->StyleCode);
    c.Page14Edit5->SetText(variables->PluCode);
    c.Page14Edit6->SetText(variables->PluNum);
}

// Takes the three texts as they stand, without a test for changes, so the boxes have to have been
// filled by RecordToPage first; boxes that were not filled would overwrite the stored codes with
// what they happen to show.
void TStrPage14Data::SaveSystemVariableFields(T_SysVarstype& variables) {
    StoreMessagePages& c = controls();
    variables.StyleCode = c.Page14Edit4->Text();
    variables.PluCode = c.Page14Edit5->Text();
    variables.PluNum = c.Page14Edit6->Text();
}

} // namespace store
} // namespace bo
