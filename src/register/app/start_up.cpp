// The register's start-up: the main form's message map, the start-up message's handler
// Timer1Timer (the staged start-up, then the first idle screen) and the staged start-up
// begin_stuff itself, which opens in a fixed order every file, table, printer, device and
// payment terminal the register needs before the first key.
//
// Every step logs "phase <n>" to the diagnostic log before it runs and most show a short text
// on the loading panel, so that a start-up that stops can be traced to its step. A required
// file that fails is reported with the file error box and ends the start-up with -1; what was
// opened until then is left to the form's release of the start-up's files. Optional links
// (video recorder, scanner, pole display, card reader, payment terminals, kitchen display)
// are reported and the start-up goes on. The guarded steps show "code <n>: " and the
// exception's message and go on; an exception in any other step leaves the start-up and
// reaches the application's exception handler.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>

#include <cctype>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/share_lock.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/window_messages.h"
#include "register/app/key_buffer.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/app/modal_focus.h"
#include "register/app/own_work_tables.h"
#include "register/cards/gift_host.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/cash_rounding.h"
#include "register/core/client_switches.h"
#include "register/core/current_sale_mirror.h"
#include "register/core/custom_prompts.h"
#include "register/core/customer_files.h"
#include "register/core/dvr_link.h"
#include "register/core/file_bindings.h"
#include "register/core/form_predicates.h"
#include "register/core/journal_files.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/core/screen_texts.h"
#include "register/core/setting_numbers.h"
#include "register/core/table_fields.h"
#include "register/core/terminal_kinds.h"
#include "register/core/touch_ini.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/data/table_files.h"
#include "register/data/totals_files.h"
#include "register/devices/card_reader.h"
#include "register/devices/cash_drawer.h"
#include "register/devices/ls6_form.h"
#include "register/devices/moneris_pospad.h"
#include "register/devices/serial_devices.h"
#include "register/devices/softpay_terminal.h"
#include "register/devices/telium_terminal.h"
#include "register/keys/item_services.h"
#include "register/keys/select_operation.h"
#include "register/keys/sign_in.h"
#include "register/print/held_sales.h"
#include "register/print/packing_slips.h"
#include "register/sale/flyer_events.h"
#include "register/sale/kept_changes.h"
#include "register/sale/online_state.h"
#include "register/sale/points.h"
#include "register/sale/posting_journal.h"
#include "register/sale/price_levels.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/totals_display.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/tender/bank_driver.h"
#include "register/tender/card_auth_requests.h"
#include "register/tender/mercury_flows.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::SysTagField;
using shared::TermTagField;

constexpr const char* kLaunchName = "I_REG";
constexpr int kSignInSlot = 4;
constexpr int kMaxTransDatLines = 20;
constexpr std::size_t kTransDatLineMax = 29;
constexpr std::size_t kPriceGroupBytes = 99;
constexpr std::size_t kVolumeDiscountBytes = 1596;
constexpr int kDefaultMaxDetails = 200;
constexpr int kEscapeKey = 27;
constexpr int kCurrentDeleteTries = 10;
constexpr int kCurrentDeleteRetryMs = 500;
constexpr int kFoundTeliumPauseMs = 2000;
constexpr int kFoundTerminalPauseMs = 1000;
constexpr std::size_t kTenderNameMax = 5;
constexpr const char* kKitchenCodes[] = {"31", "96", "244"};

std::string term_text(const RegisterContext& context, TermTagField field) {
    return context.settings().text(context.settings().terminal_block(), shared::termtag_field(field));
}
std::string system_text(const RegisterContext& context, SysTagField field) {
    return context.settings().text(context.settings().system_block(), shared::systag_field(field));
}
std::string store_text(const RegisterContext& context, StoreTagField field, int index = 0) {
    return context.settings().text(context.settings().store_block(), shared::storetag_field(field), index);
}

// The number that starts at `column` (1-based) of a line at least that long, else 0.
std::uint8_t number_at(const std::string& line, std::size_t column) {
    if (line.size() < column) return 0;
    return static_cast<std::uint8_t>(std::atoi(line.c_str() + column - 1));
}

// A table file of the register's data directory exists.
bool data_file_exists(const RegisterContext& context, std::string_view name) {
    return platform::fs::file_exists(context.settings().data_path(name));
}

// Opens a record-layer file with its buffer and tag: 0, or -1 after the file error box.
int open_start_file(TForm1& form, RecordHandle& file, std::string_view name, std::string_view tag) {
    BpLayer& layer = form.Context().layer();
    file.handle = layer.bp_open(name);
    if (file.handle < 0) {
        file.handle = -1;
        form.ReportFileError(name);
        return -1;
    }
    file.buffer = layer.bp_alloc_record(file.handle);
    layer.bp_select_tag_name(file.handle, tag);
    return 0;
}

// The start-up's SALES.DAT work: the context's record files, settings and diagnostic log, no
// backup number yet, the file error box of the form, and the caller's browse position and slot.
SalesFileForm start_up_sales_form(TForm1& form, std::int64_t& browse_position, int& sales_slot) {
    RegisterContext& context = form.Context();
    return SalesFileForm{.files = context.recordFiles(),
                         .settings = context.settings(),
                         .backup_posnum_text = {},
                         .backup_posnum = 0,
                         .log = [&context](std::string_view text) { context.LogDiagnostic(text); },
                         .report_file_error = [&form](std::string_view name, int) { form.ReportFileError(name); },
                         .browse_position = browse_position,
                         .sales_slot = sales_slot};
}

// Creates a side table of the sale when its file is missing (shared by the registers).
template <class Query> void create_missing_table(Query& query) {
    CreateTableIfMissing(query);
}

} // namespace

// ---- Small services of the start-up ----

int TForm1::ReportFileError(std::string_view name) {
    return ::reg::ReportFileError(context_, name);
}

int TForm1::OpenCcAuthFile() {
    return OpenAuthJournal(context_, context_.data().local_file("ccauth.dat"));
}

// ---- The eNet kitchen display link ----

bool TForm1::ConnectKitchenDisplay(int id, int port, const std::string& address, const std::string& name) {
    try {
        objects_->KitchenDisplay = std::make_unique<TFormLs6>(context_);
        TFormLs6& link = *objects_->KitchenDisplay;
        context_.KitchenDisplay = &link;
        link.Station = id;
        link.KdsPort = port;
        link.KdsAddress = address;
        link.StatusText = name;
        return link.ConnectKds();
    } catch (const std::exception& error) {
        context_.LogDiagnostic(std::string("Except eNet: ") + error.what());
        return false;
    }
}

void TForm1::SendKitchenDisplayText(std::string_view text) {
    if (objects_->KitchenDisplay) objects_->KitchenDisplay->WriteStatusLine(std::string(text));
}

// ---- The staged start-up ----

int TForm1::begin_stuff() {
    RegisterContext& context = context_;
    RegisterDataContext& data = context.data();
    BpLayer& layer = context.layer();
    RecordFiles& files = context.recordFiles();
    StartupState& state = objects_->Startup;
    RecordHandles& handles = context.Handles;
    platform::ui::UiService& ui = context.ui();
    state.ran = true;

    auto phase = [&](std::string_view number) {
        context.LogDiagnostic("phase " + std::string(number));
        if (onPhase) onPhase(number);
    };
    auto panel = [&](std::string_view text) { ShowStatusText(text); };
    auto pause = [&](int ms) {
        if (pauseMs) pauseMs(ms);
    };
    auto code_box = [&](int code, const std::exception& error) {
        ui.show_message("code " + std::to_string(code) + ": " + error.what());
    };

    // Phase 2: the serial-number temporary table goes. It is this register's own, in its
    // terminal folder: the registers of a store share the data directory.
    phase("2");
    delete_table_files_at(context.settings(), SerialTempTablePath(context), "SNTEMP");

    // Phase 3: the serial-number work tables (a failure has been reported there).
    phase("3");
    OpenSerialWorkTables();
    phase("4");

    // Phases 5 and 6: the sale's side tables of local SQL. The rentals table follows the
    // item-messages table one start later.
    MainFormTables& tables = main_form_tables(context);
    phase("5");
    create_missing_table(tables.FinesApplied);
    phase("6");
    if (!platform::fs::file_exists(tables.ItemMessages.FullPathToTable()))
        create_missing_table(tables.ItemMessages);
    else
        create_missing_table(tables.Rentals);

    // Phases 7 and 8: the serial-number selection table, made empty.
    phase("7");
    phase("8");
    {
        const std::string selected = tables.SelectedSerials.FullPathToTable();
        if (platform::fs::file_exists(selected))
            platform::fs::remove_file(selected, platform::fs::OnFailure::Report);
        tables.SelectedSerials.CreateTable();
    }
    phase("9");

    // Phase 10: every screen area changed for the mirror; the item file not open.
    phase("10");
    context.areaChanged.fill(true);
    handles.items.handle = -1;
    context.inPayment = false;
    phase("10b");
    TakeCashRoundingActive(context);
    context.CashRoundingOn = context.CashRoundingActive;

    // Phase 11: the video recorder's link.
    phase("11");
    OpenDvrLink(context);

    // Phase 12: the event-pricing queries; a failure here is silent.
    try {
        phase("12");
        CreateFlyerEventQueries(context);
    } catch (const std::exception&) {
        // The sale works without event pricing.
    }

    // Phase 13: the gift-card host's reference tables.
    phase("13");
    OpenGiftHostReferences(context);

    // Phase 14: the key-buffer window and the start-up sign-in.
    phase("14");
    CreateKeyBuffer();
    // What the window catches goes into the form's type-ahead with everything else typed.
    if (TFormKey_Buffer* buffer = FormKey_Buffer())
        buffer->keepKey = [this](const QKeyEvent& press) { keep_typed_key(press); };
    int result = 1;
    // The sign-in keeps the keys typed the moment it shows: the main window is on the screen
    // before the dialog opens over it, and hands the keyboard back to the dialog if it is
    // activated under it.
    KeepKeyboardOnModalDialogs(*this);
    if (!WaitUntilExposed(*this)) context.LogDiagnostic("main window not exposed before the sign-in");
    if (!context.RoaMode) {
        const int level = static_cast<int>(StoreNumber(context, StoreTagField::program_SecLev, 0));
        result = startUpSignIn ? startUpSignIn(kSignInSlot, level)
                               : context.jenter().user_enter(kLaunchName, kSignInSlot, level);
        if (result < 0) {
            ReportFileError("BSEC.SYS");
            return -1;
        }
    }
    state.result = result;

    // Phases 15 to 17: the sign-in prompts and hook, the user file and its second buffer.
    phase("15");
    SetSignInPrompts(context);
    phase("16");
    context.SignInPromptCaption =
        platform::format_c("%s :", context.LanguageTexts.Text(LanguageBlock::SupervisorPrompt).c_str());
    if (context.jenter().user_file_open() < 0) return -1;
    phase("17");
    handles.user.handle = context.jenter().user_file();
    handles.user.buffer = layer.bp_alloc_record(handles.user.handle);

    // Phase 18: bank driver, gift-card library, drawers.
    phase("18");
    panel("Loading Bank Driver");
    LoadBankDriver(context);
    panel("Enable Giftcard");
    EnableGiftHostAtStartup(context);
    panel("Enable Drawer");
    if (!context.Devices) {
        auto devices = std::make_shared<SerialDevices>();
        devices->TerminalSettings = context.settings().terminal_block().data();
        devices->MessageReceiver = this;
        devices->Directory = data.working_directory();
        devices->Register = &context;
        context.Devices = devices;
    }
    // The prompts read the scanner, the card reader's wedge and the scale's alert through
    // these devices: a scan reaches the idle prompt, a question and the kept type-ahead.
    context.prompts().set_devices(context.Devices.get());
    context.Devices->serial_drawers_open();
    state.drawersEnabled = true;

    // Phase 19: multi-user flag and detail lines.
    phase("19");
    if (context.RunFrontEndAtExit) serial_drawer_command(context, 1);
    {
        const std::string multi = context.settings().text(context.settings().system_block(),
                                                          shared::systag_field(SysTagField::multi_user));
        context.MultiUser = !multi.empty() && (multi[0] == 'Y' || multi[0] == 'y');
    }
    panel("Clear Flags");
    {
        const std::int64_t details = TerminalNumber(context, TermTagField::pos_max_details);
        context.MaxDetailLines = details < 1 ? kDefaultMaxDetails : static_cast<std::int32_t>(details);
    }

    // Phase 20: the store's per-tender and per-tax options are read from the store record
    // where they are used (the working tax table was taken with the settings records).
    phase("20");

    // Phases 21 and 22: the tender table; the count is the highest tender that has a name.
    phase("21");
    context.Tenders = TenderTable{};
    for (int i = 1; i <= kMaxTenders; ++i) {
        std::string name = store_text(context, StoreTagField::pay_type, i - 1);
        if (name.size() > kTenderNameMax) name.resize(kTenderNameMax);
        context.Tenders.names[i - 1] = name;
        const std::string prefix = store_text(context, StoreTagField::pay_cc_code, i - 1);
        context.Tenders.cardPrefix[i - 1] = prefix.empty() ? '\0' : prefix[0];
        if (!platform::trim(name).empty()) context.Tenders.count = i;
    }
    phase("22");

    // Phase 23: the primary printer.
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    try {
        phase("23");
        if (paper == 4 || paper == 5) {
            panel("Open Graphics Printer");
        } else {
            panel("Open Printer 2");
            if (!open_printer(context, context.PrinterSlotPrimary, true)) {
                context.LogDiagnostic("Initial primary printer open failure");
                ReportFileError("OPEN PRINTER 2");
                return -1;
            }
            context.LogDiagnostic("Initial primary printer open success");
        }
    } catch (const std::exception&) {
        panel("Device unavailable");
    }

    // Phase 24: the primary printer's port kind.
    try {
        phase("24");
        context.PrimaryPrinterPortKind = 0;
        if (context.PrinterSlots) {
            const std::string port = context.PrinterSlots->Device(context.PrinterSlotPrimary);
            if (port.size() == 4 && std::isdigit(static_cast<unsigned char>(port[3]))) {
                const std::string kind = platform::upper_cp1252(port.substr(0, 3));
                if (kind == "LPT") context.PrimaryPrinterPortKind = 1;
                if (kind == "COM") context.PrimaryPrinterPortKind = 3;
            }
        }
    } catch (const std::exception& error) {
        code_box(1, error);
    }

    // Phase 25: the clear-screen timer.
    try {
        phase("25");
        const std::int64_t seconds = TerminalNumber(context, TermTagField::refresh_timeout);
        if (seconds >= 1) TimerClr_Scr->setInterval(static_cast<int>(seconds * 1000));
    } catch (const std::exception& error) {
        code_box(2, error);
    }

    // Phase 26: the primary printer's page length.
    try {
        phase("26");
        if ((paper == 0 || paper == 3) && context.PrinterSlots) {
            const std::int64_t lines = TerminalNumber(context, TermTagField::si_page_len) + 1;
            platform::write_int(context.PrinterSlots->Record(context.PrinterSlotPrimary),
                                printer_field("lines_per_page"), lines);
        }
    } catch (const std::exception& error) {
        code_box(3, error);
    }

    // Printer 1 and the remote printer.
    try {
        if (TerminalNumber(context, TermTagField::si_paper_type_lpt2) != 3) {
            panel("Open Printer 1");
            if (!open_printer(context, context.PrinterSlotSecondary, true)) {
                ReportFileError("PRINTER 1");
                return -1;
            }
        }
    } catch (const std::exception& error) {
        code_box(4, error);
    }
    try {
        if (TerminalNumber(context, TermTagField::remote_printer) != 0) {
            panel("Open Printer 3");
            if (!open_printer(context, context.PrinterSlotRemote, true)) {
                context.LogDiagnostic("Initial remote printer open failure");
                ReportFileError("PRINTER 3");
                return -1;
            }
        }
    } catch (const std::exception& error) {
        code_box(5, error);
    }

    // Phase 28: the extended printer.
    try {
        phase("28");
        const bool graphics = IsClientLodgeTarr(context) && context.PrinterSlots &&
                              context.PrinterSlots->IsInstalledWindowsPrinter(
                                  context.PrinterSlots->FileDevice(context.PrinterSlotExtended));
        if (graphics) {
            panel("Open Graphics Extended Printer");
        } else {
            panel("Open Printer 4");
            if (!open_printer(context, context.PrinterSlotExtended, true)) {
                ReportFileError("PRINTER 4");
                return -1;
            }
        }
    } catch (const std::exception&) {
        panel("Device unavailable");
    }

    // The electronic journal, opened and closed so that it exists.
    try {
        if (TerminalNumber(context, TermTagField::electronic_journal) != 0) {
            panel("Open Electronic Journal");
            if (OpenJournalFile(context, kJournalFile) == 0) {
                ReportFileError("JOURNAL.DAT");
                return -1;
            }
            CloseJournalFile(context, kJournalFile);
        }
    } catch (const std::exception& error) {
        code_box(6, error);
    }

    // Phase 28 (second): the transaction-type menu, from the touch layout or TRANS.DAT.
    try {
        phase("28");
        std::unique_ptr<TmyIniFile> own;
        bool has_keys = false;
        const std::string section =
            ResolveTouchSection(TouchIniFor(context, TouchLayoutPath(context), own), "TRANS_DAT", has_keys);
        context.currentMenuName = "TRANS_DAT";
        TransactionTypeTable& types = context.TransactionTypes;
        if (has_keys) {
            panel("Open Sales Menu");
            types.menu = true;
            ReadTransDatKeys(context, section, types.first, types.second);
        } else if (data_file_exists(context, "TRANS.DAT")) {
            panel("Open Sales Menu");
            std::ifstream in(platform::fs::resolve(context.settings().data_path("TRANS.DAT")),
                             std::ios::binary);
            if (in) {
                types.menu = true;
                types.first.fill(0);
                types.second.fill(0);
                std::string line;
                for (int i = 0; i < kMaxTransDatLines && std::getline(in, line); ++i) {
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    if (line.size() > kTransDatLineMax) line.resize(kTransDatLineMax);
                    types.first[i] = number_at(line, 21);
                    types.second[i] = number_at(line, 24);
                }
            }
        }
    } catch (const std::exception& error) {
        code_box(7, error);
    }

    // Phase 30: the preset prompt values.
    try {
        phase("30");
        panel("Init Keydata Pointers");
        ClearPresetPromptValues(context);
    } catch (const std::exception& error) {
        code_box(8, error);
    }

    // Phases 31 to 36: the item files and the store's tables.
    try {
        phase("31");
        panel("Open PLU File");
        if (OpenItemFiles(context) == -1) return -1;
    } catch (const std::exception& error) {
        code_box(9, error);
    }
    try {
        phase("32");
        panel("Open Stores File");
        layer.reset_store_count();
        if (open_start_file(*this, handles.stores, "STORES", "STORE#") < 0) return -1;
    } catch (const std::exception& error) {
        code_box(10, error);
    }
    try {
        phase("33");
        panel("Open Dept File");
        if (open_start_file(*this, handles.dept, "DEPT", "CODE") < 0) return -1;
    } catch (const std::exception& error) {
        code_box(11, error);
    }
    try {
        phase("34");
        panel("Open Disctabl File");
        if (open_start_file(*this, handles.discTabl, "DISCTABL", "TYPE") < 0) return -1;
    } catch (const std::exception& error) {
        code_box(12, error);
    }
    try {
        phase("35");
        panel("Open Autotype File");
        handles.autoType.handle = -1;
        if (data_file_exists(context, "AUTOTYPE.DBF") &&
            open_start_file(*this, handles.autoType, "AUTOTYPE", "TYPE") < 0)
            return -1;
    } catch (const std::exception& error) {
        code_box(13, error);
    }
    try {
        phase("36");
        if (StoreNumber(context, StoreTagField::negative_check_file) != 0 ||
            StoreNumber(context, StoreTagField::secondary_negative_check_file) != 0) {
            panel("Open Negative Check File");
            if (open_start_file(*this, handles.negative, "NEGATIVE", "CODE") < 0) return -1;
        }
    } catch (const std::exception& error) {
        code_box(14, error);
    }

    // Phases 37 and 38: the mix-and-match object opens on first use.
    phase("37");
    phase("38");
    panel("Open MixMatch File");

    // Phases 39 and 40: the price-group buffer, the volume discounts and their buffer.
    phase("39");
    try {
        state.priceGroupBuffer.assign(static_cast<std::size_t>(context.MaxDetailLines + 1) * kPriceGroupBytes,
                                      0);
    } catch (const std::bad_alloc&) {
        ReportFileError("(PG)");
        return -1;
    }
    phase("40");
    if (!context.VolumeDiscountRecord && data_file_exists(context, "VOLDISC.DBF"))
        context.VolumeDiscountRecord = std::make_unique<TVOLDISC_DBF>(layer);
    try {
        state.volumeDiscountBuffer.assign(kVolumeDiscountBytes, 0);
    } catch (const std::bad_alloc&) {
        ReportFileError("(VB)");
        return -1;
    }

    // Phase 41: the coupon objects and the POINTS layout flag.
    phase("41");
    if (StoreNumber(context, StoreTagField::coupon_validation) != 0 && !context.CouponTable &&
        data_file_exists(context, "COUPON.DBF")) {
        context.CouponTable = std::make_shared<TCOUPON_DBF>(layer);
        if (!context.CouponItems) context.CouponItems = std::make_shared<TCOUPDETS_DBF>(layer);
    }
    DetectPointsTable(context);
    state.pointsLayout = context.PointsTableInUse;

    // Phase 42: the serial-number master in the register's own data directory.
    phase("42");
    if (StoreNumber(context, StoreTagField::support_serialized_inventory) != 0) {
        panel("Open SNMaster File");
        data.set_data_dir_mode(true, false);
    }

    // Phases 43 to 45: kits, messages, the refund table and modifiers.
    phase("43");
    handles.kitDets.handle = -1;
    if (StoreNumber(context, StoreTagField::support_kit_handling) != 0) {
        panel("Open KitDets File");
        if (open_start_file(*this, handles.kitDets, "KITDETS", "KITCODE") < 0) return -1;
    }
    panel("Open Messages File");
    handles.messages.handle = layer.bp_open("MESSAGES");
    if (handles.messages.handle < 0) {
        handles.messages.handle = -1;
        ReportFileError("MESSAGES");
        return -1;
    }
    phase("44");
    handles.messages.buffer = layer.bp_alloc_record(handles.messages.handle);
    layer.bp_select_tag_name(handles.messages.handle, "CODE");
    panel("Open Rentals File");
    if (DataFileExists("REFTABLE.dbf")) {
        if (open_start_file(*this, handles.refTable, "REFTABLE", "CODE") < 0) return -1;
        panel("Open Refund Table");
    }
    phase("45");
    if (StoreNumber(context, StoreTagField::support_modifiers) != 0) {
        if (open_start_file(*this, handles.modifier, "MODIFIER", "CODE") < 0) return -1;
        panel("Open Modifier Table");
    }

    // Phase 46: field binding, rentals, the transaction buffers, the automatic clerk and a
    // valid SALES.DAT.
    phase("46");
    panel("Open Init File Pointers");
    BindFilePointers(context);
    context.LogDiagnostic("open rental if supported");
    context.RentalSupport = handles.items.open() &&
                            RecordFieldExists(layer, handles.items.handle, "RENTALDAYS") &&
                            StoreNumber(context, StoreTagField::support_rentals) != 0;
    context.RentalsEnabled = context.RentalSupport;
    if (AllocateTransactionBuffer(context) == -1) return -1;
    if (context.Options.DefaultClerk != 0) {
        context.AutomaticClerk = static_cast<std::int32_t>(context.Options.DefaultClerk);
        SignInPerson(context, kSignInClerk, 3, true, context.AutomaticClerk);
    }
    {
        int sales_slot = -1;
        SalesFileForm sales = start_up_sales_form(*this, context.BrowsePosition, sales_slot);
        context.LogDiagnostic("opening sales dat");
        OpenSalesFile(sales);
        context.LogDiagnostic("closing sales dat");
        CloseSalesFile(sales);
    }
    context.BrowsePosition = 0;

    // Phase 47: the totals files.
    phase("47");
    panel("Open Summary File");
    if (StoreNumber(context, StoreTagField::support_network_offline) != 0) data.set_totals_local();
    if (!context.totals().open_totals(
            static_cast<int>(TerminalNumber(context, TermTagField::terminal_num)))) {
        ReportFileError("SUMMARY.DAT");
        return -1;
    }

    // Phase 48: the grand record and the keys that end the idle prompt.
    phase("48");
    panel("Open Grand File");
    context.EntryKeyList.clear();
    context.EntryKeyList.push_back(kEscapeKey);
    const std::string held_path = HeldSalesFilePath(context);
    const bool held_in_terminal = StoreNumber(context, StoreTagField::support_network_offline) == 0;

    // Phase 49: ONHOLD.DAT.
    phase("49");
    panel("Open OnHold File");
    handles.onHold.handle =
        held_path.empty()
            ? -1
            : files.recfile_open(held_path, context.DeleteHeldOnStart ? 2 : 1, held_in_terminal, true, false);
    if (handles.onHold.handle < 0) {
        handles.onHold.handle = -1;
        ReportFileError("ONHOLD.DAT");
        return -1;
    }

    // Phase 50: the held-transactions list.
    phase("50");
    context.HeldTransactions.clear();
    context.HeldCurrent = 0;
    if (!context.DeleteHeldOnStart) LoadHeldPositions(context);
    state.currentMirror = false;

    // A posting that a stopped register left unfinished is finished before the open-sale
    // mirror is read and before any sale can be posted.
    RecoverPosting(context);
    // Then the changes kept for records that were busy (stock, allocations, balances): made now
    // where the records are free, the others later.
    RetryKeptChanges(context, true);

    // Phase 51: the open-sale mirror CURRENT.DAT.
    phase("51");
    const std::string mirror_folder = term_text(context, TermTagField::current_sale_directory);
    if (!mirror_folder.empty()) {
        const std::string mirror = platform::format_c("%s\\CURRENT.DAT", mirror_folder.c_str());
        if (IsClientZididede(context) && platform::fs::file_exists(mirror)) {
            bool deleted = false;
            for (int attempt = 0; attempt < kCurrentDeleteTries && !deleted; ++attempt) {
                if (attempt > 0) pause(kCurrentDeleteRetryMs);
                deleted = platform::fs::remove_file(mirror, platform::fs::OnFailure::Report) ||
                          !platform::fs::file_exists(mirror);
            }
            if (!deleted) ReportFileError("CURRENT.DAT");
            // Its side record goes with it, so that no rewrite it shows begun brings a sale back.
            if (const std::string side = MirrorSideRecordPath(mirror);
                deleted && platform::fs::file_exists(side))
                platform::fs::remove_file(side, platform::fs::OnFailure::Report);
        }
        panel("Open Current Trans File");
        handles.current.handle = 0;
        if (platform::fs::file_exists(mirror)) {
            try {
                platform::fs::File test = platform::fs::open_with_share(
                    mirror, platform::fs::ShareOpen{.access = platform::fs::ShareAccess::Read},
                    platform::fs::ShareMode::Exclusive);
            } catch (const std::exception&) {
                handles.current.handle = -1;
                ui.message_dlg("Task is Busy!", platform::ui::DialogType::Error,
                               platform::ui::Buttons{platform::ui::ModalResult::Abort});
                state.confirmCloseSale = false;
                state.confirmCloseExit = false;
                state.busyClose = true;
                CloseMainForm();
            }
        }
        if (handles.current.handle == 0) {
            // A rewrite the last run was killed in is finished first, so that the sale read
            // below is the one before or the one after its last key, whole.
            if (RecoverCurrentTransaction(mirror) < 0)
                context.LogDiagnostic("CURRENT.DAT: the last rewrite could not be finished");
            handles.current.handle = files.recfile_open(mirror, 1, false, true, false);
            if (handles.current.handle >= 0) {
                // Other registers keep out of the mirror for the whole run.
                try {
                    state.currentShareHold = platform::fs::open_with_share(
                        mirror, platform::fs::ShareOpen{.access = platform::fs::ShareAccess::Read},
                        platform::fs::ShareMode::Exclusive);
                } catch (const std::exception& error) {
                    context.LogDiagnostic(std::string("CURRENT.DAT share lock: ") + error.what());
                }
            }
        }
        if (handles.current.handle >= 0) {
            state.currentMirror = true;
            shared::TransactionBuffer& sale = *context.Transaction;
            std::vector<std::uint8_t> record;
            bool loaded = false;
            if (files.recfile_first(handles.current.handle, record) == 1) {
                try {
                    loaded = sale.load(record, "CURRENT.DAT", files.recfile_tell(handles.current.handle));
                } catch (const std::exception& error) {
                    context.LogDiagnostic(std::string("CURRENT.DAT: ") + error.what());
                }
                if (!loaded) sale.new_transaction();
            } else {
                context.LogDiagnostic("Load Current.dat");
                sale.new_transaction();
                files.recfile_append(handles.current.handle, sale.bytes().first(shared::kSaleHeaderSize));
            }
            state.backupPosnumText = sale.header().text("posnum");
            state.backupPosnum = std::atoi(state.backupPosnumText.c_str());
        }
    }

    // Phase 53: the card authorization journal.
    phase("53");
    panel("Open CCAUTH File");
    if (OpenCcAuthFile() < 0) {
        ReportFileError("CCAUTH.DAT");
        return -1;
    }

    // The scanner, the pole display and the card reader; their failures do not stop the
    // start-up.
    panel("Enable Barcode Reader");
    try {
        context.Devices->barcode_scanner_open();
        const std::int64_t scale = TerminalNumber(context, TermTagField::sc_type);
        if (scale == 5 || scale == 8) context.Devices->barcode_scanner_enable();
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("Enable Barcode Reader: ") + error.what());
    }
    panel("Enable Display Pole");
    try {
        context.Devices->pole_display_open();
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("Enable Display Pole: ") + error.what());
    }
    panel("Enable MagCard Reading");
    try {
        magcard_open(context);
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("Enable MagCard Reading: ") + error.what());
    }

    // Phase 54: the store and terminal numbers, the receipt switch, the status bar.
    state.storeNumber = static_cast<int>(StoreNumber(context, StoreTagField::store_num));
    state.terminalNumber = static_cast<int>(TerminalNumber(context, TermTagField::terminal_num));
    phase("54");
    state.customerCollectionMode = StoreNumber(context, StoreTagField::cust_collection) != 0 ? 3 : 1;
    state.receiptSwitch = static_cast<int>(TerminalNumber(context, TermTagField::receipt_on_off));
    ShowReceiptState(context);
    ShowOnlineClock(context);
    context.PendingDepartment.clear();
    context.PendingAmount = 0.0;
    context.ComputedAmount = 0.0;
    context.EntryCopy.clear();

    // Phase 55: item counter, bottle deposit, the window's caption.
    phase("55");
    const std::int64_t counter = TerminalNumber(context, TermTagField::item_counter);
    state.itemCounterScreen = counter == 1 || counter == 3;
    state.itemCounterReceipt = counter == 2 || counter == 3;
    state.bottleDepositTaxCode = 1;
    if (const std::string department =
            platform::trim(store_text(context, StoreTagField::bottle_deposit_dept));
        !department.empty() && handles.dept.open()) {
        panel("Read Bottle Deposit Info");
        layer.bp_clear_record(handles.dept.handle, handles.dept.buffer);
        RecordView view = layer.view(handles.dept.handle, handles.dept.buffer);
        view.set_text("CODE", department);
        if (layer.bp_seek(handles.dept.handle, handles.dept.buffer) == 1)
            state.bottleDepositTaxCode = std::atoi(platform::trim(view.text("TAXCODE")).c_str());
    }
    // The sale's subtotal and taxes charge deposits at this code.
    context.Taxes.depositTaxCode = state.bottleDepositTaxCode;
    panel("");
    CaptionFromSpecsFile(context);

    // Phase 56: the payment terminals and the kitchen display; each failure is shown and the
    // start-up goes on.
    phase("56");
    if (NetworkService(context) == kAuthMercuryAlternate &&
        TerminalNumber(context, TermTagField::pp_port) != 0) {
        if (startIngenicoRba)
            startIngenicoRba();
        else
            InitIngenicoRba(context);
    }
    if (IsAuthGlobalTelium(context)) {
        panel("Global Telium");
        if (context.TeliumTerminal && context.TeliumTerminal->DetectTerminal()) {
            panel("Found Telium Terminal");
            pause(kFoundTeliumPauseMs);
        } else {
            const bool semi = context.TeliumTerminal && context.TeliumTerminal->IsNotSemiIntegrated();
            ui.message_dlg(
                semi ? "Telium Terminal Found But Not in Semi Integrated Mode" : "Telium Terminal Not Found",
                platform::ui::DialogType::Error, platform::ui::Buttons{platform::ui::ModalResult::Abort});
        }
    }
    if (IsAuthSoftPay(context)) {
        panel(IsAuthGlobalSoftPay(context) ? "Global SoftPay" : "Paymentech SoftPay");
        // The receipt list is not drawn while the terminal is probed.
        TRCPTPtrObj* receipt = objects_->ReceiptList.get();
        if (receipt) receipt->SuspendDrawing(false);
        const bool found = context.SoftPayTerminal && context.SoftPayTerminal->DetectTerminal(3);
        if (found) {
            panel("Found SoftPay Terminal");
            pause(kFoundTerminalPauseMs);
        } else {
            // The terminal stays: every authorization probes it again, so one switched on
            // after the start-up is found then.
            if (context.SoftPayTerminal) context.SoftPayTerminal->TerminalReady = false;
            ui.message_dlg("SoftPay Terminal Not Found", platform::ui::DialogType::Error,
                           platform::ui::Buttons{platform::ui::ModalResult::Abort});
        }
        if (receipt) receipt->SuspendDrawing(true);
    }
    if (IsAuthMonerisPospad(context) && objects_->MonerisPinpad) {
        const MonerisStartUp found = ProbeMonerisPospad(*objects_->MonerisPinpad);
        if (found.found) {
            panel(found.text);
            pause(kFoundTerminalPauseMs);
        } else {
            ui.message_dlg(found.text, platform::ui::DialogType::Error,
                           platform::ui::Buttons{platform::ui::ModalResult::Abort});
        }
    }
    if (KitchenVideoSystem1(context)) {
        state.kitchenCodes.assign(std::begin(kKitchenCodes), std::end(kKitchenCodes));
        const int id = static_cast<int>(TerminalNumber(context, TermTagField::kitchen_id));
        const int port = static_cast<int>(TerminalNumber(context, TermTagField::kitchen_port));
        const std::string address = platform::trim(term_text(context, TermTagField::kitchen_IP));
        // The station's status line shows the company's name.
        const std::string company = platform::trim(system_text(context, SysTagField::company_name));
        const std::string description = std::to_string(id) + ", " + address + " : " + std::to_string(port);
        const bool connected = kitchenLinkConnect ? kitchenLinkConnect(id, port, address, company)
                                                  : ConnectKitchenDisplay(id, port, address, company);
        if (connected) {
            state.kitchenLinkOn = true;
            panel("eNet KDS connected: " + description);
            pause(kFoundTerminalPauseMs);
        } else {
            panel("No response from eNet KDS: " + description);
            ui.message_dlg("No response from eNet KDS: " + description, platform::ui::DialogType::Error,
                           platform::ui::Buttons{platform::ui::ModalResult::Abort});
        }
    }

    // The forced-tender section.
    {
        std::unique_ptr<TmyIniFile> own;
        bool has_keys = false;
        context.forcedTenderSection = ResolveTouchSection(TouchIniFor(context, TouchLayoutPath(context), own),
                                                          "FORCED_TENDER", has_keys);
    }

    context.LogDiagnostic("phase end begin_stuff");
    BringToFront();
    return state.result;
}

// ---- The start-up message's handler ----

void TForm1::Timer1Timer() {
    RegisterContext& context = context_;
    StartupState& state = objects_->Startup;
    Timer1->stop();
    if (state.ran) return;

    const int result = begin_stuff();
    if (result < 1) {
        if (closeMainForm)
            closeMainForm();
        else
            close();
    } else {
        // 3. The pole display blanked.
        sale_features(context).PoleDisplayWrite(context, 1, "", false);
        sale_features(context).PoleDisplayWrite(context, 2, "", false);

        // 4. The interrupted sale resumed, or the last sale of SALES.DAT shown.
        shared::TransactionBuffer& sale = *context.Transaction;
        RecordFiles& files = context.recordFiles();
        const std::int64_t status = sale.header().integer("status");
        const bool resume = state.currentMirror && context.Handles.current.open() &&
                            !platform::trim(sale.header().text("posnum")).empty() &&
                            (status == 0 || status == 3);
        if (resume) {
            LoadHeaderTotals(context);
            ShowLoadedSaleTotals(context);
            // The resumed sale is open: its touch keys show as they do for a sale begun here
            // (a new transaction builds them).
            if (context.touchMenuList.empty()) ShowMainMenuPanel();
        } else {
            SetStatusPanelText(0, "Open Sales File");
            Panel_LoadingMessage->SetCaption(context.LanguageTexts.Text(LanguageBlock::LoadingText));
            int sales_slot = -1;
            std::int64_t browse = context.BrowsePosition;
            SalesFileForm sales = start_up_sales_form(*this, browse, sales_slot);
            if (OpenSalesFile(sales) == 0) {
                std::vector<std::uint8_t> record;
                if (files.recfile_last(sales_slot, record) == 1) {
                    state.lastSalePosition = files.recfile_tell(sales_slot);
                    if (!sale.load(record, kSalesFileName, state.lastSalePosition)) sale.new_transaction();
                    LoadHeaderTotals(context);
                    ShowLoadedSaleTotals(context);
                } else {
                    sale.new_transaction();
                    if (context.Handles.current.open())
                        rewrite_current_transaction(files, context.Handles.current.handle,
                                                    sale.bytes().data(), shared::kSaleHeaderSize);
                    ClearWorkingTotals(context);
                    context.Sale.priceLevel = static_cast<std::uint8_t>(PriceTypeByTime(context));
                    sale.new_transaction();
                }
                CloseSalesFile(sales);
            }
        }

        // 5. The information line, the customer panel, the sale's lines and the change.
        ShowTransactionInfoLine(context);
        RefreshTransactionDisplay(context);
        if (const double change = sale.header().real("change"); change != 0.0) {
            const double total = sale.header().real("total");
            ShowBigAmount(context, context.LanguageTexts.Text(LanguageBlock::ChangeCaption),
                          total < 0 ? -change : change);
        }

        // 6. The keys waiting dropped; the clock and the timers of the features that are on.
        context.TypeAhead.clear();
        if (flushKeyboard)
            flushKeyboard();
        else
            flush_key_releases(context.ui());
        Timerdraw_timeTimer(nullptr);
        Timerdraw_time->start();
        if (ComponentTag(*SlideShow_Timer) >= 0) SlideShow_Timer->start();
        if (ComponentTag(*TimerScrnSaver) >= 0) TimerScrnSaver->start();
        if (ComponentTag(*Scale_Timer) >= 0) {
            Scale_Timer->start();
            Scale_TimerTimer();
        }

        // 7. The loading panel hidden; the first prompt signs the cashier and clerk in.
        SetStatusPanelText(0, "");
        Panel_Loading->hide();
        context.StartingUp = true;

        // 8. The select-operation prompt.
        if (selectOperation)
            selectOperation();
        else
            SelectOperation(context);
    }

    // 9. The focus, and the log-in line to the kitchen display and the video recorder.
    try {
        FocusEntryField();
    } catch (...) {
        // A failure to focus is ignored.
    }
    const std::string login = SendLoginLine(context, 1, CurrentUserNumber(context));
    if (state.kitchenLinkOn) {
        if (kitchenLinkSend)
            kitchenLinkSend(login);
        else
            SendKitchenDisplayText(login);
    }
    if (context.DvrSocket) DvrShowText(context, login);
    // The keys typed while the register started go to the prompt now that it is up.
    if (!typeAhead_.Empty()) schedule_type_ahead(0);
}

// ---- The message map ----

bool TForm1::event(QEvent* event) {
    namespace ui = platform::ui;
    const QEvent::Type type = event->type();
    if (type == ui::window_message_type(ui::WM_REGISTER_START_UP)) {
        OnStartMessage();
        return true;
    }
    if (type == ui::window_message_type(ui::WM_REGISTER_UNUSED_1125)) {
        OnMessage1125();
        return true;
    }
    if (type == ui::window_message_type(ui::WM_REGISTER_MIRROR_CHANGED)) {
        OnMirrorMessage();
        return true;
    }
    if (type == ui::window_message_type(ui::WM_REGISTER_BRING_TO_FRONT)) {
        OnBringToFrontMessage();
        return true;
    }
    if (type == ui::window_message_type(ui::WM_REGISTER_TOUCH_FUNCTION)) {
        OnTouchMessage();
        return true;
    }
    if (type == ui::window_message_type(ui::WM_REGISTER_REPEAT_ORDER)) {
        if (repeatOrder)
            repeatOrder();
        else
            RepeatOrderMessage(context_);
        return true;
    }
    for (int message : {ui::WM_DEVICE_KEY, ui::WM_CARD_DATA, ui::WM_SCANNER_DATA}) {
        if (type == ui::window_message_type(message)) {
            DeviceMessage(message);
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace reg
