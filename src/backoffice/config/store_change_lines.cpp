/*
 * Turns a saved change of the store settings into feed lines and writes them to the terminal
 * directories of the store. Two images of the record, before and changed, decide which records are
 * made, while the values sent are read from a third, the written one. StoreSettingsFeedRecords
 * does this comparison without touching files; SendStoreSettingsLines encodes its result and hands
 * the lines to the update writer. Exchange rates, general tax settings and tax brackets are
 * covered, and a save that alters none of them writes nothing.
 */
#include "backoffice/config/store_change_lines.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string>

#include "platform/binary/record_image.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/storetag_layout.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace {

using shared::StoreTagField;

constexpr int kStoreSettingsRecord = 106;
constexpr int kExchangeRates = 10;
constexpr int kTaxes = 20;

const platform::BinaryField& field_of(StoreTagField id) {
    return shared::storetag_field(id);
}

// The record's single as the shortest text that reads back as the same single.
std::string single_text(double value) {
    // Narrowing to float matters: a stored single 0.1 widened to double would print as
    // 0.10000000149011612, but as a float it gives 0.1. to_chars adds no terminator, so the length
    // comes from result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<float>(value));
    return std::string(text, result.ptr);
}

// Holds views only, so the three buffers have to outlive the object.
class Images {
public:
    Images(std::span<const std::uint8_t> before, std::span<const std::uint8_t> changed,
           std::span<const std::uint8_t> written)
        : before_(before), changed_(changed), written_(written) {}

    // Whether element `index` of the field differs between the two images of the save.
    bool differs(StoreTagField id, std::size_t index = 0) const {
        // Elements lie side by side: for a field 4 bytes wide, index 12 starts 48 bytes after the
        // field's offset. An element that does not fit inside both images counts as unchanged, so
        // empty images produce no records.
        const platform::BinaryField& f = field_of(id);
        const std::size_t at = f.offset + index * f.width;
        if (at + f.width > before_.size() || at + f.width > changed_.size()) return false;
        return !std::equal(before_.begin() + at, before_.begin() + at + f.width, changed_.begin() + at);
    }
    std::span<const std::uint8_t> written() const { return written_; }

private:
    std::span<const std::uint8_t> before_, changed_, written_;
};

} // namespace

// Returns at most 23 records: two exchange rates, one general tax record and twenty brackets, in
// that order.
std::vector<shared::FeedRecord> StoreSettingsFeedRecords(std::span<const std::uint8_t> before,
                                                         std::span<const std::uint8_t> changed,
                                                         std::span<const std::uint8_t> written) {
    const Images images(before, changed, written);
    const std::span<const std::uint8_t> w = images.written();
    std::vector<shared::FeedRecord> lines;
    const StoreTagField rates[] = {StoreTagField::alt_exchange_rate, StoreTagField::alt_exchange_rate_2};
    for (int n = 0; n < 2; ++n) {
        if (!images.differs(rates[n])) continue;
        shared::FeedRecord line(kStoreSettingsRecord, kExchangeRates);
        // The key counts from 1: the first rate is sent as RATE 1, the second as RATE 2, each only
        // if it changed.
        line.add_key("RATE", std::to_string(n + 1));
        line.add(std::string(field_of(rates[n]).name),
                 single_text(platform::read_real(w, field_of(rates[n]))));
        lines.push_back(std::move(line));
    }
    // One difference among these five values sends all of them, so the record is complete by
    // itself.
    if (images.differs(StoreTagField::tax_name, 0) || images.differs(StoreTagField::tax_name, 1) ||
        images.differs(StoreTagField::compound_taxes) || images.differs(StoreTagField::manual_tax_desc) ||
        images.differs(StoreTagField::manual_tax_code)) {
        const platform::BinaryField& names = field_of(StoreTagField::tax_name);
        shared::FeedRecord line(kStoreSettingsRecord, kTaxes);
        // FORM tells apart the two layouts that share the kTaxes number: 1 for the general
        // settings, 2 for a single bracket.
        line.add_key("FORM", "1");
        // Both names go out under the same field name, so only their order tells the first from
        // the second.
        line.add("tax_name", platform::read_text(w, names, 0));
        line.add("tax_name", platform::read_text(w, names, 1));
        line.add("compound_taxes",
                 platform::read_flag(w, field_of(StoreTagField::compound_taxes)) ? "1" : "0");
        line.add("manual_tax_desc", platform::read_text(w, field_of(StoreTagField::manual_tax_desc)));
        line.add("manual_tax_code",
                 std::to_string(platform::read_int(w, field_of(StoreTagField::manual_tax_code))));
        lines.push_back(std::move(line));
    }
    for (int tax = 1; tax <= 2; ++tax) {
        const StoreTagField item = tax == 1 ? StoreTagField::tax_item1 : StoreTagField::tax_item2;
        const StoreTagField retro = tax == 1 ? StoreTagField::tax_retro_tax1 : StoreTagField::tax_retro_tax2;
        for (int bracket = 1; bracket <= 10; ++bracket) {
            // The rates of tax 2 follow the twelve of tax 1.
            const std::size_t rate = static_cast<std::size_t>((tax - 1) * 12 + bracket - 1);
            // The rate arrays hold both taxes, while the flag fields are separate per tax and use
            // the bracket alone. Tax 2, bracket 3 gives rate 14 and slot 2. The loops reach rate
            // indexes 0 to 9 and 12 to 21.
            const std::size_t slot = static_cast<std::size_t>(bracket - 1);
            if (!images.differs(StoreTagField::tax_rate, rate) &&
                !images.differs(StoreTagField::shift_tax_rate, rate) &&
                !images.differs(StoreTagField::tax_min, rate) && !images.differs(item, slot) &&
                !images.differs(retro, slot))
                continue;
            shared::FeedRecord line(kStoreSettingsRecord, kTaxes);
            line.add_key("FORM", "2");
            line.add_key("TAX", std::to_string(tax));
            line.add_key("BRACKET", std::to_string(bracket));
            line.add("tax_rate",
                     single_text(platform::read_real(w, field_of(StoreTagField::tax_rate), rate)));
            line.add("shift_tax_rate",
                     single_text(platform::read_real(w, field_of(StoreTagField::shift_tax_rate), rate)));
            line.add("tax_min", single_text(platform::read_real(w, field_of(StoreTagField::tax_min), rate)));
            // The field name comes from the layout, so it differs between tax 1 and tax 2, unlike
            // the three rate names above.
            line.add(std::string(field_of(item).name),
                     platform::read_flag(w, field_of(item), slot) ? "1" : "0");
            line.add(std::string(field_of(retro).name),
                     platform::read_flag(w, field_of(retro), slot) ? "1" : "0");
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

void SendStoreSettingsLines(const shared::SetupContext& setup, platform::Clock& clock,
                            platform::ui::UiService& ui, std::span<const std::uint8_t> before,
                            std::span<const std::uint8_t> changed, const shared::TStoreTag& written) {
    // With SysHeadOffice set nothing is compared or sent.
    if (setup.SysHeadOffice) return;
    try {
        const std::vector<shared::FeedRecord> records =
            StoreSettingsFeedRecords(before, changed, written.image());
        // Leaving before the writer is created means an unrelated settings change touches no
        // update file.
        if (records.empty()) return;
        std::vector<std::string> lines;
        // One record may encode to several lines; they stay together and in record order.
        for (const shared::FeedRecord& record : records)
            for (std::string& line : shared::encode_feed_lines(record))
                lines.push_back(std::move(line));
        TUpdatesTablefields writer(nullptr, nullptr, setup, clock, ui);
        // Extension and directories have to be set before WriteUpdateLines, which is given only
        // the lines.
        writer.SetUpdateFileExt("PLU");
        writer.SetDirectories(StoreTerminalDirectories(written));
        writer.WriteUpdateLines(lines);
    } catch (const std::exception& e) {
        // A failure ends here as a warning and is not passed on, so the caller cannot tell it from
        // success. The save itself is not undone.
        ui.warning(
            "Store Configuration",
            std::string("The store settings were saved, but their change did not reach every register:\n") +
                e.what());
    }
}

} // namespace bo
