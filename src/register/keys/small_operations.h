// Small operations beside the register functions: a one-line transaction for the report and
// reprint functions, the per-line tax flag toggle, a field splitter, the card-number and
// authorization-number prompts. (The paid-out record TPaidOut is register/core's; the
// soft-lock entries are TFormSoftLock's, form_soft_lock.h.)
#pragma once

#include <span>
#include <string>
#include <string_view>

class QWidget;

namespace reg {

class RegisterContext;

// TForm1::PostSingleLineTransaction: a new transaction of `type`, status 7 and reference
// `reference`, holding one text line `text`; shown, printed (mode 0) and logged. Answers 0.
int PostSingleLineTransaction(RegisterContext& context, int type, std::string_view text,
                              std::string_view reference);
// The end of a transaction of text lines: the transaction's info line, subtotal and totals
// shown, the transaction printed (mode 0) and logged.
void ShowPrintAndLogTransaction(RegisterContext& context);

// TForm1::ToggleLineTaxFlags: inverts tax shift flag `kind` (1 tax1shift .. 4 tax4shift) of
// every line of the open sale whose own kind is below 4; another kind changes nothing.
void ToggleLineTaxFlags(RegisterContext& context, int kind);

// TForm1::SplitTextFields: splits `text` in place. The first field starts at the text;
// scanning stops at a line feed, a zero byte, `end_char` or the end of the span (the stopping
// character becomes a zero byte). The first character that belongs to `separators` is the
// separator for the whole text: each occurrence becomes a zero byte and starts the next field
// until `max_fields` fields (and no more than `fields` holds) are found. Answers the number of
// fields; nothing is written outside the text or beyond that many field pointers.
int SplitTextFields(std::span<char> text, std::span<char*> fields, int max_fields,
                    std::string_view separators, char end_char);

// TForm1::PromptCardNumber: asks "Card# : " (20 characters; ended also by scanned text,
// card data and key 156). Enter on an empty answer reads the pinpad when the terminal has
// one (pp_port) and keeps the track's account part; scanned text and a swipe are cut to 25
// characters. Escape answers empty. The number is never logged.
std::string PromptCardNumber(RegisterContext& context);
// The account part of a pinpad track: the first ";" and the first "?" removed, everything
// from the first "=" dropped.
std::string PinpadTrackAccount(std::string_view track);

// TForm1::PromptAuthorizationNumber: the authorization box (TFormAuthorizationPrompt) run
// modally; its text when closed with OK, else empty. The main form's keys are restored after.
std::string PromptAuthorizationNumber(RegisterContext& context, QWidget* owner = nullptr);

} // namespace reg
