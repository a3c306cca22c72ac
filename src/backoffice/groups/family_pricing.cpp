// Applying a family's pricing to its items (see family_pricing.h).
#include "backoffice/groups/family_pricing.h"

#include <cmath>
#include <cstdio>

#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/update_files.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;

namespace {

// Gives the ten names in step order, so an index into the result is also the step number:
// "STEP_QTY" yields STEP_QTY00 at 0 and STEP_QTY09 at 9. FamilyItemChangeLine relies on that order
// to pair each field with its tag. The 16-byte buffer leaves room for a prefix of up to 13
// characters.
std::vector<std::string> step_fields(const char* prefix) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%02d", prefix, i);
        names.emplace_back(name);
    }
    return names;
}

bool is_text(const pd::Field& f) {
    return f.DataType() == pd::FieldType::String || f.DataType() == pd::FieldType::Memo;
}
bool is_date(const pd::Field& f) {
    return f.DataType() == pd::FieldType::Date || f.DataType() == pd::FieldType::DateTime;
}

// An absent field, an empty one and one whose value cannot be read all count as 0, so comparing an
// empty item value with a family value of 0 gives "equal". Dates come back as their day number,
// which lets the sale dates share the numeric path.
double number_of(const pd::Field* f) {
    if (!f || f->IsNull()) return 0;
    try {
        if (is_date(*f)) return f->AsDateTime();
        if (f->DataType() == pd::FieldType::Boolean) return f->AsBoolean() ? 1 : 0;
        return is_text(*f) ? shared::StrToFloatDef(f->AsString(), 0) : f->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

std::string text_of(const pd::Field* f) {
    return !f || f->IsNull() ? std::string() : platform::trim(f->AsString());
}

// Text counts as yes by its first letter in either case: "yes", "T" and "1" are true; "N", "0" and
// blank text are false.
bool logical_of(const pd::Field* f) {
    if (!f || f->IsNull()) return false;
    if (f->DataType() == pd::FieldType::Boolean) return f->AsBoolean();
    const std::string t = platform::upper_text(text_of(f));
    return !t.empty() && (t[0] == 'T' || t[0] == 'Y' || t[0] == '1');
}

bool same_value(const std::string& name, const pd::Field* family, const pd::Field* item) {
    if (name == "TARE_TYPE" || name == "TARE_TABLE") return text_of(family) == text_of(item);
    if (name == "ENFORCED" || name == "PRICE100") return logical_of(family) == logical_of(item);
    return std::fabs(number_of(family) - number_of(item)) < 0.00005;
}

// The order of the tests matters. An empty source is cleared first, so that it does not arrive as
// 0 or "no"; then the item's own type decides for logical and date fields, so a text "Y" lands in
// a logical field as true. Text on either side goes through trimmed text, and blank text clears
// the target.
void copy_value(const pd::Field& from, pd::Field& to) {
    if (from.IsNull()) return to.Clear();
    if (to.DataType() == pd::FieldType::Boolean) return to.SetAsBoolean(logical_of(&from));
    if (is_date(to)) return to.SetAsDateTime(from.AsDateTime());
    if (is_text(from) || is_text(to)) {
        const std::string text = text_of(&from);
        if (text.empty()) return to.Clear();
        return to.SetAsString(text);
    }
    to.SetAsFloat(from.AsFloat());
}

} // namespace

FamilyPricingFields FamilyPricingFieldsOf(int type) {
    FamilyPricingFields set;
    // These four travel with a rewrite but do not cause one, as they stay out of the compared set:
    // an item that differs from the family in COST alone is left as it is.
    set.copied = {"COST", "SALE_PRICE", "SALE_SDATE", "SALE_EDATE"};
    auto add = [&set](std::vector<std::string> names, bool compared) {
        for (const std::string& n : names) {
            set.copied.push_back(n);
            if (compared) set.compared.push_back(n);
        }
    };
    switch (type) {
    case 0:
    case 5:
        add({"GMP"}, true);
        break;
    case 1:
        add({"GROUP"}, true);
        break;
    case 2:
        add({"BASE_QTY", "BASE_PRICE", "UNIT_PRICE"}, true);
        break;
    case 3:
    case 4:
        // The step fields are not put in the compared set, so without this flag an item with equal
        // TYPE and PRICE would pass as matching and keep its old steps.
        set.always_rewrite = true;
        add(step_fields("STEP_QTY"), false);
        add(step_fields("STEP_PRI"), false);
        break;
    case 6:
        add({"ENFORCED", "TARE_TYPE", "TARE_TABLE", "PRICE100"}, true);
        break;
    default:
        break;
    }
    return set;
}

// An empty price becomes 0, a real price for the items. A price of 2.999 prints as "3.00" and
// reaches them as 3.
std::optional<double> FamilyNewPrice(const pd::Field& price) {
    const double value = price.IsNull() ? 0.0 : price.AsFloat();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    // NAN as the fallback tells unreadable text apart from a genuine 0.
    const double back = shared::StrToFloatDef(text, NAN);
    if (std::isnan(back)) return std::nullopt;
    return RoundToDecimals(4, back);
}

// Serves families and items alike, so both sides of a comparison are read by the same rule.
// Fractions are cut off (3.9 gives 3) and the result is not limited to 0 to 6; Run checks the
// range itself.
int FamilyPricingType(const pd::DataSet& family) {
    pd::Field* type = family.FindField("TYPE");
    if (!type || type->IsNull()) return 0;
    try {
        const double value = is_text(*type) ? shared::StrToFloatDef(type->AsString(), 0) : type->AsFloat();
        return static_cast<int>(value);
    } catch (const std::exception&) {
        return 0;
    }
}

// PRICE is tested against new_price and not against the family's own field, because the items hold
// the rounded value: with a family price of 2.999 an item at 3.00 matches.
bool FamilyPricingMatches(const pd::DataSet& family, const pd::DataSet& item, int type, double new_price) {
    const FamilyPricingFields set = FamilyPricingFieldsOf(type);
    if (set.always_rewrite) return false;
    if (FamilyPricingType(item) != type) return false;
    if (std::fabs(number_of(item.FindField("PRICE")) - new_price) >= 0.00005) return false;
    for (const std::string& name : set.compared)
        if (!same_value(name, family.FindField(name), item.FindField(name))) return false;
    return true;
}

void CopyFamilyPricing(const pd::DataSet& family, pd::DataSet& item, int type, double new_price) {
    item.FieldByName("TYPE").SetAsInteger(type);
    item.FieldByName("PRICE").SetAsFloat(new_price);
    for (const std::string& name : FamilyPricingFieldsOf(type).copied) {
        // A field that either table lacks is passed over, so the remaining values are still
        // copied.
        pd::Field* from = family.FindField(name);
        pd::Field* to = item.FindField(name);
        if (from && to) copy_value(*from, *to);
    }
}

shared::FeedRecord FamilyItemChangeLine(const pd::DataSet& item, int type) {
    shared::FeedRecord line(shared::kTaggedRecordCode, 2);
    line.add_key("CODE", text_of(item.FindField("CODE")));
    line.add_tagged("TYPE", "1", std::to_string(TPLU_Tablefields::PriceTypeToLevel(type)));
    auto number = [&](const std::string& name, const std::string& tag) {
        const double value = RoundToDecimals(3, number_of(item.FindField(name)));
        // Tested after rounding, so 0.0004 becomes 0 and is left out just like an empty field.
        if (value == 0) return;
        line.add_tagged(name, tag, platform::format_bo("%g", {value}));
    };
    auto text = [&](const std::string& name, const std::string& tag) {
        TUpdatesTablefields::AddChangedValue(line, name, tag, 's', text_of(item.FindField(name)));
    };
    number("PRICE", "5");
    number("COST", "6");
    // Tag characters for steps 0 to 9; the tenth is "A" so that each tag stays two characters
    // long: STEP_QTY00 goes out as C1, STEP_QTY09 as CA.
    static const char kLevels[] = "123456789A";
    switch (type) {
    case 1:
        text("GROUP", "8");
        break;
    case 2:
        text("BASE_QTY", "9");
        number("BASE_PRICE", "A");
        number("UNIT_PRICE", "B");
        break;
    case 3:
    case 4: {
        const std::vector<std::string> qty = step_fields("STEP_QTY");
        const std::vector<std::string> pri = step_fields("STEP_PRI");
        for (int i = 0; i < 10; ++i)
            number(qty[i], std::string("C") + kLevels[i]);
        for (int i = 0; i < 10; ++i)
            number(pri[i], std::string("D") + kLevels[i]);
        break;
    }
    case 6:
        // Written for "no" as well, unlike the numbers, so that switching it off is carried in the
        // line.
        line.add_tagged("ENFORCED", "I", logical_of(item.FindField("ENFORCED")) ? "1" : "0");
        text("TARE_TYPE", "J");
        text("TARE_TABLE", "K");
        break;
    // Types 0 and 5 add nothing by type; their line ends with TYPE, PRICE and COST.
    default:
        break;
    }
    return line;
}

FamilyPricingResult FamilyPricingApply::Run(const pd::DataSet& family, TOrvantaTable& items, double new_price,
                                            const std::function<void()>& pump) {
    FamilyPricingResult result;
    const std::string code = text_of(family.FindField("CODE"));
    const int type = FamilyPricingType(family);
    const std::string remembered = items.IndexName();
    const bool switched = !platform::same_text(remembered, "FAMILY");
    if (switched) {
        // A range is expressed in keys of the current index, so it is dropped before the index
        // changes.
        items.CancelRange();
        items.SetIndexName("FAMILY");
    }
    // Shared by the normal and the failing exit. An edit left open by a failed copy or post is
    // cancelled first, before range and index move the record position.
    auto restore = [&] {
        if (items.State() == pd::DataSetState::Edit) items.Cancel();
        items.CancelRange();
        if (switched) items.SetIndexName(remembered);
    };
    try {
        items.SetRange({code}, {code});
        for (items.First(); !items.Eof(); items.Next()) {
            // Each record is checked against the code itself and not just by the range. An empty
            // family code changes nothing, which keeps items without a family out of the run.
            if (text_of(items.FindField("FAMILY")) != code || code.empty()) continue;
            if (type < 0 || type > 6) continue;
            // Items already in line are neither locked nor announced, so a second run under types
            // 0, 1, 2, 5 or 6 sends nothing for them.
            if (FamilyPricingMatches(family, items, type, new_price)) continue;
            // Edit takes the item's lock and reads it again; the copy is made from the family.
            items.Edit();
            // FAMILY is not among the copied fields, so the item keeps its key in the index being
            // walked and Next continues from the right place.
            CopyFamilyPricing(family, items, type, new_price);
            items.Post();
            result.changed.push_back(text_of(items.FindField("CODE")));
            // Comes after Post, since the change line is built from the item's stored values.
            announce(items, type, result);
            if (pump) pump();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

// Tells the other side about one posted item. The item is already saved here, so in store mode a
// line that fails is noted in result.missed and the run goes on.
void FamilyPricingApply::announce(const pd::DataSet& item, int type, FamilyPricingResult& result) {
    const std::string code = text_of(item.FindField("CODE"));
    if (setup_.SysHeadOffice) {
        shared::FeedRecord key(shared::kTaggedRecordCode, 1);
        key.add_key("CODE", code);
        updates_.PostUpdate("183,1", key, false, "$");
        return;
    }
    const shared::FeedRecord line = FamilyItemChangeLine(item, type);
    try {
        (void)shared::encode_update_line(line);
    } catch (const shared::FeedLineError& e) {
        result.missed.push_back("item " + code + ": " + e.what());
        return;
    }
    // A failure here does not hold back the terminals' line below, so one item can leave two
    // entries in missed.
    if (updateho_plu_ && !updates_.PostUpdate(updates_.UpdateFilePath(shared::kReceiptsFileName), line))
        result.missed.push_back("item " + code + ": " + std::string(shared::kReceiptsFileName) + " (" +
                                updates_.LastPostFailure() + ")");
    try {
        updates_.WriteUpdateLine(line);
    } catch (const std::exception& e) {
        result.missed.push_back("item " + code + ": " + e.what());
    }
}

} // namespace bo
