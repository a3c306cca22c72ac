// The launch-parameter record: field table, accessors, signing on Post, and the helpers
// that write a launch and read it back (window placement, user, help file).
#include "shared/settings/lruntag.h"

#include <charconv>

#include "platform/text/strings.h"
#include "platform/text/utf8.h"

namespace shared {

const platform::BinaryLayout& lruntag_layout() {
    static const platform::BinaryLayout layout(
        "LRUNTAGtype", kLRUNTagSize, {SHARED_LRUNTAG_FIELDS(SHARED_FIELD_ENTRY, SHARED_FIELD_ENTRY_N)});
    return layout;
}

const platform::BinaryField& lruntag_field(LRUNTagField id) {
    return lruntag_layout().fields()[static_cast<std::size_t>(id)];
}

#define FIELD(name) lruntag_field(LRUNTagField::name)

namespace {

constexpr std::int16_t kEofMarker = 26;
constexpr std::size_t kData3Written = 54;

// difference / 2 rounded to the nearest integer, halves to the even one.
int half_rounded_even(int difference) {
    if (difference % 2 == 0) return difference / 2;
    const int low = (difference - 1) / 2; // floor(difference / 2) for an odd difference
    return low % 2 == 0 ? low : low + 1;
}

// Whole decimal number with an optional sign; 0 when the text is anything else.
int whole_number_or_zero(std::string_view text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last ? value : 0;
}

} // namespace

TLRUNTag::TLRUNTag(std::string_view BaseDir, std::string_view Name) : TTess_Conf_readwrite(BaseDir, Name) {
    init_record(kLRUNTagSize);
    put_int(FIELD(eofmarker), 0, kEofMarker);
}

TLRUNTag::TLRUNTag(std::string_view BaseDir, std::string_view Name, std::string program_directory,
                   const platform::Clock& clock)
    : TLRUNTag(BaseDir, Name) {
    program_directory_ = std::move(program_directory);
    clock_ = &clock;
}

bool TLRUNTag::Post() {
    if (!TTess_Conf_readwrite::Post()) return false;
    if (clock_)
        sign_launch_record(image(), full_path(), program_directory_, *clock_);
    else
        remove_launch_signature(full_path());
    return true;
}

LaunchCheck TLRUNTag::CheckSignature(std::string_view program_directory, const platform::Clock& clock) const {
    return check_launch_record(image(), full_path(), program_directory, clock);
}

std::int16_t TLRUNTag::readeofmarker() const {
    return static_cast<std::int16_t>(get_int(FIELD(eofmarker)));
}
void TLRUNTag::writeeofmarker(std::int16_t) {
    put_int(FIELD(eofmarker), 0, kEofMarker);
}

std::string TLRUNTag::readname(int index) const {
    return get_text(FIELD(name), index);
}
void TLRUNTag::writename(int index, std::string_view value) {
    put_text(FIELD(name), index, value);
}

std::string TLRUNTag::readdata(int index) const {
    if (index == 2) return get_text(FIELD(data3));
    return get_text(FIELD(data), index);
}
void TLRUNTag::writedata(int index, std::string_view value) {
    if (index == 2)
        put_text(FIELD(data3), 0, platform::utf8_prefix(value, kData3Written));
    else
        put_text(FIELD(data), index, value);
}

std::uint16_t TLRUNTag::readHelpContext() const {
    return static_cast<std::uint16_t>(get_int(FIELD(HelpContext)));
}
void TLRUNTag::writeHelpContext(std::int64_t value) {
    put_int(FIELD(HelpContext), 0, value & 0xFFFF);
}

std::uint16_t TLRUNTag::readWINHandle() const {
    return static_cast<std::uint16_t>(get_int(FIELD(WINHandle)));
}
void TLRUNTag::writeWINHandle(std::uint64_t handle) {
    put_int(FIELD(WINHandle), 0, static_cast<std::int64_t>(handle & 0xFFFF));
}

#define X(...) SHARED_DEFINE(TLRUNTag, __VA_ARGS__)
#define XN(...) SHARED_DEFINE_N(TLRUNTag, __VA_ARGS__)
SHARED_LRUNTAG_FIELDS(X, XN)
#undef X
#undef XN

void write_launch(TLRUNTag& record, const LaunchContext& context) {
    auto positive = [](int v) { return static_cast<std::int16_t>(v > 0 ? v : 1); };
    if (!context.help_file.empty()) {
        record.writename(0, "HELPFILE");
        record.writedata(0, context.help_file);
    } else {
        record.writename(0, "");
    }
    record.writename(1, "LUSER");
    record.writedata(1, std::to_string(context.user_number));
    record.writedata(2, context.user_name);
    record.writeHeight(positive(context.height));
    record.writeLeft(positive(context.left));
    record.writeTop(positive(context.top));
    record.writeWidth(positive(context.width));
    record.writeHelpContext(context.help_context);
    record.writeWINHandle(context.window_handle);
}

FormPlacement centre_over_caller(const TLRUNTag& record, int form_width, int form_height) {
    const int left = record.readLeft(), top = record.readTop();
    if (left <= 0 && top <= 0) return {};
    FormPlacement p;
    p.move = true;
    p.left = left + half_rounded_even(record.readWidth() - form_width);
    p.top = top + half_rounded_even(record.readHeight() - form_height);
    if (p.top < top + 40) p.top = top + 40;
    return p;
}

LaunchUser launch_user(const TLRUNTag& record) {
    LaunchUser user;
    if (record.readname(1) != "LUSER") return user;
    user.found = true;
    user.number = whole_number_or_zero(record.readdata(1));
    user.name = record.readdata(2);
    return user;
}

LaunchHelp launch_help(const TLRUNTag& record) {
    LaunchHelp help;
    if (!platform::same_text(record.readname(0), "HELPFILE") || record.readdata(0).empty()) return help;
    help.present = true;
    help.file = record.readdata(0);
    help.context = record.readHelpContext();
    return help;
}

bool write_launch_record(std::string_view start_directory, std::string program_directory,
                         const platform::Clock& clock, const LaunchContext& context) {
    TLRUNTag record(start_directory, kLRUNFileName, std::move(program_directory), clock);
    record.AllocBuf(static_cast<std::int32_t>(kLRUNTagSize));
    write_launch(record, context);
    std::uint8_t* bytes = record.BuffPtr();
    bytes[kLaunchUserDotOffset] = '.';
    bytes[kLaunchUserDotOffset + 1] = 0;
    return record.Post();
}

} // namespace shared
