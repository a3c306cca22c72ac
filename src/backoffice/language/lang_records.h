// The per-form language records of the back office, one class per form file, each over its
// row of lang_members.h. The forms create theirs with the data directory and
// "<BASE>.<language code>" (lang_file_name in language_code.h), read texts only when Valid(),
// and apply them with TOrvantaUtils::SetCaption. Writers copy texts into GetBuf() (with
// shared::write_lang_slot) and Post.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "backoffice/language/lang_record.h"

namespace bo {

// L_SYSTAG: the system settings form.
class TI_lang_systagTAGtype : public LangStandardRecord {
public:
    TI_lang_systagTAGtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_SYSTAG(), ctx, directory, name) {}
    std::string title() const { return text_at(0); }
    // The labels of the six directory fields and the multi-user check box's caption.
    std::string network_program_label() const { return text_at(26); }
    std::string network_data_label() const { return text_at(52); }
    std::string windows_program_label() const { return text_at(78); }
    std::string local_program_label() const { return text_at(104); }
    std::string local_data_label() const { return text_at(130); }
    std::string secondary_data_label() const { return text_at(156); }
    std::string multi_user_caption() const { return text_at(182); }
};

// I_CUSMAN: customer maintenance, the store settings editor and the register.
class TI_CUSTAGtype : public LangStandardRecord {
public:
    TI_CUSTAGtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::I_CUSMAN(), ctx, directory, name) {}
    // The caption of custom field n (1 to 10; empty otherwise), a 21-byte slot from 1113.
    static constexpr std::size_t kCustomCaptionOffset = 1113;
    static constexpr std::size_t kCustomCaptionBytes = 21;
    static constexpr std::size_t kPrintFlagOffset = 1323;
    static constexpr int kCustomFields = 10;
    static std::size_t custom_caption_offset(int n) {
        return kCustomCaptionOffset + kCustomCaptionBytes * static_cast<std::size_t>(n - 1);
    }
    std::string custom_caption(int n) const;
    // Whether custom field `index` (0 to 9) prints: its flag byte is "Y" (and nothing else).
    bool print_flag(int index) const;
    // Caption n (1 to 10) into its slot: at most 20 characters, zero-terminated; the bytes
    // after the zero and the next slot are left alone. Nothing for any other n.
    void write_custom_caption(int n, const std::string& text);
    // Flag `index` (0 to 9): "Y" or "N".
    void write_print_flag(int index, bool prints);
    // The byte after the ten flags becomes 0.
    void end_print_flags();
};

// I_CLEAR: sales history clearing.
class TI_CLRTAGtype : public LangSettingsRecord {
public:
    TI_CLRTAGtype(std::string_view directory, std::string_view name)
        : LangSettingsRecord(lang_member::I_CLEAR(), directory, name) {}
};

// L_VENMAN: vendor maintenance.
class TI_VENMANlangtype : public LangStandardRecord {
public:
    TI_VENMANlangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_VENMAN(), ctx, directory, name) {}
};

// L_USRMAN: user maintenance.
class TI_USRTAGtype : public LangStandardRecord {
public:
    TI_USRTAGtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_USRMAN(), ctx, directory, name) {}
};

// I_TARMAN: tare table maintenance.
class TI_TARETAGtype : public LangSettingsRecord {
public:
    TI_TARETAGtype(std::string_view directory, std::string_view name)
        : LangSettingsRecord(lang_member::I_TARMAN(), directory, name) {}
};

// L_SUBDPT: sub-department maintenance.
class TI_SUBDEPTTAGtype : public LangStandardRecord {
public:
    TI_SUBDEPTTAGtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_SUBDPT(), ctx, directory, name) {}
};

// I_PLUMAN: item maintenance and its companions, the purchase-order program and the register.
class TI_PLUMANlangtype : public LangStandardRecord {
public:
    TI_PLUMANlangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::I_PLUMAN(), ctx, directory, name) {}
};

// L_STYMAN: style maintenance.
class TI_STYMANlangtype : public LangStandardRecord {
public:
    TI_STYMANlangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_STYMAN(), ctx, directory, name) {}
};

// L_STRMAN: stores list maintenance.
class TI_STRTAGtype : public LangStandardRecord {
public:
    TI_STRTAGtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_STRMAN(), ctx, directory, name) {}
};

// I_NEGMAN: negative check file maintenance.
class TI_NEGMANlangtype : public LangSettingsRecord {
public:
    TI_NEGMANlangtype(std::string_view directory, std::string_view name)
        : LangSettingsRecord(lang_member::I_NEGMAN(), directory, name) {}
};

// L_MIXMAN: mix and match maintenance.
class TI_MIXMANlangtype : public LangStandardRecord {
public:
    TI_MIXMANlangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_MIXMAN(), ctx, directory, name) {}
};

// L_STXMAN: style matrix maintenance and its size, colour and width lists.
class TI_STXMANlangtype : public LangStandardRecord {
public:
    TI_STXMANlangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_STXMAN(), ctx, directory, name) {}
};

// L_FMLMAN: family maintenance.
class TI_FAMILYTAGtype : public LangStandardRecord {
public:
    TI_FAMILYTAGtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_FMLMAN(), ctx, directory, name) {}
};

// L_DEPMAN: department maintenance.
class TI_L_DEPMANlangtype : public LangStandardRecord {
public:
    TI_L_DEPMANlangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_DEPMAN(), ctx, directory, name) {}
};

// L_CATMAN: category maintenance.
class TI_CATMANlangtype : public LangStandardRecord {
public:
    TI_CATMANlangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_CATMAN(), ctx, directory, name) {}
};

// I_JRNL: the journal viewer.
class TI_JRNLTAGtype : public LangSettingsRecord {
public:
    TI_JRNLTAGtype(std::string_view directory, std::string_view name)
        : LangSettingsRecord(lang_member::I_JRNL(), directory, name) {}
};

// I_REG: the journal viewer (the register reads its own copy).
class TI_REGTAGtype : public LangSettingsRecord {
public:
    TI_REGTAGtype(std::string_view directory, std::string_view name)
        : LangSettingsRecord(lang_member::I_REG(), directory, name) {}
    // The words that mark kinds of journal entries.
    static constexpr std::size_t kTrainingMode = 349, kCopy = 365, kCancelledSale = 1379, kVoidSale = 2201,
                                 kOnHold = 2217, kNoSale = 2255;
    std::string training_mode() const { return text_at(kTrainingMode); }
    std::string copy() const { return text_at(kCopy); }
    std::string cancelled_sale() const { return text_at(kCancelledSale); }
    std::string void_sale() const { return text_at(kVoidSale); }
    std::string on_hold() const { return text_at(kOnHold); }
    std::string no_sale() const { return text_at(kNoSale); }
};

// I_BANK: daily banking.
class TI_BANKlangtype : public LangStandardRecord {
public:
    TI_BANKlangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::I_BANK(), ctx, directory, name) {}
    // The texts of the banking form, its report and its cash calculator, by offset (each slot
    // runs to the next offset).
    static constexpr std::size_t kTitle = 0, kStoreLabel = 21, kDateLabel = 32, kCashierLabel = 43,
                                 kTimeLabel = 54, kFromLabel = 65, kToLabel = 72, kTenderHeading = 79,
                                 kCountedHeading = 88, kExpectedHeading = 97, kOverShortHeading = 106,
                                 kTotalsCaption = 117, kFloatIn = 125, kFloatOut = 142, kTaxable = 159,
                                 kSalesTotal = 176, kOnAccount = 193, kPaidOut1 = 210,
                                 kSpecialOrderPayment = 227, kLayawayPayment = 244, kLayaway = 261,
                                 kLayawayComplete = 287, kLayawayCancel = 313, kSpecialOrder = 339,
                                 kCloseQuestion = 472, kLabel5 = 494, kCloseCaption = 498,
                                 kCalculatorCloseCaption = 509, kReportTitle = 685,
                                 kReportSummaryHeading = 789, kDeptPLines = 1030, kExchangeLabel = 1048,
                                 kSpecialOrderComplete = 1059, kCalculatorCaption = 1085,
                                 kTerminalLabel = 1117, kGift = 1128;
};

// L_ABOUT: the about box.
class TI_AboutTAGtype : public LangStandardRecord {
public:
    TI_AboutTAGtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
        : LangStandardRecord(lang_member::L_ABOUT(), ctx, directory, name) {}
};

} // namespace bo
