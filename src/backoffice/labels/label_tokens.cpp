// The label token table.
#include "backoffice/labels/label_tokens.h"

namespace bo {

namespace {

// Builds the lookup table that turns a token name in a label field into an identifier and a kind.
// The rows are a constant array, and make_label_token_table copies them into a map that the caller
// owns, so no state is shared between tables. TTextBarcodePrn fills its own table once in its
// constructor and looks up the upper-cased first part of each field that doesn't start with a
// digit. The kind then selects how the field is handled, and the identifier selects the command or
// the value asked of the host.
struct TokenEntry {
    const char* name;
    int identifier;
    // Command rows are run and print no formatted value. The other three kinds decide how the
    // value is fetched and turned into text.
    LabelTokenKind kind;
};

// One-letter aliases that keep each table row short. They are visible only inside this file's
// unnamed namespace.
constexpr LabelTokenKind C = LabelTokenKind::Command;
constexpr LabelTokenKind I = LabelTokenKind::Integer;
constexpr LabelTokenKind T = LabelTokenKind::Text;
constexpr LabelTokenKind N = LabelTokenKind::Number;

// Names must be upper case, because the lookup upper-cases the field's name and the map compares
// exactly. Identifiers may repeat for synonyms, as with 48 for COLOUR and COLOR, but a name should
// appear once. The command and integer identifiers must match the label_token constants, since the
// printer switches on those.
constexpr TokenEntry kTokens[] = {
    // Commands.
    {"MAKE", 100, C},
    {"BUFF", 101, C},
    {"BUFFNB", 102, C},
    {"CALC", 103, C},
    {"$TAGSPERQTY", 200, C},
    {"$OUTFORM", 201, C},
    {"$MAP", 202, C},
    {"$MAPC", 203, C},
    {"$MAPV", 204, C},
    // Integers.
    {"LPP", 1, I},
    {"CPL", 2, I},
    {"TLPP", 3, I},
    {"QTY", 10, I},
    {"STORE", 11, I},
    // Numbers.
    {"PRICE", 12, N},
    {"A-PRICE", 25, N},
    {"B-PRICE", 26, N},
    {"C-PRICE", 27, N},
    {"COST", 28, N},
    {"NETPRICE", 34, N},
    {"GROSSPRICE", 35, N},
    {"ALTCOST", 68, N},
    {"AVGCOST", 69, N},
    {"LANDEDCOST", 70, N},
    {"FREIGHT", 71, N},
    {"CASECOST", 73, N},
    {"CASEFREIGHT", 74, N},
    {"CASELANDEDCOST", 75, N},
    {"DEPOSIT", 76, N},
    {"TAX", 77, N},
    {"TAX1", 78, N},
    {"TAX2", 79, N},
    {"TAX3", 80, N},
    {"TAX4", 81, N},
    {"PRICE&TAX", 82, N},
    {"PRICE_AUOM", 83, N},
    {"OH_QTY", 85, N},
    {"STEP_QTY00", 110, N},
    {"STEP_QTY01", 111, N},
    {"STEP_QTY02", 112, N},
    {"STEP_QTY03", 113, N},
    {"STEP_QTY04", 114, N},
    {"STEP_QTY05", 115, N},
    {"STEP_QTY06", 116, N},
    {"STEP_QTY07", 117, N},
    {"STEP_QTY08", 118, N},
    {"STEP_QTY09", 119, N},
    {"STEP_PRI00", 120, N},
    {"STEP_PRI01", 121, N},
    {"STEP_PRI02", 122, N},
    {"STEP_PRI03", 123, N},
    {"STEP_PRI04", 124, N},
    {"STEP_PRI05", 125, N},
    {"STEP_PRI06", 126, N},
    {"STEP_PRI07", 127, N},
    {"STEP_PRI08", 128, N},
    {"STEP_PRI09", 129, N},
    {"STEP_QTY01+1", 211, N},
    {"STEP_QTY02+1", 212, N},
    {"STEP_QTY03+1", 213, N},
    {"STEP_QTY04+1", 214, N},
    {"STEP_QTY05+1", 215, N},
    {"STEP_QTY06+1", 216, N},
    {"STEP_QTY07+1", 217, N},
    {"STEP_QTY08+1", 218, N},
    {"STEP_QTY09+1", 219, N},
    {"SALEPRICE", 221, N},
    {"ORIGPRICE", 222, N},
    {"SAVINGSPRICE", 223, N},
    // Texts.
    {"PLUNUM", 13, T},
    {"PRODCODE", 14, T},
    {"DEPT", 15, T},
    {"DESC", 16, T},
    {"PLUDESC", 17, T},
    {"DEPTDESC", 18, T},
    {"XVAL", 19, T},
    {"YVAL", 20, T},
    {"STYLE", 21, T},
    {"STYLEDESC", 22, T},
    {"VENDOR", 23, T},
    {"VENDDESC", 24, T},
    {"CATEGORY", 29, T},
    {"CATEDESC", 30, T},
    {"FAMILY", 31, T},
    {"FAMDESC", 32, T},
    {"CUSTOM1", 41, T},
    {"CUSTOM2", 42, T},
    {"CUSTOM3", 43, T},
    {"COMPANYNAME", 44, T},
    {"VENDCODE", 45, T},
    {"ZVAL", 46, T},
    {"SIZE", 47, T},
    {"COLOUR", 48, T},
    {"COLOR", 48, T},
    {"WIDTH", 49, T},
    {"SUB_DEPT", 50, T},
    {"DESC2", 51, T},
    {"COMMENTS", 52, T},
    {"PRICE2", 53, T},
    {"UOM", 54, T},
    {"PLUNUM2", 55, T},
    {"PLUNUM3", 56, T},
    {"PLUNUM4", 57, T},
    {"PLUNUM5", 58, T},
    {"LOCATION", 59, T},
    {"VENDOR2", 60, T},
    {"VENDOR2DESC", 61, T},
    {"VENDOR2CODE", 62, T},
    {"VENDOR3", 63, T},
    {"VENDOR3DESC", 64, T},
    {"VENDOR3CODE", 65, T},
    {"SUB_DEPTDESC", 66, T},
    {"VOLUME_DISC", 67, T},
    {"PRICE_DESC", 67, T},
    {"UNITSPERCASE", 72, T},
    {"PRICE_AUOMDESC", 84, T},
    {"PRICE_AUOM_DESC", 84, T},
    {"TODAYDATE", 86, T},
    {"PLUSTAX", 87, T},
    {"VENDCODE1", 220, T},
    {"SPLIT_PRICE", 224, T},
    {"TAXSTATUS", 225, T},
    {"PRICE_DOLLARS", 226, T},
    {"PRICE_CENTS", 227, T},
};

} // namespace

LabelTokenTable make_label_token_table() {
    LabelTokenTable table;
    // The order of rows doesn't matter to lookups. With emplace the first row of a repeated name
    // would stay and later ones would be ignored.
    for (const TokenEntry& entry : kTokens)
        table.emplace(entry.name, TTokenstype{entry.identifier, entry.kind});
    return table;
}

} // namespace bo
