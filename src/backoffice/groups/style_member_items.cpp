// Style member items (see style_member_items.h). The update line of a new member:
//
//   183 BA 2 BA <item code> [BA <key><value>]... CR LF
//
//   key  column      value                          written when
//   1    TYPE        integer                        not 0
//   2    PLU_NUM     text                           not empty
//   4    DEPT        integer                        not 0
//   5    PRICE       two decimals (*)               not 0
//   6    COST        two decimals (*)               not 0
//   7    TAGALONG    text                           not empty
//   E    DISCABLE    0 or 1                         always
//   F    A_PRICE     two decimals (*)               not 0
//   G    B_PRICE     two decimals (*)               not 0
//   H    C_PRICE     two decimals (*)               not 0
//   N    NON_DISC    0 or 1                         always
//   a    TAX_CODE    integer value of the text      not 0
//   n    CATEGORY    text                           not empty
//   o    NOREMOTE    0 or 1                         always
//   p    VENDOR      text                           not empty
//   q    REORD_LVL   rounded to cents, %g           not 0
//   r    REORD_QTY   rounded to cents, %g           not 0
//   s    FAMILY      text                           not empty
//   t0:  COMPCODE00  text (size)                    not empty
//   t1:  COMPCODE01  text (colour)                  not empty
//   t2:  COMPCODE02  text (width)                   not empty
//   t3:  COMPCODE03  text                           not empty
//   t4:  COMPCODE04  text                           not empty
//   t    STYLE_      text                           not empty
//   u    SUB_DEPT    text                           not empty
//   3    DESC        text                           not empty
//
// (*) With LineAmounts::GeneralThreeDecimals: rounded to 3 decimals, "%g".
// The test for 0 is made on the formatted value. The same line goes to RECEIPTS.DAT of the data
// directory when the store forwards item changes to head office.
#include "backoffice/groups/style_member_items.h"

#include <algorithm>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/update_files.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

using platform::data::DataSetState;
using platform::data::Field;

namespace {

// The width of PLU.DBF's CODE.
constexpr std::size_t kItemCodeLength = 16;
// The width of PLU.DBF's DESC.
constexpr std::size_t kDescriptionLength = 30;

std::string cut(std::string_view text, std::size_t count) {
    return std::string(platform::utf8_prefix(text, count));
}

// An integer column as "%d"; 0 when it holds no integer.
std::string integer_text(Field& field) {
    try {
        return platform::format_c("%lld", static_cast<long long>(field.AsInteger()));
    } catch (const std::exception&) {
        return "0";
    }
}

// The integer value of a text column ("%d"); 0 when the text is no integer.
std::string integer_of_text(Field& field) {
    return platform::format_c("%d", platform::whole_number_or_zero(platform::trim(field.AsString())));
}

std::string money_text(Field& field) {
    try {
        return platform::format_c("%.2f", field.AsFloat());
    } catch (const std::exception&) {
        return {};
    }
}

std::string general_text(Field& field) {
    try {
        return platform::format_c("%g", bo::RoundToDecimals(3, field.AsFloat()));
    } catch (const std::exception&) {
        return {};
    }
}

std::string cents_text(Field& field) {
    try {
        return platform::format_c("%g", bo::RoundToCents(field.AsFloat()));
    } catch (const std::exception&) {
        return {};
    }
}

// A flag as 0 or 1, whether the column is logical or a small number.
std::string flag_text(Field& field) {
    try {
        if (field.DataType() == platform::data::FieldType::Boolean) return field.AsBoolean() ? "1" : "0";
        return field.AsInteger() != 0 ? "1" : "0";
    } catch (const std::exception&) {
        return "0";
    }
}

// Clears a flag column, logical or numeric; a column the table lacks is left alone.
void set_false(platform::data::DataSet& table, const char* name) {
    Field* field = table.FindField(name);
    if (!field) return;
    if (field->DataType() == platform::data::FieldType::Boolean)
        field->SetAsBoolean(false);
    else
        field->SetAsInteger(0);
}

// The style's value of a column as text into the item's column.
void copy_as_text(Field& to, const Field& from) {
    if (from.IsNull())
        to.Clear();
    else
        to.SetAsString(from.AsString());
}

bool editing(const platform::data::DataSet& table) {
    return table.Active() && (table.State() == DataSetState::Edit || table.State() == DataSetState::Insert);
}

} // namespace

StyleMemberItems::StyleMemberItems(StyleMemberContext& context, bo::TStyle_Tablefields& style,
                                   bo::TMatrix_Tablefields& matrix, bo::TPLU_Tablefields& items)
    : context_(context), style_(style), matrix_(matrix), items_(items),
      updates_(std::make_unique<bo::TUpdatesTablefields>(nullptr, nullptr, context.setup, context.clock,
                                                         context.ui)) {
    updates_->SetUpdateFileExt("PLU");
}

StyleMemberItems::~StyleMemberItems() = default;

void StyleMemberItems::LoadStoreSettings(const shared::TStoreTag& store) {
    TerminalDirs.clear();
    for (bo::StoreTerminal& terminal : bo::StoreTerminalList(store))
        TerminalDirs.push_back(shared::SysAddBackSlash(terminal.directory));
    XAxisDesc = store.readappend_X_AXIS_DESC();
    YAxisDesc = store.readappend_Y_AXIS_DESC();
    ZAxisDesc = store.readappend_Z_AXIS_DESC();
    UpdateHoPlu = store.readupdateho_plu();
}

// ---- composing ----

std::string StyleMemberItems::PadCode(std::string_view text, int n) {
    if (n <= 0) return {};
    std::string head = cut(text, static_cast<std::size_t>(n));
    const std::size_t length = platform::utf8_length(head);
    return std::string(static_cast<std::size_t>(n) - length, '0') + head;
}

std::string StyleMemberItems::AxisDescription(char kind, const std::string& code) const {
    const std::map<std::string, std::string>* list = nullptr;
    switch (kind) {
    case 'C':
        list = &ColourList;
        break;
    case 'S':
        list = &SizeList;
        break;
    case 'W':
        list = &WidthList;
        break;
    default:
        return {};
    }
    const auto found = list->find(code);
    return found == list->end() ? std::string() : found->second;
}

std::string StyleMemberItems::style_code() {
    return platform::trim(style_.CODE().AsString());
}

// The matrix's length of an axis (AxisX .. AxisZ3) or, for -1, of the base; invalid text is 0.
int StyleMemberItems::matrix_length(int axis_or_base) {
    Field* field = nullptr;
    switch (axis_or_base) {
    case AxisX:
        field = &matrix_.XCOMPLEN();
        break;
    case AxisY:
        field = &matrix_.YCOMPLEN();
        break;
    case AxisZ1:
        field = &matrix_.Z1COMPLEN();
        break;
    case AxisZ2:
        field = &matrix_.Z2COMPLEN();
        break;
    case AxisZ3:
        field = &matrix_.Z3COMPLEN();
        break;
    default:
        field = &matrix_.BASELEN();
        break;
    }
    return platform::whole_number_or_zero(platform::trim(field->AsString()));
}

std::string StyleMemberItems::kind_letters() {
    return matrix_.Z3COMPDESC().AsString();
}

std::string StyleMemberItems::ItemCode(const StyleMemberCell& cell) {
    auto part = [this](const std::string& text, int axis) {
        const int length = matrix_length(axis);
        return length > 0 ? PadCode(text, length) : text;
    };
    std::string code = part(style_code(), -1);
    if (ComponentCounts[AxisX] > 0) code += part(cell.XCode, AxisX);
    if (ComponentCounts[AxisY] > 0) code += part(cell.YCode, AxisY);
    const std::string* z[] = {&cell.Z1Code, &cell.Z2Code, &cell.Z3Code};
    for (int axis = AxisZ1; axis <= AxisZ3; ++axis) {
        const std::string& selected = *z[axis - AxisZ1];
        if (ComponentCounts[axis] > 0 && !selected.empty()) code += part(selected, axis);
    }
    return cut(code, kItemCodeLength);
}

int MatrixAxisOf(int base_type) {
    if (base_type >= 0 && base_type <= 4) return base_type;
    if (base_type >= 100 && base_type <= 399) return base_type / 100 - 1;
    return -1;
}

const char* ComponentColumn(std::string_view axis_letters, int slot) {
    if (slot < 0 || axis_letters.size() < 3 || static_cast<std::size_t>(slot) >= axis_letters.size()) return nullptr;
    switch (axis_letters[static_cast<std::size_t>(slot)]) {
    case 'S':
        return "COMPCODE00";
    case 'C':
        return "COMPCODE01";
    case 'W':
        return "COMPCODE02";
    default:
        return nullptr;
    }
}

StyleMemberKinds StyleMemberItems::ComponentKinds(const StyleMemberCell& cell) {
    StyleMemberKinds kinds;
    const std::string letters = kind_letters();
    if (letters.size() < 3) return kinds;
    auto assign = [&kinds](char letter, const std::string& code) {
        switch (letter) {
        case 'C':
            kinds.Colour = code;
            break;
        case 'S':
            kinds.Size = code;
            break;
        case 'W':
            kinds.Width = code;
            break;
        default:
            break;
        }
    };
    assign(letters[2], cell.Z1Code);
    assign(letters[1], ComponentCounts[AxisY] > 0 ? cell.YCode : std::string());
    assign(letters[0], ComponentCounts[AxisX] > 0 ? cell.XCode : std::string());
    return kinds;
}

std::string StyleMemberItems::MemberDescription(const StyleMemberCell& cell) {
    std::string prefix = style_.DESC().AsString();
    if (style_.DESC().IsNull() || prefix.empty()) prefix = matrix_.DESC().AsString();
    return DescriptionOf(prefix, kind_letters(), ComponentCounts[AxisX] > 0 ? cell.XCode : std::string(),
                         ComponentCounts[AxisY] > 0 ? cell.YCode : std::string(), cell.Z1Code);
}

std::string StyleMemberItems::DescriptionOf(std::string_view base, std::string_view letters, const std::string& x,
                                            const std::string& y, const std::string& z) const {
    auto letter = [&letters](std::size_t i) { return i < letters.size() ? letters[i] : '\0'; };
    std::string suffix;
    auto append = [&](int switch_value, const std::string& code, char kind) {
        if (switch_value == 1)
            suffix += " " + code;
        else if (switch_value == 2)
            suffix += " " + AxisDescription(kind, code);
    };
    append(XAxisDesc, x, letter(0));
    append(YAxisDesc, y, letter(1));
    append(ZAxisDesc, z, letter(2));
    suffix = cut(suffix, kDescriptionLength);
    const std::size_t room = kDescriptionLength - std::min(kDescriptionLength, platform::utf8_length(suffix));
    return platform::trim_left(cut(base, room) + suffix);
}

std::string StyleMemberItems::MemberNumber(const std::string& item_code) {
    bo::TOrvantaTable table(context_.setup, context_.clock);
    table.SetDatabaseName(context_.setup.DataDir);
    table.SetTableName("SYSVARS.DBF");
    table.SetIndexName("VARCODE");
    try {
        table.Open();
    } catch (const std::exception&) {
        return item_code; // no counters here
    }
    std::string number = item_code;
    try {
        bo::TSysVars_Tablefields counters(&table, &table, context_.wait);
        if (counters.VARCODE_Exists("PLU_NUM")) {
            const std::string taken = counters.TakeNextCode("PLU_NUM");
            if (!taken.empty()) number = taken;
        }
    } catch (const std::exception&) {
        // A counter that cannot be read or advanced: the number is the item code.
    }
    try {
        table.Close();
    } catch (const std::exception&) {
        // Only read and advanced; its lock went with the post.
    }
    return number;
}

// ---- the cell entry ----

void StyleMemberItems::set_components(const StyleMemberKinds& kinds) {
    items_.Table->FieldByName("STYLE_").SetAsString(style_code());
    items_.Table->FieldByName("COMPCODE00").SetAsString(kinds.Size);
    items_.Table->FieldByName("COMPCODE01").SetAsString(kinds.Colour);
    items_.Table->FieldByName("COMPCODE02").SetAsString(kinds.Width);
}

void StyleMemberItems::copy_style_columns() {
    platform::data::DataSet& item = *items_.Table;
    platform::data::DataSet& style = *style_.Table;
    for (int i = 0; i < item.FieldCount(); ++i) {
        Field& to = item.Fields(i);
        if (platform::same_text(to.FieldName(), "CODE")) continue;
        const Field* from = style.FindField(to.FieldName());
        if (!from) continue;
        try {
            copy_as_text(to, *from);
        } catch (const std::exception&) {
            // A column that refuses the style's value keeps its own.
        }
    }
}

void StyleMemberItems::TakeOverItem(const std::string& code, const StyleMemberKinds& kinds) {
    if (!items_.CheckEditMode())
        throw platform::Error("item " + code + " of style " + platform::trim(items_.STYLE_().AsString()) +
                              " could not be put into edit; another user may be changing it");
    set_components(kinds);
}

void StyleMemberItems::CreateNewItemRecord(const StyleMemberCell& cell, const std::string& code,
                                       const StyleMemberKinds& kinds) {
    // 1. The store rows and, in head-office mode, the zone rows, on tables without a range.
    if (items_.PluStoreFields)
        if (auto* stores = dynamic_cast<platform::data::Table*>(items_.PluStoreFields->Table);
            stores && stores->Active())
            stores->CancelRange();
    if (context_.setup.SysHeadOffice && items_.PluZoneFields) {
        if (auto* zones = dynamic_cast<platform::data::Table*>(items_.PluZoneFields->Table);
            zones && zones->Active())
            zones->CancelRange();
        items_.PluZoneFields->CreateMissingZones(code);
    }
    if (items_.PluStoreFields) items_.PluStoreFields->CreateMissingStores(code);

    // 2. The record, with every column it shares with the style.
    if (!items_.CheckAppendMode()) throw platform::Error("PLU.DBF could not take a new item record");
    platform::data::DataSet& item = *items_.Table;
    item.FieldByName("CODE").SetAsString(code);
    copy_style_columns();
    // 3 to 6.
    item.FieldByName("DESC").SetAsString(MemberDescription(cell));
    set_components(kinds);
    if (Field* number = item.FindField("PLU_NUM")) number->SetAsString(MemberNumber(code));
    for (const char* name : {"ENFORCED", "UPDATE", "BOTDEP_PTS", "O_CASES"})
        set_false(item, name);
}

std::optional<std::string> StyleMemberItems::CreateMemberItem(const StyleMemberCell& cell) {
    const std::string style = style_code();
    std::string code;
    try {
        code = ItemCode(cell);
        const StyleMemberKinds kinds = ComponentKinds(cell);
        bool is_new = false;
        if (items_.CODE_Exists(code)) {
            if (platform::trim(items_.STYLE_().AsString()) == style) {
                context_.ui.information("Information", "Item " + code + " already belongs to style " + style);
                return std::nullopt;
            }
            TakeOverItem(code, kinds);
        } else {
            CreateNewItemRecord(cell, code, kinds);
            is_new = true;
        }
        // The common step: the style's department, category, vendor, prices and cost.
        platform::data::DataSet& item = *items_.Table;
        for (const char* name : {"DEPT", "CATEGORY", "VENDOR", "VENDCODE1", "PRICE", "COST"}) {
            Field* to = item.FindField(name);
            const Field* from = style_.Table->FindField(name);
            if (to && from) copy_as_text(*to, *from);
        }
        if (Field* type = item.FindField("TYPE")) type->SetAsInteger(0);
        item.Post();
        if (is_new && !context_.setup.SysHeadOffice) {
            const std::vector<std::string> missed = WriteItemUpdate();
            if (!missed.empty()) {
                std::string text = "Item " + code + " is created, but its update line did not reach:";
                for (const std::string& m : missed)
                    text += "\n" + m;
                context_.ui.warning("Warning", text);
            }
        }
        return code;
    } catch (const std::exception& e) {
        try {
            if (editing(*items_.Table)) items_.Table->Cancel();
        } catch (const std::exception&) {
            // Nothing left pending.
        }
        context_.ui.error("Error",
                          "Item " + code + " of style " + style + " could not be created: " + e.what());
        return std::nullopt;
    }
}

// ---- the update line ----

bool StyleMemberItems::AppendUpdateField(shared::FeedRecord& line, std::string_view key,
                                         std::string_view value, char type, std::string field_name) {
    return line.add_changed_value(std::move(field_name), key, type, value);
}

shared::FeedRecord StyleMemberItems::ItemUpdateRecord() {
    bo::TPLU_Tablefields& i = items_;
    shared::FeedRecord line(shared::kTaggedRecordCode, 2);
    line.add_key("CODE", platform::trim(i.CODE().AsString()));
    struct Entry {
        const char* key;
        const char* column;
        Field& field;
        char type;
        std::string (*text)(Field&);
    };
    auto as_text = [](Field& f) { return f.AsString(); };
    std::string (*amount_text)(Field&) = Amounts == LineAmounts::GeneralThreeDecimals ? general_text : money_text;
    const Entry entries[] = {
        {"1", "TYPE", i.TYPE(), 'd', integer_text},
        {"2", "PLU_NUM", i.PLU_NUM(), 's', as_text},
        {"4", "DEPT", i.DEPT(), 'd', integer_text},
        {"5", "PRICE", i.PRICE(), 'f', amount_text},
        {"6", "COST", i.COST(), 'f', amount_text},
        {"7", "TAGALONG", i.TAGALONG(), 's', as_text},
        {"E", "DISCABLE", i.DISCABLE(), 'b', flag_text},
        {"F", "A_PRICE", i.A_PRICE(), 'f', amount_text},
        {"G", "B_PRICE", i.B_PRICE(), 'f', amount_text},
        {"H", "C_PRICE", i.C_PRICE(), 'f', amount_text},
        {"N", "NON_DISC", i.NON_DISC(), 'b', flag_text},
        {"a", "TAX_CODE", i.TAX_CODE(), 'd', integer_of_text},
        {"n", "CATEGORY", i.CATEGORY(), 's', as_text},
        {"o", "NOREMOTE", i.NOREMOTE(), 'b', flag_text},
        {"p", "VENDOR", i.VENDOR(), 's', as_text},
        {"q", "REORD_LVL", i.REORD_LVL(), 'f', cents_text},
        {"r", "REORD_QTY", i.REORD_QTY(), 'f', cents_text},
        {"s", "FAMILY", i.FAMILY(), 's', as_text},
        {"t0:", "COMPCODE00", i.COMPCODE00(), 's', as_text},
        {"t1:", "COMPCODE01", i.COMPCODE01(), 's', as_text},
        {"t2:", "COMPCODE02", i.COMPCODE02(), 's', as_text},
        {"t3:", "COMPCODE03", i.COMPCODE03(), 's', as_text},
        {"t4:", "COMPCODE04", i.COMPCODE04(), 's', as_text},
        {"t", "STYLE_", i.STYLE_(), 's', as_text},
        {"u", "SUB_DEPT", i.SUB_DEPT(), 's', as_text},
        {"3", "DESC", i.DESC(), 's', as_text},
    };
    for (const Entry& e : entries)
        AppendUpdateField(line, e.key, e.text(e.field), e.type, e.column);
    return line;
}

std::vector<std::string> StyleMemberItems::WriteItemUpdate() {
    std::vector<std::string> missed;
    const shared::FeedRecord line = ItemUpdateRecord();
    try {
        // Checks every value before anything is written anywhere.
        shared::encode_update_line(line);
    } catch (const shared::FeedLineError& e) {
        missed.push_back(std::string("the registers and head office, because ") + e.what());
        return missed;
    }
    if (UpdateHoPlu) {
        const std::string receipts = updates_->UpdateFilePath(shared::kReceiptsFileName);
        try {
            if (!AppendReceiptsLine(line)) missed.push_back(receipts + " (it could not be opened)");
        } catch (const std::exception& e) {
            missed.push_back(receipts + ": " + e.what());
        }
    }
    try {
        AppendToChangeFeeds(line, TerminalDirs);
    } catch (const std::exception& e) {
        missed.push_back(e.what());
    }
    return missed;
}

bool StyleMemberItems::AppendReceiptsLine(const shared::FeedRecord& line) {
    return updates_->PostUpdate(updates_->UpdateFilePath(shared::kReceiptsFileName), line);
}

void StyleMemberItems::AppendToChangeFeeds(const shared::FeedRecord& line,
                                           const std::vector<std::string>& dirs) {
    // Setting the list makes this write create the missing UPDATES folders (and directories).
    updates_->SetDirectories(dirs);
    std::string failures;
    try {
        updates_->WriteUpdateLine(line);
    } catch (const platform::FileError& e) {
        failures = e.what();
    }
    // The shared writer passes over a directory it could not make; here it is named too.
    for (const std::string& dir : dirs) {
        if (dir.empty() || platform::fs::directory_exists(dir)) continue;
        if (!failures.empty()) failures += "; ";
        failures += "the terminal directory " + dir + " does not exist and could not be made";
    }
    if (!failures.empty()) throw platform::FileError(failures);
}

} // namespace bo
