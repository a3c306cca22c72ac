/*
 * Lets the clerk choose one free serial number of an item, and counts off the components of a kit
 * as they are scanned. The serial form is modal: Execute fills its list through
 * AvailableSerialNumbers, waits, and leaves the choice in Result. The kit form does not wait:
 * ShowKit builds the grid from KitCode and KitQuantity, and the caller then sets ScannedCode and
 * calls ScanComponent for each scan. The grid cells themselves hold the needed and filled counts,
 * so they are the only record of progress. Closing the kit form also deletes it, and OnClosed is
 * the owner's chance to drop its pointer.
 */
#include "register/sale/serial_pick.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>

#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/devices/serial_devices.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/orvanta_table.h"

namespace reg {

namespace {

constexpr int kButtonFontSize = 10;
constexpr int kDescriptionColumnWidth = 350;
constexpr int kQuantityColumnWidth = 50;
constexpr int kFilledColumnWidth = 60;
// Added to the grid's height to make room for the Cancel button and the margins around it.
constexpr int kFormExtraHeight = 80;

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A cell read as a whole number; 0 when it is not one.
int cell_number(const QTableWidget& grid, int row, int column) {
    // A cell that was never set has no item, so the null test comes first.
    const QTableWidgetItem* item = grid.item(row, column);
    if (item == nullptr) return 0;
    bool ok = false;
    const int value = item->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

void set_cell(QTableWidget& grid, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Takes away only the editing flag, so the clerk cannot type over the counts that
    // ScanComponent and AllFilled read back.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // The table takes ownership of the item and deletes the one it replaces, so pointers to the
    // old item of this cell must not be kept.
    grid.setItem(row, column, item);
}

} // namespace

std::vector<std::string> AvailableSerialNumbers(TOrvantaTable& serials,
                                                TQrySerialNumberAlreadySelected& selected,
                                                std::string_view code, int status) {
    std::vector<std::string> out;
    serials.EnsureActive();
    // Code and serial number are trimmed on both sides of the comparison, so padding blanks in the
    // table cannot hide a match. IsSelected gets the trimmed values too.
    const std::string wanted = platform::trim(code);
    for (serials.First(); !serials.Eof(); serials.Next()) {
        if (platform::trim(serials.FieldByName("code").AsString()) != wanted) continue;
        if (serials.FieldByName("status").AsInteger() != status) continue;
        const std::string esn = platform::trim(serials.FieldByName("esn").AsString());
        // Asked last, so the lookup runs only for records that already match in code and status.
        if (selected.IsSelected(wanted, esn)) continue;
        out.push_back(esn);
    }
    return out;
}

// ---- TFormESN_Search ----

TFormESN_Search::TFormESN_Search(RegisterContext& context, QWidget* owner)
    : QDialog(owner), context_(context) {
    setObjectName("FormESN_Search");
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName("Panel1");
    auto* top_layout = new QHBoxLayout(top);
    LabelCode = new QLabel(top);
    LabelCode->setObjectName("LabelCode");
    LabelDesc = new QLabel(top);
    LabelDesc->setObjectName("LabelDesc");
    top_layout->addWidget(LabelCode);
    top_layout->addWidget(LabelDesc, 1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    auto* bottom = new QWidget(this);
    bottom->setObjectName("Panel2");
    auto* bottom_layout = new QHBoxLayout(bottom);
    BitBtn1 = new QPushButton("OK", bottom);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton("Cancel", bottom);
    BitBtn2->setObjectName("BitBtn2");
    for (QPushButton* button : {BitBtn1, BitBtn2}) {
        QFont font = button->font();
        font.setPointSize(kButtonFontSize);
        button->setFont(font);
        bottom_layout->addWidget(button);
    }
    layout->addWidget(top);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(bottom);
    // The buttons end the dialog with the ModalResult numbers because Execute compares the result
    // of run_modal with them.
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { done(static_cast<int>(platform::ui::ModalResult::OK)); });
    connect(BitBtn2, &QPushButton::clicked, this,
            [this] { done(static_cast<int>(platform::ui::ModalResult::Cancel)); });
    // Takes half the height of the primary screen; without a screen the form keeps its default
    // size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(width(), screen->size().height() / 2);
}

void TFormESN_Search::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter always means OK here, whichever widget passed the key on. Other keys, Escape among
        // them, keep their usual QDialog handling.
        BitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormESN_Search::Execute(std::string_view code, int status, TOrvantaTable& serials) {
    LabelCode->setText(q(code));
    ListBox1->clear();
    // Emptied before the form is shown, so a cancelled run cannot leave the previous choice
    // behind.
    Result.clear();
    // Without the query of selected numbers the list stays empty, and Execute can then only return
    // false.
    if (Selected != nullptr) {
        for (const std::string& esn : AvailableSerialNumbers(serials, *Selected, code, status))
            ListBox1->addItem(q(esn));
    }
    // Preselects the first number, so that Enter alone accepts it.
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    const platform::ui::ModalResult result = context_.ui().run_modal(*this);
    const int row = ListBox1->currentRow();
    // OK on an empty list has the current row -1 and counts as nothing chosen.
    if (result != platform::ui::ModalResult::OK || row < 0 || row >= ListBox1->count()) return false;
    Result = ListBox1->item(row)->text().toStdString();
    return true;
}

// ---- TFormShooter ----

TFormShooter::TFormShooter(RegisterContext& context, QWidget* owner) : QDialog(owner), context_(context) {
    setObjectName("FormShooter");
    setWindowTitle("Shooter");
    // Listing the hints one by one leaves the title bar without a close button, and the form stays
    // above the main window while scanning goes on there.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // Qt deletes the form once it has closed, so it must be created with new and not be used after
    // OnClosed has run.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    SGrid = new QTableWidget(this);
    SGrid->setObjectName("SGrid");
    SGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrid->horizontalHeader()->hide();
    SGrid->verticalHeader()->hide();
    bbtnCancel = new QPushButton("Cancel", this);
    bbtnCancel->setObjectName("bbtnCancel");
    layout->addWidget(SGrid);
    layout->addWidget(bbtnCancel);
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { close(); });
    // Devices is tested at each call, not when the form is made, so the scanner may come or go
    // while the form is open. A caller can put another function in its place.
    SendToScanner = [&context](std::string_view bytes) {
        if (context.Devices) context.Devices->barcode_scanner_send(bytes);
    };
}

void TFormShooter::FillKit() {
    TQryKitdets kits(context_.settings());
    TQryPlu items(context_.settings());
    // The components are copied out first, so the kit query is closed before the item query runs
    // once per component.
    std::vector<std::pair<std::string, double>> components;
    kits.FindKit(KitCode);
    for (kits.First(); !kits.Eof(); kits.Next())
        components.emplace_back(platform::trim(kits.FieldByName("code").AsString()),
                                kits.FieldByName("qty").AsFloat());
    kits.Close();
    SGrid->clear();
    SGrid->setColumnCount(4);
    // One row more than the components: the table's own headers are hidden and row 0 carries the
    // titles, which is why the loops over components start at row 1.
    SGrid->setRowCount(static_cast<int>(components.size()) + 1);
    const char* titles[] = {"Code", "Description", "QTY", "Filled"};
    for (int c = 0; c < 4; ++c)
        set_cell(*SGrid, 0, c, titles[c]);
    int row = 1;
    for (const auto& [code, qty] : components) {
        std::string description;
        items.FindCode(code);
        // A component that is not in the item table keeps an empty description but still has to be
        // scanned.
        if (!items.Eof()) description = platform::trim(items.FieldByName("desc").AsString());
        items.Close();
        set_cell(*SGrid, row, 0, q(code));
        set_cell(*SGrid, row, 1, q(description));
        // The needed count covers all the kits sold: 2 per kit and KitQuantity 3 gives 6. The cast
        // drops any fraction, because scans are counted in whole units.
        set_cell(*SGrid, row, 2, QString::number(static_cast<long long>(qty * KitQuantity)));
        set_cell(*SGrid, row, 3, "0");
        ++row;
    }
    SGrid->setColumnWidth(1, kDescriptionColumnWidth);
    SGrid->setColumnWidth(2, kQuantityColumnWidth);
    SGrid->setColumnWidth(3, kFilledColumnWidth);
    // The scroll bars are switched off, so the grid is fixed at the sum of its columns and rows; a
    // smaller size would leave components out of reach.
    int width = 0;
    for (int c = 0; c < 4; ++c)
        width += SGrid->columnWidth(c);
    int height = 0;
    for (int r = 0; r < SGrid->rowCount(); ++r)
        height += SGrid->rowHeight(r);
    SGrid->setFixedSize(width, height + 5);
    resize(width, height + 5 + kFormExtraHeight);
}

void TFormShooter::ShowKit() {
    // Filled before it is shown, since FillKit also sets the size of the form.
    FillKit();
    show();
    raise();
    activateWindow();
}

// For example, a component that needs 2 goes from 0 to 1 to 2, each scan acknowledged to the
// scanner; a third scan is neither acknowledged nor counted. A code that is not in the kit changes
// nothing.
void TFormShooter::ScanComponent() {
    const QString scanned = q(platform::trim(ScannedCode));
    for (int row = 1; row < SGrid->rowCount(); ++row) {
        const QTableWidgetItem* code = SGrid->item(row, 0);
        if (code == nullptr || code->text() != scanned) continue;
        const int filled = cell_number(*SGrid, row, 3);
        if (filled < cell_number(*SGrid, row, 2)) {
            // The length is given explicitly because the constant is a single character with no
            // terminating zero.
            if (SendToScanner) SendToScanner(std::string_view(&kScanAcknowledge, 1));
            set_cell(*SGrid, row, 3, QString::number(filled + 1));
        }
        break;
    }
    // Must stay the last step, because closing starts the deletion of the form.
    if (AllFilled()) close();
}

bool TFormShooter::AllFilled() const {
    // Skips the title row. A grid without component rows counts as filled.
    for (int row = 1; row < SGrid->rowCount(); ++row)
        if (cell_number(*SGrid, row, 3) < cell_number(*SGrid, row, 2)) return false;
    return true;
}

bool TFormShooter::event(QEvent* event) {
    // Whenever this window becomes active, the focus goes back to the main form's entry field, so
    // that typed or scanned input keeps arriving there.
    if (event->type() == QEvent::WindowActivate) context_.form().FocusEntryField();
    return QDialog::event(event);
}

void TFormShooter::closeEvent(QCloseEvent* event) {
    // A second close event must not call OnClosed again. The flag is set before the call, so a
    // callback that closes the form once more does not run twice either.
    if (!closed_) {
        closed_ = true;
        if (OnClosed) OnClosed();
    }
    QDialog::closeEvent(event);
}

} // namespace reg
