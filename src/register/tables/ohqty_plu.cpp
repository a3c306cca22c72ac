// The on-hand chain of items sold in packs.
#include "register/tables/ohqty_plu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/data/field.h"

namespace reg {

namespace {

std::string number_text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// A text that is not a number counts 0.
double text_number(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : value;
}

bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

} // namespace

void TOhQtyPlu_Frnt::clear_chain() {
    ItemCodes.clear();
    ParentCodes.clear();
    ParentQtys.clear();
    ChildQtys.clear();
    OnHandQtys.clear();
}

bool TOhQtyPlu_Frnt::IsQtyAvailable() {
    clear_chain();
    if (!(AskedQty > 0)) return true;

    std::string code = ItemCode;
    while (!blank(code) && FindKey(code)) {
        // A chain that comes back to an item already on it never ends by itself: the walk
        // stops there and nothing can be counted on from a chain that is broken that way.
        if (std::find(ItemCodes.begin(), ItemCodes.end(), code) != ItemCodes.end()) return false;
        std::string parent;
        try {
            parent = FieldByName("PARENT_PC").AsString();
        } catch (const std::exception&) {
            parent.clear();
        }
        ItemCodes.push_back(code);
        ParentCodes.push_back(parent);
        ParentQtys.push_back(number_text(FieldByName("PARENT_QTY").AsFloat()));
        ChildQtys.push_back(number_text(FieldByName("CHILD_QTY").AsFloat()));
        OnHandQtys.push_back(number_text(FieldByName("OH_QTY").AsFloat()));
        if (parent.empty()) break;
        code = parent;
    }

    double asked = AskedQty;
    for (std::size_t level = 0; level < ItemCodes.size(); ++level) {
        const double on_hand = text_number(OnHandQtys[level]);
        if (on_hand >= asked) return true;
        asked -= on_hand;
        const double child = text_number(ChildQtys[level]);
        const double parent = std::fabs(text_number(ParentQtys[level]));
        if (child == 0 || parent == 0) return false;
        asked = asked / child * parent;
    }
    return false;
}

void TOhQtyPlu_Frnt::BreakParentPacks() {
    if (!FindKey(ItemCode)) return;
    const std::string parent = FieldByName("PARENT_PC").AsString();
    const double parent_qty = std::fabs(FieldByName("PARENT_QTY").AsFloat());
    const double child_qty = FieldByName("CHILD_QTY").AsFloat();
    if (parent.empty() || child_qty == 0 || parent_qty == 0) return;

    const double packs = std::ceil(ShortQty / child_qty);
    // The units come out of the parent's packs: without the parent there is nothing to break.
    if (!FindKey(parent)) return;
    Edit();
    FieldByName("OH_QTY").SetAsFloat(FieldByName("OH_QTY").AsFloat() - packs * parent_qty);
    CheckBrowseMode();
    if (FindKey(ItemCode)) {
        Edit();
        FieldByName("OH_QTY").SetAsFloat(FieldByName("OH_QTY").AsFloat() + packs * child_qty);
        CheckBrowseMode();
    }
}

} // namespace reg
