// Two small modal dialogs of the purchase-order window: the reserved-quantity confirmation of
// "Add" (the item, its reserve, the quantity requested and its picture) and the count of
// records a vendor request file took.
#pragma once

#include <memory>
#include <string>

#include <QDialog>

class QLabel;
class QPushButton;

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}
namespace bo {
class TI_L_PORDERlangtype;
class TOrvantaUtils;
class TTablePlu;
} // namespace bo

namespace orderdesk {

class TFormReserveQty : public QDialog {
    Q_OBJECT
public:
    TFormReserveQty(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                    QWidget* parent = nullptr);
    ~TFormReserveQty() override;

    // Set by the caller before Execute.
    double RequestedQty = 0;
    const bo::TI_L_PORDERlangtype* LangTexts = nullptr;

    // Shows the item and the quantity; 1 for OK, 2 for Cancel.
    int Execute(const std::string& code);

    QLabel* lblProductCode = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblReserveQty = nullptr;
    QLabel* lblRequestingQty = nullptr;
    QLabel* lbProductCode = nullptr; // the values
    QLabel* lbDescription = nullptr;
    QLabel* lbReserveQty = nullptr;
    QLabel* lbRequestingQty = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    platform::ui::UiService& ui_;
    std::unique_ptr<bo::TTablePlu> plu_;
    std::unique_ptr<bo::TOrvantaUtils> utils_;
};

class TFormSendRequestStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFormSendRequestStatus(QWidget* parent = nullptr);
    QLabel* lbTotalRecordsProcessed = nullptr;
    QPushButton* btnClose = nullptr;
};

// Shows the status dialog modally with the count; closing it frees it.
void ShowSendRequestStatus(platform::ui::UiService& ui, QWidget* parent, long records);

} // namespace orderdesk
