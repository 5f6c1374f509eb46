/*
 * Builds XML trees node by node and checks what the add, set, insert and remove calls accept. A
 * refused call answers with an empty node or false, so the tests look at that result first. Where
 * the outcome matters as a whole, they also compare the entire serialized text, which catches
 * stray or half-inserted nodes. The table cases each start from a fresh document with its own
 * root.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>

#include "platform/xml/xml_path.h"
#include "platform/xml/xml_writable_document.h"

namespace veredan {
namespace {

std::string text(const WritableXmlDocument& doc) { return doc.serializedRaw().toStdString(); }

TEST(WritableXmlDocument, BuildsElementsAttributesAndTextsAndPrintsThemWithoutADeclaration) {
    WritableXmlDocument doc;
    const XmlNode root = doc.appendElement(doc.documentNode(), "GKN1:Request");
    ASSERT_TRUE(root);
    EXPECT_FALSE(doc.appendElement(doc.documentNode(), "Second"));  // one root only
    const XmlNode b = doc.appendElement(root, "B");
    EXPECT_TRUE(doc.setAttribute(b, "c", "a \"q\" & <x>"));
    EXPECT_TRUE(doc.setAttribute(b, "c", "v"));  // set again: one attribute
    const XmlNode d = doc.appendElement(b, "D");
    EXPECT_TRUE(doc.setText(d, "строка 1\r\nстрока 2 & <3>"));
    EXPECT_TRUE(doc.setText(d, "новый"));  // replaces the text
    doc.appendElement(root, "Empty");
    EXPECT_EQ(text(doc), "<GKN1:Request><B c=\"v\"><D>новый</D></B><Empty/></GKN1:Request>");
    EXPECT_EQ(b.text(), "новый");  // all descendant text
    // No namespace is declared for the prefix, so the path has to match the element name as
    // written. One hit also shows that setting D's text twice left a single D.
    ASSERT_EQ(SelectXmlNodes(root, "//GKN1:Request/B/D").size(), 1u);
}

TEST(WritableXmlDocument, RefusesNamesAParserWouldRefuse) {
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {{"A", true},        {"Person2:SNILS", true}, {"_x.y-z", true}, {"Имя1", true},
                 {"", false},        {"1A", false},           {"A B", false},   {":A", false},
                 {"A:", false},      {"a:b:c", false},        {"A/B", false},   {"@c", false},
                 {"A&B", false},     {"-A", false}};
    for (const Case& c : cases) {
        WritableXmlDocument doc;
        const XmlNode root = doc.appendElement(doc.documentNode(), "R");
        // Elements and attributes must follow the same naming rule, so each name goes through both
        // calls.
        EXPECT_EQ(bool(doc.appendElement(root, QString::fromUtf8(c.name))), c.accepted) << c.name;
        EXPECT_EQ(doc.setAttribute(root, QString::fromUtf8(c.name), "v"), c.accepted) << c.name;
    }
}

TEST(WritableXmlDocument, AFragmentReplacesAnElementOnlyWhenItParsesSafely) {
    QTemporaryDir dir;
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOP-SECRET");
    secret.close();
    // The file exists and is readable, so an entity that was resolved would bring its text into
    // the output. The expected result keeps the reference as plain text instead, printed as
    // &amp;x;.
    const QString local = QStringLiteral("file://") + secret.fileName();

    QString deep;
    // One level over the limit must be refused, while deepEnough below, exactly at the limit, must
    // be accepted.
    for (int i = 0; i < kMaxXmlFragmentDepth + 1; ++i) deep += "<n>";
    for (int i = 0; i < kMaxXmlFragmentDepth + 1; ++i) deep += "</n>";
    QString deepEnough;
    for (int i = 0; i < kMaxXmlFragmentDepth; ++i) deepEnough += "<n>";
    for (int i = 0; i < kMaxXmlFragmentDepth; ++i) deepEnough += "</n>";

    struct Case {
        QString fragment;
        QString result;  // "" when the fragment is refused and the placeholder stays
    } cases[] = {
        {"<F a=\"1\"><G>x</G></F>", "<R><F a=\"1\"><G>x</G></F><Tail/></R>"},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><F>ж</F>", "<R><F>ж</F><Tail/></R>"},
        {"<!DOCTYPE F [<!ENTITY x SYSTEM \"" + local + "\">]><F>&x;</F>", "<R><F>&amp;x;</F><Tail/></R>"},
        {"<F>", ""},
        {"<F/><G/>", ""},
        {"text<F/>", ""},
        {"", ""},
        {deep, ""},
        {QString(kMaxXmlFragmentChars + 1, QLatin1Char(' ')), ""},
    };
    for (const Case& c : cases) {
        WritableXmlDocument doc;
        const XmlNode root = doc.appendElement(doc.documentNode(), "R");
        const XmlNode place = doc.appendElement(root, "Place");
        doc.appendElement(root, "Tail");
        // The fragment goes in ahead of Place, which is removed only after success. A refusal
        // therefore leaves the tree as it was, and Tail shows that the position is kept.
        const XmlNode inserted = doc.insertFragmentBefore(place, c.fragment);
        if (c.result.isEmpty()) {
            // Cut to 60 characters because the nested and overlong fragments would flood the
            // message.
            EXPECT_FALSE(inserted) << c.fragment.left(60).toStdString();
            EXPECT_EQ(text(doc), "<R><Place/><Tail/></R>");
            continue;
        }
        ASSERT_TRUE(inserted) << c.fragment.toStdString();
        EXPECT_TRUE(doc.remove(place));
        EXPECT_EQ(text(doc), c.result.toStdString());
        EXPECT_EQ(text(doc).find("TOP-SECRET"), std::string::npos);
    }
    WritableXmlDocument doc;
    const XmlNode root = doc.appendElement(doc.documentNode(), "R");
    EXPECT_TRUE(doc.insertFragmentBefore(doc.appendElement(root, "P"), deepEnough));
    EXPECT_FALSE(doc.insertFragmentBefore(root, "<F/>"));  // the root has no siblings
    EXPECT_FALSE(doc.remove(doc.documentNode()));
}

}  // namespace
}  // namespace veredan
