// The XML document holder of every Datacap request and reply (XMLSnippet), the element helpers
// the requests and replies are built and read with, and the record of a pinpad reply
// (TResponseRecord).
//
// A snippet owns one QDomDocument of its own; copies and assignments go through the XML text,
// so two snippets never share a document. A new snippet holds the declaration
//   <?xml version="1.0" encoding="UTF-16"?>
// and the empty root element <XMLSnippet/>. GUI thread only.
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <string>

namespace reg::DSIClientX {

class XMLSnippet {
public:
    // The declaration with the UTF-16 encoding and the empty root "XMLSnippet".
    XMLSnippet();
    // A deep copy through the other snippet's XML text.
    XMLSnippet(const XMLSnippet& other);
    // Loads this snippet's document with the other snippet's XML text.
    XMLSnippet& operator=(const XMLSnippet& other);
    ~XMLSnippet();

    // Replaces the content with the text; a text that is not well-formed raises
    // platform::FormatError and leaves the snippet empty (no root element).
    void SetXML(const QString& xml);
    // The document's full XML text (indented), declaration included when it has one.
    QString GetXML() const;
    // The same text in UTF-8.
    std::string GetAnsiXML() const;
    // The root element; raises platform::Error when the document has none.
    QDomElement GetRootNode() const;
    // Makes a new empty element of this name the root, replacing the former root and all
    // below it.
    void SetRootNode(const QString& name);

private:
    QDomDocument document_;
};

// The first child element of parent with this name (exact case); when there is none, a new
// empty element appended after parent's children. Reading a missing element through it gives
// the empty text; writing to one written before finds it again.
QDomElement ChildNode(QDomElement parent, const QString& name);
// Replaces the element's content with one text node (none for the empty text).
void SetNodeText(QDomElement element, const QString& text);

} // namespace reg::DSIClientX

namespace reg {

// One pinpad reply as the Ingenico RBA form copies it, element by element (UTF-8 texts).
class TResponseRecord {
public:
    virtual ~TResponseRecord() = default;

    // The command status, lower-cased, holds "error" anywhere.
    virtual bool IsError() const;

    std::string CmdStatus;
    std::string ReturnCode;
    std::string TextResponse;
    std::string Track2;
    std::string TranType; // callers look for "Credit" or "Debit" in it
    std::string PINBlock;
    std::string DervdKey;
};

} // namespace reg
