// What the register's folders (sale, cards, tender, print, customers, features, devices and
// register/core itself) ask of the main form above them: its screen cells, status bar,
// loading panel, entry field and window. register/app implements it over the real form;
// tests use a recording fake.
//
// Screen cells and areas are named as the screen layout names them: areas "sDrawbox_<row>_<col>"
// and text cells "scr_pos_<row>_<col>" of an 80-column character screen, plus the named
// panels ("Panel_Loading", "DrawGrid_RCPT", ...). A name the form does not have is ignored by
// the setters and reads empty, hidden and zero-sized.
//
// Members use the main form's own names; where other parts of the system call the same
// operation otherwise, the other names are noted beside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QImage;
class QWidget;

namespace platform::native {
class MediaPlayer;
}

namespace reg {

class T_atget_field;

// A rectangle in pixels, relative to the parent (a cell) or to the screen (the form).
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A font by name, size in points and styles.
struct FontSpec {
    std::string name;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A colour as 0x00BBGGRR (the layout files' and settings' colour values).
using ColorValue = std::uint32_t;

class MainFormServices {
public:
    virtual ~MainFormServices() = default;

    // Screen cells by design name.
    virtual void SetCellText(std::string_view cell, std::string_view text) = 0;
    virtual std::string CellText(std::string_view cell) const = 0;
    virtual void SetCellVisible(std::string_view cell, bool visible) = 0;
    virtual bool CellVisible(std::string_view cell) const = 0;
    virtual void SetCellGeometry(std::string_view cell, const ScreenRect& rect) = 0;
    virtual ScreenRect CellGeometry(std::string_view cell) const = 0;

    // Status bar panels 0..9.
    virtual void SetStatusPanelText(int panel, std::string_view text) = 0;
    virtual std::string StatusPanelText(int panel) const = 0;
    // Status panel 0 and the loading panel's message "Panel_LoadingMessage", both repainted at
    // once (the start-up's progress texts).
    virtual void ShowStatusText(std::string_view text) = 0;

    // The loading panel "Panel_Loading" and its progress bar "pbarPanelLoading".
    virtual void SetLoadingPanelVisible(bool visible) = 0;
    virtual void SetLoadingProgress(int position, int maximum) = 0;

    // Gives the focus to the entry field; false when it cannot take it (the error is
    // swallowed).
    virtual bool FocusEntryField() = 0;
    // Brings the main form and the application to the front (the work of the form's
    // OnBringToFrontMessage, the handler of message 1127).
    virtual void BringToFront() = 0;

    // The main form's colour, font and rectangle.
    virtual ColorValue FormColor() const = 0;
    virtual void SetFormColor(ColorValue color) = 0;
    virtual FontSpec FormFont() const = 0;
    virtual void SetFormFont(const FontSpec& font) = 0;
    virtual ScreenRect FormRect() const = 0;
    virtual void SetFormRect(const ScreenRect& rect) = 0;

    // The main screen has a touch panel (its touch panel area is tagged): dialogs then build
    // their touch keypads.
    virtual bool HasTouchPanel() const { return false; }

    // The dialog key handler: while one is set, the keys the main form makes of device input
    // (253 card data, 254 scanner data) go to the key-down handler of the prompt field's edit
    // instead of the main form's own. Clearing removes it when it is the given field's (or
    // always, without a field).
    virtual void SetDialogKeyHandler(T_atget_field* /*field*/) {}
    virtual void ClearDialogKeyHandler(T_atget_field* /*field*/ = nullptr) {}

    // Prints one text as a receipt line (the receipt-line print of the sale-line code).
    virtual void PrintReceiptLine(std::string_view text) = 0;

    // The idle entry prompt: the caption of its line (a question asked on it, such as the
    // supervisor prompt before an approval sign-in) and its redraw for the next key.
    virtual void SetEntryPromptCaption(std::string_view /*text*/) {}
    virtual void RedrawEntryPrompt() {}

    // The key path's preparation before a register function, the entry field cleared, the
    // text being typed echoed to the customer-facing line display, and the keyboard's
    // pick-list key (0: none).
    virtual void PrepareForFunction() {}
    virtual void ClearEntryField() {}
    virtual void ShowLinePrompt(std::string_view /*text*/) {}
    virtual int PickListKey() const { return 0; }
    // The touch timer's work for the tag given, run at once (message 1128 to the main form;
    // 7 asks for the sale's customer).
    virtual void PostTouchTimerWork(int /*tag*/) {}
    // The touch main menu covered around a sign-in prompt and uncovered after it
    // (TForm1::OpenMenuOverlay, CloseMenuOverlay), and the clear-screen step of the screen
    // timers (the sale screen emptied between sales).
    virtual void OpenMenuOverlay() {}
    virtual void CloseMenuOverlay() {}
    virtual void ClearScreenStep() {}
    // The main form asked to close (the register leaves).
    virtual void CloseMainForm() {}
    // The cashier or clerk sign-in (TForm1::ClerkSignIn: role 0 cashier, 1 clerk) and the
    // store-data synchronisation trigger (TForm1::RunPartSync), which the register's keys
    // implement, for the folders below them. Both answer 0.
    virtual int ClerkSignIn(int /*role*/, int /*prompt_kind*/, bool /*no_float*/, int /*preset_user*/) {
        return 0;
    }
    virtual int RunPartSync(int /*quiet*/, int /*mode*/) { return 0; }

    // The entry panel that the register functions' prompt fields are put in (null: none, the
    // field then runs in its own dialog), and the receiver of the device keys 253 and 254
    // (card and scanner data) while such a prompt runs.
    virtual QWidget* EntryPanel() { return nullptr; }
    virtual void SetDeviceKeyTarget(QWidget* /*receiver*/) {}
    virtual void ClearDeviceKeyTarget() {}
    // The main form's key handlers put back after a dialog (RestoreTermKey).
    virtual void RestoreTermKey() {}
    // The prompt panel "sDrawbox_0_40", where questions are asked on the prompt line; null
    // when the form has none (a question then runs in its own small dialog).
    virtual QWidget* PromptPanel() const { return nullptr; }
    // The scale panel's timer, started when its Tag is not negative and it is not running.
    virtual void StartScaleTimer() {}
    // The screen's part of clearing the transaction (TForm1::CheckFoodStampTender): the
    // caller has zeroed the transaction buffer; the form resets what it shows of the sale.
    virtual void CheckFoodStampTender() {}
    // Switches the painting of the receipt grid "DrawGrid_RCPT" off and on again
    // (TRCPTPtrObj::EnablePainting) around the payment terminals' long waits.
    virtual void EnableReceiptPainting(bool /*on*/) {}
    // The main-menu area, where popup keypads stand (null: the form has none).
    virtual QWidget* MenuAreaWidget() { return nullptr; }
    // The item panel's picture: shown (null: cleared) when the product picture panel is
    // visible; false when it is hidden or the form has none.
    virtual bool ShowProductPicture(const QImage* /*picture*/) { return false; }
    // The customer panel's picture "Image_Customer_Image": shown centred and fitted to its
    // panel (null: cleared).
    virtual void ShowCustomerPicture(const QImage* /*picture*/) {}
    // A cell's colours: the background (none: the colour of the area it stands on) and the
    // font colour, both as 0x00BBGGRR.
    virtual void SetCellColors(std::string_view /*cell*/, const ColorValue* /*background*/,
                               ColorValue /*font*/) {}
    // Steps of the key handler's item entry that a re-entered line runs too: the item points of
    // the work line, and the mix-and-match discount line that pricing left pending.
    virtual void AddLinePoints() {}
    virtual void AddPendingMixMatchLine() {}
    // The Air Miles collector number that the card parser found on the last card swipe
    // (parse_card_swipe); empty when it found none. Nothing else of the swipe is answered.
    virtual std::string SwipedAirMilesNumber() const { return {}; }

    // The key-buffer window of the key path: shown exactly over the prompt's edit box, in its
    // colour, it catches the characters typed while a key is processed (false: the form has
    // none); hidden again, it types them into the target in order.
    virtual bool ShowKeyBufferOver(QWidget* /*edit*/) { return false; }
    virtual void HideKeyBufferAndReplay(QWidget* /*target*/) {}
    // Drops the keys typed ahead that wait for the idle prompt (the keyboard buffer emptied).
    virtual void DiscardTypeAhead() {}
    // The scale panel's timer stopped while a key is processed (when its Tag is not negative;
    // StartScaleTimer runs it again), the clear-screen timer switched on or off, and the form
    // repainted.
    virtual void StopScaleTimer() {}
    virtual void SetClearScreenTimer(bool /*enabled*/) {}
    virtual void RepaintForm() {}

    // Small probes and cells of the main form (TForm1::DataFileExists, IsNetworkServiceBracket,
    // ClearAccountCells): a file of that name in the register's own data directory
    // (alternate_data_directory); the terminal's network_service is "]"; every text label of
    // the account-information area emptied.
    virtual bool DataFileExists(std::string_view /*file_name*/) const { return false; }
    virtual bool IsNetworkServiceBracket() const { return false; }
    virtual void ClearAccountCells() {}
    // ---- Screen texts, the media player and the window around other programs ----
    // A cell's font size in points (0: the form has no such cell) and its change.
    virtual int CellFontSize(std::string_view /*cell*/) const { return 0; }
    virtual void SetCellFontSize(std::string_view /*cell*/, int /*size*/) {}
    // The window's own caption (its title bar).
    virtual std::string WindowCaption() const { return {}; }
    virtual void SetWindowCaption(std::string_view /*text*/) {}
    // Every direct child of the named container whose class is exactly the plain label gets
    // an empty caption; answers the container's number of child controls (0: no such one).
    virtual int ClearLabelsOf(std::string_view /*container*/) { return 0; }
    // The register's application minimized while another program runs, and restored after.
    virtual void MinimizeApplication() {}
    virtual void RestoreApplication() {}
    // The window's media player (MPlayer); null when the form has none.
    virtual platform::native::MediaPlayer* MediaPlayerControl() { return nullptr; }
    // The whole window takes input or not (Enabled): while disabled no key, touch or mouse
    // input reaches it or its controls.
    virtual void SetFormEnabled(bool /*enabled*/) {}
    virtual bool FormEnabled() const { return true; }
};

// The main form's services where there is no main window (before the register's window
// exists, or in a companion program that borrows the register's code): nothing is shown and
// every question answers empty.
class NoMainFormServices final : public MainFormServices {
public:
    void SetCellText(std::string_view, std::string_view) override {}
    std::string CellText(std::string_view) const override { return {}; }
    void SetCellVisible(std::string_view, bool) override {}
    bool CellVisible(std::string_view) const override { return false; }
    void SetCellGeometry(std::string_view, const ScreenRect&) override {}
    ScreenRect CellGeometry(std::string_view) const override { return {}; }
    void SetStatusPanelText(int, std::string_view) override {}
    std::string StatusPanelText(int) const override { return {}; }
    void ShowStatusText(std::string_view) override {}
    void SetLoadingPanelVisible(bool) override {}
    void SetLoadingProgress(int, int) override {}
    bool FocusEntryField() override { return false; }
    void BringToFront() override {}
    ColorValue FormColor() const override { return 0; }
    void SetFormColor(ColorValue) override {}
    FontSpec FormFont() const override { return {}; }
    void SetFormFont(const FontSpec&) override {}
    ScreenRect FormRect() const override { return {}; }
    void SetFormRect(const ScreenRect&) override {}
    void PrintReceiptLine(std::string_view) override {}
};

} // namespace reg
