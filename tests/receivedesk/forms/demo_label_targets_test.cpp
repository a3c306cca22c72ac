// The demo store's two label types through the back office's label dialogs, pressed as a user
// presses them, to each target the README names: the drawn shelf label on a page printer (its
// pages in a PDF file, or a CUPS queue named "cups:QUEUE") and the text price tag into a plain
// file, a CUPS queue of a private scheduler, a serial port (COMn through the port map) and a
// device file; a Windows printer port and a queue the scheduler does not know are refused with
// the reason. The dialogs fit the screen with the demo's long output path shown whole.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <cups/cups.h>

#include "backoffice/labels/form_plu_print_labels.h"
#include "child_process.h"
#include "companion_office.h"
#include "orderdesk/helpers/forms/label_printing_dlg.h"
#include "platform/data/dataset.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/io/port_names.h"
#include "platform/io/serial_raw_sink.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "pty_pair.h"
#include "receivedesk/forms/receipt_label_dlg.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"
#include "window_fit.h"

namespace receivedesk {
namespace {

namespace pui = platform::ui;
namespace pr = platform::report;

// The demo's price tag of WHITE BREAD (1001 at 2.49), one tag, as the text printer writes it.
const std::string kWhiteBreadTag = "+------------------------+\r\n"
                                   "|WHITE BREAD             |\r\n"
                                   "|                   $2.49|\r\n"
                                   "|          1001          |\r\n"
                                   "+--------------  1 tag(s)+\r\n"
                                   "\r\n";
// What the printer object adds when it is freed: a blank line, sent as a job of its own.
const std::string kClosingLine = " \r\n";

std::string pdf_text(const std::string& pdf, const std::string& out) {
    if (!platform::fs::file_exists(pdf)) return {};
    const std::string command = "pdftotext '" + pdf + "' '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return testsupport::read_whole_file(out);
}

// A TCP listener on the loopback interface that keeps what each connection sends: the device
// of a CUPS queue ("socket://127.0.0.1:<port>"), one connection per job.
class JobListener {
public:
    JobListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot listen on the loopback interface");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~JobListener() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }

    // Waits (real time) until `count` jobs have ended, and answers the jobs so far.
    std::vector<std::string> jobs(std::size_t count, int timeout_ms = 20000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < until) {
            {
                std::lock_guard lock(mutex_);
                if (jobs_.size() >= count) return jobs_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::lock_guard lock(mutex_);
        return jobs_;
    }

private:
    void run() {
        while (!stop_) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) continue;
            const int connection = ::accept(fd_, nullptr, nullptr);
            if (connection < 0) continue;
            std::string job;
            char chunk[8192];
            for (;;) {
                pollfd in{connection, POLLIN, 0};
                if (::poll(&in, 1, 50) == 0) {
                    if (stop_) break;
                    continue;
                }
                const ssize_t n = ::read(connection, chunk, sizeof chunk);
                if (n <= 0) break;
                job.append(chunk, static_cast<std::size_t>(n));
            }
            ::close(connection);
            std::lock_guard lock(mutex_);
            jobs_.push_back(job);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> jobs_;
    std::thread thread_;
};

// A CUPS scheduler of the test's own, on a socket in a temporary folder, with queues whose
// device is a JobListener. `reason` says why it could not be started.
class PrivateCups {
public:
    bool start(std::string& reason) {
        if (!std::filesystem::exists("/usr/sbin/cupsd") || !std::filesystem::exists("/usr/sbin/lpadmin")) {
            reason = "cupsd is not installed: no CUPS queue can be started for the test";
            return false;
        }
        for (const char* sub : {"spool", "tmp", "cache", "state", "log"})
            testsupport::make_dirs(dir_.file(sub));
        ::chmod(dir_.path().c_str(), 0755);
        socket_ = dir_.file("cups.sock");
        testsupport::write_text_file(dir_.file("cupsd.conf"), "Listen " + socket_ +
                                                                  "\nBrowsing No\nWebInterface No\n"
                                                                  "<Location />\nOrder allow,deny\nAllow all\n"
                                                                  "</Location>\n");
        testsupport::write_text_file(dir_.file("cups-files.conf"),
                                     "ServerRoot " + dir_.path() + "\nRequestRoot " + dir_.file("spool") +
                                         "\nTempDir " + dir_.file("tmp") + "\nCacheDir " + dir_.file("cache") +
                                         "\nStateDir " + dir_.file("state") + "\nAccessLog " +
                                         dir_.file("log/access_log") + "\nErrorLog " + dir_.file("log/error_log") +
                                         "\nPageLog " + dir_.file("log/page_log") + "\n");
        cupsd_.start("/usr/sbin/cupsd",
                     {"-f", "-c", dir_.file("cupsd.conf"), "-s", dir_.file("cups-files.conf")});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(socket_)) {
            if (std::chrono::steady_clock::now() > until) {
                reason = "cupsd did not start with a private configuration";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        cupsSetServer(socket_.c_str());
        return true;
    }
    ~PrivateCups() {
        if (!socket_.empty()) {
            cupsSetServer(nullptr);
            ::unsetenv("CUPS_SERVER");
        }
    }

    // Adds a queue sending its jobs to `listener`: raw, or through the generic PDF driver
    // (PDF in, PDF out) when the system has one, so that page printing takes it.
    bool add_queue(const std::string& name, const JobListener& listener, bool page_printer) {
        std::vector<std::string> args{"-p", name, "-E", "-v",
                                      "socket://127.0.0.1:" + std::to_string(listener.port())};
        if (page_printer) {
            if (!std::filesystem::exists(kPdfDriver)) return false;
            args.insert(args.end(), {"-P", kPdfDriver});
        }
        testsupport::ChildProcess lpadmin;
        lpadmin.start("/usr/sbin/lpadmin", args);
        return lpadmin.wait() == 0;
    }

    static constexpr const char* kPdfDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

private:
    testsupport::TempDir dir_;
    std::string socket_;
    testsupport::ChildProcess cupsd_;
};

class DemoLabelTargetsTest : public testsupport::CompanionOfficeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(build_office());
        setup.current_directory = office;
        shared::TestSetup(setup, scripted);
        ASSERT_EQ(setup.DataDir, data);
        plu = std::make_unique<bo::TTablePlu>(setup, clock);
        plu->SetDatabaseName(data);
        plu->SetIndexName("CODE");
        plu->Open();
        ASSERT_TRUE(plu->Locate("CODE", {std::string("1001")}));
    }

    // The demo's own output of the text labels.
    std::string demo_label_file() const { return store + "/office/LABELS.TXT"; }

    // The item dialog of storedesk over WHITE BREAD: `script` uses the dialog's controls,
    // then its OK is pressed. Answers the modal result.
    int print_item_labels(pr::TPrinter& printer, const std::function<void(bo::TFormPluPrintLabel&)>& script) {
        bo::LabelDialogContext context{setup, clock, scripted, printer, bo::qt_label_page_printers(), {}};
        scripted.expect_dialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<bo::TFormPluPrintLabel&>(dialog);
            if (script) script(form);
            pui::click(*form.BitBtnOK);
            return form.GetModalResult();
        });
        int batch = 0;
        return bo::ShowPluPrintLabel(context, plu.get(), "1001", batch);
    }

    // Chooses the label type by its caption in the "Label Type" list.
    template <class Dialog> static void choose_type(Dialog& dialog, const char* caption) {
        const int index = dialog.ComboBox1->findText(caption);
        ASSERT_GE(index, 0) << caption;
        dialog.ComboBox1->SetItemIndex(index);
    }

    // Ticks "Generic / Text Only" when it is not, then types `target` into "Output To:" of
    // Printer Setup and presses that dialog's OK.
    template <class Dialog> void type_target(Dialog& dialog, const std::string& target) {
        if (!dialog.CheckBox2->isChecked()) pui::click(*dialog.CheckBox2);
        scripted.expect_dialog([&](QDialog& d) {
            auto& blank = dynamic_cast<pui::Form&>(d);
            pui::control<pui::Edit>(blank, "EditOutput").SetText(target);
            pui::click(pui::control<QAbstractButton>(blank, "BitBtn1"));
            return blank.GetModalResult();
        });
        pui::click(*dialog.Button1);
        EXPECT_EQ(dialog.Label3->text().toStdString(), target);
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : scripted.calls())
            if (call.kind == pui::CallKind::Error || call.kind == pui::CallKind::Information ||
                call.kind == pui::CallKind::Warning || call.kind == pui::CallKind::Custom)
                texts.push_back(call.text);
        return texts;
    }

    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    platform::SystemClock clock;
    shared::SetupContext setup;
    std::unique_ptr<bo::TTablePlu> plu;
};

// A printer list with no printer: text targets need none.
std::shared_ptr<pr::FakeInstalledPrinters> no_printers(const std::string& directory) {
    return std::make_shared<pr::FakeInstalledPrinters>(std::vector<std::string>{}, "", directory);
}

TEST_F(DemoLabelTargetsTest, TheDemoPriceTagGoesToTheDemoFileFromTheItemDialog) {
    pr::TPrinter printer(no_printers(dir.path()));
    std::vector<std::string> types;
    EXPECT_EQ(print_item_labels(printer,
                                [&](bo::TFormPluPrintLabel& form) {
                                    for (int i = 0; i < form.ComboBox1->count(); ++i)
                                        types.push_back(form.ComboBox1->itemText(i).toStdString());
                                    EXPECT_EQ(form.ComboBox1->currentText().toStdString(), "Price Tag");
                                    EXPECT_TRUE(form.CheckBox2->isChecked());
                                    EXPECT_EQ(form.Label3->text().toStdString(), demo_label_file());
                                }),
              static_cast<int>(pui::ModalResult::OK));
    EXPECT_EQ(types, (std::vector<std::string>{"Shelf Label", "Price Tag"}));
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    EXPECT_EQ(testsupport::read_whole_file(demo_label_file()), kWhiteBreadTag + kClosingLine);
}

TEST_F(DemoLabelTargetsTest, TheOrderAndReceivingDialogsPrintTheReceiptsPriceTags) {
    bo::TOrvantaTable lines(setup, clock);
    lines.SetDatabaseName(data);
    lines.SetTableName("RECDET.DBF");
    lines.SetIndexName("IDNUM");
    lines.Open();
    lines.SetRange({platform::data::FieldValue(std::string("000001"))},
                   {platform::data::FieldValue(std::string("000001"))});
    bo::TPLU_Tablefields items(plu.get(), plu.get());
    pr::TPrinter printer(no_printers(dir.path()));
    bo::LabelDialogContext context{setup, clock, scripted, printer, bo::qt_label_page_printers(), {}};
    const auto tag_count = [&] {
        const std::string out = testsupport::read_whole_file(demo_label_file());
        int count = 0;
        for (std::size_t at = out.find("tag(s)"); at != std::string::npos; at = out.find("tag(s)", at + 1))
            ++count;
        return count;
    };
    {
        SCOPED_TRACE("orderdesk's dialog");
        orderdesk::TOKLabelPrintingDlg dialog(context);
        EXPECT_EQ(dialog.SettingsFileName(), "QPOSBAR.ENG");
        EXPECT_EQ(dialog.FormatNames(), (std::vector<std::string>{"SHELF", "PRICETAG"}));
        dialog.LinesDataSet = &lines;
        dialog.LineCodeField = lines.FindField("CODE");
        dialog.ItemFields = &items;
        pui::click(*dialog.OKBtn);
        EXPECT_EQ(dialog.GetModalResult(), pui::ModalResult::OK);
    }
    EXPECT_EQ(tag_count(), 3); // one tag a line of receipt 000001
    {
        SCOPED_TRACE("receivedesk's dialog");
        scripted.expect_dialog([&](QDialog& d) {
            auto& dialog = dynamic_cast<TOKLabelPrintingDlg&>(d);
            EXPECT_EQ(dialog.ComboBox1->currentText().toStdString(), "Price Tag");
            pui::click(*dialog.OKBtn);
            return dialog.GetModalResult();
        });
        QWidget owner;
        EXPECT_EQ(ShowReceiptLabelPrinting(context, &owner, lines, items, 1, 0, "1001"),
                  static_cast<int>(pui::ModalResult::OK));
    }
    EXPECT_EQ(testsupport::read_whole_file(demo_label_file()), kWhiteBreadTag + kClosingLine);
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
}

TEST_F(DemoLabelTargetsTest, TheShelfLabelIsDrawnOnThePrinterPickedInPrinterSetup) {
    auto installed = std::make_shared<pr::FakeInstalledPrinters>(
        std::vector<std::string>{"Office Laser", "Label Sheets"}, "Office Laser", dir.path());
    pr::TPrinter printer(installed);
    print_item_labels(printer, [&](bo::TFormPluPrintLabel& form) {
        choose_type(form, "Shelf Label");
        pui::click(*form.CheckBox2); // off: the printer's driver draws the label
        scripted.expect_dialog([&](QDialog& d) {
            auto& setup_dialog = dynamic_cast<pr::TPrinterSetupDialog&>(d);
            const auto found = setup_dialog.PrinterList->findItems("Label Sheets", Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1);
            if (!found.isEmpty()) setup_dialog.PrinterList->setCurrentItem(found.front());
            pui::click(*setup_dialog.OKBtn);
            return setup_dialog.result() == QDialog::Accepted ? pui::ModalResult::OK : pui::ModalResult::Cancel;
        });
        pui::click(*form.Button1);
        EXPECT_EQ(form.Label3->text().toStdString(), "Label Sheets");
        form.Edit2->SetText("2");
    });
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    const std::string text = pdf_text(installed->pdf_file("Label Sheets"), dir.file("pdf.txt"));
    // Two labels, each with the description, the code and department and the price; the
    // item number stands where a barcode library draws the barcode.
    for (const char* shown : {"WHITE BREAD", "Item 1001", "GROCERY", "$2.49"}) {
        std::size_t count = 0;
        for (std::size_t at = text.find(shown); at != std::string::npos; at = text.find(shown, at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << shown << " in:\n" << text;
    }
    EXPECT_FALSE(platform::fs::file_exists(installed->pdf_file("Office Laser")));
}

// A text target of "Output To:" and the bytes that reach it (or the reason it takes none).
struct TextTargetCase {
    const char* name;
    enum Kind { SerialPort, DeviceFile, WindowsPort } kind;
};

void PrintTo(const TextTargetCase& c, std::ostream* os) {
    *os << c.name;
}

class TextTargetTest : public DemoLabelTargetsTest, public ::testing::WithParamInterface<TextTargetCase> {};

TEST_P(TextTargetTest, ThePriceTagReachesTheTargetOrTheUserIsToldWhyNot) {
    const TextTargetCase& c = GetParam();
    testsupport::PtyPair pty;
    platform::io::PortMap ports;
    ports.set_device(3, pty.near_path());
    // The serial sink a back-office program installs at start-up from its [Ports] map.
    const platform::io::SerialSinkFactory previous = platform::io::use_serial_ports_for_raw_output(ports);
    std::string target = "COM3";
    if (c.kind == TextTargetCase::DeviceFile) target = std::filesystem::canonical(pty.near_path()).string();
    if (c.kind == TextTargetCase::WindowsPort) target = "LPT1";
    pr::TPrinter printer(no_printers(dir.path()));
    print_item_labels(printer, [&](bo::TFormPluPrintLabel& form) {
        choose_type(form, "Price Tag");
        type_target(form, target);
    });
    platform::io::set_serial_sink_factory(previous);
    if (c.kind == TextTargetCase::WindowsPort) {
        ASSERT_EQ(errors().size(), 1u) << scripted.transcript();
        EXPECT_NE(errors()[0].find("LPT1"), std::string::npos) << errors()[0];
        EXPECT_NE(errors()[0].find("not supported here"), std::string::npos) << errors()[0];
        return;
    }
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    EXPECT_EQ(pty.far_read(kWhiteBreadTag.size() + kClosingLine.size()), kWhiteBreadTag + kClosingLine);
}

const TextTargetCase kTextTargets[] = {
    {"SerialPortByItsComName", TextTargetCase::SerialPort},
    {"DeviceFile", TextTargetCase::DeviceFile},
    {"WindowsPrinterPortIsRefused", TextTargetCase::WindowsPort},
};

INSTANTIATE_TEST_SUITE_P(Targets, TextTargetTest, ::testing::ValuesIn(kTextTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// Both kinds through a CUPS scheduler: the price tag as a raw job of "cups:Tags", the shelf
// label as the PDF pages of the page printer that PRINTER=cups:Sheets names.
TEST_F(DemoLabelTargetsTest, BothKindsReachCupsQueuesNamedCupsQueue) {
    PrivateCups cups;
    std::string reason;
    if (!cups.start(reason)) GTEST_SKIP() << reason;
    JobListener tags;
    JobListener sheets;
    if (!cups.add_queue("Tags", tags, false)) GTEST_SKIP() << "lpadmin could not add a raw queue";
    const bool page_queue = cups.add_queue("Sheets", sheets, true);
    pr::TPrinter printer; // the system's printers: the private scheduler's queues

    {
        SCOPED_TRACE("the price tag, raw");
        print_item_labels(printer, [&](bo::TFormPluPrintLabel& form) {
            choose_type(form, "Price Tag");
            type_target(form, "cups:Tags");
        });
        EXPECT_TRUE(errors().empty()) << scripted.transcript();
        const std::vector<std::string> jobs = tags.jobs(2);
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_EQ(jobs[0], kWhiteBreadTag);
        EXPECT_EQ(jobs[1], kClosingLine);
    }
    {
        SCOPED_TRACE("a queue the scheduler does not know");
        scripted.clear();
        print_item_labels(printer, [&](bo::TFormPluPrintLabel& form) { type_target(form, "cups:NoSuchQueue"); });
        ASSERT_EQ(errors().size(), 1u) << scripted.transcript();
        EXPECT_NE(errors()[0].find("cups:NoSuchQueue"), std::string::npos) << errors()[0];
    }
    if (!page_queue) GTEST_SKIP() << "no generic PDF driver (" << PrivateCups::kPdfDriver
                                  << ") for a CUPS page printer: the shelf label was not drawn through CUPS";
    {
        SCOPED_TRACE("the shelf label, drawn");
        scripted.clear();
        platform::IniFile settings(data + "/QPOSBAR.ENG");
        settings.WriteString("QPOSBAR", "TEXTOUTPUT", "0");
        settings.WriteString("QPOSBAR", "PRINTER", "cups:Sheets");
        settings.WriteString("QPOSBAR", "C2", "0");
        print_item_labels(printer, [&](bo::TFormPluPrintLabel& form) {
            EXPECT_FALSE(form.CheckBox2->isChecked());
            EXPECT_EQ(form.Label3->text().toStdString(), "cups:Sheets");
            EXPECT_EQ(form.ComboBox1->currentText().toStdString(), "Shelf Label");
        });
        EXPECT_TRUE(errors().empty()) << scripted.transcript();
        EXPECT_EQ(printer.PrinterName(), "Sheets");
        const std::vector<std::string> jobs = sheets.jobs(1, 60000);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_NE(jobs[0].find("%PDF"), std::string::npos) << jobs[0].substr(0, 200);
        testsupport::write_text_file(dir.file("sheet.pdf"), jobs[0]);
        const std::string text = pdf_text(dir.file("sheet.pdf"), dir.file("sheet.txt"));
        for (const char* shown : {"WHITE BREAD", "Item 1001", "GROCERY", "$2.49"})
            EXPECT_NE(text.find(shown), std::string::npos) << shown << " in:\n" << text;
    }
}

// Each dialog on the demo store, shown with the demo's output file: every control and label
// lies whole inside the dialog, and the dialog inside a 1024 x 768 screen.
TEST_F(DemoLabelTargetsTest, TheDialogsFitTheScreenWithTheirTargetShownWhole) {
    pr::TPrinter printer(no_printers(dir.path()));
    bo::LabelDialogContext context{setup, clock, scripted, printer, bo::qt_label_page_printers(), {}};
    const auto check = [&](QDialog& dialog, QLabel& target) {
        dialog.show();
        QApplication::processEvents();
        EXPECT_LE(dialog.width(), 1024);
        EXPECT_LE(dialog.height(), 768);
        EXPECT_EQ(testsupport::window_layout_faults(dialog, dialog.rect()), std::vector<std::string>{});
        EXPECT_EQ(testsupport::overlapping_controls(dialog), std::vector<std::string>{});
        EXPECT_GE(target.width(), target.sizeHint().width()) << target.text().toStdString();
        const QRect shown(target.mapTo(&dialog, QPoint(0, 0)), target.size());
        EXPECT_TRUE(dialog.rect().contains(shown));
        dialog.hide();
    };
    {
        SCOPED_TRACE("storedesk");
        bo::TFormPluPrintLabel dialog(context);
        check(dialog, *dialog.Label3);
    }
    {
        SCOPED_TRACE("orderdesk, with Item Selection");
        orderdesk::TOKLabelPrintingDlg dialog(context);
        dialog.ShowItemSelection();
        check(dialog, *dialog.Label3);
        for (int i = 0; i < dialog.itemSelection->ItemCount(); ++i) {
            QAbstractButton* choice = dialog.itemSelection->Button(i);
            const QRect shown(choice->mapTo(dialog.itemSelection, QPoint(0, 0)), choice->size());
            EXPECT_TRUE(dialog.itemSelection->rect().contains(shown)) << choice->text().toStdString();
            EXPECT_GE(choice->height(), choice->sizeHint().height()) << choice->text().toStdString();
        }
    }
    {
        SCOPED_TRACE("receivedesk");
        TOKLabelPrintingDlg dialog(context);
        check(dialog, *dialog.Label3);
    }
}

} // namespace
} // namespace receivedesk
