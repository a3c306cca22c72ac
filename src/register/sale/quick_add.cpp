// Quick add of an item that is not on file, and its relay to the other terminals' feeds.
#include "register/sale/quick_add.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/key_data.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_writer.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Both feed records share one record code and differ by this sub code: 1 for the relay to the
// other terminals, 2 for the local POS.PLU lines.
constexpr int kTaggedSubCodeRelay = 1;
constexpr int kTaggedSubCodeLocal = 2;

// A language text, or the English literal when the block has none.
std::string language_text(const RegisterContext& context, std::size_t position, const char* fallback) {
    const std::string text = platform::trim(context.LanguageTexts.TextAt(position));
    return text.empty() ? std::string(fallback) : text;
}

std::string format_two_decimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// The department code of the department key whose key code is `key`; empty when none.
std::string department_of_key(const RegisterContext& context, int key) {
    // Unassigned places in the keyboard layout hold 0, so without this test key 0 would match the
    // first of them.
    if (key == 0) return {};
    // The first place with this key code wins. A department key whose code is blank gives an empty
    // text, the same as no match.
    for (int d = 1; d <= kQuickAddDepartmentKeys; ++d)
        if (context.KeyboardLayout.DepartmentKey(d) == key)
            return platform::trim(context.KeyboardLayout.DepartmentCode(d));
    return {};
}

// Places with key code 0 are left out, so the price prompt gets exit keys for assigned departments
// alone.
std::vector<int> department_keys(const RegisterContext& context) {
    std::vector<int> keys;
    for (int d = 1; d <= kQuickAddDepartmentKeys; ++d)
        if (const int key = context.KeyboardLayout.DepartmentKey(d); key != 0) keys.push_back(key);
    return keys;
}

// Step 5: the department (asked until it exists) and the description; false on Escape.
bool ask_department_and_description(RegisterContext& context, std::string& department,
                                    std::string& description) {
    SaleFeatures& features = sale_features(context);
    const std::int64_t default_department = TerminalNumber(context, TermTagField::dflt_dept);
    // The terminal's default department fills the first prompt, and 0 means there is none. After a
    // rejected entry start is cleared, so a default that does not exist is not offered again.
    std::string start = default_department != 0 ? std::to_string(default_department) : std::string();
    for (;;) {
        SalePrompt prompt;
        prompt.prompt = language_text(context, kQuickAddDepartmentCaptionText, "Department");
        prompt.text = start;
        prompt.picture = 'f';
        prompt.maxLength = kQuickAddDepartmentChars;
        if (features.ReadPrompt(context, prompt) == end_code::Escape) return false;
        department = platform::trim(prompt.text);
        // The loop can be left with a department that SeekDepartment has found, or by Escape. The
        // name read below relies on that seek having left its record in the dept buffer.
        if (!department.empty() && SeekDepartment(context, department) == 1) break;
        beep(context.data());
        start.clear();
    }
    std::string name;
    try {
        RecordHandle& dept = context.Handles.dept;
        name = platform::trim(context.layer().view(dept.handle, dept.buffer).text("NAME"));
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // A department file without a name leaves the description empty.
    }
    // The department's name is offered as the description and can be typed over. The text is taken
    // as it stands, untrimmed and possibly empty.
    SalePrompt prompt;
    prompt.prompt = kQuickAddDescriptionPrompt;
    prompt.text = name;
    prompt.maxLength = kQuickAddDescriptionChars;
    if (features.ReadPrompt(context, prompt) == end_code::Escape) return false;
    description = prompt.text;
    return true;
}

// Step 7.2: the item appended to the store's item table; the failure's message otherwise.
std::optional<std::string> create_store_item(RegisterContext& context, const std::string& code, double price,
                                             const std::string& department, const std::string& description) {
    // No value means success; a text gives the reason for a failure, which QuickAddItem shows. The
    // key is looked up first, so an item already in the table is neither changed nor added twice.
    try {
        TTableNetPlu table(context.settings());
        if (table.FindKey(code)) return std::string(kItemAlreadyInStoreText);
        table.Append();
        table.FieldByName("code").SetAsString(code);
        table.FieldByName("plu_num").SetAsString(code);
        table.FieldByName("price").SetAsFloat(price);
        // The table holds the department as a number. atof gives 0 for a text that does not start
        // with one.
        table.FieldByName("dept").SetAsFloat(std::atof(department.c_str()));
        table.FieldByName("desc").SetAsString(description);
        table.FieldByName("type").SetAsInteger(0);
        table.Post();
        table.Close();
        return std::nullopt;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

// Step 7.4: the item appended to the register's own item record file.
bool append_local_item(RegisterContext& context, const std::string& code, double price,
                       const std::string& department, const std::string& description) {
    RecordHandle& items = context.Handles.items;
    if (!items.open()) return false;
    try {
        BpLayer& layer = context.layer();
        // Clearing keeps fields of the record read last out of the new item. The buffer is the
        // shared one of the item file, so it holds the new item's fields afterwards.
        layer.bp_clear_record(items.handle, items.buffer);
        RecordView item = layer.view(items.handle, items.buffer);
        item.set_text("CODE", code);
        item.set_text("PLU_NUM", code);
        item.set_number("PRICE", price);
        item.set_text("DEPT", department);
        item.set_text("DESC", description);
        return layer.bp_append(items.handle, items.buffer) == 1;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // Logged and not shown: the store's table already has the item by then, and the caller
        // just leaves out the POS.PLU lines.
        context.LogDiagnostic(std::string("quick add local item except ") + e.what());
        return false;
    }
}

// The item as the store's table holds it after the append; nothing when it is not found.
std::optional<StoreItemRecord> find_store_item(RegisterContext& context, const std::string& code) {
    // The item is read back so that the relay carries the values of the table and not those typed
    // at the prompts. An error here is logged and gives no item, which skips the relay but does
    // not undo the quick add.
    try {
        TTableNetPlu table(context.settings());
        if (!table.FindKey(platform::trim(code))) return std::nullopt;
        StoreItemRecord item;
        item.code = platform::trim(table.FieldByName("code").AsString());
        item.pluNum = platform::trim(table.FieldByName("plu_num").AsString());
        item.description = platform::trim(table.FieldByName("desc").AsString());
        item.department = table.FieldByName("dept").AsFloat();
        item.price = table.FieldByName("price").AsFloat();
        table.Close();
        return item;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("quick add relay look-up except ") + e.what());
        return std::nullopt;
    }
}

void show_error(RegisterContext& context, const std::string& text) {
    context.ui().message_box(text, "Error", platform::ui::box_flags::OK | platform::ui::box_flags::IconError);
}

std::string line_error_text(const shared::FeedLineError& e) {
    return e.field() + ": " + e.what();
}

// While a feed file is locked, the callback lets the interface handle its events, so the screen
// does not freeze during the wait. It holds a reference to the UI service, which has to outlive
// the returned object.
shared::FeedLockWait interface_wait(RegisterContext& context) {
    platform::ui::UiService& ui = context.ui();
    return shared::FeedLockWait{&context.clock(), shared::kFeedLockInterfaceWaitMs,
                                [&ui](int max_ms) { ui.pump_events(max_ms); }};
}

// The lines of POS.PLU for the item, each ended by LF alone.
std::vector<std::string> local_feed_lines(const std::string& code, const std::string& description,
                                          const std::string& department, double price) {
    std::vector<std::string> lines =
        shared::encode_feed_lines(LocalItemFeedRecord(code, description, department, price));
    for (std::string& line : lines)
        line += '\n';
    return lines;
}

// The POS.PLU lines appended to the working folder's file, one write per line.
void append_local_feed(RegisterContext& context, const std::vector<std::string>& lines) {
    const std::string path = context.data().local_file(kLocalItemFeedName);
    // An error ends the writing and is shown; lines written before it stay in the file. It is not
    // passed on, so the relay to the other terminals still follows.
    try {
        for (const std::string& line : lines)
            platform::fs::append_file(path, line);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        show_error(context, e.what());
    }
}

// The custom jobs of step 8.
void run_closing_jobs(RegisterContext& context, bool entry) {
    // The department comes from the work line as it stands after add_detail, not from the prompts.
    // Its job runs before the entry job, and job number 0 means there is none.
    const std::string department = platform::trim(context.CurrentLine.fields().text("dept"));
    if (!department.empty())
        if (const int job = DepartmentJobNumber(context, department); job != 0) RunCustomJob(context, job, 0, 0, 0);
    // This second job belongs to item entry and is skipped when entry is false.
    if (entry)
        if (const int job = context.KeyboardLayout.PresetItemJob(kQuickAddEntryJobItemKey); job != 0)
            RunCustomJob(context, job, 0, 0, 0);
}

} // namespace

// Fifteen significant digits hide the binary rounding of the product: 0.29 times 100 is
// 28.999999999999996 and comes out as 29. A fraction of a cent is kept, so 1.255 gives 125.5.
std::string RelayPriceCents(double price) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", price * 100.0);
    return buffer;
}

shared::FeedRecord ItemRelayRecord(const StoreItemRecord& item) {
    shared::FeedRecord record(shared::kTaggedRecordCode, kTaggedSubCodeRelay);
    char department[32];
    // The fraction is cut off before formatting, because %.0f alone would round: 12.7 goes out as
    // 12, not 13.
    std::snprintf(department, sizeof department, "%.0f", std::trunc(item.department));
    record.add_key("code", item.code)
        .add_tagged("plu_num", "2", item.pluNum)
        .add_tagged("desc", "3", item.description)
        .add_tagged("dept", "4", department)
        .add_tagged("price", "5", RelayPriceCents(item.price))
        .add("end", "");
    return record;
}

// In contrast to the relay record, this one carries a type, takes the department as text and
// writes the price in currency units with two decimals. A price of 1.99 is 1.99 here and 199 in
// the relay.
shared::FeedRecord LocalItemFeedRecord(std::string_view code, std::string_view description,
                                       std::string_view department, double price) {
    shared::FeedRecord record(shared::kTaggedRecordCode, kTaggedSubCodeLocal);
    record.add_key("code", std::string(code))
        .add_tagged("type", "1", "1")
        .add_tagged("plu_num", "2", code)
        .add_tagged("desc", "3", description)
        .add_tagged("dept", "4", department)
        .add_tagged("price", "5", format_two_decimals(price));
    return record;
}

// The record is encoded completely before the file is touched, so a value that cannot be encoded
// leaves the feed unchanged. Errors are shown here and answered with false, which lets
// RelayItemToTerminals go on with the next terminal.
bool AppendItemUpdateLine(RegisterContext& context, std::string_view terminal_dir, const StoreItemRecord& item) {
    try {
        const std::vector<std::string> lines = shared::encode_feed_lines(ItemRelayRecord(item));
        shared::append_feed_lines(terminal_dir, shared::kItemFeedExtension, lines, interface_wait(context));
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const shared::FeedLineError& e) {
        // This error knows which field it concerns, so it has a handler of its own that puts the
        // field name in front of the message.
        show_error(context, line_error_text(e));
    } catch (const std::exception& e) {
        show_error(context, e.what());
    }
    return false;
}

// Answers how many terminals received the item; 0 can mean a bad record, no other terminal with a
// directory, or failed writes throughout.
int RelayItemToTerminals(RegisterContext& context, const StoreItemRecord& item) {
    try {
        // A trial encoding whose result is dropped. A value that cannot be encoded then gives one
        // message instead of one for each terminal.
        shared::encode_feed_lines(ItemRelayRecord(item));
    } catch (const shared::FeedLineError& e) {
        show_error(context, line_error_text(e));
        return 0;
    }
    const std::int64_t own = TerminalNumber(context, TermTagField::terminal_num);
    int written = 0;
    for (int n = 1; n <= kRelayLastTerminal; ++n) {
        // This terminal is left out, since QuickAddItem handles its own item file through
        // append_local_item.
        if (n == own) continue;
        const std::string directory = platform::trim(context.settings().terminal_directory(n));
        // A terminal number without a directory is passed over silently, so gaps in the numbering
        // do no harm.
        if (directory.empty()) continue;
        if (AppendItemUpdateLine(context, directory, item)) ++written;
    }
    return written;
}

// Answers 1 when the steps are done and -1 when one is refused, cancelled or fails. The prompts
// for code, price, department and description come first, then the sale line, then the store's
// files, so Escape at a prompt ends the work before the line is built.
int QuickAddItem(RegisterContext& context, std::string code, bool entry, ItemInputRequest request) {
    context.LogDiagnostic("QuickAddItem start");
    // Either setting is enough to go on; the quick add is refused when both are 0.
    if (StoreNumber(context, StoreTagField::allow_skus) == 0 &&
        StoreNumber(context, StoreTagField::plu_create) == 0)
        return -1;
    SaleFeatures& features = sale_features(context);

    // 2: the code.
    if (code.empty()) {
        SalePrompt prompt;
        prompt.prompt = language_text(context, kQuickAddCodeCaptionText, "Item Code");
        prompt.maxLength = kQuickAddCodeChars;
        if (const int key = context.KeyboardLayout.FunctionKeyExtended(kQuickAddCodeExitKeyEntry); key != 0)
            prompt.exitKeys.push_back(key);
        if (features.ReadPrompt(context, prompt) == end_code::Escape) return -1;
        code = platform::trim(prompt.text);
    }
    // This also covers a code handed in by the caller, whose length no prompt has limited.
    if (code.empty() || static_cast<int>(code.size()) > kQuickAddCodeChars) return -1;

    // 3: the price, possibly ended by a department key.
    SalePrompt price_prompt;
    price_prompt.caption = code;
    price_prompt.prompt = language_text(context, kQuickAddPriceCaptionText, "Price");
    price_prompt.picture = 'f';
    price_prompt.maxLength = kQuickAddPriceChars;
    // A department key can end the price entry, which gives price and department in one step.
    // end_key keeps the key for the test below.
    price_prompt.exitKeys = department_keys(context);
    const int end_key = features.ReadPrompt(context, price_prompt);
    if (end_key == end_code::Escape) return -1;
    const double price = ParseAmountText(price_prompt.text);

    // 4, 5: the department and the description.
    std::string department;
    std::string description;
    // The ending key counts when the price is not zero and its size, without the sign, is within
    // the limit. Otherwise, or when the key belongs to no department, the text stays empty and the
    // department is asked for. With a department key the description is not asked and stays empty.
    if (price != 0.0 && std::fabs(price) <= kQuickAddDepartmentKeyPriceLimit)
        department = department_of_key(context, end_key);
    if (!department.empty()) {
        context.form().SetEntryPromptCaption(
            language_text(context, kQuickAddDepartmentText, "Department") + " " + department);
    } else if (!ask_department_and_description(context, department, description)) {
        return -1;
    }

    // 6: the line.
    request.forced = entry;
    request.price = price;
    // input_detail gets a copy, so the steps after it use the code as entered, whatever becomes of
    // line_code.
    std::string line_code = code;
    if (input_detail(context, line_code, department, request) != kItemInputReady) return -1;
    // The order matters: input_detail has to prepare the work line before this, and add_detail has
    // to find the description already set.
    context.CurrentLine.fields().set_text("desc", description);
    if (add_detail(context) != 1) return -1;

    // 7: the item created in the store, the local file and the feeds.
    if (StoreNumber(context, StoreTagField::location) == 1 &&
        StoreNumber(context, StoreTagField::plu_create) != 0 && SeekLocalItem(context, code) != 1) {
        bool create = true;
        if (StoreNumber(context, StoreTagField::plu_create_prompt) != 0) {
            const int answer = context.ui().message_box(
                language_text(context, kQuickAddCreateQuestionText, "Create this item?"), "Confirm",
                platform::ui::box_flags::YesNo | platform::ui::box_flags::IconQuestion);
            // An answer other than Yes leaves the item uncreated. The sale line stays, and the
            // closing jobs still run.
            create = answer == static_cast<int>(platform::ui::ModalResult::Yes);
        }
        if (create) {
            const std::string line_description = context.CurrentLine.fields().text("desc");
            std::vector<std::string> local_lines;
            try {
                // The feed lines are checked before anything is written.
                local_lines = local_feed_lines(code, line_description, department, price);
                // This record is built from the typed values to test the relay form; its encoding
                // is dropped, and the relay later uses the item read back from the table. The
                // local lines above are kept for append_local_feed.
                StoreItemRecord planned{code, code, description, std::atof(department.c_str()), price};
                shared::encode_feed_lines(ItemRelayRecord(planned));
            } catch (const shared::FeedLineError& e) {
                show_error(context, line_error_text(e));
                return -1;
            }
            // The store's table comes first: when it refuses the item, neither the register's file
            // nor the feeds receive it.
            if (const std::optional<std::string> failure =
                    create_store_item(context, code, price, department, description)) {
                context.ui().message_box(*failure + "\r" + kUnableToCreateItemText + code, "Warning",
                                         platform::ui::box_flags::OK | platform::ui::box_flags::IconWarning);
                return -1;
            }
            // The POS.PLU lines follow a successful local append, and then just with the
            // network-offline setting on. The relay below depends on neither of them, but on the
            // item being found in the store's table.
            if (append_local_item(context, code, price, department, line_description) &&
                StoreNumber(context, StoreTagField::support_network_offline) != 0)
                append_local_feed(context, local_lines);
            if (const std::optional<StoreItemRecord> item = find_store_item(context, code))
                RelayItemToTerminals(context, *item);
        }
    }

    // 8: the custom jobs.
    run_closing_jobs(context, entry);
    return 1;
}

} // namespace reg
