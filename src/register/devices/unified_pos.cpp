/*
 * Reads the enabled device names from the terminal's XML file and passes enable, disable, display
 * and card events on to the two Sharp controls. Creation loads the name lists first, because each
 * later device call walks them and acts only on matching entries. A display call without a
 * matching entry does nothing and reports no error. Failed control calls become exceptions through
 * check; loading shows its errors in a box instead, and the destructor swallows them. Card reads
 * arrive the other way, from the control through OnDataEvent.
 */
#include "register/devices/unified_pos.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"

namespace reg {

namespace {

constexpr const char* kTerminalXml = "Terminal.xml";

// The comparison is exact, including case and spaces, so a name spelled differently in the XML
// stays in the list but drives nothing.
bool is_sharp(const std::string& name) {
    return name == kSharpUpx500;
}

// A control call that failed raises the control's message.
void check(bool ok, const platform::native::NativeControl& control) {
    if (!ok) throw platform::Error(control.last_error());
}

} // namespace

bool unifiedpos_text_is_true(std::string_view text) {
    const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The word is tried before the number: "TRUE" and "1" give true, while "0.0" parses as zero
    // and "yes" does not parse, so both give false.
    if (value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    bool number = false;
    const double n = value.toDouble(&number);
    return number && n != 0.0;
}

TUnifiedPOSDataModule::TUnifiedPOSDataModule(RegisterContext& context)
    : sharpUPX500MSR(platform::native::ControlRegistry::get<SharpUpx500Msr, NotInstalledSharpUpx500Msr>(
          kSharpMsrControl)),
      sharpUPX500LineDisplay(
          platform::native::ControlRegistry::get<SharpUpx500LineDisplay, NotInstalledSharpUpx500LineDisplay>(
              kSharpLineDisplayControl)),
      context_(context) {
    // The handler captures this, and the control is held by a shared pointer that others may hold
    // too. The destructor therefore has to take the handler off again.
    sharpUPX500MSR->OnDataEvent = [this] { sharpUPX500MSRDataEvent(); };
}

TUnifiedPOSDataModule::~TUnifiedPOSDataModule() {
    try {
        // The handler goes first, so a card read during shutdown cannot call into a module that is
        // being destroyed. DisableDevices can throw, and an exception must not leave a destructor.
        sharpUPX500MSR->OnDataEvent = nullptr;
        DisableDevices();
    } catch (...) {
    }
    document_.clear();
}

void TUnifiedPOSDataModule::DataModuleCreate() {
    // Only loading catches its errors. If a listed control fails to enable, for instance because
    // it is not installed, the exception leaves this method.
    LoadDevices();
    EnableDevices();
}

void TUnifiedPOSDataModule::LoadDevices() {
    try {
        // The text is kept in document_ because ReadDeviceNames parses it anew for each kind. If
        // it is malformed, the first call throws and the second is skipped, so one box appears.
        document_ = platform::fs::read_file(context_.data().local_file(kTerminalXml));
        ReadDeviceNames("msr", MsrDevices);
        ReadDeviceNames("line_display", LineDisplayDevices);
    } catch (const std::exception& e) {
        context_.ui().message_box(e.what(), kTerminalXml,
                                  platform::ui::box_flags::OK | platform::ui::box_flags::IconError);
    }
}

void TUnifiedPOSDataModule::ReadDeviceNames(const std::string& kind, std::vector<std::string>& list) {
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(QByteArray::fromStdString(document_), &message, &line, &column))
        throw platform::Error(std::string(kTerminalXml) + ": " + message.toStdString() + " (line " +
                              std::to_string(line) + ", column " + std::to_string(column) + ")");
    // A missing level yields a null element, whose children are null as well. A file without a
    // section for this kind thus adds no names and raises no error. The root element's name is not
    // checked.
    const QDomElement devices = document.documentElement()
                                    .firstChildElement(QStringLiteral("unifiedpos"))
                                    .firstChildElement(QString::fromStdString(kind))
                                    .firstChildElement(QStringLiteral("devices"));
    for (QDomElement device = devices.firstChildElement(); !device.isNull();
         device = device.nextSiblingElement()) {
        if (!device.hasAttribute(QStringLiteral("enabled")) || !device.hasAttribute(QStringLiteral("name")))
            continue;
        if (!unifiedpos_text_is_true(device.attribute(QStringLiteral("enabled")).toStdString())) continue;
        // Names are appended without a test for duplicates or known devices; is_sharp does the
        // filtering when a device call is made.
        list.push_back(device.attribute(QStringLiteral("name")).toStdString());
    }
}

void TUnifiedPOSDataModule::EnableDevices() {
    // The control is called once per matching entry. The first failure throws, so the entries
    // after it, and the line display, are not reached.
    for (const std::string& name : MsrDevices)
        if (is_sharp(name)) check(sharpUPX500MSR->EnableDevice(), *sharpUPX500MSR);
    for (const std::string& name : LineDisplayDevices)
        if (is_sharp(name)) check(sharpUPX500LineDisplay->EnableDevice(), *sharpUPX500LineDisplay);
}

void TUnifiedPOSDataModule::DisableDevices() {
    for (const std::string& name : MsrDevices)
        if (is_sharp(name)) check(sharpUPX500MSR->DisableDevice(), *sharpUPX500MSR);
    for (const std::string& name : LineDisplayDevices)
        if (is_sharp(name)) check(sharpUPX500LineDisplay->DisableDevice(), *sharpUPX500LineDisplay);
}

void TUnifiedPOSDataModule::DisplayTextAt(int row, const std::string& text) {
    for (const std::string& name : LineDisplayDevices)
        if (is_sharp(name))
            check(sharpUPX500LineDisplay->DisplayTextAt(row, 0, text, 0), *sharpUPX500LineDisplay);
}

void TUnifiedPOSDataModule::DisplayTextRightJustified(int row, const std::string& text) {
    for (const std::string& name : LineDisplayDevices)
        if (is_sharp(name))
            check(sharpUPX500LineDisplay->DisplayTextRightJustified(row, text, 0), *sharpUPX500LineDisplay);
}

void TUnifiedPOSDataModule::ClearText() {
    for (const std::string& name : LineDisplayDevices)
        if (is_sharp(name)) check(sharpUPX500LineDisplay->ClearText(), *sharpUPX500LineDisplay);
}

void TUnifiedPOSDataModule::sharpUPX500MSRDataEvent() {
    // A failure here throws out of the event handler, back into whatever raised the control's
    // event.
    check(sharpUPX500MSR->EmulateKeyboardWedge(), *sharpUPX500MSR);
}

TUnifiedPOSDataModule& unifiedpos_create(RegisterContext& context) {
    // The module is stored in the context before its creation runs, so it remains there even if
    // DataModuleCreate throws. The returned reference is good only while a shared pointer keeps
    // the module alive.
    context.UnifiedPOS = std::make_shared<TUnifiedPOSDataModule>(context);
    context.UnifiedPOS->DataModuleCreate();
    return *context.UnifiedPOS;
}

} // namespace reg
