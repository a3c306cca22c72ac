// The column layout of the store form's setting pages: a scrolled panel of side-by-side
// columns, each a stack of titled groups and captioned rows.
#pragma once

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace bo {

// How a page places its controls.
struct StorePageStyle {
    // The widest a text box or list may be, leaving room for the next column.
    int box_width = 200;
    // Lists keep a narrow closed width, whatever their longest item; the open list shows it whole.
    bool narrow_lists = true;
    // Captions without a line break of their own wrap when long.
    bool wrap_captions = false;
    // The scrolled panel goes above what the page already holds (else below it).
    bool panel_first = true;
};

class StorePageColumns {
public:
    StorePageColumns(QWidget* page, StorePageStyle style);

    QWidget* panel() const { return panel_; }
    // A new column to the right.
    void column();
    // A titled group at the foot of the current column; later rows go into it.
    QGroupBox* group(const char* title, const char* name = nullptr);
    void end_group();
    // Where the next control goes: the open group, else the panel.
    QWidget* owner() const;
    // A control made elsewhere with its caption beside it, on its left; the caption's label
    // (null without a caption).
    QLabel* place(const char* caption, QWidget* control);
    // A wide control below the rows so far (a grid or table), in its own group when titled.
    void place_wide(QWidget* control, const char* title = nullptr);

protected:
    StorePageStyle style_;
    QWidget* panel_ = nullptr;
    QHBoxLayout* columns_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* group_ = nullptr;
    QFormLayout* form_layout_ = nullptr;
};

} // namespace bo
