// The terminal summary's window and the main form's entry operations.
#include "register/print/summary_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "register/core/dialog_look.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/print/date_range_dialog.h"
#include "register/print/page_printing.h"
#include "register/print/receipt_support.h"

namespace reg {

namespace {

// Text numbers that ShowOperatorSummary passes to receipt::lang for the title: this one for kind
// 0, the next one for every other kind.
constexpr std::size_t kClerkTitle = 454;
constexpr std::size_t kCashierTitle = 445;

// Hands Enter and Escape of the text area to the window.
class MemoKeys : public QObject {
public:
    // The form is the filter's parent, so Qt deletes the filter together with the window and form_
    // needs no ownership here.
    explicit MemoKeys(TFormSummary& form) : QObject(&form), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = platform::ui::vk_of(*static_cast<QKeyEvent*>(event));
            if (key == platform::ui::vk::Return || key == platform::ui::vk::Escape) {
                form_.Memo1KeyPress(key);
                // Returning true ends the key press here, so the text area never handles Enter or
                // Escape itself. Every other event goes on to the base class and then to the text
                // area, which keeps scrolling and selection working.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormSummary& form_;
};

// The window set-up both entry operations share: the main form's colour, place and font.
void take_main_form_look(RegisterContext& context, TFormSummary& form) {
    MainFormServices& main = context.form();
    form.SetColor(QColorFromValue(main.FormColor()));
    const ScreenRect rect = main.FormRect();
    // A rectangle without width or height is ignored, and the window keeps the 640 by 480 size its
    // constructor gave it.
    if (rect.width > 0 && rect.height > 0) form.setGeometry(rect.left, rect.top, rect.width, rect.height);
    const FontSpec font = main.FormFont();
    if (!font.name.empty() && font.size > 0) {
        QFont f(QString::fromStdString(font.name), font.size);
        f.setBold(font.bold);
        f.setItalic(font.italic);
        form.Memo1->setFont(f);
    }
    // The text and the line count must be reset together: PutMemoLine decides from the count, not
    // from the document, whether a line is the first one, a new one or a replacement.
    form.Memo1->clear();
    form.ClearMemo();
    // The callback is stored in the form's own summary, so the captured form lives as long as the
    // callback does. The colour is read when the dates are asked for, not now.
    form.summary.askDateRange = [&context, &form] { return AskSummaryDateRange(context, form.Color()); };
}

} // namespace

// Making the window already has an effect on disk: constructing totals deletes and remakes the
// work tables, even if the date range is then not confirmed. The initialisers use the context
// parameter because context_ is declared after the public members and is set last.
TFormSummary::TFormSummary(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormSummary"), summary(context), totals(context),
      PagePrinter(make_page_report_printer(program_printer(context))), context_(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PanelTop = new platform::ui::Panel(this, "PanelTop");
    PanelTop->setFixedHeight(36);
    BitBtn1 = new platform::ui::Button(PanelTop, "BitBtn1", "Close", platform::ui::ModalResult::OK);
    BitBtn1->setGeometry(0, 4, 90, 28);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->installEventFilter(new MemoKeys(*this));
    StatusBar1 = new platform::ui::StatusBar(this, "StatusBar1");
    layout->addWidget(PanelTop);
    layout->addWidget(Memo1, 1);
    layout->addWidget(StatusBar1);
    resize(640, 480);
    // The index passed is the current line count, so each line the builder sends is appended and
    // none is overwritten.
    summary.memoLine = [this](std::string_view text) { PutMemoLine(memoLines_, text); };
    summary.showWindow = [this] { ShowModal(context_.ui()); };
    AttachSummaryTotals(summary, totals);
    summary.pagePrint = [this](TerminalSummary& s) {
        PrintSummaryPages(context_, s.ReportLines(), *PagePrinter);
    };
    SetCaption(summary.caption);
    // Moves the button from the left edge, where setGeometry put it, without waiting for a first
    // resize event.
    FormResize();
}

TFormSummary::~TFormSummary() = default;

void TFormSummary::PutMemoLine(int index, std::string_view text) {
    const QString line = QString::fromStdString(std::string(text));
    auto append = [this](const QString& t) {
        // An empty document holds one empty block: the first line is written into it, every
        // later line into a block of its own (also after an empty first line).
        if (memoLines_ == 0) {
            Memo1->setPlainText(t);
        } else {
            QTextCursor cursor(Memo1->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock();
            cursor.insertText(t);
        }
        ++memoLines_;
    };
    while (memoLines_ < index)
        append(QString());
    if (index < memoLines_) {
        QTextCursor cursor(Memo1->document()->findBlockByNumber(index));
        cursor.select(QTextCursor::BlockUnderCursor);
        // BlockUnderCursor can take in the separator before the block. These two moves select the
        // block's text alone, so replacing it cannot join the line to the previous one.
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(line);
        return;
    }
    append(line);
}

int TFormSummary::MemoLineCount() const {
    return memoLines_;
}

void TFormSummary::FormResize() {
    // With a panel 640 wide and a button 90 wide, the button's left edge lands at 548.
    BitBtn1->move(PanelTop->width() - BitBtn1->width() - 2, BitBtn1->y());
}

void TFormSummary::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    FormResize();
}

void TFormSummary::Memo1KeyPress(int key) {
    if (key == platform::ui::vk::Return || key == platform::ui::vk::Escape) Close();
}

// The window is a local object, so it and its totals are gone when the report is done. The caption
// is set twice because the report reads it from the summary and the title bar from the form.
bool ShowTerminalSummary(RegisterContext& context, bool print) {
    TFormSummary form(context);
    take_main_form_look(context, form);
    form.summary.caption = form.summary.texts().Text(summary_text::Caption);
    form.SetCaption(form.summary.caption);
    if (!print) {
        form.EmitLine("");
        return form.BuildReport(false);
    }
    const std::int64_t paper = receipt::term(context, receipt::F::si_paper_type);
    // Paper types other than 4 and 5 print while the report is being built and need no report
    // lines.
    if (paper != 4 && paper != 5) return form.BuildReport(true);
    // The order matters: the report lines are reset before the caption becomes the first of them,
    // the report adds its own, and the page print reads them before they are closed. They are
    // closed even when no report was built.
    form.summary.ResetReportLines();
    form.EmitLine(PadCaption(form.summary.caption));
    const bool built = form.BuildReport(true);
    if (built) {
        if (form.summary.pagePrint) form.summary.pagePrint(form.summary);
    }
    form.summary.CloseReportLines();
    return built;
}

bool ShowOperatorSummary(RegisterContext& context, bool print, int kind) {
    TFormSummary form(context);
    take_main_form_look(context, form);
    const std::string title = receipt::lang(context, kind == 0 ? kClerkTitle : kCashierTitle);
    form.summary.caption = platform::format_c(" %s %s ", title.c_str(),
                                              form.summary.texts().Text(summary_text::Summary).c_str());
    form.SetCaption(form.summary.caption);
    // Only one of the two filters is set here, by the same test of kind that chose the title, so
    // caption and contents agree.
    if (kind == 0)
        form.summary.clerkFilter = context.Clerk;
    else
        form.summary.cashierFilter = context.Cashier;
    if (!print) form.EmitLine("");
    return form.BuildReport(print);
}

} // namespace reg
