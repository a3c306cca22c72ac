// TFormCustQuery1: the customer form's small question dialog for points and
// promotions. A page control without tabs: "Award Point" (quantity, reason) and "Add Promo"
// (the promotion list of PROMOS.DAT, quantity, effective date, reason); a third page
// "Delete Promo" is empty and never shown. OK (modal result OK) and Cancel under the pages.
//
// PROMOS.DAT (cp1252 text, one promotion a line): the text shown, ",", the product code, ",",
// the discount product code. The list shows everything before the first comma; a hidden list
// keeps the line from that comma on, split by GetField (0xBA when the part holds one, else
// commas): field 1 is the product code, field 2 the discount product code. A line without a
// comma shows whole and gives empty codes.
#pragma once

#include <QStackedWidget>

#include <string>
#include <vector>

#include "platform/ui/form.h"

class QLabel;
class QListWidget;

namespace platform {
class Clock;
}
namespace platform::ui {
class Button;
class Edit;
class MaskEdit;
class UiService;
} // namespace platform::ui

namespace bo {

inline constexpr const char* kPromoDateMask = "!99/99/9900;1;_";

class TFormCustQuery1 : public platform::ui::Form {
    Q_OBJECT
public:
    // `short_date_format`: the set-up's short date pattern (the date edit shows and reads it).
    TFormCustQuery1(platform::ui::UiService& ui, platform::Clock& clock, std::string short_date_format,
                    QWidget* parent = nullptr);

    QStackedWidget* PageControl1;
    QWidget* tsAwardPoint;
    QWidget* tsAddPromo;
    QWidget* tsDeletePromo;
    platform::ui::Edit* edPointsQty;    // "Quantity:" of Award Point
    platform::ui::Edit* edPointsReason; // "Reason:" of Award Point
    QListWidget* lbPromos;              // the texts shown of PROMOS.DAT
    platform::ui::Edit* edPromoQty;
    platform::ui::MaskEdit* medPromoDate; // "Effective Date:"
    platform::ui::Edit* edPromoReason;
    platform::ui::Button* bbtnOk;
    platform::ui::Button* bbtnCancel;

    // The part of each PROMOS.DAT line from its first comma on, parallel to lbPromos.
    std::vector<std::string> HiddenList;
    // The chosen promotion's codes after ExecuteAddPromo (empty when none).
    std::string PromoCode;
    std::string DiscountCode;

    // "Award Point" with the quantity "0" and an empty reason; true on OK.
    bool ExecuteAwardPoints(const std::string& caption);
    // "Add Promo" over the promotion list file (a missing file: an empty list), quantity "0",
    // today's date and an empty reason; sets PromoCode and DiscountCode; true on OK.
    bool ExecuteAddPromo(const std::string& caption, const std::string& promos_path);
    // The effective date typed (the short date pattern's order); today when it is no date.
    double EffectiveDate() const;
    // Fills the two lists from the file's text (cp1252 bytes).
    void LoadPromoList(const std::string& bytes);

    // The quantity keys: digits, "." and control keys, and "-" on the points page.
    static bool QuantityKeyAllowed(char key, bool minus_allowed);

    void bbtnOkClick();
    void bbtnCancelClick();

private:
    bool run_page(QWidget* page, const std::string& caption);

    platform::ui::UiService& ui_;
    platform::Clock& clock_;
    std::string short_date_format_;
};

} // namespace bo
