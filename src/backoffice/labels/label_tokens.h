// The token names of label format fields, with the identifier the hosts' value callbacks
// receive and the kind of value each token is.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace bo {

enum class LabelTokenKind { Command = 0, Integer = 1, Text = 2, Number = 3 };

struct TTokenstype {
    int identifier = 0;
    LabelTokenKind kind = LabelTokenKind::Command;
};

// Identifiers the printer itself acts on.
namespace label_token {
inline constexpr int LPP = 1;
inline constexpr int CPL = 2;
inline constexpr int TLPP = 3;
inline constexpr int QTY = 10;
inline constexpr int STORE = 11;
inline constexpr int PLUSTAX = 87;
inline constexpr int MAKE = 100;
inline constexpr int BUFF = 101;
inline constexpr int BUFFNB = 102;
inline constexpr int CALC = 103;
inline constexpr int TAGSPERQTY = 200;
inline constexpr int OUTFORM = 201;
inline constexpr int MAP = 202;
inline constexpr int MAPC = 203;
inline constexpr int MAPV = 204;
} // namespace label_token

// The token table keyed by the upper-case name. Synonyms share an identifier (COLOUR and
// COLOR, VOLUME_DISC and PRICE_DESC, PRICE_AUOMDESC and PRICE_AUOM_DESC).
using LabelTokenTable = std::map<std::string, TTokenstype, std::less<>>;
LabelTokenTable make_label_token_table();

} // namespace bo
