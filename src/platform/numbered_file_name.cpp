/*
 * Finds the highest bracketed number among a file's copies by listing its folder, and builds the
 * path of that copy from the stem, the number and the extension.
 */
#include "platform/numbered_file_name.h"

#include "common/text_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace veredan {
namespace {


// The leading decimal number of a text ("." the decimal point), 0 when it
// starts with no digit; rounded half to even. A number beyond the 32-bit range
// names no copy and gives 0.
std::int32_t leadingWholeNumber(const QString& text) {
    qsizetype i = 0;
    QByteArray digits;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) digits.append(char(text[i++].unicode()));
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        digits.append('.');
        ++i;
        while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            digits.append(char(text[i++].unicode()));
        }
    }
    if (digits.isEmpty() || digits == ".") return 0;
    // In the default rounding mode "2.5" gives 2 and "3.5" gives 4.
    const double value = std::nearbyint(digits.toDouble());
    // Must come before the cast: converting a double outside the integer's range is undefined.
    if (!(value <= double(std::numeric_limits<std::int32_t>::max()))) return 0;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t GetBracketNumber(const QString& path) {
    const QString base = TrimBlanks(QFileInfo(path).completeBaseName());
    if (base.isEmpty() || !base.endsWith(QLatin1Char(')'))) return 0;
    const qsizetype open = base.lastIndexOf(QLatin1Char('('));
    // At least one character must stand between the brackets, so "a()" gives 0.
    if (open < 0 || open > base.size() - 3) return 0;
    // For "Отчет (12)" the size is 10 and open is 6, so two characters are taken from position 7.
    return leadingWholeNumber(TrimBlanks(base.mid(open + 1, base.size() - open - 2)));
}

bool LatestNumberedFileName(QString& path) {
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString baseName = info.completeBaseName();
    const QString extension = info.suffix();
    const QString stem = folder + QLatin1Char('/') + baseName;

    bool found = false;
    std::int32_t latest = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString candidate = folder + QLatin1Char('/') + name;
        if (!candidate.startsWith(stem, Qt::CaseInsensitive)) continue;
        if (QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) != 0) continue;
        const QString rest = TrimBlanks(candidate.mid(stem.size()));
        // After the shared stem only an extension or a bracket may follow; this keeps "Отчет2.doc"
        // from counting as a copy of "Отчет.doc".
        if (!rest.startsWith(QLatin1Char('.')) && !rest.startsWith(QLatin1Char('('))) continue;
        found = true;
        latest = std::max(latest, GetBracketNumber(candidate));
    }
    // The path is rebuilt even when nothing matched, so a bare "a.doc" comes back as "./a.doc"
    // with false. A latest of 0 adds no brackets.
    path = stem;
    if (latest > 0) path += QStringLiteral(" (%1)").arg(latest);
    if (!extension.isEmpty()) path += QLatin1Char('.') + extension;
    return found;
}

}  // namespace veredan
