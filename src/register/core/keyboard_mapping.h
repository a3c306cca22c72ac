// The keyboard layout's mapping between key codes and register functions, the keys that may
// end the idle entry prompt in each kind of transaction, and the security check of a function,
// department key or discount preset key, which asks for a supervisor when the signed-in user's
// level is too low.
//
// Where each function's key lies in the keyboard record: FunctionKeySlot, the position that
// FunctionForKey compares (KeyboardRecord::FunctionKeyPos of the functions it tests). Both
// directions of the mapping, the entry keys and the check by key code use that one position,
// so a code handed out for a function maps back to it, and handing one out changes no byte of
// the record but the function's key slot. Functions 69, 70, 73 to 75, 94, 104 to 154, 179, 181,
// 201 to 203 and 255 have no key slot; the codes handed out for them are kept on the context
// (SyntheticFunctionKeys).
//
// Key code 0 is "no key": it maps to no function and never ends the entry prompt.
#pragma once

#include <cstddef>
#include <cstdint>

namespace reg {

class RegisterContext;

// Key codes with a fixed meaning at the entry prompt.
inline constexpr std::int32_t kEscapeKeyCode = 27;
inline constexpr std::int32_t kBrowseBackKeyCode = 328;    // extended up arrow
inline constexpr std::int32_t kBrowseForwardKeyCode = 336; // extended down arrow
inline constexpr std::int32_t kCardDataKeyCode = 16385;
inline constexpr std::int32_t kScannedTextKeyCode = 16386;

// The security slot of key and function overrides in the user's SECURITY field.
inline constexpr int kOverrideSecuritySlot = 4;
// The numbers that a security check of a department key and of a discount preset key reports
// to the override job.
inline constexpr int kDepartmentKeyReport = 2000;
inline constexpr int kDiscountKeyReport = 3000;

// The kinds of CheckFunctionSecurity.
enum class SecurityKind : int {
    Function = 0,       // position: a register function number
    FunctionKey = 1,    // position: a key code of a register function (functions 1 to 200)
    DepartmentKey = 2,  // position: a key code of a department key
    DiscountPreset = 3, // position: a key code of a discount preset key
};

// The order in which FunctionForKey compares the functions' keys (the first equal one wins):
// CLEAR first, then the others as the keyboard's programming lists them.
inline constexpr int kFunctionKeyOrderCount = 192;
extern const std::int16_t kFunctionKeyOrder[kFunctionKeyOrderCount];

// The position of function f's key that FunctionForKey compares; 0 for a function it never
// gives (no key slot) and for a number outside 1..255.
std::size_t FunctionKeySlot(int f);

// TForm1::FunctionForKey: the register function of a key code, 0 when the key is none's (and
// for key code 0).
int FunctionForKey(const RegisterContext& context, std::int32_t keyCode);
// The name other parts of the register use for it.
inline int key_to_function(const RegisterContext& context, std::int32_t keyCode) {
    return FunctionForKey(context, keyCode);
}

// TForm1::KeyCodeForFunction: the key code of function f (1..255). When its slot holds none,
// the next synthetic code (NextSyntheticKeyCode, from 2004) is stored into the slot (or, for a
// function without a slot, into SyntheticFunctionKeys) and the counter moves on, so the code
// stays the function's for the run. 0 for a number outside 1..255.
std::int32_t KeyCodeForFunction(RegisterContext& context, int f);

// TForm1::BuildEntryKeyList: clears the entry key list and fills it for the open transaction's
// class. A header of status 1 or 2, or of type 15, 16, 19, 20, 21, 22 or 25, and no
// transaction at all, count as type 0.
//   sale class (types 0-3, 11, 12, 14, 18, 26-28): the keys of the 200 preset items, 100
//     departments, 5 discount presets and 200 modifiers, and of the sale functions; then all
//     of the reduced class;
//   reduced class (types 6, 7, 10, 13, 23, 32-35): 328, 336, 16385, 16386 and the keys of
//     the reduced functions, then Escape;
//   any other type: Escape only.
// Answers 0.
int BuildEntryKeyList(RegisterContext& context);
// TForm1::AddEntryKey: appends the code unless it is 0 or already listed; 1 when added.
int AddEntryKey(RegisterContext& context, std::int32_t keyCode);
// TForm1::ClearEntryKeys.
void ClearEntryKeys(RegisterContext& context);
// TForm1::FindEntryKey: the index of the code in the list; -1 when absent, and for 0.
int FindEntryKey(const RegisterContext& context, std::int32_t keyCode);

// The signed-in user's level in security slot 4 (signed); 0 while nobody is signed in.
int SignedInOverrideLevel(const RegisterContext& context);

// TForm1::CheckFunctionSecurity (position, kind): 0 when allowed; -1 for a position of 0 or
// below. The required level:
//   Function:       the function's level byte (1..100 first block, 101..200 at 5807 + f); a
//                   function above 200 has no level and is allowed. Reports f, or f - 100
//                   above 100.
//   FunctionKey:    the first function 1..100, then 101..200, whose key is the code and whose
//                   level exceeds the user's. Reports FunctionForKey of the code.
//   DepartmentKey:  the first department key of that code whose level exceeds the user's.
//                   Reports 2000.
//   DiscountPreset: likewise over the five discount presets. Reports 3000.
//   any other kind: allowed.
// A required level above the user's: the scale's signal (the terminal's
// alert_plu_does_not_exist) through the prompt context's devices, the entry prompt's caption
// "<supervisor text> :", a sign-in for slot 4 at the required level, custom job 1000 with the
// reported number and the sign-in's answer (whatever it was), the entry prompt redrawn. Answers
// the signed-in supervisor's number, or -1 when nobody signed in.
int CheckFunctionSecurity(RegisterContext& context, std::int32_t position, int kind);

} // namespace reg
