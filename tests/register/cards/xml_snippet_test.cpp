// The Datacap XML snippet: its new document, root replacement, deep copies, loading, the
// element helpers, and the pinpad reply record's error test.
#include "register/cards/xml_snippet.h"

#include <gtest/gtest.h>

#include <QDomElement>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/error.h"

namespace {

using reg::DSIClientX::ChildNode;
using reg::DSIClientX::SetNodeText;
using reg::DSIClientX::XMLSnippet;

// The names of the element's child elements, in order.
std::vector<std::string> snippet_children(const QDomElement& element) {
    std::vector<std::string> names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names.push_back(child.tagName().toStdString());
    return names;
}

TEST(XmlSnippet, NewSnippetHoldsTheDeclarationAndTheEmptyRootOnly) {
    const XMLSnippet snippet;
    EXPECT_EQ(snippet.GetXML().simplified().toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-16\"?> <XMLSnippet/>");
    EXPECT_EQ(snippet.GetRootNode().tagName(), QStringLiteral("XMLSnippet"));
    EXPECT_EQ(snippet.GetAnsiXML(), snippet.GetXML().toStdString());
}

TEST(XmlSnippet, SetRootNodeReplacesTheFormerRootAndEverythingBelowIt) {
    XMLSnippet snippet;
    ChildNode(snippet.GetRootNode(), QStringLiteral("Old"));
    snippet.SetRootNode(QStringLiteral("TStream"));
    EXPECT_EQ(snippet.GetRootNode().tagName(), QStringLiteral("TStream"));
    EXPECT_TRUE(snippet_children(snippet.GetRootNode()).empty());
    const std::string text = snippet.GetAnsiXML();
    EXPECT_EQ(text.find("XMLSnippet"), std::string::npos) << text;
    EXPECT_EQ(text.find("Old"), std::string::npos) << text;
    EXPECT_NE(text.find("encoding=\"UTF-16\""), std::string::npos) << text;
}

TEST(XmlSnippet, CopiesAndAssignmentsAreDeep) {
    XMLSnippet request;
    request.SetRootNode(QStringLiteral("TStream"));
    QDomElement transaction = ChildNode(request.GetRootNode(), QStringLiteral("Transaction"));
    SetNodeText(ChildNode(transaction, QStringLiteral("MerchantID")), QStringLiteral("M1"));

    const XMLSnippet copy(request);
    XMLSnippet assigned;
    assigned = request;
    SetNodeText(ChildNode(transaction, QStringLiteral("Memo")), QStringLiteral("later"));
    SetNodeText(ChildNode(transaction, QStringLiteral("MerchantID")), QStringLiteral("M2"));

    for (const XMLSnippet* earlier : {&copy, static_cast<const XMLSnippet*>(&assigned)}) {
        const QDomElement t = earlier->GetRootNode().firstChildElement(QStringLiteral("Transaction"));
        EXPECT_EQ(snippet_children(t), std::vector<std::string>{"MerchantID"});
        EXPECT_EQ(t.text(), QStringLiteral("M1"));
    }
    // Changes to a copy do not reach the original either.
    XMLSnippet other(request);
    other.SetRootNode(QStringLiteral("Other"));
    EXPECT_EQ(request.GetRootNode().tagName(), QStringLiteral("TStream"));
}

TEST(XmlSnippet, SetXmlReplacesTheContentAndRefusesTextThatIsNotWellFormed) {
    XMLSnippet reply;
    reply.SetXML(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><RStream><CmdResponse>"
                                "<CmdStatus>Approved</CmdStatus></CmdResponse></RStream>"));
    EXPECT_EQ(reply.GetRootNode().tagName(), QStringLiteral("RStream"));
    EXPECT_EQ(reply.GetRootNode().text(), QStringLiteral("Approved"));

    for (const char* bad : {"", "not xml", "<RStream><CmdResponse></RStream>"}) {
        XMLSnippet snippet;
        EXPECT_THROW(snippet.SetXML(QString::fromLatin1(bad)), platform::FormatError) << bad;
        EXPECT_THROW(snippet.GetRootNode(), platform::Error) << "former content kept after " << bad;
    }
}

TEST(XmlSnippet, ReadingAMissingElementGivesEmptyTextAndAddsIt) {
    XMLSnippet reply;
    reply.SetXML(QStringLiteral("<RStream><TranResponse/></RStream>"));
    const QDomElement status =
        ChildNode(ChildNode(reply.GetRootNode(), QStringLiteral("CmdResponse")), QStringLiteral("CmdStatus"));
    EXPECT_EQ(status.text(), QString());
    EXPECT_EQ(snippet_children(reply.GetRootNode()),
              (std::vector<std::string>{"TranResponse", "CmdResponse"}));
    EXPECT_EQ(snippet_children(reply.GetRootNode().firstChildElement(QStringLiteral("CmdResponse"))),
              std::vector<std::string>{"CmdStatus"});
}

TEST(XmlSnippet, WritingAnElementAgainReplacesItsTextInPlace) {
    XMLSnippet request;
    const QDomElement root = request.GetRootNode();
    SetNodeText(ChildNode(root, QStringLiteral("A")), QStringLiteral("one"));
    SetNodeText(ChildNode(root, QStringLiteral("B")), QStringLiteral("two"));
    SetNodeText(ChildNode(root, QStringLiteral("A")), QStringLiteral("three"));
    SetNodeText(ChildNode(root, QStringLiteral("B")), QString());
    EXPECT_EQ(snippet_children(root), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("A")).text(), QStringLiteral("three"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("B")).text(), QString());
    // Markup characters in a text are escaped, and read back as written.
    SetNodeText(ChildNode(root, QStringLiteral("C")), QStringLiteral("<a&b>"));
    XMLSnippet copy(request);
    EXPECT_EQ(copy.GetRootNode().firstChildElement(QStringLiteral("C")).text(), QStringLiteral("<a&b>"));
}

struct ResponseRecordCase {
    const char* status;
    bool error;
};
void PrintTo(const ResponseRecordCase& c, std::ostream* os) {
    *os << '"' << c.status << '"';
}

class XmlSnippetResponseRecord : public ::testing::TestWithParam<ResponseRecordCase> {};

TEST_P(XmlSnippetResponseRecord, IsErrorWhenTheStatusHoldsError) {
    reg::TResponseRecord record;
    record.CmdStatus = GetParam().status;
    EXPECT_EQ(record.IsError(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, XmlSnippetResponseRecord,
    ::testing::Values(ResponseRecordCase{"Error", true}, ResponseRecordCase{"Comm Error", true},
                      ResponseRecordCase{"ERROR", true}, ResponseRecordCase{"Success", false},
                      ResponseRecordCase{"Approved", false}, ResponseRecordCase{"", false}));

} // namespace
