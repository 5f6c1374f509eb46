/*
 * Reads the table-settings file and applies its records to a document definition. The file is cut
 * at its first empty line, and the resulting lines can go to either of two appliers, each of which
 * picks out its own kind of record and skips the other. Both change only the current values, never
 * the built-in ones, and when records repeat, the last acceptable one wins.
 */
#include "document/table_settings_sizes.h"

#include <QDir>
#include <QRegularExpression>

#include <cmath>
#include <limits>

#include "common/cell_escaping.h"
#include "common/numbers.h"
#include "document/document_definition.h"
#include "document/page_layout.h"
#include "platform/text_file.h"

namespace veredan {
namespace {

// The table-settings file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxTableSettingsBytes = 16LL * 1024 * 1024;

}  // namespace

QString tableSettingsFilePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kTableSettingsFileName));
}

TableSettingsLines readTableSettingsLines(const QString& path) {
    const TextFileRead read = readTextFile(path, kMaxTableSettingsBytes);
    // The third value is `unread`: a missing file leaves it false, while one that exists but
    // failed to read sets it.
    if (!read.ok)
        return {{}, read.notice, !read.missing};
    const qsizetype firstEmpty = read.lines.indexOf(QString());
    return {firstEmpty < 0 ? read.lines : read.lines.first(firstEmpty), read.notice};
}

std::optional<int> sizeSettingValue(const QString& valueText) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double rounded = std::nearbyint(ReadLeadingNumber(valueText));
    // The negated test also catches NaN, and it must come before the cast, which is undefined for
    // values outside int. Thus "2.5" gives 2 and "3.5" gives 4.
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(rounded);
}

void applySizeOverrides(DocumentDefinition& definition, const QStringList& lines) {
    for (const QString& line : lines) {
        const QStringList fields = SplitQuotedFields(line);
        if (fields.size() < 3 || fields[0] != QStringLiteral("Размер"))
            continue;
        const int field = definition.НомерЗакладки(fields[1]);
        if (field < 0 || field >= definition.sFieldSizes.size())
            continue;
        // A size from the file is taken only within what a page can lay out.
        const std::optional<int> size = sizeSettingValue(fields[2]);
        // The number is stored in normal form, so a text of "2.5" is kept as "2". Sizes outside
        // the range leave the field as it was.
        if (size && *size >= 0 && *size <= page_layout::kMaxRowLines)
            definition.sFieldSizes[field] = QString::number(*size);
    }
}

void applyColumnWidthOverrides(DocumentDefinition& definition, const QStringList& lines) {
    static const QRegularExpression width(QStringLiteral("^\\d{1,2}$"));
    for (const QString& line : lines) {
        const QStringList fields = SplitQuotedFields(line);
        if (fields.size() < 4 || fields[0] == QStringLiteral("Размер"))
            continue;
        const std::optional<int> first = definition.НомерНачальныйТаблицы(fields[1]);
        if (!first || !width.match(fields[3]).hasMatch())
            continue;
        for (int j = *first; j < definition.columnCount() && definition.sColumnTables[j] == fields[1]; ++j) {
            if (definition.sColumnKeys[j] != fields[2])
                continue;
            // A current width of -1 stays, whatever the record says. Going through toInt drops a
            // leading zero: "07" is stored as "7".
            if (definition.sColumnWidths[j] != QStringLiteral("-1"))
                definition.sColumnWidths[j] = QString::number(fields[3].toInt());
            break;
        }
    }
}

}  // namespace veredan
