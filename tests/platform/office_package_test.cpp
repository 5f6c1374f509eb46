/*
 * Builds small zip packages in memory or in a temporary folder and checks how the office package
 * code opens, classifies and reads them. Most tests get their bytes from one helper that runs the
 * package writer, so they exercise writer and reader together. Where the writer's own output would
 * not do, libzip makes the archive directly or the finished bytes are altered by hand. The tests
 * share no state, and refusals are checked through the return value, often together with the error
 * text.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <QTemporaryDir>

#include "platform/office/office_package.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// Parts are added in the order given, which lets a caller put them in an order the writer has to
// correct. A failed write is reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value; the caller then goes on with an empty array.
QByteArray packageOf(const std::vector<std::pair<QString, QByteArray>>& parts) {
    OfficePackageWriter writer;
    for (const auto& [name, bytes] : parts) writer.addPart(name, bytes);
    QString error;
    const auto bytes = writer.toBytes(&error);
    EXPECT_TRUE(bytes) << error.toStdString();
    return bytes.value_or(QByteArray());
}

TEST(OfficePackage, OdfMimetypeIsWrittenFirstAndStoredAndPartsReadBack) {
    // The mimetype part is deliberately passed second, so finding it at index 0 shows that the
    // writer reorders the parts.
    const QByteArray odf = packageOf({{"content.xml", "<r>Текст</r>"},
                                      {"mimetype", "application/vnd.oasis.opendocument.text-template"}});
    // Read the raw zip directory: ODF readers expect the first entry to be
    // "mimetype", uncompressed.
    zip_error_t err;
    // The 0 leaves the buffer owned by odf, which therefore has to outlive the zip handle.
    zip_source_t* source = zip_source_buffer_create(odf.constData(), zip_uint64_t(odf.size()), 0, &err);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &err);
    ASSERT_NE(zip, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(zip, 0, 0, &st), 0);
    EXPECT_STREQ(st.name, "mimetype");
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    // st.name points into memory of the archive, so the checks on it come before this call.
    zip_discard(zip);

    OfficePackage package;
    QString error;
    ASSERT_TRUE(package.openBytes(odf, &error)) << error.toStdString();
    EXPECT_EQ(package.format(), OfficeFormat::Odf);
    XmlDocument content;
    ASSERT_TRUE(package.readXml("content.xml", content, &error));
    EXPECT_EQ(content.rootElement().text(), QStringLiteral("Текст"));
    EXPECT_FALSE(package.readPart("styles.xml", &error));
    EXPECT_TRUE(error.contains("styles.xml"));
}

TEST(OfficePackage, FormatIsJudgedByContentNotName) {
    const QByteArray ole2 = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
    struct Case {
        const char* what;
        QByteArray bytes;
        OfficeFormat expected;
    };
    // Cutting the archive to 30 bytes keeps its leading signature but loses the directory at its
    // end, so the signature alone must not be enough for Ooxml.
    const std::vector<Case> cases = {
        {"odf", packageOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}), OfficeFormat::Odf},
        {"ooxml", packageOf({{"[Content_Types].xml", "<Types/>"}}), OfficeFormat::Ooxml},
        {"other zip", packageOf({{"readme.txt", "x"}}), OfficeFormat::OtherZip},
        {"legacy binary", ole2, OfficeFormat::LegacyBinary},
        {"text", "Чертеж", OfficeFormat::Unknown},
        {"truncated zip", packageOf({{"[Content_Types].xml", "<Types/>"}}).left(30), OfficeFormat::Unknown},
        {"empty", QByteArray(), OfficeFormat::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(detectOfficeFormat(c.bytes), c.expected) << c.what;
}

TEST(OfficePackage, RefusesEntryNamesThatLeaveThePackage) {
    for (const char* name : {"../evil.xml", "word/../../evil.xml", "/etc/passwd", "word\\..\\x.xml", "C:/x.xml"}) {
        // libzip writes whatever name it is given, as a hostile tool would.
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.zip");
        int code = 0;
        zip_t* zip = zip_open(path.toUtf8().constData(), ZIP_CREATE, &code);
        ASSERT_NE(zip, nullptr);
        zip_source_t* source = zip_source_buffer(zip, "x", 1, 0);
        ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8), 0);
        // libzip writes the archive only on closing, so this has to succeed before the package is
        // opened from the path.
        ASSERT_EQ(zip_close(zip), 0);

        OfficePackage package;
        QString error;
        EXPECT_FALSE(package.openFile(path, &error)) << name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(name))) << error.toStdString();
    }
}

TEST(OfficePackage, BoundsEntriesAndUnpackedSizes) {
    OfficePackageLimits limits;
    limits.maxEntries = 3;
    limits.maxPartBytes = 1024 * 1024;
    OfficePackage package;
    QString error;
    EXPECT_FALSE(package.openBytes(packageOf({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}), &error, limits));
    EXPECT_TRUE(error.contains("4"));

    // A zip bomb: 8 MiB of zeros pack into a few kilobytes.
    const QByteArray bomb = packageOf({{"content.xml", QByteArray(8 * 1024 * 1024, '\0')}});
    EXPECT_LT(bomb.size(), 64 * 1024);
    // Opening succeeds although the part is 8 MiB and the cap 1 MiB: the size limit refuses the
    // read of that part, not the whole package.
    ASSERT_TRUE(package.openBytes(bomb, &error, limits));
    EXPECT_FALSE(package.readPart("content.xml", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("слишком велика")));

    // The same part with its sizes in the directory and the local header
    // rewritten to 100 bytes: the unpacking itself must stop at the cap.
    QByteArray liar = bomb;
    const QByteArray size = QByteArray::fromHex("00008000");  // 8 MiB, little-endian
    // The replacement is also four bytes long, so every offset in the archive stays valid.
    for (qsizetype at = liar.indexOf(size); at >= 0; at = liar.indexOf(size, at + 1)) {
        liar.replace(at, 4, QByteArray::fromHex("64000000"));
    }
    OfficePackage lying;
    // Refusing the altered archive at opening is accepted too. If it opens, a failed read counts
    // as 0 bytes and passes, while a successful one may return at most 1 MiB.
    if (lying.openBytes(liar, &error, limits)) {
        const auto read = lying.readPart("content.xml", &error);
        EXPECT_LE(read.value_or(QByteArray()).size(), limits.maxPartBytes);
    }
}

TEST(OfficePackage, XmlPartsExpandNoExternalEntity) {
    const QByteArray xxe =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>a&x;b</r>";
    OfficePackage package;
    QString error;
    ASSERT_TRUE(package.openBytes(packageOf({{"content.xml", xxe}}), &error));
    XmlDocument document;
    // Both outcomes are allowed: the parser may reject the document, or accept it without the
    // file's text, which would show as "root:".
    if (package.readXml("content.xml", document, &error)) {
        EXPECT_FALSE(document.rootElement().text().contains("root:"));
    }
}

TEST(OfficePackage, RelationshipTargetsResolveInsideThePackageOnly) {
    struct Case {
        const char* owner;
        const char* target;
        std::optional<QString> expected;
    };
    // Relative targets start from the owner's folder: from xl/worksheets,
    // "../drawings/drawing1.xml" climbs to xl and gives xl/drawings/drawing1.xml. From xl, the
    // first ".." of "../../etc/passwd" reaches the package root and the second would leave it, so
    // there is no result. A leading slash means the package root, as does an empty owner.
    const std::vector<Case> cases = {
        {"", "word/document.xml", QStringLiteral("word/document.xml")},
        {"xl/workbook.xml", "worksheets/sheet2.xml", QStringLiteral("xl/worksheets/sheet2.xml")},
        {"xl/worksheets/sheet1.xml", "../drawings/drawing1.xml", QStringLiteral("xl/drawings/drawing1.xml")},
        {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", QStringLiteral("xl/worksheets/sheet1.xml")},
        {"xl/workbook.xml", "../../etc/passwd", std::nullopt},
        {"word/document.xml", "http://example.org/x.xml", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(resolvePartTarget(c.owner, c.target), c.expected) << c.target;
    EXPECT_EQ(relationshipsPartOf("word/document.xml"), "word/_rels/document.xml.rels");
    EXPECT_EQ(relationshipsPartOf(""), "_rels/.rels");
}

}  // namespace
}  // namespace veredan
