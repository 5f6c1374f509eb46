/*
 * Checks, splits and normalizes file names and paths as plain text; only the two folder functions
 * turn to the file system, and one of them changes the current directory of the whole process. The
 * two splitting functions share one separator search, so they cut a path at the same place. The
 * clean-up functions work in steps whose order matters.
 */
#include "common/path_helpers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <QList>

#include "common/text_helpers.h"

namespace veredan {
namespace {

// Whether the forbidden character c may stand at the zero-based position of a
// name of the given length.
bool allowedAt(QChar c, qsizetype position, qsizetype length) {
    if (c == QLatin1Char('"'))
        return position != 0 && position != length - 1;
    if (c == QLatin1Char('/'))
        return position != length - 1;
    return false;
}

}  // namespace

QString CheckFileNameChars(const QString& name, QString& badCharacter, bool brackets) {
    QString forbidden = QStringLiteral("\":<>|?*/\\");
    if (brackets)
        forbidden += QStringLiteral("[]");
    badCharacter.clear();

    const qsizetype length = name.size();
    // Characters are marked first and dropped later, so positions stay those of the given name: in
    // "ab/:" the "/" is not last and stays.
    QList<bool> removed(length, false);
    // With the forbidden list as the outer loop, "a*b:c" reports ":" although "*" stands earlier;
    // the result is "abc".
    for (const QChar c : forbidden) {
        for (qsizetype i = 0; i < length; ++i) {
            if (name.at(i) != c || allowedAt(c, i, length))
                continue;
            removed[i] = true;
            if (badCharacter.isEmpty())
                badCharacter = c;
        }
    }
    QString result;
    result.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        if (!removed.at(i))
            result.append(name.at(i));
    }
    return result;
}

bool IsAttachmentExtension(const QString& fileName, bool pdfMode) {
    // Cutting off the folders first keeps their points out: "v1.2/plan" has no extension.
    const QString lastPart = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype point = lastPart.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return false;
    const QString extension = lastPart.mid(point + 1).toLower();
    if (pdfMode)
        return extension == QLatin1String("pdf");
    return extension == QLatin1String("jpg") || extension == QLatin1String("dwg")
           || extension == QLatin1String("tiff") || extension == QLatin1String("tif");
}

namespace {
// Gives -1 when neither separator occurs; FileNamePartOf relies on it, since -1 + 1 then takes the
// whole name.
qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}
}  // namespace

QString FolderPartOf(const QString& path) {
    const qsizetype slash = lastSeparator(path);
    return slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString FileNamePartOf(const QString& path) { return path.mid(lastSeparator(path) + 1); }

QString NormalizeFolderPath(const QString& path) {
    if (path.isEmpty())
        return QString();
    QString text = path;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    text = TrimBlanks(text);
    while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QString doubled = QStringLiteral("//");
    // One pass only halves a longer run, "a////b" becoming "a//b", hence the loop.
    while (text.contains(doubled))
        text.replace(doubled, QStringLiteral("/"));
    return text;
}

bool IsExistingFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool SetWorkingFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    return QDir::setCurrent(path);
}

QString NormalizeSpaces(QString& text) {
    if (text.isEmpty())
        return text;
    QString result = text;
    // Stars go first so that one at an end is trimmed too: "*a**b" becomes "a b".
    result.replace(QLatin1Char('*'), QLatin1Char(' '));
    result = CollapseDoubleSpaces(TrimBlanks(result));
    text = result;
    return result;
}

QString NormalizeSpaces(const QString& text) {
    // The non-const copy selects the overload above; passing text itself would call this function
    // endlessly.
    QString copy = text;
    return NormalizeSpaces(copy);
}

}  // namespace veredan
