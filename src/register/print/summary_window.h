// TFormSummary, the terminal summary's window, and the main form's entry operations of the
// summary: ShowTerminalSummary (DISPLAY_SUMMARY, PRINT_SUMMARY, the Z-report's print and the
// print at exit) and ShowOperatorSummary (the clerk and cashier variants).
//
// The window shows a screen report in a read-only text area without wrap, closed with its
// button or with Enter or Escape in the text; a printed report never shows it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/form.h"
#include "register/print/summary_page_report.h"
#include "register/print/summary_totals.h"
#include "register/print/terminal_summary.h"

class QPlainTextEdit;

namespace platform::ui {
class Button;
class Panel;
class StatusBar;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// No signals or slots of its own: the library builds without the meta-object compiler.
class TFormSummary : public platform::ui::Form {
public:
    explicit TFormSummary(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormSummary() override;

    // The builder's entry points (terminal_summary.h).
    bool BuildReport(bool print) { return summary.BuildReport(print); }
    void EmitLine(std::string_view text, bool condition = true) { summary.EmitLine(text, condition); }
    // Puts the text at that line of the text area, adding empty lines until it exists.
    void PutMemoLine(int index, std::string_view text);
    int MemoLineCount() const;
    void ClearMemo() { memoLines_ = 0; }
    // Keeps the close button 2 pixels from the top panel's right edge.
    void FormResize();
    // Enter or Escape closes the window.
    void Memo1KeyPress(int key);

    platform::ui::Panel* PanelTop = nullptr;
    platform::ui::Button* BitBtn1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    platform::ui::StatusBar* StatusBar1 = nullptr;
    TerminalSummary summary;
    // The department and product totals; made with the window (which makes their work tables
    // again).
    SummaryTotals totals;
    // Where the page report of paper types 4 and 5 prints: a holder of the program's printer
    // object.
    std::unique_ptr<PageReportPrinter> PagePrinter;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RegisterContext& context_;
    int memoLines_ = 0;
};

// TForm1::ShowTerminalSummary: the summary of all clerks and cashiers, shown or printed. On
// terminals of paper type 4 and 5 a printed report goes through the report-line table and its
// page print. True when a report was made (false when the date range was not confirmed).
bool ShowTerminalSummary(RegisterContext& context, bool print);
// TForm1::ShowOperatorSummary: kind 0 the signed-in clerk's summary, 1 the signed-in
// cashier's.
bool ShowOperatorSummary(RegisterContext& context, bool print, int kind);

} // namespace reg
