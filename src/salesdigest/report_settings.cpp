/*
 * Fills and saves the settings of a report run: captions, filters, report orders with their
 * levels, and the boxes for transaction types and tenders. SetDefaults builds the master field
 * list first, then reads the layout file for filters and orders, the defaults file for the saved
 * choices, and the language texts. The saved details sit in one section per report order, under
 * short numbered keys that the save and load methods must form alike. LoadReportDefinition applies
 * another file of the same key scheme to the filters and orders already loaded. The click and
 * change methods at the end keep the "all" boxes in step with the single boxes.
 */
#include "salesdigest/report_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/standard_language.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace salesdigest {

namespace {

std::string upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // A character other than a blank or tab exists at this point, so the second search cannot
    // fail. For "  ab " first is 2 and the last position is 3, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Takes off blanks only, not tabs, and gives an empty text when there is nothing but blanks.
std::string rtrim(const std::string& text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Keys count from 1 and the arrays from 0, so callers with an array index pass n + 1: level 0 is
// stored under A1 and B1.
std::string numbered(const char* key, int n) {
    return key + std::to_string(n);
}

// The tag is padded to two digits, so tag 3 gives TenderTypeChkBx03. Saving and both loading
// methods use this key, so a change here would lose the tender choices already saved.
std::string tender_key(int tag) {
    char key[32];
    std::snprintf(key, sizeof key, "TenderTypeChkBx%02d", tag);
    return key;
}

// "Checked unless the value is a number other than 1".
bool unless_other_number(const std::string& text) {
    long value = 0;
    return !(shared::ini_text_to_integer(text, value) && value != 1);
}

// def decides what a missing key means: with 1 the box comes out checked, with 0 unchecked.
bool checked_when_one(shared::TmyIniFile& file, const std::string& section, const std::string& key,
                      long def) {
    return file.ReadInteger(section, key, def) == 1;
}

const char* flag(bool on) {
    return on ? "1" : "0";
}

// A language text replaces a caption only when it is 1 to 255 characters long.
void take(std::string& caption, const std::string& text) {
    if (!text.empty() && text.size() <= 255) caption = text;
}

int whole_number_or(const std::string& text, int fallback) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? static_cast<int>(value) : fallback;
}

} // namespace

ReportSettings::ReportSettings(DigestEnvironment environment) : env_(std::move(environment)) {
    // GetFilterPanelInfo refuses to go beyond this number, so the vector does not reallocate while
    // filters are added and the pointers it hands out stay valid until the list is cleared.
    FilterGroupList.reserve(kMaxFilterGroups);
    PrintTotal.fill(true);
}

std::string ReportSettings::DataPath(const std::string& name) const {
    return shared::SysAddBackSlash(env_.setup->DataDir) + name;
}

std::string ReportSettings::WorkPath(const std::string& name) const {
    return shared::SysAddBackSlash(env_.WorkDir) + name;
}

// Orders count from 1 here: order 2 gives the section name kSection followed by 02. Callers
// holding the zero-based ComboBox3Index add 1.
std::string ReportSettings::OrderSection(int order) {
    char section[32];
    std::snprintf(section, sizeof section, "%s%02d", kSection, order);
    return section;
}

// A checked filter from A100 to A200 becomes 1, A100 and A200 joined by the separator, which the
// load methods take apart as fields 0, 1 and 2. An unchecked filter is stored as "0" alone, so its
// range texts are not kept.
std::string ReportSettings::FilterValue(const FilterGroup& group) {
    if (!group.Checked) return "0";
    const std::string separator = "\xC2\xBA"; // the byte 0xBA in cp1252
    return "1" + separator + rtrim(group.LoText) + separator + rtrim(group.HiText);
}

// Ignores case and any blanks or tabs at the ends; the single blank between the two words must
// match.
bool ReportSettings::IsClientGreywoldParks(const std::string& client_name) {
    std::string name = trim(client_name);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "greywold parks";
}

// The match is exact, including case. With duplicate names the first one is found; -1 means there
// is none.
int ReportSettings::FilterGroupIndex(const std::string& name) const {
    for (std::size_t i = 0; i < FilterGroupList.size(); ++i)
        if (FilterGroupList[i].Name == name) return static_cast<int>(i);
    return -1;
}

// --- SetDefaults ---

void ReportSettings::SetDefaults() {
    for (int n = 0; n < kTenderBoxes; ++n) {
        TenderTags[n] = n;
        TenderCaptions[n] = env_.tender_names[n];
    }
    // Must come before LoadReportDefaults, because both the filters and the levels of the orders
    // are resolved against MasterFieldsList.
    build_master_fields();
    bo::TransTypeInfoSetDefaults(&TransTypeInfoList, *env_.setup);

    const platform::TDateTime today = env_.clock->now();
    DateLabel = platform::format_date_time("mmm dd/yyyy", today) + "   ";
    char caption[512];
    // The company name is padded to 45 columns, and a longer name pushes the rest to the right.
    // This caption is the fallback that a TITLE in the layout file replaces later.
    std::snprintf(caption, sizeof caption, "%-45s %s - [%s]", env_.setup->SysCompanyName.c_str(),
                  env_.setup->SysProgramName.c_str(), kDesignCaption);
    Caption = caption;
    TitleLabel = Caption + "   ";

    StoreFilterObj = -1;
    DateFilterObj = -1;
    LoadReportDefaults();
    // Needs the orders and the chosen index that LoadReportDefaults has just set.
    ComboBox3Change();
    // Comes after the language texts are read, since StoreLine is built from StoreNumText: "Store"
    // and store number 12 give "Store: 12".
    read_store_texts();
}

void ReportSettings::read_store_texts() {
    char line[128];
    std::snprintf(line, sizeof line, "%s: %d", StoreNumText.c_str(), env_.store_number);
    StoreLine = line;
    StoreLine2 = env_.store_comments;
    MediaDesc = env_.tender_names;
    TaxNames = env_.tax_names;
}

void ReportSettings::add_table_fields(const std::string& table_name) {
    platform::data::Table table;
    table.SetDatabaseName(env_.setup->DataDir);
    bo::BuildMasterFieldList(MasterFieldsList, table, table_name, "M");
}

void ReportSettings::set_look_up(const std::string& key, const std::string& table,
                                 const std::string& key_field, const std::string& list_field) {
    // A key that is not in the list is passed over without an error, so a look-up can be set only
    // after its field has been added.
    const int index = MasterFieldsList.IndexOf(key);
    if (index < 0) return;
    bo::TMasterFieldInfo& field = *MasterFieldsList.Objects(index);
    field.LookUpTable = table;
    field.LookUpKeyField = key_field;
    field.LookUpListField = list_field;
}

void ReportSettings::build_master_fields() {
    // Emptying the list first lets SetDefaults run again without collecting the same fields twice.
    MasterFieldsList.Clear();
    add_table_fields(kInvoiceTable);
    // SHIFT_ is added by hand only when the invoice table did not already bring it, which avoids a
    // duplicate entry.
    if (env_.greywold_parks && MasterFieldsList.IndexOf("SHIFT_") < 0)
        MasterFieldsList.Add("SHIFT_",
                             std::make_unique<bo::TMasterFieldInfo>("SHIFT_", "SHIFT", 1, "SHIFT_"));
    const bool head_office = env_.setup->SysHeadOffice;
    if (head_office) set_look_up("STORE_", "STORES.DBF", "STORE_", "Name");
    set_look_up("CATEGORY", "CUSTOMER.DBF", "CODE", "Name");
    set_look_up("CLERK_", env_.user_table, "USER", "NAME");
    if (head_office) {
        // The fields of this table go in before the COMPCODE look-up is set, because set_look_up
        // ignores a key it cannot find.
        add_table_fields("STORES.DBF");
        set_look_up("COMPCODE", "TERRITRY.DBF", "COMPCODE", "Name");
    }
}

// --- LoadReportDefaults ---

void ReportSettings::LoadReportDefaults() {
    shared::TmyIniFile defaults(WorkPath(kDefaultsFile));
    shared::TmyIniFile layout(DataPath(env_.RepIniFile));
    // Has to run first: it fills ComboBox3, whose size limits C1 below, and FilterGroupList, which
    // LoadReportDetails walks through.
    LoadGroupBox1(layout);

    // C1 holds the zero-based order. With three orders, 0 to 2 are accepted and 3 gives -1, which
    // ComboBox3Change later turns into the first order.
    const long chosen = defaults.ReadInteger(kSection, "C1", 0);
    ComboBox3Index =
        chosen >= 0 && chosen < static_cast<long>(ComboBox3.size()) ? static_cast<int>(chosen) : -1;
    ShowMediaTotals = defaults.ReadInteger(kSection, "C2", 0) == 1;
    LoadReportDetails(&defaults, ComboBox3Index + 1);

    SetDefaultsInit(layout);

    // The value holds the output type in field 0 and the directory in field 1. A type that is not
    // a number falls back to 1.
    const std::string output = defaults.ReadString("ReportsBatch", "Output_Type", "1");
    DefOutPutType = whole_number_or(shared::GetField(0, output), 1);
    DefOutPutDir = shared::GetField(1, output);

    load_transaction_captions();
}

void ReportSettings::load_transaction_captions() {
    shared::TmyIniFile system(DataPath(env_.setup->CompFile));
    const long count = system.ReadInteger("POSTYPES", "COUNT", 0);
    // Without any listed types the captions and the extra width stay as they are; otherwise all
    // captions are blanked, so a box whose type has no entry shows no text.
    if (count <= 0) return;
    TransTypeCaptions.fill("");
    AllTransactionTypesExtraWidth = 20;
    for (long k = 0; k < count; ++k) {
        const std::string value = system.ReadString("POSTYPES", std::to_string(k), "");
        if (value.empty()) continue;
        const bool has_long_name =
            value.find(',') != std::string::npos || value.find("\xC2\xBA") != std::string::npos;
        // A value with a separator carries the caption in its second field: "S,Sale" gives "Sale".
        // Without one the whole value is the caption.
        const std::string caption = has_long_name ? shared::GetField(1, value) : value;
        // Only types 0, 1, 26 and 27 have a box, in that order boxes 0 to 3. COUNT must be at
        // least 28 for the last one to be reached.
        switch (k) {
        case 0:
            TransTypeCaptions[0] = caption;
            break;
        case 1:
            TransTypeCaptions[1] = caption;
            break;
        case 26:
            TransTypeCaptions[2] = caption;
            break;
        case 27:
            TransTypeCaptions[3] = caption;
            break;
        default:
            break;
        }
    }
    // Box 0 gets the value it already has, so no visible box changes; the call is made for its
    // side effect of bringing AllTransactionTypes in line with the boxes.
    TransCheckBoxClick(0, TransTypes[0]);
}

void ReportSettings::add_builtin_filter(const std::string& caption, const std::string& field, int max_length,
                                        const std::string& mask, KeyFilter keys) {
    // Appends the group, or returns null when the list is full, in which case the filter is
    // dropped without a message.
    FilterGroup* group = GetFilterPanelInfo(caption);
    if (!group) return;
    group->MasterIndex = MasterFieldsList.IndexOf(field);
    group->FieldName = field;
    // A field found in the master list supplies its alias, data type and own spelling of the name.
    // One that is not found still gets a filter, with MasterIndex -1 and the name as passed in.
    if (group->MasterIndex >= 0) {
        const bo::TMasterFieldInfo& master = *MasterFieldsList.Objects(group->MasterIndex);
        group->Alias = master.Alias;
        group->DataType = master.DataType;
        group->FieldName = master.FieldName;
    }
    group->MaxLength = max_length;
    group->EditMask = mask;
    group->Keys = keys;
    // The group was just appended, so it is the last entry. These indexes let other code find the
    // date and store filters; if a field is listed twice, the later one counts.
    const int index = static_cast<int>(FilterGroupList.size()) - 1;
    const std::string key = upper(field);
    if (key == "JDATE") DateFilterObj = index;
    if (key == "STORE_") StoreFilterObj = index;
}

void ReportSettings::LoadGroupBox1(shared::TmyIniFile& layout) {
    FilterGroupList.clear();
    StoreFilterObj = -1;
    DateFilterObj = -1;
    const bool head_office = env_.setup->SysHeadOffice;
    const long count = layout.ReadInteger(kSection, "FilterCount", 0);
    // The built-in filters are used only when the layout file gives no positive FilterCount.
    // Otherwise its entries Filter1, Filter2 and so on replace the whole set.
    if (count <= 0) {
        if (head_office) {
            add_builtin_filter("Store", "STORE_", 3, "", KeyFilter::Digits);
            add_builtin_filter("Territory", "COMPCODE", 5, "", KeyFilter::None);
        }
        add_builtin_filter("Date", "JDATE", 0, "!99/99/9999;1;_", KeyFilter::None);
        add_builtin_filter("Terminal#", "TERMINAL_", 3, "", KeyFilter::Digits);
        add_builtin_filter("Clerk", "CLERK_", 4, "", KeyFilter::Digits);
        add_builtin_filter("Customer", "CUSTCODE", 14, "", KeyFilter::None);
        if (env_.greywold_parks) add_builtin_filter("Shift#", "SHIFT_", 5, "", KeyFilter::Digits);
    } else {
        for (long n = 1; n <= count; ++n) {
            const std::string value =
                layout.ReadString(kSection, numbered("Filter", static_cast<int>(n)), "");
            // A skipped entry leaves no gap: if Filter2 is empty, Filter3 becomes the second
            // filter. The saved C keys go by position in the list, so they shift along with it.
            if (value.empty()) continue;
            const std::string caption = shared::GetField(0, value);
            const std::string field = shared::GetField(1, value);
            if (caption.empty() || FilterGroupList.size() >= kMaxFilterGroups) continue;
            const std::string key = upper(field);
            // Store and territory filters apply to a head office only, as in the built-in set.
            if ((key == "STORE_" || key == "COMPCODE") && !head_office) continue;
            const int length = whole_number_or(shared::GetField(2, value), 10);
            // Just the first three letters count, in either case, so "Numeric" and "num" both give
            // a digits filter. Any other kind gives a filter without a mask or key limit.
            const std::string kind = upper(shared::GetField(3, value).substr(0, 3));
            if (kind == "NUM")
                add_builtin_filter(caption, field, length, "", KeyFilter::Digits);
            else if (kind == "DAT")
                add_builtin_filter(caption, field, length, "!99/99/0099;1;_", KeyFilter::Digits);
            else
                add_builtin_filter(caption, field, length, "", KeyFilter::None);
        }
    }

    ComboBox3.clear();
    const long orders = layout.ReadInteger(kSection, "BreakoutCount", 0);
    for (long n = 1; n <= orders; ++n) {
        ReportOrder order;
        order.Info = std::make_unique<bo::TCombobox3Info>();
        order.Info->Caption = layout.ReadString(kSection, numbered("Breakout", static_cast<int>(n)), "");
        order.Text = order.Info->Caption;
        // The order is added before LoadComboBox3 runs, because that method looks it up by number
        // and returns at once when the number is beyond the list.
        ComboBox3.push_back(std::move(order));
        LoadComboBox3(layout, static_cast<int>(n));
    }
    ComboBox3Index = ComboBox3.empty() ? -1 : 0;
}

void ReportSettings::LoadComboBox3(shared::TmyIniFile& layout, int order) {
    if (order < 1 || order > static_cast<int>(ComboBox3.size())) return;
    ReportOrder& entry = ComboBox3[static_cast<std::size_t>(order - 1)];
    const std::string section = OrderSection(order);
    const std::string title = layout.ReadString(section, "TITLE", "");
    // TITLE changes only the text shown for the order; Info keeps the caption from the Breakout
    // key.
    if (!title.empty()) entry.Text = title;
    // Six slots: five levels and the grand total; levels beyond five are not used.
    const long count = layout.ReadInteger(section, "FieldCount", 0);
    // Limits the count to the range 0 to kLevels, so a larger or negative FieldCount cannot lead
    // the loop, or later users of the levels, out of range.
    entry.Info->FieldCount = static_cast<int>(std::clamp<long>(count, 0, kLevels));
    for (int j = 1; j <= entry.Info->FieldCount; ++j)
        entry.Info->DetailInfo(j).read(layout.ReadString(section, numbered("Field", j), ""),
                                       &MasterFieldsList);
}

void ReportSettings::SetDefaultsInit(shared::TmyIniFile& layout) {
    // The texts are layered: these English defaults first, then the language file, then the layout
    // file, so a later source wins where it has a text.
    GrandTotalText = "Grand Total";
    TotalForText = "Total for";
    StoreNumText = "Store";
    TitleLinkText = "by ";
    TransactionsText = "Transactions";
    TenderAmountText = "PMT Amount";

    shared::TI_Standardlangtype language(*env_.setup, env_.setup->DataDir,
                                         "LANGUAGE." + env_.setup->Lang_Ext);
    // An empty close text is taken to mean that there are no language texts at all, and the whole
    // group is skipped.
    if (!language.close().empty()) {
        take(ReportOrderCaption, language.report_order());
        take(FiltersCaption, language.filters());
        take(LowRangeCaption, language.low_range());
        take(HighRangeCaption, language.high_range());
        take(PrintTotalCaption, language.print_total());
        take(PageBreakCaption, language.page_break());
        take(ViewCaption, language.view());
        take(PrintCaption, language.print());
        take(PrinterSetupCaption, language.printer_setup());
        take(CloseCaption, language.close());
        take(PrintToFileCaption, language.print_to_file());
        take(GrandTotalText, language.grand_total());
        take(TotalForText, language.total_for());
        take(StoreNumText, language.store_num());
        const std::string link = language.MR_by();
        // Tested here instead of through take, because the added blank would make even an empty
        // text look like a valid one.
        if (!link.empty()) TitleLinkText = link + " ";
        take(PageText, language.page());
        take(ProcessingText, language.processing());
        take(PleaseWaitText, language.please_Wait());
    }

    take(Caption, layout.ReadString(kSection, "TITLE", ""));
    TitleLabel = Caption + "   ";
    // Built only once both parts are final: the caption "Sales" and the link "by " give "Sales by
    // ", ready for the name of the order.
    ReportTitlePrefix = Caption + " " + TitleLinkText;
    take(TransactionsText, layout.ReadString("LANGTAG", "Transactions", ""));
    take(AllTransactionTypesCaption, layout.ReadString("LANGTAG", "All_Transaction_Types", ""));
    take(ShowMediaTotalsCaption, layout.ReadString("LANGTAG", "Show_Media_Totals", ""));
    take(TenderAmountText, layout.ReadString("LANGTAG", "MH_PMT_Amount", ""));
    take(MH_PMT_Amount, layout.ReadString("LANGTAG", "MH_PMT_Amount", ""));
    take(MH_Name, layout.ReadString("LANGTAG", "MH_Name", ""));
    take(MH_Trans_Count, layout.ReadString("LANGTAG", "MH_Trans_Count", ""));
    take(MH_Trans_Amount, layout.ReadString("LANGTAG", "MH_Trans_Amount", ""));
    take(MH_Trans_Total, layout.ReadString("LANGTAG", "MH_Trans_Total", ""));
    take(MH_Average_Amount, layout.ReadString("LANGTAG", "MH_Average_Amount", ""));
    take(MH_PMT_Media, layout.ReadString("LANGTAG", "MH_PMT_Media", ""));
    take(SaveDialogInitialDir, layout.ReadString("GENERAL", "SaveDialogInitialDir", ""));
    // Must follow the language texts, as it copies GrandTotalText rather than referring to it.
    SummaryLabel = GrandTotalText + ":";
}

// --- saving and the saved details ---

void ReportSettings::SaveReportDefaults() {
    {
        shared::TmyIniFile defaults(WorkPath(kDefaultsFile));
        defaults.WriteString(kSection, "C1", std::to_string(ComboBox3Index));
        defaults.WriteString(kSection, "C2", flag(ShowMediaTotals));
        // Only the details of the current order are written; the sections of the other orders keep
        // what they have.
        SaveReportDetails(&defaults, ComboBox3Index + 1);
    }
    shared::TmyIniFile layout(WorkPath(env_.RepIniFile));
    layout.WriteString("GENERAL", "SaveDialogInitialDir", SaveDialogInitialDir);
}

void ReportSettings::SaveReportDetails(shared::TmyIniFile* file, int order) {
    // Holds a file opened here when the caller passes null. It lives until the method returns; a
    // file passed in stays the caller's.
    std::unique_ptr<shared::TmyIniFile> own;
    if (!file) {
        own = std::make_unique<shared::TmyIniFile>(WorkPath(kDefaultsFile));
        file = own.get();
    }
    const std::string section = OrderSection(order);
    for (int n = 0; n < kLevels; ++n) {
        file->WriteString(section, numbered("A", n + 1), flag(PrintTotal[n]));
        file->WriteString(section, numbered("B", n + 1), flag(PageBreak[n]));
    }
    for (std::size_t n = 0; n < FilterGroupList.size(); ++n)
        file->WriteString(section, numbered("C", static_cast<int>(n + 1)), FilterValue(FilterGroupList[n]));
    file->WriteString(section, "D", flag(AllTransactionTypes));
    // The single boxes are written only when not all types are chosen. D1 and the following keys
    // may then keep earlier values, which does no harm because LoadReportDetails reads them only
    // when D is off.
    if (!AllTransactionTypes)
        for (int n = 0; n < kTransBoxes; ++n)
            file->WriteString(section, numbered("D", n + 1), flag(TransTypes[n]));
    for (int n = 0; n < kTenderBoxes; ++n)
        file->WriteString(section, tender_key(TenderTags[n]), flag(TenderTypes[n]));
}

void ReportSettings::LoadReportDetails(shared::TmyIniFile* file, int order) {
    std::unique_ptr<shared::TmyIniFile> own;
    if (!file) {
        own = std::make_unique<shared::TmyIniFile>(WorkPath(kDefaultsFile));
        file = own.get();
    }
    const std::string section = OrderSection(order);
    for (int n = 0; n < kLevels; ++n) {
        // A missing key means something different for each box: print total and all transaction
        // types default to on, page break, filters and tenders to off.
        PrintTotal[n] = unless_other_number(file->ReadString(section, numbered("A", n + 1), ""));
        PageBreak[n] = file->ReadString(section, numbered("B", n + 1), "") == "1";
    }
    for (std::size_t n = 0; n < FilterGroupList.size(); ++n) {
        const std::string value = file->ReadString(section, numbered("C", static_cast<int>(n + 1)), "");
        FilterGroup& group = FilterGroupList[n];
        group.Checked = !value.empty() && value[0] == '1';
        group.LoText = shared::GetField(1, value);
        group.HiText = shared::GetField(2, value);
    }
    // Sets every box to the state of D first. When D is off, the loop below then replaces each box
    // with its own key.
    AllTransactionTypesChange(unless_other_number(file->ReadString(section, "D", "")));
    if (!AllTransactionTypes)
        for (int n = 0; n < kTransBoxes; ++n)
            TransTypes[n] = file->ReadString(section, numbered("D", n + 1), "") == "1";
    for (int n = 0; n < kTenderBoxes; ++n)
        TenderTypes[n] = file->ReadString(section, tender_key(TenderTags[n]), "") == "1";
    // The "all" box is not stored but worked out from the single boxes, so the two cannot disagree
    // after loading.
    AllTenderTypes = std::all_of(TenderTypes.begin(), TenderTypes.end(), [](bool on) { return on; });
}

void ReportSettings::LoadReportDefinition(const std::string& path) {
    // Expects the orders and filters to be loaded already, since this file only selects among
    // them. Both errors are thrown before the first setting is assigned, so a failed load leaves
    // the settings as they were.
    if (!platform::fs::file_exists(path))
        throw ReportDefinitionError("Report definition " + path + " not found");
    shared::TmyIniFile file(path);
    const std::string chosen = file.ReadString(kSection, "C1", "");
    long index = 0;
    if (!shared::ini_text_to_integer(chosen, index))
        throw ReportDefinitionError("'" + chosen + "' is not a valid integer value (key C1 of section " +
                                    kSection + " in " + path + ")");
    // A number outside the list is not an error: it becomes -1, and ComboBox3Change at the end
    // picks the first order if there is one.
    ComboBox3Index = index >= 0 && index < static_cast<long>(ComboBox3.size()) ? static_cast<int>(index) : -1;
    ShowMediaTotals = checked_when_one(file, kSection, "C2", 1);

    // The level, filter and tender keys always come from the second order's section.
    const std::string section = OrderSection(2);
    // Unlike in LoadReportDetails, a missing key counts as checked here, for page breaks, single
    // transaction types and tenders too. Filters are the exception: without a value they are
    // unchecked.
    for (int n = 0; n < kLevels; ++n) {
        PrintTotal[n] = checked_when_one(file, section, numbered("A", n + 1), 1);
        PageBreak[n] = checked_when_one(file, section, numbered("B", n + 1), 1);
    }
    for (std::size_t n = 0; n < FilterGroupList.size(); ++n) {
        const std::string value = file.ReadString(section, numbered("C", static_cast<int>(n + 1)), "");
        FilterGroup& group = FilterGroupList[n];
        group.Checked = !value.empty() && value[0] == '1';
        group.LoText = shared::GetField(1, value);
        group.HiText = shared::GetField(2, value);
    }
    AllTransactionTypesChange(checked_when_one(file, section, "D", 1));
    if (!AllTransactionTypes)
        for (int n = 0; n < kTransBoxes; ++n)
            TransTypes[n] = checked_when_one(file, section, numbered("D", n + 1), 1);
    for (int n = 0; n < kTenderBoxes; ++n)
        TenderTypes[n] = checked_when_one(file, section, tender_key(TenderTags[n]), 1);
    AllTenderTypes = std::all_of(TenderTypes.begin(), TenderTypes.end(), [](bool on) { return on; });
    // Runs last so that the level count and captions follow the order chosen above.
    ComboBox3Change();
}

// Null means the list is full. The pointer refers to the entry inside FilterGroupList and must not
// be used after the list is cleared.
FilterGroup* ReportSettings::GetFilterPanelInfo(const std::string& caption) {
    if (FilterGroupList.size() >= kMaxFilterGroups) return nullptr;
    FilterGroup group;
    group.Name = caption;
    FilterGroupList.push_back(std::move(group));
    return &FilterGroupList.back();
}

bool ReportSettings::FilterGroupListChecked() const {
    return std::any_of(FilterGroupList.begin(), FilterGroupList.end(),
                       [](const FilterGroup& group) { return group.Checked; });
}

// --- the box rules ---

void ReportSettings::ComboBox3Change() {
    // An index of -1 turns into the first order when there are orders; with an empty list it stays
    // and no levels are shown.
    if (!ComboBox3.empty() && ComboBox3Index < 0) ComboBox3Index = 0;
    LevelsShown = 0;
    if (ComboBox3Index >= 0 && ComboBox3Index < static_cast<int>(ComboBox3.size())) {
        const bo::TCombobox3Info& info = *ComboBox3[static_cast<std::size_t>(ComboBox3Index)].Info;
        LevelsShown = info.FieldCount;
        // DetailInfo counts levels from 1, LevelCaptions from 0. Captions from LevelsShown on are
        // not cleared, so readers must stop at that count.
        for (int j = 0; j < info.FieldCount; ++j)
            LevelCaptions[j] = info.DetailInfo(j + 1).Caption;
    }
    ComboBox3Tag = ComboBox3Index;
}

void ReportSettings::TransCheckBoxClick(int box, bool checked) {
    TransTypes[box] = checked;
    // While this flag is set, AllTransactionTypesChange leaves the visible boxes alone. Without
    // it, unchecking one box of a full set would clear all the others.
    TransCheckBox = true;
    if (!checked) AllTransactionTypesChange(false);
    bool every = true;
    // A hidden box counts as checked, since the user has no way to check it. Checking the last
    // open visible box therefore turns AllTransactionTypes on, and the hidden boxes with it.
    for (int n = 0; n < kTransBoxes; ++n)
        every = every && (TransTypes[n] || !TransTypeVisible[n]);
    if (every) AllTransactionTypesChange(true);
    TransCheckBox = false;
}

void ReportSettings::AllTransactionTypesChange(bool state) {
    AllTransactionTypes = state;
    // Outside a box click every box takes the new state; during one, only the hidden boxes do.
    for (int n = 0; n < kTransBoxes; ++n)
        if (!TransCheckBox || !TransTypeVisible[n]) TransTypes[n] = state;
}

void ReportSettings::AllTenderTypesClick(bool state) {
    AllTenderTypes = state;
    TenderTypes.fill(state);
}

void ReportSettings::TenderTypeClick(int box, bool checked) {
    TenderTypes[box] = checked;
    // Recomputed after each click, so unchecking one tender turns AllTenderTypes off while the
    // other tenders keep their state.
    AllTenderTypes = std::all_of(TenderTypes.begin(), TenderTypes.end(), [](bool on) { return on; });
}

} // namespace salesdigest
