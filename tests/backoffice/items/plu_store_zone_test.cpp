// The item window's store rows and zone rows over a fixture data directory with stores 1, 2
// and 3 (own store 1) and the zones EAST and WEST: which store rows the grid shows, the
// store names and head-office columns, the zone-or-item display, the switching on of a zone,
// the ENABLED entry, "Apply Defaults To All PLU", the clearing of zone overrides after a
// price change, "Send to Stores" and the Casavel NPC rule.
#include "plu_form_fixture.h"

#include <QCheckBox>

#include "platform/ui/db_grid.h"
#include "shared/settings/storetag.h"

namespace {

using plu_test::PluFormTest;
namespace pd = platform::data;
namespace pu = platform::ui;

// The helpers write rows through tables of their own, so a test fills the data directory first and
// then calls open_on. stored_zones also reads through its own table, which lets a test check what
// was posted rather than what the window holds in memory.
class PluStoreZoneTest : public PluFormTest {
protected:
    void SetUp() override {
        PluFormTest::SetUp();
        // These tables must exist before the add calls below put rows into TERRITRY and PLUZONE.
        // TERMHIST gets no rows here; the "Send to Stores" test looks for the one its click
        // writes.
        for (const char* t : {"TERRITRY", "TERMHIST", "PLUZONE"})
            build(t);
        // The record buffer is allocated before the store number goes into it, and Post writes it
        // out. Store 1 is the row the grid later leaves out when the head-office flag is off.
        shared::TStoreTag s(data(), "StoreTag.Dat");
        s.AllocBuf(static_cast<std::int32_t>(shared::kStoreTagSize));
        s.writestore_num(1);
        ASSERT_TRUE(s.Post());
        for (int n : {1, 2, 3})
            add("STORES", [&](pd::Table& t) {
                t.FieldByName("STORE_").SetAsInteger(n);
                t.FieldByName("NAME").SetAsString("Store " + std::to_string(n));
            });
        for (const char* zone : {"EAST", "WEST"})
            add("TERRITRY", [&](pd::Table& t) {
                t.FieldByName("COMPCODE").SetAsString(zone);
                t.FieldByName("NAME").SetAsString(std::string(zone) + " side");
            });
        // The two items differ in price and cost, so a value taken from the wrong item would show
        // up in the zone checks.
        set_item("1001", 1.99, 1.10);
        set_item("1002", 5.00, 3.00);
        // Makes four rows, both zones for both items, switched off and with PRICE and COST unset.
        // stored_zones therefore gives "EAST|N||" for a fresh row, the same text the tests expect
        // after overrides are cleared.
        for (const char* code : {"1001", "1002"})
            for (const char* zone : {"EAST", "WEST"})
                add("PLUZONE", [&](pd::Table& t) {
                    t.FieldByName("CODE").SetAsString(code);
                    t.FieldByName("COMPCODE").SetAsString(zone);
                    t.FieldByName("ENABLED").SetAsBoolean(false);
                });
    }

    // Walks the whole table and rewrites the rows with this code; a code that isn't there changes
    // nothing. The discount, current cost and A_PRICE are the same for any item, so the zone tests
    // can expect 10, 0.99 and 1.75 to be copied.
    void set_item(const std::string& code, double price, double cost) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLU");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) {
                t.Edit();
                t.FieldByName("PRICE").SetAsFloat(price);
                t.FieldByName("COST").SetAsFloat(cost);
                t.FieldByName("DISC_PERC").SetAsFloat(10);
                t.FieldByName("ACTUALCOST").SetAsFloat(0.99);
                t.FieldByName("A_PRICE").SetAsFloat(1.75);
                t.FieldByName("TYPE").SetAsInteger(0); // else the opening saves it with type 0
                // Posts inside the loop, so the edit is finished before Next moves to another row.
                t.Post();
            }
    }
    // The store number isn't checked against STORES, which lets a test add a row for a store
    // without a name, such as store 9.
    void store_row(const std::string& code, int store, double qty) {
        add("PLUSTORE", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("STORE_").SetAsInteger(store);
            t.FieldByName("OH_QTY").SetAsFloat(qty);
        });
    }
    bo::TFrmPLUman& open_on(const std::string& code) {
        bo::TFrmPLUman& w = open();
        // Uses EXPECT because the ASSERT macros can't be used in a function that returns a value.
        // If the key isn't found the test goes on with whatever item is current.
        EXPECT_TRUE(w.Table1->FindKey({code}));
        return w;
    }
    // The shown rows of a table as "field|field" texts (display texts).
    static std::vector<std::string> shown(pd::DataSet& set, std::initializer_list<const char*> fields) {
        // Moves the set's own cursor and leaves it at the end, so a caller that needs a certain
        // row afterwards must locate it again. The separator depends on the line being non-empty:
        // "9" and "" give "9|", but an empty first field would get no separator after it.
        std::vector<std::string> out;
        for (set.First(); !set.Eof(); set.Next()) {
            std::string line;
            for (const char* f : fields)
                line += (line.empty() ? "" : "|") + set.FieldByName(f).DisplayText();
            out.push_back(line);
        }
        return out;
    }
    static std::vector<std::string> titles(const pu::DBGrid& grid) {
        std::vector<std::string> out;
        // Reads the text of each header item, so each column of the grid must have one; Qt returns
        // null for a section without an item.
        for (int c = 0; c < grid.columnCount(); ++c)
            out.push_back(grid.horizontalHeaderItem(c)->text().toStdString());
        return out;
    }
    bool locate_zone(bo::TFrmPLUman& w, const char* zone) {
        // Moves the window's own zone cursor, so the edits that follow act on this row just as
        // they would from the grid.
        return w.TablePLUZONE->Locate("COMPCODE", {std::string(zone)});
    }
    // The zone rows of PLU.DBF's item as stored: "zone|enabled|price|cost".
    std::vector<std::string> stored_zones(const std::string& code) {
        // A separate table sees the rows as posted. Numbers come out in their short form and unset
        // ones as empty text: a price of 3.00 with cost 1.5 reads "EAST|Y|3|1.5".
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLUZONE");
        t.Open();
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code)
                out.push_back(t.FieldByName("COMPCODE").AsString() + "|" +
                              (t.FieldByName("ENABLED").AsBoolean() ? "Y" : "N") + "|" +
                              t.FieldByName("PRICE").AsString() + "|" + t.FieldByName("COST").AsString());
        return out;
    }
    // Stores an enabled zone whose cost is half its price, so 6.00 reads back as "6|3". The tests
    // call it before the window opens, so the window starts with the override in place.
    void override_zone(const std::string& code, const char* zone, double price) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLUZONE");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code && t.FieldByName("COMPCODE").AsString() == zone) {
                t.Edit();
                t.FieldByName("ENABLED").SetAsBoolean(true);
                t.FieldByName("PRICE").SetAsFloat(price);
                t.FieldByName("COST").SetAsFloat(price / 2);
                t.Post();
            }
    }
};

TEST_F(PluStoreZoneTest, OutsideHeadOfficeTheGridLeavesOutTheOwnStore) {
    for (int n : {1, 2, 3})
        store_row("1001", n, n * 10);
    // Belongs to the other item, so it must not appear among the rows of 1001; it is used once the
    // window moves to 1002.
    store_row("1002", 9, 4);
    bo::TFrmPLUman& w = open_on("1001");
    // The CODE column displays the store's name instead of the item code it holds. Quantities are
    // ten times the store number, so 20 and 30 show that the row of store 1 is the one left out.
    EXPECT_EQ(shown(*w.TablePLUStore, {"STORE_", "CODE", "OH_QTY"}),
              (std::vector<std::string>{"2|Store 2|20", "3|Store 3|30"}));
    EXPECT_EQ(titles(*w.DBGrid1), (std::vector<std::string>{"STORE_", "CODE", "OH_QTY"}));
    EXPECT_FALSE(w.DBGrid2->isVisible());
    // A store row whose store STORES.DBF lacks shows no name.
    ASSERT_TRUE(w.Table1->FindKey({std::string("1002")}));
    EXPECT_EQ(shown(*w.TablePLUStore, {"STORE_", "CODE"}), (std::vector<std::string>{"9|"}));
}

TEST_F(PluStoreZoneTest, TheQuillanEditionShowsEveryStoreWithItsLedgerColumns) {
    // The client name is written before open_on, so it is there when the window is built.
    main_ini("[CLIENT]\r\nNAME=Quillan\r\n");
    for (int n : {1, 2, 3})
        store_row("1001", n, n);
    bo::TFrmPLUman& w = open_on("1001");
    // The own store 1 is listed here although the head-office flag isn't set, unlike in the test
    // above.
    EXPECT_EQ(shown(*w.TablePLUStore, {"STORE_"}), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(titles(*w.DBGrid1),
              (std::vector<std::string>{"STORE_", "CODE", "OH_QTY", "Category", "Revenue Letter",
                                        "Revenue Code", "GL Entity", "GL Number"}));
}

TEST_F(PluStoreZoneTest, HeadOfficeShowsEveryStoreWithTheReorderColumns) {
    setup.SysHeadOffice = true;
    for (int n : {1, 2, 3})
        store_row("1001", n, n);
    bo::TFrmPLUman& w = open_on("1001");
    EXPECT_EQ(shown(*w.TablePLUStore, {"STORE_", "CODE"}),
              (std::vector<std::string>{"1|Store 1", "2|Store 2", "3|Store 3"}));
    EXPECT_EQ(titles(*w.DBGrid1),
              (std::vector<std::string>{"STORE_", "CODE", "OH_QTY", "Shelf #", "Reord Level", "Reord Qty"}));
    // The indexes follow the titles just checked: 0 is the store number, 1 the store name and 2
    // the on-hand quantity.
    const auto& columns = w.DBGrid1->Columns();
    EXPECT_TRUE(columns[0].read_only);
    EXPECT_TRUE(columns[2].read_only) << "the store fields are read-only while browsing";
    EXPECT_EQ(columns[1].pixel_width, 200);
    // The reorder cells turn white while the item is edited.
    EXPECT_EQ(w.StoreGridCellColor("REORD_LVL"), w.StoreGridCellColor("OH_QTY"));
    // Editing the item, not the store row, is what unlocks the quantity column and changes the
    // reorder colour. Both are asked for again after the call because the window updates them on
    // the state change.
    w.Table1->Edit();
    EXPECT_FALSE(w.DBGrid1->Columns()[2].read_only) << "on-hand quantities are edited at the head office";
    EXPECT_EQ(w.StoreGridCellColor("REORD_LVL"), QColor(Qt::white));
    // The on-hand cell keeps its colour although it can now be edited, so white marks the reorder
    // cells and not editable cells in general.
    EXPECT_NE(w.StoreGridCellColor("OH_QTY"), QColor(Qt::white));
    // Drops the edit so that the button below is clicked with the item back in browse state.
    w.Table1->Cancel();

    // "Send to Stores" marks the item for the stores.
    w.bbtnSendToStores->click();
    pd::Table hist;
    hist.SetDatabaseName(data());
    hist.SetTableName("TERMHIST");
    hist.Open();
    // Once a matching row is found the flag stays true, so other history rows may stand before or
    // after it. The code is searched for inside the CODE text, so the row may hold more than the
    // bare item code.
    bool marked = false;
    for (hist.First(); !hist.Eof(); hist.Next())
        marked = marked || (hist.FieldByName("REC_ID").AsString() == "183,1" &&
                            hist.FieldByName("CODE").AsString().find("1001") != std::string::npos);
    EXPECT_TRUE(marked);
}

TEST_F(PluStoreZoneTest, ZonesShowTheItemsValuesUntilTheyAreSwitchedOn) {
    setup.SysHeadOffice = true;
    bo::TFrmPLUman& w = open_on("1001");
    // isHidden tells whether the grid itself was hidden, whatever the state of its parent windows,
    // whereas isVisible would also need the parents to be shown.
    ASSERT_FALSE(w.DBGrid2->isHidden());
    EXPECT_EQ(titles(*w.DBGrid2), (std::vector<std::string>{"Territory", "Price", "List Cost", "Disc %",
                                                            "Current Cost", "Description"}));
    EXPECT_FALSE(w.gbxTerritoryDefault->isHidden());
    ASSERT_TRUE(locate_zone(w, "EAST"));
    // The reference belongs to the table's field, not to one row, so it is used again below after
    // the cursor has moved to WEST.
    pd::Field& price = w.TablePLUZONE->FieldByName("PRICE");
    EXPECT_EQ(w.TablePLUZONE->FieldByName("COMPCODE").DisplayText(), "EAST - EAST side");
    EXPECT_EQ(price.DisplayText(), "1.99") << "a default zone shows the item's price";
    // DisplayText borrows the item's description while the zone is off; the stored field is still
    // unset at this point.
    EXPECT_EQ(w.TablePLUZONE->FieldByName("DESC").DisplayText(), "Item 1001");

    // A price typed into a default zone turns it on and copies the item's values.
    w.TablePLUZONE->Edit();
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit) << "a zone edit puts the item into edit";
    // Setting the value is enough to run the change handling: ENABLED turns on and the item's
    // other values are copied before the row is posted.
    price.SetAsFloat(2.50);
    EXPECT_TRUE(w.TablePLUZONE->FieldByName("ENABLED").AsBoolean());
    // From here the checks read the stored values, not display texts, to prove a real copy. The
    // numbers are those set_item gave item 1001.
    EXPECT_DOUBLE_EQ(w.TablePLUZONE->FieldByName("COST").AsFloat(), 1.10);
    EXPECT_DOUBLE_EQ(w.TablePLUZONE->FieldByName("DISC_PERC").AsFloat(), 10);
    EXPECT_DOUBLE_EQ(w.TablePLUZONE->FieldByName("ACTUALCOST").AsFloat(), 0.99);
    EXPECT_DOUBLE_EQ(w.TablePLUZONE->FieldByName("A_PRICE").AsFloat(), 1.75);
    EXPECT_EQ(w.TablePLUZONE->FieldByName("DESC").AsString(), "Item 1001");
    EXPECT_EQ(price.DisplayText(), "2.50");
    // Finishes the EAST row before the cursor moves to WEST.
    w.TablePLUZONE->Post();

    // A cost typed into a default zone only turns it on.
    ASSERT_TRUE(locate_zone(w, "WEST"));
    w.TablePLUZONE->Edit();
    w.TablePLUZONE->FieldByName("COST").SetAsFloat(0.80);
    EXPECT_TRUE(w.TablePLUZONE->FieldByName("ENABLED").AsBoolean());
    // Nothing was copied this time, so the A_PRICE of the zone is still null. The display is
    // therefore empty: an enabled zone shows its own values and no longer falls back on the
    // item's.
    EXPECT_TRUE(w.TablePLUZONE->FieldByName("A_PRICE").IsNull());
    EXPECT_EQ(price.DisplayText(), "") << "an enabled zone without a price shows nothing";
    EXPECT_EQ(w.TablePLUZONE->FieldByName("A_PRICE").DisplayText(), "");
    // SetText goes through the typed-entry rule, as a key in the grid would. With the zone off
    // again the display falls back to the item's 1.75 while the stored field stays unset.
    w.TablePLUZONE->FieldByName("ENABLED").SetText("N");
    EXPECT_EQ(w.TablePLUZONE->FieldByName("A_PRICE").DisplayText(), "1.75");
    w.TablePLUZONE->Cancel();
}

TEST_F(PluStoreZoneTest, AZoneOffShowsTheItemsPriceEvenWhenZero) {
    setup.SysHeadOffice = true;
    // Replaces the 5.00 and 3.00 from SetUp. A zero price is a real value and has to show as
    // "0.00", not as the empty text of an enabled zone without a price.
    set_item("1002", 0, 0);
    bo::TFrmPLUman& w = open_on("1002");
    ASSERT_TRUE(locate_zone(w, "EAST"));
    EXPECT_EQ(w.TablePLUZONE->FieldByName("PRICE").DisplayText(), "0.00");
    EXPECT_EQ(w.TablePLUZONE->FieldByName("ENABLED").DisplayText(), "N");
}

// One typed entry: the flag starts as `before`, `typed` goes through SetText, and `after` is the
// expected result. A blank " " and an empty text "" are different entries.
struct FlagCase {
    const char* name;
    bool before;
    const char* typed;
    bool after;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoneFlagEntryTest : public PluStoreZoneTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ZoneFlagEntryTest, EnabledAndOwnDescriptionTakeYNAndBlank) {
    setup.SysHeadOffice = true;
    bo::TFrmPLUman& w = open_on("1001");
    ASSERT_TRUE(locate_zone(w, "EAST"));
    w.TablePLUZONE->Edit();
    // Both flags follow the same entry rule, so each case runs on the two of them within one edit.
    for (const char* name : {"ENABLED", "ZONEDESC"}) {
        pd::Field& f = w.TablePLUZONE->FieldByName(name);
        // Sets the starting value directly, without the typed-entry rule, because a blank flips
        // whatever is there.
        f.SetAsBoolean(GetParam().before);
        f.SetText(GetParam().typed);
        EXPECT_EQ(f.AsBoolean(), GetParam().after) << name;
        EXPECT_EQ(f.DisplayText(), GetParam().after ? "Y" : "N") << name;
    }
    w.TablePLUZONE->Cancel();
}

// A blank flips the flag, y sets it in either case, and a word such as "No" clears it. Any other
// entry leaves it: "q" keeps true and "" keeps false. The case names become part of the test
// names, so they must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(Entries, ZoneFlagEntryTest,
                         ::testing::Values(FlagCase{"BlankTurnsOn", false, " ", true},
                                           FlagCase{"BlankTurnsOff", true, " ", false},
                                           FlagCase{"SmallYTurnsOn", false, "y", true},
                                           FlagCase{"NTurnsOff", true, "No", false},
                                           FlagCase{"OtherLetterKeeps", true, "q", true},
                                           FlagCase{"EmptyKeeps", false, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluStoreZoneTest, ApplyDefaultsAsksAndClearsOnlyTheCurrentItemsZones) {
    setup.SysHeadOffice = true;
    // The items get their overrides in different zones, so clearing by zone instead of by item
    // would be noticed.
    override_zone("1001", "EAST", 3.00);
    override_zone("1002", "WEST", 6.00);
    bo::TFrmPLUman& w = open_on("1001");
    // The answer is queued before the click, because the question is asked and answered while
    // click runs.
    ui.expect(pu::ModalResult::Cancel);
    w.btnPluZoneApplyDefault->click();
    ASSERT_EQ(ui.calls().back().text, "Apply Defaults to All PLU ??");
    EXPECT_EQ(stored_zones("1001"), (std::vector<std::string>{"EAST|Y|3|1.5", "WEST|N||"}));

    ui.expect(pu::ModalResult::OK);
    w.btnPluZoneApplyDefault->click();
    // Clearing switches the zone off and also empties its price and cost; the row itself stays.
    EXPECT_EQ(stored_zones("1001"), (std::vector<std::string>{"EAST|N||", "WEST|N||"}));
    EXPECT_EQ(stored_zones("1002"), (std::vector<std::string>{"EAST|N||", "WEST|Y|6|3"}));
    // PLUZONE holds four rows in total, so 2 shows that the window's table is still limited to the
    // current item after the clearing.
    EXPECT_EQ(w.TablePLUZONE->RecordCount(), 2) << "the grid still shows the item's zones";
}

TEST_F(PluStoreZoneTest, AutoApplyGlobalPriceClearsTheOverridesAfterANewPrice) {
    setup.SysHeadOffice = true;
    // The setting is written into the data directory before the window opens.
    testsupport::write_text_file(data() + "/i_plumn.ini", "[i_plumn]\r\nauto apply global price=1\r\n");
    override_zone("1001", "EAST", 3.00);
    override_zone("1002", "EAST", 6.00);
    bo::TFrmPLUman& w = open_on("1001");
    w.Table1->Edit();
    w.Table1->FieldByName("PRICE").SetAsFloat(2.25);
    // Posting the changed price starts the clearing, with no question to answer; the stored rows
    // are read straight afterwards.
    w.Table1->Post();
    EXPECT_EQ(stored_zones("1001"), (std::vector<std::string>{"EAST|N||", "WEST|N||"}));
    // The other item's override stays, although it is in the same zone as the one just cleared.
    EXPECT_EQ(stored_zones("1002"), (std::vector<std::string>{"EAST|Y|6|3", "WEST|N||"}));
    EXPECT_EQ(w.TablePLUZONE->RecordCount(), 2);
}

TEST_F(PluStoreZoneTest, CasavelNpcCheckClearsTheReorderLevels) {
    setup.SysHeadOffice = true;
    main_ini("[CLIENT]\r\nNAME=Casavel\r\n");
    for (int n : {1, 2})
        add("PLUSTORE", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("1001");
            t.FieldByName("STORE_").SetAsInteger(n);
            // Starts both stores at 6, a value that differs from the item's 4 and from the cleared
            // 0, so the checks can tell the three apart.
            t.FieldByName("REORD_LVL").SetAsFloat(6);
        });
    bo::TFrmPLUman& w = open_on("1001");
    EXPECT_TRUE(w.TablePLUStore->FindField("OnOrder"));
    auto* npc = w.findChild<QCheckBox*>("dbchkbxNpc");
    ASSERT_TRUE(npc);
    w.Table1->Edit();
    w.Table1->FieldByName("REORD_LVL").SetAsFloat(4);
    // Unchecking changes nothing.
    npc->setChecked(true);
    // setChecked doesn't emit clicked, so the box was ticked without a user click. This click
    // unticks it and the levels stay at 4 and 6; the next one ticks it and clears them.
    npc->click();
    EXPECT_DOUBLE_EQ(w.Table1->FieldByName("REORD_LVL").AsFloat(), 4);
    EXPECT_EQ(shown(*w.TablePLUStore, {"REORD_LVL"}), (std::vector<std::string>{"6", "6"}));
    npc->click();
    EXPECT_DOUBLE_EQ(w.Table1->FieldByName("REORD_LVL").AsFloat(), 0);
    // The store rows already read 0 while the item is still in edit, before any Post of the item.
    EXPECT_EQ(shown(*w.TablePLUStore, {"REORD_LVL"}), (std::vector<std::string>{"0", "0"}));
    w.Table1->Cancel();
}

} // namespace
