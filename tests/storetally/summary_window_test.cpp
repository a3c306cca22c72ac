// The store summary's report window: the header, the totals by transaction type, the
// counters and tender lists, the department section in its two layouts, printing to slot 2
// and to a page printer, and the run that creates the window.
#include "storetally/summary_window.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/binary/record_image.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "private_cups.h"
#include "register/core/language_block.h"
#include "register/core/printer_slots.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/launch_params.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "storetally/register_parts.h"
#include "temp_dir.h"

namespace ui = platform::ui;
using S = shared::StoreTagField;
using T = shared::TermTagField;
using storetally::SummarySelection;
using storetally::TForm1;
using storetally::TFormSummary;

namespace summary_test {

// Builds a row in a fixed buffer, so output beyond 255 characters is cut. The arguments go to
// snprintf as they are: a std::string has to be passed with c_str(), and a long needs %ld, which
// is why some tests write 0L.
std::string fmt(const char* format, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}
// Label padded to 25, " : " and an amount 12 wide come to 40 columns. row25("Sales", 10) gives
// "Sales", a blank, 19 dots, " : ", seven blanks and "10.00".
std::string row25(const std::string& label, double value) {
    return fmt("%s : %12.2f", TFormSummary::PadLabel(25, label).c_str(), value);
}
// The quantity follows the colon with no blank of its own and is rounded to a whole number: 20 + 2
// + 5 + 1 + 12 is again 40 columns.
std::string dept_row(const std::string& label, double qty, double amount) {
    return fmt("%s :%5.0f %12.2f", TFormSummary::PadLabel(20, label).c_str(), qty, amount);
}
// Same 40 columns with a count: 20 + 3 + 4 + 1 + 12. Its labels are 20 wide and row25's are 25, so
// the two "Total" rows start differently, and line_of() relies on that to tell them apart.
std::string tender_row(const std::string& label, long count, double amount) {
    return fmt("%s : %4ld %12.2f", TFormSummary::PadLabel(20, label).c_str(), count, amount);
}
// 22 blanks, then the rules under the quantity and amount columns, 40 characters in all. Tests
// compare whole lines, so the blanks count.
const std::string kSeparator = fmt("%22s ----   ----------", "");
const std::string kDeptHeading = fmt("%-22.22s  Qty       Amount", "Department Sales");

// pack_date gets a two-digit year, so 2024 goes in as 24. The result is a day number, the form
// Sale and ProfileLine keep until sale() and profile() pack it again.
std::int32_t day(int year, int month, int d) {
    return reg::packed_to_daynum(reg::pack_date(year % 100, month, d));
}

// One salesdigest record. Tests fill it with designated initializers, which must follow the order
// of declaration, so moving a member breaks those calls. A day of 0 stands for the fixture's day5.
struct Sale {
    std::int32_t day = 0;
    int type = 0;
    double taxable = 0, tax1 = 0, tax2 = 0, total = 0;
    std::vector<std::pair<int, double>> pay{}; // tender index 0..11, amount
    int terminal = 1, clerk = 1, cashier = 1;
};

// One PROFILE record, with the same meaning of day 0 as in Sale. The department is kept as text,
// so that a test can store one that is no number, such as "abc".
struct ProfileLine {
    std::int32_t day = 0;
    std::string dept;
    double qty = 0, amount = 0;
    int clerk = 1;
};

// A store on disk: the system record naming the data folder, the store and terminal records,
// the layouts of the tables the run opens, and the register parts the report prints through.
class SummaryFixture : public testsupport::DataDirTest {
protected:
    // The report date and time that header() expects, Jan 5/2024 and 10:11:12, come from this
    // clock, and day5 below is the same day. Change them together.
    platform::FixedClock clock{platform::encode_date(2024, 1, 5) + platform::encode_time(10, 11, 12)};
    // Members are built in the order written and destroyed in reverse. The context takes the clock
    // and the scripted UI, the settings take the context, and the layer and launch parameters take
    // the settings, so this order has to stay.
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    std::string data = dir.file("data");
    reg::RegisterDataContext context{clock, scripted, dir.path()};
    reg::RegisterSettings settings{context};
    reg::BpLayer layer{settings};
    reg::LaunchParams launch{settings};
    // Created in SetUp() once the layouts are on disk. Being declared after the context, settings,
    // layer and launch parameters, it is destroyed before them.
    std::unique_ptr<storetally::RegisterParts> parts;
    // Images of the three settings records, all zero at first. Tests change fields in these bytes,
    // and the program sees a change only after save().
    std::vector<std::uint8_t> sys = std::vector<std::uint8_t>(reg::kRegSysTagBytes, 0);
    std::vector<std::uint8_t> store = std::vector<std::uint8_t>(reg::kRegStoreTagBytes, 0);
    std::vector<std::uint8_t> term = std::vector<std::uint8_t>(reg::kRegTermTagBytes, 0);
    std::shared_ptr<platform::report::FakeInstalledPrinters> installed;
    std::unique_ptr<platform::report::TPrinter> printer;
    // Filled by the builder in services(), together with header_lines and breakdown. A test that
    // sets build_summary to null bypasses that builder and has to check the printed file or the
    // dialog instead.
    std::vector<std::string> lines;
    int header_lines = 0;
    bool breakdown = false;
    // When set, replaces the selection the run hands to the builder. Its print flag is still
    // forced to 1.
    std::optional<SummarySelection> selection;
    int day5 = day(2024, 1, 5);

    // The data folder comes first because the layouts are written into it, and save() comes last
    // so that the files hold all the fields set here.
    void SetUp() override {
        testsupport::make_dirs(data);
        set_data_directory(data);
        // The record layer and the table objects open the department table both.
        platform::write_text(sys, shared::systag_field(shared::SysTagField::multi_user), "Y");
        platform::write_text(sys, shared::systag_field(shared::SysTagField::company_name), "Orvanta Foods");
        platform::write_text(sys, shared::systag_field(shared::SysTagField::address1), "1 Main St");
        store[storetally::kSignInLevelOffset] = 3;
        platform::write_int(store, shared::storetag_field(S::store_num), 7);
        // The layouts have to be in place before a test appends records, because append() opens
        // the table by name.
        for (const char* name : {"PLU", "DEPT", "SALESDIGEST", "PROFILE", "USER"})
            install_layout(name);
        // One installed printer, also the default, whose output goes to the test's own folder. The
        // page printer test finds its PDF through pdf_file().
        installed = std::make_shared<platform::report::FakeInstalledPrinters>(
            std::vector<std::string>{"Office Laser"}, "Office Laser", dir.path());
        printer = std::make_unique<platform::report::TPrinter>(installed);
        parts = std::make_unique<storetally::RegisterParts>(context, settings, layer, launch);
        context.set_data_dir_mode(true, false);
        save();
    }

    // Changes the image only; save() has to follow. Both directory fields get the same path, so
    // the two name one folder.
    void set_data_directory(const std::string& path) {
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), path);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::alternate_data_directory), path);
    }
    // Copies a table layout from the schema folder. With a field name in `without`, that field's
    // line is taken out, which makes a table that lacks the field. A failed assertion here leaves
    // this function but not the test that called it.
    void install_layout(const std::string& name, const std::string& without = {}) {
        std::string text = testsupport::read_whole_file(build_paths::schema_dir() + "/" + name + ".DEF");
        if (!without.empty()) {
            // The newline before and the blank after make this match a whole field name at the
            // start of a line, not a part of a longer name.
            const std::size_t at = text.find("\n" + without + " ");
            ASSERT_NE(at, std::string::npos);
            // The erased stretch runs from the first character of the field's line through its
            // newline. The newline before it stays, so the neighbouring lines do not run together.
            text.erase(at + 1, text.find('\n', at + 1) - at);
            // One field fewer in the count line.
            const std::size_t hash = text.find('#');
            // The digits are expected right after '#', since the replacement starts there and
            // covers as many characters as the number has. A count of 10 becomes 9, two characters
            // replaced by one.
            const int count = std::stoi(text.substr(hash + 1));
            text.replace(hash + 1, std::to_string(count).size(), std::to_string(count - 1));
        }
        testsupport::write_text_file(data + "/" + name + ".DEF", text);
    }
    // Writes all three images and reads them back through the settings, so the next run uses them.
    // The store record goes to `data` even after set_data_directory() named another folder; a test
    // that moves the folder writes its own copy there.
    void save() {
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        testsupport::write_binary_file(data + "/storetag.dat", store);
        testsupport::write_binary_file(dir.file("termtag.dat"), term);
        // The system record is read again first because it names the data folder in which the
        // store record lies.
        settings.read_system_tag();
        settings.terminal_tag();
        settings.store_tag();
    }
    void store_flag(S field, int value) {
        platform::write_int(store, shared::storetag_field(field), value);
        save();
    }
    // The index picks one element of a repeated field, counted from 0: index 1 of tax_name is the
    // second tax. Fields with a single text use the default.
    void store_text(S field, const std::string& text, int index = 0) {
        platform::write_text(store, shared::storetag_field(field), text, static_cast<std::size_t>(index));
        save();
    }
    void term_number(T field, int value) {
        platform::write_int(term, shared::termtag_field(field), value);
        save();
    }

    // Appends records to a record-layer table.
    void append(const char* table, const std::function<void(reg::RecordView&)>& fill) {
        // The table is opened and closed for each record, so none is held open by the fixture when
        // the run opens its tables. If the open fails, the assertion returns from this helper
        // alone.
        const int h = layer.bp_open(table);
        ASSERT_GE(h, 0) << table;
        reg::BpRecord rec = layer.bp_alloc_record(h);
        // Clearing comes before the fill, so fields that a test does not set hold the cleared
        // value and not what the allocation left in the buffer.
        layer.bp_clear_record(h, rec);
        reg::RecordView view = layer.view(h, rec);
        fill(view);
        EXPECT_EQ(layer.bp_append(h, rec), 1);
        layer.bp_close(h);
    }
    // Stores amounts exactly as given: nothing is derived, so a test has to give a total that
    // agrees with its taxable amount and taxes, or differ on purpose.
    void sale(const Sale& s) {
        append("salesdigest", [&](reg::RecordView& v) {
            v.set_date("JDATE", reg::daynum_to_packed(s.day ? s.day : day5));
            v.set_number("TYPE", s.type);
            v.set_number("TERMINAL#", s.terminal);
            v.set_number("CLERK#", s.clerk);
            v.set_number("CASHIER#", s.cashier);
            v.set_number("TAXABLE", s.taxable);
            v.set_number("TAX1", s.tax1);
            v.set_number("TAX2", s.tax2);
            v.set_number("TOTAL", s.total);
            // The first of each pair is the element of PAYAMOUNT, counted from 0, matching the
            // index used with pay_type. Tenders not listed keep the cleared amount.
            for (const auto& [i, amount] : s.pay)
                v.set_number("PAYAMOUNT", amount, i);
        });
    }
    void profile(const ProfileLine& p) {
        append("PROFILE", [&](reg::RecordView& v) {
            v.set_date("JDATE", reg::daynum_to_packed(p.day ? p.day : day5));
            v.set_text("DEPT", p.dept);
            v.set_number("QTY", p.qty);
            v.set_number("AMOUNT", p.amount);
            v.set_number("CLERK#", p.clerk);
        });
    }
    // A type of 2 makes a hash department in the tests below, and clerk_total marks one for the
    // clerk breakdown. The number is stored as text, as PROFILE's DEPT is.
    void dept(int code, const std::string& name, int type = 0, bool clerk_total = false) {
        append("DEPT", [&](reg::RecordView& v) {
            v.set_text("CODE", std::to_string(code));
            v.set_text("NAME", name);
            v.set_number("TYPE", type);
            // The field is looked up first because one test installs the DEPT layout without it,
            // and this helper has to work with both layouts.
            if (v.has_field("CLERKTOT")) v.set_number("CLERKTOT", clerk_total ? 1 : 0);
        });
    }
    void user(int number, const std::string& name) {
        append("USER", [&](reg::RecordView& v) {
            v.set_number("USER", number);
            v.set_text("NAME", name);
        });
    }
    // The register language block with texts at their positions.
    void language(const std::vector<std::pair<std::size_t, std::string>>& texts,
                  const std::string& ext = "E40") {
        // The block is all zero bytes, and each text overwrites as many bytes as it is long, so
        // the positions of the others do not shift. A text has to end inside the block, or the
        // replacement would lengthen it.
        std::string block(reg::kLanguageBlockBytes, '\0');
        for (const auto& [at, text] : texts)
            block.replace(at, text.size(), text);
        testsupport::write_text_file(data + "/I_REG." + ext, block);
    }
    // printers.dat with slot 2's device and its line-feed and cutter codes.
    void printers(const std::string& device) {
        // The rest of the file stays zero, which also ends the device name. An empty device leaves
        // the name blank, as one case of the missing printer test needs.
        std::vector<std::uint8_t> file(reg::kPrintersFileBytes, 0);
        const std::size_t slot2 = reg::kPrinterRecordBytes; // file record 1 is slot 2
        std::copy(device.begin(), device.end(), file.begin() + static_cast<long>(slot2));
        auto sequence = [&](int n, const std::string& bytes) {
            // A control sequence takes 11 bytes: one for its length, then room for ten. Number 0
            // starts 139 bytes into the slot's record and number 1 at 150. A device name of more
            // than 139 bytes would run into them.
            const std::size_t at = slot2 + 139 + 11 * static_cast<std::size_t>(n);
            file[at] = static_cast<std::uint8_t>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at + 1));
        };
        sequence(reg::kSequenceCrLf, "\r\n");
        sequence(reg::kSequenceCutter, "\x1b"
                                       "i");
        testsupport::write_binary_file(dir.file("printers.dat"), file);
    }

    // Services for a run without a person at it: sign-in and leaving both answer 1 at once. The
    // lambdas keep a pointer to the fixture, so the window that owns them has to be gone before
    // the fixture is.
    storetally::StoreTallyServices services() {
        storetally::StoreTallyServices s{context, settings, layer, parts->context()};
        s.sign_in_step = [](const std::string&, int, int) { return 1; };
        s.may_exit = [](const std::string&) { return 1; };
        s.printer = printer.get();
        // Stands in for the run's own builder so that the tests can read the report. The form
        // lives only for this call, so its lines are copied out before it goes away.
        s.build_summary = [this](TForm1& owner, storetally::SummaryTables& tables,
                                 const SummarySelection& sel) {
            TFormSummary window(parts->context(), tables, printer.get(), &owner);
            // The test's selection wins over the run's. It is set before ClerkBreakdown() and
            // BuildSummary(), which are called on the form afterwards.
            window.selection = selection ? *selection : sel;
            window.selection.print_flag = 1;
            breakdown = window.ClerkBreakdown();
            const int result = window.BuildSummary(1);
            lines = window.Lines();
            header_lines = window.HeaderLines();
            return result;
        };
        return s;
    }

    // A QPointer turns null when Qt destroys the window by itself, so deleting through it cannot
    // delete twice, and deleting null does nothing. TearDown() removes the window while the
    // fixture's members still exist.
    QPointer<TForm1> window;
    void TearDown() override { delete window.data(); }

    // Runs the report through the main window's run.
    int run(std::optional<storetally::StoreTallyServices> custom = std::nullopt) {
        // A test may call run() more than once, with another selection or printer file. The old
        // window goes first, and the records appended so far remain.
        delete window.data();
        window = new TForm1(custom ? std::move(*custom) : services());
        // What BeginStuff() returns is stopped at once, and the report is started by the direct
        // call below, whose result the test can check. The argument 1 prints; the view test passes
        // 0.
        window->BeginStuff().stop();
        return window->RunStoreSummary(1);
    }

    // The line that starts with the label padded as the totals block pads it.
    std::string line_of(const std::string& label, int width = 25) const {
        // Takes the first line that starts with the padded label. "Total" at width 25 finds the
        // totals block and not the tender rows, which are padded to 20. With no match, a text
        // naming the label is returned, so the comparison fails with a readable message.
        const std::string head = TFormSummary::PadLabel(width, label) + " :";
        for (const std::string& l : lines)
            if (l.rfind(head, 0) == 0) return l;
        return "(no line " + label + ")";
    }
    bool has_line(const std::string& text) const {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    std::string report() const {
        std::string out;
        for (const std::string& l : lines)
            out += l + "\n";
        return out;
    }
    // Holds for the default selection only: all terminals and no date or clerk bounds. The name,
    // address and store number are those of SetUp(), and the time is that of the fixed clock.
    std::vector<std::string> header() const {
        return {"",
                TFormSummary::CenterText(39, "Orvanta Foods"),
                TFormSummary::CenterText(39, "1 Main St"),
                "",
                TFormSummary::CenterText(39, "--- Store Summary Report ----"),
                "",
                fmt("%s : %12i", TFormSummary::PadLabel(25, "Store #").c_str(), 7),
                fmt("%s : %12s", TFormSummary::PadLabel(25, "Terminal #").c_str(), "ALL"),
                fmt("%s : %12s", TFormSummary::PadLabel(25, "Report Date").c_str(), "Jan 5/2024"),
                fmt("%s : %12s", TFormSummary::PadLabel(25, "Report Time").c_str(), "10:11:12"),
                ""};
    }
    // The lines after the header up to (not including) the first line equal to `end`.
    std::vector<std::string> body_until(const std::string& end) const {
        // If `end` does not occur, everything to the end of the report is returned, so a missing
        // heading does not show up here by itself.
        std::vector<std::string> out;
        for (std::size_t i = static_cast<std::size_t>(header_lines); i < lines.size() && lines[i] != end; ++i)
            out.push_back(lines[i]);
        return out;
    }
};

// ---- Text helpers ----

struct PadCase {
    // Becomes the last part of the test's name, for which googletest takes only letters, digits
    // and underscores.
    const char* name;
    std::string label;
    std::string expected;
};
// googletest finds this by its name and prints the case with it in messages, instead of dumping
// the bytes of the struct.
void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.name;
}
class PadLabelTest : public ::testing::TestWithParam<PadCase> {};

// The cases show the rule at width 25: a label that leaves room gets one blank, then dots to the
// full width. 22 characters leave a blank and two dots, 24 leave just the blank, 25 leave nothing
// and 26 lose the last one.
TEST_P(PadLabelTest, PadsToTheWidth) {
    EXPECT_EQ(TFormSummary::PadLabel(25, GetParam().label), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Widths, PadLabelTest,
    ::testing::Values(PadCase{"Short", "Sales", "Sales ..................."},
                      PadCase{"TwentyTwo", std::string(22, 'a'), std::string(22, 'a') + " .."},
                      PadCase{"TwentyFour", std::string(24, 'a'), std::string(24, 'a') + " "},
                      PadCase{"TwentyFive", std::string(25, 'a'), std::string(25, 'a')},
                      PadCase{"TwentySixIsCut", std::string(26, 'b'), std::string(25, 'b')},
                      // Stored bytes count: é is one byte of the printed text.
                      PadCase{"StoredBytes", "Caf\xE9", "Caf\xE9 ...................."}),
    [](const auto& info) { return std::string(info.param.name); });

// Half of 39 is 19, less 2 for half of four characters, which leaves 17 blanks. For 40 characters
// the difference is below zero, and the text comes back neither indented nor cut.
TEST(CenterText, PrefixesHalfTheWidthLessHalfTheLength) {
    EXPECT_EQ(TFormSummary::CenterText(39, "abcd"), std::string(17, ' ') + "abcd");
    EXPECT_EQ(TFormSummary::CenterText(39, std::string(40, 'x')), std::string(40, 'x'));
}

// ---- The report ----

TEST_F(SummaryFixture, NoTransactionPrintsEveryAmountAsZero) {
    ASSERT_EQ(run(), 0);
    const std::vector<std::string> head = header();
    // Has to stop the test when the report is too short, because the next check forms an iterator
    // head.size() lines in.
    ASSERT_GE(lines.size(), head.size()) << report();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(header_lines, static_cast<int>(head.size()));
    int amounts = 0;
    for (const std::string& l : lines) {
        // Picks the lines with a decimal point after " : ". The dots that pad a label stand before
        // it, so counters and texts such as "ALL" are passed over.
        if (l.find(" : ") == std::string::npos || l.find('.', l.find(" : ")) == std::string::npos) continue;
        EXPECT_NE(l.find("0.00"), std::string::npos) << l;
        ++amounts;
    }
    // Without a lower bound the loop would also pass on a report in which it found no amounts at
    // all.
    EXPECT_GE(amounts, 20) << report();
    EXPECT_EQ(line_of("Sales"), row25("Sales", 0));
    EXPECT_EQ(line_of("Buybacks"), row25("Buybacks", 0));
    EXPECT_EQ(line_of("Customer Count", 20),
              fmt("%s : %4ld", TFormSummary::PadLabel(20, "Customer Count").c_str(), 0L));
}

// The whole report is compared, so a zero line that slips through fails the test. The blank lines
// of emptied sections remain, as do the two tender totals, and there is no department section.
TEST_F(SummaryFixture, ZeroSuppressionKeepsOnlyTheFixedLines) {
    term_number(T::suppress_summary_zero_totals, 1);
    ASSERT_EQ(run(), 0);
    std::vector<std::string> expected = header();
    for (const std::string& l :
         {row25("Sales", 0), std::string(), std::string(), std::string(), std::string("Total Tendered :"),
          std::string(), tender_row("Total", 0, 0), std::string(), std::string("Sales Tendered :"),
          std::string(), tender_row("Total", 0, 0), std::string(), row25("New Sales Tendered", 0),
          std::string()})
        expected.push_back(l);
    EXPECT_EQ(lines, expected) << report();
}

// One record of each kind, with amounts chosen so that the expected sums can be followed by hand.
// Types 15 and 19 carry no amount and show only in the two counters at the end.
TEST_F(SummaryFixture, TransactionTypesFeedTheirTotals) {
    store_text(S::tax_name, "GST", 0);
    sale({.type = 0, .taxable = 10, .tax1 = 0.5, .total = 10.5, .pay = {{0, 10.5}}});
    // A sale with a negative amount is a return, and a customer.
    sale({.type = 0, .taxable = -4, .total = -4, .pay = {{0, -4}}});
    sale({.type = 1, .taxable = -5, .total = -5});
    // Floats without a cash tender move no tender line.
    sale({.type = 8, .total = 20});
    sale({.type = 9, .total = 5});
    sale({.type = 6, .total = 7, .pay = {{0, 7}}});
    sale({.type = 15});
    sale({.type = 19});
    sale({.type = 27, .taxable = 2, .total = 2});
    sale({.type = 26, .taxable = -1, .total = -1});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(line_of("Sales"), row25("Sales", 10));
    // 4 from the sale with a negative amount and 1 from type 26, printed without their signs. The
    // type 1 record goes to Voids and type 27 to Exchanges.
    EXPECT_EQ(line_of("Returns"), row25("Returns", 5));
    EXPECT_EQ(line_of("Voids"), row25("Voids", 5));
    EXPECT_EQ(line_of("Exchanges"), row25("Exchanges", 2));
    EXPECT_EQ(line_of("Net Sales"), row25("Net Sales", 2)); // 10 - 4 - 5 + 2 - 1
    EXPECT_EQ(line_of("GST"), row25("GST", 0.5));
    // Net sales of 2 plus the 0.50 of tax on the first sale.
    EXPECT_EQ(line_of("Sales Including Taxes"), row25("Sales Including Taxes", 2.5));
    EXPECT_EQ(line_of("Float In"), row25("Float In", 20));
    EXPECT_EQ(line_of("Float Out"), row25("Float Out", 5));
    EXPECT_EQ(line_of("Received On Account"), row25("Received On Account", 7));
    // 2.50 + 20 - 5 + 7
    EXPECT_EQ(line_of("Total"), row25("Total", 24.5));
    auto counter = [](const char* label, long n) {
        return fmt("%s : %4ld", TFormSummary::PadLabel(20, label).c_str(), n);
    };
    EXPECT_EQ(line_of("Customer Count", 20), counter("Customer Count", 4));
    EXPECT_EQ(line_of("Cancel Transactions", 20), counter("Cancel Transactions", 1));
    EXPECT_EQ(line_of("No Sales", 20), counter("No Sales", 1));
}

TEST_F(SummaryFixture, FloatsMoveTheCashTenderWhenThereIsOne) {
    store_text(S::pay_type, "CASH", 0);
    // The store's tender type settings count from 1 while pay_type's index counts from 0, so 1
    // names the "CASH" set on the line above.
    store_flag(S::cash_type, 1);
    sale({.type = 8, .total = 20});
    sale({.type = 9, .total = 5});
    ASSERT_EQ(run(), 0);
    // Looks only above "Sales Tendered :", so a matching row in the second list cannot satisfy the
    // check.
    const std::vector<std::string> tendered = body_until("Sales Tendered :");
    // Both floats count as movements of the cash tender: a count of 2, and 20 in less 5 out gives
    // 15.
    EXPECT_NE(std::find(tendered.begin(), tendered.end(), tender_row("CASH", 2, 15)), tendered.end())
        << report();
}

TEST_F(SummaryFixture, PaidOutWithCapturedTaxesListsNetTaxesAndTotal) {
    store_text(S::tax_name, "GST", 0);
    store_text(S::tax_name, "PST", 1);
    // Switches tax capture on for paid out kind 1 only. Type 7 records belong to that kind and
    // type 32 records to kind 2, so the two layouts appear side by side.
    store_flag(S::paidout_1_capture_taxes, 1);
    language({{2719, "Paid Out"}, {5277, "Paid Out 2"}});
    sale({.type = 7, .taxable = 10, .tax1 = 0.5, .tax2 = 0.7, .total = 11.2});
    // Taxable amount and total differ here so that the test can tell which one the single line
    // prints: 3.3 is the total.
    sale({.type = 32, .taxable = 3, .total = 3.3});
    ASSERT_EQ(run(), 0);
    const auto at = std::find(lines.begin(), lines.end(), row25("Paid Out", 10));
    ASSERT_NE(at, lines.end()) << report();
    const std::vector<std::string> kind(at, at + 4);
    EXPECT_EQ(kind, (std::vector<std::string>{row25("Paid Out", 10), row25(" GST", 0.5), row25(" PST", 0.7),
                                              row25(" Paid Out Total", 11.2)}));
    // Kind 2 does not capture taxes: one line with its total.
    EXPECT_EQ(at[4], row25("Paid Out 2", 3.3));
    // Money paid out lowers the total: 11.20 and 3.30 together give -14.50, as there are no sales.
    EXPECT_EQ(line_of("Total"), row25("Total", -14.5));
}

TEST_F(SummaryFixture, HeaderShowsTheSelectedBoundsAndDates) {
    SummarySelection s;
    // The flags named "off" and "all" work in reverse: 0 puts the bound into force. Equal low and
    // high numbers print as one number, different ones as "5 - 7".
    s.all_terminals = 0;
    s.terminal_low = s.terminal_high = 5;
    s.clerk_off = 0;
    s.clerk_low = 2;
    s.clerk_high = 4;
    s.date_off = 0;
    s.from = platform::encode_date(2024, 1, 1);
    s.to = platform::encode_date(2024, 1, 5);
    selection = s;
    ASSERT_EQ(run(), 0);
    auto text_row = [](const char* label, const std::string& value) {
        return fmt("%s : %12s", TFormSummary::PadLabel(25, label).c_str(), value.c_str());
    };
    EXPECT_EQ(line_of("Terminal #"), text_row("Terminal #", "5"));
    EXPECT_EQ(line_of("From"), text_row("From", "Jan 1/2024"));
    EXPECT_EQ(line_of("To"), text_row("To", "Jan 5/2024"));
    EXPECT_EQ(line_of("Clerk #"), text_row("Clerk #", "2 - 4"));
    s.terminal_high = 7;
    // With times in force the label shrinks to 20 and the value grows to 17, so 20 + 3 + 17 keeps
    // the line at 40 columns. The time of day is added to the date, which makes one value of both.
    s.time_off = 0;
    s.from += platform::encode_time(8, 0, 0);
    s.to += platform::encode_time(17, 30, 0);
    selection = s;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(line_of("Terminal #"), text_row("Terminal #", "5 - 7"));
    EXPECT_EQ(line_of("From", 20),
              fmt("%s : %17s", TFormSummary::PadLabel(20, "From").c_str(), "Jan 1/2024 08:00"));
}

TEST_F(SummaryFixture, FrenchDescriptorPrintsTheReportDateInTheFrenchPicture) {
    platform::write_text(term, shared::termtag_field(T::language_descriptor), "FRA");
    save();
    ASSERT_EQ(run(), 0);
    const std::string date = line_of("Report Date");
    // The value starts three characters after the place where " : " was found. The checks below
    // ask for the day first and the year last, and leave the month's spelling open.
    const std::string value = platform::trim(date.substr(date.find(" : ") + 3));
    EXPECT_EQ(value.rfind("5 ", 0), 0u) << value;
    EXPECT_EQ(value.substr(value.size() - 5), " 2024");
    EXPECT_NE(value, "Jan 5/2024");
}

TEST_F(SummaryFixture, SelectionBoundsPickTheTransactions) {
    SummarySelection s;
    s.all_terminals = 0;
    s.terminal_low = 2;
    s.terminal_high = 3;
    s.date_off = 0;
    s.from = s.to = platform::encode_date(2024, 1, 5);
    selection = s;
    // The amounts differ so much that the sum tells which records were taken. Both terminal bounds
    // are included: 10 from terminal 2 and 40 from terminal 3 make 50, while the other terminal
    // and the days before and after drop out.
    sale({.day = day(2024, 1, 4), .taxable = 1, .terminal = 2});
    sale({.taxable = 10, .terminal = 2});
    sale({.taxable = 20, .terminal = 4});
    sale({.taxable = 40, .terminal = 3});
    sale({.day = day(2024, 1, 6), .taxable = 80, .terminal = 3});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(line_of("Sales"), row25("Sales", 50));
    // A from day after every record: nothing (the last record is not taken).
    s.from = s.to = platform::encode_date(2024, 2, 1);
    selection = s;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(line_of("Sales"), row25("Sales", 0));
}

TEST_F(SummaryFixture, TenderListsAndNewSales) {
    store_text(S::pay_type, "CASH", 0);
    store_text(S::pay_type, "GIFT", 1);
    store_text(S::pay_type, "NOTE", 2);
    // Counted from 1 again: 2 is "GIFT" at index 1, and 3 on the next line is "NOTE" at index 2.
    store_flag(S::gift_certificate_type, 2);
    store_flag(S::credit_note_type, 3);
    sale({.taxable = 15, .total = 15, .pay = {{0, 15}}});
    // One sale paid with two tenders counts once for each of them, so the four records give a
    // total count of 5.
    sale({.taxable = 20, .total = 20, .pay = {{0, 15}, {1, 5}}});
    sale({.taxable = 4, .total = 4, .pay = {{2, 4}}});
    // Received on account is tendered but no sale.
    sale({.type = 6, .total = 6, .pay = {{0, 6}}});
    ASSERT_EQ(run(), 0);
    const std::vector<std::string> expected_tendered = {"Total Tendered :",
                                                        "",
                                                        tender_row("CASH", 3, 36),
                                                        tender_row("GIFT", 1, 5),
                                                        tender_row("NOTE", 1, 4),
                                                        tender_row("Total", 5, 45),
                                                        ""};
    const auto at = std::find(lines.begin(), lines.end(), "Total Tendered :");
    ASSERT_NE(at, lines.end()) << report();
    EXPECT_EQ(std::vector<std::string>(at, at + 7), expected_tendered);
    // Without the received on account payment, CASH falls from 36 to 30 and the total to 39. New
    // Sales Tendered then leaves out the gift certificate and the credit note: 39 - 5 - 4 is 30.
    const std::vector<std::string> expected_sales = {"Sales Tendered :",
                                                     "",
                                                     tender_row("CASH", 2, 30),
                                                     tender_row("GIFT", 1, 5),
                                                     tender_row("NOTE", 1, 4),
                                                     tender_row("Total", 4, 39),
                                                     "",
                                                     row25("New Sales Tendered", 30),
                                                     ""};
    const auto sales = std::find(lines.begin(), lines.end(), "Sales Tendered :");
    ASSERT_NE(sales, lines.end());
    EXPECT_EQ(std::vector<std::string>(sales, sales + 9), expected_sales);
}

// ---- Departments ----

TEST_F(SummaryFixture, RegularDepartmentsOnly) {
    dept(5, "Grocery");
    dept(9, "Produce");
    dept(11, "Empty");
    profile({.dept = "5", .qty = 2, .amount = 10});
    profile({.dept = "5", .qty = 1, .amount = 2.5, .clerk = 9});
    // Sums to quantity 3 and amount 0: printed, outside the hash total.
    profile({.dept = "9", .qty = 2, .amount = 5});
    // The quantities 2 and 1 add up while the amounts 5 and -5 cancel, so department 9 still has
    // something to print. Department 11 comes to zero in both.
    profile({.dept = "9", .qty = 1, .amount = -5});
    // Sums to nothing: not printed.
    profile({.dept = "11", .qty = 1, .amount = 4});
    profile({.dept = "11", .qty = -1, .amount = -4});
    // Not department numbers, and a line without an amount.
    profile({.dept = "abc", .qty = 1, .amount = 3});
    profile({.dept = "0", .qty = 1, .amount = 3});
    // Left out because of its zero amount: Grocery's quantity stays at 2 + 1, not 10.
    profile({.dept = "5", .qty = 7, .amount = 0});
    // Outside the date range.
    profile({.day = day(2024, 1, 3), .dept = "5", .qty = 1, .amount = 100});
    SummarySelection s;
    s.date_off = 0;
    s.from = s.to = platform::encode_date(2024, 1, 5);
    // A narrower clerk range leaves the department lines alone.
    s.clerk_off = 0;
    // Clerk 9's line for Grocery is still expected in the 12.50, although the selection asks for
    // clerk 1 only.
    s.clerk_low = s.clerk_high = 1;
    selection = s;
    ASSERT_EQ(run(), 0);
    const auto at = std::find(lines.begin(), lines.end(), kDeptHeading);
    ASSERT_NE(at, lines.end()) << report();
    const std::vector<std::string> expected = {kDeptHeading,
                                               "",
                                               "Regular Dept Sales",
                                               dept_row(fmt("%3i %-12.12s", 5, "Grocery"), 3, 12.5),
                                               dept_row(fmt("%3i %-12.12s", 9, "Produce"), 3, 0),
                                               kSeparator,
                                               dept_row("Regular Dept Total", 6, 12.5),
                                               kSeparator,
                                               dept_row("Grand Total", 6, 12.5)};
    EXPECT_EQ(std::vector<std::string>(at, lines.end()), expected);
    EXPECT_EQ(line_of("Hash Total"), row25("Hash Total", 0));
}

TEST_F(SummaryFixture, HashDepartmentsGetTheirPassAndTheHashTotal) {
    dept(3, "Lottery", 2);
    dept(4, "Bread");
    profile({.dept = "3", .qty = 1, .amount = 20});
    profile({.dept = "4", .qty = 2, .amount = 6});
    // Net sales come from this record, not from the profile lines. Its 26 matches their 20 + 6, so
    // taking off the hash total leaves 6 for the non-hash net sales.
    sale({.taxable = 26, .total = 26});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(line_of("Hash Total"), row25("Hash Total", 20));
    EXPECT_EQ(line_of("Net Sales(Non Hash)"), row25("Net Sales(Non Hash)", 6));
    const auto at = std::find(lines.begin(), lines.end(), "Regular Dept Sales");
    ASSERT_NE(at, lines.end()) << report();
    const std::vector<std::string> expected = {"Regular Dept Sales",
                                               dept_row(fmt("%3i %-12.12s", 4, "Bread"), 2, 6),
                                               kSeparator,
                                               dept_row("Regular Dept Total", 2, 6),
                                               "",
                                               "Hash Dept Sales",
                                               dept_row(fmt("%3i %-12.12s", 3, "Lottery"), 1, 20),
                                               kSeparator,
                                               dept_row("Hash Dept Total", 1, 20),
                                               kSeparator,
                                               dept_row("Grand Total", 3, 26)};
    EXPECT_EQ(std::vector<std::string>(at, lines.end()), expected);
}

TEST_F(SummaryFixture, ClerkBreakdownListsTheClerksOfMarkedDepartments) {
    dept(12, "Deli", 0, true);
    dept(13, "Bakery");
    dept(14, "Meat", 0, true);
    user(1, "Ann");
    user(2, "Bob");
    // Clerk 2 is stored first and again later, so the expected list shows that clerks are put in
    // number order and their lines added up: Bob gets 4 + 1.50.
    profile({.dept = "12", .qty = 1, .amount = 4, .clerk = 2});
    profile({.dept = "12", .qty = 2, .amount = 6, .clerk = 1});
    profile({.dept = "12", .qty = 1, .amount = 1.5, .clerk = 2});
    // Bakery is not marked, so it gets a single line without clerks even in this layout. The final
    // total still includes it: 11.50 + 9 + 8 is 28.50.
    profile({.dept = "13", .qty = 3, .amount = 9, .clerk = 1});
    profile({.dept = "14", .qty = 1, .amount = 8, .clerk = 1});
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(breakdown) << report();
    const auto at = std::find(lines.begin(), lines.end(), kDeptHeading);
    ASSERT_NE(at, lines.end()) << report();
    const std::vector<std::string> expected = {
        kDeptHeading,
        "",
        "",
        TFormSummary::PadLabel(20, fmt("%3i %-12.12s", 12, "Deli")) + " :",
        dept_row(fmt("   %3i %-12.12s", 1, "Ann"), 2, 6),
        dept_row(fmt("   %3i %-12.12s", 2, "Bob"), 2, 5.5),
        kSeparator,
        dept_row("    Dept Total", 4, 11.5),
        "",
        dept_row(fmt("%3i %-12.12s", 13, "Bakery"), 3, 9),
        "",
        TFormSummary::PadLabel(20, fmt("%3i %-12.12s", 14, "Meat")) + " :",
        dept_row(fmt("   %3i %-12.12s", 1, "Ann"), 1, 8),
        kSeparator,
        dept_row("    Dept Total", 1, 8),
        "",
        kSeparator,
        dept_row("Total", 8, 28.5)};
    EXPECT_EQ(std::vector<std::string>(at, lines.end()), expected);
}

TEST_F(SummaryFixture, DepartmentTableWithoutTheClerkFieldHasNoBreakdown) {
    // Replaces the layout from SetUp() and has to come before dept(), which opens the table with
    // whatever layout it finds.
    install_layout("DEPT", "CLERKTOT");
    dept(12, "Deli");
    profile({.dept = "12", .qty = 1, .amount = 4});
    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(breakdown);
    EXPECT_TRUE(has_line("Regular Dept Sales")) << report();
}

// ---- Output ----

TEST_F(SummaryFixture, SlotOutputWritesEveryLineWithTheLineFeedCodeThenFeedsAndCuts) {
    const std::string out = dir.file("slot2.txt");
    printers(out);
    term_number(T::si_line_feeds, 2);
    term_number(T::auto_cutter, 1);
    sale({.taxable = 3, .total = 3});
    ASSERT_EQ(run(), 0);
    std::string expected;
    for (const std::string& l : lines)
        expected += l + "\r\n";
    // Two line feeds as set in si_line_feeds, then the cutter sequence. The hexadecimal escape
    // ends before the "i", which is no hexadecimal digit.
    expected += "\r\n\r\n\x1bi";
    EXPECT_EQ(testsupport::read_whole_file(out), expected);
}

// Printer 2 naming a CUPS queue ("cups:QUEUE") gets the same bytes as one raw job, where CUPS
// is installed.
TEST_F(SummaryFixture, SlotNamingACupsQueuePrintsTheSummaryAsOneRawJob) {
    if (const std::string why = testsupport::PrivateCups::unavailable_reason(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::PrivateCups cups;
    testsupport::RawPrinterPeer receipts;
    cups.add_raw_queue("Receipt", receipts);
    // Points the CUPS client library at the private server for the run; the null passed afterwards
    // returns it to its default.
    cupsSetServer(cups.server().c_str());
    printers("cups:Receipt");
    term_number(T::si_line_feeds, 2);
    term_number(T::auto_cutter, 1);
    sale({.taxable = 3, .total = 3});
    ASSERT_EQ(run(), 0);
    cupsSetServer(nullptr);
    std::string expected;
    for (const std::string& l : lines)
        expected += l + "\r\n";
    expected += "\r\n\r\n\x1bi";
    // The job travels through the CUPS scheduler, so it may arrive after run() has returned and
    // has to be waited for.
    const auto jobs = receipts.wait_for_jobs(1);
    ASSERT_EQ(jobs.size(), 1u) << cups.error_log_tail();
    EXPECT_EQ(jobs[0], expected);
    // Makes sure that the device name was not taken for a file to write in the test's folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("cups:Receipt")));
}

// Print on a station whose printer 2 is missing, names no device or names one that cannot be
// written says the report was not printed; a working slot says nothing.
TEST_F(SummaryFixture, PrintWithoutItsPrinterSaysTheReportWasNotPrinted) {
    struct Case {
        const char* name;
        std::optional<std::string> device; // none: no printers.dat at all
        bool told;
    };
    const Case cases[] = {
        {"no printer settings", std::nullopt, true},
        {"slot 2 names no device", std::string(), true},
        {"slot 2 in a missing folder", dir.file("missing/slot2.txt"), true},
        {"slot 2 writes a file", dir.file("slot2.txt"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file of the one before, which the case with no printer
        // settings depends on. Removing a file that is not there is no error.
        std::filesystem::remove(dir.file("printers.dat"));
        if (c.device) printers(*c.device);
        // The scripted UI keeps its calls across the loop, so only those made from here on belong
        // to this case.
        const std::size_t before = scripted.calls().size();
        sale({.taxable = 3, .total = 3});
        // The run returns 0 even when nothing could be printed; the message is the only sign of
        // it.
        ASSERT_EQ(run(), 0);
        int told = 0;
        for (std::size_t i = before; i < scripted.calls().size(); ++i)
            if (scripted.calls()[i].text == storetally::kReportNotPrintedText) ++told;
        EXPECT_EQ(told, c.told ? 1 : 0) << scripted.transcript();
        if (!c.told) EXPECT_NE(testsupport::read_whole_file(*c.device).find("Store Summary Report"), std::string::npos);
    }
}

TEST_F(SummaryFixture, PagePrinterRepeatsTheHeaderOnTheNextPage) {
    // Slot 2 names the installed printer in other case and with blanks around it.
    printers("  office LASER ");
    // Ninety departments with one line each are more than one page holds, so the PDF gets the
    // second page that is read below.
    for (int d = 1; d <= 90; ++d) {
        dept(d, fmt("Dept %d", d));
        profile({.dept = std::to_string(d), .qty = 1, .amount = static_cast<double>(d)});
    }
    ASSERT_EQ(run(), 0);
    const std::string pdf = installed->pdf_file("Office Laser");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text_file = dir.file("page2.txt");
    // Needs the pdftotext program on the machine. The two page options limit the text to page 2,
    // so the header of page 1 cannot satisfy the checks.
    const std::string command = "pdftotext -layout -f 2 -l 2 '" + pdf + "' '" + text_file + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string page2 = testsupport::read_whole_file(text_file);
    EXPECT_NE(page2.find("--- Store Summary Report ----"), std::string::npos) << page2;
    EXPECT_NE(page2.find("Report Time"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("slot2.txt")));
}

TEST_F(SummaryFixture, ViewShowsTheTextInTheWindowAndEscapeClosesIt) {
    sale({.taxable = 3, .total = 3});
    std::string caption, shown;
    bool read_only = false;
    // Has to be registered before the run, which opens the form as a dialog and gets this
    // handler's result back. The form is read inside the handler, while it is open.
    scripted.expect_dialog([&](QDialog& dialog) {
        // The cast to a reference throws if the run opened some other dialog, so a wrong window
        // cannot go unnoticed.
        auto& form = dynamic_cast<TFormSummary&>(dialog);
        caption = form.Caption();
        shown = form.Memo1->toPlainText().toStdString();
        read_only = form.Memo1->isReadOnly();
        // The key is sent to the text box rather than to the form, so this also shows that Escape
        // closes the window while the text box has the key.
        ui::press_key(*form.Memo1, ui::vk::Escape);
        return form.GetModalResult();
    });
    storetally::StoreTallyServices s = services();
    s.build_summary = nullptr;
    delete window.data();
    // run() is not used here because it passes 1 to print; this test needs the 0 that shows the
    // report in a window.
    window = new TForm1(std::move(s));
    window->BeginStuff().stop();
    EXPECT_EQ(window->RunStoreSummary(0), 0);
    EXPECT_EQ(caption, " Store Summary Report ");
    EXPECT_TRUE(read_only);
    // The on-screen report starts with one more empty line.
    EXPECT_EQ(shown.rfind("\n\n" + TFormSummary::CenterText(39, "Orvanta Foods") + "\n", 0), 0u) << shown;
    EXPECT_NE(shown.find(row25("Sales", 3)), std::string::npos);
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Dialog).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("slot2.txt")));
}

// ---- The run's window ----

TEST_F(SummaryFixture, ProgramBuilderPrintsThroughTheRealWindow) {
    const std::string out = dir.file("slot2.txt");
    printers(out);
    sale({.taxable = 3, .total = 3});
    // The run's own builder: the report window.
    storetally::StoreTallyServices s = services();
    // With no builder set, the run creates the report window itself. The fixture's lines stay
    // empty, so the checks read what reached the printer file.
    s.build_summary = nullptr;
    ASSERT_EQ(run(std::move(s)), 0);
    const std::string printed = testsupport::read_whole_file(out);
    EXPECT_NE(printed.find("--- Store Summary Report ----\r\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find(row25("Sales", 3) + "\r\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("not available"), std::string::npos);
}

TEST_F(SummaryFixture, WorkTableThatCannotBeMadeEndsTheRunWithTheError) {
    // A folder where the work table should be: it can be neither deleted nor created.
    testsupport::make_dirs(data + "/TempVuvoDezaDeptClerk.dbf");
    storetally::StoreTallyServices s = services();
    s.build_summary = nullptr;
    // A failure is told apart from a report that was made by the -1, by exactly one error message,
    // and by the main window staying on screen.
    EXPECT_EQ(run(std::move(s)), -1);
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Error).size(), 1u) << scripted.transcript();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SummaryFixture, WorkTableInAFolderWithAQuote) {
    const std::string quoted = dir.file("o'brien");
    testsupport::make_dirs(quoted);
    for (const char* name : {"PLU", "DEPT", "SALESDIGEST", "PROFILE", "USER"})
        testsupport::write_text_file(quoted + "/" + name + ".DEF",
                                     testsupport::read_whole_file(data + "/" + name + ".DEF"));
    // save() writes the store record to the first data folder only, so the quoted one gets its
    // copy here, before save() makes the settings read it.
    testsupport::write_binary_file(quoted + "/storetag.dat", store);
    set_data_directory(quoted);
    save();
    ASSERT_EQ(run(), 0) << scripted.transcript();
    // The work table is looked for in the quoted folder and is still there after the run, which
    // shows that the path with the quote was used whole.
    EXPECT_TRUE(std::filesystem::exists(quoted + "/TempVuvoDezaDeptClerk.dbf"));
    EXPECT_FALSE(lines.empty());
}

} // namespace summary_test
