#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/text_file.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::writeBytes;

TEST(TextFile, RoundTripsCyrillicAsWindows1251WithCrLf) {
    testing::TempHome home;
    const QString path = home.file("list.txt");
    const QStringList lines{QStringLiteral("Градостроительный план № 1"), QString(), QStringLiteral("«Ёж» — §5")};
    ASSERT_TRUE(writeTextFile(path, lines).ok);

    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xC3\xF0\xE0\xE4"));  // "Град" in Windows-1251
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 3);

    const TextFileRead read = readTextFile(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.lines, lines);
}

TEST(TextFile, SplitsLinesAtCrLfAndLfOnly) {
    struct Case { const char* text; QStringList lines; };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\rb\r\n", {"a\rb"}},  // a lone CR is not a line end
        {"a\r\n\r\n", {"a", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitTextLines(QString::fromLatin1(c.text)), c.lines) << c.text;
    }
}

// The file is read a megabyte at a time: a line end, a CR LF pair or a line
// cut by a block boundary reads as it does from the whole text.
TEST(TextFile, ReadsLinesAcrossReadingBlocksAsFromTheWholeText) {
    testing::TempHome home;
    const qsizetype block = 1024 * 1024;
    const QByteArray filler(block - 1, 'x');
    const QByteArray texts[] = {
        "", "a", "a\r\nb\r\n", "a\rb\r\n", "a\r\n\r\n",
        filler + "\r\nnext\r\n",   // CR ends the first block, LF begins the second
        filler + "y\r\nnext",        // the line end begins the second block
        filler + "\nnext\n\n",      // LF ends the first block
        filler + filler + "zz\r",    // one line over three blocks, a lone CR at its end
    };
    for (const QByteArray& text : texts) {
        const QString path = home.file("blocks.txt");
        writeBytes(path, text);
        const TextFileRead read = readTextFile(path);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.lines, splitTextLines(QString::fromLatin1(text))) << text.left(20).toStdString();
    }
}

TEST(TextFile, ReadsLfOnlyFileWrittenElsewhere) {
    testing::TempHome home;
    const QString path = home.file("lf.txt");
    writeBytes(path, "\xCF\xEB\xE0\xED\n2\n");
    const TextFileRead read = readTextFile(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.lines, (QStringList{QStringLiteral("План"), QStringLiteral("2")}));
}

TEST(TextFile, UnencodableCharacterIsReportedAndOldFileKept) {
    testing::TempHome home;
    const QString path = home.file("doc.txt");
    writeBytes(path, "old\r\n");
    const TextFileWrite write =
        writeTextFile(path, {QStringLiteral("ok"), QStringLiteral("Ελλάδα")}, BackupOldFile::Yes);
    EXPECT_FALSE(write.ok);
    EXPECT_EQ(write.unencodableLine, 1);
    EXPECT_EQ(write.unencodableChar, QChar(0x0395));
    EXPECT_TRUE(write.error.contains(QStringLiteral("строке 2")));
    EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"doc.txt"});
}

TEST(TextFile, BackupCopyHoldsThePreviousContent) {
    testing::TempHome home;
    const QString path = home.file("inivrd.txt");
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("first")}, BackupOldFile::Yes).ok);
    EXPECT_FALSE(QFile::exists(home.file("inivrd_bak.txt")));  // nothing to back up yet
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("second")}, BackupOldFile::Yes).ok);
    EXPECT_EQ(readBytes(home.file("inivrd_bak.txt")), QByteArray("first\r\n"));
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("third")}, BackupOldFile::Yes).ok);
    EXPECT_EQ(readBytes(home.file("inivrd_bak.txt")), QByteArray("second\r\n"));
    EXPECT_EQ(readBytes(path), QByteArray("third\r\n"));
}

TEST(TextFile, BackupPathPutsBakBeforeExtension) {
    EXPECT_EQ(backupPathFor("/a/listvrd.txt"), "/a/listvrd_bak.txt");
    EXPECT_EQ(backupPathFor("/a.b/list"), "/a.b/list_bak");
}

TEST(TextFile, FailedWriteLeavesOldFileIntact) {
    testing::TempHome home;
    // The target's folder is a file, so the new content cannot be created.
    writeBytes(home.file("blocker"), "x");
    const TextFileWrite write = writeTextFile(home.file("blocker/inner.txt"), {QStringLiteral("new")});
    EXPECT_FALSE(write.ok);
    EXPECT_FALSE(write.error.isEmpty());
    EXPECT_EQ(readBytes(home.file("blocker")), QByteArray("x"));
}

TEST(TextFile, MissingAndOversizedFilesAreRefused) {
    testing::TempHome home;
    EXPECT_FALSE(readTextFile(home.file("absent.txt")).ok);
    EXPECT_FALSE(readTextFile(home.path()).ok);  // a folder is not a file
    writeBytes(home.file("big.txt"), QByteArray(100, 'a'));
    const TextFileRead read = readTextFile(home.file("big.txt"), 10);
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.error.isEmpty());
}

// The byte layer under the text files: what is written is read back exactly,
// line ends and all, and a rewrite replaces the whole content.
TEST(TextFile, BytesAreWrittenAndReadBackUnchanged) {
    testing::TempHome home;
    const QString path = home.file("bytes.bin");
    const QByteArray bytes("a\rb\nc\r\n\0\xff", 9);
    ASSERT_TRUE(writeFileBytes(path, QByteArray(1000, 'x')).ok);
    ASSERT_TRUE(writeFileBytes(path, bytes).ok);
    const FileBytesRead read = readFileBytes(path, 9);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_FALSE(readFileBytes(path, 8).ok);

    ASSERT_TRUE(appendFileBytes(path, "\r\nend").ok);
    EXPECT_EQ(readBytes(path), bytes + "\r\nend");
    EXPECT_FALSE(appendFileBytes(home.file("absent.txt"), "x").ok) << "an append never creates the file";
    EXPECT_FALSE(QFileInfo::exists(home.file("absent.txt")));
}

}  // namespace
}  // namespace veredan
