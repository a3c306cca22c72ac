// The item table's on-hand chain: whether a quantity can be sold from an item and the packs it
// comes in, and breaking parent packs to cover a shortfall.
#pragma once

#include <string>
#include <vector>

#include "register/tables/table_classes.h"

namespace reg {

// TOhQtyPlu_Frnt: the register's own item file.
//
// An item sold in packs names its pack in PARENT_PC: PARENT_QTY parent units hold CHILD_QTY
// units of the item. The chain runs from the item up through its parents; a chain that comes
// back to an item already on it ends there, and the quantity is then not available.
class TOhQtyPlu_Frnt : public TTablePlu {
public:
    explicit TOhQtyPlu_Frnt(RegisterSettings& settings)
        : TOhQtyPlu_Frnt(settings, TableDirectory::Alternate) {}

    std::string ItemCode;
    double AskedQty = 0;
    double ShortQty = 0;

    // One entry per level of the chain, item first; numbers as their decimal texts.
    std::vector<std::string> ItemCodes, ParentCodes, ParentQtys, ChildQtys, OnHandQtys;

    // Whether AskedQty of ItemCode can be had from its on-hand quantity and its parents'.
    bool IsQtyAvailable();
    // Takes enough whole parent packs to cover ShortQty of ItemCode: the parent's OH_QTY goes
    // down by packs x PARENT_QTY, the item's goes up by packs x CHILD_QTY. Without a parent
    // code, pack quantities, the item or the parent record, nothing changes.
    void BreakParentPacks();

protected:
    TOhQtyPlu_Frnt(RegisterSettings& settings, TableDirectory directory) : TTablePlu(settings, directory) {}

private:
    void clear_chain();
};

// The store's shared item file.
class TOhQtyPlu_Qvm : public TOhQtyPlu_Frnt {
public:
    explicit TOhQtyPlu_Qvm(RegisterSettings& settings) : TOhQtyPlu_Frnt(settings, TableDirectory::Data) {}
};

} // namespace reg
