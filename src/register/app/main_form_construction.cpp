// The construction of the register's main window: the creation event (which runs first, as the
// window's old creation order has it), the constructor's steps in order up to the start-up
// message 1124, the show event, and the small helpers the start-up and the sale code share:
// the status text, the entry line's echo on the pole display, the serial-number work tables,
// the data-file probe, the "]" network-service test and the account cells.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <exception>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/native/process_launcher.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/window_messages.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/app/own_work_tables.h"
#include "register/app/multi_monitor.h"
#include "register/app/register_application.h"
#include "register/app/roa_request.h"
#include "register/app/siemens_key_filter.h"
#include "register/core/customer_files.h"
#include "register/core/customer_reward.h"
#include "register/core/diagnostic_log.h"
#include "register/core/file_bindings.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/screen_options.h"
#include "register/core/setting_numbers.h"
#include "register/core/special_barcodes.h"
#include "register/core/survey.h"
#include "register/core/table_fields.h"
#include "register/core/tender_facts.h"
#include "register/core/terminal_kinds.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/devices/softpay_terminal.h"
#include "register/devices/telium_transports.h"
#include "register/devices/unified_pos.h"
#include "register/sale/online_state.h"
#include "register/sale/sale_hosts.h"
#include "register/tender/tender_features.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

ConstructionTables::ConstructionTables(RegisterSettings& settings)
    : PreEntryDetails(settings), Business(settings), Vehicle(settings), Material(settings), Source(settings),
      Province(settings), ShipAddr(settings), User(settings), DiscTabl(settings), CustFinesApplied(settings),
      Plu(settings), Stores(settings), OhQtyPlu(settings), CurrTransRentals(settings), Dept(settings),
      Promos(settings), OffMenu(settings), PluAdditionalMessages(settings), Special(settings),
      SpecDets(settings), Bookings(settings), PromoDet(settings), Customer(settings), Layaway(settings),
      LayDets(settings), Rentals(settings), RentHist(settings), MixMatch(settings) {}

namespace {

constexpr const char* kSerialLogFile = "seriallog.txt";
constexpr const char* kTerminalBatch = "terminal.bat";
constexpr const char* kChainName = "I_REG";
constexpr const char* kSerialRedeemLayout = "SNREDEEM.DEF";
constexpr int kFrontEndPauseMs = 100;
constexpr std::size_t kLinePromptMax = 40;
constexpr int kPoleDisplayWidthMax = 47;

std::string own_data_directory(const RegisterContext& context) {
    return context.settings().text(context.settings().system_block(),
                                   shared::systag_field(shared::SysTagField::alternate_data_directory));
}

// A code of tillpoint.INI that does not fit its place in the store record is cut there; the
// cut is logged.
void log_cut_code(RegisterContext& context, std::string_view option, const std::string& code,
                  std::size_t room) {
    if (code.size() <= room) return;
    context.LogDiagnostic(std::string(option) + " longer than " + std::to_string(room) +
                          " characters, cut to \"" + code.substr(0, room) + "\"");
}

// Opens a record table of the register's data directory; -1 after its file error box.
// The table `name`, from the data directory or, given `path`, at that path with the data
// directory's layout.
int open_work_table(RegisterContext& context, RecordHandle& file, std::string_view name,
                    const std::string& path = {}) {
    file.handle = path.empty() ? context.layer().bp_open(name) : context.layer().bp_open_path(path, name);
    if (file.handle < 0) {
        file.handle = -1;
        ReportFileError(context, name);
        return -1;
    }
    return 0;
}

FieldSlot bind_optional(RegisterContext& context, RecordHandle& file, std::string_view field) {
    BpLayer& layer = context.layer();
    if (!RecordFieldExists(layer, file.handle, field)) return nullptr;
    return layer.bp_field_ptr_named(file.handle, file.buffer, field, 0);
}

} // namespace

// ---- The creation event ----

void TForm1::FormCreate() {
    RegisterContext& context = context_;
    context.Creating = true;
    context.Sale.voidedLines.Clear();
    // The diagnostic switch is read below: lines until then are kept for it.
    objects_->RoaRequest = std::make_unique<TRoaRequestInfo>();
    try {
        ReadRoaRequest(*objects_->RoaRequest, context.data().local_file(kRoaRequestFile));
    } catch (const std::exception& error) {
        LogDiagnosticDeferred(context, std::string("TRoaRequestInfo: ") + error.what());
    }
    objects_->Utilities = std::make_unique<TOrvantaUtils>(context.clock());
    try {
        unifiedpos_create(context);
    } catch (const std::exception& error) {
        LogDiagnosticDeferred(context, std::string("TUnifiedPOSDataModule: ") + error.what());
    }
    objects_->JobFileNames = std::make_unique<TListJobFileNames>();
    objects_->Digest = std::make_unique<shared::TOrvantaMd5>();
    // The receipt-panel, e-mail and gift-card option objects and every option of the creation
    // event, in their order.
    context.ReadCreationOptions();

    // The front-end menu program: while its process runs, one pause.
    const std::int32_t handle = ReadAppStateHandle(context);
    // (The wait ends once 20 ms have passed, which one pause of 100 ms always covers.)
    if (handle > 0 && processRunning && processRunning(handle) && pauseMs) pauseMs(kFrontEndPauseMs);
    ClearAccountCells();
    context.Creating = false;
}

// ---- Construction ----

void TForm1::Construct(const std::vector<std::string>& arguments) {
    RegisterContext& context = context_;
    RegisterDataContext& data = context.data();

    // The creation event, inside the base construction.
    FormCreate();

    // The serial log goes; terminal.bat of the program directory runs and is waited for.
    platform::fs::remove_file(data.local_file(kSerialLogFile), platform::fs::OnFailure::Report);
    if (launcher) {
        const Qt::WindowStates states = windowState();
        setWindowState(states | Qt::WindowMinimized);
        try {
            launcher->run_and_wait(kTerminalBatch, {}, INT_MAX);
        } catch (const platform::Error&) {
            // A missing or failing terminal.bat is ignored.
        }
        setWindowState(states);
    }

    // The receipt list, the auxiliary objects and the options of construction.
    objects_->ReceiptList = std::make_unique<TRCPTPtrObj>(context, DrawGrid_RCPT);
    context.Sale.previousCustomer = PrevCustomerInfo{};
    context.RepeatOrder = RepeatOrderRequest{};
    WmRequestAppRestore = RegisterRestoreMessage();
    objects_->CustomerStatement = std::make_unique<CustomerStatementState>();
    context.Sale.ageCheck = AgeCheckInfo{};
    context.ReadConstructionOptions(touch_layout_file_name(context.ProgramFileName));

    // The forced tender's two texts live with the tender step's finishing state (SaleFinishState);
    // number texts are always in the C locale, so nothing is set here.
    context.Constructing = true;

    // The table and query objects, made and not opened.
    objects_->Tables = std::make_unique<ConstructionTables>(context.settings());
    // The pre-authorisation list is the keys host's saved-card list, made with the host.
    context.ScreenLayout.soundFiles = SoundFiles{};
    objects_->DrawerOpenWarning = TDrawerOpenWarning{};

    // The front end at exit, the printer slots and the key codes.
    context.RunFrontEndAtExit = true;
    context.PrinterSlotPrimary = 2;
    context.PrinterSlotSecondary = 1;
    context.PrinterSlotRemote = 3;
    context.PrinterSlotExtended = 4;
    context.NextSyntheticKeyCode = kFirstSyntheticKeyCode;

    // The first command-line parameter.
    if (!arguments.empty()) context.ApplyCommandLine(arguments.front());

    // Data files in the register's own data directory; no customer group open.
    data.set_data_dir_mode(true, false);
    context.CustomerBpOpen = false;
    context.LayawayBpOpen = false;
    context.SpecialBpOpen = false;

    // The settings records, with the cashback and surcharge codes in the store record.
    context.LoadSettingsRecords();
    log_cut_code(context, "CASHBACK_HANDLING CODE", context.Options.CashbackProductCode,
                 kCashbackCodeBytes - 1);
    log_cut_code(context, "SURCHARGE_HANDLING CODE", context.Options.SurchargeProductCode,
                 kSurchargeCodeBytes - 1);

    // The barcode readers of the switches that are on.
    context.PrescriptionBarcode.reset();
    if (TerminalNumber(context, shared::TermTagField::support_prescription_barcode) != 0)
        context.PrescriptionBarcode =
            std::make_shared<TPrescriptionBarcode>(context.settings().terminal_block());
    context.LotteryBarcode.reset();
    if (context.Options.SupportLottery) context.LotteryBarcode = std::make_shared<TLotteryBarcode>();

    // The reward set-up and the age of majority.
    context.Reward.ready = CheckRewardSetup(context, true);
    ShowAgeOfMajorityDate(context);

    // The sign-in journal (and the long-lived sale tables) on the store's shared data.
    CreateMainFormTables(context);

    // The payment terminal of the terminal's type.
    try {
        switch (NetworkService(context)) {
        case 'c':
            CreateTeliumTerminal(context);
            break;
        case '`':
        case 'b':
            context.SoftPayTerminal = CreateSoftPayTerminal(context);
            break;
        case 'a':
        case 'd':
            objects_->MonerisPinpad = CreateMonerisPospad(context);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("payment terminal: ") + error.what());
    }

    // The survey slip and the clerk time-out.
    context.Survey = std::make_unique<TSurveyRevelbox>(context);
    if (const std::int64_t seconds = TerminalNumber(context, shared::TermTagField::clerk_timeout);
        seconds >= 1) {
        TimerClerkTimeout->setInterval(static_cast<int>(seconds * 1000));
        TimerClerkTimeout->start();
    }

    // The application's idle handler.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            try {
                ApplicationIdle();
            } catch (const std::exception& error) {
                AppException(context_, this, error);
            }
        });
    }

    // The terminal summary's temporary table, made anew.
    if (const std::int64_t paper = TerminalNumber(context, shared::TermTagField::si_paper_type);
        paper == 4 || paper == 5) {
        objects_->TempSummaryQuery = std::make_unique<TQryTempVuvoDeza>(context.settings());
        objects_->TempSummaryTable = std::make_unique<TTableTempVuvoDeza>(context.settings());
        try {
            platform::fs::remove_file(objects_->TempSummaryQuery->FullPathToTable(),
                                      platform::fs::OnFailure::Report);
            objects_->TempSummaryQuery->CreateTable();
        } catch (const std::exception& error) {
            context.LogDiagnostic(std::string("tempvuvodeza: ") + error.what());
        }
    }

    // The hidden card-payment form, the published terminal record and the printer slots.
    if (IsAuthMercury(context)) {
        try {
            objects_->CardPaymentForm = std::make_unique<TDSIClientXForm>(context, data.working_directory());
            mercury_state(context).CardPaymentForm = objects_->CardPaymentForm.get();
        } catch (const std::exception& error) {
            context.LogDiagnostic(std::string("TDSIClientXForm: ") + error.what());
        }
    }
    context.publishedTerminalRecord = context.TerminalSettings;
    if (!context.PrinterSlots) context.PrinterSlots = std::make_unique<PrinterSlotTable>(context);
    context.PrinterSlots->LoadPrinterRecords();

    // The reward reference table and the serial-number tables.
    if (StoreNumber(context, shared::StoreTagField::support_customer_reward_program) != 0)
        OpenRewardReferenceTable(context);
    switch (StoreNumber(context, shared::StoreTagField::sn_sync_method)) {
    case 0:
        objects_->SerialMaster = std::make_unique<TTableSnMasterFrnt>(context.settings());
        objects_->SerialRedeem = std::make_unique<TTableSnRedeemFrnt>(context.settings());
        break;
    case 1:
        objects_->SerialMaster = std::make_unique<TTableSnMasterQvm>(context.settings());
        objects_->SerialRedeem = std::make_unique<TTableSnRedeemQvm>(context.settings());
        break;
    default:
        break;
    }

    // The customer tables and the customer file.
    context.Handles = RecordHandles{};
    objects_->CustomerTables = std::make_unique<CustomerTableSet>(context);
    InstallCustomerOpeners(context, *objects_->CustomerTables);
    OpenCustomerTables(context, *objects_->CustomerTables, false);
    context.OfflineFlag = static_cast<std::int8_t>(OpenCustomerBpFile(context, false));
    if (context.OfflineFlag == -1) {
        // No chained program is registered by default: the register ends with exit code 0.
        if (programChainExit)
            programChainExit(kChainName);
        else
            platform::fatal_exit(0, std::string(kChainName) + ": the customer file could not be opened");
    }
    const std::int64_t offline_mode = StoreNumber(context, shared::StoreTagField::support_network_offline);
    BpLayer& layer = context.layer();
    auto bind_customer = [&] {
        RecordHandle& customer = context.Handles.customer;
        if (!customer.open()) return;
        customer.buffer = layer.bp_alloc_record(customer.handle);
        BindCustomerFields(context);
    };
    if (offline_mode == 3 && context.CustomerBpOpen) bind_customer();
    CheckOnline(context);
    if (context.OfflineFlag == 0) {
        if (offline_mode != 3) bind_customer();
        if (StoreNumber(context, shared::StoreTagField::support_special_orders) != 0) {
            if (context.Handles.special.open())
                context.Handles.special.buffer = layer.bp_alloc_record(context.Handles.special.handle);
            if (context.Handles.specialDetails.open())
                context.Handles.specialDetails.buffer =
                    layer.bp_alloc_record(context.Handles.specialDetails.handle);
            BindSpecialOrderFields(context);
        }
    }

    // The language block.
    context.LoadLanguage();

    // The screen, with the loading panel centred in front.
    LoadScreenLayout();
    Panel_LoadingMessage->SetCaption("");
    const std::string loading = context.LanguageTexts.Text(LanguageBlock::LoadingText);
    SetStatusPanelText(0, loading);
    Panel_Loading->move((width() - Panel_Loading->width()) / 2, (height() - Panel_Loading->height()) / 2);
    Panel_LoadingMessage->SetCaption(loading);
    Panel_Loading->show();
    Panel_Loading->raise();

    // The Siemens keyboard, "phase 1" and the message hook.
    context.SiemensKeyboard = DataFileExists(kSiemensKeyMarker);
    context.LogDiagnostic("phase 1");
    if (context.SiemensKeyboard)
        InstallSiemensKeyFilter(own_data_directory(context));
    else
        ActivityHookInstalled = true;

    // The start-up follows from the message loop.
    context.StartingUp = true;
    context.Closing = false;
    context.MustExit = false;
    platform::ui::post_window_message(this, platform::ui::WM_REGISTER_START_UP);

    // The customer-maintenance texts.
    context.ReadCusmanTexts();

    // The second-monitor mirror.
    objects_->MultiMonitor =
        std::make_unique<TMultiMonitorForms>(RegisterOptionReader(context.data()).path(), *this);
    objects_->MultiMonitor->PlaceMainForm(*this);
    {
        const std::pair<QWidget*, const char*> panels[] = {
            {DrawGrid_RCPT, "PANEL_RECEIPT"},
            {sDrawbox_17_40, "PANEL_TRANS_INFO"},
            {sDrawbox_17_60, "PANEL_SUMMARY"},
            {sDrawbox_7_40, "PANEL_TOTAL"},
            {sDrawbox_10_40, "PANEL_ACCOUNT_INFO"},
            {sDrawbox_Customer_Image, "PANEL_CUSTOMER_IMAGE"},
            {sDrawbox_Product_Image, "PANEL_PRODUCT_IMAGE"},
            {sDrawbox_Product_Info, "PANEL_PRODUCT_INFO"},
            {sDrawbox_Scale, "PANEL_SCALE"},
            {sDrawbox_Main_Image, "PANEL_TERMINAL_IMAGE"},
            {sDrawbox_Slide_Show, "PANEL_SLIDESHOW"},
        };
        for (const auto& [panel, section] : panels)
            objects_->MultiMonitor->AddPanel(panel, section);
    }

    // In front at the origin, with the application's exception handler.
    move(0, 0);
    raise();
    if (auto* application = dynamic_cast<RegisterApplication*>(QCoreApplication::instance()))
        application->SetRegister(&context);
    context.Constructing = false;
}

// ---- The show event ----

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm1::FormShow() {
    if (!showHandlerAttached_) return;
    showHandlerAttached_ = false;
    try {
        sDrawbox_0_40->setFocus();
        if (sDrawbox_0_40->hasFocus() || sDrawbox_0_40->isAncestorOf(QApplication::focusWidget()))
            sDrawbox_0_40->repaint();
    } catch (...) {
        // A failure to focus is ignored.
    }
    showHandlerAttached_ = true;
}

// ---- Small helpers ----

void TForm1::ShowLinePrompt(std::string_view text) {
    if (TerminalNumber(context_, shared::TermTagField::ad_port) == 0) return;
    std::string line;
    if (!text.empty()) {
        if (context_.MultiplyPending) line = platform::format_c("%g @ ", context_.MultiplyQuantity);
        for (char ch : text) {
            if (line.size() >= kLinePromptMax) break;
            line.push_back(ch == '\x7f' ? ' ' : ch);
        }
        const int width =
            std::clamp(static_cast<int>(TerminalNumber(context_, shared::TermTagField::ad_width)), 0,
                       kPoleDisplayWidthMax);
        line = platform::format_c("%-*.*s", width, width, line.c_str());
    }
    sale_features(context_).PoleDisplayWrite(context_, 1, line, false);
}

bool TForm1::DataFileExists(std::string_view file_name) const {
    return platform::fs::file_exists(path_join(own_data_directory(context_), file_name));
}

bool TForm1::IsNetworkServiceBracket() const {
    return NetworkService(context_) == ']';
}

void TForm1::ClearAccountCells() {
    for (QLabel* label : sDrawbox_10_40->findChildren<QLabel*>())
        label->clear();
}

int TForm1::OpenSerialWorkTables() {
    RegisterContext& context = context_;
    BpLayer& layer = context.layer();
    if (DataFileExists(kSerialRedeemLayout)) {
        if (open_work_table(context, context.Handles.snRedeem, "SNREDEEM") < 0) return -1;
        context.LogDiagnostic("open success SNREDEEM");
    }
    RecordHandle& work = context.Handles.snTemp;
    if (open_work_table(context, work, "SNTEMP", SerialTempTablePath(context)) < 0) return -1;
    context.LogDiagnostic("open success SNTEMP");
    work.buffer = layer.bp_alloc_record(work.handle);
    layer.bp_select_tag_name(work.handle, "ESN");
    context.LogDiagnostic("SNTEMP make buffer success");
    SerialTempFieldSlots& fields = context.Fields.SerialTemp;
    fields = SerialTempFieldSlots{};
    fields.ESN = layer.bp_field_ptr_named(work.handle, work.buffer, "ESN", 0);
    fields.PRICE = layer.bp_field_ptr_named(work.handle, work.buffer, "PRICE", 0);
    fields.TQTY = bind_optional(context, work, "TQTY");
    fields.ORIG_TQTY = bind_optional(context, work, "ORIG_TQTY");
    fields.ORIG_RQTY = bind_optional(context, work, "ORIG_RQTY");
    fields.DESC = bind_optional(context, work, "DESC");
    context.LogDiagnostic("done open serial temp file");
    return 0;
}

int TForm1::CloseSerialWorkTables() {
    RecordHandle& work = context_.Handles.snTemp;
    if (work.open()) {
        work.buffer.clear();
        context_.Fields.SerialTemp = SerialTempFieldSlots{};
        context_.layer().bp_close(work.handle);
        work.handle = -1;
    }
    return 0;
}

} // namespace reg
