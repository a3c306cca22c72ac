#include "register/cards/xml_snippet.h"

#include <QDomNode>
#include <QDomProcessingInstruction>

#include "platform/core/error.h"
#include "platform/text/strings.h"

namespace reg::DSIClientX {

namespace {

constexpr int kIndent = 2;

} // namespace

XMLSnippet::XMLSnippet() {
    document_.appendChild(document_.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-16\"")));
    SetRootNode(QStringLiteral("XMLSnippet"));
}

XMLSnippet::XMLSnippet(const XMLSnippet& other) {
    SetXML(other.GetXML());
}

XMLSnippet& XMLSnippet::operator=(const XMLSnippet& other) {
    if (this != &other) SetXML(other.GetXML());
    return *this;
}

XMLSnippet::~XMLSnippet() = default;

void XMLSnippet::SetXML(const QString& xml) {
    QDomDocument loaded;
    QString message;
    int line = 0;
    int column = 0;
    if (!loaded.setContent(xml, &message, &line, &column)) {
        document_ = QDomDocument();
        throw platform::FormatError("XML text is not well-formed: " + message.toStdString() + " (line " +
                                    std::to_string(line) + ", column " + std::to_string(column) + ")");
    }
    document_ = loaded;
}

QString XMLSnippet::GetXML() const {
    return document_.toString(kIndent);
}

std::string XMLSnippet::GetAnsiXML() const {
    return GetXML().toStdString();
}

QDomElement XMLSnippet::GetRootNode() const {
    QDomElement root = document_.documentElement();
    if (root.isNull()) throw platform::Error("the XML document has no root element");
    return root;
}

void XMLSnippet::SetRootNode(const QString& name) {
    QDomElement root = document_.createElement(name);
    QDomElement former = document_.documentElement();
    if (former.isNull())
        document_.appendChild(root);
    else
        document_.replaceChild(root, former);
}

QDomElement ChildNode(QDomElement parent, const QString& name) {
    QDomElement child = parent.firstChildElement(name);
    if (child.isNull()) {
        child = parent.ownerDocument().createElement(name);
        parent.appendChild(child);
    }
    return child;
}

void SetNodeText(QDomElement element, const QString& text) {
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    if (!text.isEmpty()) element.appendChild(element.ownerDocument().createTextNode(text));
}

} // namespace reg::DSIClientX

namespace reg {

bool TResponseRecord::IsError() const {
    return platform::lower_text(CmdStatus).find("error") != std::string::npos;
}

} // namespace reg
