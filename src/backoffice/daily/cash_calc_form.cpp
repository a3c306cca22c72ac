// The cash count calculator: layout, key handling and the memory operations of its boxes.
#include "backoffice/daily/cash_calc_form.h"

#include <QLabel>

#include <string>

#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace ui = platform::ui;

namespace {

// Design names of the boxes and labels from top to bottom.
constexpr std::array<int, kCashCalcBoxes> kDesignNumbers = {12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Entry i of this array, of kDesignNumbers and of kCashCalcDenominations in the header describe
// the same row: row 0 is Edit12, "X $1000.00" and 1000. A denomination that moves has to move in
// all three.
constexpr std::array<const char*, kCashCalcBoxes> kLabelTexts = {
    "X $1000.00", "X $500.00", "X $100.00", "X $50.00", "X $20.00", "X $10.00", "X $5.00",
    "X $2.00",    "X $1.00",   "X $0.25",   "X $0.10",  "X $0.05",  "X $0.01"};

constexpr int kRowHeight = 28;
constexpr int kTop = 12;

// Text that is not a number, an empty box included, counts as 0, so a box that has just been
// cleared can still take part in a calculation.
double number_of(const ui::Edit& box) {
    return shared::StrToFloatDef(box.Text(), 0);
}

} // namespace

TFormCashCalc::TFormCashCalc(ui::UiService& ui, QWidget* parent) : Form(parent, "FormCashCalc"), ui_(ui) {
    SetCaption("Cash Calculator");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    KeyPreview = true;
    for (int i = 0; i < kCashCalcBoxes; ++i) {
        const std::string n = std::to_string(kDesignNumbers[static_cast<std::size_t>(i)]);
        auto* label = new QLabel(QString::fromLatin1(kLabelTexts[static_cast<std::size_t>(i)]), this);
        label->setObjectName(QString::fromStdString("Label" + n));
        // Right-aligned, so each denomination ends beside its box.
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(16, kTop + i * kRowHeight + 2, 80, 20);
        auto* box = new ui::Edit(this, "Edit" + n);
        box->SetText("0");
        box->setGeometry(104, kTop + i * kRowHeight, 96, 24);
        // One pair of handlers serves all thirteen boxes. The pointer is captured by value because
        // `box` is a new local on each pass; the form is the box's parent, so the pointer lasts as
        // long as the form does.
        box->OnKeyPress = [this, box](char& key) { Edit1KeyPress(*box, key); };
        box->OnExit = [this, box] { Edit1Exit(*box); };
        Labels[static_cast<std::size_t>(i)] = label;
        Edits[static_cast<std::size_t>(i)] = box;
    }
    const int buttons_top = kTop + kCashCalcBoxes * kRowHeight + 8;
    BitBtn1 = new ui::Button(this, "BitBtn1", "&Close", ui::ModalResult::Cancel);
    BitBtn1->setGeometry(16, buttons_top, 88, 28);
    BitBtn2 = new ui::Button(this, "BitBtn2", "Cancel", ui::ModalResult::Cancel);
    BitBtn2->setGeometry(112, buttons_top, 88, 28);
    BitBtn2->hide();
    BitBtn3 = new ui::Button(this, "BitBtn3", "Cancel", ui::ModalResult::Cancel);
    BitBtn3->setGeometry(208, buttons_top, 88, 28);
    BitBtn3->hide();
    LabMem01 = new QLabel("M", this);
    LabMem01->setObjectName("LabMem01");
    LabMem01->setGeometry(216, kTop + 4, 16, 20);
    Labmemory = new QLabel("0", this);
    Labmemory->setObjectName("Labmemory");
    Labmemory->setGeometry(236, kTop + 4, 80, 20);
    setFixedWidth(320);

    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    OnClose = [this](ui::CloseAction& action) { FormClose(action); };
    // Comes last because it hides the memory labels and takes the form's height from BitBtn1,
    // which must exist and be placed by then: top 12 + 13 x 28 + 8 = 384, so the height is 384 +
    // 28 + 40 = 452.
    FormCreate();
}

void TFormCashCalc::FormCreate() {
    pending_ = nullptr;
    operator_ = 0;
    memory_ = 0;
    show_memory(false);
    setFixedHeight(BitBtn1->geometry().top() + BitBtn1->height() + 40);
}

void TFormCashCalc::show_memory(bool shown) {
    LabMem01->setVisible(shown);
    Labmemory->setVisible(shown);
}

// Setting `key` to 0 marks it as handled, so the focused box does not act on it as well. Moving
// the focus also leaves the current box, and Edit1Exit then completes a pending operation there.
void TFormCashCalc::FormKeyDown(int& key, ui::ShiftState shift) {
    QWidget* from = focusWidget();
    switch (key) {
    case ui::vk::Return:
        // Return goes to the next control, Ctrl+Return to the previous one.
        if (from) SelectNext(*from, (shift & ui::shift::Ctrl) == 0);
        key = 0;
        break;
    case ui::vk::Down:
    case ui::vk::Up:
        if (from) SelectNext(*from, key == ui::vk::Down);
        key = 0;
        break;
    case ui::vk::Escape:
        key = 0;
        SetModalResult(ui::ModalResult::Cancel);
        // The modal result ends only a modal showing; a form shown otherwise has to be closed
        // here.
        if (!Modal()) Close();
        break;
    default:
        break;
    }
}

void TFormCashCalc::Edit1KeyPress(ui::Edit& sender, char& key) {
    const auto byte = static_cast<unsigned char>(key);
    // Let through unchanged are digits, the point, control characters such as backspace (8) and
    // bytes above '~'. What is left is printable and is either an operator or refused at the end.
    if ((key >= '0' && key <= '9') || key == '.' || byte < 32 || byte > '~') return;
    if (key == '*' || key == '+' || key == '-' || key == '/') {
        const char op = key;
        key = 0;
        // An earlier operation is finished first, so operators chain from left to right in one
        // box: 12 * 5 + first puts 60 in the box, then remembers 60 with '+'. After a failed
        // division the new operator is dropped and the old one stays pending.
        if (!complete_pending(sender)) return;
        pending_ = &sender;
        operator_ = op;
        memory_ = number_of(sender);
        // A remembered 0 is pending like any other value, but its labels stay hidden.
        if (memory_ != 0) {
            Labmemory->setText(QString::fromStdString(platform::float_to_str(memory_)));
            show_memory(true);
        }
        // Emptied for the second number. Leaving without typing one uses 0: "12 +" gives 12 again,
        // "12 /" is refused as a division by zero.
        sender.clear();
        return;
    }
    key = 0;
}

std::optional<double> ApplyCalcOperator(char op, double memory, double second) {
    switch (op) {
    case '*':
        return memory * second;
    case '+':
        return memory + second;
    case '-':
        return memory - second;
    default:
        if (second == 0) return std::nullopt;
        return memory / second;
    }
}

// True also when nothing is pending, so callers need not test first. On a division by zero
// pending_, operator_ and memory_ are all untouched, and another second number can be tried.
bool TFormCashCalc::complete_pending(ui::Edit& sender) {
    if (pending_ == nullptr) return true;
    const double second = number_of(sender);
    const std::optional<double> computed = ApplyCalcOperator(operator_, memory_, second);
    if (!computed) {
        ui_.error("Error", "Division by zero");
        return false;
    }
    const double result = *computed;
    // The result goes to the box where the operator was typed, which need not be `sender`. It has
    // to be written before pending_ is reset.
    pending_->SetText(platform::float_to_str(result));
    pending_ = nullptr;
    operator_ = 0;
    show_memory(false);
    return true;
}

void TFormCashCalc::Edit1Exit(ui::Edit& sender) {
    if (pending_ != nullptr) {
        complete_pending(sender);
        return;
    }
    // With no operation pending the text is only rewritten as the number it was read as: an empty
    // box becomes "0".
    sender.SetText(platform::float_to_str(number_of(sender)));
}

// Closing uses the pending box's own text as the second number: 20 / with 5 typed leaves 4 there
// and the form closes, whereas 20 / with nothing typed shows the error and keeps it open.
void TFormCashCalc::FormClose(ui::CloseAction& action) {
    // Leaving the box has completed an operation already, unless it is still in its box.
    if (pending_ != nullptr && !complete_pending(*pending_)) action = ui::CloseAction::None;
}

double TFormCashCalc::Count(int box) const {
    if (box < 0 || box >= kCashCalcBoxes) return 0;
    return number_of(*Edits[static_cast<std::size_t>(box)]);
}

std::array<double, kDenominationCount> TFormCashCalc::DenominationCounts() const {
    std::array<double, kDenominationCount> counts{};
    // The boxes run from the largest denomination down and the files from the smallest up, so box
    // 0 (1000) lands at index 12 and box 12 (0.01) at index 0. SetDenominationCounts mirrors this,
    // and the two must change together.
    for (int i = 0; i < kCashCalcBoxes; ++i)
        counts[static_cast<std::size_t>(kCashCalcBoxes - 1 - i)] = Count(i);
    return counts;
}

void TFormCashCalc::SetDenominationCounts(const std::array<double, kDenominationCount>& counts) {
    for (int i = 0; i < kCashCalcBoxes; ++i)
        Edits[static_cast<std::size_t>(i)]->SetText(
            platform::float_to_str(counts[static_cast<std::size_t>(kCashCalcBoxes - 1 - i)]));
}

} // namespace bo
