/*
 * Runs the path and text helpers over tables of input and expected result, and the working folder
 * helper on a real temporary directory. CheckFileNameChars and NormalizeSpaces also write to the
 * caller's argument, so that is checked along with the returned value. The helpers treat a
 * backslash differently: CheckFileNameChars removes it, while NormalizeFolderPath and FolderPartOf
 * split at it. The current directory belongs to the whole process, so the last test has to restore
 * it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/path_helpers.h"

namespace veredan {
namespace {

TEST(CheckFileNameChars, RemovesDisallowedCharactersAndReportsTheFirstInListOrder) {
    struct Case { QString name; bool brackets; QString result; QString bad; };
    const Case cases[] = {
        {"", false, "", ""},
        {"План 1.vrd", false, "План 1.vrd", ""},
        {"/home/user/Планы/План 1.vrd", false, "/home/user/Планы/План 1.vrd", ""},
        {"/home/user/", false, "/home/user", "/"},       // a trailing separator goes
        {"/", false, "", "/"},
        {"a:b", false, "ab", ":"},                        // no drive letters: ":" nowhere
        {"C:/data", false, "C/data", ":"},
        {"dir\\file", false, "dirfile", "\\"},            // a backslash is no separator here
        {"a\"b\".txt", false, "a\"b\".txt", ""},           // quotes inside pass
        {"\"ab\"", false, "ab", "\""},                    // quotes at either end go
        {"a*b?c", false, "abc", "?"},                     // "?" comes before "*" in the list
        {"x<y>z|w", false, "xyzw", "<"},
        {"a|b:c", false, "abc", ":"},
        {"[1].txt", false, "[1].txt", ""},
        {"[1].txt", true, "1.txt", "["},
        {"a]b[", true, "ab", "["},
        {"a/b*/", false, "a/b", "*"},
        {"\"", false, "", "\""},
    };
    for (const Case& c : cases) {
        // A non-empty start value shows that a name without bad characters clears the argument.
        QString bad = QStringLiteral("stale");
        EXPECT_EQ(CheckFileNameChars(c.name, bad, c.brackets), c.result) << c.name.toStdString();
        EXPECT_EQ(bad, c.bad) << c.name.toStdString();
    }
}

TEST(IsAttachmentExtension, ComparesTheLastExtensionInLowerCase) {
    // pdfMode swaps the accepted extensions instead of adding to them: "scan.pdf" fails without it
    // and "photo.tif" fails with it.
    struct Case { QString name; bool pdfMode; bool result; };
    const Case cases[] = {
        {"scan.PDF", true, true},
        {"scan.pdf", false, false},
        {"photo.tif", false, true},
        {"photo.TIFF", false, true},
        {"photo.jpg", false, true},
        {"plan.dwg", false, true},
        {"photo.jpeg", false, false},
        {"photo.tif", true, false},
        {"archive.pdf.zip", true, false},
        {"/data/scans.pdf/readme", true, false},  // the extension of the last part only
        {"noextension", false, false},
        {"ends.", true, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAttachmentExtension(c.name, c.pdfMode), c.result) << c.name.toStdString();
    }
}

TEST(NormalizeFolderPath, GivesOneCanonicalForm) {
    struct Case { QString path; QString result; };
    // Outer blanks have to go before the trailing separator: in "  /home/user/  " they would
    // otherwise hide it.
    const Case cases[] = {
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {"/home//user///Планы/", "/home/user/Планы"},
        {"\\home\\user\\\\docs\\", "/home/user/docs"},
        {"  /home/user/  ", "/home/user"},
        {"\\\\server\\share", "/server/share"},
        {"relative/dir/", "relative/dir"},
        {"   ", ""},
        {"a", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeFolderPath(c.path), c.result) << c.path.toStdString();
    }
}

TEST(FolderPartOf, SplitsAtTheLastSeparatorOfEitherKind) {
    struct Case {
        QString path;
        QString folder;
        QString name;
    };
    const Case cases[] = {
        {"plan.jpg", "", "plan.jpg"},
        {"/plan.jpg", "/", "plan.jpg"},
        {"/home/Растры/plan.jpg", "/home/Растры", "plan.jpg"},
        {"C:\\Растры\\plan.jpg", "C:\\Растры", "plan.jpg"},
        {"/home/a\\b/", "/home/a\\b", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FolderPartOf(c.path), c.folder);
        EXPECT_EQ(FileNamePartOf(c.path), c.name);
    }
}

TEST(NormalizeSpaces, TurnsStarsIntoBlanksAndLeavesSingleBlanks) {
    // The star after the 1 becomes a blank first, so it joins the four blanks behind it and all
    // five shrink to one.
    QString title = QStringLiteral("  План   1*    - Вередан  ");
    EXPECT_EQ(NormalizeSpaces(title), QStringLiteral("План 1 - Вередан"));
    EXPECT_EQ(title, QStringLiteral("План 1 - Вередан"));
    EXPECT_EQ(NormalizeSpaces(QString()), QString());
    EXPECT_EQ(NormalizeSpaces(QStringLiteral("*")), QString());
}

TEST(SetWorkingFolder, ChangesTheCurrentDirectoryOnlyToAnExistingFolder) {
    const QString before = QDir::currentPath();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    EXPECT_TRUE(SetWorkingFolder(folder.path()));
    // The temporary path may run through a symbolic link, so both sides are resolved before
    // comparing.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());

    EXPECT_FALSE(SetWorkingFolder(folder.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(SetWorkingFolder(QString()));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());

    // Leaves the temporary folder before its destructor deletes it. The EXPECT checks above do not
    // end the test, so this line is reached even when one fails.
    ASSERT_TRUE(SetWorkingFolder(before));
}

}  // namespace
}  // namespace veredan
