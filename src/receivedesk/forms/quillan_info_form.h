// The Quillan edition's dialog for an item's missing accounting fields: category, revenue
// letter, revenue code, G/L entity and G/L number of the item's row of this store in
// PLUSTORE.DBF, and the item's status in PLU.DBF. The revenue letters come from the section
// revenue_code of i_plumn.ini in the data directory (the text after the first "=" of each
// line, or the whole line). OK is taken only with an active item and all five per-store
// values set; it writes them to the per-store row and copies them into the item's category,
// width, family, weight and length, each only where the person changed what was shown (the
// records are not locked while the dialog is open). "Cancel" has the focus and Escape
// presses it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/form.h"

class QPushButton;

namespace platform {
class Clock;
}
namespace platform::ui {
class ComboBox;
class Edit;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
class TStoreTag;
} // namespace shared
namespace bo {
class TTablePlu;
class TTablePluStore;
} // namespace bo

namespace receivedesk {

inline constexpr const char* kRevenueCodeSection = "revenue_code";

// The entries of the revenue letter list: for each line of the section, the text after its
// first "=", or the whole line when it has none. A missing file gives none.
std::vector<std::string> RevenueLetterEntries(const std::string& path);

class TFormQuillanMissingInfoEntry : public platform::ui::Form {
    Q_OBJECT
public:
    using Translator = std::function<std::string(std::string_view)>;
    // Reads the revenue letter list and makes its own item, per-store and store record
    // objects (freed with it); `translate` gives the captions (none: English).
    TFormQuillanMissingInfoEntry(const shared::SetupContext& setup, platform::Clock& clock,
                                 platform::ui::UiService& ui, QWidget* parent = nullptr,
                                 Translator translate = {});
    ~TFormQuillanMissingInfoEntry() override;

    // The item code, set before Execute.
    std::string Code;

    // Finds or creates the item's per-store row of this store (a row created stays, whatever
    // the answer), shows its values and the item's status, and runs the dialog: OK or Cancel.
    platform::ui::ModalResult Execute();
    // The shown values are an active status and five non-empty per-store values.
    bool EntryValid() const;
    void FormCloseQuery(bool& can_close);

    platform::ui::Edit* EditCategory = nullptr;
    platform::ui::ComboBox* ComboRevLetter = nullptr;
    platform::ui::Edit* EditRevCode = nullptr;
    platform::ui::Edit* EditGlEntity = nullptr;
    platform::ui::Edit* EditGlNumber = nullptr;
    platform::ui::ComboBox* ComboStatus = nullptr; // "Active" (0), "Inactive" (1)
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    std::unique_ptr<bo::TTablePlu> ItemTable;           // PLU.DBF, index "CODE"
    std::unique_ptr<bo::TTablePluStore> StoreItemTable; // PLUSTORE.DBF, index "CODE"
    std::unique_ptr<shared::TStoreTag> StoreTag;        // STORETAG.DAT: this store's number

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // The person's values written under the records' locks, only where they changed what was
    // shown; false (nothing written) when another program changed one of those meanwhile too,
    // which is told with both values (a second OK then writes the person's values).
    bool save();
    // The values of the store row and of the item as the dialog read them, by field name.
    void keep_as_read();
    // The letter list at the entry of that first letter (the empty entry for none).
    void select_letter(const std::string& letter);

    platform::ui::UiService& ui_;
    bool item_found_ = false;
    std::vector<std::pair<std::string, std::string>> row_as_read_, item_as_read_;
};

} // namespace receivedesk
