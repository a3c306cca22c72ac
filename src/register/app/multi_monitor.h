// The second-monitor mirror: chosen panels of the main form copied into borderless
// stay-on-top windows of their own (TGenericMultiMonitor) on a customer-facing monitor, placed
// at coordinates kept in tillpoint.INI. TMultiMonitorForms owns the INI object, the 500 ms
// mirror timer and the windows; each tick copies the panels whose changed flag is set.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"

class QCloseEvent;
class QMouseEvent;
class QPaintEvent;
class QTimer;

namespace reg {

class TForm1;

// The caption of every mirror window.
inline constexpr const char* kMirrorCaption = "Orvanta Tallyhall";
inline constexpr int kMirrorIntervalMs = 500;

// A mirror window: the copied picture of one panel.
class TGenericMultiMonitor : public QWidget {
public:
    // The form whose clerk time-out the window's mouse activity restarts (may be null).
    TGenericMultiMonitor(platform::IniFile& ini, std::string section, TForm1* owner = nullptr);
    // Left, Top and the use-default flag written back to the section.
    ~TGenericMultiMonitor() override;

    const std::string& Section() const { return section_; }
    bool UseDefaultCoordinates() const { return useDefault_; }
    void SetMayClose(bool value) { mayClose_ = value; }
    bool MayClose() const { return mayClose_; }
    // The last copied picture (null before the first copy).
    const QPixmap& Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);

    // The drag: a press keeps minus the pointer's position; a move with the left button held
    // moves the window by the pointer position plus that offset.
    void FormMouseDown(int x, int y);
    void FormMouseMove(int x, int y, bool left_button);
    bool FormCloseQuery() const { return mayClose_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    platform::IniFile& ini_;
    std::string section_;
    TForm1* owner_;
    bool useDefault_ = false;
    bool mayClose_ = false;
    int dragX_ = 0;
    int dragY_ = 0;
    QPixmap picture_;
};

class TMultiMonitorForms {
public:
    TMultiMonitorForms(const std::string& ini_path, TForm1& form);
    ~TMultiMonitorForms();
    TMultiMonitorForms(const TMultiMonitorForms&) = delete;
    TMultiMonitorForms& operator=(const TMultiMonitorForms&) = delete;

    // Stretched over two monitors when [MAIN_FORM] "Enable Multi-Monitor Support" is "True",
    // else maximized.
    void PlaceMainForm(QWidget& form);
    // The panel's mirror window when its section's "Create Secondary Instance" is "True".
    TGenericMultiMonitor* AddPanel(QWidget* panel, const std::string& section);
    // Copies every changed panel into its window (not before the receipt grid draws its
    // cells, never while a pinpad is busy).
    void MirrorTick();

    QTimer* MirrorTimer() const { return timer_; }
    TGenericMultiMonitor* WindowOf(const QWidget* panel) const;
    platform::IniFile& Ini() { return *ini_; }

private:
    bool* changed_flag(const std::string& section) const;

    TForm1& form_;
    std::unique_ptr<platform::IniFile> ini_;
    QTimer* timer_;
    std::map<QWidget*, TGenericMultiMonitor*> panels_;
    std::map<QWidget*, std::string> sections_;
};

} // namespace reg
