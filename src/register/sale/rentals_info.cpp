// The customer's rentals form.
#include "register/sale/rentals_info.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/rental_notice.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sale/item_input.h"
#include "register/core/dialog_look.h"
#include "register/sale/sale_lines.h"
#include "register/tables/orvanta_table.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;
using platform::data::Field;

// Lists a customer's current rentals or rental history in a grid and can turn the unpaid fines
// into lines of the open sale. The constructor does the whole set-up, including the query, so
// ShowRentals can look at the row count and show either the form or a message. Both lists go
// through open_query, which feeds the grid's data source and sets the row count. Applying fines
// walks those same rows, adds one sale line per unpaid fine and records the fine under the sale's
// number; the rentals rows themselves are not changed here. FormClose releases the queries and the
// application-wide key hook.
constexpr int kFormWidth = 760;
constexpr int kFormHeight = 330;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;

std::string fmt2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string quoted(const std::string& directory, const char* file) {
    return "'" + directory + "\\" + file + "'";
}

std::string fines_product_code(RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    return platform::trim(settings.text(settings.store_block(),
                                        shared::storetag_field(shared::StoreTagField::fines_product_code)));
}

// Decides what counts as an unpaid fine, for the total and for applying alike, so the two agree. A
// null or missing fine is 0, and a missing paid field counts as not paid. A fine of 2.50 with paid
// blank gives true; with paid "P" it gives false, though fine is still set to 2.50.
bool unpaid_fine(const platform::data::DataSet& rows, double& fine) {
    const Field* fine_field = rows.FindField("fine");
    const Field* paid_field = rows.FindField("paid");
    fine = fine_field && !fine_field->IsNull() ? fine_field->AsFloat() : 0.0;
    const std::string paid = paid_field ? platform::trim(paid_field->AsString()) : std::string();
    return fine > 0.0 && paid != "P";
}

} // namespace

// The application's key-down hook while the form is up.
class TRentalsInfo::KeyHook : public QObject {
public:
    explicit KeyHook(TRentalsInfo& form) : form_(form) {}
    // The hook sees the key presses of the whole application. Returning true swallows the key
    // before the widget gets it; false lets it go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        // One key arrives at several objects on its way; it is handled once, at the widget
        // that has the focus.
        if (watched != QApplication::focusWidget() && watched != &form_) return false;
        const int key = ui::vk_of(*static_cast<QKeyEvent*>(event));
        return form_.AppMessage(key);
    }

private:
    TRentalsInfo& form_;
};

// Builds the controls, then calls FormCreate last, because that step fills the labels, binds the
// grid and installs the hook, all of which need the controls to exist.
TRentalsInfo::TRentalsInfo(RegisterContext& context, QWidget* owner, std::string customer_code, int history)
    : ui::Form(owner, "RentalsInfo"), QryCurrentRentals(&context.clock()), QryRentalHistory(&context.clock()),
      QryFineDepartment(&context.clock()), context_(context), customer_code_(std::move(customer_code)),
      history_(history) {
    LabelCustomerNameCaption = new QLabel("Customer Name:", this);
    LabelCustomerName = new QLabel(this);
    LabelCustomerName->setObjectName("LabelCustomerName");
    LabelCustomerCodeCaption = new QLabel("Customer Code:", this);
    LabelCustomerCode = new QLabel(this);
    LabelCustomerCode->setObjectName("LabelCustomerCode");
    LabelTotalFinesCaption = new QLabel("Total Fines:", this);
    LabelTotalFines = new QLabel(this);
    LabelTotalFines->setObjectName("LabelTotalFines");
    DBGridRentals = new ui::DBGrid(this, "DBGridRentals");
    DBGridRentals->SetReadOnly(true);
    DBGridRentals->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridRentals->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridRentals->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    DBGridRentals->SetDataSource(&DataSource);
    // The grid shows stored values through this function: fines with two decimals, times with a
    // colon, everything else as it is. The name is put in upper case first, so the case used by
    // the table does not matter.
    DBGridRentals->OnGetText = [this](const Field& field) {
        const std::string name = platform::upper_text(field.FieldName());
        if (name == "FINE") return OnGetTextForDollars(field);
        if (name == "DUETIME" || name == "RETTIME") return OnGetTextForTime(field);
        return field.AsString();
    };
    ButtonApplyFines = new ui::Button(this, "ButtonApplyFines", "Apply Fines");
    ButtonClose = new ui::Button(this, "ButtonClose", "Close", ui::ModalResult::Cancel);
    ButtonClose->Cancel = true;
    QObject::connect(ButtonApplyFines, &QAbstractButton::clicked, this, [this] { ButtonApplyFinesClick(); });
    QObject::connect(ButtonClose, &QAbstractButton::clicked, this, [this] { ButtonCloseClick(); });
    OnClose = [this](ui::CloseAction&) { FormClose(); };
    setMinimumSize(kRentalsInfoMinWidth, kRentalsInfoMinHeight);
    resize(kFormWidth, kFormHeight);
    FormCreate();
}

// The grid is a child widget and is destroyed only after this class's members, the data source
// among them. Both links are cut here so that nothing is left pointing at a member that is gone.
TRentalsInfo::~TRentalsInfo() {
    FormClose();
    DBGridRentals->SetDataSource(nullptr);
    DataSource.SetDataSet(nullptr);
}

void TRentalsInfo::RentalNotice(RegisterContext& context, std::string_view customer_code,
                                std::string* notice) {
    reg::RentalNotice(context, customer_code, notice);
}

// Reads the name from the main form's customer record buffer, not by customer_code_, so the caller
// must have that customer current. A file that is not open or a failed read gives a single blank.
std::string TRentalsInfo::customer_name() const {
    RecordHandle& file = context_.Handles.customer;
    if (!file.open() || file.buffer.empty()) return " ";
    try {
        const RecordView view = context_.layer().view(file.handle, file.buffer);
        return platform::trim(view.text("FIRSTNAME")) + " " + platform::trim(view.text("LASTNAME"));
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        return " ";
    }
}

void TRentalsInfo::FormCreate() {
    // 1: the fines may be applied once per customer and sale.
    bool applied = false;
    // If the count fails, applied stays false and the button stays enabled. A nonzero count
    // disables it, so the same fines are not charged twice in one sale.
    try {
        applied = CountCustomerFines(context_, SaleRegisterNumber(context_), customer_code_) != 0;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("RentalsInfo fines applied except ") + e.what());
    }
    ButtonApplyFines->setEnabled(!applied);
    // 2: the main form's look; the size.
    TakeMainFormColourAndFont(context_, *this);
    last_height_ = height();
    last_width_ = width();
    // The form takes the screen's width less 40, but not less than its minimum: a screen 1920 wide
    // gives 1880.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(std::max(kRentalsInfoMinWidth, screen->geometry().width() - 40), height());
    // 3, 4: captions.
    SetCaption(std::string(history_ ? "Rental History" : "Current Rentals") +
               "  [Customer Code: " + customer_code_ + "]");
    LabelCustomerName->setText(QString::fromStdString(customer_name()));
    LabelCustomerCode->setText(QString::fromStdString(customer_code_));
    // 5: the rows.
    if (history_)
        OpenRentalHistory();
    else
        OpenCurrentRentals();
    // 6: the key hook.
    hook_ = std::make_unique<KeyHook>(*this);
    // Installed after the rows are loaded. FormClose must take it off again, since the hook holds
    // a reference to this form.
    qApp->installEventFilter(hook_.get());
    // A widget that is not shown yet gets its resize event only later, so the layout is done here
    // directly for the sizes set above.
    FormResize();
}

// May be called several times: by the close event, by ShowRentals and by the destructor. The
// closed_ flag makes the later calls do nothing. Each query has its own try, so one that fails to
// close does not keep the others open.
void TRentalsInfo::FormClose() {
    if (closed_) return;
    closed_ = true;
    for (platform::data::Query* query : {&QryCurrentRentals, &QryRentalHistory, &QryFineDepartment})
        try {
            if (query->Active()) query->Close();
        } catch (const std::exception&) {
            // Closing a result cannot lose anything.
        }
    if (hook_) qApp->removeEventFilter(hook_.get());
    hook_.reset();
}

// Runs one query and makes it the grid's source. The row count is set to 0 first and again on
// failure, so a failed query looks like an empty list and ShowRentals shows its message instead of
// the form. The data source is set before set_columns, which reads the fields from it.
void TRentalsInfo::open_query(platform::data::Query& query, const std::string& sql, bool bind_customer) {
    row_count_ = 0;
    try {
        if (query.Active()) query.Close();
        query.SQL().Clear();
        query.SQL().Add(sql);
        if (bind_customer) query.ParamByName("custcode").SetAsString(customer_code_);
        query.Open();
        DataSource.SetDataSet(&query);
        set_columns();
        row_count_ = static_cast<int>(query.RecordCount());
        query.First();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("RentalsInfo query except ") + e.what());
        row_count_ = 0;
    }
}

void TRentalsInfo::set_columns() {
    static const std::pair<const char*, const char*> kColumns[] = {{"STATUS", "St"},
                                                                   {"CODE", "Movie Code"},
                                                                   {"PLUDESC", "Movie Name"},
                                                                   {"JDATE", "Trans. Date"},
                                                                   {"POSNUM", "Order #"},
                                                                   {"CLERK_", "Clerk ID"},
                                                                   {"DUEDATE", "Due Date"},
                                                                   {"DUETIME", "Due Time"},
                                                                   {"RETDATE", "Date Returned"},
                                                                   {"RETTIME", "Time Returned"},
                                                                   {"FINE", "Fine"},
                                                                   {"PAID", "Paid"}};
    std::vector<ui::DBGrid::Column> columns;
    platform::data::DataSet* rows = DataSource.GetDataSet();
    // Only fields that the result really has become columns, in the order of the table above. If
    // the query gives no CLERK_ field, for example, the grid shows the other eleven.
    for (const auto& [field, title] : kColumns)
        if (rows && rows->FindField(field)) columns.push_back({field, title});
    DBGridRentals->SetColumns(std::move(columns));
}

// The outer join keeps a rental whose item is no longer in the item file; its movie name is then
// empty. The column desc is quoted because it is also an SQL keyword.
void TRentalsInfo::OpenCurrentRentals() {
    RegisterSettings& settings = context_.settings();
    const std::string rentals = quoted(table_directory(settings, TableDirectory::Data), "rentals.dbf");
    const std::string items = quoted(table_directory(settings, TableDirectory::Alternate), "plu.dbf");
    open_query(QryCurrentRentals,
               " select r.*, p.\"desc\" as pludesc from " + rentals + " r left outer join " + items +
                   " p on r.code = p.code where r.custcode = :custcode order by r.status desc, r.jdate desc ",
               true);
    // The total of the unpaid fines above 0.
    total_fines_ = 0.0;
    if (row_count_ > 0) {
        try {
            double fine = 0.0;
            // The walk moves the same cursor the grid shows, so it goes back to the first row
            // afterwards. Unpaid fines of 2.50 and 1.00 beside a paid one of 4.00 give "$3.50".
            for (QryCurrentRentals.First(); !QryCurrentRentals.Eof(); QryCurrentRentals.Next())
                if (unpaid_fine(QryCurrentRentals, fine)) total_fines_ += fine;
            QryCurrentRentals.First();
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("RentalsInfo total except ") + e.what());
        }
    }
    LabelTotalFines->setText(QString::fromStdString("$" + fmt2(total_fines_)));
}

// The history is for reading only: the fines controls are hidden and the form is made taller.
// FormCreate lays the controls out afterwards, which gives the grid the added height.
void TRentalsInfo::OpenRentalHistory() {
    resize(width(), height() + kRentalHistoryExtraHeight);
    ButtonApplyFines->hide();
    LabelTotalFinesCaption->hide();
    LabelTotalFines->hide();
    const std::string directory = table_directory(context_.settings(), TableDirectory::Data);
    open_query(QryRentalHistory,
               " select r.*, p.\"desc\" as pludesc from " + quoted(directory, "renthist.dbf") +
                   " r left outer join " + quoted(directory, "plu.dbf") +
                   " p on r.code = p.code where r.custcode = :custcode ",
               true);
}

// Looks up the department of the store's fines product. The answer is empty when the product is
// not in the item file, has no department or the query fails; ButtonApplyFinesClick then reports
// an error and adds no line.
std::string TRentalsInfo::FineDepartment() {
    const std::string items =
        quoted(table_directory(context_.settings(), TableDirectory::Alternate), "plu.dbf");
    std::string department;
    try {
        if (QryFineDepartment.Active()) QryFineDepartment.Close();
        QryFineDepartment.SQL().Clear();
        QryFineDepartment.SQL().Add(" select dept from " + items + " where code = :code ");
        QryFineDepartment.ParamByName("code").SetAsString(fines_product_code(context_));
        QryFineDepartment.Open();
        if (!QryFineDepartment.Eof())
            department = platform::trim(QryFineDepartment.FieldByName("dept").AsString());
        QryFineDepartment.Close();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("RentalsInfo fine department except ") + e.what());
    }
    return department;
}

// Each unpaid fine becomes its own sale line of the fines product, with quantity 1 and the fine as
// its price. Fines of 2.50 and 1.00 give two lines, not one of 3.50. The form closes with OK
// afterwards, also when the department was missing.
void TRentalsInfo::ButtonApplyFinesClick() {
    const std::string department = FineDepartment();
    if (department.empty()) {
        context_.ui().error(kNoFineDepartmentCaption, kNoFineDepartmentText);
    } else if (platform::data::DataSet* rows = DataSource.GetDataSet(); rows && rows->Active()) {
        const std::string product = fines_product_code(context_);
        TTablePlu items(context_.settings());
        rows->First();
        // Bounded by the row count taken when the query was opened as well as by the end of the
        // rows, so the walk ends even if one of the two is off.
        for (int row = 0; row < row_count_ && !rows->Eof(); ++row, rows->Next()) {
            double fine = 0.0;
            if (!unpaid_fine(*rows, fine)) continue;
            bool found = false;
            try {
                found = items.FindKey(product);
            } catch (const platform::FatalExitRequested&) {
                throw;
            } catch (const std::exception& e) {
                context_.LogDiagnostic(std::string("RentalsInfo fines product except ") + e.what());
            }
            if (found) {
                std::string code = product;
                ItemInputRequest request;
                request.price = fine;
                request.quantity = 1.0;
                // The line is added only when input_detail reports it ready; any other answer
                // leaves this fine without a line.
                if (input_detail(context_, code, department, request) == kItemInputReady)
                    add_detail(context_);
            }
            // The sale's number as it is now: the first line opens the sale.
            AddCustomerFine(context_, SaleRegisterNumber(context_), customer_code_, fine);
        }
        items.Close();
        rows->First();
    }
    // The fines are marked paid when the sale that carries them is posted.
    SetModalResult(ui::ModalResult::OK);
    // In a modal run the result set above ends the form; shown without one, it has to be closed
    // here.
    if (!Modal()) Close();
}

void TRentalsInfo::ButtonCloseClick() {
    SetModalResult(ui::ModalResult::Cancel);
    if (!Modal()) Close();
}

std::string TRentalsInfo::OnGetTextForDollars(const Field& field) const {
    return field.IsNull() ? std::string() : fmt2(field.AsFloat());
}

// Puts a colon after the first two characters of a time stored without one: "1430" gives "14:30"
// and "14" gives "14:". An empty text, or one longer than four characters, comes back unchanged.
std::string TRentalsInfo::TimeText(std::string_view text) {
    if (text.empty() || text.size() > 4) return std::string(text);
    if (text.size() <= 2) return std::string(text) + ":";
    return std::string(text.substr(0, 2)) + ":" + std::string(text.substr(2));
}

std::string TRentalsInfo::OnGetTextForTime(const Field& field) const {
    return TimeText(field.AsString());
}

// Escape closes the form wherever the focus is; the other keys count only while the grid has it.
// True means the key is used up and goes no further.
bool TRentalsInfo::AppMessage(int key) {
    if (key == ui::vk::Escape) {
        ButtonCloseClick();
        return true;
    }
    if (QApplication::focusWidget() != DBGridRentals) return false;
    if (key == ui::vk::Return) {
        // The same conditions as for a click: the button is disabled once the fines are applied
        // and hidden in the history, and Enter must not get round either.
        if (ButtonApplyFines->isEnabled() && ButtonApplyFines->isVisible()) ButtonApplyFinesClick();
        return false;
    }
    if (key == ui::vk::Left || key == ui::vk::Right) {
        // Rows are selected whole, so Left and Right have no cell to move to; they scroll the
        // columns one step instead.
        DBGridRentals->horizontalScrollBar()->triggerAction(key == ui::vk::Left
                                                                ? QAbstractSlider::SliderSingleStepSub
                                                                : QAbstractSlider::SliderSingleStepAdd);
        return true;
    }
    return false;
}

void TRentalsInfo::resizeEvent(QResizeEvent* event) {
    ui::Form::resizeEvent(event);
    FormResize();
}

// Works out all positions from the current size. At 760 by 330 with a line height of 18, the grid
// starts at 48 and is 241 high, the buttons stand at 297, Apply Fines at 544 and Close at 652. The
// max calls keep widths and heights from going below 0 in a very small form.
void TRentalsInfo::FormResize() {
    if (!DBGridRentals) return;
    const int w = width();
    const int h = height();
    const int line = std::max(18, fontMetrics().height() + 4);
    LabelCustomerNameCaption->setGeometry(kMargin, kMargin, 120, line);
    LabelCustomerName->setGeometry(kMargin + 125, kMargin, std::max(0, w - 145 - kMargin), line);
    LabelCustomerCodeCaption->setGeometry(kMargin, kMargin + line, 120, line);
    LabelCustomerCode->setGeometry(kMargin + 125, kMargin + line, std::max(0, w - 145 - kMargin), line);
    const int grid_top = kMargin + 2 * line + 4;
    const int buttons_top = h - kMargin - kButtonHeight;
    // The grid fills the form; the buttons stand at the bottom right, the total at the left.
    DBGridRentals->setGeometry(kMargin, grid_top, std::max(0, w - 2 * kMargin),
                               std::max(0, buttons_top - kMargin - grid_top));
    ButtonClose->setGeometry(w - kMargin - kButtonWidth, buttons_top, kButtonWidth, kButtonHeight);
    ButtonApplyFines->setGeometry(w - 2 * (kMargin + kButtonWidth), buttons_top, kButtonWidth, kButtonHeight);
    LabelTotalFinesCaption->setGeometry(kMargin, buttons_top, 90, kButtonHeight);
    LabelTotalFines->setGeometry(kMargin + 95, buttons_top, 120, kButtonHeight);
    last_height_ = h;
    last_width_ = w;
}

// The form is built, and its query run, before anything is shown; the row count then picks the
// modal form or the message. A failed query also counts as no rows.
void TRentalsInfo::ShowRentals(RegisterContext& context, QWidget* owner, std::string_view customer_code,
                               int history) {
    TRentalsInfo form(context, owner, std::string(customer_code), history);
    QCoreApplication::processEvents();
    if (form.RowCount() > 0) {
        form.ShowModal(context.ui());
    } else {
        context.ui().information(kNoRentalRecordsCaption,
                                 history ? kNoRentalHistoryText : kNoCurrentRentalsText);
    }
    form.FormClose();
}

} // namespace reg
