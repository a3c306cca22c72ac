// The idle prompt (the info line) where the register waits for the next key: built once in
// the entry area sDrawbox_0_40, prepared again after every key, and its edit box's key-down
// handler. Between two keys the open sale is saved to CURRENT.DAT, the automatic upload runs,
// the after-sale resets are done and the multiply caption is shown.
//
// The prompt field is the context's InfoLine, a T_atget_field in the main form's prompt panel
// (MainFormServices::PromptPanel; none is built while the form has no panel). Its exit keys are
// 13, the keyboard layout's clear key (CLEAR) when it has one and its double-zero key
// (DOUBLE_ZERO, else 375); it takes at most 35 characters.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/keys.h"

namespace reg {

class RegisterContext;

inline constexpr int kInfoLineLength = 35;
inline constexpr int kInfoLineMarginH = 2;
inline constexpr int kInfoLineMarginV = 5;
inline constexpr int kDefaultDoubleZeroExitKey = 375;
inline constexpr const char* kMainMenuPanel = "PANEL_MAINMENU";

// TForm1::SelectOperation: the prompt shown again, or built; the sale-entry state reset
// (tare, refund mode, browse flag, end-of-sale flags, entry copy, repeat memory, multiply
// state); select_operation_conintue; the key handlers restored unless the register closes.
// Answers 0.
int SelectOperation(RegisterContext& context);

// select_operation_conintue: the prompt prepared for the next key (see select_operation.cpp
// for its steps); runs input_info with the entry-key list as its callback and RunKeyPath as
// the path of a key chosen in its transaction-type menu.
void select_operation_conintue(RegisterContext& context);

// TForm1::PromptFieldKeyDown: the key-down handler of the prompt's edit box. The clear key
// resets the multiply state, empties the edit and shows the clear-key caption; the
// double-zero key types "00"; an exit key copies the edit's text into the entry line and goes
// to Handle_KeyPress. A handled key is swallowed (set to 0).
void PromptFieldKeyDown(RegisterContext& context, int& key, platform::ui::ShiftState shift);

// TForm1::SaveCurrentTransaction: with a sale open, the working totals saved into the header
// and CURRENT.DAT rewritten with the sale (header and lines). With none open, a sale CURRENT.DAT
// still holds as open (one parked or kept as an order since) gives way to a cleared header.
void SaveCurrentTransaction(RegisterContext& context);

// The language block's exit question (30 characters) padded with blanks to its full width.
inline constexpr std::size_t kExitQuestionWidth = 30;
void PadExitQuestion(RegisterContext& context);

// The multiply caption: "%s @ %s %s  " with the quantity, the second factor and the unit
// text, or "%s @  " when the second factor is 0.
std::string MultiplyCaption(double quantity, double second_factor, const std::string& unit);

// The idle prompt's caption: written into the prompt field (when it has its label) and the
// main form's entry prompt; read back from the prompt field (empty when none).
void SetInfoLineCaption(RegisterContext& context, const std::string& text);
std::string InfoLineCaption(const RegisterContext& context);

} // namespace reg
