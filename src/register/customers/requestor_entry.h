// The requestor entry of the on-account tender (one customer edition's tender step asks it):
// the requestor, the request number and the item number, each on the prompt line, recorded
// on the sale as information lines tagged "BB", "AA" and "DD".
#pragma once

#include <array>

namespace reg {

class RegisterContext;

// One question of the entry.
struct RequestorPrompt {
    const char* caption; // shown as "<caption> :"
    int maxChars;
    const char* tag; // the information line's department field
};

inline constexpr std::array<RequestorPrompt, 3> kRequestorPrompts = {{
    {"Requestor", 12, "BB"},
    {"Request #", 16, "AA"},
    {"Item #", 30, "DD"},
}};

// Asks the three questions in order (any characters, no border); every answer not ended by
// Esc, an empty one too, becomes an information line with its tag, amount 0. Answers 0.
int AskRequestor(RegisterContext& context);

} // namespace reg
