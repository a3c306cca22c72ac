// The map of the register functions to the topics that build them, and the number each
// function hands to the key custom-job hook when it ends with it.
//
// Topics of functions 56 to 255 (1 to 55 are the first keys: quantity, discounts, void, park,
// tender, clerk, customer and reprint keys):
//   EntryModifiers  56, 60, 76, 89, 103, 162, 173, 186-190, 195, 196, 198, 200, 220-222
//   SaleModes       57, 62, 77-79, 83-88, 95-100, 102, 166-168
//   CashOffice      58, 59, 61, 63, 64, 90-93, 158, 159, 174-178, 191-194, 219
//   TenderCards     101, 155, 170, 209-212, 231, 234-236, 254, 255
//   Customers       157, 160, 172, 180, 204, 205, 208, 215-218, 223
//   ProductSearch   156, 163-165, 182, 183, 213
//   Orders          65-68, 72, 80, 81, 184, 185, 232, 233
//   ClerkAndOther   171, 197, 202, 203, 206, 207, 224-229, 237-253
//   Reprint         71, 161, 169 (one handler with REPRINT_PRIMARY)
//   VoidLine        199 (one handler with VOID_LINE)
// Every other number of the range does nothing (function_dispatch.h's IsDoNothingFunction).
#pragma once

namespace reg {

enum class FunctionTopic {
    None,
    FirstKeys,
    EntryModifiers,
    SaleModes,
    CashOffice,
    TenderCards,
    Customers,
    ProductSearch,
    Orders,
    ClerkAndOther,
    Reprint,
    VoidLine,
};

// The topic of function f; None for the numbers that do nothing and for numbers outside 1..255.
FunctionTopic FunctionTopicOf(int f);
const char* FunctionTopicName(FunctionTopic topic);

// The number that function f passes to the key custom-job hook when it ends with it: its own
// number, except 71, 161, 169 (22), 199 (6), 103 (96), 155 (10), 158 (95), 159 (96), 180 and
// 223 (7), 183 (182), 200 (56), 213 (163), 219 (64) and 231 (29). 0 for a number that does
// nothing or lies outside 1..255. The hook runs a job only for numbers 1 to 188.
int KeyJobNumber(int f);

// The highest function number that has a custom-job slot in the keyboard layout.
inline constexpr int kLastKeyJobFunction = 188;

} // namespace reg
