// The customer form's texts, optional fields, tabs and editions offscreen over data
// directories built by tablesmith (the customer layout trimmed or grown where a case needs).
#include "backoffice/customers/customer_form.h"
#include "backoffice/customers/custom_data_combo.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/table_classes_customer.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// CUSTOMER.DEF without the fields (and index tags) named in `drop`, with `extra` field lines
// added at the end of the field section.
std::string custtexts_customer_def(const std::set<std::string>& drop, const std::vector<std::string>& extra) {
    const std::string def = testsupport::read_whole_file(build_paths::schema_dir() + "/CUSTOMER.DEF");
    std::vector<std::string> lines;
    // Splits on CRLF. A last line without a terminator is still kept: end becomes the text size
    // and from moves past it, which ends the loop. A text that ends in CRLF gives no extra empty
    // line.
    std::size_t from = 0;
    while (from < def.size()) {
        std::size_t end = def.find("\r\n", from);
        if (end == std::string::npos) end = def.size();
        lines.push_back(def.substr(from, end - from));
        from = end + 2;
    }
    std::vector<std::string> out;
    // Section 0 is whatever comes before the first "#" line. Each "#" line opens the next section
    // and carries that section's line count, so count_line remembers its index in out until the
    // real count is known.
    int section = 0;
    std::size_t count_line = 0;
    int count = 0;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '#') {
            // The next "#" line marks the end of the field section, so this is where the extra
            // fields go in, after the kept ones. They are inserted only if a second "#" line
            // follows.
            if (section == 1) {
                for (const std::string& e : extra) {
                    out.push_back(e);
                    ++count;
                }
            }
            // The header was copied with its old number and is overwritten once the section is
            // finished. With 50 counted lines, two dropped and one added, "#50" becomes "#49".
            // Section 0 has no header, hence the guard.
            if (section >= 1) out[count_line] = "#" + std::to_string(count);
            ++section;
            count_line = out.size();
            count = 0;
            out.push_back(line);
            continue;
        }
        // The name is the text up to the first space, or the whole line if there is none. A line
        // that starts with a space gives an empty name.
        const std::string first = line.substr(0, line.find(' '));
        // The match is on the whole first word and is case-sensitive. It applies from section 1
        // onwards, so an index tag with the same name as a dropped field goes too.
        if (section >= 1 && !first.empty() && drop.count(first)) continue;
        // Blank lines, lines starting with "!" or an apostrophe, and lines starting with a space
        // are copied but not counted.
        if (section >= 1 && !line.empty() && line[0] != '!' && line[0] != '\'' && !first.empty()) ++count;
        out.push_back(line);
    }
    // The last section has no "#" line after it to trigger the rewrite, so its count is set here.
    if (section >= 1) out[count_line] = "#" + std::to_string(count);
    std::string text;
    for (const std::string& line : out)
        text += line + "\r\n";
    return text;
}

class CustFormTextsTest : public testsupport::DataDirTest {
protected:
    // The paths in setup must be filled in first: the program directory, the tables and the
    // services are all built from them. The closing edition("") leaves services non-null, so
    // open() works in tests that never choose an edition.
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.winprog = dir.file("prog");
        setup.current_directory = dir.path();
        testsupport::make_dirs(setup.winprog);
        std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
        for (const char* table : {"USER", "STORES"})
            build(table);
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        store.writestore_num(3);
        store.Post();
        edition("");
    }
    // The form holds raw pointers to setup, clock, ui and services, so it is destroyed while they
    // still exist.
    void TearDown() override { window.reset(); }

    // Puts the layout in the data directory and builds the table from it there. An empty def_text
    // means the unchanged schema file is copied. A failed ASSERT leaves only this helper; the test
    // is marked failed but carries on.
    void build(const std::string& table, const std::string& def_text = {}) {
        if (def_text.empty())
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                dir.file(table + ".DEF"), true));
        else
            platform::fs::write_file(dir.file(table + ".DEF"), def_text);
        shared::TablesmithOptions options;
        options.marker_directory = dir.path();
        options.clock = &clock;
        ASSERT_EQ(shared::build_table(table, dir.path(), options).status, shared::BuildStatus::Built) << table;
    }
    void customers(const std::set<std::string>& drop = {}, const std::vector<std::string>& extra = {}) {
        build("CUSTOMER", custtexts_customer_def(drop, extra));
    }
    // Appends one record through a table object of its own; customers() must have built the table
    // before. The fill callback runs between Append and Post, so the fields it sets are stored in
    // the same record as CODE.
    void add_customer(const std::string& code, const std::function<void(pd::Table&)>& fill = {}) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        if (fill) fill(t);
        t.Post();
    }
    // Writes the client name to the INI file, then builds new services that read it. Call it
    // before open(), because a form gets the pointer to the services that are current when it is
    // created.
    void edition(const std::string& client) {
        platform::IniFile ini(setup.winprog + "/storedesk.INI");
        ini.WriteString("CLIENT", "NAME", client);
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
    }
    bo::TFrmCustman& open() {
        // The previous form is destroyed before its successor is built, so a reference returned by
        // an earlier open() is no longer valid after this line.
        window.reset();
        bo::TFrmCustman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmCustman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
        // The unique_ptr owns the form. If Qt also deleted it on close, it would be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        // These are EXPECTs because an ASSERT contains a plain return, which does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(window->OpeningErrors().empty()) << testing::PrintToString(window->OpeningErrors());
        EXPECT_TRUE(ui.calls_of(pu::CallKind::Error).empty());
        return *window;
    }
    std::string label(QWidget* control) const {
        QLabel* l = window->LabelOf(control);
        return l ? l->text().toStdString() : "<none>";
    }
    // Not hidden by the form (a control of a tab that is not the current one still counts).
    static bool shown(QWidget* control) { return !control->isHidden(); }
    // I_CUSMAN.ENG with the texts at their offsets (2276 bytes).
    void language_file(const std::vector<std::pair<std::size_t, std::string>>& texts) {
        // The image starts as zero bytes, so a text that is not given reads as empty and a given
        // one is followed by zeros. Each replacement overwrites as many bytes as it inserts, which
        // keeps later offsets in place; a text running past the end would lengthen the image.
        std::string image(2276, '\0');
        for (const auto& [offset, text] : texts)
            image.replace(offset, text.size(), text);
        platform::fs::write_file(dir.file("I_CUSMAN.ENG"), image);
    }

    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2024, 6, 5) + platform::encode_time(10, 0, 0)};
    // Declared before scoped, which refers to it, so it is constructed first and destroyed after.
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::MainServices> services;
    std::unique_ptr<bo::TFrmCustman> window;
};

TEST_F(CustFormTextsTest, EnglishDefaultsWithoutTheLanguageFile) {
    customers();
    add_customer("C1");
    // The order matters: the first pass needs a directory with no language file, and the file
    // written in the second pass stays there.
    for (bool with_empty_code_text : {false, true}) {
        SCOPED_TRACE(with_empty_code_text);
        // A record whose customer-code text is empty counts as missing.
        if (with_empty_code_text) language_file({{0, "Kunden"}, {73, "Nachname"}});
        auto& w = open();
        EXPECT_EQ(w.Caption(), "Customer Maintenance");
        EXPECT_EQ(label(w.DBEdit3), "Customer Code:");
        EXPECT_EQ(label(w.DBEdit1), "Store#:");
        EXPECT_EQ(label(w.DBEdit4), "Last Name:");
        EXPECT_EQ(label(w.DBEdit12), "Phone#:");
        EXPECT_EQ(label(w.DBEdit20), "Credit Limit:");
        EXPECT_EQ(label(w.dbedTx3Exempt), "Tax 3 Exemption #:");
        EXPECT_EQ(label(w.DBText11), "Account Balance:");
        // The field's display label has no colon, while the label beside the control shows
        // "Phone#:".
        EXPECT_EQ(w.Table1->FieldByName("PHONE").DisplayLabel(), "Phone#");
        EXPECT_EQ(w.TextAlreadyExists, "Already Exists");
        EXPECT_EQ(w.TextAirMileInvalid, "Air Mile Card# is Invalid");
        EXPECT_EQ(w.TextPromoStatus[1], "Awarded");
        EXPECT_TRUE(w.TabShown(w.tsCustomData));
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(label(w.DBEditCustom[i]), "Custom Data " + std::to_string(i + 1) + ":");
            EXPECT_TRUE(shown(w.DBEditCustom[i]));
        }
    }
}

TEST_F(CustFormTextsTest, LanguageTextsReplaceTheCaptionsAndLabels) {
    customers();
    add_customer("C1");
    // Custom data texts lie 21 bytes apart from offset 1113. "Farbe" fills slot 0 and "Groesse"
    // goes to 1113 + 42 = 1155, slot 2; slot 1 at 1134 stays empty, so its control is expected to
    // be hidden.
    language_file({{0, "Kundenpflege"},
                   {31, "Kundennummer"},
                   {136, "Tel:"},
                   {1113, "Farbe"},
                   {1113 + 21 * 2, "Groesse"},
                   {1979, "Karte ungueltig"},
                   {1526, "Vergeben"},
                   {1334, "Allgemein"},
                   {1366, "Treue"},
                   {1382, "Aktionen"},
                   {1763, "Punktestand"}});
    auto& w = open();
    EXPECT_EQ(w.Caption(), "Kundenpflege");
    // The file's text has no colon; the form adds it.
    EXPECT_EQ(label(w.DBEdit3), "Kundennummer:");
    EXPECT_EQ(label(w.DBEdit12), "Tel:"); // ends with ":" already
    EXPECT_EQ(label(w.DBEdit4), "Last Name:"); // an empty text keeps the English default
    EXPECT_EQ(w.TextAirMileInvalid, "Karte ungueltig");
    EXPECT_EQ(w.TextPromoStatus[1], "Vergeben");
    EXPECT_EQ(w.TextPromoStatus[2], "Redeemed");
    EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->indexOf(w.tsGeneral)).toStdString(), "Allgemein");
    EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->indexOf(w.tsLoyalty)).toStdString(), "Treue");
    EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->indexOf(w.tsPromos)).toStdString(), "Aktionen");
    EXPECT_EQ(label(w.dbedPtsBal), "Punktestand:");
    // The grid's choices come from the same status texts, so a translated entry stands beside ones
    // that kept their English default.
    EXPECT_EQ(w.DBGrid3->Columns()[3].pick_list, (std::vector<std::string>{"N/A", "Vergeben", "Redeemed"}));
    // Custom data: only the fields with a text show.
    EXPECT_TRUE(w.TabShown(w.tsCustomData));
    EXPECT_EQ(label(w.DBEditCustom[0]), "Farbe:");
    EXPECT_TRUE(shown(w.DBEditCustom[0]));
    EXPECT_FALSE(shown(w.DBEditCustom[1]));
    EXPECT_FALSE(shown(w.LabelOf(w.DBEditCustom[1])));
    EXPECT_EQ(w.DBEditCustom[1]->DataField(), "");
    EXPECT_TRUE(shown(w.DBEditCustom[2]));
    // All custom texts empty: the tab is hidden although SEARCH00 exists.
    language_file({{31, "Kundennummer"}});
    auto& again = open();
    EXPECT_FALSE(again.TabShown(again.tsCustomData));
}

TEST_F(CustFormTextsTest, WithoutPromotionSlotsOrTheRedemptionBlock) {
    // Dropping the promotion fields must hide the promotions tab but leave the loyalty tab. The
    // missing BLOCK_RED hides its combo and label and leaves the combo unbound.
    customers({"PROMOCODE", "PROMODATE", "PROMOQTY", "PROMOSOLD", "PROMONEG", "PROMOSTAT", "BLOCK_RED"});
    add_customer("C1");
    auto& w = open();
    EXPECT_TRUE(w.OpeningErrors().empty()) << testing::PrintToString(w.OpeningErrors());
    EXPECT_TRUE(w.TabShown(w.tsLoyalty));
    EXPECT_FALSE(w.TabShown(w.tsPromos));
    EXPECT_TRUE(w.dbcmbxBlockRed->isHidden());
    EXPECT_TRUE(w.LabelOf(w.dbcmbxBlockRed)->isHidden());
    EXPECT_EQ(w.dbcmbxBlockRed->DataField(), "");
}

TEST_F(CustFormTextsTest, MissingOptionalFieldsHideOrDisableTheirControls) {
    customers({"BUS_NAME", "NOTES1", "NOTES2", "NOTES3", "NOTES4", "NOTES5", "NOTES6", "MEMBERSHIP", "INACTIVE",
               "EMAIL"});
    add_customer("C1");
    // The lookup table exists but no PROVINCE field is added to the customer layout, as
    // ProvinceCombo does through extra. The combo must therefore be unbound and disabled.
    build("PROVINCE");
    edition("quillan");
    auto& w = open();
    EXPECT_EQ(w.dbedBus_Name->DataField(), "");
    EXPECT_FALSE(w.dbedBus_Name->isEnabled());
    EXPECT_FALSE(w.TabShown(w.tsNotes));
    EXPECT_FALSE(w.dbcbxProvince->isEnabled());
    EXPECT_EQ(w.dbcbxProvince->DataField(), "");
    EXPECT_FALSE(shown(w.dbedPostalCode));
    EXPECT_FALSE(w.dbedPostalCode->isEnabled());
    EXPECT_FALSE(w.dbedBusPhone->isEnabled());
    EXPECT_FALSE(w.dbedCellPhone->isEnabled());
    EXPECT_FALSE(shown(w.dbcmbxMemberShip));
    EXPECT_TRUE(shown(w.dbcmbxMemberType)); // the table has membertype
    EXPECT_FALSE(shown(w.dbchkbxInactive));
    EXPECT_FALSE(shown(w.DBEdit22));
    EXPECT_FALSE(shown(w.LabelOf(w.DBEdit22)));
    // Editing and posting still work.
    w.Table1->Edit();
    w.Table1->FieldByName("PHONE").SetAsString("555");
    w.Table1->Post();
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Error).empty());
}

TEST_F(CustFormTextsTest, ProvinceCombo) {
    customers({}, {"PROVINCE    province code                     10        3    2"});
    add_customer("C1");
    build("PROVINCE");
    {
        pd::Table p;
        p.SetDatabaseName(dir.path());
        p.SetTableName("PROVINCE.DBF");
        p.Open();
        for (const char* code : {"ON", "QC"}) {
            p.Append();
            p.FieldByName("CODE").SetAsString(code);
            p.Post();
        }
    }
    auto& w = open();
    EXPECT_TRUE(w.dbcbxProvince->isEnabled());
    // Two provinces plus a blank first entry make three items. The ASSERT stops the test before
    // Items(2) could be read out of range.
    ASSERT_EQ(w.dbcbxProvince->ItemCount(), 3);
    EXPECT_EQ(w.dbcbxProvince->Items(0), "");
    EXPECT_EQ(w.dbcbxProvince->Items(2), "QC");
}

TEST_F(CustFormTextsTest, EditionSwitches) {
    customers({}, {"INT_EXT     internal or external              10        2    1",
                   "BILLCYCLE   billing cycle                     10        2    1",
                   "PAL_NUM     licence number                    10        21   20"});
    // "a" is a value with no text of its own, used below to check the "xx" fallback. MEMBERTYPE 1
    // should read as INDIVIDUAL.
    add_customer("C1", [](pd::Table& t) {
        t.FieldByName("INT_EXT").SetAsString("a");
        t.FieldByName("MEMBERTYPE").SetAsInteger(1);
    });
    // The extra fields and both tables are present for every case, so what differs between the
    // cases comes from the client name alone.
    build("LICENSE");
    build("CUSTOFF");
    struct Case {
        std::string client;
        bool air_miles, brantel_tab, licence_tabs, dunmere_fields;
    };
    const std::vector<Case> cases = {
        {"", true, false, false, false},
        {"Brantel Sports", false, true, false, false},
        {"Zididede Regional Co-op", true, false, true, false},
        {"Dunmere Supply", true, false, false, true},
        {"quillan", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        edition(c.client);
        auto& w = open();
        EXPECT_EQ(shown(w.DBEdit2), c.air_miles);
        EXPECT_EQ(w.TabShown(w.tsBrantel), c.brantel_tab);
        EXPECT_EQ(w.TabShown(w.tsLicense), c.licence_tabs);
        EXPECT_EQ(w.TabShown(w.tsOffense), c.licence_tabs);
        EXPECT_EQ(shown(w.dbcmbxInt_Ext), c.dunmere_fields);
        if (c.brantel_tab) {
            std::vector<std::string> notes;
            for (QLabel* l : w.lblNotes)
                notes.push_back(l->text().toStdString());
            EXPECT_EQ(notes, (std::vector<std::string>{"Memo:", "", "", "", "", "Terms:"}));
            EXPECT_EQ(w.dbedPal_Num->DataField(), "PAL_NUM");
        }
        if (c.dunmere_fields) {
            pd::Field& int_ext = w.Table1->FieldByName("INT_EXT");
            EXPECT_EQ(int_ext.Text(), "xx");
            // The field shows words but stores codes: "EXTERNAL" is stored as "1", and "x", which
            // is not that word, as "0". The billing cycle text is given in lower case and is
            // stored as "2".
            w.Table1->Edit();
            int_ext.SetText("EXTERNAL");
            EXPECT_EQ(int_ext.AsString(), "1");
            EXPECT_EQ(int_ext.Text(), "EXTERNAL");
            int_ext.SetText("x");
            EXPECT_EQ(int_ext.AsString(), "0");
            w.Table1->FieldByName("BILLCYCLE").SetText("semi annually");
            EXPECT_EQ(w.Table1->FieldByName("BILLCYCLE").AsString(), "2");
            // Drops the edits, so the customer record keeps its original values for the cases that
            // follow.
            w.Table1->Cancel();
        }
        if (c.client == "quillan") {
            EXPECT_TRUE(shown(w.dbcmbxMemberType));
            // The item's position equals the stored code: item 1 is INDIVIDUAL, matching the 1 set
            // on the record, and FAMILY is stored as 2.
            EXPECT_EQ(w.dbcmbxMemberType->itemText(1).toStdString(), "INDIVIDUAL");
            pd::Field& type = w.Table1->FieldByName("MEMBERTYPE");
            EXPECT_EQ(type.Text(), "INDIVIDUAL");
            w.Table1->Edit();
            type.SetText("FAMILY");
            EXPECT_EQ(type.AsInteger(), 2);
            w.Table1->Cancel();
        }
    }
}

TEST_F(CustFormTextsTest, ShipToNumbersFollowTheCustomersHighest) {
    customers();
    add_customer("C1");
    add_customer("C2");
    build("SHIPADDR");
    {
        pd::Table s;
        s.SetDatabaseName(dir.path());
        s.SetTableName("SHIPADDR.DBF");
        s.Open();
        // The numbers are deliberately out of order: the last record added holds 2, so taking the
        // last one plus one would give 3, while the highest plus one gives 4.
        for (int seq : {1, 3, 2}) {
            s.Append();
            s.FieldByName("CODE").SetAsString("C1");
            s.FieldByName("SEQ_").SetAsInteger(seq);
            s.Post();
        }
    }
    auto& w = open();
    ASSERT_TRUE(w.TabShown(w.tsShipTo));
    // An ASSERT, because the pointer is dereferenced from here on.
    ASSERT_TRUE(w.TableShipAddr);
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "C1");
    EXPECT_EQ(w.TableShipAddr->RecordCount(), 3);
    EXPECT_TRUE(w.dbedShipAddr[0]->ReadOnly());
    // Going through the navigator button is what unlocks the address controls; Post locks them
    // again. The new record gets its customer code and number before anything is typed.
    w.DBNavigatorShipTo->BtnClick(pu::NavigateButton::Insert);
    EXPECT_FALSE(w.dbedShipAddr[0]->ReadOnly());
    EXPECT_EQ(w.TableShipAddr->FieldByName("seq_").AsInteger(), 4);
    EXPECT_EQ(w.TableShipAddr->FieldByName("code").AsString(), "C1");
    w.TableShipAddr->FieldByName("address00").SetAsString("1 Dock Rd");
    w.DBNavigatorShipTo->BtnClick(pu::NavigateButton::Post);
    EXPECT_TRUE(w.dbedShipAddr[0]->ReadOnly());
    EXPECT_EQ(w.TableShipAddr->RecordCount(), 4);
    // Moving to the next customer must also switch the address table to that customer's records.
    // C2 has none, so the count is 0 and its numbering starts at 1 rather than going on from C1's
    // 4.
    w.Table1->Next();
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "C2");
    EXPECT_EQ(w.TableShipAddr->RecordCount(), 0);
    w.DBNavigatorShipTo->BtnClick(pu::NavigateButton::Insert);
    EXPECT_EQ(w.TableShipAddr->FieldByName("seq_").AsInteger(), 1);
    EXPECT_EQ(w.TableShipAddr->FieldByName("code").AsString(), "C2");
    // Discards the unposted address before the form is destroyed.
    w.TableShipAddr->Cancel();
}

} // namespace
