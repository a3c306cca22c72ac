// The settings pages of the terminal tree: the root page "POS Screen", which owns the layout
// model, and one page per register screen panel. Every page is a tree node that shows one
// notebook page of the main form and moves values between that page's controls and its part
// of the model.
#pragma once

#include <memory>
#include <string>

#include "backoffice/config/tree_node.h"
#include "termsetup/data_file_base_info.h"

class QFont;

namespace termsetup {

class TMan_Term_frm;

class TTermRootData : public bo::TTreeNodeData {
public:
    // PageName "Root Page", Root itself, no directory, PageNumber 1.
    TTermRootData(const std::string& caption, QWidget* display);
    ~TTermRootData() override;

    // Loads the model the first time any page is shown, then shows the page.
    void ShowPage() override;
    // Root: builds the child pages; a page: sets its PageNumber.
    void Populate() override;

    // Model to controls for this page (the root: and every child page).
    virtual void RefreshPage();
    // Controls to model for this page (the root: and every child page, then the file).
    virtual void SavePage();
    // No page prints; the root asks its children.
    virtual void PrintPage(int line, QWidget* canvas);
    // Nothing unless `layout` is a model. Force is ignored.
    virtual void ReadControls(DataFileBaseInfo* layout, bool force);
    // Nothing unless `layout` is a model and (force or the paste slot of PageNumber is filled).
    virtual void WriteControls(DataFileBaseInfo* layout, bool force);
    // Whether the last child entry holds a settings page.
    virtual bool HasSubPages();
    virtual bool HasSubPages2();
    // Root: x, y the new screen width and height; a page: the horizontal and vertical ratios.
    virtual void ScaleArea(double x, double y);

    // A font size that keeps the font's glyphs in step with the ratios (see the .cpp).
    int FitFontSize(const QFont& font, double x_ratio, double y_ratio) const;
    void CopyAll();
    void PasteAll();
    // Stores every page into the model (the file is not written) and shows the preview.
    void Preview();

    // The main form the page's notebook lies on.
    TMan_Term_frm& MainForm() const;

    TTermRootData* Root = nullptr;
    std::int32_t PageNumber = 1;
    std::string Directory;
    DataFileBaseInfo* Layout = nullptr;
    std::string VariantWord;

protected:
    // The settings pages of the child entries, in tree order.
    template <class F> void for_each_child_page(F&& f);
    // Whether WriteControls may fill the controls.
    bool may_write(DataFileBaseInfo* layout, bool force) const;

private:
    std::unique_ptr<DataFileBaseInfo> owned_layout_;
};

// The panel pages. Each moves its panel of the model (the section in the comment) through the
// controls named by its page (Page2Edit4 and so on).
#define TERMSETUP_PANEL_PAGE(Class)                                                                          \
    class Class : public TTermRootData {                                                                     \
    public:                                                                                                  \
        using TTermRootData::TTermRootData;                                                                  \
        void Populate() override;                                                                            \
        void RefreshPage() override;                                                                         \
        void SavePage() override;                                                                            \
        void PrintPage(int line, QWidget* canvas) override;                                                  \
        void ReadControls(DataFileBaseInfo* layout, bool force) override;                                    \
        void WriteControls(DataFileBaseInfo* layout, bool force) override;                                   \
        void ScaleArea(double x_ratio, double y_ratio) override;                                             \
    };

TERMSETUP_PANEL_PAGE(TPage2Data)  // PANEL_RECEIPT
TERMSETUP_PANEL_PAGE(TPage3Data)  // PANEL_ENTRY
TERMSETUP_PANEL_PAGE(TPage4Data)  // PANEL_TRANS_INFO
TERMSETUP_PANEL_PAGE(TPage5Data)  // PANEL_SUMMARY
TERMSETUP_PANEL_PAGE(TPage6Data)  // PANEL_TOTAL
TERMSETUP_PANEL_PAGE(TPage7Data)  // PANEL_ACCOUNT_INFO
TERMSETUP_PANEL_PAGE(TPage7bData) // PANEL_CUSTOMER_IMAGE
TERMSETUP_PANEL_PAGE(TPage8Data)  // PANEL_PRODUCT_IMAGE
TERMSETUP_PANEL_PAGE(TPage9Data)  // PANEL_PRODUCT_INFO
TERMSETUP_PANEL_PAGE(TPage10Data) // PANEL_SCALE
TERMSETUP_PANEL_PAGE(TPage11Data) // PANEL_TERMINAL_IMAGE
TERMSETUP_PANEL_PAGE(TPage12Data) // PANEL_SLIDESHOW
TERMSETUP_PANEL_PAGE(TPage13Data) // PANEL_MAINMENU
TERMSETUP_PANEL_PAGE(TPage14Data) // PANEL_DRAWER_OPEN_WARNING

#undef TERMSETUP_PANEL_PAGE

// A decimal integer, or 0 when the text is not one.
std::int32_t EditNumber(const std::string& text);
// Half to even.
std::int32_t ScaledValue(std::int32_t value, double ratio);

} // namespace termsetup
