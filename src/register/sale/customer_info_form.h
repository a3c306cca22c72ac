// TCust_InfoForm: one customer of the register's customer record file: code, name, address,
// phone, the member flag, the membership expiry (red once passed) and the customer's picture.
// The clerk looks customers up by code, by swiping a customer card through the keyboard, or
// pages through the file with Page Up and Page Down. The register opens it as "Membership
// Status" on the sale's customer, or empty for a search.
//
// A swiped track is parsed in memory only and never logged.
#pragma once

#include <QPixmap>

#include <functional>
#include <string>

#include "platform/native/sounds.h"
#include "platform/time/datetime.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "register/data/record_layer.h"

class QCheckBox;
class QLabel;

namespace platform::ui {
class Button;
class Edit;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// The touch layout section the caller builds the dialog's keypad from.
inline constexpr const char* kCustomerInfoTouchSection = "SEARCH_CUSTOMER_CODE";
// The picture box's Tag: the largest picture shown unscaled, plus the border.
inline constexpr int kCustomerPictureBox = 132;

// The expiry of a record's day number (1 = 1 January 1980) as a date serial; 0 stays 0.
platform::TDateTime CustomerExpiryDate(std::int32_t day);
// A swiped track's customer code, with the text that stays in the search box: for "?" typed
// after `text`. False when the text holds neither sentinel (";" or "%").
bool CustomerCodeOfTrack(const std::string& text, std::string& code, std::string& kept);

// The dialog declares no signals or slots of its own, so it needs no meta-object of its own.
class TCust_InfoForm : public platform::ui::Form {
public:
    // FormCreate: caption, search box, code and name cleared; the images folder and the blank
    // picture.
    explicit TCust_InfoForm(RegisterContext& context, QWidget* parent = nullptr);
    ~TCust_InfoForm() override;

    // Binds the open customer record file and shows the dialog modally on the customer of
    // `code`, or empty for a search when the code is empty. No dialog when the code is not
    // found, or without a code when the file has no first record: then false.
    bool ShowCustomer(int handle, BpRecord& record, const std::string& code);
    // The binding step of ShowCustomer: the file, its buffer, and the boxes its layout has.
    void Bind(int handle, BpRecord& record);
    // Looks the code up on the CODE tag: true when found and shown. The question beep when
    // not found or the membership has expired, else the ordinary beep.
    bool FindByCode(const std::string& code);
    // Shows the record in the buffer.
    void ShowRecord();
    // The picture of the name in the picture box (the blank picture for none).
    void LoadPicture(const std::string& name);

    // Handlers.
    void Edit1KeyPress(char& key);
    void Edit1KeyDown(int& key, platform::ui::ShiftState shift);
    void SpeedButton0Click(int tag);

    const std::string& ImagesFolder() const { return images_folder_; }
    // The file LoadPicture last showed (empty for the blank picture).
    const std::string& PicturePath() const { return picture_path_; }
    const QPixmap& BlankPicture() const { return blank_; }
    bool HasExpiry() const { return has_expiry_; }
    bool HasImage() const { return has_image_; }
    bool Busy() const { return busy_; }

    // The beeps (the system's by default; tests listen).
    std::function<void(platform::native::BeepKind)> Beep = [](platform::native::BeepKind kind) {
        platform::native::message_beep(kind);
    };

    platform::ui::Panel* Panel1 = nullptr;
    QLabel* Label1 = nullptr; // "Customer Search:"
    platform::ui::Edit* Edit1 = nullptr;
    QLabel* Label2 = nullptr; // "Code:"
    platform::ui::Edit* Edit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Member"
    QLabel* Label3 = nullptr;       // the name
    QLabel* Label4 = nullptr;       // "Address:"
    platform::ui::Edit* Edit3 = nullptr;
    platform::ui::Edit* Edit4 = nullptr;
    platform::ui::Edit* Edit5 = nullptr;
    platform::ui::Edit* Edit6 = nullptr;
    QLabel* Label5 = nullptr; // "Phone#:"
    platform::ui::Edit* Edit7 = nullptr;
    platform::ui::Panel* Panel2 = nullptr; // "Expiry"
    platform::ui::Panel* PanelExpiry = nullptr;
    platform::ui::Panel* PanelBitMap = nullptr;
    QLabel* Image_Product_Image = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // "&Close"
    platform::ui::Panel* PanelTouchScr = nullptr;

private:
    std::string field_text(const char* name, int element = 0) const;
    std::int32_t expiry_day() const;
    void set_box(int width, int height);
    void show_blank();

    RegisterContext& context_;
    int handle_ = -1;
    BpRecord* record_ = nullptr;
    bool has_expiry_ = false; // the layout has EXPIRY
    bool has_image_ = false;  // the layout has IMAGE
    std::string images_folder_;
    std::string picture_path_;
    QPixmap blank_;
    bool busy_ = false;
};

} // namespace reg
