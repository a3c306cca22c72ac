// EditCustomer and CreateNewCustomer over the customer data form.
#include "register/customers/customer_edit.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "register/core/client_switches.h"
#include "register/core/layout_widgets.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"
#include "register/core/dialog_look.h"
#include "register/customers/customer_data_form.h"
#include "register/customers/customer_host.h"
#include "register/data/settings_files.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;

// Another register created the customer between the entry's look-up and this append.
class CustomerExists : public platform::Error {
public:
    using Error::Error;
};


// The size is the primary screen's full geometry. With no primary screen, 1024 by 768 stands in,
// so the callers' size limits still have numbers to work with.
QSize screen_size() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().size();
    return {1024, 768};
}

// Closes and reopens the customer table (both retried), dropping unposted changes.
void reopen_customers(RegisterContext& context, TTableCustomer& customers) {
    try {
        customers.Close();
        customers.Open();
    } catch (const platform::FatalExitRequested&) {
        // An exit request must pass through. The handler below swallows everything else, so the
        // caller goes on to return its own result even when the reopen fails.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("customer table reopen except: ") + e.what());
    }
}

// A table without the column is left as it is. The record must already be in insert or edit state,
// so both callers put it there first and post afterwards.
void set_now_if_present(RegisterContext& context, TTableCustomer& customers, const char* column) {
    if (platform::data::Field* f = customers.FindField(column)) f->SetAsDateTime(context.clock().now());
}

// The create question on the prompt line: the key that ended it and the answer typed.
int ask_create(RegisterContext& context, std::string& answer) {
    // Room for one character and the terminating zero. The preset N means that ending the prompt
    // without typing anything counts as a refusal.
    std::array<char, 2> buffer{'N', '\0'};
    const std::string label = platform::cp1252_to_utf8(context.LanguageTexts.TextAt(kCreateCustomerQuestion));
    auto* field = new T_atget_field(context.prompts(), context.form().PromptPanel(), buffer, label.c_str());
    field->Picture = 'X';
    field->SetKeypadKind(kYesNoKeypad);
    field->SetBorderStyle(0);
    if (field->Edit()) field->Edit()->setMaxLength(1);
    // The field is gone once this returns. The answer is still readable below because the buffer
    // belongs to this function, not to the field.
    const int key = RunPromptLineField(context, field);
    answer = std::string(buffer.data());
    return key;
}

} // namespace

// Dresses the form in the main window's caption, color, font and position, then adds the keypad on
// touch registers. True is returned only when a keypad was built and shown; false still leaves a
// usable form.
bool PrepareCustomerDataForm(RegisterContext& context, TCust_DataForm& form) {
    MainFormServices& main = context.form();
    form.SetCaption(platform::cp1252_to_utf8(context.LanguageTexts.TextAt(kCustomerFormCaption)));
    form.SetColor(QColorFromValue(main.FormColor()));
    form.ApplyFont(WidgetFont(main.FormFont(), form.font()));
    form.RegisterTexts = &context.LanguageTexts;
    const ScreenRect rect = main.FormRect();
    // Leaves a 10 pixel margin on both sides of the main window: at left 0 and width 1024 the form
    // gets x 10 and width 1004. A main window of 20 pixels or less would give no positive width,
    // so the form then keeps its own. The vertical position and the height stay unchanged.
    form.setGeometry(rect.left + 10, form.y(), rect.width > 20 ? rect.width - 20 : form.width(),
                     form.height());

    if (!main.HasTouchPanel()) return false;
    TouchKeyHandlers handlers;
    // The handler holds the form by reference, so it must not be called after the form is
    // destroyed. The keypad sits on the form's own panel.
    handlers.click = [&form](QAbstractButton&, int tag) { form.SpeedButton0Click(tag); };
    ui::Panel& touch = *form.PanelTouchScr;
    if (BuildTouchKeypad(context, touch, kCustomerDataTouchSection, handlers) <= 0) {
        touch.hide(); // the builder shows its parent even without keys
        return false;
    }
    const QSize screen = screen_size();
    // Wide enough for the keypad's right edge plus 5 pixels, but never wider than the screen. A
    // form of 1004 with a keypad ending at 1010 becomes 1015 on a 1024 screen.
    int width = std::max(form.width(), touch.x() + touch.width() + 5);
    width = std::min(width, screen.width());
    int height = form.height();
    if (form.Panel3->height() < touch.height()) height += touch.height() - form.Panel3->height();
    height = std::min(height, screen.height() - 20);
    const int touch_height = touch.height();
    form.Panel1->resize(form.Panel1->width(), form.Panel1->height() + touch_height);
    form.resize(width, height + touch_height);
    // Panel1's height is read here, after the form's resize, so the keypad fills whatever height
    // the panel has by then, from the keypad's top edge down.
    touch.setGeometry(touch.x(), touch.y(), touch.width(), form.Panel1->height() - touch.y());
    touch.SetCaption("");
    touch.show();
    return true;
}

// Returns 1 when the changed record was saved, and -1 for an empty code, an unknown customer, a
// cancelled form or an error.
int EditCustomer(RegisterContext& context, const std::string& code) {
    context.LogDiagnostic("begin customer edit");
    if (code.empty()) return -1;
    TTableCustomer& customers = main_form_tables(context).Customers;
    int result = -1;
    try {
        customers.EnsureActive();
        // The search also positions the table. The load callback and the save both work on the
        // current record, so nothing may move the table between here and the post.
        if (!customers.FindKey(code)) {
            context.LogDiagnostic("cust: cannot find " + code);
            return -1;
        }
        // A local object despite its owner: it is destroyed on every way out of this block,
        // exceptions included.
        TCust_DataForm form(context, context.prompts().host().MainForm());
        PrepareCustomerDataForm(context, form);
        if (form.Execute(TCust_DataForm::LoadFromCustomer) == 1) {
            try {
                customers.Edit();
                TCust_DataForm::SaveToCustomer(form, context);
                set_now_if_present(context, customers, "modifydate");
                // Posts the edit. The sale's price level is taken from the record only afterwards,
                // so a failed post leaves the sale at its old level.
                customers.CheckBrowseMode();
                context.Sale.priceLevel =
                    static_cast<std::uint8_t>(customers.FieldByName("type").AsInteger());
                customer_host(context).ShowPriceType();
                result = 1;
            } catch (const platform::FatalExitRequested&) {
                throw;
            } catch (const std::exception& e) {
                context.LogDiagnostic(std::string("Customer Edit Except: ") + e.what());
                result = -1;
                context.ui().warning("Customer", "Unable to Edit Customer");
                // Drops the half-made edit, so that the table is not left in edit state for its
                // next user.
                reopen_customers(context, customers);
            }
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // Catches what fails outside the save, such as opening the table or building the form. It
        // is logged without a message to the operator.
        context.LogDiagnostic(std::string("customer Except: ") + e.what());
        result = -1;
    }
    context.LogDiagnostic("end customer edit");
    return result;
}

int CreateNewCustomer(RegisterContext& context) {
    context.LogDiagnostic("CreateNewCustomer()");
    context.form().ClearEntryField();
    std::string answer;
    const int key = ask_create(context, answer);
    // Escape is tested separately because the buffer may already hold a Y typed before it.
    if (key == end_code::Escape || (answer != "Y" && answer != "y")) return -1;

    TTableCustomer& customers = main_form_tables(context).Customers;
    const std::string code = std::as_const(*context.Transaction).header().text("custcode");
    int result = -1;
    try {
        TCust_DataForm form(context, context.prompts().host().MainForm());
        PrepareCustomerDataForm(context, form);
        // No load callback is passed, since there is no record to read yet.
        if (form.Execute() == 1) {
            bool locked = false;
            // Safe to call repeatedly: the flag makes every call after a successful release do
            // nothing, and likewise when the lock was never obtained.
            const auto unlock = [&] {
                if (locked) customers.UnlockAppends();
                locked = false;
            };
            // Separates the two stages. A failure before this is set cancels the insert; a failure
            // afterwards, while posting, reopens the table.
            bool appended = false;
            try {
                // The entry's look-up was made without a lock: look again under the append
                // lock, which no other register's append passes until this one is posted.
                customers.EnsureActive();
                if (!customers.LockAppends(kCustomerAppendLockWaitMs))
                    throw platform::Error("another register is adding to the customer table");
                locked = true;
                if (customers.FindKey(code))
                    throw CustomerExists("customer " + code + " was created by another register meanwhile");
                // Puts the table into insert state, which SaveToCustomer requires. The record
                // stays unposted until the second stage.
                customers.Append();
                set_now_if_present(context, customers, "createdate");
                TCust_DataForm::SaveToCustomer(form, context);
                if (context.Sale.membershipItem) {
                    // Must follow SaveToCustomer, because it replaces the type chosen on the form.
                    // The membership flag is used up by this customer whichever client is running.
                    if (IsClientLodgeTarr(context))
                        customers.FieldByName("type").SetAsInteger(kLodgeTarrMemberType);
                    context.Sale.membershipItem = false;
                }
                appended = true;
            } catch (const platform::FatalExitRequested&) {
                unlock();
                throw;
            } catch (const std::exception& e) {
                context.LogDiagnostic(std::string("Customer append Except: ") + e.what());
                // The lock wait and the duplicate check can throw before Append, when there is no
                // insert to cancel.
                if (customers.State() == platform::data::DataSetState::Insert) customers.Cancel();
                unlock();
                if (dynamic_cast<const CustomerExists*>(&e))
                    context.ui().warning("Customer",
                                         std::string("Unable to Create New Customer\r") + e.what());
            }
            if (appended) {
                context.CustomerBalance = 0.0;
                try {
                    // The post happens while the append lock is still held, so another register's
                    // look-up under that lock finds the new record. The lock is released before
                    // the head office record is written, so other registers do not wait for that.
                    customers.CheckBrowseMode();
                    unlock();
                    context.Sale.createdCustomerCode = customers.FieldByName("code").AsString();
                    if (!IsClientQuillan(context))
                        customer_host(context).WriteCustomerHeadOfficeRecord(
                            context.Sale.createdCustomerCode);
                    result = 1;
                } catch (const platform::FatalExitRequested&) {
                    unlock();
                    throw;
                } catch (const std::exception& e) {
                    // Released before the warning, so that other registers can append while the
                    // message is on screen.
                    unlock();
                    context.LogDiagnostic(std::string("Customer Post Except: ") + e.what());
                    result = -1;
                    context.ui().warning("Customer",
                                         std::string("Unable to Create New Customer\r") + e.what());
                    reopen_customers(context, customers);
                }
            }
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("CreateNewCustomer Except: ") + e.what());
        result = -1;
    }
    context.LogDiagnostic("done CreateNewCustomer");
    return result;
}

// Takes ownership of the field and returns the key that ended it. The field is disposed of on
// every path, so the caller must not touch it afterwards and reads the answer from its own buffer.
int RunPromptLineField(RegisterContext& context, T_atget_field* field) {
    const bool echo =
        context.settings().number(context.settings().terminal_block(),
                                  shared::termtag_field(shared::TermTagField::ad_echo_keyboard_input)) != 0;
    // Using the field as the connection's context object ends the echo together with the field.
    if (echo && field->Edit())
        QObject::connect(field->Edit(), &QLineEdit::textChanged, field, [&context](const QString& text) {
            context.form().ShowLinePrompt(text.toStdString());
        });
    int key = end_code::Escape;
    try {
        // Any exception, an exit request included, clears the echoed line and frees the field
        // before it travels on.
        key = field->Read();
    } catch (...) {
        if (echo) context.form().ShowLinePrompt("");
        delete field;
        throw;
    }
    if (echo) context.form().ShowLinePrompt("");
    // While the application is closing, the deletion is left to the event loop; otherwise the
    // field is destroyed before this returns.
    if (context.prompts().host().ApplicationClosing())
        field->deleteLater();
    else
        delete field;
    return key;
}

} // namespace reg
