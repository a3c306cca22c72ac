// The item window's page settings of i_plumn.ini (data directory), applied at the end of the
// opening and again after the options dialog:
//   [PageNum<p>] control<i>   "1" shows entry i of page p's captions list, anything else
//                             hides it; after a comma, the name of the control meant
//                             (default "1")
//   [TabHeadings] TabVisible<p> "1" shows the tab of page p (default "1"), TabCaption<p>
//                             its heading (1 to 255 characters)
// Showing undoes only what these settings hid: a control or tab the opening hid (a field
// the item table lacks, another edition's sheet) stays hidden.
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"

namespace bo {

namespace fs = platform::fs;
namespace pd = platform::data;

void TFrmPLUman::BuildCaptionLists() {
    // The vendor fields' display labels follow the vendor groups' language captions (taken
    // before the item table was open); a label the field texts gave since stays.
    const char* fields[] = {"VENDOR", "VENDOR_2", "VENDOR_3"};
    for (std::size_t i = 0; i < 3; ++i) {
        pd::Field* f = HasItemField(fields[i]) ? Table1->FindField(fields[i]) : nullptr;
        if (f && !vendor_group_captions_[i].empty() && f->DisplayLabel() == f->FieldName())
            TOrvantaUtils::SetCaption(f, vendor_group_captions_[i]);
    }
    caption_lists_ = std::make_unique<TListCaptionsLists>(*PageControl1, *this);
}

void TFrmPLUman::ApplyTabHeadings() {
    ApplyPageSettings();
    ApplyTabVisibility();
    ApplyTabCaptions();
}

QWidget* TFrmPLUman::focus_control_of(QWidget* label) const {
    auto* l = qobject_cast<QLabel*>(label);
    if (!l) return nullptr;
    if (l->buddy()) return l->buddy();
    for (const auto& [owner, caption] : captions_)
        if (caption == l) return const_cast<QWidget*>(owner);
    return nullptr;
}

void TFrmPLUman::hide_by_page_settings(QWidget* c, bool show) {
    if (!c) return;
    auto it = std::find_if(hidden_by_page_settings_.begin(), hidden_by_page_settings_.end(),
                           [c](const HiddenControl& h) { return h.control == c; });
    if (show) {
        if (it == hidden_by_page_settings_.end()) return;
        c->setVisible(true);
        c->setEnabled(it->was_enabled);
        hidden_by_page_settings_.erase(it);
    } else {
        if (it == hidden_by_page_settings_.end() && !c->isHidden())
            hidden_by_page_settings_.push_back({c, c->isEnabled()});
        c->setVisible(false);
        c->setEnabled(false);
    }
}

void TFrmPLUman::ApplyPageControls(int page) {
    const TListControlCaptions* list = caption_lists_ ? caption_lists_->Page(page) : nullptr;
    if (!list) return;
    const platform::IniFile ini(fs::join(setup().DataDir, "i_plumn.ini"));
    const std::string section = "PageNum" + std::to_string(page);
    // Entries by position first, then those naming their control, so that a control named
    // in a key is not shown again by the default of its own position.
    std::vector<std::pair<QWidget*, bool>> named;
    auto apply = [this](QWidget* target, bool show) {
        hide_by_page_settings(target, show);
        hide_by_page_settings(focus_control_of(target), show);
    };
    for (int i = 0; i < list->Count(); ++i) {
        const std::string value = ini.ReadString(section, "control" + std::to_string(i), "1");
        const bool show = platform::trim(TOrvantaUtils::ExtractField(value, 0, ',')) == "1";
        const std::string name = platform::trim(TOrvantaUtils::ExtractField(value, 1, ','));
        if (name.empty()) {
            apply(list->Items(i), show);
        } else if (QWidget* target = list->FindByName(name)) {
            named.emplace_back(target, show);
        }
    }
    for (const auto& [target, show] : named)
        apply(target, show);
}

void TFrmPLUman::ApplyTabVisibility() {
    const platform::IniFile ini(fs::join(setup().DataDir, "i_plumn.ini"));
    for (int p = 0; p < PageControl1->count(); ++p) {
        QWidget* page = PageControl1->widget(p);
        if (page == IngredientsSheet && !services().Options().SupportIngredients) {
            PageControl1->setTabVisible(p, false);
            continue;
        }
        const bool show = ini.ReadString("TabHeadings", "TabVisible" + std::to_string(p), "1") == "1";
        auto it = std::find(tabs_hidden_by_settings_.begin(), tabs_hidden_by_settings_.end(), page);
        if (show) {
            if (it == tabs_hidden_by_settings_.end()) continue;
            PageControl1->setTabVisible(p, true);
            tabs_hidden_by_settings_.erase(it);
        } else {
            if (it == tabs_hidden_by_settings_.end() && PageControl1->isTabVisible(p))
                tabs_hidden_by_settings_.push_back(page);
            PageControl1->setTabVisible(p, false);
        }
    }
}

void TFrmPLUman::ApplyTabCaptions() {
    const platform::IniFile ini(fs::join(setup().DataDir, "i_plumn.ini"));
    for (int p = 0; p < PageControl1->count(); ++p)
        TOrvantaUtils::SetCaption(PageControl1->widget(p),
                                  ini.ReadString("TabHeadings", "TabCaption" + std::to_string(p), ""));
}

} // namespace bo
