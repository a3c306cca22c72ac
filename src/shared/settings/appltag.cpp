// The application settings record: its field table, generated accessors, the receivables
// choice and the defaults written on every save of the store settings.
#include "shared/settings/appltag.h"

namespace shared {

const platform::BinaryLayout& appltag_layout() {
    static const platform::BinaryLayout layout(
        "ApplTag", kApplTagSize, {SHARED_APPLTAG_FIELDS(SHARED_FIELD_ENTRY, SHARED_FIELD_ENTRY_N)});
    return layout;
}

const platform::BinaryField& appltag_field(ApplTagField id) {
    return appltag_layout().fields()[static_cast<std::size_t>(id)];
}

TInventTag::TInventTag(std::string_view BaseDir, std::string_view Name)
    : TTess_Conf_readwrite(BaseDir, Name) {
    init_record(kApplTagSize);
}

#define FIELD(name) appltag_field(ApplTagField::name)
#define X(...) SHARED_DEFINE(TInventTag, __VA_ARGS__)
#define XN(...) SHARED_DEFINE_N(TInventTag, __VA_ARGS__)
SHARED_APPLTAG_FIELDS(X, XN)
#undef X
#undef XN

std::string TInventTag::input_poll_extension_or_default() const {
    std::string ext = readinput_poll_extension();
    return ext.empty() ? "DAT" : ext;
}

void write_receivables_choice(TInventTag& record, ReceivablesChoice choice) {
    record.writereceivables_entries(choice != ReceivablesChoice::No);
    record.writereceivables_auto_post(choice == ReceivablesChoice::YesAutomaticPost);
    if (choice == ReceivablesChoice::No) record.writereceivables_text("");
}

ReceivablesChoice read_receivables_choice(const TInventTag& record) {
    if (!record.readreceivables_entries()) return ReceivablesChoice::No;
    return record.readreceivables_auto_post() ? ReceivablesChoice::YesAutomaticPost
                                              : ReceivablesChoice::YesManualPost;
}

void write_store_save_defaults(TInventTag& record, std::string_view polling_directory, bool multiple_stores) {
    record.writepolling_directory(polling_directory);
    record.writemulti_store(multiple_stores ? 2 : 1);
    record.writeappl_flag_437(1);
    record.writereceivables_entries(false);
    record.writereceivables_auto_post(false);
    record.writeappl_flag_438(0);
    record.writeappl_flag_444(0);
    record.writeappl_flag_439(0);
    record.writeappl_flag_441(0);
    record.writemovement_history(true);
}

TInvent::TInvent(std::string program_directory, std::string record_directory)
    : program_directory_(std::move(program_directory)), record_directory_(std::move(record_directory)),
      tag_(std::make_unique<TInventTag>(record_directory_, kApplTagFileName)) {}

} // namespace shared
