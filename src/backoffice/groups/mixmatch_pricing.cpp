// Mix-and-match feed line and price calculator (see mixmatch_pricing.h).
#include "backoffice/groups/mixmatch_pricing.h"

#include <cmath>
#include <cstdio>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "shared/feed/feed_line.h"
#include "shared/tables/rounding.h"

namespace bo {

namespace pd = platform::data;

namespace {

// The field's number; 0 when it is missing, empty or cannot be read.
double number_of(pd::DataSet& record, const std::string& name) {
    // The field is looked up by name on each call, so a table that lacks a column still produces a
    // line, with 0 in that place.
    pd::Field* field = record.FindField(name);
    if (!field || field->IsNull()) return 0;
    try {
        const double value = field->AsFloat();
        // A NaN or infinity also counts as 0, so no "nan" or "inf" can be printed into the feed
        // line.
        return std::isfinite(value) ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Levels count from 0 with two digits: the first is STEP_QTY00 and the tenth STEP_QTY09.
std::string level_name(const char* prefix, int level) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", prefix, level);
    return name;
}

} // namespace

std::string MixWholeText(double x) {
    // nearbyint rounds in the current mode: to nearest, halves to even.
    const double whole = std::nearbyint(x);
    char text[32];
    // Rounding -0.3 gives negative zero, which "%.0f" prints as "-0"; comparing with 0 catches it
    // and prints "0".
    std::snprintf(text, sizeof text, "%.0f", whole == 0 ? 0.0 : whole);
    return text;
}

std::optional<shared::FeedRecord> MixMatchFeedRecord(int kind, pd::DataSet& record) {
    // Refusing other kinds first lets the choice below treat whatever is neither split nor tiered
    // as global. The feed's number is the stored TYPE plus 1.
    if (kind < kMixSplit || kind > kMixGlobal) return std::nullopt;
    shared::FeedRecord line(107, 20);
    const char* sub = kind == kMixSplit ? "1" : kind == kMixTiered ? "2" : "3";
    line.add_key("KIND", sub);
    pd::Field* code = record.FindField("CODE");
    line.add_key("CODE", code && !code->IsNull() ? platform::trim(code->AsString()) : std::string());
    if (kind == kMixSplit) {
        line.add("BASE_QTY", MixWholeText(number_of(record, "BASE_QTY")));
        // The price is multiplied before it is rounded, so 2.50 is sent as 250 and its decimals
        // are not lost.
        line.add("BASE_PRICE", MixWholeText(number_of(record, "BASE_PRICE") * 100));
        line.add("UNIT_PRICE", MixWholeText(number_of(record, "UNIT_PRICE") * 100));
        line.add("METHOD", number_of(record, "METHOD") == 1 ? "1" : "0");
        return line;
    }
    // Empty levels are sent too, as 0, so a stepwise line has 20 values after its key however many
    // steps are filled in.
    for (int level = 0; level < 10; ++level) {
        line.add(level_name("STEP_QTY", level), MixWholeText(number_of(record, level_name("STEP_QTY", level))));
        line.add(level_name("STEP_PRI", level),
                 MixWholeText(number_of(record, level_name("STEP_PRI", level)) * 100));
    }
    return line;
}

shared::FeedRecord MixMatchDeletionRecord(const std::string& code) {
    shared::FeedRecord line(107, 20);
    // KIND is "1" here whatever pricing the deleted group had, as the function gets just the code.
    line.add_key("KIND", "1");
    line.add_key("CODE", platform::trim(code));
    line.add("BASE_QTY", "X");
    line.add("BASE_PRICE", "0");
    line.add("UNIT_PRICE", "0");
    return line;
}

std::optional<double> MixCalculatedPrice(int method, double rate_percent, double price, double cost) {
    // A rate of 33.333 is first cut to 33.33 and then becomes 0.3333.
    const double r = RoundToCents(rate_percent) / 100;
    double result = 0;
    switch (method) {
    case kMixCalcMarkdown:
        result = RoundToCents(price - price * r);
        break;
    case kMixCalcMarkup:
        result = RoundToCents((1 + r) * cost);
        break;
    case kMixCalcMargin:
        // Rate 0 gives price 0, not the cost. Rate 100 is kept apart because 1 - r would be a zero
        // divisor. Otherwise cost 8 at 20 % gives 8 / 0.8 = 10.
        if (r == 0)
            result = 0;
        else if (r == 1)
            result = cost;
        else
            result = cost / (1 - r);
        break;
    default:
        return std::nullopt;
    }
    if (!std::isfinite(result)) return std::nullopt;
    return result;
}

} // namespace bo
