// The idle slide-show window: the screen saver's (and the soft-lock screen's) full-screen
// viewer. A passive window: frameless, black, maximised, on top, without a mouse cursor, one
// picture centred; it cycles its own slide list on its timer and closes at the first key, or
// at the first mouse movement once the grace time after its showing has passed, so the clerk
// gets the register back at once.
//
// Its creator fills the slides, shows the first one, sets the timer's interval (the slide
// pause) and runs it modally; each showing (FormActivate) re-arms the grace time and goes on
// cycling from the slide on show.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/form.h"

class QLabel;
class QListWidget;
class QPixmap;

namespace platform {
class Clock;
}

namespace reg {

class TTimer;

// Milliseconds after a showing during which mouse movement does not close the window.
inline constexpr int kSlideShowGraceMs = 3000;

class TForm2 : public platform::ui::Form {
    Q_OBJECT
public:
    // The grace time runs on `clock` (ticks), from now.
    TForm2(QWidget* owner, platform::Clock& clock);
    ~TForm2() override;

    // Frees every picture and empties the list.
    void ClearSlides();
    // Loads the picture of the file (through Qt's image readers: BMP, JPEG ...) and keeps it
    // with its file name when it has a width above 0; a missing or unreadable file is left
    // out silently. Answers whether it was kept.
    bool AddSlide(const std::string& path);
    int SlideCount() const;
    // Shows slide `index` (nothing for a bad index).
    void ShowSlide(int index);
    // The slide on show, -1 before any.
    int ShownSlide() const { return shown_; }

    // Events.
    void FormActivate();
    void SlideShow_Timer();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void FormMouseMove();
    void FormClose(platform::ui::CloseAction& action);

    QLabel* Image_Slide_Show;
    QListWidget* Image_List_Slides; // the slide file names; each item holds its picture
    TTimer* SlideShow_;             // off until shown; its interval is the slide pause
    int SlideShowTag = 0;           // the index of the slide on show for the timer
    std::int64_t CloseDeadline = 0; // clock ticks before which mouse movement is ignored

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    platform::Clock& clock_;
    int shown_ = -1;
};

} // namespace reg
