// The item window's look-up combos, size, colour and width lists and fixed lists, filled
// once at opening (see plu_maintenance_form.h).
#include <QLabel>

#include <cstdio>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace fs = platform::fs;

namespace {

std::string lower_trimmed(std::string_view s) {
    std::string out = platform::trim(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The layout file of a table: its name with ".def" (found without regard to case).
bool has_layout(const std::string& dir, const std::string& table_name) {
    return fs::file_exists(fs::join(dir, fs::ChangeFileExt(table_name, ".DEF")));
}

// Selects the index when the table has it (names in upper case); otherwise natural order.
void select_index_or_natural(pd::Table& table, const std::string& index_name) {
    const std::string wanted = upper(platform::trim(index_name));
    for (const std::string& name : table.IndexNames())
        if (upper(name) == wanted && !wanted.empty()) {
            table.SetIndexName(name);
            return;
        }
    table.SetIndexName("");
}

void close_quietly(pd::Table& table) {
    try {
        table.Close();
    } catch (const std::exception&) {
        // The work table is reused; a failed close leaves nothing to undo.
    }
}

} // namespace

std::string LookupItemText(LookupKind kind, const std::string& code, const std::string& desc, int base_qty,
                           double base_price) {
    switch (kind) {
    case LookupKind::CodeOnly:
        return code;
    case LookupKind::CategoryByDescription:
        return desc + " - " + code;
    case LookupKind::MixMatch: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " - %d/$%.2f - ", base_qty, base_price);
        return code + buffer + desc;
    }
    case LookupKind::Plain:
        break;
    }
    return code + " - " + desc;
}

void TFrmPLUman::LoadLookupCombo(pu::ComboBox& combo, const std::string& table_name,
                                 const std::string& desc_field, const std::string& code_field,
                                 const std::string& index_name) {
    combo.Clear();
    if (table_name.empty()) return;
    TOrvantaTable& work = *TempTable;
    close_quietly(work);
    work.SetIndexName("");
    work.SetDatabaseName(env_.setup->DataDir);
    work.SetTableName(table_name);
    if (!has_layout(env_.setup->DataDir, table_name)) return;
    try {
        TableCreationContext context{*env_.clock, ui(), {}};
        if (CheckTableAvailable(&work, false, env_.setup->winprog, context)) work.Open();
    } catch (const std::exception&) {
        // A look-up table that cannot be opened leaves its combo empty.
    }
    if (!work.Active()) return;
    select_index_or_natural(work, index_name);
    pd::Field& code = work.FieldByName(code_field);
    pd::Field* desc = desc_field.empty() ? nullptr : work.FindField(desc_field);
    const std::string name = lower_trimmed(table_name);
    LookupKind kind = LookupKind::Plain;
    if (!desc)
        kind = LookupKind::CodeOnly;
    else if (name.find("category.dbf") != std::string::npos && services().IsCategorySortBy("desc"))
        kind = LookupKind::CategoryByDescription;
    else if (name.find("mixmatch.dbf") != std::string::npos)
        kind = LookupKind::MixMatch;
    pd::Field* base_qty = kind == LookupKind::MixMatch ? work.FindField("BASE_QTY") : nullptr;
    pd::Field* base_price = kind == LookupKind::MixMatch ? work.FindField("BASE_PRICE") : nullptr;
    for (work.First(); !work.Eof(); work.Next()) {
        const std::string c = platform::trim(code.AsString());
        const std::string d = desc ? platform::trim(desc->AsString()) : std::string();
        combo.AddItem(LookupItemText(kind, c, d, base_qty ? base_qty->AsInteger() : 0,
                                     base_price ? base_price->AsFloat() : 0.0));
    }
    close_quietly(work);
}

void TFrmPLUman::LoadVendorCombos(TOrvantaTable& work) {
    const std::vector<pu::ComboBox*> combos = VendorCombos();
    for (pu::ComboBox* c : combos)
        c->Clear();
    close_quietly(work);
    work.SetIndexName("");
    work.SetDatabaseName(env_.setup->DataDir);
    work.SetTableName("VENDOR.DBF");
    try {
        TableCreationContext context{*env_.clock, ui(), {}};
        if (CheckTableAvailable(&work, false, env_.setup->winprog, context)) work.Open();
        select_index_or_natural(work, services().GetVendorSortBy());
    } catch (const std::exception&) {
        // Without the vendor table the vendor combos stay empty.
    }
    if (!work.Active()) return;
    pd::Field& code = work.FieldByName("CODE");
    pd::Field* name = work.FindField("NAME");
    pd::Field* alt = work.FindField("ALT_FLAG");
    const bool currency = PurchExchangeRate() != 0 && !PurchExchangeDesc().empty();
    for (work.First(); !work.Eof(); work.Next()) {
        std::string text =
            platform::trim(code.AsString()) + " - " + (name ? platform::trim(name->AsString()) : "");
        if (alt && alt->AsBoolean() && currency) text += " (" + PurchExchangeDesc() + ")";
        for (pu::ComboBox* c : combos)
            c->AddItem(text);
    }
    close_quietly(work);
}

void TFrmPLUman::LoadCodeDescriptions(CodeList& list, const std::string& table_name) {
    list.clear();
    if (!has_layout(env_.setup->DataDir, table_name)) return;
    TOrvantaTable table(*env_.setup, *env_.clock);
    table.SetTableName(table_name);
    try {
        TableCreationContext context{*env_.clock, ui(), {}};
        if (CheckTableAvailable(&table, false, env_.setup->winprog, context)) table.Open();
        table.SetIndexName("CODE");
    } catch (const std::exception&) {
        // An unreadable list leaves its codes without descriptions.
    }
    if (!table.Active()) return;
    TMatrixLookup_Tablefields fields(&table, &table);
    for (table.First(); !table.Eof(); table.Next()) {
        const std::string code = platform::trim(fields.CODE().AsString());
        const std::string desc = platform::trim(fields.DESC().AsString());
        list.emplace_back(code, desc.empty() ? code : desc);
    }
    close_quietly(table);
}

void TFrmPLUman::InitFixedLists() {
    // 1. Pricing types and tare types.
    FillValueList(*DBComboBoxP1E21, {{"0", "Normal Pricing"},
                                     {"1", "Mix & Match Pricing"},
                                     {"2", "Split Pricing"},
                                     {"3", "Tiered Stepwise Pricing"},
                                     {"4", "Global Stepwise Pricing"},
                                     {"5", "Normal With Prompt"},
                                     {"6", "Scale Pricing"}});
    FillValueList(*DBComboBoxP2E6, {{"0", "None"}, {"1", "Auto"}, {"2", "Manual"}});
    // Item points: two choices for a logical field, six otherwise.
    const bool points_logical = Table1 && Table1->Active() && Table1->FindField("ITEM_PTS") &&
                                Table1->FindField("ITEM_PTS")->DataType() == pd::FieldType::Boolean;
    DBComboBoxP1C32->Clear();
    const char* points[] = {"NONE", "SINGLE", "DOUBLE", "TRIPLE", "QUADRUPLE", "QUINTUPLE"};
    for (int i = 0; i < (points_logical ? 2 : 6); ++i)
        DBComboBoxP1C32->AddItem(points[i]);
    // 2. The pattern's messages.
    TextAlreadyExists = kTextAlreadyExists;
    TextCodeInvalid = kTextCodeInvalid;
    TextDeleteRecord = kTextDeleteRecord;
    // 3. The stepwise grid: 11 rows, 4 columns.
    StringGridStep->SetSize(4, 11);
    StringGridStep->SetFixed(1, 1);
    StringGridStep->setColumnWidth(0, 20);
    StringGridStep->setColumnWidth(1, 50);
    StringGridStep->setColumnWidth(2, 55);
    StringGridStep->setColumnWidth(3, 55);
    StringGridStep->SetCells(1, 0, "Qty");
    StringGridStep->SetCells(2, 0, "Price");
    StringGridStep->SetCells(3, 0, "Rate");
    for (int row = 1; row <= 10; ++row)
        StringGridStep->SetCells(0, row, row < 10 ? " " + std::to_string(row) + " :" : "10 :");
    // 4. The system's Yes and No words.
    const std::string& no = env_.setup->Bool_Lang[0];
    const std::string& yes = env_.setup->Bool_Lang[1];
    for (pu::ComboBox* c : YesNoCombos) {
        c->Clear();
        c->AddItem(no);
        c->AddItem(yes);
    }
    for (pu::ComboBox* c : {DBComboBox5, DBComboBoxQTY_REQ})
        if (c->ItemCount() > 0) c->setItemText(0, QString::fromStdString(no));
    // 5. Fixed texts; unit conversion and label types use them.
    texts_ = FixedTexts{};
    FillValueList(
        *DBComboBoxP2E8E,
        {{"0", texts_.None}, {"1", texts_.LB + " -> " + texts_.KG}, {"2", texts_.KG + " -> " + texts_.LB}});
    DBComboBoxLabelType->Clear();
    DBComboBoxLabelType->AddItem(texts_.None);
    GroupBoxLabelP2L3->clear();
    LabelDBEditP2L3E1b->clear();
    // 6. The system INI.
    const std::string ini_name =
        env_.setup->CompFile.empty() ? std::string("Rarevova.ini") : env_.setup->CompFile;
    const platform::IniFile sys(fs::join(env_.setup->DataDir, ini_name));
    first_week_day_ = static_cast<int>(sys.ReadInteger("String", "FirstWeekDay", 1));
    if (first_week_day_ < 1 || first_week_day_ > 7) first_week_day_ = 1;
    multi_vendor_ = sys.ReadInteger("String", "MULTIVENDOR", 0) > 0;
    const std::string inv_name = sys.ReadString("INVTYPES", "NAME", "");
    if (!inv_name.empty()) Label25->setText(QString::fromStdString(inv_name + ":"));
    const std::int64_t count = sys.ReadInteger("INVTYPES", "COUNT", 0);
    if (count > 0) {
        DBComboBox3->Clear();
        for (std::int64_t i = 0; i <= count; ++i) {
            const std::string value = sys.ReadString("INVTYPES", std::to_string(i), "");
            if (!value.empty()) DBComboBox3->AddItem(value);
        }
    }
    const int w = static_cast<int>(sys.ReadInteger("PLU_IMAGE", "WIDTH", 110));
    const int h = static_cast<int>(sys.ReadInteger("PLU_IMAGE", "HEIGHT", 110));
    PanelBitMap->setFixedSize(w + 2, h + 2);
    last_picture_folder_ = image_dir_;
    // 7. Vendor boxes and the zone sheet.
    const bool several = env_.setup->SysHeadOffice || multi_vendor_;
    GroupBoxVendor2->setVisible(several);
    GroupBoxVendor3->setVisible(several);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet5()), env_.setup->SysHeadOffice);
    // 8. The vendor groups, then the language texts.
    ArrangeVendorGroups();
    ApplyLanguageCaptions();
}

} // namespace bo
