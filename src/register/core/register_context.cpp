// The register context: its parts, the diagnostic log and the loading steps of its state.
#include "register/core/register_context.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/diagnostic_log.h"
#include "register/core/dvr_link.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/signin/keypad_list.h"
#include "register/core/option_readers.h"
#include "register/core/printer_slots.h"
#include "register/core/survey.h"
#include "register/core/table_fields.h"
#include "register/core/tax_model.h"
#include "register/data/data_context.h"
#include "register/data/log_files.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_utilities.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// Keeps references to the data objects, so their owner must let them outlive the context. The form
// is held by pointer instead, because setForm can exchange it later. The clock and the UI service
// are not stored: the accessors below ask the data context for them each time.
RegisterContext::RegisterContext(const RegisterDataObjects& objects, MainFormServices& form)
    : data_(objects.data),
      settings_(objects.settings),
      layer_(objects.layer),
      recordFiles_(objects.recordFiles),
      totals_(objects.totals),
      launch_(objects.launch),
      prompts_(objects.prompts),
      jenter_(objects.jenter),
      form_(&form) {}

// Defaulted here and not in the header, because the unique_ptr members hold types the header only
// declares; destroying them needs the full definitions included above.
RegisterContext::~RegisterContext() = default;

platform::Clock& RegisterContext::clock() const { return data_.clock(); }
platform::ui::UiService& RegisterContext::ui() const { return data_.ui(); }

void RegisterContext::LogDiagnostic(std::string_view text) noexcept {
    // With the switch off the call ends before the deferred lines are looked at, so they stay kept
    // for a later call.
    if (!Options.DiagnosticLog) return;
    auto write = [this](std::string_view line) {
        try {
            // Creating the file sits inside the try block, so a failed opening loses only this
            // line; the pointer stays null and the next line tries again.
            if (!diagnosticLogFile_)
                diagnosticLogFile_ =
                    std::make_unique<TOrvantaLogFile>(data_.clock(), data_.local_file(kDiagnosticLogName));
            diagnosticLogFile_->WriteLine(line);
        } catch (...) {
            // The log never stops the register: a full disk or a locked file loses the line.
        }
    };
    if (!DeferredDiagnosticLines.empty()) {
        // The kept lines are moved out and the member cleared before any is written, so each goes
        // out once, in its original order and ahead of the new text.
        const std::vector<std::string> kept = std::move(DeferredDiagnosticLines);
        DeferredDiagnosticLines.clear();
        for (const std::string& line : kept) write(line);
    }
    write(text);
}

void RegisterContext::CloseDiagnosticLog() { diagnosticLogFile_.reset(); }

void RegisterContext::ApplyCommandLine(std::string_view first) {
    const std::string lower = platform::lower_text(first);
    if (lower == "please") RunFrontEndAtExit = false;
    if (lower == "/doh") {
        DeleteHeldOnStart = true;
        Options.DeleteOnHold = true;
    }
    // Compares the parameter as given, not the lower-case copy: "/ROA" gives true, "/roa" gives
    // false.
    RoaMode = first == "/ROA";
}

void RegisterContext::ReadCreationOptions() {
    // The reg:: prefix is needed: inside the member the plain name finds the member itself, which
    // takes no arguments, and not the free function.
    reg::ReadCreationOptions(data_, Options, Client,
                             [this](std::string line) { LogDiagnosticDeferred(*this, std::move(line)); });
    // The switch is known now: a note kept above is written (log on) or dropped (log off).
    SetDiagnosticLog(*this, Options.DiagnosticLog);
}

void RegisterContext::ReadConstructionOptions(std::string_view touch_file_name) {
    reg::ReadConstructionOptions(data_, Options, Client, touch_file_name);
    barcodeFontName = Options.RemotePrinterBarcodeFontName;
    barcodeFontSize = Options.RemotePrinterBarcodeFontSize;
    lodgeTarr = Client.IsClientLodgeTarr();
    // "/doh" wins over the option, whichever came first.
    DeleteHeldOnStart = DeleteHeldOnStart || Options.DeleteOnHold;
    // Written back so that both flags agree: with "/doh" given and the option off, true || false
    // leaves both true.
    Options.DeleteOnHold = DeleteHeldOnStart;
    SupportPromos = Options.SupportPromos;
}

void RegisterContext::LoadSettingsRecords() {
    SystemSettings = settings_.read_system_tag();
    TerminalSettings = settings_.terminal_tag();
    StoreSettings = settings_.store_tag();
    // Needs the store record, so it follows the three reads above. The two product code readers
    // come after it because they overwrite values that came with that record.
    LoadTaxModel(*this);
    // The options' codes replace the record's at every load, also when empty.
    ReadCashbackProductCode(*this);
    ReadSurchargeProductCode(*this);
    ApplSettings = settings_.read_appl_tag();
    KeyboardLayout.Load(data_);
    const auto store = settings_.store_block();
    ProductCodeLength = clamp_product_code_length(
        static_cast<int>(settings_.number(store, shared::storetag_field(shared::StoreTagField::product_code_length))));
    GiftCardNumberLength =
        gift_card_number_length(static_cast<int>(settings_.number(store, shared::storetag_field(shared::StoreTagField::GC_host))));
}

void RegisterContext::LoadLanguage() {
    const std::string descriptor =
        settings_.text(settings_.terminal_block(), shared::termtag_field(shared::TermTagField::language_descriptor));
    // This only ever turns French dates on; an empty or other descriptor leaves the switch as it
    // was.
    if (!descriptor.empty() && french_language_descriptor(descriptor)) data_.set_french_dates(true);
    LanguageTexts.LoadLanguageBlock(settings_, language_file_name(descriptor));
    PromptTextsPresent = LanguageTexts.PromptTextsPresent();
    AltPromptText = false;
    pad_language_texts(LanguageTexts.bytes());
    // The two weight units of the sale's lines, by the line's unit of measure: 1 pounds,
    // 2 the other unit (kilograms); a block without them keeps the built-in texts.
    const std::string weights[] = {platform::trim(LanguageTexts.Text(LanguageBlock::WeightUnitPounds)),
                                   platform::trim(LanguageTexts.Text(LanguageBlock::WeightUnitOther))};
    // Each unit is replaced on its own, so a block that holds just one of them keeps the built-in
    // text for the other. The trimming above makes an all-blank text count as missing.
    for (std::size_t unit = 0; unit < std::size(weights); ++unit)
        if (!weights[unit].empty()) SaleDisplayTexts.units[unit] = weights[unit];
}

bool RegisterContext::ReadCusmanTexts() {
    // Cleared first, so a failed read leaves no texts of an earlier call and a short file leaves
    // zeros after its last byte.
    CusmanTexts.fill(0);
    const std::string directory =
        settings_.text(settings_.system_block(), shared::systag_field(shared::SysTagField::alternate_data_directory));
    const std::string path = path_join(directory, kCusmanFileName);
    try {
        if (platform::fs::file_exists(path)) {
            const std::string bytes = platform::fs::read_file(path);
            // The smaller size bounds the copy on both sides: a file of 3000 bytes gives its first
            // 2246, one of 100 bytes gives 100.
            std::memcpy(CusmanTexts.data(), bytes.data(), std::min(bytes.size(), CusmanTexts.size()));
            return true;
        }
    } catch (const platform::Error&) {
    }
    // Reached both when the file does not exist and when a platform::Error was caught, so the two
    // cases show the same box. Other exceptions pass to the caller.
    ui().error("Error Opening Input File", "Error opening input file " + path +
                                               "\nMake sure the file is defined in SYNCFILE database."
                                               "\nUpdate local databases.");
    return false;
}

std::string RegisterContext::EntryText() const {
    // Without a zero byte the search stops at the end of the array, so the result is then all 263
    // characters and nothing beyond is read.
    const auto end = std::find(EntryLine.begin(), EntryLine.end(), '\0');
    return std::string(EntryLine.begin(), end);
}

void RegisterContext::SetEntryText(std::string_view text) {
    // Clears what a longer earlier text would leave behind the new one. The text passed in must
    // not be a view of EntryLine itself, as it would be wiped before the copy.
    EntryLine.fill('\0');
    // One byte is held back for the closing zero: a text of 300 characters is cut to 262, and
    // index 262 keeps the zero from the fill.
    const std::size_t n = std::min(text.size(), EntryLine.size() - 1);
    std::copy_n(text.begin(), n, EntryLine.begin());
}

int gift_card_number_length(int host) {
    switch (host) {
    case 1: return 22;
    case 2: return 40;
    case 3: return 31;
    case 4: return 21;
    default: return 0;
    }
}

// Both bounds are valid lengths themselves: 0 becomes 4, 13 stays 13 and 20 becomes 16.
int clamp_product_code_length(int length) { return std::clamp(length, 4, 16); }

} // namespace reg
