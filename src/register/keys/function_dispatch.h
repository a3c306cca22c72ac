// The register function dispatcher Reg_Function_operation, through which every register
// function (1 MULTIPLY .. 255 PONTEL_AWARD_POINTS) runs, and what all the functions share: the
// refusal, the key custom-job hook, the discount-key job and the stepwise running of a chain
// of steps.
//
// Handlers. Each function number has one handler slot, named by the lowest number of the
// group that shares it:
//   6, 199                       VOID_LINE, ITEM_CORRECTION
//   22, 71, 161, 169             REPRINT_PRIMARY, REPRINT_RECEIPT_REMOTE, REPRINT_SECONDARY,
//                                QUOTATION
//   101, 234, 235                CREDIT_CARD, PINPAD_DEBIT_CASHBACK, PINPAD_CREDIT_MANUAL
//   166, 167                     TRANS_TYPE_VOID, TRANS_TYPE_RETURN
//   226 to 228, 237 to 253       CLERK_1 to CLERK_20
// every other number from 1 to 255 has a slot of its own, except the 64 numbers that do
// nothing (0; 69, 70, 73 to 75, 82, 94, 104 to 154, 179, 181, 201, 214, 230), which have none:
// they change nothing, log nothing and run no custom job. A handler sees the number it was
// raised with. The handlers live in function_handlers.cpp; a slot whose handler is not built
// yet logs "function <n> not built" and does nothing.
#pragma once

#include <exception>
#include <functional>
#include <string_view>

namespace reg {

class RegisterContext;

// The function being run and the arguments that the key path passes by reference.
struct FunctionCall {
    int function;            // the function number (read only)
    int& tenderFlags;        // handed to the tender step; AUTHORIZE may set it
    int& authorizationAsked; // the tender keys set it to 1 when they asked for an authorization
    int& keyCode;            // 13 makes the caller run the entry-line operation
    int& cardTenderPosition; // the tender position matched to a swiped card
};

using FunctionHandler = void (*)(RegisterContext& context, FunctionCall& call);

// Reg_Function_operation: empties the saved-entry line (EntryCopy), then runs the handler of
// the function number; a number outside 1..255 and the do-nothing numbers run none. Always 0.
int Reg_Function_operation(RegisterContext& context, int& function, int& tender_flags,
                           int& authorization_asked, int& key_code, int& card_tender_position);

// Whether f is one of the 64 numbers from 0 to 255 that do nothing.
bool IsDoNothingFunction(int f);
// The handler slot of f (the lowest number of its group); 0 for a number that runs nothing.
int FunctionHandlerSlot(int f);
// The handler of a slot (function_handlers.cpp); never null for a slot of FunctionHandlerSlot.
FunctionHandler FunctionHandlerOf(int slot);
// The handler of a slot whose function is not built yet: logs "function <n> not built".
void FunctionNotBuilt(RegisterContext& context, FunctionCall& call);

// The refusal: the register's beep, nothing changed.
void RefuseFunction(RegisterContext& context);

// The key custom-job hook: the job that the keyboard layout keeps for function f.
void RunFunctionJob(RegisterContext& context, int f);
// The end of LINE_DISCOUNT and SUBTOTAL_DISCOUNT: the job of the preset discount key that
// raised them (DiscountKeyJob) when there is one, else the key custom-job hook with f.
void RunDiscountOrFunctionJob(RegisterContext& context, int f);

// One step of a chain (VOID_SALE, PARK_SALE, SUBTOTAL): logs `step_text`, runs the step, and
// when it raises an exception of the suite's family (platform::Error and the standard
// exceptions) logs "<error_name> except: <message>" and answers false; the chain goes on.
// Any other exception passes through. Answers true when the step ran to its end.
bool RunStep(RegisterContext& context, std::string_view step_text, std::string_view error_name,
             const std::function<void()>& step);

} // namespace reg
