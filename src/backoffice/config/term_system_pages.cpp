// The printer, local directory, UnifiedPOS, kitchen video and DVR pages of the terminal form.
#include "backoffice/config/term_system_pages.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QDomElement>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "backoffice/config/control_values.h"
#include "backoffice/config/term_form.h"
#include "backoffice/config/term_page_builder.h"
#include "platform/binary/record_image.h"
#include "platform/ui/controls.h"
#include "shared/settings/systag_layout.h"

namespace bo {

namespace {

using F = shared::TermTagField;

// Builds five pages of the terminal form and reads and rewrites the device switches of an XML
// settings file. The printer and UnifiedPOS pages produce no rows and report straight to the
// form's handlers, the directory page adds one handmade row over the system record, and the
// kitchen video and DVR pages bind terminal record fields through TermPageBuilder. For the XML,
// ReadUnifiedPosDevices lists devices from a parsed document, while SetUnifiedPosSwitches edits
// the file's bytes in place. It goes over the text twice, once with an XML reader for the names
// and once with a plain scan for positions, and both passes follow DevicePath so that their
// results pair up by index.
QLabel* caption_strip(TermPageBuilder& b, const char* name, const char* text) {
    auto* strip = new QLabel(QString::fromUtf8(text));
    strip->setObjectName(QString::fromLatin1(name));
    strip->setFrameShape(QFrame::Panel);
    strip->setFrameShadow(QFrame::Raised);
    b.place(nullptr, strip);
    return strip;
}

// A signed 32-bit field: the box's integer (0 when empty or not one), shown with 0 as "0".
EditBox* int32_box(TermPageBuilder& b, const char* name, const char* caption, F field) {
    EditBox* box = b.edit(name, caption);
    TermBinding& row = b.row(
        box, field,
        [box](const std::uint8_t* p) {
            // Goes through a signed type, so FF FF FF FF shows as -1, and a typed -1 is stored as
            // the same four bytes.
            box->SetText(std::to_string(static_cast<std::int32_t>(platform::get_u32le(p))));
        },
        [box](std::uint8_t* p) {
            platform::put_u32le(p, static_cast<std::uint32_t>(TryStrToInt(box->Text()).value_or(0)));
        });
    // Set while the reference from b.row() is still valid; appending another row could move the
    // vector's contents.
    row.copy = false;
    return box;
}

// Starts at an index because the vector may already hold other pages' rows. It has to run after
// the page's last row is appended, or later rows keep their default.
void no_copy(std::vector<TermBinding>& rows, std::size_t from) {
    for (std::size_t i = from; i < rows.size(); ++i)
        rows[i].copy = false;
}

} // namespace

TermPrinterPage BuildTermPrinterPage(TTerm_frm& form, QWidget* page) {
    TermPrinterPage p;
    // The builder needs a row vector, but place() adds no rows, so this one stays empty and is
    // dropped on return.
    std::vector<TermBinding> none;
    TermPageBuilder b(form, page, none);
    p.PrinterP1Caption = caption_strip(b, "PrinterP1Caption", "");
    auto* names = new platform::ui::ComboBox(nullptr, "ComboBox1");
    names->setEditable(true);
    // Keeps a typed name from being added to the list when Enter is pressed.
    names->setInsertPolicy(QComboBox::NoInsert);
    names->setMinimumContentsLength(20);
    b.place("Printer Name:", names);
    p.ComboBox1 = names;
    // A chosen definition or a typed name (fills while loading mark nothing).
    QObject::connect(names, QOverload<int>::of(&QComboBox::currentIndexChanged), &form,
                     [&form, names] { form.Edit1Change(names); });
    QObject::connect(names, &QComboBox::editTextChanged, &form, [&form, names] { form.Edit1Change(names); });
    b.beside();
    p.Button1 = new platform::ui::Button(nullptr, "Button1", "Re-activate");
    b.place(nullptr, p.Button1);
    QObject::connect(p.Button1, &QPushButton::clicked, &form, [&form] { form.ReActivate(); });
    // The builder's own edit() would report to AAControlChange; the boxes of this page report to
    // Edit1Change instead. A length or width of 0 leaves the control's default.
    auto edit = [&](const char* name, const char* caption, int max_length, int width) {
        auto* box = new platform::ui::Edit(nullptr, name);
        if (max_length > 0) box->setMaxLength(max_length);
        if (width > 0) box->setMinimumWidth(width);
        b.place(caption, box);
        QObject::connect(box, &QLineEdit::textChanged, &form, [&form, box] { form.Edit1Change(box); });
        return box;
    };
    p.Edit1 = edit("Edit1", "Output To:", 79, 360);
    p.Edit2 = edit("Edit2", "Lines/Page:", 0, 0);
    p.Edit3 = edit("Edit3", "Chars/Line:", 0, 0);
    p.Edit4 = edit("Edit4", " TextLines/Pg:", 0, 0);
    p.CheckBox1 = new QCheckBox;
    p.CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    b.place("Page Breaks:", p.CheckBox1);
    // The pointer is copied into the handler because `p` is a local that is gone once the page is
    // returned.
    QObject::connect(p.CheckBox1, &QCheckBox::toggled, &form,
                     [&form, box = p.CheckBox1] { form.Edit1Change(box); });
    return p;
}

TermLocalDirsPage BuildTermLocalDirsPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermLocalDirsPage p;
    // The builder gets a vector of its own, so the single row this page adds to `rows` is the one
    // made by hand below.
    std::vector<TermBinding> none;
    TermPageBuilder b(form, page, none);
    p.SystagP1Caption = caption_strip(b, "SystagP1Caption", "");
    const char* captions[] = {
        "Network Program Directory:", "Network Data Directory:", "Windows Program Directory:",
        "Local Program Directory:", "Local Data Directory:"};
    // The index ties caption, name and box together: 0 is "Edit5" with the network program
    // directory, 4 is "Edit9" with the local data directory. The captions must stay in the order
    // of Boxes and cover its full size.
    for (std::size_t i = 0; i < p.Boxes.size(); ++i) {
        auto* box = new platform::ui::Edit(nullptr, "Edit" + std::to_string(5 + i));
        box->setMaxLength(70);
        box->setMinimumWidth(300);
        b.place(captions[i], box);
        QObject::connect(box, &QLineEdit::textChanged, &form, [&form, box] { form.Edit5Change(box); });
        box->OnDblClick = [&form, box] { form.DirectoryBoxDblClick(*box); };
        p.Boxes[i] = box;
    }
    p.CheckBox2 = new QCheckBox;
    p.CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    b.place("Multi-user:", p.CheckBox2);
    QObject::connect(p.CheckBox2, &QCheckBox::toggled, &form,
                     [&form, box = p.CheckBox2] { form.Edit5Change(box); });
    // "Y" checked, "N" not; only exactly "Y" checks the box.
    const platform::BinaryField& field = shared::systag_field(shared::SysTagField::multi_user);
    // Filled in by hand because the builder's row() looks up terminal record fields, while this
    // offset belongs to the system record. Whoever runs the row must pass that record's bytes.
    TermBinding row;
    row.control = p.CheckBox2;
    row.offset = field.offset;
    row.size = field.size();
    row.show = [box = p.CheckBox2](const std::uint8_t* bytes) {
        // The second byte must be the terminator, so "YES" or "y" leaves the box clear.
        box->setChecked(bytes[0] == 'Y' && bytes[1] == 0);
    };
    row.take = [box = p.CheckBox2](std::uint8_t* bytes) {
        // Writes a complete one-letter text, so the field ends up as "Y" or "N" whatever it held
        // before.
        bytes[0] = box->isChecked() ? 'Y' : 'N';
        bytes[1] = 0;
    };
    rows.push_back(std::move(row));
    return p;
}

TermUnifiedPosPage BuildTermUnifiedPosPage(TTerm_frm& form, QWidget* page) {
    TermUnifiedPosPage p;
    std::vector<TermBinding> none;
    TermPageBuilder b(form, page, none);
    p.unifiedPOSTitlePanel = caption_strip(b, "unifiedPOSTitlePanel", "UnifiedPOS");
    // The lists start empty and have no binding rows, so their check marks have to be filled and
    // collected outside the row mechanism.
    auto list = [&](const char* title, const char* name) {
        auto* group = new QGroupBox(QString::fromUtf8(title));
        auto* layout = new QVBoxLayout(group);
        auto* box = new QListWidget(group);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumSize(300, 100);
        layout->addWidget(box);
        b.place(nullptr, group);
        // A check mark the user sets marks the terminal record changed.
        QObject::connect(box, &QListWidget::itemChanged, &form, [&form, box] { form.AAControlChange(box); });
        return box;
    };
    p.unifiedPOSLineDisplayList = list("Line Display", "unifiedPOSLineDisplayList");
    p.unifiedPOSMSRList = list("MSR", "unifiedPOSMSRList");
    return p;
}

TermKitchenVideoPage BuildTermKitchenVideoPage(TTerm_frm& form, QWidget* page,
                                               std::vector<TermBinding>& rows) {
    // Taken before the page adds its first row, so that no_copy touches this page's rows and
    // leaves earlier ones alone.
    const std::size_t first = rows.size();
    TermKitchenVideoPage p;
    TermPageBuilder b(form, page, rows);
    p.pnlKitchenVideo = caption_strip(b, "pnlKitchenVideo", "Kitchen Video");
    p.chkbxKitchenVideo = b.check("chkbxKitchenVideo", "Kitchen Video:", F::kitchen_video);
    b.beside();
    p.cmbxKitchenSystem =
        b.choice("cmbxKitchenSystem", "", F::kitchen_system, {"Orvanta", "Logic Controls eNet"});
    // Typed text now reports a change, but the row still stores the current index and not the
    // text.
    b.editable(p.cmbxKitchenSystem);
    p.edKitchenIp = b.text("edKitchenIp", "IP:", F::kitchen_IP);
    p.edKitchenPort = int32_box(b, "edKitchenPort", "Port:", F::kitchen_port);
    p.edKitchenId = int32_box(b, "edKitchenId", "ID:", F::kitchen_id);
    no_copy(rows, first);
    return p;
}

TermDvrPage BuildTermDvrPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    const std::size_t first = rows.size();
    TermDvrPage p;
    TermPageBuilder b(form, page, rows);
    p.pnlDVR = caption_strip(b, "pnlDVR", "DVR");
    p.cmbxDVRDevice =
        b.choice("cmbxDVRDevice", "DVR Device:", F::dvr_device, {"None", "I3-DVR", "Watch Net"});
    b.editable(p.cmbxDVRDevice);
    p.edDvrAddress = b.text("edDvrAddress", "IP:", F::dvr_address);
    // Has to be read straight after the control is placed, because the next captioned control
    // replaces the builder's last label. The labels are kept so that they can be hidden together
    // with their controls.
    p.AddressLabel = b.last_label();
    p.edDVRPortNum = int32_box(b, "edDVRPortNum", "Port #", F::dvr_port);
    p.PortLabel = b.last_label();
    p.edDVRCameraNum = int32_box(b, "edDVRCameraNum", "Camera #", F::dvr_camera);
    p.CameraLabel = b.last_label();
    p.cmbxDvrPosEmulation = b.choice("cmbxDvrPosEmulation", "POS Emulation:", F::dvr_pos_emulation,
                                     {"Orvanta", "NCR", "Silverware"});
    p.EmulationLabel = b.last_label();
    no_copy(rows, first);
    QComboBox* device = p.cmbxDVRDevice;
    // The handler reads form.DvrPage and not `p`, which is a local, so the caller must store the
    // returned page there for later device changes to take effect.
    QObject::connect(device, QOverload<int>::of(&QComboBox::currentIndexChanged), &form,
                     [&form] { ApplyDvrVisibility(form.DvrPage); });
    // Sets the starting state on the local page directly, as the form receives it only after the
    // return.
    ApplyDvrVisibility(p);
    return p;
}

void ApplyDvrVisibility(TermDvrPage& p) {
    // Covers a device change that arrives before the form's page has been filled in.
    if (!p.cmbxDVRDevice) return;
    const int device = p.cmbxDVRDevice->currentIndex(); // 0 None, 1 I3-DVR, 2 Watch Net
    // I3-DVR shows address, port and camera; Watch Net shows address, port and emulation. "None"
    // and no selection (-1) hide all four.
    const bool network = device == 1 || device == 2;
    const auto show = [](QWidget* control, QLabel* label, bool on) {
        control->setVisible(on);
        if (label) label->setVisible(on);
    };
    show(p.edDvrAddress, p.AddressLabel, network);
    show(p.edDVRPortNum, p.PortLabel, network);
    show(p.edDVRCameraNum, p.CameraLabel, device == 1);
    show(p.cmbxDvrPosEmulation, p.EmulationLabel, device == 2);
}

// --- Terminal.xml ---

bool UnifiedPosEnabledText(const QString& value) {
    // "TRUE", "1" and "0.5" count as enabled; "0", "yes" and an empty value do not.
    if (value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    if (value.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
    bool number = false;
    const double n = value.toDouble(&number);
    return number && n != 0.0;
}

// Appends to `out` without clearing it. On false it may already hold the devices read before the
// faulty one, so the caller should use the list only on true.
bool ReadUnifiedPosDevices(const QDomDocument& document, const char* kind,
                           std::vector<UnifiedPosDevice>& out) {
    // A missing step yields a null element whose children are null as well, so the single test
    // below covers the whole chain.
    const QDomElement devices = document.documentElement()
                                    .firstChildElement(QStringLiteral("unifiedpos"))
                                    .firstChildElement(QString::fromLatin1(kind))
                                    .firstChildElement(QStringLiteral("devices"));
    if (devices.isNull()) return false;
    // Any child element counts as a device, whatever its tag name. An empty devices element is a
    // success that adds nothing.
    for (QDomElement device = devices.firstChildElement(); !device.isNull();
         device = device.nextSiblingElement()) {
        if (!device.hasAttribute(QStringLiteral("name")) || !device.hasAttribute(QStringLiteral("enabled")))
            return false;
        out.push_back({device.attribute(QStringLiteral("name")).toStdString(),
                       UnifiedPosEnabledText(device.attribute(QStringLiteral("enabled")))});
    }
    return true;
}

namespace {

// The four white space characters of XML. QChar::isSpace would also accept U+00A0, and since the
// scanned text holds one character per byte, the A0 byte inside a UTF-8 "à" (C3 A0) would then end
// a name.
bool is_space(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// One start tag of the file: its name, where its `enabled` value lies (between the quotes),
// where an attribute would be added (before "/>" or ">"), and where the tag ends.
struct StartTag {
    QString name;
    // Stays -1 when the tag has no `enabled` attribute. An empty value has value_begin equal to
    // value_end, which still counts as present.
    qsizetype value_begin = -1;
    qsizetype value_end = -1;
    qsizetype insert_at = -1;
    qsizetype end = -1; // after its '>'
    bool empty = false; // "<name .../>"
};

// Reads the start tag at `at` ('<') of `text`; false when it does not close.
bool scan_tag(const QString& text, qsizetype at, StartTag& tag) {
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    while (i < n && !is_space(text[i]) && text[i] != u'/' && text[i] != u'>')
        ++i;
    tag.name = text.mid(at + 1, i - at - 1);
    // Each turn reads one attribute or ends the tag. Text that runs out, a missing "=" or an
    // unquoted value gives false.
    for (;;) {
        while (i < n && is_space(text[i]))
            ++i;
        if (i >= n) return false;
        if (text[i] == u'/' || text[i] == u'>') {
            // In <d name="a"/> the slash is at 11, so insert_at is 11, end is 13 and the tag is
            // empty; an attribute inserted there follows the last value.
            tag.insert_at = i;
            tag.empty = text[i] == u'/';
            const qsizetype close = text.indexOf(u'>', i);
            if (close < 0) return false;
            tag.end = close + 1;
            return true;
        }
        const qsizetype name_begin = i;
        while (i < n && !is_space(text[i]) && text[i] != u'=')
            ++i;
        const QString attribute = text.mid(name_begin, i - name_begin);
        while (i < n && is_space(text[i]))
            ++i;
        if (i >= n || text[i] != u'=') return false;
        ++i;
        while (i < n && is_space(text[i]))
            ++i;
        if (i >= n || (text[i] != u'"' && text[i] != u'\'')) return false;
        const QChar quote = text[i];
        const qsizetype value_begin = ++i;
        // Runs to the same kind of quote that opened the value, so a ">" or the other quote inside
        // it does not end the tag.
        while (i < n && text[i] != quote)
            ++i;
        if (i >= n) return false;
        if (attribute == QLatin1String("enabled")) {
            tag.value_begin = value_begin;
            tag.value_end = i;
        }
        ++i;
    }
}

// Follows the elements the page reads: the first unifiedpos below the document element, the
// first line_display and the first msr below it, the first devices below each; their
// children are the devices.
class DevicePath {
public:
    // A start element of this name: the kind of device it is (0 line display, 1 card reader)
    // when it is one, else -1.
    int start(QStringView name) {
        // Depth 1 is the document element, 2 unifiedpos, 3 the kind, 4 devices and 5 a device. A
        // start() must be matched by an end(), also for elements of no interest, or the levels
        // drift.
        ++depth_;
        // The seen flags admit the first element of a name and pass over later ones, matching the
        // firstChildElement steps of ReadUnifiedPosDevices.
        if (depth_ == 2 && !upos_seen_ && name == QLatin1String("unifiedpos")) {
            upos_seen_ = in_upos_ = true;
        } else if (depth_ == 3 && in_upos_) {
            for (int k = 0; k < 2; ++k)
                if (!kind_seen_[k] && name == QLatin1String(kKinds[k])) {
                    kind_seen_[k] = true;
                    kind_ = k;
                }
        } else if (depth_ == 4 && kind_ >= 0 && !devices_seen_[kind_] && name == QLatin1String("devices")) {
            devices_seen_[kind_] = true;
            in_devices_ = true;
        } else if (depth_ == 5 && in_devices_) {
            // Elements nested inside a device are at depth 6 or more and give -1.
            return kind_;
        }
        return -1;
    }
    void end() {
        // The depth still belongs to the element being closed, so these tests come before the
        // decrement.
        if (depth_ == 2) in_upos_ = false;
        if (depth_ == 3) kind_ = -1;
        if (depth_ == 4) in_devices_ = false;
        --depth_;
    }
    // True once both devices elements have been met, even if they contain no device.
    bool both_found() const { return devices_seen_[0] && devices_seen_[1]; }
    // The position is the kind number returned by start(), and the text is what the `state`
    // callback receives, so the order must match the documented 0 and 1.
    static constexpr const char* kKinds[2] = {"line_display", "msr"};

private:
    int depth_ = 0;
    bool upos_seen_ = false, in_upos_ = false, in_devices_ = false;
    bool kind_seen_[2] = {false, false};
    bool devices_seen_[2] = {false, false};
    int kind_ = -1;
};

struct DeviceTag {
    int kind = -1;
    StartTag tag;
};

// The device start tags of the text, by a plain scan of its markup (comments, processing
// instructions, character data sections and the document type skipped); false when the
// markup does not close.
bool scan_devices(const QString& text, std::vector<DeviceTag>& out) {
    DevicePath path;
    qsizetype i = 0;
    // Moves `i` past the closing mark. Searching from behind the opening mark keeps the two from
    // overlapping.
    const auto skip_to = [&](qsizetype from, QLatin1String close) {
        const qsizetype at = text.indexOf(close, from);
        if (at < 0) return false;
        i = at + close.size();
        return true;
    };
    for (;;) {
        const qsizetype at = text.indexOf(u'<', i);
        if (at < 0) return true;
        const QStringView rest = QStringView(text).mid(at);
        // Comments and character data are tested before the general "<!" case, which would
        // otherwise take them for a document type. A device inside a comment is passed over, just
        // as the XML reader does not report it as an element.
        if (rest.startsWith(QLatin1String("<!--"))) {
            if (!skip_to(at + 4, QLatin1String("-->"))) return false;
        } else if (rest.startsWith(QLatin1String("<![CDATA["))) {
            if (!skip_to(at + 9, QLatin1String("]]>"))) return false;
        } else if (rest.startsWith(QLatin1String("<?"))) {
            if (!skip_to(at + 2, QLatin1String("?>"))) return false;
        } else if (rest.startsWith(QLatin1String("<!"))) {
            // The document type, with an internal subset in brackets.
            int brackets = 0;
            qsizetype k = at + 2;
            for (; k < text.size(); ++k) {
                if (text[k] == u'[') ++brackets;
                if (text[k] == u']') --brackets;
                // In <!DOCTYPE a [<!ENTITY b "c">]> the first ">" lies inside the brackets and is
                // passed; the one after "]" ends the declaration.
                if (text[k] == u'>' && brackets <= 0) break;
            }
            if (k >= text.size()) return false;
            i = k + 1;
        } else if (rest.startsWith(QLatin1String("</"))) {
            if (!skip_to(at + 2, QLatin1String(">"))) return false;
            path.end();
        } else {
            StartTag tag;
            if (!scan_tag(text, at, tag)) return false;
            const int kind = path.start(tag.name);
            if (kind >= 0) out.push_back({kind, tag});
            // A tag closed by "/>" has no end tag in the text, though the XML reader reports an
            // end element for it. Closing it here keeps both passes at the same depth.
            if (tag.empty) path.end();
            i = tag.end;
        }
    }
}

} // namespace

// Returns the file with its switches set, or an empty array when the XML is faulty, a devices
// element is missing, the two passes disagree, a device has no name or `state` gives a negative
// answer. Nothing is applied in part, since the changes are made on a copy.
QByteArray SetUnifiedPosSwitches(const QByteArray& file,
                                 const std::function<int(const char* kind, const QString& name)>& state) {
    // The reader checks the file and gives the devices' names; a plain scan of the same text
    // finds where their switches lie. One character per byte, so that positions in the text
    // are positions in the file.
    const qsizetype bom = file.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArray body = file.mid(bom);
    // Invalid sequences decode to replacement characters and do not survive the round trip, so
    // this is true just when the bytes are valid UTF-8, plain ASCII included.
    const bool utf8 = QString::fromUtf8(body).toUtf8() == body;
    const QString text = QString::fromLatin1(body);
    struct Named {
        int kind;
        bool has_name;
        QString name;
    };
    std::vector<Named> names;
    DevicePath path;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The qualified name keeps a namespace prefix, as the plain scan does, so both passes
            // compare the same strings.
            const int kind = path.start(reader.qualifiedName());
            if (kind < 0) continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            QString name = attributes.value(QStringLiteral("name")).toString();
            // The reader saw one character per byte, so an "é" came out as C3 and A9. Turning the
            // name back into bytes and decoding them as UTF-8 restores the real character for the
            // callback.
            if (utf8) name = QString::fromUtf8(name.toLatin1());
            names.push_back({kind, attributes.hasAttribute(QStringLiteral("name")), name});
        } else if (token == QXmlStreamReader::EndElement) {
            path.end();
        }
    }
    if (reader.hasError() || !path.both_found()) return {};
    std::vector<DeviceTag> tags;
    // Entries are paired by index, so a differing count means the positions cannot be trusted to
    // belong to the names.
    if (!scan_devices(text, tags) || tags.size() != names.size()) return {};
    QString out = text;
    // From the end, so that the positions before each change stay valid.
    for (std::size_t i = tags.size(); i-- > 0;) {
        const Named& device = names[i];
        const StartTag& tag = tags[i].tag;
        if (tags[i].kind != device.kind || !device.has_name) return {};
        // Called in reverse document order. A negative answer abandons the whole change, 0 writes
        // "False" and any other value "True".
        const int on = state(DevicePath::kKinds[device.kind], device.name);
        if (on < 0) return {};
        const QString value = on ? QStringLiteral("True") : QStringLiteral("False");
        // An existing value is replaced between its own quotes, so enabled='0' becomes
        // enabled='True'; a tag without the attribute gets a new one before its close.
        if (tag.value_begin >= 0)
            out.replace(tag.value_begin, tag.value_end - tag.value_begin, value);
        else
            out.insert(tag.insert_at, QStringLiteral(" enabled=\"") + value + u'"');
    }
    // The text holds the original bytes as characters up to FF and the inserted parts are ASCII,
    // so toLatin1 gives back the bytes outside the switches unchanged.
    return file.left(bom) + out.toLatin1();
}

} // namespace bo
