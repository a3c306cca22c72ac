// The driver label printer: the text label printer's format files, with every finished line
// taken as one drawing command on a page printer's canvas or the label preview instead of
// as text. The page is divided into a grid of label cells filled label by label.
//
// Command lines (fields split at commas, or at 0xBA when the line holds one; double quotes
// group and are removed; positions are format dots, scaled to device units):
//   A x,y,font,size,-,-,style,"text"     text; x is its right end after an "R" token field
//   B x,y,rotation,selector,-,width,height,N|B,"data"   barcode (through the lent TBarcode)
//   LW|LS|Lx x,y,w,e                     white box, line, black box
//   N                                    clears the current cell (and frames it)
//   P copies                             how many cells the label fills
// Directives (";;" comment lines of a section):
//   H top,height,max rows,gap[,frame]    the rows of the page (at most 30)
//   W left,width,max columns,gap[,frame] the columns (at most 30)
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/labels/text_label_printer.h"

class QFont;

namespace bo {

class TBarcode;

class TwindrvBarcodePrn : public TTextBarcodePrn {
public:
    static constexpr int kMaxCells = 30;

    // printer null: the label preview window. The default font name is read from
    // QPOSBAR.<language> or QPOSBAR.INI, in the current directory when the file is there,
    // else in the data directory.
    TwindrvBarcodePrn(const shared::SetupContext& setup, LabelCanvas* printer, std::string_view format_name,
                      NumberCallback number, TextCallback text, platform::ui::UiService* ui = nullptr);
    ~TwindrvBarcodePrn() override;

    // Set by the host after creation.
    void set_barcode(TBarcode* barcode) { barcode_ = barcode; }
    void set_skip_count(int skip) { skip_count_ = skip; }
    // Set by a host that prints one item per printer object: after the last copy the
    // current cell stays where it is.
    void set_stay_in_last_cell(bool stay) { stay_in_last_cell_ = stay; }

    void FlushLine(bool line_end) override;
    void BeginRun() override;
    void Directive(const std::string& text) override;
    void EndRun() override;
    void EndBatch() override;

    // Executes one command line.
    void Command(std::string_view line);

    double horizontal_scale() const { return horizontal_scale_; }
    double vertical_scale() const { return vertical_scale_; }
    // Replaces the scales (device units per format dot), each at least 0.01.
    void set_scales(double horizontal, double vertical);
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int row() const { return row_; }
    int column() const { return column_; }
    int row_top(int index) const { return row_top_.at(static_cast<std::size_t>(index)); }
    int column_left(int index) const { return column_left_.at(static_cast<std::size_t>(index)); }
    bool frame() const { return frame_; }
    int copies() const { return copies_; }
    int skip_count() const { return skip_count_; }
    const std::string& default_font_name() const { return default_font_name_; }

    // The fields of a command line.
    static std::vector<std::string> split_command(std::string_view line);
    // The default label font name for a language and data directory.
    static std::string read_default_font_name(const std::string& language, const std::string& data_dir);

private:
    void finish_label(bool always_advance);
    void advance_cell();
    void clear_cell();
    int scaled_x(int dots) const;
    int scaled_y(int dots) const;
    void draw_text_command(const std::vector<std::string>& fields);
    void draw_barcode_command(const std::vector<std::string>& fields);
    void draw_line_command(char kind, const std::vector<std::string>& fields);
    void draw_text(int x, int y, const QFont& font, bool inverse, const std::string& text, bool right_end);

    double horizontal_scale_ = 0.01;
    double vertical_scale_ = 0.01;
    int rows_ = 1;
    int columns_ = 1;
    std::array<int, kMaxCells + 1> row_top_{};
    std::array<int, kMaxCells + 1> column_left_{};
    int vertical_gap_ = 0;
    int horizontal_gap_ = 0;
    bool frame_ = false;
    int row_ = 0;
    int column_ = 0;
    int copies_ = 0;
    int skip_count_ = 0;
    bool stay_in_last_cell_ = false;
    std::string default_font_name_;
    TBarcode* barcode_ = nullptr;
};

} // namespace bo
