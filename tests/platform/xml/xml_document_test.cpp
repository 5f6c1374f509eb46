#include <gtest/gtest.h>

#include "common/cyrillic_codepages.h"
#include "platform/xml/xml_load_message.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_encoding.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::writeBytes;

// A name given as Latin-1 text finds what the same name as a string finds:
// whole names only, a prefixed attribute when none is written without, no
// namespace declaration, names beyond ASCII.
TEST(XmlDocument, AttributeLookupsByStringAndByLatin1NameAgree) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadBytes("<r xmlns:k='urn:k' SuNmb='7' k:PointPref='н' k:SuNmb='8' k:X='1' "
                              "caf\xc3\xa9='c' empty=''/>")
                    .ok());
    const XmlNode r = doc.rootElement();
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {"SuNmb", QStringLiteral("7")},       // unprefixed before prefixed
        {"PointPref", QStringLiteral("н")},   // prefixed only
        {"X", QStringLiteral("1")},
        {"k:SuNmb", QStringLiteral("8")},     // a qualified name as written
        {"Su", std::nullopt},                 // no partial names
        {"SuNmbX", std::nullopt},
        {"k", std::nullopt},                  // the declaration is no attribute
        {"xmlns:k", QStringLiteral("urn:k")},
        {"caf\xe9", QStringLiteral("c")},      // Latin-1 é
        {"empty", QString()},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(r.attribute(QLatin1String(name)), expected) << name;
        EXPECT_EQ(r.attribute(QString::fromLatin1(name)), expected) << name;
    }
}

TEST(XmlDocument, ExposesNamesParentsChildrenAttributesAndText) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadBytes("<?xml version=\"1.0\"?>\n"
                              "<ns:root xmlns:ns=\"urn:x\" id=\"\" kind=\"plan\">\n"
                              "  <ns:item>один <b>два</b> &amp; <![CDATA[<три>]]></ns:item>\n"
                              "  <empty/>\n"
                              "</ns:root>")
                    .ok());
    const XmlNode root = doc.rootElement();
    EXPECT_EQ(root.name(), QStringLiteral("ns:root"));
    EXPECT_EQ(root.localName(), QStringLiteral("root"));
    EXPECT_EQ(root.parent(), doc.documentNode());
    EXPECT_EQ(doc.documentNode().name(), QStringLiteral("#document"));
    EXPECT_TRUE(root.parent().parent().isNull());

    // Whitespace-only text between elements is not a child.
    const std::vector<XmlNode> children = root.children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].name(), QStringLiteral("ns:item"));
    EXPECT_EQ(children[1].name(), QStringLiteral("empty"));
    EXPECT_EQ(children[0].parent(), root);
    EXPECT_EQ(children[0].nextSibling(), children[1]);
    EXPECT_FALSE(children[1].hasChildren());

    // Absent and empty attributes are told apart.
    EXPECT_EQ(root.attribute("id"), std::optional<QString>(QString()));
    EXPECT_EQ(root.attribute("kind"), std::optional<QString>(QStringLiteral("plan")));
    EXPECT_EQ(root.attribute("missing"), std::nullopt);
    EXPECT_EQ(children[1].attribute("id"), std::nullopt);
    ASSERT_EQ(root.attributes().size(), 3u);
    EXPECT_EQ(root.attributes()[0].name, QStringLiteral("xmlns:ns"));

    // Joined text of all text below, in document order.
    EXPECT_EQ(children[0].text(), QStringLiteral("один два & <три>"));
    EXPECT_EQ(children[0].firstChild().name(), QStringLiteral("#text"));
    EXPECT_EQ(children[0].firstChild().text(), QStringLiteral("один "));

    // Identity: two walks to the same node meet.
    EXPECT_EQ(children[0].firstChild().parent(), children[0]);
    EXPECT_EQ(children[0].firstChild().parent().id(), children[0].id());
    EXPECT_FALSE(children[0] == children[1]);
}

TEST(XmlDocument, ConvertsDeclaredCyrillicEncodingsBeforeParsing) {
    const QString text = QStringLiteral("Кадастровый квартал ёЁ №");
    struct Case { const char* encoding; QByteArray bytes; };
    const Case cases[] = {
        {"windows-1251", encodeWindows1251(text).bytes},
        {"WINDOWS-1251", encodeWindows1251(text).bytes},
        // "Кадастровый" and the rest written byte by byte in KOI8-R and CP866.
        {"koi8-r", QByteArray("\xEB\xC1\xC4\xC1\xD3\xD4\xD2\xCF\xD7\xD9\xCA \xCB\xD7\xC1\xD2\xD4\xC1\xCC \xA3\xB3 N")},
        {"cp866", QByteArray("\x8A\xA0\xA4\xA0\xE1\xE2\xE0\xAE\xA2\xEB\xA9 \xAA\xA2\xA0\xE0\xE2\xA0\xAB \xF1\xF0 \xFC")},
    };
    for (const Case& c : cases) {
        QByteArray bytes = QByteArray("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?><a n=\"" + c.bytes +
                           "\">" + c.bytes + "</a>";
        XmlDocument doc;
        const XmlLoadStatus status = doc.loadBytes(bytes);
        ASSERT_TRUE(status.ok()) << c.encoding << ": " << status.reason.toStdString();
        QString expected = text;
        if (QByteArray(c.encoding) == "koi8-r") expected.replace(QStringLiteral("№"), QStringLiteral("N"));
        EXPECT_EQ(doc.rootElement().text(), expected) << c.encoding;
        EXPECT_EQ(doc.rootElement().attribute("n"), expected) << c.encoding;
    }
}

TEST(XmlDocument, ReadsWindows1251FileFromDisk) {
    testing::TempHome home;
    const QString path = home.file(QStringLiteral("выписка.xml"));
    writeBytes(path, "<?xml version='1.0' encoding='windows-1251'?>\r\n<\xC2\xFB\xEF\xE8\xF1\xEA\xE0>"
                     "\xD3\xF7\xE0\xF1\xF2\xEE\xEA</\xC2\xFB\xEF\xE8\xF1\xEA\xE0>\r\n");
    XmlDocument doc;
    ASSERT_TRUE(doc.loadFile(path).ok());
    EXPECT_EQ(doc.rootElement().name(), QStringLiteral("Выписка"));
    EXPECT_EQ(doc.rootElement().text(), QStringLiteral("Участок"));
}

TEST(XmlDocument, ReportsFaultsWithCodeReasonAndPlace) {
    // Every fault is told in Russian, with its line and column where it has a place.
    struct Case { const char* name; QByteArray bytes; XmlLoadError error; int line; int column; const char* message; };
    const Case cases[] = {
        {"unclosed tag", "<a>\n  <b>\n</a>", XmlLoadError::Malformed, 3, 3,
         "закрывающий тег не соответствует открывающему (строка 3, столбец 3)"},
        {"no root", "", XmlLoadError::Malformed, 1, 1, "в файле нет корневого элемента (строка 1, столбец 1)"},
        {"bad attribute", "<a>\n<b x=1/></a>", XmlLoadError::Malformed, 2, 6,
         "ошибка в атрибуте элемента (строка 2, столбец 6)"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"ebcdic\"?><a/>", XmlLoadError::UnknownEncoding, 0, 0,
         "неподдерживаемая кодировка \"ebcdic\""},
        {"bad UTF-8", "<a>\n\xD0\xB0\xFF</a>", XmlLoadError::InvalidBytes, 2, 2,
         "недопустимая последовательность байтов UTF-8 (строка 2, столбец 2)"},
        {"cut inside a character", "<a>\n\xD0", XmlLoadError::Malformed, 1, 4,
         "файл обрывается, не дойдя до конца разметки (строка 1, столбец 4)"},
        {"bad UTF-8 at the end", "<a>\xD0<", XmlLoadError::InvalidBytes, 1, 4,
         "недопустимая последовательность байтов UTF-8 (строка 1, столбец 4)"},
        {"overlong UTF-8", "<a>\xC0\xAF</a>", XmlLoadError::InvalidBytes, 1, 4,
         "недопустимая последовательность байтов UTF-8 (строка 1, столбец 4)"},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        const XmlLoadStatus status = doc.loadBytes(c.bytes);
        EXPECT_EQ(status.error, c.error) << c.name;
        EXPECT_EQ(XmlLoadMessage(status), QString::fromUtf8(c.message)) << c.name;
        if (c.line > 0) {
            EXPECT_EQ(status.line, c.line) << c.name;
            EXPECT_EQ(status.column, c.column) << c.name;
        }
        EXPECT_TRUE(doc.rootElement().isNull()) << c.name;
    }

    XmlDocument doc;
    testing::TempHome home;
    EXPECT_EQ(doc.loadFile(home.file("missing.xml")).error, XmlLoadError::CannotRead);
    writeBytes(home.file("big.xml"), "<a>0123456789</a>");
    EXPECT_EQ(doc.loadFile(home.file("big.xml"), 10).error, XmlLoadError::TooLarge);
}

// A document has one root element, nothing but markup outside it, each
// attribute once per element and no plain "<" in a value: the parser takes
// all of these, so they are looked for after it.
TEST(XmlDocument, StructureThatIsNotWellFormedIsAFault) {
    struct Case { const char* name; const char* bytes; int line; int column; const char* message; };
    const Case faults[] = {
        {"two roots", "<a/>\n<b/>", 2, 1, "в файле больше одного корневого элемента"},
        {"text after the root", "<a><b/></a>\nхвост", 2, 1, "текст вне корневого элемента"},
        {"text before the root", "<?xml version=\"1.0\"?>\nвступление<a/>", 2, 1, "текст вне корневого элемента"},
        {"CDATA after the root", "<a/><![CDATA[x]]>", 1, 5, "текст вне корневого элемента"},
        {"only a comment", "<!-- пусто -->", 1, 14, "в файле нет корневого элемента"},
        {"attribute twice", "<a>\n  <b x=\"1\" y=\"2\" x=\"3\"/></a>", 2, 18,
         "атрибут \"x\" записан в элементе дважды"},
        {"plain < in a value", "<a>\n<b n=\"1 &lt; 2 < 3\"/></a>", 2, 16,
         "знак < в значении атрибута (он записывается как &lt;)"},
        {"in document order", "<a y=\"<\" y=\"2\"/>", 1, 7, "знак < в значении атрибута"},
        // Every value is looked at, not only the last one, and a repeat before a "<" comes first.
        {"plain < in a middle value", "<a>\n<b x=\"1\" y=\"a<b\" z=\"3\"/></a>", 2, 14, "знак < в значении атрибута"},
        {"plain < in the first of many values", "<a>\n<b x=\"<\" y=\"1\" z=\"2\" w=\"3\"/></a>", 2, 7,
         "знак < в значении атрибута"},
        {"repeat before a plain <", "<a x=\"1\" x=\"2\" y=\"<\"/>", 1, 10, "атрибут \"x\" записан в элементе дважды"},
    };
    for (const Case& c : faults) {
        XmlDocument doc;
        const XmlLoadStatus status = doc.loadBytes(QByteArray(c.bytes));
        EXPECT_EQ(status.error, XmlLoadError::Malformed) << c.name;
        EXPECT_TRUE(status.reason.startsWith(QString::fromUtf8(c.message))) << c.name << ": " << status.reason.toStdString();
        EXPECT_EQ(status.line, c.line) << c.name;
        EXPECT_EQ(status.column, c.column) << c.name;
        EXPECT_TRUE(doc.rootElement().isNull()) << c.name;
    }

    // Many attributes are checked through a set: the repeat is still found, after the first 16.
    QByteArray many = "<a";
    for (int i = 0; i < 40; ++i) many += " n" + QByteArray::number(i) + "=\"1\"";
    XmlDocument doc;
    ASSERT_TRUE(doc.loadBytes(many + "/>").ok());
    EXPECT_EQ(doc.loadBytes(many + " n39=\"2\"/>").reason, QStringLiteral("атрибут \"n39\" записан в элементе дважды"));

    struct Sound { const char* name; QByteArray bytes; const char* value; };
    const Sound sound[] = {
        {"markup around the root", "<?xml version=\"1.0\"?>\n<!-- до -->\n<!DOCTYPE a>\n<a n=\"&lt;\"/>\n<!-- после -->\n\n", "<"},
        {"the same local name twice", "<a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" p:n=\"1\" q:n=\"&#60;\" n=\"3\"/>", "3"},
        {"Windows-1251 with an escaped <",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a n=\"\xC0 &lt; \xC1\"/>\r\n", "А < Б"},
    };
    for (const Sound& c : sound) {
        XmlDocument sound;
        const XmlLoadStatus status = sound.loadBytes(c.bytes);
        ASSERT_TRUE(status.ok()) << c.name << ": " << XmlLoadMessage(status).toStdString();
        EXPECT_EQ(sound.rootElement().attribute("n"), QString::fromUtf8(c.value)) << c.name;
    }
}

// Only well-formed text loads: an "&" that begins no reference the parser
// could expand is a fault at its place, wherever it stands in the data, and
// text where "&" is plain (comments, CDATA, instructions) is left alone.
TEST(XmlDocument, AmpersandThatBeginsNoSoundReferenceIsAFault) {
    struct Case { const char* name; const char* bytes; int line; int column; const char* reason; };
    const Case faults[] = {
        {"bare in text", "<a>\n<b>ООО Рога & Копыта</b></a>", 2, 13, "знак & не начинает ссылку"},
        {"bare at the end of text", "<a>x&</a>", 1, 5, "знак & не начинает ссылку"},
        {"bare in an attribute", "<a>\n  <b n=\"1&2\"/></a>", 2, 10, "знак & не начинает ссылку"},
        {"no semicolon", "<a>&amp &lt;</a>", 1, 4, "знак & не начинает ссылку"},
        {"unknown entity", "<a>\n&nbsp;</a>", 2, 1, "неизвестная ссылка на сущность &nbsp;"},
        {"reference to NUL", "<a>&#0;</a>", 1, 4, "ссылка &#0; не обозначает допустимый символ"},
        {"beyond Unicode", "<a>&#x110000;</a>", 1, 4, "ссылка &#x110000; не обозначает допустимый символ"},
        {"empty number", "<a>&#;</a>", 1, 4, "знак & не начинает ссылку"},
        {"after a comment", "<a><!-- & --><b>&</b></a>", 1, 17, "знак & не начинает ссылку"},
    };
    for (const Case& c : faults) {
        XmlDocument doc;
        const XmlLoadStatus status = doc.loadBytes(QByteArray(c.bytes));
        EXPECT_EQ(status.error, XmlLoadError::Malformed) << c.name;
        EXPECT_TRUE(status.reason.startsWith(QString::fromUtf8(c.reason))) << c.name << ": " << status.reason.toStdString();
        EXPECT_EQ(status.line, c.line) << c.name;
        EXPECT_EQ(status.column, c.column) << c.name;
        EXPECT_TRUE(doc.rootElement().isNull()) << c.name;
    }

    struct Sound { const char* name; const char* bytes; const char* text; };
    const Sound sound[] = {
        {"predefined", "<a>&lt;&gt;&amp;&apos;&quot;</a>", "<>&'\""},
        {"character references", "<a>&#1046;&#x416;&#x1F600;</a>", "ЖЖ\U0001F600"},
        {"in a comment", "<a><!-- a & b --></a>", ""},
        {"in CDATA", "<a><![CDATA[a & b &nbsp;]]></a>", "a & b &nbsp;"},
        {"in an instruction", "<?pi a & b?><a/>", ""},
        {"in the type declaration", "<!DOCTYPE a [<!ENTITY e \"x &amp; y\"><!-- & -->]><a>&e;</a>", "x & y"},
    };
    for (const Sound& c : sound) {
        XmlDocument doc;
        const XmlLoadStatus status = doc.loadBytes(QByteArray(c.bytes));
        ASSERT_TRUE(status.ok()) << c.name << ": " << XmlLoadMessage(status).toStdString();
        EXPECT_EQ(doc.rootElement().text(), QString::fromUtf8(c.text)) << c.name;
    }
}

// A file cut short says so, with the place it stops at (just after its last
// character other than a blank), however the cut falls; a fault in a whole
// file keeps its own words.
TEST(XmlDocument, FileThatStopsEarlySaysSoWithThePlaceItStopsAt) {
    const QByteArray whole = "<?xml version=\"1.0\"?>\n<a>\n  <b x=\"1\">текст</b>\n  <!-- примечание -->\n"
                             "  <c><![CDATA[сырой]]></c>\n</a>\n";
    const QString ending = QStringLiteral("файл обрывается, не дойдя до конца разметки");
    for (qsizetype cut = 26; cut < whole.size() - 2; ++cut) {
        QByteArray head = whole.left(cut);
        XmlDocument doc;
        const XmlLoadStatus status = doc.loadBytes(head);
        // A character cut in two is not written: the file stops before it.
        qsizetype lead = head.size() - 1;
        while (lead > 0 && (head[lead] & 0xC0) == 0x80) --lead;
        const auto first = static_cast<unsigned char>(head[lead]);
        if (head.size() - lead < (first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1)) head.truncate(lead);
        head = head.trimmed();
        const QString lastLine = QString::fromUtf8(head.mid(head.lastIndexOf('\n') + 1));
        const int line = int(head.count('\n')) + 1;
        EXPECT_EQ(status.error, XmlLoadError::Malformed) << cut;
        EXPECT_EQ(XmlLoadMessage(status).toStdString(),
                  (ending + QStringLiteral(" (строка %1, столбец %2)").arg(line).arg(lastLine.size() + 1)).toStdString())
            << cut << ": " << whole.left(cut).toStdString();
    }
    XmlDocument doc;
    const XmlLoadStatus mismatched = doc.loadBytes("<a>\n<b>\n</c>\n</a>\n");
    EXPECT_EQ(XmlLoadMessage(mismatched).toStdString(),
              "закрывающий тег не соответствует открывающему (строка 3, столбец 3)");
}

TEST(XmlDocument, FaultInAFileIsPlacedOnTheTextAsWritten) {
    // The file is parsed where it was read; the place of a fault must still
    // count the line breaks the parser overwrote on its way.
    testing::TempHome home;
    writeBytes(home.file("broken.xml"), "<a\nx='1'\n>\n<b\ny='&amp;'>\r\ntext</c>");
    XmlDocument doc;
    const XmlLoadStatus status = doc.loadFile(home.file("broken.xml"));
    EXPECT_EQ(status.error, XmlLoadError::Malformed);
    EXPECT_EQ(status.line, 6);
    EXPECT_TRUE(doc.rootElement().isNull());
    // The same document loads again once it is whole.
    writeBytes(home.file("whole.xml"), "<a\nx='1'\n>\n<b\ny='&amp;'>\r\ntext</b></a>");
    ASSERT_TRUE(doc.loadFile(home.file("whole.xml")).ok());
    EXPECT_EQ(doc.rootElement().firstChild().attribute("y"), QStringLiteral("&"));
    EXPECT_EQ(doc.rootElement().text(), QStringLiteral("\ntext"));
}

TEST(XmlDocument, UnknownEncodingReasonNamesIt) {
    XmlDocument doc;
    const XmlLoadStatus status = doc.loadBytes("<?xml version='1.0' encoding = 'x-mac-cyrillic' ?><a/>");
    EXPECT_EQ(status.error, XmlLoadError::UnknownEncoding);
    EXPECT_TRUE(status.reason.contains(QStringLiteral("x-mac-cyrillic")));
}

TEST(XmlDocument, ByteOrderMarksDecideTheEncoding) {
    const QString text = QStringLiteral("<a>Ж</a>");
    XmlDocument doc;
    ASSERT_TRUE(doc.loadBytes("\xEF\xBB\xBF" + text.toUtf8()).ok());
    EXPECT_EQ(doc.rootElement().text(), QStringLiteral("Ж"));

    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(doc.loadBytes(utf16).ok());
    EXPECT_EQ(doc.rootElement().text(), QStringLiteral("Ж"));
}

// A U+FEFF inside the document is a character like any other: a name, an
// attribute or a text that starts with one keeps it, and what attributes()
// lists can be asked for by that name.
TEST(XmlDocument, ZeroWidthNoBreakSpaceAtTheStartOfANameOrTextIsKept) {
    const QString mark(QChar(0xFEFF));
    XmlDocument doc;
    ASSERT_TRUE(doc.loadBytes(QStringLiteral("\uFEFF<%1a %1x=\"%1v\">%1т<%1b/></%1a>").arg(mark).toUtf8()).ok());
    const XmlNode root = doc.rootElement();
    EXPECT_EQ(root.name(), mark + QStringLiteral("a"));
    EXPECT_EQ(root.localName(), mark + QStringLiteral("a"));
    EXPECT_EQ(root.text(), mark + QStringLiteral("т"));
    EXPECT_EQ(root.firstChild().text(), mark + QStringLiteral("т"));
    EXPECT_EQ(root.firstChild().nextSibling().name(), mark + QStringLiteral("b"));
    ASSERT_EQ(root.attributes().size(), 1u);
    const XmlAttribute listed = root.attributes().front();
    EXPECT_EQ(listed.name, mark + QStringLiteral("x"));
    EXPECT_EQ(listed.value, mark + QStringLiteral("v"));
    EXPECT_EQ(root.attribute(listed.name), std::optional<QString>(listed.value));
    EXPECT_EQ(root.attribute(QStringLiteral("x")), std::nullopt);
}

// An entity that stands for a file is never read: a reference to it refuses
// the document at its place, naming it, and nothing of the file shows.
TEST(XmlDocument, ExternalEntityNamingLocalFileIsNeverRead) {
    testing::TempHome home;
    const QString secretPath = home.file("secret.txt");
    writeBytes(secretPath, "TOP-SECRET-CONTENT");
    const QByteArray url = "file://" + secretPath.toUtf8();
    const QByteArray bytes = "<?xml version=\"1.0\"?>\n"
                             "<!DOCTYPE a [\n"
                             "  <!ENTITY ext SYSTEM \"" + url + "\">\n"
                             "  <!ENTITY inner \"expanded\">\n"
                             "]>\n"
                             "<a v=\"&inner;\">&ext;|&inner;</a>";
    XmlDocument doc;
    const XmlLoadStatus status = doc.loadBytes(bytes);
    EXPECT_EQ(status.error, XmlLoadError::Malformed);
    EXPECT_EQ(XmlLoadMessage(status).toStdString(),
              "сущность &ext; ссылается на внешний файл или адрес, такие сущности не читаются (строка 6, столбец 16)");
    EXPECT_TRUE(doc.rootElement().isNull());
}

// What the standard reads in a document's type declaration, where its XML
// declaration may stand, which prefixes it may use and where a cut file
// stops: each file either gives the value that the standard reads (the root's
// attribute "n" and its text, after "|") or is refused with the reason and
// place shown to the user.
QByteArray laughs(const char* leaf) {
    QByteArray subset = QByteArray("<!ENTITY lol0 \"") + leaf + "\">\n";
    for (int level = 1; level <= 9; ++level) {
        subset += "<!ENTITY lol" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i) subset += "&lol" + QByteArray::number(level - 1) + ";";
        subset += "\">\n";
    }
    return "<!DOCTYPE a [\n" + subset + "]>\n<a>&lol9;</a>";
}

// Entities d0 .. d19, each referring to the next.
QByteArray deepChain() {
    QByteArray subset;
    for (int i = 0; i < 19; ++i) {
        subset += "<!ENTITY d" + QByteArray::number(i) + " \"&d" + QByteArray::number(i + 1) + ";\">";
    }
    return "<!DOCTYPE a [" + subset + "<!ENTITY d19 \"x\">]>\n<a>&d0;</a>";
}

// An entity of 800 008 bytes used 21 times: each use is within its own
// bound, together they pass the 16 MB a small file may grow by.
QByteArray manyLargeReferences() {
    QByteArray bytes = "<!DOCTYPE a [<!ENTITY k \"" + QByteArray(100000, 'x') + "\">"
                       "<!ENTITY big \"&k;&k;&k;&k;&k;&k;&k;&k;\">]>\n<a>";
    for (int i = 0; i < 21; ++i) bytes += "&big;";
    return bytes + "</a>";
}

TEST(XmlDocument, ReadsTheDocumentAsTheStandardDoes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* loaded;   // the root's "n" ("-" when absent) and text, or nullptr
        const char* refused;  // the message, or nullptr
    };
    const QByteArray block = "<!DOCTYPE Plan [\n  <!ENTITY blk \"50:20:0010203\">\n]>\n";
    const Case cases[] = {
        // Internal entities are expanded where they are used.
        {"entity in an attribute", block + "<Plan n=\"&blk;:15\"/>", "50:20:0010203:15|", nullptr},
        {"entity in text", block + "<Plan>&blk;:15</Plan>", "-|50:20:0010203:15", nullptr},
        {"entity referring to entities, character references in its literal",
         "<!DOCTYPE a [<!ENTITY q '0010203'><!ENTITY blk \"50:20:&q;\"><!ENTITY zh \"&#1046;&#x416;\">"
         "<!ENTITY amp2 \"&amp;amp;\">]><a n=\"&blk;&zh;\">&blk;&amp2;&zh;</a>",
         "50:20:0010203ЖЖ|50:20:0010203&amp;ЖЖ", nullptr},
        {"the first declaration binds, the predefined keep their meaning",
         "<!DOCTYPE a SYSTEM \"a.dtd\" [<!-- & --><?pi & ?><!ELEMENT a (#PCDATA)>"
         "<!ATTLIST a n CDATA \"&lt;>\"><!ENTITY e \"1\"><!ENTITY e \"2\"><!ENTITY lt \"&#38;#60;\">]>"
         "<a n=\"&e;&lt;\">&e;&lt;</a>",
         "1<|1<", nullptr},
        {"blanks an entity brings into an attribute become spaces",
         "<!DOCTYPE a [<!ENTITY nl \"1&#10;2\"><!ENTITY ref \"3&#38;#10;4\">]><a n=\"&nl;&ref;\">&nl;</a>",
         "1 23\n4|1\n2", nullptr},
        {"an empty entity leaves no text", "<!DOCTYPE a [<!ENTITY e ''>]><a>&e;<b/>&e;</a>", "-|", nullptr},
        {"references in CDATA and comments are text",
         block + "<Plan><!-- &undeclared; --><![CDATA[&blk;]]></Plan>", "-|&blk;", nullptr},
        // Comments, instructions and literals of the subset are passed over
        // whole: a quote, "]" or ">" in them neither ends nor opens anything.
        {"an apostrophe in a comment of the subset",
         "<!DOCTYPE a [\n  <!-- the surveyor's copy -->\n  <!ENTITY x1 \"410300.00\">\n]>\n<a n=\"&x1;\">&x1;</a>",
         "410300.00|410300.00", nullptr},
        {"brackets in a comment of the subset; an external entity no used entity refers to",
         "<!DOCTYPE a [<!-- [draft] --><!ENTITY logo SYSTEM \"logo.xml\"><!ENTITY head \"&logo;\">"
         "<!ENTITY x1 \"1\">]><a n=\"&x1;\"/>",
         "1|", nullptr},
        {"quotes, ] and > in instructions, literals and attribute defaults of the subset",
         "<!DOCTYPE a SYSTEM \"a']>.dtd\" [<?note it's ]> ?><!ENTITY gt2 \"a>b]'\"><!ATTLIST a n CDATA \"']>\">]>"
         "<a n=\"&gt2;\">&gt2;</a>",
         "a>b]'|a>b]'", nullptr},
        // References that cannot be expanded refuse the file where they stand.
        {"undeclared entity", block + "<Plan>\n  <P n=\"&blok;\"/></Plan>", nullptr,
         "неизвестная ссылка на сущность &blok; (строка 5, столбец 9)"},
        {"undeclared entity inside another", "<!DOCTYPE a [<!ENTITY e \"x&zz;\">]>\n<a>&e;</a>", nullptr,
         "в тексте сущности &e;: неизвестная ссылка на сущность &zz; (строка 2, столбец 4)"},
        {"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"http://example.org/e.xml\">]>\n<a n=\"&e;\"/>",
         nullptr,
         "сущность &e; ссылается на внешний файл или адрес, такие сущности не читаются (строка 2, столбец 7)"},
        {"external entity inside another",
         "<!DOCTYPE a [<!ENTITY e PUBLIC \"-//x\" \"e.xml\"><!ENTITY f \"&e;\">]>\n<a>&f;</a>", nullptr,
         "в тексте сущности &f;: сущность &e; ссылается на внешний файл или адрес, такие сущности не читаются "
         "(строка 2, столбец 4)"},
        {"entity referring to itself", "<!DOCTYPE a [<!ENTITY a \"&b;\"><!ENTITY b \"x&a;\">]>\n<a>&a;</a>",
         nullptr, "сущность &a; ссылается сама на себя (строка 2, столбец 4)"},
        {"billion laughs", laughs("lol"), nullptr,
         "сущность &lol6; разворачивается в текст больше 1 МБ (строка 13, столбец 4)"},
        {"billion laughs of empty entities", laughs(""), nullptr,
         "сущность &lol6; разворачивается в текст больше 1 МБ (строка 13, столбец 4)"},
        {"entities nested too deeply", deepChain(), nullptr,
         "сущности вложены друг в друга глубже 16 уровней (строка 2, столбец 4)"},
        {"references together too long", manyLargeReferences(), nullptr,
         "ссылки на сущности вместе разворачиваются в текст больше 16 МБ (строка 2, столбец 104)"},
        {"markup in an entity", "<!DOCTYPE a [<!ENTITY m \"<b>x</b>\">]>\n<a>&m;</a>", nullptr,
         "в тексте сущности &m;: знак < (разметка в сущностях не разворачивается) (строка 2, столбец 4)"},
        {"bare & in an entity", "<!DOCTYPE a [<!ENTITY e \"a &#38; b\">]>\n<a>&e;</a>", nullptr,
         "в тексте сущности &e;: знак & не начинает ссылку (в тексте он записывается как &amp;) "
         "(строка 2, столбец 4)"},
        {"parameter entity", "<!DOCTYPE a [\n  <!ENTITY % p \"x\">]><a/>", nullptr,
         "параметрические сущности (%p) не поддерживаются (строка 2, столбец 3)"},
        {"parameter entity reference", "<!DOCTYPE a [\n  %p;]><a/>", nullptr,
         "параметрические сущности (%p) не поддерживаются (строка 2, столбец 3)"},
        {"not a declaration in the subset", "<!DOCTYPE a [\n  <!ENTITY e \"x\"> junk]><a/>", nullptr,
         "ошибка в объявлении типа документа (строка 2, столбец 19)"},
        {"a subset that is not closed", "<!DOCTYPE a [\n  <!ENTITY x1 \"1\">\n<a n=\"&x1;\"/>", nullptr,
         "ошибка в объявлении типа документа (строка 3, столбец 1)"},
        {"a subset cut short", "<!DOCTYPE a [\n  <!ENTITY x1 \"1\">\n", nullptr,
         "файл обрывается, не дойдя до конца разметки (строка 2, столбец 19)"},
        {"a comment in the subset that is not closed", "<!DOCTYPE a [\n  <!-- it's ]>\n<a n=\"&x1;\"/>\n", nullptr,
         "файл обрывается, не дойдя до конца разметки (строка 3, столбец 14)"},
        {"a declaration after a subset with an apostrophe in a comment",
         "<!DOCTYPE a [<!-- it's -->]>\n<?xml version=\"1.0\"?><a/>", nullptr,
         "объявление XML (<?xml ...?>) стоит не в самом начале файла (строка 2, столбец 1)"},
        // The XML declaration stands at the very start or nowhere.
        {"declaration after a line break", "\n<?xml version=\"1.0\"?>\n<a/>", nullptr,
         "объявление XML (<?xml ...?>) стоит не в самом начале файла (строка 2, столбец 1)"},
        {"declaration after a comment", "<!-- выписка --><?xml version=\"1.0\"?><a/>", nullptr,
         "объявление XML (<?xml ...?>) стоит не в самом начале файла (строка 1, столбец 17)"},
        {"declaration after a byte-order mark and a blank", "\xEF\xBB\xBF <?xml version=\"1.0\"?><a/>", nullptr,
         "объявление XML (<?xml ...?>) стоит не в самом начале файла (строка 1, столбец 2)"},
        {"windows-1251 file with a late declaration",
         "<!-- \xC2\xFB\xEF\xE8\xF1\xEA\xE0 -->\r\n<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
         "<a>\xD3\xF7\xE0\xF1\xF2\xEE\xEA</a>",
         nullptr, "объявление XML (<?xml ...?>) стоит не в самом начале файла (строка 2, столбец 1)"},
        {"declaration inside the root", "<?xml version=\"1.0\"?>\n<a>\n  <?XML version=\"1.0\"?></a>", nullptr,
         "объявление XML (<?xml ...?>) стоит не в самом начале файла (строка 3, столбец 3)"},
        {"a declaration as text and other instructions",
         "<?xml version=\"1.0\"?><?xml-stylesheet href=\"a.xsl\"?><a><![CDATA[<?xml version=\"1.0\"?>]]></a>",
         "-|<?xml version=\"1.0\"?>", nullptr},
        // A prefix is declared on its element or an element around it.
        {"undeclared element prefix", "<a xmlns=\"urn:a\">\n  <k:Ordinate X=\"1\"/></a>", nullptr,
         "префикс пространства имён \"k\" не объявлен (нет атрибута xmlns:k) (строка 2, столбец 4)"},
        {"undeclared attribute prefix", "<a xmlns:k=\"urn:k\">\n<k:b k:X=\"1\" m:Y=\"2\"/></a>", nullptr,
         "префикс пространства имён \"m\" не объявлен (нет атрибута xmlns:m) (строка 2, столбец 14)"},
        {"prefix used outside the element declaring it", "<a><b xmlns:k=\"u\"><k:c/></b>\n<k:d/></a>", nullptr,
         "префикс пространства имён \"k\" не объявлен (нет атрибута xmlns:k) (строка 2, столбец 2)"},
        {"a declaration ends with its element however deep the walk went below it",
         "<a><b xmlns:k=\"u\"><c><d><k:e/></d></c></b>\n<b><k:f/></b></a>", nullptr,
         "префикс пространства имён \"k\" не объявлен (нет атрибута xmlns:k) (строка 2, столбец 5)"},
        {"a declaration on an element without children ends with it", "<a><b xmlns:k=\"u\"/>\n<k:c/></a>", nullptr,
         "префикс пространства имён \"k\" не объявлен (нет атрибута xmlns:k) (строка 2, столбец 2)"},
        {"a prefix declared again inside stays declared past the inner element",
         "<a xmlns:k=\"u\" n=\"1\"><b xmlns:k=\"v\"><k:c/></b><k:d/>т</a>", "1|т", nullptr},
        {"undeclared prefix on a middle attribute", "<a>\n<b X=\"1\" m:Y=\"2\" Z=\"3\"/></a>", nullptr,
         "префикс пространства имён \"m\" не объявлен (нет атрибута xmlns:m) (строка 2, столбец 10)"},
        {"a declaration between other attributes",
         "<a x=\"1\" xmlns:k=\"u\" y=\"2\"><k:b k:z=\"3\"/>т</a>", "-|т", nullptr},
        {"prefixes declared on the element itself, xml needs none",
         "<k:a k:n=\"1\" xml:lang=\"ru\" xmlns:k=\"urn:k\"><k:b/>т</k:a>", "1|т", nullptr},
        // A cut file says where it stops.
        {"truncated file", "<a>\n  <b x=\"1\">текст", nullptr,
         "файл обрывается, не дойдя до конца разметки (строка 2, столбец 17)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument doc;
        const XmlLoadStatus status = doc.loadBytes(c.bytes);
        if (c.loaded) {
            ASSERT_TRUE(status.ok()) << XmlLoadMessage(status).toStdString();
            const XmlNode root = doc.rootElement();
            EXPECT_EQ((root.attribute("n").value_or(QStringLiteral("-")) + QLatin1Char('|') + root.text()).toStdString(),
                      c.loaded);
        } else {
            EXPECT_EQ(status.error, XmlLoadError::Malformed);
            EXPECT_EQ(XmlLoadMessage(status).toStdString(), c.refused);
            EXPECT_TRUE(doc.rootElement().isNull());
        }
    }
}

TEST(XmlDocument, VeryDeepFileParsesAndIsReleasedWithoutRecursion) {
    constexpr int depth = 100000;
    QByteArray bytes;
    bytes.reserve(depth * 7 + 10);
    for (int i = 0; i < depth; ++i) bytes.append("<d>");
    bytes.append("x");
    for (int i = 0; i < depth; ++i) bytes.append("</d>");
    XmlDocument doc;
    ASSERT_TRUE(doc.loadBytes(bytes).ok());
    EXPECT_EQ(doc.rootElement().text(), QStringLiteral("x"));
}

TEST(XmlEncoding, DeclarationIsReadOnlyFromALeadingDeclaration) {
    EXPECT_EQ(declaredXmlEncoding("<?xml version=\"1.0\" encoding=\"koi8-r\"?><a/>"), QStringLiteral("koi8-r"));
    EXPECT_EQ(declaredXmlEncoding("<?xml version='1.0'?><a encoding='cp866'/>"), QString());
    EXPECT_EQ(declaredXmlEncoding("<a/><?xml version='1.0' encoding='cp866'?>"), QString());
    EXPECT_EQ(declaredXmlEncoding("<?xml version='1.0' encoding="), QString());
    EXPECT_EQ(firstInvalidUtf8Offset("ok \xF0\x9F\x98\x80"), -1);
    EXPECT_EQ(firstInvalidUtf8Offset("ab\xED\xA0\x80"), 2);  // an encoded surrogate
}

// Plain ASCII is checked several bytes at a time: a fault is found at its own
// byte wherever it lies against those steps, and sequences split across them
// still count as whole.
TEST(XmlEncoding, InvalidUtf8IsFoundAtItsOwnByteAtEveryPlace) {
    for (qsizetype place = 0; place < 20; ++place) {
        QByteArray bytes(24, 'a');
        bytes[place] = '\xFF';
        EXPECT_EQ(firstInvalidUtf8Offset(bytes), place) << place;
        QByteArray valid(24, 'a');
        valid.replace(place, 2, "\xD0\xB0");  // "а", two bytes
        EXPECT_EQ(firstInvalidUtf8Offset(valid), -1) << place;
        QByteArray cut = valid.left(place + 1);  // the sequence's first byte last
        EXPECT_EQ(firstInvalidUtf8Offset(cut), place) << place;
        QByteArray unfinished = valid;
        unfinished[place + 1] = 'a';  // a lead byte followed by no continuation
        EXPECT_EQ(firstInvalidUtf8Offset(unfinished), place) << place;
    }
}

// Cyrillic text is checked sixteen bytes at a time: any other byte, wherever
// it lies against those steps and inside a run of two-byte characters, is
// judged on its own, a fault found at its own first byte and a longer valid
// character accepted.
TEST(XmlEncoding, FaultsInsideCyrillicTextAreFoundWhereverTheyLie) {
    struct Case {
        const char* what;
        QByteArray put;
        bool valid;
    };
    const std::vector<Case> cases{
        {"continuation byte without a lead", "\x80", false},
        {"two-byte lead followed by ASCII", "\xD0" "a", false},
        {"two-byte lead followed by another lead", "\xD0\xD0\xB0", false},
        {"overlong two-byte form", "\xC0\xAF", false},
        {"overlong two-byte form from C1", "\xC1\xBF", false},
        {"overlong three-byte form", "\xE0\x80\xAF", false},
        {"three-byte lead E0 cut after one continuation", "\xE0\xA0" "a", false},
        {"three-byte lead E1 cut after one continuation", "\xE1\x80" "a", false},
        {"four-byte lead cut after one continuation", "\xF0\x9F" "a", false},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"three-byte character", "\xE2\x84\x96", true},
        {"four-byte character", "\xF0\x9F\x98\x80", true},
        {"two-byte character from C2", "\xC2\xA0", true},
        {"last two-byte character", "\xDF\xBF", true},
    };
    const QByteArray run = QStringLiteral("Точка Ленина").toUtf8();  // 2-byte characters and one space
    for (const Case& c : cases) {
        for (qsizetype shift = 0; shift < 32; ++shift) {
            SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(shift) + " ASCII bytes");
            const QByteArray bytes = QByteArray(shift, 'a') + run + run + c.put + run + run;
            const qsizetype place = shift + 2 * run.size();
            EXPECT_EQ(firstInvalidUtf8Offset(bytes), c.valid ? -1 : place);
            // A character cut off by the end of the text is a fault at its lead.
            const QByteArray cut = QByteArray(shift, 'a') + run + run.left(run.size() - 1);
            EXPECT_EQ(firstInvalidUtf8Offset(cut), cut.size() - 1);
        }
    }
}

}  // namespace
}  // namespace veredan
