// The register's main window, TForm1: the screen areas and character cells the screen layout
// places, the receipt grid, the loading panel, the status bar and the form's timers, all named
// as the layout and the rest of the register name them (objectName = member name). It is the
// register/app implementation of MainFormServices.
//
// This file holds the window with its touch keys, its key events and the touch main menu:
//   SpeedButton0Click     a main-screen touch key (function, action, menu or key-stroke key);
//   EntryKeyDown          a key typed into the idle prompt: unattended Escape, touch
//                         shortcuts, device keys, shift levels, the scanned text, the key path;
//   device messages       1276 (key 252), 1277 (253), 1278 (254), routed to a dialog's prompt
//                         field while it holds the device key target;
//   touch main menu       ShowMainMenuPanel, FreeTouchMenus, the overlay, the prompt keypads
//                         and the deferred run of a touch function key (message 1128).
// Everything runs on the GUI thread. An area's or timer's integer tag is its "tag" property.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/keys.h"
#include "register/app/key_buffer.h"
#include "register/core/main_form_services.h"
#include "register/core/screen_layout_settings.h"

class QAbstractButton;
class QCloseEvent;
class QLabel;
class QPainter;
class QRect;
class QResizeEvent;
class QShowEvent;
class QProgressBar;
class QTimer;

namespace platform::ui {
class DrawGrid;
class Edit;
class Panel;
class StatusBar;
} // namespace platform::ui

namespace platform::native {
class ProcessLauncher;
}

namespace reg {

class RegisterContext;
struct MainFormObjects;
class T_atget_field;
class TForm2;

// How the register draws an owner-drawn status panel: its text colour and weight.
struct StatusPanelLook {
    QColor color;
    bool bold = false;
};

// The integer tag of a component (its "tag" property; 0 when unset).
int ComponentTag(const QObject& component);
void SetComponentTag(QObject& component, int tag);

// A text cell widened (within its area) when its text does not fit it, so that a caption in a
// large font shows whole: a right-aligned cell grows to the left, any other to the right.
void FitCellToText(QLabel& cell);

// The ten status bar panel widths and the main form's caption.
inline constexpr int kStatusPanelWidths[10] = {200, 80, 120, 40, 40, 50, 75, 75, 50, 75};
inline constexpr const char* kMainFormCaption = "Orvanta POS";
// How long a press on the total area arms Escape in unattended operation.
inline constexpr int kPreExitArmMs = 5000;
// The most keys the type-ahead keeps, and how often it looks again whether the idle prompt is
// ready while keys wait.
inline constexpr std::size_t kTypeAheadMax = 512;
inline constexpr int kTypeAheadRetryMs = 20;

class TForm1 : public QWidget, public MainFormServices {
    Q_OBJECT
public:
    explicit TForm1(RegisterContext& context, QWidget* parent = nullptr);
    ~TForm1() override;

    RegisterContext& Context() const { return context_; }

    // ---- Components ----
    // Receipt area with its grid and strips; entry (prompt) area; total and item count areas;
    // transaction information, summary and account information areas; product information;
    // the picture areas; the slide show; the scale; the touch main menu and its overlay.
    platform::ui::Panel* sDrawbox_0_0;
    platform::ui::DrawGrid* DrawGrid_RCPT;
    platform::ui::Panel* sDrawbox_0_0t;
    platform::ui::Panel* sDrawbox_0_0b;
    platform::ui::Panel* sDrawbox_0_0s;
    platform::ui::Panel* sDrawbox_0_40;
    platform::ui::Panel* sDrawbox_7_40;
    platform::ui::Panel* sDrawbox_7_80;
    platform::ui::Panel* sDrawbox_17_40;
    platform::ui::Panel* sDrawbox_17_60;
    platform::ui::Panel* sDrawbox_10_40;
    QLabel* lblCustEmail;
    platform::ui::Panel* sDrawbox_Product_Info;
    platform::ui::Panel* sDrawbox_Product_Image;
    QLabel* Image_Product_Image;
    platform::ui::Panel* sDrawbox_Customer_Image;
    QLabel* Image_Customer_Image;
    platform::ui::Panel* sDrawbox_Main_Image;
    QLabel* Image_Main_Image;
    platform::ui::Panel* sDrawbox_Slide_Show;
    QLabel* Image_Slide_Show;
    platform::ui::Panel* sDrawbox_Scale;
    QLabel* sDrawbox_Scale_Label1;
    QLabel* sDrawbox_Scale_Label2;
    QLabel* lblTareWeightOnScalePanel;
    platform::ui::Panel* sDrawbox_0_0M;
    platform::ui::Panel* sDrawbox_0_0Mb;
    platform::ui::Panel* Panel_Loading;
    platform::ui::Panel* Panel_LoadingMessage;
    QProgressBar* pbarPanelLoading;
    platform::ui::StatusBar* StatusBar;

    QTimer* Timer1;
    QTimer* Timerdraw_time;
    QTimer* SlideShow_Timer;
    QTimer* TimerScrnSaver;
    QTimer* Scale_Timer;
    QTimer* TimerClr_Scr;
    QTimer* Timer_Touch_Scr;
    QTimer* tmrFlgPreExitMouseDownReversal;
    QTimer* PinpadTimeout;
    QTimer* TimerClerkTimeout;

    // The character cell of that design name ("scr_pos_7_60"), null when the form has none.
    QLabel* Cell(std::string_view name) const;
    // Every cell's design name.
    std::vector<std::string> CellNames() const;

    // ---- Touch keys and key events ----
    void SpeedButton0Click(QAbstractButton* sender);
    void SpeedButton0KeyDown(QAbstractButton* sender, int& key, platform::ui::ShiftState shift);
    void EntryKeyDown(int& key, platform::ui::ShiftState shift);
    void EntryKeyPress(char& key);
    bool IsClearKeyChar(char key) const;
    void FormMouseMove();
    // The device messages (the message map delivers them): 1276, 1277 and 1278.
    void DeviceMessage(int message);
    // Message 1128: the touch function key's run.
    void Timer_Touch_ScrTimer();
    // Arms Escape in unattended operation (a mouse press on sDrawbox_7_40) for the interval of
    // tmrFlgPreExitMouseDownReversal, whose handler disarms it.
    void ArmPreExit();
    bool PreExitArmed() const { return preExitArmed_; }
    void tmrFlgPreExitMouseDownReversalTimer();

    // ---- Type-ahead ----
    // Keys typed and codes scanned while the register cannot take them (a key's work runs,
    // the start-up has not reached the idle prompt, the prompt is hidden) are kept in the
    // order they came and handed to the idle prompt, one after another, once it is ready
    // again: the input gate open, the prompt shown, no question and no modal window up.
    // A key typed while earlier ones wait goes behind them.
    const KeyTypeAhead& TypeAheadKeys() const { return typeAhead_; }
    // Hands the waiting keys to the idle prompt while it is ready (each key runs to its end
    // before the next); what is left waits for the next time it is.
    void ReplayTypeAhead();
    // The keys waiting are dropped (where the register empties the keyboard buffer).
    void DiscardTypeAhead() override;
    // Whether the idle prompt is ready to take a key now.
    bool IdlePromptReady() const;

    // ---- Touch main menu ----
    void ShowMainMenuPanel();
    void FreeTouchMenus();
    bool TouchMenuOn() const;
    void ShowPromptKeypad(T_atget_field* field);
    void HidePromptKeypad(T_atget_field* field);
    // The touch menu's hooks registered (the screen layout does it when the touch menu is on):
    // the prompt fields' keypad show and hide hooks, the pick-list menus' overlay open and close.
    void RegisterTouchHooks();
    // The prompt kind code stored by the last keypad choice.
    char TouchPromptKind() const { return touchPromptKind_; }

    // ---- Screen layout (screen_layout.cpp) ----
    // Reads the layout sections of tillpoint.INI into the areas (the built-in layout when the
    // file does not exist); run once while the window is built, before the start-up.
    void LoadScreenLayout();
    void ApplyDefaultScreenLayout();
    // Re-docks the docked areas (touch main menu, receipt and its strips) to the window.
    void ApplyDocking();
    // The folder that relative picture names are looked up in ("IMAGES\" beside the
    // register's data directory).
    const std::string& PictureFolder() const { return pictureFolder_; }
    // The settings the layout keeps for the rest of the register (the context's ScreenLayout).
    ScreenLayoutSettings& LayoutSettings();
    // The idle slide-show window, made when a screen saver is configured and slides exist.
    std::unique_ptr<TForm2> Form2;
    // The scale area's extra captions (made only when configured).
    QLabel* scaleCaption3Label = nullptr;
    QLabel* scaleCaption4Label = nullptr;
    // The receipt grid's colours of the selected line and of lines with a negative amount.
    QColor ReceiptSelectedText{Qt::white};
    QColor ReceiptSelectedBack{Qt::darkBlue};
    QColor ReceiptNegativeText{Qt::black};
    QColor ReceiptNegativeBack{Qt::white};
    // The printer made current by PRIMARYPRINTERFONT (the second installed one).
    std::string CurrentPrinter;
    // The status bar's character unit (half the width of "__" in its font).
    int StatusCharUnit = 0;
    // Hooks of the windows and printers the layout configures: the second total and receipt
    // windows (none: CreateTotalPanel2 and CreateReceiptPanel2), the installed printers and the
    // Windows-printer slot fonts (the context's printer slots when they exist).
    std::function<void()> openTotalWindow2;
    std::function<void()> openReceiptWindow2;
    std::function<std::vector<std::string>()> installedPrinters;
    std::function<void(int slot, const FontSpec& font)> setPrinterSlotFont;

    // ---- Screen timers, slides, status bar and clock (screen_timers.cpp) ----
    StatusPanelLook StatusPanelLookOf(int panel) const;
    // Owner-draws panels 4, 5, 6 and 9: the button face, the text at +2, +2 in the panel's look.
    void StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect);
    QLabel* StatusPanelLabel(int panel) const;
    void SetStatusPanelWidth(int panel, int width);
    int StatusPanelWidth(int panel) const { return panel >= 0 && panel < 10 ? statusWidths_[panel] : 0; }
    // The longest texts the register writes into a panel (none for panel 0, whose messages are
    // free text): the captions, and the date and time forms at their widest over the year.
    std::vector<std::string> StatusPanelLongestTexts(int panel) const;
    // The pixels of a panel's width its text may take: less the frame and indent of a plain
    // panel, less the offset of an owner-drawn one, and a little room at the right.
    int StatusPanelTextRoom(int panel) const;
    // The width a text needs in a panel: its advance in the bar's font (bold where the panel
    // is drawn bold) and the panel's margins.
    int StatusPanelWidthFor(int panel, const std::string& text) const;
    // Widens each panel whose longest text does not fit its width; answers the width the bar
    // then needs for every panel's longest text.
    int FitStatusPanels();
    // The status bar at the bottom; panel 6 takes the spare width; the docked areas re-docked.
    void FormResize();
    void ClearSlideList();
    // Loads a picture into the slide list; one that fails to load is logged and left out.
    void AddSlide(const std::string& path);
    int SlideCount() const { return static_cast<int>(slides_.size()); }
    std::string SlidePath(int index) const;
    void ShowSlide(int index);
    int ShownSlide() const { return shownSlide_; }
    void SlideShow_TimerTimer();
    void TimerScrnSaverTimer();
    void Scale_TimerTimer();
    void TimerClr_ScrTimer();
    // The clock; a null sender is a direct call.
    void Timerdraw_timeTimer(QObject* sender);
    // The clock's focus keeping (replaceable by tests) and its default.
    std::function<void()> keepEntryFocus;
    void KeepEntryFocus();
    // The scale's reading and showing (register/sale's ReadScale); answers its status.
    std::function<int()> readScale;

    // ---- Creation and construction (main_form_construction.cpp) ----
    // The whole construction of the register's main form, once, after the window's components
    // exist: the creation event FormCreate first, then the constructor's steps in order (the
    // command line is the program's parameters, without the program name). It ends with the
    // start-up message 1124 waiting and every timer stopped but the clerk time-out.
    void Construct(const std::vector<std::string>& arguments);
    void FormCreate();
    void FormShow();
    // The serial-number work tables SNREDEEM (when SNREDEEM.DEF exists in the register's data
    // directory) and SNTEMP: 0, or -1 after the file error box of the one that failed.
    int OpenSerialWorkTables();
    int CloseSerialWorkTables();
    // The id of the registered message "wm_request_app_restore" (0 until construction; the
    // same for every form of the process).
    int WmRequestAppRestore = 0;
    // What construction reaches outside the window (replaceable by tests):
    //   launcher          runs terminal.bat of the program directory and waits (null: not run);
    //   processRunning    whether a process id names a running process (the front end's);
    //   pauseMs           one pause of the given milliseconds while the interface stays live;
    //   programChainExit  the program-chain exit with its chain name; without one the program
    //                     ends with exit code 0 (a chained program answers -1 and construction
    //                     goes on).
    std::shared_ptr<platform::native::ProcessLauncher> launcher;
    std::function<bool(std::int64_t pid)> processRunning;
    std::function<void(int ms)> pauseMs;
    std::function<int(std::string_view chain)> programChainExit;
    // The objects the form owns from construction to its end (main_form_objects.h).
    MainFormObjects& Objects() { return *objects_; }

    // ---- Start-up (start_up.cpp) ----
    // The start-up message's handler: the staged start-up, then the first idle screen; a
    // result below 1 closes the form.
    void Timer1Timer();
    // The staged start-up: -1 when a required file, table or buffer failed; otherwise the
    // signed-in user's number (0 when the sign-in was cancelled), 1 in received-on-account
    // mode.
    int begin_stuff();
    // ccauth.dat of the working directory, created when missing, open for reading and writing
    // at its end: the handle (also the context's), -1 on failure.
    int OpenCcAuthFile();
    // The file error box for a file that cannot be opened. 0.
    int ReportFileError(std::string_view name);
    // What the start-up reaches outside the window (replaceable by tests):
    //   startUpSignIn      the record layer's start-up sign-in (slot, level);
    //   closeMainForm      closes the form (none: the window closes itself);
    //   selectOperation    the first select-operation prompt;
    //   flushKeyboard      discards the keys waiting;
    //   startIngenicoRba   the Ingenico RBA pinpad's set-up request (none: InitIngenicoRba);
    //   kitchenLinkConnect the eNet kitchen display link with the station's number, port,
    //                      address and status text (none: ConnectKitchenDisplay);
    //   kitchenLinkSend    one text to that link's status line (none: SendKitchenDisplayText);
    //   repeatOrder        the repeat order of message 1133 (none: RepeatOrderMessage);
    //   onPhase            called with each phase's number right after its log line.
    std::function<int(int slot, int level)> startUpSignIn;
    std::function<void()> closeMainForm;
    std::function<int()> selectOperation;
    std::function<void()> flushKeyboard;
    std::function<void()> startIngenicoRba;
    std::function<bool(int id, int port, const std::string& address, const std::string& name)>
        kitchenLinkConnect;
    std::function<void(std::string_view text)> kitchenLinkSend;
    std::function<void()> repeatOrder;
    std::function<void(std::string_view phase)> onPhase;
    // The eNet kitchen display link: makes TFormLs6 (kept in Objects() and as the context's
    // KitchenDisplay) for the station and connects it; false when it does not answer or the
    // form cannot be made (logged "Except eNet: " and the message).
    bool ConnectKitchenDisplay(int id, int port, const std::string& address, const std::string& name);
    // The text on the link's status line; nothing without a link.
    void SendKitchenDisplayText(std::string_view text);

    // ---- Close and destruction (shut_down.cpp) ----
    // The close event's answer: the form closes ("free") or stays ("none").
    enum class CloseAction { None, Free };
    // Releases what the start-up opened, once (a second call does nothing). Answers 0.
    int end_stuff();
    // The close event: asks the prompt's escape handling unless the closing flag is set; a
    // refused close clears the flag and changes nothing; otherwise shuts the register down.
    void FormClose(CloseAction& action);
    // The destroy work (run by the destructor, once): frees what is left and starts the
    // programs that follow the register through `launcher`.
    void FormDestroy();
    // The key-press and key-up handlers were removed by the close.
    bool KeyHandlersRemoved() const { return keyHandlersRemoved_; }
    // What the close reaches outside the window (replaceable by tests):
    //   escapeAtPrompt   the prompt's escape handling (none: EscapeAtPrompt), 1 to close;
    //   exitTasks        the exit tasks (none: ExitTasks);
    //   onReleaseStep    called with each release step's number before it runs;
    //   kitchenLinkFree  frees the eNet kitchen display link (none: FreeKitchenDisplay).
    std::function<int()> escapeAtPrompt;
    std::function<void()> exitTasks;
    std::function<void(int step)> onReleaseStep;
    std::function<void()> kitchenLinkFree;
    // Closes the eNet kitchen display link (TFormLs6::FormClose) and frees it; nothing without
    // one.
    void FreeKitchenDisplay();
    // ---- Main-form events, the clerk time-out and the mirror flags (main_form_events.cpp) ----
    // The clerk time-out: the clerk signed out and asked for again after clerk_timeout seconds
    // without keyboard or mouse activity; the timer stays stopped until the next idle pass.
    void TimerClerkTimeoutTimer();
    // The application-wide activity hook (the form's application event filter calls it while
    // ActivityHookInstalled): Shift tracked in ShiftHeld, activity restarts the clerk time-out.
    // Never consumes the event.
    bool ActivityHook(QEvent* event);
    bool ActivityHookInstalled = false;
    // Restarts the clerk time-out's interval when it runs; nothing when it is stopped.
    void RestartClerkTimeout();
    bool ClerkTimeoutApplies() const;
    void sDrawbox_7_40MouseDown();
    bool ExitArmed() const { return preExitArmed_; }
    void PinpadTimeoutTimer();
    // No counterpart on this platform: kept, nothing routes to it.
    void OnNcHitTest();
    void OnStartMessage();        // 1124
    void OnMessage1125();         // 1125
    void OnMirrorMessage();       // 1126
    void OnBringToFrontMessage(); // 1127
    void OnTouchMessage();        // 1128
    void DrawGrid_RCPTSelectCell();
    void ProductImageChanged();
    // All eleven screen areas' changed flags (the context's areaChanged) set to value.
    void SetMirrorFlags(bool value);
    bool ShiftHeld = false;
    // What the clerk time-out reaches outside the window (replaceable by tests):
    //   clerkSignInPrompt  the clerk sign-in prompt of the clerk-change key;
    //   runCustomJob       the custom job of a register function's key (4, 29);
    //   mainFormActive     whether the main form is the active window.
    std::function<void()> clerkSignInPrompt;
    std::function<void(int function)> runCustomJob;
    std::function<bool()> mainFormActive;

    // ---- The received-on-account request file (roa_request.cpp) ----
    // The idle handler: a waiting "roa.dat" turned into a received-on-account sale, else the
    // clerk time-out started again. A file is taken only once its size and time stayed the
    // same over two passes. Between sales, the changes kept for records that were busy are
    // tried again (at most every kKeptRetryIdleMs of the clock), and a linked register that is
    // offline looks for the store's folder (every kOfflineRecheckIdleMs): back online, it
    // posts the sales rung meanwhile and takes its feed at once.
    void ApplicationIdle();
    // What the request's sale reaches outside the window (replaceable by tests):
    //   inputCustomer      the customer entry with the request's code;
    //   tenderChecks       the tender key's first checks (1 passed);
    //   roaAmountAllowed   the amount within the keyboard's limit or approved by a manager.
    std::function<int(const std::string& code)> inputCustomer;
    std::function<int()> tenderChecks;
    std::function<bool(double amount)> roaAmountAllowed;

    // ---- Hooks (the layers below, replaceable by tests) ----
    // The key path: _Handle_KeyPress (key, function) and Handle_KeyPress (key).
    std::function<void(int key, int function)> runKeyPath;
    std::function<void(int key)> handleKeyPress;
    // The scanner's received text (the prompt context's devices: the serial scanner's last scan).
    std::function<std::string()> scannerText;

    // ---- MainFormServices ----
    void SetCellText(std::string_view cell, std::string_view text) override;
    std::string CellText(std::string_view cell) const override;
    void SetCellVisible(std::string_view cell, bool visible) override;
    bool CellVisible(std::string_view cell) const override;
    void SetCellGeometry(std::string_view cell, const ScreenRect& rect) override;
    ScreenRect CellGeometry(std::string_view cell) const override;
    void SetStatusPanelText(int panel, std::string_view text) override;
    std::string StatusPanelText(int panel) const override;
    void ShowStatusText(std::string_view text) override;
    void SetLoadingPanelVisible(bool visible) override;
    void SetLoadingProgress(int position, int maximum) override;
    bool FocusEntryField() override;
    void BringToFront() override;
    ColorValue FormColor() const override;
    void SetFormColor(ColorValue color) override;
    FontSpec FormFont() const override;
    void SetFormFont(const FontSpec& font) override;
    ScreenRect FormRect() const override;
    void SetFormRect(const ScreenRect& rect) override;
    bool HasTouchPanel() const override { return TouchMenuOn(); }
    // The device key target (TForm1::SetDeviceKeyTarget, ClearDeviceKeyTarget): a dialog's
    // prompt field, or the edit of a register function's prompt (its key-down event is called).
    void SetDialogKeyHandler(T_atget_field* field) override;
    void ClearDialogKeyHandler(T_atget_field* field = nullptr) override;
    void SetDeviceKeyTarget(QWidget* receiver) override;
    void ClearDeviceKeyTarget() override;
    void PrintReceiptLine(std::string_view text) override;
    void PostTouchTimerWork(int tag) override;
    void OpenMenuOverlay() override;
    void CloseMenuOverlay() override;
    QWidget* PromptPanel() const override;
    // The register functions' and the sale's questions are asked on the prompt line: the entry
    // panel is the prompt panel sDrawbox_0_40.
    QWidget* EntryPanel() override;
    QWidget* MenuAreaWidget() override;
    bool ShowKeyBufferOver(QWidget* edit) override;
    void HideKeyBufferAndReplay(QWidget* target) override;
    void ClearScreenStep() override;
    void StartScaleTimer() override;
    void StopScaleTimer() override;
    void SetClearScreenTimer(bool enabled) override;
    // The product picture (null clears it) when its area is shown; once the layout has set the
    // area up, every change repaints it and marks all screen areas changed.
    bool ShowProductPicture(const QImage* picture) override;
    // The customer picture, scaled down to its panel keeping its proportions.
    void ShowCustomerPicture(const QImage* picture) override;
    void SetCellColors(std::string_view cell, const ColorValue* background, ColorValue font) override;
    // The entry line echoed on line 1 of the customer pole display (nothing while the
    // terminal has no display port ad_port).
    void ShowLinePrompt(std::string_view text) override;
    bool DataFileExists(std::string_view file_name) const override;
    bool IsNetworkServiceBracket() const override;
    void ClearAccountCells() override;
    // Screen texts, the media player (made on first use) and the window around other programs.
    int CellFontSize(std::string_view cell) const override;
    void SetCellFontSize(std::string_view cell, int size) override;
    std::string WindowCaption() const override;
    void SetWindowCaption(std::string_view text) override;
    int ClearLabelsOf(std::string_view container) override;
    void MinimizeApplication() override;
    // Closes the window once the running key or timer work has returned (closeMainForm when
    // set); the close event then does the register's close work.
    void CloseMainForm() override;
    void RestoreApplication() override;
    platform::native::MediaPlayer* MediaPlayerControl() override;
    void SetFormEnabled(bool enabled) override;
    bool FormEnabled() const override;
    // The work of the key path and the sale that the folders below ask the window for:
    //   ClerkSignIn           SignInPerson (a preset clerk signs in without a prompt);
    //   RunPartSync           the store-data synchronisation trigger of the keys;
    //   EnableReceiptPainting the receipt list's drawing suspended (false) and resumed (true);
    //   CheckFoodStampTender  ClearSale, then the sale's screen redrawn empty (information
    //                         line, totals, receipt list);
    //   AddLinePoints         the work line's item points (AccumulateLinePoints);
    //   AddPendingMixMatchLine the key handler's pending line (KeysHost::AddPendingLine);
    //   SetEntryPromptCaption the idle prompt's caption; RedrawEntryPrompt lays it out again;
    //   RestoreTermKey        the idle prompt shown again and the input gate opened;
    //   PrepareForFunction    RefreshSaleHeader;
    //   ClearEntryField       the idle prompt's caption and text emptied, its panel hidden;
    //   RepaintForm           the window repainted at once.
    int ClerkSignIn(int role, int prompt_kind, bool no_float, int preset_user) override;
    int RunPartSync(int quiet, int mode) override;
    void EnableReceiptPainting(bool on) override;
    void CheckFoodStampTender() override;
    void AddLinePoints() override;
    void AddPendingMixMatchLine() override;
    // The Air Miles collector number on the card reader's last swipe (register/devices'
    // SwipedAirMilesNumber); empty when it holds none.
    std::string SwipedAirMilesNumber() const override;
    void SetEntryPromptCaption(std::string_view text) override;
    void RedrawEntryPrompt() override;
    void RestoreTermKey() override;
    void PrepareForFunction() override;
    void ClearEntryField() override;
    void RepaintForm() override;
    // The receipt grid's double-click: the pinpad action while Shift is held.
    void DrawGrid_RCPTDblClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* named_widget(std::string_view name) const;
    T_atget_field* prompt_field() const;
    // The question reading on the prompt line (a prompt field of this window other than the
    // idle prompt, its panel shown), or null.
    T_atget_field* reading_question() const;
    // A touch key pressed while a question reads: a key stroke is typed into its edit, a
    // function key ends it with end_code::KeypadFunction + the function, a menu key opens its
    // menu; item and department keys do nothing.
    void touch_key_into_question(T_atget_field& question, int tag);
    // A touch key at the idle prompt: its function run, its item rung, its menu opened or its
    // key stroke typed.
    void touch_key_at_prompt(int tag);
    void open_touch_menu(int number);
    // A touch key that types a key stroke (its low byte) into edit: the sticky Shift, Ctrl and
    // Alt keys toggle and change the next stroke.
    void touch_key_stroke(int tag, platform::ui::Edit* edit);
    bool prompt_ready() const;
    // Whether widget is the edit of a prompt field reading a question (not the idle prompt).
    bool reading_prompt_edit(const QWidget* widget) const;
    void run_touch_function(int function);
    // Whether widget is an input of its own (an editable text, not the idle prompt's edit)
    // that takes its keys whatever the register does.
    bool takes_own_keys(const QWidget* widget) const;
    void keep_typed_key(const QKeyEvent& press);
    // Sends a kept key (its press, then its release) to `edit`; false when the form went away.
    bool send_typed_key(QWidget* edit, const TypedKey& key);
    // Hands the waiting keys, in order, to a question asked on the prompt line while it reads
    // (also from within the work of a key being handed on); false when the form went away.
    bool replay_into_question();
    // Whether window is a window that was shown and is closed now.
    bool closed_window(const QWidget* window) const;
    // Whether the closing window is a dialog that held the keyboard and no other dialog stays
    // up: the main window takes the keyboard back.
    bool hands_keyboard_back(const QWidget* closing) const;
    void schedule_type_ahead(int ms);
    void send_key_stroke(int tag);
    void restart_clerk_timer();

    RegisterContext& context_;
    std::unique_ptr<MainFormObjects> objects_;
    bool showHandlerAttached_ = true;
    std::unique_ptr<platform::native::MediaPlayer> MPlayer;
    std::map<std::string, QLabel*, std::less<>> cells_;
    QPointer<T_atget_field> deviceKeyTarget_;
    QPointer<QWidget> deviceKeyReceiver_;
    bool preExitArmed_ = false;
    bool keyHandlersRemoved_ = false;
    bool closed_ = false;
    bool destroyed_ = false;
    bool idleRunning_ = false;
    // The request file's size and time at the previous idle pass (size -1: none seen).
    std::int64_t roaSeenSize_ = -1;
    double roaSeenTime_ = 0.0;
    // When the idle handler last tried the kept changes (clock ticks; see ApplicationIdle).
    std::int64_t keptTriedAt_ = 0;
    // When the idle handler of an offline linked register last looked for the store's folder.
    std::int64_t onlineCheckedAt_ = 0;
    char touchPromptKind_ = 0;
    KeyTypeAhead typeAhead_;
    QTimer* typeAheadTimer_ = nullptr;
    bool replayingTypeAhead_ = false;
    // The key event the type-ahead is handing to the prompt (it passes the form's filter).
    const QEvent* replayedEvent_ = nullptr;

    // The screen layout's reading (screen_layout.cpp).
    class LayoutSection;
    enum class Dock { None, Top, Bottom, Left, Right };
    struct ReceiptStrips {
        int top = 0;      // top strip's height
        int bottom = 0;   // bottom strip's height
        int side = 0;     // side strip's width
        int receipt = 50; // receipt's width
    };
    struct Slide {
        std::string path;
        QPixmap picture;
    };
    void grow_to_hold(const QRect& area, int bottom_extra = 15);
    std::string resolve_picture(const std::string& name) const;
    void layout_text_rows(LayoutSection& ini, platform::ui::Panel& area, int label_column, int value_column,
                          int first_row, int last_row);
    void layout_total_area(LayoutSection& ini, platform::ui::Panel& area, int caption_column,
                           int amount_column, int row);
    void picture_area(LayoutSection& ini, platform::ui::Panel& area);
    void apply_receipt_grid();
    void grow_for_entry();
    std::string pictureFolder_;
    Dock menuDock_ = Dock::None;
    int menuDockSize_ = 0;
    Dock receiptDock_ = Dock::None;
    ReceiptStrips receiptStrips_;
    std::vector<Slide> slides_;
    int shownSlide_ = -1;
    bool productPictureTracked_ = false;
    std::vector<QLabel*> statusLabels_;
    int statusWidths_[10]{};
    bool ownerDrawn_[10]{};
};

} // namespace reg
